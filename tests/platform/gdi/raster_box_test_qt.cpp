// GDI's box and last-pixel rules on the raster backend.
#include <gtest/gtest.h>

#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

using Rows = std::vector<std::string>;

class RasterBoxTest : public RasterTest {
 protected:
  void SetUp() override { Reset(8, 6); }
};

TEST_F(RasterBoxTest, LinesLeaveOutTheirLastPixel) {
  struct Case {
    GdiPoint from, to;
    Rows picture;
  };
  const Case cases[] = {
      {{1, 1}, {5, 1}, {"........", ".####...", "........", "........", "........", "........"}},
      {{5, 1}, {1, 1}, {"........", "..####..", "........", "........", "........", "........"}},
      {{1, 0}, {1, 4}, {".#......", ".#......", ".#......", ".#......", "........", "........"}},
      {{1, 4}, {1, 0}, {"........", ".#......", ".#......", ".#......", ".#......", "........"}},
      {{0, 0}, {4, 4}, {"#.......", ".#......", "..#.....", "...#....", "........", "........"}},
      {{4, 4}, {0, 0}, {"........", ".#......", "..#.....", "...#....", "....#...", "........"}},
      {{0, 4}, {4, 0}, {"........", "...#....", "..#.....", ".#......", "#.......", "........"}},
      {{4, 0}, {0, 4}, {"....#...", "...#....", "..#.....", ".#......", "........", "........"}},
      {{3, 3}, {3, 3}, {"........", "........", "........", "........", "........", "........"}},
  };
  for (const Case& c : cases) {
    Fill(kWhite);
    Gdi_MoveToEx(dc, c.from.x, c.from.y, nullptr);
    Gdi_LineTo(dc, c.to.x, c.to.y);
    EXPECT_EQ(Picture(), c.picture)
        << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
  }
}

TEST_F(RasterBoxTest, PolylineJointsAreDrawnOnce) {
  Pen(kPsSolid, 0, kCyan);
  Gdi_SetROP2(dc, kR2XorPen);
  const GdiPoint ring[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}};
  Gdi_Polyline(dc, ring, 5);
  EXPECT_EQ(Picture(),
            (Rows{"........", ".RRRRRR.", ".R....R.", ".R....R.", ".RRRRRR.", "........"}));
}

TEST_F(RasterBoxTest, ShapesStayInsideTheirBoxAndShrinkWithoutAPen) {
  struct Case {
    const char* name;
    bool pen;
    int32_t shape;  // 0 rectangle, 1 ellipse
    Rows picture;
  };
  const Case cases[] = {
      {"rectangle",
       true,
       0,
       {"........", ".#####..", ".#RRR#..", ".#RRR#..", ".#####..", "........"}},
      {"rectangle without pen",
       false,
       0,
       {"........", ".RRRR...", ".RRRR...", ".RRRR...", "........", "........"}},
      {"ellipse",
       true,
       1,
       {"........", "..###...", ".#RRR#..", ".#RRR#..", "..###...", "........"}},
  };
  for (const Case& c : cases) {
    Fill(kWhite);
    Brush(Gdi_CreateSolidBrush(kRed));
    if (c.pen) {
      Pen(kPsSolid, 0, kBlack);
    } else {
      NullPen();
    }
    if (c.shape == 0) {
      Gdi_Rectangle(dc, 1, 1, 6, 5);
    } else {
      Gdi_Ellipse(dc, 1, 1, 6, 5);
    }
    EXPECT_EQ(Picture(), c.picture) << c.name;
  }
}

}  // namespace
