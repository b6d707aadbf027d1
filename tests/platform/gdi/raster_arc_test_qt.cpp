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

// An arc's pixels do not depend on where on the surface it is drawn: near
// the top or bottom edge, partly off the surface, far down a tall one, under
// a clip of the device or not. Each is compared with the same arc drawn
// whole near the top, row for row.
TEST_F(RasterArcTest, ArcsDrawTheSamePixelsAnywhereOnTheSurface) {
  enum Kind { kArcKind, kPieKind, kChordKind };
  struct Case {
    Kind kind;
    GdiPoint start, end;  // relative to the box's top-left corner (box 31 x 31)
    int32_t top;          // where the box is drawn
    bool clipped;         // a clip rectangle over the box's lower left part
  };
  const GdiPoint right{60, 15}, up{15, -40}, left{-40, 12}, down{17, 60};
  const Case cases[] = {
      {kArcKind, right, up, 150, false},    {kArcKind, up, right, -12, false},
      {kArcKind, left, down, 280, false},   {kArcKind, down, left, 0, true},
      {kArcKind, right, left, 160, true},   {kPieKind, right, up, 151, false},
      {kPieKind, up, right, -20, true},     {kPieKind, left, right, 275, false},
      {kChordKind, up, down, 3, false},     {kChordKind, down, up, 290, true},
      {kChordKind, right, down, 200, true},
  };
  constexpr int32_t kHeight = 320, kReference = 20, kSize = 31;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " top " << c.top);
    auto draw = [&](int32_t top) {
      Reset(40, kHeight);
      Pen(kPsSolid, 0, kBlack);
      Brush(Gdi_CreateSolidBrush(kRed));
      if (c.clipped) Gdi_IntersectClipRect(dc, 0, top + 12, 20, top + kSize);
      const int32_t sx = c.start.x, sy = top + c.start.y, ex = c.end.x, ey = top + c.end.y;
      if (c.kind == kArcKind) Gdi_Arc(dc, 0, top, kSize, top + kSize, sx, sy, ex, ey);
      if (c.kind == kPieKind) Gdi_Pie(dc, 0, top, kSize, top + kSize, sx, sy, ex, ey);
      if (c.kind == kChordKind) Gdi_Chord(dc, 0, top, kSize, top + kSize, sx, sy, ex, ey);
      return Picture();
    };
    const std::vector<std::string> reference = draw(kReference);
    const std::vector<std::string> moved = draw(c.top);
    int32_t rows = 0, drawn = 0;
    for (int32_t y = -2; y < kSize + 2; ++y) {
      if (c.top + y < 0 || c.top + y >= kHeight) continue;
      ++rows;
      EXPECT_EQ(moved[c.top + y], reference[kReference + y]) << "row " << y;
      for (char p : reference[kReference + y]) drawn += p != '.';
    }
    EXPECT_GT(rows, 8);
    EXPECT_GT(drawn, 2);  // something was drawn to compare
  }
}

}  // namespace
