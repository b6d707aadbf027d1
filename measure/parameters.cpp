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
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The defaults of a class in display units.
struct AnimationDefaults {
  double lower;
  double upper;
  double change;
  double period;
  double increment;
  uint16_t direction;
};

constexpr AnimationDefaults kPlainDefaults = {-100, 100, 1, 1, 1, 2};
constexpr AnimationDefaults kDistanceDefaults = {0, 100, 1, 1, 1, 2};
constexpr AnimationDefaults kDegreeDefaults = {0, 360, 45, 1, 5, 0};
constexpr AnimationDefaults kRadianDefaults = {0, 2 * kPi, kPi / 4, 1, kPi / 36, 0};

bool IsPlainConstant(CalcToken word) {
  return (word & kCalcClassMask) == kCalcWordConstant;
}

}  // namespace

int32_t Param_IsParameter(const SketchObject* object) {
  if (!object) return 0;
  for (int32_t c : {kClassParameter, kClassDistanceParameter, kClassAngleParameter}) {
    if (Obj_ClassIsA(object->objClass, c)) return 1;
  }
  return 0;
}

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
  if (!loadsNumber || (first & kCalcIndexMask) != 0) return 0;
  constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);
  int32_t w = 1;
  // A leading minus binds to the number before a "*" takes it.
  if (w < p.wordCount && p.words[w] == kNegate) ++w;
  // c0 * 10 ^ c2: the power of ten a printed exponent is written as; a
  // negative exponent is negated after its constant.
  if (p.wordCount - w >= 4 && IsPlainConstant(p.words[w])) {
    const int32_t ten = p.words[w] & kCalcIndexMask;
    if (ten >= p.constantCount || p.constants[ten] != 10) return 0;
    ++w;
    if (w >= p.wordCount || !IsPlainConstant(p.words[w])) return 0;
    ++w;
    if (w < p.wordCount && p.words[w] == kNegate) ++w;
    if (w + 1 >= p.wordCount || p.words[w] != Calc_OperatorToken(kCalcOpPower) ||
        p.words[w + 1] != Calc_OperatorToken(kCalcOpTimes)) {
      return 0;
    }
    w += 2;
  }
  return w == p.wordCount ? 1 : 0;
}

void Param_DefaultAnimation(SketchObject* parameter) {
  if (!parameter || parameter->kind != kKindCalculation) return;
  const DisplayPrefs& units = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  const bool angle = Obj_ClassIsA(parameter->objClass, kClassAngleParameter) != 0;
  const bool distance = Obj_ClassIsA(parameter->objClass, kClassDistanceParameter) != 0;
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
  block.flags = d.direction;  // continuous
  block.values[kParamLower] = internal(d.lower);
  block.values[kParamUpper] = internal(d.upper);
  block.values[kParamChange] = internal(d.change);
  block.values[kParamPeriod] = d.period;
  block.values[kParamIncrement] = internal(d.increment);
}

int32_t Param_BuildTokens(CalcExpression* expression, int32_t capacity, double value,
                          int32_t objClass) {
  if (!expression || !expression->tokens || !std::isfinite(value)) return 0;
  // "%#.16g" without its trailing zeros: the shortest general form of 16
  // significant digits, which to_chars writes without them.
  char text[64];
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
    if (*digits == '+' || *digits == '-') negative = *digits++ == '-';
    while (*digits == '0' && digits[1]) ++digits;
    exponent = std::string(negative ? "-" : "") + digits;
  }
  const DisplayPrefs& units = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  CalcToken unit = 0;
  if (Obj_ClassIsA(objClass, kClassAngleParameter)) {
    unit = static_cast<CalcToken>(kCalcTokenRadians + units.angleUnit);
  } else if (Obj_ClassIsA(objClass, kClassDistanceParameter)) {
    unit = static_cast<CalcToken>(kCalcTokenPixels + units.distanceUnit);
  }
  // Everything that is written counts, the unit and the exponent too.
  const size_t needed = mantissa + (unit ? 1 : 0) + (e ? 4 + exponent.size() : 0);
  if (needed > static_cast<size_t>(std::max(capacity, 0))) return 0;
  constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpNegate);
  CalcToken* out = expression->tokens;
  int32_t n = 0;
  auto put = [&](char c) {
    out[n++] = c == '-'   ? kMinus
               : c == '.' ? static_cast<CalcToken>(kCalcTokenPoint)
                          : static_cast<CalcToken>(c - '0');
  };
  for (size_t i = 0; i < mantissa; ++i) put(text[i]);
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
