// Sampling loci and plots: the computes of both, evaluation at one
// parameter, the chain between a locus's driver and its traced object, and
// a plot's default domain.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/base/geom_angle.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/locus_internal.h"
#include "engine/kinds/point.h"
#include "engine/model/calc_format.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "measure/calc.h"

namespace {

// The whole turn a polar plot's default domain covers: the nearest double
// to 2 pi.
constexpr double kWholeTurn = 6.283185307179586;
// Default domain of a plot without a view, put in order by its compute.
constexpr double kNoViewStart = 10;
constexpr double kNoViewEnd = -10;
// A plot sample lies in [-32768, 32767) on both axes.
constexpr double kPlotLow = -32768;
// The upper limit is exclusive so that rounding stays within 16 bits: 32766.7 rounds to pixel
// 32767, the last one an int16_t holds.
constexpr double kPlotHigh = 32767;
// A plot's bounds grow by this on every side inside the 16-bit range.
constexpr int32_t kPlotMargin = 5;
constexpr int32_t kPlotMarginLimit = 32762;

const CoordSysObject* SystemOf(const SketchObject* plot) {
  const SketchObject* c = Obj_Parent(plot, 1);
  return c && c->kind == kKindCoordSys ? Obj_KindRecord<CoordSysObject>(c) : nullptr;
}

int32_t AngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : g_Prefs.display.angleUnit;
}

// The function's program and the constant that holds its variable, when
// it has them.
struct Function {
  const CalcProgram* program;
  // Points into the calculation's own constants, so a write through it sets the variable for the
  // next evaluation and stays there afterwards.
  double* variable;
  SketchObject* const* parents;
  uint16_t parentCount;
};

bool FunctionOf(SketchObject* function, Function* f) {
  if (!function || function->kind != kKindCalculation) return false;
  CalcObject* c = Obj_KindRecord<CalcObject>(function);
  if (c->program.reservedConstants < 1 || c->program.constantCount < 1 || !c->program.constants) {
    return false;
  }
  f->program = &c->program;
  f->variable = &c->program.constants[0];
  f->parents = Obj_Parents(function, &f->parentCount);
  return true;
}

// The function's value at the variable's current value: defined and finite.
bool Evaluate(const Function& f, double* value) {
  return Calc_Evaluate(f.program, f.parents, f.parentCount, value) && std::isfinite(*value);
}

// The screen position of (variable, value) in the form, polar angles of
// form 3 read in the angle unit, form 2's given as cosine and sine.
void Place(const CoordSysObject* c, int32_t form, double variable, double value, double cosine,
           double sine, int32_t unit, double* x, double* y) {
  double first, second;
  int32_t polar;
  Plot_ArrangeForm(form, variable, value, &first, &second, &polar);
  // Screen y grows downward, so the second coordinate is subtracted: with originY 200 and unitY 50
  // a value of 2 lands at 100.
  if (!polar) {
    *x = c->originX + c->unitX * first;
    *y = c->originY - c->unitY * second;
    return;
  }
  // Only in this form is the angle the function's value, so the caller cannot supply its cosine
  // and sine.
  if (form == kCalcExprThetaOfR) {
    const double alpha = Geom_AngleToRadians(second, unit);
    cosine = std::cos(alpha);
    sine = std::sin(alpha);
  }
  *x = c->originX + c->unitX * first * cosine;
  *y = c->originY - c->unitY * first * sine;
}

// Rounds v (in [-32768, 32767)) to its pixel.
int32_t PixelOf(double v) {
  return static_cast<int32_t>(std::floor(v + 0.5));
}

int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// ---- the locus's sample walk

struct SampleWalk {
  SketchObject* driver;
  SketchObject* traced;
  SketchObject* const* parents;
  uint16_t parentCount;
  uint8_t* cursor;
  uint8_t* end;
  uint16_t sampleSize;
  const uint8_t* familyInfo;
  FamilySamplerFn sampler;
  bool colourSamples;
  bool secondExtent;
  ShortRect bounds;
  ShortRect extent;
};

// The path calls this for each sample position. It moves the driver there, recomputes the chain,
// lets the sampler write the traced object at the cursor and widens the bounds. The driver stays
// moved; Locus_Compute puts it back after the walk.
void Locus_SampleCallback(void* context, const double* t, const double* position, int32_t defined) {
  auto* w = static_cast<SampleWalk*>(context);
  // A path that makes more samples than asked for is not let past the
  // buffer.
  if (w->end - w->cursor < w->sampleSize) return;
  auto* driver = Obj_KindRecord<PointObject>(w->driver);
  driver->x = position[0];
  driver->y = position[1];
  w->driver->exists = defined ? 1 : 0;
  Locus_RecomputeChain(w->parents, w->parentCount);
  // The sampler also runs for undefined positions, so each position keeps its own slot and
  // neighbours in the buffer remain neighbours along the path.
  uint8_t* next = w->sampler(w->traced, w->familyInfo, w->cursor, t);
  if (w->colourSamples) {
    std::memcpy(next, &w->traced->colour, sizeof w->traced->colour);
    next += sizeof w->traced->colour;
  }
  w->cursor = next;
  if (w->traced->exists) {
    Geom_RectUnion(&w->traced->bounds, &w->bounds);
    if (w->secondExtent) Geom_RectUnion(&w->traced->secondExtent, &w->extent);
  }
}

}  // namespace

// Sorts variable and value into two coordinates; in the polar forms first is the radius and second
// the angle. For variable 3 and value 9, kCalcExprXofY gives (9, 3) and the default gives (3, 9).
void Plot_ArrangeForm(int32_t form, double variable, double value, double* first, double* second,
                      int32_t* polar) {
  switch (form) {
    case kCalcExprXofY:
      *first = value;
      *second = variable;
      *polar = 0;
      break;
    case kCalcExprRofTheta:
      *first = value;
      *second = variable;
      *polar = 1;
      break;
    case kCalcExprThetaOfR:
      *first = variable;
      *second = value;
      *polar = 1;
      break;
    default:
      *first = variable;
      *second = value;
      *polar = 0;
      break;
  }
}

// Turns a domain parameter into its fraction of the domain: from 2 to 6, t = 3 gives 0.25. A
// domain of no width gives 0. Nothing is clamped, so a t outside the domain gives a result outside
// [0, 1].
double Locus_NormalizeParam(double t, const SketchObject* curve) {
  const LocusObject* L = Locus_Of(curve);
  const double span = L->t1 - L->t0;
  return span != 0 ? (t - L->t0) / span : 0;
}

// Parents 0, 1 and 2 are the traced object, the path and the driver; those from 3 on are
// recomputed. There is a single pass in list order, so an object must come after those it depends
// on.
void Locus_RecomputeChain(SketchObject* const* parents, uint16_t count) {
  for (uint16_t i = 3; i < count; ++i) Locus_RecomputeObject(parents[i], 0);
}

LocusDriverState Locus_SaveDriver(SketchObject* curve) {
  LocusDriverState s{};
  if (Locus_IsPlot(curve)) return s;
  SketchObject* driver = Obj_Parent(curve, 2);
  if (!driver || driver->kind != kKindPoint) return s;
  const auto* p = Obj_KindRecord<PointObject>(driver);
  s = {driver, p->x, p->y, driver->exists};
  return s;
}

void Locus_RestoreDriver(SketchObject* curve, const LocusDriverState& saved) {
  if (!saved.driver) return;
  auto* p = Obj_KindRecord<PointObject>(saved.driver);
  p->x = saved.x;
  p->y = saved.y;
  saved.driver->exists = saved.exists;
  uint16_t count = 0;
  SketchObject* const* parents = Obj_Parents(curve, &count);
  // The chain still holds what the last evaluation gave it, so it is recomputed once the driver's
  // fields are back, not before.
  Locus_RecomputeChain(parents, count);
}

// Returns 1 when the curve is defined at the domain parameter t. It leaves its traces: a plot's
// variable keeps the value for t, and a locus's driver and chain stay moved. A caller therefore
// brackets it with Locus_SaveDriver and Locus_RestoreDriver, as LocusPath_PointAt does.
int32_t Locus_EvaluateAt(SketchObject* curve, double t, double* position) {
  uint16_t count = 0;
  SketchObject* const* parents = Obj_Parents(curve, &count);
  if (Locus_IsPlot(curve)) {
    Function f;
    const CoordSysObject* c = SystemOf(curve);
    if (count < 2 || !c || !FunctionOf(parents[0], &f)) return 0;
    const int32_t form = Locus_Of(curve)->form;
    // An r of theta plot has its domain in radians, while the function reads the angle unit: in
    // degrees a t of pi sets the variable to 180, and the angle is turned back into radians for
    // Place.
    const int32_t unit = AngleUnit();
    *f.variable = form == kCalcExprRofTheta ? Geom_ToSketchAngleUnit(t, 1, unit) : t;
    double value = 0;
    if (!Evaluate(f, &value)) return 0;
    const double angle = form == kCalcExprRofTheta ? Geom_AngleToRadians(*f.variable, unit) : 0;
    Place(c, form, *f.variable, value, std::cos(angle), std::sin(angle), unit, &position[0],
          &position[1]);
    return 1;
  }
  if (count < 4) return 0;
  SketchObject* path = parents[1];
  SketchObject* driver = parents[2];
  const PathClass* pc = Point_PathClassOf(path);
  if (!pc || driver->kind != kKindPoint) return 0;
  double at[2] = {0, 0};
  int32_t ok = 0;
  pc->pointAt(path, &t, at, &ok);
  if (!ok) return 0;
  auto* d = Obj_KindRecord<PointObject>(driver);
  d->x = at[0];
  d->y = at[1];
  // The driver may have been undefined where it stood; on a defined path position it has to exist
  // for the chain to follow.
  driver->exists = 1;
  Locus_RecomputeChain(parents, count);
  SketchObject* traced = parents[0];
  if (!traced->exists) return 0;
  position[0] = position[1] = 0;
  // Points, circles and arcs keep their position or centre first.
  switch (traced->kind) {
    case kKindPoint:
    case kKindCircle:
    case kKindCircleInterior:
    case kKindArc:
    case kKindArcInterior:
      position[0] = Obj_KindRecord<PointObject>(traced)->x;
      position[1] = Obj_KindRecord<PointObject>(traced)->y;
      break;
    default:
      break;
  }
  return 1;
}

// Checks the parents, widens the domain if needed, sends the driver along the path through
// Locus_SampleCallback, then connects and finishes the samples and puts the driver back. Behind
// the driver the parents need at least one chain object.
void Locus_Compute(SketchObject* object, SketchObject** parents) {
  LocusObject* L = Locus_Of(object);
  uint16_t count = 0;
  Obj_Parents(object, &count);
  SketchObject* path = count >= 4 ? parents[1] : nullptr;
  if (!path || !path->exists) {
    object->exists = 0;
    return;
  }
  SketchObject* traced = parents[0];
  SketchObject* driver = parents[2];
  const PathClass* pc = Point_PathClassOf(path);
  const LocusOps* ops = Obj_LocusOpsOf(traced);
  if (!pc || !ops || !L->samples || driver->kind != kKindPoint || traced->kind != L->tracedKind) {
    object->exists = 0;
    return;
  }
  const LocusDriverState saved = Locus_SaveDriver(object);
  // On a ray or a line the domain always covers the driver's own place.
  if (driver->exists && driver->type == kTypePointOnPath && Obj_Parent(driver, 0) == path &&
      (L->endKind == kPathOneEnd || L->endKind == kPathNoEnd)) {
    const auto* d = Obj_KindRecord<PointObject>(driver);
    const double at[2] = {d->x, d->y};
    double nearest[2];
    double p = L->t0;
    pc->nearest(path, at, nearest, &p, nullptr);
    // The domain is widened and never narrowed here: from 0 to 5 with the driver at 7 it becomes 0
    // to 7. The record keeps the new end, so it remains after the driver moves back.
    if (p < L->t0) {
      L->t0 = p;
    } else if (p > L->t1) {
      L->t1 = p;
    }
  }
  auto* info = reinterpret_cast<uint8_t*>(L->familyInfo);
  SampleWalk w{};
  w.driver = driver;
  w.traced = traced;
  w.parents = parents;
  w.parentCount = count;
  w.cursor = L->samples;
  w.end = L->samples + static_cast<size_t>(L->sampleCount) * L->sampleSize;
  w.sampleSize = L->sampleSize;
  w.sampler = ops->selectSampler(traced, kFamilyVariantLocus, info);
  w.familyInfo = info;
  w.colourSamples = L->colourSamples != 0;
  w.secondExtent = ObjectKindTable[traced->kind].secondExtent != 0;
  w.bounds = kShortRectEmpty;
  w.extent = kShortRectEmpty;
  if (!w.sampler) {
    // Nothing has been moved yet, so leaving here needs no restore.
    object->exists = 0;
    return;
  }
  ++Obj_SampleDepth;
  const double range[2] = {L->t0, L->t1};
  pc->sample(path, L->sampleCount, range, Locus_SampleCallback, &w);
  // A path that made fewer samples leaves the rest undefined.
  if (w.cursor < w.end) std::memset(w.cursor, 0, static_cast<size_t>(w.end - w.cursor));
  if (L->tracedKind == kKindPoint) {
    auto* first = Locus_Samples(object);
    Locus_ConnectSamples(object, first, first + (L->sampleCount - 1), &w.bounds);
  }
  if (ops->finish) {
    ops->finish(traced, kFamilyVariantLocus, info, L->samples,
                L->samples + static_cast<size_t>(L->sampleCount - 1) * L->sampleSize, object);
  }
  if (!w.secondExtent) w.extent = w.bounds;
  Locus_RestoreDriver(object, saved);
  --Obj_SampleDepth;
  if (!Locus_Printing()) {
    object->bounds = w.bounds;
    object->secondExtent = w.extent;
  }
  object->exists = Geom_RectIsEmpty(&w.bounds) ? 0 : 1;
}

// Steps the function's variable through the domain in equal steps, both ends included, and places
// each value on the screen or in print space. The variable is left at the domain end.
void Plot_Compute(SketchObject* object, SketchObject** parents) {
  LocusObject* L = Locus_Of(object);
  const CoordSysObject* c = SystemOf(object);
  Function f;
  if (!L->samples || !c || !FunctionOf(parents[0], &f)) {
    object->exists = 0;
    return;
  }
  const int32_t form = Locus_Of(object)->form = [&] {
    const int32_t type = Obj_KindRecord<CalcObject>(parents[0])->expressionType;
    // A calculation of another type is plotted as y of x. The test relies on the plottable types
    // having consecutive values.
    return type >= kCalcExprYofX && type <= kCalcExprThetaOfR ? type : kCalcExprYofX;
  }();
  if (L->t0 > L->t1) std::swap(L->t0, L->t1);
  const int32_t n = L->sampleCount;
  const int32_t unit = AngleUnit();
  const bool polarByAngle = form == kCalcExprRofTheta;
  const double step = n > 1 ? (L->t1 - L->t0) / (n - 1) : 0;
  double variable = polarByAngle ? Geom_ToSketchAngleUnit(L->t0, 1, unit) : L->t0;
  const double variableStep = polarByAngle ? Geom_ToSketchAngleUnit(step, 1, unit) : step;
  double theta = L->t0;
  double cosine = std::cos(theta);
  double sine = std::sin(theta);
  // With these two the addition formulas turn the angle by one step, so r of theta needs no cosine
  // or sine call per sample.
  const double cs = std::cos(step);
  const double ss = std::sin(step);
  const bool printing = Locus_Printing() != 0;
  // The bounds in 32 bits: a pixel of 32767 has its right edge past the
  // 16-bit range.
  int32_t left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
  LocusSample* samples = Locus_Samples(object);
  for (int32_t i = 0; i < n; ++i) {
    LocusSample& s = samples[i];
    s = LocusSample{};
    // The parameter is kept in the unit of t0 and t1, radians for r of theta, because
    // Locus_NormalizeParam measures it against them.
    s.parameter = polarByAngle ? theta : variable;
    *f.variable = variable;
    double value = 0;
    if (Evaluate(f, &value)) {
      double x, y;
      Place(c, form, variable, value, cosine, sine, unit, &x, &y);
      if (printing) {
        x = Locus_ToPrint(x, 0);
        y = Locus_ToPrint(y, 1);
      }
      // A position outside leaves the sample reset and out of the bounds. The test also keeps
      // PixelOf's conversion in range; when printing it applies to print coordinates.
      if (x >= kPlotLow && x < kPlotHigh && y >= kPlotLow && y < kPlotHigh) {
        s.x = static_cast<float>(x);
        s.y = static_cast<float>(y);
        s.state = kSampleRunStart;
        const int32_t px = PixelOf(x);
        const int32_t py = PixelOf(y);
        left = std::min(left, px);
        top = std::min(top, py);
        right = std::max(right, px + 1);
        bottom = std::max(bottom, py + 1);
      }
    }
    if (polarByAngle) {
      const double rotated = cosine * cs - sine * ss;
      sine = cosine * ss + sine * cs;
      cosine = rotated;
      theta += step;
    }
    variable += variableStep;
  }
  *f.variable = polarByAngle ? Geom_ToSketchAngleUnit(L->t1, 1, unit) : L->t1;
  if (left > right) {
    object->exists = 0;  // nothing defined: the former bounds stay
    return;
  }
  ShortRect bounds = {Clamp16(left), Clamp16(top), Clamp16(right), Clamp16(bottom)};
  object->exists = 1;
  Locus_ConnectSamples(object, samples, samples + (n - 1), &bounds);
  if (!printing) {
    // An edge grows only where the margin fits: a left of -32762 becomes -32767, while -32763
    // stays. On the other side 32761 becomes 32766.
    if (bounds.left > -kPlotMarginLimit - 1) bounds.left = Clamp16(bounds.left - kPlotMargin);
    if (bounds.top > -kPlotMarginLimit - 1) bounds.top = Clamp16(bounds.top - kPlotMargin);
    if (bounds.right < kPlotMarginLimit) bounds.right = Clamp16(bounds.right + kPlotMargin);
    if (bounds.bottom < kPlotMarginLimit) bounds.bottom = Clamp16(bounds.bottom + kPlotMargin);
    object->bounds = bounds;
    object->secondExtent = bounds;
  }
}

// Chooses a domain that fills the window by turning its edges back into values of the variable; r
// of theta takes a whole turn instead. The ends may come out in descending order, which
// Plot_Compute swaps.
void Plot_SetDefaultDomain(SketchObject* plot, int32_t form) {
  LocusObject* L = Locus_Of(plot);
  L->form = form;
  if (form == kCalcExprRofTheta) {
    L->t0 = 0;
    L->t1 = kWholeTurn;
    return;
  }
  const SketchObject* system = Obj_Parent(plot, 1);
  const CoordSysObject* c = SystemOf(plot);
  const ShortRect* window = c && system->exists ? Locus_WindowRect() : nullptr;
  // Units that divide nothing give the domain without a view.
  if (!window || !(c->unitX > 0) || !(c->unitY > 0) || !std::isfinite(c->unitX) ||
      !std::isfinite(c->unitY)) {
    L->t0 = kNoViewStart;
    L->t1 = kNoViewEnd;
    return;
  }
  const double ox = c->originX, oy = c->originY, ux = c->unitX, uy = c->unitY;
  switch (form) {
    case kCalcExprXofY:
      // Solves y = oy - uy * v for v: with oy 200, uy 50 and a window from 0 to 400 the domain is
      // 4 to -4.
      L->t0 = -(window->top - oy) / uy;
      L->t1 = -(window->bottom - oy) / uy;
      break;
    case kCalcExprThetaOfR:
      L->t0 = 0;
      L->t1 = (window->right - ox) / ux;
      // With the origin right of the window the edge gives a negative radius, so half the window's
      // width serves: 600 pixels at 50 a unit give 6.
      if (L->t1 < 0) L->t1 = ((int32_t{window->right} - window->left) >> 1) / ux;
      break;
    default:
      L->t0 = (window->left - ox) / ux;
      L->t1 = (window->right - ox) / ux;
      break;
  }
}
