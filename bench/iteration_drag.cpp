// A step of a pointer drag that changes an iteration of 100,000 images,
// beside a step that recomputes a chain of 2,000 midpoints, in the same run:
// the cost per image of the iteration against the cost per object of the
// chain, and the memory the iteration keeps per image.
//
// The iteration: a point P, its image P' turned by 1 degree about a centre O
// and scaled by 0.99999 (a spiral), iterated 100,000 times with the image of
// P' kept. Dragging O (the root of the construction) moves P' and computes
// the rule again: per image P takes P' and the rotation and the dilation are
// recomputed and the member recorded. The chain: 2,000 midpoints, each of
// the segment from the previous midpoint to a free point of its own (4,000
// objects); dragging its first point recomputes them all. Both run through
// the motion engine as a drag runs, their dirty area emptied, not painted.
// The summary prints ns per image, ns per object, their ratio (target: at
// most 3) and the bytes per image, for the spiral and for the rotation
// alone as the map (one object recomputed per image).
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
#include "engine/kinds/iteration.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "interact/motion.h"

namespace {

constexpr int32_t kImages = 100000;
constexpr int32_t kChain = 2000;
constexpr double kPi = 3.141592653589793;

ObjList Rotation(double angle) {
  ObjList list = Bench_Doubles({-std::sin(angle), std::cos(angle), angle});
  ObjList_AppendWord(&list, 0);
  ObjList_AppendWord(&list, 0);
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

void BM_IterationDragStep(benchmark::State& state) {
  const Preferences saved = g_Prefs;
  g_Prefs.maxIterationSamples = kImages;
  Sketch* sketch = NewSketch();
  SketchObject* O = Bench_FreePoint(960, 540);
  SketchObject* P = Bench_FreePoint(1400, 540);
  SketchObject* turned = Bench_MakeFrom(kTypeRotateByFixedAngle, {P, O}, Rotation(kPi / 180));
  // Argument 1: the rotation alone is the map (one object per image).
  const bool spiral = state.range(0) == 2;
  SketchObject* image =
      spiral ? Bench_MakeFrom(kTypeDilateByFixedRatio, {turned, O}, Bench_Doubles({0.99999}))
             : turned;
  IterKindImage kind{1, 1, kImages, 0, 0, 1};
  SketchObject* rule = spiral
                           ? Bench_MakeFrom(kTypeIterationRule, {P, image, turned, image}, 0, &kind)
                           : Bench_MakeFrom(kTypeIterationRule, {P, image, image}, 0, &kind);
  SketchObject* images = rule ? Bench_MakeFrom(kTypeIterationImage, {image, rule}) : nullptr;
  if (!images) {
    state.SkipWithError("no iteration");
  } else {
    Obj_Recompute(rule, nullptr, 1);
    Obj_Recompute(images, nullptr, 1);
    DragSteps(state, sketch, O);
    const auto* im = Obj_KindRecord<IterImageObject>(images);
    const auto* r = Obj_KindRecord<IterRuleObject>(rule);
    state.counters["images"] = r->imageCount;
    state.counters["objects_per_image"] = spiral ? 2 : 1;
    // The image's buffer and the rule's value stack (two entries for one
    // map and one pre-image), over the images.
    const double bytes = double(im->sampleCount) * im->sampleSize + 1 + 2 * sizeof(IterSavedValue);
    state.counters["bytes_per_image"] = bytes / r->imageCount;
    if (!images->exists || r->imageCount != kImages) state.SkipWithError("the images are wrong");
  }
  FreeSketch(sketch);
  g_Prefs = saved;
}

void BM_MidpointChainDragStep(benchmark::State& state) {
  Sketch* sketch = NewSketch();
  SketchObject* first = Bench_FreePoint(960, 540);
  uint32_t seed = 4711;
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % uint32_t(n));
  };
  std::vector<SketchObject*> anchors;
  for (int32_t i = 0; i < kChain; ++i) anchors.push_back(Bench_FreePoint(next(1900), next(1060)));
  SketchObject* previous = first;
  int32_t objects = 0;
  for (SketchObject* anchor : anchors) {
    SketchObject* s = Bench_MakeFrom(kTypeSegment, {previous, anchor});
    previous = Bench_MakeFrom(kTypeMidpoint, {s});
    objects += 2;
  }
  DragSteps(state, sketch, first);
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
      const std::string& args = run.run_name.args;
      runs_[run.run_name.function_name + (args.empty() ? "" : "/" + args)].push_back(s);
    }
  }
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

BENCHMARK(BM_IterationDragStep)->Arg(2)->Arg(1);
BENCHMARK(BM_MidpointChainDragStep);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double perObject = reporter.Median("BM_MidpointChainDragStep") /
                           reporter.Median("BM_MidpointChainDragStep", "objects");
  std::printf(
      "\nSummary (medians of the repetitions of this run; the redraw is not measured)\n"
      "  midpoint chain drag step: %.1f ns per object\n",
      perObject);
  for (const char* name : {"BM_IterationDragStep/2", "BM_IterationDragStep/1"}) {
    const double step = reporter.Median(name);
    const double perImage = step / reporter.Median(name, "images");
    std::printf(
        "  iteration drag step, %.0f object(s) per image: %.2f ms, %.1f ns per image\n"
        "    ratio per image / per object: %.2f (target: at most 3); %.1f bytes per image\n",
        reporter.Median(name, "objects_per_image"), step / 1e6, perImage, perImage / perObject,
        reporter.Median(name, "bytes_per_image"));
  }
  benchmark::Shutdown();
  return 0;
}
