// The numeric entry's rules: typing is filtered, 2p/3 is two thirds of pi
// and shows as a fraction of pi, a set without the separator cuts values,
// and which texts are expressions.
#include "dialogs/numeric_entry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/base/ui_symbols.h"
#include "tests/support/fake_host.h"

namespace {

class NumericEntryTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Engine_LoadUiSymbols();
  }
};

TEST_F(NumericEntryTest, TypingKeepsOnlyTheAllowedCharacters) {
  const std::string allowed = NumEntry_DefaultAllowed();
  EXPECT_NE(allowed.find('.'), std::string::npos);
  EXPECT_NE(allowed.find(NumEntry_PiLetter()), std::string::npos);
  EXPECT_EQ(NumEntry_PiLetter(), '\xF0');  // the Greek pi of 1253
  std::string text = "12x+y3";
  EXPECT_EQ(NumEntry_Filter(allowed, &text), 2);
  EXPECT_EQ(text, "12+3");
  text = "2*(1+p)";
  EXPECT_EQ(NumEntry_Filter(allowed, &text), 0);
}

TEST_F(NumericEntryTest, TwoPOverThreeIsTwoThirdsOfPi) {
  double v = 0;
  ASSERT_EQ(NumEntry_Evaluate(0, "2p/3", &v), 1);
  EXPECT_NEAR(v, 2 * std::numbers::pi / 3, 1e-12);
  const std::string shown = NumEntry_FormatValue(v, NumEntry_DefaultAllowed());
  EXPECT_EQ(fake::Utf8(shown), "2π/3");
  ASSERT_EQ(NumEntry_Evaluate(0, shown, &v), 1);  // what it shows reads back
  EXPECT_NEAR(v, 2 * std::numbers::pi / 3, 1e-12);
  ASSERT_EQ(NumEntry_Evaluate(0, "pi", &v), 1);
  EXPECT_NEAR(v, std::numbers::pi, 1e-12);
  ASSERT_EQ(NumEntry_Evaluate(1, std::string("2") + kNumEntryWedge + "3", &v), 1);
  EXPECT_DOUBLE_EQ(v, 8);
  EXPECT_EQ(NumEntry_Evaluate(0, "1+", &v), 0);
  EXPECT_EQ(NumEntry_Evaluate(0, "", &v), 0);
}

TEST_F(NumericEntryTest, SymbolModeTypesTheWedgeForThePowerSign) {
  std::string allowed = NumEntry_DefaultAllowed();
  NumEntry_EnterSymbolMode(&allowed);
  EXPECT_EQ(allowed.find('^'), std::string::npos);
  EXPECT_NE(allowed.find(kNumEntryWedge), std::string::npos);
  EXPECT_EQ(NumEntry_TypedChar(1, '^'), kNumEntryWedge);
  EXPECT_EQ(NumEntry_TypedChar(0, '^'), '^');
  EXPECT_EQ(NumEntry_TypedChar(1, '2'), '2');
  // A power sign that arrives as text (pasted) is not in the set any more.
  std::string pasted = "2^3";
  EXPECT_EQ(NumEntry_Filter(allowed, &pasted), 1);
  EXPECT_EQ(pasted, "23");
  // Only in symbol mode does the wedge read as the power sign.
  double v = 0;
  EXPECT_EQ(NumEntry_Evaluate(0, std::string("2") + kNumEntryWedge + "3", &v), 0);
}

TEST_F(NumericEntryTest, WithoutTheSeparatorValuesAreCutNotRounded) {
  const std::string digits = "0123456789-";
  EXPECT_EQ(NumEntry_FormatValue(2.9, digits), "2");
  EXPECT_EQ(NumEntry_FormatValue(0.4, digits), "0");
  EXPECT_EQ(NumEntry_FormatValue(-0.4, digits), "0");
  EXPECT_EQ(NumEntry_FormatValue(2.9, NumEntry_DefaultAllowed()), "2.9");
}

TEST_F(NumericEntryTest, ExpressionsAreTextsBeyondAPlainNumber) {
  for (const char* plain : {"2", "-2.5", "p", "12.75"})
    EXPECT_EQ(NumEntry_IsExpression(plain), 0) << plain;
  for (const char* expr : {"1+1", "2*p", "3-1", "(2)"})
    EXPECT_EQ(NumEntry_IsExpression(expr), 1) << expr;
}

}  // namespace
