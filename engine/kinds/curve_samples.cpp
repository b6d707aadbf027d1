// Curve samples: joining the samples of a point locus or a plot into runs,
// breaking them where the curve jumps, moving the samples next to an
// undefined stretch toward its edge, closing curves on closed paths, and the
// marks and arrow directions of the curve's ends.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "engine/base/geom_angle.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/locus_internal.h"
#include "platform/gdi/metrics.h"

namespace {

// Steps up to this many pixels on both axes always join.
constexpr int32_t kSuspectStep = 25;
constexpr int32_t kRefineSteps = 40;
constexpr double kRefineConverged = 0.0001;  // squared pixels
constexpr double kRefineRunaway = 10000;     // squared pixels: 100 pixels in one step
constexpr double kRefineLimit = 30000;
constexpr int32_t kNeighbourTries = 10;
constexpr double kNeighbourReach = 10;  // pixels on each axis

int32_t Px(float v) {
  return Geom_ToPixel(v);
}

bool Defined(const LocusSample& s) {
  return s.state != kSampleUndefined;
}

// The pixel step from a to b.
void StepOf(const LocusSample& a, const LocusSample& b, int32_t* dx, int32_t* dy) {
  *dx = Px(b.x) - Px(a.x);
  *dy = Px(b.y) - Px(a.y);
}

bool SuspectAxis(int32_t d, int32_t previous) {
  if (std::abs(d) <= kSuspectStep) return false;
  if (d > 0 && previous <= 0) return true;
  if (d < 0 && previous >= 0) return true;
  return previous != 0 && 8 * int64_t{std::abs(previous)} < std::abs(d);
}

// Whether the step (dx, dy) after the step (pdx, pdy) joins.
bool Joins(int32_t pdx, int32_t pdy, int32_t dx, int32_t dy) {
  if (!SuspectAxis(dx, pdx) && !SuspectAxis(dy, pdy)) return true;
  return Locus_StepBreaks(pdx, pdy, dx, dy) == 0;
}

void Extend(ShortRect* r, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  auto clamp = [](int32_t v) {
    return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
  };
  r->left = std::min(r->left, clamp(left));
  r->top = std::min(r->top, clamp(top));
  r->right = std::max(r->right, clamp(right));
  r->bottom = std::max(r->bottom, clamp(bottom));
}

// The curve's position at a parameter, through the path (the driver put
// back) or raw.
bool Evaluate(SketchObject* curve, double t, double* at, int32_t normalised) {
  if (!normalised) return Locus_EvaluateAt(curve, t, at) != 0;
  const double u = Locus_NormalizeParam(t, curve);
  int32_t ok = 0;
  LocusPath_PointAt(curve, &u, at, &ok);
  return ok != 0;
}

}  // namespace

int32_t Locus_StepBreaks(int32_t a, int32_t b, int32_t c, int32_t d) {
  const int64_t A = a, B = b, C = c, D = d;
  if (A != 0 && std::llabs(C) > 10 * std::llabs(A)) return 1;
  if (B != 0 && std::llabs(D) > 10 * std::llabs(B)) return 1;
  if (A == 0 && B == 0) return 1;
  const int64_t e = A * C + B * D;
  if (e < 0) return 1;  // a turn of more than 90 degrees
  return 3 * std::llabs(A * D - B * C) > 5 * e ? 1 : 0;
}

int32_t Locus_EvalNeighbours(SketchObject* curve, const LocusSample* sample, double* d, double* a,
                             double* b, int32_t normalised) {
  ++Obj_SampleDepth;
  int32_t found = 0;
  for (int32_t i = 0; i < kNeighbourTries && !found; ++i) {
    const bool both = Evaluate(curve, sample->parameter - *d, a, normalised) &&
                      Evaluate(curve, sample->parameter + *d, b, normalised);
    if (both && std::fabs(b[0] - a[0]) < kNeighbourReach &&
        std::fabs(b[1] - a[1]) < kNeighbourReach) {
      found = 1;
    } else if (i + 1 < kNeighbourTries) {
      // Closer to the sample the two may both be defined, and nearer.
      *d /= 2;
    }
  }
  --Obj_SampleDepth;
  return found;
}

void Locus_RefineEdge(SketchObject* curve, LocusSample* s, LocusSample* p, ShortRect* bounds) {
  LocusSample* good = Defined(*s) ? s : p;
  const LocusSample* bad = good == s ? p : s;
  double tGood = good->parameter;
  double tBad = bad->parameter;
  double g[2] = {good->x, good->y};
  double best[2] = {g[0], g[1]};
  const bool printing = Locus_Printing() != 0;
  ++Obj_SampleDepth;
  for (int32_t i = 0; i < kRefineSteps; ++i) {
    const double mid = (tGood + tBad) / 2;
    if (mid == tGood || mid == tBad) break;  // no room left
    double at[2];
    bool defined = Locus_EvaluateAt(curve, mid, at) != 0;
    if (defined && printing) {
      at[0] = Locus_ToPrint(at[0], 0);
      at[1] = Locus_ToPrint(at[1], 1);
    }
    defined = defined && std::fabs(at[0]) <= kRefineLimit && std::fabs(at[1]) <= kRefineLimit;
    if (!defined) {
      tBad = mid;
      continue;
    }
    const double q = (at[0] - g[0]) * (at[0] - g[0]) + (at[1] - g[1]) * (at[1] - g[1]);
    tGood = mid;
    g[0] = best[0] = at[0];
    g[1] = best[1] = at[1];
    if (q <= kRefineConverged || q >= kRefineRunaway) break;
  }
  --Obj_SampleDepth;
  good->x = static_cast<float>(best[0]);
  good->y = static_cast<float>(best[1]);
  good->parameter = tGood;
  // The moved sample's pixel lies in the bounds as every sample's does.
  const int32_t px = Geom_ToPixel(best[0]);
  const int32_t py = Geom_ToPixel(best[1]);
  Extend(bounds, px, py, px + 1, py + 1);
}

void Locus_SetEndArrow(SketchObject* curve, int32_t start, double halfStep, ShortRect* bounds) {
  LocusObject* L = Locus_Of(curve);
  LocusSample* samples = Locus_Samples(curve);
  LocusSample* end = start ? samples : samples + (L->sampleCount - 1);
  int32_t* mark = start ? &L->startMark : &L->endMark;
  double* angle = start ? &L->startAngle : &L->endAngle;
  double a[2], b[2];
  double d = halfStep;
  if (Defined(*end) && Locus_EvalNeighbours(curve, end, &d, a, b, 0)) {
    const double* outer = start ? a : b;
    const double* inner = start ? b : a;
    const GeomPoint east = {outer[0] + 10, outer[1]};
    const GeomPoint vertex = {outer[0], outer[1]};
    const GeomPoint toward = {inner[0], inner[1]};
    double theta = 0;
    if (Geom_AngleOfThreePoints(&east, &vertex, &toward, &theta, nullptr, nullptr, nullptr,
                                nullptr)) {
      *mark = kCurveEndArrow;
      *angle = theta;
      const int32_t k = Win_Metric(kMetricArrowhead);
      const int32_t px = Px(end->x);
      const int32_t py = Px(end->y);
      Extend(bounds, px - k, py - k, px + k, py + k);
      return;
    }
  }
  *mark = kCurveEndNothing;
}

void Locus_ConnectSamples(SketchObject* curve, LocusSample* first, LocusSample* last,
                          ShortRect* bounds) {
  LocusObject* L = Locus_Of(curve);
  if (last < first) return;
  const bool closed = L->endKind == kPathClosed;
  LocusSample* previous = nullptr;
  const LocusSample* runEnd = nullptr;  // the last defined sample of the current run
  int32_t pdx = 0, pdy = 0;
  int32_t cdx = 0, cdy = 0;
  bool inRun = false;
  int32_t lastRead = first->state;
  // The states, after their processing, of the sample before the current
  // one and of the one before that.
  int32_t before1 = kSampleUndefined;
  int32_t before2 = kSampleUndefined;
  if (closed) StepOf(*last, *first, &cdx, &cdy);  // the wrap from the last sample to the first
  for (LocusSample* s = first; s <= last; ++s) {
    if (s->state != lastRead && previous) Locus_RefineEdge(curve, s, previous, bounds);
    lastRead = s->state;
    if (!Defined(*s)) {
      cdx = cdy = 0;
      inRun = false;
    } else if (inRun) {
      int32_t dx, dy;
      StepOf(*runEnd, *s, &dx, &dy);
      cdx = dx;
      cdy = dy;
      if (Joins(pdx, pdy, dx, dy)) {
        s->state = kSampleJoined;
        // A large step before is confirmed by this one: the sample that it
        // made begin a run is joined back.
        if (previous->state == kSampleRunStart && before2 != kSampleUndefined &&
            Locus_StepBreaks(dx, dy, pdx, pdy) == 0) {
          previous->state = kSampleJoined;
        }
      }
    }
    if (Defined(*s)) {
      pdx = cdx;
      pdy = cdy;
      inRun = true;
      runEnd = s;
    }
    before2 = before1;
    before1 = s->state;
    previous = s;
  }
  if (closed && last > first) {
    if (lastRead != first->state && first->state != kSampleJoined) {
      // Across the wrap the first sample lies one domain further on.
      const double span = L->t1 - L->t0;
      first->parameter += span;
      Locus_RefineEdge(curve, last, first, bounds);
      first->parameter -= span;
    }
    if (Defined(*first) && inRun && runEnd == last) {
      int32_t dx, dy;
      StepOf(*last, *first, &dx, &dy);
      if (Joins(pdx, pdy, dx, dy)) first->state = kSampleJoined;
    }
  }
  switch (L->endKind) {
    case kPathClosed:
      L->startMark = L->endMark = kCurveEndNothing;
      break;
    case kPathTwoEnds:
      L->startMark = Defined(*first) ? kCurveEndPlain : kCurveEndNothing;
      L->endMark = Defined(*last) ? kCurveEndPlain : kCurveEndNothing;
      break;
    default: {
      const double d = (L->t1 - L->t0) / (2.0 * L->sampleCount);
      if (L->endKind == kPathNoEnd || L->t0 != 0) {
        Locus_SetEndArrow(curve, 1, d, bounds);
      } else {
        // The fixed end of a ray-like path.
        L->startMark = Defined(*first) ? kCurveEndPlain : kCurveEndNothing;
      }
      Locus_SetEndArrow(curve, 0, (L->t1 - L->t0) / (2.0 * L->sampleCount), bounds);
      break;
    }
  }
}
