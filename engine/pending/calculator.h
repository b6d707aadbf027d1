// Calculations and functions (kind 11): their kind slots, the comparison of
// expressions when objects are made, the undo items of function edits, and
// the typed numbers and expression texts the text layer asks for.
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

// What the text layer asks of the calculator, until the calculator exists:
// compiling and evaluating the small expressions typed into numeric fields,
// and the expression text of a calculation. The calculator replaces these.

// Editor tokens of typed numbers: digits 0-9, 10 the decimal point, 11 "(",
// 12 ")", 13 pi, 14 e, and 0x1000 + k the operators "+-*/^" and unary minus.
enum : uint16_t {
  kCalcTokenPoint = 10,
  kCalcTokenOpen = 11,
  kCalcTokenClose = 12,
  kCalcTokenPi = 13,
  kCalcTokenE = 14,
  kCalcTokenOperator = 0x1000,
};

// Compiles the tokens as a calculation and evaluates them: 0 when they do
// not compile, 1 with *value when the result is defined, 2 when undefined
// (a division by zero, a root of a negative number).
int32_t Calc_EvaluateTypedTokens(const uint16_t* tokens, int32_t count, double* value);

// The calculation's expression as text (its tokens, labels for references),
// cut to capacity - 1 and terminated; answers its full length. The stand-in
// has no expressions: the empty text.
int32_t Calc_ExpressionText(SketchObject* object, char* buffer, int32_t capacity);

// Parameters and the '+'/'-' keys: whether an object is a parameter, and a
// step of the selected parameters up (1) or down (0).
int32_t Param_IsParameter(SketchObject* object);
void Param_StepSelected(int32_t up);

// What the measurements ask of calculations until calculation objects
// exist: the compute of row 12 of the measure table (a calculation's value
// from its expression; answers the defined flag) and the unit dimension of
// its expression. Stand-ins: undefined, and no valid units.
int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject** parents);
void Calc_GetUnits(const SketchObject* object, int32_t* length, int32_t* angle, int32_t* invalid);
