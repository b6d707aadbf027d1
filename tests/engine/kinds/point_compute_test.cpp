/*
 * Checks where constructed points land, and that a point whose construction fails is marked
 * missing and keeps its old position. Compute makes a point at an odd place, gives it hand-made
 * parents and runs the compute function of its type; ExpectAt or ExpectMissing then judges the
 * result. Intersections with two solutions use two consecutive types, which ExpectPair computes as
 * separate points from the same parents. The last test builds real objects instead and carries
 * moves through the collect and recompute steps. In these screen coordinates up means a smaller y.
 */
#include <limits>

#include "tests/engine/kinds/point_test_util.h"

namespace {

constexpr double kNoPosition = -777;  // where a point stands before it is computed

}  // namespace

class PointComputeTest : public PointTest {
 protected:
  // Computes a point of `type` from the parents; answers the point.
  SketchObject* Compute(int32_t type, std::initializer_list<SketchObject*> parents,
                        ObjList data = 0) {
    // Recompute marks the object as existing before it computes it.
    SketchObject* p = FakePoint(kNoPosition, kNoPosition, type, data);
    // An initializer_list gives access to const elements only, so the vector provides the plain
    // array that compute is given.
    std::vector<SketchObject*> array(parents);
    SetParents(p, parents);
    ConstructionTypeTable[type].compute(p, array.data());
    return p;
  }

  // ASSERT_EQ leaves this helper but not the calling test, so a missing point is reported once,
  // without two meaningless position failures, and later checks still run.
  static void ExpectAt(SketchObject* p, double x, double y) {
    ASSERT_EQ(p->exists, 1);
    EXPECT_NEAR(X(p), x, 1e-9);
    EXPECT_NEAR(Y(p), y, 1e-9);
  }
  static void ExpectMissing(SketchObject* p) {
    EXPECT_EQ(p->exists, 0);
    // A point that cannot be computed keeps its last position.
    EXPECT_EQ(X(p), kNoPosition);
    EXPECT_EQ(Y(p), kNoPosition);
  }

  // The two points of a pair: `type` and the type after it.
  void ExpectPair(int32_t type, SketchObject* a, SketchObject* b, int exists, double x1, double y1,
                  double x2, double y2) {
    // The second solution must have the type number right after the first. Each call starts from a
    // fresh point, so neither can borrow the other's result.
    SketchObject* first = Compute(type, {a, b});
    SketchObject* second = Compute(type + 1, {a, b});
    if (exists) {
      ExpectAt(first, x1, y1);
      ExpectAt(second, x2, y2);
    } else {
      ExpectMissing(first);
      ExpectMissing(second);
    }
  }
};

TEST_F(PointComputeTest, BoundsAreThePixelBox) {
  SketchObject* p = FakePoint(10.4, -3.5);
  // 10.4 goes to pixel 10 and -3.5 to pixel -3. The box runs from the pixel less 3 to the pixel
  // plus 4: 10 gives 7 and 14, -3 gives -6 and 1.
  Point_UpdatePixelBounds(p);
  EXPECT_EQ(p->bounds.left, 7);
  EXPECT_EQ(p->bounds.top, -6);
  EXPECT_EQ(p->bounds.right, 14);
  EXPECT_EQ(p->bounds.bottom, 1);
  // Far positions are held at the pixel limit.
  p = FakePoint(1e9, -1e9);
  Point_UpdatePixelBounds(p);
  EXPECT_EQ(p->bounds.left, 30000 - 3);
  EXPECT_EQ(p->bounds.bottom, -30000 + 4);
}

TEST_F(PointComputeTest, MidpointAndIntersectionOfStraights) {
  SketchObject* m = Compute(kTypeMidpoint, {FakeStraight(2, 4, 10, -6)});
  ExpectAt(m, 6, -1);
  EXPECT_EQ(m->bounds.left, 3);

  struct Case {
    const char* what;
    SketchObject* a;
    SketchObject* b;
    int exists;
    double x, y;
  };
  // What counts is how far each straight extends. y = x and y = 10 - x meet at (5, 5), past a
  // segment ending at (4, 4) but on the line through the same points. The ray from (4, 4) runs
  // away from its meeting at (3, 3).
  const Case cases[] = {
      {"segments crossing", FakeStraight(0, 0, 10, 10), FakeStraight(0, 10, 10, 0), 1, 5, 5},
      {"parallel", FakeStraight(0, 0, 10, 0), FakeStraight(0, 5, 10, 5), 0, 0, 0},
      {"beyond a segment's end", FakeStraight(0, 0, 4, 4), FakeStraight(0, 10, 10, 0), 0, 0, 0},
      {"the line reaches", FakeStraight(0, 0, 4, 4, kClassLine), FakeStraight(0, 10, 10, 0), 1, 5,
       5},
      {"behind a ray", FakeStraight(4, 4, 8, 8, kClassRay), FakeStraight(0, 6, 6, 0), 0, 0, 0},
      {"an axis is a straight",
       [&] {
         // The axis is set through points at x = 0 and x = 1, yet the expected meeting is at x =
         // 2: the two points fix the line without bounding it.
         auto* axis = New<AxisObject>(kKindAxis, 33, 62);
         const GeomPoint a = {0, 3}, b = {1, 3};
         Geom_SetLine(&axis->geometry.line, &a, &b);
         return &axis->header;
       }(),
       FakeStraight(2, 0, 2, 10), 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchObject* p = Compute(kTypeStraightsIntersection, {c.a, c.b});
    if (c.exists) {
      ExpectAt(p, c.x, c.y);
    } else {
      ExpectMissing(p);
    }
  }
}

// Of the pair, type 11 takes the point met first going along the straight
// and type 12 the other; when only one lies on the straight or arc both
// take it.
TEST_F(PointComputeTest, StraightAndCurve) {
  SketchObject* circle = FakeCircle(0, 0, 10);
  struct Case {
    const char* what;
    SketchObject* straight;
    SketchObject* curve;
    int exists;
    double x11, y11, x12, y12;
  };
  // Arc angles go with y growing downward: at 3 pi / 2 the sine is -1, which gives (0, -10), so
  // this range holds the negative y.
  const double kUpper = kGeomPi, kFull = kGeomTwoPi;
  // The straight's direction orders the pair: from x = -20 to 20 the circle is met at -10 first,
  // and the other way at 10 first. A segment from the centre to x = 20 meets it only at 10, so
  // both types get that point. The line y = 5 meets the circle twice, but on the half that the arc
  // leaves out.
  const Case cases[] = {
      {"line through the circle", FakeStraight(-20, 0, 20, 0, kClassLine), circle, 1, -10, 0, 10,
       0},
      {"the other way along", FakeStraight(20, 0, -20, 0, kClassLine), circle, 1, 10, 0, -10, 0},
      {"segment crossing once", FakeStraight(0, 0, 20, 0), circle, 1, 10, 0, 10, 0},
      {"segment crossing twice", FakeStraight(-20, 0, 20, 0), circle, 1, -10, 0, 10, 0},
      {"segment inside", FakeStraight(-2, 0, 2, 0), circle, 0, 0, 0, 0, 0},
      {"line missing", FakeStraight(-20, 11, 20, 11, kClassLine), circle, 0, 0, 0, 0, 0},
      {"tangent line", FakeStraight(-20, 10, 20, 10, kClassLine), circle, 1, 0, 10, 0, 10},
      // The upper half on the screen (y up is negative) holds one point only.
      {"arc holding one point", FakeStraight(0, -20, 0, 20, kClassLine),
       FakeArc(0, 0, 10, kUpper, kFull, 1), 1, 0, -10, 0, -10},
      {"arc holding neither", FakeStraight(-20, 5, 20, 5, kClassLine),
       FakeArc(0, 0, 10, kUpper, kFull, 1), 0, 0, 0, 0, 0},
      {"collinear arc is a segment", FakeStraight(3, -5, 3, 5, kClassLine),
       FakeStraightArc(0, 0, 10, 0), 1, 3, 0, 3, 0},
      {"collinear arc is bounded", FakeStraight(12, -5, 12, 5, kClassLine),
       FakeStraightArc(0, 0, 10, 0), 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPair(kTypeStraightCurveIntersection1, c.straight, c.curve, c.exists, c.x11, c.y11, c.x12,
               c.y12);
  }
}

TEST_F(PointComputeTest, TwoCurves) {
  struct Case {
    const char* what;
    SketchObject* a;
    SketchObject* b;
    int exists;
    double x13, y13, x14, y14;
  };
  // Circles of radius 5 with centres 8 apart meet at x = 4, sqrt(25 - 16) = 3 above and below.
  // Swapping the parents reverses the direction between the centres, and left with it. In the case
  // holding neither, the arc keeps to x of 8 or more.
  const Case cases[] = {
      // Type 13 is left of the way from the first centre to the second.
      {"crossing", FakeCircle(0, 0, 5), FakeCircle(8, 0, 5), 1, 4, -3, 4, 3},
      {"crossing, swapped", FakeCircle(8, 0, 5), FakeCircle(0, 0, 5), 1, 4, 3, 4, -3},
      {"touching", FakeCircle(0, 0, 5), FakeCircle(10, 0, 5), 1, 5, 0, 5, 0},
      {"concentric", FakeCircle(3, 3, 5), FakeCircle(3, 3, 2), 0, 0, 0, 0, 0},
      {"apart", FakeCircle(0, 0, 5), FakeCircle(20, 0, 5), 0, 0, 0, 0, 0},
      {"arc holding one point", FakeArc(0, 0, 5, kGeomPi, kGeomTwoPi, 1), FakeCircle(8, 0, 5), 1, 4,
       -3, 4, -3},
      {"arc holding neither", FakeCircle(0, 0, 5), FakeArc(8, 0, 5, -kGeomHalfPi, kGeomHalfPi, 1),
       0, 0, 0, 0, 0},
      {"two collinear arcs", FakeStraightArc(0, 0, 10, 10), FakeStraightArc(0, 10, 10, 0), 1, 5, 5,
       5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectPair(kTypeCurvesIntersection1, c.a, c.b, c.exists, c.x13, c.y13, c.x14, c.y14);
  }
}

// A collinear arc meeting a circle: the choice of the pair is named from
// the first parent's side, so swapping the parents swaps the points.
TEST_F(PointComputeTest, CollinearArcAndCircle) {
  SketchObject* circle = FakeCircle(0, 0, 10);
  SketchObject* piece = FakeStraightArc(-20, 0, 20, 0);
  ExpectAt(Compute(kTypeCurvesIntersection1, {piece, circle}), -10, 0);
  ExpectAt(Compute(kTypeCurvesIntersection2, {piece, circle}), 10, 0);
  ExpectAt(Compute(kTypeCurvesIntersection1, {circle, piece}), 10, 0);
  ExpectAt(Compute(kTypeCurvesIntersection2, {circle, piece}), -10, 0);
  // A piece that crosses once gives that point to both.
  SketchObject* half = FakeStraightArc(0, 0, 20, 0);
  // The other meeting with the circle, (-10, 0), lies before the piece starts, so neither type nor
  // parent order changes the answer.
  ExpectAt(Compute(kTypeCurvesIntersection1, {circle, half}), 10, 0);
  ExpectAt(Compute(kTypeCurvesIntersection2, {half, circle}), 10, 0);
}

TEST_F(PointComputeTest, IterationTerminal) {
  auto* image = New<IterImageObject>(kKindIterImage, 0, 18);
  image->terminalExists = 1;
  image->terminalX = 3;
  image->terminalY = 4;
  ExpectAt(Compute(kTypeIterationTerminal, {&image->header}), 3, 4);
  // The coordinates still hold 3 and 4, so the flag alone decides here.
  image->terminalExists = 0;
  ExpectMissing(Compute(kTypeIterationTerminal, {&image->header}));
}

TEST_F(PointComputeTest, UnitPoints) {
  SketchObject* origin = FakePoint(100, 100);
  SketchObject* h = Compute(kTypeHorizontalUnitPoint, {origin}, Doubles({40}));
  ExpectAt(h, 140, 100);
  SketchObject* v = Compute(kTypeVerticalUnitPoint, {origin}, Doubles({30}));
  ExpectAt(v, 100, 70);

  auto* hAxis = New<AxisObject>(kKindAxis, 33, 62);
  hAxis->originX = 100;
  hAxis->originY = 100;
  hAxis->horizontal = 1;
  hAxis->unitLength = 50;
  auto* vAxis = New<AxisObject>(kKindAxis, 33, 62);
  *vAxis = *hAxis;
  // The whole axis was copied first, so the two share origin and unit length and differ in
  // direction only.
  vAxis->horizontal = 0;

  struct Case {
    const char* what;
    int32_t type;
    SketchObject* parent;
    double own;
    double x, y;
  };
  // Each result lies across the parent's direction, measured from the parent's origin: h is 40
  // right of (100, 100), so its partner is 40 above, at (100, 60). Where the own distance is 0 the
  // length must come from the parent, since using the 0 would leave the point on the origin.
  const Case cases[] = {
      {"distance of a horizontal unit point, upwards", kTypeUnitOfUnitPoint, h, 0, 100, 60},
      {"distance of a vertical unit point, to the right", kTypeUnitOfUnitPoint, v, 0, 130, 100},
      {"own distance beside a horizontal unit point", kTypeUnitOfUnitPointOwn, h, 25, 100, 75},
      {"own distance beside a vertical unit point", kTypeUnitOfUnitPointOwn, v, 25, 125, 100},
      {"unit length of a horizontal axis", kTypeUnitOfAxis, &hAxis->header, 0, 100, 50},
      {"unit length of a vertical axis", kTypeUnitOfAxis, &vAxis->header, 0, 150, 100},
      {"own distance beside a vertical axis", kTypeUnitOfAxisOwn, &vAxis->header, 7, 107, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectAt(Compute(c.type, {c.parent}, Doubles({c.own})), c.x, c.y);
  }

  // The unit point of the other axis follows the horizontal one.
  Point_MoveTo(h, 150, 80, 1, nullptr, 0);
  // The requested y = 80 is pulled back to 100, leaving h 50 from its origin; the point computed
  // next takes that new distance.
  ExpectAt(h, 150, 100);
  ExpectAt(Compute(kTypeUnitOfUnitPoint, {h}), 100, 50);
}

TEST_F(PointComputeTest, PlottedPoints) {
  // Different units on the two axes show which one is applied: (2, 3) gives x = 100 + 2 * 10 and y
  // = 200 - 3 * 20.
  auto* cs = New<CoordSysObject>(kKindCoordSys, kClassCoordSys, 65);
  cs->originX = 100;
  cs->originY = 200;
  cs->unitX = 10;
  cs->unitY = 20;
  SketchObject* system = &cs->header;
  auto value = [&](double v, int defined = 1) {
    auto* m = New<MeasureObject>(kKindMeasurement, 43, 41);
    m->value.defined = defined;
    m->value.value = v;
    return &m->header;
  };
  ExpectAt(Compute(kTypePlottedXY, {system}, Doubles({2, 3})), 120, 140);
  ExpectAt(Compute(kTypePlottedPolar, {system}, Doubles({2, kGeomHalfPi})), 100, 160);
  ExpectAt(Compute(kTypePlottedMeasuredXY, {value(2), value(3), system}), 120, 140);
  // One undefined measurement is enough to make the point missing. The infinite value below is
  // marked defined and is turned down all the same.
  ExpectMissing(Compute(kTypePlottedMeasuredXY, {value(2, 0), value(3), system}));
  ExpectMissing(Compute(kTypePlottedMeasuredXY, {value(2), value(3, 0), system}));
  ExpectMissing(Compute(kTypePlottedMeasuredXY,
                        {value(std::numeric_limits<double>::infinity()), value(3), system}));
  // A measured angle is in the sketch's angle unit.
  sketch->prefs.angleUnit = 1;
  ExpectAt(Compute(kTypePlottedMeasuredPolar, {value(2), value(180), system}), 80, 200);
  sketch->prefs.angleUnit = 0;
  ExpectAt(Compute(kTypePlottedMeasuredPolar, {value(2), value(kGeomPi), system}), 80, 200);
}

// Built and recomputed in a sketch: the intersection follows its segments
// and stops existing, in place, when they become parallel.
TEST_F(PointComputeTest, IntersectionFollowsItsSegments) {
  SketchObject* d = Point(10, 0);
  SketchObject* s1 = Make(kTypeSegment, {Point(0, 0), Point(10, 10)});
  SketchObject* s2 = Make(kTypeSegment, {Point(0, 10), d});
  SketchObject* x = Make(kTypeStraightsIntersection, {s1, s2});
  ASSERT_NE(x, nullptr);
  ExpectAt(x, 5, 5);
  EXPECT_EQ(x->bounds.left, 2);
  MovePoint(d, 10, 20);
  SketchObject* chain = d;
  // Collecting comes before recomputing and is done anew for each move, with the chain variable
  // set back to the moved point first.
  Obj_CollectAffected(&chain, 1);
  Obj_RecomputeChain(chain, 1, nullptr);
  EXPECT_EQ(x->exists, 0);
  EXPECT_EQ(X(x), 5);
  MovePoint(d, 20, 0);
  chain = d;
  Obj_CollectAffected(&chain, 1);
  Obj_RecomputeChain(chain, 1, nullptr);
  // The second segment is now y = 10 - x / 2, which meets y = x at 20 / 3. The same object exists
  // again after having gone missing.
  ExpectAt(x, 6 + 2.0 / 3, 6 + 2.0 / 3);
}
