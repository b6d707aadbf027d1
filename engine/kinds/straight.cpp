// Straight objects and axes: the derived geometry, the compute functions of
// the construction types that make them, and their object-kind slots.
#include "engine/kinds/straight.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/xform.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"
#include "text/labels.h"

namespace {

// Visible ends are clipped to this box, well inside the 16-bit pixel range.
constexpr ShortRect kStraightClip = {-20000, -20000, 20000, 20000};
// Half the length of an axis's defining segment.
constexpr double kAxisHalfSpan = 100;
// The bisector's sides are scaled to this squared length before averaging.
constexpr double kBisectorSideSquared = 9000;
// Compared with the x and y offsets of the bisector's second point from the vertex, in coordinate
// units and not as an angle.
constexpr double kBisectorStraightAngle = 0.01;
// Label states from this one on hold a label the user typed.

// Construction types whose objects the axis code looks at.

AxisMetrics g_axisMetrics = {5, 3.5, 16, 56, 2};

ShortPoint PixelOf(double x, double y) {
  return ShortPoint{Geom_ToPixel(x), Geom_ToPixel(y)};
}

ShortRect BoxOf(ShortPoint a, ShortPoint b) {
  return ShortRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Label room is added in 32 bits and clamped here, because a plain cast of a value past 32767
// would come out negative and turn the box inside out.
int16_t Saturate(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

StraightGeometry& GeometryOf(SketchObject* object) {
  // Axes begin with the straight geometry too.
  return Obj_KindRecord<StraightObject>(object)->geometry;
}

const PointObject* PointOf(const SketchObject* object) {
  return Obj_KindRecord<PointObject>(object);
}

// Writes the four coordinates and nothing else. The differences, slope, visible ends and bounds
// stay out of date until Straight_UpdateGeometry runs, so callers in this file run it next.
void SetDefiningPoints(SketchObject* object, double x1, double y1, double x2, double y2) {
  LineGeometry& line = GeometryOf(object).line;
  line.x1 = x1;
  line.y1 = y1;
  line.x2 = x2;
  line.y2 = y2;
}

// The shape the object's visible part takes: axes are whole lines.
int32_t ShapeOf(const SketchObject* object) {
  // The class is checked before it indexes ObjectClassTable. An invalid class, or a shape that is
  // neither ray nor segment, is treated as a whole line.
  if (object->kind == kKindAxis || !Obj_ClassValid(object->objClass)) return kGeomShapeLine;
  const int32_t shape = ObjectClassTable[object->objClass].shapeClass;
  return shape == kGeomShapeRay || shape == kGeomShapeSegment ? shape : kGeomShapeLine;
}

// Grows the bounds of an axis by its ticks and makes room for its labels.
void LayOutAxisBounds(AxisObject* axis) {
  const AxisMetrics& m = g_axisMetrics;
  // The step starts as one whole unit, and Axis_ComputeTickSpacing then scales it in place to a
  // distance that can be drawn.
  axis->step = axis->unitLength;
  Axis_ComputeTickSpacing(&axis->step, &axis->stepsPerTick, &axis->stepsPerLabel, axis->horizontal);
  ShortRect& b = axis->header.bounds;
  const int32_t grow = std::max<int32_t>(m.tickLength, 2);
  Geom_RectInset(&b, -grow, -grow);
  // A box wider than high belongs to a horizontal axis, whose labels need room below it; pixel y
  // grows downwards, so bottom is increased. Otherwise the room is added on the left.
  if (b.bottom - b.top <= b.right - b.left) {
    b.bottom = Saturate(b.bottom + m.numberLabelHeight + m.labelGap);
  } else {
    b.left = Saturate(b.left - m.numberLabelWidth - m.labelGap);
  }
}

// Lays the defining points of an axis 100 pixels either side of its origin.
void PlaceAxis(SketchObject* object, double originX, double originY, double unitLength) {
  auto* axis = Obj_KindRecord<AxisObject>(object);
  axis->originX = originX;
  axis->originY = originY;
  // The unit length must be stored before Straight_UpdateGeometry below, which lays out the ticks
  // from it. The compute functions pass a length above 0.
  axis->unitLength = unitLength;
  if (axis->horizontal) {
    SetDefiningPoints(object, originX - kAxisHalfSpan, originY, originX + kAxisHalfSpan, originY);
  } else {
    SetDefiningPoints(object, originX, originY - kAxisHalfSpan, originX, originY + kAxisHalfSpan);
  }
  Straight_UpdateGeometry(object);
}

// Field converter of the fixed record: x1, y1, x2, y2 as little-endian
// doubles. The memory side may be an unaligned place in an image.
ErrorCode ConvertDefiningPoints(void* destination, const void* source, int32_t direction,
                                const RecSide*) {
  double v[4];
  if (direction == kRecStore) {
    std::memcpy(v, source, sizeof v);
    for (int i = 0; i < 4; ++i) Codec_PutF64(static_cast<uint8_t*>(destination) + 8 * i, v[i]);
  } else {
    for (int i = 0; i < 4; ++i) v[i] = Codec_GetF64(static_cast<const uint8_t*>(source) + 8 * i);
    std::memcpy(destination, v, sizeof v);
  }
  return kErrNone;
}

// Field converter of the orientation flag: a 16-bit word on file, 32 bits in
// memory; any nonzero word reads as 1.
ErrorCode ConvertOrientation(void* destination, const void* source, int32_t direction,
                             const RecSide*) {
  int32_t flag;
  if (direction == kRecStore) {
    std::memcpy(&flag, source, sizeof flag);
    Codec_PutU16(static_cast<uint8_t*>(destination), flag != 0 ? 1 : 0);
  } else {
    flag = Codec_GetU16(static_cast<const uint8_t*>(source)) != 0 ? 1 : 0;
    std::memcpy(destination, &flag, sizeof flag);
  }
  return kErrNone;
}

// The live object a transfer has just written into, or null.
SketchObject* WrittenObject(RecordTransfer* t) {
  // In a swap either side may be the live object, while a plain transfer changes the destination
  // alone. Other modes, such as a size query, write no object and give null.
  if (t->mode == kRecModeSwap) {
    if (t->source.kind != kRecSideObject && t->destination.kind != kRecSideObject) return nullptr;
    return static_cast<SketchObject*>(Rec_FieldPointer(t));
  }
  if (t->mode != kRecModeTransfer || t->destination.kind != kRecSideObject) return nullptr;
  return static_cast<SketchObject*>(Rec_FieldPointer(&t->destination, nullptr));
}

}  // namespace

AxisMetrics* Axis_Metrics() {
  return &g_axisMetrics;
}

// Rebuilds what is derived from the two defining points: differences, slope, visible ends and both
// boxes. Call it after each change of the points. Points that define no line clear exists and
// leave the derived fields as they were; exists is not set back to 1 here.
void Straight_UpdateGeometry(SketchObject* object) {
  StraightGeometry& g = GeometryOf(object);
  LineGeometry& line = g.line;
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  // Non-finite points come only from damaged records or overflowing
  // mappings; they have no line.
  if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy)) {
    object->exists = 0;
    return;
  }
  line.dx = dx;
  line.dy = dy;
  // A vertical line gives an infinite slope. The test above has ruled out 0 / 0, so the slope is
  // not a not-a-number value.
  line.slope = dy / dx;
  g.nearThreshold = 16 * (dx * dx + dy * dy);

  const GeomPoint p1 = {line.x1, line.y1};
  const GeomPoint p2 = {line.x2, line.y2};
  const ShortPoint pixel1 = PixelOf(line.x1, line.y1);
  const ShortPoint pixel2 = PixelOf(line.x2, line.y2);
  ShortPoint* ends = g.visibleEnds;
  const int32_t shape = ShapeOf(object);
  if (shape == kGeomShapeSegment) {
    ends[0] = pixel1;
    ends[1] = pixel2;
  } else if (shape == kGeomShapeRay) {
    ends[0] = pixel1;
    Geom_RayExitPoint(&p1, &p2, line.slope, &kStraightClip, &ends[1]);
  } else {
    // A whole line leaves the clip box on both sides. The first call looks from point 1 through
    // point 2, as for a ray, so ends[0] lies beyond point 2 and ends[1] beyond point 1.
    Geom_RayExitPoint(&p1, &p2, line.slope, &kStraightClip, &ends[0]);
    Geom_RayExitPoint(&p2, &p1, line.slope, &kStraightClip, &ends[1]);
  }
  object->bounds = BoxOf(ends[0], ends[1]);
  // The second extent is the pixel box of the defining points, however far the visible part runs.
  // It is taken before the bounds are grown below, so it has no margin.
  if (shape == kGeomShapeSegment) {
    object->secondExtent = object->bounds;
  } else if (shape == kGeomShapeRay) {
    object->secondExtent = BoxOf(ends[0], pixel2);
  } else {
    object->secondExtent = BoxOf(pixel1, pixel2);
  }
  if (object->kind == kKindAxis) {
    LayOutAxisBounds(Obj_KindRecord<AxisObject>(object));
  } else {
    // The margin gives a horizontal or vertical line, whose box has no height or width, a band
    // that Straight_HitPoint can hit.
    Geom_RectInset(&object->bounds, -2, -2);
  }
}

// Scales the step through 1, 2 and 5 times powers of ten until it lies between the smallest step
// and 2.5 times that. On entry the step is the unit length in pixels. If the smallest step were 4,
// a unit of 60 would go to 30, 12 and 6: a tenth of a unit, with ticks 30 apart and labels 120
// apart on a horizontal axis, 60 on a vertical one.
void Axis_ComputeTickSpacing(double* step, int32_t* stepsPerTick, int32_t* stepsPerLabel,
                             int32_t horizontal) {
  const double m = g_axisMetrics.smallestStep;
  // k follows the leading digit of the step in axis units: 0 for 1, 1 for 2,
  // 2 for 5.
  int32_t k = 0;
  double s = *step;
  // Zero and negative steps are kept out, since multiplying would never bring them up to m. The
  // largest factor is 2.5, so a step that leaves this loop is below 2.5 * m and the next loop has
  // nothing to do.
  while (s > 0 && s < m) {
    if (k == 1) {
      s *= 2.5;
      k = 2;
    } else {
      s *= 2;
      k = k == 0 ? 1 : 0;
    }
  }
  // An infinite step would stay infinite however often it was halved, so it is left as it is. The
  // factors undo those of the loop above: 5 to 2 is 0.4, 2 to 1 and 10 to 5 are 0.5.
  while (s > 2.5 * m && std::isfinite(s)) {
    if (k == 2) {
      s *= 0.4;
      k = 1;
    } else if (k == 1) {
      s *= 0.5;
      k = 0;
    } else {
      s *= 0.5;
      k = 2;
    }
  }
  *step = s;
  *stepsPerTick = k == 2 ? 2 : 5;
  *stepsPerLabel = !horizontal ? 10 : (k == 1 ? 25 : 20);
}

int32_t Straight_HitAxisTick(SketchObject* axisObject, ShortPoint pixel, double* value,
                             double* offset) {
  const auto* axis = Obj_KindRecord<AxisObject>(axisObject);
  const AxisMetrics& m = g_axisMetrics;
  // The signed distance from the origin along the axis; on a vertical axis it grows down the
  // screen, as pixel y does. It is handed back even when no label is hit.
  const double e = axis->horizontal ? pixel.x - axis->originX : pixel.y - axis->originY;
  *offset = e;
  const double f = axis->stepsPerLabel * axis->step;
  if (!(f > 0) || !(axis->unitLength > 0)) return 0;
  // Rounds to the nearest label. With labels 120 pixels apart and a unit of 60, a pixel 130 right
  // of the origin gives n = 1, value 2 and a distance of 10 from the label's place. n = 0 is the
  // origin, which counts as no hit.
  const double n = std::floor(e / f + 0.5);
  if (n == 0) return 0;
  *value = n * f / axis->unitLength;
  const double d = std::fabs(n * f - e);
  // For a horizontal axis the distance along the axis alone decides; the pixel's height is not
  // looked at here.
  if (axis->horizontal) return d < m.numberLabelWidth / 4 ? 1 : 0;
  if (d >= (m.numberLabelHeight + m.labelGap) / 2) return 0;
  const double magnitude = std::fabs(n);
  if (magnitude > 100) return 1;
  if (magnitude > 0.001) return pixel.x > axisObject->bounds.left + m.numberLabelWidth / 3 ? 1 : 0;
  return 0;
}

int32_t Straight_GetAxisUnitPoint(SketchObject* object, SketchObject** unitPoint) {
  if (!object || object->kind != kKindAxis || object->type != kTypeAxisFromPoints) return 0;
  uint16_t count = 0;
  ObjList_GetCount(object->parents, &count);
  if (count < 2) return 0;
  auto* second = static_cast<SketchObject*>(ObjList_At(object->parents, 1));
  const int32_t type = second->type;
  // A unit point of any form but the one that takes the axis's own unit
  // length, which cannot be dragged.
  if (type < kTypeHorizontalUnitPoint || type > kTypeUnitOfAxisOwn || type == kTypeUnitOfAxis) {
    return 0;
  }
  *unitPoint = second;
  return 1;
}

SketchObject* Straight_GetAxisSystem(SketchObject* axis) {
  SketchObject* unitPoint = nullptr;
  // The unit point serves as a test here: an axis without a usable one has no system to give, and
  // the lookup itself starts from the axis.
  if (!Straight_GetAxisUnitPoint(axis, &unitPoint)) return nullptr;
  return Grid_CoordSystemOf(axis);
}

int32_t Straight_PixelNearSegment(ShortPoint a, ShortPoint b, ShortPoint pixel) {
  ShortRect box = BoxOf(a, b);
  // The box confines the hit to the stretch between the two ends. Growing it by 2 keeps a
  // horizontal or vertical segment from having a box without thickness.
  Geom_RectInset(&box, -2, -2);
  if (!Geom_PointInRect(&pixel, &box)) return 0;
  LineGeometry line = {};
  line.x1 = a.x;
  line.y1 = a.y;
  line.x2 = b.x;
  line.y2 = b.y;
  return Geom_PixelNearLine(&pixel, &line);
}

// ---- compute functions

void Straight_ComputeThroughPoints(SketchObject* object, SketchObject** parents) {
  // Serves segments, rays and lines alike, because Straight_UpdateGeometry takes the shape from
  // the object's class. The order of the parents matters for a ray, which starts at the first. Two
  // points at the same place leave the object not existing.
  const PointObject* a = PointOf(parents[0]);
  const PointObject* b = PointOf(parents[1]);
  SetDefiningPoints(object, a->x, a->y, b->x, b->y);
  Straight_UpdateGeometry(object);
}

void Straight_ComputePerpendicular(SketchObject* object, SketchObject** parents) {
  const PointObject* p = PointOf(parents[0]);
  const LineGeometry& base = GeometryOf(parents[1]).line;
  // The parent's direction turned a quarter turn, of the parent's length,
  // centred on the point.
  const double hx = base.dy / 2;
  // A parent with dx = 10 and dy = 0 gives hx = 0 and hy = -5, so the new points lie 5 above and 5
  // below the given point. The parent's dx and dy must be up to date.
  const double hy = -base.dx / 2;
  SetDefiningPoints(object, p->x + hx, p->y + hy, p->x - hx, p->y - hy);
  Straight_UpdateGeometry(object);
}

void Straight_ComputeParallel(SketchObject* object, SketchObject** parents) {
  const PointObject* p = PointOf(parents[0]);
  const LineGeometry& base = GeometryOf(parents[1]).line;
  // The shift that brings the middle of the parent's defining segment onto the point. For a parent
  // from (0, 0) to (10, 0) and the point (3, 4) it is (-2, 4), giving (-2, 4) to (8, 4).
  const double mx = p->x - (base.x1 + base.x2) / 2;
  const double my = p->y - (base.y1 + base.y2) / 2;
  SetDefiningPoints(object, base.x1 + mx, base.y1 + my, base.x2 + mx, base.y2 + my);
  Straight_UpdateGeometry(object);
}

void Straight_ComputeBisector(SketchObject* object, SketchObject** parents) {
  const PointObject* a = PointOf(parents[0]);
  const PointObject* b = PointOf(parents[1]);
  const PointObject* c = PointOf(parents[2]);
  const double ax = a->x - b->x, ay = a->y - b->y;
  const double cx = c->x - b->x, cy = c->y - b->y;
  // A side of zero length has no direction, and the scaling below would divide by 0.
  if ((ax == 0 && ay == 0) || (cx == 0 && cy == 0)) {
    object->exists = 0;
    return;
  }
  // Both sides are brought to the same length, about 94.9, because the mean of two vectors points
  // along the bisector when their lengths are equal. Sides (30, 0) and (0, 50) become (94.9, 0)
  // and (0, 94.9), with the mean (47.4, 47.4).
  const double sa = std::sqrt(kBisectorSideSquared / (ax * ax + ay * ay));
  const double sc = std::sqrt(kBisectorSideSquared / (cx * cx + cy * cy));
  const double x2 = b->x + (ax * sa + cx * sc) / 2;
  const double y2 = b->y + (ay * sa + cy * sc) / 2;
  // Sides pointing in nearly opposite directions cancel out, and the tiny remainder gives no
  // dependable direction. A straight angle therefore has no bisector.
  if (std::fabs(x2 - b->x) < kBisectorStraightAngle &&
      std::fabs(y2 - b->y) < kBisectorStraightAngle) {
    object->exists = 0;
    return;
  }
  // The vertex goes in as the first point, so a bisector drawn as a ray starts there.
  SetDefiningPoints(object, b->x, b->y, x2, y2);
  Straight_UpdateGeometry(object);
}

void Axis_ComputeFromPoints(SketchObject* object, SketchObject** parents) {
  const PointObject* origin = PointOf(parents[0]);
  const PointObject* unit = PointOf(parents[1]);
  // The unit point has to lie right of the origin, or above it for a vertical axis, where y is
  // subtracted the other way round because it grows downwards: origin 200 and unit 140 give 60.
  // Zero, negative and not-a-number lengths leave no axis.
  const double length =
      Obj_KindRecord<AxisObject>(object)->horizontal ? unit->x - origin->x : origin->y - unit->y;
  if (!(length > 0)) {
    object->exists = 0;
    return;
  }
  PlaceAxis(object, origin->x, origin->y, length);
}

void Axis_ComputeFromPointAndUnit(SketchObject* object, SketchObject** parents) {
  const PointObject* origin = PointOf(parents[0]);
  SketchObject* unit = parents[1];
  // Stays 0 for a parent of another kind, which the last test then turns into an axis that does
  // not exist.
  double length = 0;
  if (unit->kind == kKindStraight) {
    const LineGeometry& line = GeometryOf(unit).line;
    length = std::hypot(line.dx, line.dy);
  } else if (unit->kind == kKindMeasurement || unit->kind == kKindCalculation) {
    // Values of both kinds begin with the same value part; the value is in
    // the sketch's distance unit.
    const ValuePart& value = Obj_KindRecord<MeasureObject>(unit)->value;
    // An infinite value would pass the test for a length above 0, so it is caught here.
    if (std::isinf(value.value)) {
      object->exists = 0;
      return;
    }
    double pixelsPerUnit[kGeomDistanceUnitCount];
    Geom_PixelsPerUnit(g_Prefs.resolution, pixelsPerUnit);
    // The current sketch's unit goes before the one kept with the value, which is used when there
    // is no current sketch.
    const int32_t distanceUnit =
        g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : value.distanceUnit;
    length = Geom_FromDistanceUnit(value.value, distanceUnit, pixelsPerUnit);
  }
  // Not above 0 also catches a value that is not a number.
  if (!(length > 0)) {
    object->exists = 0;
    return;
  }
  PlaceAxis(object, origin->x, origin->y, length);
}

void Axis_ComputeFromUnitCircle(SketchObject* object, SketchObject** parents) {
  const CircleGeometry& circle = Obj_KindRecord<CircleObject>(parents[0])->circle;
  if (!(circle.radius > 0)) {
    object->exists = 0;
    return;
  }
  // The circle's centre becomes the origin and its radius the unit length.
  PlaceAxis(object, circle.cx, circle.cy, circle.radius);
}

// ---- kind slots

int32_t Straight_HitPoint(ShortPoint point, SketchObject* object) {
  // The bounds cut the line test off at the ends of a segment or ray. An axis's bounds also take
  // in its label room, but a hit there still has to be near the line.
  if (!Geom_PointInRect(&point, &object->bounds)) return 0;
  return Geom_PixelNearLine(&point, &GeometryOf(object).line);
}

int32_t Straight_HitRect(const ShortRect* rect, SketchObject* object) {
  // Tests the visible ends, so a ray or line can be hit along its whole clipped length, beyond its
  // defining points.
  const ShortPoint* ends = GeometryOf(object).visibleEnds;
  return Geom_SegmentTouchesRect(rect, ends[0], ends[1]);
}

int32_t Straight_TransferGeometry(RecordTransfer* transfer) {
  constexpr uint32_t kRecordSize = 32;
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, kRecordSize, kRecordSize)) return status;
  Rec_KeepWorstStatus(&status,
                      Obj_TransferKindBlock(transfer, offsetof(StraightObject, geometry.line.x1),
                                            kRecordSize, kRecordSize, ConvertDefiningPoints));
  // The record holds the defining points alone, so the rest is derived again once they are in a
  // live object. After a fatal status the object is left without this update.
  if (!Rec_IsFatalStatus(status)) {
    if (SketchObject* object = WrittenObject(transfer)) Straight_UpdateGeometry(object);
  }
  return status;
}

void Straight_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                          PointMappingFn mapping) {
  // Maps two points from x1 onwards, which requires x1, y1, x2 and y2 to stay consecutive doubles
  // in LineGeometry. ConvertDefiningPoints relies on the same order.
  mapping(&GeometryOf(source).line.x1, &GeometryOf(image).line.x1, 2, params);
  Straight_UpdateGeometry(image);
}

int32_t Axis_Init(SketchObject* object, void* context) {
  if (!object) return 1;  // nothing is kept of the context
  auto* axis = Obj_KindRecord<AxisObject>(object);
  // The direction is set before the label is chosen from it. A null context keeps the direction
  // the axis already has.
  if (context) axis->horizontal = *static_cast<const int32_t*>(context) != 0 ? 1 : 0;
  // An axis is named for its direction unless the user named it.
  if (object->label.state < kLabelStateUserTyped) {
    Label_SetUserText(object, axis->horizontal ? "x" : "y", 0);
  }
  return 1;
}

int32_t Axis_TransferOrientation(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  // The length checked is the 2 bytes on file; in memory the flag takes 4, and ConvertOrientation
  // bridges the two.
  if (Rec_CheckLength(transfer, &status, 2, 2)) return status;
  Rec_KeepWorstStatus(&status, Obj_TransferKindBlock(transfer, offsetof(AxisObject, horizontal), 2,
                                                     sizeof(int32_t), ConvertOrientation));
  return status;
}

// ---- families

namespace {

// The first 16 bytes hold four floats to draw with; the two pixel ends take the next 8, and the
// exists flag follows at 24. StraightFamily_Sample writes the same layout.
constexpr size_t kSampleEndsOffset = 16;
constexpr size_t kSampleExistsOffset = 24;

void ReadSampleEnds(const uint8_t* sample, ShortPoint* ends, int32_t* exists) {
  std::memcpy(ends, sample + kSampleEndsOffset, 2 * sizeof(ShortPoint));
  std::memcpy(exists, sample + kSampleExistsOffset, sizeof *exists);
}

}  // namespace

void StraightFamily_SampleSize(SketchObject*, int32_t, int16_t* aux, int16_t* size) {
  *aux = kStraightSampleAux;
  *size = kStraightSampleSize;
}

// Writes one member's record and returns the place for the next. The ends and coordinates are
// written for an absent member too, which keeps the record size fixed, so readers must test the
// exists flag first.
uint8_t* StraightFamily_Sample(SketchObject* traced, const uint8_t*, uint8_t* cursor,
                               const double*) {
  static_assert(sizeof(float) == 4 && sizeof(ShortPoint) == 4);
  const StraightGeometry& g = GeometryOf(traced);
  const ShortPoint* ends = g.visibleEnds;
  float drawn[4];
  switch (ShapeOf(traced)) {
    case kGeomShapeSegment:
      drawn[0] = static_cast<float>(g.line.x1);
      drawn[1] = static_cast<float>(g.line.y1);
      drawn[2] = static_cast<float>(g.line.x2);
      drawn[3] = static_cast<float>(g.line.y2);
      break;
    case kGeomShapeRay:
      drawn[0] = static_cast<float>(g.line.x1);
      drawn[1] = static_cast<float>(g.line.y1);
      // The far end comes from the clipped pixels, because the second defining point merely gives
      // the ray's direction. The start keeps its unrounded position.
      drawn[2] = ends[1].x;
      drawn[3] = ends[1].y;
      break;
    default:
      drawn[0] = ends[0].x;
      drawn[1] = ends[0].y;
      drawn[2] = ends[1].x;
      drawn[3] = ends[1].y;
      break;
  }
  const int32_t exists = traced->exists ? 1 : 0;
  std::memcpy(cursor, drawn, sizeof drawn);
  std::memcpy(cursor + kSampleEndsOffset, ends, 2 * sizeof(ShortPoint));
  std::memcpy(cursor + kSampleExistsOffset, &exists, sizeof exists);
  return cursor + kStraightSampleSize;
}

FamilySamplerFn StraightFamily_GetSampler(SketchObject* object, int32_t, uint8_t* familyInfo) {
  const uint32_t objClass = static_cast<uint32_t>(object->objClass);
  std::memset(familyInfo, 0, kFamilyInfoBytes);
  // Records the object's class in the zeroed info. The sampler does not read it and takes the
  // shape from the traced object instead.
  std::memcpy(familyInfo, &objClass, sizeof objClass);
  return StraightFamily_Sample;
}

int32_t StraightFamily_SampleHitsPoint(const uint8_t* sample, ShortPoint pixel) {
  ShortPoint ends[2];
  int32_t exists;
  ReadSampleEnds(sample, ends, &exists);
  // Hit testing uses the pixel ends, not the floats, so a member is tested as a segment between
  // its visible ends whatever its shape.
  return exists && Straight_PixelNearSegment(ends[0], ends[1], pixel) ? 1 : 0;
}

int32_t StraightFamily_SampleHitsRect(const uint8_t* sample, const ShortRect* rect) {
  ShortPoint ends[2];
  int32_t exists;
  ReadSampleEnds(sample, ends, &exists);
  return exists && Geom_SegmentTouchesRect(rect, ends[0], ends[1]) ? 1 : 0;
}

namespace {

// Shared by both family tests. The point test leaves rect null and the rectangle test sets pixel
// to (0, 0), so a callback must read the field that belongs to its own test.
struct FamilyHit {
  ShortPoint pixel;
  const ShortRect* rect;
};

// A miss answers 1 and a hit 0, the reverse of the sample test it calls.
int32_t MemberMissesPoint(void* context, const uint8_t* sample, int32_t) {
  return StraightFamily_SampleHitsPoint(sample, static_cast<FamilyHit*>(context)->pixel) ? 0 : 1;
}

int32_t MemberMissesRect(void* context, const uint8_t* sample, int32_t) {
  return StraightFamily_SampleHitsRect(sample, static_cast<FamilyHit*>(context)->rect) ? 0 : 1;
}

}  // namespace

int32_t StraightFamily_HitPoint(ShortPoint pixel, SketchObject*, const uint8_t*,
                                FamilyIteratorFn iterator, void* iteratorData) {
  FamilyHit hit{pixel, nullptr};
  // A nonzero result from the iterator means that no member was hit. The context lives on this
  // stack frame, so the iterator must not keep it after returning.
  return iterator(iteratorData, MemberMissesPoint, &hit) ? 0 : 1;
}

int32_t StraightFamily_HitRect(const ShortRect* rect, SketchObject*, const uint8_t*,
                               FamilyIteratorFn iterator, void* iteratorData) {
  FamilyHit hit{{0, 0}, rect};
  return iterator(iteratorData, MemberMissesRect, &hit) ? 0 : 1;
}
