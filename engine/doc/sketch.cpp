// Sketch records: creation and freeing, names, content extents, traces, the classes of custom-tool
// givens and recomputing all.
#include "engine/doc/sketch.h"

#include <cstring>
#include <new>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/doc/doc.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/motion_block.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "text/labels.h"
#include "text/text_editor.h"

// Builds an empty sketch with its own list pool, or returns null with nothing left allocated. The
// record lives in a Mem_Alloc block, so it is given back with Mem_Free and not with delete.
Sketch* Sketch_Create(uint32_t poolWords, DocContainer* owner) {
  void* block = Mem_Alloc(sizeof(Sketch), kMemZero | kMemNoReserve);
  if (!block) return nullptr;
  ObjListPool* pool = nullptr;
  if (!ObjListPool_Create(&pool, poolWords)) {
    Mem_Free(block);
    return nullptr;
  }
  Sketch* sketch = new (block) Sketch{};
  sketch->pool = pool;
  sketch->prefs = g_Prefs.display;
  sketch->dirtyRect = kSketchAllDirty;
  sketch->extents = kShortRectEmpty;
  sketch->traceBounds = kShortRectEmpty;
  Xform_InitParamBlock(&sketch->xform);
  Motion_InitState(&sketch->redraw.motion);
  Print_InitLayout(&sketch->printLayout);
  Label_InitCounters(sketch->labelCounters);
  // The redraw step receives only its idle task and finds its sketch through this pointer.
  sketch->redraw.sketch = sketch;
  sketch->owner = owner;
  return sketch;
}

// Takes a sketch apart in an order that matters: the views and the redraw task let go first, then
// undo and the objects, then the pool and the loose blocks, and the record itself last. A null
// sketch is ignored.
void Sketch_Free(Sketch* sketch) {
  if (!sketch) return;
  // The script view lets go of it first, while its objects still exist.
  InteractHook_ForgetScriptTool(sketch);
  Sketch* previous = nullptr;
  // The sketch is made current for the teardown, and the former one is kept to be restored at the
  // end.
  Doc_SetCurrentSketch(sketch, &previous);
  Sketch_StopRedrawTask(sketch);
  Undo_FreeAll(sketch);
  // Every object goes; the lists go with the pool, so nothing is unlinked,
  // and the records with their chunks, so no slot is given back one by one.
  sketch->records.releasing = 1;
  for (SketchObject* object = sketch->lastObject; object && object != kObjUnlinked;) {
    // The neighbour is read before the object is destroyed, since its link cannot be relied on
    // afterwards.
    SketchObject* before = object->prev;
    Obj_Destroy(object, 0, 1);
    object = before;
  }
  RecStore_Release(&sketch->records);
  sketch->firstObject = sketch->lastObject = nullptr;
  sketch->listedObjects = 0;
  ObjListPool_Destroy();
  sketch->pool = nullptr;
  Mem_Free(sketch->name);
  Mem_Free(sketch->toolObjects);
  Mem_Free(sketch->toolGivens);
  Mem_Free(sketch->toolComment);
  Mem_Free(sketch->redraw.motion.updateEntries);
  Doc_SetCurrentSketch(nullptr, nullptr);
  if (sketch == g_ActiveSketch) Doc_ActivateSketch();
  // The former sketch comes back only if it is a different one; otherwise the current pointer
  // would lead to the record freed next.
  if (previous != sketch) Doc_SetCurrentSketch(previous, nullptr);
  Mem_Free(sketch);
}

// Replaces the name with a private copy; null clears it. The old name is freed before the text is
// read, so the text must not point into it. When memory runs out the sketch is left without a name
// and the error is returned. The script view title is updated in each case.
int32_t Sketch_SetName(Sketch* sketch, const char* text) {
  Mem_Free(sketch->name);
  sketch->name = nullptr;
  int32_t result = 0;
  if (text) {
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(Mem_Alloc(length + 1, 0));
    if (copy) {
      std::memcpy(copy, text, length + 1);
      sketch->name = copy;
    } else {
      result = kErrOutOfMemory;
    }
  }
  InteractHook_SetScriptViewTitle(sketch);
  return result;
}

// A locus counts as large when its width or height exceeds seven times the resolution setting. At
// a resolution of 96 the limit is 672, so a width of 672 is still normal and 673 is large.
int Sketch_IsLargeLocus(SketchObject* object) {
  if (object->kind != kKindLocus) return 0;
  const int32_t limit = 7 * g_Prefs.resolution;
  const ShortRect& b = object->bounds;
  return (int32_t{b.right} - b.left > limit || int32_t{b.bottom} - b.top > limit) ? 1 : 0;
}

// Cuts the rectangle in place; the object is not used. Without a current sketch the rectangle
// stays as it was.
void Sketch_ClipToVisible(SketchObject*, ShortRect* rect) {
  if (g_CurrentSketch) Geom_RectIntersect(&g_CurrentSketch->visibleRect, rect);
}

// Unites the areas of the shown objects and their labels, starting from an empty rectangle, which
// is also the answer without a sketch. Clipping applies to a large locus itself and not to its
// label.
void Sketch_CollectBounds(int selectedOnly, int useSecondExtent, int clipLargeLoci,
                          ShortRect* rect) {
  *rect = kShortRectEmpty;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  for (SketchObject* object = sketch->firstObject; object; object = object->next) {
    if (!Sketch_ObjectShown(object)) continue;
    if (selectedOnly && !Sketch_ObjectSelected(object)) continue;
    ShortRect extent = useSecondExtent ? Sketch_ObjectExtent(object) : object->bounds;
    if (clipLargeLoci && Sketch_IsLargeLocus(object)) Sketch_ClipToVisible(object, &extent);
    Geom_RectUnion(&extent, rect);
    ShortRect label;
    if (Label_GetRect(object, &label)) Geom_RectUnion(&label, rect);
  }
}

int Sketch_GetSelectionBounds(ShortRect* rect, int useSecondExtent, int clipLargeLoci) {
  Sketch_CollectBounds(1, useSecondExtent, clipLargeLoci, rect);
  return Rect_IsEmpty(*rect) ? 0 : 1;
}

// Recomputes the content extents, stores them and tells whether they differ from the stored ones,
// so that Sketch_RefreshExtents can spare the host needless updates.
int Sketch_UpdateExtents(int clipLargeLoci) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  ShortRect extents;
  Sketch_CollectBounds(0, 1, clipLargeLoci, &extents);
  // The open caption editor is not an object of the list, so its frame is added separately.
  if (sketch->captionEditor) {
    ShortRect frame;
    TextEd_GetFrameRect(sketch->captionEditor, &frame);
    Geom_RectUnion(&frame, &extents);
  }
  if (Print_IsPrinting()) {
    // A copy is clipped because the intersection writes to its second argument, and the sketch
    // must keep its full trace bounds.
    ShortRect traces = sketch->traceBounds;
    Geom_RectIntersect(&sketch->visibleRect, &traces);
    Geom_RectUnion(&traces, &extents);
  }
  const bool changed = !Rect_Equal(extents, sketch->extents);
  sketch->extents = extents;
  return changed ? 1 : 0;
}

void Sketch_RefreshExtents(int clipLargeLoci) {
  if (Sketch_UpdateExtents(clipLargeLoci)) Host_ScheduleViewExtents();
}

void Sketch_DrawTrace(ViewContext* context, SketchObject* object) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  ViewBuf_DrawTrace(context, object);
  // The margin of 7 widens bounds of 10 to 20 into 3 to 27 before they are clipped to the visible
  // part.
  ShortRect area = Sketch_GrowRect(object->bounds, 7);
  Geom_RectIntersect(&sketch->visibleRect, &area);
  // This is noted before the union, so that the command state is refreshed for the first trace and
  // not for each one.
  const bool wasEmpty = Rect_IsEmpty(sketch->traceBounds);
  Geom_RectUnion(&area, &sketch->traceBounds);
  if (wasEmpty) Doc_InvalidateGroup(13);  // Erase Traces becomes available
}

void Sketch_EraseTraces(Sketch* sketch) {
  if (sketch == g_ActiveSketch) InteractHook_InvalidateGroup(13);
  CScribbleDoc_ClearTraceLayers(sketch->hostDocument);
  // Empty bounds also end the fading in the redraw step and make the next trace count as the first
  // again.
  sketch->traceBounds = kShortRectEmpty;
}

void Sketch_GetTraceBounds(ShortRect* rect) {
  *rect = g_CurrentSketch ? g_CurrentSketch->traceBounds : kShortRectEmpty;
}

// Recomputes the objects in list order and gathers one dirty area for them all, added once at the
// end.
void Sketch_RecomputeAll(int addOld) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return;
  ShortRect area = kShortRectEmpty;
  for (SketchObject* object = sketch->firstObject; object; object = object->next) {
    // The old bounds must be taken before the recompute replaces them, or a moved object could
    // leave its former picture behind.
    if (addOld) Obj_AddBoundsToRect(&area, object);
    Obj_Recompute(object, &area, 1);
  }
  if (!Rect_IsEmpty(area)) Sketch_AddDirtyRect(&area);
}
