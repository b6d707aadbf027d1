/*
 * Works out in idle time whether the selection defines a locus and keeps the triple found for the
 * command that builds it. Scheduling records the sketch and its selection change count; the idle
 * task then collects candidates in one round and examines one driver in each later round. The
 * first match ends the task and stays in g_check, while a failed check disables the UI item. The
 * command first finishes a pending task and then uses the triple only if the sketch and the count
 * still match.
 */
#include "interact/locus_check.h"

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/commands/locus_commands.h"
#include "engine/model/current_sketch.h"
#include "engine/model/graph_walk.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "interact/ui_items.h"
#include "measure/param_color.h"

namespace {

constexpr int32_t kAlertNoLocus = 109;
constexpr int32_t kLabelLocus = 45;  // string group 1: the command's own label
constexpr int32_t kNoExecutor = -1;

struct LocusCheck {
  IdleTask task;
  int32_t item;
  int32_t stage;  // 0 collect, then 1 + the driver candidate examined
  Sketch* sketch;
  uint32_t selectionChanges;
  int32_t found;
  // The candidates, each list in collection order, in one block.
  SketchObject** candidates;
  int32_t drivers, traced, paths;
  SketchObject* foundTraced;
  SketchObject* foundDriver;
  SketchObject* foundPath;
};

LocusCheck g_check{};

// The block is freed before the reset, which would lose its pointer. The task record is carried
// over the reset unchanged.
void Forget() {
  if (Idle_IsListed(&g_check.task)) Idle_RemoveTask(&g_check.task);
  Mem_Free(g_check.candidates);
  const IdleTask task = g_check.task;
  g_check = {};
  g_check.task = task;
}

SketchObject** Drivers() {
  return g_check.candidates;
}
// The block holds three lists of n slots each. With 4 objects selected, drivers start at slot 0,
// traced objects at 4 and paths at 8, so capacity must be the same selection count that Collect
// used.
SketchObject** Traced(uint32_t capacity) {
  return g_check.candidates + capacity;
}
SketchObject** Paths(uint32_t capacity) {
  return g_check.candidates + 2 * capacity;
}

bool HasPathClass(const SketchObject* o) {
  return Obj_ClassValid(o->objClass) && ObjectClassTable[o->objClass].pathClass != kPathClassNone;
}

bool Traceable(const SketchObject* o) {
  return Obj_KindValid(o->kind) && ObjectKindTable[o->kind].locusOpsRow != kLocusOpsNone;
}

// Returns 0 so that a task step can end the check by returning this result.
int32_t Fail() {
  g_check.found = 0;
  Ui_ApplyItemState(g_check.item, 0, kLabelLocus, 0, kNoExecutor, 0);
  return 0;
}

// Stage 0: the candidates of the selection, newest selected first.
int32_t Collect(Sketch* sketch) {
  const uint32_t n = Sel_Count();
  if (n == 0) return Fail();
  // Each selected object adds at most one entry to each list, so three times the count is enough.
  g_check.candidates = static_cast<SketchObject**>(Mem_Alloc(3 * n * sizeof(SketchObject*), 0));
  if (!g_check.candidates) return Fail();
  // With exactly two objects selected the path is not looked for among them: it is the first
  // parent of a selected point on path. With any other count the path must itself be selected.
  const bool two = n == 2;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (o->kind == kKindPoint) {
      Drivers()[g_check.drivers++] = o;
      if (two && o->type == kTypePointOnPath) {
        if (SketchObject* path = Obj_Parent(o, 0)) Paths(n)[g_check.paths++] = path;
      }
    } else if (!two && HasPathClass(o)) {
      Paths(n)[g_check.paths++] = o;
    }
    if (Traceable(o)) Traced(n)[g_check.traced++] = o;
  }
  // An empty driver list is not caught here; Examine then fails at once, as stage 1 exceeds 0
  // drivers.
  g_check.stage = 1;
  return g_check.traced == 0 ? Fail() : 1;
}

// Stage k: whether a traced candidate depends on the k-th driver while a
// path candidate does not.
int32_t Examine(Sketch* sketch) {
  if (g_check.stage > g_check.drivers) return Fail();
  const uint32_t n = Sel_Count();
  SketchObject* driver = Drivers()[g_check.stage - 1];
  // A new stamp value makes marks from earlier walks worthless without clearing them. After the
  // walk, carrying this stamp means depending on the driver.
  const uint32_t stamp = ++sketch->visitCounter;
  if (!Graph_WalkDescendants(0, driver, Graph_SetVisitStamp, stamp)) return Fail();
  for (int32_t t = 0; t < g_check.traced; ++t) {
    SketchObject* traced = Traced(n)[t];
    if (traced->visitStamp != stamp) continue;
    for (int32_t p = 0; p < g_check.paths; ++p) {
      SketchObject* path = Paths(n)[p];
      if (path->visitStamp == stamp) continue;
      g_check.found = 1;
      g_check.foundTraced = traced;
      g_check.foundDriver = driver;
      g_check.foundPath = path;
      return 0;
    }
  }
  // After the last driver the check fails in this same round instead of asking for one more.
  ++g_check.stage;
  return g_check.stage > g_check.drivers ? Fail() : 1;
}

// Whether what the check found still describes the sketch's selection.
bool FoundHolds() {
  return g_check.found && g_check.sketch == g_CurrentSketch && g_CurrentSketch &&
         g_CurrentSketch->selectionChanges == g_check.selectionChanges;
}

}  // namespace

// The old check is dropped in either case, so a call with schedule 0 is a plain cancel.
void Locus_ScheduleSelectionCheck(int32_t item, int32_t schedule) {
  Forget();
  if (!schedule || !g_CurrentSketch) return;
  g_check.item = item;
  g_check.sketch = g_CurrentSketch;
  g_check.selectionChanges = g_CurrentSketch->selectionChanges;
  Idle_AddTask(&g_check.task, Locus_CheckSelectionTask, kIdleLocusCheck);
}

int32_t Locus_CheckSelectionTask(IdleTask*, int32_t) {
  Sketch* sketch = g_ActiveSketch;
  if (!sketch) return 0;
  DocSketchScope scope(sketch);
  // The selection the check began with is gone: nothing it finds would hold.
  if (sketch != g_check.sketch || sketch->selectionChanges != g_check.selectionChanges) {
    return Fail();
  }
  return g_check.stage == 0 ? Collect(sketch) : Examine(sketch);
}

int32_t Locus_ConstructCommand(int32_t argument) {
  // Finishing the task here gives a command chosen right after a selection change the verdict on
  // that selection.
  if (Idle_IsListed(&g_check.task)) Idle_FinishTask(&g_check.task);
  if (!g_CurrentSketch) return 0;
  int32_t reused = 0;
  if (argument == 1) {
    SketchObject* colour = g_CurrentSketch->selection;
    SketchObject* point = colour ? ParamColor_TargetOf(colour) : nullptr;
    if (!point || point->type != kTypePointOnPath) return 0;
    return Locus_Construct(colour, point, Obj_Parent(point, 0), &reused) ? 1 : 0;
  }
  if (!FoundHolds()) {
    Alert_Show(kAlertNoLocus, 1);
    return 0;
  }
  return Locus_Construct(g_check.foundTraced, g_check.foundDriver, g_check.foundPath, &reused) ? 1
                                                                                               : 0;
}

int32_t Locus_CheckPending() {
  return Idle_IsListed(&g_check.task);
}

void Locus_ResetCheck() {
  Forget();
}
