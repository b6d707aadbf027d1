// The colour ramps of the Parametric Color dialog.
#include "dialogs/param_color_ramp.h"

#include <algorithm>
#include <cmath>

#include "measure/param_color.h"

namespace {

constexpr double kShownBefore = 0.9;  // the ramp starts this far before the range
constexpr double kShownSpan = 2.8;    // and shows this much of it

int32_t Pixel(double v) {
  return static_cast<int32_t>(std::clamp(std::floor(v + 0.5), -30000.0, 30000.0));
}

}  // namespace

ParamColorRamp ParamColorRamp_Layout(int32_t width) {
  ParamColorRamp ramp{};
  ramp.width = std::max(width, 3);
  ramp.step = kShownSpan / (ramp.width - 2);
  ramp.startPixel = Pixel(kShownBefore / ramp.step);
  ramp.endPixel = Pixel((kShownBefore + 1) / ramp.step + 1);
  return ramp;
}

void ParamColorRamp_Column(const ParamColorRamp& ramp, int32_t i, int32_t rangeMode,
                           int32_t spectrum, uint8_t rgb[3]) {
  if (i == ramp.startPixel || i == ramp.endPixel) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  const double t = -kShownBefore + (i - 1) * ramp.step;
  ParamColor_SpectrumToRgb(t, 0.0, 1.0, rangeMode, spectrum, rgb);
}
