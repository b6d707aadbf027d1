#include "engine/pending/clipboard_construction.h"

#include "engine/doc/sketch.h"

namespace {

Sketch* g_copy = nullptr;
ShortRect g_bounds = kShortRectEmpty;

}  // namespace

void ClipConstruction_Put(Sketch* copy, const ShortRect* bounds) {
  if (copy != g_copy) Sketch_Free(g_copy);
  g_copy = copy;
  g_bounds = bounds ? *bounds : kShortRectEmpty;
}

Sketch* ClipConstruction_Get(ShortRect* bounds) {
  if (bounds) *bounds = g_bounds;
  return g_copy;
}

void ClipConstruction_Clear() {
  ClipConstruction_Put(nullptr, nullptr);
}
