// What a sketch does with the geometry a record gave an object: it hits the
// object with the pointer, finds points on it at parameters, the point
// nearest to the pointer, the part of it inside a rectangle, lengths and
// spans along it, and samples it. A target that has read a record into an
// object that exists hands it here with the rest of its input, from which
// the probes are taken (16-bit values: positions in pixels, parameters in
// thousandths); the sanitizers judge what the probes do with whatever
// numbers the record held.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "fuzz/fuzz_input.h"

inline int16_t Fuzz_TakeShort(FuzzInput* in) {
  const uint8_t low = Fuzz_TakeByte(in);
  return static_cast<int16_t>(low | (Fuzz_TakeByte(in) << 8));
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
  if (!Obj_ClassValid(o->objClass)) return;
  const int32_t row = ObjectClassTable[o->objClass].pathClass;
  if (row < 0 || row >= kPathClassCount) return;
  const PathClass& path = PathClassTable[row];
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
