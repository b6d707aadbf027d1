// Arcs, pies and chords run counter-clockwise on screen from the first
// radial point to the second; coincident points give the whole ellipse.
#include <gtest/gtest.h>

#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

// Pixels of a colour in each quadrant around the centre (8, 8) of the box
// (0, 0, 17, 17): top right, top left, bottom left, bottom right. Pixels on
// the two axes count for no quadrant.
struct Quadrants {
  int32_t n[4] = {};
};

class RasterArcTest : public RasterTest {
 protected:
  void SetUp() override { Reset(17, 17); }

  Quadrants Count(ColorRef c) const {
    Quadrants q;
    for (int32_t y = 0; y < 17; ++y) {
      for (int32_t x = 0; x < 17; ++x) {
        if (Pixel(x, y) != c || x == 8 || y == 8) continue;
        q.n[x > 8 ? (y < 8 ? 0 : 3) : (y < 8 ? 1 : 2)]++;
      }
    }
    return q;
  }
};

// Radial points: right, top, left, bottom of the centre, far outside.
constexpr GdiPoint kRight{30, 8}, kTop{8, -20}, kLeft{-20, 8}, kBottom{8, 30};

TEST_F(RasterArcTest, ArcsRunCounterClockwiseFromStartToEnd) {
  struct Case {
    GdiPoint start, end;
    bool quadrant[4];  // top right, top left, bottom left, bottom right
  };
  const Case cases[] = {
      {kRight, kTop, {true, false, false, false}},
      {kTop, kRight, {false, true, true, true}},
      {kLeft, kBottom, {false, false, true, false}},
      {kBottom, kLeft, {true, true, false, true}},
      {kTop, kBottom, {false, true, true, false}},
      {kRight, kRight, {true, true, true, true}},     // the same ray: the whole ellipse
      {{20, 2}, {32, -4}, {true, true, true, true}},  // points on one ray
  };
  for (const Case& c : cases) {
    Fill(kWhite);
    Gdi_Arc(dc, 0, 0, 17, 17, c.start.x, c.start.y, c.end.x, c.end.y);
    const Quadrants q = Count(kBlack);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(q.n[i] > 0, c.quadrant[i]) << c.start.x << "," << c.start.y << " to " << c.end.x
                                           << "," << c.end.y << " quadrant " << i;
    }
  }
}

TEST_F(RasterArcTest, PiesAndChordsFillTheirRegion) {
  Brush(Gdi_CreateSolidBrush(kRed));
  NullPen();
  Gdi_Pie(dc, 0, 0, 17, 17, kRight.x, kRight.y, kTop.x, kTop.y);
  const Quadrants pie = Count(kRed);
  EXPECT_GT(pie.n[0], 30);
  EXPECT_EQ(pie.n[1] + pie.n[2] + pie.n[3], 0);

  Fill(kWhite);
  Gdi_Chord(dc, 0, 0, 17, 17, kRight.x, kRight.y, kTop.x, kTop.y);
  const Quadrants chord = Count(kRed);
  EXPECT_GT(chord.n[0], 0);
  EXPECT_LT(chord.n[0], pie.n[0]);  // the chord cuts off the triangle at the centre
  EXPECT_EQ(Pixel(9, 7), kWhite);
  EXPECT_EQ(chord.n[1] + chord.n[2] + chord.n[3], 0);
}

TEST_F(RasterArcTest, TheArcLiesOnTheEllipseOfTheSameBox) {
  Gdi_Arc(dc, 0, 0, 17, 17, kRight.x, kRight.y, kTop.x, kTop.y);
  const std::vector<std::string> arc = Picture();
  Fill(kWhite);
  NullBrush();
  Gdi_Ellipse(dc, 0, 0, 17, 17);
  const std::vector<std::string> ellipse = Picture();
  int32_t off = 0;
  for (int32_t y = 0; y < 17; ++y) {
    for (int32_t x = 0; x < 17; ++x) off += arc[y][x] == '#' && ellipse[y][x] != '#';
  }
  EXPECT_LE(off, 2);
}

}  // namespace
