// Colours: the colour menu's palette, the stored and text-style forms of a
// colour, the choice of a view's highlight colours and the blend the
// renderers use for faded looks. Colours are 0x00BBGGRR values.
#pragma once

#include <cstdint>

using ColorRef = uint32_t;

constexpr ColorRef Win_Rgb(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}
constexpr uint32_t Win_Red(ColorRef c) {
  return c & 0xFF;
}
constexpr uint32_t Win_Green(ColorRef c) {
  return (c >> 8) & 0xFF;
}
constexpr uint32_t Win_Blue(ColorRef c) {
  return (c >> 16) & 0xFF;
}

// What Win_StyleChannelsToColor answers for a style without a colour.
constexpr ColorRef kNoStyleColor = 0x10000;
constexpr uint32_t kMenuColorCount = 16;

// One block from the engine's allocator: the count, then that many colours.
struct ColorPalette {
  uint32_t count;
  ColorRef* colors;  // points just past the header, inside the same block
};

// A palette of count colours (all black), or null when memory ran out.
ColorPalette* Win_NewPalette(uint32_t count);
void Win_FreePalette(ColorPalette* palette);
// A new palette of the 16 default colours, or null.
ColorPalette* Win_NewDefaultPalette();
// Frees the installed palette and installs this one (or none); a palette
// given is copied (its first 16 colours at most) into the menu colours, which
// stay as they were for null.
void Win_SetColorPalette(ColorPalette* palette);
ColorPalette* Win_GetColorPalette();
// The 16 colours the colour menus show.
const ColorRef* Win_MenuColors();
// Copies min(count, 16) colours.
void Win_CopyColors(const ColorRef* source, ColorRef* destination, uint32_t count);
// The default colour for index 0..15.
ColorRef Win_DefaultPaletteColor(uint32_t index);

// The colour shown as current in the colour menus: set, or cleared by null.
void Win_SetSelectionColor(const ColorRef* color);
// 1 and *color when there is one, else 0.
bool Win_GetSelectionColor(ColorRef* color);

// The default colours of the colour classes (points, straight objects,
// circles, interiors, loci, graphs, selection, background, further ones).
constexpr int kObjectColorCount = 12;
void Win_DefaultObjectColors(ColorRef out[kObjectColorCount]);
// The same for a given window colour.
void Win_DefaultObjectColorsFor(ColorRef window, ColorRef out[kObjectColorCount]);

// Hue 0..239, saturation 0..240, lightness 0..240; each output may be null.
void Win_RgbToHsl(int32_t red, int32_t green, int32_t blue, int32_t* hue, int32_t* saturation,
                  int32_t* lightness);
// A view's contrast colour (white on dark backgrounds, else black) and hot
// colour (red, magenta or cyan: the one that stands out most against the
// page's background and selection colours).
void Win_PickHighlightColors(ColorRef background, ColorRef selection, ColorRef* contrast,
                             ColorRef* hot);

// Stored colours: three bytes red, green, blue.
void Win_ReadColor(ColorRef* color, const uint8_t bytes[3]);
void Win_WriteColor(uint8_t bytes[3], ColorRef color);
int Win_SameColor(ColorRef a, ColorRef b);  // 1 when the low 24 bits agree

// Text styles keep each channel plus 1; a red field of 0 or below means no
// colour of its own.
void Win_ColorToStyleChannels(const ColorRef* color, int16_t* red, int16_t* green, int16_t* blue);
ColorRef Win_StyleChannelsToColor(int16_t red, int16_t green, int16_t blue);

// Moves each channel c of *color to (target * (256 - w) + c * w) >> 8, w in
// 0..256. The target is the background, or with extreme set white when the
// background's red + green + blue is above 256, else black.
void Win_BlendColorOver(ColorRef* color, int32_t weight, int32_t extreme, ColorRef background);
// Win_BlendColor, the same over the current page's background, is in
// engine/model/current_sketch.h.
