// Points on circles: the path slots of circles and circle interiors. The
// parameter is an angle that grows counter-clockwise on the screen; the point
// at t is (cx + r cos t, cy - r sin t) and a point stores (cos t, sin t).
#include <algorithm>
#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/rand.h"
#include "engine/kinds/circle.h"
#include "engine/model/kind_records.h"
#include "engine/model/path_class.h"

namespace {

// The whole parameter range ends at the nearest double to 2 pi, not at the
// engine's decimal constant.
constexpr double kWholeTurn = 6.283185307179586;
constexpr int32_t kRandomTries = 25;

const CircleGeometry* G(SketchObject* o) {
  return &Obj_KindRecord<CircleObject>(o)->circle;
}

void At(const CircleGeometry* g, double c, double s, double* point) {
  point[0] = g->cx + g->radius * c;
  point[1] = g->cy - g->radius * s;
}

void Store(double c, double s, uint32_t* stored) {
  Path_CopyStored(nullptr, &c, stored);
  Path_CopyStored(nullptr, &s, stored + 2);
}

double RandomAngle() {
  return Rand_Next() * kGeomTwoPi / 32767;
}

}  // namespace

void Circle_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok) {
  *ok = 1;
  At(G(path), std::cos(*t), std::sin(*t), point);
}

void Circle_PointFromStored(SketchObject* path, SketchObject* point) {
  double at[2];
  At(G(path), ObjList_GetDouble(point->data, 0), ObjList_GetDouble(point->data, 2), at);
  auto* p = Obj_KindRecord<PointObject>(point);
  p->x = at[0];
  p->y = at[1];
}

void Circle_StoredFromParameter(SketchObject*, const double* t, uint32_t* stored) {
  Store(std::cos(*t), std::sin(*t), stored);
}

void Circle_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                        double* point) {
  const CircleGeometry* g = G(path);
  double t = RandomAngle();
  if (path->exists && inside && rect && Geom_RectsOverlap(rect, &path->bounds)) {
    int32_t tries = 0;
    for (;;) {
      double at[2];
      At(g, std::cos(t), std::sin(t), at);
      const ShortPoint pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
      if (Geom_PointInRect(&pixel, rect)) break;
      t = RandomAngle();  // after the last failed try this draw is taken untested
      if (++tries == kRandomTries) break;
    }
  }
  const double c = std::cos(t);
  const double s = std::sin(t);
  if (stored) Store(c, s, stored);
  At(g, c, s, point);
}

void Circle_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                    uint32_t* stored) {
  const CircleGeometry* g = G(path);
  const GeomPoint p = {point[0], point[1]};
  const GeomPoint centre = {g->cx, g->cy};
  const GeomPoint east = {g->cx + 10, g->cy};
  double angle = 0;
  double c = 1;
  double s = 0;
  if (!Geom_AngleOfThreePoints(&p, &centre, &east, &angle, nullptr, &c, &s, nullptr)) {
    // On the centre: the rightmost point.
    angle = 0;
    c = 1;
    s = 0;
  }
  At(g, c, s, nearestPoint);
  if (t) *t = angle < 0 ? angle + kGeomTwoPi : angle;
  if (stored) Store(c, s, stored);
}

void Circle_ParameterRange(SketchObject*, const ShortRect*, double* interval) {
  interval[0] = 0;
  interval[1] = kWholeTurn;
}

void Circle_Sample(SketchObject* path, int32_t n, const double*, PathSampleFn callback,
                   void* user) {
  if (n <= 0) return;
  const CircleGeometry* g = G(path);
  const double step = kGeomTwoPi / n;
  const double c = std::cos(step);
  const double s = std::sin(step);
  double vx = g->radius;
  double vy = 0;
  double t = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double at[2] = {g->cx + vx, g->cy - vy};
    callback(user, &t, at, 1);
    const double x = vx * c - vy * s;
    vy = vx * s + vy * c;
    vx = x;
    t += step;
  }
}

void Circle_LengthBetween(SketchObject* path, const double* interval, double* length) {
  *length = (interval[1] - interval[0]) * G(path)->radius;
}

int32_t Circle_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                           double* length, int32_t* forward) {
  const double a = *t1;
  const double b = *t2;
  *forward = b > a ? 1 : 0;
  double difference = std::max(a, b) - std::min(a, b);
  if (difference > kGeomPi) {
    // The other way round is shorter.
    *forward = *forward ? 0 : 1;
    difference = kGeomTwoPi - difference;
  }
  *length = difference * G(path)->radius;
  interval[0] = 0;
  interval[1] = kWholeTurn;
  return 1;
}
