// Not compiled: the sample that scripts/check-codes.pl must refuse, one bare
// code of each form it looks for.
bool IsFreePoint(const SketchObject* o) {
  return o->type == 0 && o->kind == 1;
}
void MakeRay(SketchObject* o) {
  o->objClass = 13;
}
bool IsCircle(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, 22);
}
uint32_t ItemType(const uint8_t* item) {
  return Undo_ItemType(item) == 25;
}
constexpr int32_t kTypeLocalCopy = 39;
int32_t Size() {
  switch (object->kind) {
    case 3:
      return 1;
  }
  return ObjectKindTable[16].size;
}
const CreationDescriptor kFree = {0, 0, 0, kKindPoint, 1, kClassPoint, 0};
