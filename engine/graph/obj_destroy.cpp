#include "engine/graph/obj_destroy.h"

#include "engine/base/mem.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/button_hooks.h"
#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "text/labels.h"

namespace {

constexpr int32_t kUpdateGroupObjects = 12;

}  // namespace

int32_t Obj_SetHidden(SketchObject* object, int32_t state, int recordUndo) {
  if (object->hiddenState == state) return 0;
  return Obj_ApplyHidden(object, state, recordUndo);
}

int32_t Obj_ApplyHidden(SketchObject* object, int32_t state, int recordUndo) {
  if (!Obj_IsInSketch(object)) {
    object->hiddenState = state;
    return 0;
  }
  Sketch* sketch = g_CurrentSketch;
  const int32_t old = object->hiddenState;
  Doc_InvalidateGroup(kUpdateGroupObjects);
  Sketch_InvalidateObject(object);
  object->hiddenState = state;
  // The count follows every change into and out of state 1, so that it
  // always equals the number of objects the user can show again.
  sketch->hiddenCount += (state == kHiddenByUser) - (old == kHiddenByUser);
  if (state == kHiddenShown) Obj_Recompute(object, nullptr, 1);
  Sketch_InvalidateObject(object);
  if (recordUndo) {
    object->scratch = nullptr;
    const UndoHeader header = {state == kHiddenShown ? kUndoLabelShow : kUndoLabelHide,
                               2 * object->objClass - 2, 0, nullptr};
    if (Undo_RecordObjectChain(&header, object, 0) != 0) {
      // Out of memory: the change is not made.
      Obj_ApplyHidden(object, old, 0);
      return kErrOutOfMemory;
    }
  }
  ButtonHook_SyncTogglesOfObject(object);
  return 0;
}

void Obj_Destroy(SketchObject* object, int removeFromSketch, int freeLists) {
  Label_Free(object);
  Obj_DetachFromParents(object);
  if (removeFromSketch) {
    // A destroyed object must not stay in the selection chain.
    if (object->nextSelected != kObjUnlinked) Sel_Remove(object);
    Obj_RemoveFromSketch(object);
  } else {
    InteractHook_StopMotionsOf(object, 1, 1);
    ButtonHook_DetachOnDelete(object);
  }
  Mark_OnObjectEvent(object, 0);
  if (KindObjectFn destroy = Sketch_Kind(object).destroy) destroy(object);
  if (freeLists) {
    ObjList_Free(&object->parents);
    ObjList_Free(&object->children);
    ObjList_Free(&object->data);
  }
  Obj_FreeRecord(object);
}

void Obj_DestroyWithDependants(SketchObject* object) {
  if (!Obj_IsInSketch(object)) {
    // Its dependants, if any, are in the sketch.
    for (;;) {
      uint16_t count = 0;
      ObjList_GetCount(object->children, &count);
      if (count == 0) break;
      Obj_DestroyWithDependants(
          static_cast<SketchObject*>(ObjList_At(object->children, count - 1)));
    }
    Obj_Destroy(object, 0, 1);
    return;
  }
  SketchObject* chain = object;
  Obj_CollectAffected(&chain, 1);
  // Last first: every object's dependants come after it in the list.
  Obj_ReverseChain(&chain);
  while (chain) {
    SketchObject* next = chain->scratch;
    Obj_Destroy(chain, 1, 1);
    chain = next;
  }
}
