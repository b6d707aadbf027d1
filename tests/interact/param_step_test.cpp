// The '+' and '-' keys on selected parameters: steps by their increments,
// the calculations that use them follow, and presses in one direction
// within 750 ms of each other on the same selection are one undo step.
#include "interact/param_step.h"

#include <gtest/gtest.h>

#include "engine/doc/undo_replay.h"
#include "engine/sketch/selection.h"
#include "measure/parameters.h"
#include "tests/interact/motion_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"

namespace {

class ParamStepTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    Param_ResetStepping();
    a = calc_test::Parameter(kClassParameter, 1, {0, 10, 1, 1, 0.5, 1, 0});
    ASSERT_NE(a, nullptr);
    ObjCreationStatus status = -1;
    twice = calc_test::Create(kTypeCalculation, "$0*2", List({a}), kCalcExprCalculation, &status);
    ASSERT_NE(twice, nullptr);
    Sel_Clear();
    Sel_Add(a);
  }
  void TearDown() override {
    Param_ResetStepping();
    MotionTest::TearDown();
  }
  // Undo steps taken until nothing is left to undo.
  int32_t UndoAll() {
    int32_t steps = 0;
    while (Undo_Replay(1) == kErrNone) ++steps;
    return steps;
  }
  static double Value(const SketchObject* o) { return Param_GetValue(o); }

  SketchObject* a = nullptr;
  SketchObject* twice = nullptr;
};

TEST_F(ParamStepTest, PressesInARunAreOneUndoStep) {
  Param_StepSelected(1);
  fake::AdvanceClock(700);
  Param_StepSelected(1);
  fake::AdvanceClock(700);
  Param_StepSelected(1);
  EXPECT_DOUBLE_EQ(Value(a), 2.5);
  EXPECT_DOUBLE_EQ(Value(twice), 5);
  EXPECT_EQ(Param_IsSingleNumber(a), 1);
  EXPECT_EQ(MotionCount(), 0);
  // A pause, then the other direction: two more steps.
  fake::AdvanceClock(800);
  Param_StepSelected(1);
  Param_StepSelected(0);
  EXPECT_DOUBLE_EQ(Value(a), 2.5);
  EXPECT_EQ(UndoAll(), 3);
  EXPECT_DOUBLE_EQ(Value(a), 1);
  EXPECT_DOUBLE_EQ(Value(twice), 2);
}

TEST_F(ParamStepTest, AnotherSelectionStartsANewStep) {
  SketchObject* b = calc_test::Parameter(kClassParameter, 4, {0, 10, 1, 1, 2, 1, 0});
  ASSERT_NE(b, nullptr);
  Param_StepSelected(0);
  Sel_Add(b);
  Param_StepSelected(0);
  EXPECT_DOUBLE_EQ(Value(a), 0);
  EXPECT_DOUBLE_EQ(Value(b), 2);
  Sel_Clear();
  Sel_Add(twice);  // no parameter: nothing happens
  Param_StepSelected(1);
  EXPECT_DOUBLE_EQ(Value(a), 0);
  EXPECT_EQ(UndoAll(), 2);
  EXPECT_DOUBLE_EQ(Value(a), 1);
  EXPECT_DOUBLE_EQ(Value(b), 4);
}

}  // namespace
