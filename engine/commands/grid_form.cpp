// Grid form changes and their undo item.
#include "engine/commands/grid_form.h"

#include <cstring>

#include "engine/base/codes.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"

namespace {

// The item body, never stored in files.
struct GridFormChange {
  // Each value below is the one the next replay installs; that replay leaves the replaced value
  // here, so the same body serves undo and then redo. unitPoint stays null when just the form and
  // visibility change.
  SketchObject* system;
  int32_t form;
  int32_t hidden;
  SketchObject* unitPoint;
  double x;
  double y;
  int32_t unitHidden;
  int32_t type;
  int32_t reselect;
  int32_t spare;
};

int32_t TypeOf(const SketchObject* o) {
  return o ? o->type : -1;
}

bool IsUnitPoint(const SketchObject* o) {
  return o && o->kind == kKindPoint && o->type >= kTypeHorizontalUnitPoint &&
         o->type <= kTypeUnitOfAxisOwn;
}

// What the form asks of the second axis's unit point: *unit null when
// nothing changes. 0 when the form is not allowed.
int32_t PlanUnitPoint(SketchObject* system, int32_t form, SketchObject** unit, int32_t* type,
                      int32_t* hidden, int32_t* reselect) {
  *unit = nullptr;
  *type = 0;
  *hidden = kHiddenShown;
  *reselect = 0;
  SketchObject* a = Obj_Parent(system, 0);
  SketchObject* b = Obj_Parent(system, 1);
  const int32_t ta = TypeOf(a);
  const int32_t tb = TypeOf(b);
  // The second axis has a unit point to convert when it runs through points and its second parent
  // is one of the unit point types; otherwise point is null and the form changes alone.
  SketchObject* point = tb == kTypeAxisFromPoints ? Obj_Parent(b, 1) : nullptr;
  if (!IsUnitPoint(point)) point = nullptr;
  switch (form) {
    case kGridPolar:
      return 1;
    case kGridSquare:
      if (ta == kTypeAxisOfUnitCircle) return 1;
      // Both axes can share a unit when the first axis carries one itself or when both axes run
      // through points. Any other pair refuses the square form.
      if (ta != kTypeAxisFromPointAndUnit &&
          !(ta == kTypeAxisFromPoints && tb == kTypeAxisFromPoints)) {
        return 0;
      }
      *type = ta == kTypeAxisFromPointAndUnit ? kTypeUnitOfAxis : kTypeUnitOfUnitPoint;
      *hidden = kHiddenBySystem;
      break;
    case kGridRectangular:
      if (ta == kTypeAxisOfUnitCircle) return 0;
      // When neither branch applies, *type stays 0, so no point is converted but the form is still
      // allowed.
      if (ta == kTypeAxisFromPoints) {
        *type = kTypeUnitOfUnitPointOwn;
      } else if (ta == kTypeAxisFromPointAndUnit && tb != kTypeAxisFromPointAndUnit) {
        *type = kTypeUnitOfAxisOwn;
      }
      *reselect = 1;
      break;
    default:
      return 0;
  }
  // The dependent and the own kinds keep their parent: a unit point for 58
  // and 59, an axis for 60 and 61.
  const bool fits =
      point && *type &&
      ((*type <= kTypeUnitOfUnitPointOwn) == (point->type <= kTypeUnitOfUnitPointOwn));
  if (fits && point->type != *type) *unit = point;
  return 1;
}

// Swaps the object's hidden state with *stored. Obj_ApplyHidden is called just when the two
// differ, and *stored ends up with the previous state for the opposite replay.
void ApplyHidden(SketchObject* o, int32_t* stored) {
  const int32_t now = o->hiddenState;
  if (*stored != now) Obj_ApplyHidden(o, *stored, 0);
  *stored = now;
}

}  // namespace

int32_t Grid_ChangeForm(SketchObject* system, int32_t form, int32_t testOnly) {
  if (!system || system->kind != kKindCoordSys) return 0;
  auto* cs = Obj_KindRecord<CoordSysObject>(system);
  // Asking for the current form goes on past this test when the system is hidden, since the same
  // record can show it again.
  if (form == cs->gridForm) {
    if (testOnly || system->hiddenState == kHiddenShown) return 1;
  }
  SketchObject* unit;
  int32_t type, hidden, reselect;
  if (!PlanUnitPoint(system, form, &unit, &type, &hidden, &reselect)) return 0;
  if (testOnly) return 1;
  if (form == cs->gridForm) unit = nullptr;  // only shown again

  GridFormChange change{};
  change.system = system;
  change.form = form;
  // A form change also shows a hidden system, because the replay applies this state together with
  // the form.
  change.hidden = kHiddenShown;
  if (unit) {
    const auto* p = Obj_KindRecord<PointObject>(unit);
    change.unitPoint = unit;
    // The present position is recorded, so a point that gets its own distance starts where it
    // stands, and undo can bring a point that became dependent back here.
    change.x = p->x;
    change.y = p->y;
    change.unitHidden = hidden;
    change.type = type;
    change.reselect = reselect;
  }
  const UndoHeader header = {kUndoLabelPolarGrid + form, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, 1, sizeof change, &cursor);
  // Up to here neither the system nor the unit point has been touched, so a failed record leaves
  // both as they were.
  if (!record) return 0;
  Undo_PutItemHeader(&cursor, kUndoItemPolarGrid + form, sizeof change);
  std::memcpy(cursor, &change, sizeof change);
  cursor += sizeof change;
  Undo_PutItemHeader(&cursor, kUndoItemEnd, 0);
  return Undo_CommitRecord(record, 1) == 0 ? 1 : 0;
}

int32_t Grid_SwapFormUndo(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < sizeof(GridFormChange)) return kErrDamaged;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  GridFormChange c;
  // The body is copied out and, at the end, back in, because item bodies are not aligned for
  // direct access.
  std::memcpy(&c, body, sizeof c);
  SketchObject* system = c.system;
  auto* cs = Obj_KindRecord<CoordSysObject>(system);

  // Invalidated before and after the swap, because the old and the new grid can cover different
  // areas.
  Sketch_InvalidateObject(system);
  const int32_t oldForm = cs->gridForm;
  cs->gridForm = c.form;
  c.form = oldForm;
  ApplyHidden(system, &c.hidden);
  Sketch_InvalidateObject(system);

  if (SketchObject* unit = c.unitPoint) {
    auto* p = Obj_KindRecord<PointObject>(unit);
    // Read before the hidden state, type and position change, because these coordinates go back
    // into the item as the position to restore.
    const double x = p->x;
    const double y = p->y;
    ApplyHidden(unit, &c.unitHidden);
    const int32_t oldType = unit->type;
    unit->type = c.type;
    c.type = oldType;
    // The dependent types take their position from their parents, so the stored coordinates are
    // not used for them; a point of its own distance is placed at those coordinates instead.
    if (unit->type == kTypeUnitOfAxis || unit->type == kTypeUnitOfUnitPoint) {
      Obj_Recompute(unit, nullptr, 1);
    } else {
      Point_MoveTo(unit, c.x, c.y, unit->exists, nullptr, 1);
      // The flag is cleared and written back with the body, so the point is selected on the first
      // replay and later undo and redo leave the selection alone.
      if (c.reselect == 1) {
        Sel_Clear();
        Sel_Add(unit);
        c.reselect = 0;
      }
    }
    c.x = x;
    c.y = y;
    unit->scratch = nullptr;
    Obj_RecomputeAffected(unit);
  }
  // c.form now holds the form before the swap. The two are equal when a hidden system was just
  // shown again, and then the spacing needs no new computation.
  if (cs->gridForm != c.form) {
    Doc_InvalidateGroup(11);
    Doc_InvalidateGroup(1);
    Grid_ComputeSpacing(system);
  }
  std::memcpy(body, &c, sizeof c);
  return 0;
}
