#include "engine/pending/measurements.h"

#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "measure/calc.h"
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

void Measure_UnitDimensions(const SketchObject* object, int32_t* length, int32_t* angle,
                            int32_t* invalid) {
  *length = 0;
  *angle = 0;
  *invalid = 0;
  if (object->kind == kKindCalculation) {
    if (Obj_KindRecord<CalcObject>(object)->expressionType == kCalcExprCalculation) {
      Calc_GetUnits(object, length, angle, invalid);
    }
    return;
  }
  StandIn_Note("Measure_UnitDimensions", object, 0);
  *invalid = 1;
}
