// New Parameter and the Parameter dialog.
#include "interact/param_commands.h"

#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/commands/func_redefine.h"
#include "engine/graph/obj_create.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/parameters.h"
#include "measure/values/measure.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "text/labels.h"

namespace {

constexpr int32_t kParameterSequence = 0;
constexpr int32_t kTitleGroup = 17;
constexpr int32_t kTitleNew = 40;
constexpr int32_t kTitleEdit = 41;

// The angle class is tested first, and a class that is neither answers kParamUnitNone. ClassOfUnit
// is the inverse for the three unit values.
int32_t UnitOfClass(int32_t objClass) {
  if (Obj_ClassIsA(objClass, kClassAngleParameter)) return kParamUnitAngle;
  if (Obj_ClassIsA(objClass, kClassDistanceParameter)) return kParamUnitDistance;
  return kParamUnitNone;
}

int32_t ClassOfUnit(int32_t unit) {
  return unit == kParamUnitAngle      ? kClassAngleParameter
         : unit == kParamUnitDistance ? kClassDistanceParameter
                                      : kClassParameter;
}

// Capacity counts the terminator: with capacity 4, "angle" becomes "ang". The source need not be
// terminated because length bounds the copy, and a capacity of 0 or less writes nothing.
void CopyCut(char* to, int32_t capacity, const char* from, size_t length) {
  if (capacity <= 0) return;
  const size_t n = std::min(length, static_cast<size_t>(capacity - 1));
  std::memcpy(to, from, n);
  to[n] = '\0';
}

// The first text is given by pointer and length and may be null, which equals no text, not even an
// empty one.
bool SameText(const char* a, int32_t length, const char* b) {
  return a && static_cast<size_t>(length) == std::strlen(b) &&
         std::memcmp(a, b, static_cast<size_t>(length)) == 0;
}

// A program of the expression (the units it carries); false when it does
// not compile.
bool UnitsOf(const CalcExpression& expression, UnitTriple* units) {
  // Calc_Compile gets its own copy of the expression record, though the tokens are shared. Program
  // and parents are released on success and failure alike, since the units are all that is kept.
  CalcExpression e = expression;
  CalcProgram program{};
  ObjList parents = 0;
  int32_t position = -1;
  const bool ok = Calc_Compile(&e, 0, nullptr, &program, &parents, &position) == kCalcErrNone;
  if (ok) *units = program.units;
  Calc_FreeProgram(&program);
  ObjList_Free(&parents);
  return ok;
}

// Travels through Obj_CreateBatch to Generate as its context and brings back the object made and
// who owns the pending parts.
struct NewParameter {
  PendingExpression pending;
  bool taken;  // by creation, which owns it from then on
  SketchObject* made;
};

SketchObject* Generate(int32_t, void* context, ObjCreationStatus* status) {
  auto* c = static_cast<NewParameter*>(context);
  *status = kCreationNew;
  // Ownership moves before Obj_Create runs and is not taken back if that fails: the null tokens
  // and the taken flag keep MakeNewParameter from releasing the same parts again.
  PendingExpression pending = c->pending;
  c->pending.tokens = nullptr;  // creation takes them
  c->taken = true;
  c->made = Obj_Create(kTypeCalculation, &pending, 0, 0, 1, 0, status);
  return c->made;
}

}  // namespace

// Writes the value as an expression, compiles it, and hands tokens, program and parents to
// Func_Redefine, whose answer is returned. Up to that call the parameter is only read.
int32_t Param_SetValueWithUndo(SketchObject* parameter, double value) {
  if (!Param_IsParameter(parameter) || parameter->kind != kKindCalculation) return 1;
  auto* tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * kParamLongestTokens, 0));
  if (!tokens) return kErrOutOfMemory;
  CalcExpression e{kCalcExprCalculation, 0, tokens};
  // These start empty because the failure path releases them even when building the tokens failed
  // and Calc_Compile did not run.
  CalcProgram program{};
  ObjList parents = 0;
  int32_t position = -1;
  if (!Param_BuildTokens(&e, kParamLongestTokens, value, parameter->objClass) ||
      Calc_Compile(&e, 0, nullptr, &program, &parents, &position) != kCalcErrNone) {
    Mem_Free(tokens);
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
    return 1;
  }
  return Func_Redefine(parameter, parents, e, program);
}

int32_t Param_RunDialog(SketchObject* parameter, CalcExpression* expression, char* name,
                        int32_t capacity) {
  if (!parameter && !expression) return 0;
  if (parameter && (!Param_IsParameter(parameter) || parameter->kind != kKindCalculation)) {
    return 0;
  }
  ParamDialogRecord r{};
  double value = 1;
  int32_t objClass = kClassParameter;
  if (parameter) {
    int32_t length = 0;
    const char* label = Label_GetText(parameter, kLabelStateSequence, &length);
    if (label) CopyCut(r.name, kParamNameCapacity, label, static_cast<size_t>(length));
    value = Param_GetValue(parameter);
    objClass = parameter->objClass;
  } else if (name) {
    CopyCut(r.name, kParamNameCapacity, name, std::strlen(name));
  }
  const int32_t shown = kFieldEnabled | kFieldShown;
  r.fields[kParamFieldValue] = BoundField{kFieldReal, shown, {}, 0, 0};
  r.fields[kParamFieldValue].value.d = value;
  r.fields[kParamFieldName] = BoundField{kFieldText, shown, {}, kParamNameCapacity, 0};
  // The field points at r.name, so the typed text arrives there and r must outlive the dialog.
  r.fields[kParamFieldName].value.p = r.name;
  // An existing parameter keeps its unit.
  r.fields[kParamFieldUnit] = BoundField{kFieldRadioGroup, parameter ? 0 : shown, {}, 2, 0};
  r.fields[kParamFieldUnit].value.i = UnitOfClass(objClass);
  Win_LoadGroupStringN(kTitleGroup, parameter ? kTitleEdit : kTitleNew, r.title,
                       kParamNameCapacity);
  r.fields[kParamFieldTitle] = BoundField{kFieldText, 0, {}, kParamNameCapacity, 0};
  r.fields[kParamFieldTitle].value.p = r.title;

  if (!Host_RunDialog(kDialogParameter, &r, nullptr,
                      parameter ? kHelpEditParameter : kHelpNewParameter, 0)) {
    return 0;
  }
  r.name[kParamNameCapacity - 1] = '\0';
  // When editing, this is compared exactly with the value shown, so an equal value records no
  // redefinition.
  const double typed = r.fields[kParamFieldValue].value.d;
  if (parameter) {
    int32_t length = 0;
    const char* label = Label_GetText(parameter, kLabelStateSequence, &length);
    // An emptied name keeps the label the parameter has.
    if (r.name[0] && !SameText(label, length, r.name)) Label_SetUserText(parameter, r.name, 1);
    // Out of memory the value stays as it was, as a refused redefinition
    // leaves any calculation.
    if (typed != value) Param_SetValueWithUndo(parameter, typed);
    return 1;
  }
  const int32_t chosen = ClassOfUnit(r.fields[kParamFieldUnit].value.i);
  if (!Param_BuildTokens(expression, kParamLongestTokens, typed, chosen)) return 0;
  // An emptied name leaves the caller's proposal in place.
  if (name && r.name[0]) CopyCut(name, capacity, r.name, std::strlen(r.name));
  return 1;
}

namespace {

// The dialog, then the parameter made and selected in one undo step; null
// when cancelled or refused.
SketchObject* MakeNewParameter() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  // Asking for the next label advances the sequence, so the counters are copied before and put
  // back at once. The proposal thus uses up nothing while the dialog is open, and cancelling has
  // nothing to restore.
  LabelCounter counters[kLabelCounterCount];
  std::memcpy(counters, sketch->labelCounters, sizeof counters);
  char proposed[kLabelTextCapacity] = "";
  Label_NextFromSequence(kParameterSequence, proposed);
  std::memcpy(sketch->labelCounters, counters, sizeof counters);
  char name[kParamNameCapacity] = "";
  CopyCut(name, kParamNameCapacity, proposed, std::strlen(proposed));

  // The dialog's tokens are written into this stack array. Creation takes ownership of the tokens
  // it gets, so a heap copy of the used ones is made below.
  CalcToken tokens[kParamLongestTokens];
  CalcExpression expression{kCalcExprCalculation, 0, tokens};
  if (!Param_RunDialog(nullptr, &expression, name, kParamNameCapacity)) return nullptr;
  UnitTriple units{};
  if (!UnitsOf(expression, &units)) return nullptr;

  NewParameter c{};
  c.pending.tokens = static_cast<CalcToken*>(
      Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(expression.count), 0));
  if (!c.pending.tokens || !Measure_DefaultPendingValue(&c.pending.value, kMeasureCalculation)) {
    Mem_Free(c.pending.tokens);
    return nullptr;
  }
  std::memcpy(c.pending.tokens, tokens, sizeof(CalcToken) * static_cast<size_t>(expression.count));
  c.pending.value.precision = Measure_DefaultPrecision(units.length, units.angle, 0);
  c.pending.expressionType = kCalcExprCalculation;
  c.pending.tokenCount = expression.count;
  // The class follows from the units the expression compiled to: units.angle of 1 is tested first,
  // then units.length of 1, and anything else makes a plain parameter.
  const int32_t objClass = units.angle == 1    ? kClassAngleParameter
                           : units.length == 1 ? kClassDistanceParameter
                                               : kClassParameter;
  SketchObject* made =
      Obj_CreateBatch(1, 0, 1, Generate, Obj_DiscardBatchObject, &c, 2 * objClass - 2);
  // Once Generate has run, the tokens pointer is null and taken is set, so these two lines release
  // the parts just when the batch did not reach it.
  Mem_Free(c.pending.tokens);
  if (!c.taken) Measure_ReleasePendingValue(&c.pending.value);
  if (!made) {
    std::memcpy(sketch->labelCounters, counters, sizeof counters);
    return nullptr;
  }
  int32_t length = 0;
  const char* label = Label_GetText(made, kLabelStateSequence, &length);
  // If the object made already has the wanted name, the sequence stays advanced. If the user typed
  // "speed" instead, that text becomes the label and the counters return to the copy, so the next
  // parameter is offered the same proposal.
  if (!SameText(label, length, name)) {
    // The proposed label goes back to its sequence for the next parameter.
    Label_SetUserText(made, name, 0);
    std::memcpy(sketch->labelCounters, counters, sizeof counters);
  }
  Param_RefreshKind(made, 0, 0);
  return made;
}

}  // namespace

int32_t Param_NewCommand() {
  return MakeNewParameter() ? 1 : 0;
}

SketchObject* Param_NewFromCalculator() {
  return MakeNewParameter();
}
