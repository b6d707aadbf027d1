// What the drawing layer reaches above itself: the platform start and stop
// start and stop anti-aliased drawing, and text drawn for a dimmed owner
// takes the renderers' dimmed look. The row is defined with the tables
// (engine/tables/platform_hooks.cpp), which name the functions of the
// layers above.
#pragma once

#include <cstdint>

#include "platform/colors.h"

struct PlatformHooks {
  int32_t (*smoothStart)();
  void (*smoothStop)();
  // The dimmed look of a colour toward the current page's background.
  void (*fadeDimmed)(ColorRef* color);
};

extern const PlatformHooks g_PlatformHooks;
