/*
 * Answers the calculation slots without evaluating an expression: a function comes out undefined,
 * its text is empty and comparisons find no match. Nothing is remembered between calls.
 */
#include "engine/pending/calculator.h"

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Calc_ComputeFunction(SketchObject* object, SketchObject**) {
  // Clearing this flag is the whole result, whatever the parents hold.
  object->exists = 0;
}
void Calc_CopyValue(SketchObject*, SketchObject*) {}
void Calc_DestroyKindData(SketchObject*) {}
int32_t Calc_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
int32_t Calc_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
const ValueTextTable* Calc_ValueTextProvider(SketchObject*) {
  return nullptr;
}
int32_t Calc_ExpressionEquals(void*, SketchObject*) {
  return 0;
}
int32_t Func_ApplyRedefineRecord(int, const uint8_t*) {
  return 0;
}
void Func_FreeRedefineRecord(const uint8_t*, int) {}

int32_t Calc_ExpressionText(SketchObject*, char* buffer, int32_t capacity) {
  // A null buffer or a capacity of 0 skips the write; the length answered is 0 either way.
  if (buffer && capacity > 0) buffer[0] = 0;
  return 0;
}

int32_t Param_IsParameter(SketchObject* object) {
  return StandIn_Note("Param_IsParameter", object, 0);
}

void Param_StepSelected(int32_t up) {
  StandIn_Note("Param_StepSelected", nullptr, up);
}

// Unlike Calc_ComputeFunction, this leaves object->exists alone and reports only through its
// return value.
int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject**) {
  return StandIn_Note("Calc_ComputeCalculation", object, 0);
}
