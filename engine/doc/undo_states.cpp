/*
 * Restores saved object states by exchanging them with the current ones, so each replay leaves in
 * the undo items what it has just replaced. Undo_SwapStates reads a run of neighbouring items: the
 * object list, its geometry, then optional data words and parameter values. Objects whose geometry
 * was exchanged are chained through their scratch field, and that chain drives one recompute of
 * everything depending on them. The scratch links are reset before the replay returns.
 */
#include "engine/doc/undo_states.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/graph/depgraph.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/ctype.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/undo.h"
#include "measure/parameters.h"

namespace {

// The replay writes the replaced state back into the item, so the item's bytes must be writable
// although they arrive as const.
uint8_t* Mutable(const uint8_t* p) {
  return const_cast<uint8_t*>(p);
}

// Exchanges a point's data-list words with the saved ones after the object.
void SwapDataWords(const uint8_t* item) {
  SketchObject* o = Undo_ItemObject(item, 0);
  if (!o) return;
  InteractHook_StopMotionsOf(o, 1, 0);
  // The body starts with the object pointer and 32-bit words follow; with 8-byte pointers a length
  // of 24 gives (24 - 8) / 4 = 4 words.
  uint8_t* saved = Mutable(Undo_ItemBody(item)) + sizeof(void*);
  const uint32_t words = (Undo_ItemLength(item) - sizeof(void*)) / 4;
  uint16_t count = 0;
  ObjList_GetCount(o->data, &count);
  // Bounded by both the saved words and the object's present list, so neither is overrun when
  // their lengths differ.
  for (uint32_t i = 0; i < words && i < count; ++i) {
    uint32_t w = 0;
    std::memcpy(&w, saved + 4 * i, 4);
    const uint32_t current = ObjList_GetWord(o->data, i);
    ObjList_SetWord(o->data, i, w);
    std::memcpy(saved + 4 * i, &current, 4);
  }
}

// Exchanges parameter values entry by entry. An entry without an object ends the list, while an
// object that is not a parameter is passed over and its entry stays as it was.
void SwapValues(const uint8_t* item) {
  uint8_t* body = Mutable(Undo_ItemBody(item));
  const uint32_t entries = Undo_ItemLength(item) / kUndoValueEntryBytes;
  for (uint32_t i = 0; i < entries; ++i) {
    SketchObject* o = Undo_ValueEntryObject(body, i);
    if (!o) break;
    if (!Param_IsParameter(o)) continue;
    const double current = Param_GetValue(o);
    InteractHook_StopMotionsOf(o, 0, 1);
    Param_SetValue(o, Undo_ValueEntryValue(body, i), 0);
    Undo_SetValueEntryValue(body, i, current);
    Obj_RecomputeAndInvalidate(o);
  }
}

}  // namespace

int32_t Undo_RecomputeDependants(SketchObject* first) {
  if (!first) return 1;
  RecomputeEntry* entries = nullptr;
  if (!DepGraph_ListDependents(first, &entries)) return 0;
  Obj_RecomputeList(entries, nullptr, 0);
  Mem_Free(entries);
  return 1;
}

// The direction argument is ignored because an exchange is the same both ways. Answers 0 with
// nothing changed when no geometry item follows the object list.
int32_t Undo_SwapStates(int, const uint8_t* item) {
  const uint8_t* geometry = Undo_NextItem(item);
  if (Undo_ItemType(geometry) != kUndoItemKindGeometry) return 0;
  const uint8_t* next = Undo_NextItem(geometry);
  while (Undo_ItemType(next) == kUndoItemDataValues) {
    SwapDataWords(next);
    next = Undo_NextItem(next);
  }
  if (Undo_ItemType(next) == kUndoItemParameterValues) SwapValues(next);

  uint8_t* cursor = Mutable(Undo_ItemBody(geometry));
  uint8_t* const end = cursor + Undo_ItemLength(geometry);
  const uint32_t count = Undo_ItemLength(item) / sizeof(void*);
  SketchObject* first = nullptr;
  SketchObject** tail = &first;
  for (uint32_t i = 0; i < count; ++i) {
    SketchObject* o = Undo_ItemObject(item, i);
    if (!o) continue;
    InteractHook_StopMotionsOf(o, 1, 1);
    // Invalidated here at the old place and again after the exchange at the new one, so both areas
    // are redrawn.
    Sketch_InvalidateObject(o);
    const uint32_t size = Obj_KindDataSize(o);
    // Images lie back to back in object order, without a gap for null objects. One that would run
    // past the item ends the loop; objects already exchanged are still recomputed.
    if (cursor + size > end) break;
    Obj_TransferKindImage(o, cursor, size, kRecModeSwap, 1);
    cursor += size;
    if (o->kind == kKindPoint && (ConstructionTypeTable[o->type].flags & kCTypeDraggedOnParent)) {
      // Back on its parent with its stored parameter in line, at exactly
      // the saved position.
      auto* p = Obj_KindRecord<PointObject>(o);
      // Copied before Point_MoveTo works on the same record, so that the exact coordinates can be
      // written back afterwards.
      const double x = p->x;
      const double y = p->y;
      Point_MoveTo(o, x, y, 1, nullptr, 1);
      if (o->exists) {
        p->x = x;
        p->y = y;
        Point_UpdatePixelBounds(o);
      }
    }
    Sketch_InvalidateObject(o);
    *tail = o;
    tail = &o->scratch;
  }
  *tail = nullptr;
  const int32_t ok = Undo_RecomputeDependants(first);
  // The next link is read before scratch is overwritten. This runs after a failed recompute too,
  // so no object keeps a stale link.
  for (SketchObject* o = first; o;) {
    SketchObject* after = o->scratch;
    o->scratch = kObjUnlinked;
    o = after;
  }
  return ok ? 0 : kErrOutOfMemory;
}
