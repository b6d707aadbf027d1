// The sixteen binary raster operations on the raster backend: lines and
// shapes combine each pen and brush pixel with the destination exactly once.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "platform/gdi/gdi_recording.h"
#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

// Each operation as written down in the drawing interface's documentation.
struct Rop {
  // The pen comes first and the destination second. The result is a full 32-bit word, so a
  // complement also sets the top byte, and callers mask it with 0xFFFFFF before comparing it with
  // a pixel.
  int32_t code;
  std::function<uint32_t(uint32_t, uint32_t)> f;
};
const Rop kRops[] = {
    {kR2Black, [](uint32_t, uint32_t) { return 0u; }},
    {kR2NotMergePen, [](uint32_t p, uint32_t d) { return ~(p | d); }},
    {kR2MaskNotPen, [](uint32_t p, uint32_t d) { return ~p & d; }},
    {kR2NotCopyPen, [](uint32_t p, uint32_t) { return ~p; }},
    {kR2MaskPenNot, [](uint32_t p, uint32_t d) { return p & ~d; }},
    {kR2Not, [](uint32_t, uint32_t d) { return ~d; }},
    {kR2XorPen, [](uint32_t p, uint32_t d) { return p ^ d; }},
    {kR2NotMaskPen, [](uint32_t p, uint32_t d) { return ~(p & d); }},
    {kR2MaskPen, [](uint32_t p, uint32_t d) { return p & d; }},
    {kR2NotXorPen, [](uint32_t p, uint32_t d) { return ~(p ^ d); }},
    {kR2Nop, [](uint32_t, uint32_t d) { return d; }},
    {kR2MergeNotPen, [](uint32_t p, uint32_t d) { return ~p | d; }},
    {kR2CopyPen, [](uint32_t p, uint32_t) { return p; }},
    {kR2MergePenNot, [](uint32_t p, uint32_t d) { return p | ~d; }},
    {kR2MergePen, [](uint32_t p, uint32_t d) { return p | d; }},
    {kR2White, [](uint32_t, uint32_t) { return 0xFFFFFFu; }},
};

// Every bit pairing of pen and destination occurs in each channel.
constexpr ColorRef kDest = 0xAAAAAA;
constexpr ColorRef kPenColor = 0xCCCCCC;
// This too meets the destination in all four bit pairings per channel: 0x0F and 0x33 against 0xAA
// each give 0/0, 0/1, 1/0 and 1/1. An operation that reads the pen therefore gives a different
// colour for pen and brush.
constexpr ColorRef kBrushColor = 0x0F330F;

class RasterRopTest : public RasterTest {
 protected:
  // Reset leaves the surface white, so the test background has to be filled in after it. The loops
  // below repeat the size 12 x 10 as literals and must change with it.
  void SetUp() override {
    Reset(12, 10);
    Fill(kDest);
  }
};

TEST_F(RasterRopTest, EachOperationCombinesLinePixelsWithTheDestination) {
  for (const Rop& rop : kRops) {
    // Fill writes into the bitmap and not through the DC, so the operation left set by the
    // previous round has no effect on the new background.
    Fill(kDest);
    Pen(kPsSolid, 0, kPenColor);
    Gdi_SetROP2(dc, rop.code);
    Gdi_MoveToEx(dc, 1, 1, nullptr);
    // The end point is not drawn: the line covers x 1 to 8, and (9, 1) must keep the destination
    // colour.
    Gdi_LineTo(dc, 9, 1);
    // For kR2MaskPen this is 0xCC & 0xAA = 0x88 in each channel; for kR2NotMergePen it is ~0xEE =
    // 0x11, once the mask has removed the set top byte.
    const ColorRef expect = rop.f(kPenColor, kDest) & 0xFFFFFF;
    EXPECT_EQ(Pixel(1, 1), expect) << GdiRec_Rop2Name(rop.code);
    EXPECT_EQ(Pixel(8, 1), expect) << GdiRec_Rop2Name(rop.code);
    EXPECT_EQ(Pixel(9, 1), kDest) << GdiRec_Rop2Name(rop.code);
    EXPECT_EQ(Pixel(1, 2), kDest) << GdiRec_Rop2Name(rop.code);
  }
}

TEST_F(RasterRopTest, RectanglePenAndBrushPixelsAreDisjoint) {
  for (const Rop& rop : kRops) {
    Fill(kDest);
    Pen(kPsSolid, 0, kPenColor);
    Brush(Gdi_CreateSolidBrush(kBrushColor));
    Gdi_SetROP2(dc, rop.code);
    // Right and bottom are exclusive, so the shape covers x 2 to 7 and y 2 to 6, with a border one
    // pixel wide. With kR2XorPen the border is 0x666666 and the interior 0xA599A5; a brush also
    // applied under the border would turn it into 0x695569.
    Gdi_Rectangle(dc, 2, 2, 8, 7);
    const ColorRef pen = rop.f(kPenColor, kDest) & 0xFFFFFF;
    const ColorRef brush = rop.f(kBrushColor, kDest) & 0xFFFFFF;
    for (int32_t y = 0; y < 10; ++y) {
      for (int32_t x = 0; x < 12; ++x) {
        const bool inside = x >= 2 && x < 8 && y >= 2 && y < 7;
        const bool border = inside && (x == 2 || x == 7 || y == 2 || y == 6);
        const ColorRef expect = !inside ? kDest : border ? pen : brush;
        ASSERT_EQ(Pixel(x, y), expect) << GdiRec_Rop2Name(rop.code) << " at " << x << "," << y;
      }
    }
  }
}

// Ellipses, polygons and pies: every pixel is the destination, the pen's
// result or the brush's result, never both applied on top of each other.
TEST_F(RasterRopTest, CurvedShapesTouchEachPixelOnce) {
  for (const Rop& rop : kRops) {
    for (int32_t shape = 0; shape < 3; ++shape) {
      Fill(kDest);
      Pen(kPsSolid, 0, kPenColor);
      Brush(Gdi_CreateSolidBrush(kBrushColor));
      Gdi_SetROP2(dc, rop.code);
      if (shape == 0) Gdi_Ellipse(dc, 1, 1, 11, 9);
      if (shape == 1) {
        const GdiPoint triangle[] = {{1, 1}, {10, 2}, {3, 8}};
        Gdi_Polygon(dc, triangle, 3);
      }
      // The box is centred on (6, 5), so the two radials run right to (11, 5) and straight up to
      // (6, 0).
      if (shape == 2) Gdi_Pie(dc, 1, 1, 11, 9, 11, 5, 6, 0);
      const ColorRef pen = rop.f(kPenColor, kDest) & 0xFFFFFF;
      const ColorRef brush = rop.f(kBrushColor, kDest) & 0xFFFFFF;
      std::set<ColorRef> seen;
      for (int32_t y = 0; y < 10; ++y) {
        for (int32_t x = 0; x < 12; ++x) seen.insert(Pixel(x, y));
      }
      // The colours are checked without their places, so no exact curve is assumed. Pen and brush
      // applied to one pixel show up as a fourth colour under operations such as kR2XorPen.
      std::set<ColorRef> allowed = {kDest, pen, brush};
      for (ColorRef c : seen) {
        EXPECT_TRUE(allowed.count(c))
            << GdiRec_Rop2Name(rop.code) << " shape " << shape << " made " << std::hex << c;
      }
      // Only kR2Nop gives the destination back for this pen, and then finding that colour would
      // not show that an outline was drawn.
      if (pen != kDest) {
        EXPECT_TRUE(seen.count(pen)) << GdiRec_Rop2Name(rop.code);
      }
    }
  }
}

}  // namespace
