// Starting a pointer drag for the benchmarks, as a press on an object does.
#pragma once

#include "engine/base/mem.h"
#include "engine/graph/depgraph.h"
#include "engine/model/object.h"
#include "interact/motion.h"

// Plans a translation of `dragged` and begins the motion engine's drag with
// that plan, pressed at `press`; false when either step fails.
inline bool Bench_BeginPointerDrag(SketchObject* dragged, ShortPoint press) {
  dragged->scratch = nullptr;
  DragEntry* steps = nullptr;
  DragPlanEntry* plan = nullptr;
  const int planned = DepGraph_PlanDrag(dragged, kDragModeTranslate, &steps, &plan);
  dragged->scratch = kObjUnlinked;
  Mem_Free(plan);
  if (!planned) return false;
  const UndoHeader label{kUndoLabelTranslate, kUndoFormNone, 0, nullptr};
  return Motion_BeginDrag(press, steps, &label, nullptr) != 0;
}
