// Calculations and functions follow a drag: they hang in the construction
// graph from their parents, so the motion engine recomputes them in every
// frame, functions first, and calls read the function's new value.
#include <gtest/gtest.h>

#include "tests/interact/motion_fixture.h"
#include "tests/measure/calc_fixture.h"

namespace {

class CalcDragTest : public MotionTest {
 protected:
  static ValuePart& ValueOf(SketchObject* o) {
    return o->kind == kKindCalculation ? Obj_KindRecord<CalcObject>(o)->value
                                       : Obj_KindRecord<MeasureObject>(o)->value;
  }

  SketchObject* Create(int32_t type, const char* strip,
                       std::initializer_list<SketchObject*> parents,
                       int32_t form = kCalcExprCalculation) {
    return calc_test::Create(type, strip, List(parents), form, &status);
  }
};

TEST_F(CalcDragTest, CalculationsRecomputeInEveryFrame) {
  SketchObject* p = Point(100, 100);
  SketchObject* q = Point(300, 300);
  // A value hung from the point stands for a measurement of it; the test
  // sets the value each frame would measure.
  SketchObject* m = Object(kKindMeasurement, kClassDistanceMeasure);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(Obj_AttachParents(m, List({p})));
  ValueOf(m).value = 2;
  ValueOf(m).defined = 1;
  SketchObject* f = Create(kTypeFunction, "$0*x", {m}, kCalcExprYofX);
  SketchObject* c = Create(kTypeCalculation, "@1(3)+$0", {m, f});
  SketchObject* still = Create(kTypeCalculation, "$0+1", {c});
  ASSERT_TRUE(f && c && still);
  for (SketchObject* o : {f, c, still}) Obj_Recompute(o, nullptr, 1);
  ASSERT_EQ(ValueOf(c).value, 8);

  ASSERT_EQ(Drag({p}, 100, 100), 1);
  ValueOf(m).value = 5;
  EXPECT_EQ(MoveTo(120, 100), 1);
  EXPECT_EQ(ValueOf(c).value, 20);
  EXPECT_EQ(ValueOf(still).value, 21);
  ValueOf(m).value = 7;
  EXPECT_EQ(MoveTo(130, 110), 1);
  EXPECT_EQ(ValueOf(c).value, 28);
  // Everything built on the point is updated, in construction order; what
  // does not depend on it is not.
  std::vector<SketchObject*> updated;
  for (const auto& entry : UpdateList()) updated.push_back(entry.first);
  EXPECT_EQ(updated, (std::vector<SketchObject*>{p, m, f, c, still}));
  EXPECT_EQ(X(q), 300);
}

}  // namespace
