// The fixed-metric font engine: exact, machine-independent text metrics.
#include <new>

#include "platform/gdi/gdi_font_engine.h"

namespace {

// Gives a font metrics worked out from its pixel height and the width asked for, with no real font
// behind them. Realize allocates this record as the engine's handle, Advances reads the width back
// for each byte of text, and Release frees it.
struct FixedFont {
  int32_t advance;
};

void* Realize(const GdiLogFont* font, int32_t deviceHeight, int32_t deviceWidth, GdiTextMetric* m) {
  const int32_t px = GdiFixedFont_PixelHeight(deviceHeight);
  auto* f = new (std::nothrow) FixedFont;
  if (!f) return nullptr;
  f->advance = deviceWidth > 0 ? deviceWidth : (px + 1) / 2;
  *m = GdiTextMetric{};
  m->height = px;
  // For height -11, px is 11: the advance is 6, the ascent (88 + 5) / 10 = 9. Taking the descent
  // by subtraction (2) keeps the two summing exactly to the height.
  m->ascent = (px * 8 + 5) / 10;
  m->descent = px - m->ascent;
  m->aveCharWidth = f->advance;
  m->maxCharWidth = f->advance;
  m->weight = font->weight ? font->weight : kFwNormal;
  m->firstChar = 0x20;
  m->lastChar = 0xFF;
  m->defaultChar = '?';
  m->breakChar = ' ';
  m->italic = font->italic;
  m->underlined = font->underline;
  m->struckOut = font->strikeOut;
  m->pitchAndFamily = font->pitchAndFamily;
  m->charSet = font->charSet;
  return f;
}

void Release(void* handle) {
  delete static_cast<FixedFont*>(handle);
}

void Advances(void* handle, const char*, int32_t length, int32_t* out) {
  const int32_t advance = static_cast<FixedFont*>(handle)->advance;
  for (int32_t i = 0; i < length; ++i) out[i] = advance;
}

const GdiFontEngine kFixedEngine = {"fixed", Realize, Release, Advances, nullptr, nullptr};

}  // namespace

const GdiFontEngine* GdiFixedFont_Engine() {
  return &kFixedEngine;
}

int32_t GdiFixedFont_PixelHeight(int32_t deviceHeight) {
  if (deviceHeight < 0) return -deviceHeight;
  return deviceHeight > 0 ? deviceHeight : 16;
}
