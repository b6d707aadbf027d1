// The evaluator, a stack machine over the postfix words, and the unit pass,
// the same machine over unit triples.
#include <cassert>
#include <cmath>
#include <cstdint>

#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/values/measure.h"

namespace {

// The display units values are in, read once per evaluation.
struct EvalUnits {
  int32_t angle;
  int32_t distance;
  double pixelsPerUnit[kGeomDistanceUnitCount];
};

// The current sketch's units win over the global preferences, but the resolution comes from the
// global ones either way. Calc_Evaluate builds this once and passes it down, so nested function
// calls work in the same units as their caller.
EvalUnits CurrentUnits() {
  const DisplayPrefs& display = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  EvalUnits units{display.angleUnit, display.distanceUnit, {}};
  Geom_PixelsPerUnit(g_Prefs.resolution, units.pixelsPerUnit);
  return units;
}

// Relies on the expression types for functions being numbered from 0 up to, but not including,
// kCalcExprCalculation. A plain calculation therefore has a value but cannot be called.
bool IsFunctionObject(const SketchObject* object) {
  if (!object || object->kind != kKindCalculation) return false;
  const int32_t type = Obj_KindRecord<CalcObject>(object)->expressionType;
  return type >= 0 && type < kCalcExprCalculation;
}

// The value of a value object that exists and is defined.
bool ValueOf(const SketchObject* object, double* value) {
  if (!object || !object->exists) return false;
  const ValuePart* part = nullptr;
  if (object->kind == kKindMeasurement) part = &Obj_KindRecord<MeasureObject>(object)->value;
  if (object->kind == kKindCalculation) part = &Obj_KindRecord<CalcObject>(object)->value;
  if (!part || !part->defined) return false;
  *value = part->value;
  return true;
}

// Infinity equals its own floor and passes; NaN does not.
bool IsInteger(double value) {
  return value == std::floor(value);
}

// Declared ahead because Run and CallFunction call each other: a function's expression may itself
// call functions.
bool Run(const CalcProgram* program, SketchObject* const* parents, uint32_t parentCount,
         const EvalUnits& units, double* result);

// f(x) for a function object, through its call cache: an argument equal to
// the last one answers the last result without running the program again.
bool CallFunction(SketchObject* function, double x, const EvalUnits& units, double* result) {
  if (!IsFunctionObject(function) || !function->exists) return false;
  CalcObject* f = Obj_KindRecord<CalcObject>(function);
  FunctionCallCache& cache = f->callCache;
  // An undefined result is cached too, so a failing argument is not run again.
  // Calc_ComputeFunction empties the cache, which is what lets a recomputed function give a new
  // answer for an unchanged argument.
  if (!cache.valid || cache.lastArgument != x) {
    CalcProgram& program = f->program;
    // Constant 0 is the slot reserved for the variable, and each run overwrites it with the
    // argument. A program without that slot cannot be called.
    if (program.reservedConstants < 1 || program.constantCount < 1) return false;
    cache.valid = 1;
    cache.lastArgument = x;
    program.constants[0] = x;
    uint16_t count = 0;
    // Word indexes in a program refer to the parents of the object that owns it, so the function
    // runs with its own parents and not the caller's.
    SketchObject** own = Obj_Parents(function, &count);
    double value = 0;
    cache.resultDefined = Run(&program, own, count, units, &value) ? 1 : 0;
    cache.result = value;
  }
  if (!cache.resultDefined) return false;
  *result = cache.result;
  return true;
}

// The right operand is on top of the stack. A binary operator replaces two entries with one: with
// 7 and 2 stacked, minus takes a = 7 and b = 2 and leaves 5. On false the depth is unchanged and
// Run gives up the whole evaluation.
bool ApplyOperator(int32_t op, double* stack, int32_t* depth) {
  if (op == kCalcOpNegate) {
    if (*depth < 1) return false;
    stack[*depth - 1] = -stack[*depth - 1];
    return true;
  }
  if (*depth < 2) return false;
  const double a = stack[*depth - 2];
  const double b = stack[*depth - 1];
  double r = 0;
  switch (op) {
    case kCalcOpPlus:
      r = a + b;
      break;
    case kCalcOpMinus:
      r = a - b;
      break;
    case kCalcOpTimes:
      r = a * b;
      break;
    case kCalcOpDivide:
      r = a / b;
      break;
    case kCalcOpPower:
      // std::pow yields NaN for a negative base with a fractional exponent, so only that case goes
      // to the odd root search. (-2)^3 is -8 directly, (-8)^(1/3) is -2 through the search, and
      // (-4)^0.5 is undefined.
      if (a >= 0 || IsInteger(b)) {
        r = std::pow(a, b);
      } else if (!Calc_PowerOddRoot(a, b, &r)) {
        return false;
      }
      break;
    default:
      return false;
  }
  --*depth;
  stack[*depth - 1] = r;
  return true;
}

// Replaces the argument in place. Trigonometric functions read their argument in the display angle
// unit and the inverse ones answer in it, so both must convert around the radians of the standard
// library.
bool ApplyFunction(int32_t function, const EvalUnits& units, double* x) {
  const double v = *x;
  switch (function) {
    case kCalcFnSin:
      *x = std::sin(Geom_AngleToRadians(v, units.angle));
      return true;
    case kCalcFnCos:
      *x = std::cos(Geom_AngleToRadians(v, units.angle));
      return true;
    case kCalcFnTan:
      *x = std::tan(Geom_AngleToRadians(v, units.angle));
      return true;
    // Arguments outside -1 to 1 still return true here; the NaN they produce is caught by the
    // check at the end of each step in Run. The same holds for arccos.
    case kCalcFnArcsin:
      *x = Geom_ToSketchAngleUnit(std::asin(v), 1, units.angle);
      return true;
    case kCalcFnArccos:
      *x = Geom_ToSketchAngleUnit(std::acos(v), 1, units.angle);
      return true;
    case kCalcFnArctan:
      *x = Geom_ToSketchAngleUnit(std::atan2(v, 1.0), 1, units.angle);
      return true;
    case kCalcFnAbs:
      *x = std::fabs(v);
      return true;
    case kCalcFnSqrt:
      *x = std::sqrt(v);
      return v >= 0;
    case kCalcFnLn:
      *x = std::log(v);
      return v >= 0;
    case kCalcFnLog:
      *x = std::log10(v);
      return v >= 0;
    case kCalcFnSgn:
      // Zero matches neither test and stays as it is.
      if (v > 0) *x = 1;
      if (v < 0) *x = -1;
      return true;
    // Halves go up, not away from zero: 2.5 gives 3 and -2.5 gives -2.
    case kCalcFnRound:
      *x = std::floor(v + 0.5);
      return true;
    // Cuts toward zero by flooring the magnitude: -2.7 becomes -floor(2.7), which is -2.
    case kCalcFnTrunc:
      *x = v >= 0 ? std::floor(v) : -std::floor(-v);
      return true;
    default:
      return false;
  }
}

// Operands are pushed, and operators, functions and calls replace the top entries with their
// result. For 2 * (3 + 4) the words push 2, 3, 4, plus leaves 2, 7 and times leaves 14. The first
// undefined step ends the run, and result is then not written.
bool Run(const CalcProgram* program, SketchObject* const* parents, uint32_t parentCount,
         const EvalUnits& units, double* result) {
  double stack[kCalcStackSize];
  int32_t depth = 0;
  for (int32_t w = 0; w < program->wordCount; ++w) {
    const CalcToken word = program->words[w];
    const int32_t i = word & kCalcIndexMask;
    const CalcToken cls = word & kCalcClassMask;
    const bool pushes = cls == kCalcWordConstant || cls == kCalcWordAngle ||
                        cls == kCalcWordDistance || cls == kCalcWordValue;
    if (pushes) {
      // The compiler's depth limit keeps its programs within the stack.
      assert(depth < kCalcStackSize);
      if (depth == kCalcStackSize) return false;
    }
    bool ok = true;
    switch (cls) {
      case kCalcWordConstant:
      case kCalcWordAngle:
      case kCalcWordDistance: {
        if (i >= program->constantCount) return false;
        double v = program->constants[i];
        // Angle constants are kept in radians, like the result of std::asin above, and converted
        // only here, so a change of display unit needs no new compilation.
        if (cls == kCalcWordAngle) v = Geom_ToSketchAngleUnit(v, 1, units.angle);
        if (cls == kCalcWordDistance) {
          v = Geom_ToSketchDistanceUnit(v, units.distance, units.pixelsPerUnit);
        }
        stack[depth++] = v;
        break;
      }
      case kCalcWordValue:
        // ValueOf writes straight into the next free slot. The depth grows even on failure, which
        // does no harm because the run then ends before the slot is read.
        ok = static_cast<uint32_t>(i) < parentCount && ValueOf(parents[i], &stack[depth]);
        ++depth;
        break;
      case kCalcWordCall:
        // The argument is passed by value and the result goes back into the same slot, so a call
        // leaves the depth unchanged.
        ok = depth > 0 && static_cast<uint32_t>(i) < parentCount &&
             CallFunction(parents[i], stack[depth - 1], units, &stack[depth - 1]);
        break;
      case kCalcWordOperator:
        ok = ApplyOperator(i, stack, &depth);
        break;
      case kCalcWordFunction:
        ok = depth > 0 && ApplyFunction(i, units, &stack[depth - 1]);
        break;
      default:
        ok = false;
    }
    // A value that is not a number is undefined at once, so that no later
    // step (a power 0, say) turns it back into a number.
    if (!ok || std::isnan(stack[depth - 1])) return false;
  }
  if (depth < 1) return false;
  *result = stack[depth - 1];
  return true;
}

// ------------------------------------------------------------ units

// Exponents stay within what a constant exponent may scale them by; beyond
// that the dimension is invalid rather than overflowing.
constexpr int64_t kExponentLimit = 1073741823;

// Takes 64-bit exponents so that sums and products can be formed first and range-checked before
// they are narrowed.
UnitTriple Triple(int64_t angle, int64_t length, bool invalid) {
  if (angle > kExponentLimit || angle < -kExponentLimit || length > kExponentLimit ||
      length < -kExponentLimit) {
    return {0, 0, 1};
  }
  return {static_cast<int32_t>(angle), static_cast<int32_t>(length), invalid ? 1 : 0};
}

constexpr UnitTriple kUnitless = {0, 0, 0};
constexpr UnitTriple kAngle = {1, 0, 0};
constexpr UnitTriple kInvalid = {0, 0, 1};

bool HasUnit(const UnitTriple& t) {
  return t.angle != 0 || t.length != 0;
}

UnitTriple ParentUnits(const SketchObject* object) {
  if (!object) return kInvalid;
  UnitTriple t{};
  Measure_UnitDimensions(object, &t.length, &t.angle, &t.invalid);
  return t;
}

// The integer a constant word holds, as an exponent; false for any other
// word, and for the variable of a function, whose value is not the
// program's.
bool ConstantExponent(const CalcProgram* program, int32_t w, int64_t* k) {
  if (w < 0) return false;
  const CalcToken word = program->words[w];
  const int32_t i = word & kCalcIndexMask;
  // Indexes below reservedConstants belong to the variable, whose slot holds whatever the last
  // call put there.
  if ((word & kCalcClassMask) != kCalcWordConstant || i < program->reservedConstants ||
      i >= program->constantCount) {
    return false;
  }
  const double v = program->constants[i];
  // The range test also rejects infinity, which IsInteger accepts, and keeps the cast below within
  // range.
  if (!IsInteger(v) || !(std::fabs(v) < static_cast<double>(kExponentLimit))) return false;
  *k = static_cast<int64_t>(v);
  return true;
}

UnitTriple BinaryUnits(const CalcProgram* program, int32_t w, int32_t op, const UnitTriple& a,
                       const UnitTriple& b) {
  const bool invalid = a.invalid || b.invalid;
  switch (op) {
    case kCalcOpPlus:
    case kCalcOpMinus:
      // A sum needs equal dimensions on both sides. Adding a distance to an angle keeps the left
      // side's exponents but is marked invalid.
      return {a.angle, a.length, invalid || a.angle != b.angle || a.length != b.length ? 1 : 0};
    case kCalcOpTimes:
      return Triple(int64_t{a.angle} + b.angle, int64_t{a.length} + b.length, invalid);
    case kCalcOpDivide:
      return Triple(int64_t{a.angle} - b.angle, int64_t{a.length} - b.length, invalid);
    case kCalcOpPower: {
      int64_t k = 0;
      // In postfix order a constant exponent is the word just before the operator. A distance {0,
      // 1} squared gives {0, 2}, the dimension Calc_ClassFromUnits takes for an area.
      if (ConstantExponent(program, w - 1, &k)) {
        return Triple(a.angle * k, a.length * k, a.invalid != 0);
      }
      // Without a known integer exponent the resulting dimension cannot be told, so both base and
      // exponent must be unitless.
      if (HasUnit(a) || a.invalid) return kInvalid;
      return {0, 0, HasUnit(b) || b.invalid ? 1 : 0};
    }
    default:
      return kInvalid;
  }
}

UnitTriple FunctionUnits(int32_t function, UnitTriple t) {
  switch (function) {
    case kCalcFnAbs:
    case kCalcFnRound:
    case kCalcFnTrunc:
      return t;
    case kCalcFnSin:
    case kCalcFnCos:
    case kCalcFnTan:
    // The result is a plain number whatever the argument's units, even when these are invalid.
    case kCalcFnSgn:
      return kUnitless;
    case kCalcFnArcsin:
    case kCalcFnArccos:
    case kCalcFnArctan:
      return kAngle;
    case kCalcFnSqrt:
      // Only even exponents can be halved: the root of an area {0, 2} is a distance {0, 1}, while
      // the root of a distance is invalid.
      if (t.angle % 2 != 0 || t.length % 2 != 0) {
        t.invalid = 1;
        return t;
      }
      return {t.angle / 2, t.length / 2, t.invalid};
    case kCalcFnLn:
    case kCalcFnLog:
      if (HasUnit(t)) t.invalid = 1;
      return t;
    default:
      return kInvalid;
  }
}

}  // namespace

// Returns 1 when defined. On 0, value is left untouched, so callers must test the return before
// using it.
int32_t Calc_Evaluate(const CalcProgram* program, SketchObject* const* parents,
                      uint32_t parentCount, double* value) {
  if (!program->words) return 0;
  double result = 0;
  if (!Run(program, parents, parentCount, CurrentUnits(), &result)) return 0;
  *value = result;
  return 1;
}

// Expects a negative base. It looks for an odd denominator d from 3 to 11 that makes d * exponent
// a whole number n, then gives the power of the magnitude a minus sign when n is odd. For base -8,
// exponent 1/3 finds n = 1 and gives -2; exponent 2/3 finds n = 2 and gives 4. Exponent 0.5 finds
// none and returns 0.
int32_t Calc_PowerOddRoot(double base, double exponent, double* result) {
  for (int32_t d = 3; d <= 11; d += 2) {
    // The shift lets a product that rounding left just under a whole number still floor to it; the
    // test below then accepts about 1e-13 on either side.
    const double t = std::fabs(d * exponent) + 1e-13;
    const double n = std::floor(t);
    if (t - n <= 2e-13) {
      const double r = std::pow(-base, exponent);
      *result = std::fmod(n, 2) != 0 ? -r : r;
      return 1;
    }
  }
  return 0;
}

// Follows the same words as Run with dimensions instead of values, and stores the outcome in
// program->units. An invalid dimension does not stop the pass but travels on; only a malformed
// program does. variable holds the argument's units when a function is called, and null makes the
// variable unitless.
void Calc_ComputeUnits(CalcProgram* program, SketchObject* const* parents, uint32_t parentCount,
                       const UnitTriple* variable) {
  UnitTriple stack[kCalcStackSize];
  int32_t depth = 0;
  bool ok = true;
  for (int32_t w = 0; ok && w < program->wordCount; ++w) {
    const CalcToken word = program->words[w];
    const int32_t i = word & kCalcIndexMask;
    const CalcToken cls = word & kCalcClassMask;
    switch (cls) {
      case kCalcWordConstant:
      case kCalcWordAngle:
      case kCalcWordDistance:
      case kCalcWordValue:
        ok = depth < kCalcStackSize;
        if (!ok) break;
        if (cls == kCalcWordConstant) {
          stack[depth] = i < program->reservedConstants && variable ? *variable : kUnitless;
        } else if (cls == kCalcWordAngle) {
          stack[depth] = kAngle;
        } else if (cls == kCalcWordDistance) {
          stack[depth] = {0, 1, 0};
        } else {
          stack[depth] =
              static_cast<uint32_t>(i) < parentCount ? ParentUnits(parents[i]) : kInvalid;
        }
        ++depth;
        break;
      case kCalcWordCall: {
        ok = depth > 0;
        if (!ok) break;
        SketchObject* f = static_cast<uint32_t>(i) < parentCount ? parents[i] : nullptr;
        if (!IsFunctionObject(f)) {
          stack[depth - 1] = kInvalid;
          break;
        }
        CalcProgram* called = &Obj_KindRecord<CalcObject>(f)->program;
        uint16_t count = 0;
        SketchObject** own = Obj_Parents(f, &count);
        // The function's units depend on its argument, so they are worked out afresh for each call
        // and read back at once. This overwrites the units stored in the called program, which
        // afterwards reflect the latest pass over it.
        Calc_ComputeUnits(called, own, count, &stack[depth - 1]);
        stack[depth - 1] = called->units;
        break;
      }
      case kCalcWordOperator:
        if (i == kCalcOpNegate) {
          ok = depth > 0;
        } else {
          ok = depth > 1;
          if (ok) {
            // The word position goes along so that a power can look back at its exponent.
            stack[depth - 2] = BinaryUnits(program, w, i, stack[depth - 2], stack[depth - 1]);
            --depth;
          }
        }
        break;
      case kCalcWordFunction:
        ok = depth > 0;
        if (ok) stack[depth - 1] = FunctionUnits(i, stack[depth - 1]);
        break;
      default:
        ok = false;
    }
  }
  program->units = ok && depth > 0 ? stack[depth - 1] : kInvalid;
}

// Reports the units last stored by Calc_ComputeUnits; anything but a calculation object is
// answered as invalid.
void Calc_GetUnits(const SketchObject* object, int32_t* length, int32_t* angle, int32_t* invalid) {
  UnitTriple t = kInvalid;
  if (object && object->kind == kKindCalculation)
    t = Obj_KindRecord<CalcObject>(object)->program.units;
  *length = t.length;
  *angle = t.angle;
  *invalid = t.invalid;
}

// Returns 0 when the tokens do not compile, 1 when value was set and 2 when the expression
// compiles but is undefined, such as 0/0. The program and parent list live only for this call.
int32_t Calc_EvaluateTypedTokens(CalcToken* tokens, int32_t count, double* value) {
  CalcExpression expression = {kCalcExprCalculation, count, tokens};
  CalcProgram program{};
  ObjList parents = 0;
  int32_t position = 0;
  if (Calc_Compile(&expression, 0, nullptr, &program, &parents, &position) != kCalcErrNone) {
    return 0;
  }
  // Evaluated without parents, so any word that refers to an object makes the result undefined.
  const int32_t defined = Calc_Evaluate(&program, nullptr, 0, value);
  Calc_FreeProgram(&program);
  ObjList_Free(&parents);
  return defined ? 1 : 2;
}
