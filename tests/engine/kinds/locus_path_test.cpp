// Loci of points and plots as paths: points placed on them from a stored
// parameter, random points, nearest parameters, sampling, lengths and spans.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/rand.h"
#include "engine/model/path_class.h"
#include "tests/engine/kinds/locus_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

class LocusPathTest : public LocusTest {
 protected:
  void RecomputeAll() {
    for (SketchObject* o : Objects()) Obj_Recompute(o, nullptr, 1);
  }

  // The midpoint of a driver on the segment (0, 0)-(90, 0) and (0, 60): the
  // segment from (0, 30) to (45, 30), sampled every 5 pixels.
  SketchObject* SegmentLocus(SketchObject** driver = nullptr) {
    SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
    SketchObject* d = On(segment, {0.5});
    if (driver) *driver = d;
    return MidpointLocus(segment, d, Point(0, 60), 10);
  }

  // The midpoint of a driver on the circle of radius 50 round (100, 100)
  // and (100, 100): a circle of radius 25 in 10 samples.
  SketchObject* CircleLocus(SketchObject** driver = nullptr) {
    SketchObject* centre = Point(100, 100);
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {centre, Point(150, 100)});
    SketchObject* d = On(circle, {1, 0});
    if (driver) *driver = d;
    return MidpointLocus(circle, d, Point(100, 100), 10);
  }

  static const PathClass& Row() { return PathClassTable[kPathLocus]; }
};

// A point on a plot at u = 0.5 lies at the middle of the domain, and moves
// when the domain changes.
TEST_F(LocusPathTest, APointOnAPlotFollowsItsDomain) {
  SketchObject* plot = Plot(Function("x"), System(250, 250, 20, 20), -10, 10, 20);
  SketchObject* p = On(plot, {0.5});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->exists, 1);
  EXPECT_DOUBLE_EQ(X(p), 250);
  EXPECT_DOUBLE_EQ(Y(p), 250);
  Of(plot)->t0 = 0;
  RecomputeAll();
  EXPECT_DOUBLE_EQ(X(p), 350);
  EXPECT_DOUBLE_EQ(Y(p), 150);
}

// A point on a locus does not exist where the traced point does not; it
// reappears when the locus changes so that the traced point exists there.
// Placing it leaves the construction as it was.
TEST_F(LocusPathTest, APointOnALocusExistsWhereTheTracedPointDoes) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(100, 0)});
  SketchObject* driver = On(segment, {0.5});
  SketchObject* up = Make(kTypePerpendicular, {driver, segment});
  SketchObject* centre = Point(50, 0);
  SketchObject* rim = Point(87, 0);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {centre, rim});
  SketchObject* cut = Make(kTypeStraightCurveIntersection1, {up, circle});
  SketchObject* locus = Make(kTypeLocus, {cut, segment, driver, up, cut});
  ASSERT_NE(locus, nullptr);
  SketchObject* p = On(locus, {0.05});
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->exists, 0);  // the driver at x = 5, outside [13, 87]
  EXPECT_DOUBLE_EQ(X(driver), 50);
  EXPECT_DOUBLE_EQ(X(cut), 50);
  EXPECT_EQ(Obj_SampleDepth, 0);

  MovePoint(centre, 20, 0);
  MovePoint(rim, 57, 0);
  RecomputeAll();
  EXPECT_EQ(p->exists, 1);
  EXPECT_DOUBLE_EQ(X(p), 5);
  EXPECT_NEAR(std::fabs(Y(p)), std::sqrt(37.0 * 37.0 - 15.0 * 15.0), 1e-9);
  EXPECT_DOUBLE_EQ(X(driver), 50);
}

// Random points: over a rectangle the curve's bounds do not meet exactly
// one draw is made; over one holding part of the curve draws go on until a
// point lies in it; a curve that does not exist draws once.
TEST_F(LocusPathTest, RandomPoints) {
  SketchObject* locus = SegmentLocus();
  auto drawsOf = [](uint32_t seed, uint32_t after) {
    Rand_SetSeed(seed);
    for (int32_t i = 0; i < 40; ++i) {
      if (Rand_GetSeed() == after) return i;
      Rand_Next();
    }
    return -1;
  };
  struct Case {
    const char* what;
    ShortRect rect;
    int32_t exists;
    int32_t draws;  // -1: at least one, until the point lies in the rectangle
  };
  const Case cases[] = {
      {"far away", {500, 500, 600, 600}, 1, 1},
      {"over the whole curve", {-10, 0, 60, 60}, 1, 1},
      {"over its right end", {40, 25, 50, 35}, 1, -1},
      {"a curve that does not exist", {40, 25, 50, 35}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    locus->exists = c.exists;
    Rand_SetSeed(11);
    uint32_t stored[2] = {0, 0};
    double at[2] = {0, 0};
    Row().randomPoint(locus, 1, &c.rect, stored, at);
    const int32_t draws = drawsOf(11, Rand_GetSeed());
    double u;
    std::memcpy(&u, stored, sizeof u);
    EXPECT_GE(u, 0);
    EXPECT_LE(u, 1);
    if (c.draws > 0) {
      EXPECT_EQ(draws, c.draws);
    } else {
      EXPECT_GE(draws, 1);
      EXPECT_LE(draws, 31);
      const ShortPoint pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
      EXPECT_TRUE(Geom_PointInRect(&pixel, &c.rect));
    }
    if (c.exists) {
      EXPECT_NEAR(at[0], 45 * u, 1e-9);
      EXPECT_NEAR(at[1], 30, 1e-9);
    }
  }
}

// The nearest parameter to a position beside two joined samples lies
// between their parameters, by projection onto the chord; beside a sample
// joined to neither neighbour it is that sample's own. A collapsed domain
// answers 0.
TEST_F(LocusPathTest, NearestParameters) {
  SketchObject* locus = SegmentLocus();
  double at[2];
  double u = -1;
  uint32_t stored[2];
  const double q[2] = {12, 40};
  Row().nearest(locus, q, at, &u, stored);
  EXPECT_NEAR(u, 12.0 / 45, 1e-9);
  EXPECT_NEAR(at[0], 12, 1e-9);
  EXPECT_NEAR(at[1], 30, 1e-9);
  double fromStored;
  std::memcpy(&fromStored, stored, sizeof fromStored);
  EXPECT_EQ(fromStored, u);

  // 1/x in 11 samples: the sample moved to x = 1/16 is a run on its own.
  SketchObject* plot = Plot(Function("1/x"), System(250, 250, 20, 20), -10, 10, 11);
  ASSERT_EQ(States(plot)[6], kSampleRunStart);
  const double nearLone[2] = {252, -68};
  Row().nearest(plot, nearLone, at, &u, nullptr);
  EXPECT_DOUBLE_EQ(u, (0.0625 + 10) / 20);
  EXPECT_NEAR(at[0], 251.25, 1e-9);
  EXPECT_NEAR(at[1], -70, 1e-9);

  Of(plot)->t0 = Of(plot)->t1 = 3;
  Obj_Recompute(plot, nullptr, 1);
  Row().nearest(plot, nearLone, at, &u, nullptr);
  EXPECT_EQ(u, 0);
  EXPECT_EQ(Locus_NormalizeParam(7, plot), 0);
}

// Sampling n positions: at equal steps of u over the whole curve, a closed
// curve not repeating its start; every callback sees the construction in
// its real state.
TEST_F(LocusPathTest, SamplingTheCurve) {
  struct Seen {
    SketchObject* driver = nullptr;
    double driverX = 0;
    std::vector<double> us;
    std::vector<double> xs;
    bool restored = true;
  };
  auto callback = [](void* user, const double* u, const double* at, int32_t defined) {
    auto* s = static_cast<Seen*>(user);
    s->us.push_back(*u);
    s->xs.push_back(defined ? at[0] : -1);
    s->restored = s->restored && X(s->driver) == s->driverX;
  };
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "with ends");
    SketchObject* driver = nullptr;
    SketchObject* locus = closed ? CircleLocus(&driver) : SegmentLocus(&driver);
    EXPECT_EQ(Row().endKind(locus), closed ? kPathClosed : kPathTwoEnds);
    Seen seen;
    seen.driver = driver;
    seen.driverX = X(driver);
    const double range[2] = {0, 1};
    Row().sample(locus, 5, range, callback, &seen);
    const std::vector<double> want = closed ? std::vector<double>{0, 0.2, 0.4, 0.6, 0.8}
                                            : std::vector<double>{0, 0.25, 0.5, 0.75, 1};
    ASSERT_EQ(seen.us.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(seen.us[i], want[i], 1e-12);
      const double x = closed ? 100 + 25 * std::cos(2 * kPi * want[i]) : 45 * want[i];
      EXPECT_NEAR(seen.xs[i], x, 1e-6);
    }
    EXPECT_TRUE(seen.restored);
  }

  // Sampled by another locus: a point tracing the midpoint of a point on
  // this locus and (0, 0) draws this locus at half its size.
  SketchObject* inner = CircleLocus();
  SketchObject* on = On(inner, {0});
  SketchObject* outer = MidpointLocus(inner, on, Point(0, 0), 10);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(outer->exists, 1);
  EXPECT_EQ(Of(outer)->endKind, kPathClosed);
  const std::vector<LocusSample> s = Samples(outer);
  for (int32_t k = 0; k < 10; ++k) {
    EXPECT_NEAR(s[k].x, (100 + 25 * std::cos(2 * kPi * k / 10)) / 2, 1e-3) << k;
  }
}

// Lengths along the curve run over its joined chords: whole chords between
// the two parameters, a part of the one chord that holds both; on a closed
// curve a descending pair goes across the wrap and a span takes the shorter
// way round.
TEST_F(LocusPathTest, LengthsAndSpans) {
  SketchObject* segment = SegmentLocus();
  struct Case {
    double u1, u2, length;
  };
  // Chords of 5 pixels end at u = k / 9.
  const Case open[] = {{0.15, 0.6, 20}, {0.6, 0.15, 20}, {0.12, 0.2, 45 * 0.08}, {0, 1, 45}};
  for (const Case& c : open) {
    const double pair[2] = {c.u1, c.u2};
    double length = -1;
    Row().lengthBetween(segment, pair, &length);
    EXPECT_NEAR(length, c.length, 1e-6) << c.u1 << " to " << c.u2;
  }
  double interval[2];
  double length = 0;
  int32_t forward = -1;
  const double a = 0.6, b = 0.15;
  EXPECT_EQ(Row().span(segment, &a, &b, interval, &length, &forward), 1);
  EXPECT_EQ(forward, 0);
  EXPECT_NEAR(length, 20, 1e-6);
  EXPECT_EQ(interval[0], 0);
  EXPECT_EQ(interval[1], 1);

  // Ten chords of 50 sin(pi / 10) round a closed curve; u = 0.15 and 0.85
  // lie inside the second and the ninth.
  SketchObject* circle = CircleLocus();
  const double chord = 50 * std::sin(kPi / 10);
  const double lo = 0.15, hi = 0.85;
  const double up[2] = {lo, hi}, down[2] = {hi, lo};
  double rest = 0;
  LocusPath_Lengths(circle, up, &length, &rest);
  EXPECT_NEAR(length, 7 * chord, 1e-3);
  EXPECT_NEAR(rest, 3 * chord, 1e-3);
  LocusPath_Lengths(circle, down, &length, &rest);
  EXPECT_NEAR(length, 3 * chord, 1e-3);
  EXPECT_NEAR(rest, 7 * chord, 1e-3);
  Row().span(circle, &hi, &lo, interval, &length, &forward);
  EXPECT_EQ(forward, 1);
  EXPECT_NEAR(length, 3 * chord, 1e-3);
  Row().span(circle, &lo, &hi, interval, &length, &forward);
  EXPECT_EQ(forward, 0);
  EXPECT_NEAR(length, 3 * chord, 1e-3);
}
