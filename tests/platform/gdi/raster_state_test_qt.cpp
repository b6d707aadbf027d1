// Clipping, mapping modes and the saved-state stack on the raster backend,
// and bit-block transfers between raster DCs.
#include <gtest/gtest.h>

#include "tests/platform/gdi/raster_fixture_qt.h"
#include "tests/support/gdi_balance.h"

namespace {

using Rows = std::vector<std::string>;

class RasterStateTest : public RasterTest {
 protected:
  // The size matches the pictures in the tables: six rows of eight letters.
  void SetUp() override { Reset(8, 6); }
};

TEST_F(RasterStateTest, DrawingStaysInsideTheClipRegion) {
  struct Case {
    const char* name;
    // With 2 the region covers x and y 1 to 3 and the rectangle x 2 to 4, y 2 to 3, which leaves x
    // 2 to 3, y 2 to 3.
    int32_t how;  // 0 IntersectClipRect, 1 SelectClipRgn, 2 both, 3 clip then restore
    Rows picture;
  };
  const Case cases[] = {
      {"rectangle", 0, {"........", "........", "..RRR...", "..RRR...", "........", "........"}},
      {"region", 1, {"........", ".RRR....", ".RRR....", ".RRR....", "........", "........"}},
      {"both", 2, {"........", "........", "..RR....", "..RR....", "........", "........"}},
      {"restored", 3, {"RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR", "RRRRRRRR"}},
  };
  for (const Case& c : cases) {
    Fill(kWhite);
    // The state is saved before the clip is narrowed, so the restore below must bring back the
    // unclipped surface.
    if (c.how == 3) Gdi_SaveDC(dc);
    if (c.how != 1) Gdi_IntersectClipRect(dc, 2, 2, 5, 4);
    if (c.how == 1 || c.how == 2) {
      GdiObject* region = Gdi_CreateRectRgn(1, 1, 4, 4);
      if (c.how == 1) {
        Gdi_SelectClipRgn(dc, region);
      } else {
        // A region selected replaces the clip; intersect it again.
        Gdi_SelectClipRgn(dc, region);
        Gdi_IntersectClipRect(dc, 2, 2, 5, 4);
      }
      // The region is deleted before anything is drawn, so the pictures also require that the clip
      // outlives the object it was selected from.
      Gdi_DeleteObject(region);
    }
    if (c.how == 3) Gdi_RestoreDC(dc, -1);
    Brush(Gdi_CreateSolidBrush(kRed));
    NullPen();
    // Without a pen the filled area stops one pixel short of the right and bottom given, so 9 and
    // 7 are needed to cover 8 x 6.
    Gdi_Rectangle(dc, 0, 0, 9, 7);  // the whole surface through QPainter
    EXPECT_EQ(Picture(), c.picture) << c.name;
    // This writes straight to the pixels and ignores the clip still in force, so no red is left
    // over from the first drawing.
    Fill(kWhite);
    GdiObject* red = Gdi_CreateSolidBrush(kRed);
    const GdiRect all{0, 0, 8, 6};
    Gdi_FillRect(dc, &all, red);  // and through the layer's own pixels
    Gdi_DeleteObject(red);
    EXPECT_EQ(Picture(), c.picture) << c.name << " (FillRect)";
    // A null region removes the clip; without this the next case would start inside the present
    // one.
    Gdi_SelectClipRgn(dc, nullptr);
  }
}

TEST_F(RasterStateTest, MappingModesScaleAndMoveWhatIsDrawn) {
  struct Case {
    const char* name;
    int32_t mode;
    GdiSize window, viewport;
    GdiPoint windowOrg, viewportOrg;
    // A device coordinate is (logical - window origin) * viewport extent / window extent +
    // viewport origin. In "text with origins" x runs from 1 - 1 + 3 = 3 to 3 - 1 + 3 = 5, and y
    // likewise from 3 to 5; without a pen the last row and column drop off, which leaves the
    // single pixel (3, 3).
    Rows picture;  // Rectangle(1, 1, 3, 3) with a red brush and no pen
  };
  const Case cases[] = {
      {"text",
       kMmText,
       {1, 1},
       {1, 1},
       {0, 0},
       {0, 0},
       {"........", ".R......", "........", "........", "........", "........"}},
      {"text with origins",
       kMmText,
       {1, 1},
       {1, 1},
       {1, 0},
       {3, 2},
       {"........", "........", "........", "...R....", "........", "........"}},
      {"twice as large",
       kMmAnisotropic,
       {10, 10},
       {20, 20},
       {0, 0},
       {0, 0},
       {"........", "........", "..RRR...", "..RRR...", "..RRR...", "........"}},
      {"wide",
       kMmAnisotropic,
       {10, 10},
       {30, 10},
       {0, 0},
       {0, 0},
       {"........", "...RRRRR", "........", "........", "........", "........"}},
      {"isotropic takes the smaller scale",
       kMmIsotropic,
       {10, 10},
       {30, 20},
       {0, 0},
       {0, 0},
       {"........", "........", "..RRR...", "..RRR...", "..RRR...", "........"}},
  };
  for (const Case& c : cases) {
    Fill(kWhite);
    Gdi_SaveDC(dc);
    // The mode goes first and the window extent before the viewport extent, because isotropic mode
    // fits the viewport to the window's proportions. With 10 x 10 onto 30 x 20 the scales are 3
    // and 2, and 2 is used for both axes.
    Gdi_SetMapMode(dc, c.mode);
    Gdi_SetWindowExtEx(dc, c.window.cx, c.window.cy, nullptr);
    Gdi_SetViewportExtEx(dc, c.viewport.cx, c.viewport.cy, nullptr);
    Gdi_SetWindowOrgEx(dc, c.windowOrg.x, c.windowOrg.y, nullptr);
    Gdi_SetViewportOrgEx(dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
    GdiObject* red = Gdi_CreateSolidBrush(kRed);
    // Selected directly and not with Brush(), which would delete the brush that the saved state
    // still has to bring back.
    Gdi_SelectObject(dc, red);
    Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullPen));
    Gdi_Rectangle(dc, 1, 1, 3, 3);
    // The restore undoes the mapping and also takes the red brush out of the DC, so it has to come
    // before the brush is deleted.
    Gdi_RestoreDC(dc, -1);
    Gdi_DeleteObject(red);
    EXPECT_EQ(Picture(), c.picture) << c.name;
  }
}

TEST_F(RasterStateTest, RestoringAStateBringsBackPenOperationAndClip) {
  Pen(kPsSolid, 0, kBlack);
  GdiBalance balance(dc);
  Gdi_SaveDC(dc);
  GdiObject* red = Gdi_CreatePen(kPsSolid, 0, kRed);
  // Pen() would delete the black pen here, and the restore needs it.
  Gdi_SelectObject(dc, red);
  Gdi_SetROP2(dc, kR2XorPen);
  Gdi_IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_EQ(Gdi_DeleteObject(red), 0);  // selected: not deleted
  Gdi_RestoreDC(dc, -1);
  // The same call that was refused above now succeeds, which shows that the restore released the
  // red pen.
  EXPECT_EQ(Gdi_DeleteObject(red), 1);
  EXPECT_TRUE(balance.Check());
  Gdi_MoveToEx(dc, 0, 2, nullptr);
  Gdi_LineTo(dc, 4, 2);
  // The row needs all three parts restored: the red pen would give R, a black pen under kR2XorPen
  // would leave white as it is, and the 1 x 1 clip would hide row 2 altogether.
  EXPECT_EQ(Picture(0, 2, 8, 3)[0], "####....");
}

// The backend keeps the painter's pen and brush while new ones draw the
// same; a new pen or brush that differs in any part of its look draws as
// itself.
TEST_F(RasterStateTest, EachNewPenAndBrushDrawsItsOwnLook) {
  Reset(16, 6);
  struct Case {
    const char* name;
    int32_t penStyle;  // -1: a rectangle of the brush below, without a pen
    ColorRef color;
    int32_t hatch;  // -1: a solid brush
    const char* row;
  };
  // The order matters, because each case is compared with what the one before it left in the
  // painter. Red dots follow solid red, and the hatch follows a solid brush of the same colour, so
  // a comparison by colour alone would draw the old look again.
  const Case cases[] = {
      {"solid red", kPsSolid, kRed, -1, "RRRRRRRRRRRRRRRR"},
      {"the same again", kPsSolid, kRed, -1, "RRRRRRRRRRRRRRRR"},
      {"red dots", kPsDot, kRed, -1, nullptr},  // gaps: not the solid row
      {"solid blue", kPsSolid, kBlue, -1, "BBBBBBBBBBBBBBBB"},
      {"red brush", -1, kRed, -1, "RRRRRRRRRRRRRRRR"},
      {"red vertical hatch", -1, kRed, kHsVertical, nullptr},
      {"red brush after the hatch", -1, kRed, -1, "RRRRRRRRRRRRRRRR"},
      {"green brush", -1, kGreen, -1, "GGGGGGGGGGGGGGGG"},
  };
  int32_t y = 0;
  for (const Case& c : cases) {
    Fill(kWhite);
    if (c.penStyle >= 0) {
      Pen(c.penStyle, 0, c.color);
      // There are more cases than rows, so the row wraps after 5; the white fill at the top of the
      // loop makes reuse possible.
      Gdi_MoveToEx(dc, 0, y % 6, nullptr);
      Gdi_LineTo(dc, 16, y % 6);
    } else {
      NullPen();
      Brush(c.hatch < 0 ? Gdi_CreateSolidBrush(c.color) : Gdi_CreateHatchBrush(c.hatch, c.color));
      // With no pen, 17 and two rows down give a band of 16 x 1 pixels.
      Gdi_Rectangle(dc, 0, y % 6, 17, y % 6 + 2);
    }
    const std::string row = Picture(0, y % 6, 16, y % 6 + 1)[0];
    if (c.row) {
      EXPECT_EQ(row, c.row) << c.name;
    } else {
      // The exact pattern is left open; the row must only show both a gap and some red.
      EXPECT_NE(row.find('.'), std::string::npos) << c.name << ": " << row;
      EXPECT_NE(row.find('R'), std::string::npos) << c.name << ": " << row;
    }
    ++y;
  }
}

TEST_F(RasterStateTest, BlitsCombineSourcePatternAndDestination) {
  GdiDc* memory = Gdi_CreateCompatibleDC(dc);
  GdiObject* bitmap = Gdi_CreateCompatibleBitmap(dc, 4, 2);
  // The previous bitmap is kept so that the new one can be taken out of the DC before it is
  // deleted.
  GdiObject* old = Gdi_SelectObject(memory, bitmap);
  GdiObject* blue = Gdi_CreateSolidBrush(kBlue);
  const GdiRect all{0, 0, 4, 2};
  Gdi_FillRect(memory, &all, blue);
  Gdi_DeleteObject(blue);
  Fill(kRed);
  // 0xFF0000 | 0x0000FF is 0xFF00FF, so columns 1 to 4 of rows 1 and 2 turn magenta.
  Gdi_BitBlt(dc, 1, 1, 4, 2, memory, 0, 0, kRopSrcPaint);  // red | blue
  Gdi_BitBlt(dc, 2, 3, 2, 1, memory, 0, 0, kRopSrcCopy);
  Brush(Gdi_CreateSolidBrush(kGreen));
  // 0x00FF00 ^ 0x0000FF is 0x00FFFF, yellow, in columns 5 and 6 of rows 4 and 5.
  Gdi_PatBlt(dc, 5, 4, 2, 2, kRopPatInvert);  // green ^ red
  // The whole 4 x 2 source shrinks to two pixels at the left of the last row.
  Gdi_StretchBlt(dc, 0, 5, 2, 1, memory, 0, 0, 4, 2, kRopSrcCopy);
  EXPECT_EQ(Picture(),
            (Rows{"RRRRRRRR", "RMMMMRRR", "RMMMMRRR", "RRBBRRRR", "RRRRRYYR", "BBRRRYYR"}));
  Gdi_SelectObject(memory, old);
  Gdi_DeleteObject(bitmap);
  Gdi_DeleteDC(memory);
}

}  // namespace
