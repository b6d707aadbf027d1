// The unit pass: the dimension of a calculation from its constants, its
// parents and the functions it calls.
#include <string>
#include <vector>

#include "tests/measure/calc_fixture.h"

namespace {

constexpr UnitTriple kNone = {0, 0, 0};
constexpr UnitTriple kLength = {0, 1, 0};
constexpr UnitTriple kArea = {0, 2, 0};
constexpr UnitTriple kAngle = {1, 0, 0};
constexpr UnitTriple kInvalid = {0, 0, 1};

std::string Text(const UnitTriple& t) {
  return "{angle " + std::to_string(t.angle) + ", length " + std::to_string(t.length) +
         (t.invalid ? ", invalid}" : "}");
}

class CalcUnitsTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    // Two distances, an angle and a unitless parameter, as calculations
    // whose programs carry those units.
    a = Calculation(3, "1{cm}");
    b = Calculation(4, "2{in}");
    angle = Calculation(30, "30{deg}");
    parameter = Calculation(2, "2");
  }

  UnitTriple Units(const std::string& strip) {
    const Compiled& c = Compile(strip, kCalcExprCalculation, {a, b, angle, parameter});
    EXPECT_EQ(c.error, kCalcErrNone) << strip;
    return c.program.units;
  }

  // An invalid triple is compared by its flag alone.
  void ExpectUnits(const std::string& strip, const UnitTriple& expected) {
    const UnitTriple t = Units(strip);
    if (expected.invalid) {
      EXPECT_EQ(t.invalid, 1) << strip << " gave " << Text(t);
    } else {
      EXPECT_EQ(Text(t), Text(expected)) << strip;
    }
  }

  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* angle = nullptr;
  SketchObject* parameter = nullptr;
};

TEST_F(CalcUnitsTest, TriplesCombineByTheOperators) {
  struct Case {
    const char* strip;  // $0, $1 distances, $2 an angle, $3 a parameter
    UnitTriple units;
  };
  const std::vector<Case> cases = {
      {"$0/$1", kNone},
      {"$0*$1", kArea},
      {"$0+$1", kLength},
      {"$0-$2", kInvalid},
      {"$0+1", kInvalid},
      {"1{cm}+1{px}", kLength},
      {"-$0", kLength},
      {"abs($0)", kLength},
      {"round($0)+trunc($1)", kLength},
      {"2$2", kAngle},
      {"$0*$2/$1", kAngle},
      {"$0^2", kArea},
      {"$0^-2", kInvalid},  // the word before "^" is the negation, not a constant
      {"$0^(0-2)", kInvalid},
      {"$0^0", kNone},
      {"$0^0.5", kInvalid},
      {"$0^$3", kInvalid},
      {"2^$3", kNone},
      {"2^$0", kInvalid},
      {"(1/$0)^3", {0, -3, 0}},
      {"sqrt($0*$1)", kLength},
      {"sqrt($0)", kInvalid},
      {"sqrt($0*$2*$0*$2)", {1, 1, 0}},
      {"sin($2)", kNone},
      {"sgn($0)", kNone},
      {"sin($0+$2)", kNone},
      {"arcsin(1)", kAngle},
      {"arctan($0/$1)", kAngle},
      {"ln($0/$1)", kNone},
      {"ln($0)", kInvalid},
      {"log($2)", kInvalid},
      {"$3*p", kNone},
      // Far past any real dimension the triple is invalid, never wrapped.
      {"(($0^1000000)^1000000)^1000000", kInvalid},
      {"($0^1000000000)*($0^1000000000)", kInvalid},
  };
  for (const Case& c : cases) ExpectUnits(c.strip, c.units);
}

TEST_F(CalcUnitsTest, CalledFunctionsTakeTheArgumentsUnits) {
  SketchObject* square = Function("x^2");
  SketchObject* scaled = Function("x*$0", {a});
  SketchObject* power = Function("$0^x", {a});
  const Compiled& c = Compile("@0($1)", kCalcExprCalculation, {square, a});
  ASSERT_EQ(c.error, kCalcErrNone);
  EXPECT_EQ(Text(c.program.units), Text(kArea));
  // The call stores the triple in the function's program.
  EXPECT_EQ(Text(Obj_KindRecord<CalcObject>(square)->program.units), Text(kArea));
  EXPECT_EQ(Text(Compile("@0($1)", kCalcExprCalculation, {scaled, b}).program.units), Text(kArea));
  EXPECT_EQ(Text(Compile("@0(2)", kCalcExprCalculation, {scaled}).program.units), Text(kLength));
  // A function's variable is no constant exponent, whatever the last call
  // left in its place.
  double value = 0;
  ASSERT_EQ(Evaluate("@0(2)", &value, {power}), 1);
  EXPECT_EQ(value, 9);
  EXPECT_EQ(Compile("@0(2)", kCalcExprCalculation, {power}).program.units.invalid, 1);
  EXPECT_EQ(Compile("@0(3)", kCalcExprCalculation, {power}).program.units.invalid, 1);
}

// Measurements answer the dimension of what they measure; a free one,
// which measures nothing known, is invalid. Calculations answer their own
// triple.
TEST_F(CalcUnitsTest, MeasurementsAnswerTheirDimension) {
  SketchObject* p = Point(0, 0);
  SketchObject* q = Point(30, 40);
  SketchObject* distance = Make(kTypeDistance, {p, q});
  SketchObject* turn = Make(kTypeAngle, {q, p, Point(0, 50)});
  ASSERT_TRUE(distance && turn);
  EXPECT_EQ(Text(Compile("2$0", kCalcExprCalculation, {distance}).program.units), Text(kLength));
  EXPECT_EQ(Text(Compile("$0*$1", kCalcExprCalculation, {distance, turn}).program.units),
            Text(UnitTriple{1, 1, 0}));
  EXPECT_EQ(Compile("2$0", kCalcExprCalculation, {Measurement(2)}).program.units.invalid, 1);
  EXPECT_EQ(Text(Compile("$0", kCalcExprCalculation, {a}).program.units), Text(kLength));
}

TEST_F(CalcUnitsTest, FunctionsGetNoUnitsOfTheirOwnWhenCompiled) {
  const Compiled& f = Compile("$0*x", kCalcExprYofX, {a});
  ASSERT_EQ(f.error, kCalcErrNone);
  EXPECT_EQ(Text(f.program.units), Text(kNone));
  // Given the variable's triple, the pass reads it for the variable.
  CalcProgram program = f.program;
  const UnitTriple variable = kLength;
  uint16_t n = 0;
  auto* parents = reinterpret_cast<SketchObject**>(ObjList_Items(f.parents, &n));
  Calc_ComputeUnits(&program, parents, n, &variable);
  EXPECT_EQ(Text(program.units), Text(kArea));
  Calc_ComputeUnits(&program, parents, n, nullptr);
  EXPECT_EQ(Text(program.units), Text(kLength));
}

}  // namespace
