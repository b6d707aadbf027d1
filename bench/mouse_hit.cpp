// Hit testing the pointer against a sketch of 10,000 objects: clusters of
// points, segments, circles, triangles and arcs spread over a page, probed
// at many positions (on objects, near crossings and on empty space). The
// plain test is what picking asks; the arrow's test also looks for the
// selected object beneath and for crossings near the pointer.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/bench_objects.h"
#include "engine/base/codes.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/selection.h"
#include "interact/mouse.h"

namespace {

constexpr int32_t kWidth = 1600;
constexpr int32_t kHeight = 1200;
constexpr int32_t kObjectsWanted = 10000;
constexpr int32_t kProbes = 4096;

struct Scene {
  Sketch* sketch = nullptr;
  int32_t objects = 0;
  std::vector<ShortPoint> probes;
  uint32_t seed = 2024;
  int32_t Next(int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(n));
  }
  SketchObject* Point(double x, double y) {
    SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    ++objects;
    return p;
  }
  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    if (o) {
      Obj_Recompute(o, nullptr, 1);
      ++objects;
    }
    return o;
  }
  Scene() {
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    while (objects < kObjectsWanted) {
      const double x = 40 + Next(kWidth - 80), y = 40 + Next(kHeight - 80), r = 8 + Next(30);
      SketchObject* a = Point(x, y);
      SketchObject* b = Point(x + r, y);
      SketchObject* c = Point(x, y + r);
      SketchObject* d = Point(x - r, y);
      Make(kBenchTypeSegment, {a, b});
      Make(kBenchTypeSegment, {c, d});
      Make(kTypeCircleByCentreAndPoint, {a, b});
      Make(kTypePolygon, {a, b, c});
      Make(kTypeArcThroughPoints, {b, c, d});
    }
    // A few selected objects, as while the user works.
    int32_t n = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      if (++n % 97 == 0) Sel_Add(o);
    }
    // Half the probes on objects' own points, half anywhere on the page.
    std::vector<SketchObject*> all;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) all.push_back(o);
    for (int32_t i = 0; i < kProbes; ++i) {
      if (i % 2) {
        probes.push_back({static_cast<int16_t>(Next(kWidth)), static_cast<int16_t>(Next(kHeight))});
      } else {
        const ShortRect& box =
            all[static_cast<size_t>(Next(static_cast<int32_t>(all.size())))]->bounds;
        probes.push_back({static_cast<int16_t>((box.left + box.right) / 2),
                          static_cast<int16_t>((box.top + box.bottom) / 2)});
      }
    }
  }
};

Scene& TheScene() {
  static Scene* scene = new Scene();
  Doc_SetCurrentSketch(scene->sketch, nullptr);
  return *scene;
}

void BM_HitTestPlain(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    SketchObject* o = Mouse_HitTest(scene.probes[i], nullptr, 1, nullptr);
    hits += o != nullptr;
    benchmark::DoNotOptimize(o);
    i = (i + 1) % scene.probes.size();
  }
  state.counters["objects"] = scene.objects;
  state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTestPlain)->Unit(benchmark::kMicrosecond);

void BM_HitTestArrow(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0;
  for (auto _ : state) {
    SketchObject* second = nullptr;
    uint8_t flags = 0;
    SketchObject* o = Mouse_HitTest(scene.probes[i], &second, 0, &flags);
    benchmark::DoNotOptimize(o);
    benchmark::DoNotOptimize(flags);
    i = (i + 1) % scene.probes.size();
  }
  state.counters["objects"] = scene.objects;
}
BENCHMARK(BM_HitTestArrow)->Unit(benchmark::kMicrosecond);

// The baseline: one pass over the sketch comparing every object's bounds
// with the probe, the least any hit test of the whole sketch must do.
void BM_BoundsWalkBaseline(benchmark::State& state) {
  Scene& scene = TheScene();
  size_t i = 0;
  for (auto _ : state) {
    const ShortPoint p = scene.probes[i];
    const ShortRect probe = {static_cast<int16_t>(p.x - 1), static_cast<int16_t>(p.y - 1),
                             static_cast<int16_t>(p.x + 2), static_cast<int16_t>(p.y + 2)};
    int32_t overlapping = 0;
    for (SketchObject* o = scene.sketch->firstObject; o; o = o->next)
      overlapping += Geom_RectsOverlap(&o->bounds, &probe);
    benchmark::DoNotOptimize(overlapping);
    i = (i + 1) % scene.probes.size();
  }
}
BENCHMARK(BM_BoundsWalkBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
