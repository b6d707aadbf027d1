// The motion state every sketch carries (in its redraw task) and the update
// states the motion engine (interact/motion.h) leaves in objects while its
// update list is valid. The engine itself lives in the interaction layer;
// the layers below reach it through engine/model/interact_hooks.h.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct Motion;
struct SketchObject;

// The update state of an object (SketchObject::motionRole): 0 for every
// object outside the update list.
enum : int32_t {
  kUpdateNone = 0,
  kUpdateExistsOnly = 1,      // a function definition: redrawn only when its existence changes
  kUpdateRecomputed = 2,      // recomputed from its parents, not all of which move
  kUpdateAllParentsMove = 3,  // every counted parent moves
  kUpdateTextDragged = 4,     // a text-like object dragged by the pointer
  kUpdateHeldOnParent = 5,    // a dragged point held on its constraint
  kUpdateMoved = 6,           // moved directly by the drag or a motion
  kUpdateDriven = 7,          // a value driven by a motion
  kUpdateTextDriven = 8,      // a text-like object dragged and driven as a value
};

// The motion state of a sketch.
struct MotionBlock {
  int32_t updateStale;       // the update list must be rebuilt before use
  int32_t builtAtChange;     // construction-change counter at the last build
  ShortRect motionRect;      // area of the moving objects since the last flush
  SketchObject* updateHead;  // the update list through updateNext, null ends it
  // The same list as an array of RecomputeEntry (engine/graph/obj_recompute.h)
  // ended by a null object, for recomputing it in one walk; owned, and null
  // when it could not be had (the list is then walked through its links).
  void* updateEntries;
  Motion* motionHead;  // running motions, newest first
  int32_t frameCount;  // ticks in which something moved
  int32_t paused;
  int32_t snapDrag;     // the dragged point snaps to the grid
  int32_t busy;         // depth of passes over the motion list
  int32_t stopPending;  // a motion was marked stopped while busy
};

// An empty block: no motions, no update list, nothing stale.
void Motion_InitState(MotionBlock* block);
