// Redefinition records, the derivatives they take along, the spread of
// changed units and the question of the angle unit.
#include "engine/commands/func_redefine.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/commands/derivative_command.h"
#include "engine/commands/locus_commands.h"
#include "engine/commands/merge.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/derivative.h"
#include "measure/values/measure.h"
#include "platform/render/view_buffers.h"
#include "text/captions.h"
#include "text/labels.h"

namespace {

constexpr int32_t kAlertDimensionChanged = 126;
constexpr int32_t kAlertTrigAngles = 143;

// Set while a redefinition from the calculator replays its record: only
// then does a changed dimension warn.
bool g_fromDialog = false;
// The angle-unit question is asked once in a run of the program.
bool g_trigAsked = false;

CalcObject* Calc(SketchObject* object) {
  return Obj_KindRecord<CalcObject>(object);
}

bool IsKind11(const SketchObject* object) {
  return object && object->kind == kKindCalculation;
}

bool IsCalculation(SketchObject* object) {
  return IsKind11(object) && Calc(object)->expressionType == kCalcExprCalculation;
}

bool IsFunction(SketchObject* object) {
  return IsKind11(object) && Obj_ClassIsA(object->objClass, kClassFunction);
}

bool IsDerivative(const SketchObject* object) {
  return IsKind11(object) && Obj_ClassIsA(object->objClass, kClassDerivative);
}

// Drops the const because applying a record swaps definitions inside it.
uint8_t* Body(const uint8_t* item) {
  return const_cast<uint8_t*>(Undo_ItemBody(item));
}

bool SameUnits(const UnitTriple& a, const UnitTriple& b) {
  // Two invalid triples count as equal whatever their angle and length say.
  if (a.invalid && b.invalid) return true;
  return a.angle == b.angle && a.length == b.length && a.invalid == b.invalid;
}

// A copy of a parent list (0 for none); false when out of memory.
bool CopyList(ObjList list, ObjList* copy) {
  *copy = 0;
  uint16_t n = 0;
  void** items = ObjList_Items(list, &n);
  if (n == 0) return true;
  if (!ObjList_New(n, n, copy)) return false;
  items = ObjList_Items(list, &n);
  std::memcpy(ObjList_Data(*copy), items, sizeof(void*) * n);
  return true;
}

// Swaps everything of a definition but the parents.
void SwapFields(RedefineEntry& e) {
  // A swap is its own inverse, so this one function applies, undoes and rolls back. The parents
  // must be in place first, because an object that is not a derivative gets its type from them:
  // none makes it kTypeFree, else the expression type decides.
  SketchObject* object = e.object;
  CalcObject* calc = Calc(object);
  std::swap(e.expressionType, calc->expressionType);
  std::swap(e.tokenCount, calc->tokenCount);
  std::swap(e.tokens, calc->tokens);
  std::swap(e.program, calc->program);
  std::swap(e.objClass, object->objClass);
  if (object->type != kTypeDerivative) {
    object->type = !object->parents                               ? kTypeFree
                   : calc->expressionType == kCalcExprCalculation ? kTypeCalculation
                                                                  : kTypeFunction;
  }
}

// Swaps one entry's definition with its object's; false (the object as it
// was) when the new parents cannot be attached.
bool SwapEntry(RedefineEntry& e) {
  SketchObject* object = e.object;
  Sketch_InvalidateObject(object);
  // Detached while object->parents still names the old list; the same list is attached again if
  // the new one fails.
  Obj_DetachFromParents(object);
  const ObjList old = object->parents;
  ObjList fresh = 0;
  // The entry keeps its list until the copy is attached.
  if (!CopyList(e.parents, &fresh) || !Obj_AttachParents(object, fresh)) {
    Obj_AttachParents(object, old);
    return false;
  }
  // From here the entry owns the old list, ready for the swap back.
  ObjList_Free(&e.parents);
  e.parents = old;
  SwapFields(e);
  return true;
}

// Undoes a SwapEntry that went through, without copying (so that it works
// when memory has run out): the object takes its own list back, the entry
// the copy. Its parents' children lists have room: it was in them.
void RestoreEntry(RedefineEntry& e) {
  SketchObject* object = e.object;
  Obj_DetachFromParents(object);
  const ObjList current = object->parents;
  Obj_AttachParents(object, e.parents);
  e.parents = current;
  SwapFields(e);
}

void FreeEntry(RedefineEntry& e) {
  ObjList_Free(&e.parents);
  Mem_Free(e.tokens);
  e.tokens = nullptr;
  Calc_FreeProgram(&e.program);
}

// Writes the entry of one derivative with its approximate definition.
bool PutApproximate(SketchObject* derivative, uint8_t** cursor) {
  SketchObject* source = Obj_Parent(derivative, 0);
  if (!source) return false;
  CalcExpression expression{};
  ObjList references = 0;
  if (Calc_DeriveExpression(&expression, &references, source, 0, nullptr) != kErrNone) {
    return false;
  }
  RedefineEntry e{derivative,        0,  expression.type,       expression.count,
                  expression.tokens, {}, kClassApproxDerivative};
  int32_t position = 0;
  const int32_t error =
      Calc_Compile(&expression, references, source, &e.program, &e.parents, &position);
  ObjList_Free(&references);
  if (error != kCalcErrNone) {
    Mem_Free(expression.tokens);
    return false;
  }
  // The record now owns parents, tokens and program through this copy of the entry. The cursor
  // moves on success alone, which is what lets Func_Redefine count the entries written.
  std::memcpy(*cursor, &e, sizeof e);
  *cursor += sizeof e;
  return true;
}

// Step 1 of asking for radians, shared by the two checks.
void AskForRadians() {
  // Set before the question is put, so a refusal also ends the asking.
  g_trigAsked = true;
  ViewBuf_RedrawDirty(1);
  if (!Alert_Ask(kAlertTrigAngles, 0, 1)) return;
  g_CurrentSketch->prefs.angleUnit = kGeomAngleRadians;
  Sketch_RecomputeAll(1);
}

bool NeedsQuestion() {
  return !g_trigAsked && g_CurrentSketch && g_CurrentSketch->prefs.angleUnit != kGeomAngleRadians;
}

}  // namespace

uint32_t Func_RedefineEntryCount(const uint8_t* body) {
  uint32_t n = 0;
  std::memcpy(&n, body, sizeof n);
  return n;
}

RedefineEntry Func_GetRedefineEntry(const uint8_t* body, uint32_t i) {
  RedefineEntry e;
  // The size of a body with i entries is also the offset of entry i. Entries start after a
  // four-byte count and may lie unaligned, so they are copied out and in rather than used in
  // place.
  std::memcpy(&e, body + Func_RedefineBodySize(i), sizeof e);
  return e;
}

void Func_PutRedefineEntry(uint8_t* body, uint32_t i, const RedefineEntry& entry) {
  std::memcpy(body + Func_RedefineBodySize(i), &entry, sizeof entry);
}

// Each swap leaves the replaced definition in the record, so the same record serves undo and redo
// in turn, and it holds the old side after a forward run.
int32_t Func_ApplyRedefineRecord(int undo, const uint8_t* item) {
  uint8_t* body = Body(item);
  const uint32_t n = Func_RedefineEntryCount(body);
  if (n == 0) return kErrNone;
  for (uint32_t k = 0; k < n; ++k) {
    // Undo runs backwards because one object can have two entries. If entries 2 and 3 are both for
    // h, applying puts h's original in 2 and the first replacement in 3; undoing 3 and then 2
    // brings the original back, while 2 and then 3 would leave the first replacement.
    const uint32_t i = undo ? n - 1 - k : k;
    RedefineEntry e = Func_GetRedefineEntry(body, i);
    if (!SwapEntry(e)) {
      // The entries already applied take their definitions back, so the
      // record is whole on one side and undo or redo never meets half of it.
      while (k-- > 0) {
        // With a failure at k = 2 this visits 1 and then 0; SwapEntry has already put the failed
        // entry's object back.
        const uint32_t j = undo ? n - 1 - k : k;
        RedefineEntry back = Func_GetRedefineEntry(body, j);
        RestoreEntry(back);
        Func_PutRedefineEntry(body, j, back);
      }
      g_fromDialog = false;
      return kErrOutOfMemory;
    }
    Func_PutRedefineEntry(body, i, e);
  }
  for (uint32_t i = 0; i < n; ++i) {
    Merge_RepairObjectOrder(Func_GetRedefineEntry(body, i).object, 1, 0);
  }
  bool unitsReachDependants = false;
  for (uint32_t i = 0; i < n; ++i) {
    const RedefineEntry e = Func_GetRedefineEntry(body, i);  // holds the old definition now
    SketchObject* object = e.object;
    if (IsCalculation(object)) {
      // A calculation with unchanged units has nothing to pass on and just gets its class set. A
      // function always passes on, and its cached calls go, as they came from the old definition.
      if (SameUnits(e.program.units, Calc(object)->program.units)) {
        Calc_ClassFromUnits(object);
      } else if (Func_PropagateUnits(object)) {
        unitsReachDependants = true;
      }
    } else {
      if (Func_PropagateUnits(object)) unitsReachDependants = true;
      Calc(object)->callCache = FunctionCallCache{};
    }
    TextBox_RefreshValues(object);
  }
  // Func_Redefine puts the edited object in entry 0 and its derivatives after it. As those descend
  // from it, recomputing what it affects reaches them too.
  const RedefineEntry first = Func_GetRedefineEntry(body, 0);
  SketchObject* object = first.object;
  object->scratch = nullptr;
  Obj_RecomputeAffected(object);
  if (first.expressionType != Calc(object)->expressionType ||
      Calc(object)->value.captionMode == kCaptionModeGenerated) {
    Label_PropagateToDependants(object);
  }
  if (object->exists && object->hiddenState == kHiddenShown) Sel_Add(object);
  if (unitsReachDependants && g_fromDialog) {
    ViewBuf_RedrawDirty(1);
    Alert_Show(kAlertDimensionChanged, 1);
  }
  g_fromDialog = false;
  return kErrNone;
}

void Func_FreeRedefineRecord(const uint8_t* item, int) {
  uint8_t* body = Body(item);
  // Frees whichever side the record holds: the old definitions after applying, the new ones after
  // an undo.
  const uint32_t n = Func_RedefineEntryCount(body);
  for (uint32_t i = 0; i < n; ++i) {
    RedefineEntry e = Func_GetRedefineEntry(body, i);
    FreeEntry(e);
    Func_PutRedefineEntry(body, i, e);
  }
}

// One walk does three jobs, each left out when its pointer is null: counting, listing, and writing
// approximate entries. Func_Redefine runs it once to size the record and once to fill it, so both
// runs must meet the same derivatives. One reached along two paths is met twice, and counted
// twice.
int32_t Func_CollectDerived(SketchObject* function, int32_t* count, uint8_t** cursor,
                            ObjList* list) {
  uint16_t n = 0;
  ObjList_GetCount(function->children, &n);
  for (int32_t i = n - 1; i >= 0; --i) {
    auto* child = static_cast<SketchObject*>(ObjList_At(function->children, i));
    if (!child) continue;
    if (IsDerivative(child)) {
      if (count) ++*count;
      if (list && !ObjList_Append(list, child)) return 0;
      if (cursor && !PutApproximate(child, cursor)) return 0;
      if (!Func_CollectDerived(child, count, cursor, list)) return 0;
    } else if (IsFunction(child)) {
      // A plain function gets no entry, but derivatives further down may depend on it.
      if (!Func_CollectDerived(child, count, cursor, list)) return 0;
    }
  }
  return 1;
}

// Takes over parents, tokens and program whether it succeeds or not. The record is sized, filled
// and committed as one undo step, and the derivatives get approximate definitions in it; once the
// commit has gone through they are derived symbolically.
int32_t Func_Redefine(SketchObject* object, ObjList parents, CalcExpression expression,
                      CalcProgram program) {
  ObjList derived = 0;
  UndoRecord* record = nullptr;
  uint8_t* body = nullptr;
  int32_t count = 0;
  bool ok = true;
  if (IsFunction(object)) {
    ok = Func_CollectDerived(object, &count, nullptr, nullptr) &&
         ObjList_New(static_cast<uint32_t>(count) + 1, 0, &derived);
  }
  ++g_CurrentSketch->constructionChanges;
  // A new form gives the function's plots the default domains of that form,
  // in the same step.
  const bool newForm = IsFunction(object) && expression.type != Calc(object)->expressionType;
  size_t plotBytes = 0;
  // With a null cursor this call just counts the items and their bytes; the call further down
  // writes them.
  const int32_t plots =
      newForm ? Locus_RecordPlotDomains(object, nullptr, expression.type, &plotBytes) : 0;
  if (ok) {
    const UndoHeader header = {kUndoLabelEdit, 2 * object->objClass - 2, 0, nullptr};
    const auto entries = static_cast<uint32_t>(count) + 1;
    uint8_t* cursor = nullptr;
    record = Undo_BeginRecord(&header, 1 + static_cast<uint32_t>(plots),
                              Func_RedefineBodySize(entries) + plotBytes, &cursor);
    ok = record != nullptr;
    if (ok) {
      Undo_PutItemHeader(&cursor, kUndoItemFunctionEdit,
                         static_cast<uint32_t>(Func_RedefineBodySize(entries)));
      body = cursor;
      std::memset(body, 0, Func_RedefineBodySize(entries));
      std::memcpy(body, &entries, sizeof entries);
      Func_PutRedefineEntry(body, 0,
                            RedefineEntry{object, parents, expression.type, expression.count,
                                          expression.tokens, program, object->objClass});
      // The record owns these now. The locals are emptied so that the failure path does not free
      // them a second time.
      parents = 0;
      expression.tokens = nullptr;
      program = CalcProgram{};
      // The derivatives' entries follow, as many as were counted.
      uint8_t* entryCursor = body + Func_RedefineBodySize(1);
      uint32_t written = 1;
      if (count > 0) {
        ok = Func_CollectDerived(object, nullptr, &entryCursor, &derived);
        // Counted from the cursor, as filling can stop early: with three derivatives and a failure
        // at the third, it stands after entry 0 and two more, giving 3, and just those are freed.
        written =
            static_cast<uint32_t>((entryCursor - body - sizeof(uint32_t)) / sizeof(RedefineEntry));
      }
      std::memcpy(body, &written, sizeof written);
      if (ok && plots > 0) {
        uint8_t* plotCursor = body + Func_RedefineBodySize(entries);
        Locus_RecordPlotDomains(object, &plotCursor, expression.type, nullptr);
      }
    }
  }
  if (!ok) {
    if (record) {
      // The function expects the item, which starts at the four-byte header before the body.
      Func_FreeRedefineRecord(body - sizeof(uint32_t), 0);
      Mem_Free(record);
    }
    ObjList_Free(&parents);
    Mem_Free(expression.tokens);
    Calc_FreeProgram(&program);
    ObjList_Free(&derived);
    return kErrOutOfMemory;
  }
  g_fromDialog = true;
  const int32_t error = Undo_CommitRecord(record, 1);
  g_fromDialog = false;
  if (error == kErrNone && derived) {
    // A derivative met along two paths is listed twice but needs deriving once.
    ObjList unique = ObjList_CopyWithoutRepeats(derived, 0, nullptr);
    ObjList_Free(&derived);
    derived = unique;
    if (derived) Calc_RederiveFunctions(&derived, 1);
  }
  ObjList_Free(&derived);
  return error;
}

int32_t Func_PropagateUnits(SketchObject* object) {
  if (IsCalculation(object)) {
    const UnitTriple& u = Calc(object)->program.units;
    Calc(object)->value.precision = Measure_DefaultPrecision(u.length, u.angle, 0);
    Calc_ClassFromUnits(object);
    TextBox_RefreshValues(object);
  }
  int32_t relies = 0;
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    auto* child = static_cast<SketchObject*>(ObjList_At(object->children, i));
    if (!child) continue;
    if (child->type == kTypeCalculation && IsKind11(child)) {
      CalcObject* calc = Calc(child);
      const UnitTriple before = calc->program.units;
      uint16_t count = 0;
      SketchObject** parents = Obj_Parents(child, &count);
      Calc_ComputeUnits(&calc->program, parents, count, nullptr);
      // The walk goes below a calculation only where its units changed, so it ends at the first
      // one that keeps its own.
      if (!SameUnits(before, calc->program.units) && Func_PropagateUnits(child)) relies = 1;
    } else if (IsFunction(child)) {
      if (Func_PropagateUnits(child)) relies = 1;
    }
    // Children whose type carries this flag make the answer 1, which is what leads to the
    // dimension warning after an edit from the calculator.
    if (ConstructionTypeTable[child->type].flags & kCTypeValueParent) relies = 1;
  }
  return relies;
}

void Func_CheckTrigUnits(const CalcExpression* expression) {
  if (!NeedsQuestion()) return;
  for (int32_t i = 0; i < expression->count; ++i) {
    const CalcToken token = expression->tokens[i];
    // Relies on the trigonometric functions having the lowest indices, up to kCalcFnArctan. The
    // first hit is enough.
    if ((token & kCalcClassMask) == kCalcTokenFunction &&
        (token & kCalcIndexMask) <= kCalcFnArctan) {
      AskForRadians();
      return;
    }
  }
}

void Func_CheckTrigUnitsOf(SketchObject* function) {
  // NeedsQuestion comes first, which spares the search once the question was put and keeps
  // AskForRadians from running without a sketch.
  if (NeedsQuestion() && Calc_UsesAngleFunctions(function)) AskForRadians();
}

void Func_ResetTrigQuestion() {
  // After this the next check may ask again; the angle unit itself stays.
  g_trigAsked = false;
}
