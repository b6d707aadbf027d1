// Calculator programs typeset as markup: real fractions, exponents,
// radicals, absolute-value bars, function names, and parentheses only
// where the reading needs them. Calculations' values, functions'
// definitions and the calculator show programs this way.
//
// Rules:
// - A program is typeset from its last word (the root); each operator's
//   operands are the subexpressions below it.
// - At inline level 0 (g_MarkupInlineLevel) "/" is a fraction, "^" a
//   superscript and sqrt a radical. Inside a description (level 1 and
//   more) fractions are written in a row, and every exponent or radical
//   raises the level for its operand, so that deep powers and roots are
//   written inline with "^" and the plain name sqrt.
// - Parentheses by the calculator's precedence, and also where an
//   operator's operands do not associate: the right operand of "-" and "/"
//   and the left operand of "^" under the same operator.
// - Out of memory, an operand that cannot be typeset or a word no program
//   holds gives null; what was made for it is destroyed.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

struct MarkupNode;
struct SketchObject;

// The whole program typeset; with a name (1253 bytes, NUL-terminated) the
// row name + "(variable) = " + expression. Normalised and appended to the
// parent node when one is given. The variable mode is the expression type
// (0..3 name a function's variable; any other has none); parents are the
// object's, which value and call words name.
MarkupNode* Markup_TypesetExpression(int32_t variableMode, SketchObject* const* parents,
                                     uint32_t parentCount, const CalcProgram* program,
                                     const char* name, MarkupNode* parent);
// The object's own expression (a calculation or function), without its
// name: the caption placeholder "+" of a value object.
MarkupNode* Markup_TypesetObjectExpression(SketchObject* object, MarkupNode* parent);
// The subexpression ending at words[position], made inside the parent
// node; the parent operator is the operator word above it (0: none).
MarkupNode* Markup_TypesetTokens(const CalcToken* words, int32_t position, MarkupNode* parent,
                                 int32_t variableMode, SketchObject* const* parents,
                                 uint32_t parentCount, const double* constants,
                                 CalcToken parentOperator);
// A text node of the word's display text, appended to the parent.
MarkupNode* Markup_OperatorText(CalcToken word, int32_t variableMode, MarkupNode* parent);
// Parentheses put round the node in place: a parenthesis fence at level 0,
// a row "(" node ")" inside descriptions. Answers what now holds the node,
// or null (the node unchanged) when out of memory.
MarkupNode* Markup_Parenthesize(MarkupNode* node);
