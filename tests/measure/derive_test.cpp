// Symbolic derivatives: the texts the rewriting gives, their values against
// a central difference, the simplification rules on their own, and the
// limits of a run.
#include <cmath>
#include <string>
#include <vector>

#include "measure/derivative.h"
#include "measure/derive.h"
#include "tests/measure/calc_fixture.h"

namespace {

class DeriveTest : public CalcTest {
 protected:
  struct Derived {
    int32_t error = -1;
    std::string text;  // the tokens in strip text
    std::vector<CalcToken> tokens;
    std::vector<SketchObject*> references;
    DeriveStats stats{};
  };

  // The symbolic (or approximate) derivative of the function as strip text.
  Derived Derive(SketchObject* f, int32_t symbolic = 1) {
    Derived d;
    CalcExpression e{};
    ObjList refs = 0;
    d.error = Calc_DeriveExpression(&e, &refs, f, symbolic, nullptr, &d.stats);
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

  // f(x) through its program and parents; NaN when undefined.
  static double ValueAt(const CalcProgram& program, SketchObject* const* parents, uint16_t n,
                        double x) {
    CalcProgram copy = program;
    copy.constants[0] = x;
    double v = 0;
    return Calc_Evaluate(&copy, parents, n, &v) ? v : NAN;
  }
  static double ValueAt(SketchObject* f, double x) {
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(f, &n);
    return ValueAt(Calc(f)->program, parents, n, x);
  }
};

TEST_F(DeriveTest, TheTextsOfTheExamples) {
  SketchObject* a = Measurement(1.5);
  SketchObject* g = Function("x^2");
  struct Case {
    const char* function;
    const char* derivative;
  };
  const Case cases[] = {
      {"x^3", "3*x^2"}, {"sin(2x)", "2*cos(2*x)"}, {"round(x)+abs(x)", "sgn(x)"},
      {"$0*x", "$1"},   {"@1(x)+1", "2*x"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.function);
    SketchObject* f = Function(k.function, {a, g});
    ASSERT_NE(f, nullptr);
    const Derived d = Derive(f);
    ASSERT_EQ(d.error, kErrNone);
    EXPECT_EQ(d.text, k.derivative);
  }
}

}  // namespace
