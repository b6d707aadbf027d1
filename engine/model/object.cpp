/*
 * Creates, links and frees sketch object records. Creation checks the kind, takes storage of the
 * kind's size, fills the common header from a descriptor and clears the kind's own fields.
 * Attaching and detaching keep the parents' children lists in step with an object's parent list;
 * both need a current sketch, whose change counter they raise.
 */
#include "engine/model/object.h"

#include <cstddef>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/rec_store.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/sketch_record.h"

// What recomputing reads of every object lies in the record's first 64
// bytes, the walks' links and order numbers in the next 64, and the bounds
// beside the second extent, which is asked for with the kind's fields.
static_assert(offsetof(SketchObject, label) + sizeof(int32_t) <= 64);
static_assert(offsetof(SketchObject, order) + sizeof(uint64_t) <= 128);
static_assert(offsetof(SketchObject, secondExtent) == offsetof(SketchObject, bounds) + 8);

// The clearing comes first, so that fields not set below, among them exists, the lists and the
// order number, start at 0. Links need kObjUnlinked instead, because null already means the end of
// a chain. The descriptor's class is not taken over here.
void Obj_InitHeader(SketchObject* o, int32_t kind, const CreationDescriptor* d) {
  std::memset(o, 0, sizeof *o);
  o->type = d->type;
  o->traced = d->traced;
  o->hiddenState = d->hiddenState;
  o->kind = kind;
  o->lineWeight = d->lineWeight;
  o->colour = d->colour;
  o->prev = o->next = kObjUnlinked;
  o->nextSelected = kObjUnlinked;
  o->layerNext = o->layerPrev = kObjUnlinked;
  o->updateNext = kObjUnlinked;
  o->bounds = kShortRectEmpty;
  o->secondExtent = kShortRectEmpty;
  o->selectable = 1;
  o->givenIndex = -1;
}

SketchObject* Obj_AllocHeader(int32_t kind, const CreationDescriptor* descriptor) {
  // The kind is checked before it serves as a row of the table.
  if (!Obj_KindValid(kind)) return nullptr;
  const size_t size = ObjectKindTable[kind].size;
  auto* object = static_cast<SketchObject*>(Mem_Alloc(size, 0));
  if (!object) return nullptr;
  // Each byte is cleared once: the header by its init, the kind's fields here.
  Obj_InitHeader(object, kind, descriptor);
  std::memset(reinterpret_cast<char*>(object) + sizeof *object, 0, size - sizeof *object);
  return object;
}

namespace {
int g_recordsFromHeap = 0;
}  // namespace

SketchObject* Obj_NewRecord(int32_t kind, const CreationDescriptor* descriptor) {
  if (!g_CurrentSketch || g_recordsFromHeap) return Obj_AllocHeader(kind, descriptor);
  if (!Obj_KindValid(kind)) return nullptr;
  const size_t size = ObjectKindTable[kind].size;
  auto* object = static_cast<SketchObject*>(RecStore_Alloc(&g_CurrentSketch->records, size));
  if (!object) return nullptr;
  Obj_InitHeader(object, kind, descriptor);
  std::memset(reinterpret_cast<char*>(object) + sizeof *object, 0, size - sizeof *object);
  return object;
}

void Obj_FreeRecord(SketchObject* object) {
  RecStore_Free(object);
}

void Obj_TestRecordsFromHeap(int fromHeap) {
  g_recordsFromHeap = fromHeap;
}

// Each step moves one object to the front of the reversed chain, so a, b, c becomes c, b, a. The
// next link is read before it is overwritten; an empty chain stays null.
void Obj_ReverseChain(SketchObject** first) {
  SketchObject* reversed = nullptr;
  SketchObject* o = *first;
  while (o) {
    SketchObject* next = o->scratch;
    o->scratch = reversed;
    reversed = o;
    o = next;
  }
  *first = reversed;
}

SketchObject* Obj_Parent(const SketchObject* object, uint32_t i) {
  return static_cast<SketchObject*>(ObjList_At(object->parents, i));
}

int Obj_AttachParents(SketchObject* object, ObjList parents) {
  ++g_CurrentSketch->constructionChanges;
  uint16_t count = 0;
  ObjList_GetCount(parents, &count);
  if (count == 0) {
    ObjList_Free(&parents);
    object->parents = 0;
    return 1;
  }
  object->parents = parents;
  for (uint16_t i = 0; i < count; ++i) {
    SketchObject* parent = Obj_Parent(object, i);
    // If the append fails at i = 2, the object is taken out of the lists of parents 0 and 1, since
    // parent 2 never got it. The change count raised above stays raised.
    if (!ObjList_Append(&parent->children, object)) {
      for (uint16_t j = 0; j < i; ++j) {
        ObjList_Remove(Obj_Parent(object, j)->children, object, 0);
      }
      ObjList_Free(&object->parents);
      object->parents = 0;
      return 0;
    }
  }
  return 1;
}

void Obj_DetachFromParents(SketchObject* object) {
  uint16_t count = 0;
  ObjList_GetCount(object->parents, &count);
  for (uint16_t i = 0; i < count; ++i) {
    ObjList_Remove(Obj_Parent(object, i)->children, object, 0);
  }
  ++g_CurrentSketch->constructionChanges;
}
