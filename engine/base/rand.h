// The engine's own pseudo-random generator. Its seed can be saved and
// restored so that random placements repeat exactly.
#pragma once

#include <cstdint>

// Next value in 0..32767.
int32_t Rand_Next();
void Rand_SetSeed(uint32_t seed);
uint32_t Rand_GetSeed();
