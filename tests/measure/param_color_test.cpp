// Parametric colour: fractions of a range clamped, wrapped and bouncing;
// one value along the spectrum or the grey scale; three as RGB or HSV; an
// empty range or a value that is no number colours as the range's start.
#include "measure/param_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ParamColorTest, Fractions) {
  struct Case {
    double value, minimum, maximum;
    int32_t mode;
    double fraction;
  };
  const Case cases[] = {
      {0.5, 0, 1, kParamColorClamp, 0.5},
      {-1, 0, 1, kParamColorClamp, 0},
      {2.5, 0, 1, kParamColorClamp, 1},
      {1, 0, 1, kParamColorClamp, 1},
      {1.25, 0, 1, kParamColorWrap, 0.25},
      {1.25, 0, 1, kParamColorBounce, 0.75},
      {1, 0, 1, kParamColorWrap, 1},
      {1, 0, 1, kParamColorBounce, 1},
      {2, 0, 1, kParamColorBounce, 0},
      {-0.25, 0, 1, kParamColorBounce, 0.25},
      {-0.25, 0, 1, kParamColorWrap, 0.75},
      {15, 10, 20, kParamColorClamp, 0.5},
      {5, 1, 0, kParamColorClamp, 0},
      {0.25, 1, 0, kParamColorClamp, 0.75},
      {3, 3, 3, kParamColorBounce, 0},
      {kNaN, 0, 1, kParamColorWrap, 0},
      {kInf, 0, 1, kParamColorClamp, 0},
      {0.5, kNaN, 1, kParamColorClamp, 0},
      {1e308, -1e308, 1e308, kParamColorWrap, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message()
                 << k.value << " in " << k.minimum << ".." << k.maximum << " mode " << k.mode);
    double t = -1;
    ParamColor_Fraction(k.value, k.minimum, k.maximum, k.mode, &t);
    EXPECT_DOUBLE_EQ(t, k.fraction);
  }
}

std::vector<int> Rgb(const uint8_t rgb[3]) {
  return {rgb[0], rgb[1], rgb[2]};
}

TEST(ParamColorTest, OneValue) {
  struct Case {
    double value;
    int32_t spectrum;
    std::vector<int> rgb;
  };
  const Case cases[] = {
      {0, 1, {233, 0, 255}},    // violet
      {1, 1, {255, 0, 0}},      // red
      {0.3, 1, {0, 179, 201}},  // w 4720: blue-green
      {0.5, 1, {69, 249, 0}},   // w 5300: green
      {0.5, 0, {127, 127, 127}}, {1, 0, {255, 255, 255}}, {0, 0, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.value);
    uint8_t rgb[3] = {1, 2, 3};
    ParamColor_SpectrumToRgb(k.value, 0, 1, kParamColorClamp, k.spectrum, rgb);
    EXPECT_EQ(Rgb(rgb), k.rgb);
  }
  // An empty range and a value that is no number: the colour of fraction 0.
  for (double v : {kNaN, 2.0}) {
    uint8_t rgb[3] = {1, 2, 3};
    ParamColor_SpectrumToRgb(v, 2, 2, kParamColorBounce, 1, rgb);
    EXPECT_EQ(Rgb(rgb), (std::vector<int>{233, 0, 255}));
  }
}

TEST(ParamColorTest, ThreeValues) {
  struct Case {
    double first, second, third;
    int32_t rgbFlag;
    std::vector<int> rgb;
  };
  const Case cases[] = {
      {0.2, 0.4, 0.6, 1, {51, 102, 153}}, {0, 1, 1, 0, {255, 0, 0}},
      {1.0 / 3, 1, 1, 0, {0, 255, 0}},    {2.0 / 3, 1, 1, 0, {0, 0, 255}},
      {0.5, 0, 0.5, 0, {127, 127, 127}},  {0.5, 0.5, 1, 0, {127, 255, 255}},
      {1, 1, 1, 0, {255, 0, 255}},  // a hue of 1 takes the last sector's formula
      {kNaN, 1, 1, 0, {255, 0, 0}},       {kNaN, kNaN, kNaN, 1, {0, 0, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.first << " " << k.second << " " << k.third);
    uint8_t rgb[3] = {1, 2, 3};
    ParamColor_TripleToRgb(k.first, k.second, k.third, 0, 1, kParamColorClamp, k.rgbFlag, rgb);
    EXPECT_EQ(Rgb(rgb), k.rgb);
  }
}

}  // namespace
