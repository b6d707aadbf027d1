#include "engine/model/graph_walk.h"

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/model/object.h"

namespace {

// A stack of objects still to visit, first in a small local buffer, then on
// the engine's heap.
struct WalkStack {
  SketchObject* local[64];
  SketchObject** items = local;
  uint32_t count = 0;
  uint32_t capacity = 64;

  ~WalkStack() {
    if (items != local) Mem_Free(items);
  }

  bool Push(SketchObject* o) {
    if (count == capacity) {
      const uint32_t grown = capacity * 2;
      void* block = items == local ? Mem_Alloc(grown * sizeof *items, 0) : items;
      if (!block) return false;
      if (items == local) {
        for (uint32_t i = 0; i < count; ++i) static_cast<SketchObject**>(block)[i] = local[i];
      } else if (!Mem_Realloc(&block, grown * sizeof *items, 0)) {
        return false;
      }
      items = static_cast<SketchObject**>(block);
      capacity = grown;
    }
    items[count++] = o;
    return true;
  }
};

// Pushes the objects of a list so that they are popped in list order
// (inOrder) or from the last to the first.
bool PushAll(WalkStack& stack, ObjList list, bool inOrder) {
  uint16_t n;
  ObjList_GetCount(list, &n);
  for (uint16_t k = 0; k < n; ++k) {
    const uint16_t i = inOrder ? static_cast<uint16_t>(n - 1 - k) : k;
    if (!stack.Push(static_cast<SketchObject*>(ObjList_At(list, i)))) return false;
  }
  return true;
}

int Walk(int startWithSelf, SketchObject* object, GraphVisitor visitor, uint32_t value,
         ObjList SketchObject::*links) {
  WalkStack stack;
  if (startWithSelf) {
    if (!stack.Push(object)) return 0;
  } else if (!PushAll(stack, object->*links, true)) {
    return 0;
  }
  // A visited object's list goes on top of the stack, so each one's own walk
  // is finished before the next one is popped.
  while (stack.count > 0) {
    SketchObject* o = stack.items[--stack.count];
    if (visitor(o, value) && !PushAll(stack, o->*links, false)) return 0;
  }
  return 1;
}

}  // namespace

int Graph_WalkAncestors(int startWithSelf, SketchObject* object, GraphVisitor visitor,
                        uint32_t value) {
  return Walk(startWithSelf, object, visitor, value, &SketchObject::parents);
}

int Graph_WalkDescendants(int startWithSelf, SketchObject* object, GraphVisitor visitor,
                          uint32_t value) {
  return Walk(startWithSelf, object, visitor, value, &SketchObject::children);
}

int32_t Graph_SetVisitStamp(SketchObject* object, uint32_t value) {
  if (object->visitStamp == value) return 0;
  object->visitStamp = value;
  return 1;
}
