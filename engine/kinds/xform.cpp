/*
 * Computes the images of sketch objects under translation, rotation, dilation, reflection and
 * plain copying, and carries drags on an image back to its pre-image. An image's type selects a
 * row of XformVariantTable, whose source flags tell Xform_BuildParams how to turn the parents and
 * the fixed words in the image's data list into one XformParams. Xform_ComputeImage then hands
 * these parameters and the row's point operation to the map slot of the image's kind, while
 * Xform_InverseMapPoints builds the same parameters and applies the opposite operation. The point
 * operations share one meaning of count: a positive count is that many x, y pairs, 0 is a single
 * length and -1 is a single angle in radians. Input that cannot be resolved clears the image's
 * exists field.
 */
#include "engine/kinds/xform.h"

#include <cmath>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "measure/param_color.h"
#include "platform/colors.h"

namespace {

// Brings an angle into (-pi, pi] by at most one full turn, so the input must lie in (-3 pi, 3 pi].
// For example 3 pi / 2 becomes -pi / 2, and -pi becomes pi.
double IntoHalfOpenPi(double angle) {
  if (angle > kGeomPi) return angle - kGeomTwoPi;
  if (angle <= -kGeomPi) return angle + kGeomTwoPi;
  return angle;
}

// Copies 2 * count doubles for points, but one double for a length (count 0) or an angle (count
// -1). Source and destination may be the same array, which the inverse mapping relies on.
void CopyValues(const double* source, double* destination, int32_t count) {
  const int32_t n = count > 0 ? 2 * count : 1;
  for (int32_t i = 0; i < n; ++i) destination[i] = source[i];
}

// p -> c + (cos d.x - sin d.y, sin d.x + cos d.y) with d = p - c; the exact
// quarter and half turns take no rounding.
void RotatePoint(double cx, double cy, double sine, double cosine, double* p) {
  // Both differences are taken before p is written, because each new coordinate needs both old
  // ones.
  const double x = p[0] - cx;
  const double y = p[1] - cy;
  // With centre (10, 10) and sine 1, the point (13, 10) gives x = 3, y = 0 and lands on (10, 13),
  // which is below the centre since y grows down the screen.
  if (sine == 1.0) {
    p[0] = cx - y;
    p[1] = cy + x;
  } else if (sine == -1.0) {
    p[0] = cx + y;
    p[1] = cy - x;
  } else if (cosine == -1.0) {
    p[0] = cx - x;
    p[1] = cy - y;
  } else {
    p[0] = cx + cosine * x - sine * y;
    p[1] = cy + sine * x + cosine * y;
  }
}

// Finds the foot of the perpendicular from p as a fraction e of the way from a to b, then doubles
// it and subtracts p. For the mirror (0, 0) to (10, 0) and p = (3, 4), e is 30 / 100, the foot is
// (3, 0) and the image is (3, -4). e is not clamped, so a segment mirrors beyond its ends too.
void ReflectPoint(double ax, double ay, double bx, double by, double* p) {
  const double ux = bx - ax;
  const double uy = by - ay;
  const double u2 = ux * ux + uy * uy;
  if (!(u2 > 0)) return;  // no mirror line: the point stays
  const double e = (ux * (p[0] - ax) + uy * (p[1] - ay)) / u2;
  p[0] = 2 * (ax + e * ux) - p[0];
  p[1] = 2 * (ay + e * uy) - p[1];
}

}  // namespace

// ---- the point operations

void Xform_Translate(const double* source, double* destination, int32_t count,
                     const XformParams* params) {
  CopyValues(source, destination, count);
  // The loop does not run for a length or an angle; a translation leaves both as copied.
  for (int32_t i = 0; i < count; ++i) {
    destination[2 * i] += params->dx;
    destination[2 * i + 1] += params->dy;
  }
}

void Xform_Rotate(const double* source, double* destination, int32_t count,
                  const XformParams* params) {
  CopyValues(source, destination, count);
  // No turn: the copied values stay bit for bit, instead of being rounded by subtracting and
  // adding the centre.
  if (params->cosine == 1.0) return;
  const double s = params->sine;
  const double c = params->cosine;
  // An angle turns by the rotation's own angle, recovered from its sine and cosine; the centre
  // plays no part. A length (count 0) passes by both this branch and the loop below unchanged.
  if (count == -1) {
    double a = destination[0];
    if (s == 1.0) {
      a += kGeomHalfPi;
    } else if (s == -1.0) {
      a -= kGeomHalfPi;
    } else if (c == -1.0) {
      a += kGeomPi;
    } else {
      // atan only answers angles between -pi / 2 and pi / 2, so a negative cosine needs half a
      // turn more. For s = 0.6 and c = -0.8, atan gives about -0.644 and the sum is about 2.498.
      a += std::atan(s / c);
      if (c < 0) a += kGeomPi;
    }
    destination[0] = IntoHalfOpenPi(a);
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    RotatePoint(params->centreX, params->centreY, s, c, destination + 2 * i);
  }
}

void Xform_Dilate(const double* source, double* destination, int32_t count,
                  const XformParams* params) {
  CopyValues(source, destination, count);
  // A length scales by the ratio alone; the centre matters only for points.
  if (count == 0) {
    destination[0] *= params->ratio;
    return;
  }
  for (int32_t i = 0; i < count; ++i) {
    double* p = destination + 2 * i;
    p[0] = params->centreX + params->ratio * (p[0] - params->centreX);
    p[1] = params->centreY + params->ratio * (p[1] - params->centreY);
  }
}

void Xform_Reflect(const double* source, double* destination, int32_t count,
                   const XformParams* params) {
  CopyValues(source, destination, count);
  const GeomPoint a = {params->mirrorX1, params->mirrorY1};
  const GeomPoint b = {params->mirrorX2, params->mirrorY2};
  if (count == -1) {
    const double theta = destination[0];
    // Any point in direction theta from a would serve to measure the angle between that direction
    // and the mirror; 100 is just a distance that keeps it well apart from a.
    const GeomPoint ray = {a.x + 100 * std::cos(theta), a.y + 100 * std::sin(theta)};
    double phi = 0;
    if (Geom_AngleOfThreePoints(&ray, &a, &b, &phi, nullptr, nullptr, nullptr, nullptr)) {
      // Turning by phi reaches the mirror and another phi reaches the reflected direction: theta
      // of 10 degrees and a mirror at 30 degrees give phi = 20 and a result of 50. If the angle
      // cannot be measured, theta stays as copied.
      destination[0] = IntoHalfOpenPi(theta + 2 * phi);
    }
    return;
  }
  for (int32_t i = 0; i < count; ++i) ReflectPoint(a.x, a.y, b.x, b.y, destination + 2 * i);
}

// Lets a parametric colour image go through the same map slot as the other images while keeping
// the geometry of its pre-image.
void Xform_Copy(const double* source, double* destination, int32_t count, const XformParams*) {
  CopyValues(source, destination, count);
}

// Indexed by the operation field of a variant, so the order here must follow the values of the
// kXformOp constants.
const PointMappingFn XformOpTable[kXformOpCount] = {Xform_Translate, Xform_Rotate, Xform_Dilate,
                                                    Xform_Reflect, Xform_Copy};

// ---- the variants

namespace {
// Packs the parent count into the low 16 bits and the memory words into the high 16 bits:
// Counts(2, 8) is 0x00080002.
constexpr uint32_t Counts(uint32_t parents, uint32_t memoryWords) {
  return parents | memoryWords << 16;
}
}  // namespace

// {operation, sources, Counts(parents, memory words of fixed parameters),
//  record words}
const XformVariant XformVariantTable[kXformVariantCount] = {
    // kXformVariantVector: by a vector
    {kXformOpTranslate, kXformSrcVector, Counts(3, 0), 0},
    // kXformVariantFixedXY: fixed dx and dy
    {kXformOpTranslate, kXformSrcDistanceFixed | kXformSrcVerticalFixed, Counts(1, 12), 4},
    // kXformVariantFixedXMeasuredY: fixed dx, measured dy
    {kXformOpTranslate, kXformSrcVerticalMeasured | kXformSrcDistanceFixed, Counts(2, 6), 2},
    // kXformVariantMeasuredXFixedY: measured dx, fixed dy
    {kXformOpTranslate, kXformSrcDistanceMeasured | kXformSrcVerticalFixed, Counts(2, 6), 2},
    // kXformVariantMeasuredXY: measured dx and dy
    {kXformOpTranslate, kXformSrcDistanceMeasured | kXformSrcVerticalMeasured, Counts(3, 0), 0},
    // kXformVariantFixedPolar: fixed polar
    {kXformOpTranslate, kXformSrcAngleFixed | kXformSrcDistanceFixed | kXformSrcPolar,
     Counts(1, 14), 6},
    // kXformVariantFixedDistanceAngle3: fixed distance, angle of three points
    {kXformOpTranslate, kXformSrcAngleThreePoints | kXformSrcDistanceFixed | kXformSrcPolar,
     Counts(4, 6), 2},
    // kXformVariantFixedDistanceMeasuredAngle: fixed distance, measured angle
    {kXformOpTranslate, kXformSrcAngleMeasured | kXformSrcDistanceFixed | kXformSrcPolar,
     Counts(2, 6), 2},
    // kXformVariantMeasuredDistanceFixedAngle: measured distance, fixed angle
    {kXformOpTranslate, kXformSrcDistanceMeasured | kXformSrcAngleFixed | kXformSrcPolar,
     Counts(2, 8), 4},
    // kXformVariantMeasuredDistanceAngle3: measured distance, three points
    {kXformOpTranslate, kXformSrcAngleThreePoints | kXformSrcDistanceMeasured | kXformSrcPolar,
     Counts(5, 0), 0},
    // kXformVariantMeasuredPolar: measured distance and angle
    {kXformOpTranslate, kXformSrcAngleMeasured | kXformSrcDistanceMeasured | kXformSrcPolar,
     Counts(3, 0), 0},
    // kXformVariantFixedAngle: fixed angle
    {kXformOpRotate, kXformSrcCentre | kXformSrcAngleFixed, Counts(2, 8), 4},
    // kXformVariantAngle3: angle of three points
    {kXformOpRotate, kXformSrcCentre | kXformSrcAngleThreePoints, Counts(5, 0), 0},
    // kXformVariantMeasuredAngle: measured angle
    {kXformOpRotate, kXformSrcCentre | kXformSrcAngleMeasured, Counts(3, 0), 0},
    // kXformVariantFixedRatio: fixed ratio
    {kXformOpDilate, kXformSrcCentre | kXformSrcRatioFixed, Counts(2, 2), 2},
    // kXformVariantSegmentRatio: ratio of two segments
    {kXformOpDilate, kXformSrcCentre | kXformSrcRatioSegments, Counts(4, 0), 0},
    // kXformVariantRatio3: ratio of three points
    {kXformOpDilate, kXformSrcCentre | kXformSrcRatioThreePoints, Counts(5, 0), 0},
    // kXformVariantMeasuredRatio: measured ratio
    {kXformOpDilate, kXformSrcCentre | kXformSrcRatioMeasured, Counts(3, 0), 0},
    // kXformVariantMirror: mirror
    {kXformOpReflect, kXformSrcMirror, Counts(2, 0), 0},
    // kXformVariantQuarterTurn: quarter turn (inverse mapping only)
    {kXformOpRotate, kXformSrcQuarterTurn, Counts(0, 2), 2},
    // kXformVariantParametricColour: parametric colour
    {kXformOpCopy, 0, Counts(0, 0), 0},
};

// Answers null for a null image, a type outside the construction table and a type that has no
// variant, so callers must test the result before using it.
const XformVariant* Xform_VariantOf(const SketchObject* image) {
  if (!image || image->type < 0 || image->type >= kCTypeCount) return nullptr;
  const int32_t v = ConstructionTypeTable[image->type].xformVariant;
  return v >= 0 && v < kXformVariantCount ? &XformVariantTable[v] : nullptr;
}

// ---- building the parameters

namespace {

// Hands out the parents in order. Past the end Take answers null but still advances, so a list
// that is too short shows up as a missing parent and not as a read beyond the array.
struct ParentCursor {
  SketchObject** parents;
  uint32_t count;
  uint32_t next;
  SketchObject* Take() { return next < count ? parents[next++] : (next++, nullptr); }
};

// Answers 0 and leaves *p untouched unless the object is an existing point.
int PointOf(const SketchObject* object, GeomPoint* p) {
  if (!object || !object->exists || object->kind != kKindPoint) return 0;
  const auto* point = Obj_KindRecord<PointObject>(object);
  *p = {point->x, point->y};
  return 1;
}

// Accepts axes as well as segments, rays and lines, since they share one record type. *line points
// into the object's own record and is not a copy.
int LineOf(const SketchObject* object, const LineGeometry** line) {
  if (!object || !object->exists) return 0;
  if (object->kind != kKindStraight && object->kind != kKindAxis) return 0;
  *line = &Obj_KindRecord<StraightObject>(object)->geometry.line;
  return 1;
}

int32_t SketchAngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : 0;
}

// Turns a measured number, read in the current sketch's distance unit, into pixels, the unit of
// the geometry. Without a current sketch unit 0 is used.
double DistanceFromValue(double value) {
  double perUnit[kGeomDistanceUnitCount];
  Geom_PixelsPerUnit(g_Prefs.resolution, perUnit);
  const int32_t unit = g_CurrentSketch ? g_CurrentSketch->prefs.distanceUnit : 0;
  return Geom_FromDistanceUnit(value, unit, perUnit);
}

int PointsOf(ParentCursor* cursor, GeomPoint* points, int n) {
  int ok = 1;
  // Goes on after a failure so that the cursor moves by n parents in any case and the next source
  // still finds its own.
  for (int i = 0; i < n; ++i) {
    if (!PointOf(cursor->Take(), &points[i])) ok = 0;
  }
  return ok;
}

}  // namespace

// Fills *params from the sources the variant names and answers 0 when one is missing or unusable;
// the parameters must then not be used. The order of the blocks below fixes the order of the
// parents: with both angle and distance measured, parents[1] is the angle and parents[2] the
// distance. Moving a block would make existing constructions read the wrong parent.
int32_t Xform_BuildParams(SketchObject* image, SketchObject** parents, XformParams* params) {
  *params = XformParams{};
  // With everything else zero, these two ones make the parameters an identity, so fields the
  // variant does not set have no effect.
  params->cosine = 1.0;
  params->ratio = 1.0;
  const XformVariant* variant = Xform_VariantOf(image);
  uint16_t parentCount = 0;
  Obj_Parents(image, &parentCount);
  if (!variant || !parents || parentCount < 1) return 0;
  const uint32_t flags = variant->sources;
  SketchObject* preImage = parents[0];
  // A zero ratio shrinks the image onto the centre. That is still a valid point, but any other
  // kind of image becomes undefined.
  const bool imageIsPoint = image->kind == kKindPoint;
  // Starts at 1 because parents[0] is the pre-image.
  ParentCursor p = {parents, parentCount, 1};
  int32_t result = 1;

  double localSine = 0;
  double localCosine = 1;
  // In a polar translation the angle only gives the direction of the shift. It goes into locals,
  // so that params keeps its neutral sine and cosine, and is used up by the last step before the
  // checks.
  double* sine = (flags & kXformSrcPolar) ? &localSine : &params->sine;
  double* cosine = (flags & kXformSrcPolar) ? &localCosine : &params->cosine;

  // The centre here is the first parent of the pre-image, not a parent of the image, so the cursor
  // is left alone.
  if (flags & kXformSrcQuarterTurn) {
    GeomPoint c;
    SketchObject* first = nullptr;
    if (preImage) {
      uint16_t n = 0;
      SketchObject** own = Obj_Parents(preImage, &n);
      if (own && n > 0) first = own[0];
    }
    if (PointOf(first, &c)) {
      params->centreX = c.x;
      params->centreY = c.y;
    } else {
      result = 0;
    }
    *cosine = 0;
    // The image of the unit point of a horizontal axis turns the other way.
    *sine = preImage && preImage->type == kTypeHorizontalUnitPoint ? -1.0 : 1.0;
  }
  if (flags & kXformSrcCentre) {
    GeomPoint c;
    if (PointOf(p.Take(), &c)) {
      params->centreX = c.x;
      params->centreY = c.y;
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcMirror) {
    const LineGeometry* line = nullptr;
    if (LineOf(p.Take(), &line)) {
      params->mirrorX1 = line->x1;
      params->mirrorY1 = line->y1;
      params->mirrorX2 = line->x2;
      params->mirrorY2 = line->y2;
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcAngleMeasured) {
    double value = 0;
    if (Obj_ValueOf(p.Take(), &value)) {
      // The sine is negated because y grows downward while a positive angle turns
      // counterclockwise. At 90 degrees the sine is -1, and a point 3 to the right of the centre
      // moves to 3 above it.
      const double angle = Geom_AngleToRadians(value, SketchAngleUnit());
      *sine = -std::sin(angle);
      *cosine = std::cos(angle);
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcAngleThreePoints) {
    GeomPoint q[3];
    // The middle parent is the vertex. The sine comes from screen coordinates already and is not
    // negated as a measured angle's is.
    if (!PointsOf(&p, q, 3) ||
        !Geom_AngleOfThreePoints(&q[0], &q[1], &q[2], nullptr, nullptr, cosine, sine, nullptr)) {
      result = 0;
    }
  }
  if (flags & kXformSrcRatioMeasured) {
    double value = 0;
    if (Obj_ValueOf(p.Take(), &value) && (value != 0 || imageIsPoint)) {
      params->ratio = value;
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcRatioThreePoints) {
    GeomPoint q[3];
    double factor = 0;
    // Here the first of the three parents is the vertex, hence q[0] as the second argument, unlike
    // the angle of three points above.
    if (PointsOf(&p, q, 3) &&
        Geom_AngleOfThreePoints(&q[1], &q[0], &q[2], nullptr, &factor, nullptr, nullptr, nullptr) &&
        (factor != 0 || imageIsPoint)) {
      params->ratio = factor;
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcRatioSegments) {
    const LineGeometry* s1 = nullptr;
    const LineGeometry* s2 = nullptr;
    // Both parents are taken before either is tested, to keep the cursor in step.
    const int ok1 = LineOf(p.Take(), &s1);
    const int ok2 = LineOf(p.Take(), &s2);
    double ratio = 0;
    bool ok = ok1 && ok2;
    if (ok) {
      // Squared lengths need a single square root: segments of 30 and 60 pixels give sqrt(900 /
      // 3600) = 0.5, the first over the second. A second segment of zero length leaves the ratio
      // undefined.
      const double l1 = s1->dx * s1->dx + s1->dy * s1->dy;
      const double l2 = s2->dx * s2->dx + s2->dy * s2->dy;
      ok = l2 > 0;
      if (ok) ratio = std::sqrt(l1 / l2);
      ok = ok && std::isfinite(ratio) && (ratio != 0 || imageIsPoint);
    }
    if (ok) {
      params->ratio = ratio;
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcDistanceMeasured) {
    double value = 0;
    if (Obj_ValueOf(p.Take(), &value)) {
      // For a polar variant this is the whole distance, split into dx and dy further down.
      params->dx = DistanceFromValue(value);
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcVerticalMeasured) {
    double value = 0;
    if (Obj_ValueOf(p.Take(), &value)) {
      const double d = DistanceFromValue(value);
      params->dy = (flags & kXformSrcPolar) ? d : -d;  // a positive value moves up the screen
    } else {
      result = 0;
    }
  }
  if (flags & kXformSrcVector) {
    GeomPoint q[2];
    if (PointsOf(&p, q, 2)) {
      // The shift runs from the first point to the second; both are in screen coordinates, so dy
      // keeps its sign.
      params->dx = q[1].x - q[0].x;
      params->dy = q[1].y - q[0].y;
    } else {
      result = 0;
    }
  }

  // The fixed parameters, in block order; a list too short for them (a
  // damaged record) leaves the image undefined.
  const uint32_t fixedFlags =
      kXformSrcAngleFixed | kXformSrcRatioFixed | kXformSrcDistanceFixed | kXformSrcVerticalFixed;
  if (flags & fixedFlags) {
    const uint32_t words = Xform_VariantMemoryWords(*variant);
    uint16_t used = 0;
    // Returns at once, since the reads below would run past the end of a short list. The full word
    // count of the variant is required even where fewer are read: a fixed angle needs 8 words,
    // though only the first four are used here.
    if (!image->data || ObjList_GetCount(image->data, &used) < words) return 0;
    uint32_t cell = 0;
    // The stored sine is used as it stands, so it must already follow the downward y axis. Each
    // double takes two words, which puts the cosine at cell + 2.
    if (flags & kXformSrcAngleFixed) {
      *sine = ObjList_GetDouble(image->data, cell);
      *cosine = ObjList_GetDouble(image->data, cell + 2);
      cell += kXformAngleWords;
    }
    if (flags & kXformSrcRatioFixed) {
      params->ratio = ObjList_GetDouble(image->data, cell);
      if (!std::isfinite(params->ratio) || (params->ratio == 0 && !imageIsPoint)) result = 0;
      cell += kXformRatioWords;
    }
    if (flags & kXformSrcDistanceFixed) {
      params->dx = ObjList_GetDouble(image->data, cell);
      cell += kXformDistanceWords;
    }
    if (flags & kXformSrcVerticalFixed) {
      const double v = ObjList_GetDouble(image->data, cell);
      params->dy = (flags & kXformSrcPolar) ? v : -v;
    }
  }
  // A distance of 100 at a measured angle of 30 degrees has localSine -0.5 and localCosine about
  // 0.866, so the shift is about 86.6 to the right and 50 up. The distance is saved first because
  // dx is overwritten.
  if (flags & kXformSrcPolar) {
    const double distance = params->dx;
    params->dy = distance * localSine;
    params->dx = distance * localCosine;
  }
  // Values from a damaged record or an overflowing measurement would carry
  // non-numbers into the image's geometry and pixels.
  const double all[] = {params->dx,       params->dy,       params->sine,    params->cosine,
                        params->ratio,    params->centreX,  params->centreY, params->mirrorX1,
                        params->mirrorY1, params->mirrorX2, params->mirrorY2};
  for (double value : all) {
    if (!std::isfinite(value)) result = 0;
  }
  return result;
}

// Recomputes an image from its parents. This function itself only clears exists; on success the
// map slot of the image's kind does the rest, calling on the variant's point operation.
void Xform_ComputeImage(SketchObject* image, SketchObject** parents) {
  XformParams params;
  const XformVariant* variant = Xform_VariantOf(image);
  if (!variant || !Xform_BuildParams(image, parents, &params)) {
    image->exists = 0;
    return;
  }
  // Reading parents[0] is valid here because Xform_BuildParams fails on a null array or an empty
  // parent list.
  SketchObject* preImage = parents[0];
  // A stored image whose kind does not match its pre-image's image kind
  // (a damaged document) cannot be mapped.
  if (!preImage || preImage->kind < 0 || preImage->kind >= kKindCount ||
      ObjectKindTable[preImage->kind].imageKind != image->kind ||
      !ObjectKindTable[image->kind].map) {
    image->exists = 0;
    return;
  }
  ObjectKindTable[image->kind].map(preImage, image, &params, XformOpTable[variant->operation]);
}

// The parents are the pre-image followed by one measurement, which picks a colour from the
// spectrum, or three, which give the components of a colour. Another number of measurements, or
// one without a value, makes the image not exist.
void Xform_ComputeParametricColour(SketchObject* image, SketchObject** parents) {
  uint16_t count = 0;
  Obj_Parents(image, &count);
  SketchObject* preImage = parents && count > 0 ? parents[0] : nullptr;
  double values[3] = {};
  const uint32_t measured = count > 0 ? count - 1u : 0u;
  bool ok = preImage && (measured == 1 || measured == 3);
  for (uint32_t i = 0; ok && i < measured; ++i) {
    ok = Obj_ValueOf(parents[1 + i], &values[i]) != 0;
  }
  // {mode, range start, range end}: five words.
  uint16_t used = 0;
  // One word for the mode and two for each of the two doubles make five, which is why the doubles
  // start at cells 1 and 3.
  ok = ok && image->data && ObjList_GetCount(image->data, &used) >= 5;
  if (!ok || preImage->kind < 0 || preImage->kind >= kKindCount ||
      ObjectKindTable[preImage->kind].imageKind != image->kind ||
      !ObjectKindTable[image->kind].map) {
    image->exists = 0;
    return;
  }
  const uint32_t mode = ObjList_GetWord(image->data, 0);
  const double start = ObjList_GetDouble(image->data, 1);
  const double end = ObjList_GetDouble(image->data, 3);
  // The lowest four bits hold the range mode and the next four the form: a mode of 0x12 gives
  // range mode 2 and form 1.
  const int32_t rangeMode = static_cast<int32_t>(mode & 0xF);
  const uint32_t form = (mode >> 4) & 0xF;
  uint8_t rgb[3] = {};
  if (measured == 1) {
    ParamColor_SpectrumToRgb(values[0], start, end, rangeMode, form == 1, rgb);
  } else {
    // The values go in reverse order, the last measurement first.
    ParamColor_TripleToRgb(values[2], values[1], values[0], start, end, rangeMode, form == 3, rgb);
  }
  ColorRef colour = 0;
  Win_ReadColor(&colour, rgb);
  image->colour = colour;
  // The two ones are cosine and ratio, the neutral values Xform_BuildParams also starts from. The
  // list is positional and depends on the order of the fields of XformParams.
  const XformParams identity = {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0};
  ObjectKindTable[image->kind].map(preImage, image, &identity, Xform_Copy);
}

// ---- the inverse mapping of a drag

void Xform_InverseMapPoints(int32_t mode, SketchObject* image, SketchObject** parents,
                            double* drag) {
  // Converts a drag of the image, in place, into the drag of the pre-image that causes it. Mode 0
  // converts a vector as well as the point; modes 1 and 2 convert the point alone.
  XformParams params;
  const XformVariant* variant = Xform_VariantOf(image);
  if (!variant || !Xform_BuildParams(image, parents, &params)) {
    image->exists = 0;
    return;
  }
  // A bad mode or a null drag changes nothing, and the image still exists.
  if (mode < 0 || mode > 2 || !drag) return;
  const uint32_t op = variant->operation;
  if (mode == 0) {
    // Works on a copy, because the centre and mirror are moved to the origin for the vector while
    // the point below needs them in place.
    XformParams v = params;
    double* vector = drag + kXformDragVectorX;
    if (op == kXformOpRotate) {
      // A vector has no position, so it is turned about the origin. Negating the sine reverses the
      // rotation. A translation has no branch here since it does not alter vectors.
      v.centreX = v.centreY = 0;
      v.sine = -v.sine;
      Xform_Rotate(vector, vector, 1, &v);
    } else if (op == kXformOpDilate) {
      v.centreX = v.centreY = 0;
      // A ratio of 2 is undone by 0.5. A zero ratio has no inverse, so the vector passes through
      // unscaled.
      v.ratio = v.ratio == 0 ? 1.0 : 1.0 / v.ratio;
      Xform_Dilate(vector, vector, 1, &v);
    } else if (op == kXformOpReflect) {
      // Shifts the mirror so that it passes through the origin with its direction kept; the second
      // point must be reduced before the first is cleared. A reflection is its own inverse.
      v.mirrorX2 -= v.mirrorX1;
      v.mirrorY2 -= v.mirrorY1;
      v.mirrorX1 = v.mirrorY1 = 0;
      Xform_Reflect(vector, vector, 1, &v);
    }
  }
  double* point = drag + kXformDragPointX;
  switch (op) {
    case kXformOpTranslate:
      point[0] -= params.dx;
      point[1] -= params.dy;
      break;
    case kXformOpRotate:
      // The real centre is kept this time, because the point has a position.
      params.sine = -params.sine;
      Xform_Rotate(point, point, 1, &params);
      break;
    case kXformOpDilate:
      // With centre (10, 10) and ratio 2, the dragged point (30, 10) goes back to (20, 10).
      params.ratio = params.ratio == 0 ? 1.0 : 1.0 / params.ratio;
      Xform_Dilate(point, point, 1, &params);
      break;
    case kXformOpReflect:
      // A mirror reverses orientation, so the signed entry of the drag changes sign along with the
      // point's reflection.
      drag[kXformDragSigned] = -drag[kXformDragSigned];
      Xform_Reflect(point, point, 1, &params);
      break;
    // A plain copy lies on its pre-image, so the drag applies to it as it is.
    default:
      break;
  }
}
