#include "engine/base/rand.h"

namespace {
// 1 at program start, so a fresh process draws the same sequence.
uint32_t g_seed = 1;
}  // namespace

int32_t Rand_Next() {
  // Unsigned 32-bit arithmetic wraps modulo 2^32 on every platform.
  g_seed = g_seed * 1103515245u + 12345u;
  return static_cast<int32_t>((g_seed >> 16) & 0x7FFFu);
}

void Rand_SetSeed(uint32_t seed) {
  g_seed = seed;
}

uint32_t Rand_GetSeed() {
  return g_seed;
}
