/*
 * Checks how lines, circles and arcs are intersected, and which of two possible points is
 * returned. Small builders make the geometry, which is wrapped with its kind and shape in an
 * IsectObject that the intersection functions read through a pointer. The tables cover hits, near
 * misses at the tolerances and refused kinds. Points start at (-1, -1), which shows that a miss
 * writes nothing. Line and circle rows go through one shared checker, which repeats the call
 * without an output point to confirm that the answer stays the same.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/base/geom_isect.h"
#include "tests/engine/base/geom_test_shapes.h"

namespace {

LineGeometry Line(double x1, double y1, double x2, double y2) {
  const GeomPoint a = {x1, y1}, b = {x2, y2};
  LineGeometry line;
  Geom_SetLine(&line, &a, &b);
  return line;
}

CircleGeometry Circle(double cx, double cy, double r) {
  CircleGeometry c{};
  c.cx = cx;
  c.cy = cy;
  c.radius = r;
  return c;
}

// Collinear arc from (x1, y1) to (x2, y2).
ArcGeometry StraightArc(double x1, double y1, double x2, double y2) {
  // A straight arc reuses the fields of a round one: cx and cy hold the start, radius the finish x
  // and startAngle the finish y. The orientation is what marks this layout, so it has to be tested
  // before radius is taken for a length.
  ArcGeometry arc{};
  arc.cx = x1;
  arc.cy = y1;
  arc.radius = x2;
  arc.startAngle = y2;
  arc.orientation = kArcOrientationStraight;
  return arc;
}

// Only the address is stored, so the geometry has to outlive the object.
IsectObject Object(const CircleGeometry* c, int32_t kind = kKindCircle) {
  return {kind, 0, c};
}
IsectObject Object(const ArcGeometry* a) {
  return {kKindArc, 0, a};
}

TEST(IsectStraightGeometry, StraightsAxesAndCollinearArcs) {
  // One geometry goes in under two kinds and shapes, which shows that the reported shape comes
  // from the object and not from the line's numbers.
  const LineGeometry ray = Line(1, 2, 3, 5);
  const IsectObject straight = {kKindStraight, kGeomShapeRay, &ray};
  const IsectObject axis = {kKindAxis, kGeomShapeLine, &ray};
  LineGeometry line{};
  int32_t shape = -1, isArc = -1;
  EXPECT_EQ(Isect_StraightGeometry(&straight, &line, &shape, &isArc), 1);
  EXPECT_EQ(line.x2, 3);
  EXPECT_EQ(line.slope, 1.5);
  EXPECT_EQ(shape, kGeomShapeRay);
  EXPECT_EQ(isArc, 0);
  EXPECT_EQ(Isect_StraightGeometry(&axis, nullptr, &shape, nullptr), 1);
  EXPECT_EQ(shape, kGeomShapeLine);

  const ArcGeometry flat = StraightArc(1, 2, 5, 6);
  const IsectObject flatArc = Object(&flat);
  EXPECT_EQ(Isect_StraightGeometry(&flatArc, &line, &shape, &isArc), 1);
  EXPECT_EQ(shape, kGeomShapeSegment);
  EXPECT_EQ(isArc, 1);
  EXPECT_EQ(line.x1, 1);
  EXPECT_EQ(line.y1, 2);
  EXPECT_EQ(line.x2, 5);
  EXPECT_EQ(line.y2, 6);
  EXPECT_EQ(line.dx, 4);
  EXPECT_EQ(line.dy, 4);
  EXPECT_EQ(line.slope, 1);

  // Round objects are refused, and the is-arc flag is still written.
  const ArcGeometry round = Arc(0, 0, 5, 0, 1, 1);
  const CircleGeometry circle = Circle(0, 0, 5);
  const IsectObject refused[] = {Object(&round), Object(&circle), {1, 0, &circle}};
  // Both markers are reset for each object. Otherwise the 0 written to isArc for one refused
  // object would hide a missing write for the next.
  for (const IsectObject& o : refused) {
    isArc = -1;
    shape = -1;
    EXPECT_EQ(Isect_StraightGeometry(&o, &line, &shape, &isArc), 0);
    EXPECT_EQ(isArc, 0);
    EXPECT_EQ(shape, -1);
  }
}

// A shape limits the parameter along its own line: 0 to 1 for a segment, 0 and up for a ray, no
// limit for a line, with the ends included. Line(5, 1, 5, 10) reaches y = 0 at u = (0 - 1) / 9,
// about -0.11, so it meets the x axis as a line but not as a segment or a ray. Turned round to end
// at (5, -10), it has u = 1 / 11 and the ray meets it.
TEST(IsectLineLine, ShapesBoundTheParameters) {
  struct Case {
    const char* what;
    LineGeometry a;
    int32_t shapeA;
    LineGeometry b;
    int32_t shapeB;
    int result;
    GeomPoint p;
  };
  const int32_t S = kGeomShapeSegment, R = kGeomShapeRay, L = kGeomShapeLine;
  const Case cases[] = {
      {"crossing segments", Line(0, 0, 10, 10), S, Line(0, 10, 10, 0), S, 1, {5, 5}},
      {"first reversed", Line(10, 10, 0, 0), S, Line(0, 10, 10, 0), S, 1, {5, 5}},
      {"second short of the first", Line(0, 0, 10, 0), S, Line(5, 1, 5, 10), S, 0, {}},
      {"second as a line", Line(0, 0, 10, 0), S, Line(5, 1, 5, 10), L, 1, {5, 0}},
      {"second as a ray pointing away", Line(0, 0, 10, 0), S, Line(5, 1, 5, 10), R, 0, {}},
      {"second as a ray pointing back", Line(0, 0, 10, 0), S, Line(5, 1, 5, -10), R, 1, {5, 0}},
      {"t exactly 1", Line(0, 0, 10, 0), S, Line(10, -5, 10, 5), S, 1, {10, 0}},
      {"t = 1.0000001 on a segment",
       Line(0, 0, 10, 0),
       S,
       Line(10.000001, -5, 10.000001, 5),
       S,
       0,
       {}},
      {"t = 1.0000001 on a ray",
       Line(0, 0, 10, 0),
       R,
       Line(10.000001, -5, 10.000001, 5),
       S,
       1,
       {10.000001, 0}},
      {"behind a ray", Line(0, 0, 10, 0), R, Line(-5, -5, -5, 5), S, 0, {}},
      {"behind, as a line", Line(0, 0, 10, 0), L, Line(-5, -5, -5, 5), S, 1, {-5, 0}},
      {"u exactly 0", Line(0, 0, 10, 0), S, Line(5, 0, 5, 5), S, 1, {5, 0}},
      {"parallel", Line(0, 0, 10, 0), L, Line(0, 1, 10, 1), L, 0, {}},
      {"within 1e-8 of parallel", Line(0, 0, 10, 0), L, Line(0, 1, 10, 1 + 1e-10), L, 0, {}},
      {"coinciding", Line(0, 0, 10, 0), L, Line(2, 0, 4, 0), L, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GeomPoint p = {-1, -1};
    EXPECT_EQ(Isect_LineLine(&c.a, c.shapeA, &c.b, c.shapeB, &p), c.result);
    if (c.result) {
      EXPECT_NEAR(p.x, c.p.x, 1e-12);
      EXPECT_NEAR(p.y, c.p.y, 1e-12);
    } else {
      EXPECT_EQ(p.x, -1);  // not written
    }
    EXPECT_EQ(Isect_LineLine(&c.a, c.shapeA, &c.b, c.shapeB, nullptr), c.result);
  }
}

TEST(IsectLineLine, NearlyParallelBeyondTheToleranceMeetsFarAway) {
  // The cross product of the directions is 10 * 1e-8 = 1e-7, against 1e-9 for the row refused as
  // parallel above. Line b rises 1e-9 per pixel from y = 1, so it reaches 0 at x = -1e9. Storing 1
  // + 1e-8 in a double rounds away about 1e-8 of the rise, which moves x by about 10, hence the
  // wide tolerance.
  const LineGeometry a = Line(0, 0, 10, 0), b = Line(0, 1, 10, 1 + 1e-8);
  GeomPoint p;
  ASSERT_EQ(Isect_LineLine(&a, kGeomShapeLine, &b, kGeomShapeLine, &p), 1);
  EXPECT_NEAR(p.x, -1e9, 1e3);
  EXPECT_EQ(p.y, 0);
}

struct LineCircleCase {
  const char* what;
  LineGeometry line;
  int32_t shape;
  int32_t selector;
  int result;
  GeomPoint p;
};

// Runs the row twice, with and without an output point. On a miss both coordinates have to keep
// their -1. The selector is part of the trace because rows share names.
void CheckLineCircle(const LineCircleCase& c, const IsectObject& round) {
  SCOPED_TRACE(testing::Message() << c.what << ", selector " << c.selector);
  GeomPoint p = {-1, -1};
  EXPECT_EQ(Isect_LineCircle(&c.line, c.shape, &round, c.selector, &p), c.result);
  if (c.result) {
    EXPECT_NEAR(p.x, c.p.x, 1e-12);
    EXPECT_NEAR(p.y, c.p.y, 1e-12);
  } else {
    EXPECT_EQ(p.x, -1);
    EXPECT_EQ(p.y, -1);
  }
  EXPECT_EQ(Isect_LineCircle(&c.line, c.shape, &round, c.selector, nullptr), c.result);
}

// Selector 1 takes the point met first in the line's own direction; 2 and -1 take the second. From
// (0, 0) to (10, 0) the circle is met at x = 3, then 7, and reversing the line swaps them.
TEST(IsectLineCircle, SelectorsTangencyAndEnds) {
  const CircleGeometry circle = Circle(5, 0, 2);
  const int32_t S = kGeomShapeSegment, R = kGeomShapeRay, L = kGeomShapeLine;
  // Near tangency the two points merge. At distance 1.9999 the exact crossings would lie 0.02 to
  // either side of x = 5, yet the foot at x = 5 is expected. At 1.9997 they stay apart, sqrt(4 -
  // 1.9997 * 1.9997) = 0.035 from the centre. The slack at a segment end only decides acceptance:
  // a segment ending at 2.99996 still yields (3, 0), the point on the circle.
  const LineCircleCase cases[] = {
      {"segment", Line(0, 0, 10, 0), S, 1, 1, {3, 0}},
      {"segment", Line(0, 0, 10, 0), S, 2, 1, {7, 0}},
      {"segment", Line(0, 0, 10, 0), S, -1, 1, {7, 0}},
      {"reversed segment", Line(10, 0, 0, 0), S, 1, 1, {7, 0}},
      {"reversed segment", Line(10, 0, 0, 0), S, 2, 1, {3, 0}},
      // Tangent within 0.0002: the foot of the perpendicular for both selectors.
      {"distance r + 0.0001", Line(0, 2.0001, 10, 2.0001), S, 1, 1, {5, 2.0001}},
      {"distance r + 0.0001", Line(0, 2.0001, 10, 2.0001), S, 2, 1, {5, 2.0001}},
      {"distance r - 0.0001", Line(0, -1.9999, 10, -1.9999), L, 1, 1, {5, -1.9999}},
      {"distance r + 0.0003", Line(0, 2.0003, 10, 2.0003), L, 1, 0, {}},
      {"distance r + 0.0003", Line(0, 2.0003, 10, 2.0003), L, 2, 0, {}},
      {"distance r - 0.0003",
       Line(0, 1.9997, 10, 1.9997),
       L,
       1,
       1,
       {5 - std::sqrt(4 - 1.9997 * 1.9997), 1.9997}},
      // Segment ends near the circle: 0.00005 pixels of slack along x.
      {"end 0.00004 outside", Line(0, 0, 2.99996, 0), S, 1, 1, {3, 0}},
      {"end 0.00006 outside", Line(0, 0, 2.99994, 0), S, 1, 0, {}},
      {"start 0.00004 outside", Line(7.00004, 0, 10, 0), S, 2, 1, {7, 0}},
      // The chosen point is not replaced by the other one when it fails.
      {"start 0.00004 outside, first point", Line(7.00004, 0, 10, 0), S, 1, 0, {}},
      {"ray from inside, backwards", Line(5, 0, 10, 0), R, 1, 0, {}},
      {"ray from inside, forwards", Line(5, 0, 10, 0), R, 2, 1, {7, 0}},
      {"line from inside", Line(5, 0, 10, 0), L, 1, 1, {3, 0}},
      {"segment inside the circle", Line(4, 0, 6, 0), S, 1, 0, {}},
      // Vertical lines.
      {"vertical", Line(5, -10, 5, 10), S, 1, 1, {5, -2}},
      {"vertical", Line(5, -10, 5, 10), S, 2, 1, {5, 2}},
      {"vertical reversed", Line(5, 10, 5, -10), S, 1, 1, {5, 2}},
      {"vertical tangent r + 0.0001", Line(7.0001, -10, 7.0001, 10), L, 2, 1, {7.0001, 0}},
      {"vertical r + 0.0003", Line(7.0003, -10, 7.0003, 10), L, 1, 0, {}},
      {"vertical segment end 0.00004 outside", Line(5, -10, 5, -2.00004), S, 1, 1, {5, -2}},
  };
  const IsectObject round = Object(&circle);
  for (const LineCircleCase& c : cases) CheckLineCircle(c, round);
  // A circle interior is intersected as its circle.
  const IsectObject interior = Object(&circle, kKindCircleInterior);
  CheckLineCircle(cases[0], interior);
}

TEST(IsectLineCircle, SteepLinesAreSolvedAlongY) {
  const CircleGeometry circle = Circle(0, 0, 5);
  const IsectObject round = Object(&circle);
  // The last row leans by 1e-9 over a height of 20. The foot is where the position from the centre
  // is perpendicular to the line, so y = -5.0001 * 1e-9 / 20 = -2.5e-10. That is larger than the
  // checker's 1e-12, so treating the line as exactly vertical would fail.
  const LineCircleCase cases[] = {
      {"through the centre", Line(6, 8, -6, -8), kGeomShapeSegment, 1, 1, {3, 4}},
      {"through the centre", Line(6, 8, -6, -8), kGeomShapeSegment, 2, 1, {-3, -4}},
      {"tangent r + 0.0001",
       Line(5.0001, -10, 5.0001 + 1e-9, 10),
       kGeomShapeLine,
       1,
       1,
       {5.0001 + 5e-10, -2.5e-10}},
  };
  for (const LineCircleCase& c : cases) CheckLineCircle(c, round);

  // A general steep line: both points lie on the line and on the circle.
  const LineGeometry line = Line(1, -10, 2, 10);
  GeomPoint p1, p2;
  ASSERT_EQ(Isect_LineCircle(&line, kGeomShapeLine, &round, 1, &p1), 1);
  ASSERT_EQ(Isect_LineCircle(&line, kGeomShapeLine, &round, 2, &p2), 1);
  EXPECT_NEAR(std::hypot(p1.x, p1.y), 5, 1e-12);
  EXPECT_NEAR(std::hypot(p2.x, p2.y), 5, 1e-12);
  // This is the cross product of the line's direction (1, 20) with the offset from its start,
  // which is 0 for a point on the line.
  EXPECT_NEAR((p1.x - 1) * 20 - (p1.y + 10) * 1, 0, 1e-11);
  EXPECT_LT(p1.y, p2.y);  // met first going down the line
}

// The selector picks a point on the whole circle first, and the arc then accepts or rejects it. An
// arc of orientation -1 swaps the two selectors. On the right half, selector 1 gives (3, 0), which
// is off the arc; the result is 0 although (7, 0) would be on it.
TEST(IsectLineCircle, ArcsFilterAndOrientationSwaps) {
  // Upper half on the screen (angles pi to 2 pi, y < 0) of the circle (5, 0, 2).
  const ArcGeometry upper = Arc(5, 0, 2, kGeomPi, kGeomTwoPi, 1);
  const ArcGeometry upperReversed = Arc(5, 0, 2, kGeomPi, kGeomTwoPi, -1);
  // Right half (angles -pi/2 to pi/2).
  const ArcGeometry right = Arc(5, 0, 2, -kGeomHalfPi, kGeomHalfPi, 1);
  const double r3 = std::sqrt(3.0);
  const LineGeometry chord = Line(0, -1, 10, -1);
  const LineGeometry axis = Line(0, 0, 10, 0);
  struct Case {
    const char* what;
    const ArcGeometry* arc;
    const LineGeometry* line;
    int32_t selector;
    int result;
    GeomPoint p;
  };
  const Case cases[] = {
      {"orientation 1", &upper, &chord, 1, 1, {5 - r3, -1}},
      {"orientation 1", &upper, &chord, 2, 1, {5 + r3, -1}},
      {"orientation -1 swaps", &upperReversed, &chord, 1, 1, {5 + r3, -1}},
      {"orientation -1 swaps", &upperReversed, &chord, -1, 1, {5 - r3, -1}},
      {"left point off the right half", &right, &axis, 1, 0, {}},
      {"right point on the right half", &right, &axis, 2, 1, {7, 0}},
  };
  for (const Case& c : cases) {
    const IsectObject round = Object(c.arc);
    CheckLineCircle({c.what, *c.line, kGeomShapeLine, c.selector, c.result, c.p}, round);
  }
  // This line cuts the full circle at y = 1, but both points are on the lower half, so neither
  // selector finds one on the arc.
  const LineGeometry below = Line(0, 1, 10, 1);
  const IsectObject upperObject = Object(&upper);
  EXPECT_EQ(Isect_LineCircle(&below, kGeomShapeLine, &upperObject, 1, nullptr), 0);
  EXPECT_EQ(Isect_LineCircle(&below, kGeomShapeLine, &upperObject, 2, nullptr), 0);
}

TEST(IsectLineCircle, RefusesWhatIsNotRound) {
  const LineGeometry line = Line(0, 0, 10, 0);
  // Read as a round arc, these fields would mean centre (5, -3) and radius 5, which the line does
  // cut, at x = 1 and x = 9. A result of 0 therefore shows that the straight orientation is
  // respected.
  const ArcGeometry flat = StraightArc(5, -3, 5, 3);
  const CircleGeometry circle = Circle(5, 0, 2);
  const IsectObject flatArc = Object(&flat);
  const IsectObject point = {1, 0, &circle};
  EXPECT_EQ(Isect_LineCircle(&line, kGeomShapeLine, &flatArc, 1, nullptr), 0);
  EXPECT_EQ(Isect_LineCircle(&line, kGeomShapeLine, &point, 1, nullptr), 0);
  // A line whose two points coincide has no direction.
  const LineGeometry dot = Line(5, 2, 5, 2);
  const IsectObject round = Object(&circle);
  // The dot (5, 2) lies exactly on the circle, at distance 2 from the centre, so a distance test
  // alone would accept it as a tangent. It has to be refused for every shape and both selectors.
  for (int32_t shape : {kGeomShapeLine, kGeomShapeRay, kGeomShapeSegment}) {
    EXPECT_EQ(Isect_LineCircle(&dot, shape, &round, 1, nullptr), 0);
    EXPECT_EQ(Isect_LineCircle(&dot, shape, &round, 2, nullptr), 0);
  }
}

// With centres 8 apart and both radii 5, the points lie 4 along the way and sqrt(25 - 16) = 3 to
// either side. Left is -y here because y grows downward, and swapping the circles swaps the
// selectors. Touching circles give one point for both selectors. Concentric ones give none, even
// when they are equal.
TEST(IsectCircleCircle, SelectorsTouchingAndMisses) {
  struct Case {
    const char* what;
    CircleGeometry c1, c2;
    int32_t selector;
    int result;
    GeomPoint p;
  };
  const Case cases[] = {
      // Selector 1 is left of the way from the first centre to the second.
      {"crossing", Circle(0, 0, 5), Circle(8, 0, 5), 1, 1, {4, -3}},
      {"crossing", Circle(0, 0, 5), Circle(8, 0, 5), 2, 1, {4, 3}},
      {"crossing", Circle(0, 0, 5), Circle(8, 0, 5), -1, 1, {4, 3}},
      {"crossing, swapped", Circle(8, 0, 5), Circle(0, 0, 5), 1, 1, {4, 3}},
      {"touching outside", Circle(0, 0, 5), Circle(10, 0, 5), 1, 1, {5, 0}},
      {"touching outside", Circle(0, 0, 5), Circle(10, 0, 5), 2, 1, {5, 0}},
      {"touching inside", Circle(0, 0, 5), Circle(2, 0, 3), 1, 1, {5, 0}},
      {"apart", Circle(0, 0, 5), Circle(10.001, 0, 5), 1, 0, {}},
      {"one inside the other", Circle(0, 0, 5), Circle(1, 0, 1), 1, 0, {}},
      {"concentric", Circle(3, 3, 5), Circle(3, 3, 5), 1, 0, {}},
      {"concentric", Circle(3, 3, 5), Circle(3, 3, 2), 2, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.what << ", selector " << c.selector);
    const IsectObject a = Object(&c.c1), b = Object(&c.c2);
    GeomPoint p = {-1, -1};
    EXPECT_EQ(Isect_CircleCircle(&a, &b, c.selector, &p), c.result);
    if (c.result) {
      EXPECT_NEAR(p.x, c.p.x, 1e-12);
      EXPECT_NEAR(p.y, c.p.y, 1e-12);
    } else {
      EXPECT_EQ(p.x, -1);
    }
  }
}

TEST(IsectCircleCircle, BothArcsMustHoldThePoint) {
  const CircleGeometry c1 = Circle(0, 0, 5), c2 = Circle(8, 0, 5);
  const ArcGeometry upper1 = Arc(0, 0, 5, kGeomPi, kGeomTwoPi, 1);
  const ArcGeometry left2 = Arc(8, 0, 5, kGeomHalfPi, 3 * kGeomHalfPi, -1);
  const ArcGeometry right2 = Arc(8, 0, 5, -kGeomHalfPi, kGeomHalfPi, 1);
  const ArcGeometry flat = StraightArc(0, 0, 8, 0);
  struct Case {
    // The objects point at the circles and arcs declared above, which live as long as the table.
    // There is no column for the point because the hits are all at (4, -3).
    IsectObject a, b;
    int32_t selector;
    int result;
  };
  const Case cases[] = {
      {Object(&upper1), Object(&c2), 1, 1},  // (4, -3) is on the upper half
      {Object(&upper1), Object(&c2), 2, 0},  // (4, 3) is not
      {Object(&c1), Object(&left2), 1, 1},   // the orientation does not swap here
      {Object(&c1), Object(&right2), 1, 0},
      {Object(&upper1), Object(&left2), 1, 1},
      {Object(&upper1), Object(&right2), 1, 0},
      {Object(&c1), Object(&flat), 1, 0},  // straight arcs are not round
      {Object(&flat), Object(&c2), 2, 0},
  };
  for (const Case& c : cases) {
    GeomPoint p = {-1, -1};
    EXPECT_EQ(Isect_CircleCircle(&c.a, &c.b, c.selector, &p), c.result);
    if (c.result) {
      EXPECT_NEAR(p.x, 4, 1e-12);
      EXPECT_NEAR(p.y, -3, 1e-12);
    } else {
      EXPECT_EQ(p.x, -1);
    }
  }
}

// The finish is stored as 10 so that it stays above the start. A pseudo-angle below 6 has to be
// compared after adding 8: (5, 0) has 0 and becomes 8, inside 6 to 10, while (-5, 0) has 4 and
// becomes 12, outside. The ends count, but a shift of 1e-9 past either one is already off.
TEST(IsectOnArc, PseudoAngleRangeWithoutTolerance) {
  // From straight up (pseudo-angle 6) clockwise on the screen to straight
  // down (10, that is 2 plus 8): the right half, across the seam at 0.
  ArcGeometry right{};
  right.orientation = 1;
  right.radius = 5;
  right.startPseudoAngle = 6;
  right.finishPseudoAngle = 10;
  struct Case {
    GeomPoint p;
    int on;
  };
  const Case cases[] = {
      {{5, 0}, 1},     {{5, -5}, 1},     {{0, -5}, 1},  // the start end itself
      {{0, 5}, 1},                                      // the finish end itself
      {{-1e-9, 5}, 0}, {{-1e-9, -5}, 0}, {{-5, 0}, 0},
      {{40, 1}, 1},  // any distance from the centre
      {{0, 0}, 0},   // the centre has no direction
  };
  for (const Case& c : cases) EXPECT_EQ(Isect_OnArc(&c.p, &right), c.on) << c.p.x << "," << c.p.y;
}

}  // namespace
