// Motions and drags: the motion state of a sketch and stopping the motions
// that involve an object.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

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
// Ends every interaction mode whose bit is not in the mask.
void Motion_CancelModesExcept(int32_t mask);
// One motion or drag frame of the current sketch; nonzero while more are due.
int32_t Motion_Tick();
// Stops the current sketch's motions (bit 2: those of the selection).
void Motion_Stop(int32_t flags);
