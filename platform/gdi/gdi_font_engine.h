// Font engines: what turns a font as asked for (GdiLogFont) into metrics and
// character advances on a device. A DC has one engine; the layer realises a
// font object on it lazily and keeps the result with the object until the
// object is deleted or realised at another size or on another engine.
//
// Two engines: the fixed-metric engine below (every character as wide as
// half the pixel height, rounded up; ascent 0.8 of the height; no internal
// leading; glyphs drawn as solid boxes), so that layout tests are exact on
// any machine; and the engine over the desktop's fonts
// (gdi_qt_font_qt.h). Engines work in device pixels.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi_types.h"

struct GdiFontEngine {
  const char* name;
  // Realises the font at a height already mapped to device pixels (the sign
  // kept: negative the em height, positive the cell height, 0 the default)
  // and a width in device pixels (0 for the face's own). Fills the metrics
  // in device pixels and answers the engine's handle, or null. An engine
  // may hand the same handle to every realisation of the same font at the
  // same size; each is released once.
  void* (*realize)(const GdiLogFont* font, int32_t deviceHeight, int32_t deviceWidth,
                   GdiTextMetric* metrics);
  void (*release)(void* handle);
  // The advance of each byte of the text, in device pixels.
  void (*advances)(void* handle, const char* text, int32_t length, int32_t* out);
  // Draws a run with its first character's left edge at x and its baseline
  // at y, through a painter only the raster backend knows (opaque here).
  // Null: the raster backend draws every character but the space as a solid
  // box of its advance less one pixel, from the baseline up by the ascent.
  void (*draw)(void* handle, void* painter, int32_t x, int32_t y, const char* text, int32_t length,
               ColorRef color);
  // 1 when every pixel `draw` can set for the run lies inside the rectangle
  // (device pixels), so that clipping to it would change nothing; 0 when
  // it may not or the engine cannot tell. Null: the engine cannot tell.
  int32_t (*inkInside)(void* handle, int32_t x, int32_t y, const char* text, int32_t length,
                       const GdiRect* rect);
};

const GdiFontEngine* GdiFixedFont_Engine();

// The pixel height the fixed-metric engine gives a font height (0 gives 16).
int32_t GdiFixedFont_PixelHeight(int32_t deviceHeight);
