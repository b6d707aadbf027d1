// A step of a pointer drag that changes a locus of 2,000 samples, beside a
// step that recomputes a chain of 2,000 midpoints, in the same run: the
// cost per sample of the locus against the cost per object of the chain.
//
// The locus: a driver on a circle, a free point q, the segment from the
// driver to q and its midpoint, traced as the driver runs round the circle
// (an ellipse's classic construction gives the same work per sample).
// Dragging q moves the segment and the midpoint and samples the locus
// again: per sample the driver is placed, the segment and the midpoint are
// recomputed and the sample recorded; then the curve is joined and its ends
// marked. The chain: 2,000 midpoints, each of the segment from the previous
// midpoint to a free point of its own (4,000 objects that all exist);
// dragging its first point recomputes them all. Both run through the motion engine as the program
// runs a drag, their dirty area emptied, not painted (the engine's share:
// the redraw of the curve is not measured here). The summary prints ns per
// sample, ns per object and their ratio (target: at most 3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_drag.h"
#include "bench/bench_objects.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "interact/motion.h"

namespace {

constexpr int32_t kCount = 2000;

SketchObject* Make(int32_t type, std::initializer_list<SketchObject*> parents, ObjList data = 0) {
  ObjList list = 0;
  for (SketchObject* p : parents) ObjList_Append(&list, p);
  ObjCreationStatus status;
  SketchObject* o = Obj_Create(type, nullptr, list, data, 1, 0, &status);
  if (o) Obj_Recompute(o, nullptr, 1);
  return o;
}

SketchObject* FreePoint(double x, double y) {
  SketchObject* p = Make(kTypeFree, {});
  if (p) Point_MoveTo(p, x, y, 1, nullptr, 0);
  return p;
}

ObjList Doubles(std::initializer_list<double> values) {
  ObjList list = 0;
  for (double v : values) {
    ObjList_AppendWord(&list, 0);
    ObjList_AppendWord(&list, 0);
    uint16_t count = 0;
    ObjList_GetCount(list, &count);
    ObjList_SetDouble(list, count - 2u, v);
  }
  return list;
}

Sketch* NewSketch() {
  Sketch* sketch = Sketch_Create(0, nullptr);
  sketch->visibleRect = {0, 0, 1920, 1080};
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_ActivateSketch();
  return sketch;
}

void FreeSketch(Sketch* sketch) {
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

// Steps of a pointer drag of `dragged` pressed at its place.
void DragSteps(benchmark::State& state, Sketch* sketch, SketchObject* dragged) {
  const auto* p = Obj_KindRecord<PointObject>(dragged);
  const int16_t x = static_cast<int16_t>(p->x);
  const int16_t y = static_cast<int16_t>(p->y);
  if (!Bench_BeginPointerDrag(dragged, ShortPoint{x, y})) {
    state.SkipWithError("the drag did not start");
    return;
  }
  int16_t offset = 0;
  for (auto _ : state) {
    offset = static_cast<int16_t>((offset + 7) % 60);
    Motion_TrackPointer(ShortPoint{static_cast<int16_t>(x + offset - 30), y});
    Motion_Tick();
    Geom_RectSetEmpty(&sketch->dirtyRect);
  }
  Motion_EndDrag();
}

void BM_LocusDragStep(benchmark::State& state) {
  const Preferences saved = g_Prefs;
  g_Prefs.maxSamples = kCount;
  Sketch* sketch = NewSketch();
  SketchObject* circle =
      Make(kTypeCircleByCentreAndPoint, {FreePoint(500, 500), FreePoint(800, 500)});
  SketchObject* driver = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
  SketchObject* q = FreePoint(1200, 400);
  SketchObject* segment = Make(kTypeSegment, {driver, q});
  SketchObject* m = Make(kTypeMidpoint, {segment});
  SketchObject* locus = Make(kTypeLocus, {m, circle, driver, segment, m});
  if (!locus || !Locus_SetSampleCount(locus, kCount)) {
    state.SkipWithError("no locus");
  } else {
    DragSteps(state, sketch, q);
    const auto* L = Obj_KindRecord<LocusObject>(locus);
    state.counters["samples"] = L->sampleCount;
    if (!locus->exists) state.SkipWithError("the locus vanished");
  }
  FreeSketch(sketch);
  g_Prefs = saved;
}

void BM_MidpointChainDragStep(benchmark::State& state) {
  Sketch* sketch = NewSketch();
  SketchObject* first = FreePoint(960, 540);
  // Each midpoint is of the previous one and a free point of its own, spread
  // over the window, so that no segment of the chain collapses to a point.
  uint32_t seed = 4711;
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % uint32_t(n));
  };
  std::vector<SketchObject*> anchors;
  for (int32_t i = 0; i < kCount; ++i) anchors.push_back(FreePoint(next(1900), next(1060)));
  SketchObject* previous = first;
  int32_t objects = 0;
  for (SketchObject* anchor : anchors) {
    SketchObject* s = Make(kTypeSegment, {previous, anchor});
    previous = Make(kTypeMidpoint, {s});
    objects += 2;
  }
  DragSteps(state, sketch, first);
  int32_t existing = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) existing += o->exists;
  if (existing != objects + kCount + 1) state.SkipWithError("a chain object does not exist");
  state.counters["objects"] = objects;
  FreeSketch(sketch);
}

// Keeps the time per iteration (ns) and the counters of every repetition.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  struct Sample {
    double ns;
    std::map<std::string, double> counters;
  };
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      Sample s{run.GetAdjustedRealTime(), {}};
      for (const auto& [name, counter] : run.counters) s.counters[name] = counter.value;
      runs_[run.run_name.function_name].push_back(s);
    }
  }
  // The median over the repetitions, of the time or of a counter.
  double Median(const std::string& name, const char* counter = nullptr) const {
    auto it = runs_.find(name);
    if (it == runs_.end()) return NAN;
    std::vector<double> v;
    for (const Sample& s : it->second) v.push_back(counter ? s.counters.at(counter) : s.ns);
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  }

 private:
  std::map<std::string, std::vector<Sample>> runs_;
};

}  // namespace

BENCHMARK(BM_LocusDragStep);
BENCHMARK(BM_MidpointChainDragStep);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double step = reporter.Median("BM_LocusDragStep");
  const double perSample = step / reporter.Median("BM_LocusDragStep", "samples");
  const double perObject = reporter.Median("BM_MidpointChainDragStep") /
                           reporter.Median("BM_MidpointChainDragStep", "objects");
  std::printf(
      "\nSummary (medians of the repetitions of this run; the redraw is not measured)\n"
      "  locus drag step: %.1f us, %.1f ns per sample\n"
      "  midpoint chain drag step: %.1f ns per object\n"
      "  ratio per sample / per object: %.2f (target: at most 3)\n",
      step / 1e3, perSample, perObject, perSample / perObject);
  benchmark::Shutdown();
  return 0;
}
