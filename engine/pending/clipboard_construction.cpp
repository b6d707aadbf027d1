/*
 * Holds one construction block with its size and bounds. Put takes ownership and replaces all
 * three together, Get hands out copies, and Clear is a Put of nothing.
 */
#include "engine/pending/clipboard_construction.h"

#include <cstring>

#include "engine/base/mem.h"

namespace {

void* g_block = nullptr;
uint32_t g_size = 0;
ShortRect g_bounds = kShortRectEmpty;

}  // namespace

void ClipConstruction_Put(void* block, uint32_t size, const ShortRect* bounds) {
  // Putting the held block again must not free it, or g_block would dangle.
  if (block != g_block) Mem_Free(g_block);
  g_block = block;
  g_size = block ? size : 0;
  g_bounds = bounds ? *bounds : kShortRectEmpty;
}

void* ClipConstruction_Get(uint32_t* size, ShortRect* bounds) {
  *size = 0;
  if (bounds) *bounds = g_bounds;
  if (!g_block) return nullptr;
  // An empty block still gets one byte, so null keeps meaning none held or out of memory.
  void* copy = Mem_Alloc(g_size ? g_size : 1, 0);
  if (!copy) return nullptr;
  std::memcpy(copy, g_block, g_size);
  *size = g_size;
  return copy;
}

int32_t ClipConstruction_Held() {
  return g_block != nullptr;
}

void ClipConstruction_Clear() {
  ClipConstruction_Put(nullptr, 0, nullptr);
}
