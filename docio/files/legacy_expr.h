// The expressions of older-format calculations: a list of 16-bit codes
// (whole numbers, floats split in two codes, operators, functions, parent
// references, units) turned into the calculator's token strip
// (engine/model/calc_format.h). The converter owns the old code table and
// the tokenising of printed numbers.
//
// Rules: every code is checked before it is used - a parent reference
// against the calculation's parent count, a code needing the codes after
// it against the list's end; a code the converter does not know drops the
// calculation (9), never a token made up for it.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"
#include "engine/model/calc_format.h"

// Old codes that are not operators or functions.
enum : uint16_t {
  kLegacyExprParentFirst = 0xFF39,  // parent 0xFF9C - code
  kLegacyExprParentLast = 0xFF9C,
  kLegacyExprDistance = 0xFFE6,  // then the float's high and low halves
  kLegacyExprAngle = 0xFFE7,
  kLegacyExprNumber = 0xFFE8,
  kLegacyExprUnit = 0xFFE4,    // then a constant code and a unit code
  kLegacyExprCoordY = 0xFED2,  // then a parent reference
  kLegacyExprCoordX = 0xFED3,
  kLegacyExprOperatorsFrom = 0xFED5,
};

// The largest number of codes an old calculation holds (more is damage).
constexpr int32_t kLegacyExprMaxCodes = 40;

struct LegacyExprContext {
  int32_t angleUnit;     // the sketch's: 0 radians, 1 degrees, 2 directed degrees
  int32_t distanceUnit;  // the sketch's: 0 pixels, 1 centimetres, 2 inches
  double resolution;     // pixels per inch of the old program (72 or 96)
  int32_t parentCount;   // of the calculation, as read
  // A coordinate readout (which 0: x, 1: y) of the point that parent
  // `index` is built on, appended to the calculation's parents: its new
  // parent index in *added, or a status (9, 35, 100). Null: 9.
  ErrorCode (*coordinate)(void* user, int32_t index, int32_t which, int32_t* added);
  void* user;
};

// The tokens of codes[0..count): a new strip from Mem_Alloc in *tokens
// (null for an empty one) and its length. 0, 9 (unknown or out-of-range
// code), 35 (more than 40 codes) or 100; nothing is left allocated on a
// failure. A coordinate readout raises ctx->parentCount.
ErrorCode Legacy_ConvertExpression(const uint16_t* codes, int32_t count, LegacyExprContext* ctx,
                                   CalcToken** tokens, int32_t* tokenCount);
