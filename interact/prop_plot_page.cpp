/*
 * Moves a curve's sample count, look and domain between the locus record and the Plot page. Load
 * sorts the domain and, for polar plots, converts it to the sketch's angle unit; apply reverses
 * the conversion and writes only what differs. In a tool sketch the values are stored without
 * recomputing the curve. Discard has nothing to undo.
 */
#include "interact/prop_plot_page.h"

#include "engine/base/codes.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/commands/locus_commands.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/locus.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "interact/prop_sheet.h"
#include "platform/strings.h"

namespace {

enum : int32_t {
  kOpLoad = 0,
  kOpApply = 1,
};

constexpr int32_t kShown = kFieldEnabled | kFieldShown;
constexpr int32_t kStrGroupDialogs = 17;
constexpr int32_t kStrItemDomain = 30;
constexpr int32_t kStrItemDomainDegrees = 31;
constexpr int32_t kStrItemDomainRadians = 32;

bool IsPolar(const LocusObject* L) {
  return L->form == kCalcExprRofTheta;
}

// Falls back to radians when no sketch is current.
int32_t SketchAngleUnit() {
  return g_CurrentSketch ? g_CurrentSketch->prefs.angleUnit : kGeomAngleRadians;
}

// The largest count a field may ask for: the preference, held within the
// counts any curve can have.
int32_t MaxSamples() {
  int32_t most = g_Prefs.maxSamples;
  if (most > kLocusSampleCeiling) most = kLocusSampleCeiling;
  // The minimum is tested last, so it holds even against a smaller preference.
  if (most < kLocusMinSamples) most = kLocusMinSamples;
  return most;
}

}  // namespace

// Takes 64 bits so that a large value is compared before it is narrowed. The lower bound is
// applied last, which is why it wins when the two cross.
int32_t PropSheet_BoundInteger(const BoundField* f, int64_t value) {
  if (value > f->p1) value = f->p1;
  if (value < f->p2) value = f->p2;
  return static_cast<int32_t>(value);
}

int32_t PropSheet_IsFunctionPlot(const SketchObject* o) {
  return o && o->kind == kKindLocus && Obj_ClassIsA(o->objClass, kClassPlot) ? 1 : 0;
}

void PropSheet_PlotPageDefaults(BoundField* f) {
  f[kPropPlotSamples] = {kFieldInteger, kShown, {0}, MaxSamples(), kLocusMinSamples};
  f[kPropPlotDiscrete] = {kFieldRadioGroup, kShown, {1}, 1, 0};
  f[kPropPlotFunction] = {kFieldObject, 0, {0}, 0, 0};
  f[kPropPlotStart] = {kFieldReal, kShown, {0}, 0, 0};
  f[kPropPlotEnd] = {kFieldReal, kShown, {0}, 0, 0};
  f[kPropPlotSystem] = {kFieldObject, 0, {0}, 0, 0};
}

// Does nothing for objects other than loci. The domain, function and system fields concern
// function plots only, and other loci get them hidden.
void PropSheet_ExchangePlotPage(int32_t op, SketchObject* o, BoundField* f) {
  if (!o || o->kind != kKindLocus) return;
  LocusObject* L = Obj_KindRecord<LocusObject>(o);
  const bool plot = PropSheet_IsFunctionPlot(o) != 0;
  const bool tool = PropSheet_InToolSketch() != 0;
  if (op == kOpLoad) {
    // The record may have been built for an earlier object, so the preference is read afresh.
    f[kPropPlotSamples].p1 = MaxSamples();
    f[kPropPlotSamples].value.i = L->sampleCount;
    f[kPropPlotDiscrete].value.i = L->drawnAsPoints ? 1 : 0;
    f[kPropPlotDiscrete].flags = plot || Obj_ClassIsA(o->objClass, kClassPathLocus) ? kShown : 0;
    // Covers fields 2 to 5, which must stay numbered in a row.
    for (int32_t i = kPropPlotFunction; i <= kPropPlotSystem; ++i) f[i].flags = plot ? kShown : 0;
    if (plot) {
      f[kPropPlotFunction].value.p = Obj_Parent(o, 0);
      f[kPropPlotSystem].value.p = Obj_Parent(o, 1);
      double a = L->t0;
      double b = L->t1;
      if (IsPolar(L)) {
        // Signed, as a domain's ends are.
        a = Geom_ToSketchAngleUnit(a, 1, SketchAngleUnit());
        b = Geom_ToSketchAngleUnit(b, 1, SketchAngleUnit());
      }
      // The smaller end is shown as the start, whichever way round the curve stores them.
      f[kPropPlotStart].value.d = a < b ? a : b;
      f[kPropPlotEnd].value.d = a < b ? b : a;
    }
    if (tool) {
      f[kPropPlotSamples].flags = kFieldShown;
      // Polar plots keep their domain editable even in a tool sketch.
      if (plot && !IsPolar(L)) {
        f[kPropPlotStart].flags = kFieldShown;
        f[kPropPlotEnd].flags = kFieldShown;
      }
    }
    return;
  }
  if (op != kOpApply) return;
  const int32_t discrete = f[kPropPlotDiscrete].value.i == 1 ? 1 : 0;
  if (discrete != L->drawnAsPoints) {
    L->drawnAsPoints = discrete;
    Locus_UpdateLayer(o);
  }
  // A count from the record is held to the field's bounds before it is
  // stored, whatever put it there.
  const int32_t samples = PropSheet_BoundInteger(&f[kPropPlotSamples], f[kPropPlotSamples].value.i);
  if (samples != L->sampleCount) Locus_SetSampleCount(o, samples);
  if (!plot) return;
  double a = f[kPropPlotStart].value.d;
  double b = f[kPropPlotEnd].value.d;
  if (IsPolar(L)) {
    // Back to radians before the ends are compared with the stored ones, which are kept in radians
    // for polar plots.
    a = Geom_AngleToRadians(a, SketchAngleUnit());
    b = Geom_AngleToRadians(b, SketchAngleUnit());
  }
  if (b < a) {
    const double t = a;
    a = b;
    b = t;
  }
  // Equal ends are widened by one: 2 to 2 is stored as 2 to 3. For a polar plot the added 1 is a
  // radian, as conversion is already done.
  if (a == b) b = a + 1.0;
  // An unchanged domain leaves here, so it adds no undo step and no recompute.
  if (a == L->t0 && b == L->t1) return;
  // Must come before the new ends are stored, while the object still holds the old ones.
  Locus_RecordDomainUndo(o);
  L->t0 = a;
  L->t1 = b;
  if (tool) return;
  o->scratch = nullptr;
  Obj_RecomputeAffected(o);
}

// The buffer must hold 256 characters. Only polar loci get a caption that names the angle unit; a
// null object gets the plain one.
void PropSheet_DomainCaption(char* buffer, SketchObject* o) {
  int32_t item = kStrItemDomain;
  if (o && o->kind == kKindLocus && IsPolar(Obj_KindRecord<LocusObject>(o))) {
    item = SketchAngleUnit() != kGeomAngleRadians ? kStrItemDomainDegrees : kStrItemDomainRadians;
  }
  Win_LoadGroupStringN(kStrGroupDialogs, item, buffer, 256);
}
