#include "engine/graph/obj_sketch.h"

#include "engine/model/button_hooks.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"

namespace {

constexpr int32_t kUpdateGroupObjects = 12;

// Points and straights keep free points and rays ("top") and points dragged
// along their parents and segments ("near") in a fixed order in their ring.
bool IsTop(const SketchObject* o) {
  return o->type == kTypeFree || o->objClass == kClassRay;
}

bool IsNear(const SketchObject* o) {
  return (ConstructionTypeTable[o->type].flags & kCTypeDraggedOnParent) != 0 ||
         o->objClass == kClassSegment;
}

// Links `object` into a ring right after `at` (in the next direction).
void LinkAfter(SketchObject* at, SketchObject* object) {
  object->layerPrev = at;
  object->layerNext = at->layerNext;
  at->layerNext->layerPrev = object;
  at->layerNext = object;
}

// Order numbers: appended objects step by kOrderStep; 0 and the largest
// number stay unused, as the bounds before the first and after the last.
constexpr uint64_t kOrderStep = uint64_t{1} << 32;
constexpr uint64_t kOrderLast = ~uint64_t{0};
// A stretch of 2^i numbers is renumbered once it holds at most 2^i / T^i
// objects, T = 1.25 (1.25^i kept as a double).
constexpr double kOrderDensity = 1.25;

// Renumbers, with even gaps, the smallest aligned stretch of numbers around
// the object's neighbours that is sparse enough, the object included.
void Renumber(SketchObject* object) {
  const uint64_t anchor = object->prev ? object->prev->order : object->next->order;
  SketchObject* left = object;
  SketchObject* right = object;
  uint64_t count = 1;
  double limit = 1;
  for (int i = 1; i <= 64; ++i) {
    const uint64_t mask = i == 64 ? kOrderLast : (uint64_t{1} << i) - 1;
    const uint64_t base = anchor & ~mask;
    const uint64_t top = anchor | mask;
    while (left->prev && left->prev->order >= base) {
      left = left->prev;
      ++count;
    }
    while (right->next && right->next->order <= top) {
      right = right->next;
      ++count;
    }
    limit *= kOrderDensity;
    const double room = static_cast<double>(mask) + 1;
    if (i < 64 && (static_cast<double>(count + 1) * limit > room || (mask + 1) / (count + 1) < 2))
      continue;
    // Numbers base + gap, base + 2 gap, ...: above 0 and below the last.
    const uint64_t gap = i == 64 ? kOrderLast / (count + 1) : (mask + 1) / (count + 1);
    uint64_t number = base;
    for (SketchObject* o = left;; o = o->next) {
      number += gap;
      o->order = number;
      if (o == right) break;
    }
    return;
  }
}

}  // namespace

void Obj_NumberInOrder(SketchObject* object) {
  const SketchObject* prev = object->prev;
  const SketchObject* next = object->next;
  const uint64_t low = prev ? prev->order : 0;
  const uint64_t high = next ? next->order : kOrderLast;
  if (!next && kOrderLast - low > kOrderStep) {
    object->order = low + kOrderStep;
  } else if (high - low >= 2) {
    object->order = low + (high - low) / 2;
  } else {
    Renumber(object);
  }
}

void Obj_InsertIntoSketch(SketchObject* object, SketchObject* after) {
  Sketch* sketch = g_CurrentSketch;
  ++sketch->constructionChanges;
  // Only a marked object or a coordinate system has anything to tell the
  // marks (the common case, a new object, has neither).
  if (object->markBits != 0 || object->kind == kKindCoordSys) Mark_OnObjectEvent(object, 3);
  if (after == kObjInsertAtEnd) after = sketch->lastObject;
  SketchObject* next = after ? after->next : sketch->firstObject;
  object->prev = after;
  object->next = next;
  if (after) {
    after->next = object;
  } else {
    sketch->firstObject = object;
  }
  if (next) {
    next->prev = object;
  } else {
    sketch->lastObject = object;
  }
  Obj_NumberInOrder(object);
  ++sketch->listedObjects;
  if (object->type == kTypeLocus) ++sketch->listedLoci;
  Obj_AddToLayerRing(object);
  if (object->hiddenState == kHiddenByUser) ++sketch->hiddenCount;
  Doc_InvalidateGroup(kUpdateGroupObjects);
}

void Obj_RemoveFromSketch(SketchObject* object) {
  Sketch* sketch = g_CurrentSketch;
  InteractHook_StopMotionsOf(object, 1, 1);
  ButtonHook_DetachOnDelete(object);
  ++sketch->constructionChanges;
  if (!Obj_IsInSketch(object)) return;
  SketchObject* prev = object->prev;
  SketchObject* next = object->next;
  if (prev) {
    prev->next = next;
  } else {
    sketch->firstObject = next;
  }
  if (next) {
    next->prev = prev;
  } else {
    sketch->lastObject = prev;
  }
  object->prev = object->next = kObjUnlinked;
  --sketch->listedObjects;
  if (object->type == kTypeLocus) --sketch->listedLoci;
  Obj_RemoveFromLayerRing(object);
  if (object->hiddenState == kHiddenByUser) --sketch->hiddenCount;
}

void Obj_AddToLayerRing(SketchObject* object) {
  Sketch* sketch = g_CurrentSketch;
  const int32_t layer = Obj_GetLayer(object);
  if (layer < 0 || layer >= kSketchLayerCount) return;
  SketchObject*& head = sketch->layerHeads[layer];
  if (!head) {
    object->layerNext = object->layerPrev = object;
    head = object;
    return;
  }
  const bool pointOrStraight = object->kind == kKindPoint || object->kind == kKindStraight;
  const bool top = pointOrStraight && IsTop(object);
  const bool near = pointOrStraight && !top && IsNear(object);
  if (near) {
    LinkAfter(head, object);
    return;
  }
  if (top && !IsNear(head)) {
    // In front of the first object after the head that is not near.
    SketchObject* r = head->layerNext;
    while (r != head && IsNear(r)) r = r->layerNext;
    LinkAfter(r->layerPrev, object);
    return;
  }
  LinkAfter(head, object);
  head = object;
}

void Obj_RemoveFromLayerRing(SketchObject* object) {
  if (object->layerNext == kObjUnlinked) return;
  Sketch* sketch = g_CurrentSketch;
  // The ring is found by its members, not by the object's layer now: a
  // change of layer is refiled through here.
  for (int i = 0; i < kSketchLayerCount; ++i) {
    if (sketch->layerHeads[i] == object) {
      sketch->layerHeads[i] = object->layerPrev == object ? nullptr : object->layerPrev;
    }
    if (sketch->layerLastSelected[i] == object) sketch->layerLastSelected[i] = nullptr;
  }
  object->layerPrev->layerNext = object->layerNext;
  object->layerNext->layerPrev = object->layerPrev;
  object->layerNext = object->layerPrev = kObjUnlinked;
}

void Obj_RefileInLayerRing(SketchObject* object) {
  Obj_RemoveFromLayerRing(object);
  Obj_AddToLayerRing(object);
}
