// What the text layer reaches above itself: the calculator, which compiles
// and evaluates the tokens of a typed number. The row is defined with the
// tables (engine/tables/text_hooks.cpp), which name the functions of the
// layers above.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

struct TextHooks {
  // Calc_EvaluateTypedTokens: the tokens compiled as a calculation and
  // evaluated; 0 when they do not compile, 1 with *value when the result is
  // defined, 2 when it is undefined.
  int32_t (*evaluateTypedTokens)(CalcToken* tokens, int32_t count, double* value);
};

extern const TextHooks g_TextHooks;
