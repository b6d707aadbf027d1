// The Undo and Redo commands, and taking objects out of the sketch into
// change groups and back.
#include "engine/doc/undo_replay.h"

#include <chrono>
#include <thread>

#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/ctype.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "text/labels.h"
#include "text/text_editor.h"

namespace {

constexpr int32_t kModesKeptByUndo = 14;
constexpr uint64_t kAllGroupsStepMs = 50;

uint16_t ChildCount(const SketchObject* object) {
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  return n;
}

}  // namespace

int32_t Undo_Command(int32_t flags) {
  InteractHook_CancelModesExcept(kModesKeptByUndo);
  const int undo = (flags & 1) == 0;
  Sketch* sketch = g_CurrentSketch;
  if (sketch && sketch->captionEditor) {
    TextEd_UndoRedo(sketch->captionEditor, undo);
    return 0;
  }
  uint64_t stepStart = Host_GetTickCount();
  int32_t error = Undo_Replay(undo);
  if (error || !(flags & kUndoAllGroups)) return error;
  while (undo ? sketch->undoNewestDone : sketch->undoNextRedo) {
    Sel_Clear();
    ViewBuf_RedrawDirty(1);
    while (Host_GetTickCount() - stepStart < kAllGroupsStepMs) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (Host_PollInterrupt(kHostInterruptEsc)) return 1;
    stepStart = Host_GetTickCount();
    error = Undo_Replay(undo);
    if (error) return error;
  }
  return 0;
}

namespace {

// One pending step of a deletion: take `object` (and first what depends on
// it) when it is still in the sketch, or with orphanOnly only when nothing
// depends on it any more, checked when the step comes up.
struct DeleteStep {
  SketchObject* object;
  int32_t orphanOnly;
};

// The steps of a deletion, last pushed first; a few inline, then on the heap,
// so that a chain of any depth is deleted without deep recursion.
struct DeleteStack {
  DeleteStep inlineSteps[32];
  DeleteStep* steps = inlineSteps;
  uint32_t count = 0;
  uint32_t capacity = 32;
  ~DeleteStack() {
    if (steps != inlineSteps) Mem_Free(steps);
  }
  bool Push(SketchObject* object, int32_t orphanOnly) {
    if (!object) return true;
    if (count == capacity) {
      const size_t bytes = sizeof(DeleteStep) * size_t{capacity} * 2;
      if (steps == inlineSteps) {
        auto* grown = static_cast<DeleteStep*>(Mem_Alloc(bytes, 0));
        if (!grown) return false;
        for (uint32_t i = 0; i < count; ++i) grown[i] = inlineSteps[i];
        steps = grown;
      } else {
        void* block = steps;
        if (!Mem_Realloc(&block, bytes, 1)) return false;
        steps = static_cast<DeleteStep*>(block);
      }
      capacity *= 2;
    }
    steps[count++] = DeleteStep{object, orphanOnly};
    return true;
  }
};

void AppendToChain(SketchObject* object, SketchObject** first, SketchObject** last) {
  object->scratch = nullptr;
  if (*last) {
    (*last)->scratch = object;
  } else {
    *first = object;
  }
  *last = object;
}

void DeleteWithFreshStack(SketchObject* object, SketchObject** first, SketchObject** last);

// Pushes, or when the stack cannot grow does at once, the steps for the
// objects that exist only for `object`, by its type's deletion group, so
// that they come up in this order.
void PushGroupSteps(DeleteStack* stack, SketchObject* object, SketchObject** first,
                    SketchObject** last) {
  const uint32_t group = (ConstructionTypeTable[object->type].flags & kCTypeDeletionGroupMask) >>
                         kCTypeDeletionGroupShift;
  DeleteStep steps[2] = {};
  uint32_t n = 0;
  switch (group) {
    case 1: {  // axis unit points, coordinate system: all of its givens
      uint16_t count = 0;
      ObjList_GetCount(object->parents, &count);
      for (uint32_t i = count; i-- > 0;) {
        SketchObject* parent = Obj_Parent(object, i);
        if (!stack->Push(parent, 0)) DeleteWithFreshStack(parent, first, last);
      }
      return;
    }
    case 2:  // unit point of an axis: the point it hangs on
      steps[n++] = {Obj_Parent(object, 0), 1};
      break;
    case 3:  // iteration image: its pre-image
      steps[n++] = {Obj_Parent(object, 1), 1};
      break;
    case 4:  // axis from two points
      steps[n++] = {Obj_Parent(object, 0), 1};
      steps[n++] = {Obj_Parent(object, 1), 0};
      break;
    default:
      return;
  }
  for (uint32_t i = n; i-- > 0;) {
    if (!stack->Push(steps[i].object, steps[i].orphanOnly)) {
      if (!steps[i].orphanOnly || ChildCount(steps[i].object) == 0) {
        DeleteWithFreshStack(steps[i].object, first, last);
      }
    }
  }
}

// The steps one after another, each object after what depends on it.
void RunDeleteSteps(DeleteStack* stack, SketchObject** first, SketchObject** last) {
  while (stack->count) {
    DeleteStep& top = stack->steps[stack->count - 1];
    SketchObject* object = top.object;
    if (!Obj_IsInSketch(object) || (top.orphanOnly && ChildCount(object) != 0)) {
      --stack->count;
      continue;
    }
    top.orphanOnly = 0;  // taken on: its dependants go first
    SketchObject* child = static_cast<SketchObject*>(ObjList_At(object->children, 0));
    // Children lists name only objects in the sketch; anything else would
    // never leave the list.
    if (child && Obj_IsInSketch(child)) {
      if (!stack->Push(child, 0)) DeleteWithFreshStack(child, first, last);
      continue;
    }
    --stack->count;
    Undo_DetachObject(object, 1);
    AppendToChain(object, first, last);
    PushGroupSteps(stack, object, first, last);
  }
}

// Runs the steps from `object` on a stack of its own (also where memory
// does not let the current stack grow: the new one starts inline).
void DeleteWithFreshStack(SketchObject* object, SketchObject** first, SketchObject** last) {
  DeleteStack stack;
  stack.Push(object, 0);
  RunDeleteSteps(&stack, first, last);
}

}  // namespace

void Undo_DetachForDelete(SketchObject* object, SketchObject** first, SketchObject** last) {
  DeleteWithFreshStack(object, first, last);
}

void Undo_DetachObject(SketchObject* object, int32_t markState) {
  // Callers take dependants out first; one left behind is in no group, so
  // it goes for good rather than stay in the sketch without its parent.
  while (SketchObject* child = static_cast<SketchObject*>(ObjList_At(object->children, 0))) {
    Obj_DestroyWithDependants(child);
  }
  if (Sel_IsSelected(object)) Sel_Remove(object);
  Sketch_InvalidateObject(object);
  Obj_DetachFromParents(object);
  SketchObject* prev = object->prev;
  Obj_RemoveFromSketch(object);
  object->layerPrev = prev;
  Mark_OnObjectEvent(object, markState);
}

void Undo_RefreshValueTexts(SketchObject* object) {
  const ObjectKind& kind = Sketch_Kind(object);
  if (kind.layoutClass != kLayoutTextBox && kind.layoutClass != kLayoutValueCaption) return;
  if (kind.textOps && kind.textOps->refreshValues) kind.textOps->refreshValues(object);
}

int32_t Undo_RelinkObject(SketchObject* object) {
  SketchObject* after = object->layerPrev;
  // Attach first: when the children lists cannot grow, the object stays out
  // with its parent list and nothing has changed.
  // A growing list may move the pool: parents are looked up each time.
  uint16_t n = 0;
  ObjList_GetCount(object->parents, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (!ObjList_Append(&Obj_Parent(object, i)->children, object)) {
      for (uint16_t j = 0; j < i; ++j) ObjList_Remove(Obj_Parent(object, j)->children, object, 0);
      return kErrOutOfMemory;
    }
  }
  object->layerNext = kObjUnlinked;
  object->layerPrev = kObjUnlinked;
  object->visitStamp = 0;
  Obj_InsertIntoSketch(object, after);
  const ObjectKind& kind = Sketch_Kind(object);
  if (kind.valueTexts) Undo_RefreshValueTexts(object);
  const int32_t state = object->label.state;
  if (state == 2 || state == 4) {
    object->label.state = 0;
    // Without a buffer only the label is given again, at that level.
    Label_FormatTypeAndLabel(object, 0, state, nullptr, 0, 0);
  }
  Sketch_InvalidateObject(object);
  return 0;
}
