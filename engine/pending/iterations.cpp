#include "engine/pending/iterations.h"

#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Iter_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Iter_ComputeByValue(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Iter_DestroyRule(SketchObject*) {}
int32_t Iter_InitRule(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
int32_t Iter_ParentClass(const SketchObject*, int32_t) {
  return kClassAny;
}
int32_t Iter_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
void IterImage_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void IterImage_Destroy(SketchObject*) {}
void IterImage_Draw(ViewContext*, SketchObject*) {}
void IterImage_DrawForPrint(ViewContext*, SketchObject*) {}
void IterImage_DrawSelected(ViewContext*, SketchObject*) {}
int32_t IterImage_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t IterImage_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t IterImage_Init(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}

int32_t Iter_IterateCommand(int32_t argument) {
  return StandIn_Note("Iter_IterateCommand", nullptr, argument);
}

int32_t Iter_IsSingleMapPointImage(SketchObject* object) {
  return StandIn_Note("Iter_IsSingleMapPointImage", object, 0);
}

int32_t Iter_AdjustSelected(int32_t what, int32_t step) {
  return StandIn_Note("Iter_AdjustSelected", nullptr, what * 16 + step);
}
