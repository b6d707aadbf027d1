// Recompute of a long dependency chain after one free point moves: a chain
// of segments and midpoints, each segment from the two latest points and
// each midpoint on the latest segment, so that every object depends on the
// first point.
#include <benchmark/benchmark.h>

#include "bench/bench_objects.h"

#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/kind_records.h"

namespace {

void PlacePoint(SketchObject* o, double x, double y) {
  auto* p = reinterpret_cast<PointObject*>(o);
  p->x = x;
  p->y = y;
  o->exists = 1;
}

void BM_RecomputeChainAfterMove(benchmark::State& state) {
  const int64_t objects = state.range(0);
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  SketchObject* first = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  SketchObject* q1 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  PlacePoint(first, 0, 0);
  PlacePoint(q1, 400, 300);
  SketchObject* q0 = first;
  for (int64_t made = 0; made < objects; made += 2) {
    SketchObject* s = Bench_Make(kBenchTypeSegment, q0, q1);
    q0 = q1;
    q1 = Bench_Make(kBenchTypeMidpoint, s, nullptr);
  }
  double x = 0;
  int64_t count = 0;
  for (auto _ : state) {
    x += 1;
    PlacePoint(first, x, -x);
    SketchObject* chain = first;
    count = Obj_CollectAffected(&chain, 1);
    Obj_RecomputeChain(chain, 1, nullptr);
    benchmark::DoNotOptimize(reinterpret_cast<PointObject*>(q1)->x);
  }
  state.counters["objects"] = static_cast<double>(count);
  // Seconds per recomputed object.
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

}  // namespace

BENCHMARK(BM_RecomputeChainAfterMove)->Arg(100000)->Unit(benchmark::kMillisecond);
