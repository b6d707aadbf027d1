#include "engine/model/object.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/kind_table.h"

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
  if (!Obj_KindValid(kind)) return nullptr;
  auto* object = static_cast<SketchObject*>(Mem_Alloc(ObjectKindTable[kind].size, kMemZero));
  if (object) Obj_InitHeader(object, kind, descriptor);
  return object;
}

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
