// The Derivative command: derivatives made approximate and derived
// symbolically in one undo step, what happens when that fails, the angle
// unit question, and derivatives that follow their source's redefinition
// through undo and redo.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/commands/derivative_command.h"
#include "engine/commands/func_redefine.h"
#include "engine/doc/undo_replay.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"

namespace {

class DerivativeCommandTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    fake::Reset();
    Func_ResetTrigQuestion();
  }

  SketchObject* NewFunction(const std::string& strip,
                            std::initializer_list<SketchObject*> parents = {}) {
    SketchObject* f = Create(kTypeFunction, strip, parents, kCalcExprYofX);
    EXPECT_NE(f, nullptr) << strip;
    return f;
  }

  // Runs the command on the functions; answers the derivatives it made.
  std::vector<SketchObject*> DeriveSelected(std::initializer_list<SketchObject*> functions) {
    Sel_Clear();
    for (SketchObject* f : functions) Sel_Add(f);
    const std::vector<SketchObject*> before = Objects();
    EXPECT_EQ(Cmd_Derivative(0), 0);
    std::vector<SketchObject*> made;
    for (SketchObject* o : Objects()) {
      if (std::find(before.begin(), before.end(), o) == before.end()) made.push_back(o);
    }
    return made;
  }

  // Redefines the function by the strip, as the calculator does.
  void Redefine(SketchObject* f, const std::string& strip,
                std::initializer_list<SketchObject*> references = {}) {
    const std::vector<CalcToken> strip_tokens = calc_test::Strip(strip);
    CalcExpression e = {
        Calc(f)->expressionType, static_cast<int32_t>(strip_tokens.size()),
        static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * strip_tokens.size(), 0))};
    std::memcpy(e.tokens, strip_tokens.data(), sizeof(CalcToken) * strip_tokens.size());
    ObjList refs = List(references);
    CalcProgram program{};
    ObjList parents = 0;
    int32_t position = -1;
    ASSERT_EQ(Calc_Compile(&e, refs, nullptr, &program, &parents, &position), kCalcErrNone);
    ObjList_Free(&refs);
    ASSERT_EQ(Func_Redefine(f, parents, e, program), 0);
  }

  static double At(SketchObject* f, double x) {
    CalcProgram copy = Calc(f)->program;
    std::vector<double> constants(copy.constants, copy.constants + copy.constantCount);
    copy.constants = constants.data();
    constants[0] = x;
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(f, &n);
    double v = NAN;
    Calc_Evaluate(&copy, parents, n, &v);
    return v;
  }

  // The caption the function shows in the sketch, as markup.
  static std::string CaptionOf(const SketchObject* f) {
    const MarkupNode* caption = Calc(f)->value.text.caption;
    return caption ? Markup_TakeForm(Markup_Clone(caption)) : "none";
  }

  std::vector<int32_t> AlertCodes() const {
    std::vector<int32_t> codes;
    for (const fake::Alert& a : fake::Fake().alerts) codes.push_back(a.code);
    return codes;
  }
};

TEST_F(DerivativeCommandTest, MakesAnExactDerivativeInOneUndoStep) {
  SketchObject* f = NewFunction("x^3-2x");
  const std::vector<SketchObject*> before = Objects();
  const std::vector<SketchObject*> made = DeriveSelected({f});
  ASSERT_EQ(made.size(), 1u);
  SketchObject* d = made[0];
  EXPECT_EQ(d->type, kTypeDerivative);
  EXPECT_EQ(d->objClass, kClassExactDerivative);
  EXPECT_EQ(Obj_Parent(d, 0), f);
  EXPECT_EQ(TokensOf(d), "3*x^2+~2");
  EXPECT_DOUBLE_EQ(At(d, 2), 10);
  EXPECT_TRUE(AlertCodes().empty());

  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(Objects(), before);
  EXPECT_EQ(Undo_Command(1), 0);
  ASSERT_EQ(Objects().size(), before.size() + 1);
  EXPECT_EQ(Objects().back(), d);
  EXPECT_EQ(d->objClass, kClassExactDerivative);
  EXPECT_EQ(TokensOf(d), "3*x^2+~2");
}

TEST_F(DerivativeCommandTest, ADerivativeOfADerivativeAndOfSeveralFunctions) {
  SketchObject* f = NewFunction("x^3");
  SketchObject* g = NewFunction("sin(2x)");
  const std::vector<SketchObject*> made = DeriveSelected({f, g});
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(TokensOf(made[0]), "3*x^2");
  EXPECT_EQ(TokensOf(made[1]), "2*cos(2*x)");
  const std::vector<SketchObject*> second = DeriveSelected({made[0]});
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(TokensOf(second[0]), "6*x");
}

// The derivative of a function with a value refers to the value too.
TEST_F(DerivativeCommandTest, AnExactDerivativeReadsTheValuesOfItsSource) {
  SketchObject* a = Create(kTypeCalculation, "1.5");
  SketchObject* f = NewFunction("$0*x^2", {a});
  const std::vector<SketchObject*> made = DeriveSelected({f});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TokensOf(made[0]), "2*$1*x");
  EXPECT_EQ(Obj_Parent(made[0], 1), a);
  EXPECT_DOUBLE_EQ(At(made[0], 2), 6);
}

TEST_F(DerivativeCommandTest, ATooComplexDerivativeStaysApproximate) {
  std::string strip;
  for (int i = 1; i <= 2047; ++i) {
    if (i > 1) strip += "+";
    strip += std::to_string(i) + ".5*x^" + std::to_string(i);
  }
  SketchObject* f = NewFunction(strip);
  const std::vector<SketchObject*> made = DeriveSelected({f});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->objClass, kClassApproxDerivative);
  EXPECT_EQ(TokensOf(made[0]), "(@0(x+0.005)-@0(x-0.005))/0.01");
  EXPECT_EQ(AlertCodes(), std::vector<int32_t>{132});
}

// A typed number too large for a double is infinite: its derivative has no
// text, so it stays approximate.
TEST_F(DerivativeCommandTest, AnInfiniteConstantLeavesTheDerivativeApproximate) {
  SketchObject* f = NewFunction("1" + std::string(400, '0') + "*x");
  ASSERT_TRUE(std::isinf(Calc(f)->program.constants[1]));
  const std::vector<SketchObject*> made = DeriveSelected({f});
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->objClass, kClassApproxDerivative);
  EXPECT_EQ(AlertCodes(), std::vector<int32_t>{132});
}

TEST_F(DerivativeCommandTest, ACancelledDerivationStaysApproximate) {
  SketchObject* f = NewFunction("(x+1)^6*sin(x)");
  fake::Host& host = fake::Fake();
  host.cancelAtProgressStep = 2;
  host.tickAdvance = 300;
  const std::vector<SketchObject*> made = DeriveSelected({f});
  host.tickAdvance = 0;
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->objClass, kClassApproxDerivative);
  EXPECT_EQ(TokensOf(made[0]), "(@0(x+0.005)-@0(x-0.005))/0.01");
  EXPECT_EQ(AlertCodes(), std::vector<int32_t>{134});
  ASSERT_EQ(host.progressWindows.size(), 1u);
  EXPECT_FALSE(host.progressWindows[0]->open);
}

// The rules take angles in radians: in degrees the command asks first.
TEST_F(DerivativeCommandTest, TrigonometryInDegreesAsksForRadians) {
  for (int32_t yes : {1, 0}) {
    SCOPED_TRACE(yes);
    Func_ResetTrigQuestion();
    sketch->prefs.angleUnit = kGeomAngleDegrees;
    fake::Fake().questionAnswers = {yes};
    fake::Fake().questions.clear();
    SketchObject* f = NewFunction("sin(x)");
    const std::vector<SketchObject*> made = DeriveSelected({f});
    ASSERT_EQ(fake::Fake().questions.size(), 1u);
    EXPECT_EQ(fake::Fake().questions[0].code, 143);
    ASSERT_EQ(made.size(), 1u);
    if (yes) {
      EXPECT_EQ(sketch->prefs.angleUnit, kGeomAngleRadians);
      EXPECT_EQ(made[0]->objClass, kClassExactDerivative);
      EXPECT_EQ(TokensOf(made[0]), "cos(x)");
    } else {
      EXPECT_EQ(sketch->prefs.angleUnit, kGeomAngleDegrees);
      EXPECT_EQ(made[0]->objClass, kClassApproxDerivative);  // right in any unit
    }
  }
  // Without trigonometry nothing is asked.
  Func_ResetTrigQuestion();
  fake::Fake().questions.clear();
  DeriveSelected({NewFunction("x^2")});
  EXPECT_TRUE(fake::Fake().questions.empty());
}

// Redefining a function re-derives its derivatives and those of the
// functions built from it; undo and redo give them back.
TEST_F(DerivativeCommandTest, RedefiningTheSourceRederivesThroughUndoAndRedo) {
  SketchObject* f = NewFunction("x^2");
  SketchObject* g = NewFunction("@0(x)+x", {f});
  const std::vector<SketchObject*> made = DeriveSelected({f, g});
  ASSERT_EQ(made.size(), 2u);
  SketchObject* df = made[0];
  SketchObject* dg = made[1];
  ASSERT_EQ(TokensOf(df), "2*x");
  ASSERT_EQ(TokensOf(dg), "2*x+1");

  Redefine(f, "x^3");
  EXPECT_EQ(TokensOf(df), "3*x^2");
  EXPECT_EQ(TokensOf(dg), "3*x^2+1");
  EXPECT_EQ(df->objClass, kClassExactDerivative);
  EXPECT_EQ(dg->objClass, kClassExactDerivative);
  EXPECT_DOUBLE_EQ(At(dg, 2), 13);

  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(TokensOf(f), "x^2");
  EXPECT_EQ(TokensOf(df), "2*x");
  EXPECT_EQ(TokensOf(dg), "2*x+1");
  EXPECT_EQ(df->objClass, kClassExactDerivative);
  EXPECT_DOUBLE_EQ(At(dg, 2), 5);

  EXPECT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(TokensOf(df), "3*x^2");
  EXPECT_EQ(TokensOf(dg), "3*x^2+1");
  EXPECT_DOUBLE_EQ(At(dg, 2), 13);
}

// The captions in the sketch show the definitions typeset (powers, the dot
// operator), the derivative's its exact expression rather than the
// difference quotient it is made with, and follow a redefinition of the
// source through undo and redo.
TEST_F(DerivativeCommandTest, TheCaptionsShowTheTypesetDefinitions) {
  SketchObject* f = NewFunction("x^3-2x");
  const std::vector<SketchObject*> made = DeriveSelected({f});
  ASSERT_EQ(made.size(), 1u);
  SketchObject* d = made[0];
  EXPECT_EQ(CaptionOf(f), "<H<T1xf><(<T1xx>><T3x = ><+<T1xx><T1x3>><T2x-2><!D7><T1xx>>");
  const std::string cubic = "<H<T2xf'><(<T1xx>><T4x = 3><!D7><+<T1xx><T1x2>><T3x+-2>>";
  EXPECT_EQ(CaptionOf(d), cubic);

  Redefine(f, "x^2");
  const std::string square = "<H<T2xf'><(<T1xx>><T4x = 2><!D7><T1xx>>";
  EXPECT_EQ(CaptionOf(d), square);
  EXPECT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(CaptionOf(d), cubic);
  EXPECT_EQ(Undo_Command(1), 0);
  EXPECT_EQ(CaptionOf(d), square);
}

}  // namespace
