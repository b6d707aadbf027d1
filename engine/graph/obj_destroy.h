// Hiding, showing and destroying objects of the current sketch.
#pragma once

#include <cstdint>

struct SketchObject;

// Applies the hidden state only when it differs from the object's.
int32_t Obj_SetHidden(SketchObject* object, int32_t state, int recordUndo);
// Gives the object the hidden state: dirties its old and new areas, keeps
// the sketch's count of user-hidden objects, recomputes an object shown
// again, and with recordUndo records a hide or show group. 0, or 100 when
// the group could not be had; the object keeps its old state then. An
// object out of the sketch only takes the state.
int32_t Obj_ApplyHidden(SketchObject* object, int32_t state, int recordUndo);

// Frees an object: its label, its place among its parents' children, its
// place in the sketch (removeFromSketch) or at least its motions and
// buttons, its marks and its kind's data, and with freeLists its parent,
// children and data lists. Dependants are not touched: callers destroy them
// first.
void Obj_Destroy(SketchObject* object, int removeFromSketch, int freeLists);
// Destroys the object and everything that depends on it, dependants first,
// without undo: for objects no change group names (the Delete command takes
// objects out through the undo chain instead).
void Obj_DestroyWithDependants(SketchObject* object);
