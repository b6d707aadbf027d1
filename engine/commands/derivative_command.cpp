// The Derivative command and re-deriving derivatives.
#include "engine/commands/derivative_command.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/commands/func_redefine.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/derivative.h"
#include "measure/values/measure.h"
#include "platform/progress.h"
#include "platform/render/view_buffers.h"

namespace {

// What the batch of the command works through: the selected functions and
// the derivatives made anew.
struct DeriveBatch {
  ObjList functions;
  // Holds just the derivatives that are new; one that Obj_Create reports with another status is
  // not derived again.
  ObjList created;
};

bool IsFunction(const SketchObject* object) {
  return object && object->kind == kKindCalculation &&
         Obj_ClassIsA(object->objClass, kClassFunction);
}

}  // namespace

int32_t Calc_RederiveOne(SketchObject* derived, int32_t symbolic, ProgressState* progress) {
  SketchObject* source = Obj_Parent(derived, 0);
  // A derivative whose source is not a function is left as it is and reported as success, so the
  // caller's list moves on to the next.
  if (!IsFunction(source)) return kErrNone;
  if (symbolic && g_CurrentSketch->prefs.angleUnit != kGeomAngleRadians &&
      Calc_UsesAngleFunctions(source)) {
    // Clearing the flag here also picks kClassApproxDerivative for the entry below, so class and
    // definition agree.
    symbolic = 0;
  }
  CalcExpression expression{};
  ObjList references = 0;
  const int32_t error = Calc_DeriveExpression(&expression, &references, source, symbolic, progress);
  if (error != kErrNone) return error;
  // The entry takes over the expression's tokens here; Calc_Compile below fills in its program and
  // parents.
  RedefineEntry entry{derived,
                      0,
                      expression.type,
                      expression.count,
                      expression.tokens,
                      CalcProgram{},
                      symbolic ? kClassExactDerivative : kClassApproxDerivative};
  int32_t position = 0;
  const int32_t compiled =
      Calc_Compile(&expression, references, source, &entry.program, &entry.parents, &position);
  ObjList_Free(&references);
  if (compiled != kCalcErrNone) {
    // No record owns the tokens yet, so they are freed by hand; the answer is kErrNone, and the
    // derivative keeps the definition it had.
    Mem_Free(expression.tokens);
    return kErrNone;
  }
  // A record of one entry, applied forward and freed: what it then holds is
  // the old definition.
  alignas(RedefineEntry) uint8_t item[sizeof(uint32_t) + Func_RedefineBodySize(1)];
  // Laid out like an item of an undo record: a four-byte header, the entry count, then the entry.
  uint8_t* cursor = item;
  Undo_PutItemHeader(&cursor, kUndoItemFunctionEdit,
                     static_cast<uint32_t>(Func_RedefineBodySize(1)));
  const uint32_t one = 1;
  std::memcpy(cursor, &one, sizeof one);
  Func_PutRedefineEntry(cursor, 0, entry);
  // Re-deriving is not a step the user takes: it leaves the selection alone
  // (undo and redo could not give it back).
  const bool selected = Sel_IsSelected(derived);
  const int32_t applied = Func_ApplyRedefineRecord(0, item);
  // Applying the record selects a shown object, so one that was not selected before is taken out
  // again.
  if (!selected) Sel_Remove(derived);
  Func_FreeRedefineRecord(item, 0);
  return applied;
}

int32_t Calc_RederiveFunctions(ObjList* list, int32_t withProgress) {
  ProgressState* progress = nullptr;
  if (withProgress) Win_BeginProgress(kProgressDeriving, 0, 1, &progress);
  int32_t error = kErrNone;
  // Takes item 0 each time and removes it once done, until the list gives null. On an error the
  // failed derivative and those after it stay in the list.
  while (SketchObject* derived = static_cast<SketchObject*>(ObjList_At(*list, 0))) {
    ViewBuf_RedrawDirty(1);
    error = Calc_RederiveOne(derived, withProgress, progress);
    if (error != kErrNone) break;
    ObjList_Remove(*list, derived, 1);
  }
  if (withProgress) {
    Win_EndProgress(progress);
    if (error != kErrNone) {
      Alert_Show(error == kErrOutOfMemory ? kErrDeriveTooComplex : error, 1);
    }
  }
  return error;
}

SketchObject* Derive_CreateOne(int32_t i, void* context, ObjCreationStatus* status) {
  auto* batch = static_cast<DeriveBatch*>(context);
  auto* function = static_cast<SketchObject*>(ObjList_At(batch->functions, i));
  if (!IsFunction(function)) return nullptr;
  PendingExpression pending{};
  if (!Measure_DefaultPendingValue(&pending.value, kMeasureNone)) return nullptr;
  CalcExpression expression{};
  ObjList references = 0;
  if (Calc_DeriveExpression(&expression, &references, function, 0, nullptr) != kErrNone) {
    Measure_InitKindData(nullptr, &pending.value);
    return nullptr;
  }
  pending.expressionType = expression.type;
  pending.tokenCount = expression.count;
  pending.tokens = expression.tokens;
  SketchObject* derivative = Obj_Create(kTypeDerivative, &pending, references, 0, 1, 0, status);
  // A derivative that cannot be listed would miss the symbolic derivation afterwards, so it is
  // discarded and null is answered in its place.
  if (derivative && *status == kCreationNew && !ObjList_Append(&batch->created, derivative)) {
    Obj_DiscardBatchObject(i, context, derivative, *status);
    return nullptr;
  }
  return derivative;
}

int32_t Cmd_Derivative(int32_t) {
  if (!g_CurrentSketch) return kErrNone;
  DeriveBatch batch{};
  uint16_t count = 0;
  if (!Sel_GetArray(&count, &batch.functions, 0)) return kErrOutOfMemory;
  for (uint16_t i = 0; i < count; ++i) {
    // One selected object that is not a function makes the whole command do nothing, which does
    // not count as an error.
    if (!IsFunction(static_cast<SketchObject*>(ObjList_At(batch.functions, i)))) {
      ObjList_Free(&batch.functions);
      return kErrNone;
    }
  }
  // Asked before anything is made: the answer decides how they are derived.
  for (uint16_t i = 0; i < count; ++i) {
    Func_CheckTrigUnitsOf(static_cast<SketchObject*>(ObjList_At(batch.functions, i)));
  }
  int32_t error = kErrNone;
  if (count > 0 && ObjList_New(count, 0, &batch.created)) {
    // The name code of the undo step: twice the class number less 2 for one derivative, less 1 for
    // several. Class 10 would give 18 and 19.
    const int32_t form = 2 * kClassDerivative - (count == 1 ? 2 : 1);
    if (Obj_CreateBatch(1, 0, count, Derive_CreateOne, Obj_DiscardBatchObject, &batch, form)) {
      // The answer is not needed: the derivatives exist by now with the approximate definition,
      // and a failure here has already been shown.
      Calc_RederiveFunctions(&batch.created, 1);
    } else {
      error = kErrOutOfMemory;
    }
  } else if (count > 0) {
    error = kErrOutOfMemory;
  }
  ObjList_Free(&batch.created);
  ObjList_Free(&batch.functions);
  return error;
}
