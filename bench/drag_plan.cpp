// Planning a drag over a large construction: a chain of segments and
// midpoints, each segment from the two latest points and each midpoint on
// the latest segment. Dragging the first point re-examines every object;
// dragging the last midpoint carries every ancestor back to the two free
// points; listing the dependants of the first point marks the whole chain.
#include <benchmark/benchmark.h>

#include "bench/bench_objects.h"

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/depgraph.h"
#include "engine/graph/obj_create.h"
#include "engine/model/kind_records.h"

namespace {

struct Chain {
  Sketch* sketch;
  SketchObject* first;
  SketchObject* last;
};

Chain MakeChain(int64_t objects) {
  Chain c{};
  c.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(c.sketch, nullptr);
  c.first = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  SketchObject* q1 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  SketchObject* q0 = c.first;
  for (int64_t made = 0; made < objects; made += 2) {
    SketchObject* s = Bench_Make(kBenchTypeSegment, q0, q1);
    q0 = q1;
    q1 = Bench_Make(kBenchTypeMidpoint, s, nullptr);
  }
  c.last = q1;
  return c;
}

void FreeChain(Chain* c) {
  Sketch_Free(c->sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

void PlanFrom(benchmark::State& state, int from) {
  Chain c = MakeChain(state.range(0));
  SketchObject* dragged = from == 0 ? c.first : c.last;
  dragged->scratch = nullptr;
  int64_t planned = 0;
  for (auto _ : state) {
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    if (!DepGraph_PlanDrag(dragged, kDragModeTranslate, &steps, &plan)) {
      state.SkipWithError("planning failed");
      break;
    }
    planned = 0;
    while (plan[planned].object) ++planned;
    benchmark::DoNotOptimize(steps[0].object);
    Mem_Free(steps);
    Mem_Free(plan);
  }
  dragged->scratch = kObjUnlinked;
  state.counters["planned"] = static_cast<double>(planned);
  FreeChain(&c);
}

void BM_PlanDragOfFirstPoint(benchmark::State& state) {
  PlanFrom(state, 0);
}
void BM_PlanDragOfLastMidpoint(benchmark::State& state) {
  PlanFrom(state, 1);
}

void BM_ListDependentsOfFirstPoint(benchmark::State& state) {
  Chain c = MakeChain(state.range(0));
  c.first->scratch = nullptr;
  for (auto _ : state) {
    RecomputeEntry* entries = nullptr;
    if (!DepGraph_ListDependents(c.first, &entries)) {
      state.SkipWithError("listing failed");
      break;
    }
    benchmark::DoNotOptimize(entries[0].object);
    Mem_Free(entries);
  }
  c.first->scratch = kObjUnlinked;
  FreeChain(&c);
}

// Images of images, reflected alternately in two mirrors: dragging the last
// image moves the first point through every reflection, one frame each.
void BM_PlanDragOfLastImage(benchmark::State& state) {
  Chain c{};
  c.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(c.sketch, nullptr);
  SketchObject* m0 = Bench_Make(kBenchTypeSegment, Bench_Make(kBenchTypeFree, nullptr, nullptr),
                                Bench_Make(kBenchTypeFree, nullptr, nullptr));
  SketchObject* m1 = Bench_Make(kBenchTypeSegment, Bench_Make(kBenchTypeFree, nullptr, nullptr),
                                Bench_Make(kBenchTypeFree, nullptr, nullptr));
  c.first = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  c.last = c.first;
  for (int64_t i = 0; i < state.range(0) && c.last; ++i)
    c.last = Bench_Make(kTypeReflection, c.last, i % 2 ? m1 : m0);
  if (!c.last) {
    state.SkipWithError("chain not built");
    FreeChain(&c);
    return;
  }
  c.last->scratch = nullptr;
  for (auto _ : state) {
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    if (!DepGraph_PlanDrag(c.last, kDragModeTranslate, &steps, &plan)) {
      state.SkipWithError("planning failed");
      break;
    }
    benchmark::DoNotOptimize(steps[0].object);
    Mem_Free(steps);
    Mem_Free(plan);
  }
  c.last->scratch = kObjUnlinked;
  FreeChain(&c);
}

}  // namespace

BENCHMARK(BM_PlanDragOfFirstPoint)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanDragOfLastMidpoint)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListDependentsOfFirstPoint)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlanDragOfLastImage)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
