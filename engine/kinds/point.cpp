// The point kind: pixel bounds, the compute functions of the constructed,
// unit and plotted points, the fixed geometry record, copying and mapping,
// and the operations that move a point and keep it on what constrains it.
#include "engine/kinds/point.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object_record.h"
#include "engine/model/path_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "text/labels.h"

namespace {

// Bytes of the fixed geometry record: x and y as little-endian doubles.
constexpr uint32_t kPointRecordBytes = 16;

PointObject* P(SketchObject* o) {
  return Obj_KindRecord<PointObject>(o);
}
const PointObject* P(const SketchObject* o) {
  return Obj_KindRecord<PointObject>(o);
}

void Place(SketchObject* point, double x, double y) {
  P(point)->x = x;
  P(point)->y = y;
}

// A point that does not exist keeps its former pixel bounds.
void Finish(SketchObject* point) {
  if (point->exists) Point_UpdatePixelBounds(point);
}

// The point's own double at cell 0 of its data (unit distance).
double OwnDistance(const SketchObject* point) {
  return ObjList_GetDouble(point->data, 0);
}

// The origin and orientation a unit point of the other axis is measured by.
// 0 when the parent chain is incomplete.
struct UnitFrame {
  double ox;
  double oy;
  int32_t parentVertical;
};

// The new unit point lies across its parent's direction, so callers place it to the right when
// parentVertical is set and upward otherwise.
int FrameOf(const SketchObject* point, SketchObject* parent, UnitFrame* frame) {
  if (!parent) return 0;
  // For these two types the parent is itself a unit point, and the origin is that point's own
  // first parent. Other types need an axis as the parent, which carries its origin itself.
  if (point->type == kTypeUnitOfUnitPoint || point->type == kTypeUnitOfUnitPointOwn) {
    const SketchObject* origin = Point_ParentAt(parent, 0);
    if (!origin || origin->kind != kKindPoint) return 0;
    frame->ox = P(origin)->x;
    frame->oy = P(origin)->y;
    frame->parentVertical = parent->type == kTypeVerticalUnitPoint;
    return 1;
  }
  if (parent->kind != kKindAxis) return 0;
  const auto* axis = Obj_KindRecord<AxisObject>(parent);
  frame->ox = axis->originX;
  frame->oy = axis->originY;
  frame->parentVertical = axis->horizontal ? 0 : 1;
  return 1;
}

void WriteStored(SketchObject* point, const uint32_t* words, int32_t count) {
  // The path class decides how many words a parameter takes; both callers pass a zeroed buffer of
  // four.
  for (int32_t i = 0; i < count; ++i)
    ObjList_SetWord(point->data, static_cast<uint32_t>(i), words[i]);
}

// Projects the point's given position onto its path, taking the nearest
// position and its stored parameter.
void ProjectOntoPath(SketchObject* point, SketchObject* path, const PathClass* pc) {
  const double at[2] = {P(point)->x, P(point)->y};
  double nearest[2] = {at[0], at[1]};
  double t = 0;
  uint32_t words[4] = {};
  pc->nearest(path, at, nearest, &t, words);
  Place(point, nearest[0], nearest[1]);
  WriteStored(point, words, pc->storedWords);
}

}  // namespace

// The right and bottom edges lie one past the last pixel. With radius r around pixel 100 the
// bounds run from 100 - r to 101 + r, a width of 2r + 1 centred on the point.
void Point_UpdatePixelBounds(SketchObject* point) {
  const int16_t px = Geom_ToPixel(P(point)->x);
  const int16_t py = Geom_ToPixel(P(point)->y);
  point->bounds = {static_cast<int16_t>(px - kPointRadius), static_cast<int16_t>(py - kPointRadius),
                   static_cast<int16_t>(px + kPointRadius + 1),
                   static_cast<int16_t>(py + kPointRadius + 1)};
}

SketchObject* Point_ParentAt(const SketchObject* object, uint32_t i) {
  return static_cast<SketchObject*>(ObjList_At(object->parents, i));
}

const PathClass* Point_PathClassOf(const SketchObject* path) {
  // The class number is checked before it indexes the table. Null means the object cannot serve as
  // a path, and callers then clear the point's exists flag.
  if (!path || !Obj_ClassValid(path->objClass)) return nullptr;
  const int32_t pc = ObjectClassTable[path->objClass].pathClass;
  if (pc < 0 || pc >= kPathClassCount) return nullptr;
  return &PathClassTable[pc];
}

// ---- compute functions

void Point_ComputeMidpoint(SketchObject* object, SketchObject** parents) {
  // The first parent must be a straight object. The exists flag is left as it was on entry; only
  // the coordinates and bounds change.
  const LineGeometry& line = Obj_KindRecord<StraightObject>(parents[0])->geometry.line;
  Place(object, (line.x2 + line.x1) / 2, (line.y2 + line.y1) / 2);
  Finish(object);
}

void Point_ComputeIterationTerminal(SketchObject* object, SketchObject** parents) {
  const auto* image = Obj_KindRecord<IterImageObject>(parents[0]);
  // Existence follows the image's terminal, and the old coordinates stay when there is none.
  object->exists = image->terminalExists ? 1 : 0;
  if (object->exists) Place(object, image->terminalX, image->terminalY);
  Finish(object);
}

void Point_ComputeUnitPoint(SketchObject* object, SketchObject** parents) {
  const PointObject* origin = P(parents[0]);
  const double d = OwnDistance(object);
  // Pixel y grows downward, so a positive distance puts a vertical unit point above its origin.
  if (object->type == kTypeVerticalUnitPoint) {
    Place(object, origin->x, origin->y - d);
  } else {
    Place(object, origin->x + d, origin->y);
  }
  Finish(object);
}

void Point_ComputeAxisUnitPoint(SketchObject* object, SketchObject** parents) {
  SketchObject* parent = parents[0];
  UnitFrame frame;
  if (!FrameOf(object, parent, &frame)) {
    object->exists = 0;
    return;
  }
  // The stored distance is a default for the types that own one; the other two take theirs from
  // the parent, so they follow when it changes.
  double d = OwnDistance(object);
  if (object->type == kTypeUnitOfUnitPoint) {
    // The parent's distance from its origin, measured along its own direction. With the origin at
    // (100, 100) and a vertical parent at y 60, d is 40 and the new point lands at (140, 100).
    d = frame.parentVertical ? frame.oy - P(parent)->y : P(parent)->x - frame.ox;
  } else if (object->type == kTypeUnitOfAxis) {
    d = Obj_KindRecord<AxisObject>(parent)->unitLength;
  }
  if (frame.parentVertical) {
    Place(object, frame.ox + d, frame.oy);
  } else {
    Place(object, frame.ox, frame.oy - d);
  }
  Finish(object);
}

void Point_ComputePlotted(SketchObject* object, SketchObject** parents) {
  const int32_t type = object->type;
  const bool measured = type == kTypePlottedMeasuredXY || type == kTypePlottedMeasuredPolar;
  const bool polar = type == kTypePlottedPolar || type == kTypePlottedMeasuredPolar;
  double a = 0;
  double b = 0;
  const SketchObject* system = parents[0];
  if (measured) {
    // The measured types list two values first and the coordinate system third. A parent without a
    // value ends the point's existence before anything is placed.
    if (!Obj_ValueOf(parents[0], &a) || !Obj_ValueOf(parents[1], &b)) {
      object->exists = 0;
      return;
    }
    // Only the second value is an angle; the first is the radius. Measured angles arrive in the
    // sketch's unit, while the stored b of a plain polar point goes straight to the cosine and
    // sine below.
    if (polar) b = Geom_AngleToRadians(b, g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : 0);
    system = parents[2];
  } else {
    // A double fills two cells of the data, so the second value starts at cell 2.
    a = ObjList_GetDouble(object->data, 0);
    b = ObjList_GetDouble(object->data, 2);
  }
  if (!system || system->kind != kKindCoordSys) {
    object->exists = 0;
    return;
  }
  const auto* cs = Obj_KindRecord<CoordSysObject>(system);
  if (polar) {
    // Each axis is scaled by its own unit. With the origin at (200, 200), both units 50, a = 2 and
    // b a quarter turn, the point lands at about (200, 100), above the origin.
    Place(object, cs->originX + std::cos(b) * cs->unitX * a,
          cs->originY - std::sin(b) * cs->unitY * a);
  } else {
    Place(object, cs->originX + cs->unitX * a, cs->originY - b * cs->unitY);
  }
  Finish(object);
}

// ---- geometry record, copy and mapping

ErrorCode Point_ConvertGeometry(void* destination, const void* source, int32_t direction,
                                const RecSide* recordSide) {
  const bool reading = direction == kRecLoad;
  if (reading) {
    // Too short a record is refused before any byte of it is read, and the destination stays
    // untouched.
    if (!recordSide || recordSide->length < static_cast<int32_t>(kPointRecordBytes))
      return kErrDamaged;
    const auto* b = static_cast<const uint8_t*>(source);
    const double xy[2] = {Codec_GetF64(b), Codec_GetF64(b + 8)};
    std::memcpy(destination, xy, sizeof xy);
    // A longer record is not a failed load: x and y have been stored by now, and the code only
    // reports the surplus.
    return recordSide->length > static_cast<int32_t>(kPointRecordBytes) ? kErrLongRecord : kErrNone;
  }
  double xy[2];
  std::memcpy(xy, source, sizeof xy);
  auto* b = static_cast<uint8_t*>(destination);
  Codec_PutF64(b, xy[0]);
  Codec_PutF64(b + 8, xy[1]);
  return kErrNone;
}

int32_t Point_TransferGeometry(RecordTransfer* transfer) {
  SketchObject* object = nullptr;
  const ErrorCode status = Obj_TransferFixedGeometry(
      transfer, offsetof(PointObject, x), kPointRecordBytes, Point_ConvertGeometry, &object);
  // The record holds no pixel bounds, so they are rebuilt from x and y. The kind is checked
  // because the bounds are computed through the point's own kind record.
  if (object && object->kind == kKindPoint) Point_UpdatePixelBounds(object);
  return status;
}

void Point_CopyGeometry(SketchObject* object, SketchObject* other) {
  // The flag is copied in either case, the position only from an existing point. The other point's
  // pixel bounds are not refreshed here.
  other->exists = object->exists;
  if (object->exists == 1) Place(other, P(object)->x, P(object)->y);
}

void Point_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                       PointMappingFn mapping) {
  const double from[2] = {P(source)->x, P(source)->y};
  double to[2] = {from[0], from[1]};
  mapping(from, to, 1, params);
  Place(image, to[0], to[1]);
  // The mapping may carry the image off its path or below the least unit distance, so it is
  // brought back onto its parent. That can clear exists, in which case Finish leaves the bounds
  // alone.
  if (ConstructionTypeTable[image->type].flags & kCTypeDraggedOnParent) {
    Point_ConstrainToParent(image);
  }
  Finish(image);
}

// ---- moving and constraining

void Point_MoveTo(SketchObject* point, double x, double y, int32_t exists, const double* parameter,
                  int32_t relabel) {
  point->exists = exists;
  Place(point, x, y);
  if (point->type == kTypePointOnPath) {
    SketchObject* path = Point_ParentAt(point, 0);
    const PathClass* pc = Point_PathClassOf(path);
    // Clearing exists here also guards the projection below, which needs both a path and its
    // class.
    if (!path || !path->exists || !pc) point->exists = 0;
    // With a parameter given, x and y stay as passed and only the stored words are derived, so the
    // caller must pass the position that belongs to that parameter. Without one, the point is
    // projected and the parameter comes from the projection.
    if (pc && parameter) {
      uint32_t words[4] = {};
      pc->storedFrom(path, parameter, words);
      WriteStored(point, words, pc->storedWords);
    } else if (point->exists) {
      ProjectOntoPath(point, path, pc);
    }
  } else if (ConstructionTypeTable[point->type].flags & kCTypeDraggedOnParent) {
    Point_ConstrainToParent(point);
  }
  // Tested again because constraining the point may have cleared the flag set at the top.
  if (point->exists) {
    Point_UpdatePixelBounds(point);
    if (relabel && point->label.shown) Label_UpdatePosition(point);
  }
}

void Point_SnapToGrid(SketchObject* point, double tolerance) {
  // Only free points may snap; moving any other would break its tie to its parents.
  if (!point || point->type != kTypeFree || point->kind != kKindPoint) return;
  if (Obj_ClassIsA(point->objClass, kClassUnitPoint)) return;
  SketchObject* system = Mark_SetObject(kMarkCoordSys);
  if (!system || !system->exists) return;
  const auto* p = P(point);
  double gx = p->x;
  double gy = p->y;
  Grid_SnapPoint(&gx, &gy, system);
  // Both axes must be within the tolerance, or neither moves: with a tolerance of 5, a grid point
  // 3 away in x and 6 in y is ignored.
  if (std::fabs(gx - p->x) < tolerance && std::fabs(gy - p->y) < tolerance) {
    Place(point, gx, gy);
    Finish(point);
  }
}

// Starts from the position the point has now, so the wanted place must be written first. Existence
// can only be lost here, never regained.
void Point_ConstrainToParent(SketchObject* point) {
  SketchObject* parent = Point_ParentAt(point, 0);
  if (!parent || !parent->exists) {
    point->exists = 0;
    return;
  }
  const int32_t type = point->type;
  if (type == kTypePointOnPath) {
    const PathClass* pc = Point_PathClassOf(parent);
    if (!pc) {
      point->exists = 0;
      return;
    }
    // A point on a path keeps a path parameter, not a distance, so it is finished here and skips
    // the unit logic below.
    ProjectOntoPath(point, parent, pc);
    Finish(point);
    return;
  }
  double rx;
  double ry;
  int32_t horizontal;
  if (type == kTypeHorizontalUnitPoint || type == kTypeVerticalUnitPoint) {
    if (parent->kind != kKindPoint) return;
    rx = P(parent)->x;
    ry = P(parent)->y;
    horizontal = type == kTypeHorizontalUnitPoint;
  } else if (type == kTypeUnitOfUnitPointOwn || type == kTypeUnitOfAxisOwn) {
    // Only the types that own their distance are adjusted. Those that take it from the parent have
    // nothing to store, so they fall through to the return.
    UnitFrame frame;
    if (!FrameOf(point, parent, &frame)) return;
    rx = frame.ox;
    ry = frame.oy;
    horizontal = frame.parentVertical;
  } else {
    return;
  }
  double d;
  if (horizontal) {
    d = P(point)->x - rx;
    // Written as a negated comparison so that a NaN distance also ends at the minimum. A
    // horizontal unit point dragged to x 80 with its origin at 100 has d = -20 and is put back
    // just right of the origin.
    if (!(d >= kPointMinUnitDistance)) d = kPointMinUnitDistance;
    Place(point, rx + d, ry);
  } else {
    d = ry - P(point)->y;
    if (!(d >= kPointMinUnitDistance)) d = kPointMinUnitDistance;
    Place(point, rx, ry - d);
  }
  // Kept in step with the placed position, because the compute functions rebuild the point from
  // this distance and would otherwise undo the move.
  ObjList_SetDouble(point->data, 0, d);
  Finish(point);
}
