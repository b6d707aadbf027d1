// The circle and circle-interior kinds: pixel geometry, the compute
// functions of the circle by centre and point, the circle by centre and
// radius and the interior of a circle, the fixed geometry record, mapping
// and the hit tests.
#include "engine/kinds/circle.h"

#include <cmath>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/kinds/xform.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"

namespace {

// Keeps circles in two forms: centre and radius as doubles, and the pixel centre, pixel radius and
// bounds derived from them. The compute functions, the record transfer and the mapping set the
// doubles and then refresh the derived fields through Circle_UpdatePixelGeometry. The hit tests
// read the pixel fields alone, so a change to the doubles without that refresh would leave them
// testing the old circle. Circles and interiors share one record type, and the pointer returned
// here leads into the object's own record, so writes through it change the object.
CircleGeometry* G(SketchObject* o) {
  return &Obj_KindRecord<CircleObject>(o)->circle;
}

// Saturates, because a plain cast could wrap a right edge of 32768 round to -32768 and turn the
// bounds inside out.
int16_t Clamp16(int32_t v) {
  if (v > 32767) return 32767;
  if (v < -32768) return -32768;
  return static_cast<int16_t>(v);
}

// The compute functions here clear exists on failure but do not set it, so it must already be set
// on entry for the pixel fields to be refreshed.
void Finish(SketchObject* circle) {
  if (circle->exists) Circle_UpdatePixelGeometry(circle);
}

// Works in 64 bits because a difference of 65535 squared no longer fits in 32.
int64_t SquaredDistanceToCentre(ShortPoint pixel, const CircleGeometry* g) {
  const int64_t dx = int64_t{pixel.x} - g->pixelCentre.x;
  const int64_t dy = int64_t{pixel.y} - g->pixelCentre.y;
  return dx * dx + dy * dy;
}

// The radius a distance measurement gives, in pixels; 0 when its value is
// missing, infinite or not positive.
int RadiusFromMeasurement(const SketchObject* measure, double* radius) {
  const ValuePart& v = Obj_KindRecord<MeasureObject>(measure)->value;
  // On failure *radius is left as it was, so the caller must check the answer first.
  if (!v.defined || !std::isfinite(v.value) || !(v.value > 0)) return 0;
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  // Without a current sketch, the value is converted as distance unit 0.
  const int32_t unit = g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
  *radius = Geom_FromDistanceUnit(v.value, unit, perUnit);
  return 1;
}

}  // namespace

// Rounds first and derives the bounds from the rounded values, so they agree with the pixel
// fields. Centre (100, 50) with radius 20 gives 80, 30, 121, 71. The sums are made in 32 bits so
// that they cannot overflow before clamping.
void Circle_UpdatePixelGeometry(SketchObject* circle) {
  CircleGeometry* g = G(circle);
  g->pixelCentre = {Geom_ToPixel(g->cx), Geom_ToPixel(g->cy)};
  g->pixelRadius = Geom_ToPixel(g->radius);
  const int32_t x = g->pixelCentre.x;
  const int32_t y = g->pixelCentre.y;
  const int32_t r = g->pixelRadius;
  // A centre and radius near the pixel limit reach past the 16-bit range.
  circle->bounds = {Clamp16(x - r), Clamp16(y - r), Clamp16(x + r + 1), Clamp16(y + r + 1)};
}

// ---- compute functions

void Circle_ComputeByCentreAndPoint(SketchObject* object, SketchObject** parents) {
  const auto* centre = Obj_KindRecord<PointObject>(parents[0]);
  const auto* on = Obj_KindRecord<PointObject>(parents[1]);
  // Exactly equal points would give radius 0, so the circle ceases to exist and its old geometry
  // stays untouched.
  if (centre->x == on->x && centre->y == on->y) {
    object->exists = 0;
    return;
  }
  CircleGeometry* g = G(object);
  g->cx = centre->x;
  g->cy = centre->y;
  g->radius = std::hypot(on->x - centre->x, on->y - centre->y);
  Finish(object);
}

void Circle_ComputeByCentreAndRadius(SketchObject* object, SketchObject** parents) {
  const auto* centre = Obj_KindRecord<PointObject>(parents[0]);
  const SketchObject* source = parents[1];
  double radius = 0;
  if (source->kind == kKindStraight) {
    const LineGeometry& line = Obj_KindRecord<StraightObject>(source)->geometry.line;
    radius = std::hypot(line.dx, line.dy);
  } else if (source->kind != kKindMeasurement || !RadiusFromMeasurement(source, &radius)) {
    // Reached for a parent of any other kind, or for a measurement without a usable value. The
    // kind is tested first, so that RadiusFromMeasurement reads measurement records alone.
    object->exists = 0;
    return;
  }
  CircleGeometry* g = G(object);
  g->cx = centre->x;
  g->cy = centre->y;
  g->radius = radius;
  Finish(object);
}

// Copies the doubles and derives the pixel fields afresh, so the interior matches its circle by
// the same rounding.
void CircleInterior_Compute(SketchObject* object, SketchObject** parents) {
  const CircleGeometry* from = G(parents[0]);
  CircleGeometry* g = G(object);
  g->cx = from->cx;
  g->cy = from->cy;
  g->radius = from->radius;
  Finish(object);
}

// ---- geometry record and mapping

ErrorCode Circle_ConvertGeometry(void* destination, const void* source, int32_t direction,
                                 const RecSide* recordSide) {
  double v[3];
  if (direction == kRecLoad) {
    // A missing side description counts as damaged, and destination is not written. A longer
    // record still has its first 24 bytes loaded, so kErrLongRecord comes with usable values.
    if (!recordSide || recordSide->length < static_cast<int32_t>(kCircleRecordBytes)) {
      return kErrDamaged;
    }
    const auto* b = static_cast<const uint8_t*>(source);
    for (int i = 0; i < 3; ++i) v[i] = Codec_GetF64(b + 8 * i);
    std::memcpy(destination, v, sizeof v);
    return recordSide->length > static_cast<int32_t>(kCircleRecordBytes) ? kErrLongRecord
                                                                         : kErrNone;
  }
  // Goes through a local array with memcpy, so source needs no particular alignment. Destination
  // must have room for 24 bytes.
  std::memcpy(v, source, sizeof v);
  auto* b = static_cast<uint8_t*>(destination);
  for (int i = 0; i < 3; ++i) Codec_PutF64(b + 8 * i, v[i]);
  return kErrNone;
}

int32_t Circle_TransferGeometry(RecordTransfer* transfer) {
  SketchObject* object = nullptr;
  const ErrorCode status =
      Obj_TransferFixedGeometry(transfer, offsetof(CircleObject, circle), kCircleRecordBytes,
                                Circle_ConvertGeometry, &object);
  // The record holds just the three doubles, so the pixel fields have to be rebuilt here. This is
  // done whatever the status, which covers a long record whose values were loaded. The kind is
  // checked before the object is treated as a circle.
  if (object && (object->kind == kKindCircle || object->kind == kKindCircleInterior)) {
    Circle_UpdatePixelGeometry(object);
  }
  return status;
}

void Circle_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                        PointMappingFn mapping) {
  const CircleGeometry* from = G(source);
  const double centre[2] = {from->cx, from->cy};
  const double radius = from->radius;
  // Starts from the source's values, so a mapping that leaves an output alone keeps the original.
  // The third argument to mapping is 1 for the centre and 0 for the radius.
  double to[2] = {centre[0], centre[1]};
  double r = radius;
  mapping(centre, to, 1, params);
  mapping(&radius, &r, 0, params);
  CircleGeometry* g = G(image);
  g->cx = to[0];
  g->cy = to[1];
  g->radius = std::fabs(r);  // a dilation by a negative factor keeps a positive radius
  Circle_UpdatePixelGeometry(image);
}

// ---- hit tests

int32_t Circle_HitTestOutline(ShortPoint point, SketchObject* object) {
  const CircleGeometry* g = G(object);
  const int64_t d2 = SquaredDistanceToCentre(point, g);
  const int64_t inner = int64_t{g->pixelRadius} - 4;
  const int64_t outer = int64_t{g->pixelRadius} + 4;
  // Both limits count as hits: with radius 20, distances from 16 to 24 pixels are on the outline.
  return inner * inner <= d2 && d2 <= outer * outer ? 1 : 0;
}

int32_t CircleInterior_HitPoint(ShortPoint point, SketchObject* object) {
  const CircleGeometry* g = G(object);
  const int64_t r = g->pixelRadius;
  // Strict and without slop, so with radius 20 a pixel exactly 20 away misses.
  return SquaredDistanceToCentre(point, g) < r * r ? 1 : 0;
}

int32_t Circle_RectMeetsDisc(const ShortRect* rect, int32_t radius, int32_t cx, int32_t cy,
                             int32_t outlineOnly) {
  const int64_t r2 = int64_t{radius} * radius;
  if (outlineOnly) {
    const int32_t xs[2] = {rect->left, rect->right};
    const int32_t ys[2] = {rect->top, rect->bottom};
    int inside = 0;
    for (int32_t x : xs) {
      for (int32_t y : ys) {
        const int64_t dx = int64_t{x} - cx;
        const int64_t dy = int64_t{y} - cy;
        if (dx * dx + dy * dy <= r2) ++inside;
      }
    }
    // A disc is convex, so four corners inside it mean the whole rectangle is inside and cannot
    // cross the outline. Corners exactly on the circle count as inside.
    if (inside == 4) return 0;
  }
  // The nearest point of the rectangle: a corner, a point on an edge, or the
  // centre itself when the rectangle holds it.
  const int32_t nx = cx < rect->left ? rect->left : (cx > rect->right ? rect->right : cx);
  const int32_t ny = cy < rect->top ? rect->top : (cy > rect->bottom ? rect->bottom : cy);
  // The rectangle holds the centre. Answering here makes even a disc of radius 0 count as met.
  if (nx == cx && ny == cy) return 1;
  const int64_t dx = int64_t{nx} - cx;
  const int64_t dy = int64_t{ny} - cy;
  // With the nearest point at distance 10, a radius of 10 does not meet the rectangle and 11 does.
  return dx * dx + dy * dy < r2 ? 1 : 0;
}

int32_t Circle_HitRect(const ShortRect* rect, SketchObject* object) {
  const CircleGeometry* g = G(object);
  return Circle_RectMeetsDisc(rect, g->pixelRadius, g->pixelCentre.x, g->pixelCentre.y,
                              object->kind == kKindCircle ? 1 : 0);
}
