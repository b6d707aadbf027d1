// Calculation and function objects made through object creation: their
// parents and tokens, their classes from units, parameters, computing
// through the construction graph, the function caption, and creation that
// runs out of memory.
#include <cmath>
#include <string>
#include <vector>

#include "engine/pending/stand_in.h"
#include "measure/parameters.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class CalcObjectTest : public CalcTest {
 protected:
  // Two distances, an angle and a plain parameter made as the program
  // makes one-number calculations.
  void MakeValues() {
    a = Create(kTypeCalculation, "3{cm}");
    b = Create(kTypeCalculation, "4{in}");
    angle = Create(kTypeCalculation, "30{deg}");
    plain = Create(kTypeCalculation, "2");
    ASSERT_TRUE(a && b && angle && plain);
    for (SketchObject* o : {a, b, angle, plain}) Obj_Recompute(o, nullptr, 1);
  }

  static double Value(const SketchObject* o) { return Calc(o)->value.value; }

  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* angle = nullptr;
  SketchObject* plain = nullptr;
};

TEST_F(CalcObjectTest, CreationCompilesTheStripOverTheGivenParents) {
  MakeValues();
  SketchObject* c = Create(kTypeCalculation, "2*$1+$0", {a, plain});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(status, kCreationNew);
  EXPECT_EQ(c->type, kTypeCalculation);
  EXPECT_EQ(c->kind, kKindCalculation);
  // Parents in the order of their first use; the tokens follow.
  EXPECT_EQ(Parents(c), (std::vector<SketchObject*>{plain, a}));
  EXPECT_EQ(TokensOf(c), "2*$0+$1");
  EXPECT_EQ(calc_test::Postfix(Calc(c)->program), "2 $0 * $1 +");
  Obj_Recompute(c, nullptr, 1);
  EXPECT_EQ(c->exists, 1);
  EXPECT_EQ(Calc(c)->value.defined, 1);
  EXPECT_DOUBLE_EQ(Value(c), 2 * Value(plain) + Value(a));
  CheckGraph();

  // A parent the strip never names is not kept; a strip that names none
  // makes a free object.
  SketchObject* d = Create(kTypeCalculation, "$1*$1", {a, angle});
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(Parents(d), (std::vector<SketchObject*>{angle}));
  EXPECT_EQ(TokensOf(d), "$0*$0");
  EXPECT_TRUE(Children(a).size() == 1 && Children(a)[0] == c);
  SketchObject* e = Create(kTypeCalculation, "1+2");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->type, kTypeFree);
  EXPECT_EQ(e->parents, 0u);
  Obj_Recompute(e, nullptr, 1);
  EXPECT_EQ(Value(e), 3);
  CheckGraph();
}

TEST_F(CalcObjectTest, StripsThatDoNotCompileMakeNothing) {
  MakeValues();
  SketchObject* f = Create(kTypeFunction, "x^2", {}, kCalcExprYofX);
  ASSERT_NE(f, nullptr);
  const size_t before = Objects().size();
  struct Case {
    const char* strip;
    std::initializer_list<SketchObject*> parents;
    int32_t form;
  };
  const Case cases[] = {
      {"1+", {a}, kCalcExprCalculation},       // syntax
      {"", {}, kCalcExprCalculation},          // empty
      {"$2+1", {a, b}, kCalcExprCalculation},  // no third reference
      {"@0(2)", {a}, kCalcExprCalculation},    // a call of a value
      {"$0+1", {f}, kCalcExprCalculation},     // a function used as a value
      {"x+1", {}, kCalcExprCalculation},       // a calculation has no variable
      {"{#200D}1)", {}, kCalcExprYofX},        // a word no strip holds
      {"1", {}, kCalcExprTypeCount},           // no such expression type
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strip);
    const int32_t type = k.form == kCalcExprCalculation ? kTypeCalculation : kTypeFunction;
    EXPECT_EQ(Create(type, k.strip, k.parents, k.form), nullptr);
    EXPECT_EQ(Objects().size(), before);
    for (SketchObject* o : {a, b}) EXPECT_TRUE(Children(o).empty());
    EXPECT_TRUE(Children(f).empty());
  }
  CheckGraph();
}

// A parent named twice is kept once, and the tokens that named its second
// place name its first; the compiled order is still that of first use.
TEST_F(CalcObjectTest, RepeatedParentsCollapseWithTheirTokens) {
  MakeValues();
  SketchObject* c = Create(kTypeCalculation, "$1*$2+$0", {a, b, a});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Parents(c), (std::vector<SketchObject*>{b, a}));
  EXPECT_EQ(TokensOf(c), "$0*$1+$1");
  EXPECT_EQ(Children(a), (std::vector<SketchObject*>{c}));
  Obj_Recompute(c, nullptr, 1);
  EXPECT_DOUBLE_EQ(Value(c), Value(b) * Value(a) + Value(a));

  SketchObject* f = Create(kTypeFunction, "$2*x+$0", {plain, a, plain}, kCalcExprYofX);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Parents(f), (std::vector<SketchObject*>{plain}));
  EXPECT_EQ(TokensOf(f), "$0*x+$0");
  CheckGraph();
}

// A derivative's source stays parent 0 whatever its expression names first.
TEST_F(CalcObjectTest, ADerivativeKeepsItsSourceFirst) {
  SketchObject* f = Create(kTypeFunction, "x^2", {}, kCalcExprYofX);
  ASSERT_NE(f, nullptr);
  // A symbolic derivative of x^2 names no call of its source.
  SketchObject* d = Create(kTypeDerivative, "2*x", {f}, kCalcExprYofX);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type, kTypeDerivative);
  EXPECT_EQ(d->objClass, kClassApproxDerivative);
  EXPECT_EQ(Parents(d), (std::vector<SketchObject*>{f}));
  EXPECT_EQ(calc_test::Postfix(Calc(d)->program), "2 x *");
  SketchObject* approximate =
      Create(kTypeDerivative, "(@0(x+0.005)-@0(x-0.005))/0.01", {f}, kCalcExprYofX);
  ASSERT_NE(approximate, nullptr);
  EXPECT_EQ(Parents(approximate), (std::vector<SketchObject*>{f}));
  // A function that is no derivative keeps only what it names.
  SketchObject* g = Create(kTypeFunction, "2*x", {f}, kCalcExprYofX);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->type, kTypeFree);
  EXPECT_EQ(g->parents, 0u);
  CheckGraph();
}

TEST_F(CalcObjectTest, ACalculationsClassFollowsItsUnits) {
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  sketch->prefs.distanceUnit = kGeomDistanceCentimetres;
  MakeValues();
  struct Case {
    const char* strip;  // $0, $1 distances, $2 an angle, $3 plain
    int32_t objClass;
  };
  const Case cases[] = {
      {"$0/$1", kClassNumberMeasure},
      {"$0*$1", kClassAreaMeasure},
      {"$0+$2", kClassNumberMeasure},  // invalid units
      {"sqrt($0*$1)", kClassDistanceMeasure},
      {"$2*2", kClassAngleMeasure},
      {"$0+$1", kClassDistanceMeasure},
      {"$0^2/$1", kClassDistanceMeasure},
      {"$0*$2", kClassNumberMeasure},  // an angle times a length has no class
      {"$3", kClassNumberMeasure},     // a value, not a number
  };
  for (const Case& k : cases) {
    SketchObject* c = Create(kTypeCalculation, k.strip, {a, b, angle, plain});
    ASSERT_NE(c, nullptr) << k.strip;
    EXPECT_EQ(c->objClass, k.objClass) << k.strip;
  }
  // One number with its unit is a parameter of its kind.
  EXPECT_EQ(a->objClass, kClassDistanceParameter);
  EXPECT_EQ(angle->objClass, kClassAngleParameter);
  EXPECT_EQ(plain->objClass, kClassParameter);
  EXPECT_EQ(Create(kTypeCalculation, "2{cm}*3{cm}")->objClass, kClassAreaMeasure);
  EXPECT_EQ(Create(kTypeCalculation, "-1.5")->objClass, kClassParameter);
  // Functions keep the classes of their types.
  EXPECT_EQ(Create(kTypeFunction, "x*$0", {a}, kCalcExprYofX)->objClass, kClassFunction);
}

TEST_F(CalcObjectTest, TheOneNumberFormOfParameters) {
  struct Case {
    const char* strip;  // as a parameter's value is written, and others
    bool single;
  };
  const Case cases[] = {
      {"5", true},
      {"~5", true},
      {"2.5{deg}", true},
      {"~3{cm}", true},
      {"1*10^20", true},
      {"~1*10^~6", true},
      {"5*10^~5", true},  // the exponent shares the
                          // mantissa's constant
      {"2*3^4", false},   // a power of no ten
      {"5+1", false},
      {"5*10^2^2", false},
      {"(5)", true},  // parentheses compile to nothing
      {"p", true},    // a constant like any other
      {"p2", false},  // does not compile: a product needs its "*"
  };
  for (const Case& k : cases) {
    SketchObject* c = Create(kTypeCalculation, k.strip);
    if (!c) {
      EXPECT_FALSE(k.single) << k.strip;
      continue;
    }
    EXPECT_EQ(Param_IsSingleNumber(c), k.single ? 1 : 0)
        << k.strip << ": " << calc_test::Postfix(Calc(c)->program);
  }
  SketchObject* f = Create(kTypeFunction, "5", {}, kCalcExprYofX);
  EXPECT_EQ(Param_IsSingleNumber(f), 0);
  SketchObject* c = Create(kTypeCalculation, "5");
  SketchObject* refers = Create(kTypeCalculation, "$0", {c});
  EXPECT_EQ(Param_IsSingleNumber(refers), 0);
}

// A value written as a parameter's expression: its digits without trailing
// zeros, the sketch's unit, a printed exponent as a power of ten (negative
// exponents, negative values and a two-digit exponent too). Each compiles
// to the one-number form, to the value again and to the parameter class; a
// capacity one token short of the whole form is refused.
TEST_F(CalcObjectTest, ParameterValuesWrittenAsTokens) {
  struct Case {
    double value;
    int32_t objClass;
    int32_t angleUnit;
    const char* strip;
    double shown;  // the value in the sketch's units
  };
  const Case cases[] = {
      {5, kClassParameter, kGeomAngleRadians, "5", 5},
      {2.5, kClassAngleParameter, kGeomAngleDegrees, "2.5{deg}", 2.5},
      {-1.25, kClassParameter, kGeomAngleRadians, "~1.25", -1.25},
      {1e20, kClassParameter, kGeomAngleRadians, "1*10^20", 1e20},
      {1e-5, kClassParameter, kGeomAngleRadians, "1*10^~5", 1e-5},
      {-0.000001, kClassParameter, kGeomAngleRadians, "~1*10^~6", -1e-6},
      {-2.5e-10, kClassParameter, kGeomAngleRadians, "~2.5*10^~10", -2.5e-10},
      {3e-7, kClassAngleParameter, kGeomAngleRadians, "3{rad}*10^~7", 3e-7},
      {1.234567890123456e-300, kClassParameter, kGeomAngleRadians, "1.234567890123456*10^~300",
       1.234567890123456e-300},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strip);
    sketch->prefs.angleUnit = k.angleUnit;
    CalcToken tokens[kParamLongestTokens];
    CalcExpression e{kCalcExprYofX, 0, tokens};
    ASSERT_EQ(Param_BuildTokens(&e, kParamLongestTokens, k.value, k.objClass), 1);
    EXPECT_EQ(e.type, kCalcExprCalculation);
    const std::vector<CalcToken> written(tokens, tokens + e.count);
    EXPECT_EQ(calc_test::StripText(written), k.strip);
    CalcExpression shorter{kCalcExprYofX, 0, tokens};
    EXPECT_EQ(Param_BuildTokens(&shorter, e.count - 1, k.value, k.objClass), 0);
    EXPECT_EQ(shorter.count, 0);
    SketchObject* p = Create(kTypeCalculation, calc_test::StripText(written));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Param_IsSingleNumber(p), 1) << calc_test::Postfix(Calc(p)->program);
    EXPECT_EQ(p->objClass, k.objClass);
    EXPECT_NEAR(Value(p), k.shown, std::abs(k.shown) * 1e-15);
  }
  CalcToken tokens[kParamLongestTokens];
  CalcExpression e{kCalcExprCalculation, 0, tokens};
  EXPECT_EQ(Param_BuildTokens(&e, kParamLongestTokens, NAN, kClassParameter), 0);
  EXPECT_EQ(Param_BuildTokens(&e, kParamLongestTokens, -INFINITY, kClassParameter), 0);
}

// Setting a parameter's value rewrites its expression: it stays a
// parameter of its class for small, negative and huge values; what is no
// parameter or cannot be written is refused and changes nothing.
TEST_F(CalcObjectTest, SettingAParametersValue) {
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  SketchObject* angle = calc_test::Parameter(kClassAngleParameter, 30, {0, 360, 45, 1, 5, 1, 0});
  ASSERT_NE(angle, nullptr);
  for (double v : {1e-5, -2.5, -1e-10, 1e20, 0.0}) {
    SCOPED_TRACE(v);
    const uint32_t counter = angle->changeCounter;
    ASSERT_EQ(Param_SetValue(angle, v, 0), 0);
    EXPECT_EQ(Param_GetValue(angle), v);
    EXPECT_EQ(Param_IsSingleNumber(angle), 1) << TokensOf(angle);
    EXPECT_EQ(angle->objClass, kClassAngleParameter);
    EXPECT_EQ(angle->changeCounter, counter + 1);
    Obj_Recompute(angle, nullptr, 1);
    EXPECT_NEAR(Param_GetValue(angle), v, std::abs(v) * 1e-15);
  }
  EXPECT_EQ(Param_SetValue(angle, NAN, 0), 1);
  EXPECT_EQ(Param_GetValue(angle), 0);
  SketchObject* sum = Create(kTypeCalculation, "1+2");
  EXPECT_EQ(Param_SetValue(sum, 4, 0), 1);
  EXPECT_EQ(TokensOf(sum), "1+2");
}

// Animation settings are brought into their limits, stored in internal
// units and read back in display units.
TEST_F(CalcObjectTest, AnimationSettingsAreBroughtIntoTheirLimits) {
  struct Case {
    ParamAnimationRange given, read;
  };
  const Case cases[] = {
      {{5, 5, 1, 1, 1, 1, 0}, {4, 5, 1, 1, 1, 1, 0}},
      {{8, 2, -2, 1, 1, 0, 0}, {2, 8, 2, 1, 1, 0, 1}},
      {{0, 1, -2, 1, 1, 1, 2}, {0, 1, 2, 1, 1, 1, 2}},
      {{-2e6, 2e6, 0, 1e-6, 0, 1, 3}, {-1e6, 1e6, 1, 0.001, 1, 1, 3}},
      {{0, 1, 1e9, 1e5, -3, 1, 1}, {0, 1, 500000, 3600, 3, 1, 1}},
  };
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  SketchObject* plain = calc_test::Parameter(kClassParameter, 1, {0, 1, 1, 1, 1, 1, 0});
  SketchObject* angle = calc_test::Parameter(kClassAngleParameter, 1, {0, 1, 1, 1, 1, 1, 0});
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(angle, nullptr);
  for (const Case& k : cases) {
    for (SketchObject* p : {plain, angle}) {
      Param_SetAnimationRange(p, k.given);
      ParamAnimationRange r{};
      Param_GetAnimationRange(p, &r.lower, &r.upper, &r.change, &r.period, &r.increment,
                              &r.continuous, &r.direction, 0);
      EXPECT_NEAR(r.lower, k.read.lower, 1e-9);
      EXPECT_NEAR(r.upper, k.read.upper, 1e-9);
      EXPECT_NEAR(r.change, k.read.change, 1e-9);
      EXPECT_EQ(r.period, k.read.period);
      EXPECT_NEAR(r.increment, k.read.increment, 1e-9);
      EXPECT_EQ(r.continuous, k.read.continuous);
      EXPECT_EQ(r.direction, k.read.direction);
    }
  }
  // Internal units: radians.
  Param_SetAnimationRange(angle, {0, 180, 45, 1, 5, 1, 0});
  EXPECT_NEAR(Calc(angle)->parameter.values[kParamUpper], kPi, 1e-12);
  EXPECT_NEAR(Calc(angle)->parameter.values[kParamIncrement], kPi / 36, 1e-12);
}

// A new parameter gets the default animation of its class in internal
// units; one whose block was set keeps it.
TEST_F(CalcObjectTest, NewParametersGetTheirDefaultAnimation) {
  struct Case {
    const char* strip;
    int32_t angleUnit;
    int32_t distanceUnit;
    double lower, upper, change, increment;  // internal units
    uint16_t flags;
  };
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  const double cm = perUnit[kGeomDistanceCentimetres];
  const Case cases[] = {
      {"7", kGeomAngleDegrees, kGeomDistancePixels, -100, 100, 1, 1, 2},
      {"7{cm}", kGeomAngleDegrees, kGeomDistanceCentimetres, 0, 100 * cm, cm, cm, 2},
      {"7{deg}", kGeomAngleDegrees, kGeomDistancePixels, 0, 2 * kPi, kPi / 4, kPi / 36, 0},
      {"7{rad}", kGeomAngleRadians, kGeomDistancePixels, 0, 2 * kPi, kPi / 4, kPi / 36, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.strip);
    sketch->prefs.angleUnit = k.angleUnit;
    sketch->prefs.distanceUnit = k.distanceUnit;
    SketchObject* p = Create(kTypeCalculation, k.strip);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(Param_IsParameter(p), 1);
    const ParameterBlock& block = Calc(p)->parameter;
    EXPECT_EQ(block.flags, k.flags);
    EXPECT_NEAR(block.values[kParamLower], k.lower, 1e-12);
    EXPECT_NEAR(block.values[kParamUpper], k.upper, 1e-9);
    EXPECT_NEAR(block.values[kParamChange], k.change, 1e-12);
    EXPECT_EQ(block.values[kParamPeriod], 1);
    EXPECT_NEAR(block.values[kParamIncrement], k.increment, 1e-12);
  }
  PendingExpression pending = calc_test::Pending("7");
  pending.parameter.flags = 1;
  pending.parameter.values[kParamIncrement] = 0.5;
  pending.parameter.values[kParamUpper] = 9;
  SketchObject* kept = CreateFrom(kTypeCalculation, {}, &pending);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(Calc(kept)->parameter.flags, 1);
  EXPECT_EQ(Calc(kept)->parameter.values[kParamUpper], 9);
  // A calculation that is no parameter keeps a zero block.
  MakeValues();
  SketchObject* c = Create(kTypeCalculation, "$0*2", {a});
  EXPECT_EQ(Calc(c)->parameter.values[kParamUpper], 0);
}

// A calculation made hidden by the system reuses an equal one hidden the
// same way; an equal expression over other parents, or another expression,
// makes a new one.
TEST_F(CalcObjectTest, EqualHiddenCalculationsAreReused) {
  MakeValues();
  auto hidden = [&](const char* strip, std::initializer_list<SketchObject*> parents) {
    PendingExpression pending = calc_test::Pending(strip);
    const CreationDescriptor d = {kTypeCalculation, 0, kHiddenBySystem, kKindCalculation, 1,
                                  kClassValue,      0};
    status = -1;
    return Obj_CreateCore(&d, &pending, List(parents), 0, nullptr, 1, 0, &status, 1);
  };
  SketchObject* c = hidden("$0*2", {a});
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(hidden("$0*2", {a}), c);
  EXPECT_EQ(status, kCreationExisting);
  EXPECT_NE(hidden("$0*3", {a}), c);
  EXPECT_NE(hidden("$0*2", {b}), c);
  // Shown, nothing is reused.
  EXPECT_NE(Create(kTypeCalculation, "$0*2", {a}), c);
  CheckGraph();
}

TEST_F(CalcObjectTest, CopyValueTakesTheValueOfWhatExists) {
  MakeValues();
  SketchObject* c = Create(kTypeCalculation, "$0+1", {plain});
  SketchObject* to = Create(kTypeCalculation, "5");
  Obj_Recompute(c, nullptr, 1);
  Obj_Recompute(to, nullptr, 1);
  Calc_CopyValue(c, to);
  EXPECT_EQ(to->exists, 1);
  EXPECT_EQ(Value(to), Value(c));
  c->exists = 0;
  Obj_KindRecord<CalcObject>(c)->value.value = 99;
  Calc_CopyValue(c, to);
  EXPECT_EQ(to->exists, 0);
  EXPECT_EQ(Value(to), Value(plain) + 1);
}

// Changing a value recomputes what depends on it in construction order: a
// function's compute clears its call cache, so a calculation that calls it
// reads the new value.
TEST_F(CalcObjectTest, DependantsRecomputeAndCallsSeeTheNewFunction) {
  SketchObject* m = Measurement(2);
  SketchObject* f = Create(kTypeFunction, "$0*x", {m}, kCalcExprYofX);
  SketchObject* c = Create(kTypeCalculation, "@0(3)+@0(3)", {f});
  ASSERT_TRUE(f && c);
  for (SketchObject* o : {f, c}) Obj_Recompute(o, nullptr, 1);
  EXPECT_EQ(Value(c), 12);
  EXPECT_EQ(Calc(f)->callCache.valid, 1);
  auto changed = [&] {
    SketchObject* chain = m;
    chain->scratch = nullptr;
    EXPECT_EQ(Obj_CollectAffected(&chain, 1), 3);
    Obj_RecomputeChain(chain, 1, nullptr);
  };
  Obj_KindRecord<MeasureObject>(m)->value.value = 5;
  changed();
  EXPECT_EQ(Value(c), 30);
  // An undefined value leaves what depends on it undefined.
  Obj_KindRecord<MeasureObject>(m)->value.defined = 0;
  changed();
  EXPECT_EQ(Calc(c)->value.defined, 0);
}

// The caption is built once, then kept until the text code clears the
// value-node list's name node; without a list there is nothing to keep it
// by.
TEST_F(CalcObjectTest, AFunctionsCaptionIsBuiltOnce) {
  SketchObject* f = Create(kTypeFunction, "x^2", {}, kCalcExprYofX);
  ASSERT_NE(f, nullptr);
  Label_SetUserText(f, "f", 0);
  // A build lays the box out again: its right edge leaves the mark.
  constexpr int16_t kUnlaid = -30000;
  int32_t relayouts = 0;
  auto recompute = [&] {
    f->bounds.right = kUnlaid;
    Obj_Recompute(f, nullptr, 1);
    if (f->bounds.right != kUnlaid) ++relayouts;
  };
  TextPart& text = Obj_KindRecord<CalcObject>(f)->value.text;
  // The list the text code makes for a function: one word, cleared.
  ObjList_Free(&text.valueNodes);
  ASSERT_TRUE(ObjList_New(1, 1, &text.valueNodes));
  ObjList_Data(text.valueNodes)[0] = nullptr;
  recompute();
  MarkupNode* first = text.caption;
  ASSERT_NE(first, nullptr);
  EXPECT_NE(ObjList_At(text.valueNodes, 0), nullptr);
  std::string markup(Markup_Serialise(first, nullptr, nullptr), '\0');
  Markup_Serialise(first, markup.data(), nullptr);
  EXPECT_NE(markup.find("f"), std::string::npos) << markup;
  EXPECT_NE(markup.find(" = "), std::string::npos) << markup;
  EXPECT_NE(markup.find("x"), std::string::npos) << markup;
  for (int i = 0; i < 3; ++i) recompute();
  EXPECT_EQ(text.caption, first);
  EXPECT_EQ(relayouts, 1);
  // The text code resets the list: the next compute builds it again.
  ObjList_Data(text.valueNodes)[0] = nullptr;
  recompute();
  EXPECT_EQ(relayouts, 2);
  EXPECT_NE(ObjList_At(text.valueNodes, 0), nullptr);
  // While the caption is being rebuilt nothing starts another.
  ObjList_Data(text.valueNodes)[0] = nullptr;
  text.deferred = 1;
  recompute();
  EXPECT_EQ(relayouts, 2);
  text.deferred = 0;
  ObjList_Free(&text.valueNodes);
  recompute();
  recompute();
  EXPECT_EQ(relayouts, 4);
}

// While a tool is read, a free object keeps the class it stored; what is
// built on parents takes its units' class as always.
TEST_F(CalcObjectTest, ReadingKeepsTheStoredClassOfFreeObjects) {
  MakeValues();
  sketch->activity = kSketchActivityReading2;
  PendingExpression pending = calc_test::Pending("0");
  const CreationDescriptor d = {
      kTypeFree, 0, kHiddenShown, kKindCalculation, 1, kClassDistanceMeasure, 0};
  ObjCreationStatus created = -1;
  SketchObject* stored = Obj_CreateFromDescriptor(&d, &pending, 0, 0, nullptr, &created, 0);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->objClass, kClassDistanceMeasure);
  SketchObject* built = Create(kTypeCalculation, "$0*$1", {a, b});
  ASSERT_NE(built, nullptr);
  EXPECT_EQ(built->objClass, kClassAreaMeasure);
  sketch->activity = kSketchActivityNormal;
  pending = calc_test::Pending("0");
  SketchObject* made = Obj_CreateFromDescriptor(&d, &pending, 0, 0, nullptr, &created, 0);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->objClass, kClassParameter);
}

// The expression of the single number 0, which the reader gives objects
// that stood for values in older tools, names the object by its own label.
TEST_F(CalcObjectTest, ZeroExpressions) {
  for (int32_t form : {kCalcExprCalculation, kCalcExprRofTheta}) {
    SCOPED_TRACE(form);
    PendingExpression pending;
    int64_t failures = ForEachFailingAllocation(
        [] {}, [&] { return Calc_InitZeroExpression(&pending, form) ? 0 : kErrOutOfMemory; },
        [&](int32_t) {
          EXPECT_EQ(pending.tokens, nullptr);
          EXPECT_EQ(pending.value.caption.tree, nullptr);
        });
    // The token and the empty caption of the value part.
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(pending.expressionType, form);
    EXPECT_EQ(pending.tokenCount, 1);
    EXPECT_EQ(pending.tokens[0], kCalcTokenDigit0);
    EXPECT_EQ(pending.value.captionMode, 3);
    const int32_t type = form == kCalcExprCalculation ? kTypeCalculation : kTypeFunction;
    SketchObject* o = CreateFrom(type, {}, &pending);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(calc_test::Postfix(Calc(o)->program), "0");
    EXPECT_EQ(Calc(o)->value.captionMode, 3);
    EXPECT_EQ(o->objClass, form == kCalcExprCalculation ? kClassParameter : kClassFunction);
  }
}

// Every allocation of creation failing in turn leaves the sketch, its
// object lists and the heap as they were, with or without an undo record.
TEST_F(CalcObjectTest, CreationOutOfMemoryLeavesNothingBehind) {
  MakeValues();
  SketchObject* f = Create(kTypeFunction, "$0*x", {plain}, kCalcExprYofX);
  ASSERT_NE(f, nullptr);
  // Free cells of the list pool and the cells of the parents' children
  // lists, which creation may make and keep: a list left behind by the
  // creation would take some.
  auto freeCells = [&] {
    const ObjListCell* cells = ObjListPool_Cells(ObjListPool_Current());
    uint64_t total = 0;
    for (uint64_t run = cells[0]; run; run = cells[run]) total += cells[run + 1] + 1;
    for (SketchObject* o : {a, f}) {
      if (o->children) total += ObjList_GetCount(o->children, nullptr) + 1u;
    }
    return total;
  };
  for (int recordUndo : {0, 1}) {
    SCOPED_TRACE(recordUndo ? "with undo" : "without undo");
    const size_t objects = Objects().size();
    const size_t childrenOfA = Children(a).size();
    const size_t childrenOfF = Children(f).size();
    const int groups = UndoGroups();
    PendingExpression pending{};
    ObjList parents = 0;
    uint64_t poolFree = 0;
    SketchObject* made = nullptr;
    const int64_t failures = ForEachFailingAllocation(
        [&] {
          pending = calc_test::Pending("$2*@1(sin($0))+$0");
          poolFree = freeCells();
          parents = List({a, f, a});
        },
        [&] {
          status = -1;
          made = Obj_Create(kTypeCalculation, &pending, parents, 0, 1, recordUndo, &status);
          return made ? 0 : kErrOutOfMemory;
        },
        [&](int32_t) {
          EXPECT_EQ(pending.tokens, nullptr);
          EXPECT_EQ(Objects().size(), objects);
          EXPECT_EQ(Children(a).size(), childrenOfA);
          EXPECT_EQ(Children(f).size(), childrenOfF);
          EXPECT_EQ(UndoGroups(), groups);
          EXPECT_EQ(freeCells(), poolFree);
          CheckGraph();
        });
    EXPECT_GE(failures, 3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Parents(made), (std::vector<SketchObject*>{a, f}));
    EXPECT_EQ(UndoGroups(), groups + recordUndo);
    Obj_Recompute(made, nullptr, 1);
    EXPECT_EQ(Calc(made)->value.defined, 1);
  }
}

}  // namespace
