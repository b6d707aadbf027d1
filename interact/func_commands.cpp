// The calculator's commands and Plot Function.
#include "interact/func_commands.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/commands/func_redefine.h"
#include "engine/doc/picking.h"
#include "engine/graph/obj_create.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_exec.h"
#include "interact/param_commands.h"
#include "measure/calc.h"
#include "measure/calc_editor.h"
#include "measure/calc_object.h"
#include "measure/values/measure.h"
#include "platform/host.h"
#include "text/labels.h"

namespace {

constexpr int32_t kAlertEditDerivative = 135;
constexpr int32_t kFunctionLabelSequence = 11;
constexpr int32_t kParameterLabelSequence = 0;
constexpr int32_t kPlotProgramOffset = 111;
// Room for 40 bytes and the closing NUL: a longer label or typed name is cut to its first 40
// bytes.
constexpr size_t kNameCapacity = 41;

// Dialog title (string group 17 item) and help topic of each command.
struct CommandText {
  int32_t flags;
  int32_t title;
  int32_t help;
};
constexpr CommandText kCommandTexts[] = {
    {0, 35, 31}, {1, 36, 33}, {2, 37, 32}, {3, 38, 34}, {10, 39, 35},
};

// The plot flag is masked off before the lookup, so a function that is plotted at once shares the
// texts of a plain new one: flags 5 become key 1, which gives title 36 and help topic 33. A
// combination that has no row falls back to the first row.
const CommandText& TextOf(int32_t flags) {
  const int32_t key = flags & (kFuncFlagFunction | kFuncFlagEdit | kFuncFlagParameter);
  for (const CommandText& t : kCommandTexts) {
    if (t.flags == key) return t;
  }
  return kCommandTexts[0];
}

CalcObject* Calc(SketchObject* object) {
  return Obj_KindRecord<CalcObject>(object);
}

bool IsValueOrFunction(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassValue) || Obj_ClassIsA(o->objClass, kClassFunction);
}

// 1 when the object is the edited one or depends on it.
bool DependsOn(SketchObject* object, SketchObject* edited, int32_t depth = 0) {
  // A new calculation has no edited object, so nothing counts as depending on it and every
  // selected value or function stays eligible.
  if (!edited) return false;
  if (object == edited) return true;
  // Bounds the recursion. Past this depth the answer is "depends", so an object in doubt is kept
  // out of the references instead of being allowed to close a cycle.
  if (depth > 4096) return true;
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (DependsOn(parents[i], edited, depth + 1)) return true;
  }
  return false;
}

// The references the calculator may name: the edited object's parents in
// parent order (so that its tokens keep their numbers), then the selected
// eligible objects, the earliest selected first.
bool BuildReferences(SketchObject* edited, ObjList* list) {
  *list = 0;
  uint16_t n = 0;
  if (edited) Obj_Parents(edited, &n);
  for (uint16_t i = 0; i < n; ++i) {
    if (!ObjList_Append(list, Obj_Parent(edited, i))) return false;
  }
  uint16_t count = 0;
  ObjList selected = 0;
  if (!Sel_GetArray(&count, &selected, 0)) return false;
  bool ok = true;
  for (uint16_t i = 0; i < count && ok; ++i) {
    auto* o = static_cast<SketchObject*>(ObjList_At(selected, i));
    // In an edit the edited object is itself selected; DependsOn answers true for it, so it never
    // becomes its own reference.
    if (!o || !IsValueOrFunction(o) || DependsOn(o, edited)) continue;
    // A selected object that is already a parent keeps its parent position and is not listed
    // twice, because a second entry would give it two numbers.
    if (ObjList_IndexOf(*list, o) >= 0) continue;
    ok = ObjList_Append(list, o) != 0;
  }
  ObjList_Free(&selected);
  return ok;
}

// Picking in the sketch while the calculator is open: values and functions
// that do not depend on the edited object.
SketchObject* g_pickEdited = nullptr;
// Carries the object from CalcPickAccept to CalcPickApply, which takes it and clears it, so that
// one pick inserts one reference.
SketchObject* g_picked = nullptr;

int32_t CalcPickFilter(SketchObject* object, void*) {
  return object && object->exists && IsValueOrFunction(object) && !DependsOn(object, g_pickEdited)
             ? 1
             : 0;
}

int32_t CalcPickApply(void*) {
  SketchObject* picked = g_picked;
  g_picked = nullptr;
  return picked ? CalcEd_InsertReference(picked) : 0;
}

PickApplyFn CalcPickAccept(SketchObject* object, void*) {
  g_picked = object;
  return CalcPickApply;
}

// What the creation of a new calculation or function needs.
struct NewObject {
  PendingExpression pending;
  ObjList parents;
  int32_t function;
  SketchObject* system;  // with a plot
  SketchObject* made;
  bool taken;  // the pending value, by creation, which owns it from then on
};

// Makes item 0, the calculation or function, and with a plot item 1, which hangs on item 0 through
// c->made. The items must therefore be made in this order.
SketchObject* Generate(int32_t i, void* context, ObjCreationStatus* status) {
  auto* c = static_cast<NewObject*>(context);
  *status = kCreationNew;
  if (i == 0) {
    const int32_t type = c->function ? kTypeFunction : kTypeCalculation;
    ObjList parents = c->parents;
    // The parent list and the tokens are taken out of the context before Obj_Create gets them. The
    // cleanup in Func_NewOrEdit frees whatever the context still holds, so leaving them there
    // would free them twice.
    c->parents = 0;
    PendingExpression pending = c->pending;
    c->pending.tokens = nullptr;
    c->taken = true;
    c->made = Obj_Create(type, &pending, parents, 0, 1, 0, status);
    return c->made;
  }
  ObjList parents = 0;
  // The plot's parents are the function first, then the coordinate system. If the function was not
  // made, or the list cannot grow, the partial list is freed and the item fails.
  if (!c->made || !ObjList_Append(&parents, c->made) || !ObjList_Append(&parents, c->system)) {
    ObjList_Free(&parents);
    return nullptr;
  }
  return Obj_Create(kTypeFunctionPlot, nullptr, parents, 0, 1, 0, status);
}

// An empty name leaves the object with the label it got at creation. So does a name equal to that
// label, so Label_SetUserText runs only for a name that really differs. The label comes with a
// length, which is why the lengths are compared before the bytes.
void SetTypedName(SketchObject* object, const char* name) {
  if (!object || !name[0]) return;
  int32_t length = 0;
  const char* label = Label_GetText(object, 0, &length);
  if (label && static_cast<size_t>(length) == std::strlen(name) &&
      std::memcmp(label, name, static_cast<size_t>(length)) == 0) {
    return;
  }
  Label_SetUserText(object, name, 0);
}

// The label sequences as they were before the calculator proposed a name,
// but for the parameters' own: parameters made from the calculator's menu
// keep the labels they took.
void RestoreCounters(Sketch* sketch, const LabelCounter* saved) {
  const LabelCounter parameters = sketch->labelCounters[kParameterLabelSequence];
  std::memcpy(sketch->labelCounters, saved, sizeof(LabelCounter) * kLabelCounterCount);
  sketch->labelCounters[kParameterLabelSequence] = parameters;
}

}  // namespace

int32_t Calc_FormNeedsRectangular(int32_t form) {
  return form == kCalcExprRofTheta || form == kCalcExprThetaOfR ? 0 : 1;
}

int32_t Calc_DefaultFunctionForm(int32_t gridForm) {
  return gridForm == 0 ? kCalcExprRofTheta : kCalcExprYofX;
}

// Runs in three stages: set up the expression and name, let the calculator edit them, then compile
// and either redefine the edited object or create new ones. The tokens change owner on the way:
// they are borrowed from the object until the dialog ends, belong to this function after
// acceptance, and pass on to the redefinition or the creation.
int32_t Func_NewOrEdit(int32_t flags) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  const bool function = (flags & kFuncFlagFunction) != 0;
  const bool edit = (flags & kFuncFlagEdit) != 0;
  // The plot flag counts only for a new function; with an edit or a plain calculation it is
  // ignored.
  const bool plot = (flags & kFuncFlagPlot) != 0 && function && !edit;
  // New Parameter runs the parameter dialog instead of the calculator.
  if ((flags & kFuncFlagParameter) && !edit) return Param_NewCommand();

  SketchObject* object = nullptr;
  CalcExpression expression{kCalcExprCalculation, 0, nullptr};
  char name[kNameCapacity] = "";
  LabelCounter counters[kLabelCounterCount];
  // Taken before Label_NextFromSequence below moves the function sequence on; RestoreCounters
  // needs the state from before the proposal.
  std::memcpy(counters, sketch->labelCounters, sizeof counters);
  if (edit) {
    object = Sel_ToChain();
    if (!object || object->kind != kKindCalculation) return 0;
    if (Obj_ClassIsA(object->objClass, kClassDerivative)) {
      Alert_Show(kAlertEditDerivative, 1);
      return 0;
    }
    const CalcObject* calc = Calc(object);
    expression.type = calc->expressionType;
    expression.count = calc->tokenCount;
    // Borrowed, not copied: this is the object's own token block, so it must not be freed through
    // expression. Both branches after the dialog clear the pointer for that reason.
    expression.tokens = calc->tokens;
    int32_t length = 0;
    const char* label = Label_GetText(object, 0, &length);
    if (label) {
      const size_t n = std::min(static_cast<size_t>(length), kNameCapacity - 1);
      std::memcpy(name, label, n);
      name[n] = '\0';
    }
  } else if (function) {
    char proposed[kLabelTextCapacity] = "";
    Label_NextFromSequence(kFunctionLabelSequence, proposed);
    // The buffer starts zeroed and at most 40 bytes are copied, so the last byte stays NUL even
    // when the proposal is cut.
    std::strncpy(name, proposed, kNameCapacity - 1);
    int32_t created = 0;
    SketchObject* system = Mark_GetCoordSystem(1, 0, &created, 0, 0);
    // Without a coordinate system the form counts as 1, so the new function starts as y = f(x);
    // only grid form 0 starts it as r = f(theta).
    const int32_t gridForm = system && system->kind == kKindCoordSys
                                 ? Obj_KindRecord<CoordSysObject>(system)->gridForm
                                 : 1;
    expression.type = Calc_DefaultFunctionForm(gridForm);
  }

  ObjList references = 0;
  int32_t accepted = 0;
  if (BuildReferences(object, &references) &&
      CalcEd_Begin(&expression, &references, name, nullptr)) {
    const CommandText& text = TextOf(flags);
    // Set before picking begins, because CalcPickFilter reads it to refuse objects that depend on
    // the edited one. The picking and the parameter creator are taken down again right after the
    // dialog, whether it was accepted or cancelled.
    g_pickEdited = object;
    Pick_Begin(CalcPickFilter, CalcPickAccept, nullptr);
    CalcEd_SetParameterCreator(Param_NewFromCalculator);
    accepted = Host_RunCalculatorDialog(text.help, text.title);
    CalcEd_SetParameterCreator(nullptr);
    Pick_End();
    g_pickEdited = g_picked = nullptr;
    expression.tokens = nullptr;  // the object's own stay with it
    // On acceptance this fills expression with the edited tokens, which are then this function's
    // to free or hand on. On a cancel the pointer stays null, which also makes ok false below.
    CalcEd_End(accepted ? &expression : nullptr);
    if (accepted) std::strncpy(name, CalcEd_GetName(), kNameCapacity - 1);
  } else {
    expression.tokens = nullptr;
  }

  // From here on a failure gives the proposed name back.
  CalcProgram program{};
  ObjList parents = 0;
  int32_t position = -1;
  // The order matters: the tokens are compiled only after the implied multiplications have been
  // written out, and neither step runs without an accepted expression.
  bool ok =
      accepted && expression.tokens && Calc_MakeMultiplicationExplicit(&expression) &&
      Calc_Compile(&expression, references, nullptr, &program, &parents, &position) == kCalcErrNone;
  ObjList_Free(&references);
  SketchObject* system = nullptr;
  if (ok && plot) {
    int32_t created = 0;
    // Looked up again because the user may have changed the form in the calculator: the system
    // must suit the accepted form, not the proposed one.
    system = Mark_GetCoordSystem(Calc_FormNeedsRectangular(expression.type), 1, &created, 0, 0);
    ok = system != nullptr;
    if (ok) Func_CheckTrigUnits(&expression);
  }
  // Done on success too, so the new object is created with the sequences as they stood before the
  // proposal; the typed name is applied at the end by SetTypedName.
  RestoreCounters(sketch, counters);
  if (!ok) {
    Mem_Free(expression.tokens);
    Calc_FreeProgram(&program);
    ObjList_Free(&parents);
    return 0;
  }
  if (edit) return Func_Redefine(object, parents, expression, program) == kErrNone ? 1 : 0;

  NewObject c{};
  // The units are copied out first because the program is freed on the next line. For a new object
  // the program is needed here only to show that the expression compiles and to choose the
  // precision.
  const UnitTriple units = program.units;
  Calc_FreeProgram(&program);
  if (!Measure_DefaultPendingValue(&c.pending.value,
                                   function ? kMeasureNone : kMeasureCalculation)) {
    Mem_Free(expression.tokens);
    ObjList_Free(&parents);
    return 0;
  }
  c.pending.value.precision = Measure_DefaultPrecision(units.length, units.angle, 0);
  c.pending.expressionType = expression.type;
  c.pending.tokenCount = expression.count;
  c.pending.tokens = expression.tokens;
  c.parents = parents;
  c.function = function ? 1 : 0;
  c.system = system;
  const int32_t objClass = function ? kClassFunction : kClassValue;
  SketchObject* last =
      Obj_CreateBatch(1, 0, plot ? 2 : 1, Generate, Obj_DiscardBatchObject, &c, 2 * objClass - 2);
  // If item 0 was reached, the list and the tokens have already been moved out and these calls get
  // null; if the batch failed earlier, they release what was never handed over. The pending value
  // has no such marker of its own, hence the taken flag.
  ObjList_Free(&c.parents);
  Mem_Free(c.pending.tokens);
  if (!c.taken) Measure_ReleasePendingValue(&c.pending.value);
  if (!last) {
    // The creation may have drawn labels before it failed, so the sequences are put back once
    // more.
    RestoreCounters(sketch, counters);
    return 0;
  }
  if (function) SetTypedName(c.made, name);
  return 1;
}

// The question about angle units is put for each selected function before the construction starts;
// selected objects that are no functions are skipped here and left for Cmd_Construct to judge.
int32_t Cmd_PlotFunction(int32_t) {
  for (SketchObject* o = Sel_ToChain(); o; o = o->scratch) {
    if (o->kind == kKindCalculation && Obj_ClassIsA(o->objClass, kClassFunction)) {
      Func_CheckTrigUnitsOf(o);
    }
  }
  return Cmd_Construct(kPlotProgramOffset);
}
