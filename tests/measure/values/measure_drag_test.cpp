// Measurements follow a drag: a vertex of a triangle dragged through the
// motion engine, as the arrow tool drags it, keeps the three angles measured
// at every step, and their sum is a half turn.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/geom_angle.h"
#include "measure/values/measure.h"
#include "tests/interact/motion_fixture.h"

namespace {

class MeasureDragTest : public MotionTest {
 protected:
  static double Value(SketchObject* m) {
    const ValuePart& v = reinterpret_cast<MeasureObject*>(m)->value;
    EXPECT_EQ(v.defined, 1);
    return v.value;
  }

  // The angle at `vertex` from p to q as the screen measures it, in the
  // sketch's unit.
  double Expected(SketchObject* p, SketchObject* vertex, SketchObject* q) const {
    const GeomPoint a = {X(p), Y(p)}, v = {X(vertex), Y(vertex)}, b = {X(q), Y(q)};
    double angle = 0;
    Geom_AngleOfThreePoints(&a, &v, &b, &angle, nullptr, nullptr, nullptr, nullptr);
    return Geom_ToSketchAngleUnit(-angle, 0, sketch->prefs.angleUnit);
  }
};

TEST_F(MeasureDragTest, TheAnglesOfATriangleFollowADraggedVertex) {
  struct Case {
    int32_t unit;
    double halfTurn;
  };
  for (const Case k : {Case{kGeomAngleDegrees, 180}, Case{kGeomAngleRadians, kGeomPi}}) {
    SCOPED_TRACE(k.unit);
    sketch->prefs.angleUnit = k.unit;
    SketchObject* a = Point(100, 300);
    SketchObject* b = Point(300, 300);
    SketchObject* c = Point(200, 100);
    // Each angle from the vertex before to the vertex after, the same way
    // round.
    SketchObject* at[3] = {Make(kTypeAngle, {b, a, c}), Make(kTypeAngle, {c, b, a}),
                           Make(kTypeAngle, {a, c, b})};
    for (SketchObject* m : at) ASSERT_NE(m, nullptr);
    ASSERT_EQ(Drag({c}, 200, 100), 1);
    for (int step = 1; step <= 12; ++step) {
      SCOPED_TRACE(step);
      const double x = 200 + 40 * step;
      const double y = 100 + 15 * step;
      ASSERT_EQ(MoveTo(x, y), 1);
      ASSERT_NEAR(X(c), x, 1e-9);
      ASSERT_NEAR(Y(c), y, 1e-9);
      EXPECT_NEAR(Value(at[0]), Expected(b, a, c), 1e-9);
      EXPECT_NEAR(Value(at[1]), Expected(c, b, a), 1e-9);
      EXPECT_NEAR(Value(at[2]), Expected(a, c, b), 1e-9);
      EXPECT_NEAR(Value(at[0]) + Value(at[1]) + Value(at[2]), k.halfTurn, 1e-9);
    }
    Motion_EndDrag();
  }
}

}  // namespace
