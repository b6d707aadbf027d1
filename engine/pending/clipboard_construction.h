// The clipboard's construction format: what Copy puts on the clipboard and
// Paste reads back, a tool body with the bounds of the objects copied. Until
// the clipboard formats exist, the body is kept here in memory.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// Takes the block (Mem_Alloc) over; the one held before is freed.
void ClipConstruction_Put(void* block, uint32_t size, const ShortRect* bounds);
// A copy of the block held (Mem_Alloc, the caller's), or null when none is
// held or memory runs out.
void* ClipConstruction_Get(uint32_t* size, ShortRect* bounds);
// 1 while a construction is held.
int32_t ClipConstruction_Held();
// Frees the block held (engine exit, tests).
void ClipConstruction_Clear();
