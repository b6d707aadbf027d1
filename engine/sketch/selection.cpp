/*
 * Keeps the selection as a linked list threaded through the objects themselves and converts it
 * into object lists and scratch chains. Adding, removing and clearing go together with redraw
 * requests and a bump of the sketch's change counter. The conversions leave the selection as it
 * is, but those that build a chain overwrite the objects' scratch links, so an earlier scratch
 * chain through the same objects is lost. The functions that reach the selection need a current
 * sketch.
 */
#include "engine/sketch/selection.h"

#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"

namespace {

// The update groups that follow the selection.
void InvalidateSelectionGroups() {
  Doc_InvalidateGroup(1);
  Doc_InvalidateGroup(7);
  Doc_InvalidateGroup(8);
  Doc_InvalidateGroup(14);
}

}  // namespace

// The last object of the chain has a null link and is still selected, so a test against null would
// miss it.
bool Sel_IsSelected(const SketchObject* object) {
  return object->nextSelected != kObjUnlinked;
}

void Sel_Add(SketchObject* object) {
  // Linking an object in twice would close the chain into a loop that the walks below never leave.
  if (Sel_IsSelected(object)) return;
  Sketch* sketch = g_CurrentSketch;
  object->nextSelected = sketch->selection;
  sketch->selection = object;
  InvalidateSelectionGroups();
  Sketch_InvalidateObject(object);
  ++sketch->selectionChanges;
  const int32_t layer = Obj_GetLayer(object);
  if (layer >= 0 && layer < kSketchLayerCount) sketch->layerLastSelected[layer] = object;
}

void Sel_Remove(SketchObject* object) {
  Sketch* sketch = g_CurrentSketch;
  // Walks the address of each link instead of the objects, so unlinking the head and unlinking a
  // later object are the same assignment.
  SketchObject** link = &sketch->selection;
  while (*link && *link != object) link = &(*link)->nextSelected;
  if (!*link) return;
  *link = object->nextSelected;
  object->nextSelected = kObjUnlinked;
  Sketch_InvalidateObject(object);
  InvalidateSelectionGroups();
  ++sketch->selectionChanges;
}

void Sel_Clear() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch->selection) return;
  InvalidateSelectionGroups();
  ++sketch->selectionChanges;
  SketchObject* o = sketch->selection;
  while (o) {
    // Read before the link is overwritten, or the rest of the chain would be out of reach.
    SketchObject* next = o->nextSelected;
    o->nextSelected = kObjUnlinked;
    Sketch_InvalidateObject(o);
    o = next;
  }
  sketch->selection = nullptr;
  for (SketchObject*& last : sketch->layerLastSelected) last = nullptr;
}

uint32_t Sel_Count() {
  uint32_t count = 0;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) ++count;
  return count;
}

int Sel_CollectToList(int fromSelection, SketchObject* first, uint16_t* count, ObjList* list,
                      uint32_t spare) {
  *count = 0;
  *list = 0;
  SketchObject* head = fromSelection ? g_CurrentSketch->selection : first;
  auto next = [fromSelection](SketchObject* o) {
    return fromSelection ? o->nextSelected : o->scratch;
  };
  uint32_t n = 0;
  for (SketchObject* o = head; o; o = next(o)) ++n;
  // Success without a list: a caller that gets 1 with a spare of 0 must still expect the list to
  // be 0.
  if (n + spare == 0) return 1;
  if (n > kObjListMaxItems || !ObjList_New(n + spare, n, list)) return 0;
  void** items = ObjList_Data(*list);
  uint32_t i = n;
  // Fills from the back: with C, B, A chained, C goes to index 2 and A to index 0.
  for (SketchObject* o = head; o; o = next(o)) items[--i] = o;
  *count = static_cast<uint16_t>(n);
  return 1;
}

int Sel_GetArray(uint16_t* count, ObjList* list, uint32_t spare) {
  return Sel_CollectToList(1, nullptr, count, list, spare);
}

int Sel_ChainToArray(SketchObject* first, uint16_t* count, ObjList* list, uint32_t spare) {
  return Sel_CollectToList(0, first, count, list, spare);
}

SketchObject* Sel_ToChain() {
  SketchObject* first = g_CurrentSketch->selection;
  for (SketchObject* o = first; o; o = o->nextSelected) o->scratch = o->nextSelected;
  return first;
}

SketchObject* Sel_ArrayToChain(ObjList list) {
  uint16_t count;
  SketchObject** items = reinterpret_cast<SketchObject**>(ObjList_Items(list, &count));
  if (count == 0) return nullptr;
  for (uint16_t i = 0; i + 1 < count; ++i) items[i]->scratch = items[i + 1];
  // Ends the chain; a link left from earlier use would carry a walk past the list.
  items[count - 1]->scratch = nullptr;
  return items[0];
}
