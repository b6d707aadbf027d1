/*
 * Pins the generator's exact outputs, range and seed arithmetic, so replays from a saved seed stay
 * identical.
 */
#include "engine/base/rand.h"

#include <gtest/gtest.h>

TEST(Rand, SequenceFromSeedOne) {
  Rand_SetSeed(1);
  // The seed becomes 1103527590, and its bits 16 to 30 are 16838.
  EXPECT_EQ(Rand_Next(), 16838);
  EXPECT_EQ(Rand_Next(), 5758);
  EXPECT_EQ(Rand_Next(), 10113);
}

TEST(Rand, SavedSeedRepeatsAndWrapsModulo32Bits) {
  Rand_SetSeed(0xFFFFFFFFu);
  const uint32_t saved = Rand_GetSeed();
  int32_t first[8];
  for (int32_t& v : first) {
    v = Rand_Next();
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 32767);
  }
  // Passes only if the seed is the generator's whole state.
  Rand_SetSeed(saved);
  for (int32_t v : first) EXPECT_EQ(Rand_Next(), v);
  // seed * 1103515245 + 12345 mod 2^32 from 0xFFFFFFFF
  Rand_SetSeed(0xFFFFFFFFu);
  Rand_Next();
  EXPECT_EQ(Rand_GetSeed(), 0xFFFFFFFFu * 1103515245u + 12345u);
}
