// Parametric colour: one value mapped along a light spectrum or a grey
// scale, three values read as red, green and blue or as hue, saturation and
// value, each value first brought to a fraction of a range (clamped,
// wrapped or bouncing).
//
// Rules:
// - A range that is empty (minimum = maximum) or a fraction that is not a
//   finite number colours as fraction 0: no byte is ever converted from a
//   NaN.
// - Bytes are truncated toward zero.
// - A coloured copy colours its first parent; copies of copies form chains
//   whose root is the object they all colour.
#pragma once

#include <cstdint>

struct SketchObject;

// Range modes (the low four bits of a parametric colour's mode word).
enum : int32_t {
  kParamColorClamp = 0,
  kParamColorWrap = 1,
  kParamColorBounce = 2,
  kParamColorRangeModeCount = 3,
};

// The value's fraction of [minimum, maximum] under the range mode, in
// [0, 1].
void ParamColor_Fraction(double value, double minimum, double maximum, int32_t rangeMode,
                         double* fraction);
// One value over [minimum, maximum] to red, green, blue: along the spectrum
// (violet to red) or, without the spectrum flag, from black to white.
void ParamColor_SpectrumToRgb(double value, double minimum, double maximum, int32_t rangeMode,
                              int32_t spectrum, uint8_t rgb[3]);
// Three values over [minimum, maximum] to red, green, blue: as red, green
// and blue with the RGB flag, else as hue, saturation and value.
void ParamColor_TripleToRgb(double first, double second, double third, double minimum,
                            double maximum, int32_t rangeMode, int32_t rgbFlag, uint8_t rgb[3]);

// The object at the root of a chain of coloured copies (following first
// parents while they are copies), or null for an object that is no copy.
SketchObject* ParamColor_TargetOf(SketchObject* object);
