// Parameters: calculations whose expression is a single number, possibly with
// a unit, that the user sets directly. This module owns which objects are
// parameters, the recognition of the one-number form of a program and the
// default animation settings of a parameter's block.
//
// Rules:
// - A parameter is told by its class (plain 62, distance 63, angle 64, or
//   a class below them); the one-number form is told by the program.
// - The parameter block holds internal units: radians for angles, pixels
//   for distances; the period is in seconds. Its fifth value, the keyboard
//   step, is 0 until the block is first set.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

struct SketchObject;

// Slots of ParameterBlock::values.
enum : int32_t {
  kParamLower = 0,
  kParamUpper = 1,
  kParamChange = 2,     // amount per period
  kParamPeriod = 3,     // seconds
  kParamIncrement = 4,  // one key press; always positive once set
  kParamValueCount = 5,
};

// Bits of ParameterBlock::flags.
enum : uint16_t {
  kParamDirectionMask = 0x3,  // 0 and 1 opposite senses, 2 back and forth, 3 random
  kParamDiscrete = 0x4,       // changes in steps, not continuously
};

// 1 when the object's class is a parameter class.
int32_t Param_IsParameter(const SketchObject* object);

// 1 when the object is a calculation (kind 11, expression type 4) whose
// program loads one number: constant 0 as a plain, angle or distance word,
// optionally times ten to the power of a plain constant (which may be
// negated), the whole optionally negated.
int32_t Param_IsSingleNumber(const SketchObject* object);

// Sets the parameter's block to the default settings of its class, in the
// current sketch's units: plain -100..100, distance 0..100, angle a full
// turn in steps of an eighth, keys by 5 degrees.
void Param_DefaultAnimation(SketchObject* parameter);

// The longest expression Param_BuildTokens writes for any double: a minus,
// 17 mantissa characters, a unit, "*10^" and a minus with three digits.
constexpr int32_t kParamLongestTokens = 1 + 17 + 1 + 4 + 4;

// Writes the value (display units) as a parameter's expression of the class
// into the caller's array of `capacity` tokens: its digits as "%#.16g"
// prints them without trailing zeros, the unit of the sketch for a distance
// or angle parameter, and a printed exponent as "*10^" and its digits. The
// type becomes a calculation's. 1, or 0 (nothing written) when the form
// does not fit or the value is not finite.
int32_t Param_BuildTokens(CalcExpression* expression, int32_t capacity, double value,
                          int32_t objClass);
