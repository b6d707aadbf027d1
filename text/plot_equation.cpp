/*
 * Builds a plot's equation by appending its pieces in reading order to the caller's buffer and
 * adding up what each append answers. The names come from the labels of the axes, reached through
 * the curve's second parent, or from the string table when no axis serves. The function's label
 * comes from the curve's first parent.
 */
#include "text/plot_equation.h"

#include "engine/base/codes.h"
#include "engine/model/calc_format.h"
#include "engine/model/kind_records.h"
#include "engine/model/label_block.h"
#include "engine/model/object.h"
#include "platform/strings.h"
#include "text/fmt.h"
#include "text/labels.h"

namespace {

// Items of string group 14: the dependent variable of each form, and the
// variable the calculator names in each form.
constexpr int32_t kItemDependentNames = 42;
constexpr int32_t kItemVariableNames = 34;
// Caps the independent axis's label; the dependent axis's and the function's may be one longer,
// 255.
constexpr int32_t kLongestIndependent = 254;

int32_t AppendLabel(char* buffer, int32_t capacity, SketchObject* object, int32_t most) {
  int32_t length = 0;
  const char* text = Label_GetText(object, kLabelStateShown, &length);
  return Fmt_AppendBounded(buffer, capacity, text ? text : "", length < most ? length : most);
}

}  // namespace

int32_t Locus_FormatPlotEquation(char* buffer, int32_t capacity, SketchObject* curve) {
  if (!curve || curve->type != kTypeFunctionPlot || curve->kind != kKindLocus) return 0;
  const int32_t form = Obj_KindRecord<LocusObject>(curve)->form;
  // Both string lookups below add form to a base item, so a form outside this range would load an
  // unrelated string.
  if (form < kCalcExprYofX || form > kCalcExprThetaOfR) return 0;
  SketchObject* function = Obj_Parent(curve, 0);
  SketchObject* system = Obj_Parent(curve, 1);
  // The axes name the variables of the Cartesian forms, unless the system is
  // a custom tool's given (whose axes are not the sketch's).
  SketchObject* independent = nullptr;
  SketchObject* dependent = nullptr;
  if (system && system->givenIndex == -1 && form <= kCalcExprXofY) {
    // With axes a and b and function f, kCalcExprYofX gives b=f(a); the other Cartesian form swaps
    // the axes and gives a=f(b).
    independent = Obj_Parent(system, form == kCalcExprYofX ? 0 : 1);
    dependent = Obj_Parent(system, form == kCalcExprYofX ? 1 : 0);
  }
  char name[kGroupStringSize];
  int32_t n = 0;
  if (dependent) {
    n += AppendLabel(buffer, capacity, dependent, kLongestIndependent + 1);
  } else {
    Win_LoadGroupString(kStrFunctionNames, kItemDependentNames + form, name);
    n += Fmt_AppendBounded(buffer, capacity, name, 0);
  }
  n += Fmt_AppendBounded(buffer, capacity, "=", 0);
  if (function) n += AppendLabel(buffer, capacity, function, kLongestIndependent + 1);
  n += Fmt_AppendBounded(buffer, capacity, "(", 0);
  if (independent) {
    n += AppendLabel(buffer, capacity, independent, kLongestIndependent);
  } else {
    Win_LoadGroupString(kStrFunctionNames, kItemVariableNames + form, name);
    n += Fmt_AppendBounded(buffer, capacity, name, 0);
  }
  n += Fmt_AppendBounded(buffer, capacity, ")", 0);
  return n;
}
