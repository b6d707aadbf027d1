// Redefining a function as the calculator does: the record of the
// redefinition and the new domains of its plots undo and redo the saved
// document byte for byte, and a redefinition that runs out of memory at any
// point leaves the document as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/derivative_command.h"
#include "engine/commands/func_redefine.h"
#include "engine/doc/undo_replay.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "engine/sketch/selection.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"

namespace {

class FuncRedefineTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    Func_ResetTrigQuestion();
    page->visibleRect = {0, 0, 640, 480};
    system = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
    ASSERT_NE(system, nullptr);
    ObjCreationStatus status = -1;
    f = calc_test::Create(kTypeFunction, "x^2", List({}), kCalcExprYofX, &status);
    ASSERT_NE(f, nullptr);
    Obj_Recompute(f, nullptr, 1);
    plot = Make(kTypeFunctionPlot, {f, system});
    ASSERT_NE(plot, nullptr);
    Plot()->t0 = -3;
    Plot()->t1 = 2.5;
    Obj_Recompute(plot, nullptr, 1);
    Sel_Clear();
    Sel_Add(f);
    ASSERT_EQ(Cmd_Derivative(0), 0);
    derivative = page->lastObject;
    ASSERT_TRUE(Obj_ClassIsA(derivative->objClass, kClassDerivative));
    // Edit Function works on the selected function.
    Sel_Clear();
    Sel_Add(f);
  }
  void TearDown() override {
    Mem_TestFailReset();
    DocFileTest::TearDown();
  }

  // Where two saved documents first differ ("same" when they do not).
  static std::string Difference(const Bytes& a, const Bytes& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    if (i == a.size() && i == b.size()) return "same";

    return "differ at " + std::to_string(i) + " of " + std::to_string(a.size()) + "/" +
           std::to_string(b.size());
  }

  LocusObject* Plot() const { return reinterpret_cast<LocusObject*>(plot); }

  // The strip compiled in the form, as the calculator hands it over.
  struct Definition {
    ObjList parents = 0;
    CalcExpression expression{};
    CalcProgram program{};
  };
  static Definition Compile(const std::string& strip, int32_t form,
                            std::initializer_list<SketchObject*> references = {}) {
    const std::vector<CalcToken> tokens = calc_test::Strip(strip);
    Definition d;
    d.expression = {form, static_cast<int32_t>(tokens.size()),
                    static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * tokens.size(), 0))};
    std::memcpy(d.expression.tokens, tokens.data(), sizeof(CalcToken) * tokens.size());
    int32_t position = -1;
    ObjList refs = List(references);
    EXPECT_EQ(Calc_Compile(&d.expression, refs, nullptr, &d.program, &d.parents, &position),
              kCalcErrNone);
    ObjList_Free(&refs);
    return d;
  }
  int32_t Redefine(const Definition& d) {
    return Func_Redefine(f, d.parents, d.expression, d.program);
  }

  static std::string TokensOf(const SketchObject* o) {
    const CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    return calc_test::StripText(
        std::vector<CalcToken>(calc->tokens, calc->tokens + calc->tokenCount));
  }

  SketchObject* system = nullptr;
  SketchObject* f = nullptr;
  SketchObject* plot = nullptr;
  SketchObject* derivative = nullptr;
};

// A change from y = f(x) to r = f(theta) gives the plot the polar default
// domain in the same undo step; undo and redo restore the saved document.
TEST_F(FuncRedefineTest, ANewFormUndoesAndRedoesByteForByte) {
  const Bytes before = Saved(doc);
  ASSERT_EQ(Redefine(Compile("2+x", kCalcExprRofTheta)), 0);
  EXPECT_EQ(TokensOf(f), "2+x");
  EXPECT_EQ(TokensOf(derivative), "1");
  EXPECT_EQ(Plot()->t0, 0);
  EXPECT_EQ(Plot()->t1, 6.283185307179586);
  EXPECT_EQ(Plot()->form, kCalcExprRofTheta);
  const Bytes after = Saved(doc);
  EXPECT_NE(after, before);

  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(TokensOf(f), "x^2");
  EXPECT_EQ(Plot()->t0, -3);
  EXPECT_EQ(Plot()->t1, 2.5);
  EXPECT_EQ(Difference(Saved(doc), before), "same");
  ASSERT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(Difference(Saved(doc), after), "same");
}

// Memory running out at any request of a redefinition of f and its
// derivative: a refused one leaves the document as it was (no entry of the
// record applied alone), and the first that goes through undoes to it.
TEST_F(FuncRedefineTest, RunningOutOfMemoryAnywhereChangesNothing) {
  const Bytes before = Saved(doc);
  Definition d;
  const int64_t refused = ForEachFailingAllocation(
      [&] { d = Compile("x^3", kCalcExprRofTheta); }, [&] { return Redefine(d); },
      [&](int32_t error) {
        EXPECT_EQ(error, kErrOutOfMemory);
        EXPECT_EQ(TokensOf(f), "x^2");
        EXPECT_EQ(TokensOf(derivative), "2*x");
        EXPECT_EQ(Plot()->t0, -3);
        ASSERT_EQ(Difference(Saved(doc), before), "same");
      });
  EXPECT_GT(refused, 0);
  EXPECT_EQ(TokensOf(f), "x^3");
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Difference(Saved(doc), before), "same");
}

// An undo that cannot attach f to its old parent (that parent's list of
// children is full) after its derivative has taken its old definition: the
// derivative takes the new one back, so the record stays whole and undo
// works once the parent has room.
TEST_F(FuncRedefineTest, AnUndoRefusedPartwayGivesTheAppliedEntriesBack) {
  ObjCreationStatus status = -1;
  SketchObject* a =
      calc_test::Create(kTypeCalculation, "3", List({}), kCalcExprCalculation, &status);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(Redefine(Compile("x^2+$0", kCalcExprYofX, {a})), 0);
  ASSERT_EQ(TokensOf(derivative), "2*x");
  Sel_Clear();
  Sel_Add(f);
  const Bytes before = Saved(doc);
  ASSERT_EQ(Redefine(Compile("x^3", kCalcExprYofX)), 0);
  ASSERT_EQ(TokensOf(derivative), "3*x^2");
  const Bytes after = Saved(doc);

  const ObjList children = a->children;
  ObjList full = 0;
  ASSERT_TRUE(ObjList_New(kObjListMaxItems, kObjListMaxItems, &full));
  for (uint32_t i = 0; i < kObjListMaxItems; ++i) ObjList_Data(full)[i] = a;
  a->children = full;
  EXPECT_EQ(Undo_Command(0), kErrOutOfMemory);
  a->children = children;
  ObjList_Free(&full);
  EXPECT_EQ(TokensOf(f), "x^3");
  EXPECT_EQ(TokensOf(derivative), "3*x^2");
  Sel_Add(f);
  EXPECT_EQ(Difference(Saved(doc), after), "same");

  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(TokensOf(derivative), "2*x");
  EXPECT_EQ(Difference(Saved(doc), before), "same");
  ASSERT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(Difference(Saved(doc), after), "same");
}

}  // namespace
