/*
 * Builds motions for a selection and starts them, and separately starts the moves of given point
 * pairs. Anim_BuildMotions sorts the objects into path points, parameters and the rest, asks the
 * dependency graph what the rest would drag, and makes motions for the points and parameters it
 * can animate. Cmd_Animate feeds it the reversed selection and starts the result;
 * Move_StartMotions creates its own motions. Both save one undo snapshot after the starts, and
 * only when a start reported a new target. Objects are linked through scratch and motions through
 * scratchNext, so both links are borrowed and have to be reset.
 */
#include "interact/anim.h"

#include <cmath>
#include <vector>

#include "engine/base/alert.h"
#include "engine/base/mem.h"
#include "engine/graph/depgraph.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/motion.h"
#include "measure/parameters.h"

namespace {

constexpr double kSpeedPresets[3] = {1.0, 3.0, 5.0};

bool IsUnitPoint(const SketchObject* o) {
  return o->type == kTypeHorizontalUnitPoint || o->type == kTypeVerticalUnitPoint ||
         o->type == kTypeUnitOfUnitPointOwn;
}

// A path whose class reports ends that are not closed gets back and forth; a closed path, or a
// point without a path or class row, gets a loop.
Motion* PathMotionFor(SketchObject* point, double speed) {
  SketchObject* path = Point_ParentAt(point, 0);
  const PathClass* row = path ? Point_PathClassOf(path) : nullptr;
  const int32_t mode = row && row->endKind(path) != kPathClosed ? kMotionBackAndForth : kMotionLoop;
  return Motion_Create(point, path, kMotionAlongPath, mode, 1, &speed);
}

// A null motion is skipped, so one failed creation drops that motion and leaves the chain usable.
void Prepend(Motion** chain, Motion* m) {
  if (!m) return;
  m->scratchNext = *chain;
  *chain = m;
}

}  // namespace

Motion* Anim_BuildMotions(SketchObject* first) {
  std::vector<SketchObject*> onPaths;
  std::vector<SketchObject*> parameters;
  std::vector<SketchObject*> rest;
  for (SketchObject* o = first; o; o = o->scratch) {
    if (o->type == kTypePointOnPath) {
      onPaths.push_back(o);
    } else if (o->kind == kKindCalculation && Param_IsParameter(o)) {
      parameters.push_back(o);
    } else {
      rest.push_back(o);
    }
  }
  const double speed = Motion_SpeedUnit() * 3;
  Motion* chain = nullptr;
  if (!rest.empty()) {
    // The planner is handed a scratch chain, so the links are rewired to pass over path points and
    // parameters: A, P, B becomes A, B when P is on a path. The old links go back before the
    // result is tested, because Cmd_Animate still walks the full chain afterwards.
    std::vector<SketchObject*> links(rest.size());
    for (size_t i = 0; i < rest.size(); ++i) {
      links[i] = rest[i]->scratch;
      rest[i]->scratch = i + 1 < rest.size() ? rest[i + 1] : nullptr;
    }
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    const int planned = DepGraph_PlanDrag(rest[0], kDragModeTranslate, &steps, &plan);
    for (size_t i = 0; i < rest.size(); ++i) rest[i]->scratch = links[i];
    // A refused plan ends the whole build, even when the chain also held path points or
    // parameters.
    if (!planned) return nullptr;
    for (DragEntry* e = steps; e->object; ++e) {
      SketchObject* o = e->object;
      if (!(e->flags & kDragMoved) || o->kind != kKindPoint) continue;
      if (o->type == kTypeFree) {
        Prepend(&chain,
                Motion_Create(o, nullptr, kMotionRandomWalk, kMotionBackAndForth, 1, &speed));
      } else if (o->type == kTypePointOnPath) {
        Prepend(&chain, PathMotionFor(o, speed));
        // A selected path point that the plan also moves has its motion now. It leaves onPaths
        // here, or the loop after the plan would give it a second one.
        for (auto it = onPaths.begin(); it != onPaths.end(); ++it) {
          if (*it == o) {
            onPaths.erase(it);
            break;
          }
        }
      } else if (IsUnitPoint(o)) {
        Prepend(&chain, Motion_Create(o, Point_ParentAt(o, 0), kMotionUnitScale, 1, 1, &speed));
      }
    }
    Mem_Free(steps);
    Mem_Free(plan);
  }
  for (SketchObject* o : onPaths) Prepend(&chain, PathMotionFor(o, speed));
  const double one = 1.0;
  for (SketchObject* o : parameters) {
    Prepend(&chain, Motion_Create(o, nullptr, kMotionParameter, 0, 1, &one));
  }
  return chain;
}

int32_t Cmd_Animate(int32_t) {
  if (!g_CurrentSketch) return 0;
  SketchObject* selection = g_CurrentSketch->selection;
  SketchObject* first = Sel_ToChain();
  // The chain runs most recent first; the motions are built in the order the
  // objects were selected.
  Obj_ReverseChain(&first);
  Motion* chain = Anim_BuildMotions(first);
  for (SketchObject* o = first; o;) {
    SketchObject* next = o->scratch;
    o->scratch = kObjUnlinked;
    o = next;
  }
  int32_t anyNew = 0;
  ErrorCode failure = kErrNone;
  // The next link is read before the motion is detached and started. A failed start does not stop
  // the others; the first error is kept for the alert.
  while (chain) {
    Motion* m = chain;
    chain = m->scratchNext;
    m->scratchNext = kMotionUnlinked;
    int32_t newTarget = 0;
    const ErrorCode code = Motion_Start(m, nullptr, &newTarget);
    if (code != kErrNone && failure == kErrNone) failure = code;
    anyNew |= newTarget;
  }
  if (anyNew) {
    const UndoHeader label{kUndoLabelMotion, kUndoFormFromSelection, 0, nullptr};
    const ErrorCode code = Motion_SaveUndoSnapshot(&label, selection);
    if (code != kErrNone && failure == kErrNone) failure = code;
  }
  if (failure != kErrNone) Alert_Show(failure, 0);
  return 0;
}

// The first pass finds the longest distance and the second scales each speed to it. With distances
// 30 and 10 at speed 5 the time is 6, so the points get speeds 5 and about 1.67.
ErrorCode Move_StartMotions(SketchObject* const* points, SketchObject* const* destinations,
                            int32_t pairs, int32_t speedIndex, SketchObject* button,
                            int32_t follow) {
  const double unit = Motion_SpeedUnit();
  const double speed = speedIndex >= 0 && speedIndex < 3 ? kSpeedPresets[speedIndex] * unit : 0;
  ErrorCode result = kErrNone;
  double largest = 0;
  for (int32_t i = 0; i < pairs; ++i) {
    SketchObject* p = points[i];
    SketchObject* d = destinations[i];
    if (!p->exists) {
      result = kErrDestinationMissing;
      continue;
    }
    // A living point without a living destination counts as a squared distance of 100, so such a
    // pair alone does not end in kErrNothingToMove.
    double d2 = 100;
    if (d && d->exists) {
      const auto* a = Obj_KindRecord<PointObject>(p);
      const auto* b = Obj_KindRecord<PointObject>(d);
      d2 = (b->x - a->x) * (b->x - a->x) + (b->y - a->y) * (b->y - a->y);
    }
    if (d2 > largest) largest = d2;
  }
  if (largest == 0) return result != kErrNone ? result : kErrNothingToMove;
  const double time = speed > 0 ? std::sqrt(largest) / speed : 0;
  int32_t anyNew = 0;
  for (int32_t i = 0; i < pairs; ++i) {
    SketchObject* p = points[i];
    SketchObject* d = destinations[i];
    if (!p->exists) continue;
    // The speed stays 0 when the index is outside the presets or the destination is missing.
    double own = 0;
    if (time > 0 && d && d->exists) {
      const auto* a = Obj_KindRecord<PointObject>(p);
      const auto* b = Obj_KindRecord<PointObject>(d);
      own = std::sqrt((b->x - a->x) * (b->x - a->x) + (b->y - a->y) * (b->y - a->y)) / time;
    }
    Motion* m =
        Motion_Create(p, d, kMotionMoveTo, follow ? kMoveFollow : kMoveCaptureOnce, 1, &own);
    if (!m) return kErrOutOfMemory;
    int32_t newTarget = 0;
    const ErrorCode code = Motion_Start(m, button, &newTarget);
    if (code != kErrNone) result = code;
    anyNew |= newTarget;
  }
  if (anyNew) {
    const UndoHeader label{kUndoLabelMotion, kUndoFormNone, 0, nullptr};
    Motion_SaveUndoSnapshot(&label, nullptr);
  }
  return result;
}
