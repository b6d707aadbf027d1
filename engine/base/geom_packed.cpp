#include "engine/base/geom_packed.h"

#include <cmath>

namespace {

constexpr int32_t kExponentBias = 87;
constexpr int32_t kExponentOfOne = 64;  // magnitudes in [1, 2) start here
constexpr int32_t kExponentMax = 127;
constexpr uint32_t kMantissaMask = 0xFFFFFF;
constexpr uint32_t kMantissaTopBit = 0x800000;
constexpr int32_t kMantissaBits = 24;

}  // namespace

PackedReal32 Geom_PackFloat32(double value) {
  if (std::isnan(value)) return kPackedRealSignBit;
  uint32_t sign = 0;
  double v = value;
  if (v < 0) {
    sign = kPackedRealSignBit;
    v = -v;
  }
  if (v == 0) return 0;  // -0 too: its sign bit is not set above

  int32_t exponent = kExponentOfOne;
  while (v >= 2) {
    v /= 2;
    if (++exponent > kExponentMax) return sign | kPackedRealLargest;
  }
  while (v < 1 && exponent > 0) {
    v *= 2;
    --exponent;
  }

  uint32_t mantissa = 0;
  for (int32_t i = 0; i < kMantissaBits; ++i) {
    mantissa <<= 1;
    if (v >= 1) {
      mantissa |= 1;
      v -= 1;
    }
    v *= 2;
  }

  uint32_t word = (static_cast<uint32_t>(exponent) << kMantissaBits) | mantissa;
  if (v >= 1 && word != kPackedRealLargest) {
    ++word;
    // A carry out of the mantissa has already raised the exponent by one;
    // the mantissa is then 2^23.
    if ((word & kMantissaMask) == 0) word |= kMantissaTopBit;
  }
  return sign | word;
}

double Geom_UnpackFloat32(PackedReal32 word) {
  const double magnitude =
      std::ldexp(static_cast<double>(word & kMantissaMask),
                 static_cast<int32_t>((word >> kMantissaBits) & 0x7F) - kExponentBias);
  return (word & kPackedRealSignBit) ? -magnitude : magnitude;
}
