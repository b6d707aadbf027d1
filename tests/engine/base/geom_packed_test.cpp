#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/geom_packed.h"

namespace {

TEST(GeomPacked, PackKnownWords) {
  struct Case {
    double value;
    PackedReal32 word;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {1.0, 0x40800000},
      {-1.0, 0xC0800000},
      {0.0, 0},
      {-0.0, 0},  // no negative zero
      {std::nan(""), 0x80000000},
      {2.0, 0x41800000},
      {1.5, 0x40C00000},
      {0.5, 0x3F800000},
      {3.0, 0x41C00000},
      {1e20, 0x7FFFFFFF},
      {-1e20, 0xFFFFFFFF},
      {inf, 0x7FFFFFFF},
      {-inf, 0xFFFFFFFF},
      {std::ldexp(1.0, 64), 0x7FFFFFFF},  // needs exponent 128
      {std::ldexp(1.0, 63), 0x7F800000},  // the largest exponent
      // Rounding carries out of the mantissa into the exponent.
      {2 - std::ldexp(1.0, -25), 0x41800000},
      // Just below: rounds down.
      {2 - std::ldexp(1.0, -23), 0x40FFFFFF},
      // Half of the last place rounds up, less does not.
      {1 + std::ldexp(1.0, -24), 0x40800001},
      {1 + std::ldexp(1.0, -25), 0x40800000},
      // The largest word is never rounded up past itself.
      {std::ldexp(2 - std::ldexp(1.0, -24), 63), 0x7FFFFFFF},
      // Exponent 0 keeps fewer mantissa bits.
      {std::ldexp(1.0, -64), 0x00800000},
      {std::ldexp(1.0, -66), 0x00200000},
      {std::ldexp(1.0, -87), 0x00000001},
      {std::ldexp(1.0, -88), 0x00000001},  // half the smallest step rounds up
      {std::ldexp(1.0, -89), 0x00000000},
      {-std::ldexp(1.0, -89), 0x80000000},
      // Rounding up at exponent 0 may reach bit 23.
      {std::ldexp(1.0, -64) - std::ldexp(1.0, -89), 0x00800000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Geom_PackFloat32(c.value), c.word) << std::hexfloat << c.value;
  }
}

TEST(GeomPacked, UnpackKnownWords) {
  struct Case {
    PackedReal32 word;
    double value;
  };
  const Case cases[] = {
      {0x40800000, 1.0},
      {0xC0800000, -1.0},
      {0x00000000, 0.0},
      {0x41C00000, 3.0},
      {0x7FFFFFFF, 16777215.0 * std::ldexp(1.0, 40)},
      {0xFFFFFFFF, -16777215.0 * std::ldexp(1.0, 40)},
      {0x00000001, std::ldexp(1.0, -87)},
      {0x40000001, std::ldexp(1.0, -23)},  // exponent 64 with a small mantissa
  };
  for (const Case& c : cases) EXPECT_EQ(Geom_UnpackFloat32(c.word), c.value) << std::hex << c.word;
  const double negativeZero = Geom_UnpackFloat32(0x80000000);
  EXPECT_EQ(negativeZero, 0);
  EXPECT_TRUE(std::signbit(negativeZero));
}

TEST(GeomPacked, RoundTripKeeps24Bits) {
  const double values[] = {0.1, -0.1, 3.14159265, 1e-10, -12345.678, 1e18, 7.0, 1.0 / 3};
  for (double v : values) {
    const double back = Geom_UnpackFloat32(Geom_PackFloat32(v));
    EXPECT_NEAR(back, v, std::fabs(v) * std::ldexp(1.0, -24)) << v;
    // A value that fits in 24 bits comes back exactly and packs the same.
    EXPECT_EQ(Geom_PackFloat32(back), Geom_PackFloat32(v));
    EXPECT_EQ(Geom_UnpackFloat32(Geom_PackFloat32(back)), back);
  }
}

}  // namespace
