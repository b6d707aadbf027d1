#include "engine/pending/measurements.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

void Measure_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Measure_DestroyKindData(SketchObject*) {}
int32_t Measure_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
int32_t Measure_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
const ValueTextTable* Measure_ValueTextProvider(SketchObject*) {
  return nullptr;
}
