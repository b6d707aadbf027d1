// The expressions of derivatives: the approximate one, a central
// difference quotient of the source function, and the symbolic one, the
// rewritten program D(f(x)) (measure/derive.h), both turned back into
// editor tokens that are compiled as usual.
//
// Rules:
// - A derivative's expression refers to its source as reference 0; the
//   symbolic one also to the values and functions the source is built
//   from, in the order the rewriting met them.
// - Programs are written back with parentheses only where the reading
//   needs them; "+" and "*" write their top operand first, so the terms and
//   factors the rewriting ordered read highest degree first, constants
//   first. Every other operator writes its operands in their order.
// - Constants are written with the fewest digits, from seven on, that name
//   the same value; a constant that is no finite number cannot be
//   written (kErrDeriveTooComplex).
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"
#include "measure/derive.h"

struct SketchObject;
struct ProgressState;

// A token strip being built, from Mem_Alloc (the caller frees `tokens`).
struct CalcTokenList {
  CalcToken* tokens;
  int32_t count;
  int32_t capacity;
};

// The program's words as editor tokens, appended to the list: 0, 100 (out
// of memory) or kErrDeriveTooComplex (a constant that is not finite). In a
// function's program constant 0 is the variable token. Angle and distance
// constants are written in the current sketch's units with the unit token.
int32_t Calc_ProgramToTokens(CalcTokenList* list, const CalcProgram* program);

// The tokens of a number: digits and the point, a leading unary minus, and
// "(m*10^e)" for a number that needs an exponent. 0, 100 or
// kErrDeriveTooComplex for a value that is not finite.
int32_t Calc_NumberToTokens(double value, CalcTokenList* list);

// The expression of a derivative of `source`: its type is the source's,
// its tokens new (Mem_Alloc), and *parents a new list that starts with the
// source and holds every object the tokens refer to. Symbolic: the
// rewritten derivative; otherwise the difference quotient
// (f(x+0.005)-f(x-0.005))/0.01. 0, 100, kErrDeriveTooComplex or
// kErrDeriveInterrupted; on failure nothing is left allocated.
int32_t Calc_DeriveExpression(CalcExpression* expression, ObjList* parents, SketchObject* source,
                              int32_t symbolic, ProgressState* progress,
                              DeriveStats* stats = nullptr);

// 1 when the function's program, or that of a function it calls, applies
// a trigonometric or arc function: what the differentiation rules take in
// radians.
int32_t Calc_UsesAngleFunctions(const SketchObject* function);
