// The generic item types of change groups: replay and free of the items of
// objects created, deleted, hidden, shown and selected.
#include "engine/doc/undo_items.h"

#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/picture.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"

namespace {

uint32_t ObjectCount(const uint8_t* item) {
  return static_cast<uint32_t>(Undo_ItemLength(item) / sizeof(void*));
}

bool Selectable(const SketchObject* o) {
  return Obj_IsInSketch(o) && o->exists && o->hiddenState == kHiddenShown;
}

bool IsCoordSys(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassCoordSys) != 0;
}

// Takes the object out with whatever in the sketch still depends on it,
// leaves first. Within a group, dependants in the sketch belong to the same
// group (a later object of the item), so each is taken out here before its
// parent and skipped when the item reaches it. The objects on the way down
// are stacked through their scratch links, so each is visited once.
void DetachLeavesFirst(SketchObject* object, int32_t markState) {
  if (!Obj_IsInSketch(object)) return;
  object->scratch = nullptr;
  SketchObject* top = object;
  while (top) {
    if (SketchObject* child = static_cast<SketchObject*>(ObjList_At(top->children, 0))) {
      child->scratch = top;
      top = child;
      continue;
    }
    SketchObject* below = top->scratch;
    Undo_DetachObject(top, markState);
    top = below;
  }
}

// Puts the object back at the end of the list, after any of its parents
// that are still out (they belong to the same group), so that every object
// stands after its parents whatever order the item keeps.
int32_t RelinkParentsFirst(SketchObject* object) {
  if (Obj_IsInSketch(object)) return 0;
  object->scratch = nullptr;
  SketchObject* top = object;
  while (top) {
    SketchObject* out = nullptr;
    for (uint32_t i = 0; SketchObject* parent = Obj_Parent(top, i); ++i) {
      if (!Obj_IsInSketch(parent)) {
        out = parent;
        break;
      }
    }
    if (out) {
      out->scratch = top;
      top = out;
      continue;
    }
    top->layerPrev = kObjInsertAtEnd;
    if (const int32_t error = Undo_RelinkObject(top)) return error;
    if (Selectable(top) && !IsCoordSys(top)) Sel_Add(top);
    top = top->scratch;
  }
  return 0;
}

void RemoveObjects(const uint8_t* item, int undo) {
  const uint32_t n = ObjectCount(item);
  for (uint32_t i = 0; i < n; ++i) DetachLeavesFirst(Undo_ItemObject(item, i), undo ? 2 : 1);
  if (!undo) return;
  // Undoing a construction leaves its givens selected.
  for (uint32_t i = 0; i < n; ++i) {
    uint16_t count;
    SketchObject** parents = Obj_Parents(Undo_ItemObject(item, i), &count);
    for (uint16_t j = 0; j < count; ++j) {
      if (Selectable(parents[j]) && !IsCoordSys(parents[j])) Sel_Add(parents[j]);
    }
  }
}

// Deletion items (undone) list dependants before their parents and come
// back last stored first; creation items (redone) list the objects as they
// were made and come back in that order, so that objects independent of
// each other keep their places. On failure the objects of the item that
// came back go out again.
int32_t RestoreObjects(const uint8_t* item, int undo) {
  const uint32_t n = ObjectCount(item);
  for (uint32_t k = 0; k < n; ++k) {
    const uint32_t i = undo ? n - 1 - k : k;
    if (const int32_t error = RelinkParentsFirst(Undo_ItemObject(item, i))) {
      RemoveObjects(item, !undo);
      return error;
    }
  }
  return 0;
}

void SetHiddenAll(const uint8_t* item, bool show, int32_t hidden = kHiddenByUser) {
  const uint32_t n = ObjectCount(item);
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject* o = Undo_ItemObject(item, i);
    Obj_SetHidden(o, show ? kHiddenShown : hidden, 0);
    if (show && Selectable(o)) Sel_Add(o);
  }
}

void SelectAll(const uint8_t* item) {
  const uint32_t n = ObjectCount(item);
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject* o = Undo_ItemObject(item, i);
    if (Selectable(o)) Sel_Add(o);
  }
}

// Objects out of the sketch that only the group still holds: created
// objects of an undone group, deleted objects of a done one. Their parents'
// children lists no longer name them, so the parent list goes first and the
// objects are destroyed without unlinking.
void FreeObjects(const uint8_t* item) {
  const uint32_t n = ObjectCount(item);
  for (uint32_t i = 0; i < n; ++i) {
    SketchObject* object = Undo_ItemObject(item, i);
    if (!object) continue;
    ObjList_Free(&object->parents);
    Obj_Destroy(object, 0, 1);
  }
}

}  // namespace

int32_t Undo_ReplayCreated(int undo, const uint8_t* item) {
  if (undo) {
    RemoveObjects(item, undo);
    return 0;
  }
  return RestoreObjects(item, undo);
}

int32_t Undo_ReplayDeleted(int undo, const uint8_t* item) {
  if (!undo) {
    RemoveObjects(item, undo);
    return 0;
  }
  return RestoreObjects(item, undo);
}

int32_t Undo_ReplayHidden(int undo, const uint8_t* item) {
  SetHiddenAll(item, undo != 0);
  return 0;
}

int32_t Undo_ReplayShown(int undo, const uint8_t* item) {
  SetHiddenAll(item, undo == 0);
  return 0;
}

int32_t Undo_ReplayHiddenBySystem(int undo, const uint8_t* item) {
  SetHiddenAll(item, undo != 0, kHiddenBySystem);
  return 0;
}

int32_t Undo_ReplaySelect(int, const uint8_t* item) {
  SelectAll(item);
  return 0;
}

int32_t Undo_ReplayRestoreSelection(int undo, const uint8_t* item) {
  if (!undo) return 0;
  Sel_Clear();
  SelectAll(item);
  return 0;
}

void Undo_FreeCreated(const uint8_t* item, int redoSide) {
  if (redoSide) FreeObjects(item);
}

void Undo_FreeDeleted(const uint8_t* item, int redoSide) {
  if (!redoSide) FreeObjects(item);
}
