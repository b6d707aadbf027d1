// What the text layer reaches above itself: the calculator, which compiles
// and evaluates the tokens of a typed number and writes a calculation's or
// function's expression as plain text or typeset. The row is defined with the
// tables (engine/tables/text_hooks.cpp), which name the functions of the
// layers above.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

struct MarkupNode;
struct SketchObject;

struct TextHooks {
  // Calc_EvaluateTypedTokens: the tokens compiled as a calculation and
  // evaluated; 0 when they do not compile, 1 with *value when the result is
  // defined, 2 when it is undefined.
  int32_t (*evaluateTypedTokens)(CalcToken* tokens, int32_t count, double* value);
  // Calc_ExpressionText: the expression of a kind 11 object as text, at
  // most capacity - 1 bytes and a NUL into buffer (null: only counted),
  // without the function's name when asked; answers the whole text's
  // length plus 1.
  int32_t (*expressionText)(SketchObject* object, int32_t capacity, char* buffer,
                            int32_t withoutName);
  // Markup_TypesetObjectExpression: a calculation's or function's
  // expression typeset, appended to the parent when given; null on failure.
  MarkupNode* (*typesetExpression)(SketchObject* object, MarkupNode* parent);
};

extern const TextHooks g_TextHooks;
