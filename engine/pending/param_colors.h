// Parametric colours: values to red, green and blue (black until they are built).
#pragma once

#include <cstdint>

// One value over [minimum, maximum] to red, green, blue.
void ParamColor_SpectrumToRgb(double value, double minimum, double maximum, int32_t rangeMode,
                              int32_t spectrum, uint8_t rgb[3]);
// Three values over [minimum, maximum] to red, green, blue.
void ParamColor_TripleToRgb(double first, double second, double third, double minimum,
                            double maximum, int32_t rangeMode, int32_t rgbFlag, uint8_t rgb[3]);
