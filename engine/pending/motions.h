// Motions and drags: the motion state of a sketch, stopping the motions that
// involve an object, and the motion commands and animation settings.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/objlist.h"
struct Sketch;
struct SketchObject;

struct Motion;  // one running motion

// The motion state of a sketch.
struct MotionBlock {
  int32_t updateStale;
  int32_t builtAtChange;
  ShortRect motionRect;
  SketchObject* updateHead;
  Motion* motionHead;
  int32_t frameCount;
  int32_t paused;
  int32_t snapDrag;
  int32_t busy;
  int32_t stopPending;
};
void Motion_InitState(MotionBlock* block);
// Stops the motions that involve the object.
void Motion_StopMotionsOf(SketchObject* object, int32_t stopOthers, int32_t stopType5);

// Defined by the host until the module exists: the fake host of the tests
// scripts and records them.
// Carries the running and paused mode bits over to the new active sketch.
void Motion_SyncModeWithSketch(Sketch* oldActive, Sketch* newActive);
// One motion or drag frame of the current sketch; nonzero while more are due.
int32_t Motion_Tick();
// Stops the current sketch's motions (bit 2: those of the selection).
void Motion_Stop(int32_t flags);

// Calls of the commands into the motion engine and the animation settings,
// which are not written yet. Each is noted to the stand-in observer and does
// the least the commands need: there are no motions, so nothing moves, and
// the mode bits change as the real engine would change them.

// Executor: pauses or resumes the active sketch's motions (mode bit 4).
int32_t Motion_TogglePause(int32_t argument);
// Executor: stops the motions of every sketch.
int32_t Motion_StopInAllSketches(int32_t argument);
// Executor: default motions for the selection, started.
int32_t Cmd_Animate(int32_t argument);
// Multiplies the speed of the motions (of the selection only).
void Motion_SetSpeed(double factor, int32_t selectionOnly);
// Reverses the motions (of the selection only).
void Motion_Reverse(int32_t selectionOnly);
// 1 with the speed range of the motions concerned; 0 without motions.
int32_t Motion_GetSpeedRange(int32_t selectionOnly, double* low, double* high, int32_t* reversible);
// The object's motion update state (0: not moved by any motion).
int32_t Motion_UpdateStateOf(const SketchObject* object);
// Rebuilds the current sketch's motion update list when it is stale.
void Motion_RefreshUpdateList();
// How many sketches of all documents run motions.
int32_t Motion_RunningSketchCount();
// A new list of the shown targets of the current sketch's motions, or none (0).
int32_t Motion_ListTargets(ObjList* out);

// The drag of the motion engine, which is not written yet: beginning a drag
// refuses (0) and frees the plan it was handed, so nothing moves.
struct DragEntry;
struct UndoHeader;
// Begins a pointer drag of the planned steps (owned from here on) pressed at
// `press`; 1 when it started.
int32_t Motion_BeginDrag(ShortPoint press, DragEntry* steps, const UndoHeader* label,
                         SketchObject* axis);
// Records the latest pointer position of the drag.
void Motion_TrackPointer(ShortPoint point);
// Ends the drag.
void Motion_EndDrag();
