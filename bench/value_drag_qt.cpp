// A step of a pointer drag of a free point P on which 2,000 values depend,
// beside the same step with 2,000 dependent midpoints, in the same run and
// through the same path (the motion engine's step, then the dirty area
// painted into a 1920 x 1080 back buffer; argument 0 only empties it: the
// engine's share).
//
// Values: 1,000 free points Q spread over the window, the measured distance
// PQ of each and a calculation on each distance (2 * PQ + 1), their boxes
// spread over the window. Midpoints: 2,000 free points Q, the segment PQ of
// each, hidden, and its midpoint (the segments are recomputed, but what is
// painted is the midpoints, not 2,000 lines across the window). Both count per dependent value or
// midpoint, and the summary gives, from the medians of the repetitions (run with
// --benchmark_repetitions=5), the cost of a dependent value over that of a
// dependent midpoint (target: at most 3).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_objects.h"
#include "bench/bench_summary.h"
#include "bench/bench_window_qt.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/values/measure.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kDependents = 2000;

struct Scene {
  Sketch* sketch = nullptr;
  SketchObject* hub = nullptr;
  uint32_t seed = 4711;
  int32_t Next(int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % uint32_t(n));
  }
  SketchObject* Point(double x, double y) {
    SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    return p;
  }
  SketchObject* RimPoint() {
    return Point(10 + Next(kBenchWindowWidth - 20), 10 + Next(kBenchWindowHeight - 20));
  }
  Scene() {
    Win_SetDrawingMetrics();
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, kBenchWindowWidth, kBenchWindowHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    Doc_ActivateSketch();
    hub = Point(kBenchWindowWidth / 2, kBenchWindowHeight / 2);
  }
  // A value object's box moved to a place of its own in the window; the
  // compute fits it to its text there.
  void Place(SketchObject* value) {
    const int16_t dx =
        static_cast<int16_t>(10 + Next(kBenchWindowWidth - 120) - value->bounds.left);
    const int16_t dy = static_cast<int16_t>(10 + Next(kBenchWindowHeight - 30) - value->bounds.top);
    value->bounds.left += dx;
    value->bounds.right += dx;
    value->bounds.top += dy;
    value->bounds.bottom += dy;
    Obj_Recompute(value, nullptr, 1);
  }
};

// The calculation 2 * $0 + 1 on the value object, made as the calculator
// makes it.
SketchObject* Calculation(SketchObject* value) {
  const CalcToken tokens[] = {kCalcTokenValue, Calc_OperatorToken(kCalcOpTimes), 2,
                              Calc_OperatorToken(kCalcOpPlus), 1};
  PendingExpression pending{};
  if (!Measure_DefaultPendingValue(&pending.value, kMeasureCalculation)) return nullptr;
  pending.expressionType = kCalcExprCalculation;
  pending.tokenCount = static_cast<int32_t>(std::size(tokens));
  pending.tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof tokens, 0));
  if (!pending.tokens) return nullptr;
  std::memcpy(pending.tokens, tokens, sizeof tokens);
  ObjList parents = 0;
  ObjList_Append(&parents, value);
  ObjCreationStatus status;
  return Obj_Create(kTypeCalculation, &pending, parents, 0, 1, 0, &status);
}

Scene* MakeValues() {
  auto* scene = new Scene;
  for (int32_t i = 0; i < kDependents / 2; ++i) {
    SketchObject* distance = Bench_Make(kTypeDistance, scene->hub, scene->RimPoint());
    SketchObject* calculation = distance ? Calculation(distance) : nullptr;
    if (!calculation) {
      std::fprintf(stderr, "a value was not made\n");
      std::exit(1);
    }
    scene->Place(distance);
    scene->Place(calculation);
  }
  return scene;
}

Scene* MakeMidpoints() {
  auto* scene = new Scene;
  for (int32_t i = 0; i < kDependents; ++i) {
    SketchObject* s = Bench_Make(kBenchTypeSegment, scene->hub, scene->RimPoint());
    Obj_Recompute(s, nullptr, 1);
    Obj_ApplyHidden(s, kHiddenByUser, 0);
    Obj_Recompute(Bench_Make(kBenchTypeMidpoint, s, nullptr), nullptr, 1);
  }
  return scene;
}

Scene& TheValues() {
  static Scene* scene = MakeValues();
  return *scene;
}

Scene& TheMidpoints() {
  static Scene* scene = MakeMidpoints();
  return *scene;
}

void Run(benchmark::State& state, Scene& scene) {
  if (!Bench_RunDragSteps(state, scene.sketch, scene.hub, state.range(0) != 0)) return;
  state.counters["ns_per_dependent"] = benchmark::Counter(
      double(kDependents),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

void BM_DragStepUnderValues(benchmark::State& state) {
  Run(state, TheValues());
}

void BM_DragStepUnderMidpoints(benchmark::State& state) {
  Run(state, TheMidpoints());
}

void PrintSummary(const SummaryReporter& r) {
  std::printf(
      "\nSummary (medians of the repetitions of this run), ns per dependent "
      "(target: a value within 3x a midpoint):\n"
      "               values  midpoints  ratio\n");
  for (const char* arg : {"1", "0"}) {
    const double values = r.Median(std::string("BM_DragStepUnderValues/") + arg) / kDependents;
    const double midpoints =
        r.Median(std::string("BM_DragStepUnderMidpoints/") + arg) / kDependents;
    std::printf("  %-10s %9.1f  %9.1f  %5.2f\n", arg[0] == '1' ? "painted" : "engine", values,
                midpoints, values / midpoints);
  }
}

}  // namespace

BENCHMARK(BM_DragStepUnderValues)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepUnderMidpoints)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  // Captions are laid out through the drawing port on the screen's DC, as
  // in the program.
  GdiRaster_UseDesktopScreen();
  TextPort_Install(Port_Ops());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
