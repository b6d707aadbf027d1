// The yardstick of the engine benchmarks: the chain of segments and
// midpoints of bench_objects.h on plain structs in one array, in
// construction order, with the same work per object as the engine does for
// it - existence from the parents, the compute, the pixel bounds and the
// dirty rectangle (old and new bounds) - and nothing else: no tables, no
// pool, no labels. Kept as it is, so that figures stay comparable.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/geom.h"

namespace baseline {

enum : int32_t { kFree = 0, kMidpoint = 1, kSegment = 2 };

constexpr int16_t kRadius = 3;  // a point's pixel radius

struct Object {
  int32_t type;
  int32_t exists;
  int32_t parent[2];  // indices, -1 none
  double g[7];        // point: x, y; segment: x1, y1, x2, y2, dx, dy, slope
  double nearThreshold;
  ShortPoint ends[2];
  ShortRect bounds;
  ShortRect secondExtent;
};
static_assert(sizeof(Object) == 104);

inline ShortRect Box(ShortPoint a, ShortPoint b) {
  return ShortRect{a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.x > b.x ? a.x : b.x,
                   a.y > b.y ? a.y : b.y};
}

inline void PointBounds(Object* o) {
  const int16_t px = Geom_ToPixel(o->g[0]);
  const int16_t py = Geom_ToPixel(o->g[1]);
  o->bounds = {static_cast<int16_t>(px - kRadius), static_cast<int16_t>(py - kRadius),
               static_cast<int16_t>(px + kRadius + 1), static_cast<int16_t>(py + kRadius + 1)};
}

inline void Compute(std::vector<Object>& all, Object* o) {
  if (o->type == kMidpoint) {
    const Object& s = all[static_cast<size_t>(o->parent[0])];
    o->g[0] = (s.g[2] + s.g[0]) / 2;
    o->g[1] = (s.g[3] + s.g[1]) / 2;
    PointBounds(o);
    return;
  }
  if (o->type != kSegment) return;
  const Object& a = all[static_cast<size_t>(o->parent[0])];
  const Object& b = all[static_cast<size_t>(o->parent[1])];
  double* line = o->g;
  line[0] = a.g[0];
  line[1] = a.g[1];
  line[2] = b.g[0];
  line[3] = b.g[1];
  const double dx = line[2] - line[0];
  const double dy = line[3] - line[1];
  if ((dx == 0 && dy == 0) || !std::isfinite(dx) || !std::isfinite(dy)) {
    o->exists = 0;
    return;
  }
  line[4] = dx;
  line[5] = dy;
  line[6] = dy / dx;
  o->nearThreshold = 16 * (dx * dx + dy * dy);
  o->ends[0] = ShortPoint{Geom_ToPixel(line[0]), Geom_ToPixel(line[1])};
  o->ends[1] = ShortPoint{Geom_ToPixel(line[2]), Geom_ToPixel(line[3])};
  o->bounds = Box(o->ends[0], o->ends[1]);
  o->secondExtent = o->bounds;
  Geom_RectInset(&o->bounds, -2, -2);
}

inline void AddBounds(const Object& o, ShortRect* dirty) {
  if (o.exists && !Geom_RectIsEmpty(&o.bounds)) Geom_RectUnion(&o.bounds, dirty);
}

// Recomputes from `from` to the end, every object depending on it.
inline void Recompute(std::vector<Object>& all, size_t from, ShortRect* dirty) {
  for (size_t i = from; i < all.size(); ++i) {
    Object* o = &all[i];
    AddBounds(*o, dirty);
    if (o->type != kFree) {
      bool parentsExist = true;
      for (int32_t p : o->parent) {
        if (p >= 0 && !all[static_cast<size_t>(p)].exists) parentsExist = false;
      }
      o->exists = parentsExist ? 1 : 0;
    }
    if (o->exists) Compute(all, o);
    AddBounds(*o, dirty);
  }
}

inline int32_t Add(std::vector<Object>& all, int32_t type, int32_t p, int32_t q) {
  Object o{};
  o.type = type;
  o.exists = 1;
  o.parent[0] = p;
  o.parent[1] = q;
  o.bounds = kShortRectEmpty;
  all.push_back(o);
  Compute(all, &all.back());
  return static_cast<int32_t>(all.size() - 1);
}

// The chain: two free points, then segments from the two latest points and
// midpoints of the latest segment, `objects` in all after the two points.
inline std::vector<Object> MakeChain(int64_t objects) {
  std::vector<Object> all;
  all.reserve(static_cast<size_t>(objects) + 3);
  int32_t q0 = Add(all, kFree, -1, -1);
  int32_t q1 = Add(all, kFree, -1, -1);
  all[static_cast<size_t>(q1)].g[0] = 400;
  all[static_cast<size_t>(q1)].g[1] = 300;
  for (int64_t made = 0; made < objects; made += 2) {
    const int32_t s = Add(all, kSegment, q0, q1);
    q0 = q1;
    q1 = Add(all, kMidpoint, s, -1);
  }
  return all;
}

// Where the i-th of `points` free points of the spiral chain lies: a
// golden-angle spiral about (400, 300), so that no two meet.
inline void SpiralPoint(int64_t i, int64_t points, double* x, double* y) {
  const double golden = 3.14159265358979323846 * (3 - std::sqrt(5.0));
  const double r = 280 * std::sqrt((static_cast<double>(i) + 0.5) / static_cast<double>(points));
  *x = 400 + r * std::cos(static_cast<double>(i) * golden);
  *y = 300 + r * std::sin(static_cast<double>(i) * golden);
}

// A chain in which every object exists (MakeChain's midpoints soon meet, and
// from there on nothing exists): free points on the spiral, each joined by a
// segment to the latest midpoint, and that segment's midpoint; about
// `objects` in all, the first point included.
inline std::vector<Object> MakeSpiral(int64_t objects) {
  const int64_t points = objects / 3 + 1;
  std::vector<Object> all;
  all.reserve(static_cast<size_t>(points) * 3);
  int32_t last = Add(all, kFree, -1, -1);
  SpiralPoint(0, points, &all[0].g[0], &all[0].g[1]);
  PointBounds(&all[0]);
  for (int64_t i = 1; i < points; ++i) {
    const int32_t p = Add(all, kFree, -1, -1);
    SpiralPoint(i, points, &all[static_cast<size_t>(p)].g[0], &all[static_cast<size_t>(p)].g[1]);
    PointBounds(&all[static_cast<size_t>(p)]);
    const int32_t s = Add(all, kSegment, last, p);
    last = Add(all, kMidpoint, s, -1);
  }
  return all;
}

}  // namespace baseline
