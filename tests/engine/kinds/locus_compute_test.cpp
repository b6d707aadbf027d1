// Loci sampled along their driver's path: the samples of a traced midpoint
// on every kind of path, against positions computed here from the paths'
// own parametrisations; ends, marks and bounds; domains that follow the
// driver; loci of other objects; sample counts.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/kinds/circle_family.h"
#include "tests/engine/kinds/locus_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct PathCase {
  std::string what;
  int32_t n;
  // The driver's position at sample k, and the sample's parameter.
  std::function<void(int32_t k, double* x, double* y, double* t)> driver;
  int32_t endKind;
  int32_t startMark, endMark;
};

}  // namespace

class LocusComputeTest : public LocusTest {
 protected:
  // Builds the path of the case and a driver on it.
  void BuildPath(const std::string& what, SketchObject** path, SketchObject** driver) {
    if (what == "circle") {
      *path = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
      *driver = On(*path, {1, 0});
    } else if (what == "segment") {
      *path = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
      *driver = On(*path, {0.5});
    } else if (what == "arc") {
      *path = Make(kTypeArcThroughPoints, {Point(100, 0), Point(0, -100), Point(-100, 0)});
      *driver = On(*path, {0.5});
    } else {
      *path = Make(kTypePolygon, {Point(0, 0), Point(100, 0), Point(100, 100), Point(0, 100)});
      *driver = On(*path, {0.5, 0});
    }
  }
};

// The midpoint of a driver and the fixed point (300, 60) traced along a
// circle, a segment, an arc and a polygon boundary: sample k lies where the
// path's own parametrisation puts the driver at the k-th of n equal steps;
// closed paths do not repeat their start, open ones end exactly at their
// end. Every step is short, so open curves are one run and closed ones are
// closed; their ends show nothing (closed) or plain ends (open).
TEST_F(LocusComputeTest, MidpointLociFollowEachPathsSampling) {
  const PathCase cases[] = {
      {"circle", 10,
       [](int32_t k, double* x, double* y, double* t) {
         *t = k * (2 * kPi / 10);
         *x = 100 + 50 * std::cos(*t);
         *y = 100 - 50 * std::sin(*t);
       },
       kPathClosed, kCurveEndNothing, kCurveEndNothing},
      {"segment", 10,
       [](int32_t k, double* x, double* y, double* t) {
         *t = k / 9.0;
         *x = 90 * *t;
         *y = 0;
       },
       kPathTwoEnds, kCurveEndPlain, kCurveEndPlain},
      {"arc", 11,
       [](int32_t k, double* x, double* y, double* t) {
         *t = k / 10.0;
         *x = 100 * std::cos(kPi * *t);
         *y = -100 * std::sin(kPi * *t);
       },
       kPathTwoEnds, kCurveEndPlain, kCurveEndPlain},
      {"polygon boundary", 16,
       [](int32_t k, double* x, double* y, double* t) {
         *t = k / 16.0;
         const double d = 400 * *t;  // along the square's perimeter from (0, 0)
         *x = d <= 100 ? d : d <= 200 ? 100 : d <= 300 ? 300 - d : 0;
         *y = d <= 100 ? 0 : d <= 200 ? d - 100 : d <= 300 ? 100 : 400 - d;
       },
       kPathClosed, kCurveEndNothing, kCurveEndNothing},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.what);
    SketchObject *path = nullptr, *driver = nullptr;
    BuildPath(c.what == "polygon boundary" ? "polygon" : c.what, &path, &driver);
    ASSERT_TRUE(path && driver);
    const double driverX = X(driver), driverY = Y(driver);
    SketchObject* traced = nullptr;
    SketchObject* locus = MidpointLocus(path, driver, Point(300, 60), c.n, &traced);
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(locus->objClass, kClassPathLocus);
    EXPECT_EQ(locus->exists, 1);
    EXPECT_EQ(Of(locus)->endKind, c.endKind);
    EXPECT_EQ(Of(locus)->sampleSize, sizeof(LocusSample));
    const std::vector<LocusSample> samples = Samples(locus);
    ASSERT_EQ(samples.size(), static_cast<size_t>(c.n));
    ShortRect bounds = kShortRectEmpty;
    for (int32_t k = 0; k < c.n; ++k) {
      SCOPED_TRACE(k);
      double x, y, t;
      c.driver(k, &x, &y, &t);
      const double mx = (x + 300) / 2, my = (y + 60) / 2;
      EXPECT_NEAR(samples[k].x, mx, 1e-3);
      EXPECT_NEAR(samples[k].y, my, 1e-3);
      EXPECT_NEAR(samples[k].parameter, t, 1e-12);
      const bool joined = k > 0 || c.endKind == kPathClosed;
      EXPECT_EQ(samples[k].state, joined ? kSampleJoined : kSampleRunStart);
      const ShortRect box = PointBox(mx, my);
      Geom_RectUnion(&box, &bounds);
    }
    EXPECT_EQ(locus->bounds, bounds);
    EXPECT_EQ(Of(locus)->startMark, c.startMark);
    EXPECT_EQ(Of(locus)->endMark, c.endMark);
    // Sampling leaves the driver and the traced point as they were.
    EXPECT_EQ(X(driver), driverX);
    EXPECT_EQ(Y(driver), driverY);
    EXPECT_DOUBLE_EQ(X(traced), (driverX + 300) / 2);
    EXPECT_EQ(Obj_SampleDepth, 0);
  }
}

// The family routines see every sample in order and, on a closed path, the
// first once more at the end; a callback answering 0 stops the walk.
TEST_F(LocusComputeTest, TheIteratorClosesClosedCurves) {
  struct Walk {
    std::vector<int32_t> indices;
    int32_t stopAt = -1;
  };
  auto visit = [](void* context, const uint8_t*, int32_t index) -> int32_t {
    auto* w = static_cast<Walk*>(context);
    w->indices.push_back(index);
    return static_cast<int32_t>(w->indices.size()) - 1 == w->stopAt ? 0 : 1;
  };
  for (const char* what : {"circle", "segment"}) {
    SCOPED_TRACE(what);
    SketchObject *path = nullptr, *driver = nullptr;
    BuildPath(what, &path, &driver);
    SketchObject* locus = MidpointLocus(path, driver, Point(300, 60), 10);
    Walk all;
    EXPECT_EQ(Locus_IterateSamples(locus, visit, &all), 1);
    std::vector<int32_t> want = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (std::string(what) == "circle") want.push_back(0);
    EXPECT_EQ(all.indices, want);
    Walk stopped;
    stopped.stopAt = 3;
    EXPECT_EQ(Locus_IterateSamples(locus, visit, &stopped), 0);
    EXPECT_EQ(stopped.indices, (std::vector<int32_t>{0, 1, 2, 3}));
  }
}

// On a ray the domain covers the driver: dragged beyond the domain's end it
// extends it at the next compute, and never shrinks it there. The fixed end
// at parameter 0 shows a plain end, the open one an arrow pointing back
// along the curve.
TEST_F(LocusComputeTest, ALocusOnARayFollowsItsDriver) {
  SketchObject* a = Point(0, 0);
  SketchObject* ray = Make(kTypeRay, {a, Point(100, 0)});
  SketchObject* driver = On(ray, {0.5});
  SketchObject* locus = MidpointLocus(ray, driver, Point(0, 60), 20);
  ASSERT_NE(locus, nullptr);
  EXPECT_EQ(Of(locus)->endKind, kPathOneEnd);
  EXPECT_EQ(Locus_RangeFollowsDriver(locus), 1);
  // Without a view the ray's range is [0, 2].
  EXPECT_EQ(Of(locus)->t0, 0);
  EXPECT_EQ(Of(locus)->t1, 2);
  EXPECT_EQ(Of(locus)->startMark, kCurveEndPlain);
  EXPECT_EQ(Of(locus)->endMark, kCurveEndArrow);
  EXPECT_NEAR(std::cos(Of(locus)->endAngle), -1, 1e-9);

  const double far = 3.5;
  Point_MoveTo(driver, 350, 0, 1, &far, 0);
  Obj_Recompute(locus, nullptr, 1);
  EXPECT_EQ(Of(locus)->t1, 3.5);
  EXPECT_NEAR(Samples(locus).back().x, 175, 1e-3);
  const double near = 1;
  Point_MoveTo(driver, 100, 0, 1, &near, 0);
  Obj_Recompute(locus, nullptr, 1);
  EXPECT_EQ(Of(locus)->t1, 3.5);

  // A segment's locus is not drawn from its driver's place.
  SketchObject* segment = Make(kTypeSegment, {a, Point(0, 100)});
  EXPECT_EQ(Locus_RangeFollowsDriver(MidpointLocus(segment, On(segment, {0.5}), a, 10)), 0);
}

// A locus whose traced point exists only on part of the path is undefined
// elsewhere, its runs ending at samples moved toward where the point
// stops; one that never exists does not exist, its bounds empty; without its
// path it does not exist either and its samples and bounds stay.
TEST_F(LocusComputeTest, UndefinedStretchesAndMissingPaths) {
  // Where the perpendicular through the driver meets a circle of radius 37
  // round (50, 0): for driver x in [13, 87].
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(100, 0)});
  SketchObject* driver = On(segment, {0.5});
  SketchObject* up = Make(kTypePerpendicular, {driver, segment});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(50, 0), Point(87, 0)});
  SketchObject* cut = Make(kTypeStraightCurveIntersection1, {up, circle});
  ASSERT_TRUE(up && cut);
  SketchObject* locus = Make(kTypeLocus, {cut, segment, driver, up, cut});
  ASSERT_NE(locus, nullptr);
  ASSERT_EQ(Locus_SetSampleCount(locus, 21), 1);
  // Driver x = 0, 5, ..., 100: defined from 15 to 85.
  std::vector<int32_t> want(21, kSampleJoined);
  for (int32_t k : {0, 1, 2, 18, 19, 20}) want[k] = kSampleUndefined;
  want[3] = kSampleRunStart;
  EXPECT_EQ(States(locus), want);
  // The samples at the edges were moved by bisection to where the point
  // stops existing, within a hundredth of a pixel.
  const std::vector<LocusSample> s = Samples(locus);
  EXPECT_NEAR(s[3].parameter, 0.13, 1e-4);
  EXPECT_NEAR(s[3].x, 13, 0.05);
  EXPECT_NEAR(s[17].parameter, 0.87, 1e-4);
  EXPECT_NEAR(s[17].x, 87, 0.05);
  EXPECT_NEAR(s[4].x, 20, 1e-4);  // the others stay where they were sampled
  EXPECT_EQ(locus->exists, 1);
  EXPECT_EQ(Of(locus)->startMark, kCurveEndNothing);  // undefined ends show nothing
  EXPECT_EQ(Of(locus)->endMark, kCurveEndNothing);

  segment->exists = 0;
  const ShortRect before = locus->bounds;
  const std::vector<int32_t> kept = States(locus);
  Obj_Recompute(locus, nullptr, 1);
  EXPECT_EQ(locus->exists, 0);
  EXPECT_EQ(States(locus), kept);
  EXPECT_EQ(locus->bounds, before);

  segment->exists = 1;
  circle->exists = 0;  // the traced point nowhere exists
  Obj_Recompute(locus, nullptr, 1);
  EXPECT_EQ(locus->exists, 0);
  EXPECT_EQ(States(locus), std::vector<int32_t>(21, kSampleUndefined));
  EXPECT_TRUE(Geom_RectIsEmpty(&locus->bounds));
}

// A locus of circles keeps one member a sample, not joined: its bounds are
// the union of the members' bounds; circle interiors get a quarter of the
// samples.
TEST_F(LocusComputeTest, ALocusOfCirclesKeepsMembers) {
  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* driver = On(segment, {0.5});
  SketchObject* rim = Point(0, 40);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {driver, rim});
  SketchObject* locus = Make(kTypeLocus, {circle, segment, driver, circle});
  ASSERT_NE(locus, nullptr);
  EXPECT_EQ(locus->objClass, kClassLocus);
  EXPECT_EQ(Of(locus)->sampleCount, 150);  // 8 x 300 / 16
  EXPECT_EQ(Locus_TracesPoint(locus), 0);
  EXPECT_EQ(Locus_IsPath(locus), 0);
  ASSERT_EQ(Locus_SetSampleCount(locus, 10), 1);
  ShortRect bounds = kShortRectEmpty;
  const auto* members = reinterpret_cast<const CircleFamilySample*>(Of(locus)->samples);
  for (int32_t k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const double cx = 10.0 * k;
    EXPECT_NEAR(members[k].cx, cx, 1e-4);
    EXPECT_NEAR(members[k].radius, std::hypot(cx, 40), 1e-3);
    EXPECT_EQ(members[k].exists, 1);
    Geom_RectUnion(&members[k].bounds, &bounds);
  }
  EXPECT_EQ(locus->bounds, bounds);
  // Hits go to the members.
  EXPECT_EQ(Locus_HitPoint({0, 40}, locus), 1);
  EXPECT_EQ(Locus_HitPoint({0, 0}, locus), 0);

  SketchObject* disc = Make(kTypeCircleInterior, {circle});
  SketchObject* discs = Make(kTypeLocus, {disc, segment, driver, circle, disc});
  ASSERT_NE(discs, nullptr);
  EXPECT_EQ(Of(discs)->sampleCount, 37);
}

// Default counts by the traced family, and the clamps of set and scale.
TEST_F(LocusComputeTest, SampleCounts) {
  struct Case {
    int32_t row, tracedClass, want;
  };
  const Case defaults[] = {
      {kLocusOpsPoint, kClassPoint, 300},     {kLocusOpsPoint, kClassPlot, 600},
      {kLocusOpsCircle, kClassCircle, 150},   {kLocusOpsCircle, kClassCircleInterior, 37},
      {kLocusOpsPolygon, kClassTriangle, 75}, {kLocusOpsStraight, kClassSegment, 150},
      {kLocusOpsArc, kClassSector, 37},
  };
  for (const Case& c : defaults) {
    EXPECT_EQ(Locus_DefaultSampleCount(c.row, c.tracedClass), c.want)
        << c.row << " " << c.tracedClass;
  }
  // Never below 10.
  g_Prefs.locusSamples = 12;
  EXPECT_EQ(Locus_DefaultSampleCount(kLocusOpsCircle, kClassCircleInterior), 10);

  SketchObject* segment = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* locus = MidpointLocus(segment, On(segment, {0.5}), Point(0, 60), 20);
  struct Step {
    const char* what;
    std::function<void()> apply;
    int32_t want;
  };
  const Step steps[] = {
      {"5 becomes 10", [&] { Locus_SetSampleCount(locus, 5); }, 10},
      {"10 up is 13", [&] { Locus_ScaleSampleCount(locus, 1); }, 13},
      {"13 down is 9, then 10", [&] { Locus_ScaleSampleCount(locus, 0); }, 10},
      {"above the maximum", [&] { Locus_SetSampleCount(locus, 20000); }, 10000},
      {"a maximum below 10",
       [&] {
         g_Prefs.maxSamples = 4;
         Locus_SetSampleCount(locus, 50);
       },
       10},
  };
  for (const Step& s : steps) {
    s.apply();
    EXPECT_EQ(Of(locus)->sampleCount, s.want) << s.what;
    EXPECT_EQ(Samples(locus).back().parameter, 1) << s.what;  // sampled again whole
  }
}
