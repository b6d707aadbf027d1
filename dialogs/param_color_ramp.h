// The colour ramps of the one-value Parametric Color dialog: each shows the
// colours of one repetition mode from -0.9 to 1.9 of the range, one column
// per pixel inside a black frame, with black marks where the range starts
// (0) and ends (1), which the statics under the ramp label.
#pragma once

#include <cstdint>

struct ParamColorRamp {
  int32_t width;
  double step;         // range per column
  int32_t startPixel;  // the column of the range start (black)
  int32_t endPixel;    // the column of the range end (black)
};

// The ramp of a control `width` pixels wide (at least 3).
ParamColorRamp ParamColorRamp_Layout(int32_t width);
// The colour of column i (1 .. width - 2) under the repetition mode, along
// the spectrum or, without it, the grey scale.
void ParamColorRamp_Column(const ParamColorRamp& ramp, int32_t i, int32_t rangeMode,
                           int32_t spectrum, uint8_t rgb[3]);
