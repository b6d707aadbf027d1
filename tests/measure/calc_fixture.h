// Calculator expressions in a real sketch: token strips written in a short
// text form, value objects and function objects to refer to, and programs
// read back as postfix text.
//
// Strip text: digits . ( ) + - * / ^ are their tokens; p pi, e e, x the
// variable, ~ the unary minus token; $i the value of reference i, @i( a call
// of reference i; a function name with its "(" ("sin(", "sqrt(", ...);
// {rad} {deg} {deg2} {px} {cm} {in} the unit marks; {#hhhh} any token code.
//
// Postfix text: words separated by blanks; plain constants by value (%.17g),
// x for a function's variable, a:v and d:v for angle and distance constants,
// $k a value and @k a call of parent k, + - * / ^ neg and function names.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/model/kind_records.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/parameters.h"
#include "tests/engine/graph/obj_fixture.h"

namespace calc_test {

inline const char* const kFunctionNames[kCalcFunctionCount] = {
    "sin",  "cos", "tan", "arcsin", "arccos", "arctan", "abs",
    "sqrt", "ln",  "log", "sgn",    "round",  "trunc"};

inline std::vector<CalcToken> Strip(const std::string& text) {
  struct Unit {
    const char* name;
    CalcToken token;
  };
  static const Unit kUnits[] = {
      {"{rad}", kCalcTokenRadians},    {"{deg2}", kCalcTokenDegreesWritten},
      {"{deg}", kCalcTokenDegrees},    {"{px}", kCalcTokenPixels},
      {"{cm}", kCalcTokenCentimetres}, {"{in}", kCalcTokenInches},
  };
  std::vector<CalcToken> tokens;
  size_t i = 0;
  auto starts = [&](const char* s) { return text.compare(i, std::strlen(s), s) == 0; };
  while (i < text.size()) {
    const char c = text[i];
    bool done = false;
    for (const Unit& u : kUnits) {
      if (!done && starts(u.name)) {
        tokens.push_back(u.token);
        i += std::strlen(u.name);
        done = true;
      }
    }
    for (int32_t f = 0; f < kCalcFunctionCount && !done; ++f) {
      const std::string name = std::string(kFunctionNames[f]) + "(";
      if (starts(name.c_str())) {
        tokens.push_back(Calc_FunctionToken(f));
        i += name.size();
        done = true;
      }
    }
    if (done) continue;
    if (c >= '0' && c <= '9') {
      tokens.push_back(static_cast<CalcToken>(kCalcTokenDigit0 + (c - '0')));
    } else if (const char* op = std::strchr("+-*/^", c)) {
      tokens.push_back(Calc_OperatorToken(static_cast<int32_t>(op - "+-*/^")));
    } else if (c == '~') {
      tokens.push_back(Calc_OperatorToken(kCalcOpNegate));
    } else if (c == '.') {
      tokens.push_back(kCalcTokenPoint);
    } else if (c == '(') {
      tokens.push_back(kCalcTokenOpen);
    } else if (c == ')') {
      tokens.push_back(kCalcTokenClose);
    } else if (c == 'p') {
      tokens.push_back(kCalcTokenPi);
    } else if (c == 'e') {
      tokens.push_back(kCalcTokenE);
    } else if (c == 'x') {
      tokens.push_back(kCalcTokenVariable);
    } else if (c == '$' || c == '@') {
      const CalcToken base = c == '$' ? kCalcTokenValue : kCalcTokenCall;
      tokens.push_back(static_cast<CalcToken>(base + (text[i + 1] - '0')));
      i += c == '@' ? 2 : 1;  // a call carries its "("
    } else if (starts("{#")) {
      tokens.push_back(static_cast<CalcToken>(std::stoul(text.substr(i + 2, 4), nullptr, 16)));
      i += 6;
    } else {
      ADD_FAILURE() << "unknown strip character in " << text;
    }
    ++i;
  }
  return tokens;
}

// The strip text of tokens (value and call tokens with their indices).
inline std::string StripText(const std::vector<CalcToken>& tokens) {
  std::string text;
  for (CalcToken t : tokens) {
    const CalcToken cls = t & kCalcClassMask;
    const int32_t index = t & kCalcIndexMask;
    if (t <= kCalcTokenDigit9) {
      text += static_cast<char>('0' + t);
    } else if (cls == kCalcTokenValue) {
      text += "$" + std::to_string(index);
    } else if (cls == kCalcTokenCall) {
      text += "@" + std::to_string(index) + "(";
    } else if (cls == kCalcTokenFunction) {
      text += std::string(kFunctionNames[index]) + "(";
    } else if (cls == kCalcTokenOperator) {
      text += "+-*/^~"[index];
    } else if (t >= kCalcTokenRadians && t <= kCalcTokenDegreesWritten) {
      const char* units[] = {"{rad}", "{deg}", "{deg2}"};
      text += units[t - kCalcTokenRadians];
    } else if (t >= kCalcTokenPixels && t <= kCalcTokenInches) {
      const char* units[] = {"{px}", "{cm}", "{in}"};
      text += units[t - kCalcTokenPixels];
    } else {
      const char* names[] = {".", "(", ")", "p", "e", "x"};
      text += t >= kCalcTokenPoint && t <= kCalcTokenVariable ? names[t - kCalcTokenPoint] : "?";
    }
  }
  return text;
}

inline std::string Number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

inline std::string Postfix(const CalcProgram& program) {
  std::string text;
  for (int32_t w = 0; w < program.wordCount; ++w) {
    const CalcToken word = program.words[w];
    const int32_t i = word & kCalcIndexMask;
    if (!text.empty()) text += ' ';
    switch (word & kCalcClassMask) {
      case kCalcWordConstant:
        text += i < program.reservedConstants ? "x" : Number(program.constants[i]);
        break;
      case kCalcWordAngle:
        text += "a:" + Number(program.constants[i]);
        break;
      case kCalcWordDistance:
        text += "d:" + Number(program.constants[i]);
        break;
      case kCalcWordValue:
        text += "$" + std::to_string(i);
        break;
      case kCalcWordCall:
        text += "@" + std::to_string(i);
        break;
      case kCalcWordOperator: {
        const char* names[] = {"+", "-", "*", "/", "^", "neg"};
        text += i < kCalcOpCount ? names[i] : "?";
        break;
      }
      case kCalcWordFunction:
        text += i < kCalcFunctionCount ? kFunctionNames[i] : "?";
        break;
      default:
        text += "?";
    }
  }
  return text;
}

// A pending expression of the strip (its tokens from the engine's
// allocator) with the value part of a new value object, as object creation
// takes it.
inline PendingExpression Pending(const std::string& strip, int32_t form = kCalcExprCalculation) {
  PendingExpression pending{};
  EXPECT_EQ(Measure_DefaultPendingValue(&pending.value, kMeasureCalculation), 1);
  const std::vector<CalcToken> tokens = Strip(strip);
  pending.expressionType = form;
  pending.tokenCount = static_cast<int32_t>(tokens.size());
  pending.tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * tokens.size() + 1, 0));
  if (!tokens.empty()) {
    std::memcpy(pending.tokens, tokens.data(), sizeof(CalcToken) * tokens.size());
  }
  return pending;
}

// An object of the type made by object creation from the strip, whose
// value and call tokens name positions in `parents` (which creation takes);
// null when creation refuses.
inline SketchObject* Create(int32_t type, const std::string& strip, ObjList parents, int32_t form,
                            ObjCreationStatus* status, int recordUndo = 0) {
  PendingExpression pending = Pending(strip, form);
  *status = -1;
  return Obj_Create(type, &pending, parents, 0, 1, recordUndo, status);
}

// A parameter of the class holding the value (the sketch's units), made
// as New Parameter makes one, with the animation settings in display units
// (internal units, stored as they are, with `internal`); null when creation
// refuses.
inline SketchObject* Parameter(int32_t objClass, double value, const ParamAnimationRange& range,
                               bool internal = false) {
  CalcToken tokens[kParamLongestTokens];
  CalcExpression e{kCalcExprCalculation, 0, tokens};
  if (!Param_BuildTokens(&e, kParamLongestTokens, value, objClass)) return nullptr;
  ObjCreationStatus status = -1;
  SketchObject* p =
      Create(kTypeCalculation, StripText(std::vector<CalcToken>(tokens, tokens + e.count)), 0,
             kCalcExprCalculation, &status);
  if (p && !internal) Param_SetAnimationRange(p, range);
  if (p && internal) {
    ParameterBlock& block = Obj_KindRecord<CalcObject>(p)->parameter;
    block.values[kParamLower] = range.lower;
    block.values[kParamUpper] = range.upper;
    block.values[kParamChange] = range.change;
    block.values[kParamPeriod] = range.period;
    block.values[kParamIncrement] = range.increment;
    block.flags = static_cast<uint16_t>((range.direction & kParamDirectionMask) |
                                        (range.continuous ? 0 : kParamDiscrete));
  }
  return p;
}

}  // namespace calc_test

// A sketch with value and function objects, measuring in radians and
// pixels unless a test says otherwise. Programs that tests give objects are
// freed before the sketch is. Objects are made either directly (a program
// compiled into an object the way a document reader makes a free one) or
// through object creation from a pending expression, as the program makes
// them.
class CalcTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    sketch->prefs.angleUnit = kGeomAngleRadians;
    sketch->prefs.distanceUnit = kGeomDistancePixels;
  }
  void TearDown() override {
    FreeCompiled();
    for (SketchObject* o = sketch ? sketch->firstObject : nullptr; o; o = o->next) {
      if (o->kind == kKindCalculation) Calc_FreeProgram(&Obj_KindRecord<CalcObject>(o)->program);
    }
    ObjTest::TearDown();
  }

  // A measurement with a value, defined or not.
  SketchObject* Measurement(double value, int32_t defined = 1) {
    SketchObject* o = Object(kKindMeasurement, kClassDistanceMeasure);
    if (!o) return nullptr;
    Obj_KindRecord<MeasureObject>(o)->value.value = value;
    Obj_KindRecord<MeasureObject>(o)->value.defined = defined;
    return o;
  }

  // A calculation with the value given and the program of the strip, which
  // refers to `references` (so that its units are those of the strip).
  SketchObject* Calculation(double value, const std::string& strip,
                            std::initializer_list<SketchObject*> references = {}) {
    SketchObject* o = Object(kKindCalculation, kClassValue);
    if (!o) return nullptr;
    CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    calc->expressionType = kCalcExprCalculation;
    calc->value.value = value;
    calc->value.defined = 1;
    Define(o, strip, references);
    return o;
  }

  // A function of the form (y = f(x) by default) defined by the strip.
  SketchObject* Function(const std::string& strip,
                         std::initializer_list<SketchObject*> references = {},
                         int32_t form = kCalcExprYofX) {
    SketchObject* o = Object(kKindCalculation, kClassFunction);
    if (!o) return nullptr;
    Obj_KindRecord<CalcObject>(o)->expressionType = form;
    Define(o, strip, references);
    return o;
  }

  // Compiles the strip into the object's program and gives the object the
  // parents it names.
  void Define(SketchObject* o, const std::string& strip,
              std::initializer_list<SketchObject*> references) {
    CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    std::vector<CalcToken> tokens = calc_test::Strip(strip);
    CalcExpression e = {calc->expressionType, static_cast<int32_t>(tokens.size()), tokens.data()};
    ObjList refs = List(references);
    ObjList parents = 0;
    int32_t position = -1;
    ASSERT_EQ(Calc_Compile(&e, refs, nullptr, &calc->program, &parents, &position), kCalcErrNone)
        << strip << " at " << position;
    ObjList_Free(&refs);
    ASSERT_TRUE(Obj_AttachParents(o, parents));
  }

  // calc_test::Create with the fixture's status.
  SketchObject* Create(int32_t type, const std::string& strip,
                       std::initializer_list<SketchObject*> parents = {},
                       int32_t form = kCalcExprCalculation, int recordUndo = 0) {
    return calc_test::Create(type, strip, List(parents), form, &status, recordUndo);
  }
  SketchObject* CreateFrom(int32_t type, std::initializer_list<SketchObject*> parents,
                           PendingExpression* pending, int recordUndo = 0) {
    status = -1;
    return Obj_Create(type, pending, List(parents), 0, 1, recordUndo, &status);
  }

  // The object's tokens in strip text.
  static std::string TokensOf(const SketchObject* o) {
    const CalcObject* calc = Obj_KindRecord<CalcObject>(o);
    return calc_test::StripText(
        std::vector<CalcToken>(calc->tokens, calc->tokens + calc->tokenCount));
  }
  static const CalcObject* Calc(const SketchObject* o) { return Obj_KindRecord<CalcObject>(o); }

  struct Compiled {
    int32_t error = -1;
    int32_t position = -1;
    CalcProgram program{};
    ObjList parents = 0;
    std::vector<CalcToken> tokens;  // after compiling (renumbered on success)
  };

  // Compiles in building mode; the result's program and parents are freed
  // with the fixture.
  Compiled& Compile(const std::string& strip, int32_t type = kCalcExprCalculation,
                    std::initializer_list<SketchObject*> references = {},
                    SketchObject* firstParent = nullptr) {
    compiled_.emplace_back();
    Compiled& c = compiled_.back();
    c.tokens = calc_test::Strip(strip);
    CalcExpression e = {type, static_cast<int32_t>(c.tokens.size()), c.tokens.data()};
    ObjList refs = List(references);
    c.error = Calc_Compile(&e, refs, firstParent, &c.program, &c.parents, &c.position);
    ObjList_Free(&refs);
    return c;
  }

  // The syntax check (no outputs): its error and position.
  static std::pair<int32_t, int32_t> Check(const std::string& strip,
                                           int32_t type = kCalcExprCalculation) {
    std::vector<CalcToken> tokens = calc_test::Strip(strip);
    CalcExpression e = {type, static_cast<int32_t>(tokens.size()), tokens.data()};
    int32_t position = -1;
    const int32_t error = Calc_Compile(&e, 0, nullptr, nullptr, nullptr, &position);
    return {error, position};
  }

  // Compiles and evaluates a calculation over the parents the compiler
  // built: 1 with *value when defined.
  int32_t Evaluate(const std::string& strip, double* value,
                   std::initializer_list<SketchObject*> references = {}) {
    Compiled& c = Compile(strip, kCalcExprCalculation, references);
    EXPECT_EQ(c.error, kCalcErrNone) << strip << " at " << c.position;
    if (c.error != kCalcErrNone) return -1;
    uint16_t n = 0;
    auto* parents = reinterpret_cast<SketchObject**>(ObjList_Items(c.parents, &n));
    return Calc_Evaluate(&c.program, parents, n, value);
  }

  std::vector<SketchObject*> ParentsOf(const Compiled& c) const {
    uint16_t n = 0;
    auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(c.parents, &n));
    return std::vector<SketchObject*>(items, items + n);
  }

  void FreeCompiled() {
    for (Compiled& c : compiled_) {
      Calc_FreeProgram(&c.program);
      ObjList_Free(&c.parents);
    }
    compiled_.clear();
  }

 private:
  std::deque<Compiled> compiled_;
};
