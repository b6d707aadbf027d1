/*
 * Checks the angle, projection, pseudo-angle, snapping and unit functions of the geometry code
 * against tables of worked cases. A typical test fills a local table, loops over it, calls the
 * function on one row and compares the outputs. Where outputs are optional they start at a marker
 * value, so one left alone can be told from one that was set. The tests share no changing state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/geom_angle.h"

namespace {

// Outputs are compared with this exactly, so it has to be a value that a double holds exactly and
// that no case expects.
constexpr double kUnset = -12345;

// Every output of one call, each starting at kUnset so that "not written"
// shows.
struct AngleOutputs {
  int result;
  double angle = kUnset, factor = kUnset, cosine = kUnset, sine = kUnset;
  int32_t orientation = -99;
};

// Asks for all outputs at once, so an output that is undefined for these points makes the result
// 0. Tests that need a null output call Geom_AngleOfThreePoints directly.
AngleOutputs AngleWithAll(GeomPoint p1, GeomPoint vertex, GeomPoint p2) {
  AngleOutputs o;
  o.result = Geom_AngleOfThreePoints(&p1, &vertex, &p2, &o.angle, &o.factor, &o.cosine, &o.sine,
                                     &o.orientation);
  return o;
}

// The factor is where p2 falls along the arm from the vertex to p1, as a multiple of that arm: dot
// product over squared arm length. For p1 = (10, 0) and p2 = (3, 3) it is 30 / 100 = 0.3. It is
// negative when p2 lies behind the vertex.
TEST(GeomAngle, AnglesOrientationAndOutputs) {
  struct Case {
    GeomPoint p1, vertex, p2;
    int result;
    double angle, factor, cosine, sine;
    int32_t orientation;
  };
  const double s = std::sqrt(0.5);
  const Case cases[] = {
      // y grows downward: +y is a positive (clockwise) quarter turn.
      {{10, 0}, {0, 0}, {0, 5}, 1, kGeomHalfPi, 0, 0, 1, 1},
      {{10, 0}, {0, 0}, {0, -5}, 1, -kGeomHalfPi, 0, 0, -1, -1},
      {{10, 0}, {0, 0}, {3, 3}, 1, std::atan(1.0), 0.3, s, s, 1},
      // Straight opposite: pi exactly, from atan(-0) + pi.
      {{10, 0}, {0, 0}, {-4, 0}, 1, kGeomPi, -0.4, -1, 0, 0},
      {{10, 0}, {0, 0}, {-3, -3}, 1, std::atan(1.0) - kGeomPi, -0.3, -s, -s, -1},
      {{10, 0}, {0, 0}, {-3, 3}, 1, kGeomPi - std::atan(1.0), -0.3, -s, s, 1},
      // Same direction, beyond p1: collinear but not degenerate.
      {{1, 1}, {0, 0}, {3, 3}, 1, 0, 3, 1, 0, 0},
      // A vertex away from the origin.
      {{12, 7}, {2, 7}, {2, 17}, 1, kGeomHalfPi, 0, 0, 1, 1},
  };
  for (const Case& c : cases) {
    const AngleOutputs o = AngleWithAll(c.p1, c.vertex, c.p2);
    SCOPED_TRACE(testing::Message() << "p2 = " << c.p2.x << "," << c.p2.y);
    EXPECT_EQ(o.result, c.result);
    // Angle and factor may differ by 4 units in the last place. Cosine and sine get an absolute
    // bound, because a rounding residue next to an expected 0 would fail a relative comparison.
    EXPECT_DOUBLE_EQ(o.angle, c.angle);
    EXPECT_DOUBLE_EQ(o.factor, c.factor);
    EXPECT_NEAR(o.cosine, c.cosine, 1e-15);
    EXPECT_NEAR(o.sine, c.sine, 1e-15);
    EXPECT_EQ(o.orientation, c.orientation);
  }
}

// The decimal constant is about 7e-15 larger than the double closest to pi, so a result built on
// the standard library's pi would fail this exact comparison.
TEST(GeomAngle, OppositeGivesTheEnginePi) {
  const AngleOutputs o = AngleWithAll({10, 0}, {0, 0}, {-4, 0});
  EXPECT_EQ(o.angle, 3.1415926535898);
}

TEST(GeomAngle, DegenerateCases) {
  struct Case {
    const char* what;
    GeomPoint p1, vertex, p2;
    // Decides whether the orientation pointer or null is passed. The last two rows use the same
    // points and differ only in this flag, which turns the result from 0 into 1.
    bool askOrientation;
    int result;
    bool factorWritten, pairWritten, angleWritten;
  };
  const Case cases[] = {
      // p1 on the vertex: nothing but the orientation is written.
      {"p1 on vertex", {0, 0}, {0, 0}, {5, 5}, true, 0, false, false, false},
      {"p1 within tolerance of vertex", {0.01, 0}, {0, 0}, {5, 5}, false, 0, false, false, false},
      // p2 on the vertex: the factor is written, the cosine pair is not.
      {"p2 on vertex", {10, 0}, {0, 0}, {0, 0}, true, 0, true, false, false},
      // p2 on p1, collinear: degenerate only when the orientation is asked for.
      {"p2 on p1", {10, 0}, {0, 0}, {10, 0}, true, 0, true, true, true},
      {"p2 on p1, no orientation", {10, 0}, {0, 0}, {10, 0}, false, 1, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    double angle = kUnset, factor = kUnset, cosine = kUnset, sine = kUnset;
    int32_t orientation = -99;
    const int result = Geom_AngleOfThreePoints(&c.p1, &c.vertex, &c.p2, &angle, &factor, &cosine,
                                               &sine, c.askOrientation ? &orientation : nullptr);
    EXPECT_EQ(result, c.result);
    if (c.askOrientation) {
      EXPECT_EQ(orientation, 0);
    }
    EXPECT_EQ(factor != kUnset, c.factorWritten);
    EXPECT_EQ(cosine != kUnset, c.pairWritten);
    EXPECT_EQ(sine != kUnset, c.pairWritten);
    EXPECT_EQ(angle != kUnset, c.angleWritten);
  }
}

// The two points sit on either side of a cross product of 0.0004: 10 * 0.0000399 = 0.000399 counts
// as collinear and gives 0, while 10 * 0.0000401 = 0.000401 gives 1.
TEST(GeomAngle, SmallMeansStrictlyWithinTheTolerance) {
  // cross = 10 * y for p1 = (10, 0), vertex at the origin.
  int32_t orientation;
  const GeomPoint p1 = {10, 0}, vertex = {0, 0};
  const GeomPoint inside = {5, 0.0000399}, outside = {5, 0.0000401};
  Geom_AngleOfThreePoints(&p1, &vertex, &inside, nullptr, nullptr, nullptr, nullptr, &orientation);
  EXPECT_EQ(orientation, 0);
  Geom_AngleOfThreePoints(&p1, &vertex, &outside, nullptr, nullptr, nullptr, nullptr, &orientation);
  EXPECT_EQ(orientation, 1);
  // Only outputs that are asked for decide the answer: p2 on the vertex with
  // only the factor asked for is fine.
  double factor = kUnset;
  EXPECT_EQ(
      Geom_AngleOfThreePoints(&p1, &vertex, &vertex, nullptr, &factor, nullptr, nullptr, nullptr),
      1);
  EXPECT_EQ(factor, 0);
}

// t counts lengths of (dx, dy) from the base, and the foot is base + t * (dx, dy). For point (10,
// 2) and direction (10, 1), t = 102 / 101, written in the table as 10.2 / 10.1. The foot follows
// the clamped t: (25, 3) has t = 2.5, and with clampAbove set it ends at t = 1 and (10, 0).
TEST(GeomProject, FootParameterAndClamps) {
  struct Case {
    GeomPoint point, base;
    double dx, dy;
    int clampBelow, clampAbove;
    double t;
    GeomPoint foot;
  };
  const Case cases[] = {
      {{5, 5}, {0, 0}, 10, 0, 0, 0, 0.5, {5, 0}},    // horizontal
      {{3, 7}, {1, 2}, 0, 4, 0, 0, 1.25, {1, 7}},    // vertical: (base x, point y)
      {{3, -2}, {1, 2}, 0, -4, 0, 0, 1, {1, -2}},    // vertical, upward
      {{0, 10}, {0, 0}, 10, 10, 0, 0, 0.5, {5, 5}},  // diagonal, measured along y
      {{10, 2}, {0, 0}, 10, 1, 0, 0, 10.2 / 10.1, {1020.0 / 101, 102.0 / 101}},
      {{-5, 3}, {0, 0}, 10, 0, 0, 0, -0.5, {-5, 0}},  // before the base, unclamped
      {{-5, 3}, {0, 0}, 10, 0, 1, 0, 0, {0, 0}},      // ray: clamped to the base
      {{25, 3}, {0, 0}, 10, 0, 1, 1, 1, {10, 0}},     // segment: clamped to the end
      {{25, 3}, {0, 0}, 10, 0, 1, 0, 2.5, {25, 0}},   // ray: not clamped above
      {{7, 3}, {0, 0}, 10, 0, 1, 1, 0.7, {7, 0}},     // within the segment
  };
  for (const Case& c : cases) {
    GeomPoint out;
    // A vertical direction gets +HUGE_VAL whichever way it points, which avoids dividing by 0.
    // With dy = -4 the expected t is still (-2 - 2) / -4 = 1, so the sign has to come from dy.
    const double slope = c.dx != 0 ? c.dy / c.dx : HUGE_VAL;
    const double t = Geom_ProjectOntoLine(&c.point, &out, &c.base, c.dx, c.dy, slope, c.clampBelow,
                                          c.clampAbove);
    SCOPED_TRACE(testing::Message() << "point " << c.point.x << "," << c.point.y);
    EXPECT_NEAR(t, c.t, 1e-12);
    EXPECT_NEAR(out.x, c.foot.x, 1e-12);
    EXPECT_NEAR(out.y, c.foot.y, 1e-12);
  }
}

// A full turn is 8 units, one for each 45 degrees. Around +x the value follows dy / dx: (10, 5)
// gives 0.5, and (10, -5) gives 8 - 0.5 = 7.5.
TEST(GeomPseudoAngle, AxesAndDiagonals) {
  struct Case {
    GeomPoint p;
    double q;
  };
  const Case cases[] = {
      {{5, 0}, 0},   {{5, 5}, 1},  {{0, 5}, 2},  {{-5, 5}, 3},   {{-5, 0}, 4},
      {{-5, -5}, 5}, {{0, -5}, 6}, {{5, -5}, 7}, {{10, 5}, 0.5}, {{10, -5}, 7.5},
  };
  const GeomPoint origin = {0, 0};
  for (const Case& c : cases)
    EXPECT_EQ(Geom_PseudoAngle(&origin, &c.p), c.q) << c.p.x << "," << c.p.y;
  const GeomPoint away = {100, -50}, p = {100, -40};
  EXPECT_EQ(Geom_PseudoAngle(&away, &p), 2);
  EXPECT_TRUE(std::isnan(Geom_PseudoAngle(&away, &away)));
}

TEST(GeomPseudoAngle, OrdersDirectionsAsTheirAngles) {
  // Directions all the way round, clockwise on the screen from +x.
  const GeomPoint origin = {3, -2};
  double previous = -1;
  // Half-degree steps from 0 to 359.5 degrees stop short of the seam where the value falls from 8
  // back to 0, so a strict increase can be demanded.
  for (int i = 0; i < 720; ++i) {
    const double a = i * (kGeomTwoPi / 720);
    const GeomPoint p = {origin.x + 7 * std::cos(a), origin.y + 7 * std::sin(a)};
    const double q = Geom_PseudoAngle(&origin, &p);
    EXPECT_GE(q, 0);
    EXPECT_LT(q, 8);
    if (i > 0) {
      EXPECT_GT(q, previous) << i;
    }
    previous = q;
  }
}

// The point turns about the origin and keeps its distance. From (5, 5) to (15, 8) the difference
// is (10, 3), so the result lies sqrt(109) away at 15 degrees. A point on the origin has no
// direction and stays put.
TEST(GeomSnap, TurnsToMultiplesOf15Degrees) {
  struct Case {
    GeomPoint origin, point, snapped;
  };
  const double r101 = std::sqrt(101.0);
  const double c15 = std::cos(0.26179938779915), s15 = std::sin(0.26179938779915);
  const Case cases[] = {
      {{0, 0}, {10, 1}, {r101, 0}},
      {{0, 0}, {10, 10}, {10, 10}},  // 45 degrees stays
      {{5, 5}, {15, 8}, {5 + std::sqrt(109.0) * c15, 5 + std::sqrt(109.0) * s15}},  // 16.7 -> 15
      {{0, 0}, {-10, 0.1}, {-std::sqrt(100.01), 0}},
      {{0, 0}, {0, -4}, {0, -4}},
  };
  for (const Case& c : cases) {
    GeomPoint p = c.point;
    Geom_SnapDirection15(&c.origin, &p);
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_NEAR(p.x, c.snapped.x, 1e-9);
    EXPECT_NEAR(p.y, c.snapped.y, 1e-9);
    const double r0 = std::hypot(c.point.x - c.origin.x, c.point.y - c.origin.y);
    EXPECT_NEAR(std::hypot(p.x - c.origin.x, p.y - c.origin.y), r0, 1e-12);
  }
  GeomPoint same = {4, 4};
  const GeomPoint origin = {4, 4};
  Geom_SnapDirection15(&origin, &same);
  EXPECT_EQ(same.x, 4);
  EXPECT_EQ(same.y, 4);
}

TEST(GeomSnap, ExactResultOfTheWorkedExample) {
  const GeomPoint origin = {0, 0};
  GeomPoint p = {10, 1};
  Geom_SnapDirection15(&origin, &p);
  EXPECT_EQ(p.x, std::sqrt(101.0));
  EXPECT_EQ(p.y, 0);
}

TEST(GeomUnits, AngleConversions) {
  struct ToRadians {
    double value;
    int32_t unit;
    double radians;
  };
  const ToRadians toRadians[] = {
      {1.5, 0, 1.5},
      {180, 1, 180 * 0.017453292519943334},
      {-90, 2, -90 * 0.017453292519943334},
      {45, 3, 0},
      {45, -1, 0},
  };
  for (const ToRadians& c : toRadians) EXPECT_EQ(Geom_AngleToRadians(c.value, c.unit), c.radians);

  struct ToSketch {
    double radians;
    int32_t directed, unit;
    double value;
  };
  // Unit 2 keeps the sign even with directed at 0, unlike unit 1. An unknown unit gives 0 for
  // either flag.
  const ToSketch toSketch[] = {
      {-1, 0, 0, -1},
      {-1, 0, 1, 57.295779513082195},   // degrees without sign
      {-1, 1, 1, -57.295779513082195},  // unless forced to directed
      {-1, 0, 2, -57.295779513082195},
      {1, 1, 2, 57.295779513082195},
      {1, 0, 7, 0},
      {1, 1, 7, 0},
  };
  for (const ToSketch& c : toSketch) {
    EXPECT_EQ(Geom_ToSketchAngleUnit(c.radians, c.directed, c.unit), c.value) << c.unit;
  }
}

TEST(GeomUnits, DistanceConversions) {
  // Indexed by unit, this holds the pixels in one unit, so going from pixels divides: 100 / 39.37
  // = 2.54 centimetres. It depends on the resolution and has to be filled again when that changes.
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(kGeomDefaultResolution, perUnit);
  EXPECT_EQ(perUnit[0], 1.0);
  EXPECT_EQ(perUnit[1], 100 * 0.39370078740157477);
  EXPECT_EQ(perUnit[2], 100);

  EXPECT_EQ(Geom_ToDistanceUnit(100, kGeomDistanceInches, perUnit), 1);
  EXPECT_DOUBLE_EQ(Geom_ToDistanceUnit(100, kGeomDistanceCentimetres, perUnit), 2.54);
  EXPECT_EQ(Geom_ToDistanceUnit(-37.5, kGeomDistancePixels, perUnit), -37.5);
  EXPECT_EQ(Geom_ToSketchDistanceUnit(250, kGeomDistanceInches, perUnit), 2.5);
  EXPECT_EQ(Geom_FromDistanceUnit(2.5, kGeomDistanceInches, perUnit), 250);
  EXPECT_DOUBLE_EQ(Geom_FromDistanceUnit(2.54, kGeomDistanceCentimetres, perUnit), 100);
  EXPECT_EQ(Geom_FromDistanceUnit(7, kGeomDistancePixels, perUnit), 7);
  // Units outside the table read nothing past it.
  EXPECT_EQ(Geom_ToDistanceUnit(100, 3, perUnit), 0);
  EXPECT_EQ(Geom_FromDistanceUnit(100, -1, perUnit), 0);

  Geom_PixelsPerUnit(96, perUnit);
  EXPECT_EQ(Geom_ToDistanceUnit(48, kGeomDistanceInches, perUnit), 0.5);
}

}  // namespace
