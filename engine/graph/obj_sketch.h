// Membership of an object in the current sketch: its place in the
// construction-ordered object list (every object after all of its parents)
// and in the ring of its drawing layer, and its place among its parents'
// children.
#pragma once

#include <cstdint>

#include "engine/model/object.h"

// `after` of Obj_InsertIntoSketch: append at the end of the list.
inline SketchObject* const kObjInsertAtEnd = kObjUnlinked;

// 1 when the object is linked into the current sketch's list.
inline int Obj_IsInSketch(const SketchObject* object) {
  return object->prev != kObjUnlinked;
}

// Order numbers: SketchObject::order rises along the list, so comparing two
// listed objects' numbers compares their places. Linking gives the object a
// number between its neighbours'; when they leave no room, a stretch of the
// list around it is renumbered with even gaps, a stretch the longer the
// denser the numbers there, which keeps the cost of a link amortised
// logarithmic.
//
// Gives the linked object a number between its neighbours'.
void Obj_NumberInOrder(SketchObject* object);
// Whether a comes before b in the list (both listed).
inline int Obj_IsBefore(const SketchObject* a, const SketchObject* b) {
  return a->order < b->order;
}

// Links the object into the list (kObjInsertAtEnd: last; null: first; else
// right after `after`), files it in its layer ring, counts it among the
// user-hidden objects when it is, and tells the marks it is present.
void Obj_InsertIntoSketch(SketchObject* object, SketchObject* after);
// Stops its motions, detaches action buttons from it, unlinks it from the
// list (links become unlinked) and from its ring, and uncounts it.
void Obj_RemoveFromSketch(SketchObject* object);

// Layer rings: circular, doubly linked, one head per layer. The renderer
// walks from the head through the previous links, the hit test through the
// next links.
void Obj_AddToLayerRing(SketchObject* object);
void Obj_RemoveFromLayerRing(SketchObject* object);
void Obj_RefileInLayerRing(SketchObject* object);

// Obj_AttachParents and Obj_DetachFromParents are the object model's
// (engine/model/object.h): the kinds' own fields reach them too.
