// The functions above the text layer that it calls.
#include "text/text_hooks.h"

#include "measure/calc.h"

const TextHooks g_TextHooks = {
    .evaluateTypedTokens = Calc_EvaluateTypedTokens,
};
