// The colour ramps of the Parametric Color dialog: where the marks of the
// range fall for a width, and that each column shows its point of -0.9 ..
// 1.9 of the range under the ramp's repetition mode.
#include "dialogs/param_color_ramp.h"

#include <gtest/gtest.h>

#include "measure/param_color.h"

namespace {

TEST(ParamColorRampTest, MarksAndColumns) {
  struct Case {
    int32_t width;
    int32_t start;
    int32_t end;
  };
  // step = 2.8 / (width - 2); the marks at 0.9 / step and 1.9 / step + 1,
  // rounded.
  const Case cases[] = {{100, 32, 68}, {282, 90, 191}, {3, 0, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    const ParamColorRamp ramp = ParamColorRamp_Layout(c.width);
    EXPECT_EQ(ramp.startPixel, c.start);
    EXPECT_EQ(ramp.endPixel, c.end);
    uint8_t rgb[3] = {1, 1, 1};
    for (int32_t mark : {c.start, c.end}) {
      ParamColorRamp_Column(ramp, mark, kParamColorBounce, 1, rgb);
      EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 0) << mark;
    }
  }
  const ParamColorRamp ramp = ParamColorRamp_Layout(100);
  struct Column {
    int32_t i;
    int32_t mode;
    int32_t spectrum;
  };
  const Column columns[] = {{1, kParamColorBounce, 1},  {1, kParamColorWrap, 1},
                            {20, kParamColorClamp, 0},  {50, kParamColorClamp, 1},
                            {80, kParamColorBounce, 0}, {98, kParamColorWrap, 1}};
  for (const Column& c : columns) {
    SCOPED_TRACE(c.i);
    uint8_t drawn[3];
    uint8_t expected[3];
    ParamColorRamp_Column(ramp, c.i, c.mode, c.spectrum, drawn);
    ParamColor_SpectrumToRgb(-0.9 + (c.i - 1) * 2.8 / 98, 0, 1, c.mode, c.spectrum, expected);
    EXPECT_EQ(drawn[0], expected[0]);
    EXPECT_EQ(drawn[1], expected[1]);
    EXPECT_EQ(drawn[2], expected[2]);
  }
}

}  // namespace
