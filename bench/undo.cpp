// Undo and redo of a deletion that took a long dependency chain with it: a
// chain of segments and midpoints in which every object depends on the
// first point. Each replay must visit each object a bounded number of times.
#include <benchmark/benchmark.h>

#include "bench/bench_objects.h"

#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_create.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/undo.h"

namespace {

SketchObject* BuildChain(int64_t objects, int recordUndo) {
  SketchObject* first = Bench_Make(kBenchTypeFree, nullptr, nullptr, 0);
  SketchObject* q1 = Bench_Make(kBenchTypeFree, nullptr, nullptr, 0);
  reinterpret_cast<PointObject*>(q1)->x = 400;
  SketchObject* q0 = first;
  for (int64_t made = 0; made < objects; made += 2) {
    SketchObject* s = Bench_Make(kBenchTypeSegment, q0, q1, recordUndo);
    q0 = q1;
    q1 = Bench_Make(kBenchTypeMidpoint, s, nullptr, recordUndo);
  }
  return first;
}

// Undo puts the chain back (dependants are stored first), redo takes it out.
void BM_UndoRedoDeletedChain(benchmark::State& state) {
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  SketchObject* first = BuildChain(state.range(0), 0);
  SketchObject* chain = nullptr;
  SketchObject* last = nullptr;
  Undo_DetachForDelete(first, &chain, &last);
  const UndoHeader header = {kUndoLabelDelete, 0, 0, nullptr};
  Undo_RecordObjectChain(&header, chain, 0);
  for (auto _ : state) {
    Undo_Replay(1);
    Undo_Replay(0);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}
BENCHMARK(BM_UndoRedoDeletedChain)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond);

// A batch-like group of created objects stored parents first: undo takes
// them out leaves first, redo brings them back parents first.
void BM_UndoRedoCreatedChain(benchmark::State& state) {
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  const int64_t n = state.range(0);
  BuildChain(n, 0);
  const UndoHeader header = {kUndoLabelConstruct, 0, 0, nullptr};
  uint8_t* cursor;
  uint32_t count = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) ++count;
  count -= 2;  // the two free points stay
  UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(count), &cursor);
  Undo_PutItemHeader(&cursor, kUndoItemCreated, static_cast<uint32_t>(Undo_ObjectBodySize(count)));
  for (SketchObject* o = sketch->firstObject->next->next; o; o = o->next)
    Undo_PutObject(&cursor, o);
  Undo_CommitRecord(record, 0);
  for (auto _ : state) {
    Undo_Replay(1);
    Undo_Replay(0);
  }
  state.SetItemsProcessed(state.iterations() * count * 2);
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}
BENCHMARK(BM_UndoRedoCreatedChain)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
