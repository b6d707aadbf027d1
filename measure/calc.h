// The calculator's expressions: compiling an editor token strip into a
// postfix program, running a program against the current values of the
// objects it refers to, and deriving the unit dimension of its result. The
// token and word codes, CalcExpression, CalcProgram and UnitTriple are those
// of engine/model/calc_format.h.
//
// Rules:
// - A program refers to objects only by parent index: its value and call
//   words name entries of the parent array the caller passes, which is the
//   parent list Calc_Compile built with it (the owning object's parents).
// - Value words read value objects: measurements (kind 7) and calculations
//   (kind 11, expression type 4), through ValuePart.exists/defined/value.
//   Call words read function objects (kind 11, types 0 to 3): their program,
//   their parents and their FunctionCallCache, which the caller clears
//   whenever the function is recomputed.
// - Parent units come from the unit query of value objects,
//   Measure_UnitDimensions (the measurements' module; calculations answer
//   Calc_GetUnits).
// - Values are in the current sketch's display units: angle and distance
//   constants are pushed converted to them, and sin, cos, tan read, the
//   arc functions give, the sketch's angle unit. Without a current sketch the
//   preferences' units stand in.
// - Compiling in building mode allocates with the engine's allocator and,
//   on any error, leaves nothing behind; the tokens are renumbered only on
//   success. Evaluating never allocates and never fails hard: what cannot be
//   computed is undefined.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"

struct SketchObject;

// ------------------------------------------------------------ compiling

// Results of Calc_Compile.
enum : int32_t {
  kCalcErrNone = 0,
  kCalcErrUnclosed = 1,        // an open parenthesis or function is not closed
  kCalcErrNoPartner = 2,       // a ")" has no partner
  kCalcErrMissingOperand = 3,  // an operand is missing at the end
  kCalcErrMisplaced = 4,       // a token stands where it cannot (or names nothing usable)
  kCalcErrOutOfMemory = 5,
  kCalcErrEmpty = 6,
  kCalcErrTooDeep = 7,  // too deeply nested, or more constants or parents than twelve bits name
  kCalcErrCount = 8,
};

// Entries of the operator stack; a step that finds it full is too deep, so a
// program never needs more than this many values on the evaluator's stack.
constexpr int32_t kCalcStackSize = 25;

// Compiles the strip. With both `program` and `parents` it builds: the
// program, and a new parent list (0 when the expression refers to nothing)
// holding first the first parent when given, then every object of
// `references` that a value or call token names, in the order of their first
// use; the tokens are renumbered to those parent indices, and a calculation
// gets its unit triple (Calc_ComputeUnits). Building takes visit stamps of
// the current sketch, whose pool holds `references`. Without either output
// it only checks the syntax (references are not looked at).
//
// Answers a kCalcErr code with *errorPosition the index of the offending
// token (the token count for the end, and after a success). Besides syntax, a strip is refused
// with kCalcErrMisplaced for a token code that no strip holds (function 13
// and above, the compiler's markers, a unary minus where an operator is
// expected, the variable in a calculation) and, when building, for a
// reference index past `references` or naming an object that is no value
// object (value token) or no function (call token).
int32_t Calc_Compile(CalcExpression* expression, ObjList references, SketchObject* firstParent,
                     CalcProgram* program, ObjList* parents, int32_t* errorPosition);

// Frees the words and the constants and clears the record.
void Calc_FreeProgram(CalcProgram* program);

// Reads one number from the start of the range: an optional leading minus
// (either code), digits with at most one point (a second one ends the
// number) or pi or e on their own, and an optional unit mark. Answers 1 with
// the tokens read, the word class (kCalcWordConstant, kCalcWordAngle in
// radians, kCalcWordDistance in pixels), the value and whether it was pi or
// e; 0 when no number starts there (a point alone is none).
int32_t Calc_ReadNumber(const CalcToken* tokens, int32_t count, int32_t* used, CalcToken* wordKind,
                        double* value, int32_t* isConstant);

// Writes out the multiplications the compiler reads between a number (not
// pi or e) and an operand that follows it: "2x" becomes "2*x". Answers 1, or
// 0 when the strip could not grow (it is then unchanged).
int32_t Calc_MakeMultiplicationExplicit(CalcExpression* expression);

// ------------------------------------------------------------ precedence

// kCalcClassOpen for "(", functions and calls, kCalcClassClose for ")",
// the token itself otherwise.
CalcToken Calc_TokenClass(CalcToken token);
// pi, e, "(", the variable, functions, values and calls.
int32_t Calc_StartsOperand(CalcToken token);
// Words of the operator class, and ")".
int32_t Calc_IsOperatorOrClose(CalcToken token);
// Whether an operator word typeset or written under an enclosing operator
// word (0: none) needs parentheses. Words outside the operator classes need
// none.
int32_t Calc_NeedsParens(CalcToken child, CalcToken parent);

// ------------------------------------------------------------ evaluating

// Runs the program with the values of `parents` (parentCount entries).
// Answers 1 with *value set when the result is defined, 0 when it is not
// (*value is then unchanged). Infinities are defined values; a value that is
// not a number is undefined wherever it arises.
int32_t Calc_Evaluate(const CalcProgram* program, SketchObject* const* parents,
                      uint32_t parentCount, double* value);

// b^p for b < 0 and p no integer: defined (1) when p is n/d for an odd d up
// to 11, the result (-b)^p negated for odd n; 0 otherwise.
int32_t Calc_PowerOddRoot(double base, double exponent, double* result);

// Stores the unit triple of the program's result in program->units. In a
// function's program `variable` is the triple of its variable (null:
// unitless); called functions get theirs stored the same way.
void Calc_ComputeUnits(CalcProgram* program, SketchObject* const* parents, uint32_t parentCount,
                       const UnitTriple* variable);

// The unit triple of a calculation's (kind 11) program; anything else is
// invalid.
void Calc_GetUnits(const SketchObject* object, int32_t* length, int32_t* angle, int32_t* invalid);

// Compiles the tokens of a typed number as a calculation and evaluates it:
// 0 when they do not compile, 1 with *value when defined, 2 when undefined.
int32_t Calc_EvaluateTypedTokens(CalcToken* tokens, int32_t count, double* value);

// ------------------------------------------------------------ text

// The text of a token (at most capacity - 1 bytes, terminated; capacity at
// least 1): digits, the locale's decimal separator, parentheses, pi and e,
// the variable of the expression type, unit names, operator characters and
// function names ("(" appended when withParen). Value and call tokens, the
// other word classes and codes no strip holds give the empty text. Answers
// the length.
int32_t Calc_TokenText(CalcToken token, int32_t expressionType, char* buffer, int32_t capacity,
                       int32_t withParen);
