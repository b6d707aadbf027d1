// Symbolic derivatives: the texts the rewriting gives, their values against
// a central difference, the simplification rules on their own, and the
// limits of a run.
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "measure/derivative.h"
#include "measure/derive.h"
#include "platform/progress.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"

namespace {

class DeriveTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    fake::Reset();
  }

  struct Derived {
    int32_t error = -1;
    std::string text;  // the tokens in strip text
    std::vector<CalcToken> tokens;
    std::vector<SketchObject*> references;
    DeriveStats stats{};
  };

  // The symbolic (or approximate) derivative of the function as strip text.
  Derived Derive(SketchObject* f, int32_t symbolic = 1, ProgressState* progress = nullptr) {
    Derived d;
    CalcExpression e{};
    ObjList refs = 0;
    d.error = Calc_DeriveExpression(&e, &refs, f, symbolic, progress, &d.stats);
    if (d.error == kErrNone) {
      d.tokens.assign(e.tokens, e.tokens + e.count);
      d.text = calc_test::StripText(d.tokens);
      uint16_t n = 0;
      auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(refs, &n));
      d.references.assign(items, items + n);
    } else {
      EXPECT_EQ(e.tokens, nullptr);
      EXPECT_EQ(refs, 0u);
    }
    Mem_Free(e.tokens);
    ObjList_Free(&refs);
    return d;
  }

  // The function's program rewritten without differentiating, as strip text.
  std::string Simplify(const std::string& strip, int64_t* rewrites = nullptr) {
    SketchObject* f = Function(strip);
    const CalcProgram& source = Calc(f)->program;
    CalcProgram p = source;
    p.words = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * source.wordCount, 0));
    p.constants = static_cast<double*>(Mem_Alloc(sizeof(double) * source.constantCount, 0));
    std::memcpy(p.words, source.words, sizeof(CalcToken) * source.wordCount);
    std::memcpy(p.constants, source.constants, sizeof(double) * source.constantCount);
    ObjList parents = 0;
    DeriveStats stats{};
    EXPECT_EQ(Derive_Run(&p, &parents, nullptr, &stats), kErrNone) << strip;
    if (rewrites) *rewrites = stats.rewrites;
    CalcTokenList tokens{};
    EXPECT_EQ(Calc_ProgramToTokens(&tokens, &p), kErrNone);
    const std::string text =
        calc_test::StripText(std::vector<CalcToken>(tokens.tokens, tokens.tokens + tokens.count));
    Mem_Free(tokens.tokens);
    Calc_FreeProgram(&p);
    return text;
  }

  // f(x) through its program and parents; NaN when undefined.
  static double ValueAt(const CalcProgram& program, SketchObject* const* parents, uint16_t n,
                        double x) {
    CalcProgram copy = program;
    std::vector<double> constants(program.constants, program.constants + program.constantCount);
    copy.constants = constants.data();
    copy.constants[0] = x;
    double v = 0;
    return Calc_Evaluate(&copy, parents, n, &v) ? v : NAN;
  }
  static double ValueAt(SketchObject* f, double x) {
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(f, &n);
    return ValueAt(Calc(f)->program, parents, n, x);
  }

  // The derivative's tokens compiled with the source first, evaluated at
  // each point against the central difference of the source.
  void ExpectValuesMatch(SketchObject* f, const Derived& d, std::initializer_list<double> points) {
    std::vector<CalcToken> tokens = d.tokens;
    CalcExpression e = {Calc(f)->expressionType, static_cast<int32_t>(tokens.size()),
                        tokens.data()};
    ObjList refs = TestObjectList({});
    for (SketchObject* r : d.references) ObjList_Append(&refs, r);
    CalcProgram program{};
    ObjList parents = 0;
    int32_t position = -1;
    ASSERT_EQ(Calc_Compile(&e, refs, f, &program, &parents, &position), kCalcErrNone)
        << d.text << " at " << position;
    ObjList_Free(&refs);
    uint16_t n = 0;
    auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(parents, &n));
    for (double x : points) {
      constexpr double h = 1e-6;
      const double expected = (ValueAt(f, x + h) - ValueAt(f, x - h)) / (2 * h);
      const double got = ValueAt(program, items, n, x);
      EXPECT_NEAR(got, expected, 1e-4 * std::max(1.0, std::fabs(expected)))
          << d.text << " at " << x;
    }
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
  }
};

// Each function's derivative reads as the text, and has the values of the
// central difference of the function.
TEST_F(DeriveTest, DerivativesReadAsTheRulesWriteThemAndHaveTheRightValues) {
  SketchObject* a = Measurement(1.5);
  SketchObject* g = Function("x^2");
  struct Case {
    const char* function;
    const char* derivative;
    std::initializer_list<double> points;
  };
  const Case cases[] = {
      {"x^3", "3*x^2", {-2, 0.5, 3}},
      {"sin(2x)", "2*cos(2*x)", {-1, 0.3, 2}},
      {"round(x)+abs(x)", "sgn(x)", {-1.7, 0.3, 2.2}},  // round contributes 0
      {"$0*x", "$1", {-1, 2}},                          // a value's derivative is 0
      {"@1(x)+1", "2*x", {-1, 0.5, 4}},                 // g is inlined
      {"(x+1)^3", "3*x^2+6*x+3", {-2, 0, 1.5}},         // expanded before it is derived
      {"x^3-2x", "3*x^2+~2", {-1, 0.5, 2}},
      {"x*x", "2*x", {-1, 3}},
      {"x^2*x", "3*x^2", {-1, 3}},
      {"tan(x)", "1/cos(x)^2", {-1, 0.2, 1}},
      {"ln(x)", "1/x", {0.5, 3}},
      {"log(x)", "1/(x*ln(10))", {0.5, 3}},
      {"e^x", "e^x", {-1, 2}},
      {"2^x", "2^x*ln(2)", {-1, 2}},
      {"x^x", "x^x+x^x*ln(x)", {0.5, 2}},
      {"1/x", "~1/x^2", {-2, 0.5}},
      {"arctan(x)", "1/(x^2+1)", {-2, 0.5}},
      {"arcsin(2x)", "2/(~4*x^2+1)^(1/2)", {-0.3, 0.2}},
      {"sqrt(x)", "x^(1/2)/(2*x)", {0.5, 4}},
      {"abs(x^2-1)", "2*x*sgn(x^2+~1)", {-2, 0.5, 3}},
      {"sin(x)*cos(x)", "cos(x)^2+~1*sin(x)^2", {-1, 0.4, 2}},
      {"1/3*x^3+x/6", "x^2+1/6", {-1, 2}},
      {"3.5x^2.5", "8.75*x^1.5", {0.5, 2}},
      {"$0*x^2+$0", "2*$1*x", {-1, 2}},
      {"(x^2+1)/(x-1)", "(2*x)/(x+~1)+(~1*x^2+~1)/(x^2+~2*x+1)", {-2, 0.5, 3}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.function);
    SketchObject* f = Function(k.function, {a, g});
    ASSERT_NE(f, nullptr);
    const Derived d = Derive(f);
    ASSERT_EQ(d.error, kErrNone);
    EXPECT_EQ(d.text, k.derivative);
    ASSERT_FALSE(d.references.empty());
    EXPECT_EQ(d.references[0], f);  // the source is reference 0
    ExpectValuesMatch(f, d, k.points);
  }
}

TEST_F(DeriveTest, TheApproximateDerivativeIsTheCentralDifference) {
  SketchObject* f = Function("x^3");
  const Derived d = Derive(f, 0);
  ASSERT_EQ(d.error, kErrNone);
  EXPECT_EQ(d.text, "(@0(x+0.005)-@0(x-0.005))/0.01");
  ExpectValuesMatch(f, d, {-1, 2});
}

// The simplification rules on programs without the derivative.
TEST_F(DeriveTest, SimplificationFoldsReducesCollectsAndExpands) {
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {"1/3+1/6", "1/2"},  // over a common denominator, reduced
      {"0.25", "1/4"},     // the reciprocal of an integer
      {"p+1", "p+1"},      // pi and e are never folded
      {"e*2", "2*e"},
      {"x*x", "x^2"},
      {"x^2*x", "x^3"},
      {"(x+1)^2", "x^2+2*x+1"},
      {"x-1", "x+~1"},  // every "-" goes
      {"2-x", "~1*x+2"},
      {"x-x", "0"},
      {"6/4", "3/2"},  // a quotient of constants stays a
                       // fraction
      {"x^2/x", "x"},  // the common base cancels
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Simplify(c.before), c.after) << c.before;
  }
}

TEST_F(DeriveTest, AProductWithZeroIsZeroBeforeItsOtherFactorIsVisited) {
  int64_t rewrites = 0;
  EXPECT_EQ(Simplify("0*(x+1)^14", &rewrites), "0");
  EXPECT_EQ(rewrites, 1);  // the power is never expanded
  EXPECT_EQ(Simplify("(x+1)^14*0", &rewrites), "0");
  EXPECT_EQ(rewrites, 1);
}

// A power of a product or of a power is split only for an integer
// exponent: sqrt(x^2) is |x|, so its derivative is sgn(x), not 1.
TEST_F(DeriveTest, PowersOfPowersSplitOnlyForIntegerExponents) {
  SketchObject* f = Function("sqrt(x^2)");
  const Derived d = Derive(f);
  ASSERT_EQ(d.error, kErrNone);
  EXPECT_EQ(d.text, "(x^2)^(1/2)/x");
  ExpectValuesMatch(f, d, {-2, -0.5, 0.5, 3});
  EXPECT_EQ(Simplify("(x^3)^2"), "x^6");
  EXPECT_EQ(Simplify("(2*x)^2"), "4*x^2");
}

// ln(u^n) becomes n*ln(u) only for an odd n: ln(x^2) is defined for a
// negative x, 2*ln(x) is not.
TEST_F(DeriveTest, LogarithmsOfPowersSplitOnlyForOddExponents) {
  EXPECT_EQ(Simplify("ln(x^2)"), "ln(x^2)");
  EXPECT_EQ(Simplify("ln(x^3)"), "3*ln(x)");
  SketchObject* f = Function("x*ln(x^2)");
  const Derived d = Derive(f);
  ASSERT_EQ(d.error, kErrNone);
  EXPECT_EQ(d.text, "2+ln(x^2)");
  ExpectValuesMatch(f, d, {-2, 0.5});
}

// Constants fold with the evaluator's power, never into a number that is
// not finite, and keep every digit of their value.
TEST_F(DeriveTest, ConstantsFoldAsTheCalculatorEvaluatesAndKeepTheirValue) {
  SketchObject* odd = Function("(-8)^0.4*x");
  Derived d = Derive(odd);
  ASSERT_EQ(d.error, kErrNone);
  double root = 0;
  ASSERT_TRUE(Calc_PowerOddRoot(-8, 0.4, &root));
  ExpectValuesMatch(odd, d, {1});
  char shortest[32];
  *std::to_chars(shortest, shortest + sizeof shortest - 1, root).ptr = 0;
  EXPECT_EQ(d.text, shortest);  // every digit of the folded value

  d = Derive(Function("10^400*x"));  // the fold would be infinite: refused
  ASSERT_EQ(d.error, kErrNone);
  EXPECT_EQ(d.text, "10^400");

  const struct {
    const char* function;
    const char* derivative;
  } digits[] = {
      {"12345678x", "12345678"},
      {"0.1x", "1/10"},
      {"1.25x^2", "2.5*x"},
      {"123456789012x", "123456789012"},
      {"150000000000000000000x", "(1.5*10^20)"},
  };
  for (const auto& c : digits) {
    d = Derive(Function(c.function));
    ASSERT_EQ(d.error, kErrNone) << c.function;
    EXPECT_EQ(d.text, c.derivative) << c.function;
  }
}

TEST_F(DeriveTest, NumbersAsTokens) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {3, "3"},
      {-2.5, "~2.5"},
      {0.005, "0.005"},
      {1e20, "(1*10^20)"},
      {-1.5e-9, "(~1.5*10^~9)"},
      {1.0 / 3, "0.3333333333333333"},
  };
  for (const auto& c : cases) {
    CalcTokenList list{};
    ASSERT_EQ(Calc_NumberToTokens(c.value, &list), kErrNone);
    EXPECT_EQ(calc_test::StripText(std::vector<CalcToken>(list.tokens, list.tokens + list.count)),
              c.text);
    Mem_Free(list.tokens);
  }
  for (double bad : {INFINITY, -INFINITY, NAN}) {
    CalcTokenList list{};
    EXPECT_EQ(Calc_NumberToTokens(bad, &list), kErrDeriveTooComplex);
    Mem_Free(list.tokens);
  }
}

// A function whose constants fill the table: the derivative needs one more
// and the run gives up.
TEST_F(DeriveTest, AFullConstantTableIsTooComplex) {
  std::string strip;
  for (int i = 1; i <= 2047; ++i) {
    if (i > 1) strip += "+";
    strip += std::to_string(i) + ".5*x^" + std::to_string(i);
  }
  SketchObject* f = Function(strip);
  const Derived d = Derive(f);
  EXPECT_EQ(d.error, kErrDeriveTooComplex);
}

TEST_F(DeriveTest, ARunCancelledFromTheProgressWindowIsInterrupted) {
  fake::Host& host = fake::Fake();
  host.cancelAtProgressStep = 2;
  ProgressState* progress = nullptr;
  ASSERT_EQ(Win_BeginProgress(kProgressDeriving, 0, 1, &progress), 1);
  host.now += 5000;  // the window opens at the first step
  const Derived d = Derive(Function("(x+1)^5*sin(x)"), 1, progress);
  Win_EndProgress(progress);
  EXPECT_EQ(d.error, kErrDeriveInterrupted);
}

TEST_F(DeriveTest, OutOfMemoryFreesTheWork) {
  SketchObject* f = Function("(x+1)^3*sin(x)/x");
  ForEachFailingAllocation([] {},
                           [&] {
                             CalcExpression e{};
                             ObjList refs = 0;
                             const int32_t error = Calc_DeriveExpression(&e, &refs, f, 1, nullptr);
                             Mem_Free(e.tokens);
                             ObjList_Free(&refs);
                             return error;
                           },
                           [](int32_t error) { EXPECT_EQ(error, kErrOutOfMemory); });
}

}  // namespace
