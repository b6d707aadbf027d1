#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/base/rand.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/path_class.h"
#include "tests/engine/kinds/polygon_test_util.h"

namespace {

struct Sample {
  double t;
  double x;
  double y;
  int32_t defined;
};

void Collect(void* user, const double* t, const double* point, int32_t defined) {
  static_cast<std::vector<Sample>*>(user)->push_back({*t, point[0], point[1], defined});
}

double StoredFraction(const uint32_t* stored) {
  const uint64_t bits = uint64_t{stored[0]} | uint64_t{stored[1]} << 32;
  double f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

}  // namespace

class PolygonPathTest : public PolygonTest {
 protected:
  std::vector<Sample> Samples(SketchObject* polygon, int32_t n) {
    std::vector<Sample> out;
    Poly_Sample(polygon, n, nullptr, Collect, &out);
    return out;
  }

  // Where the stored parameter places a point.
  void Along(SketchObject* polygon, const uint32_t* stored, double* at) {
    ObjList data = Doubles({StoredFraction(stored), 0});
    ObjList_SetWord(data, 2, stored[2]);
    SketchObject* p = FakePoint(0, 0, kTypePointOnPath, data);
    Poly_PointFromStored(polygon, p);
    at[0] = X(p);
    at[1] = Y(p);
  }
};

// The parameter runs once round, proportional to length; out-of-range and
// not-a-number parameters are held to the ends.
TEST_F(PolygonPathTest, PointAtParameter) {
  SketchObject* square = Square();
  ASSERT_NE(square, nullptr);
  struct Case {
    double t;
    double x;
    double y;
  };
  const Case cases[] = {
      {0, 0, 0}, {0.3, 100, 20}, {0.25, 100, 0}, {0.5, 100, 100},      {0.875, 0, 50},
      {1, 0, 0}, {-1, 0, 0},     {2, 0, 0},      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const auto [x, y] = At(square, c.t);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
  }
  // Uneven edges: the 3-4-5 triangle's perimeter is 12.
  SketchObject* triangle = Polygon({{0, 0}, {3, 0}, {3, 4}});
  const auto [x, y] = At(triangle, 0.5);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, 3, 1e-12);
}

// A repeated vertex gives an edge of no length that no parameter lands
// inside; a polygon on one place answers its vertex for every parameter.
TEST_F(PolygonPathTest, RepeatedAndCoincidentVertices) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* c = Point(100, 100);
  SketchObject* repeated = PolygonOf({a, b, b, c});
  ASSERT_NE(repeated, nullptr);
  for (double t : {0.0, 0.2, 100.0 / 341.42, 0.5, 0.9, 1.0}) {
    SCOPED_TRACE(t);
    const auto [x, y] = At(repeated, t);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
  }
  const auto [x, y] = At(repeated, 0.2);
  EXPECT_NEAR(x, 68.2843, 1e-3);
  EXPECT_EQ(y, 0);

  MovePoint(b, 0, 0);
  MovePoint(c, 0, 0);
  Obj_Recompute(repeated, nullptr, 1);
  ASSERT_EQ(repeated->exists, 0);
  for (double t : {0.0, 0.5, 1.0}) {
    const auto [px, py] = At(repeated, t);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
  }
  double length = -1;
  const double whole[2] = {0, 1};
  Poly_LengthBetween(repeated, whole, &length);
  EXPECT_EQ(length, 0);
}

// Stored {fraction, edge} and parameters convert both ways; a polygon that
// does not exist stores {0.79, 1}; a stored edge past the count places no
// point.
TEST_F(PolygonPathTest, StoredParameter) {
  SketchObject* square = Square();
  uint32_t stored[4] = {9, 9, 9, 9};
  const double t = 0.3;
  Poly_StoredFromParameter(square, &t, stored);
  EXPECT_NEAR(StoredFraction(stored), 0.2, 1e-12);
  EXPECT_EQ(stored[2], 1u);

  struct Case {
    double f;
    uint32_t edge;
    int32_t exists;
    double x;
    double y;
  };
  const Case cases[] = {
      {0.2, 1, 1, 100, 20}, {0.5, 3, 1, 0, 50},  {0, 0, 1, 0, 0},
      {1, 3, 1, 0, 0},      {0.5, 4, 0, -7, -7}, {0.5, 0x10003, 1, 0, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    ObjList data = Doubles({c.f, 0});
    ObjList_SetWord(data, 2, c.edge);
    SketchObject* p = FakePoint(-7, -7, kTypePointOnPath, data);
    p->exists = 1;
    Poly_PointFromStored(square, p);
    EXPECT_EQ(p->exists, c.exists);
    EXPECT_NEAR(X(p), c.x, 1e-12);
    EXPECT_NEAR(Y(p), c.y, 1e-12);
  }

  square->exists = 0;
  Poly_StoredFromParameter(square, &t, stored);
  EXPECT_EQ(StoredFraction(stored), 0.79);
  EXPECT_EQ(stored[2], 1u);
}

// Nearest point: clamped to the edges, the first of equally near edges
// kept, the parameter matching the stored form; every edge degenerate
// answers vertex 0 with fraction 0.333.
TEST_F(PolygonPathTest, Project) {
  SketchObject* square = Square();
  struct Case {
    const char* what;
    double px, py;
    double x, y, t;
    double fraction;
    uint32_t edge;
  };
  const Case cases[] = {
      {"beside the second edge", 120, 20, 100, 20, 0.3, 0.2, 1},
      {"inside near the top", 50, 10, 50, 0, 0.125, 0.5, 0},
      {"past a corner: the earlier edge", 110, -10, 100, 0, 0.25, 1, 0},
      {"inside on the diagonal: the earlier edge", 20, 20, 20, 0, 0.05, 0.2, 0},
      {"near the closing edge", -5, 40, 0, 40, 0.9, 0.6, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const double at[2] = {c.px, c.py};
    double foot[2] = {0, 0};
    double t = -1;
    uint32_t stored[4] = {};
    Poly_Project(square, at, foot, &t, stored);
    EXPECT_NEAR(foot[0], c.x, 1e-9);
    EXPECT_NEAR(foot[1], c.y, 1e-9);
    EXPECT_NEAR(t, c.t, 1e-12);
    EXPECT_NEAR(StoredFraction(stored), c.fraction, 1e-12);
    EXPECT_EQ(stored[2], c.edge);
  }

  SketchObject* dot = Polygon({{5, 5}, {5, 5}, {5, 5}});
  const double at[2] = {50, 50};
  double foot[2] = {0, 0};
  double t = -1;
  uint32_t stored[4] = {};
  Poly_Project(dot, at, foot, &t, stored);
  EXPECT_EQ(foot[0], 5);
  EXPECT_EQ(foot[1], 5);
  EXPECT_EQ(StoredFraction(stored), 0.333);
  EXPECT_EQ(stored[2], 0u);
}

// Sampling takes every vertex when there are enough samples, and with
// fewer samples than vertices the first vertices take them all.
TEST_F(PolygonPathTest, Sample) {
  SketchObject* square = Square();
  using XY = std::pair<double, double>;
  struct Case {
    int32_t n;
    std::vector<XY> points;
  };
  const Case cases[] = {
      {8, {{0, 0}, {50, 0}, {100, 0}, {100, 50}, {100, 100}, {50, 100}, {0, 100}, {0, 50}}},
      {4, {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {3, {{0, 0}, {100, 0}, {100, 100}}},
      {2, {{0, 0}, {100, 0}}},
      {5, {{0, 0}, {80, 0}, {100, 0}, {100, 100}, {0, 100}}},
      {0, {}},
      {-3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const std::vector<Sample> got = Samples(square, c.n);
    ASSERT_EQ(got.size(), c.points.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i].x, c.points[i].first, 1e-9) << i;
      EXPECT_NEAR(got[i].y, c.points[i].second, 1e-9) << i;
      EXPECT_EQ(got[i].defined, 1);
    }
  }
  // Vertices are sampled at exactly their parameter.
  const std::vector<Sample> eight = Samples(square, 8);
  EXPECT_EQ(eight[2].t, 0.25);
  EXPECT_EQ(eight[6].t, 0.75);
}

// The perimeter table is rebuilt once per change of the object: moving a
// vertex without a recompute changes nothing; the recompute's new change
// counter makes the next path operation measure again.
TEST_F(PolygonPathTest, PerimeterFollowsTheChangeCounter) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(0, 100);
  SketchObject* square = PolygonOf({a, b, c, d});
  const double whole[2] = {0, 1};
  const double half[2] = {0, 0.5};
  double length = 0;
  Poly_LengthBetween(square, whole, &length);
  EXPECT_DOUBLE_EQ(length, 400);
  Poly_LengthBetween(square, half, &length);
  EXPECT_DOUBLE_EQ(length, 200);
  EXPECT_EQ(Rec(square)->perimeterStamp, square->changeCounter);

  SetVertex(square, 1, 200, 0);
  Poly_LengthBetween(square, whole, &length);
  EXPECT_DOUBLE_EQ(length, 400);

  MovePoint(b, 200, 0);
  Obj_Recompute(square, nullptr, 1);
  EXPECT_NE(Rec(square)->perimeterStamp, square->changeCounter);
  Poly_LengthBetween(square, whole, &length);
  EXPECT_DOUBLE_EQ(length, 400 + 100 * std::sqrt(2.0));
  EXPECT_EQ(Rec(square)->perimeterTable[3].cumulativeFraction, 1);
}

// The span between two parameters goes the shorter way round.
TEST_F(PolygonPathTest, SpanTakesTheShorterWay) {
  SketchObject* square = Square();
  const PathClass& pc = PathClassTable[kPathPolygon];
  EXPECT_EQ(pc.endKind(square), kPathClosed);
  const double t1 = 0.1, t2 = 0.9;
  double interval[2];
  double length = 0;
  int32_t forward = -1;
  ASSERT_EQ(pc.span(square, &t1, &t2, interval, &length, &forward), 1);
  EXPECT_DOUBLE_EQ(length, 80);
  EXPECT_EQ(forward, 0);
}

// Random points lie on the boundary with a matching stored parameter; with
// a confining rectangle far more land in it than one draw would give; on a polygon that does not
// exist only the stored parameter is drawn, within range.
TEST_F(PolygonPathTest, RandomPoint) {
  SketchObject* square = Square();
  Rand_SetSeed(7);
  const ShortRect corner = {90, -10, 110, 10};
  int inRect = 0;
  for (int i = 0; i < 50; ++i) {
    double at[2] = {-1, -1};
    uint32_t stored[4] = {};
    Poly_RandomPoint(square, 1, &corner, stored, at);
    const bool onEdge = at[0] == 0 || at[0] == 100 || at[1] == 0 || at[1] == 100;
    EXPECT_TRUE(onEdge) << at[0] << "," << at[1];
    ASSERT_LT(stored[2], 4u);
    double again[2];
    Along(square, stored, again);
    EXPECT_NEAR(again[0], at[0], 1e-9);
    EXPECT_NEAR(again[1], at[1], 1e-9);
    const ShortPoint pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
    inRect += Geom_PointInRect(&pixel, &corner);
  }
  // One draw lands in the corner 1 time in 20, ten draws 2 times in 5.
  EXPECT_GT(inRect, 12);

  square->exists = 0;
  for (int i = 0; i < 20; ++i) {
    double at[2] = {-7, -7};
    uint32_t stored[4] = {};
    Poly_RandomPoint(square, 0, nullptr, stored, at);
    EXPECT_EQ(at[0], -7);
    EXPECT_LT(stored[2], 4u);
    const double f = StoredFraction(stored);
    EXPECT_TRUE(f >= 0 && f <= 1) << f;
  }
}
