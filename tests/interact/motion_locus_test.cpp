// Dragging what a locus depends on: the locus samples again at every step
// and a point on it follows; dragging the locus's own driver along its path
// leaves a locus on a closed path alone; undo brings everything back.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/doc/undo_replay.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/interact/motion_fixture.h"

namespace {

class MotionLocusTest : public MotionTest {
 protected:
  // The midpoint of a driver on the circle of radius 50 round (100, 100)
  // and a free point q traced as the driver runs round; p on the locus at
  // u = 0.25, where the driver is at the top of the circle.
  void Build() {
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
    driver = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
    q = Point(300, 100);
    SketchObject* s = Make(kTypeSegment, {driver, q});
    SketchObject* m = Make(kTypeMidpoint, {s});
    locus = Make(kTypeLocus, {m, circle, driver, s, m});
    ASSERT_NE(locus, nullptr);
    ASSERT_EQ(Locus_SetSampleCount(locus, 40), 1);
    p = Make(kTypePointOnPath, {locus}, Doubles({0.25}));
    ASSERT_NE(p, nullptr);
  }

  const LocusSample* First() const {
    return reinterpret_cast<const LocusSample*>(Obj_KindRecord<LocusObject>(locus)->samples);
  }

  SketchObject *driver = nullptr, *q = nullptr, *locus = nullptr, *p = nullptr;
};

TEST_F(MotionLocusTest, APointOnALocusFollowsTheLocusThroughADrag) {
  Build();
  // The top of the circle is (100, 50); p is the midpoint of it and q.
  EXPECT_NEAR(X(p), 200, 1e-9);
  EXPECT_NEAR(Y(p), 75, 1e-9);
  ASSERT_EQ(Tool_SetType(kToolTranslate), 1);
  ASSERT_EQ(Drag({q}, 300, 100), 1);
  EXPECT_EQ(MoveTo(340, 160), 1);
  EXPECT_NEAR(X(p), 220, 1e-9);
  EXPECT_NEAR(Y(p), 105, 1e-9);
  // The locus was sampled again: its first sample is the midpoint of the
  // circle's rightmost point and q.
  EXPECT_NEAR(First()->x, 245, 1e-3);
  EXPECT_NEAR(First()->y, 130, 1e-3);
  EXPECT_EQ(Obj_SampleDepth, 0);
  Motion_EndDrag();

  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_DOUBLE_EQ(X(q), 300);
  EXPECT_NEAR(X(p), 200, 1e-9);
  EXPECT_NEAR(Y(p), 75, 1e-9);
  EXPECT_NEAR(First()->x, 225, 1e-3);
}

// Dragging the driver itself round its circle: the locus's range does not
// follow it, so the locus is not among what the drag recomputes, while the
// point on it stays where it was.
TEST_F(MotionLocusTest, DraggingTheDriverLeavesTheLocus) {
  Build();
  const LocusSample before = *First();
  ASSERT_EQ(Tool_SetType(kToolTranslate), 1);
  ASSERT_EQ(Drag({driver}, 150, 100), 1);
  EXPECT_EQ(MoveTo(100, 40), 1);
  EXPECT_NEAR(X(driver), 100, 1e-9);
  EXPECT_NEAR(Y(driver), 50, 1e-9);
  for (const auto& [o, role] : UpdateList()) EXPECT_NE(o, locus);
  EXPECT_EQ(First()->x, before.x);
  EXPECT_NEAR(X(p), 200, 1e-9);
  Motion_EndDrag();
}

}  // namespace
