/*
 * Keeps the colour menu's palette and current colour, converts colours between their stored, style
 * and hue forms, and picks or blends colours for display. The installed palette and the menu's 16
 * colours are separate state: installing a palette copies its colours into the menu array, which
 * stays valid after the palette is freed. The highlight choice rests on Win_RgbToHsl, and light
 * and dark are told apart by the plain sum of the three channels. The remaining conversions work
 * on their arguments alone.
 */
#include "platform/colors.h"

#include <cstdlib>
#include <cstring>

#include "engine/base/mem.h"
#include "platform/host.h"

namespace {

constexpr ColorRef kDefaultColors[kMenuColorCount] = {
    Win_Rgb(0, 0, 0),        // black
    Win_Rgb(255, 0, 0),      // red
    Win_Rgb(255, 128, 0),    // orange
    Win_Rgb(255, 255, 0),    // yellow
    Win_Rgb(0, 255, 0),      // green
    Win_Rgb(0, 255, 255),    // cyan
    Win_Rgb(0, 0, 255),      // blue
    Win_Rgb(255, 0, 255),    // magenta
    Win_Rgb(138, 102, 217),  // violet
    Win_Rgb(128, 0, 128),    // purple
    Win_Rgb(0, 128, 0),      // dark green
    Win_Rgb(0, 0, 128),      // navy
    Win_Rgb(128, 0, 0),      // maroon
    Win_Rgb(192, 133, 74),   // tan
    Win_Rgb(192, 192, 192),  // silver
    Win_Rgb(128, 128, 128),  // grey
};

// Owned here once installed; Win_SetColorPalette frees it when another takes its place.
ColorPalette* g_installed = nullptr;
// Starts as the defaults, so the menus have colours before any palette is installed.
ColorRef g_menuColors[kMenuColorCount] = {
    kDefaultColors[0],  kDefaultColors[1],  kDefaultColors[2],  kDefaultColors[3],
    kDefaultColors[4],  kDefaultColors[5],  kDefaultColors[6],  kDefaultColors[7],
    kDefaultColors[8],  kDefaultColors[9],  kDefaultColors[10], kDefaultColors[11],
    kDefaultColors[12], kDefaultColors[13], kDefaultColors[14], kDefaultColors[15],
};
bool g_hasSelectionColor = false;
ColorRef g_selectionColor = 0;

uint32_t ChannelSum(ColorRef c) {
  return Win_Red(c) + Win_Green(c) + Win_Blue(c);
}

// 2400 / d or 1200 / d for a hue distance on the 240-step circle.
int32_t HueScore(int32_t numerator, int32_t candidateHue, int32_t hue) {
  // Hues 230 and 10 differ by 220, which becomes 20 the short way round, so a numerator of 2400
  // scores 120. Equal hues count as distance 1, which avoids a division by zero and gives the
  // highest score.
  int32_t d = std::abs(candidateHue - hue);
  if (d > 120) d = 240 - d;
  if (d == 0) d = 1;
  return numerator / d;
}

// Whether a colour's hue means something for the choice of the hot colour.
bool HueCounts(int32_t saturation, int32_t lightness) {
  // Colours that are nearly grey, very dark or very light are left out, because their hue is
  // hardly visible.
  return saturation >= 40 && lightness >= 40 && lightness <= 200;
}

}  // namespace

ColorPalette* Win_NewPalette(uint32_t count) {
  const size_t header = sizeof(ColorPalette);
  // Header and colours share one allocation, so a single Mem_Free releases both; kMemZero makes
  // the colours black.
  auto* block = static_cast<uint8_t*>(
      Mem_Alloc(header + sizeof(ColorRef) * static_cast<size_t>(count), kMemZero));
  if (!block) return nullptr;
  auto* palette = reinterpret_cast<ColorPalette*>(block);
  palette->count = count;
  palette->colors = reinterpret_cast<ColorRef*>(block + header);
  return palette;
}

void Win_FreePalette(ColorPalette* palette) {
  Mem_Free(palette);
}

ColorPalette* Win_NewDefaultPalette() {
  ColorPalette* palette = Win_NewPalette(kMenuColorCount);
  if (palette) std::memcpy(palette->colors, kDefaultColors, sizeof kDefaultColors);
  return palette;
}

void Win_SetColorPalette(ColorPalette* palette) {
  // Installing the same palette again must not free it, because its colours are read just below.
  if (g_installed && g_installed != palette) Win_FreePalette(g_installed);
  g_installed = palette;
  // A palette of fewer than 16 colours replaces just the first entries and leaves the later menu
  // colours as they were.
  if (palette) Win_CopyColors(palette->colors, g_menuColors, palette->count);
}

ColorPalette* Win_GetColorPalette() {
  return g_installed;
}

const ColorRef* Win_MenuColors() {
  return g_menuColors;
}

void Win_CopyColors(const ColorRef* source, ColorRef* destination, uint32_t count) {
  // The cap keeps a larger palette from running past the 16-entry menu array.
  if (count > kMenuColorCount) count = kMenuColorCount;
  std::memmove(destination, source, sizeof(ColorRef) * count);
}

ColorRef Win_DefaultPaletteColor(uint32_t index) {
  return index < kMenuColorCount ? kDefaultColors[index] : 0;
}

void Win_SetSelectionColor(const ColorRef* color) {
  g_hasSelectionColor = color != nullptr;
  g_selectionColor = color ? *color : 0;
}

bool Win_GetSelectionColor(ColorRef* color) {
  // A null pointer is allowed and merely asks whether a colour is set.
  if (g_hasSelectionColor && color) *color = g_selectionColor;
  return g_hasSelectionColor ? 1 : 0;
}

void Win_DefaultObjectColors(ColorRef out[kObjectColorCount]) {
  Win_DefaultObjectColorsFor(Host_GetWindowColor(), out);
}

void Win_DefaultObjectColorsFor(ColorRef window, ColorRef out[kObjectColorCount]) {
  out[0] = Win_Rgb(255, 0, 0);
  out[1] = Win_Rgb(0, 0, 128);
  out[2] = Win_Rgb(0, 128, 0);
  out[3] = Win_Rgb(255, 255, 0);
  out[4] = Win_Rgb(128, 0, 128);
  out[5] = Win_Rgb(128, 0, 0);
  out[6] = Win_Rgb(255, 0, 255);
  out[7] = window;
  out[8] = Win_Rgb(192, 192, 192);
  // White sums to 765 and gets black ink; pure blue sums to 255 and gets white.
  const ColorRef ink = ChannelSum(window) >= 288 ? Win_Rgb(0, 0, 0) : Win_Rgb(255, 255, 255);
  out[9] = out[10] = out[11] = ink;
}

// Lightness averages the largest and smallest channel, while saturation is their difference
// relative to the largest. Orange (255, 128, 0) gives lightness 120, saturation 240 and hue 20:
// 128 / 255 is about 0.502, times 40 and truncated.
void Win_RgbToHsl(int32_t red, int32_t green, int32_t blue, int32_t* hue, int32_t* saturation,
                  int32_t* lightness) {
  int32_t mx = red > green ? red : green;
  if (blue > mx) mx = blue;
  int32_t mn = red < green ? red : green;
  if (blue < mn) mn = blue;
  if (lightness) *lightness = (mn + mx) * 120 / 255;
  if (mx == 0) {
    if (saturation) *saturation = 0;
    if (hue) *hue = 0;
    return;
  }
  if (saturation) *saturation = (mx - mn) * 240 / mx;
  if (!hue) return;
  if (mx == mn) {  // a grey: the hue means nothing
    *hue = 0;
    return;
  }
  const double range = mx - mn;
  double h;
  // Each sector of the hue circle is 2 units wide, centred on 0 for red, 2 for green and 4 for
  // blue. Magenta ties red with blue and takes the red branch: -1, raised to 5 below, gives hue
  // 200.
  if (red == mx) {
    h = (green - blue) / range;
  } else if (green == mx) {
    h = (blue - red) / range + 2;
  } else {
    h = (red - green) / range + 4;
  }
  if (h < 0) h += 6;
  *hue = static_cast<int32_t>(h * 40);
}

void Win_PickHighlightColors(ColorRef background, ColorRef selection, ColorRef* contrast,
                             ColorRef* hot) {
  if (contrast) {
    *contrast = ChannelSum(background) < 288 ? Win_Rgb(255, 255, 255) : Win_Rgb(0, 0, 0);
  }
  int32_t hb, sb, lb, hs, ss, ls;
  Win_RgbToHsl(Win_Red(background), Win_Green(background), Win_Blue(background), &hb, &sb, &lb);
  Win_RgbToHsl(Win_Red(selection), Win_Green(selection), Win_Blue(selection), &hs, &ss, &ls);
  struct Candidate {
    ColorRef color;
    int32_t hue;
    int32_t score;
  };
  // The starting scores rank the candidates when hues do not decide: with a grey background and a
  // grey selection, red wins with 0.
  Candidate candidates[3] = {
      {Win_Rgb(255, 0, 0), 0, 0},
      {Win_Rgb(255, 0, 255), 200, 5},
      {Win_Rgb(0, 255, 255), 120, 10},
  };
  Candidate* best = nullptr;
  // A high score means closeness to a colour already on the page, so the lowest wins, and the
  // background weighs twice as much as the selection. On white with a blue selection (hue 160),
  // red scores 15, magenta 35 and cyan 40, so red is chosen.
  for (Candidate& c : candidates) {
    if (HueCounts(sb, lb)) c.score += HueScore(2400, c.hue, hb);
    if (HueCounts(ss, ls)) c.score += HueScore(1200, c.hue, hs);
    if (!best || c.score < best->score) best = &c;
  }
  if (hot) *hot = best->color;
}

void Win_ReadColor(ColorRef* color, const uint8_t bytes[3]) {
  *color = Win_Rgb(bytes[0], bytes[1], bytes[2]);
}

void Win_WriteColor(uint8_t bytes[3], ColorRef color) {
  bytes[0] = static_cast<uint8_t>(Win_Red(color));
  bytes[1] = static_cast<uint8_t>(Win_Green(color));
  bytes[2] = static_cast<uint8_t>(Win_Blue(color));
}

// The top byte is ignored, since it is no part of the colour.
int Win_SameColor(ColorRef a, ColorRef b) {
  return ((a ^ b) & 0xFFFFFF) == 0 ? 1 : 0;
}

// Black becomes 1, 1, 1, which keeps it distinct from a red field of 0, the mark for no colour.
void Win_ColorToStyleChannels(const ColorRef* color, int16_t* red, int16_t* green, int16_t* blue) {
  *red = static_cast<int16_t>(Win_Red(*color) + 1);
  *green = static_cast<int16_t>(Win_Green(*color) + 1);
  *blue = static_cast<int16_t>(Win_Blue(*color) + 1);
}

ColorRef Win_StyleChannelsToColor(int16_t red, int16_t green, int16_t blue) {
  if (red <= 0) return kNoStyleColor;
  return Win_Rgb(static_cast<uint32_t>(red - 1), static_cast<uint32_t>(green - 1),
                 static_cast<uint32_t>(blue - 1));
}

// Weight 256 keeps the colour and 0 gives the target. With weight 64, a channel of 0 over a target
// of 255 becomes 255 * 192 >> 8 = 191. The colour's top byte passes through unchanged.
void Win_BlendColorOver(ColorRef* color, int32_t weight, int32_t extreme, ColorRef background) {
  ColorRef target = background;
  if (extreme) target = ChannelSum(background) > 256 ? Win_Rgb(255, 255, 255) : Win_Rgb(0, 0, 0);
  const int32_t w = weight;
  auto mix = [w](uint32_t t, uint32_t c) {
    return static_cast<uint32_t>(
        (static_cast<int32_t>(t) * (256 - w) + static_cast<int32_t>(c) * w) >> 8);
  };
  *color = Win_Rgb(mix(Win_Red(target), Win_Red(*color)), mix(Win_Green(target), Win_Green(*color)),
                   mix(Win_Blue(target), Win_Blue(*color))) |
           (*color & 0xFF000000u);
}
