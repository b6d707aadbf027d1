// Token strips: reading numbers, writing out implicit multiplications, the
// precedence queries and the texts of tokens.
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/geom.h"
#include "platform/services.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"

namespace {

using calc_test::Postfix;
using calc_test::Strip;
using calc_test::StripText;

// Calc_ReadNumber takes the longest number at the start of a strip and reports the tokens used,
// the kind, the value and whether it was a named constant. What follows the number is left for the
// caller: "1.2.3" stops after three tokens, and "2p" after one.
TEST(CalcReadNumber, NumbersAsTheCalculatorReadsThem) {
  struct Case {
    const char* strip;
    int32_t read;
    int32_t used;
    CalcToken kind;
    double value;
    int32_t constant;
  };
  const double inch = 100;  // the default resolution, pixels per inch
  // A unit counts as one token and sets the kind. "30{deg}" uses 3 tokens and gives about 0.5236
  // radians; "1{cm}" gives about 39.37 pixels at 100 to the inch. The last column is 1 just for p
  // and e, with or without a sign or unit. A point or sign without digits is no number.
  const std::vector<Case> cases = {
      {"12.5", 1, 4, kCalcWordConstant, 12.5, 0},
      {"1.2.3", 1, 3, kCalcWordConstant, 1.2, 0},  // a second point ends it
      {".5", 1, 2, kCalcWordConstant, 0.5, 0},
      {"5.+", 1, 2, kCalcWordConstant, 5, 0},
      {"-3", 1, 2, kCalcWordConstant, -3, 0},
      {"~3", 1, 2, kCalcWordConstant, -3, 0},
      {"p", 1, 1, kCalcWordConstant, 3.1415926535898, 1},
      {"-e", 1, 2, kCalcWordConstant, -2.7182818284591, 1},
      {"2p", 1, 1, kCalcWordConstant, 2, 0},
      {"30{deg}", 1, 3, kCalcWordAngle, 30 * 0.017453292519943334, 0},
      {"2{deg2}", 1, 2, kCalcWordAngle, 2 * 0.017453292519943334, 0},
      {"1.5{rad}", 1, 4, kCalcWordAngle, 1.5, 0},
      {"p{rad}", 1, 2, kCalcWordAngle, 3.1415926535898, 1},
      {"2{in}", 1, 2, kCalcWordDistance, 2 * inch, 0},
      {"1{cm}", 1, 2, kCalcWordDistance, inch * 0.39370078740157477, 0},
      {"3{px}", 1, 2, kCalcWordDistance, 3, 0},
      {".", 0, 0, 0, 0, 0},
      {".p", 0, 0, 0, 0, 0},
      {"-", 0, 0, 0, 0, 0},
      {"x", 0, 0, 0, 0, 0},
      {"{rad}", 0, 0, 0, 0, 0},
      {"", 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::vector<CalcToken> tokens = Strip(c.strip);
    int32_t used = -1;
    CalcToken kind = 0;
    double value = -1;
    int32_t constant = -1;
    EXPECT_EQ(Calc_ReadNumber(tokens.data(), static_cast<int32_t>(tokens.size()), &used, &kind,
                              &value, &constant),
              c.read)
        << c.strip;
    // Rows that read nothing carry zeros as fillers, so their outputs are not compared.
    if (!c.read) continue;
    EXPECT_EQ(used, c.used) << c.strip;
    EXPECT_EQ(kind, c.kind) << c.strip;
    EXPECT_DOUBLE_EQ(value, c.value) << c.strip;
    EXPECT_EQ(constant, c.constant) << c.strip;
  }
}

TEST(CalcReadNumber, DigitsAccumulateAsWeightsNotAsADecimalText) {
  // Each decimal adds digit x 0.1^k, so 0.3 is 0.1 x 3, a double above the
  // one a text reader gives; minus zero is plain zero.
  const std::vector<CalcToken> three = Strip("0.3");
  int32_t used;
  CalcToken kind;
  double value;
  int32_t constant;
  ASSERT_EQ(Calc_ReadNumber(three.data(), 3, &used, &kind, &value, &constant), 1);
  // In doubles 0.1 * 3 is 0.30000000000000004, so an exact comparison tells the two ways of
  // reading apart where a tolerant one could not.
  EXPECT_EQ(value, 0.1 * 3);
  EXPECT_NE(value, 0.3);
  const std::vector<CalcToken> zero = Strip("-0");
  ASSERT_EQ(Calc_ReadNumber(zero.data(), 2, &used, &kind, &value, &constant), 1);
  // Comparing with == would not do here, because -0.0 equals 0.0; the sign bit has to be looked
  // at.
  EXPECT_FALSE(std::signbit(value));
}

class CalcStripTest : public CalcTest {};

TEST_F(CalcStripTest, ImplicitMultiplicationsAreWrittenOut) {
  struct Case {
    const char* strip;
    const char* explicitStrip;
  };
  // A times sign goes in only between a written number and an operand right behind it. So "2$0$1"
  // gains one sign, not two, and "p2" stays as it is. In "2x2x" both digits are followed by x,
  // which gives "2*x2*x".
  const std::vector<Case> cases = {
      {"2x", "2*x"},       {"2(3+1)", "2*(3+1)"}, {"3sin(x)+1", "3*sin(x)+1"},
      {"2p", "2*p"},       {"1.5e", "1.5*e"},     {"3-2x", "3-2*x"},
      {"2$0$1", "2*$0$1"}, {"4@0(x)", "4*@0(x)"}, {"p2", "p2"},
      {"px", "px"},        {"x2", "x2"},          {"2", "2"},
      {"2x2x", "2*x2*x"},
  };
  for (const Case& c : cases) {
    std::vector<CalcToken> tokens = Strip(c.strip);
    // The strip must come from Mem_Alloc, since the call can replace the block when it needs room
    // for more tokens.
    auto* owned = static_cast<CalcToken*>(Mem_Alloc(tokens.size() * sizeof(CalcToken) + 1, 0));
    std::copy(tokens.begin(), tokens.end(), owned);
    CalcExpression e = {kCalcExprYofX, static_cast<int32_t>(tokens.size()), owned};
    // The result is 1 also for strips such as "x2" that need no change.
    EXPECT_EQ(Calc_MakeMultiplicationExplicit(&e), 1) << c.strip;
    EXPECT_EQ(StripText(std::vector<CalcToken>(e.tokens, e.tokens + e.count)),
              StripText(Strip(c.explicitStrip)))
        << c.strip;
    // Free through e.tokens, not through owned, which may no longer point at the current block.
    Mem_Free(e.tokens);
  }
}

// The compiler accepts implicit multiplication itself, so writing the signs out must not alter the
// meaning. "2(x+1)^2" is a good probe: the power still has to bind before the multiplication by 2.
TEST_F(CalcStripTest, ExplicitStripsCompileToTheSamePrograms) {
  SketchObject* a = Measurement(2);
  SketchObject* f = Function("x");
  for (const char* strip : {"2x^2+3x", "2(x+1)^2", "-3sin(2x)", "2{deg}x", "2@1(x)*2$0"}) {
    std::vector<CalcToken> tokens = Strip(strip);
    auto* owned = static_cast<CalcToken*>(Mem_Alloc(tokens.size() * sizeof(CalcToken), 0));
    std::copy(tokens.begin(), tokens.end(), owned);
    CalcExpression e = {kCalcExprRofTheta, static_cast<int32_t>(tokens.size()), owned};
    EXPECT_EQ(Calc_MakeMultiplicationExplicit(&e), 1);
    // The untouched strip is compiled under the same form and with the same references in the same
    // order, so $0 is the measurement and @1 the function on both sides.
    const Compiled& implicit = Compile(strip, kCalcExprRofTheta, {a, f});
    EXPECT_EQ(implicit.error, kCalcErrNone) << strip;
    ObjList refs = List({a, f});
    // Calc_Compile fills this list along with the program; the test releases both, besides the
    // reference list and the strip.
    ObjList parents = 0;
    CalcProgram program{};
    int32_t position = -1;
    EXPECT_EQ(Calc_Compile(&e, refs, nullptr, &program, &parents, &position), kCalcErrNone)
        << strip;
    EXPECT_EQ(Postfix(program), Postfix(implicit.program)) << strip;
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
    ObjList_Free(&refs);
    Mem_Free(e.tokens);
  }
}

class CalcStripMemTest : public MemFixture {};

// "2x+3x" needs two more tokens, 7 instead of 5, so the call cannot do its work without growing
// the strip.
TEST_F(CalcStripMemTest, AStripThatCannotGrowIsLeftAsItWas) {
  std::vector<CalcToken> tokens = Strip("2x+3x");
  auto* owned = static_cast<CalcToken*>(Mem_Alloc(tokens.size() * sizeof(CalcToken), 0));
  std::copy(tokens.begin(), tokens.end(), owned);
  CalcExpression e = {kCalcExprYofX, static_cast<int32_t>(tokens.size()), owned};
  // The reserve is dropped before allocations are made to fail, so that it cannot help the growth
  // succeed.
  Mem_FreeReserve();
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Calc_MakeMultiplicationExplicit(&e), 0);
  // Normal allocation and the reserve come back before the checks, so the rest of the test runs
  // under ordinary conditions.
  Mem_TestFailReset();
  Mem_AllocReserve();
  // Both the pointer and the contents must be unchanged: the caller still owns a valid strip and
  // frees it as usual.
  EXPECT_EQ(e.tokens, owned);
  EXPECT_EQ(StripText(std::vector<CalcToken>(e.tokens, e.tokens + e.count)), "2x+3x");
  Mem_Free(e.tokens);
}

TEST(CalcPrecedence, TokenClassesAndQueries) {
  struct Case {
    CalcToken token;
    CalcToken cls;
    int32_t startsOperand;
    int32_t operatorOrClose;
  };
  const CalcToken plus = Calc_OperatorToken(kCalcOpPlus);
  const CalcToken negate = Calc_OperatorToken(kCalcOpNegate);
  // Function and call tokens share the class of the open parenthesis, because each brings one with
  // it. Digits do not start an operand in this sense, which fits "p2" staying unsplit while "2p"
  // becomes "2*p". The end token counts with operators and closing parentheses, as all of them
  // finish an operand.
  const std::vector<Case> cases = {
      {kCalcTokenDigit0 + 7, kCalcTokenDigit0 + 7, 0, 0},
      {kCalcTokenPoint, kCalcTokenPoint, 0, 0},
      {kCalcTokenOpen, kCalcClassOpen, 1, 0},
      {kCalcTokenClose, kCalcClassClose, 0, 1},
      {kCalcTokenPi, kCalcTokenPi, 1, 0},
      {kCalcTokenE, kCalcTokenE, 1, 0},
      {kCalcTokenVariable, kCalcTokenVariable, 1, 0},
      {kCalcTokenDegrees, kCalcTokenDegrees, 0, 0},
      {plus, plus, 0, 1},
      {negate, negate, 0, 1},
      {kCalcTokenEnd, kCalcTokenEnd, 0, 1},
      {Calc_FunctionToken(kCalcFnSqrt), kCalcClassOpen, 1, 0},
      {kCalcTokenValue + 3, kCalcTokenValue + 3, 1, 0},
      {kCalcTokenCall + 3, kCalcClassOpen, 1, 0},
      {kCalcWordConstant + 1, kCalcWordConstant + 1, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Calc_TokenClass(c.token), c.cls) << std::hex << c.token;
    EXPECT_EQ(Calc_StartsOperand(c.token), c.startsOperand) << std::hex << c.token;
    EXPECT_EQ(Calc_IsOperatorOrClose(c.token), c.operatorOrClose) << std::hex << c.token;
  }
}

TEST(CalcPrecedence, ParenthesesUnderAnEnclosingOperator) {
  const auto op = Calc_OperatorToken;
  struct Case {
    CalcToken child;
    CalcToken parent;
    int32_t needs;
  };
  // The query sees two tokens and not which side the child stands on. Equal precedence therefore
  // asks for parentheses when the operators differ, as in a-(b+c), but not when they are the same
  // word. Zero is not symmetric: as a parent it means no parentheses, as a child it asks for them.
  const std::vector<Case> cases = {
      {op(kCalcOpPlus), op(kCalcOpTimes), 1},    // (a+b)*c
      {op(kCalcOpTimes), op(kCalcOpPlus), 0},    // a*b+c
      {op(kCalcOpPlus), op(kCalcOpMinus), 1},    // a-(b+c)
      {op(kCalcOpTimes), op(kCalcOpDivide), 1},  // a/(b*c)
      {op(kCalcOpPower), op(kCalcOpPower), 0},   // the same word
      {op(kCalcOpNegate), op(kCalcOpPower), 1},  // (-a)^b
      {op(kCalcOpPower), op(kCalcOpNegate), 0},  // -a^b
      {op(kCalcOpNegate), op(kCalcOpTimes), 0},  // -a*b
      {op(kCalcOpMinus), 0, 0},                  // no enclosing operator
      {0, op(kCalcOpPlus), 1},
      {kCalcWordConstant + 2, op(kCalcOpPower), 0},  // no operator at all
      {op(kCalcOpPlus), kCalcWordValue, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Calc_NeedsParens(c.child, c.parent), c.needs)
        << std::hex << c.child << " under " << c.parent;
  }
}

class CalcTextTest : public HostTest {};

TEST_F(CalcTextTest, TokenTexts) {
  struct Case {
    CalcToken token;
    int32_t type;
    int32_t paren;
    std::string utf8;
  };
  // The variable has a letter only in function forms; in a calculation it is empty. The paren flag
  // adds "(" to function names, so sine is "ημ(" or "ημ". References, calls, constants and the end
  // token have no text of their own and give an empty string.
  const std::vector<Case> cases = {
      {kCalcTokenDigit0 + 7, kCalcExprCalculation, 0, "7"},
      {kCalcTokenOpen, kCalcExprCalculation, 0, "("},
      {kCalcTokenClose, kCalcExprCalculation, 0, ")"},
      {kCalcTokenPi, kCalcExprCalculation, 0, "π"},
      {kCalcTokenE, kCalcExprCalculation, 0, "e"},
      {kCalcTokenVariable, kCalcExprYofX, 0, "x"},
      {kCalcTokenVariable, kCalcExprXofY, 0, "y"},
      {kCalcTokenVariable, kCalcExprRofTheta, 0, "θ"},
      {kCalcTokenVariable, kCalcExprThetaOfR, 0, "r"},
      {kCalcTokenVariable, kCalcExprCalculation, 0, ""},
      {kCalcTokenRadians, kCalcExprCalculation, 0, " ακτίνια"},
      {kCalcTokenDegrees, kCalcExprCalculation, 0, "°"},
      {kCalcTokenDegreesWritten, kCalcExprCalculation, 0, "°"},
      {kCalcTokenPixels, kCalcExprCalculation, 0, " εικονοστοιχεία"},
      {kCalcTokenInches, kCalcExprCalculation, 0, " ίντσες"},
      {Calc_OperatorToken(kCalcOpDivide), kCalcExprCalculation, 0, "/"},
      {Calc_OperatorToken(kCalcOpNegate), kCalcExprCalculation, 0, "-"},
      {Calc_FunctionToken(kCalcFnSin), kCalcExprCalculation, 1, "ημ("},
      {Calc_FunctionToken(kCalcFnSin), kCalcExprCalculation, 0, "ημ"},
      {Calc_FunctionToken(kCalcFnTrunc), kCalcExprCalculation, 1, "trunc("},
      {kCalcWordDerivative, kCalcExprCalculation, 1, ""},
      {kCalcTokenEnd, kCalcExprCalculation, 0, ""},
      {kCalcTokenValue + 1, kCalcExprCalculation, 0, ""},
      {kCalcTokenCall + 1, kCalcExprCalculation, 1, ""},
      {kCalcWordConstant, kCalcExprCalculation, 0, ""},
      {0x8000, kCalcExprCalculation, 0, ""},
  };
  for (const Case& c : cases) {
    // The junk shows that an empty text is really written as a NUL and not just reported as length
    // 0.
    char buffer[64] = "junk";
    const int32_t length = Calc_TokenText(c.token, c.type, buffer, sizeof buffer, c.paren);
    EXPECT_EQ(fake::Utf8(buffer), c.utf8) << std::hex << c.token;
    // Lengths count bytes in code page 1253, where "°" or "θ" is one byte although it takes two in
    // UTF-8, so the expected text is converted before it is measured.
    EXPECT_EQ(length, static_cast<int32_t>(fake::Cp1253(c.utf8).size())) << std::hex << c.token;
  }
  // The point is the locale's separator; a small buffer cuts the text.
  Win_SetDecimalSeparator(',');
  char buffer[8];
  EXPECT_EQ(Calc_TokenText(kCalcTokenPoint, kCalcExprCalculation, buffer, sizeof buffer, 0), 1);
  EXPECT_STREQ(buffer, ",");
  // Four bytes hold three characters and the NUL. The result is the length after the cut, 3,
  // unlike Calc_ExpressionText, which keeps returning the full size.
  EXPECT_EQ(Calc_TokenText(kCalcTokenRadians, kCalcExprCalculation, buffer, 4, 0), 3);
  EXPECT_EQ(fake::Utf8(buffer), " ακ");
}

}  // namespace
