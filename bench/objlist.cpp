// Object lists: append, remove, index-of and pool growth.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/base/objlist.h"

namespace {

void* P(uintptr_t n) {
  return reinterpret_cast<void*>(0x1000 + n * 16);
}

// A fresh current pool for the life of one benchmark run.
struct ScopedPool {
  explicit ScopedPool(uint32_t words) {
    ObjListPool* pool = nullptr;
    ObjListPool_Create(&pool, words);
    ObjListPool_Select(pool);
  }
  ~ScopedPool() { ObjListPool_Destroy(); }
};

ObjList Filled(int64_t n) {
  ObjList h = 0;
  for (int64_t i = 0; i < n; ++i) ObjList_Append(&h, P(static_cast<uintptr_t>(i)));
  return h;
}

// Appending n items to one list from nothing: the doubling and the
// 32-cell steps, with the old lists' cells given back each time.
void BM_Append(benchmark::State& state) {
  ScopedPool pool(0);
  for (auto _ : state) {
    ObjList h = Filled(state.range(0));
    benchmark::DoNotOptimize(h);
    ObjList_Free(&h);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Append)->Arg(3)->Arg(64)->Arg(1024)->Arg(65535);

// Many small lists side by side, as three per object in a sketch.
void BM_AppendManyLists(benchmark::State& state) {
  const int64_t lists = state.range(0);
  for (auto _ : state) {
    ScopedPool pool(0);
    for (int64_t i = 0; i < lists; ++i) {
      ObjList h = Filled(3);
      benchmark::DoNotOptimize(h);
    }
  }
  state.SetItemsProcessed(state.iterations() * lists);
}
BENCHMARK(BM_AppendManyLists)->Arg(1000)->Arg(30000);

// Removing every item of an n-item list from the front, in order or not.
void BM_Remove(benchmark::State& state) {
  ScopedPool pool(0);
  const int64_t n = state.range(0);
  const int keepOrder = static_cast<int>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    ObjList h = Filled(n);
    state.ResumeTiming();
    for (int64_t i = 0; i < n; ++i) ObjList_Remove(h, P(static_cast<uintptr_t>(i)), keepOrder);
    state.PauseTiming();
    ObjList_Free(&h);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Remove)->Args({16, 1})->Args({16, 0})->Args({1024, 1})->Args({1024, 0});

// The worst case: the item is last.
void BM_IndexOf(benchmark::State& state) {
  ScopedPool pool(0);
  const int64_t n = state.range(0);
  ObjList h = Filled(n);
  void* last = P(static_cast<uintptr_t>(n - 1));
  for (auto _ : state) benchmark::DoNotOptimize(ObjList_IndexOf(h, last));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_IndexOf)->Arg(3)->Arg(64)->Arg(4096);

// From the smallest pool to one of about n cells of full lists: every growth
// step, each after a trimming pass over all lists.
void BM_PoolGrowth(benchmark::State& state) {
  const int64_t cells = state.range(0);
  for (auto _ : state) {
    ScopedPool pool(4);
    for (int64_t used = 0; used < cells; used += 9) {
      ObjList h;
      ObjList_New(8, 8, &h);
      benchmark::DoNotOptimize(h);
    }
  }
  state.SetBytesProcessed(state.iterations() * cells * int64_t{sizeof(ObjListCell)});
}
BENCHMARK(BM_PoolGrowth)->Arg(1 << 14)->Arg(1 << 18);

}  // namespace
