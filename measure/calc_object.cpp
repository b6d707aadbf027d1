// The life of a calculation or function object: made from a pending
// expression, computed, copied and freed; its class from its units.
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/parameters.h"
#include "measure/values/measure.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_objects.h"

namespace {

// What word 0 of a function's value-node list holds once its caption is
// built: the caption's name node stands for itself.
void* const kCaptionBuilt = reinterpret_cast<void*>(~uintptr_t{0});

// The caption of a function: its label with the variable in parentheses,
// " = " and its typeset expression.
constexpr char kFunctionCaptionTemplate[] = "<%[R<H<%0><(<%2xd0>><T' = '><%2x+0>>]>";

CalcObject* Calc(SketchObject* object) {
  return Obj_KindRecord<CalcObject>(object);
}

bool IsReference(CalcToken token) {
  const CalcToken cls = token & kCalcClassMask;
  return cls == kCalcTokenValue || cls == kCalcTokenCall;
}

// The parents without repeats (0 when there are none, or out of memory:
// *ok tells), and the tokens renumbered to the positions in it.
ObjList FoldRepeatedParents(SketchObject* object, CalcObject* calc, bool* ok) {
  *ok = true;
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(object, &n);
  if (n == 0) return 0;
  uint16_t kept = 0;
  ObjList folded = ObjList_CopyWithoutRepeats(object->parents, 0, &kept);
  if (!folded) {
    *ok = false;
    return 0;
  }
  if (kept == n) return folded;
  // Parent i is entry where[i] of the copy: its first occurrence.
  auto* where = static_cast<uint16_t*>(Mem_Alloc(sizeof(uint16_t) * n, 0));
  if (!where) {
    ObjList_Free(&folded);
    *ok = false;
    return 0;
  }
  SketchObject** unique = reinterpret_cast<SketchObject**>(ObjList_Data(folded));
  for (uint16_t i = 0; i < n; ++i) {
    uint16_t k = 0;
    while (k < kept && unique[k] != parents[i]) ++k;
    where[i] = k;
  }
  for (int32_t t = 0; t < calc->tokenCount; ++t) {
    const CalcToken token = calc->tokens[t];
    const int32_t index = token & kCalcIndexMask;
    if (IsReference(token) && index < n) {
      calc->tokens[t] = static_cast<CalcToken>((token & kCalcClassMask) | where[index]);
    }
  }
  Mem_Free(where);
  return folded;
}

// Whether the object is among its first parent's children: objects made
// outside the sketch keep their parents without being attached to them.
bool AttachedToParents(SketchObject* object) {
  SketchObject* first = Obj_Parent(object, 0);
  return first && ObjList_IndexOf(first->children, object) >= 0;
}

// Steps 1 to 4 of the initialisation: the expression, compiled, with its
// parents. False when it does not compile or memory runs out.
bool TakeExpression(SketchObject* object, PendingExpression* pending) {
  CalcObject* calc = Calc(object);
  calc->expressionType = pending->expressionType;
  calc->tokenCount = pending->tokens ? pending->tokenCount : 0;
  calc->tokens = pending->tokens;
  pending->tokens = nullptr;
  pending->tokenCount = 0;
  calc->parameter = pending->parameter;
  calc->program = CalcProgram{};
  calc->callCache = FunctionCallCache{};
  if (calc->expressionType < 0 || calc->expressionType >= kCalcExprTypeCount) return false;

  bool ok = true;
  ObjList references = FoldRepeatedParents(object, calc, &ok);
  if (!ok) return false;
  // A derivative's source stays its parent 0, whatever its expression reads.
  SketchObject* first = object->type == kTypeDerivative
                            ? static_cast<SketchObject*>(ObjList_At(references, 0))
                            : nullptr;
  CalcExpression expression = {calc->expressionType, calc->tokenCount, calc->tokens};
  CalcProgram program{};
  ObjList compiled = 0;
  int32_t position = 0;
  const int32_t error =
      Calc_Compile(&expression, references, first, &program, &compiled, &position);
  ObjList_Free(&references);
  if (error != kCalcErrNone) return false;

  if (AttachedToParents(object)) {
    Obj_DetachFromParents(object);
    ObjList_Free(&object->parents);
    if (!Obj_AttachParents(object, compiled)) {
      Calc_FreeProgram(&program);
      return false;
    }
  } else {
    ObjList_Free(&object->parents);
    uint16_t count = 0;
    ObjList_GetCount(compiled, &count);
    if (count == 0) ObjList_Free(&compiled);
    object->parents = compiled;
  }
  // What refers to nothing is free.
  if (!object->parents && object->type != kTypeDerivative) object->type = kTypeFree;
  calc->program = program;

  // A document being read keeps the class it stored, which a free object
  // carries; the class of a calculation made with parents is its units'.
  const bool storedClass =
      g_CurrentSketch->activity == kSketchActivityReading2 && object->type == kTypeFree;
  if (calc->expressionType == kCalcExprCalculation && !storedClass) Calc_ClassFromUnits(object);
  if (Param_IsParameter(object) && calc->parameter.values[kParamIncrement] == 0) {
    Param_DefaultAnimation(object);
  }
  return true;
}

}  // namespace

// ------------------------------------------------------------ pending

int32_t Calc_InitZeroExpression(PendingExpression* pending, int32_t expressionType) {
  *pending = PendingExpression{};
  auto* tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken), 0));
  if (!tokens) return 0;
  const int32_t row = expressionType == kCalcExprCalculation ? kMeasureCalculation : kMeasureNone;
  if (!Measure_DefaultPendingValue(&pending->value, row)) {
    Mem_Free(tokens);
    return 0;
  }
  tokens[0] = kCalcTokenDigit0;
  pending->value.captionMode = kCaptionModeLabel;
  pending->expressionType = expressionType;
  pending->tokenCount = 1;
  pending->tokens = tokens;
  return 1;
}

int32_t Calc_ExpressionEquals(void* context, SketchObject* object) {
  const auto* pending = static_cast<const PendingExpression*>(context);
  if (!pending || !object || object->kind != kKindCalculation) return 0;
  const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
  if (calc->expressionType != pending->expressionType || calc->tokenCount != pending->tokenCount) {
    return 0;
  }
  if (calc->tokenCount == 0) return 1;
  if (!calc->tokens || !pending->tokens) return 0;
  return std::memcmp(calc->tokens, pending->tokens, sizeof(CalcToken) * calc->tokenCount) == 0;
}

// ------------------------------------------------------------ kind slots

int32_t Calc_InitKindData(SketchObject* object, void* context) {
  auto* pending = static_cast<PendingExpression*>(context);
  if (!object) {
    if (pending) {
      Mem_Free(pending->tokens);
      pending->tokens = nullptr;
      pending->tokenCount = 0;
      Measure_InitKindData(nullptr, &pending->value);
    }
    return 1;
  }
  CalcObject* calc = Calc(object);
  if (!pending) {
    calc->expressionType = kCalcExprCalculation;
    calc->tokenCount = 0;
    calc->tokens = nullptr;
    calc->program = CalcProgram{};
    calc->callCache = FunctionCallCache{};
    calc->parameter = ParameterBlock{};
    return Measure_InitKindData(object, nullptr) ? 1 : 0;
  }
  const bool compiled = TakeExpression(object, pending);
  // The value part takes its pending fields whatever the expression did.
  const int32_t value = Measure_InitKindData(object, &pending->value);
  return compiled && value ? 1 : 0;
}

void Calc_DestroyKindData(SketchObject* object) {
  Measure_DestroyKindData(object);
  CalcObject* calc = Calc(object);
  Mem_Free(calc->tokens);
  calc->tokens = nullptr;
  calc->tokenCount = 0;
  Calc_FreeProgram(&calc->program);
}

void Calc_CopyValue(SketchObject* from, SketchObject* to) {
  to->exists = from->exists;
  if (!from->exists) return;
  Calc(to)->value.defined = Calc(from)->value.defined;
  Calc(to)->value.value = Calc(from)->value.value;
}

// ------------------------------------------------------------ computing

int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject** parents) {
  CalcObject* calc = Calc(object);
  uint16_t count = 0;
  Obj_Parents(object, &count);
  double value = 0;
  const int32_t defined = Calc_Evaluate(&calc->program, parents, count, &value);
  calc->value.defined = defined;
  if (defined) calc->value.value = value;
  return defined;
}

void Calc_ComputeFunction(SketchObject* object, SketchObject**) {
  CalcObject* calc = Calc(object);
  calc->callCache = FunctionCallCache{};
  TextPart& text = calc->value.text;
  if (text.deferred) return;
  uint16_t words = 0;
  ObjList_GetCount(text.valueNodes, &words);
  if (words > 0 && ObjList_At(text.valueNodes, 0)) return;
  text.deferred = 1;
  MarkupReadOptions options{};
  options.resolve = Markup_ResolvePlaceholder;
  options.user = object;
  MarkupNode* caption = nullptr;
  const int32_t code = Markup_ParseString(&caption, kFunctionCaptionTemplate, &options);
  text.deferred = 0;
  if (code > kMarkupReadWarning) {
    if (caption) Markup_Destroy(caption);
    return;
  }
  if (text.caption) Markup_Destroy(text.caption);
  text.caption = caption;
  if (words > 0) ObjList_Data(text.valueNodes)[0] = kCaptionBuilt;
  Obj_RelayoutText(object, 0);
}

// ------------------------------------------------------------ class

void Calc_ClassFromUnits(SketchObject* object) {
  if (!object || object->kind != kKindCalculation) return;
  const CalcObject* calc = Calc(object);
  if (calc->expressionType != kCalcExprCalculation) return;
  const bool parameter = Param_IsSingleNumber(object) != 0;
  const UnitTriple& u = calc->program.units;
  int32_t objClass = parameter ? kClassParameter : kClassNumberMeasure;
  if (!u.invalid) {
    if (u.angle == 1 && u.length == 0) {
      objClass = parameter ? kClassAngleParameter : kClassAngleMeasure;
    } else if (u.angle == 0 && u.length == 1) {
      objClass = parameter ? kClassDistanceParameter : kClassDistanceMeasure;
    } else if (u.angle == 0 && u.length == 2) {
      objClass = kClassAreaMeasure;
    }
  }
  object->objClass = objClass;
}
