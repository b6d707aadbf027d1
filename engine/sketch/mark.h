// Marks: the named roles a sketch gives to objects (centre, mirror, vector,
// angle, ratio, distances, coordinate system) in 21 slots, some of which
// form groups, and six bit marks (21..26) that commands use as working flags
// on objects, counted per sketch.
#pragma once

#include <cstdint>

struct Sketch;
struct SketchObject;

constexpr int32_t kMarkFirstBit = 21;  // bit marks 21..26
constexpr int32_t kMarkLastBit = 26;

// Slots by role.
enum : int32_t {
  kMarkCentre = 0,
  kMarkMirror = 1,
  kMarkVector = 2,  // header of {2, 3, 4}
  kMarkAngle3 = 5,  // header of {5, 6, 7, 8}
  kMarkAngleVertex = 7,
  kMarkAngleMeasure = 9,
  kMarkRatioMeasure = 10,
  kMarkRatio2 = 11,  // header of {11, 12, 13}
  kMarkRatio3 = 14,  // header of {14, 15, 16, 17}
  kMarkRatioFirst = 17,
  kMarkDistance1 = 18,
  kMarkDistance2 = 19,
  kMarkCoordSys = 20,
};

// Slot states.
enum : int32_t {
  kMarkEmpty = 0,
  kMarkRemoved1 = 1,  // removed by undo or redo, may come back
  kMarkRemoved2 = 2,
  kMarkSet = 3,
};

// Flags of a slot's row.
enum : uint32_t {
  kMarkFlagGroupFirst = 1,
  kMarkFlagHoldsObject = 2,
  kMarkFlagGroupLast = 4,
  kMarkFlagAngleFamily = 8,
  kMarkFlagRatioFamily = 16,
};

struct MarkSlotRow {
  int32_t requiredClass;  // 0 any
  uint32_t flags;
};
extern const MarkSlotRow MarkSlotTable[21];

using MarkCallback = int32_t (*)(SketchObject* object, void* data);

// Slot 0..20 (with the current sketch), or bit mark 21..26: 1 when accepted.
int32_t Mark_Set(int32_t index, SketchObject* object, int32_t animate);
// Clears slot index of the sketch, or takes bit mark index off the object
// (its count follows). The group state is not recomputed.
void Mark_ClearFor(Sketch* sketch, int32_t index, SketchObject* object);
void Mark_ClearIndex(int32_t index);
int32_t Mark_ClearObjectCallback(SketchObject* object, void* data);  // data: the index
// The slot's object, or every object of the current sketch carrying the bit
// mark, in construction order; the last callback's answer (0 for none).
int32_t Mark_ForEach(int32_t index, MarkCallback callback, void* data);

// Bit mark: whether the object carries it; slot: whether it names the object.
int32_t Mark_HasBit(int32_t index, const SketchObject* object);
// Slot: whether it names an object; bit mark: how many objects carry it.
int32_t Mark_IsUsed(int32_t index);
int32_t Mark_IsGroupEnd(int32_t slot);
int32_t Mark_IsGroupComplete(int32_t slot);
// The slot's object when the slot counts as marked (state 3, object
// exists), else null.
SketchObject* Mark_SetObject(int32_t slot);

void Mark_UpdateGroupState(int32_t slot);
void Mark_ClearRivalGroups(int32_t slot);
// Plays the flash of the group that slot ends, with the group's objects
// (null where a slot is not set) through the installed animator.
void Mark_Animate(int32_t slot);

// The flash is drawn by the document layer, which installs it when the
// engine starts (and the tests' reset); until then marking flashes nothing.
// Answers the animator it replaces.
using MarkAnimator = void (*)(int32_t slot, SketchObject* const* objects, int32_t count);
MarkAnimator Mark_InstallAnimator(MarkAnimator animator);

// Event 0 destroyed, 1 and 2 removed by undo or redo, 3 inserted.
void Mark_OnObjectEvent(SketchObject* object, int32_t event);

// What the marks need of coordinate systems, which the Graph commands above
// this layer provide (Coord_InstallMarkHooks, engine/commands/coord_define.h,
// installed with the interaction hooks). Without them a system counts as
// shown when its grid is, and nothing is shown or made.
struct MarkCoordSysHooks {
  int32_t (*isShown)(const SketchObject* system);
  void (*setShown)(SketchObject* system, int32_t show);
  SketchObject* (*define)(double value, double x, double y);
};
void Mark_InstallCoordSysHooks(const MarkCoordSysHooks* hooks);

// The coordinate system the role stands for: the marked one (unless
// skipMarked), else another of the sketch (a shown one first); with
// `create`, the one found is shown and marked, and with none one is made.
SketchObject* Mark_FindCoordSystem(double value, int32_t create, int32_t* created,
                                   int32_t skipMarked, double x, double y);
SketchObject* Mark_GetCoordSystem(double value, int32_t create, int32_t* created, double x,
                                  double y);

// The transformation defaults of the current sketch follow a mark that
// changed state.
void Xform_OnMarkChanged(int32_t slot, int32_t state);
