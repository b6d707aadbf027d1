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
// an edge, partly off the surface, far down a tall one, under a clip of the
// device or not. Each is compared with the same arc drawn whole near the
// top-left corner, pixel for pixel.
TEST_F(RasterArcTest, ArcsDrawTheSamePixelsAnywhereOnTheSurface) {
  enum Kind { kArcKind, kPieKind, kChordKind };
  struct Case {
    Kind kind;
    GdiPoint start, end;  // relative to the box's top-left corner (box 31 x 31)
    GdiPoint at;          // where the box is drawn
    bool clipped;         // a clip rectangle over the box's lower left part
  };
  const GdiPoint right{60, 15}, up{15, -40}, left{-40, 12}, down{17, 60};
  const Case cases[] = {
      {kArcKind, right, up, {0, 150}, false},     {kArcKind, up, right, {-9, -12}, false},
      {kArcKind, left, down, {37, 280}, false},   {kArcKind, down, left, {0, 0}, true},
      {kArcKind, right, left, {61, 160}, true},   {kPieKind, right, up, {5, 151}, false},
      {kPieKind, up, right, {-8, -10}, true},     {kPieKind, left, right, {63, 275}, false},
      {kChordKind, up, down, {2, 3}, false},      {kChordKind, down, up, {40, 290}, true},
      {kChordKind, right, down, {-4, 200}, true},
  };
  constexpr int32_t kWidth = 80, kHeight = 320, kReference = 20, kSize = 31;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at " << c.at.x << "," << c.at.y);
    auto draw = [&](GdiPoint at) {
      Reset(kWidth, kHeight);
      Pen(kPsSolid, 0, kBlack);
      Brush(Gdi_CreateSolidBrush(kRed));
      if (c.clipped) Gdi_IntersectClipRect(dc, at.x, at.y + 12, at.x + 20, at.y + kSize);
      const int32_t x0 = at.x, y0 = at.y, x1 = at.x + kSize, y1 = at.y + kSize;
      const int32_t sx = x0 + c.start.x, sy = y0 + c.start.y, ex = x0 + c.end.x, ey = y0 + c.end.y;
      if (c.kind == kArcKind) Gdi_Arc(dc, x0, y0, x1, y1, sx, sy, ex, ey);
      if (c.kind == kPieKind) Gdi_Pie(dc, x0, y0, x1, y1, sx, sy, ex, ey);
      if (c.kind == kChordKind) Gdi_Chord(dc, x0, y0, x1, y1, sx, sy, ex, ey);
      return Picture();
    };
    const std::vector<std::string> reference = draw({kReference, kReference});
    const std::vector<std::string> moved = draw(c.at);
    int32_t pixels = 0, drawn = 0;
    for (int32_t y = -2; y < kSize + 2; ++y) {
      if (c.at.y + y < 0 || c.at.y + y >= kHeight) continue;
      for (int32_t x = -2; x < kSize + 2; ++x) {
        if (c.at.x + x < 0 || c.at.x + x >= kWidth) continue;
        ++pixels;
        const char want = reference[kReference + y][kReference + x];
        EXPECT_EQ(moved[c.at.y + y][c.at.x + x], want) << "pixel " << x << "," << y;
        drawn += want != '.';
      }
    }
    EXPECT_GT(pixels, 200);
    EXPECT_GT(drawn, 2);  // something was drawn to compare
  }
}

}  // namespace
