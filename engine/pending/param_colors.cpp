#include "engine/pending/param_colors.h"

#include "engine/pending/stand_in.h"
// Stand-ins: black until the parametric colours are built.
void ParamColor_SpectrumToRgb(double, double, double, int32_t, int32_t, uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}
void ParamColor_TripleToRgb(double, double, double, double, double, int32_t, int32_t,
                            uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}

int32_t ParamColor_Command(int32_t argument) {
  return StandIn_Note("ParamColor_Command", nullptr, argument);
}

SketchObject* ParamColor_TargetOf(SketchObject* object) {
  StandIn_Note("ParamColor_TargetOf", object, 0);
  return nullptr;
}
