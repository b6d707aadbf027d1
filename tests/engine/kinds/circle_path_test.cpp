#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/rand.h"
#include "engine/model/path_class.h"
#include "tests/engine/kinds/circle_test_util.h"

namespace {

constexpr double kTurn = 6.283185307179586;

double Word2(const uint32_t* w) {
  const uint64_t bits = w[0] | uint64_t{w[1]} << 32;
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

class CirclePathTest : public CircleTest {
 protected:
  const PathClass& pc = PathClassTable[kPathCircle];
};

// The parameter turns counter-clockwise on the screen (y grows downward);
// the stored form is (cos t, sin t) and places the same point.
TEST_F(CirclePathTest, ParameterAndStoredForm) {
  SketchObject* circle = Circle(100, 50, 10);
  struct Case {
    double t;
    double x, y;
  };
  const Case cases[] = {
      {0, 110, 50}, {kGeomHalfPi, 100, 40}, {kGeomPi, 90, 50}, {-kGeomHalfPi, 100, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    double at[2];
    int32_t ok = 0;
    pc.pointAt(circle, &c.t, at, &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_NEAR(at[0], c.x, 1e-9);
    EXPECT_NEAR(at[1], c.y, 1e-9);

    uint32_t words[4];
    pc.storedFrom(circle, &c.t, words);
    EXPECT_EQ(Word2(words), std::cos(c.t));
    EXPECT_EQ(Word2(words + 2), std::sin(c.t));
    SketchObject* p = FakePoint(0, 0, kTypePointOnPath, Doubles({Word2(words), Word2(words + 2)}));
    p->exists = 0;
    pc.placePoint(circle, p);
    EXPECT_NEAR(X(p), c.x, 1e-9);
    EXPECT_NEAR(Y(p), c.y, 1e-9);
    EXPECT_EQ(p->exists, 0);  // placing from the stored form leaves the flag alone
  }
  EXPECT_EQ(pc.storedWords, 4);
  EXPECT_EQ(pc.endKind(circle), kPathClosed);
  double range[2];
  pc.range(circle, nullptr, range);
  EXPECT_EQ(range[0], 0);
  EXPECT_EQ(range[1], kTurn);
}

// The nearest point lies on the ray from the centre; a point on the centre
// goes to angle 0, the rightmost point.
TEST_F(CirclePathTest, Nearest) {
  SketchObject* circle = Circle(0, 0, 10);
  struct Case {
    double px, py;
    double fx, fy, t;
  };
  const Case cases[] = {
      {20, 0, 10, 0, 0},
      {0, -3, 0, -10, kGeomHalfPi},
      {0, 3, 0, 10, 3 * kGeomHalfPi},  // below the centre: the angle is raised into [0, 2 pi)
      {-5, 5, -10 / std::sqrt(2.0), 10 / std::sqrt(2.0), 2.5 * kGeomHalfPi},
      {0, 0, 10, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
    const double at[2] = {c.px, c.py};
    double foot[2];
    double t = -1;
    uint32_t words[4] = {};
    pc.nearest(circle, at, foot, &t, words);
    EXPECT_NEAR(foot[0], c.fx, 1e-9);
    EXPECT_NEAR(foot[1], c.fy, 1e-9);
    EXPECT_NEAR(t, c.t, 1e-9);
    EXPECT_NEAR(Word2(words), std::cos(c.t), 1e-9);
    EXPECT_NEAR(Word2(words + 2), std::sin(c.t), 1e-9);
  }
  const double at[2] = {3, 4};
  double foot[2];
  pc.nearest(circle, at, foot, nullptr, nullptr);  // the optional outputs may be left out
  EXPECT_NEAR(foot[0], 6, 1e-9);
}

// A point on a circle dragged onto the centre lands on the rightmost point
// and stores (1, 0).
TEST_F(CirclePathTest, PointDraggedOntoTheCentre) {
  SketchObject* circle = Circle(40, 30, 5);
  SketchObject* p = FakePoint(45, 30, kTypePointOnPath, Doubles({1, 0}));
  SetParents(p, {circle});
  Point_MoveTo(p, 40, 30, 1, nullptr, 0);
  EXPECT_EQ(p->exists, 1);
  EXPECT_EQ(X(p), 45);
  EXPECT_EQ(Y(p), 30);
  EXPECT_EQ(ObjList_GetDouble(p->data, 0), 1);
  EXPECT_EQ(ObjList_GetDouble(p->data, 2), 0);
  // Moved up, it follows the circle when the circle grows.
  Point_MoveTo(p, 40, 0, 1, nullptr, 0);
  EXPECT_NEAR(Y(p), 25, 1e-9);
  reinterpret_cast<CircleObject*>(circle)->circle.radius = 8;
  SketchObject* parents[] = {circle};
  Point_ComputeOnPath(p, parents);
  EXPECT_NEAR(X(p), 40, 1e-9);
  EXPECT_NEAR(Y(p), 22, 1e-9);
}

// n points a step of 2 pi / n apart from angle 0, whatever the interval.
TEST_F(CirclePathTest, Sampling) {
  SketchObject* circle = Circle(10, 20, 4);
  struct Sample {
    double t, x, y;
    int32_t defined;
  };
  std::vector<Sample> samples;
  auto collect = [](void* user, const double* t, const double* point, int32_t defined) {
    static_cast<std::vector<Sample>*>(user)->push_back({*t, point[0], point[1], defined});
  };
  const double interval[2] = {1, 2};
  pc.sample(circle, 4, interval, collect, &samples);
  ASSERT_EQ(samples.size(), 4u);
  const double xs[] = {14, 10, 6, 10};
  const double ys[] = {20, 16, 20, 24};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(samples[i].t, i * kGeomTwoPi / 4, 1e-12);
    EXPECT_NEAR(samples[i].x, xs[i], 1e-9);
    EXPECT_NEAR(samples[i].y, ys[i], 1e-9);
    EXPECT_EQ(samples[i].defined, 1);
  }
  samples.clear();
  pc.sample(circle, 0, interval, collect, &samples);
  pc.sample(circle, -3, interval, collect, &samples);
  EXPECT_TRUE(samples.empty());
}

// Lengths along the arc, and the span between two parameters the short way
// round.
TEST_F(CirclePathTest, LengthAndSpan) {
  SketchObject* circle = Circle(0, 0, 10);
  const double interval[2] = {0.5, 2};
  double length = 0;
  pc.lengthBetween(circle, interval, &length);
  EXPECT_DOUBLE_EQ(length, 15);

  struct Case {
    double a, b;
    int32_t forward;
    double length;
  };
  const Case cases[] = {
      {0.1, 6.2, 0, (kGeomTwoPi - 6.1) * 10},
      {6.2, 0.1, 1, (kGeomTwoPi - 6.1) * 10},
      {1, 2, 1, 10},
      {2, 1, 0, 10},
      {1, 1, 0, 0},
      {0, kGeomPi, 1, kGeomPi * 10},  // exactly half way keeps the direction
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    double span[2] = {-1, -1};
    int32_t forward = -1;
    EXPECT_EQ(pc.span(circle, &c.a, &c.b, span, &length, &forward), 1);
    EXPECT_EQ(forward, c.forward);
    EXPECT_NEAR(length, c.length, 1e-9);
    EXPECT_EQ(span[0], 0);
    EXPECT_EQ(span[1], kTurn);
  }
}

// Confined to a rectangle, the random point takes up to 25 tested draws and
// then one untested draw; otherwise a single draw.
TEST_F(CirclePathTest, RandomPoint) {
  SketchObject* circle = Circle(100, 100, 50);
  auto draws = [&](int32_t confine, const ShortRect* rect, double* point, uint32_t* stored) {
    Rand_SetSeed(1234);
    pc.randomPoint(circle, confine, rect, stored, point);
    const uint32_t after = Rand_GetSeed();
    Rand_SetSeed(1234);
    int n = 0;
    while (Rand_GetSeed() != after && n < 100) {
      Rand_Next();
      ++n;
    }
    return n;
  };
  double at[2];
  uint32_t words[4];
  EXPECT_EQ(draws(0, nullptr, at, words), 1);
  EXPECT_NEAR(std::hypot(at[0] - 100, at[1] - 100), 50, 1e-9);
  EXPECT_NEAR(at[0], 100 + 50 * Word2(words), 1e-9);
  EXPECT_NEAR(at[1], 100 - 50 * Word2(words + 2), 1e-9);

  // A rectangle over the circle's bounds but missing the circle itself.
  const ShortRect hole = {90, 90, 110, 110};
  EXPECT_EQ(draws(1, &hole, at, nullptr), 26);
  EXPECT_NEAR(std::hypot(at[0] - 100, at[1] - 100), 50, 1e-9);

  // A rectangle holding the right half: every point found lies in it.
  const ShortRect right = {100, 0, 200, 200};
  for (uint32_t seed = 1; seed < 40; ++seed) {
    Rand_SetSeed(seed);
    pc.randomPoint(circle, 1, &right, nullptr, at);
    EXPECT_GE(at[0], 99.5);
  }

  // Not confined when the rectangle misses the bounds or the circle does not exist.
  const ShortRect far = {500, 500, 600, 600};
  EXPECT_EQ(draws(1, &far, at, nullptr), 1);
  circle->exists = 0;
  EXPECT_EQ(draws(1, &hole, at, nullptr), 1);
}
