// Loci of points and plots as paths: points on them, loci driven by them,
// their lengths and spans. The parameter u runs over [0, 1] from the domain
// start to its end; positions come from evaluating the curve (its driver
// moved and put back), nearest parameters and lengths from its samples.
#include <climits>
#include <cmath>
#include <utility>

#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/rand.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/locus_internal.h"
#include "engine/kinds/point.h"

namespace {

constexpr double kRandMax = 32767;
// Draws a random point makes while looking for one in the rectangle, beyond
// the first.
constexpr int32_t kRandomTries = 30;
// Positions evaluated before the driver is put back and they are handed on.
constexpr int32_t kSampleBatch = 15;

double ParameterOf(const SketchObject* curve, double u) {
  const LocusObject* L = Locus_Of(curve);
  return L->t0 + (L->t1 - L->t0) * u;
}

GeomPoint PositionOf(const LocusSample& s) {
  return {s.x, s.y};
}

// The pixel of a sample, and the squared distance of two pixels.
ShortPoint PixelOf(const LocusSample& s) {
  return {Geom_ToPixel(s.x), Geom_ToPixel(s.y)};
}

int64_t Distance2(ShortPoint a, ShortPoint b) {
  const int64_t dx = int64_t{a.x} - b.x;
  const int64_t dy = int64_t{a.y} - b.y;
  return dx * dx + dy * dy;
}

// The chord from a to b brought nearer to p than the best so far: the best
// parameter then lies the same fraction along the span from a's parameter.
void ProjectOnChord(double* tBest, int64_t* best, const GeomPoint& p, const LocusSample& a,
                    const LocusSample& b, double span) {
  const GeomPoint from = PositionOf(a);
  const GeomPoint to = PositionOf(b);
  GeomPoint foot = from;
  double f = 0;
  if (!Geom_PointsEqual(&from, &to)) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    f = Geom_ProjectOntoLine(&p, &foot, &from, dx, dy, dx != 0 ? dy / dx : 0, 1, 1);
  }
  const double squared = (foot.x - p.x) * (foot.x - p.x) + (foot.y - p.y) * (foot.y - p.y);
  const auto d = static_cast<int64_t>(std::floor(squared + 0.5));
  if (d < *best) {
    *best = d;
    *tBest = a.parameter + f * span;
  }
}

// The length of the chord from p to s; where both lie on one spot, the
// distance of the curve's positions at their parameters.
double ChordLength(SketchObject* curve, const LocusSample& p, const LocusSample& s) {
  const double dx = double{s.x} - p.x;
  const double dy = double{s.y} - p.y;
  if (dx != 0 || dy != 0) return std::sqrt(dx * dx + dy * dy);
  double a[2] = {p.x, p.y};
  double b[2] = {s.x, s.y};
  int32_t ok = 0;
  const double up = Locus_NormalizeParam(p.parameter, curve);
  const double us = Locus_NormalizeParam(s.parameter, curve);
  LocusPath_PointAt(curve, &up, a, &ok);
  if (!ok) {
    a[0] = p.x;
    a[1] = p.y;
  }
  LocusPath_PointAt(curve, &us, b, &ok);
  if (!ok) {
    b[0] = s.x;
    b[1] = s.y;
  }
  return std::hypot(b[0] - a[0], b[1] - a[1]);
}

}  // namespace

void LocusPath_PointAt(SketchObject* path, const double* u, double* point, int32_t* ok) {
  *ok = 0;
  if (!path->exists) return;
  ++Obj_SampleDepth;
  const LocusDriverState saved = Locus_SaveDriver(path);
  double at[2] = {0, 0};
  *ok = Locus_EvaluateAt(path, ParameterOf(path, *u), at);
  Locus_RestoreDriver(path, saved);
  --Obj_SampleDepth;
  if (*ok) {
    point[0] = at[0];
    point[1] = at[1];
  }
}

void LocusPath_PlaceStored(SketchObject* path, SketchObject* point) {
  const double u = ObjList_GetDouble(point->data, 0);
  double at[2] = {0, 0};
  int32_t ok = 0;
  if (std::isfinite(u)) LocusPath_PointAt(path, &u, at, &ok);
  point->exists = ok ? 1 : 0;
  if (!ok) return;  // the last position stays
  auto* p = Obj_KindRecord<PointObject>(point);
  p->x = at[0];
  p->y = at[1];
}

void LocusPath_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                           uint32_t* stored, double* point) {
  double u = Rand_Next() / kRandMax;
  double at[2] = {0, 0};
  if (path->exists) {
    int32_t budget = inside && rect && Geom_RectsOverlap(rect, &path->bounds) ? kRandomTries : 0;
    for (;;) {
      int32_t ok = 0;
      LocusPath_PointAt(path, &u, at, &ok);
      if (ok && rect && inside) {
        const ShortPoint pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
        if (Geom_PointInRect(&pixel, rect)) break;
      }
      if (budget-- <= 0) break;
      u = Rand_Next() / kRandMax;
    }
  }
  point[0] = at[0];
  point[1] = at[1];
  if (stored) Path_CopyStored(path, &u, stored);
}

void LocusPath_Nearest(SketchObject* path, const double* point, double* nearestPoint, double* u,
                       uint32_t* stored) {
  const LocusObject* L = Locus_Of(path);
  const ShortPoint p = {Geom_ToPixel(point[0]), Geom_ToPixel(point[1])};
  const GeomPoint at = {static_cast<double>(p.x), static_cast<double>(p.y)};
  const LocusSample* samples = Locus_Samples(path);
  const int32_t n = samples ? L->sampleCount : 0;
  double result = 0;
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  if (n > 0) {
    // The nearest defined sample, the first of equal ones; without one the
    // first sample, at the largest distance.
    int32_t i = 0;
    int64_t best = INT32_MAX;
    bool found = false;
    for (int32_t k = 0; k < n; ++k) {
      if (samples[k].state == kSampleUndefined) continue;
      const int64_t d = Distance2(PixelOf(samples[k]), p);
      if (!found || d < best) {
        best = d;
        i = k;
        found = true;
      }
    }
    const LocusSample& b = samples[i];
    double tBest = b.parameter;
    if (b.state == kSampleJoined) {
      const LocusSample& before = samples[i > 0 ? i - 1 : n - 1];
      const double span = i > 0 ? b.parameter - before.parameter : L->t1 - before.parameter;
      ProjectOnChord(&tBest, &best, at, before, b, span);
    }
    const LocusSample& after = samples[i + 1 < n ? i + 1 : 0];
    if (after.state == kSampleJoined) {
      const double span = i + 1 < n ? after.parameter - b.parameter : L->t1 - b.parameter;
      ProjectOnChord(&tBest, &best, at, b, after, span);
    }
    result = Locus_NormalizeParam(tBest, path);
    int32_t ok = 0;
    LocusPath_PointAt(path, &result, nearestPoint, &ok);
    if (!ok) {
      result = Locus_NormalizeParam(b.parameter, path);
      LocusPath_PointAt(path, &result, nearestPoint, &ok);
    }
    if (!ok) {
      nearestPoint[0] = b.x;
      nearestPoint[1] = b.y;
    }
  }
  if (u) *u = result;
  if (stored) Path_CopyStored(path, &result, stored);
}

void LocusPath_Sample(SketchObject* path, int32_t n, const double*, PathSampleFn callback,
                      void* user) {
  if (n <= 0) return;
  const LocusObject* L = Locus_Of(path);
  const int32_t steps = L->endKind == kPathClosed ? n : n - 1;
  const double du = steps > 0 ? 1.0 / steps : 0;
  const double span = L->t1 - L->t0;
  double u = 0;
  const LocusDriverState saved = Locus_SaveDriver(path);
  double us[kSampleBatch];
  double at[kSampleBatch][2];
  int32_t defined[kSampleBatch];
  for (int32_t made = 0; made < n;) {
    const int32_t batch = n - made < kSampleBatch ? n - made : kSampleBatch;
    ++Obj_SampleDepth;
    for (int32_t k = 0; k < batch; ++k) {
      us[k] = u;
      at[k][0] = at[k][1] = 0;
      defined[k] = path->exists ? Locus_EvaluateAt(path, L->t0 + span * u, at[k]) : 0;
      u += du;
    }
    // The callbacks see the construction as it is, not as evaluated.
    Locus_RestoreDriver(path, saved);
    --Obj_SampleDepth;
    for (int32_t k = 0; k < batch; ++k) callback(user, &us[k], at[k], defined[k]);
    made += batch;
  }
}

int32_t LocusPath_EndKind(SketchObject* path) {
  return Locus_Of(path)->endKind == kPathClosed ? kPathClosed : kPathTwoEnds;
}

void LocusPath_Lengths(SketchObject* path, const double* pair, double* length, double* rest) {
  const LocusObject* L = Locus_Of(path);
  const double lo = std::fmin(pair[0], pair[1]);
  const double hi = std::fmax(pair[0], pair[1]);
  const double tLo = ParameterOf(path, lo);
  const double tHi = ParameterOf(path, hi);
  double within = 0;
  double outside = 0;
  const LocusSample* samples = Locus_Samples(path);
  const int32_t n = samples ? L->sampleCount : 0;
  for (int32_t k = 0; k < n; ++k) {
    const LocusSample& s = samples[k];
    if (s.state != kSampleJoined) continue;
    const LocusSample& p = samples[k > 0 ? k - 1 : n - 1];
    const double chord = ChordLength(path, p, s);
    if (p.parameter <= tLo && s.parameter >= tHi) {
      // The interval lies within this one chord.
      if (s.parameter > p.parameter) within += chord * (tHi - tLo) / (s.parameter - p.parameter);
    } else if (tLo <= s.parameter && s.parameter <= tHi) {
      within += chord;
    } else {
      outside += chord;
    }
  }
  // Backwards round a closed curve the way crosses the wrap.
  if (pair[0] > pair[1] && L->endKind == kPathClosed) std::swap(within, outside);
  *length = within;
  if (rest) *rest = outside;
}

void LocusPath_Length(SketchObject* path, const double* interval, double* length) {
  LocusPath_Lengths(path, interval, length, nullptr);
}

int32_t LocusPath_Span(SketchObject* path, const double* u1, const double* u2, double* interval,
                       double* length, int32_t* forward) {
  if (Locus_Of(path)->endKind != kPathClosed) {
    *forward = *u1 < *u2 ? 1 : 0;
    const double ordered[2] = {std::fmin(*u1, *u2), std::fmax(*u1, *u2)};
    LocusPath_Lengths(path, ordered, length, nullptr);
  } else {
    const double pair[2] = {*u1, *u2};
    double rest = 0;
    LocusPath_Lengths(path, pair, length, &rest);
    *forward = rest > *length ? 1 : 0;
    if (!*forward) *length = rest;
  }
  interval[0] = 0;
  interval[1] = 1;
  return 1;
}
