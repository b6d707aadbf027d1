// The calculator's commands driven through the calculator dialog's answers:
// new calculations and functions (with a plot) made in one undo step, an
// edited function redefined, refusals that change nothing and give the
// proposed name back, and undo and redo restoring the saved document byte
// for byte.
#include "interact/func_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/coord_define.h"
#include "engine/commands/derivative_command.h"
#include "engine/commands/func_redefine.h"
#include "engine/doc/undo_replay.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "measure/calc_editor.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"

namespace {

class FuncCommandsTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Func_ResetTrigQuestion();
    page->visibleRect = {0, 0, 640, 480};
  }

  SketchObject* Value(const std::string& strip) {
    ObjCreationStatus status = -1;
    SketchObject* o =
        calc_test::Create(kTypeCalculation, strip, List({}), kCalcExprCalculation, &status);
    EXPECT_NE(o, nullptr);
    Obj_Recompute(o, nullptr, 1);
    return o;
  }

  SketchObject* System() {
    SketchObject* s = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
    EXPECT_NE(s, nullptr);
    return s;
  }

  // The calculator answers OK once, leaving the strip (and the form, when
  // given).
  void Answer(const std::string& strip, int32_t form = -1, int32_t ok = 1) {
    host.calculatorAnswers.push_back(ok);
    host.calculatorEdits.push_back([strip, form] {
      const std::vector<CalcToken> tokens = calc_test::Strip(strip);
      ASSERT_TRUE(CalcEd_IsOpen());
      ASSERT_EQ(CalcEd_SetStrip(tokens.data(), static_cast<int32_t>(tokens.size())), 1);
      if (form >= 0) CalcEd_SetMode(form);
    });
  }

  std::vector<SketchObject*> Made(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> made;
    for (SketchObject* o : Objects(page)) {
      if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
    }
    return made;
  }

  static std::string TokensOf(const SketchObject* o) {
    const CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    return calc_test::StripText(
        std::vector<CalcToken>(calc->tokens, calc->tokens + calc->tokenCount));
  }
  static double ValueOf(const SketchObject* o) {
    return Obj_KindRecord<CalcObject>(o)->value.value;
  }
  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    const char* text = Label_GetText(o, 0, &n);
    return text ? std::string(text, static_cast<size_t>(n)) : "";
  }

  // Undo gives the bytes before back, redo the bytes after. A label that
  // was drawn from a sequence stays drawn (undo never moves a sequence
  // back, as after any creation): with counters the sequences are set back
  // to them before the bytes are compared.
  void ExpectUndoAndRedo(const Bytes& before, const LabelCounter* counters = nullptr) {
    const Bytes after = Saved(doc);
    EXPECT_NE(after, before);
    ASSERT_EQ(Undo_Command(0), 0);
    LabelCounter moved[kLabelCounterCount];
    std::memcpy(moved, page->labelCounters, sizeof moved);
    if (counters) std::memcpy(page->labelCounters, counters, sizeof moved);
    const Bytes undone = Saved(doc);
    std::memcpy(page->labelCounters, moved, sizeof moved);
    size_t i = 0;
    while (i < undone.size() && i < before.size() && undone[i] == before[i]) ++i;
    EXPECT_TRUE(undone == before) << "undo " << i << " " << undone.size() << " " << before.size();
    ASSERT_EQ(Undo_Command(1), 0);
    EXPECT_TRUE(Saved(doc) == after) << "redo";
  }
};

// New Calculation on a selected value: the calculator may name it, the new
// calculation follows it, and the step undoes and redoes.
TEST_F(FuncCommandsTest, NewCalculationOfASelectedValue) {
  SketchObject* a = Value("3");
  Sel_Clear();
  Sel_Add(a);
  const Bytes before = Saved(doc);
  const std::vector<SketchObject*> objects = Objects(page);
  Answer("$0*2+1");
  EXPECT_EQ(Func_NewOrEdit(0), 1);
  EXPECT_EQ(host.calculatorRuns, std::vector<int32_t>{35});
  const std::vector<SketchObject*> made = Made(objects);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->type, kTypeCalculation);
  EXPECT_EQ(Obj_Parent(made[0], 0), a);
  EXPECT_DOUBLE_EQ(ValueOf(made[0]), 7);
  EXPECT_TRUE(Sel_IsSelected(made[0]));
  ExpectUndoAndRedo(before);
}

// Memory running out anywhere in New Calculation leaves the document as it
// was and leaks nothing (the pending value's caption included, also when
// the batch fails before the calculation is made).
TEST_F(FuncCommandsTest, OutOfMemoryInNewCalculationChangesNothing) {
  SketchObject* a = Value("3");
  Sel_Clear();
  Sel_Add(a);
  const Bytes before = Saved(doc);
  const int64_t runs = ForEachFailingAllocation([&] { Answer("$0*2+1"); },
                                                [&] { return Func_NewOrEdit(0) == 1 ? 0 : 1; },
                                                [&](int32_t) {
                                                  host.calculatorAnswers.clear();
                                                  host.calculatorEdits.clear();
                                                  EXPECT_TRUE(Saved(doc) == before);
                                                });
  EXPECT_GT(runs, 0);
  EXPECT_DOUBLE_EQ(ValueOf(page->lastObject), 7);
}

// Cancel, a strip that does not compile and an open parenthesis: only the
// last makes an object (closed); the refusals give "f" back.
TEST_F(FuncCommandsTest, RefusalsChangeNothingAndGiveTheNameBack) {
  System();
  const Bytes before = Saved(doc);
  Answer("x+", -1, 1);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction), 0);
  Answer("x", -1, 0);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction), 0);
  EXPECT_TRUE(Saved(doc) == before);
  const std::vector<SketchObject*> objects = Objects(page);
  Answer("(x+1");
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction), 1);
  const std::vector<SketchObject*> made = Made(objects);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TokensOf(made[0]), "(x+1)");
  EXPECT_EQ(LabelOf(made[0]), "f");
  EXPECT_EQ(host.calculatorRuns, (std::vector<int32_t>{36, 36, 36}));
}

// New Function with its plot: the function and its plot in the marked
// system, one undo step.
TEST_F(FuncCommandsTest, NewFunctionWithItsPlot) {
  SketchObject* system = System();
  Mark_Set(kMarkCoordSys, system, 0);
  const Bytes before = Saved(doc);
  LabelCounter counters[kLabelCounterCount];
  std::memcpy(counters, page->labelCounters, sizeof counters);
  const std::vector<SketchObject*> objects = Objects(page);
  Answer("x^2/4");
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction | kFuncFlagPlot), 1);
  const std::vector<SketchObject*> made = Made(objects);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->type, kTypeFree);  // it names no object
  EXPECT_EQ(LabelOf(made[0]), "f");
  EXPECT_EQ(made[1]->type, kTypeFunctionPlot);
  EXPECT_EQ(Obj_Parent(made[1], 0), made[0]);
  EXPECT_EQ(Obj_Parent(made[1], 1), system);
  EXPECT_EQ(made[1]->exists, 1);
  ExpectUndoAndRedo(before, counters);
}

// Edit Function: the derivative follows, a new form changes the plot's
// domain in the same step; editing the derivative itself is refused.
TEST_F(FuncCommandsTest, EditFunctionAndItsDerivative) {
  SketchObject* system = System();
  Mark_Set(kMarkCoordSys, system, 0);
  Answer("x^2");
  ASSERT_EQ(Func_NewOrEdit(kFuncFlagFunction | kFuncFlagPlot), 1);
  SketchObject* plot = page->lastObject;
  SketchObject* f = Obj_Parent(plot, 0);
  Sel_Clear();
  Sel_Add(f);
  ASSERT_EQ(Cmd_Derivative(0), 0);
  SketchObject* derivative = page->lastObject;
  Sel_Clear();
  Sel_Add(derivative);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction | kFuncFlagEdit), 0);
  ASSERT_FALSE(host.alerts.empty());
  EXPECT_EQ(host.alerts.back().code, 135);
  EXPECT_TRUE(host.calculatorRuns.size() == 1u);

  Sel_Clear();
  Sel_Add(f);
  const Bytes before = Saved(doc);
  Answer("x^3+1", kCalcExprRofTheta);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagFunction | kFuncFlagEdit), 1);
  EXPECT_EQ(host.calculatorRuns.back(), 38);
  EXPECT_EQ(TokensOf(f), "x^3+1");
  EXPECT_EQ(TokensOf(derivative), "3*x^2");
  EXPECT_EQ(reinterpret_cast<LocusObject*>(plot)->t0, 0);
  ExpectUndoAndRedo(before);
}

}  // namespace
