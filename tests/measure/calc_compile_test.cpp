// Compiling token strips: postfix programs, constants, references that
// become parents, errors with their positions, and what a failure leaves.
#include <string>
#include <vector>

#include "engine/base/geom.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/measure/calc_fixture.h"

namespace {

using calc_test::Postfix;
using calc_test::Strip;
using calc_test::StripText;
using Result = std::pair<int32_t, int32_t>;  // an error and its position

const std::string kPi = "3.1415926535898002";  // 3.1415926535898 as %.17g

TEST_F(CalcTest, StripsCompileToPostfix) {
  struct Case {
    const char* strip;
    int32_t type;
    std::string postfix;
  };
  const int32_t calc = kCalcExprCalculation;
  const std::vector<Case> cases = {
      {"1+2*3", calc, "1 2 3 * +"},
      {"(1+2)*3", calc, "1 2 + 3 *"},
      {"1-2-3", calc, "1 2 - 3 -"},
      {"8/4/2", calc, "8 4 / 2 /"},
      {"2^3^2", calc, "2 3 2 ^ ^"},
      {"-2^2", calc, "2 2 ^ neg"},
      {"2^-2", calc, "2 2 neg ^"},
      {"-2*3", calc, "2 neg 3 *"},
      {"2*~3", calc, "2 3 neg *"},
      {"--2", calc, "2 neg neg"},
      {"sin(cos(1))", calc, "1 cos sin"},
      {"sqrt(2)^2", calc, "2 sqrt 2 ^"},
      // A number followed by an operand multiplies it.
      {"2p", calc, "2 " + kPi + " *"},
      {"2(3+1)", calc, "2 3 1 + *"},
      {"3sin(1)", calc, "3 1 sin *"},
      {"2x", kCalcExprYofX, "2 x *"},
      {"2x^2", kCalcExprYofX, "2 x 2 ^ *"},
      {"1.5e", calc, "1.5 2.7182818284591002 *"},
      // Units make angle and distance constants, in radians and pixels.
      {"1{rad}", calc, "a:1"},
      {"1{in}", calc, "d:100"},
      {"2{deg}x", kCalcExprRofTheta, "a:" + calc_test::Number(2 * kGeomRadiansPerDegree) + " x *"},
      {"1.5", calc, "1.5"},
      {".5+5.", calc, "0.5 5 +"},
  };
  for (const Case& c : cases) {
    const Compiled& result = Compile(c.strip, c.type);
    ASSERT_EQ(result.error, kCalcErrNone) << c.strip << " at " << result.position;
    EXPECT_EQ(Postfix(result.program), c.postfix) << c.strip;
    EXPECT_EQ(Check(c.strip, c.type).first, kCalcErrNone) << c.strip;
  }
}

TEST_F(CalcTest, ErrorsAndTheirPositions) {
  struct Case {
    const char* strip;
    int32_t error;
    int32_t position;
  };
  const std::vector<Case> cases = {
      {"sin(", kCalcErrUnclosed, 1},
      {"(1+2", kCalcErrUnclosed, 4},
      {"1+2)", kCalcErrNoPartner, 3},
      {"2)(", kCalcErrNoPartner, 1},
      {"1+", kCalcErrMissingOperand, 2},
      {"-", kCalcErrMissingOperand, 1},
      {".", kCalcErrMissingOperand, 0},
      {"1+.", kCalcErrMissingOperand, 2},
      {".+1", kCalcErrMisplaced, 0},
      {"", kCalcErrEmpty, 0},
      {"p2", kCalcErrMisplaced, 1},
      {"(1)(2)", kCalcErrMisplaced, 3},
      {"x2", kCalcErrMisplaced, 1},
      {"*2", kCalcErrMisplaced, 0},
      {"1**2", kCalcErrMisplaced, 2},
      {"sin()", kCalcErrMisplaced, 1},
      {"1.2.3", kCalcErrMisplaced, 3},
      // Codes no strip holds.
      {"{rad}", kCalcErrMisplaced, 0},
      {"2~3", kCalcErrMisplaced, 1},
      {"1{#1006}2", kCalcErrMisplaced, 1},
      {"{#1007}1)", kCalcErrMisplaced, 0},
      {"{#200D}1)", kCalcErrMisplaced, 0},
      {"{#3000}", kCalcErrMisplaced, 0},
      {"{#8000}", kCalcErrMisplaced, 0},
  };
  for (const Case& c : cases) {
    const Compiled& built = Compile(c.strip, kCalcExprYofX);
    EXPECT_EQ(built.error, c.error) << c.strip;
    EXPECT_EQ(built.position, c.position) << c.strip;
    EXPECT_EQ(built.program.words, nullptr) << c.strip;
    EXPECT_EQ(Check(c.strip, kCalcExprYofX), Result(c.error, c.position)) << c.strip;
  }
  // The variable belongs to the function forms only.
  EXPECT_EQ(Check("2*x"), Result(kCalcErrMisplaced, 2));
  EXPECT_EQ(Check("x", 7), Result(kCalcErrMisplaced, 0));
}

TEST_F(CalcTest, NestingStopsAtTheStackLimit) {
  // The operator stack holds the bottom marker and 23 more entries.
  const std::string inside = std::string(23, '(') + "1" + std::string(23, ')');
  EXPECT_EQ(Compile(inside).error, kCalcErrNone);
  const std::string deeper = "(" + inside + ")";
  EXPECT_EQ(Check(deeper), Result(kCalcErrTooDeep, 24));
  EXPECT_EQ(Check(std::string(5000, '(') + "1").first, kCalcErrTooDeep);

  // The deepest program the limit allows fills the evaluator's stack: a
  // right-associative chain of 23 powers leaves 24 values pending.
  std::string powers = "1";
  for (int i = 0; i < 23; ++i) powers = "2^" + powers;
  double value = 0;
  EXPECT_EQ(Evaluate("1^" + powers.substr(2), &value), 1);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(Check("2^" + powers).first, kCalcErrTooDeep);
}

TEST_F(CalcTest, EqualConstantsShareAnEntry) {
  const Compiled& c = Compile("2+2*2+1{rad}+1");
  ASSERT_EQ(c.error, kCalcErrNone);
  EXPECT_EQ(c.program.constantCount, 2);
  EXPECT_EQ(Postfix(c.program), "2 2 2 * + a:1 + 1 +");
  // In a function the variable keeps constant 0, even beside a literal 0.
  const Compiled& f = Compile("x+0", kCalcExprYofX);
  ASSERT_EQ(f.error, kCalcErrNone);
  EXPECT_EQ(f.program.reservedConstants, 1);
  EXPECT_EQ(f.program.constantCount, 2);
  EXPECT_EQ(f.program.words[1], kCalcWordConstant + 1);
  // Without a number there is no table at all.
  const Compiled& none = Compile("$0", kCalcExprCalculation, {Measurement(1)});
  EXPECT_EQ(none.program.constants, nullptr);
  EXPECT_EQ(none.program.constantCount, 0);
  // Degrees are kept in radians.
  const Compiled& degrees = Compile("30{deg}");
  ASSERT_EQ(degrees.program.constantCount, 1);
  EXPECT_EQ(degrees.program.constants[0], 30 * 0.017453292519943334);
}

TEST_F(CalcTest, ReferencesBecomeParentsInOrderOfUse) {
  SketchObject* a = Measurement(1);
  SketchObject* b = Calculation(2, "2");
  SketchObject* unused = Measurement(3);
  SketchObject* f = Function("x");
  // References: f, b, unused, a.
  const Compiled& c = Compile("$3*$1+@0($3)+$3", kCalcExprCalculation, {f, b, unused, a});
  ASSERT_EQ(c.error, kCalcErrNone);
  EXPECT_EQ(ParentsOf(c), (std::vector<SketchObject*>{a, b, f}));
  EXPECT_EQ(StripText(c.tokens), "$0*$1+@2($0)+$0");
  EXPECT_EQ(Postfix(c.program), "$0 $1 * $0 @2 + $0 +");
  // Later walks take stamps above every index handed out.
  for (SketchObject* o : {a, b, f}) EXPECT_LE(o->visitStamp, sketch->visitCounter);

  // A first parent is parent 0 whether or not a token names it.
  SketchObject* g = Function("x^2");
  const Compiled& derived = Compile("@1(x)*$0", kCalcExprYofX, {a, g}, g);
  ASSERT_EQ(derived.error, kCalcErrNone);
  EXPECT_EQ(ParentsOf(derived), (std::vector<SketchObject*>{g, a}));
  EXPECT_EQ(StripText(derived.tokens), "@0(x)*$1");
  const Compiled& alone = Compile("x", kCalcExprYofX, {}, g);
  EXPECT_EQ(ParentsOf(alone), (std::vector<SketchObject*>{g}));

  // Without references there is no parent list.
  const Compiled& plain = Compile("1+1");
  EXPECT_EQ(plain.parents, 0u);
}

TEST_F(CalcTest, ReferencesThatNameNothingUsableAreMisplaced) {
  SketchObject* a = Measurement(1);
  SketchObject* f = Function("x");
  SketchObject* point = Point(1, 2);
  struct Case {
    const char* strip;
    int32_t position;
  };
  const std::vector<Case> cases = {
      {"1+$3", 2},      // past the reference list
      {"$1", 0},        // a function read as a value
      {"@0(1)", 0},     // a value called
      {"2*@2(1)", 2},   // a point called
      {"$2+1", 0},      // a point read as a value
      {"$0+@9(1)", 2},  // past the list again
  };
  for (const Case& c : cases) {
    const uint32_t before = sketch->visitCounter;
    const Compiled& built = Compile(c.strip, kCalcExprCalculation, {a, f, point});
    EXPECT_EQ(built.error, kCalcErrMisplaced) << c.strip;
    EXPECT_EQ(built.position, c.position) << c.strip;
    EXPECT_EQ(built.program.words, nullptr);
    EXPECT_EQ(built.parents, 0u);
    // The strip keeps its reference indices.
    EXPECT_EQ(StripText(built.tokens), StripText(Strip(c.strip))) << c.strip;
    // Stamps handed out before the error stay below later walks' stamps.
    EXPECT_GT(sketch->visitCounter, before);
    EXPECT_LE(a->visitStamp, sketch->visitCounter);
    // The syntax check does not look at references.
    EXPECT_EQ(Check(c.strip).first, kCalcErrNone) << c.strip;
  }
}

TEST_F(CalcTest, CheckingTouchesNeitherStripNorStamps) {
  SketchObject* a = Measurement(1);
  const uint32_t counter = sketch->visitCounter;
  const uint32_t stamp = a->visitStamp;
  std::vector<CalcToken> tokens = Strip("2$0+1");
  const std::vector<CalcToken> copy = tokens;
  CalcExpression e = {kCalcExprCalculation, static_cast<int32_t>(tokens.size()), tokens.data()};
  CalcProgram program{};
  int32_t position = -1;
  // Either output missing means checking.
  EXPECT_EQ(Calc_Compile(&e, List({a}), nullptr, &program, nullptr, &position), kCalcErrNone);
  EXPECT_EQ(program.words, nullptr);
  EXPECT_EQ(tokens, copy);
  EXPECT_EQ(sketch->visitCounter, counter);
  EXPECT_EQ(a->visitStamp, stamp);
}

TEST_F(CalcTest, MoreConstantsThanTwelveBitsNameAreTooDeep) {
  std::string strip = "1";
  for (int i = 2; i <= 4097; ++i) strip += "+" + std::to_string(i);
  const Compiled& c = Compile(strip);
  EXPECT_EQ(c.error, kCalcErrTooDeep);
  EXPECT_EQ(c.program.words, nullptr);
  std::string fits = "1";
  for (int i = 2; i <= 4096; ++i) fits += "+" + std::to_string(i);
  EXPECT_EQ(Compile(fits).error, kCalcErrNone);
}

TEST_F(CalcTest, AFailingAllocationLeavesNothingBehind) {
  SketchObject* a = Measurement(1);
  SketchObject* f = Function("x+1");
  const std::string strip = "2$0*@1($0)+sin(30{deg})";
  std::vector<CalcToken> tokens;
  ObjList refs = 0;
  CalcProgram program{};
  ObjList parents = 0;
  // Free cells of the list pool: a parent list left behind would take some.
  auto freeCells = [] {
    const ObjListCell* cells = ObjListPool_Cells(ObjListPool_Current());
    uint64_t total = 0;
    for (uint64_t run = cells[0]; run; run = cells[run]) total += cells[run + 1] + 1;
    return total;
  };
  uint64_t poolFree = 0;
  const int64_t failures = ForEachFailingAllocation(
      [&] {
        tokens = Strip(strip);
        ObjList_Free(&refs);
        refs = List({a, f});
        poolFree = freeCells();
      },
      [&] {
        CalcExpression e = {kCalcExprCalculation, static_cast<int32_t>(tokens.size()),
                            tokens.data()};
        int32_t position = -1;
        return Calc_Compile(&e, refs, nullptr, &program, &parents, &position);
      },
      [&](int32_t result) {
        EXPECT_EQ(result, kCalcErrOutOfMemory);
        EXPECT_EQ(program.words, nullptr);
        EXPECT_EQ(program.constants, nullptr);
        EXPECT_EQ(parents, 0u);
        EXPECT_EQ(StripText(tokens), StripText(Strip(strip)));
        EXPECT_EQ(freeCells(), poolFree);
      });
  EXPECT_GE(failures, 2);
  uint16_t n = 0;
  auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(parents, &n));
  EXPECT_EQ(std::vector<SketchObject*>(items, items + n), (std::vector<SketchObject*>{a, f}));
  EXPECT_EQ(Postfix(program).substr(0, 20), "2 $0 * $0 @1 * a:0.5");
  Calc_FreeProgram(&program);
  ObjList_Free(&parents);
  ObjList_Free(&refs);
}

}  // namespace
