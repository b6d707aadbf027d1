// With Snap Points on, a dragged free point and a point a tool makes land
// on grid points of the marked coordinate system.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

#include "engine/sketch/mark.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/interact/motion_fixture.h"

namespace {

class GridSnapTest : public CoordSysFixtureOn<MotionTest> {
 protected:
  void TearDown() override {
    Tool_End(1, 1, 0);
    Tool_ResetType();
    CoordSysFixtureOn<MotionTest>::TearDown();
  }
  Built Grid(int32_t form) {
    Built b = Build(200, 200, 50, 50, form);
    Mark_Set(kMarkCoordSys, b.system, 0);
    sketch->snapPoints = 1;
    return b;
  }
  // The point a click of the point tool makes.
  SketchObject* ClickPoint(ShortPoint at) {
    std::set<SketchObject*> before;
    for (SketchObject* o : Objects()) {
      if (!o->toolPreview) before.insert(o);  // the ghost becomes the point
    }
    Tool_Track(at, 0);
    Tool_Click(at, 0, 0);
    for (SketchObject* o : Objects()) {
      if (!before.count(o) && !o->toolPreview) return o;
    }
    return nullptr;
  }
};

// Every step of a drag leaves the point on a whole unit, whatever the
// pointer's place; without snapping it follows the pointer.
TEST_F(GridSnapTest, ADraggedPointLandsOnGridPointsOnly) {
  Grid(kGridSquare);
  SketchObject* p = Point(200, 200);
  ASSERT_EQ(Drag({p}, 200, 200), 1);
  std::set<std::pair<double, double>> visited;
  for (double t = 0; t <= 1; t += 0.05) {
    MoveTo(200 + 180 * t, 200 - 130 * t + 17 * std::sin(9 * t));
    const double u = (X(p) - 200) / 50;
    const double v = (Y(p) - 200) / 50;
    EXPECT_EQ(u, std::round(u)) << "at step " << t;
    EXPECT_EQ(v, std::round(v)) << "at step " << t;
    visited.insert({u, v});
  }
  EXPECT_GT(visited.size(), 3u);  // it moved from point to point
  Motion_EndDrag();

  sketch->snapPoints = 0;
  ASSERT_EQ(Drag({p}, X(p), Y(p)), 1);
  MoveTo(X(p) + 13, Y(p) + 7);
  EXPECT_NE((X(p) - 200) / 50, std::round((X(p) - 200) / 50));
}

// A polar grid: whole radii at multiples of 15 degrees.
TEST_F(GridSnapTest, APolarGridSnapsToRadiiAndRays) {
  Grid(kGridPolar);
  SketchObject* p = Point(200, 200);
  ASSERT_EQ(Drag({p}, 200, 200), 1);
  MoveTo(291, 159);  // radius 2.0 at 24.3 degrees
  const double r = std::hypot(X(p) - 200, Y(p) - 200) / 50;
  EXPECT_NEAR(r, 2, 1e-9);
  EXPECT_NEAR(std::atan2(200 - Y(p), X(p) - 200), 3.14159265358979323846 / 12 * 2, 1e-9);
}

// The point tool places a new point on the nearest grid point; with
// snapping off, where it was clicked.
TEST_F(GridSnapTest, ThePointToolPlacesOnTheGrid) {
  Grid(kGridSquare);
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  SketchObject* made = ClickPoint(At(263, 121));
  ASSERT_NE(made, nullptr);
  ASSERT_EQ(made->type, kTypeFree);
  EXPECT_EQ(X(made), 250);
  EXPECT_EQ(Y(made), 100);

  sketch->snapPoints = 0;
  Tool_End(1, 1, 0);
  ASSERT_EQ(Tool_SetType(kToolPoint), 1);
  made = ClickPoint(At(330, 170));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(X(made), 330);
  EXPECT_EQ(Y(made), 170);
}

}  // namespace
