/*
 * Checks how a circle gets its centre, radius, existence flag and pixel box. The direct tests
 * hand-build the parents and call a compute function on an object whose starting geometry differs
 * from the expected result, so stale values show. The last test builds its objects through the
 * construction table, moves a point and recomputes down the chain. Right and bottom of a box lie
 * one pixel past centre plus radius.
 */
#include <cmath>
#include <functional>
#include <limits>

#include "tests/engine/kinds/circle_test_util.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// 100 pixels per inch times inches per centimetre, about 39.37, so 2 centimetres give a radius of
// about 78.74 pixels.
constexpr double kPixelsPerCm = 100 * 0.39370078740157477;

}  // namespace

class CircleComputeTest : public CircleTest {};

// Each construction type from its parents; a degenerate case leaves the
// last geometry in place.
TEST_F(CircleComputeTest, ConstructionTypes) {
  using Compute = void (*)(SketchObject*, SketchObject**);
  struct Case {
    const char* name;
    Compute compute;
    // Called inside the loop, so each case builds its second parent after its distance unit is
    // set.
    std::function<SketchObject*()> second;
    int32_t unit;  // the sketch's distance unit
    int32_t exists;
    double radius;
  };
  // Offsets of 3 and 4 give radius 5, and a segment spanning 6 and 8 gives 10. A zero-length
  // segment still gives an existing circle of radius 0, whereas a zero measurement gives none.
  const Case cases[] = {
      {"centre and point", Circle_ComputeByCentreAndPoint, [&] { return FakePoint(13, 24); }, 0, 1,
       5},
      {"point on the centre", Circle_ComputeByCentreAndPoint, [&] { return FakePoint(10, 20); }, 0,
       0, 0},
      {"segment radius", Circle_ComputeByCentreAndRadius,
       [&] { return FakeStraight(100, 100, 106, 92); }, 0, 1, 10},
      {"zero-length segment", Circle_ComputeByCentreAndRadius,
       [&] { return FakeStraight(5, 5, 5, 5); }, 0, 1, 0},
      {"measurement in pixels", Circle_ComputeByCentreAndRadius, [&] { return Measurement(7.5); },
       0, 1, 7.5},
      {"measurement in centimetres", Circle_ComputeByCentreAndRadius,
       [&] { return Measurement(2); }, 1, 1, 2 * kPixelsPerCm},
      {"measurement in inches", Circle_ComputeByCentreAndRadius, [&] { return Measurement(0.5); },
       2, 1, 50},
      {"zero measurement", Circle_ComputeByCentreAndRadius, [&] { return Measurement(0); }, 0, 0,
       0},
      {"negative measurement", Circle_ComputeByCentreAndRadius, [&] { return Measurement(-3); }, 0,
       0, 0},
      {"infinite measurement", Circle_ComputeByCentreAndRadius, [&] { return Measurement(kInf); },
       0, 0, 0},
      {"not-a-number measurement", Circle_ComputeByCentreAndRadius,
       [&] { return Measurement(std::nan("")); }, 0, 0, 0},
      {"undefined measurement", Circle_ComputeByCentreAndRadius, [&] { return Measurement(4, 0); },
       0, 0, 0},
      {"a point is no radius", Circle_ComputeByCentreAndRadius, [&] { return FakePoint(1, 1); }, 0,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sketch->prefs.distanceUnit = c.unit;
    SketchObject* circle = Circle(-1, -2, 3);
    SketchObject* parents[] = {FakePoint(10, 20), c.second()};
    // Raised beforehand so that a degenerate case passes only if the compute function clears it.
    circle->exists = 1;
    c.compute(circle, parents);
    EXPECT_EQ(circle->exists, c.exists);
    const CircleGeometry& g = Geo(circle);
    if (c.exists) {
      EXPECT_EQ(g.cx, 10);
      EXPECT_EQ(g.cy, 20);
      EXPECT_NEAR(g.radius, c.radius, 1e-9);
      EXPECT_EQ(g.pixelRadius, Geom_ToPixel(c.radius));
    } else {
      // Still the starting circle, whose left edge is -1 - 3 = -4.
      EXPECT_EQ(g.cx, -1);
      EXPECT_EQ(g.radius, 3);
      EXPECT_EQ(circle->bounds.left, -4);
    }
  }
}

TEST_F(CircleComputeTest, InteriorCopiesItsCircle) {
  SketchObject* circle = Circle(5.4, 6.6, 2.5);
  SketchObject* interior = Circle(0, 0, 1, kKindCircleInterior);
  SketchObject* parents[] = {circle};
  CircleInterior_Compute(interior, parents);
  EXPECT_EQ(interior->exists, 1);
  EXPECT_EQ(Geo(interior).cx, 5.4);
  EXPECT_EQ(Geo(interior).cy, 6.6);
  EXPECT_EQ(Geo(interior).radius, 2.5);
  // Centre and radius round separately before they are combined: 5.4 to 5, 6.6 to 7 and 2.5 to 3.
  EXPECT_EQ(interior->bounds.left, 5 - 3);
  EXPECT_EQ(interior->bounds.bottom, 7 + 3 + 1);
}

// Pixel fields round as pixels do; bounds past the 16-bit range are held at
// its ends instead of wrapping round.
TEST_F(CircleComputeTest, PixelGeometry) {
  struct Case {
    double cx, cy, r;
    ShortRect bounds;
  };
  // In the first row 20.5 rounds to 21 and 4.6 to 5, so bottom is 21 + 5 + 1 = 27. In the last row
  // the box matches a centre and radius each held at 30000: left is 0, and right would be 60001
  // but is cut to 32767.
  const Case cases[] = {
      {10.4, 20.5, 4.6, {5, 16, 16, 27}},
      {-0.5, 0, 0.2, {0, 0, 1, 1}},
      {29000, -29000, 20000, {9000, -32768, 32767, -8999}},
      {1e9, 0, 1e9, {0, -30000, 32767, 30001}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cx);
    SketchObject* circle = Circle(c.cx, c.cy, c.r);
    EXPECT_EQ(circle->bounds.left, c.bounds.left);
    EXPECT_EQ(circle->bounds.top, c.bounds.top);
    EXPECT_EQ(circle->bounds.right, c.bounds.right);
    EXPECT_EQ(circle->bounds.bottom, c.bounds.bottom);
  }
}

// Built through the construction table, a circle follows its points and
// stops existing when they meet; its interior goes with it.
TEST_F(CircleComputeTest, CreatedAndRecomputed) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(130, 140);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->exists, 1);
  EXPECT_EQ(Geo(circle).radius, 50);
  EXPECT_EQ(circle->bounds.right, 151);
  SketchObject* interior = Make(kTypeCircleInterior, {circle});
  ASSERT_NE(interior, nullptr);
  EXPECT_EQ(interior->kind, kKindCircleInterior);
  EXPECT_EQ(Geo(interior).radius, 50);

  MovePoint(b, 100, 100);
  // The circle goes first, since the interior takes its existence from it.
  Obj_Recompute(circle, nullptr, 0);
  Obj_Recompute(interior, nullptr, 0);
  EXPECT_EQ(circle->exists, 0);
  EXPECT_EQ(interior->exists, 0);
  EXPECT_EQ(Geo(circle).radius, 50);
  CheckGraph();
}
