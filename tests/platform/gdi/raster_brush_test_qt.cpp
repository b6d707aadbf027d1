// Hatch and pattern brushes with a moved origin in both background modes,
// and styled pens whose gaps take the background colour in opaque mode.
#include <gtest/gtest.h>

#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

using Rows = std::vector<std::string>;

class RasterBrushTest : public RasterTest {
 protected:
  void SetUp() override { Reset(10, 10); }
};

// A cross hatch has its lines on row 0 and column 0 of its 8 x 8 cell; the
// brush origin moves the cell. Filling through FillRect (the layer's own
// pixel code) and through a shape (QPainter, or the layer's mask when the
// gaps are transparent) must agree; the gaps take the white background
// colour in opaque mode and keep the blue destination in transparent mode.
TEST_F(RasterBrushTest, HatchFollowsTheBrushOriginInBothBackgroundModes) {
  const Rows atOrigin = {"##########", "#.......#.", "#.......#.", "#.......#.", "#.......#.",
                         "#.......#.", "#.......#.", "#.......#.", "##########", "#.......#."};
  const Rows moved = {"...#......", "...#......", "##########", "...#......", "...#......",
                      "...#......", "...#......", "...#......", "...#......", "...#......"};
  for (int32_t mode : {kBkOpaque, kBkTransparent}) {
    for (int32_t way = 0; way < 2; ++way) {
      for (int32_t moveOrigin = 0; moveOrigin < 2; ++moveOrigin) {
        Fill(kBlue);
        GdiObject* hatch = Gdi_CreateHatchBrush(kHsCross, kBlack);
        Gdi_SetBkMode(dc, mode);
        Gdi_SetBrushOrgEx(dc, moveOrigin ? 3 : 0, moveOrigin ? 2 : 0, nullptr);
        if (way == 0) {
          const GdiRect all{0, 0, 10, 10};
          Gdi_FillRect(dc, &all, hatch);
        } else {
          Brush(hatch);
          hatch = nullptr;
          NullPen();
          Gdi_Rectangle(dc, 0, 0, 11, 11);
        }
        Gdi_DeleteObject(hatch);
        Rows expect = moveOrigin ? moved : atOrigin;
        if (mode == kBkTransparent && way == 1) {
          for (std::string& row : expect) {
            for (char& c : row) c = c == '.' ? 'B' : c;
          }
        }
        EXPECT_EQ(Picture(), expect) << (way ? "shape" : "FillRect") << " mode " << mode;
      }
    }
  }
}

TEST_F(RasterBrushTest, HatchGapsDependOnTheBackgroundModeAndGoThroughTheOperation) {
  struct Case {
    int32_t mode;
    int32_t rop;
    ColorRef line, gap;  // on a blue destination with a white background colour
  };
  const Case cases[] = {
      {kBkOpaque, kR2CopyPen, kRed, kWhite},
      {kBkTransparent, kR2CopyPen, kRed, kBlue},
      // A masking hatch over a white background colour leaves its gaps alone.
      {kBkOpaque, kR2MaskPen, kBlack, kBlue},
      {kBkTransparent, kR2MaskPen, kBlack, kBlue},
      {kBkOpaque, kR2XorPen, kMagenta, kYellow},
      {kBkTransparent, kR2XorPen, kMagenta, kBlue},
  };
  for (const Case& c : cases) {
    Fill(kBlue);
    Brush(Gdi_CreateHatchBrush(kHsDiagCross, kRed));
    NullPen();
    Gdi_SetBkMode(dc, c.mode);
    Gdi_SetBkColor(dc, kWhite);
    Gdi_SetROP2(dc, c.rop);
    const GdiPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    Gdi_Polygon(dc, square, 4);
    EXPECT_EQ(Pixel(0, 0), c.line) << c.mode << " " << c.rop;  // on the diagonals
    EXPECT_EQ(Pixel(7, 0), c.line) << c.mode << " " << c.rop;
    EXPECT_EQ(Pixel(3, 0), c.gap) << c.mode << " " << c.rop;
    EXPECT_EQ(Pixel(1, 4), c.gap) << c.mode << " " << c.rop;
  }
}

TEST_F(RasterBrushTest, MonochromePatternTakesTextAndBackgroundColours) {
  // Rows of 16 bits; only the first byte of each is used: a checkerboard.
  const uint8_t rows[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  GdiObject* mono = Gdi_CreateBitmap(8, 8, 1, 1, rows);
  GdiObject* pattern = Gdi_CreatePatternBrush(mono);
  Gdi_DeleteObject(mono);
  Gdi_SetTextColor(dc, kRed);
  Gdi_SetBkColor(dc, kGreen);
  const GdiRect r{0, 0, 4, 2};
  Gdi_FillRect(dc, &r, pattern);
  Gdi_SetBrushOrgEx(dc, 1, 0, nullptr);
  const GdiRect r2{0, 2, 4, 3};
  Gdi_FillRect(dc, &r2, pattern);
  // Patterns paint both colours whatever the background mode.
  Gdi_SetBkMode(dc, kBkTransparent);
  Brush(pattern);
  NullPen();
  Gdi_Rectangle(dc, 0, 3, 5, 5);
  // 1 bits (the pixels of 0xAA at x = 0, 2, ...) are the background colour.
  EXPECT_EQ(Picture(0, 0, 4, 4), (Rows{"GRGR", "RGRG", "RGRG", "GRGR"}));
}

TEST_F(RasterBrushTest, StyledPensFillTheirGapsOnlyInOpaqueMode) {
  struct Case {
    int32_t mode;
    int32_t rop;
    const char* row;
  };
  const Case cases[] = {
      {kBkOpaque, kR2CopyPen, "RRR...RRRB"},  // the last pixel is left out
      {kBkTransparent, kR2CopyPen, "RRRBBBRRRB"},
      {kBkOpaque, kR2XorPen, "MMMYYYMMMB"},
      {kBkOpaque, kR2MaskPen, "###BBB###B"},
  };
  for (const Case& c : cases) {
    Fill(kBlue);
    Pen(kPsDot, 0, kRed);
    Gdi_SetBkMode(dc, c.mode);
    Gdi_SetROP2(dc, c.rop);
    Gdi_MoveToEx(dc, 0, 1, nullptr);
    Gdi_LineTo(dc, 9, 1);
    EXPECT_EQ(Picture(0, 1, 10, 2)[0], c.row) << c.mode << " " << c.rop;
  }
}

TEST_F(RasterBrushTest, WidePensAreSolidAndInsideFramePensStayInside) {
  Pen(kPsDot, 3, kRed);  // wider than a pixel: drawn solid
  Gdi_MoveToEx(dc, 1, 4, nullptr);
  Gdi_LineTo(dc, 8, 4);
  for (int32_t x = 2; x < 8; ++x) EXPECT_EQ(Pixel(x, 4), kRed) << x;

  Fill(kWhite);
  Pen(kPsInsideFrame, 3, kBlack);
  NullBrush();
  Gdi_Rectangle(dc, 1, 1, 9, 9);
  EXPECT_EQ(Picture(),
            (Rows{"..........", ".########.", ".########.", ".########.", ".###..###.",
                  ".###..###.", ".########.", ".########.", ".########.", ".........."}));
}

}  // namespace
