// The plain text of expressions and function names, and the value texts a
// function offers captions.
#include <string>
#include <vector>

#include "engine/model/kind_table.h"
#include "measure/values/value_caption.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"
#include "text/desc.h"
#include "text/labels.h"
#include "text/markup.h"

namespace {

// The three objects are built after CalcTest::SetUp, since the angle unit is set on the sketch
// that must exist by then. Tests may relabel nothing here: the expected texts spell out the labels
// a, "b c" and f.
class CalcExpressionTextTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    sketch->prefs.angleUnit = kGeomAngleDegrees;
    a = Named(Create(kTypeCalculation, "3"), "a");
    spaced = Named(Create(kTypeCalculation, "4"), "b c");
    // $0 stands for the first entry of the reference list, here a, so this strip reads back as
    // x^2+a.
    f = Named(Create(kTypeFunction, "x^2+$0", {a}, kCalcExprYofX), "f");
    ASSERT_TRUE(a && spaced && f);
  }

  // Null passes straight through, so a failed Create reaches the caller's assertion instead of the
  // label call.
  static SketchObject* Named(SketchObject* o, const char* label) {
    if (o) Label_SetUserText(o, label, 0);
    return o;
  }

  // The text both ways: counted, then written into a buffer of its size.
  static std::string Text(SketchObject* o, int32_t withoutName = 0) {
    // The counted length includes the closing NUL, so it is at least 1 even for an empty text. The
    // buffer is filled with X beforehand, which means the NUL found in its last place was written
    // by the second call.
    const int32_t length = Calc_ExpressionText(o, 0, nullptr, withoutName);
    std::vector<char> buffer(static_cast<size_t>(length), 'X');
    EXPECT_EQ(Calc_ExpressionText(o, length, buffer.data(), withoutName), length);
    EXPECT_EQ(buffer.back(), '\0');
    return fake::Utf8(buffer.data());
  }

  SketchObject* a = nullptr;
  SketchObject* spaced = nullptr;
  SketchObject* f = nullptr;
};

TEST_F(CalcExpressionTextTest, ExpressionsReadAsTheyWereWritten) {
  struct Case {
    const char* strip;
    int32_t form;
    const char* text;
    const char* withoutName;
  };
  // References index the list {a, spaced, f}: $1 is "b c" and @2 calls f. A label with a space
  // gets parentheses of its own, hence the doubled pair in sqrt((b c)). The variable's letter
  // follows the form, and calculations show no name, so both of their columns agree.
  const Case cases[] = {
      {"2*$0+sqrt($1)", kCalcExprCalculation, "2*a+sqrt((b c))", "2*a+sqrt((b c))"},
      {"30{deg}+1.5", kCalcExprCalculation, "30°+1.5", "30°+1.5"},
      {"@2(x)*~x", kCalcExprYofX, "g(x)=f(x)*-x", "f(x)*-x"},
      {"p*x^2", kCalcExprRofTheta, "g(θ)=π*θ^2", "π*θ^2"},
      {"sin($0)", kCalcExprCalculation, "ημ(a)", "ημ(a)"},
      {"$0-e", kCalcExprXofY, "g(y)=a-e", "a-e"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strip);
    const int32_t type = k.form == kCalcExprCalculation ? kTypeCalculation : kTypeFunction;
    SketchObject* o = Named(Create(type, k.strip, {a, spaced, f}, k.form), "g");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(Text(o), k.text);
    EXPECT_EQ(Text(o, 1), k.withoutName);
  }
  EXPECT_EQ(Text(f), "f(x)=x^2+a");
}

TEST_F(CalcExpressionTextTest, LengthsCountTheNulAndTextsAreCut) {
  SketchObject* empty = Object(kKindCalculation, kClassValue);
  EXPECT_EQ(Calc_ExpressionText(empty, 0, nullptr, 1), 1);
  char buffer[8] = "XXXXXXX";
  // "f(x)=x^2+a" has 10 characters, 11 with the NUL. A size of 5 keeps four of them plus the NUL
  // and leaves buffer[5] alone, while the result is still the full length.
  EXPECT_EQ(Calc_ExpressionText(f, 5, buffer, 0), 11);
  EXPECT_EQ(std::string(buffer), "f(x)");
  EXPECT_EQ(buffer[5], 'X');
  EXPECT_EQ(Calc_ExpressionText(f, 1, buffer, 0), 11);
  EXPECT_EQ(buffer[0], '\0');
}

// An approximate derivative reads as the derivative of its source; a
// symbolic one shows its own expression.
TEST_F(CalcExpressionTextTest, DerivativesReadAsWhatTheyAre) {
  // The strip is a central difference of f with a step of 0.005 to each side, and @0 is f. None of
  // it may show up in the text, which names the source function instead.
  SketchObject* d =
      Named(Create(kTypeDerivative, "(@0(x+0.005)-@0(x-0.005))/0.01", {f}, kCalcExprYofX), "g");
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->objClass, kClassApproxDerivative);
  // Group 14 item 46 stands between the two names.
  EXPECT_EQ(Text(d), "g(x)= d/dx f(x)");
  EXPECT_EQ(Text(d, 1), "d/dx f(x)");
  // (A second derivative of f would be the first one again.)
  SketchObject* cube = Named(Create(kTypeFunction, "x^3", {}, kCalcExprYofX), "k");
  SketchObject* exact = Named(Create(kTypeDerivative, "3*x^2", {cube}, kCalcExprYofX), "h");
  ASSERT_NE(exact, nullptr);
  // The class is switched by hand, and the text is then expected to be the object's own strip
  // rather than a "d/dx" of its source k.
  exact->objClass = kClassExactDerivative;
  EXPECT_EQ(Text(exact), "h(x)=3*x^2");
}

TEST_F(CalcExpressionTextTest, FunctionNamesAndParentheses) {
  char buffer[16];
  const std::pair<int32_t, const char*> forms[] = {
      {kCalcNameLabel, "f"}, {kCalcNameOpen, "f("}, {kCalcNameWithVariable, "f(x)"}};
  for (const auto& [form, text] : forms) {
    // Unlike the expression text, this length leaves out the NUL: "f(x)" gives 4. A null buffer of
    // size 0 yields the same count.
    EXPECT_EQ(Calc_FunctionNameText(f, form, buffer, sizeof buffer),
              static_cast<int32_t>(std::string(text).size()));
    EXPECT_EQ(std::string(buffer), text);
    EXPECT_EQ(Calc_FunctionNameText(f, form, nullptr, 0),
              static_cast<int32_t>(std::string(text).size()));
  }
  struct Case {
    const char* text;
    int32_t parens;
  };
  // An operator or a space calls for parentheses; brackets, plain letters and the empty text do
  // not.
  const Case cases[] = {{"ab", 0},  {"a+b", 1}, {"a-b", 1},  {"a^2", 1}, {"a*b", 1},
                        {"a/b", 1}, {"a b", 1}, {"a[1]", 0}, {"", 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(Calc_TextNeedsParens(k.text, static_cast<int32_t>(std::string(k.text).size())),
              k.parens)
        << k.text;
  }
}

// Descriptions quote the expression where their template says so.
TEST_F(CalcExpressionTextTest, DescriptionsQuoteTheExpression) {
  char* text = Desc_GetObjectDescription(f, 0);
  ASSERT_NE(text, nullptr);
  const std::string description = fake::Utf8(text);
  // The caller owns the description, so it is copied before being freed.
  Mem_Free(text);
  EXPECT_NE(description.find(" ορίζεται ως f(x)=x^2+a."), std::string::npos) << description;
  SketchObject* point = Point(1, 2);
  DescContext context = {point, 0};
  char buffer[16];
  EXPECT_EQ(Desc_ResolvePlaceholder('Z', 0, &context, sizeof buffer, buffer), 0);
}

// A function's value texts: its caption (not handed over) in two looks,
// and its label (handed over); a calculation's are the value objects'.
TEST_F(CalcExpressionTextTest, FunctionsOfferTheirCaptionAndLabel) {
  const ValueTextTable* table = Calc_ValueTextProvider(f);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->canMergeAway(f), 1);
  EXPECT_EQ(table->valueCount(f), 3);
  // Starting from -1 shows that both flags were really written, as 0 is one of the expected
  // answers.
  int32_t onRecompute = -1, onReset = -1;
  table->valueFlags(f, 0, &onRecompute, &onReset);
  EXPECT_EQ(onRecompute, 0);
  EXPECT_EQ(onReset, 1);
  // The caption compared by pointer below belongs to f's computed value, so f is recomputed before
  // any markup is requested.
  Obj_Recompute(f, nullptr, 1);
  f->textStyle.pointSize = 14;
  struct Case {
    int32_t mode;
    int32_t dropFonts, styled, owned;
  };
  const Case cases[] = {{0, 1, 0, 0}, {1, 0, 1, 0}, {2, 1, 0, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.mode);
    int32_t dropFonts = -1, oneRow = -1, styled = -1, owned = -1;
    TextStyle style{};
    MarkupNode* tree = table->valueMarkup(f, k.mode, &dropFonts, &oneRow, &styled, &style, &owned);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(dropFonts, k.dropFonts);
    EXPECT_EQ(oneRow, 0);
    EXPECT_EQ(styled, k.styled);
    EXPECT_EQ(owned, k.owned);
    EXPECT_EQ(style.pointSize, 14);
    // Ownership decides the cleanup: a tree handed over must be destroyed here, whereas the other
    // is the very caption f holds, and destroying it would leave f with a dangling pointer.
    if (owned) {
      Markup_Destroy(tree);
    } else {
      EXPECT_EQ(tree, Calc(f)->value.text.caption);
    }
  }
  EXPECT_EQ(Calc_ValueTextProvider(a), Measure_ValueTextProvider(a));
}

}  // namespace
