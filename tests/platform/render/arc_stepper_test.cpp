// The arc stepper and the boxes and ends with which arcs are drawn.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/arc_stepper.h"

namespace {

constexpr double kPi = 3.141592653589793;

TEST(ArcStepperTest, StepCountFollowsTheArcLength) {
  struct Case {
    double r;
    double start, end;
    int32_t steps;
  } cases[] = {
      {0.5, 0, 2 * kPi, 4},      // tiny: at least 4
      {20, 0, 2 * kPi, 31},      // 2 pi x 40 / 8 = 31.4
      {1000, 0, 2 * kPi, 1024},  // 1571, capped
      {100, 0, kPi / 2, 39},     // a quarter: 39.3
      {100, 1, 1, 4},            // no sweep
  };
  for (const Case& k : cases) {
    ArcStepper s = Arc_Stepper(0, 0, k.r, k.r, k.start, k.end);
    Arc_BeginSteps(&s);
    EXPECT_EQ(s.stepCount, k.steps) << k.r << " " << k.end;
  }
}

// The points run from the start angle to the end angle by increasing angle
// (clockwise on screen), also across 0.
TEST(ArcStepperTest, PointsRunToIncreasingAngles) {
  struct Case {
    double start, end, sweep;
  } cases[] = {
      {0.5, 1.5, 1.0},
      {5.5, 0.5, 2 * kPi - 5.0},  // through 0: about 1.28 radians
      {0, 2 * kPi, 2 * kPi},
  };
  for (const Case& k : cases) {
    ArcStepper s = Arc_Stepper(10, 20, 50, 30, k.start, k.end);
    Arc_BeginSteps(&s);
    EXPECT_NEAR(s.sweep, -k.sweep, 1e-12);
    int32_t points = 0;
    double angle = k.start;
    while (!Arc_StepsDone(&s)) {
      EXPECT_NEAR(s.x, 10 + 50 * std::cos(angle), 1e-9);
      EXPECT_NEAR(s.y, 20 + 30 * std::sin(angle), 1e-9);
      ++points;
      angle += k.sweep / s.stepCount;
      Arc_NextStep(&s);
    }
    EXPECT_EQ(points, s.stepCount + 1);
  }
}

TEST(ArcStepperTest, BoxAndEndsOnlyWhereTheLayerDrawsTheArc) {
  ShortRect box;
  ShortPoint ps, pe;
  // A quarter from 3 o'clock down to 6 o'clock.
  ArcStepper quarter = Arc_Stepper(100, 100, 50, 50, 0, kPi / 2);
  ASSERT_EQ(Render_ArcBoxAndEnds(&quarter, &box, &ps, &pe), 1);
  EXPECT_EQ(box.left, 50);
  EXPECT_EQ(box.top, 50);
  EXPECT_EQ(box.right, 150);
  EXPECT_EQ(box.bottom, 150);
  EXPECT_EQ(ps.x, 150);
  EXPECT_EQ(ps.y, 100);
  EXPECT_EQ(pe.x, 100);
  EXPECT_EQ(pe.y, 150);
  // 350 degrees of a radius-3 circle, from 5 to 355 degrees, end on the
  // pixel they start on.
  ArcStepper almost = Arc_Stepper(100, 100, 3, 3, 5 * kPi / 180, 355 * kPi / 180);
  EXPECT_EQ(Render_ArcBoxAndEnds(&almost, &box, &ps, &pe), 0);
  // A full turn draws as the ellipse.
  ArcStepper full = Arc_Stepper(100, 100, 3, 3, 0, 2 * kPi);
  EXPECT_EQ(Render_ArcBoxAndEnds(&full, &box, &ps, &pe), 1);
  // Large radii and boxes at the coordinate range are stepped.
  ArcStepper large = Arc_Stepper(0, 0, 1000, 10, 0, 1);
  EXPECT_EQ(Render_ArcBoxAndEnds(&large, &box, &ps, &pe), 0);
  ArcStepper far = Arc_Stepper(29990, 0, 10, 10, 0, 1);
  EXPECT_EQ(Render_ArcBoxAndEnds(&far, &box, &ps, &pe), 0);
}

TEST(ArcStepperTest, SmoothRectangleAndAngles) {
  float x, y, w, h, start, sweep;
  ArcStepper wrap = Arc_Stepper(10, 20, 5, 5, 5.5, 0.5);
  Render_SmoothArcRect(&wrap, &x, &y, &w, &h, &start, &sweep);
  EXPECT_EQ(x, 5.0f);
  EXPECT_EQ(y, 15.0f);
  EXPECT_EQ(w, 10.0f);
  EXPECT_EQ(h, 10.0f);
  EXPECT_FLOAT_EQ(start, 5.5f);
  EXPECT_NEAR(sweep, 2 * kPi - 5.0, 1e-5);
  ArcStepper full = Arc_Stepper(0, 0, 5, 5, 0, 2 * kPi);
  Render_SmoothArcRect(&full, &x, &y, &w, &h, &start, &sweep);
  EXPECT_EQ(start, 0.0f);
  EXPECT_EQ(sweep, static_cast<float>(2 * kPi));
}

}  // namespace
