// Calculation and function objects (object kind 11): value objects whose
// value part (shared with measurements) is followed by an expression. This
// module owns the kind's slots, the stored form of the expression (record
// 2311), the class a calculation takes from its unit dimension, the plain
// text of an expression, and the pending expressions objects are made from.
//
// Rules:
// - An object owns its token strip and its program; the tokens refer to the
//   object's parent indices, and the program is always compiled from them.
// - A calculation (expression type 4) is computed as a value: its program
//   runs against its parents' values. A function (types 0 to 3) is only
//   evaluated when called; its compute clears its call cache and builds its
//   caption once, until the text-object code clears its value-node list.
// - The value part is the measurements' (Measure_InitKindData,
//   Measure_DestroyKindData, Measure_TransferKindData): this module runs it
//   first and adds the expression after it.
// - Texts are 1253 bytes, counted with their NUL; a null buffer only counts.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"
#include "engine/model/kind_records.h"
#include "measure/values/measure.h"

struct SketchObject;
struct RecordTransfer;
struct ValueTextTable;
struct TextStyle;
struct MarkupNode;

// ------------------------------------------------------------ pending

// The kind data handed to the creation of a kind 11 object (its init
// context). It starts with the pending value part, so the value part's init
// reads it through the same pointer. The tokens refer to positions in the
// parent list given to creation; they pass to the object.
struct PendingExpression {
  PendingValue value;
  int32_t expressionType;  // kCalcExpr*
  int32_t tokenCount;
  CalcToken* tokens;  // from Mem_Alloc
  int32_t reserved;
  ParameterBlock parameter;
};

// Fills the pending expression with the single number 0 of the expression
// type, its value part for a calculation or a function, shown with the
// object's own label as its name. 1, or 0 when out of memory (nothing is
// left allocated).
int32_t Calc_InitZeroExpression(PendingExpression* pending, int32_t expressionType);

// 1 when the object is of kind 11 with the pending expression's type and
// tokens (the duplicate rule of calculations).
int32_t Calc_ExpressionEquals(void* pending, SketchObject* object);

// ------------------------------------------------------------ kind slots

// Slot 9. With no object, releases the pending expression (1). Otherwise
// takes the expression, folds repeated parents into their first occurrence,
// compiles (a derivative keeps its source as parent 0), gives the object
// the compiled parents, sets a calculation's class from its units and a new
// parameter's default animation, and initialises the value part. 1, or 0
// when the expression does not compile or memory runs out. Without a
// pending expression the object starts with none.
int32_t Calc_InitKindData(SketchObject* object, void* context);
// Slot 10: the value part, the tokens and the program.
void Calc_DestroyKindData(SketchObject* object);
// Slot 12: exists and, when it exists, defined and the value.
void Calc_CopyValue(SketchObject* from, SketchObject* to);
// Slot 15, record 2311 after the value part: a two-part block whose fixed
// part is the table below and whose variable part is the tokens (16 bits
// each); in the compatible form (records of version 1) a plain {type,
// count, tokens}. Into an image the record becomes a PendingExpression.
int32_t Calc_TransferKindData(RecordTransfer* transfer);
// Slot 25: a calculation's values are the value objects'; a function's are
// its caption and its label.
const ValueTextTable* Calc_ValueTextProvider(SketchObject* object);

// Record 2311: tag 2300 + the kind's file code.
constexpr uint32_t kCalcRecordTag = 2311;
// Its fixed part, little-endian:
//   offset  size  field
//   0       2     token count
//   2       2     expression type (0 to 4)
//   4       2     parameter flags
//   6       2     0
//   8       8     the parameter's key step (its fifth value)
//   16      32    lower bound, upper bound, change, period (doubles)
constexpr uint32_t kCalcRecordFixedBytes = 48;
// The compatible form's fields before the tokens: type, count.
constexpr uint32_t kCalcCompatHeaderBytes = 4;

// ------------------------------------------------------------ computing

// Measure row 12: the program over the parents' values; stores the value
// and the defined flag, and answers the flag.
int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject** parents);
// The compute of functions and derivatives: clears the call cache and
// builds the caption "name(variable) = expression" when the value-node list
// has no name node (every time when there is no list).
void Calc_ComputeFunction(SketchObject* object, SketchObject** parents);

// ------------------------------------------------------------ class

// A calculation's class from its unit triple: distance 43, angle 44, area
// 45, else plain 46; in the one-number form of a parameter 63, 64, 45 and
// 62. Other objects keep theirs.
void Calc_ClassFromUnits(SketchObject* object);

// ------------------------------------------------------------ text

// The expression as text: a function's "name(variable)=" (unless
// withoutName) and its tokens; a calculation's tokens. Values read as their
// objects' labels (in parentheses when they hold an operator or a blank),
// calls as the function's name and "(". An approximate derivative reads
// "d/dx" and its source's name after its own. At most capacity - 1 bytes
// and a NUL are written; answers the whole length plus 1.
int32_t Calc_ExpressionText(SketchObject* object, int32_t capacity, char* buffer,
                            int32_t withoutName);

// The forms of a function's name.
enum : int32_t {
  kCalcNameLabel = 0,         // f
  kCalcNameOpen = 1,          // f(
  kCalcNameWithVariable = 2,  // f(x)
  kCalcNameFormCount = 3,
};
// The function's name in the form, at most capacity - 1 bytes and a NUL;
// answers the whole length (without the NUL).
int32_t Calc_FunctionNameText(SketchObject* object, int32_t form, char* buffer, int32_t capacity);
// 1 when the text holds one of "+-^*/ ".
int32_t Calc_TextNeedsParens(const char* text, int32_t length);

// Value 3 of a function's value texts, and values 0 and 1: its label
// (mode 2, the caller's tree) or its caption (the object's), with the
// object's text style.
MarkupNode* Calc_FunctionTextMarkup(SketchObject* object, int32_t mode, int32_t* dropFonts,
                                    int32_t* oneRow, int32_t* styled, TextStyle* style,
                                    int32_t* owned);
