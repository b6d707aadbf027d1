// Function plots and the joining of curve samples: plots of each form over
// their domain, breaks at discontinuities and the refinement next to them,
// end arrows, default domains, the screen range of plot samples, and the
// break rule on hand-made samples.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/kinds/locus_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;

}  // namespace

class PlotCurveTest : public LocusTest {
 protected:
  // The coordinate system of these plots: origin (250, 250), 20 pixels a
  // unit on both axes.
  SketchObject* Axes() { return System(250, 250, 20, 20); }

  // A curve whose samples the test writes: positions of defined samples (a
  // NaN x makes one undefined), states 0 or 1, on a curve with two ends.
  SketchObject* HandMade(const std::vector<double>& xs) {
    SketchObject* curve = Object(kKindLocus, kClassPlot);
    LocusObject* L = Of(curve);
    EXPECT_GE(L->sampleCount, static_cast<int32_t>(xs.size()));
    L->sampleCount = static_cast<int32_t>(xs.size());
    L->endKind = kPathTwoEnds;
    auto* s = reinterpret_cast<LocusSample*>(L->samples);
    for (size_t i = 0; i < xs.size(); ++i) {
      const bool defined = !std::isnan(xs[i]);
      s[i] = LocusSample{defined ? static_cast<float>(xs[i]) : 0.0f, 100, static_cast<double>(i),
                         defined ? kSampleRunStart : kSampleUndefined, 0};
    }
    return curve;
  }
};

// Each form places the function's samples in the coordinate system: the
// variable steps from t0 to t1 (a stored domain in reverse order is put in
// order), a polar angle in radians.
TEST_F(PlotCurveTest, EachFormPlacesItsSamples) {
  struct Case {
    const char* what;
    const char* strip;
    int32_t form;
    double t0, t1;
    // The expected position of the sample at variable v.
    double (*x)(double v);
    double (*y)(double v);
  };
  const Case cases[] = {
      {"y = 2x + 1", "2*x+1", kCalcExprYofX, 4, -5, [](double v) { return 250 + 20 * v; },
       [](double v) { return 250 - 20 * (2 * v + 1); }},
      {"x = y / 2", "x/2", kCalcExprXofY, -5, 4, [](double v) { return 250 + 20 * (v / 2); },
       [](double v) { return 250 - 20 * v; }},
      {"r = 3", "3", kCalcExprRofTheta, 0, 2 * kPi,
       [](double v) { return 250 + 20 * 3 * std::cos(v); },
       [](double v) { return 250 - 20 * 3 * std::sin(v); }},
      {"theta = r", "x", kCalcExprThetaOfR, 0, 4,
       [](double v) { return 250 + 20 * v * std::cos(v); },
       [](double v) { return 250 - 20 * v * std::sin(v); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchObject* f = Function(c.strip, {}, c.form);
    SketchObject* plot = Plot(f, Axes(), c.t0, c.t1, 10);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->exists, 1);
    EXPECT_EQ(Of(plot)->form, c.form);
    const double lo = std::fmin(c.t0, c.t1), hi = std::fmax(c.t0, c.t1);
    EXPECT_EQ(Of(plot)->t0, lo);
    EXPECT_EQ(Of(plot)->t1, hi);
    const std::vector<LocusSample> s = Samples(plot);
    for (int32_t k = 0; k < 10; ++k) {
      SCOPED_TRACE(k);
      const double v = lo + k * (hi - lo) / 9;
      EXPECT_NEAR(s[k].parameter, v, 1e-12);
      EXPECT_NEAR(s[k].x, c.x(v), 1e-3);
      EXPECT_NEAR(s[k].y, c.y(v), 1e-3);
    }
    // Line-like ends: an arrow at each.
    EXPECT_EQ(Of(plot)->startMark, kCurveEndArrow);
    EXPECT_EQ(Of(plot)->endMark, kCurveEndArrow);
  }
}

// 1/x over [-10, 10] in 11 samples: x = 0 is sampled and undefined; the
// samples on both sides are moved toward it by bisection until a step moves
// 100 pixels or more (at x = -1/16 and 1/16). The left branch is one run
// ending there; the moved sample on the right starts a run of its own, as
// the step from it is suspect after a gap and breaks. Both ends show arrows
// pointing along the curve into the domain.
TEST_F(PlotCurveTest, AnUndefinedSampleBreaksTheCurveAndItsNeighboursAreRefined) {
  SketchObject* plot = Plot(Function("1/x"), Axes(), -10, 10, 11);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(States(plot), (std::vector<int32_t>{1, 2, 2, 2, 2, 0, 1, 1, 2, 2, 2}));
  const std::vector<LocusSample> s = Samples(plot);
  EXPECT_EQ(s[4].parameter, -0.0625);
  EXPECT_FLOAT_EQ(s[4].x, 248.75);
  EXPECT_FLOAT_EQ(s[4].y, 570);
  EXPECT_EQ(s[6].parameter, 0.0625);
  EXPECT_FLOAT_EQ(s[6].x, 251.25);
  EXPECT_FLOAT_EQ(s[6].y, -70);
  EXPECT_FLOAT_EQ(s[3].x, 170);  // the others stay
  EXPECT_EQ(Of(plot)->startMark, kCurveEndArrow);
  EXPECT_EQ(Of(plot)->endMark, kCurveEndArrow);
  EXPECT_NEAR(std::cos(Of(plot)->startAngle), 1, 1e-3);
  EXPECT_NEAR(std::cos(Of(plot)->endAngle), -1, 1e-3);
  // The bounds hold the moved samples, five pixels to spare.
  EXPECT_LE(plot->bounds.top, -75);
  EXPECT_GE(plot->bounds.bottom, 576);
}

// With 600 samples x = 0 is not sampled: the step across the asymptote
// reverses and breaks, so the sample after it starts a new run; the step
// after that is joined back, being confirmed by the next.
TEST_F(PlotCurveTest, AJumpAcrossAnAsymptoteBreaksTheCurve) {
  SketchObject* plot = Plot(Function("1/x"), Axes(), -10, 10, 600);
  ASSERT_NE(plot, nullptr);
  const std::vector<int32_t> states = States(plot);
  std::vector<int32_t> want(600, kSampleJoined);
  want[0] = want[300] = kSampleRunStart;
  EXPECT_EQ(states, want);
  EXPECT_LT(Samples(plot)[299].parameter, 0);
  EXPECT_GT(Samples(plot)[300].parameter, 0);
}

// A plot undefined on its whole domain does not exist and keeps its bounds;
// one defined on part of it has undefined samples elsewhere.
TEST_F(PlotCurveTest, UndefinedFunctions) {
  SketchObject* plot = Plot(Function("sqrt(x)"), Axes(), -4, 5, 10);
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(plot->exists, 1);
  EXPECT_EQ(States(plot), (std::vector<int32_t>{0, 0, 0, 0, 1, 2, 2, 2, 2, 2}));
  EXPECT_EQ(Samples(plot)[4].parameter, 0);  // moved from 0 to where sqrt starts: 0 itself
  EXPECT_EQ(Of(plot)->startMark, kCurveEndNothing);
  const ShortRect before = plot->bounds;
  Of(plot)->t0 = -9;
  Of(plot)->t1 = -1;
  Obj_Recompute(plot, nullptr, 1);
  EXPECT_EQ(plot->exists, 0);
  EXPECT_EQ(plot->bounds, before);
}

// Without a view a new plot takes [-10, 10]; with one, its domain fits the
// window in the coordinate system's units by the form.
TEST_F(PlotCurveTest, DefaultDomains) {
  SketchObject* plot = Make(kTypeFunctionPlot, {Function("x"), Axes()});
  ASSERT_NE(plot, nullptr);
  EXPECT_EQ(Of(plot)->t0, -10);
  EXPECT_EQ(Of(plot)->t1, 10);
  EXPECT_EQ(Of(plot)->endKind, kPathNoEnd);
  EXPECT_EQ(Of(plot)->sampleCount, 600);
  EXPECT_EQ(plot->colour, sketch->prefs.colors[4]);

  struct Case {
    int32_t form;
    double ox;
    double t0, t1;
  };
  // Window {0, 0, 400, 300}, origin (ox, 200), units 20 across and 10 down.
  const Case cases[] = {
      {kCalcExprYofX, 100, -5, 15},
      {kCalcExprXofY, 100, 20, -10},
      {kCalcExprRofTheta, 100, 0, 6.283185307179586},
      {kCalcExprThetaOfR, 100, 0, 15},
      {kCalcExprThetaOfR, 500, 0, 10},  // the origin right of the window: half its width
  };
  sketch->visibleRect = {0, 0, 400, 300};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    SketchObject* system = System(c.ox, 200, 20, 10);
    SketchObject* p = Make(kTypeFunctionPlot, {Function("x", {}, c.form), system});
    ASSERT_NE(p, nullptr);
    sketch->hostDocument = reinterpret_cast<HostDoc*>(this);  // a view reports the window
    Plot_SetDefaultDomain(p, c.form);
    sketch->hostDocument = nullptr;
    EXPECT_EQ(Of(p)->t0, c.t0);
    EXPECT_EQ(Of(p)->t1, c.t1);
    EXPECT_EQ(Of(p)->form, c.form);
  }
}

// A sample lies on the screen when -32768 <= x, y < 32767; the bounds are
// kept in 32 bits, so a sample whose pixel is 32767 gives a right edge of
// 32767, not one that has run round to the left.
TEST_F(PlotCurveTest, SamplesAtTheEdgesOfTheScreenRange) {
  struct Case {
    double ox;
    int32_t exists;
    int16_t left, right;
  };
  const Case cases[] = {
      {32766.6, 1, 32762, 32767},
      {32767, 0, 0, 0},
      {-32768, 1, -32768, -32762},
      {-32768.5, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ox);
    // A collapsed domain: every sample at x = 0, so on one spot; with two
    // plain ends no arrow widens the bounds.
    SketchObject* plot = Plot(Function("0"), System(c.ox, 100, 1, 1), 0, 0, 10);
    ASSERT_NE(plot, nullptr);
    Of(plot)->endKind = kPathTwoEnds;
    Obj_Recompute(plot, nullptr, 1);
    EXPECT_EQ(plot->exists, c.exists);
    if (!c.exists) continue;
    EXPECT_EQ(plot->bounds.left, c.left);
    EXPECT_EQ(plot->bounds.right, c.right);
    for (const LocusSample& s : Samples(plot)) EXPECT_EQ(s.parameter, 0);
  }
}

// The break rule, by its five conditions.
TEST_F(PlotCurveTest, StepBreaks) {
  struct Case {
    int32_t a, b, c, d, breaks;
  };
  const Case cases[] = {
      {10, 0, 101, 0, 1},                      // ten times longer across
      {10, 0, 100, 0, 0}, {0, 10, 0, 101, 1},  // ten times longer down
      {0, 0, 5, 5, 1},                         // no step before
      {10, 0, -10, 0, 1},                      // turning back
      {10, 0, 10, 17, 1},                      // turning by more than about 59 degrees
      {10, 0, 10, 16, 0}, {10, 10, 10, 10, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Locus_StepBreaks(c.a, c.b, c.c, c.d), c.breaks)
        << c.a << "," << c.b << " then " << c.c << "," << c.d;
  }
}

// Steps of at most 25 pixels join; a large step breaks the curve unless the
// next step confirms its size and direction, which joins it back; a gap
// ends a run.
TEST_F(PlotCurveTest, JoiningHandMadeSamples) {
  struct Case {
    const char* what;
    std::vector<double> xs;
    std::vector<int32_t> states;
  };
  const double gap = std::nan("");
  const Case cases[] = {
      {"small steps", {0, 5, 30, 55, 60}, {1, 2, 2, 2, 2}},
      {"a large step, then small ones", {0, 5, 10, 15, 115, 120, 125}, {1, 2, 2, 2, 1, 2, 2}},
      {"a large step confirmed", {0, 5, 10, 15, 115, 215, 315}, {1, 2, 2, 2, 2, 2, 2}},
      {"the first step of a run joins within 25 pixels", {0, 26, 21}, {1, 1, 2}},
      {"a gap", {0, 5, gap, 15, 20}, {1, 2, 0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SketchObject* curve = HandMade(c.xs);
    auto* s = reinterpret_cast<LocusSample*>(Of(curve)->samples);
    ShortRect bounds = kShortRectEmpty;
    // The gap's neighbours are refined: the hand-made curve is undefined
    // everywhere but at its samples, so they stay.
    Locus_ConnectSamples(curve, s, s + (c.xs.size() - 1), &bounds);
    EXPECT_EQ(States(curve), c.states);
    EXPECT_EQ(Of(curve)->startMark, kCurveEndPlain);
  }
}

// A closed locus undefined across the wrap point is refined there: the
// first sample moves back past the start, evaluated beyond the domain's end.
// The foot of the perpendicular from a driver on a circle to the segment
// x = 200, y in [0, 104] exists while the driver is at most 4 below the
// circle's centre.
TEST_F(PlotCurveTest, AClosedCurveIsRefinedAcrossTheWrap) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
  SketchObject* driver = On(circle, {1, 0});
  SketchObject* wall = Make(kTypeSegment, {Point(200, 0), Point(200, 104)});
  SketchObject* across = Make(kTypePerpendicular, {driver, wall});
  SketchObject* foot = Make(kTypeStraightsIntersection, {across, wall});
  ASSERT_TRUE(across && foot);
  SketchObject* locus = Make(kTypeLocus, {foot, circle, driver, across, foot});
  ASSERT_NE(locus, nullptr);
  ASSERT_EQ(Locus_SetSampleCount(locus, 20), 1);
  std::vector<int32_t> want(20, kSampleUndefined);
  want[0] = kSampleRunStart;
  for (int32_t k = 1; k <= 10; ++k) want[k] = kSampleJoined;
  EXPECT_EQ(States(locus), want);
  const std::vector<LocusSample> s = Samples(locus);
  const double edge = std::asin(0.08);  // 100 - 50 sin(-edge) = 104
  // Bisection stops once a step moves the sample by a hundredth of a pixel.
  EXPECT_NEAR(s[0].parameter, -edge, 5e-4);
  EXPECT_NEAR(s[0].y, 104, 0.03);
  EXPECT_NEAR(s[10].parameter, kPi + edge, 5e-4);
  EXPECT_NEAR(s[10].y, 104, 0.03);
  EXPECT_EQ(Of(locus)->startMark, kCurveEndNothing);  // a closed curve has no ends
}
