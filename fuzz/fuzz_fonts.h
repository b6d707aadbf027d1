// The font table the program builds before it starts the engine, from a
// fixed list of faces (those the install scripts provide), so that a fuzz
// target's readers match stored font references against installed fonts,
// by face, by flags and by the nearest match, the same on every machine.
#pragma once

#include <cstdint>
#include <cstdio>

#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi_types.h"

namespace fuzz_fonts_detail {

struct Face {
  uint8_t pass;  // the character set the catalogue lists it under
  const char* face;
  uint8_t charSet;
  uint8_t pitchAndFamily;
  int32_t weight;
  uint8_t italic;
};

constexpr uint8_t kSwiss = kVariablePitch | kFfSwiss;
constexpr uint8_t kRomanFamily = kVariablePitch | kFfRoman;
constexpr uint8_t kMono = kFixedPitch | kFfModern;
constexpr uint8_t kDecor = kVariablePitch | kFfDecorative;
constexpr uint8_t kScriptFamily = kVariablePitch | kFfScript;

constexpr Face kFaces[] = {
    {kGreekCharset, "DejaVu Sans", kGreekCharset, kSwiss, 400, 0},
    {kGreekCharset, "DejaVu Serif", kGreekCharset, kRomanFamily, 400, 0},
    {kGreekCharset, "DejaVu Sans Mono", kGreekCharset, kMono, 400, 0},
    {kGreekCharset, "DejaVu Sans Light", kGreekCharset, kSwiss, 200, 0},
    {kGreekCharset, "DejaVu Serif Bold Italic", kGreekCharset, kRomanFamily, 700, 1},
    {kGreekCharset, "Noto Sans Math", kGreekCharset, kSwiss, 400, 0},
    {kSymbolCharset, "Symbol", kSymbolCharset, kDecor, 400, 0},
    {kDefaultCharset, "Z003", 0, kScriptFamily, 400, 1},
};

inline void Enumerate(uint8_t charSet, FontFaceSink sink, void* context) {
  for (const Face& f : kFaces) {
    if (f.pass != charSet) continue;
    FontFace face{};
    std::snprintf(face.face, sizeof face.face, "%s", f.face);
    face.charSet = f.charSet;
    face.pitchAndFamily = f.pitchAndFamily;
    face.weight = f.weight;
    face.italic = f.italic;
    face.fontType = kFontTypeTrueType;
    sink(&face, context);
  }
}

inline constexpr FontCatalog kCatalog = {Enumerate};

}  // namespace fuzz_fonts_detail

// Builds the table from the fixed faces: 1, or 0 when it could not be built.
inline int32_t Fuzz_BuildFontTable() {
  Font_SetCatalog(&fuzz_fonts_detail::kCatalog);
  return Font_BuildTable();
}
