#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/geom.h"
#include "tests/support/rect_compare.h"

namespace {

::testing::AssertionResult RectIs(const ShortRect& actual, const ShortRect& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " != " << expected;
}

TEST(GeomPixel, RoundsHalfUpAndSaturates) {
  struct Case {
    double v;
    int16_t pixel;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.5, 3},          {-2.5, -2},       {2.4999, 2},        {-0.5, 0},
      {-0.5001, -1},     {0, 0},           {29999.49, 29999},  {29999.5, 30000},
      {30000, 30000},    {31000.7, 30000}, {-29999.5, -29999}, {-29999.51, -30000},
      {-30000, -30000},  {-45000, -30000}, {inf, 30000},       {-inf, -30000},
      {std::nan(""), 0}, {-3.5, -3},       {-1.25, -1},        {-1.75, -2},
      {-7, -7},          {-6.5, -6},       {-0.0, 0},          {-1e-300, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Geom_ToPixel(c.v), c.pixel) << c.v;
}

TEST(GeomRect, EmptinessNeedsBothSpans) {
  struct Case {
    ShortRect r;
    int empty;
  };
  const Case cases[] = {
      {{0, 0, 1, 1}, 0},    {{0, 0, 0, 10}, 1},  // left = right
      {{0, 5, 10, 5}, 1},   {{5, 0, 4, 10}, 1},  // reversed
      {kShortRectEmpty, 1}, {{-32768, -32768, 32767, 32767}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Geom_RectIsEmpty(&c.r), c.empty);

  ShortRect r = {1, 2, 3, 4};
  EXPECT_EQ(Geom_RectSetEmpty(&r), &r);
  EXPECT_TRUE(RectIs(r, kShortRectEmpty));
}

TEST(GeomRect, UnionAndIntersect) {
  struct Case {
    ShortRect source;
    ShortRect target;
    ShortRect united;
    ShortRect intersected;
    int overlapResult;
  };
  const Case cases[] = {
      // overlapping
      {{0, 0, 10, 10}, {5, 5, 20, 20}, {0, 0, 20, 20}, {5, 5, 10, 10}, 1},
      // nested
      {{2, 2, 4, 4}, {0, 0, 10, 10}, {0, 0, 10, 10}, {2, 2, 4, 4}, 1},
      // sharing an edge only: the intersection is empty
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 20, 10}, kShortRectEmpty, 0},
      // disjoint
      {{0, 0, 1, 1}, {5, 5, 6, 6}, {0, 0, 6, 6}, kShortRectEmpty, 0},
      // the empty value leaves the other side as it is in a union
      {kShortRectEmpty, {3, 4, 5, 6}, {3, 4, 5, 6}, kShortRectEmpty, 0},
      {{3, 4, 5, 6}, kShortRectEmpty, {3, 4, 5, 6}, kShortRectEmpty, 0},
  };
  for (const Case& c : cases) {
    ShortRect united = c.target;
    Geom_RectUnion(&c.source, &united);
    EXPECT_TRUE(RectIs(united, c.united));
    ShortRect intersected = c.target;
    EXPECT_EQ(Geom_RectIntersect(&c.source, &intersected), c.overlapResult);
    EXPECT_TRUE(RectIs(intersected, c.intersected));
    EXPECT_EQ(Geom_RectsOverlap(&c.source, &c.target), c.overlapResult);
    EXPECT_EQ(Geom_RectsOverlap(&c.target, &c.source), c.overlapResult);
  }
}

TEST(GeomRect, ContainsAndPointIn) {
  const ShortRect outer = {0, 0, 10, 10};
  struct ContainCase {
    ShortRect inner;
    int contained;
  };
  const ContainCase containCases[] = {
      {{0, 0, 10, 10}, 1}, {{2, 3, 4, 5}, 1},   {{-1, 0, 5, 5}, 0},
      {{0, 0, 11, 10}, 0}, {{0, 0, 10, 11}, 0}, {{5, -1, 6, 6}, 0},
  };
  for (const ContainCase& c : containCases)
    EXPECT_EQ(Geom_RectContains(&c.inner, &outer), c.contained);

  struct PointCase {
    ShortPoint p;
    int in;
  };
  const PointCase pointCases[] = {
      {{0, 0}, 1}, {{10, 10}, 1}, {{10, 0}, 1}, {{0, 10}, 1},  // all edges included
      {{5, 5}, 1}, {{-1, 5}, 0},  {{11, 5}, 0}, {{5, -1}, 0}, {{5, 11}, 0},
  };
  for (const PointCase& c : pointCases) EXPECT_EQ(Geom_PointInRect(&c.p, &outer), c.in);
}

TEST(GeomRect, InsetShrinksGrowsAndSaturates) {
  struct Case {
    ShortRect r;
    int32_t dx, dy;
    ShortRect result;
  };
  const Case cases[] = {
      {{0, 0, 10, 20}, 2, 3, {2, 3, 8, 17}},
      {{0, 0, 10, 20}, -10, -10, {-10, -10, 20, 30}},
      {{-32760, -32760, 32760, 32760}, -20, -20, {-32768, -32768, 32767, 32767}},
  };
  for (const Case& c : cases) {
    ShortRect r = c.r;
    Geom_RectInset(&r, c.dx, c.dy);
    EXPECT_TRUE(RectIs(r, c.result));
  }
}

TEST(GeomPoint, EqualityIsExact) {
  const GeomPoint p = {1, 2};
  const GeomPoint same = {1, 2};
  const GeomPoint near = {1, std::nextafter(2.0, 3.0)};
  EXPECT_EQ(Geom_PointsEqual(&p, &same), 1);
  EXPECT_EQ(Geom_PointsEqual(&p, &near), 0);
}

TEST(GeomLine, SetLineDerivesDifferencesAndSlope) {
  const GeomPoint a = {1, 2}, b = {5, 10}, up = {1, -3};
  LineGeometry line;
  Geom_SetLine(&line, &a, &b);
  EXPECT_EQ(line.dx, 4);
  EXPECT_EQ(line.dy, 8);
  EXPECT_EQ(line.slope, 2);
  Geom_SetLine(&line, &a, &up);
  EXPECT_EQ(line.dx, 0);
  EXPECT_EQ(line.slope, -HUGE_VAL);
  Geom_SetLine(&line, &a, &a);
  EXPECT_EQ(line.slope, 0);
}

TEST(GeomPixelSegments, CrossingEndsParallelAndFarApart) {
  struct Case {
    ShortPoint a, b, c, d;
    int cross;
  };
  const Case cases[] = {
      {{0, 0}, {10, 10}, {0, 10}, {10, 0}, 1},  // an X
      {{0, 0}, {10, 0}, {10, 0}, {10, 10}, 1},  // meeting at end points
      {{0, 0}, {10, 0}, {5, 0}, {5, 10}, 1},    // one end on the other segment
      {{0, 0}, {10, 0}, {5, 1}, {5, 10}, 0},    // one pixel short
      {{0, 0}, {10, 0}, {11, -5}, {11, 5}, 0},  // beyond the first segment's end
      {{0, 0}, {10, 0}, {0, 1}, {10, 1}, 0},    // parallel
      {{0, 0}, {10, 0}, {5, 0}, {15, 0}, 0},    // collinear and overlapping: parallel
      {{10, 10}, {0, 0}, {10, 0}, {0, 10}, 1},  // reversed directions
      // Differences of 60000 whose products leave 32 bits.
      {{-30000, -30000}, {30000, 30000}, {-30000, 30000}, {30000, -30000}, 1},
      {{-30000, -30000}, {30000, -29999}, {29999, -29999}, {30000, 30000}, 0},
      {{-30000, -30000}, {30000, -29999}, {29999, -30000}, {30000, 30000}, 1},
      {{-32768, -32768}, {32767, 32767}, {-32768, 32767}, {32767, -32768}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Geom_PixelSegmentsCross(c.a, c.b, c.c, c.d), c.cross)
        << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y << " / " << c.c.x << "," << c.c.y
        << " " << c.d.x << "," << c.d.y;
    EXPECT_EQ(Geom_PixelSegmentsCross(c.c, c.d, c.a, c.b), c.cross);
  }
}

TEST(GeomPixelSegments, TouchesRect) {
  const ShortRect rect = {0, 0, 10, 10};
  struct Case {
    ShortPoint p, q;
    int touches;
  };
  const Case cases[] = {
      {{5, 5}, {50, 50}, 1},    // one end inside
      {{50, 50}, {10, 10}, 1},  // one end on the corner
      {{-5, 5}, {15, 5}, 1},    // straight through
      {{-5, 0}, {15, 0}, 1},    // along the top edge: meets the side edges
      {{5, -5}, {5, 15}, 1},    // top to bottom
      {{-5, -5}, {-1, 20}, 0},  // left of it
      {{-5, 5}, {5, -5}, 1},    // through the corner
      {{-5, 4}, {4, -5}, 0},    // just misses the corner
      {{-5, 6}, {6, -5}, 1},    // cuts the corner
      {{-30000, 5}, {30000, 5}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Geom_SegmentTouchesRect(&rect, c.p, c.q), c.touches)
        << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
  }
}

TEST(GeomPixelNearLine, StrictlyLessThanFourPixels) {
  // For the diagonal (length 50) the distance of (px, py) is |30 py - 40 px| / 50.
  const LineGeometry diagonal = {0, 0, 30, 40, 30, 40, 40.0 / 30};
  const LineGeometry horizontal = {0, 0, 10, 0, 10, 0, 0};
  const LineGeometry vertical = {7, 0, 7, -10, 0, -10, -HUGE_VAL};
  const LineGeometry dot = {3, 3, 3, 3, 0, 0, 0};
  struct Case {
    const LineGeometry* line;
    ShortPoint p;
    int near;
  };
  const Case cases[] = {
      {&horizontal, {500, 3}, 1},  // the infinite line, far beyond the points
      {&horizontal, {5, -3}, 1},  {&horizontal, {5, 4}, 0},  // exactly 4 is not near
      {&diagonal, {-4, 1}, 1},                               // 3.8
      {&diagonal, {-5, 0}, 0},                               // exactly 4
      {&diagonal, {-2, 4}, 0},                               // exactly 4 on the other side
      {&diagonal, {3, -2}, 1},                               // 3.6
      {&vertical, {10, 9000}, 1}, {&vertical, {11, 0}, 0},
      {&dot, {3, 3}, 0},  // two coinciding points make no line
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Geom_PixelNearLine(&c.p, c.line), c.near) << c.p.x << "," << c.p.y;
  }
}

TEST(GeomRayExit, LeavesThroughTheFarEdge) {
  const ShortRect rect = {0, 0, 100, 50};
  struct Case {
    GeomPoint p0, p1;
    ShortPoint exit;
    int inside;
  };
  const Case cases[] = {
      {{10.4, 10}, {10.4, 20}, {10, 50}, 1},   // vertical, down
      {{10.6, 10}, {10.6, 5}, {11, 0}, 1},     // vertical, up
      {{10, 20.5}, {30, 20.5}, {100, 21}, 1},  // horizontal, right
      {{10, 20}, {5, 20}, {0, 20}, 1},         // horizontal, left
      {{0, 0}, {10, 2}, {100, 20}, 1},         // leaves through the right edge
      {{0, 0}, {10, 20}, {25, 50}, 1},         // through the bottom edge
      {{50, 25}, {40, 20}, {0, 0}, 1},         // through the top-left corner
      {{50, 25}, {60, 20}, {100, 0}, 1},       // up and right to the corner
      {{150, 25}, {160, 25}, {100, 25}, 1},    // starts beyond: still the far edge
      {{150, 25}, {150, 30}, {150, 50}, 0},    // vertical outside the rectangle
      {{200, 0}, {210, 20}, {225, 50}, 0},     // the exit point lies outside
      // An axis-parallel ray's own coordinate is rounded before the test,
      // so one within half a pixel of an edge leaves on that edge.
      {{100.3, 10}, {100.3, 20}, {100, 50}, 1},  // vertical, just right of the rectangle
      {{-0.4, 10}, {-0.4, 5}, {0, 0}, 1},        // vertical, just left of it
      {{100.5, 10}, {100.5, 20}, {101, 50}, 0},  // rounds past the right edge
      {{10, 50.4}, {20, 50.4}, {100, 50}, 1},    // horizontal, just below
      {{10, -0.5}, {5, -0.5}, {0, 0}, 1},        // horizontal, -0.5 rounds to 0
      {{10, -0.6}, {5, -0.6}, {0, -1}, 0},
  };
  for (const Case& c : cases) {
    ShortPoint out = {-1, -1};
    const double slope = (c.p1.y - c.p0.y) / (c.p1.x - c.p0.x);
    EXPECT_EQ(Geom_RayExitPoint(&c.p0, &c.p1, slope, &rect, &out), c.inside)
        << c.p0.x << "," << c.p0.y << " -> " << c.p1.x << "," << c.p1.y;
    EXPECT_EQ(out.x, c.exit.x);
    EXPECT_EQ(out.y, c.exit.y);
  }
}

TEST(GeomRayExit, EqualPointsWriteNothing) {
  const ShortRect rect = {0, 0, 100, 50};
  const GeomPoint p = {5, 5};
  ShortPoint out = {-7, -7};
  EXPECT_EQ(Geom_RayExitPoint(&p, &p, 0, &rect, &out), 0);
  EXPECT_EQ(out.x, -7);
  EXPECT_EQ(out.y, -7);
}

TEST(GeomRayExit, ExitPixelIsClamped) {
  const ShortRect rect = {-32000, -32000, 32000, 32000};
  ShortPoint out;
  const GeomPoint p0 = {0, 5}, p1 = {1, 5};
  EXPECT_EQ(Geom_RayExitPoint(&p0, &p1, 0, &rect, &out), 1);
  EXPECT_EQ(out.x, 30000);
  EXPECT_EQ(out.y, 5);
  const GeomPoint q0 = {0, 0}, q1 = {-1e-6, -1};  // steep: leaves through the top
  EXPECT_EQ(Geom_RayExitPoint(&q0, &q1, 1e6, &rect, &out), 1);
  EXPECT_EQ(out.x, 0);
  EXPECT_EQ(out.y, -30000);
}

}  // namespace
