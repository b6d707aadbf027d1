// Calculator programs typeset as markup: the form of each construct at
// display level and inside descriptions, parentheses, constants and
// units, names, and the caption placeholder that shows an expression.
#include <string>

#include "measure/calc_typeset.h"
#include "tests/measure/calc_fixture.h"
#include "tests/text/markup_fixture.h"
#include "text/markup_objects.h"

namespace {

// Compares the markup of compiled calculator programs with expected strings. Form does most of the
// work: it compiles strip text into a function object, typesets that object's program with its
// parents, and returns the tree as text. The inline level is a global that typesetting depends on,
// so Form sets it just before the call and returns it to 0, and TearDown clears it again for the
// next test. The placeholder and out-of-memory tests bypass Form and run at level 0.
class CalcTypesetTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    fake::Reset();
  }
  void TearDown() override {
    g_MarkupInlineLevel = 0;
    CalcTest::TearDown();
  }

  // The typeset form of the function's program at the inline level.
  std::string Form(const std::string& strip, int32_t level = 0, const char* name = nullptr,
                   int32_t mode = kCalcExprYofX) {
    SketchObject* f = Function(strip, {}, mode);
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(f, &n);
    g_MarkupInlineLevel = level;
    MarkupNode* tree = Markup_TypesetExpression(mode, parents, n, &Calc(f)->program, name, nullptr);
    g_MarkupInlineLevel = 0;
    return Markup_TakeForm(tree);
  }
};

// Each construct at display level and inside a description.
TEST_F(CalcTypesetTest, FractionsPowersAndRootsAtEachLevel) {
  // In these forms the digit after T counts the characters of the run, not its bytes: "x/2" gives
  // T3x, "x/(x/2)" gives T7x and the two Greek letters of the sine give T2x.
  const struct {
    const char* strip;
    const char* display;
    const char* described;
  } cases[] = {
      {"x/2", "</<T1xx><T1x2>>", "<T3xx/2>"},
      {"x^2", "<+<T1xx><T1x2>>", "<+<T1xx><T1x2>>"},
      {"sqrt(x)", "<R<T1xx>>", "<R<T1xx>>"},
      {"abs(x)", "<|<T1xx>>", "<|<T1xx>>"},
      {"sin(x)", "<H<T2xημ><(<T1xx>>>", "<H<T2xημ><(<T1xx>>>"},
      {"arcsin(x)", "<H<+<T2xημ><T2x-1>><(<T1xx>>>", "<H<+<T2xημ><T2x-1>><(<T1xx>>>"},
      {"x/(x/2)", "</<T1xx></<T1xx><T1x2>>>", "<T7xx/(x/2)>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Form(c.strip), c.display) << c.strip;
    EXPECT_EQ(Form(c.strip, 1), c.described) << c.strip;
  }
}

TEST_F(CalcTypesetTest, DeepPowersAndRootsInDescriptionsAreWrittenInline) {
  EXPECT_EQ(Form("x^(2^(3^4))"), "<+<T1xx><+<T1x2><+<T1x3><T1x4>>>>");
  // At level 1 the first two powers stay raised and the third is flattened, so 3^4 becomes a
  // three-character run.
  EXPECT_EQ(Form("x^(2^(3^4))", 1), "<+<T1xx><+<T1x2><T3x3^4>>>");
  EXPECT_EQ(Form("x^(2^sqrt(x))", 1), "<+<T1xx><+<T1x2><H<T4xsqrt><(<T1xx>>>>>");
}

TEST_F(CalcTypesetTest, ParenthesesOnlyWhereTheReadingNeedsThem) {
  EXPECT_EQ(Form("(x+1)*2"), "<H<(<T3xx+1>><!D7><T1x2>>");  // the dot operator
  // Neighbouring text merges across operators: the 2 belongs to the product, yet it joins "x+" in
  // one run, which the dot then ends.
  EXPECT_EQ(Form("x+2*x"), "<H<T3xx+2><!D7><T1xx>>");
  EXPECT_EQ(Form("(x+1)^2"), "<+<(<T3xx+1>><T1x2>>");
  EXPECT_EQ(Form("~(x+1)"), "<H<T1x-><(<T3xx+1>>>");
  EXPECT_EQ(Form("(x+1)*2", 1), "<H<T5x(x+1)><!D7><T1x2>>");  // brackets as text inline
  // The right operand of "-" under "-" keeps its brackets.
  EXPECT_EQ(Form("x-(x-1)"), "<H<T2xx-><(<T3xx-1>>>");
  // Subtraction groups to the left, so (x-x)-1 needs no brackets and collapses into a single run.
  EXPECT_EQ(Form("x-x-1"), "<T5xx-x-1>");
}

TEST_F(CalcTypesetTest, ConstantsVariablesAndUnits) {
  EXPECT_EQ(Form("p*x"), "<H<!70><!D7><T1xx>>");  // the calculator's pi
  EXPECT_EQ(Form("3.14+x"), "<T6x3.14+x>");
  EXPECT_EQ(Form("e^x"), "<+<T1xe><T1xx>>");
  // The mode picks the variable's symbol: the strip still says x, but a symbol node appears,
  // leaving "+1" as its own run.
  EXPECT_EQ(Form("x+1", 0, nullptr, kCalcExprRofTheta), "<H<!71><T2x+1>>");
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  EXPECT_EQ(Form("30{deg}+x"), "<H<T2x30><!B0><T2x+x>>");
}

TEST_F(CalcTypesetTest, ANamedFunctionReadsAsItsDefinition) {
  // The implied product in 2x gains a dot, and the prefix's seven characters include its trailing
  // space.
  EXPECT_EQ(Form("x^3-2x", 0, "f"), "<H<T7xf(x) = ><+<T1xx><T1x3>><T2x-2><!D7><T1xx>>");
}

// The caption placeholder "+" shows a value object's own expression.
TEST_F(CalcTypesetTest, TheCaptionPlaceholderTypesetsTheObjectsExpression) {
  SketchObject* f = Function("x/2");
  MarkupReadOptions options = {};
  options.resolve = Markup_ResolvePlaceholder;
  options.user = f;
  MarkupNode* tree = nullptr;
  ASSERT_LE(Markup_ParseString(&tree, "<%2x+0>", &options), kMarkupReadWarning);
  EXPECT_EQ(Markup_TakeForm(tree), "</<T1xx><T1x2>>");
}

TEST_F(CalcTypesetTest, OutOfMemoryGivesNoTree) {
  // Built before the loop, so the failing allocations fall within typesetting alone.
  SketchObject* f = Function("sqrt(x+1)/(2*abs(x))^3");
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(f, &n);
  ForEachFailingAllocation([] {},
                           [&] {
                             MarkupNode* tree = Markup_TypesetExpression(
                                 kCalcExprYofX, parents, n, &Calc(f)->program, "f", nullptr);
                             // A null tree is the only sign of failure, so it is reported as 1.
                             if (!tree) return 1;
                             Markup_Destroy(tree);
                             return 0;
                           },
                           [](int32_t) {});
}

}  // namespace
