// Antialiased drawing on a raster DC: logical coordinates, the clip, and
// ordinary drawing between smoothed calls staying aliased.
#include <gtest/gtest.h>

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

}  // namespace
