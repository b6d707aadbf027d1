// The drag and motion engine: moves objects over time. Per sketch it owns the
// running motions (MotionBlock, engine/model/motion_block.h) and the update
// list - the objects the current drag and the motions move and every object
// that must be recomputed because of them, in construction order, each with
// its update state in motionRole. It carries out pointer drags through the
// drag plan (engine/graph/depgraph.h) - translate, rotate and dilate about
// the marked centre, and axis-tick drags that rescale a coordinate system -
// and writes the undo group that lets a drag or a started animation be
// undone.
//
// Rules: nothing runs by itself. The mouse dispatcher and the keyboard nudge
// begin, feed and end drags; the sketch's redraw task calls Motion_Tick at
// most every 16 ms and keeps running while it answers 1. Every drag tick
// starts again from the saved start geometry, so rounding never accumulates.
// While a pass walks the motion list (busy > 0) a motion that stops is only
// marked, and is freed when the outermost pass ends. Works on the current
// sketch; one drag at a time in the program.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/objlist.h"
#include "engine/graph/depgraph.h"
#include "engine/model/motion_block.h"
#include "engine/sketch/undo.h"

struct Sketch;
struct SketchObject;
struct PathClass;

// ---------------------------------------------------------------- records

// Link value of a motion in no list (distinct from null, which ends a list).
inline Motion* const kMotionUnlinked = reinterpret_cast<Motion*>(~uintptr_t{0});

// Motion types: the rows of MotionTypeTable.
enum : int32_t {
  kMotionAlongPath = 0,
  kMotionRandomWalk = 1,
  kMotionRandomOnPath = 2,
  kMotionUnitScale = 3,
  kMotionMoveTo = 4,
  kMotionParameter = 5,
  kMotionTypeCount = 6,
};

// Modes of path and parameter motions.
enum : int32_t {
  kMotionLoop = 0,
  kMotionBackAndForth = 1,
  kMotionOnce = 2,
};

// Modes of moves to a destination.
enum : int32_t {
  kMoveCaptureOnce = 0,
  kMoveCaptured = 1,
  kMoveFollow = 2,
};

// Direction kinds of the animation settings and of parameter motions.
enum : int32_t {
  kAnimForward = 0,
  kAnimBackward = 1,
  kAnimBackAndForth = 2,
  kAnimRandom = 3,
};

struct PathMotionData {
  double speed;   // path length per tick
  double startX;  // once around: where the target started, restored exactly
  double startY;
  uint32_t startWords[4];  // and its stored parameter
  int32_t hasStart;
  int32_t mode;
  SketchObject* path;
  const PathClass* row;
  int32_t onPath;  // the target is a point on this very path
  double p;        // the current parameter
  double step;     // signed parameter change per tick
  double end;      // once around: where it stops
  double lo;
  double hi;
  int32_t backward;
  int32_t pathChange;
};

struct WalkMotionData {
  double speed;  // pixels per tick
  double heading;
  int32_t repeat;
};

struct JumpMotionData {
  SketchObject* path;
  const PathClass* row;
  int32_t onPath;
  double speed;
  double span;
  double lo;
  uint64_t due;  // the next jump's deadline
  int32_t repeat;
};

struct UnitMotionData {
  double speed;  // signed: the sign is the direction
  double lo;
  double hi;
};

struct MoveMotionData {
  SketchObject* destination;  // null once captured
  int32_t mode;
  double destX;
  double destY;
  double speed;  // pixels per tick; 0 jumps at once
  double progress;
  double fraction;
  double stepX;
  double stepY;
  int32_t destChange;
  int32_t resyncTarget;
  int32_t resyncDestination;
  DragEntry* dragList;  // owned
  int32_t instant;
  int32_t moving;
  SketchObject* path;
  int32_t pathChange;
  double current;
  double destParam;
  double lo;
  double hi;
  double paramStep;
};

struct ParamMotionData {
  double speed;
  int32_t continuous;
  double step;
  uint64_t due;
  int32_t intervalMs;
  double baseStep;
  double interval;  // seconds
  double end;
  double lo;
  double hi;
  int32_t mode;
  int32_t backward;
  int32_t first;
  int32_t random;
  int32_t paramClass;
  int32_t unit;
};

// One running motion.
struct Motion {
  Motion* scratchNext;        // temporary lists; kMotionUnlinked in none
  SketchObject* ownerButton;  // holds one run reference while set
  Motion* next;               // the sketch's list; kMotionUnlinked while unlinked
  int32_t stopPending;        // marked stopped while the list was busy
  int32_t type;
  int32_t held;   // suspended while a drag moves one of its targets
  int32_t isNew;  // started since the last undo snapshot
  SketchObject* target;
  union {
    PathMotionData path;
    WalkMotionData walk;
    JumpMotionData jump;
    UnitMotionData unit;
    MoveMotionData move;
    ParamMotionData param;
  } data;
};

// The operations of a motion type; a null slot is skipped by the caller.
struct MotionTypeOps {
  void (*init)(Motion* motion, SketchObject* driver, int32_t type, int32_t mode, int32_t direction,
               const double* speed);
  ErrorCode (*start)(Motion* motion);
  void (*setSpeed)(Motion* motion, const double* speed, int32_t relative);
  void (*reverse)(Motion* motion);
  void (*destroy)(Motion* motion);
  void (*hold)(Motion* motion, int32_t held);
  int32_t (*step)(Motion* motion);  // 0 when finished
  // Target number index and whether it is driven as a value; nonzero when a
  // further target exists.
  int32_t (*target)(Motion* motion, int32_t index, SketchObject** object, int32_t* driven);
  int32_t (*involves)(Motion* motion, SketchObject* object);
};
extern const MotionTypeOps MotionTypeTable[kMotionTypeCount];

// The transformation parameters of a drag step as doubles (an XformParams).
constexpr int32_t kDragParamDoubles = kDragParamWords / 2;

// The program's one drag.
struct DragState {
  int32_t dragging;
  int32_t replanPending;  // the next snapshot rebuild takes the drag entries
  uint8_t* savedGeometry;
  DragEntry* dragList;  // owned from Motion_BeginDrag to Motion_EndDrag
  double startX;
  double startY;
  double currentX;
  double currentY;
  double centreX;
  double centreY;
  SketchObject* axis;     // the axis whose tick is dragged, or null
  double axisFactor;      // the grabbed tick's value in axis units
  double axisOffset;      // pixels from the axis origin to the grab
  int32_t transformKind;  // kDragMode*
};
extern DragState g_Drag;

// Running motions over all sketches.
extern int32_t g_RunningMotionCount;

// Update groups the engine posts.
constexpr int32_t kMotionGroupRunning = 7;
constexpr int32_t kMotionGroupMode = 8;

// Speed limits, as multiples of the preferences' speed unit.
constexpr double kMotionSpeedMin = 3.0000000000000004e-05;
constexpr double kMotionSpeedMax = 30000;
// Faster and Slower multiply by these.
constexpr double kMotionFaster = 1.2599210498948732;
constexpr double kMotionSlower = 0.7937005259840998;

// ---------------------------------------------------------------- drags

// Starts a drag of the planned list (owned by the engine from here on,
// also when the drag does not start) from the press point (sketch pixels). The kind follows
// the current tool; with an axis, a drag of the tick under the press point.
// 1 when the drag started; 0 when not (no tick hit, no centre, out of
// memory).
int32_t Motion_BeginDrag(ShortPoint press, DragEntry* dragList, const UndoHeader* label,
                         SketchObject* axis);
// The latest pointer position; nothing moves before the next tick.
void Motion_TrackPointer(ShortPoint point);
// Ends the drag and frees the drag list and the saved geometry.
void Motion_EndDrag();
// One tick of the drag: every step from the saved start geometry.
void Motion_ApplyDrag();
// Holds the motions that drive the list's moved objects (and those that
// move the paths of its points on paths).
void Motion_HoldForDrag(DragEntry* list);

// ---------------------------------------------------------------- motions

// A new motion of the type, not yet running; null when out of memory.
Motion* Motion_Create(SketchObject* target, SketchObject* driver, int32_t type, int32_t mode,
                      int32_t direction, const double* speed);
// Frees a motion that was never started (with its type's memory).
void Motion_Free(Motion* motion);
// Starts the motion (the button, when given, keeps a run reference); a
// refusal frees it and is answered. *newTarget: some target was not driven
// by another motion before.
ErrorCode Motion_Start(Motion* motion, SketchObject* button, int32_t* newTarget);
// Stops the motions (bit value 2: of the selection only; bit value 1: selects
// their shown, existing targets).
void Motion_Stop(int32_t flags);
void Motion_StopMotionsOf(SketchObject* object, int32_t others, int32_t parameters);
void Motion_StopMotionsOfButton(SketchObject* button);
// Executor: stops the motions of every open document's current sketch.
int32_t Motion_StopInAllSketches(int32_t argument);
// An absolute speed (user units) or a relative factor for the motions.
void Motion_SetSpeed(const double* speed, int32_t selectionOnly, int32_t relative);
void Motion_Reverse(int32_t selectionOnly);
// Executor: pauses or resumes the active sketch's motions.
int32_t Motion_TogglePause(int32_t argument);
// The motions (of the selection only), chained through scratchNext; null
// when none.
Motion* Motion_Collect(int32_t selectionOnly);
// 1 with the range of nonzero speeds in user units; 0 with 0..0 when none.
int32_t Motion_GetSpeedRange(int32_t selectionOnly, double* low, double* high, int32_t* reversible);
void Motion_SyncModeWithSketch(Sketch* previous, Sketch* active);
// One frame: 1 to keep the redraw task, 0 to let it end.
int32_t Motion_Tick();
// The undo group of a drag's or an animation's start: the moved objects'
// geometry, held points' stored positions, animated values, and the
// selection to restore. 0, or 100 when out of memory.
ErrorCode Motion_SaveUndoSnapshot(const UndoHeader* label, SketchObject* selection);

// ---------------------------------------------------------------- update list

void Motion_InvalidateUpdateList();
// Rebuilds when stale or when the construction changed since the last build.
void Motion_RefreshUpdateList();
void Motion_RebuildUpdateList(int32_t onlyNew);
// The object's update state (0: not moved by the drag or any motion).
int32_t Motion_UpdateStateOf(const SketchObject* object);
// How many motions run over all sketches.
int32_t Motion_RunningSketchCount();
// A new list of the shown, existing targets of the current sketch's
// motions; 0 with none.
int32_t Motion_ListTargets(ObjList* out);

// ---------------------------------------------------------------- for the types

// The speed unit in internal measure: user speed 1 is unit x 3 per tick.
double Motion_SpeedUnit();
// Clamps the magnitude to the limits.
double Motion_ClampSpeed(double speed);
// Frees the motion's type data and the record (nothing else).
void Motion_Release(Motion* motion);
// Test isolation: forgets the drag and the running count.
void Motion_ResetForTests();
