// Antialiased drawing on a raster DC: logical coordinates, the clip,
// ordinary drawing between smoothed calls staying aliased, and a disc drawn
// in one call giving the pixels of its fill and outline drawn apart, and
// level lines drawn in parts giving the pixels of whole lines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_smooth.h"
#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

class RasterSmoothTest : public RasterTest {
 protected:
  // Pixels that are neither white nor black: the antialiased edge.
  int32_t Grey() const { return Width() * Height() - Count(kWhite) - Count(kBlack); }
};

TEST_F(RasterSmoothTest, SmoothedShapesBlendAndOrdinaryDrawingStaysSharp) {
  ASSERT_EQ(GdiSmooth_DrawEllipse(dc, 2.3, 2.3, 9.4, 9.4, 1.0f, kBlack, 0), 1);
  EXPECT_GT(Grey(), 10);
  Fill(kWhite);
  Gdi_MoveToEx(dc, 1, 14, nullptr);
  Gdi_LineTo(dc, 14, 1);                         // between two smoothed calls
  GdiSmooth_FillRect(dc, 20, 20, 1, 1, kBlack);  // outside: nothing
  EXPECT_EQ(Grey(), 0);
  EXPECT_EQ(Count(kBlack), 13);
}

TEST_F(RasterSmoothTest, SmoothedDrawingFollowsTheMappingAndTheClip) {
  Gdi_SetMapMode(dc, kMmAnisotropic);
  Gdi_SetWindowExtEx(dc, 1, 1, nullptr);
  Gdi_SetViewportExtEx(dc, 2, 2, nullptr);
  Gdi_SetViewportOrgEx(dc, 1, 0, nullptr);
  Gdi_IntersectClipRect(dc, 0, 0, 3, 8);     // device x below 7
  GdiSmooth_FillRect(dc, 1, 1, 4, 2, kRed);  // device (3, 2) to (11, 6)
  EXPECT_EQ(Pixel(3, 2), kRed);
  EXPECT_EQ(Pixel(6, 5), kRed);
  EXPECT_EQ(Pixel(7, 3), kWhite);  // clipped
  EXPECT_EQ(Pixel(2, 3), kWhite);
  EXPECT_EQ(Pixel(3, 6), kWhite);
  EXPECT_EQ(Count(kRed), 4 * 4);
}

TEST_F(RasterSmoothTest, DashedSmoothLinesLeaveGaps) {
  GdiSmooth_DrawLine(dc, 0, 4.5, 16, 4.5, 1.0f, kBlack, 1);  // dashes of 6, gaps of 4
  int32_t dark = 0;
  for (int32_t x = 0; x < 16; ++x) dark += Pixel(x, 4) == kBlack;
  EXPECT_GE(dark, 10);
  EXPECT_LE(dark, 12);
  EXPECT_EQ(Pixel(7, 4), kWhite);
}

// Points are drawn as discs: the one call must leave every pixel as the
// fill followed by the outline would, over any background, at any place
// (partly off the surface too), under a clip and a mapping.
TEST_F(RasterSmoothTest, DiscInOneCallGivesTheFillAndOutlinePixels) {
  struct Case {
    const char* what;
    int32_t background;  // 0 white, 1 black, 2 mixed colours
    ColorRef fill;
    ColorRef outline;
    double radius;
    float width;
    int32_t clip;  // 0 none, 1 a rectangle, 2 two rectangles
    int32_t scaled;
  } cases[] = {
      {"plain point", 0, kRed, kBlack, 2, 1, 0, 0},
      {"on black", 1, 0x3366CC, 0xFFFFFF, 2, 1, 0, 0},
      {"over colours", 2, 0x12AB7F, 0x800000, 2, 1, 0, 0},
      {"large, emphasised", 2, kBlue, kMagenta, 4, 1, 0, 0},
      {"hot outline", 2, kGreen, 0x0000FF, 4, 3, 0, 0},
      {"same colours", 0, 0x7F7F7F, 0x7F7F7F, 2, 1, 0, 0},
      {"clipped", 2, kYellow, kBlack, 4, 1, 1, 0},
      {"clipped to two", 2, 0x406080, 0xC0A020, 4, 3, 2, 0},
      {"scaled", 2, kCyan, kBlack, 2, 1, 0, 1},
      {"scaled and clipped", 1, 0xFEDCBA, 0x010203, 4, 1, 2, 1},
  };
  constexpr int32_t kSize = 24;
  Reset(kSize, kSize);
  GdiObject* other = Gdi_CreateBitmap(kSize, kSize, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("test");
  options.fontEngine = GdiFixedFont_Engine();
  GdiDc* disc = GdiRaster_CreateDc(other, &options);
  for (const Case& c : cases) {
    for (GdiDc* d : {dc, disc}) {
      Gdi_SaveDC(d);
      if (c.scaled) {
        Gdi_SetMapMode(d, kMmAnisotropic);
        Gdi_SetWindowExtEx(d, 4, 4, nullptr);
        Gdi_SetViewportExtEx(d, 5, 5, nullptr);
        Gdi_SetViewportOrgEx(d, 1, -2, nullptr);
      }
      if (c.clip == 1) Gdi_IntersectClipRect(d, 3, 2, 15, 13);
      if (c.clip == 2) {
        // Two bands beside each other, in device pixels.
        GdiObject* region = Gdi_CreateRectRgn(3, 2, 8, 13);
        region->rects.push_back({10, 2, 15, 13});
        Gdi_SelectClipRgn(d, region);
        Gdi_DeleteObject(region);
      }
    }
    // Centres on a grid of fractional places from beyond the left and top
    // edges to beyond the right and bottom ones.
    for (int32_t i = 0; i < 11; ++i) {
      for (int32_t j = 0; j < 11; ++j) {
        const double cx = -2.7 + i * 2.93, cy = -3.1 + j * 2.87;
        // The same background on both surfaces, straight into their pixels.
        for (GdiObject* bitmap : {surface, other}) {
          uint32_t s = 2654435761u * uint32_t(i * 11 + j + 1);
          for (int32_t k = 0; k < kSize * kSize; ++k) {
            s = s * 1664525u + 1013904223u;
            bitmap->pixels[k] = 0xFF000000u | (c.background == 0   ? 0xFFFFFFu
                                               : c.background == 1 ? 0u
                                                                   : s >> 8);
          }
        }
        const double r = c.radius;
        EXPECT_EQ(GdiSmooth_FillEllipse(dc, cx - r, cy - r, 2 * r, 2 * r, c.fill), 1);
        EXPECT_EQ(GdiSmooth_DrawEllipse(dc, cx - r, cy - r, 2 * r, 2 * r, c.width, c.outline, 0),
                  1);
        EXPECT_EQ(
            GdiSmooth_DrawDisc(disc, cx - r, cy - r, 2 * r, 2 * r, c.fill, c.width, c.outline), 1);
        EXPECT_EQ(0, std::memcmp(surface->pixels, other->pixels, kSize * kSize * 4))
            << c.what << " at " << cx << ", " << cy;
      }
    }
    Gdi_RestoreDC(dc, -1);
    Gdi_RestoreDC(disc, -1);
  }
  Gdi_DeleteDC(disc);
  Gdi_DeleteObject(other);
}

// Anti-aliased one-pixel lines along a row of pixel centres are drawn as
// their two ends and the whole pixels between; the pixels are those of the
// line drawn whole. Each case draws a few lines over each other both ways
// on a coloured surface and compares every pixel: ends on whole, half and
// odd fractions of a pixel, either way along the row, short and long,
// partly off the surface, under a clip, and the lines that stay whole
// (off the pixel centres, wider, dashed, under a mapping).
TEST_F(RasterSmoothTest, SplitLevelLinesDrawThePixelsOfWholeLines) {
  constexpr int32_t kWidth = 120, kHeight = 24;
  Reset(kWidth, kHeight);
  const double starts[] = {10, 10.5, 10.25, 10.015625, 10.984375, 10.3, 10.7, -3.4, 0.5, 113.6};
  const double lengths[] = {3.9, 4, 4.2, 5.5, 17, 36.75, -4, -6.3, -25.5, 80, 200};
  enum Variant { kPlain, kWidthZero, kOffCentre, kWide, kDashed, kClipped, kMapped, kVariants };
  uint32_t seed = 7;
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % uint32_t(n));
  };
  int32_t cases = 0, split = 0, wrong = 0;
  for (const double start : starts) {
    for (const double length : lengths) {
      for (int32_t variant = 0; variant < kVariants; ++variant) {
        const uint32_t caseSeed = seed;
        auto draw = [&](int32_t shortcuts) {
          seed = caseSeed;
          FillArea(0, 0, kWidth, kHeight, 0x3070A0);
          Gdi_SaveDC(dc);
          if (variant == kClipped) Gdi_IntersectClipRect(dc, 13, 2, 40, 20);
          if (variant == kMapped) Gdi_SetViewportOrgEx(dc, 1, 0, nullptr);
          GdiRaster_TestShortcuts(shortcuts);
          for (int32_t i = 0; i < 4; ++i) {
            const double x = start + i * 1.75,
                         y = (i & 1 ? 6 : 11) + (variant == kOffCentre ? 0.25 : 0.5);
            const ColorRef color = ColorRef(next(1 << 24));
            const float width = variant == kWidthZero ? 0.0f : variant == kWide ? 2.0f : 1.0f;
            GdiSmooth_DrawLine(dc, x, y, x + length * (i == 3 ? -1 : 1), y, width, color,
                               variant == kDashed ? 1 : 0);
          }
          const int32_t n = GdiRaster_TestShortcuts(1);
          Gdi_RestoreDC(dc, -1);
          return n;
        };
        draw(0);
        const QImage whole = GdiRaster_Image(surface).copy();
        split += draw(1);
        ++cases;
        if (GdiRaster_Image(surface) != whole && ++wrong <= 5) {
          ADD_FAILURE() << "from " << start << " length " << length << " variant " << variant;
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << cases;
  // Both ways were taken.
  EXPECT_GT(split, cases);
  EXPECT_LT(split, 4 * cases);
}

}  // namespace
