// Segments, rays and lines as paths: points at parameters, projection,
// lengths, visible ranges, sampling and random points.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/rand.h"
#include "engine/kinds/straight.h"
#include "engine/model/path_class.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

// Joins the two stored words, low word first, into the bits of a double. For 1.5 they are 0 and
// 0x3FF80000.
double StoredValue(const uint32_t* stored) {
  const uint64_t bits = stored[0] | (static_cast<uint64_t>(stored[1]) << 32);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

class StraightPathTest : public ObjTest {
 protected:
  // Paths of each shape along (x1, y1) -> (x2, y2).
  SketchObject* Path(int32_t type, double x1, double y1, double x2, double y2) {
    return Make(type, {Point(x1, y1), Point(x2, y2)});
  }
};

TEST_F(StraightPathTest, PointAtAndLength) {
  SketchObject* s = Path(kTypeSegment, 2, 4, 8, 12);
  ASSERT_NE(s, nullptr);
  // Parameter 0 is the first point and 1 the second, but values outside are not clamped: 2 - 0.5 *
  // 6 = -1 and 4 - 0.5 * 8 = 0.
  const double t = -0.5;
  double p[2];
  int32_t ok = 0;
  Straight_PointAt(s, &t, p, &ok);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(p[0], -1);
  EXPECT_EQ(p[1], 0);
  // The interval runs backwards and beyond the segment. The length is still positive: 2 parameter
  // units times the segment's length of 10.
  const double interval[2] = {1.5, -0.5};
  double length = 0;
  Straight_LengthBetween(s, interval, &length);
  EXPECT_DOUBLE_EQ(length, 20);
  EXPECT_EQ(PathClassTable[kPathSegment].endKind(s), kPathTwoEnds);
}

// Projection clamps to the part of the line the shape owns.
TEST_F(StraightPathTest, ProjectClampsByShape) {
  // A segment keeps t within 0 and 1, a ray only stops it at 0, and a line leaves it free. For x =
  // 15 on a path 10 long, t would be 1.5: the segment cuts it to 1 and puts the foot at its end,
  // the ray keeps it.
  struct {
    int32_t type;
    double px, py;
    double t, fx, fy;
  } cases[] = {
      {kTypeSegment, 5, 7, 0.5, 5, 0}, {kTypeSegment, -5, 7, 0, 0, 0},
      {kTypeSegment, 15, 7, 1, 10, 0}, {kTypeRay, -5, 7, 0, 0, 0},
      {kTypeRay, 15, 7, 1.5, 15, 0},   {kTypeLine, -5, 7, -0.5, -5, 0},
      {kTypeLine, 25, -1, 2.5, 25, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.px);
    SketchObject* path = Path(c.type, 0, 0, 10, 0);
    ASSERT_NE(path, nullptr);
    const double point[2] = {c.px, c.py};
    double foot[2], t = -99;
    uint32_t stored[2] = {0, 0};
    Straight_Project(path, point, foot, &t, stored);
    EXPECT_DOUBLE_EQ(t, c.t);
    EXPECT_DOUBLE_EQ(StoredValue(stored), c.t);
    EXPECT_DOUBLE_EQ(foot[0], c.fx);
    EXPECT_DOUBLE_EQ(foot[1], c.fy);
  }
  // A vertical line.
  SketchObject* v = Path(kTypeLine, 3, 0, 3, 10);
  const double point[2] = {-4, 25};
  double foot[2], t;
  // The stored form is optional and may be null. With no horizontal extent, t comes from the
  // height alone: 25 / 10 = 2.5.
  Straight_Project(v, point, foot, &t, nullptr);
  EXPECT_DOUBLE_EQ(t, 2.5);
  EXPECT_DOUBLE_EQ(foot[0], 3);
  EXPECT_DOUBLE_EQ(foot[1], 25);
}

// The rectangle is half open: a line lying on the left or top edge is not visible, one on the
// right or bottom edge is. The diagonal reaches y = 50 at t = 5, before x = 100 at t = 10, so the
// nearer pair of edges sets the range. The reversed line shows that lo is the smaller value
// whatever the direction.
TEST_F(StraightPathTest, VisibleRange) {
  const ShortRect rect = {-100, -50, 100, 50};
  struct {
    const char* name;
    // The trailing fields, dx and dy among them, are left at 0, so the range has to be worked out
    // from the two points.
    LineGeometry line;
    int32_t visible;
    double lo, hi;
  } cases[] = {
      {"horizontal", {0, 0, 10, 0, 0, 0, 0}, 1, -10, 10},
      {"reversed", {0, 0, -10, 0, 0, 0, 0}, 1, -10, 10},
      {"diagonal leaves through top and bottom", {0, 0, 10, 10, 0, 0, 0}, 1, -5, 5},
      {"vertical on the left edge", {-100, 0, -100, 10, 0, 0, 0}, 0, 0, 0},
      {"vertical on the right edge", {100, 0, 100, 10, 0, 0, 0}, 1, -5, 5},
      {"horizontal on the top edge", {0, -50, 10, -50, 0, 0, 0}, 0, 0, 0},
      {"horizontal on the bottom edge", {0, 50, 10, 50, 0, 0, 0}, 1, -10, 10},
      {"through a corner only", {90, 60, 110, 40, 0, 0, 0}, 0, 0, 0},
      {"missing", {0, 200, 10, 210, 0, 0, 0}, 0, 0, 0},
      {"no direction", {0, 0, 0, 0, 0, 0, 0}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    double lo = 7, hi = 7;
    EXPECT_EQ(Straight_VisibleRange(&c.line, &rect, &lo, &hi), c.visible);
    // Without a visible part the outputs carry no meaning, so they are not compared.
    if (!c.visible) continue;
    EXPECT_DOUBLE_EQ(lo, c.lo);
    EXPECT_DOUBLE_EQ(hi, c.hi);
  }
}

// With no rectangle, or none of the path inside it, a fixed range stands in: 0 to 2 for a ray, -1
// to 2 for a line. The clipped ray starts at 0, not at -10, because it owns nothing before its
// first point.
TEST_F(StraightPathTest, ParameterRangesOfRaysAndLines) {
  const ShortRect rect = {-100, -50, 100, 50};
  SketchObject* ray = Path(kTypeRay, 0, 0, 10, 0);
  SketchObject* away = Path(kTypeRay, 200, 0, 210, 0);
  SketchObject* line = Path(kTypeLine, 0, 0, 10, 0);
  SketchObject* outside = Path(kTypeLine, 0, 200, 10, 200);
  ASSERT_TRUE(ray && away && line && outside);
  struct {
    SketchObject* path;
    const ShortRect* rect;
    double lo, hi;
  } cases[] = {
      {ray, &rect, 0, 10},    {ray, nullptr, 0, 2},   {away, &rect, 0, 2},
      {line, &rect, -10, 10}, {line, nullptr, -1, 2}, {outside, &rect, -1, 2},
  };
  for (const auto& c : cases) {
    double interval[2] = {99, 99};
    // Goes from the object's class to its path class and that class's range function, so the table
    // entries are tested along with the functions.
    PathClassTable[ObjectClassTable[c.path->objClass].pathClass].range(c.path, c.rect, interval);
    EXPECT_DOUBLE_EQ(interval[0], c.lo);
    EXPECT_DOUBLE_EQ(interval[1], c.hi);
  }
  // A ray that does not exist gets the fixed range even though the rectangle would show it.
  ray->exists = 0;
  double interval[2];
  Ray_ParameterRange(ray, &rect, interval);
  EXPECT_EQ(interval[0], 0);
  EXPECT_EQ(interval[1], 2);
}

struct Samples {
  std::vector<double> t;
  std::vector<double> x;
  std::vector<double> y;
};

// Sampling callback; user must point to a Samples. A straight path has a point at every parameter,
// so each sample has to come in as defined.
void Collect(void* user, const double* t, const double* point, int32_t defined) {
  auto* s = static_cast<Samples*>(user);
  EXPECT_EQ(defined, 1);
  s->t.push_back(*t);
  s->x.push_back(point[0]);
  s->y.push_back(point[1]);
}

TEST_F(StraightPathTest, SampleEndsExactlyOnTheInterval) {
  SketchObject* s = Path(kTypeSegment, 0.1, 0.3, 0.8, 1.0);
  ASSERT_NE(s, nullptr);
  const double interval[2] = {0.1, 0.7};
  Samples samples;
  // Seven samples leave six gaps of 0.6 / 6 = 0.1. None of these numbers is exact in binary, so
  // added steps could miss 0.7 by a rounding error; the last sample must be the interval's end
  // itself.
  Straight_Sample(s, 7, interval, Collect, &samples);
  ASSERT_EQ(samples.t.size(), 7u);
  for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(samples.t[i], 0.1 + 0.1 * i, 1e-12);
  EXPECT_EQ(samples.t.back(), 0.7);
  EXPECT_EQ(samples.x.back(), 0.1 + 0.7 * (0.8 - 0.1));
  EXPECT_EQ(samples.y.back(), 0.3 + 0.7 * (1.0 - 0.3));
  EXPECT_NEAR(samples.x[3], 0.1 + 0.4 * 0.7, 1e-12);

  Samples one;
  // A single sample has no gaps to divide the interval by, and it lands on the end, not the start.
  Straight_Sample(s, 1, interval, Collect, &one);
  ASSERT_EQ(one.t.size(), 1u);
  EXPECT_EQ(one.t[0], 0.7);
  Samples none;
  Straight_Sample(s, 0, interval, Collect, &none);
  EXPECT_TRUE(none.t.empty());
}

TEST_F(StraightPathTest, RandomPointOnASegment) {
  SketchObject* s = Path(kTypeSegment, 0, 0, 100, 0);
  ASSERT_NE(s, nullptr);
  // A fixed seed makes every run draw the same points.
  Rand_SetSeed(7);
  // Free: anywhere in [0, 1], the point at the stored parameter.
  for (int i = 0; i < 200; ++i) {
    uint32_t stored[2];
    double p[2];
    Segment_RandomPoint(s, 0, nullptr, stored, p);
    const double t = StoredValue(stored);
    EXPECT_GE(t, 0);
    EXPECT_LE(t, 1);
    EXPECT_DOUBLE_EQ(p[0], 100 * t);
  }
  // Confined: clear of the ends and the middle, and in the rectangle when
  // it covers part of the segment.
  const ShortRect rect = {60, -5, 90, 5};
  for (int i = 0; i < 200; ++i) {
    uint32_t stored[2];
    double p[2];
    Segment_RandomPoint(s, 1, nullptr, stored, p);
    const double t = StoredValue(stored);
    EXPECT_TRUE((t >= 0.1 && t <= 0.4) || (t >= 0.6 && t <= 0.9)) << t;
    Segment_RandomPoint(s, 1, &rect, stored, p);
    // Half a pixel of slack on either side of the rectangle's whole-pixel edges.
    EXPECT_GE(p[0], 59.5);
    EXPECT_LE(p[0], 90.5);
  }
}

// On a ray, a confined random point keeps 0.1 away from both defining
// points unless four draws in a row fall there; without confinement about
// 15 % of the points of [0, 2] lie that near.
TEST_F(StraightPathTest, RandomPointOnARayAvoidsTheDefiningPoints) {
  SketchObject* ray = Path(kTypeRay, 0, 0, 100, 0);
  ASSERT_NE(ray, nullptr);
  // Counts how many of 2000 draws lie within 0.1 of either defining point, and checks on the way
  // that each is in the ray's fixed range and that its point matches its parameter.
  const auto nearCount = [&](int32_t confine) {
    int count = 0;
    for (int i = 0; i < 2000; ++i) {
      uint32_t stored[2];
      double p[2];
      Straight_RandomPoint(ray, confine, nullptr, stored, p);
      const double t = StoredValue(stored);
      EXPECT_GE(t, 0);
      EXPECT_LE(t, 2);
      EXPECT_DOUBLE_EQ(p[0], 100 * t);
      if (std::fabs(t) < 0.1 || std::fabs(t - 1) < 0.1) ++count;
    }
    return count;
  };
  Rand_SetSeed(11);
  const int free = nearCount(0);
  const int confined = nearCount(1);
  // The near zones are 0 to 0.1 and 0.9 to 1.1, together 0.3 of a range of 2, so about 300 free
  // draws fall there. Four such draws in a row have a chance of 0.15 to the fourth power, about
  // 0.0005, or one in 2000 confined points.
  EXPECT_GT(free, 200);
  EXPECT_LT(confined, 5);
}

// A short tool preview keeps its random point within [-1, 2] of its
// parameter, not anywhere in the window.
TEST_F(StraightPathTest, RandomPointOfAShortPreview) {
  const ShortRect rect = {-1000, -1000, 1000, 1000};
  SketchObject* line = Path(kTypeLine, 0, 0, 10, 0);
  ASSERT_NE(line, nullptr);
  Rand_SetSeed(3);
  // Finds the lowest and highest parameter of 500 draws; the same seed sequence runs on from one
  // call to the next.
  const auto spread = [&](double* lo, double* hi) {
    *lo = 1e9;
    *hi = -1e9;
    for (int i = 0; i < 500; ++i) {
      uint32_t stored[2];
      double p[2];
      Straight_RandomPoint(line, 1, &rect, stored, p);
      *lo = std::min(*lo, StoredValue(stored));
      *hi = std::max(*hi, StoredValue(stored));
    }
  };
  double lo, hi;
  spread(&lo, &hi);
  EXPECT_LT(lo, -50);  // the visible range is [-100, 100]
  EXPECT_GT(hi, 50);
  // Only this flag changes between the two calls. The line is 10 pixels long, so the new range
  // keeps the point between x = -10 and x = 20 instead of anywhere from -1000 to 1000.
  line->toolPreview = 1;
  spread(&lo, &hi);
  EXPECT_GE(lo, -1);
  EXPECT_LE(hi, 2);
  line->toolPreview = 0;
}

}  // namespace
