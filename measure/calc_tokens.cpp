// Token strips: the classes the compiler's precedence reads, numbers as the
// calculator reads them, the multiplications it reads between a number and
// what follows, and the texts of tokens.
#include <algorithm>
#include <cstring>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "measure/calc.h"
#include "platform/services.h"
#include "platform/strings.h"

namespace {

// The calculator's own pi and e: these 14-digit values, not the nearest
// doubles, so that values typed and values computed agree with what the
// program has always shown.
constexpr double kCalcPi = 3.1415926535898;
constexpr double kCalcE = 2.7182818284591;

// Items of string group 14 and group 7 that token texts read.
constexpr int32_t kItemDigits = 26;        // "0123456789.()pe"
constexpr int32_t kItemPi = 27;            // the pi symbol
constexpr int32_t kItemOperators = 29;     // "+-*/^-"
constexpr int32_t kItemVariables = 34;     // + expression type: x, y, theta, r
constexpr int32_t kItemDistanceUnits = 9;  // group 7: + unit, each after a blank
constexpr int32_t kItemRadians = 12;       // group 7: radians, degrees, degrees written

// A strip can hold either token for a leading minus, and Calc_ReadNumber takes both as the sign of
// a number.
constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);
constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);

bool IsDigit(CalcToken token) {
  // Digit tokens are their own values, 0 to 9. Calc_ReadNumber adds them in directly, and
  // Calc_TokenText uses them as positions in the digit item.
  return token <= kCalcTokenDigit9;
}

// The number that starts at `at`, and whether a multiplication follows it
// unwritten: it is no pi or e and an operand comes next.
bool NumberBeforeOperand(const CalcToken* tokens, int32_t count, int32_t* at) {
  int32_t used;
  CalcToken kind;
  double value;
  int32_t isConstant;
  if (!Calc_ReadNumber(tokens + *at, count - *at, &used, &kind, &value, &isConstant)) {
    // Where no number starts, one token is passed over, so a loop over the strip moves on at every
    // call.
    ++*at;
    return false;
  }
  *at += used;
  return !isConstant && *at < count && Calc_StartsOperand(tokens[*at]);
}

}  // namespace

// A function or call token carries its own opening parenthesis, so it gets the class of "(" and a
// later ")" closes it. Other tokens are their own class, which keeps the operators apart.
CalcToken Calc_TokenClass(CalcToken token) {
  const CalcToken cls = token & kCalcClassMask;
  if (token == kCalcTokenOpen || cls == kCalcTokenFunction || cls == kCalcTokenCall) {
    return kCalcClassOpen;
  }
  if (token == kCalcTokenClose) return kCalcClassClose;
  return token;
}

int32_t Calc_StartsOperand(CalcToken token) {
  // Digits, the point and signs are not in the list, so no multiplication is read between a unit
  // and a digit that follows it.
  const CalcToken cls = token & kCalcClassMask;
  return token == kCalcTokenPi || token == kCalcTokenE || token == kCalcTokenOpen ||
         token == kCalcTokenVariable || cls == kCalcTokenFunction || cls == kCalcTokenValue ||
         cls == kCalcTokenCall;
}

int32_t Calc_IsOperatorOrClose(CalcToken token) {
  return (token & kCalcClassMask) == kCalcTokenOperator || token == kCalcTokenClose;
}

// Reads an optional sign, then digits with at most one point or else a single pi or e, then an
// optional unit. Answers 0 and leaves the outputs alone when there is no number; otherwise at
// least one token is used.
int32_t Calc_ReadNumber(const CalcToken* tokens, int32_t count, int32_t* used, CalcToken* wordKind,
                        double* value, int32_t* isConstant) {
  int32_t at = 0;
  const bool negative = count > 0 && (tokens[0] == kMinus || tokens[0] == kNegate);
  if (negative) ++at;
  double v = 0;
  double weight = 1;
  bool digits = false;
  bool point = false;
  for (; at < count; ++at) {
    const CalcToken token = tokens[at];
    if (IsDigit(token)) {
      digits = true;
      // Before the point each digit shifts the value by ten; after it the weight shrinks instead.
      // 3.25 goes 3, then 3 + 2 * 0.1, then 3.2 + 5 * 0.01.
      if (point) {
        weight *= 0.1;
        v += weight * token;
      } else {
        v = v * 10 + token;
      }
    } else if (token == kCalcTokenPoint && !point) {
      // A second point does not get here and ends the number: 1.2.3 reads as 1.2 and leaves the
      // rest.
      point = true;
    } else {
      break;
    }
  }
  bool constant = false;
  // Only taken when no digit or point came before. In 2 pi the number is 2, and pi is left as the
  // operand that follows it.
  if (!digits && !point && at < count &&
      (tokens[at] == kCalcTokenPi || tokens[at] == kCalcTokenE)) {
    v = tokens[at] == kCalcTokenPi ? kCalcPi : kCalcE;
    constant = true;
    ++at;
  }
  // A sign or a point alone is no number.
  if (!digits && !constant) return 0;
  CalcToken kind = kCalcWordConstant;
  if (at < count) {
    const CalcToken unit = tokens[at];
    if (unit >= kCalcTokenPixels && unit <= kCalcTokenInches) {
      double pixelsPerUnit[kGeomDistanceUnitCount];
      // The units are converted with the resolution preference as it is now, so the same tokens
      // can give another value after it changes.
      Geom_PixelsPerUnit(g_Prefs.resolution, pixelsPerUnit);
      v = Geom_FromDistanceUnit(v, unit - kCalcTokenPixels, pixelsPerUnit);
      kind = kCalcWordDistance;
      ++at;
    } else if (unit >= kCalcTokenRadians && unit <= kCalcTokenDegreesWritten) {
      // Both degree tokens convert alike: 180 with either gives about 3.14159. Radians have a
      // conversion mode of their own.
      v = Geom_AngleToRadians(
          v, unit == kCalcTokenRadians ? kGeomAngleRadians : kGeomAngleDirectedDegrees);
      kind = kCalcWordAngle;
      ++at;
    }
  }
  // The sign is applied last, after the unit. Zero is left alone so that -0 does not become a
  // negative zero.
  if (negative && v != 0) v = -v;
  *used = at;
  *wordKind = kind;
  *value = v;
  *isConstant = constant ? 1 : 0;
  return 1;
}

// Counts the insertions first, then copies into an array of exactly that size. Both passes use
// NumberBeforeOperand, so they agree: 2x+3(x) has 7 tokens and 2 insertions, and becomes the 9
// tokens of 2*x+3*(x).
int32_t Calc_MakeMultiplicationExplicit(CalcExpression* expression) {
  const CalcToken* tokens = expression->tokens;
  const int32_t count = expression->count;
  int32_t insertions = 0;
  for (int32_t at = 0; at < count;) {
    if (NumberBeforeOperand(tokens, count, &at)) ++insertions;
  }
  if (insertions == 0) return 1;
  auto* grown = static_cast<CalcToken*>(
      Mem_Alloc(static_cast<size_t>(count + insertions) * sizeof(CalcToken), 0));
  // The old strip is still whole here, so a failure leaves the expression usable as it was.
  if (!grown) return 0;
  int32_t written = 0;
  for (int32_t at = 0; at < count;) {
    const int32_t from = at;
    const bool times = NumberBeforeOperand(tokens, count, &at);
    // Copies all the tokens the step passed, so a number keeps its sign and unit, and the
    // multiplication goes after the unit.
    std::memcpy(grown + written, tokens + from, static_cast<size_t>(at - from) * sizeof(CalcToken));
    written += at - from;
    if (times) grown[written++] = kTimes;
  }
  // The old strip is freed only after the copy. Pointers to it taken before the call are invalid
  // from here on.
  Mem_Free(expression->tokens);
  expression->tokens = grown;
  expression->count = written;
  return 1;
}

int32_t Calc_TokenText(CalcToken token, int32_t expressionType, char* buffer, int32_t capacity,
                       int32_t withParen) {
  // One byte longer than a group string, for the "(" that may be added to a function's name.
  char text[kGroupStringSize + 1] = "";
  char item[kGroupStringSize];
  const CalcToken cls = token & kCalcClassMask;
  const int32_t index = token & kCalcIndexMask;
  // The character at `at` of a group 14 item, or nothing past its end.
  auto characterOf = [&](int32_t itemIndex, int32_t at) {
    // The string's length is compared with the position, so a shorter item leaves the text empty
    // instead of giving a stale character.
    if (Win_LoadGroupString(kStrFunctionNames, itemIndex, item) > at) {
      text[0] = item[at];
      text[1] = 0;
    }
  };
  if (IsDigit(token)) {
    characterOf(kItemDigits, token);
  } else if (token == kCalcTokenPoint) {
    text[0] = Win_DecimalSeparator();
    text[1] = 0;
  } else if (token == kCalcTokenOpen) {
    std::strcpy(text, "(");
  } else if (token == kCalcTokenClose) {
    std::strcpy(text, ")");
  } else if (token == kCalcTokenPi) {
    Win_LoadGroupString(kStrFunctionNames, kItemPi, text);
  } else if (token == kCalcTokenE) {
    std::strcpy(text, "e");
  } else if (token == kCalcTokenVariable) {
    // A calculation has no variable, so the token gives an empty text there, as do tokens no
    // branch knows.
    if (expressionType >= 0 && expressionType < kCalcExprCalculation) {
      Win_LoadGroupString(kStrFunctionNames, kItemVariables + expressionType, text);
    }
  } else if (token >= kCalcTokenRadians && token <= kCalcTokenDegreesWritten) {
    Win_LoadGroupString(kStrValueWords, kItemRadians + (token - kCalcTokenRadians), text);
  } else if (token >= kCalcTokenPixels && token <= kCalcTokenInches) {
    Win_LoadGroupString(kStrValueWords, kItemDistanceUnits + (token - kCalcTokenPixels), text);
  } else if (cls == kCalcTokenOperator && index < kCalcOpCount) {
    characterOf(kItemOperators, index);
  } else if (cls == kCalcTokenFunction && index < kCalcFunctionCount) {
    const int32_t length = Win_LoadGroupString(kStrFunctionNames, index, text);
    if (withParen) std::strcpy(text + length, "(");
  }
  // The answer is the length actually written after cutting to the capacity, not the full length.
  // With a capacity of 0 the buffer is not touched and the answer is 0.
  const int32_t length = static_cast<int32_t>(
      std::min<size_t>(std::strlen(text), static_cast<size_t>(capacity > 0 ? capacity - 1 : 0)));
  if (capacity > 0) {
    std::memcpy(buffer, text, static_cast<size_t>(length));
    buffer[length] = 0;
  }
  return length;
}
