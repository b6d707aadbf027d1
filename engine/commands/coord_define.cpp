// Defining coordinate systems and the Graph commands on them.
#include "engine/commands/coord_define.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "docio/files/legacy_import.h"
#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/commands/grid_form.h"
#include "engine/commands/locus_commands.h"
#include "engine/doc/doc_modified.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "text/labels.h"

namespace {

// String group 0: the type name the change groups carry.
constexpr int32_t kCoordSysNameItem = 66;
// Asked before a second system is made: the first shown, or hidden.
constexpr int32_t kAlertSystemShown = 127;
constexpr int32_t kAlertSystemHidden = 128;
constexpr int32_t kUpdateGroupGraph = 11;
constexpr int32_t kUpdateGroupGrid = 12;
// A new grid is rectangular when one visible range passes ten times the other.
constexpr double kRectangularRatio = 10;
constexpr double kExtentMargin = 1.1;
constexpr double kSmallestDefaultUnit = 10;
constexpr int32_t kLinesOnly = 1;

// The context Generate works through. A null object pointer means that step is still to do, so the
// members filled from the selection beforehand are steps the batch leaves out.
struct CoordSysBuild {
  SketchObject* selected;  // the selected unit circle
  SketchObject* origin;
  SketchObject* firstUnit;
  SketchObject* firstAxis;
  SketchObject* secondUnit;
  SketchObject* secondAxis;
  SketchObject* system;
  int32_t build;     // 1 the full chain, 0 from a unit circle
  int32_t distance;  // the first axis from the origin and a distance object
  int32_t form;
  double unitX;
  double unitY;
};

bool IsPoint(const SketchObject* o) {
  return o->kind == kKindPoint;
}

// The n-th selected point (points) or non-point, earliest selected first.
SketchObject* NthSelected(int32_t points, int32_t n) {
  std::vector<SketchObject*> chosen;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
    if (IsPoint(o) == (points != 0)) chosen.push_back(o);
  }
  // The chain runs from the latest selected to the earliest, so it is turned round before n is
  // counted; an n outside the list answers null.
  std::reverse(chosen.begin(), chosen.end());
  return n >= 0 && n < static_cast<int32_t>(chosen.size()) ? chosen[static_cast<size_t>(n)]
                                                           : nullptr;
}

ObjList Parents(SketchObject* a, SketchObject* b) {
  ObjList list = 0;
  if (!ObjList_New(2, 0, &list) || !ObjList_Append(&list, a) || (b && !ObjList_Append(&list, b))) {
    ObjList_Free(&list);
    return 0;
  }
  return list;
}

// Makes room for one double as two words, then writes the value over them; 0 when out of memory.
ObjList Length(double v) {
  ObjList list = 0;
  if (!ObjList_AppendWord(&list, 0) || !ObjList_AppendWord(&list, 0)) {
    ObjList_Free(&list);
    return 0;
  }
  ObjList_SetDouble(list, 0, v);
  return list;
}

SketchObject* Create(int32_t type, void* init, ObjList parents, ObjList data,
                     ObjCreationStatus* status) {
  if (!parents) {
    ObjList_Free(&data);
    return nullptr;
  }
  return Obj_Create(type, init, parents, data, 1, 0, status);
}

SketchObject* Axis(int32_t type, int32_t horizontal, SketchObject* a, SketchObject* b,
                   ObjCreationStatus* status) {
  return Create(type, &horizontal, Parents(a, b), 0, status);
}

SketchObject* System(CoordSysBuild* c, ObjCreationStatus* status) {
  c->system = Create(kTypeCoordSystem, &c->form, Parents(c->firstAxis, c->secondAxis), 0, status);
  if (c->system) {
    int32_t length = 0;
    for (SketchObject* axis : {c->firstAxis, c->secondAxis}) Label_GetText(axis, 3, &length);
  }
  return c->system;
}

// Each call makes the first object still missing and stores it, which is how the next call knows
// where to go on; the index is ignored. With nothing given the order is origin, first unit, first
// axis, second unit, second axis, system: later steps name earlier ones as parents. When a
// creation fails its pointer stays null.
SketchObject* Generate(int32_t, void* context, ObjCreationStatus* status) {
  auto* c = static_cast<CoordSysBuild*>(context);
  if (!c->build) {
    if (!c->firstAxis) {
      return c->firstAxis = Axis(kTypeAxisOfUnitCircle, 1, c->selected, nullptr, status);
    }
    if (!c->secondAxis) {
      return c->secondAxis = Axis(kTypeAxisOfUnitCircle, 0, c->selected, nullptr, status);
    }
    return System(c, status);
  }
  if (!c->origin) {
    c->origin = Obj_Create(kTypeFree, nullptr, 0, 0, 1, 0, status);
    if (c->origin) {
      const ShortRect& v = g_CurrentSketch->visibleRect;
      c->origin->objClass = kClassOriginPoint;
      Point_MoveTo(c->origin, (v.left + v.right) / 2.0, (v.top + v.bottom) / 2.0, 1, nullptr, 0);
    }
    return c->origin;
  }
  if (!c->firstUnit) {
    return c->firstUnit = Create(kTypeHorizontalUnitPoint, nullptr, Parents(c->origin, nullptr),
                                 Length(c->unitX), status);
  }
  if (!c->firstAxis) {
    return c->firstAxis = Axis(c->distance ? kTypeAxisFromPointAndUnit : kTypeAxisFromPoints, 1,
                               c->origin, c->firstUnit, status);
  }
  if (!c->secondUnit) {
    // A rectangular grid takes the Own types for its second unit; in the other forms that unit is
    // made with the plain types and hidden below.
    const bool own = c->form == kGridRectangular;
    const int32_t type = c->distance ? (own ? kTypeUnitOfAxisOwn : kTypeUnitOfAxis)
                                     : (own ? kTypeUnitOfUnitPointOwn : kTypeUnitOfUnitPoint);
    SketchObject* parent = c->distance ? c->firstAxis : c->firstUnit;
    c->secondUnit = Create(type, nullptr, Parents(parent, nullptr), Length(c->unitY), status);
    if (c->secondUnit && !own) Obj_ApplyHidden(c->secondUnit, kHiddenBySystem, 0);
    return c->secondUnit;
  }
  if (!c->secondAxis) {
    // The second unit may be a selected distance object, which is no point, so its kind picks the
    // axis type here rather than c->distance.
    return c->secondAxis =
               Axis(IsPoint(c->secondUnit) ? kTypeAxisFromPoints : kTypeAxisFromPointAndUnit, 0,
                    c->origin, c->secondUnit, status);
  }
  // Nothing here notes that the system exists: one more call would make another, so the batch
  // count has to match the missing steps exactly.
  return System(c, status);
}

// The unit lengths and form that show the needed extents in the view.
void FitExtents(CoordSysBuild* c, const double* xExtent, const double* yExtent) {
  const ShortRect& v = g_CurrentSketch->visibleRect;
  if (!xExtent || !yExtent || Geom_RectIsEmpty(&v) || c->form == kGridPolar) return;
  const double w = (v.right - v.left) / 2.0;
  const double h = (v.bottom - v.top) / 2.0;
  // With a view 800 by 600 and units of 40 the ranges are 10 and 7.5. Extents 50 and 5 make them
  // 55 and 7.5, so the units become 7.27 and 40; 55 is under ten times 7.5, and both units end at
  // 7.27. An x extent of 100 gives 110 against 7.5, and the grid turns rectangular with units 3.64
  // and 40.
  double rangeX = w / c->unitX;
  double rangeY = h / c->unitY;
  if (rangeX >= *xExtent && rangeY >= *yExtent) return;
  rangeX = std::max(rangeX, kExtentMargin * *xExtent);
  rangeY = std::max(rangeY, kExtentMargin * *yExtent);
  c->unitX = w / rangeX;
  c->unitY = h / rangeY;
  if (rangeX > kRectangularRatio * rangeY || rangeY > kRectangularRatio * rangeX) {
    c->form = kGridRectangular;
  } else {
    // The smaller unit serves both axes, since the larger could push the other extent out of view.
    c->unitX = c->unitY = std::min(c->unitX, c->unitY);
  }
}

void SaveSelection(std::vector<SketchObject*>* saved) {
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) saved->push_back(o);
}

void RestoreSelection(const std::vector<SketchObject*>& saved) {
  // Goes from the tail of the saved chain to its head, so the earliest selected is added first;
  // objects hidden meanwhile stay unselected.
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    if ((*it)->hiddenState == kHiddenShown && !Sel_IsSelected(*it)) Sel_Add(*it);
  }
}

}  // namespace

SketchObject* Coord_DefineCoordSystem(int32_t flags, int32_t select, int32_t recordUndo,
                                      int32_t form, const double* xExtent, const double* yExtent) {
  if (!g_CurrentSketch) return nullptr;
  CoordSysBuild c{};
  double u = g_Prefs.pixelsPerUnit[std::clamp(g_CurrentSketch->prefs.distanceUnit, 0, 2)];
  // Written as a negated test so that a NaN also becomes 1.
  if (!(u > 0)) u = 1;
  // Tenfold steps keep the unit a round multiple: 1 becomes 10 and stops there, while 37.8 stays.
  // Ten steps are the limit, however small the start value.
  for (int32_t i = 0; i < 10 && u < kSmallestDefaultUnit; ++i) u *= 10;
  c.unitX = c.unitY = u;
  c.form = form;
  if (flags == 0) FitExtents(&c, xExtent, yExtent);

  c.build = (flags & kCoordFromUnitCircle) ? 0 : 1;
  // Two axes and the system are counted here; the missing origin and units are added below, so
  // flags 0 gives 6 and a given origin 5.
  int32_t count = 3;
  if (!c.build) {
    c.selected = NthSelected(0, 0);
    if (!c.selected) return nullptr;
  } else {
    if (flags & kCoordFromOrigin) c.origin = NthSelected(1, 0);
    if (flags & kCoordFromUnitPoint) c.firstUnit = NthSelected(1, 1);
    if (flags & kCoordFromDistance) {
      // With both distance bits set, the first selected non-point is the second unit, so the first
      // unit is the one selected after it.
      c.firstUnit = NthSelected(0, (flags & kCoordSecondDistance) ? 1 : 0);
      c.distance = 1;
    }
    if (flags & kCoordSecondDistance) {
      c.secondUnit = NthSelected(0, 0);
      // Two separate distances can differ, which a single shared unit could not show.
      if (flags & kCoordFromDistance) c.form = kGridRectangular;
    }
    // Checked before the batch starts, so a selection that does not fit the flags leaves the
    // sketch unchanged.
    if (((flags & kCoordFromOrigin) && !c.origin) ||
        ((flags & (kCoordFromUnitPoint | kCoordFromDistance)) && !c.firstUnit) ||
        ((flags & kCoordSecondDistance) && !c.secondUnit)) {
      return nullptr;
    }
    count += (c.origin ? 0 : 1) + (c.firstUnit ? 0 : 1) + (c.secondUnit ? 0 : 1);
  }
  SketchObject* made = Obj_CreateBatch(select, 0, count, Generate, Obj_DiscardBatchObject, &c,
                                       recordUndo ? kCoordSysNameItem : kBatchNoUndo);
  if (!made || made->kind != kKindCoordSys) return nullptr;
  made->lineWeight = kLinesOnly;
  Mark_Set(kMarkCoordSys, made, 0);
  return made;
}

int32_t Coord_IsShown(const SketchObject* system) {
  if (system->hiddenState == kHiddenShown) return 1;
  const SketchObject* a = Obj_Parent(system, 0);
  const SketchObject* b = Obj_Parent(system, 1);
  return a && b && a->hiddenState == kHiddenShown && b->hiddenState == kHiddenShown ? 1 : 0;
}

int32_t Coord_OnlyAxisChildren(const SketchObject* point) {
  uint16_t n = 0;
  ObjList_GetCount(point->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    const auto* c = static_cast<const SketchObject*>(ObjList_At(point->children, i));
    // Relies on the unit-point types being numbered in one unbroken run between these two.
    const bool unitPoint = c->type >= kTypeHorizontalUnitPoint && c->type <= kTypeUnitOfAxisOwn;
    if (c->kind != kKindAxis && c->hiddenState == kHiddenShown && !unitPoint) return 0;
  }
  return 1;
}

void Coord_SetShown(SketchObject* system, int32_t show) {
  // Only objects in the opposite state are switched. One hidden with kHiddenBySystem, such as the
  // second unit of a square grid, therefore stays hidden when the system is shown.
  const int32_t from = show ? kHiddenByUser : kHiddenShown;
  std::vector<SketchObject*> list;
  auto add = [&](SketchObject* o) {
    // No object may be listed twice: the chain below has one link per object, and a repeat would
    // overwrite it.
    if (o && o->hiddenState == from && std::find(list.begin(), list.end(), o) == list.end()) {
      list.push_back(o);
    }
  };
  add(system);
  SketchObject* axes[2] = {Obj_Parent(system, 0), Obj_Parent(system, 1)};
  SketchObject* a = axes[0];
  // These two axis types have the origin as parent 0; an axis of a unit circle has the circle
  // there.
  if (a && (a->type == kTypeAxisFromPoints || a->type == kTypeAxisFromPointAndUnit)) {
    SketchObject* origin = Obj_Parent(a, 0);
    if (origin && (show || Coord_OnlyAxisChildren(origin))) add(origin);
  }
  for (SketchObject* axis : axes) add(axis);
  for (SketchObject* axis : axes) {
    // Generate gives this type to axes whose second parent is a unit point; a distance object that
    // serves as the unit is not hidden along.
    if (!axis || axis->type != kTypeAxisFromPoints) continue;
    SketchObject* unit = Obj_Parent(axis, 1);
    if (unit && (show || Coord_OnlyAxisChildren(unit))) add(unit);
  }
  if (list.empty()) return;
  std::vector<SketchObject*> saved;
  SaveSelection(&saved);
  for (SketchObject* o : list) Sel_Remove(o);
  for (size_t i = 0; i < list.size(); ++i) {
    list[i]->scratch = i + 1 < list.size() ? list[i + 1] : nullptr;
  }
  const UndoHeader header = {show ? kUndoLabelShow : kUndoLabelHide, kCoordSysNameItem, 0, nullptr};
  Undo_RecordObjectChain(&header, list[0], 1);
  // Null marks the end of the chain, so a separate value has to say that an object is in no chain.
  for (SketchObject* o : list) o->scratch = kObjUnlinked;
  RestoreSelection(saved);
}

SketchObject* Coord_CurrentSystem() {
  return g_CurrentSketch ? Mark_SetObject(kMarkCoordSys) : nullptr;
}

int32_t Coord_DefineCommand(int32_t flags) {
  if (!g_CurrentSketch) return 0;
  flags &= 0xFF;
  if (SketchObject* existing = Mark_GetCoordSystem(0, 0, nullptr, 0, 0)) {
    const int32_t shown = Coord_IsShown(existing);
    if (!Alert_Ask(shown ? kAlertSystemShown : kAlertSystemHidden, 0, 0)) {
      if (!shown) Coord_SetShown(existing, 1);
      Sketch_InvalidateObject(existing);
      Mark_Set(kMarkCoordSys, existing, 0);
      return 1;
    }
  }
  SketchObject* system = Coord_DefineCoordSystem(flags, 1, 1, kGridSquare, nullptr, nullptr);
  if (!system) return 0;
  // The batch selected what it made; the system itself is taken out again, and with flags 0
  // nothing at all stays selected.
  Sel_Remove(system);
  if (flags == 0) Sel_Clear();
  return 1;
}

int32_t Coord_ShowHideCommand(int32_t flags) {
  if (!g_CurrentSketch) return 0;
  const bool hide = (flags & 1) != 0;
  const bool whole = (flags & 2) != 0;
  SketchObject* system = Coord_CurrentSystem();
  if (!system) {
    system = Mark_GetCoordSystem(kGridSquare, 1, nullptr, 0, 0);
    if (!system) return 0;
    const bool shown = whole ? Coord_IsShown(system) != 0 : system->hiddenState == kHiddenShown;
    if (!hide && shown) {
      Doc_InvalidateGroup(kUpdateGroupGrid);
      return 1;
    }
  }
  if (whole) {
    Coord_SetShown(system, hide ? 0 : 1);
  } else {
    if (hide) Sel_Remove(system);
    Obj_SetHidden(system, hide ? kHiddenByUser : kHiddenShown, 1);
  }
  Doc_InvalidateGroup(kUpdateGroupGrid);
  return 1;
}

int32_t Grid_ToggleSnap(int32_t) {
  if (!g_CurrentSketch) return 0;
  // The switch goes straight into the sketch record with no undo record made here, so the document
  // is marked modified by hand.
  g_CurrentSketch->snapPoints = g_CurrentSketch->snapPoints ? 0 : 1;
  if (g_ActiveContainer) DocFile_SetModified(g_ActiveContainer, 1);
  Doc_InvalidateGroup(kUpdateGroupGraph);
  return 1;
}

int32_t Grid_FormCommand(int32_t form) {
  form &= 0xFF;
  SketchObject* system = Mark_GetCoordSystem(form, 1, nullptr, 0, 0);
  if (!system) return 0;
  return Grid_ChangeForm(system, form, 0);
}

SketchObject* Coord_DefineForMarks(double form, double x, double y) {
  // The form arrives as a double: a fraction is cut off, 1.5 giving 1, and a value out of range or
  // NaN falls back to the square grid.
  const int32_t f = form >= 0 && form < static_cast<double>(kGridFormCount)
                        ? static_cast<int32_t>(form)
                        : kGridSquare;
  return Coord_DefineCoordSystem(0, 0, 1, f, &x, &y);
}

namespace {

// An older document's coordinate system, from the selection it set up.
SketchObject* DefineForImport(int32_t flags, int32_t form) {
  return Coord_DefineCoordSystem(flags, 0, 0, form, nullptr, nullptr);
}

}  // namespace

void Coord_InstallMarkHooks() {
  // Static, so the address handed over stays valid after this function returns.
  static const MarkCoordSysHooks hooks = {Coord_IsShown, Coord_SetShown, Coord_DefineForMarks};
  Mark_InstallCoordSysHooks(&hooks);
  static const LegacyImportHooks legacy = {DefineForImport, Locus_BuildParentList};
  Legacy_InstallHooks(&legacy);
}
