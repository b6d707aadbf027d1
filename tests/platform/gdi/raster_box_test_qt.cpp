// GDI's box and last-pixel rules on the raster backend.
#include <gtest/gtest.h>

#include "tests/platform/gdi/raster_fixture_qt.h"

namespace {

using Rows = std::vector<std::string>;

// Each test starts on an 8 x 6 surface, the size of the literal pictures below: six rows of eight
// letters, with '.' for white, '#' for black and 'R' for red. Tests that need longer lines call
// Reset again with their own size.
class RasterBoxTest : public RasterTest {
 protected:
  void SetUp() override { Reset(8, 6); }
};

// Each segment is drawn in both directions because the pixel left out is the one at the end point,
// so the two pictures differ. From (1,1) to (5,1) the pixels are x = 1 to 4, and the other way x =
// 5 down to 2. A line that ends where it starts draws nothing.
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
  // Cyan XORed onto white gives red, and a second pass gives white again, so a joint drawn twice
  // would show as '.' in the ring. The closing point (1,1) is the last pixel of the fourth segment
  // and is left out there; the first segment has already drawn it.
  Pen(kPsSolid, 0, kCyan);
  Gdi_SetROP2(dc, kR2XorPen);
  const GdiPoint ring[] = {{1, 1}, {6, 1}, {6, 4}, {1, 4}, {1, 1}};
  Gdi_Polyline(dc, ring, 5);
  EXPECT_EQ(Picture(),
            (Rows{"........", ".RRRRRR.", ".R....R.", ".R....R.", ".RRRRRR.", "........"}));
}

// A polyline covers exactly the pixels of LineTo calls through the same
// points: each segment leaves out its last pixel (the next one starts
// there), so joints and reversals are combined with the destination once,
// and a styled pen's pattern runs on across the joints.
TEST_F(RasterBoxTest, APolylineEqualsTheChainOfLinesThroughItsPoints) {
  using Chain = std::vector<GdiPoint>;
  // Reversals make segments overlap. In "right then back left" the first segment covers x = 3 to
  // 19 and the second x = 20 down to 9, so 9 to 19 are hit twice and the turning point 20 once.
  // Both routes must agree on that.
  const struct {
    const char* name;
    Chain points;
  } chains[] = {
      {"two points, rightwards", {{2, 3}, {27, 3}}},
      {"two points, leftwards", {{27, 3}, {2, 3}}},
      {"right then back left", {{3, 4}, {20, 4}, {8, 4}}},
      {"left then back right", {{25, 4}, {6, 4}, {17, 4}}},
      {"down then back up", {{5, 2}, {5, 20}, {5, 9}}},
      {"up, left, down, right", {{26, 21}, {26, 3}, {4, 3}, {4, 19}, {22, 19}}},
      {"the four diagonals", {{14, 2}, {24, 12}, {14, 22}, {4, 12}, {14, 2}}},
      {"the four diagonals the other way", {{14, 2}, {4, 12}, {14, 22}, {24, 12}, {14, 2}}},
      {"steep and shallow slopes", {{2, 2}, {9, 21}, {27, 15}, {20, 1}, {3, 8}}},
      {"a closed square", {{6, 6}, {20, 6}, {20, 18}, {6, 18}, {6, 6}}},
      {"a repeated point inside", {{3, 10}, {12, 10}, {12, 10}, {25, 16}}},
  };
  // With XorPen, Not and NotXorPen a second hit undoes the first, so a pixel drawn twice by one
  // route only shows up. CopyPen alone would hide it.
  const int32_t rops[] = {kR2CopyPen, kR2XorPen, kR2Not, kR2MaskPen, kR2NotXorPen};
  const struct {
    int32_t style;
    int32_t bkMode;
  } pens[] = {{kPsSolid, kBkOpaque},    {kPsDash, kBkOpaque},    {kPsDot, kBkOpaque},
              {kPsDot, kBkTransparent}, {kPsDashDot, kBkOpaque}, {kPsDashDotDot, kBkTransparent}};
  Reset(30, 24);
  for (const auto& chain : chains) {
    for (int32_t rop : rops) {
      for (const auto& pen : pens) {
        const Chain& p = chain.points;
        // Both routes start from a white surface and set the same pen, colours and modes again, so
        // the result depends only on how the points are passed.
        auto draw = [&](bool asPolyline) {
          Fill(kWhite);
          Pen(pen.style, 0, kRed);
          Gdi_SetBkColor(dc, kBlue);
          Gdi_SetBkMode(dc, pen.bkMode);
          Gdi_SetROP2(dc, rop);
          if (asPolyline) {
            Gdi_Polyline(dc, p.data(), static_cast<int32_t>(p.size()));
          } else {
            Gdi_MoveToEx(dc, p[0].x, p[0].y, nullptr);
            // The loop starts at 1 because p[0] is the move. There is no further move, since that
            // would restart a styled pattern.
            for (size_t i = 1; i < p.size(); ++i) Gdi_LineTo(dc, p[i].x, p[i].y);
          }
          return Picture();
        };
        const Rows lines = draw(false);
        EXPECT_EQ(draw(true), lines) << chain.name << ", rop " << rop << ", pen style " << pen.style
                                     << ", mode " << pen.bkMode;
      }
    }
  }
}

TEST_F(RasterBoxTest, StyledLinesRunTheirPatternOnAcrossJointsAndStartAnewAfterAMove) {
  Reset(40, 3);
  auto row = [&]() { return Picture(0, 1, 40, 2)[0]; };
  for (bool leftwards : {false, true}) {
    // x as drawn: leftwards lines run from the right end.
    auto x = [&](int32_t v) { return leftwards ? 39 - v : v; };
    // Leftwards, v becomes 39 - v, so line(1, 38) runs from x = 38 to x = 1 and covers 38 down to
    // 2.
    auto line = [&](int32_t from, int32_t to) {
      Gdi_MoveToEx(dc, x(from), 1, nullptr);
      Gdi_LineTo(dc, x(to), 1);
    };
    for (int32_t style : {kPsDash, kPsDot, kPsDashDot, kPsDashDotDot}) {
      SCOPED_TRACE(testing::Message() << "style " << style << (leftwards ? " leftwards" : ""));
      Fill(kWhite);
      Pen(style, 0, kRed);
      Gdi_SetBkMode(dc, kBkTransparent);
      line(1, 38);
      const std::string straight = row();
      ASSERT_NE(straight.find('.', 2), std::string::npos);  // it has gaps

      // The same line in pieces: as one polyline, and as a chain of lines.
      const int32_t stops[] = {1, 5, 6, 17, 30, 38};
      // The pieces are 4, 1, 11, 13 and 8 pixels long. A pattern restarted at each joint would
      // differ from the straight line: the dotted pen, three on and three off, has a gap at 4 to
      // 6, but a restart at 5 would paint it.
      std::vector<GdiPoint> pieces;
      for (int32_t v : stops) pieces.push_back({x(v), 1});
      Fill(kWhite);
      Gdi_Polyline(dc, pieces.data(), static_cast<int32_t>(pieces.size()));
      EXPECT_EQ(row(), straight);
      Fill(kWhite);
      Gdi_MoveToEx(dc, pieces[0].x, 1, nullptr);
      // The first LineTo goes to the current position, so it draws nothing and must not advance
      // the pattern either.
      for (const GdiPoint& p : pieces) Gdi_LineTo(dc, p.x, 1);
      EXPECT_EQ(row(), straight);

      // A move starts the pattern again: the second half repeats the first.
      Fill(kWhite);
      line(1, 20);
      line(20, 39);
      const std::string split = row();
      // Rightwards, the second line covers x = 20 to 38 and must match the straight line's x = 1
      // to 19. Leftwards it covers 19 down to 1 and must match 38 down to 20, hence the swapped
      // offsets.
      EXPECT_EQ(split.substr(leftwards ? 1 : 20, 19), straight.substr(leftwards ? 20 : 1, 19));
    }
  }
}

// A styled pen outlines a rectangle as the closed polyline along its
// border: the pattern starts on the top-left corner and every border pixel
// is combined with the destination once.
TEST_F(RasterBoxTest, AStyledRectangleIsTheClosedPolylineAlongItsBorder) {
  Reset(30, 24);
  // The last box is 2 x 2, so each of its pixels is a corner.
  const GdiRect boxes[] = {{2, 3, 27, 20}, {5, 5, 9, 22}, {1, 1, 3, 3}};
  for (const GdiRect& b : boxes) {
    for (int32_t style : {kPsDash, kPsDot, kPsDashDot, kPsDashDotDot}) {
      for (int32_t rop : {kR2CopyPen, kR2XorPen}) {
        SCOPED_TRACE(testing::Message() << b.left << "," << b.top << "," << b.right << ","
                                        << b.bottom << " style " << style << " rop " << rop);
        auto prepare = [&]() {
          Fill(kWhite);
          Pen(style, 0, kRed);
          NullBrush();
          Gdi_SetBkColor(dc, kBlue);
          Gdi_SetROP2(dc, rop);
        };
        prepare();
        Gdi_Rectangle(dc, b.left, b.top, b.right, b.bottom);
        const Rows rectangle = Picture();
        // The pattern begins with a dash, so the corner has the pen's colour: red when copied,
        // cyan when red is XORed onto white. Under XOR a corner drawn twice would be white.
        EXPECT_EQ(LetterOf(Pixel(b.left, b.top)), rop == kR2XorPen ? 'C' : 'R');
        prepare();
        // The right and bottom edges lie outside the box, hence the - 1: the box (5,5,9,22) has
        // its far corner at (8,21). The order matters too, because the pattern runs clockwise from
        // the top left.
        const GdiPoint ring[] = {{b.left, b.top},
                                 {b.right - 1, b.top},
                                 {b.right - 1, b.bottom - 1},
                                 {b.left, b.bottom - 1},
                                 {b.left, b.top}};
        Gdi_Polyline(dc, ring, 5);
        EXPECT_EQ(rectangle, Picture());
      }
    }
  }
  // A rectangle one pixel high is one line along it.
  Fill(kWhite);
  Pen(kPsDot, 0, kRed);
  // Transparent mode keeps the gaps white; in opaque mode they would take the blue background
  // colour set above.
  Gdi_SetBkMode(dc, kBkTransparent);
  Gdi_SetROP2(dc, kR2CopyPen);
  Gdi_Rectangle(dc, 1, 1, 12, 2);
  // The box covers x = 1 to 11: three on, three off, three on, and two pixels of the next gap. The
  // final '.' is x = 12, outside the box.
  EXPECT_EQ(Picture(0, 1, 13, 2)[0], ".RRR...RRR...");
}

TEST_F(RasterBoxTest, ShapesStayInsideTheirBoxAndShrinkWithoutAPen) {
  struct Case {
    const char* name;
    bool pen;
    int32_t shape;  // 0 rectangle, 1 ellipse
    Rows picture;
  };
  // The box (1,1,6,5) covers x = 1 to 5 and y = 1 to 4 with a pen. Without one the fill also loses
  // its last column and row, leaving x = 1 to 4 and y = 1 to 3.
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
