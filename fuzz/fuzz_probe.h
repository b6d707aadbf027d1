// What a sketch does with the geometry a record gave an object: it hits the
// object with the pointer, finds points on it at parameters, the point
// nearest to the pointer, the part of it inside a rectangle, lengths and
// spans along it, and samples it; it intersects it with a line and a circle
// as intersection points do, and maps it as a transformed image does. A
// target that has read a record into an object that exists hands it here
// with the rest of its input, from which the probes are taken (16-bit
// values: positions in pixels, parameters in thousandths, angles in
// thousandths of a radian); the sanitizers judge what the probes do with
// whatever numbers the record held.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/geom.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/kinds/xform.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "fuzz/fuzz_input.h"

inline int16_t Fuzz_TakeShort(FuzzInput* in) {
  const uint8_t low = Fuzz_TakeByte(in);
  return static_cast<int16_t>(low | (Fuzz_TakeByte(in) << 8));
}

// Intersection points of the object with a line and a circle of the probes.
inline void Fuzz_ProbeIntersections(SketchObject* o, FuzzInput* in) {
  StraightObject line{};
  line.header.kind = kKindStraight;
  line.header.objClass = kClassLine;
  line.header.exists = 1;
  LineGeometry& l = line.geometry.line;
  l.x1 = Fuzz_TakeShort(in);
  l.y1 = Fuzz_TakeShort(in);
  l.x2 = Fuzz_TakeShort(in);
  l.y2 = Fuzz_TakeShort(in);
  Straight_UpdateGeometry(&line.header);
  CircleObject circle{};
  circle.header.kind = kKindCircle;
  circle.header.objClass = kClassCircle;
  circle.header.exists = 1;
  circle.circle.cx = Fuzz_TakeShort(in);
  circle.circle.cy = Fuzz_TakeShort(in);
  circle.circle.radius = static_cast<uint16_t>(Fuzz_TakeShort(in));
  PointObject at{};
  at.header.kind = kKindPoint;
  at.header.objClass = kClassIntersection;
  SketchObject* straightFirst[2] = {&line.header, o};
  SketchObject* objectFirst[2] = {o, &line.header};
  SketchObject* withCircle[2] = {o, &circle.header};
  SketchObject* circleFirst[2] = {&circle.header, o};
  Point_ComputeLineLineIntersection(&at.header, objectFirst);
  for (int32_t first : {0, 1}) {
    at.header.type = kTypeStraightCurveIntersection1 + first;
    Point_ComputeLineCurveIntersection(&at.header, straightFirst);
    at.header.type = kTypeCurvesIntersection1 + first;
    Point_ComputeCurveCurveIntersection(&at.header, withCircle);
    Point_ComputeCurveCurveIntersection(&at.header, circleFirst);
  }
}

// The object mapped as its transformed image would be, into a copy of it
// (a polygon's copy would share its vertex arrays: it is not mapped).
inline void Fuzz_ProbeMapping(SketchObject* o, FuzzInput* in) {
  const ObjectKind& kind = ObjectKindTable[o->kind];
  if (!kind.map || o->kind == kKindPolygon) return;
  XformParams params{};
  params.dx = Fuzz_TakeShort(in);
  params.dy = Fuzz_TakeShort(in);
  const double angle = Fuzz_TakeShort(in) / 1000.0;
  params.sine = std::sin(angle);
  params.cosine = std::cos(angle);
  params.ratio = Fuzz_TakeShort(in) / 1000.0;
  params.centreX = Fuzz_TakeShort(in);
  params.centreY = Fuzz_TakeShort(in);
  params.mirrorX1 = Fuzz_TakeShort(in);
  params.mirrorY1 = Fuzz_TakeShort(in);
  params.mirrorX2 = Fuzz_TakeShort(in);
  params.mirrorY2 = Fuzz_TakeShort(in);
  const int32_t op = Fuzz_TakeByte(in) % kXformOpCount;
  std::vector<double> storage((kind.size + sizeof(double) - 1) / sizeof(double));
  auto* image = reinterpret_cast<SketchObject*>(storage.data());
  std::memcpy(image, o, kind.size);
  // Nothing of the object's own is shared with its copy.
  image->parents = image->children = image->data = 0;
  image->label = LabelBlock{};
  kind.map(o, image, &params, XformOpTable[op]);
}

// Along the object's path.
inline void Fuzz_ProbePath(SketchObject* o, const PathClass& path, ShortPoint pixel,
                           const ShortRect& rect, FuzzInput* in) {
  const double t1 = Fuzz_TakeShort(in) / 1000.0;
  const double t2 = Fuzz_TakeShort(in) / 1000.0;
  const int32_t samples = Fuzz_TakeByte(in) % 17;
  double point[2] = {0, 0};
  int32_t ok = 0;
  uint32_t stored[8] = {};
  if (path.pointAt) path.pointAt(o, &t1, point, &ok);
  const double pointer[2] = {static_cast<double>(pixel.x), static_cast<double>(pixel.y)};
  double nearest[2] = {0, 0};
  double t = 0;
  if (path.nearest) path.nearest(o, pointer, nearest, &t, stored);
  if (path.storedFrom) path.storedFrom(o, &t2, stored);
  double interval[2] = {t1, t2};
  if (path.range) path.range(o, &rect, interval);
  double length = 0;
  if (path.lengthBetween) path.lengthBetween(o, interval, &length);
  int32_t forward = 0;
  if (path.span) path.span(o, &t1, &t2, interval, &length, &forward);
  if (path.sample && samples > 0) {
    path.sample(
        o, samples, interval, [](void*, const double*, const double*, int32_t) {}, nullptr);
  }
  if (path.endKind) path.endKind(o);
}

inline void Fuzz_ProbeGeometry(SketchObject* o, FuzzInput* in) {
  if (!o->exists || !Obj_KindValid(o->kind)) return;
  const ObjectKind& kind = ObjectKindTable[o->kind];
  const ShortPoint pixel = {Fuzz_TakeShort(in), Fuzz_TakeShort(in)};
  ShortRect rect = {Fuzz_TakeShort(in), Fuzz_TakeShort(in), 0, 0};
  rect.right = static_cast<int16_t>(rect.left + (Fuzz_TakeByte(in) << 4));
  rect.bottom = static_cast<int16_t>(rect.top + (Fuzz_TakeByte(in) << 4));
  if (kind.hitPoint) kind.hitPoint(pixel, o);
  if (kind.hitRect) kind.hitRect(&rect, o);
  const int32_t row = Obj_ClassValid(o->objClass) ? ObjectClassTable[o->objClass].pathClass : -1;
  if (row >= 0 && row < kPathClassCount) Fuzz_ProbePath(o, PathClassTable[row], pixel, rect, in);
  Fuzz_ProbeIntersections(o, in);
  Fuzz_ProbeMapping(o, in);
}
