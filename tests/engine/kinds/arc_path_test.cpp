#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/rand.h"
#include "engine/model/path_class.h"
#include "tests/engine/kinds/arc_test_util.h"

class ArcPathTest : public ArcTest {
 protected:
  SketchObject* ThroughPoints(GeomPoint a, GeomPoint m, GeomPoint b) {
    SketchObject* o = NewArc(kKindArc, kClassArc, 83);
    SketchObject* parents[] = {FakePoint(a.x, a.y), FakePoint(m.x, m.y), FakePoint(b.x, b.y)};
    SetParents(o, {parents[0], parents[1], parents[2]});
    Arc_ComputeThroughPoints(o, parents);
    EXPECT_EQ(o->exists, 1);
    return o;
  }

  static GeomPoint At(SketchObject* path, double t) {
    double p[2];
    int32_t ok = 0;
    Arc_PointAtParameter(path, &t, p, &ok);
    EXPECT_EQ(ok, 1);
    return {p[0], p[1]};
  }

  static void ExpectAt(SketchObject* path, double t, GeomPoint expected) {
    SCOPED_TRACE(testing::Message() << "t = " << t);
    const GeomPoint p = At(path, t);
    EXPECT_NEAR(p.x, expected.x, 1e-9);
    EXPECT_NEAR(p.y, expected.y, 1e-9);
  }

  struct Nearest {
    GeomPoint p;
    double t;
  };
  static Nearest NearestTo(SketchObject* path, GeomPoint q) {
    const double query[2] = {q.x, q.y};
    double p[2];
    double t = -1;
    uint32_t stored[2] = {};
    Arc_NearestPoint(path, query, p, &t, stored);
    uint32_t expected[2];
    Path_CopyStored(path, &t, expected);
    EXPECT_EQ(stored[0], expected[0]);
    EXPECT_EQ(stored[1], expected[1]);
    return {{p[0], p[1]}, t};
  }

  static void ExpectNearest(SketchObject* path, GeomPoint q, GeomPoint p, double t) {
    SCOPED_TRACE(testing::Message() << "query " << q.x << "," << q.y);
    const Nearest n = NearestTo(path, q);
    EXPECT_NEAR(n.p.x, p.x, 1e-9);
    EXPECT_NEAR(n.p.y, p.y, 1e-9);
    EXPECT_NEAR(n.t, t, 1e-9);
  }
};

// t = 0 is the first point given, whatever the orientation.
TEST_F(ArcPathTest, ParameterRunsFromTheFirstPoint) {
  const GeomPoint a = {100, 0}, m = {0, 100}, b = {-100, 0};
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed);
    const GeomPoint first = reversed ? b : a;
    const GeomPoint last = reversed ? a : b;
    SketchObject* arc = ThroughPoints(first, m, last);
    EXPECT_EQ(G(arc)->orientation, reversed ? -1 : 1);
    ExpectAt(arc, 0, first);
    ExpectAt(arc, 0.5, m);
    ExpectAt(arc, 1, last);
    EXPECT_EQ(Arc_IsOpenPath(arc), kPathTwoEnds);
  }
  // An arc by centre starts at its start point and ends on the end's ray.
  SketchObject* byCentre = NewArc(kKindArc, kClassArc, 82);
  SketchObject* parents[] = {FakePoint(0, 0), FakePoint(100, 0), FakePoint(0, -30)};
  Arc_ComputeOnCircle(byCentre, parents);
  ExpectAt(byCentre, 0, {100, 0});
  ExpectAt(byCentre, 1, {0, -100});
  // A straight piece runs from its first stored end, never reversed.
  SketchObject* piece = ThroughPoints({0, 0}, {4, 0}, {10, 0});
  ExpectAt(piece, 0.3, {3, 0});
  // A point on the arc is placed at its stored parameter.
  SketchObject* arc = ThroughPoints(b, m, a);
  SketchObject* p = FakePoint(0, 0, kTypePointOnPath, Doubles({0.5}));
  SetParents(p, {arc});
  SketchObject* pointParents[] = {arc};
  Point_ComputeOnPath(p, pointParents);
  EXPECT_EQ(p->exists, 1);
  EXPECT_NEAR(X(p), 0, 1e-9);
  EXPECT_NEAR(Y(p), 100, 1e-9);
}

// The boundary of a sector runs out along the first radius, round the arc
// and back; that of a segment starts at the chord's midpoint.
TEST_F(ArcPathTest, InteriorBoundaries) {
  const double r = 50;
  SketchObject* sector = ArcOf(0, 0, r, 0, kGeomPi / 2, 1, kKindArcInterior, kClassSector);
  const double arcLength = r * kGeomPi / 2;
  const double b1 = r / (2 * r + arcLength);
  Arc_UpdateBoundaryLengths(sector);
  EXPECT_NEAR(G(sector)->firstBreak, b1, 1e-12);
  EXPECT_NEAR(G(sector)->secondBreak, 1 - b1, 1e-12);
  EXPECT_NEAR(G(sector)->perimeter, 2 * r + arcLength, 1e-9);
  ExpectAt(sector, 0, {0, 0});
  ExpectAt(sector, b1 / 2, {25, 0});
  ExpectAt(sector, b1, {50, 0});
  ExpectAt(sector, 0.5, {r * std::cos(kGeomPi / 4), r * std::sin(kGeomPi / 4)});
  ExpectAt(sector, 1 - b1 / 2, {0, 25});
  ExpectAt(sector, 1, {0, 0});
  EXPECT_EQ(Arc_IsOpenPath(sector), kPathClosed);

  // Orientation -1 runs the other way round.
  SketchObject* reversed = ArcOf(0, 0, r, 0, kGeomPi / 2, -1, kKindArcInterior, kClassSector);
  ExpectAt(reversed, b1 / 2, {0, 25});

  SketchObject* segment = ArcOf(0, 0, r, 0, kGeomPi / 2, 1, kKindArcInterior, kClassArcSegment);
  Arc_UpdateBoundaryLengths(segment);
  const double halfChord = r * std::sqrt(2.0) / 2;
  EXPECT_NEAR(G(segment)->straightLength, halfChord, 1e-9);
  ExpectAt(segment, 0, {25, 25});
  EXPECT_EQ(Arc_IsOpenPath(segment), kPathClosed);

  // A plain arc is all arc; a straight piece is its segment.
  SketchObject* arc = ArcOf(0, 0, r, 0, kGeomPi / 2);
  Arc_UpdateBoundaryLengths(arc);
  EXPECT_EQ(G(arc)->firstBreak, 0);
  EXPECT_EQ(G(arc)->secondBreak, 1);
  SketchObject* piece = StraightArcOf(0, 0, 30, 40);
  Arc_UpdateBoundaryLengths(piece);
  EXPECT_EQ(G(piece)->perimeter, 50);
  EXPECT_EQ(G(piece)->firstBreak, 0);

  // The lengths are kept until the object changes.
  G(arc)->radius = 10;
  G(arc)->arcLength = 10 * kGeomPi / 2;
  Arc_UpdateBoundaryLengths(arc);
  EXPECT_NEAR(G(arc)->perimeter, r * kGeomPi / 2, 1e-9);
  arc->changeCounter += 1;
  Arc_UpdateBoundaryLengths(arc);
  EXPECT_NEAR(G(arc)->perimeter, 10 * kGeomPi / 2, 1e-9);
}

TEST_F(ArcPathTest, NearestPoint) {
  // A short arc from angle 0 to 0.5 on the circle of radius 100.
  SketchObject* arc = ArcOf(0, 0, 100, 0, 0.5);
  const GeomPoint start = G(arc)->startEnd, finish = G(arc)->finishEnd;
  ExpectNearest(arc, {80 * std::cos(0.25), 80 * std::sin(0.25)},
                {100 * std::cos(0.25), 100 * std::sin(0.25)}, 0.5);
  ExpectNearest(arc, {0, 0}, start, 0);  // the centre: the start end
  // On the far side: whichever end is nearer in angle.
  ExpectNearest(arc, {50 * std::cos(2.0), 50 * std::sin(2.0)}, finish, 1);
  ExpectNearest(arc, {50 * std::cos(-1.0), 50 * std::sin(-1.0)}, start, 0);

  // Orientation -1 reports t from the other end.
  SketchObject* reversed = ArcOf(0, 0, 100, 0, 0.5, -1);
  ExpectNearest(reversed, {50 * std::cos(2.0), 50 * std::sin(2.0)}, finish, 0);

  // A sector's straight pieces: the centre is its own nearest point.
  SketchObject* sector = ArcOf(0, 0, 100, 0, kGeomPi / 2, 1, kKindArcInterior, kClassSector);
  Arc_UpdateBoundaryLengths(sector);
  const double b1 = G(sector)->firstBreak;
  ExpectNearest(sector, {0, 0}, {0, 0}, 0);
  ExpectNearest(sector, {40, -5}, {40, 0}, 0.4 * b1);
  ExpectNearest(sector, {-5, 30}, {0, 30}, 1 - 0.3 * b1);
  ExpectNearest(sector, {80, 70},
                {100 * std::cos(std::atan2(70.0, 80.0)), 100 * std::sin(std::atan2(70.0, 80.0))},
                b1 + std::atan2(70.0, 80.0) / (kGeomPi / 2) * (1 - 2 * b1));

  // A straight piece: the clamped projection.
  SketchObject* piece = StraightArcOf(0, 0, 10, 0);
  ExpectNearest(piece, {4, 5}, {4, 0}, 0.4);
  ExpectNearest(piece, {-3, 1}, {0, 0}, 0);
  ExpectNearest(piece, {30, 1}, {10, 0}, 1);
}

TEST_F(ArcPathTest, SamplingSpansAndLengths) {
  std::vector<double> ts;
  auto collect = [](void* user, const double* t, const double*, int32_t defined) {
    EXPECT_EQ(defined, 1);
    static_cast<std::vector<double>*>(user)->push_back(*t);
  };
  SketchObject* arc = ArcOf(0, 0, 100, 0, 1);
  Arc_SamplePoints(arc, 5, nullptr, collect, &ts);
  EXPECT_EQ(ts, (std::vector<double>{0, 0.25, 0.5, 0.75, 1}));  // both ends
  SketchObject* sector = ArcOf(0, 0, 100, 0, 1, 1, kKindArcInterior, kClassSector);
  ts.clear();
  Arc_SamplePoints(sector, 4, nullptr, collect, &ts);
  EXPECT_EQ(ts, (std::vector<double>{0, 0.25, 0.5, 0.75}));  // one step short of closing
  ts.clear();
  Arc_SamplePoints(arc, 1, nullptr, collect, &ts);
  EXPECT_EQ(ts, (std::vector<double>{0}));

  struct Case {
    SketchObject* path;
    double t1, t2;
    double fraction;
    int32_t forward;
  };
  const Case cases[] = {
      {sector, 0.9, 0.1, 0.2, 1},  // forward through 1
      {sector, 0.1, 0.9, 0.2, 0}, {sector, 0.2, 0.5, 0.3, 1},
      {arc, 0.9, 0.1, 0.8, 0},    {arc, 0.1, 0.9, 0.8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.t1 << " -> " << c.t2);
    double interval[2] = {-1, -1};
    double length = -1;
    int32_t forward = -1;
    EXPECT_EQ(Arc_Span(c.path, &c.t1, &c.t2, interval, &length, &forward), 1);
    EXPECT_NEAR(length, c.fraction * G(c.path)->perimeter, 1e-9);
    EXPECT_EQ(forward, c.forward);
    EXPECT_EQ(interval[0], 0);
    EXPECT_EQ(interval[1], 1);
  }
  const double backwards[2] = {0.75, 0.25};
  double length = 0;
  Arc_LengthBetween(arc, backwards, &length);
  EXPECT_NEAR(length, -50, 1e-9);
}

// Random points land in the rectangle when they can, and on the path.
TEST_F(ArcPathTest, RandomPoints) {
  Rand_SetSeed(12345);
  SketchObject* arc = ArcOf(100, 100, 50, 0, kGeomPi);
  const ShortRect rightHalf = {100, 90, 200, 200};
  for (int i = 0; i < 20; ++i) {
    uint32_t stored[2] = {};
    double p[2];
    Arc_RandomPoint(arc, 1, &rightHalf, stored, p);
    double t;
    const uint64_t bits = stored[0] | (uint64_t(stored[1]) << 32);
    std::memcpy(&t, &bits, sizeof t);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 0.5 + 0.01);
    const GeomPoint at = At(arc, t);
    EXPECT_EQ(p[0], Geom_ToPixel(at.x));
    EXPECT_EQ(p[1], Geom_ToPixel(at.y));
  }
  // A rectangle the arc cannot reach: the first draw is taken.
  const ShortRect away = {-100, -100, -50, -50};
  double p[2];
  Arc_RandomPoint(arc, 1, &away, nullptr, p);
  EXPECT_NEAR(std::hypot(p[0] - 100, p[1] - 100), 50, 1);
}
