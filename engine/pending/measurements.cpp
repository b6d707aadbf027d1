#include "engine/pending/measurements.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "text/markup.h"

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

MarkupNode* Measure_NameMarkup(SketchObject* object, MarkupNode* parent) {
  StandIn_Note("Measure_NameMarkup", object, 0);
  return Markup_NewNode(kMarkupEmpty, parent, 0);
}
