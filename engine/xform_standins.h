// Stand-ins for what transformed images need of parts not built yet: the
// parametric colour conversions.
#pragma once

#include <cstdint>

// One value over [minimum, maximum] to red, green, blue.
void ParamColor_SpectrumToRgb(double value, double minimum, double maximum, int32_t rangeMode,
                              int32_t spectrum, uint8_t rgb[3]);
// Three values over [minimum, maximum] to red, green, blue.
void ParamColor_TripleToRgb(double first, double second, double third, double minimum,
                            double maximum, int32_t rangeMode, int32_t rgbFlag, uint8_t rgb[3]);

struct SketchObject;

// The transformation commands' calls into the labels, the picking of objects
// while a dialog runs and the coordinate systems; each is noted to the
// stand-in observer.
void Label_AutoLabelNewPoint(SketchObject* object);
using PickFilterFn = int32_t (*)(SketchObject* object, void* record);
using PickAcceptFn = int32_t (*(*)(SketchObject* object, void* record))(void* record);
void Pick_Begin(PickFilterFn filter, PickAcceptFn accept, void* record);
void Pick_End();
SketchObject* Grid_CoordSystemOf(SketchObject* object);
