#include "engine/pending/param_colors.h"

// Stand-ins: black until the parametric colours are built.
void ParamColor_SpectrumToRgb(double, double, double, int32_t, int32_t, uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}
void ParamColor_TripleToRgb(double, double, double, double, double, int32_t, int32_t,
                            uint8_t rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
}
