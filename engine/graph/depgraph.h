// Drag planning over the construction graph: which objects change their own
// geometry when objects are dragged, and by whose transformation each moves;
// and the marking of everything that depends on a chain of objects.
// Process-wide state on the engine thread; not re-entrant.
#pragma once

#include <cstdint>

#include "engine/graph/obj_recompute.h"

struct SketchObject;

enum : int32_t {
  kDragModeTranslate = 0,
  kDragModeRotate = 1,
  kDragModeDilate = 2,
};

// Roles with which a construction type holds a parent in a drag mode.
enum : int32_t {
  kDragRoleCarried = 0,
  kDragRolePreImage = 1,
  kDragRoleInvariant = 2,
  kDragRoleFrameParameter = 3,
  kDragRoleValueInput = 4,
  kDragRoleMeasuredSource = 5,
  kDragRoleRecheckOnly = 6,
  kDragRoleNone = 7,
};

// Work flags, as they reach plan entries and steps.
enum : uint16_t {
  kDragExamined = 0x01,
  kDragFramed = 0x02,
  kDragMoved = 0x04,
  kDragPointer = 0x08,
  kDragRigid = 0x10,
  kDragComplete = 0x20,
  kDragText = 0x40,
  kDragTextStep = 0x4C,
};

constexpr int32_t kDragParamWords = 22;

struct DragPlanEntry {
  SketchObject* object;  // null ends the array
  uint16_t flags;
};

// One step of the motion engine, run in array order.
struct DragEntry {
  SketchObject* object;             // null ends the array
  int16_t leaderStep;               // step whose transformation this one takes, -1 the pointer's
  int16_t followers;                // steps whose leader this one is
  int16_t flags;                    // work flags; kDragMoved: transform the object itself
  int32_t through;                  // 1: map the leader's transformation back through its inverse
  int32_t params[kDragParamWords];  // written by the motion engine
};

// The objects to move are chained through the scratch link from first. 1 and
// two new arrays (Mem_Free both), or 0 with both null when memory ran out.
int DepGraph_PlanDrag(SketchObject* first, int32_t mode, DragEntry** outSteps,
                      DragPlanEntry** outPlan);

// Everything that depends on the chain (scratch links from first), in
// construction order: kRecomputeEntryBoundsOnly | 0x8 for chain objects,
// kRecomputeEntryChanged for dependants. 1 with the array (Mem_Free), 0 when
// it could not be allocated. Every mark is cleared in both cases.
// The dependants are found through the children lists and put in order by
// their order numbers, so the cost follows what depends on the chain.
int DepGraph_ListDependents(SketchObject* first, RecomputeEntry** outEntries);
// The same by a walk of the whole sketch: the reference the listing is
// tested against, and its fallback when memory runs out.
int DepGraph_ListDependentsByScan(SketchObject* first, RecomputeEntry** outEntries);

// With on, planning finds frames by the plain search over every frame
// instead of its hash: the reference the hashed search is tested against.
void DepGraph_UseFrameScan(int on);

// Role of the first position at which child holds parent whose role is not
// kDragRoleNone in the mode of the current planning (translate outside it).
int32_t DepGraph_RoleOfParent(SketchObject* parent, SketchObject* child);
