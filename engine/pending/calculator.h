// Calculations and functions (kind 11): their kind slots, the comparison of
// expressions when objects are made, and the undo items of function edits.
#pragma once

#include <cstdint>

struct SketchObject;
struct RecordTransfer;
struct ValueTextTable;

void Calc_ComputeFunction(SketchObject* object, SketchObject** parents);
void Calc_CopyValue(SketchObject* object, SketchObject* other);
void Calc_DestroyKindData(SketchObject* object);
int32_t Calc_InitKindData(SketchObject* object, void* context);
int32_t Calc_TransferKindData(RecordTransfer* transfer);
const ValueTextTable* Calc_ValueTextProvider(SketchObject* object);
// Nonzero when the expression a creation context holds equals
// the object's.
int32_t Calc_ExpressionEquals(void* context, SketchObject* object);
// Undo items of function edits (replay, free).
int32_t Func_ApplyRedefineRecord(int undo, const uint8_t* item);  // 16
void Func_FreeRedefineRecord(const uint8_t* item, int redoSide);  // 16
