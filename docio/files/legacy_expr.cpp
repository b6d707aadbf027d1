/*
 * Rewrites an old calculation's 16-bit codes as a strip of calculator tokens.
 * Legacy_ConvertExpression checks the list's length and lends Convert a large scratch strip;
 * Convert walks the codes once, a code with operands also consuming the codes after it, and
 * numbers become tokens by being printed and read back character by character. The context
 * supplies the sketch's units and the parent count, which a coordinate readout can raise in
 * mid-walk, so later parent references are checked against the new count. Only a fully converted
 * strip is copied out, at its exact length.
 */
#include "docio/files/legacy_expr.h"

#include <cstdio>
#include <cstring>

#include "engine/base/mem.h"

namespace {

struct OldOperator {
  uint16_t code;
  CalcToken token;
};
// Searched by code. Two old codes, 0xFFF9 and 0xFFF6, both become the closing parenthesis.
constexpr OldOperator kOperators[] = {
    {0xFFFF, Calc_OperatorToken(kCalcOpPlus)},
    {0xFFFE, Calc_OperatorToken(kCalcOpMinus)},
    {0xFFFD, Calc_OperatorToken(kCalcOpTimes)},
    {0xFFFC, Calc_OperatorToken(kCalcOpDivide)},
    {0xFFFB, Calc_OperatorToken(kCalcOpNegate)},
    {0xFFFA, Calc_OperatorToken(kCalcOpPower)},
    {0xFFF9, kCalcTokenClose},
    {0xFFF8, kCalcTokenPi},
    {0xFFF7, kCalcTokenOpen},
    {0xFFF6, kCalcTokenClose},
    {0xFFE5, kCalcTokenE},
    {0xFF38, Calc_FunctionToken(kCalcFnSin)},
    {0xFF37, Calc_FunctionToken(kCalcFnCos)},
    {0xFF36, Calc_FunctionToken(kCalcFnAbs)},
    {0xFF35, Calc_FunctionToken(kCalcFnSqrt)},
    {0xFF34, Calc_FunctionToken(kCalcFnLn)},
    {0xFF33, Calc_FunctionToken(kCalcFnRound)},
    {0xFF32, Calc_FunctionToken(kCalcFnTrunc)},
    {0xFF31, Calc_FunctionToken(kCalcFnTan)},
    {0xFF30, Calc_FunctionToken(kCalcFnArcsin)},
    {0xFF2F, Calc_FunctionToken(kCalcFnArccos)},
    {0xFF2E, Calc_FunctionToken(kCalcFnArctan)},
    {0xFF2D, Calc_FunctionToken(kCalcFnLog)},
    {0xFF2C, Calc_FunctionToken(kCalcFnSgn)},
};

// Room for the longest strip 40 codes make: a float takes at most two
// codes and 20 printed characters, each at most five tokens.
constexpr int32_t kMaxTokens = kLegacyExprMaxCodes * 64;

// Scratch space for one conversion, up to 2560 tokens. The first `count` entries are valid; Add on
// a full strip changes nothing and returns false.
struct Strip {
  CalcToken tokens[kMaxTokens];
  int32_t count;
  bool Add(CalcToken t) {
    if (count >= kMaxTokens) return false;
    tokens[count++] = t;
    return true;
  }
};

// The caller passes values below 0x8000, so at most five digits and the NUL go into the buffer.
// 305 becomes the digit tokens 3, 0, 5.
void AddWhole(Strip* s, uint32_t value) {
  char digits[8];
  const int n = std::snprintf(digits, sizeof digits, "%u", value);
  for (int i = 0; i < n; ++i) s->Add(static_cast<CalcToken>(kCalcTokenDigit0 + (digits[i] - '0')));
}

// A printed float's tokens; `unit` follows the number (0: none), or comes
// before the power of ten when it has one. 9 on a character that is no
// part of a number (an infinite or undefined value).
ErrorCode AddFloat(Strip* s, double value, CalcToken unit) {
  char printed[32];
  // Seven significant digits, about what a 32-bit float holds; trailing zeros are dropped, and an
  // exponent appears below 0.0001 or when seven digits cannot hold the whole part.
  int n = std::snprintf(printed, sizeof printed, "%.7g", value);
  if (n < 0) return kErrDroppedObject;
  if (n > 20) n = 20;
  printed[n] = 0;
  // Looked up before the loop because the opening parenthesis must precede the first digit. The
  // parentheses keep the product with the power of ten one operand: 12345678 with a unit prints as
  // 1.234568e+07 and becomes (1.234568 unit * 10 ^ 7).
  const bool exponent = std::strchr(printed, 'e') != nullptr;
  if (exponent) s->Add(kCalcTokenOpen);
  bool unitWritten = false;
  bool inExponent = false;
  bool leading = false;  // zeros just after the exponent marker are left out
  for (int i = 0; i < n; ++i) {
    const char c = printed[i];
    if (c >= '0' && c <= '9') {
      // A minus sign does not end the skipping, so e-05 gives a negated 5, while in e+10 the 1
      // ends it and the 0 is kept.
      if (leading && c == '0') continue;
      leading = false;
      s->Add(static_cast<CalcToken>(kCalcTokenDigit0 + (c - '0')));
    } else if (c == '.') {
      s->Add(kCalcTokenPoint);
    } else if (c == '-') {
      s->Add(Calc_OperatorToken(kCalcOpNegate));
    } else if (c == '+' && inExponent) {
      continue;
    } else if (c == 'e' && !inExponent) {
      if (unit && !unitWritten) {
        s->Add(unit);
        unitWritten = true;
      }
      s->Add(Calc_OperatorToken(kCalcOpTimes));
      s->Add(kCalcTokenDigit0 + 1);
      s->Add(kCalcTokenDigit0);
      s->Add(Calc_OperatorToken(kCalcOpPower));
      inExponent = true;
      leading = true;
    } else {
      return kErrDroppedObject;
    }
  }
  if (exponent) s->Add(kCalcTokenClose);
  if (unit && !unitWritten) s->Add(unit);
  return kErrNone;
}

// Joins the halves, high one first, and copies the bits instead of converting the number: 0x3F80
// and 0x0000 give 1.0.
float FloatOf(uint16_t high, uint16_t low) {
  const uint32_t bits = (uint32_t{high} << 16) | low;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The sketch's unit codes from the old program's: distances 0 inches,
// 1 centimetres, 2 pixels; angles 0 degrees, 1 directed degrees, 2 radians.
constexpr int32_t kDistanceUnits[3] = {2, 1, 0};
constexpr int32_t kAngleUnits[3] = {1, 2, 0};

// The order of the tests matters: parent, number and unit codes also lie above
// kLegacyExprOperatorsFrom, so they must be recognised before the operator search. On a failure
// the strip keeps the tokens added so far, and the caller discards it.
ErrorCode Convert(const uint16_t* codes, int32_t count, LegacyExprContext* ctx, Strip* s) {
  for (int32_t i = 0; i < count; ++i) {
    const uint16_t code = codes[i];
    if (code < 0x8000) {
      AddWhole(s, code);
    } else if (code >= kLegacyExprParentFirst && code <= kLegacyExprParentLast) {
      // Parents count downward from the last code: 0xFF9C is parent 0, 0xFF9B parent 1, and 0xFF39
      // parent 99.
      const int32_t index = kLegacyExprParentLast - code;
      if (index >= ctx->parentCount) return kErrDroppedObject;
      s->Add(static_cast<CalcToken>(kCalcTokenValue + index));
    } else if (code == kLegacyExprDistance || code == kLegacyExprAngle ||
               code == kLegacyExprNumber) {
      if (i + 2 >= count) return kErrDroppedObject;
      double value = FloatOf(codes[i + 1], codes[i + 2]);
      i += 2;
      CalcToken unit = 0;
      if (code == kLegacyExprDistance) {
        // The stored distance is in pixels. At a resolution of 96, 96 pixels become 1 inch or 2.54
        // centimetres; a sketch in pixels keeps the value.
        if (ctx->distanceUnit == 2) value /= ctx->resolution;
        if (ctx->distanceUnit == 1) value = value * 2.54 / ctx->resolution;
        unit = static_cast<CalcToken>(kCalcTokenPixels + ctx->distanceUnit);
      } else if (code == kLegacyExprAngle) {
        // Stored in radians; both kinds of degrees use the same factor, so 1.570796 prints as
        // about 90.
        if (ctx->angleUnit != 0) value *= 57.295779513082195;
        unit = static_cast<CalcToken>(kCalcTokenRadians + ctx->angleUnit);
      }
      const ErrorCode status = AddFloat(s, value, unit);
      if (status != kErrNone) return status;
    } else if (code == kLegacyExprUnit) {
      if (i + 2 >= count) return kErrDroppedObject;
      const uint16_t constant = codes[i + 1];
      const uint16_t unit = codes[i + 2];
      i += 2;
      if (constant == 0xFFF8) {
        s->Add(kCalcTokenPi);
      } else if (constant == 0xFFF5) {
        s->Add(kCalcTokenE);
      } else {
        return kErrDroppedObject;
      }
      // Here the unit comes from the code itself, not from the sketch: 0 to 2 are distances, 0x80
      // to 0x82 angles. 0x81 gives index 1, directed degrees.
      if (unit < 0x80) {
        if (unit > 2) return kErrDroppedObject;
        s->Add(static_cast<CalcToken>(kCalcTokenPixels + kDistanceUnits[unit]));
      } else {
        if (unit > 0x82) return kErrDroppedObject;
        s->Add(static_cast<CalcToken>(kCalcTokenRadians + kAngleUnits[unit - 0x80]));
      }
    } else if (code == kLegacyExprCoordX || code == kLegacyExprCoordY) {
      if (i + 1 >= count) return kErrDroppedObject;
      const uint16_t reference = codes[++i];
      if (reference < kLegacyExprParentFirst || reference > kLegacyExprParentLast) {
        return kErrDroppedObject;
      }
      const int32_t index = kLegacyExprParentLast - reference;
      if (index >= ctx->parentCount || !ctx->coordinate) return kErrDroppedObject;
      // Stays negative if the callback succeeds without giving an index, which then drops the
      // calculation.
      int32_t added = -1;
      const ErrorCode status =
          ctx->coordinate(ctx->user, index, code == kLegacyExprCoordX ? 0 : 1, &added);
      if (status != kErrNone) return status;
      if (added < 0 || added > kCalcMaxIndex) return kErrDroppedObject;
      // The count only grows: with 2 parents, a readout added at index 2 makes it 3, and later
      // codes may refer to it.
      if (added >= ctx->parentCount) ctx->parentCount = added + 1;
      s->Add(static_cast<CalcToken>(kCalcTokenValue + added));
    } else if (code >= kLegacyExprOperatorsFrom) {
      CalcToken token = 0;
      bool found = false;
      for (const OldOperator& op : kOperators) {
        if (op.code == code) {
          token = op.token;
          found = true;
          break;
        }
      }
      if (!found) return kErrDroppedObject;
      s->Add(token);
    } else {
      return kErrDroppedObject;
    }
  }
  return kErrNone;
}

}  // namespace

ErrorCode Legacy_ConvertExpression(const uint16_t* codes, int32_t count, LegacyExprContext* ctx,
                                   CalcToken** tokens, int32_t* tokenCount) {
  *tokens = nullptr;
  *tokenCount = 0;
  if (count < 0 || count > kLegacyExprMaxCodes) return kErrDamaged;
  auto* s = static_cast<Strip*>(Mem_Alloc(sizeof(Strip), 0));
  if (!s) return kErrOutOfMemory;
  // The block is not requested zeroed, so the count must be set before the first Add.
  s->count = 0;
  ErrorCode status = Convert(codes, count, ctx, s);
  // An empty list succeeds with a null strip and length 0.
  if (status == kErrNone && s->count > 0) {
    *tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * s->count, 0));
    if (*tokens) {
      std::memcpy(*tokens, s->tokens, sizeof(CalcToken) * s->count);
      *tokenCount = s->count;
    } else {
      status = kErrOutOfMemory;
    }
  }
  Mem_Free(s);
  return status;
}
