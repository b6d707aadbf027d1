// One step of a pointer drag on a sketch of 10,000 objects: the pointer
// moves, the drag plan made at the press is reused, the moved point and its
// dependants are recomputed from the update list, and the dirty area is
// painted through the renderers into a 1920 x 1080 back buffer.
//
// Two sketches. Clusters: 1,000 clusters of ten objects spread over the
// window (four points, two segments, a circle and its disc, a triangle, an
// arc), as a construction usually is; dragging a cluster's centre moves five
// objects and paints their area. A fan: one free point P and 3,333 clusters
// of a free point Q, the segment PQ and its midpoint; dragging P moves 6,667
// objects all over the window, so the whole window is painted each step;
// dragging one Q moves a segment across the window. Each drag also runs
// without painting (argument 0: the engine's share). Beside them, in the
// same run, the step without the engine's lists: every object recomputed
// and the whole window painted. Prints the time per object of the sketch
// (target: a step within 4 ms).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <vector>

#include "bench/bench_drag.h"
#include "bench/bench_objects.h"
#include "bench/bench_window_qt.h"
#include "engine/base/geom.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "interact/motion.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"

namespace {

constexpr int32_t kWidth = kBenchWindowWidth;
constexpr int32_t kHeight = kBenchWindowHeight;
constexpr int32_t kClusters = 3333;
constexpr int32_t kObjects = 1 + 3 * kClusters;

struct Fan {
  Sketch* sketch = nullptr;
  SketchObject* hub = nullptr;
  SketchObject* rim = nullptr;  // one cluster's free point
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
  Fan() {
    Win_SetDrawingMetrics();
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    Doc_ActivateSketch();
    hub = Point(kWidth / 2, kHeight / 2);
    for (int32_t i = 0; i < kClusters; ++i) {
      SketchObject* q = Point(10 + Next(kWidth - 20), 10 + Next(kHeight - 20));
      if (!rim) rim = q;
      SketchObject* s = Bench_Make(kBenchTypeSegment, hub, q);
      Obj_Recompute(s, nullptr, 1);
      Obj_Recompute(Bench_Make(kBenchTypeMidpoint, s, nullptr), nullptr, 1);
    }
  }
};

// The clusters of the frame benchmark (bench_render_frame_qt).
struct Clusters {
  Sketch* sketch = nullptr;
  SketchObject* centre = nullptr;  // of a cluster in the middle
  uint32_t seed = 12345;
  int32_t Next(int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % uint32_t(n));
  }
  SketchObject* Point(double x, double y) {
    SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    return p;
  }
  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }
  Clusters() {
    Win_SetDrawingMetrics();
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    Doc_ActivateSketch();
    for (int32_t i = 0; i < 1000; ++i) {
      const double x = 30 + Next(kWidth - 60), y = 30 + Next(kHeight - 60), r = 8 + Next(23);
      SketchObject* a = Point(x, y);
      SketchObject* b = Point(x + r, y);
      SketchObject* c = Point(x, y + r);
      SketchObject* d = Point(x - r, y);
      Make(kBenchTypeSegment, {a, b});
      Make(kBenchTypeSegment, {c, d});
      SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
      Make(kTypeCircleInterior, {circle});
      Make(kTypePolygon, {a, b, c});
      Make(kTypeArcThroughPoints, {b, c, d});
      if (i == 500) centre = a;
    }
  }
};

Clusters& TheClusters() {
  static Clusters* clusters = new Clusters;
  return *clusters;
}

Fan& TheFan() {
  static Fan* fan = new Fan;
  return *fan;
}

void Finish(benchmark::State& state) {
  state.counters["ns_per_object"] = benchmark::Counter(
      double(kObjects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

// With paint 0 the dirty area is only emptied: the engine's share.
void DragStep(benchmark::State& state, Sketch* sketch, SketchObject* dragged) {
  if (Bench_RunDragSteps(state, sketch, dragged, state.range(0) != 0)) Finish(state);
}

void BM_DragStepOfClusterCentre(benchmark::State& state) {
  DragStep(state, TheClusters().sketch, TheClusters().centre);
}

void BM_DragStepOfFanHub(benchmark::State& state) {
  DragStep(state, TheFan().sketch, TheFan().hub);
}

void BM_DragStepOfFanRimPoint(benchmark::State& state) {
  DragStep(state, TheFan().sketch, TheFan().rim);
}

// The same step without the update list and the dirty area: the hub moves,
// every object is recomputed and the whole window painted.
void BM_StepRecomputingEverything(benchmark::State& state) {
  Fan& fan = TheFan();
  Doc_SetCurrentSketch(fan.sketch, nullptr);
  Doc_ActivateSketch();
  BenchWindow window(fan.sketch);
  int16_t offset = 0;
  for (auto _ : state) {
    offset = static_cast<int16_t>((offset + 7) % 200);
    Point_MoveTo(fan.hub, kWidth / 2 + offset - 100, kHeight / 2, 1, nullptr, 0);
    for (SketchObject* o = fan.sketch->firstObject; o; o = o->next) Obj_Recompute(o, nullptr, 1);
    fan.sketch->dirtyRect = {0, 0, kWidth, kHeight};
    window.PaintDirty(fan.sketch);
  }
  Finish(state);
}

}  // namespace

BENCHMARK(BM_DragStepOfClusterCentre)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepOfFanHub)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragStepOfFanRimPoint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRecomputingEverything)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
