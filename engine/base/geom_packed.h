// The 32-bit packed real of stored records (action-button and motion
// settings, applet export, the older file format): bit 31 the sign, bits 24
// to 30 an exponent e, bits 0 to 23 a mantissa m; the value is
// m * 2^(e - 87). Normalised values have mantissa bit 23 set; with e = 0
// smaller magnitudes keep fewer bits.
#pragma once

#include <cstdint>

using PackedReal32 = uint32_t;

constexpr PackedReal32 kPackedRealLargest = 0x7FFFFFFF;  // about 1.8e19
constexpr PackedReal32 kPackedRealSignBit = 0x80000000;

// Rounds half up to 24 mantissa bits. -0 packs as 0; magnitudes of 2^64 and
// more saturate at kPackedRealLargest with the sign; not-a-number packs as
// kPackedRealSignBit.
PackedReal32 Geom_PackFloat32(double value);
double Geom_UnpackFloat32(PackedReal32 word);
