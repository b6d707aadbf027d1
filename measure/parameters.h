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

// Gives the parameter the class its constant's unit tells (plain,
// distance or angle). Its block takes the default settings when forced,
// when the class changed or when reset is asked; forced, the parameter also
// takes a label from the parameters' sequence when it has none yet. A
// parameter whose caption shows the generated name shows its label as its
// name instead.
void Param_RefreshKind(SketchObject* parameter, int32_t force, int32_t reset);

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

// The animation settings of a parameter in display units (the direction is
// the block's code).
struct ParamAnimationRange {
  double lower;
  double upper;
  double change;     // amount per period
  double period;     // seconds
  double increment;  // one key press
  int32_t continuous;
  int32_t direction;
};

// The value of a value object, in the sketch's units (0 for an object that
// holds none).
double Param_GetValue(const SketchObject* object);
// Gives the parameter the value (the sketch's units) as its expression;
// the caller recomputes what depends on it. Undo is the caller's: a value
// snapshot, or the redefinition Param_SetValueWithUndo
// (interact/param_commands.h) records; withUndo is not read here. 0, or 1 when the object is no
// parameter, the value cannot be written or memory runs out (the parameter unchanged).
int32_t Param_SetValue(SketchObject* parameter, double value, int32_t withUndo);
// The parameter's animation settings, in display units unless raw.
void Param_GetAnimationRange(const SketchObject* parameter, double* lower, double* upper,
                             double* change, double* period, double* increment, int32_t* continuous,
                             int32_t* direction, int32_t raw);
// Stores the settings (display units), brought into their limits: bounds
// in order and apart, within a million; a positive change of at most
// 500000 (a negative one reverses the sense); a period of 0.001 to 3600
// seconds; an increment other than 0.
void Param_SetAnimationRange(SketchObject* parameter, const ParamAnimationRange& range);
