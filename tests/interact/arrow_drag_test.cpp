// The arrow tool's drag through the mouse dispatcher and the motion engine
// together, as the view hands them its events: a free point pressed, moved
// in steps and released; what is built on it follows at every step, and
// one Undo puts everything back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/kinds/point.h"
#include "tests/interact/mouse_fixture.h"

namespace {

using ArrowDragTest = MouseTest;

struct Place {
  double x;
  double y;
};

TEST_F(ArrowDragTest, DependantsFollowEveryStepAndUndoPutsEverythingBack) {
  SketchObject* p = Point(50, 50);
  SketchObject* q = Point(150, 50);
  SketchObject* pq = Segment(p, q);
  SketchObject* mid = Make(kTypeMidpoint, {pq});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {p, q});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({0.6, 0.8}));
  ASSERT_TRUE(mid && circle && on && on->exists);
  const std::vector<SketchObject*> points = {p, q, mid, on};
  std::vector<Place> before;
  for (SketchObject* o : points) before.push_back({X(o), Y(o)});
  const Place onOffset = {X(on) - X(p), Y(on) - Y(p)};
  const int groups = UndoGroups();

  Press(50, 50);
  const Place steps[] = {{60, 58}, {80, 70}, {95, 40}, {120, 90}};
  for (const Place& s : steps) {
    SCOPED_TRACE(s.x);
    MoveTo(static_cast<int>(s.x), static_cast<int>(s.y));
    Tick();
    ASSERT_EQ(Mouse_GetTrackingState(), kTrackDragging);
    EXPECT_DOUBLE_EQ(X(p), s.x);
    EXPECT_DOUBLE_EQ(Y(p), s.y);
    EXPECT_DOUBLE_EQ(X(q), 150);  // not dragged
    EXPECT_DOUBLE_EQ(X(mid), (s.x + 150) / 2);
    EXPECT_DOUBLE_EQ(Y(mid), (s.y + 50) / 2);
    // The circle keeps its centre on p and its radius |pq|; the point on
    // it keeps its stored parameter, so it turns with q about p.
    const double r = std::hypot(150 - s.x, 50 - s.y);
    EXPECT_NEAR(std::hypot(X(on) - s.x, Y(on) - s.y), r, 1e-9);
  }
  Release(120, 90);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_EQ(UndoGroups(), groups + 1);
  EXPECT_NE(X(on) - X(p), onOffset.x);

  ASSERT_EQ(Run(kRowUndo), 1);
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(X(points[i]), before[i].x);
    EXPECT_EQ(Y(points[i]), before[i].y);
  }
  EXPECT_EQ(UndoGroups(), groups);
}

}  // namespace
