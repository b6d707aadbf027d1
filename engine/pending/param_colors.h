// Parametric colours: values to red, green and blue (black until they are
// built), the command and the object a parametric colour colours.
#pragma once

#include <cstdint>
// One value over [minimum, maximum] to red, green, blue.
void ParamColor_SpectrumToRgb(double value, double minimum, double maximum, int32_t rangeMode,
                              int32_t spectrum, uint8_t rgb[3]);
// Three values over [minimum, maximum] to red, green, blue.
void ParamColor_TripleToRgb(double first, double second, double third, double minimum,
                            double maximum, int32_t rangeMode, int32_t rgbFlag, uint8_t rgb[3]);

// Parametric colour: its command and the query the command states make;
// parametric colour is not written yet.
struct SketchObject;

// Executor: colours the selection by one value (0) or three values (1).
int32_t ParamColor_Command(int32_t argument);
// The object a parametric-colour object colours, or null for any other object.
SketchObject* ParamColor_TargetOf(SketchObject* object);
