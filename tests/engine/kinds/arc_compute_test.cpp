#include <cmath>
#include <vector>

#include "engine/base/geom_isect.h"
#include "engine/model/ctype.h"
#include "tests/engine/kinds/arc_test_util.h"

namespace {

constexpr double kUnset = -777;  // geometry an arc holds before it is computed

void ReflectInXAxis(const double* source, double* destination, int32_t count, const XformParams*) {
  if (count > 0) {
    for (int32_t i = 0; i < count; ++i) {
      destination[2 * i] = source[2 * i];
      destination[2 * i + 1] = -source[2 * i + 1];
    }
  } else if (count == -1) {
    destination[0] = -source[0];
  } else {
    destination[0] = source[0];
  }
}

// Moves points by (5, 7) and turns lengths negative, angles unchanged.
void ShiftAndNegateLength(const double* source, double* destination, int32_t count,
                          const XformParams*) {
  if (count > 0) {
    for (int32_t i = 0; i < count; ++i) {
      destination[2 * i] = source[2 * i] + 5;
      destination[2 * i + 1] = source[2 * i + 1] + 7;
    }
  } else {
    destination[0] = count == 0 ? -source[0] : source[0];
  }
}

}  // namespace

class ArcComputeTest : public ArcTest {
 protected:
  SketchObject* Compute(int32_t type, std::initializer_list<SketchObject*> parents,
                        int32_t kind = kKindArc, int32_t objClass = kClassArc) {
    SketchObject* o = NewArc(kind, objClass, type);
    ArcGeometry* g = G(o);
    g->cx = g->cy = g->radius = g->startAngle = g->endAngle = kUnset;
    g->orientation = 7;
    std::vector<SketchObject*> array(parents);
    SetParents(o, parents);
    ConstructionTypeTable[type].compute(o, array.data());
    return o;
  }

  static void ExpectUnchanged(SketchObject* o) {
    EXPECT_EQ(o->exists, 0);
    EXPECT_EQ(G(o)->cx, kUnset);
    EXPECT_EQ(G(o)->radius, kUnset);
    EXPECT_EQ(G(o)->orientation, 7);
  }
};

// Arcs on a circle and by centre: the start point fixes the radius, the end
// point is carried along its ray; the sweep runs from the end's projection
// to the start point, with orientation -1.
TEST_F(ArcComputeTest, OnCircleAndByCentre) {
  struct Case {
    const char* name;
    double p1x, p1y, p2x, p2y;
    int exists;
  };
  const Case cases[] = {
      {"end up", 100, 0, 0, -30, 1},
      {"end farther on its ray", 100, 0, 0, -700, 1},
      {"end on the centre", 100, 0, 0, 0, 0},
      {"start on the centre", 0, 0, 0, -30, 0},
      {"end on the start's ray", 100, 0, 30, 0, 0},
      {"start and end coincide", 100, 0, 100, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchObject* start = FakePoint(c.p1x, c.p1y);
    SketchObject* end = FakePoint(c.p2x, c.p2y);
    // Only the centre of the first parent is read: a circle and a point agree.
    for (SketchObject* o : {Compute(kTypeArcOnCircle, {FakeCircle(0, 0, 5), start, end}),
                            Compute(kTypeArcByCentre, {FakePoint(0, 0), start, end})}) {
      if (!c.exists) {
        ExpectUnchanged(o);
        continue;
      }
      ASSERT_EQ(o->exists, 1);
      const ArcGeometry* g = G(o);
      EXPECT_EQ(g->orientation, -1);
      EXPECT_NEAR(g->radius, 100, 1e-12);
      EXPECT_NEAR(g->startAngle, -kGeomHalfPi, 1e-12);
      EXPECT_NEAR(g->endAngle, 0, 1e-12);
      EXPECT_NEAR(g->startEnd.x, 0, 1e-12);
      EXPECT_NEAR(g->startEnd.y, -100, 1e-12);
      EXPECT_EQ(g->finishEnd.x, 100);
      EXPECT_NEAR(g->sweep, kGeomHalfPi, 1e-12);
      EXPECT_NEAR(g->arcLength, 100 * kGeomHalfPi, 1e-9);
      ExpectBounds(o, {-2, -102, 102, 2});
    }
  }
}

// Three-point arcs: the sweep grows from the start angle through the middle
// point; collinear points give the straight piece or nothing.
TEST_F(ArcComputeTest, ThroughThreePoints) {
  struct Case {
    const char* name;
    GeomPoint a, m, b;
    int exists;
    int32_t orientation;
  };
  const Case cases[] = {
      {"lower half", {100, 0}, {0, 100}, {-100, 0}, 1, 1},
      {"lower half reversed", {-100, 0}, {0, 100}, {100, 0}, 1, -1},
      {"upper half", {100, 0}, {0, -100}, {-100, 0}, 1, -1},
      {"short arc", {100, 0}, {70.71067811865476, 70.71067811865476}, {0, 100}, 1, 1},
      {"collinear, middle between", {0, 0}, {5, 0}, {10, 0}, 1, 0},
      {"vertical, middle between", {0, 0}, {0, 5}, {0, 10}, 1, 0},
      {"collinear, middle outside", {0, 0}, {15, 0}, {10, 0}, 0, 0},
      {"vertical, middle outside", {0, 0}, {0, -5}, {0, 10}, 0, 0},
      {"middle on the first", {0, 0}, {0, 0}, {10, 0}, 0, 0},
      {"first and last coincide", {3, 4}, {10, 0}, {3, 4}, 0, 0},
      {"radius beyond 30000", {0, 0}, {500, 0.01}, {1000, 0}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchObject* o =
        Compute(kTypeArcThroughPoints,
                {FakePoint(c.a.x, c.a.y), FakePoint(c.m.x, c.m.y), FakePoint(c.b.x, c.b.y)});
    if (!c.exists) {
      ExpectUnchanged(o);
      continue;
    }
    ASSERT_EQ(o->exists, 1);
    const ArcGeometry* g = G(o);
    EXPECT_EQ(g->orientation, c.orientation);
    if (c.orientation == 0) {
      EXPECT_EQ(g->cx, c.a.x);
      EXPECT_EQ(g->cy, c.a.y);
      EXPECT_EQ(g->radius, c.b.x);
      EXPECT_EQ(g->startAngle, c.b.y);
      ExpectBounds(o, {int16_t(c.a.x - 2), int16_t(std::fmin(c.a.y, c.b.y) - 2),
                       int16_t(std::fmax(c.a.x, c.b.x) + 2), int16_t(std::fmax(c.a.y, c.b.y) + 2)});
      continue;
    }
    // Every point lies on the circle, and the stored sweep passes through M.
    for (const GeomPoint& p : {c.a, c.m, c.b}) {
      EXPECT_NEAR(std::hypot(p.x - g->cx, p.y - g->cy), g->radius, 1e-9);
    }
    EXPECT_TRUE(Isect_OnArc(&c.m, g));
    // The start end is the first point for orientation 1, the last for -1.
    const GeomPoint& first = c.orientation == 1 ? c.a : c.b;
    const GeomPoint& last = c.orientation == 1 ? c.b : c.a;
    EXPECT_EQ(g->startEnd.x, first.x);
    EXPECT_EQ(g->finishEnd.y, last.y);
    EXPECT_NEAR(g->cx + g->radius * std::cos(g->startAngle), first.x, 1e-9);
    EXPECT_NEAR(g->cy + g->radius * std::sin(g->endAngle), last.y, 1e-9);
  }
}

// Reversing the three points gives the same curve with the other orientation.
TEST_F(ArcComputeTest, ReversedPointsGiveTheSameCurve) {
  SketchObject* a = FakePoint(130, 40);
  SketchObject* m = FakePoint(60, 90);
  SketchObject* b = FakePoint(10, 20);
  SketchObject* forward = Compute(kTypeArcThroughPoints, {a, m, b});
  SketchObject* backward = Compute(kTypeArcThroughPoints, {b, m, a});
  ASSERT_EQ(forward->exists, 1);
  ASSERT_EQ(backward->exists, 1);
  EXPECT_EQ(G(forward)->orientation, -G(backward)->orientation);
  EXPECT_NEAR(G(forward)->cx, G(backward)->cx, 1e-9);
  EXPECT_NEAR(G(forward)->startAngle, G(backward)->startAngle, 1e-12);
  EXPECT_NEAR(G(forward)->endAngle, G(backward)->endAngle, 1e-12);
  EXPECT_EQ(G(forward)->startEnd.x, G(backward)->startEnd.x);
  ExpectBounds(forward, {backward->bounds.left, backward->bounds.top, backward->bounds.right,
                         backward->bounds.bottom});
}

// Interiors copy a true arc and refuse the straight one.
TEST_F(ArcComputeTest, Interiors) {
  SketchObject* arc = ArcOf(100, 100, 50, kGeomPi / 4, 3 * kGeomPi / 4, -1);
  SketchObject* sector = Compute(kTypeSector, {arc}, kKindArcInterior, kClassSector);
  SketchObject* segment = Compute(kTypeArcSegment, {arc}, kKindArcInterior, kClassArcSegment);
  for (SketchObject* o : {sector, segment}) {
    ASSERT_EQ(o->exists, 1);
    EXPECT_EQ(G(o)->orientation, -1);
    EXPECT_EQ(G(o)->endAngle, G(arc)->endAngle);
    EXPECT_EQ(G(o)->finishEnd.x, G(arc)->finishEnd.x);
  }
  // The box of the curve and its ends; a sector's box also holds the centre.
  ExpectBounds(arc, {63, 133, 137, 153});
  ExpectBounds(segment, {63, 133, 137, 153});
  ExpectBounds(sector, {63, 98, 137, 153});

  ExpectUnchanged(
      Compute(kTypeSector, {StraightArcOf(0, 0, 10, 0)}, kKindArcInterior, kClassSector));
}

// The derived fields: bounds by the axis directions swept over, the sweep in
// [0, 2 pi), and the pixel limit.
TEST_F(ArcComputeTest, ScreenGeometry) {
  SketchObject* quarter = ArcOf(100, 100, 50, 0, 1.5);
  ExpectBounds(quarter, {102, 98, 152, 152});
  EXPECT_NEAR(G(quarter)->sweep, 1.5, 1e-15);
  EXPECT_EQ(G(quarter)->pixelRadius, 50);

  // Over all four axis directions: the box of the whole circle.
  SketchObject* most = ArcOf(100, 100, 50, -0.1, -0.2);
  ExpectBounds(most, {48, 48, 153, 153});
  EXPECT_NEAR(G(most)->sweep, kGeomTwoPi - 0.1, 1e-12);
  EXPECT_NEAR(G(most)->arcLength, 50 * (kGeomTwoPi - 0.1), 1e-9);
  EXPECT_GE(G(most)->finishPseudoAngle, G(most)->startPseudoAngle);
  EXPECT_LT(G(most)->finishPseudoAngle, G(most)->startPseudoAngle + 8);
  // The boundary lengths are marked stale.
  most->changeCounter = 9;
  Arc_UpdateScreenGeometry(most, 0);
  EXPECT_EQ(G(most)->boundaryStamp, 8);

  // Recomputing the ends places them from the angles.
  G(quarter)->endAngle = kGeomPi;
  EXPECT_EQ(Arc_UpdateScreenGeometry(quarter, 1), 1);
  EXPECT_NEAR(G(quarter)->finishEnd.x, 50, 1e-9);
  EXPECT_EQ(G(quarter)->pixelFinishEnd.x, 50);

  // An end past the pixel limit, or a radius of zero, ends the existence.
  SketchObject* far = ArcOf(29990, 0, 20, 0, 1);
  EXPECT_EQ(far->exists, 0);
  EXPECT_EQ(Arc_UpdateScreenGeometry(far, 0), 0);
  SketchObject* point = NewArc();
  *G(point) = Arc(10, 10, 0, 0, 1, 1);
  EXPECT_EQ(Arc_UpdateScreenGeometry(point, 1), 0);
  EXPECT_EQ(point->exists, 0);
  SketchObject* farPiece = StraightArcOf(0, 0, 30001, 0);
  EXPECT_EQ(farPiece->exists, 0);
}

// Reflections swap the angles and negate the orientation; other mappings
// keep both; a straight piece maps its ends.
TEST_F(ArcComputeTest, PointMapping) {
  SketchObject* source = ArcOf(0, 0, 100, 0, kGeomHalfPi, 1);
  SketchObject* mirrored = NewArc(kKindArc, kClassArc, kTypeReflection);
  Arc_ApplyPointMapping(source, mirrored, nullptr, ReflectInXAxis);
  ASSERT_EQ(mirrored->exists, 1);
  EXPECT_EQ(G(mirrored)->orientation, -1);
  EXPECT_NEAR(G(mirrored)->startAngle, -kGeomHalfPi, 1e-15);
  EXPECT_EQ(G(mirrored)->endAngle, 0);
  EXPECT_NEAR(G(mirrored)->startEnd.y, -100, 1e-9);
  EXPECT_NEAR(G(mirrored)->finishEnd.x, 100, 1e-9);
  EXPECT_NEAR(G(mirrored)->sweep, kGeomHalfPi, 1e-15);

  SketchObject* moved = NewArc(kKindArc, kClassArc, kTypeRotateByFixedAngle);
  Arc_ApplyPointMapping(source, moved, nullptr, ShiftAndNegateLength);
  EXPECT_EQ(G(moved)->orientation, 1);
  EXPECT_EQ(G(moved)->cx, 5);
  EXPECT_EQ(G(moved)->radius, 100);  // made absolute
  EXPECT_EQ(G(moved)->startAngle, 0);
  EXPECT_NEAR(G(moved)->finishEnd.y, 107, 1e-9);

  SketchObject* piece = StraightArcOf(0, 0, 10, 0);
  SketchObject* pieceImage = NewArc(kKindArc, kClassArc, kTypeReflection);
  Arc_ApplyPointMapping(piece, pieceImage, nullptr, ShiftAndNegateLength);
  EXPECT_EQ(G(pieceImage)->orientation, 0);
  EXPECT_EQ(G(pieceImage)->radius, 15);
  EXPECT_EQ(G(pieceImage)->finishEnd.y, 7);
  ExpectBounds(pieceImage, {3, 5, 17, 9});
}

// Built and recomputed in a sketch: the arc turns into its straight piece
// when its points line up, its sector stops existing meanwhile, and a point
// on the arc keeps its parameter.
TEST_F(ArcComputeTest, ArcInteriorAndPointFollowTheirPoints) {
  SketchObject* m = Point(0, 100);
  SketchObject* arc = Make(kTypeArcThroughPoints, {Point(100, 0), m, Point(-100, 0)});
  ASSERT_NE(arc, nullptr);
  SketchObject* sector = Make(kTypeSector, {arc});
  ASSERT_NE(sector, nullptr);
  SketchObject* onArc = Make(kTypePointOnPath, {arc}, Doubles({0.5}));
  ASSERT_NE(onArc, nullptr);
  EXPECT_EQ(G(sector)->orientation, 1);
  EXPECT_NEAR(X(onArc), 0, 1e-9);
  EXPECT_NEAR(Y(onArc), 100, 1e-9);

  auto moveAndRecompute = [](SketchObject* p, double x, double y) {
    MovePoint(p, x, y);
    SketchObject* chain = p;
    Obj_CollectAffected(&chain, 1);
    Obj_RecomputeChain(chain, 1, nullptr);
  };
  moveAndRecompute(m, 20, 0);
  EXPECT_EQ(arc->exists, 1);
  EXPECT_EQ(G(arc)->orientation, 0);
  EXPECT_EQ(sector->exists, 0);
  EXPECT_NEAR(X(onArc), 0, 1e-9);  // halfway along the piece
  EXPECT_NEAR(Y(onArc), 0, 1e-9);

  moveAndRecompute(m, 0, -100);
  EXPECT_EQ(sector->exists, 1);
  EXPECT_EQ(G(sector)->orientation, -1);
  EXPECT_NEAR(Y(onArc), -100, 1e-9);
}
