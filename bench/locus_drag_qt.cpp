// A step of a pointer drag that changes a locus of 2,000 samples, beside a
// step that recomputes a chain of 2,000 midpoints, in the same run: the
// cost per sample of the locus against the cost per object of the chain.
//
// The locus: a driver on a circle, a free point q, the segment from the
// driver to q and its midpoint, traced as the driver runs round the circle
// (an ellipse's classic construction gives the same work per sample).
// Dragging q moves the segment and the midpoint and samples the locus
// again: per sample the driver is placed, the segment and the midpoint are
// recomputed and the sample recorded; then the curve is joined, its ends
// marked and (argument 1) the dirty area painted into a 1920 x 1080 back
// buffer. The chain: 2,000 midpoints, each of the segment from the
// previous midpoint to a free point of its own (4,000 objects that all
// exist, the segments hidden); dragging its first point recomputes them all
// and repaints the midpoints. Argument 0 only empties the dirty area: the
// engine's share. The summary prints ns
// per sample, ns per object and their ratio (target: at most 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_objects.h"
#include "bench/bench_summary.h"
#include "bench/bench_window_qt.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "platform/gdi/metrics.h"

namespace {

constexpr int32_t kCount = 2000;

Sketch* NewSketch() {
  Sketch* sketch = Sketch_Create(0, nullptr);
  sketch->visibleRect = {0, 0, kBenchWindowWidth, kBenchWindowHeight};
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_ActivateSketch();
  return sketch;
}

void FreeSketch(Sketch* sketch) {
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

void BM_LocusDragStep(benchmark::State& state) {
  const Preferences saved = g_Prefs;
  g_Prefs.maxSamples = kCount;
  Sketch* sketch = NewSketch();
  SketchObject* circle = Bench_MakeFrom(kTypeCircleByCentreAndPoint,
                                        {Bench_FreePoint(500, 500), Bench_FreePoint(800, 500)});
  SketchObject* driver = Bench_MakeFrom(kTypePointOnPath, {circle}, Bench_Doubles({1, 0}));
  SketchObject* q = Bench_FreePoint(1200, 400);
  SketchObject* segment = Bench_MakeFrom(kTypeSegment, {driver, q});
  SketchObject* m = Bench_MakeFrom(kTypeMidpoint, {segment});
  SketchObject* locus = Bench_MakeFrom(kTypeLocus, {m, circle, driver, segment, m});
  if (!locus || !Locus_SetSampleCount(locus, kCount)) {
    state.SkipWithError("no locus");
  } else {
    Bench_RunDragSteps(state, sketch, q, state.range(0) != 0);
    const auto* L = Obj_KindRecord<LocusObject>(locus);
    state.counters["samples"] = L->sampleCount;
    if (!locus->exists) state.SkipWithError("the locus vanished");
  }
  FreeSketch(sketch);
  g_Prefs = saved;
}

void BM_MidpointChainDragStep(benchmark::State& state) {
  Sketch* sketch = NewSketch();
  SketchObject* first = Bench_FreePoint(960, 540);
  // Each midpoint is of the previous one and a free point of its own, spread
  // over the window, so that no segment of the chain collapses to a point.
  uint32_t seed = 4711;
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return double((seed >> 8) % uint32_t(n));
  };
  std::vector<SketchObject*> anchors;
  for (int32_t i = 0; i < kCount; ++i) anchors.push_back(Bench_FreePoint(next(1900), next(1060)));
  SketchObject* previous = first;
  int32_t objects = 0;
  for (SketchObject* anchor : anchors) {
    SketchObject* s = Bench_MakeFrom(kTypeSegment, {previous, anchor});
    // Hidden, as in the value benchmark: recomputed, but what is painted is
    // the midpoints, not 2,000 lines across the window.
    Obj_ApplyHidden(s, kHiddenByUser, 0);
    previous = Bench_MakeFrom(kTypeMidpoint, {s});
    objects += 2;
  }
  Bench_RunDragSteps(state, sketch, first, state.range(0) != 0);
  int32_t existing = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) existing += o->exists;
  if (existing != objects + kCount + 1) state.SkipWithError("a chain object does not exist");
  state.counters["objects"] = objects;
  FreeSketch(sketch);
}

}  // namespace

BENCHMARK(BM_LocusDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MidpointChainDragStep)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  Win_SetDrawingMetrics();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf(
      "\nSummary (medians of the repetitions of this run), ns per sample of the locus\n"
      "and per object of the chain (target: a sample within 3x an object):\n"
      "              sample     object  ratio\n");
  for (const char* arg : {"1", "0"}) {
    const std::string locus = std::string("BM_LocusDragStep/") + arg;
    const std::string chain = std::string("BM_MidpointChainDragStep/") + arg;
    const double perSample = reporter.Median(locus) / reporter.Median(locus, "samples");
    const double perObject = reporter.Median(chain) / reporter.Median(chain, "objects");
    std::printf("  %-10s %9.1f  %9.1f  %5.2f\n", arg[0] == '1' ? "painted" : "engine", perSample,
                perObject, perSample / perObject);
  }
  benchmark::Shutdown();
  return 0;
}
