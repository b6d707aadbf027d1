// Plotting points from typed coordinates and editing plotted points.
#include "engine/commands/plot_points.h"

#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/coord_system.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/host.h"
#include "text/labels.h"

namespace {

constexpr double kDegreesPerRadian = 57.295779513082195;
constexpr double kRadiansPerDegree = 0.017453292519943334;
constexpr double kPi = 3.14159265358979323846;

// The item body, never stored in files.
struct PlottedPointChange {
  // Stored as raw bytes in the undo item and copied in and out whole, so it must stay a plain
  // struct. It holds one state of the point, new or old, depending on which way the item was last
  // replayed.
  SketchObject* point;
  int32_t type;
  double first;
  double second;  // θ in radians
};

bool Degrees() {
  // Any angle unit other than radians is handled as degrees; without a sketch the answer is false.
  return g_CurrentSketch && g_CurrentSketch->prefs.angleUnit != kGeomAngleRadians;
}

BoundField& F(PlotPointsRecord* r, int32_t i) {
  return r->fields[i];
}

void SetCheck(BoundField* f, int32_t v) {
  f->type = kFieldCheckBox;
  f->flags = kFieldEnabled | kFieldShown;
  f->value.i = v;
}

void SetReal(BoundField* f, double v) {
  f->type = kFieldReal;
  f->flags = kFieldEnabled | kFieldShown;
  f->value.d = v;
}

bool IsPlotted(const SketchObject* o) {
  return o && (o->type == kTypePlottedXY || o->type == kTypePlottedPolar);
}

ObjList Values(double a, double b) {
  ObjList list = 0;
  // Each double takes two words, so four are needed: the first value starts at word 0, the second
  // at word 2. The same offsets are used wherever a plotted point's data is read or swapped.
  for (int i = 0; i < 4; ++i) {
    if (!ObjList_AppendWord(&list, 0)) {
      ObjList_Free(&list);
      return 0;
    }
  }
  ObjList_SetDouble(list, 0, a);
  ObjList_SetDouble(list, 2, b);
  return list;
}

void Recompute(SketchObject* point) {
  // The scratch field links objects into chains, so it is cleared to let the recompute start from
  // this point alone.
  point->scratch = nullptr;
  Obj_RecomputeAffected(point);
}

}  // namespace

int32_t Coord_PlotPointsCommand(int32_t edit) {
  if (!g_CurrentSketch) return 0;
  edit &= 1;
  SketchObject* system = Mark_GetCoordSystem(0, 0, nullptr, 0, 0);
  if (system) Sketch_InvalidateObject(system);
  PlotPointsRecord record;
  std::memset(&record, 0, sizeof record);
  SketchObject* selected = g_CurrentSketch->selection;
  // Only the newest selected object is looked at. If it isn't a plotted point that is shown, the
  // command plots new points even when asked to edit.
  const bool editing = edit && IsPlotted(selected) && selected->hiddenState == kHiddenShown;
  if (editing) {
    const bool rectangular = selected->type == kTypePlottedXY;
    SetCheck(&F(&record, kPlotFieldRectangular), rectangular ? 1 : 0);
    SetReal(&F(&record, kPlotFieldFirst), ObjList_GetDouble(selected->data, 0));
    double second = ObjList_GetDouble(selected->data, 2);
    // The stored angle is in radians, while the dialog shows the sketch's unit. Coord_PlotPoint
    // converts the other way.
    if (!rectangular) {
      second = Geom_ToSketchAngleUnit(second, 1, g_CurrentSketch->prefs.angleUnit);
    }
    SetReal(&F(&record, kPlotFieldSecond), second);
  } else {
    const bool polar = system && Obj_KindRecord<CoordSysObject>(system)->gridForm == kGridPolar;
    SetCheck(&F(&record, kPlotFieldRectangular), polar ? 0 : 1);
    SetReal(&F(&record, kPlotFieldFirst), 1);
    // New points start at (1, 1), or in a polar system at r = 1 and an eighth of a turn: 45 in
    // degrees, π/4 in radians.
    SetReal(&F(&record, kPlotFieldSecond), polar ? (Degrees() ? 45 : kPi / 4) : 1);
  }
  // Starting with both forms equal keeps the first apply from converting values that are already
  // in the form shown.
  F(&record, kPlotFieldPreviousForm) = F(&record, kPlotFieldRectangular);
  SetCheck(&F(&record, kPlotFieldPlotNow), 0);
  F(&record, kPlotFieldEdited).type = kFieldObject;
  F(&record, kPlotFieldEdited).value.p = editing ? selected : nullptr;
  if (Host_RunDialog(kDialogPlotPoints, &record, Coord_PlotDialogApply,
                     editing ? kHelpEditPlottedPoint : kHelpPlotPoints, 0)) {
    // Accepting the dialog plots once more, in addition to the points plotted through the Plot
    // button while it was open.
    Coord_PlotPoint(&record);
  }
  return 1;
}

int32_t Coord_PlotDialogApply(void* data) {
  auto* record = static_cast<PlotPointsRecord*>(data);
  const int32_t now = F(record, kPlotFieldRectangular).value.i;
  const int32_t before = F(record, kPlotFieldPreviousForm).value.i;
  double& a = F(record, kPlotFieldFirst).value.d;
  double& b = F(record, kPlotFieldSecond).value.d;
  int32_t converted = 0;
  if (now && !before) {
    const double theta = Degrees() ? b * kRadiansPerDegree : b;
    // The radius is kept aside because a is a reference into the record and is overwritten before
    // b is computed. For r = 2 at 90 degrees, x becomes about 0 and y 2.
    const double r = a;
    a = r * std::cos(theta);
    b = r * std::sin(theta);
    converted = 1;
  } else if (!now && before) {
    const double x = a;
    const double y = b;
    double theta;
    // Handled apart to avoid dividing by zero; the origin gets an angle of π/2 with radius 0.
    // Elsewhere atan covers only the right half plane, so the quadrant is corrected: (-1, 1) gives
    // -45 + 180 = 135 degrees, and (1, -1) gives -45 + 360 = 315.
    if (x == 0) {
      theta = y >= 0 ? kPi / 2 : -kPi / 2;
    } else {
      theta = std::atan(y / x);
      if (x < 0) {
        theta += kPi;
      } else if (y < 0) {
        theta += 2 * kPi;
      }
    }
    a = std::sqrt(x * x + y * y);
    b = Degrees() ? theta * kDegreesPerRadian : theta;
    converted = 1;
  }
  // Remembers the form the values are now in, so that the next apply doesn't convert them a second
  // time.
  F(record, kPlotFieldPreviousForm).value.i = now;
  if (F(record, kPlotFieldPlotNow).value.i) {
    Coord_PlotPoint(record);
    // Clearing the request keeps a later apply from plotting again by itself. Clearing the edited
    // point means that the edit happens once and further plots make new points.
    F(record, kPlotFieldPlotNow).value.i = 0;
    F(record, kPlotFieldEdited).value.p = nullptr;
  }
  return converted;
}

void Coord_PlotPoint(PlotPointsRecord* record) {
  if (!g_CurrentSketch) return;
  const bool rectangular = F(record, kPlotFieldRectangular).value.i != 0;
  const double first = F(record, kPlotFieldFirst).value.d;
  double second = F(record, kPlotFieldSecond).value.d;
  if (!rectangular && Degrees()) second *= kRadiansPerDegree;
  const int32_t type = rectangular ? kTypePlottedXY : kTypePlottedPolar;
  // The point isn't written to here. The undo item carries the new type and values, and
  // Coord_SwapPlottedPointUndo puts them into the point, leaving the old ones in the item.
  if (auto* point = static_cast<SketchObject*>(F(record, kPlotFieldEdited).value.p)) {
    const PlottedPointChange change = {point, type, first, second};
    const UndoHeader header = {kUndoLabelEditCoordinates, kUndoFormNone, 0, nullptr};
    uint8_t* cursor = nullptr;
    UndoRecord* group = Undo_BeginRecord(&header, 1, sizeof change, &cursor);
    if (!group) return;
    Undo_PutItemHeader(&cursor, kUndoItemPlottedValues, sizeof change);
    std::memcpy(cursor, &change, sizeof change);
    // Copying the body doesn't move the cursor, so it is advanced by hand; the end header must
    // follow the body directly.
    cursor += sizeof change;
    Undo_PutItemHeader(&cursor, kUndoItemEnd, 0);
    Undo_CommitRecord(group, 1);
    return;
  }
  // The form limits which system will do, and the sizes of the coordinates are passed without
  // their signs. Without a system nothing is plotted.
  SketchObject* system = Mark_GetCoordSystem(rectangular ? kGridRectangular : kGridPolar, 1,
                                             nullptr, std::fabs(first), std::fabs(second));
  if (!system) return;
  ObjList parents = 0;
  if (!ObjList_Append(&parents, system)) {
    ObjList_Free(&parents);
    return;
  }
  ObjList data = Values(first, second);
  if (!data) {
    ObjList_Free(&parents);
    return;
  }
  ObjCreationStatus status = kCreationNew;
  SketchObject* point = Obj_Create(type, nullptr, parents, data, 1, 1, &status);
  if (!point) return;
  Label_AutoLabelNewPoint(point);
  Sel_Clear();
  Obj_RecomputeAndInvalidate(point);
  Sel_Add(point);
}

// Swaps the point's state with the item's, which is why undo and redo need no separate code. After
// an edit from (1, 2) to (3, 4) the point holds (3, 4) and the item (1, 2); the next replay
// exchanges them again.
int32_t Coord_SwapPlottedPointUndo(int, const uint8_t* item) {
  // A body too short for the struct is refused before anything is read from it or the point is
  // changed.
  if (Undo_ItemLength(item) < sizeof(PlottedPointChange)) return kErrDamaged;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  PlottedPointChange c;
  std::memcpy(&c, body, sizeof c);
  SketchObject* point = c.point;
  const PlottedPointChange old = {point, point->type, ObjList_GetDouble(point->data, 0),
                                  ObjList_GetDouble(point->data, 2)};
  // The type is swapped along with the values, so an edit can turn a rectangular point into a
  // polar one. Its parents stay as they are.
  point->type = c.type;
  ObjList_SetDouble(point->data, 0, c.first);
  ObjList_SetDouble(point->data, 2, c.second);
  std::memcpy(body, &old, sizeof old);
  Recompute(point);
  // A point that doesn't exist at this stage of the history, or is hidden, is not selected, and
  // the selection is left alone.
  if (point->exists && point->hiddenState == kHiddenShown) {
    Sel_Clear();
    Sel_Add(point);
  }
  return 0;
}
