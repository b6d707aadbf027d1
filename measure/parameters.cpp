// Which objects are parameters, the one-number form and the default
// animation settings.
#include "measure/parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "text/labels.h"
#include "text/text_objects.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The defaults of a class in display units.
struct AnimationDefaults {
  double lower;
  double upper;
  double change;
  double period;
  double increment;
  // Copied whole into the block's flags, so it must leave the discrete bit clear for the defaults
  // to be continuous.
  uint16_t direction;
};

constexpr AnimationDefaults kPlainDefaults = {-100, 100, 1, 1, 1, 2};
constexpr AnimationDefaults kDistanceDefaults = {0, 100, 1, 1, 1, 2};
constexpr AnimationDefaults kDegreeDefaults = {0, 360, 45, 1, 5, 0};
// The same angles as the degree defaults: pi / 4 is 45 degrees and pi / 36 is 5 degrees. Keep the
// two in step, so that the block in radians does not depend on the sketch's unit.
constexpr AnimationDefaults kRadianDefaults = {0, 2 * kPi, kPi / 4, 1, kPi / 36, 0};

// Compares the class bits and ignores the index, so a constant carrying an angle or distance unit
// does not match.
bool IsPlainConstant(CalcToken word) {
  return (word & kCalcClassMask) == kCalcWordConstant;
}

}  // namespace

// Tests the class and not the object's kind, so code that goes on to read the CalcObject record
// has to check the kind as well, as Param_SetValue does.
int32_t Param_IsParameter(const SketchObject* object) {
  if (!object) return 0;
  for (int32_t c : {kClassParameter, kClassDistanceParameter, kClassAngleParameter}) {
    if (Obj_ClassIsA(object->objClass, c)) return 1;
  }
  return 0;
}

// Walks the postfix program with w as the next unread word. The accepted shape is constant 0, an
// optional negation, then optionally ten, exponent, an optional negation, power and times. For
// 2.5*10^-20 that is six words.
int32_t Param_IsSingleNumber(const SketchObject* object) {
  if (!object || object->kind != kKindCalculation) return 0;
  const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
  if (calc->expressionType != kCalcExprCalculation) return 0;
  const CalcProgram& p = calc->program;
  if (!p.words || p.wordCount < 1) return 0;
  const CalcToken first = p.words[0];
  const CalcToken cls = first & kCalcClassMask;
  const bool loadsNumber =
      cls == kCalcWordConstant || cls == kCalcWordAngle || cls == kCalcWordDistance;
  // The leading word must load constant 0, so that the parameter's number sits at a fixed place in
  // the constants.
  if (!loadsNumber || (first & kCalcIndexMask) != 0) return 0;
  constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);
  int32_t w = 1;
  // A leading minus binds to the number before a "*" takes it.
  if (w < p.wordCount && p.words[w] == kNegate) ++w;
  // c0 * 10 ^ c2: the power of ten a printed exponent is written as; a
  // negative exponent is negated after its constant.
  if (p.wordCount - w >= 4 && IsPlainConstant(p.words[w])) {
    const int32_t ten = p.words[w] & kCalcIndexMask;
    // The index is checked before the constant is read. Demanding exactly 10 keeps an ordinary
    // product such as 2*3^4 from passing as a printed exponent.
    if (ten >= p.constantCount || p.constants[ten] != 10) return 0;
    ++w;
    if (w >= p.wordCount || !IsPlainConstant(p.words[w])) return 0;
    ++w;
    if (w < p.wordCount && p.words[w] == kNegate) ++w;
    // The four-word test above did not count a negated exponent, so the room for both operators is
    // checked again before they are read.
    if (w + 1 >= p.wordCount || p.words[w] != Calc_OperatorToken(kCalcOpPower) ||
        p.words[w + 1] != Calc_OperatorToken(kCalcOpTimes)) {
      return 0;
    }
    w += 2;
  }
  // Words left over mean a longer expression: 5+3 stops with w at 1 of 3 words and is no single
  // number.
  return w == p.wordCount ? 1 : 0;
}

void Param_DefaultAnimation(SketchObject* parameter) {
  if (!parameter || parameter->kind != kKindCalculation) return;
  // The units come from the open sketch, or from the global preferences when there is none. They
  // decide both which defaults are picked and how they are converted.
  const DisplayPrefs& units = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  const bool angle = Obj_ClassIsA(parameter->objClass, kClassAngleParameter) != 0;
  const bool distance = Obj_ClassIsA(parameter->objClass, kClassDistanceParameter) != 0;
  // The angle class is tested before the distance class, and an angle unit other than radians
  // takes the degree numbers, which are then converted from that unit.
  const AnimationDefaults& d =
      angle      ? (units.angleUnit == kGeomAngleRadians ? kRadianDefaults : kDegreeDefaults)
      : distance ? kDistanceDefaults
                 : kPlainDefaults;
  double pixelsPerUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, pixelsPerUnit);
  // Display units to internal units; the period is in seconds either way.
  auto internal = [&](double v) {
    if (angle) return Geom_AngleToRadians(v, units.angleUnit);
    if (distance) return Geom_FromDistanceUnit(v, units.distanceUnit, pixelsPerUnit);
    return v;
  };
  ParameterBlock& block = Obj_KindRecord<CalcObject>(parameter)->parameter;
  // Overwrites the whole flag word, so an earlier discrete setting is lost along with the old
  // direction.
  block.flags = d.direction;  // continuous
  block.values[kParamLower] = internal(d.lower);
  block.values[kParamUpper] = internal(d.upper);
  block.values[kParamChange] = internal(d.change);
  block.values[kParamPeriod] = d.period;
  block.values[kParamIncrement] = internal(d.increment);
}

void Param_RefreshKind(SketchObject* parameter, int32_t force, int32_t reset) {
  if (!parameter || parameter->kind != kKindCalculation) return;
  CalcObject* calc = Obj_KindRecord<CalcObject>(parameter);
  // Without a program there is no unit to read, so class, block and label stay as they are.
  if (!calc->program.words || calc->program.wordCount < 1) return;
  const CalcToken word = calc->program.words[0] & kCalcClassMask;
  const int32_t objClass = word == kCalcWordDistance ? kClassDistanceParameter
                           : word == kCalcWordAngle  ? kClassAngleParameter
                                                     : kClassParameter;
  // Must be compared before the next line overwrites the old class.
  const bool changed = parameter->objClass != objClass;
  parameter->objClass = objClass;
  // Comes after the class is assigned, because Param_DefaultAnimation picks its defaults and its
  // unit conversion from objClass.
  if (force || changed || reset) Param_DefaultAnimation(parameter);
  if (force) Label_AssignByRule(parameter, kLabelStateShown, nullptr, 0, 0);
  if (calc->value.captionMode == kCaptionModeGenerated) Measure_UseLabelAsName(parameter);
}

// Prints the value, splits the text into mantissa and exponent, counts the tokens and only then
// writes. With a unit, 2.5e-07 becomes 2 . 5 unit * 1 0 ^ - 7, which is 3 + 1 + 4 + 2 = 10 tokens.
int32_t Param_BuildTokens(CalcExpression* expression, int32_t capacity, double value,
                          int32_t objClass) {
  if (!expression || !expression->tokens || !std::isfinite(value)) return 0;
  // "%#.16g" without its trailing zeros: the shortest general form of 16
  // significant digits, which to_chars writes without them.
  char text[64];
  // to_chars writes no terminator, so one byte is held back for the zero that the string functions
  // below need.
  const std::to_chars_result printed =
      std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general, 16);
  if (printed.ec != std::errc()) return 0;
  *printed.ptr = '\0';
  const char* e = std::strchr(text, 'e');
  const size_t mantissa = e ? static_cast<size_t>(e - text) : std::strlen(text);
  std::string exponent;
  if (e) {
    const char* digits = e + 1;
    bool negative = false;
    // Drops a plus sign and the padding zeros, but keeps the last digit even if it is 0: "-07"
    // becomes "-7".
    if (*digits == '+' || *digits == '-') negative = *digits++ == '-';
    while (*digits == '0' && digits[1]) ++digits;
    exponent = std::string(negative ? "-" : "") + digits;
  }
  const DisplayPrefs& units = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  CalcToken unit = 0;
  if (Obj_ClassIsA(objClass, kClassAngleParameter)) {
    // The unit tokens follow the order of the unit enumeration, so adding the unit to the first
    // token selects the right one. The same holds for distances below. A unit of 0 stands for
    // none.
    unit = static_cast<CalcToken>(kCalcTokenRadians + units.angleUnit);
  } else if (Obj_ClassIsA(objClass, kClassDistanceParameter)) {
    unit = static_cast<CalcToken>(kCalcTokenPixels + units.distanceUnit);
  }
  // Everything that is written counts, the unit and the exponent too.
  const size_t needed = mantissa + (unit ? 1 : 0) + (e ? 4 + exponent.size() : 0);
  // Nothing in the caller's expression has been touched yet, so a failure leaves its tokens, count
  // and type alone. A negative capacity counts as 0.
  if (needed > static_cast<size_t>(std::max(capacity, 0))) return 0;
  constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpNegate);
  CalcToken* out = expression->tokens;
  int32_t n = 0;
  // Digits are their own token values 0 to 9. The text passed in holds nothing but digits, a point
  // and a minus, so the last case needs no further test.
  auto put = [&](char c) {
    out[n++] = c == '-'   ? kMinus
               : c == '.' ? static_cast<CalcToken>(kCalcTokenPoint)
                          : static_cast<CalcToken>(c - '0');
  };
  for (size_t i = 0; i < mantissa; ++i) put(text[i]);
  // The unit follows the mantissa directly, before "*10^", so it belongs to the first number,
  // where Param_IsSingleNumber and Param_RefreshKind look for it.
  if (unit) out[n++] = unit;
  if (e) {
    out[n++] = Calc_OperatorToken(kCalcOpTimes);
    out[n++] = 1;
    out[n++] = 0;
    out[n++] = Calc_OperatorToken(kCalcOpPower);
    for (char c : exponent) put(c);
  }
  expression->count = n;
  expression->type = kCalcExprCalculation;
  return 1;
}

namespace {

// Above kParamLongestTokens (27), so a finite value given to Param_SetValue always fits.
constexpr int32_t kValueTokenCapacity = 39;

enum class UnitKind { kPlain, kAngle, kDistance };

UnitKind KindOf(const SketchObject* parameter) {
  if (Obj_ClassIsA(parameter->objClass, kClassAngleParameter)) return UnitKind::kAngle;
  if (Obj_ClassIsA(parameter->objClass, kClassDistanceParameter)) return UnitKind::kDistance;
  return UnitKind::kPlain;
}

const DisplayPrefs& Units() {
  return g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
}

// The inverse of ToDisplay. Both read the unit at the time of the call, so a stored value follows
// a later change of the display unit.
double ToInternal(UnitKind kind, double v) {
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  if (kind == UnitKind::kAngle) return Geom_AngleToRadians(v, Units().angleUnit);
  if (kind == UnitKind::kDistance) return Geom_FromDistanceUnit(v, Units().distanceUnit, perUnit);
  return v;
}

double ToDisplay(UnitKind kind, double v) {
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  if (kind == UnitKind::kAngle) return Geom_ToSketchAngleUnit(v, 1, Units().angleUnit);
  if (kind == UnitKind::kDistance) return Geom_ToDistanceUnit(v, Units().distanceUnit, perUnit);
  return v;
}

}  // namespace

// Works for calculations in general, not just parameters, and hands the number back without a unit
// conversion.
double Param_GetValue(const SketchObject* object) {
  if (!object || object->kind != kKindCalculation) return 0;
  return Obj_KindRecord<CalcObject>(object)->value.value;
}

// Builds and compiles the new expression completely before it touches the parameter, so a failure
// at any step frees the new pieces and leaves the old value standing.
int32_t Param_SetValue(SketchObject* parameter, double value, int32_t) {
  if (!Param_IsParameter(parameter) || parameter->kind != kKindCalculation) return 1;
  auto* tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * kValueTokenCapacity, 0));
  if (!tokens) return 1;
  CalcExpression e{kCalcExprCalculation, 0, tokens};
  CalcProgram program{};
  ObjList parents = 0;
  int32_t position = -1;
  // The tokens must exist before they can be compiled. On either failure the buffer, a partly
  // built program and the parent list are released here, since nothing else owns them yet.
  if (!Param_BuildTokens(&e, kValueTokenCapacity, value, parameter->objClass) ||
      Calc_Compile(&e, 0, nullptr, &program, &parents, &position) != kCalcErrNone) {
    Mem_Free(tokens);
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
    return 1;
  }
  // The compiled expression is a lone number, so the parent list is not attached to the parameter.
  ObjList_Free(&parents);
  CalcObject* calc = Obj_KindRecord<CalcObject>(parameter);
  // Tables compare this counter with the one they stamped on a column, so raising it is what makes
  // them show the new value.
  ++parameter->changeCounter;
  // The old expression is released only now that its replacement is complete. The record then
  // takes over the new tokens and program, which is why neither is freed on the way out.
  Mem_Free(calc->tokens);
  Calc_FreeProgram(&calc->program);
  calc->tokens = e.tokens;
  calc->tokenCount = e.count;
  calc->expressionType = kCalcExprCalculation;
  calc->program = program;
  // Readers see the value at once; the caller's recomputation agrees.
  calc->value.value = value;
  // Has to follow the exchange of the program, since the unit it goes by is the new expression's.
  Calc_ClassFromUnits(parameter);
  TextBox_ResetValueNodes(parameter);
  return 0;
}

// The plain kind doubles as "no conversion", so raw hands out the stored internal units. The
// period is in seconds and is never converted. The parameter must not be null.
void Param_GetAnimationRange(const SketchObject* parameter, double* lower, double* upper,
                             double* change, double* period, double* increment, int32_t* continuous,
                             int32_t* direction, int32_t raw) {
  const ParameterBlock& block = Obj_KindRecord<CalcObject>(parameter)->parameter;
  const UnitKind kind =
      raw || parameter->kind != kKindCalculation ? UnitKind::kPlain : KindOf(parameter);
  *lower = ToDisplay(kind, block.values[kParamLower]);
  *upper = ToDisplay(kind, block.values[kParamUpper]);
  *change = ToDisplay(kind, block.values[kParamChange]);
  *period = block.values[kParamPeriod];
  *increment = std::abs(ToDisplay(kind, block.values[kParamIncrement]));
  *continuous = (block.flags & kParamDiscrete) ? 0 : 1;
  *direction = block.flags & kParamDirectionMask;
}

void Param_SetAnimationRange(SketchObject* parameter, const ParamAnimationRange& range) {
  if (!parameter || parameter->kind != kKindCalculation) return;
  // The limits are applied to display units, and the conversion to internal units comes last; a
  // bound of 1000000 therefore means degrees or centimetres where those are the unit in use.
  double lower = range.lower;
  double upper = range.upper;
  if (lower > upper) std::swap(lower, upper);
  // An empty range is opened downwards: 5..5 becomes 4..5.
  if (lower == upper) lower = upper - 1;
  lower = std::max(lower, -1000000.0);
  upper = std::min(upper, 1000000.0);
  double change = range.change;
  int32_t direction = range.direction & kParamDirectionMask;
  // The stored change is positive and the sense lives in the direction: -5 with direction 0
  // becomes 5 with direction 1. Codes 2 and 3 have no opposite, so for them just the sign is
  // dropped.
  if (change < 0) {
    change = -change;
    if (direction < 2) direction ^= 1;
  }
  if (change > 500000) change = 500000;
  if (change == 0) change = 1;
  const double period = std::clamp(range.period, 0.001, 3600.0);
  // Zero would make a key press do nothing, so it becomes 1. A negative increment is accepted and
  // loses its sign when it is stored.
  const double increment = range.increment == 0 ? 1 : range.increment;
  const UnitKind kind = KindOf(parameter);
  ParameterBlock& block = Obj_KindRecord<CalcObject>(parameter)->parameter;
  block.values[kParamLower] = ToInternal(kind, lower);
  block.values[kParamUpper] = ToInternal(kind, upper);
  block.values[kParamChange] = ToInternal(kind, change);
  block.values[kParamPeriod] = period;
  block.values[kParamIncrement] = std::abs(ToInternal(kind, increment));
  // The caller's flag says continuous while the block's bit says discrete, so it is inverted.
  block.flags = static_cast<uint16_t>(direction | (range.continuous ? 0 : kParamDiscrete));
}
