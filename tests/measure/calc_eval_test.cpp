// Evaluating programs: operators and functions with their domains, the
// sketch's units, parent values, and calls of functions through their cache.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "tests/measure/calc_fixture.h"

namespace {

// Short strip texts are compiled and run against a live sketch, and both the return code and the
// number written are compared with expectations. Table tests go through ExpectValues, while tests
// that need parent objects build them first and call Evaluate, whose reference list gives $0, @1
// and so on their meaning. Unit preferences live in the shared sketch, so a test sets them before
// the strips that depend on them. Two tests skip this route and call the odd-root helper and the
// typed-token entry directly.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Has to match the evaluator's own p to the last bit, because p/2 is compared exactly further
// down. A more precise pi differs by about 7e-15 and would fail there.
constexpr double kPi = 3.1415926535898;
// Marks table rows without a result; the 0 beside it is a filler that is not compared.
constexpr bool kUndefined = false;

struct Case {
  const char* strip;
  bool defined;
  double value;
};

class CalcEvalTest : public CalcTest {
 protected:
  void ExpectValues(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      // A number no row expects, so a write on the undefined path shows up.
      double value = -12345;
      // Evaluate returns -1 when the strip does not compile, which matches neither 0 nor 1, so a
      // syntax error cannot pass as an undefined value.
      const int32_t defined = Evaluate(c.strip, &value);
      EXPECT_EQ(defined, c.defined ? 1 : 0) << c.strip << " gave " << value;
      if (c.defined && defined == 1) {
        // Infinities need exact equality, which also checks the sign: inf minus inf is NaN, so a
        // tolerance test could not match them.
        if (std::isinf(c.value)) {
          EXPECT_EQ(value, c.value) << c.strip;
        } else {
          // The tolerance is absolute up to 1 and relative above it: 0.25 may be off by 1e-12,
          // 1024 by about 1e-9.
          EXPECT_NEAR(value, c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.strip;
        }
      }
      if (!c.defined) EXPECT_EQ(value, -12345) << c.strip << ": undefined writes no value";
    }
  }
};

// The rows also fix grouping: 7-2-1 runs from the left, 2^3^2 is 2^9 = 512, and -2^2 negates after
// the power. A negative base has a real result when the exponent is a recognised fraction with an
// odd denominator, so 0.2 counts as 1/5 and (-32)^0.2 is -2, but 1/13 is not accepted.
TEST_F(CalcEvalTest, OperatorsAndTheirDomains) {
  ExpectValues({
      {"1+2", true, 3},         {"7-2-1", true, 4},          {"3*4", true, 12},
      {"1/4", true, 0.25},      {"1/0", true, kInf},  // infinities are values
      {"-1/0", true, -kInf},    {"0/0", kUndefined, 0},      {"1/0-1/0", kUndefined, 0},
      {"2^10", true, 1024},     {"-2^2", true, -4},          {"2^-2", true, 0.25},
      {"2^3^2", true, 512},     {"(-2)^3", true, -8},        {"0^-1", true, kInf},
      {"(-8)^(1/3)", true, -2}, {"(-8)^(2/3)", true, 4},     {"(-8)^(-1/3)", true, -0.5},
      {"(-32)^0.2", true, -2},  {"(-8)^0.5", kUndefined, 0}, {"(-8)^(1/13)", kUndefined, 0},
      {"2(3+1)", true, 8},      {"2p", true, 2 * kPi},       {"e", true, 2.7182818284591},
  });
}

// Halves round upward, so -2.5 gives -2 where std::round would give -3. The last two rows matter
// because C's pow returns 1 for NaN^0 and for 1^NaN, so the undefined operand has to be caught
// separately.
TEST_F(CalcEvalTest, FunctionsAndTheirDomains) {
  ExpectValues({
      {"sqrt(6.25)", true, 2.5},
      {"sqrt(-1)", kUndefined, 0},
      {"ln(1)", true, 0},
      {"ln(0)", true, -kInf},
      {"ln(-1)", kUndefined, 0},
      {"log(1000)", true, 3},
      {"log(-0.5)", kUndefined, 0},
      {"abs(-3)", true, 3},
      {"sgn(0)", true, 0},
      {"sgn(-0.1)", true, -1},
      {"sgn(7)", true, 1},
      {"round(-2.5)", true, -2},
      {"round(2.5)", true, 3},
      {"round(-2.6)", true, -3},
      {"trunc(-2.7)", true, -2},
      {"trunc(2.7)", true, 2},
      {"sin(p/2)", true, 1},
      {"cos(p)", true, -1},
      {"tan(p/4)", true, 1},
      {"arcsin(1)", true, std::asin(1.0)},
      {"arccos(-1)", true, std::acos(-1.0)},
      {"arctan(1)", true, std::atan(1.0)},
      // A value that is not a number stays undefined, whatever follows.
      {"arcsin(2)", kUndefined, 0},
      {"arcsin(2)^0", kUndefined, 0},
      {"1^arccos(2)", kUndefined, 0},
  });
}

// An unmarked number is taken in the sketch's unit and a marked one is converted to it, so 30{deg}
// stays 30 in degrees and becomes about 0.5236 in radians.
TEST_F(CalcEvalTest, AnglesInDegreeSketches) {
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  ExpectValues({
      {"sin(30)", true, 0.5},
      {"cos(60)", true, 0.5},
      {"arcsin(1)", true, 90},
      {"arctan(-1)", true, -45},  // the arc functions give directed angles
      {"30{deg}", true, 30},
      {"-30{deg}", true, -30},
      {"1{rad}", true, kGeomDegreesPerRadian},
      {"p{rad}", true, 180},
      {"2{deg2}", true, 2},
      {"sin(30{deg})", true, 0.5},
  });
  sketch->prefs.angleUnit = kGeomAngleDirectedDegrees;
  ExpectValues({{"arcsin(-1)", true, -90}, {"30{deg}", true, 30}});
  sketch->prefs.angleUnit = kGeomAngleRadians;
  ExpectValues({{"30{deg}", true, 30 * 0.017453292519943334}, {"sin(30)", true, std::sin(30.0)}});
}

// The scales are 100 pixels and 2.54 centimetres to the inch, checked in both directions.
TEST_F(CalcEvalTest, DistancesInTheSketchsUnit) {
  sketch->prefs.distanceUnit = kGeomDistanceInches;
  ExpectValues({{"100{px}", true, 1}, {"1{in}", true, 1}, {"2.54{cm}", true, 1}});
  sketch->prefs.distanceUnit = kGeomDistanceCentimetres;
  ExpectValues({{"1{in}", true, 2.54}, {"3{cm}", true, 3}});
  sketch->prefs.distanceUnit = kGeomDistancePixels;
  ExpectValues({{"1{in}", true, 100}});
}

TEST_F(CalcEvalTest, ParentValues) {
  SketchObject* a = Measurement(4);
  SketchObject* undefined = Measurement(5, 0);
  SketchObject* gone = Measurement(6);
  // The stored value 6 stays defined, so only the missing existence can make the result undefined.
  gone->exists = 0;
  SketchObject* infinite = Measurement(kInf);
  SketchObject* c = Calculation(0.5, "1/2");
  double value = 0;
  EXPECT_EQ(Evaluate("$0*$1+1", &value, {a, c}), 1);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(Evaluate("$0+$1", &value, {a, undefined}), 0);
  EXPECT_EQ(Evaluate("$0", &value, {gone}), 0);
  EXPECT_EQ(Evaluate("1/$0", &value, {infinite}), 1);
  EXPECT_EQ(value, 0);
  // A parent array shorter than the program asks for is undefined, not read.
  const Compiled& two = Compile("$0+$1", kCalcExprCalculation, {a, c});
  // The program was compiled for two parents, but the count passed is 1, so $1 lies beyond the
  // array.
  SketchObject* parents[] = {a};
  EXPECT_EQ(Calc_Evaluate(&two.program, parents, 1, &value), 0);
}

TEST_F(CalcEvalTest, FunctionCallsReadTheirOwnParents) {
  SketchObject* a = Measurement(10);
  SketchObject* f = Function("x^2+$0", {a});
  SketchObject* g = Function("@0(x)/2", {f});
  double value = 0;
  EXPECT_EQ(Evaluate("@0(3)", &value, {f}), 1);
  EXPECT_EQ(value, 19);
  // Indices belong to the program that holds them: here @0 is g, inside g it is f, and $0 inside f
  // is a. That gives (1+10)/2 = 5.5 and 4+10 = 14.
  EXPECT_EQ(Evaluate("@0(1)+@1(2)", &value, {g, f}), 1);
  EXPECT_EQ(value, 5.5 + 14);
  // The variable of another form reads the same way.
  SketchObject* r = Function("2x", {}, kCalcExprRofTheta);
  EXPECT_EQ(Evaluate("@0(4)", &value, {r}), 1);
  EXPECT_EQ(value, 8);
  // A function whose value is undefined makes the call undefined.
  SketchObject* root = Function("sqrt(x)");
  EXPECT_EQ(Evaluate("1+@0(-1)", &value, {root}), 0);
  // So does a function that does not exist now.
  f->exists = 0;
  // Forces the next call to miss, so its outcome rests on the function's existence and not on a
  // stored result.
  Obj_KindRecord<CalcObject>(f)->callCache = {};
  EXPECT_EQ(Evaluate("@0(3)", &value, {f}), 0);
}

TEST_F(CalcEvalTest, AFunctionCalledAgainWithTheSameArgumentRunsOnce) {
  SketchObject* a = Measurement(10);
  SketchObject* f = Function("x+$0", {a});
  // Held by reference, so the checks see what each evaluation leaves and the assignments below
  // change the live cache.
  FunctionCallCache& cache = Obj_KindRecord<CalcObject>(f)->callCache;
  double value = 0;
  EXPECT_EQ(Evaluate("@0(2)*@0(2)", &value, {f}), 1);
  EXPECT_EQ(value, 144);
  EXPECT_EQ(cache.valid, 1);
  EXPECT_EQ(cache.lastArgument, 2);
  EXPECT_EQ(cache.result, 12);
  // While the cache holds the argument the program does not run: a changed
  // parent shows only after the function is recomputed (its cache cleared).
  Obj_KindRecord<MeasureObject>(a)->value.value = 20;
  // Two stored results of 12 give 24; running the program again would give 22+22 = 44.
  EXPECT_EQ(Evaluate("@0(2)+@0(2)", &value, {f}), 1);
  EXPECT_EQ(value, 24);
  // A new argument misses, runs with the changed parent (3+20) and replaces the single entry.
  EXPECT_EQ(Evaluate("@0(3)", &value, {f}), 1);
  EXPECT_EQ(value, 23);
  EXPECT_EQ(cache.lastArgument, 3);
  // An undefined result is cached as undefined.
  cache = {0, 0, 5, 1};
  EXPECT_EQ(Evaluate("@0(5)", &value, {f}), 0);
  cache = {};
  EXPECT_EQ(Evaluate("@0(5)", &value, {f}), 1);
  EXPECT_EQ(value, 25);
}

// The numerator decides the sign: (-32)^0.6 is (-2)^3 = -8, while the even numerator in 2/9 gives
// a positive result. The exponent arrives as a plain double, so the fraction has to be recognised
// from its value.
TEST(CalcPowerOddRoot, FractionsWithOddDenominators) {
  struct Root {
    double base;
    double exponent;
    int32_t defined;
    double value;
  };
  const std::vector<Root> cases = {
      {-8, 1.0 / 3, 1, -2},    {-8, 2.0 / 3, 1, 4},
      {-8, -1.0 / 3, 1, -0.5}, {-32, 0.6, 1, -8},
      {-1, 5.0 / 11, 1, -1},   {-2, 0.5, 0, 0},
      {-2, 1.0 / 13, 0, 0},    {-2, 2.0 / 9, 1, std::pow(2.0, 2.0 / 9)},
  };
  for (const Root& c : cases) {
    double value = -99;
    EXPECT_EQ(Calc_PowerOddRoot(c.base, c.exponent, &value), c.defined)
        << c.base << "^" << c.exponent;
    if (c.defined) EXPECT_DOUBLE_EQ(value, c.value) << c.base << "^" << c.exponent;
  }
}

// This entry has three outcomes, unlike Evaluate: 1 for a value, 2 for tokens that compile but
// have no defined value, and 0 for tokens that do not compile, such as the unfinished 1+.
TEST_F(CalcEvalTest, TypedTokensCompileAsACalculation) {
  std::vector<CalcToken> tokens = calc_test::Strip("2(1+1)");
  double value = 0;
  EXPECT_EQ(Calc_EvaluateTypedTokens(tokens.data(), static_cast<int32_t>(tokens.size()), &value),
            1);
  EXPECT_EQ(value, 4);
  tokens = calc_test::Strip("sqrt(-1)");
  EXPECT_EQ(Calc_EvaluateTypedTokens(tokens.data(), static_cast<int32_t>(tokens.size()), &value),
            2);
  tokens = calc_test::Strip("1+");
  EXPECT_EQ(Calc_EvaluateTypedTokens(tokens.data(), static_cast<int32_t>(tokens.size()), &value),
            0);
  // Also without a current sketch, as a dialog's field may ask.
  Doc_SetCurrentSketch(nullptr, nullptr);
  tokens = calc_test::Strip("p/2");
  EXPECT_EQ(Calc_EvaluateTypedTokens(tokens.data(), static_cast<int32_t>(tokens.size()), &value),
            1);
  EXPECT_EQ(value, kPi / 2);
  // Makes the fixture's sketch current again before teardown runs.
  Doc_SetCurrentSketch(sketch, nullptr);
}

}  // namespace
