// What a change costs in the engine against what depends on it, with the
// plain-array chain of baseline_chain.h as the yardstick, measured in the
// same run. At the end a summary gives, from the medians of the repetitions
// (run with --benchmark_repetitions=5), the ratios and growth exponents the
// engine is held to:
// - recompute of a dependent chain per object, beside the baseline:
//   collecting and recomputing (a change), recomputing a chain collected
//   once, and a frame of a drag (the dependants listed once as a drag plans
//   them, recomputed with their areas per frame); the change also with the
//   records from the heap, and with half of them in slots reused in a
//   scattered order; and the change, the chain collected once and the drag
//   frame again on a chain in which every object exists (the first chain's
//   midpoints soon coincide, and nothing after them exists);
// - a step of a pointer drag of the chain's first point through the motion
//   engine, as the program runs it;
// - memory per object of a 1,000,000-object chain, and what its sketch
//   holds before and after deleting half of it;
// - moving a free point with 2 dependants, first in a large sketch, and
//   listing its dependants as a drag does;
// - creating one object with undo in sketches of 10k to 1M objects;
// - planning a drag of the last of a chain of images of images;
// - merging a point onto a path under a growing number of dependants.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/baseline_chain.h"
#include "bench/bench_drag.h"
#include "bench/bench_objects.h"
#include "bench/bench_summary.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/commands/merge.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/depgraph.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"

namespace {

void PlacePoint(SketchObject* o, double x, double y) {
  auto* p = reinterpret_cast<PointObject*>(o);
  p->x = x;
  p->y = y;
  o->exists = 1;
}

struct Chain {
  Sketch* sketch = nullptr;
  SketchObject* first = nullptr;
  SketchObject* q0 = nullptr;
  SketchObject* q1 = nullptr;
};

// Continues the chain of `c` by `objects` objects (segment, midpoint, ...).
void Extend(Chain* c, int64_t objects, int recordUndo = 0) {
  for (int64_t made = 0; made < objects; made += 2) {
    SketchObject* s = Bench_Make(kBenchTypeSegment, c->q0, c->q1, recordUndo);
    c->q0 = c->q1;
    c->q1 = Bench_Make(kBenchTypeMidpoint, s, nullptr, recordUndo);
  }
}

// A new current sketch with two free points, the first at the origin.
Chain NewChain() {
  Chain c;
  c.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(c.sketch, nullptr);
  c.first = c.q0 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  c.q1 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  PlacePoint(c.first, 0, 0);
  PlacePoint(c.q1, 400, 300);
  return c;
}

void FreeSketch(Sketch* sketch) {
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

// ------------------------------------------------------------ recompute

// Frames of a change at the chain's first point: each moves it and runs
// `recompute` on what follows.
template <typename Recompute>
void RunFrames(benchmark::State& state, const Chain& c, Recompute recompute) {
  double x = 0;
  for (auto _ : state) {
    x += 1;
    PlacePoint(c.first, x, -x);
    recompute();
    benchmark::DoNotOptimize(reinterpret_cast<PointObject*>(c.q1)->x);
  }
}

void BM_BaselineChain(benchmark::State& state) {
  std::vector<baseline::Object> all = baseline::MakeChain(state.range(0));
  double x = 0;
  ShortRect dirty = kShortRectEmpty;
  for (auto _ : state) {
    x += 1;
    all[0].g[0] = x;
    all[0].g[1] = -x;
    baseline::Recompute(all, 1, &dirty);
    benchmark::DoNotOptimize(all.back().g[0]);
  }
  benchmark::DoNotOptimize(dirty);
  state.counters["objects"] = static_cast<double>(all.size() - 1);
}

// The change the chain benchmarks time: collect what the first point
// reaches and recompute it, as the program's one-off changes do
// (Obj_RecomputeAffected); the chain's sketch is freed after.
void RunFullChange(benchmark::State& state, Chain& c) {
  int64_t count = 0;
  RunFrames(state, c, [&] { count = Obj_RecomputeAffected(c.first); });
  int64_t existing = 0;
  for (SketchObject* o = c.sketch->firstObject; o; o = o->next) existing += o->exists ? 1 : 0;
  state.counters["objects"] = static_cast<double>(count);
  state.counters["existing"] = static_cast<double>(existing);
  FreeSketch(c.sketch);
}

void BM_RecomputeChain(benchmark::State& state) {
  Chain c = NewChain();
  Extend(&c, state.range(0));
  RunFullChange(state, c);
}

// The same change with the records taken from the heap one by one, as
// before the sketch's record store: the store's own share, in the same run.
void BM_RecomputeChainHeapRecords(benchmark::State& state) {
  Obj_TestRecordsFromHeap(1);
  Chain c = NewChain();
  Extend(&c, state.range(0));
  Obj_TestRecordsFromHeap(0);
  RunFullChange(state, c);
}

// The same change over a chain whose midpoints sit in slots freed before
// in a scattered order (free points deleted at random), so that the list's
// order is not the records' order: what the walks' asking ahead costs when
// the records do not lie forward.
void BM_RecomputeChainReusedSlots(benchmark::State& state) {
  Chain c = NewChain();
  std::vector<SketchObject*> fillers;
  for (int64_t i = 0; i < state.range(0) / 2; ++i)
    fillers.push_back(Bench_Make(kBenchTypeFree, nullptr, nullptr));
  uint64_t seed = 0x9E3779B97F4A7C15u;
  for (size_t i = fillers.size(); i > 1; --i) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    std::swap(fillers[i - 1], fillers[(seed >> 33) % i]);
  }
  for (SketchObject* o : fillers) Obj_Destroy(o, 1, 1);
  Extend(&c, state.range(0));
  RunFullChange(state, c);
}

// The chain collected once and recomputed again and again.
void BM_RecomputeCollected(benchmark::State& state) {
  Chain c = NewChain();
  Extend(&c, state.range(0));
  SketchObject* chain = c.first;
  const int64_t count = Obj_CollectAffected(&chain, 1);
  RunFrames(state, c, [&] { Obj_RecomputeChain(chain, 1, nullptr); });
  state.counters["objects"] = static_cast<double>(count);
  FreeSketch(c.sketch);
}

// A frame of a drag: the dependants listed once, as a drag plans them, and
// recomputed per frame with their old and new areas.
// The first object's dependants listed as a drag plans them; null (the
// sketch freed, the row skipped) when listing fails.
RecomputeEntry* ListDragged(benchmark::State& state, Sketch* sketch, SketchObject* first) {
  first->scratch = nullptr;
  RecomputeEntry* entries = nullptr;
  if (!DepGraph_ListDependents(first, &entries)) {
    state.SkipWithError("listing failed");
    FreeSketch(sketch);
    return nullptr;
  }
  first->scratch = kObjUnlinked;
  return entries;
}

void BM_RecomputeDragFrame(benchmark::State& state) {
  Chain c = NewChain();
  Extend(&c, state.range(0));
  RecomputeEntry* entries = ListDragged(state, c.sketch, c.first);
  if (!entries) return;
  int64_t count = 0;
  while (entries[count].object) ++count;
  RunFrames(state, c, [&] { Obj_RecomputeList(entries, nullptr, 0); });
  Mem_Free(entries);
  state.counters["objects"] = static_cast<double>(count);
  FreeSketch(c.sketch);
}

// The same rows on a chain in which every object exists (the chain above
// soon has coinciding midpoints, and nothing after them exists or is
// computed): free points on a golden-angle spiral, each joined by a segment
// to the latest midpoint, and its midpoint. The first point's change reaches
// every segment and midpoint; per object of the whole chain, so that the
// baseline, which passes over the free points too, compares alike.
struct Spiral {
  Sketch* sketch = nullptr;
  SketchObject* first = nullptr;
  double x = 0, y = 0;  // where the first point was made
  int64_t objects = 0;
};

Spiral NewSpiral(int64_t objects) {
  Spiral c;
  c.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(c.sketch, nullptr);
  const int64_t points = objects / 3 + 1;
  baseline::SpiralPoint(0, points, &c.x, &c.y);
  SketchObject* last = c.first = Bench_FreePoint(c.x, c.y);
  for (int64_t i = 1; i < points && last; ++i) {
    double x, y;
    baseline::SpiralPoint(i, points, &x, &y);
    SketchObject* s = Bench_MakeFrom(kBenchTypeSegment, {last, Bench_FreePoint(x, y)});
    last = s ? Bench_MakeFrom(kBenchTypeMidpoint, {s}) : nullptr;
  }
  for (SketchObject* o = c.sketch->firstObject; o; o = o->next) ++c.objects;
  return c;
}

// Frames of a change at the spiral's first point, moved about its place.
template <typename Recompute>
void RunSpiralFrames(benchmark::State& state, Spiral& c, Recompute recompute) {
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    PlacePoint(c.first, c.x + step, c.y - step);
    recompute();
    benchmark::DoNotOptimize(c.sketch->dirtyRect);
  }
  int64_t existing = 0;
  for (SketchObject* o = c.sketch->firstObject; o; o = o->next) existing += o->exists ? 1 : 0;
  state.counters["objects"] = static_cast<double>(c.objects);
  state.counters["existing"] = static_cast<double>(existing);
  FreeSketch(c.sketch);
}

void BM_BaselineSpiral(benchmark::State& state) {
  std::vector<baseline::Object> all = baseline::MakeSpiral(state.range(0));
  const double x = all[0].g[0], y = all[0].g[1];
  ShortRect dirty = kShortRectEmpty;
  int step = 0;
  for (auto _ : state) {
    step = (step + 1) % 64;
    all[0].g[0] = x + step;
    all[0].g[1] = y - step;
    baseline::Recompute(all, 1, &dirty);
    benchmark::DoNotOptimize(all.back().g[0]);
  }
  benchmark::DoNotOptimize(dirty);
  int64_t existing = 0;
  for (const baseline::Object& o : all) existing += o.exists ? 1 : 0;
  state.counters["objects"] = static_cast<double>(all.size());
  state.counters["existing"] = static_cast<double>(existing);
}

void BM_RecomputeSpiral(benchmark::State& state) {
  Spiral c = NewSpiral(state.range(0));
  RunSpiralFrames(state, c, [&] { Obj_RecomputeAffected(c.first); });
}

void BM_RecomputeSpiralCollected(benchmark::State& state) {
  Spiral c = NewSpiral(state.range(0));
  SketchObject* chain = c.first;
  Obj_CollectAffected(&chain, 1);
  RunSpiralFrames(state, c, [&] { Obj_RecomputeChain(chain, 1, nullptr); });
}

void BM_RecomputeSpiralDragFrame(benchmark::State& state) {
  Spiral c = NewSpiral(state.range(0));
  RecomputeEntry* entries = ListDragged(state, c.sketch, c.first);
  if (!entries) return;
  RunSpiralFrames(state, c, [&] { Obj_RecomputeList(entries, nullptr, 0); });
  Mem_Free(entries);
}

// A step of a pointer drag of the chain's first point, as the program runs
// it: the plan made at the press, then per step the pointer moves and the
// motion engine's tick moves the point and recomputes its update list. The
// dirty area is emptied, not painted.
void BM_PointerDragStep(benchmark::State& state) {
  Chain c = NewChain();
  Extend(&c, state.range(0));
  Doc_ActivateSketch();
  if (!Bench_BeginPointerDrag(c.first, ShortPoint{0, 0})) {
    state.SkipWithError("the drag did not start");
    FreeSketch(c.sketch);
    return;
  }
  int16_t offset = 0;
  for (auto _ : state) {
    offset = static_cast<int16_t>((offset + 7) % 60);
    Motion_TrackPointer(ShortPoint{offset, static_cast<int16_t>(-offset)});
    Motion_Tick();
    Geom_RectSetEmpty(&c.sketch->dirtyRect);
  }
  Motion_EndDrag();
  state.counters["objects"] = static_cast<double>(state.range(0));
  FreeSketch(c.sketch);
}

// ------------------------------------------------------------ memory

// Blocks in use, the large ones the C library maps on their own included.
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_MemoryPerObject(benchmark::State& state) {
  const int64_t objects = state.range(0);
  double perObject = 0;
  for (auto _ : state) {
    const size_t before = HeapInUse();
    Chain c = NewChain();
    Extend(&c, objects);
    const size_t after = HeapInUse();
    perObject = static_cast<double>(after - before) / static_cast<double>(objects);
    FreeSketch(c.sketch);
  }
  state.counters["bytes_per_object"] = perObject;
  state.counters["point_record"] = sizeof(PointObject);
  state.counters["segment_record"] = sizeof(StraightObject);
  state.counters["baseline_record"] = sizeof(baseline::Object);
}

// What a sketch of a 1,000,000-object chain holds, and what it still holds
// once the second half of the chain is deleted: the store keeps its chunks
// (its peak) for the sketch's life. With a second argument of 1 the records
// come from the heap one by one, as before the store (the yardstick).
void BM_MemoryAfterDeletingHalf(benchmark::State& state) {
  const int64_t objects = state.range(0);
  Obj_TestRecordsFromHeap(static_cast<int>(state.range(1)));
  for (auto _ : state) {
    const size_t before = HeapInUse();
    Chain c = NewChain();
    Extend(&c, objects / 2);
    SketchObject* half = c.q1;
    Extend(&c, objects - objects / 2);
    const size_t full = HeapInUse();
    state.counters["held_full"] = static_cast<double>(c.sketch->records.heldBytes);
    state.counters["records_full"] = static_cast<double>(c.sketch->records.inUseBytes);
    state.counters["heap_full"] = static_cast<double>(full - before);
    std::vector<SketchObject*> after;
    for (SketchObject* o = half->next; o; o = o->next) after.push_back(o);
    for (size_t i = after.size(); i-- > 0;) Obj_Destroy(after[i], 1, 1);
    state.counters["held_half"] = static_cast<double>(c.sketch->records.heldBytes);
    state.counters["records_half"] = static_cast<double>(c.sketch->records.inUseBytes);
    state.counters["heap_half"] = static_cast<double>(HeapInUse() - before);
    state.counters["records_peak"] = static_cast<double>(c.sketch->records.peakInUseBytes);
    FreeSketch(c.sketch);
    state.counters["heap_freed"] = static_cast<double>(HeapInUse() - before);
  }
  Obj_TestRecordsFromHeap(0);
}

// ------------------------------------------------------------ a small move

// The free point first in the sketch with a segment and its midpoint built
// on it, then a chain of objects that do not depend on it.
struct SmallMove {
  Chain rest;
  SketchObject* point;
};

SmallMove MakeSmallMove(int64_t objects) {
  SmallMove m;
  m.rest.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(m.rest.sketch, nullptr);
  m.point = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  SketchObject* other = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  PlacePoint(m.point, 10, 10);
  PlacePoint(other, 200, 100);
  Bench_Make(kBenchTypeMidpoint, Bench_Make(kBenchTypeSegment, m.point, other), nullptr);
  m.rest.first = m.rest.q0 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  m.rest.q1 = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  PlacePoint(m.rest.first, 0, 0);
  PlacePoint(m.rest.q1, 400, 300);
  Extend(&m.rest, objects - 6);
  return m;
}

// Collecting what the move affects and recomputing it.
void BM_MoveFreePoint(benchmark::State& state) {
  SmallMove m = MakeSmallMove(state.range(0));
  double x = 10;
  int32_t count = 0;
  for (auto _ : state) {
    x += 1;
    PlacePoint(m.point, x, 10);
    count = Obj_RecomputeAffected(m.point);
  }
  state.counters["affected"] = count;
  FreeSketch(m.rest.sketch);
}

// Listing its dependants as a drag plan does, and recomputing them.
void BM_DragFreePoint(benchmark::State& state) {
  SmallMove m = MakeSmallMove(state.range(0));
  m.point->scratch = nullptr;
  double x = 10;
  for (auto _ : state) {
    x += 1;
    PlacePoint(m.point, x, 10);
    RecomputeEntry* entries = nullptr;
    if (!DepGraph_ListDependents(m.point, &entries)) {
      state.SkipWithError("listing failed");
      break;
    }
    Obj_RecomputeList(entries, nullptr, 0);
    Mem_Free(entries);
  }
  m.point->scratch = kObjUnlinked;
  FreeSketch(m.rest.sketch);
}

// ------------------------------------------------------------ creation

// Each iteration makes two objects with undo (a segment and its midpoint)
// at the end of a sketch of state.range(0) objects.
void BM_CreateWithUndo(benchmark::State& state) {
  Chain c = NewChain();
  Extend(&c, state.range(0));
  for (auto _ : state) Extend(&c, 2, 1);
  state.counters["objects_per_iteration"] = 2;
  FreeSketch(c.sketch);
}

// ------------------------------------------------------------ drag planning

// Images of images, reflected alternately in two mirrors: dragging the last
// image moves the first point through every reflection, one frame each.
void BM_PlanImagesOfImages(benchmark::State& state) {
  Chain c;
  c.sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(c.sketch, nullptr);
  SketchObject* m0 = Bench_Make(kBenchTypeSegment, Bench_Make(kBenchTypeFree, nullptr, nullptr),
                                Bench_Make(kBenchTypeFree, nullptr, nullptr));
  SketchObject* m1 = Bench_Make(kBenchTypeSegment, Bench_Make(kBenchTypeFree, nullptr, nullptr),
                                Bench_Make(kBenchTypeFree, nullptr, nullptr));
  SketchObject* last = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  for (int64_t i = 0; i < state.range(0) && last; ++i)
    last = Bench_Make(kTypeReflection, last, i % 2 ? m1 : m0);
  if (!last) {
    state.SkipWithError("chain not built");
    FreeSketch(c.sketch);
    return;
  }
  last->scratch = nullptr;
  for (auto _ : state) {
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    if (!DepGraph_PlanDrag(last, kDragModeTranslate, &steps, &plan)) {
      state.SkipWithError("planning failed");
      break;
    }
    benchmark::DoNotOptimize(steps[0].object);
    Mem_Free(steps);
    Mem_Free(plan);
  }
  last->scratch = kObjUnlinked;
  FreeSketch(c.sketch);
}

// ------------------------------------------------------------ merging

// A free point with state.range(0) dependants (the chain) merged onto a
// segment made after them all: the point and every dependant move behind
// the segment. Each iteration builds the sketch afresh, untimed.
void BM_MergeOntoPath(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Chain c = NewChain();
    Extend(&c, state.range(0));
    SketchObject* a = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    SketchObject* b = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    PlacePoint(a, -100, 50);
    PlacePoint(b, 100, 50);
    SketchObject* path = Bench_Make(kBenchTypeSegment, a, b);
    state.ResumeTiming();
    const int32_t error = Merge_PointToPath(c.first, path);
    state.PauseTiming();
    if (error) state.SkipWithError("merge failed");
    FreeSketch(c.sketch);
    state.ResumeTiming();
    if (error) break;
  }
}

}  // namespace

BENCHMARK(BM_BaselineChain)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_RecomputeChain)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_RecomputeChainHeapRecords)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_RecomputeChainReusedSlots)->Arg(100000);
BENCHMARK(BM_RecomputeCollected)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_RecomputeDragFrame)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_BaselineSpiral)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RecomputeSpiral)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RecomputeSpiralCollected)->Arg(10000)->Arg(100000);
BENCHMARK(BM_RecomputeSpiralDragFrame)->Arg(10000)->Arg(100000);
BENCHMARK(BM_PointerDragStep)->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(BM_MemoryPerObject)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryAfterDeletingHalf)
    ->Args({1000000, 0})
    ->Args({1000000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoveFreePoint)->Arg(10000)->Arg(100000);
BENCHMARK(BM_DragFreePoint)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CreateWithUndo)->Arg(10000)->Arg(100000)->Arg(400000)->Arg(1000000)->Iterations(2500);
BENCHMARK(BM_PlanImagesOfImages)
    ->Arg(1000)
    ->Arg(2000)
    ->Arg(4000)
    ->Arg(8000)
    ->Arg(16000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeOntoPath)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(40000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

namespace {

// Least-squares slope of log(time) over log(size).
double FittedExponent(const SummaryReporter& r, const char* name, const std::vector<int>& sizes) {
  std::vector<double> xs, ys;
  for (int n : sizes) {
    const double t = r.Median(std::string(name) + "/" + std::to_string(n));
    if (std::isnan(t) || t <= 0) continue;
    xs.push_back(std::log(n));
    ys.push_back(std::log(t));
  }
  if (xs.size() < 2) return NAN;
  double mx = 0, my = 0;
  for (size_t i = 0; i < xs.size(); ++i) mx += xs[i], my += ys[i];
  mx /= static_cast<double>(xs.size());
  my /= static_cast<double>(xs.size());
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < xs.size(); ++i) {
    sxy += (xs[i] - mx) * (ys[i] - my);
    sxx += (xs[i] - mx) * (xs[i] - mx);
  }
  return sxy / sxx;
}

void PrintSummary(const SummaryReporter& r) {
  std::printf("\nSummary (medians of the repetitions of this run)\n");
  std::printf(
      "recompute of a dependent chain, ns per object and ratio to the baseline (target: 100k "
      "within 3x):\n"
      "   objects  baseline  collect+recompute  chain collected once  drag frame (listed once)"
      "  pointer drag step\n");
  for (int n : {1000, 10000, 100000, 1000000}) {
    const std::string arg = std::to_string(n);
    auto perObject = [&](const char* name) {
      const std::string key = std::string(name) + "/" + arg;
      return r.Median(key) / r.Median(key, "objects");
    };
    const double base = perObject("BM_BaselineChain");
    const double change = perObject("BM_RecomputeChain");
    const double collected = perObject("BM_RecomputeCollected");
    const double frame = perObject("BM_RecomputeDragFrame");
    const double step = perObject("BM_PointerDragStep");
    std::printf(
        "  %8d  %8.1f  %7.1f (%5.2f)    %7.1f (%5.2f)       %7.1f (%5.2f)       %7.1f (%5.2f)\n", n,
        base, change, change / base, collected, collected / base, frame, frame / base, step,
        step / base);
  }
  std::printf("  (objects existing in that chain of 100000: %.0f)\n",
              r.Median("BM_RecomputeChain/100000", "existing"));
  std::printf(
      "the same on a chain in which every object exists (free points on a spiral, segments,"
      " midpoints),\nns per object of the chain and ratio to the baseline (existing objects):\n"
      "   objects  baseline          change (one walk)   chain collected once  drag frame\n");
  for (int n : {10000, 100000}) {
    const std::string arg = std::to_string(n);
    const auto perObject = [&](const char* name) {
      const std::string key = std::string(name) + "/" + arg;
      return r.Median(key) / r.Median(key, "objects");
    };
    const double base = perObject("BM_BaselineSpiral");
    std::printf("  %8d  %5.1f (%6.0f)", n, base, r.Median("BM_BaselineSpiral/" + arg, "existing"));
    for (const char* name :
         {"BM_RecomputeSpiral", "BM_RecomputeSpiralCollected", "BM_RecomputeSpiralDragFrame"}) {
      std::printf("  %5.1f %5.2f (%6.0f)", perObject(name), perObject(name) / base,
                  r.Median(std::string(name) + "/" + arg, "existing"));
    }
    std::printf("\n");
  }
  for (int n : {100000, 1000000}) {
    const std::string arg = std::to_string(n);
    const auto perObject = [&](const char* name) {
      return r.Median(std::string(name) + "/" + arg) /
             r.Median(std::string(name) + "/" + arg, "objects");
    };
    std::printf(
        "  %8d  collect+recompute with records from the heap (before the store): %.1f ns"
        " (%.2f), from the store %.1f ns\n",
        n, perObject("BM_RecomputeChainHeapRecords"),
        perObject("BM_RecomputeChainHeapRecords") / perObject("BM_BaselineChain"),
        perObject("BM_RecomputeChain"));
  }
  {
    const auto perObject = [&](const char* name) {
      return r.Median(std::string(name) + "/100000") /
             r.Median(std::string(name) + "/100000", "objects");
    };
    std::printf(
        "    100000  collect+recompute with the midpoints in slots freed in a scattered order:"
        " %.1f ns (%.2f)\n",
        perObject("BM_RecomputeChainReusedSlots"),
        perObject("BM_RecomputeChainReusedSlots") / perObject("BM_BaselineChain"));
  }
  std::printf(
      "memory per object, 1M chain: %.0f bytes (point record %.0f, segment %.0f, "
      "baseline %.0f)\n",
      r.Median("BM_MemoryPerObject/1000000", "bytes_per_object"),
      r.Median("BM_MemoryPerObject/1000000", "point_record"),
      r.Median("BM_MemoryPerObject/1000000", "segment_record"),
      r.Median("BM_MemoryPerObject/1000000", "baseline_record"));
  for (const char* args : {"1000000/0", "1000000/1"}) {
    const std::string key = std::string("BM_MemoryAfterDeletingHalf/") + args;
    const auto mb = [&](const char* counter) { return r.Median(key, counter) / 1e6; };
    std::printf(
        "a 1M-object sketch, records %s: chunks %.1f MB (records %.1f MB), heap %.1f MB;\n"
        "  after deleting half: chunks %.1f MB (records %.1f MB, peak %.1f MB), heap %.1f MB;"
        " after freeing it: heap %.1f MB\n",
        args[8] == '0' ? "from the store" : "from the heap (before the store)", mb("held_full"),
        mb("records_full"), mb("heap_full"), mb("held_half"), mb("records_half"),
        mb("records_peak"), mb("heap_half"), mb("heap_freed"));
  }
  std::printf("moving a free point with 2 dependants (target: 100k under 20 us):\n");
  for (int n : {10000, 100000}) {
    const std::string arg = std::to_string(n);
    std::printf("  %6d objects: collect+recompute %9.2f us, list dependants+recompute %9.2f us\n",
                n, r.Median("BM_MoveFreePoint/" + arg) / 1e3,
                r.Median("BM_DragFreePoint/" + arg) / 1e3);
  }
  std::printf("creating one object with undo, us (target: 1M within 1.5x of 10k):\n  ");
  for (int n : {10000, 100000, 400000, 1000000}) {
    std::printf("%d: %.2f  ", n, r.Median("BM_CreateWithUndo/" + std::to_string(n)) / 2e3);
  }
  std::printf("\n  ratio 1M / 10k: %.2f\n",
              r.Median("BM_CreateWithUndo/1000000") / r.Median("BM_CreateWithUndo/10000"));
  std::printf("planning a drag of the last image, ms:\n  ");
  for (int n : {1000, 2000, 4000, 8000, 16000})
    std::printf("%d: %.2f  ", n, r.Median("BM_PlanImagesOfImages/" + std::to_string(n)) / 1e6);
  std::printf("\n  fitted exponent %.2f (target at most 1.2)\n",
              FittedExponent(r, "BM_PlanImagesOfImages", {1000, 2000, 4000, 8000, 16000}));
  std::printf("merging a point onto a path under its dependants, ms:\n  ");
  for (int n : {2500, 5000, 10000, 20000, 40000})
    std::printf("%d: %.2f  ", n, r.Median("BM_MergeOntoPath/" + std::to_string(n)) / 1e6);
  std::printf("\n  fitted exponent %.2f (target at most 1.2)\n",
              FittedExponent(r, "BM_MergeOntoPath", {2500, 5000, 10000, 20000, 40000}));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
