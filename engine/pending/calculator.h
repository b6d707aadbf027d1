// Calculations and functions (kind 11): their kind slots, the comparison of
// expressions when objects are made, the undo items of function edits, the
// expression texts the text layer asks for, and parameters. The calculator's
// expressions themselves (compiling, evaluating, units) are measure/calc.h;
// what stands in here is the object kind built on them.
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

// The calculation's expression as text (its tokens, labels for references),
// cut to capacity - 1 and terminated; answers its full length. The stand-in
// has no expressions: the empty text.
int32_t Calc_ExpressionText(SketchObject* object, char* buffer, int32_t capacity);

// Parameters and the '+'/'-' keys: whether an object is a parameter, and a
// step of the selected parameters up (1) or down (0).
int32_t Param_IsParameter(SketchObject* object);
void Param_StepSelected(int32_t up);

// The compute of row 12 of the measure table until calculation objects
// exist: a calculation's value from its expression; answers the defined
// flag. The stand-in leaves it undefined.
int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject** parents);
