// Arcs, pies and chords run counter-clockwise on screen from the first
// radial point to the second; coincident points give the whole ellipse.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/gdi/gdi_backend.h"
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

// A large arc or pie loses none of its ellipse's pixels: the sector's outer
// edge stays beyond the outline all along, not only at its corners. Each
// lower half is compared with the whole ellipse drawn alone, below the
// centre's row, both by stepping and the general way.
TEST_F(RasterArcTest, LargeArcsAndPiesKeepEveryPixelOfTheirEllipse) {
  const int32_t sizes[] = {601, 801, 1201, 2001};
  for (const int32_t size : sizes) {
    for (const bool pie : {false, true}) {
      for (const int32_t shortcuts : {0, 1}) {
        Reset(size, size);
        if (!pie) NullBrush();
        GdiRaster_TestShortcuts(shortcuts);
        const int32_t c = size / 2;
        if (pie) {
          Gdi_Pie(dc, 0, 0, size, size, -size, c, 2 * size, c);
        } else {
          Gdi_Arc(dc, 0, 0, size, size, -size, c, 2 * size, c);
        }
        const QImage half = GdiRaster_Image(surface).copy();
        Fill(kWhite);
        Gdi_Ellipse(dc, 0, 0, size, size);
        GdiRaster_TestShortcuts(1);
        const QImage ellipse = GdiRaster_Image(surface);
        int32_t lost = 0;
        for (int32_t y = c + 2; y < size; ++y) {
          for (int32_t x = 0; x < size; ++x) lost += ellipse.pixel(x, y) != half.pixel(x, y);
        }
        EXPECT_EQ(lost, 0) << size << (pie ? " pie" : " arc") << " shortcuts " << shortcuts;
      }
    }
  }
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

// One-pixel solid arcs are stepped rather than drawn as the painter's
// ellipse through a sector clip; the general way stays for everything
// else. Each case is drawn both ways on the same surface and every pixel
// compared: boxes of odd and even sizes, circles and near-circles, thin and
// flat ellipses (drawn the general way), centred, near every edge, partly
// and wholly off the surface; sectors tiny, around the axes and the
// diagonals, reversed, all round; pens and clips of every kind the arcs
// meet; then many arcs at random, where an edge now and then passes a
// hair's breadth from a pixel's centre.
TEST_F(RasterArcTest, SteppedArcsDrawThePixelsOfTheGeneralWay) {
  constexpr int32_t kWidth = 150, kHeight = 110;
  enum Variant { kPlain, kWidePen1, kWidePen3, kDashed, kXor, kOneClip, kTwoClips, kVariants };
  Reset(kWidth, kHeight);
  int32_t cases = 0, stepped = 0, wrong = 0;
  // Start and end angles in degrees, counter-clockwise from 3 o'clock;
  // with `near`, the radial points are the centre's pixel moved by them
  // (whole pixels), so that the edges run through rows of pixel centres.
  auto check = [&](int32_t x0, int32_t y0, int32_t w, int32_t h, double start, double end,
                   int32_t variant, bool near = false) {
    const int32_t x1 = x0 + w, y1 = y0 + h;
    // Radial points far out, so that small sweeps survive rounding.
    const double cx = (x0 + x1) / 2.0, cy = (y0 + y1) / 2.0, far = 40.0 * (w + h);
    auto radial = [&](double degrees) {
      const double a = degrees * M_PI / 180;
      return GdiPoint{int32_t(std::lround(cx + far * std::cos(a))),
                      int32_t(std::lround(cy - far * std::sin(a)))};
    };
    GdiPoint s = radial(start), e = radial(end);
    if (near) {
      s = {int32_t(cx) + int32_t(start), int32_t(cy) + int32_t(end)};
      e = {int32_t(cx) - int32_t(end), int32_t(cy) + int32_t(start) / 2};
    }
    auto draw = [&](int32_t step) {
      Fill(kWhite);
      const int32_t width = variant == kWidePen1 ? 1 : variant == kWidePen3 ? 3 : 0;
      Pen(variant == kDashed ? kPsDash : kPsSolid, width, kBlue);
      Gdi_SaveDC(dc);
      if (variant == kXor) Gdi_SetROP2(dc, kR2XorPen);
      if (variant == kOneClip) Gdi_IntersectClipRect(dc, x0 + w / 3, 0, kWidth, y1 - 3);
      if (variant == kTwoClips) {
        GdiObject* region = Gdi_CreateRectRgn(0, 0, kWidth, int32_t(cy) - 1);
        region->rects.push_back({x0 + 2, int32_t(cy) + 2, int32_t(cx) + 1, kHeight});
        Gdi_SelectClipRgn(dc, region);
        Gdi_DeleteObject(region);
      }
      GdiRaster_TestShortcuts(step);
      Gdi_Arc(dc, x0, y0, x1, y1, s.x, s.y, e.x, e.y);
      const int32_t n = GdiRaster_TestShortcuts(1);
      Gdi_RestoreDC(dc, -1);
      return n;
    };
    draw(0);
    const QImage general = GdiRaster_Image(surface).copy();
    stepped += draw(1);
    ++cases;
    if (GdiRaster_Image(surface) != general && ++wrong <= 5) {
      ADD_FAILURE() << "box " << x0 << "," << y0 << " " << w << "x" << h << " from " << start
                    << " to " << end << " variant " << variant;
    }
  };

  struct Size {
    int32_t w, h;  // the box
  };
  const Size sizes[] = {{9, 9},   {10, 10}, {11, 11}, {16, 16},   {17, 17},  {24, 24},
                        {25, 25}, {40, 40}, {41, 41}, {64, 64},   {65, 65},  {101, 101},
                        {30, 24}, {24, 33}, {41, 30}, {20, 45},   {45, 12},  {7, 7},
                        {3, 12},  {2, 2},   {1, 1},   {201, 201}, {240, 170}};
  // Where the box's centre goes, as fractions of the surface, and beyond it.
  struct Place {
    double x, y;
  };
  const Place places[] = {{0.5, 0.5},  {0.0, 0.5},  {1.0, 0.5},   {0.5, 0.0},  {0.5, 1.0},
                          {0.02, 0.9}, {0.97, 0.1}, {-0.05, 0.3}, {1.05, 0.7}, {0.4, -0.1},
                          {0.6, 1.1},  {-0.5, 0.5}, {0.5, 1.6}};
  struct Sweep {
    double start, end;
  };
  std::vector<Sweep> sweeps = {
      {180, 0},     {0, 180},     {0, 90},        {90, 0},        {90, 270},    {270, 90},
      {45, 135},    {135, 45},    {225, 315},     {0, 0},         {30, 30},     {359.5, 0.5},
      {0.5, 359.5}, {89.8, 90.3}, {179.7, 180.2}, {269.9, 270.4}, {10, 10.4},   {200, 199.7},
      {0.1, 180},   {180, 359.9}, {90.2, 270.2},  {44.9, 45.1},   {315, 44.99}, {1, 2}};
  uint32_t seed = 2024;
  auto next = [&seed](int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % uint32_t(n));
  };
  for (int32_t i = 0; i < 16; ++i) sweeps.push_back({next(3600) / 10.0, next(3600) / 10.0});
  for (const Size& size : sizes) {
    for (const Place& place : places) {
      for (const Sweep& sweep : sweeps) {
        const int32_t x0 = int32_t(std::lround(place.x * kWidth)) - size.w / 2;
        const int32_t y0 = int32_t(std::lround(place.y * kHeight)) - size.h / 2;
        check(x0, y0, size.w, size.h, sweep.start, sweep.end, cases % kVariants);
      }
    }
  }
  // Anywhere, or within half a degree of an axis or a diagonal, where
  // edges run close to rows and columns of pixel centres.
  auto angle = [&](int32_t i) {
    if (i % 3 == 0) return next(36000) / 100.0;
    return next(8) * (i % 3 == 1 ? 90 : 45) + (next(101) - 50) / 100.0;
  };
  for (int32_t i = 0; i < 4000; ++i) {
    const int32_t w = 9 + next(70), h = w + (i % 4 ? 0 : next(w / 3 + 1) - w / 6);
    const double start = angle(i), end = angle(i + next(3));
    check(next(kWidth + 40) - w / 2 - 20, next(kHeight + 40) - h / 2 - 20, w, h, start, end,
          kPlain);
  }
  for (int32_t i = 0; i < 1500; ++i) {
    const int32_t w = 9 + next(70), h = w + (i % 4 ? 0 : next(w / 3 + 1) - w / 6);
    check(next(kWidth + 40) - w / 2 - 20, next(kHeight + 40) - h / 2 - 20, w, h, next(9) - 4,
          next(9) - 4, kPlain, true);
  }
  EXPECT_EQ(wrong, 0) << "of " << cases;
  // Both ways were taken: most plain arcs are stepped.
  EXPECT_GT(stepped, cases / 3);
  EXPECT_LT(stepped, cases);
}

}  // namespace
