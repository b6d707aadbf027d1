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
