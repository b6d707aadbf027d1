// Little-endian codecs for stored bytes. Every stored field goes through these,
// never through a struct copy, so files are the same on any host.
#pragma once

#include <cstdint>
#include <cstring>

// Low byte first: 0x1234 is stored as 34 12. Since single bytes are written, p needs room for two
// bytes but no alignment.
inline void Codec_PutU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline uint16_t Codec_GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline void Codec_PutU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

inline uint32_t Codec_GetU32(const uint8_t* p) {
  // Each byte is widened to uint32_t before the shift: as an int, a top byte of 0x80 or more
  // shifted by 24 would reach the sign bit.
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline void Codec_PutI32(uint8_t* p, int32_t v) {
  // The cast keeps the two's complement bits, so -1 is stored as FF FF FF FF and Codec_GetI32
  // gives -1 back.
  Codec_PutU32(p, static_cast<uint32_t>(v));
}
inline int32_t Codec_GetI32(const uint8_t* p) {
  return static_cast<int32_t>(Codec_GetU32(p));
}

inline void Codec_PutU64(uint8_t* p, uint64_t v) {
  Codec_PutU32(p, static_cast<uint32_t>(v));
  Codec_PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

inline uint64_t Codec_GetU64(const uint8_t* p) {
  return static_cast<uint64_t>(Codec_GetU32(p)) |
         (static_cast<uint64_t>(Codec_GetU32(p + 4)) << 32);
}

// IEEE double, 8 bytes little-endian.
inline void Codec_PutF64(uint8_t* p, double v) {
  uint64_t bits;
  // memcpy moves the bits without breaking the aliasing rules, as a pointer cast would.
  std::memcpy(&bits, &v, sizeof bits);
  Codec_PutU64(p, bits);
}

inline double Codec_GetF64(const uint8_t* p) {
  const uint64_t bits = Codec_GetU64(p);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}
