// The functions above the text layer that it calls.
#include "text/text_hooks.h"

#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/calc_typeset.h"

const TextHooks g_TextHooks = {
    .evaluateTypedTokens = Calc_EvaluateTypedTokens,
    .expressionText = Calc_ExpressionText,
    .typesetExpression = Markup_TypesetObjectExpression,
};
