// Every measure of the table computed on geometry made as the program makes
// it: the value in the sketch's units, its sign as mathematics reads it, and
// what degenerate geometry gives (undefined, or +infinity).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "measure/values/measure.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

constexpr double kPi = kGeomPi;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Fixture for the tests below: geometry is built in screen pixels through the helpers, a
// measurement is made over it, and its ValuePart is read back through V and Value. In Value,
// undefined becomes not a number, so a table can hold the wanted result as a single double.
class MeasureComputeTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    // Set after the base set-up, so these units win over whatever it leaves in the prefs. With
    // pixels and radians, the wanted numbers in the tables follow straight from the coordinates.
    Units(kGeomDistancePixels, kGeomAngleRadians);
  }

  // Writes the two prefs and recomputes nothing: a measurement already made has to go through
  // Obj_Recompute before its value is in the new unit.
  void Units(int32_t distance, int32_t angle) {
    sketch->prefs.distanceUnit = distance;
    sketch->prefs.angleUnit = angle;
  }

  // A measurement of the type over the parents, made as the Measure menu
  // makes it.
  SketchObject* Measure(int32_t type, std::initializer_list<SketchObject*> parents) {
    SketchObject* m = Make(type, parents);
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value. A null result is therefore passed on to the caller.
    EXPECT_NE(m, nullptr) << "type " << type;
    if (m) EXPECT_EQ(m->kind, kKindMeasurement);
    return m;
  }

  SketchObject* Segment(double x1, double y1, double x2, double y2) {
    return Make(kTypeSegment, {Point(x1, y1), Point(x2, y2)});
  }
  SketchObject* Line(double x1, double y1, double x2, double y2) {
    return Make(kTypeLine, {Point(x1, y1), Point(x2, y2)});
  }
  SketchObject* Circle(double cx, double cy, double r) {
    // The second point lies r to the right of the centre, so its distance from the centre, and
    // with it the radius, is exactly r.
    return Make(kTypeCircleByCentreAndPoint, {Point(cx, cy), Point(cx + r, cy)});
  }
  // The arc from the first point through the second to the third.
  SketchObject* Arc(GeomPoint a, GeomPoint b, GeomPoint c) {
    return Make(kTypeArcThroughPoints, {Point(a.x, a.y), Point(b.x, b.y), Point(c.x, c.y)});
  }
  // A free coordinate system (as a document leaves one) with its origin and
  // the pixels of one unit along x and y.
  SketchObject* System(double ox, double oy, double ux, double uy) {
    // Made without parents, so the origin and units are written straight into the object. With
    // origin (100, 200) and units 50 and 25, the pixel point (150, 150) has x = 50 / 50 = 1 and y
    // = (200 - 150) / 25 = 2: y grows upwards here, against the screen.
    SketchObject* s = Object(kKindCoordSys, kClassCoordSys);
    auto* axes = reinterpret_cast<CoordSysObject*>(s);
    axes->originX = ox;
    axes->originY = oy;
    axes->unitX = ux;
    axes->unitY = uy;
    return s;
  }

  // The cast is unchecked: m must be a measurement and not null.
  static const ValuePart& V(SketchObject* m) { return reinterpret_cast<MeasureObject*>(m)->value; }

  // The value, or not a number when undefined.
  static double Value(SketchObject* m) { return V(m).defined ? V(m).value : kUndefined; }

  // Reads the global table of pixels per unit, which is separate from the sketch's own prefs that
  // Units changes.
  static double Px(int32_t unit) { return g_Prefs.pixelsPerUnit[unit]; }
};

// Compares by the kind of value wanted. Not a number equals nothing, itself included, so it needs
// its own test; two infinities have no usable difference, so they are compared exactly, sign
// included. The tolerance for the rest is absolute near zero and relative for large values: 1e-9
// for 0, about 5.1e-8 for 50.
void ExpectValue(double got, double want) {
  if (std::isnan(want)) {
    EXPECT_TRUE(std::isnan(got)) << "defined: " << got;
  } else if (std::isinf(want)) {
    EXPECT_EQ(got, want);
  } else {
    EXPECT_NEAR(got, want, 1e-9 * (1 + std::fabs(want)));
  }
}

TEST_F(MeasureComputeTest, EveryMeasureInPixelsAndRadians) {
  const double r = 40;
  const GeomPoint c = {200, 200};
  // Offset along each axis of the point at 45 degrees on the circle: h * h + h * h = r * r, about
  // 28.28 for r = 40.
  const double h = r / std::sqrt(2.0);
  struct Case {
    std::string what;
    // Each case is a function, so its objects are made inside the loop, under the trace that names
    // the case. The lambdas capture r, h and c by reference, which holds because they run before
    // this test returns.
    std::function<SketchObject*()> build;
    double want;
  };
  const std::vector<Case> cases = {
      {"length", [&] { return Measure(kTypeLength, {Segment(0, 0, 30, 40)}); }, 50},
      {"distance of two points",
       [&] {
         return Measure(kTypeDistance, {Point(10, 10), Point(40, 50)});
       },
       50},
      {"distance to a slanted line",
       [&] {
         // The foot of the perpendicular is (50, 50), so the distance is the length of (50, -50),
         // about 70.71.
         return Measure(kTypeDistancePointStraight, {Point(100, 0), Line(0, 0, 50, 50)});
       },
       100 / std::sqrt(2.0)},
      {"distance to a vertical line is |x1 - x0|",
       [&] {
         return Measure(kTypeDistancePointStraight, {Point(10, 20), Line(50, 0, 50, 90)});
       },
       40},
      {"perimeter of a triangle",
       [&] {
         // Legs of 30 and 40 and a hypotenuse of 50.
         return Measure(kTypePerimeter,
                        {Make(kTypePolygon, {Point(0, 0), Point(30, 0), Point(0, 40)})});
       },
       120},
      {"perimeter of a half disc (sector)",
       [&] {
         // The boundary of a sector is its arc and both radii: 80 + 40 pi here, not the arc alone.
         return Measure(kTypePerimeter,
                        {Make(kTypeSector, {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})})});
       },
       2 * r + kPi * r},
      {"circumference", [&] { return Measure(kTypeCircumference, {Circle(0, 0, 10)}); },
       2 * kPi * 10},
      {"circumference of a disc",
       [&] { return Measure(kTypeCircumference, {Make(kTypeCircleInterior, {Circle(0, 0, 10)})}); },
       2 * kPi * 10},
      // Screen y grows down: from +x to a point below the vertex turns
      // clockwise, a negative angle.
      {"angle",
       [&] {
         return Measure(kTypeAngle, {Point(100, 0), Point(0, 0), Point(0, 100)});
       },
       -kPi / 2},
      {"angle with a point on the vertex",
       [&] {
         // The first point gives no direction from the vertex, so there is no angle; 0 would be a
         // wrong answer.
         return Measure(kTypeAngle, {Point(0, 0), Point(0, 0), Point(0, 100)});
       },
       kUndefined},
      {"area of a circle", [&] { return Measure(kTypeArea, {Circle(0, 0, 10)}); }, 100 * kPi},
      {"area of a disc",
       [&] { return Measure(kTypeArea, {Make(kTypeCircleInterior, {Circle(0, 0, 10)})}); },
       100 * kPi},
      {"area of a right triangle of legs 10",
       [&] {
         return Measure(kTypeArea, {Make(kTypePolygon, {Point(0, 0), Point(10, 0), Point(0, 10)})});
       },
       50},
      {"area of a half-disc sector",
       [&] {
         return Measure(kTypeArea,
                        {Make(kTypeSector, {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})})});
       },
       kPi * r * r / 2},
      {"area of a half-disc segment",
       [&] {
         // The chord of a half circle passes through the centre, so there is no triangle to take
         // off and the segment has the same area as the sector.
         return Measure(kTypeArea, {Make(kTypeArcSegment,
                                         {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})})});
       },
       kPi * r * r / 2},
      {"area of a quarter sector",
       [&] {
         // The middle point at 45 degrees picks the short way round, a quarter turn; the same ends
         // through a point on the far side would give three quarters.
         return Measure(
             kTypeArea,
             {Make(kTypeSector, {Arc({c.x + r, c.y}, {c.x + h, c.y + h}, {c.x, c.y + r})})});
       },
       kPi * r * r / 4},
      {"area of a quarter segment",
       [&] {
         // The quarter sector less the triangle of the two radii: pi / 4 * r * r - r * r / 2,
         // about 456.6 for r = 40.
         return Measure(
             kTypeArea,
             {Make(kTypeArcSegment, {Arc({c.x + r, c.y}, {c.x + h, c.y + h}, {c.x, c.y + r})})});
       },
       (kPi / 2 - 1) / 2 * r * r},
      {"arc angle of a half circle",
       [&] {
         return Measure(kTypeArcAngle, {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})});
       },
       kPi},
      {"arc angle on a circle between two points",
       [&] {
         // Between two points on a circle the result is the quarter turn, not the three quarters
         // left over. The arc length case further down puts its second point below the centre
         // instead of above and still wants a positive quarter.
         return Measure(kTypeArcAngle,
                        {Circle(c.x, c.y, r), Point(c.x + r, c.y), Point(c.x, c.y - r)});
       },
       kPi / 2},
      // From A = (r, 0) through B = (0, r) to C = (r / sqrt 2, -r / sqrt 2)
      // (mathematics' axes): C lies beyond B, past the far side.
      {"arc angle through a third point on the far side",
       [&] {
         // C is at 315 degrees. The arc has to pass B at 90 degrees on its way, so it runs the
         // long way, 7 pi / 4, and not the 45 degrees that separate A and C directly.
         return Measure(kTypeArcAngle, {Circle(c.x, c.y, r), Point(c.x + r, c.y),
                                        Point(c.x, c.y - r), Point(c.x + h, c.y + h)});
       },
       7 * kPi / 4},
      {"arc angle with a point on the centre",
       [&] {
         return Measure(kTypeArcAngle, {Circle(c.x, c.y, r), Point(c.x, c.y), Point(c.x, c.y - r)});
       },
       kUndefined},
      {"arc length of a half circle",
       [&] {
         return Measure(kTypeArcLength, {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})});
       },
       kPi * r},
      {"arc length on a circle",
       [&] {
         return Measure(kTypeArcLength,
                        {Circle(c.x, c.y, r), Point(c.x + r, c.y), Point(c.x, c.y + r)});
       },
       kPi * r / 2},
      {"arc length of a straight arc",
       [&] {
         // Three points in a row have no finite radius, so radius times angle cannot give the
         // length; it is the distance between the ends, from (0, 0) to (60, 80).
         return Measure(kTypeArcLength, {Arc({0, 0}, {30, 40}, {60, 80})});
       },
       100},
      {"slope", [&] { return Measure(kTypeSlope, {Line(0, 0, 100, -50)}); }, 0.5},
      {"slope of a vertical line", [&] { return Measure(kTypeSlope, {Line(5, 0, 5, 100)}); },
       kUndefined},
      {"radius of a circle", [&] { return Measure(kTypeRadius, {Circle(0, 0, 25)}); }, 25},
      {"radius of an arc",
       [&] {
         return Measure(kTypeRadius, {Arc({c.x - r, c.y}, {c.x, c.y + r}, {c.x + r, c.y})});
       },
       r},
      {"radius of a straight arc",
       [&] {
         return Measure(kTypeRadius, {Arc({0, 0}, {10, 10}, {20, 20})});
       },
       kInf},
      {"ratio with P2 beyond P1",
       [&] {
         // The ratio is the signed distance P0 to P2 over P0 to P1, 25 / 10 here. The sign turns
         // negative when P2 lies on the other side of P0, as in the next case.
         return Measure(kTypeRatio, {Point(0, 0), Point(10, 0), Point(25, 0)});
       },
       2.5},
      {"ratio with P2 on the other side of P0",
       [&] {
         return Measure(kTypeRatio, {Point(0, 0), Point(10, 0), Point(-5, 0)});
       },
       -0.5},
      {"ratio with P0 on P1",
       [&] {
         // P0 to P1 is 0 while P0 to P2 is 6: a nonzero length over zero is infinite. Zero over
         // zero, the case after it, is undefined.
         return Measure(kTypeRatio, {Point(3, 3), Point(3, 3), Point(9, 3)});
       },
       kInf},
      {"ratio of three points at one place",
       [&] {
         return Measure(kTypeRatio, {Point(3, 3), Point(3, 3), Point(3, 3)});
       },
       kUndefined},
      {"ratio of two segments",
       [&] {
         // Two segments give a ratio of plain lengths, 30 / 10, so their different directions do
         // not matter.
         return Measure(kTypeRatio, {Segment(0, 0, 30, 0), Segment(0, 10, 0, 20)});
       },
       3},
      {"x coordinate",
       [&] {
         return Measure(kTypeXCoordinate, {Point(150, 150), System(100, 200, 50, 25)});
       },
       1},
      {"y coordinate",
       [&] {
         return Measure(kTypeYCoordinate, {Point(150, 150), System(100, 200, 50, 25)});
       },
       2},
      {"coordinate distance",
       [&] {
         // Each difference is scaled by its own axis before the root is taken: 50 / 50 = 1 and 50
         // / 25 = 2 give the square root of 5.
         return Measure(kTypeCoordDistance,
                        {Point(150, 150), Point(100, 200), System(100, 200, 50, 25)});
       },
       std::sqrt(5.0)},
      {"slope in coordinates",
       [&] {
         // The line rises 50 pixels, or 2 units of 25, over 100 pixels, or 2 units of 50. The same
         // line has slope 0.5 in pixels.
         return Measure(kTypeCoordSlope, {Line(0, 0, 100, -50), System(0, 0, 50, 25)});
       },
       1},
      {"slope in coordinates of a vertical line",
       [&] {
         return Measure(kTypeCoordSlope, {Line(5, 0, 5, 100), System(0, 0, 50, 25)});
       },
       kUndefined},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SketchObject* m = k.build();
    // Must come before the reads of m below; a failure here ends the whole test, not just this
    // case.
    ASSERT_NE(m, nullptr);
    // Holds for the undefined and infinite cases too: a measurement without a value still exists.
    EXPECT_EQ(m->exists, 1);
    ExpectValue(Value(m), k.want);
  }
}

// Distances are converted from pixels, areas by the square of the unit;
// degrees lose the sign, directed degrees and radians keep it; values on a
// coordinate system are never converted.
TEST_F(MeasureComputeTest, UnitsConvertAsTheyMeasure) {
  SketchObject* length = Measure(kTypeLength, {Segment(0, 0, 300, 400)});
  SketchObject* area =
      Measure(kTypeArea, {Make(kTypePolygon, {Point(0, 0), Point(100, 0), Point(0, 100)})});
  SketchObject* angle = Measure(kTypeAngle, {Point(100, 0), Point(0, 0), Point(0, 100)});
  SketchObject* slope = Measure(kTypeSlope, {Line(0, 0, 100, -50)});
  SketchObject* x = Measure(kTypeXCoordinate, {Point(150, 150), System(100, 200, 50, 25)});
  struct Case {
    int32_t distance, angle;
    double length, area, angleValue;
  };
  const double cm = Px(kGeomDistanceCentimetres);
  const double in = Px(kGeomDistanceInches);
  const Case cases[] = {
      {kGeomDistancePixels, kGeomAngleRadians, 500, 5000, -kPi / 2},
      {kGeomDistanceCentimetres, kGeomAngleDegrees, 500 / cm, 5000 / (cm * cm), 90},
      {kGeomDistanceInches, kGeomAngleDirectedDegrees, 500 / in, 5000 / (in * in), -90},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "units " << k.distance << ", " << k.angle);
    Units(k.distance, k.angle);
    // The measurements were made in pixels and radians, so each is recomputed to take up the units
    // just set. The slope and the coordinate go through the same step to show that they stay as
    // they were.
    for (SketchObject* m : {length, area, angle, slope, x}) Obj_Recompute(m, nullptr, 1);
    ExpectValue(Value(length), k.length);
    ExpectValue(Value(area), k.area);
    ExpectValue(Value(angle), k.angleValue);
    ExpectValue(Value(slope), 0.5);
    ExpectValue(Value(x), 1);
  }
}

TEST_F(MeasureComputeTest, ZeroIsNeverNegative) {
  // The point is level with the origin, so its y is 0 / 25. Turning screen y upwards negates that
  // zero, which in floating point can leave -0.
  SketchObject* onAxis = Measure(kTypeYCoordinate, {Point(150, 200), System(100, 200, 50, 25)});
  SketchObject* flat = Measure(kTypeSlope, {Line(0, 10, 100, 10)});
  for (SketchObject* m : {onAxis, flat}) {
    EXPECT_EQ(V(m).defined, 1);
    EXPECT_EQ(V(m).value, 0);
    // The comparison above cannot see the difference, since -0 == 0; only the sign bit tells them
    // apart, and formatting would print the minus.
    EXPECT_FALSE(std::signbit(V(m).value));
  }
}

// A segment whose ends come together measures 0; one that stops existing
// for another reason ends its length too. Other measurements stop
// existing with a parent.
TEST_F(MeasureComputeTest, LengthsOfSegmentsThatStopExisting) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(40, 50);
  SketchObject* length = Measure(kTypeLength, {Make(kTypeSegment, {a, b})});
  ExpectValue(Value(length), 50);
  MovePoint(b, 10, 10);
  // Parent before child: the length is worked out from the segment, so the segment has to take up
  // the moved end first.
  Obj_Recompute(Obj_Parent(length, 0), nullptr, 1);
  Obj_Recompute(length, nullptr, 1);
  EXPECT_EQ(Obj_Parent(length, 0)->exists, 0);
  EXPECT_EQ(length->exists, 1);
  ExpectValue(Value(length), 0);

  // An intersection of a line and a circle that do not meet.
  SketchObject* missing =
      Make(kTypeStraightCurveIntersection1, {Line(0, 500, 100, 500), Circle(0, 0, 10)});
  // The line at y = 500 is far outside the circle of radius 10, so the intersection object is made
  // but does not exist.
  ASSERT_NE(missing, nullptr);
  EXPECT_EQ(missing->exists, 0);
  // Here the segment is gone because an end is missing, not because its ends met, so the length
  // does not fall back to 0.
  SketchObject* gone = Measure(kTypeLength, {Make(kTypeSegment, {missing, a})});
  EXPECT_EQ(gone->exists, 0);
  SketchObject* distance = Measure(kTypeDistance, {missing, a});
  EXPECT_EQ(distance->exists, 0);
}

// Segments that exist with no length (a free one, as a file may hold): the
// ratio by a zero length is infinite, unless both have none.
TEST_F(MeasureComputeTest, RatiosOfSegmentsWithoutLength) {
  auto segment = [&](double dx, double dy) {
    // Made without parents, so it exists even with both ends at one place; a segment made over two
    // coinciding points would not.
    SketchObject* s = Object(kKindStraight, kClassSegment);
    LineGeometry& line = reinterpret_cast<StraightObject*>(s)->geometry.line;
    // The slope is guarded because dx is 0 for the segment without length, and 0 / 0 would put not
    // a number into the geometry.
    line = {0, 0, dx, dy, dx, dy, dx != 0 ? dy / dx : 0};
    return s;
  };
  SketchObject* none = segment(0, 0);
  ExpectValue(Value(Measure(kTypeRatio, {segment(30, 40), none})), kInf);
  ExpectValue(Value(Measure(kTypeRatio, {segment(0, 0), none})), kUndefined);
  // A zero length on top is an ordinary 0, here 0 / 5; only a zero below is special.
  ExpectValue(Value(Measure(kTypeRatio, {none, segment(3, 4)})), 0);
}

// The caption item of a measure: the row's, or the variant's for the
// parents given; the unit dimension and the precision a new value takes.
TEST_F(MeasureComputeTest, CaptionItemsUnitsAndPrecisions) {
  const double r = 40;
  SketchObject* circle = Circle(100, 100, r);
  SketchObject* arc = Arc({100 - r, 100}, {100, 100 + r}, {100 + r, 100});
  // The points p, q and t are the right, top and left of the circle, so each one lies on it and
  // the arcs between them are well defined.
  SketchObject* p = Point(100 + r, 100);
  SketchObject* q = Point(100, 100 - r);
  SketchObject* t = Point(100 - r, 100);
  struct Case {
    SketchObject* m;
    int16_t item;
    int32_t length, angle;
  };
  const Case cases[] = {
      {Measure(kTypeLength, {Segment(0, 0, 1, 1)}), 0, 1, 0},
      {Measure(kTypeArea, {circle}), 6, 2, 0},
      {Measure(kTypeArcAngle, {arc}), 7, 0, 1},
      {Measure(kTypeArcAngle, {circle, p, q}), 8, 0, 1},
      {Measure(kTypeArcAngle, {circle, p, q, t}), 9, 0, 1},
      {Measure(kTypeArcLength, {arc}), 10, 1, 0},
      {Measure(kTypeArcLength, {circle, p, q}), 11, 1, 0},
      {Measure(kTypeArcLength, {circle, p, q, t}), 12, 1, 0},
      {Measure(kTypeRatio, {Segment(0, 0, 1, 1), Segment(0, 0, 2, 2)}), 15, 0, 0},
      {Measure(kTypeRatio, {p, q, t}), 16, 0, 0},
      {Measure(kTypeYCoordinate, {p, System(0, 0, 1, 1)}), 28, 0, 0},
  };
  // Three different values, so a precision taken from the wrong slot shows: slot 0 serves lengths
  // and areas, 1 angles, and 2 everything else.
  sketch->prefs.precision[0] = 1;
  sketch->prefs.precision[1] = 3;
  sketch->prefs.precision[2] = 4;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.item);
    EXPECT_EQ(V(k.m).captionItem, k.item);
    // Starting at -1, a value no case expects, reveals an output that was never written.
    int32_t length = -1, angle = -1, invalid = -1;
    Measure_UnitDimensions(k.m, &length, &angle, &invalid);
    EXPECT_EQ(length, k.length);
    EXPECT_EQ(angle, k.angle);
    EXPECT_EQ(invalid, 0);
    // Any nonzero power of length counts, so an area, with dimension 2, takes the same slot as a
    // length.
    const int32_t precision = k.length != 0 ? 1 : k.angle != 0 ? 3 : 4;
    EXPECT_EQ(Measure_DefaultPrecision(k.length, k.angle, 0), precision);
  }
  EXPECT_EQ(Measure_DefaultPrecision(1, 0, 1), 4);  // forced
  EXPECT_EQ(Measure_DefaultPrecision(1, 1, 0), 4);  // both
  int32_t length = 0, angle = 0, invalid = 0;
  Measure_UnitDimensions(p, &length, &angle, &invalid);
  EXPECT_EQ(invalid, 1);  // a point measures nothing
}

// A caption being rebuilt holds the value as it is; a value whose text may
// wait (hidden, no reader) marks its text stale.
TEST_F(MeasureComputeTest, RebuildGuardAndStaleText) {
  SketchObject* b = Point(40, 0);
  SketchObject* m = Measure(kTypeDistance, {Point(0, 0), b});
  ExpectValue(Value(m), 40);
  auto& v = reinterpret_cast<MeasureObject*>(m)->value;
  // Stands for a rebuild in progress: while it is set, a recompute leaves the value at 40 although
  // the point has moved to 80.
  v.text.deferred = 1;
  MovePoint(b, 80, 0);
  Obj_Recompute(m, nullptr, 1);
  ExpectValue(Value(m), 40);
  v.text.deferred = 0;
  Obj_ApplyHidden(m, kHiddenByUser, 0);
  // Cleared after hiding, so that the flag seen at the end can only come from the recompute that
  // follows.
  v.text.pendingRefresh = 0;
  Obj_Recompute(m, nullptr, 1);
  // The number itself is up to date at once; hiding delays only the text.
  ExpectValue(Value(m), 80);
  EXPECT_EQ(v.text.pendingRefresh, 1);
}

}  // namespace
