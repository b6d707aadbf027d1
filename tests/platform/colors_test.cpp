/*
 * Exercises palettes, menu and selection colours, hue conversion, highlight choice, stored forms
 * and blending against worked values. The tests on the host fixture change state that outlives a
 * call: the installed palette, the menu colours, the selection colour, the host's window colour
 * and the current page. The plain tests pass their inputs as arguments, except for one blend that
 * counts on no page being current.
 */
#include "platform/colors.h"

#include <gtest/gtest.h>

#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "tests/support/fake_host.h"

namespace {

constexpr ColorRef kWhite = Win_Rgb(255, 255, 255);
constexpr ColorRef kBlack = Win_Rgb(0, 0, 0);
constexpr ColorRef kRed = Win_Rgb(255, 0, 0);
constexpr ColorRef kMagenta = Win_Rgb(255, 0, 255);
constexpr ColorRef kCyan = Win_Rgb(0, 255, 255);
constexpr ColorRef kGrey = Win_Rgb(128, 128, 128);

using ColorsTest = HostTest;

TEST_F(ColorsTest, DefaultPaletteHoldsTheSixteenMenuColours) {
  ColorPalette* p = Win_NewDefaultPalette();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->count, 16u);
  for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(p->colors[i], Win_MenuColors()[i]) << i;
  EXPECT_EQ(p->colors[0], kBlack);
  EXPECT_EQ(p->colors[2], Win_Rgb(255, 128, 0));
  EXPECT_EQ(p->colors[8], Win_Rgb(138, 102, 217));
  EXPECT_EQ(p->colors[13], Win_Rgb(192, 133, 74));
  EXPECT_EQ(p->colors[15], kGrey);
  // This palette was never installed, so the test still owns it and has to free it.
  Win_FreePalette(p);
}

TEST_F(ColorsTest, InstallingAPaletteCopiesAtMostSixteenColours) {
  ColorPalette* big = Win_NewPalette(20);
  ASSERT_NE(big, nullptr);
  // Each grey equals its index, so a wrong entry shows which slot it came from.
  for (uint32_t i = 0; i < 20; ++i) big->colors[i] = Win_Rgb(i, i, i);
  Win_SetColorPalette(big);
  EXPECT_EQ(Win_GetColorPalette(), big);
  EXPECT_EQ(Win_MenuColors()[15], Win_Rgb(15, 15, 15));

  // Installing the same palette again must not free it.
  Win_SetColorPalette(big);
  EXPECT_EQ(Win_GetColorPalette()->colors[19], Win_Rgb(19, 19, 19));

  // A short palette changes only its own entries; none leaves the menus.
  ColorPalette* small = Win_NewPalette(2);
  small->colors[0] = kRed;
  small->colors[1] = kCyan;
  Win_SetColorPalette(small);  // frees `big`
  EXPECT_EQ(Win_MenuColors()[1], kCyan);
  EXPECT_EQ(Win_MenuColors()[2], Win_Rgb(2, 2, 2));
  Win_SetColorPalette(nullptr);
  EXPECT_EQ(Win_GetColorPalette(), nullptr);
  // Red came from the short palette: removing the palette does not bring back earlier menu
  // colours.
  EXPECT_EQ(Win_MenuColors()[0], kRed);
}

TEST_F(ColorsTest, CurrentMenuColourCanBeSetAndCleared) {
  ColorRef c = 0;
  EXPECT_EQ(Win_GetSelectionColor(&c), 0);
  const ColorRef blue = Win_Rgb(0, 0, 255);
  Win_SetSelectionColor(&blue);
  EXPECT_EQ(Win_GetSelectionColor(&c), 1);
  EXPECT_EQ(c, blue);
  Win_SetSelectionColor(nullptr);
  EXPECT_EQ(Win_GetSelectionColor(&c), 0);
}

// Entry 7 is the window colour itself. Entries 9 to 11 contrast with it: the checks expect white
// at a channel sum of 287 and black at 288.
TEST_F(ColorsTest, DefaultObjectColoursFollowTheWindowColour) {
  ColorRef out[kObjectColorCount];
  Win_DefaultObjectColors(out);
  EXPECT_EQ(out[0], kRed);
  EXPECT_EQ(out[6], kMagenta);
  EXPECT_EQ(out[7], kWhite);
  EXPECT_EQ(out[11], kBlack);

  host.windowColor = Win_Rgb(96, 96, 95);  // sum 287: dark
  Win_DefaultObjectColors(out);
  EXPECT_EQ(out[7], host.windowColor);
  EXPECT_EQ(out[9], kWhite);
  host.windowColor = Win_Rgb(96, 96, 96);  // sum 288
  Win_DefaultObjectColors(out);
  EXPECT_EQ(out[10], kBlack);
}

// All three results run from 0 to 240, and greys get hue and saturation 0. The last row fits these
// sums, rounded down: hue 160 + 40 * (138 - 102) / 115 = 172, saturation 240 * 115 / 217 = 127,
// lightness 240 * (217 + 102) / 510 = 150. Saturation is thus relative to the largest channel.
TEST(Colors, RgbToHsl) {
  struct Case {
    int32_t r, g, b, h, s, l;
  };
  const Case cases[] = {
      {255, 0, 0, 0, 240, 120},     {255, 0, 255, 200, 240, 120},
      {0, 255, 255, 120, 240, 120}, {0, 255, 0, 80, 240, 120},
      {0, 0, 255, 160, 240, 120},   {255, 255, 0, 40, 240, 120},
      {0, 0, 0, 0, 0, 0},           {128, 128, 128, 0, 0, 120},
      {255, 255, 255, 0, 0, 240},   {138, 102, 217, 172, 127, 150},
  };
  for (const Case& c : cases) {
    // No expected value is negative, so an output left unwritten fails.
    int32_t h = -1, s = -1, l = -1;
    Win_RgbToHsl(c.r, c.g, c.b, &h, &s, &l);
    EXPECT_EQ(h, c.h) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(s, c.s) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(l, c.l) << c.r << "," << c.g << "," << c.b;
  }
  Win_RgbToHsl(10, 20, 30, nullptr, nullptr, nullptr);  // any output may be left out
}

// The lowest score wins. Red, magenta and cyan start at 0, 5 and 10, then gain 2400 / distance to
// the background's hue and 1200 / distance to the selection's, with a distance of at least 1.
// Distances go the short way round a circle of 240, so red (0) and magenta (200) are 40 apart.
// Dark blue (160) gives red 30, magenta 5 + 60 and cyan 10 + 60: red.
TEST(Colors, HotColourStandsOutAgainstBackgroundAndSelection) {
  struct Case {
    ColorRef background, selection, contrast, hot;
  };
  const Case cases[] = {
      // Scores red 0 + 1200/40, magenta 5 + 1200/1, cyan 10 + 1200/80: cyan.
      {kWhite, kMagenta, kBlack, kCyan},
      // Grey everywhere: nothing is added and red keeps the lowest start.
      {kWhite, kGrey, kBlack, kRed},
      {kBlack, kBlack, kWhite, kRed},
      // Red background: red 2400 + 30, magenta 5 + 60 + 1200, cyan 10 + 20 + 15.
      {kRed, kMagenta, kWhite, kCyan},
      // Yellow (hue 40): red 60, magenta 5 + 30, cyan 10 + 30.
      {Win_Rgb(255, 255, 0), kGrey, kBlack, kMagenta},
      // Cyan (hue 120): red 20, magenta 5 + 30, cyan 10 + 2400.
      {kCyan, kGrey, kBlack, kRed},
      // Dark backgrounds get white for contrast.
      {Win_Rgb(0, 0, 128), kGrey, kWhite, kRed},
  };
  for (const Case& c : cases) {
    ColorRef contrast = 1, hot = 1;
    Win_PickHighlightColors(c.background, c.selection, &contrast, &hot);
    EXPECT_EQ(contrast, c.contrast) << std::hex << c.background;
    EXPECT_EQ(hot, c.hot) << std::hex << c.background << " " << c.selection;
  }
}

// The first stored byte is red and lands in the low byte. The top byte of a colour is neither
// written nor compared.
TEST(Colors, StoredAndStyleForms) {
  const uint8_t bytes[3] = {0x12, 0x34, 0x56};
  ColorRef c = 0;
  Win_ReadColor(&c, bytes);
  EXPECT_EQ(c, 0x563412u);
  uint8_t out[3] = {};
  Win_WriteColor(out, c | 0xFF000000u);
  EXPECT_EQ(out[0], 0x12);
  EXPECT_EQ(out[1], 0x34);
  EXPECT_EQ(out[2], 0x56);
  EXPECT_EQ(Win_SameColor(c, c | 0x7F000000u), 1);
  EXPECT_EQ(Win_SameColor(c, c ^ 1), 0);

  int16_t r, g, b;
  const ColorRef color = Win_Rgb(0, 128, 255);
  // Style channels are stored one higher, 1 to 256, which leaves a red of 0 or less to mean no
  // colour.
  Win_ColorToStyleChannels(&color, &r, &g, &b);
  EXPECT_EQ(r, 1);
  EXPECT_EQ(g, 129);
  EXPECT_EQ(b, 256);
  EXPECT_EQ(Win_StyleChannelsToColor(r, g, b), color);
  EXPECT_EQ(Win_StyleChannelsToColor(0, 5, 5), kNoStyleColor);
  EXPECT_EQ(Win_StyleChannelsToColor(-7, 5, 5), kNoStyleColor);
  // 257 - 1 = 256, which becomes 0 in 8 bits.
  EXPECT_EQ(Win_StyleChannelsToColor(257, 1, 1), Win_Rgb(0, 0, 0));  // cut to 8 bits
}

// The weight is the colour's share out of 256: at 128 over white, red is (200 * 128 + 255 * 128) /
// 256 = 227, rounded down. The last two backgrounds differ by one step of blue, sums 257 and 256,
// and fall on either side of the light and dark limit.
TEST(Colors, BlendMovesEachChannelTowardTheTarget) {
  struct Case {
    ColorRef color;
    int32_t weight;
    int32_t extreme;
    ColorRef background;
    ColorRef expected;
  };
  const Case cases[] = {
      {Win_Rgb(200, 100, 0), 256, 0, kWhite, Win_Rgb(200, 100, 0)},
      {Win_Rgb(200, 100, 0), 0, 0, Win_Rgb(1, 2, 3), Win_Rgb(1, 2, 3)},
      {Win_Rgb(200, 100, 0), 128, 0, kWhite, Win_Rgb(227, 177, 127)},
      // Extreme: white over a light background, black over a dark one.
      {Win_Rgb(200, 100, 0), 128, 1, Win_Rgb(100, 100, 57), Win_Rgb(227, 177, 127)},
      {Win_Rgb(200, 100, 0), 128, 1, Win_Rgb(100, 100, 56), Win_Rgb(100, 50, 0)},
  };
  for (const Case& c : cases) {
    ColorRef color = c.color;
    Win_BlendColorOver(&color, c.weight, c.extreme, c.background);
    EXPECT_EQ(color, c.expected) << std::hex << c.color << " w" << std::dec << c.weight;
  }
  ColorRef color = Win_Rgb(0, 0, 0);
  Win_BlendColor(&color, 0, 0);  // over the page background (white without a page)
  EXPECT_EQ(color, kWhite);
}

TEST_F(ColorsTest, BlendTakesTheCurrentPagesBackground) {
  Sketch* page = Sketch_Create(0, nullptr);
  ASSERT_NE(page, nullptr);
  page->prefs.colors[7] = Win_Rgb(0, 0, 64);  // a dark page
  {
    // The scope closes before the page is freed, so the page is not current when it goes.
    DocSketchScope scope(page);
    ColorRef color = Win_Rgb(200, 100, 0);
    Win_BlendColor(&color, 0, 0);
    EXPECT_EQ(color, Win_Rgb(0, 0, 64));
    // The blend works in place, so the colour must be set again.
    color = Win_Rgb(200, 100, 0);
    Win_BlendColor(&color, 128, 1);  // dark: the extreme is black
    EXPECT_EQ(color, Win_Rgb(100, 50, 0));
  }
  Sketch_Free(page);
}

}  // namespace
