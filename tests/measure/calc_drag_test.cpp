// Calculations and functions follow a drag: they hang in the construction
// graph from their parents, so the motion engine recomputes them in every
// frame, functions first, and calls read the function's new value.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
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

  // The distance of two points in the sketch's unit, as a measurement of it
  // holds it.
  double Distance(SketchObject* p, SketchObject* q) const {
    return Geom_ToSketchDistanceUnit(std::hypot(X(q) - X(p), Y(q) - Y(p)),
                                     sketch->prefs.distanceUnit, g_Prefs.pixelsPerUnit);
  }
};

TEST_F(CalcDragTest, CalculationsRecomputeInEveryFrame) {
  SketchObject* p = Point(100, 100);
  SketchObject* q = Point(300, 300);
  SketchObject* m = Make(kTypeDistance, {p, q});
  ASSERT_NE(m, nullptr);
  SketchObject* f = Create(kTypeFunction, "$0*x", {m}, kCalcExprYofX);
  SketchObject* c = Create(kTypeCalculation, "@1(3)+$0", {m, f});
  SketchObject* still = Create(kTypeCalculation, "$0+1", {c});
  ASSERT_TRUE(f && c && still);
  for (SketchObject* o : {f, c, still}) Obj_Recompute(o, nullptr, 1);
  ASSERT_DOUBLE_EQ(ValueOf(c).value, 4 * Distance(p, q));

  ASSERT_EQ(Drag({p}, 100, 100), 1);
  for (const double x : {120.0, 130.0}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(MoveTo(x, 110), 1);
    EXPECT_DOUBLE_EQ(ValueOf(m).value, Distance(p, q));
    EXPECT_DOUBLE_EQ(ValueOf(c).value, 4 * ValueOf(m).value);
    EXPECT_DOUBLE_EQ(ValueOf(still).value, ValueOf(c).value + 1);
  }
  // Everything built on the point is updated, in construction order; what
  // does not depend on it is not.
  std::vector<SketchObject*> updated;
  for (const auto& entry : UpdateList()) updated.push_back(entry.first);
  EXPECT_EQ(updated, (std::vector<SketchObject*>{p, m, f, c, still}));
  EXPECT_EQ(X(q), 300);
}

// The quotient and the product of two distances: a number and an area,
// their classes and units taken from the measurements, and their values
// those of the measurements in every frame of a drag.
TEST_F(CalcDragTest, CalculationsOverTwoMeasurementsFollowTheirPoints) {
  sketch->prefs.distanceUnit = kGeomDistanceCentimetres;
  SketchObject* p = Point(100, 100);
  SketchObject* q = Point(300, 100);
  SketchObject* r = Point(300, 250);
  SketchObject* a = Make(kTypeDistance, {p, q});
  SketchObject* b = Make(kTypeDistance, {q, r});
  ASSERT_TRUE(a && b);
  struct Case {
    const char* strip;
    int32_t objClass;
    int32_t length;  // the unit's exponent of length
    double (*value)(double a, double b);
  };
  const Case cases[] = {
      {"$0/$1", kClassNumberMeasure, 0, [](double x, double y) { return x / y; }},
      {"$0*$1", kClassAreaMeasure, 2, [](double x, double y) { return x * y; }},
  };
  std::vector<SketchObject*> made;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strip);
    SketchObject* c = Create(kTypeCalculation, k.strip, {a, b});
    ASSERT_NE(c, nullptr);
    Obj_Recompute(c, nullptr, 1);
    EXPECT_EQ(c->objClass, k.objClass);
    int32_t length = -1, angle = -1, invalid = -1;
    Calc_GetUnits(c, &length, &angle, &invalid);
    EXPECT_EQ(length, k.length);
    EXPECT_EQ(angle, 0);
    EXPECT_EQ(invalid, 0);
    made.push_back(c);
  }
  ASSERT_EQ(Drag({r}, 300, 250), 1);
  for (int step = 1; step <= 4; ++step) {
    SCOPED_TRACE(step);
    EXPECT_EQ(MoveTo(300 + 10 * step, 250 + 20 * step), 1);
    ASSERT_NEAR(Y(r), 250 + 20 * step, 1e-9);
    EXPECT_DOUBLE_EQ(ValueOf(a).value, Distance(p, q));
    EXPECT_DOUBLE_EQ(ValueOf(b).value, Distance(q, r));
    for (size_t i = 0; i < made.size(); ++i) {
      EXPECT_EQ(ValueOf(made[i]).defined, 1);
      EXPECT_DOUBLE_EQ(ValueOf(made[i]).value, cases[i].value(ValueOf(a).value, ValueOf(b).value));
      EXPECT_EQ(made[i]->objClass, cases[i].objClass);
    }
  }
}

}  // namespace
