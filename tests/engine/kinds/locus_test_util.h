// Loci and plots built in a real sketch: points on paths, the traced
// midpoint of a driver and a fixed point, coordinate systems and functions
// for plots, and the samples read back.
#pragma once

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/base/prefs.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point.h"
#include "engine/kinds/point_family.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/rect_compare.h"

class LocusTest : public CalcTest {
 protected:
  void SetUp() override {
    CalcTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.locusSamples = 300;
    g_Prefs.plotSamples = 600;
    g_Prefs.maxSamples = 10000;
  }
  void TearDown() override {
    CalcTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A point on the path at the stored parameter (two doubles on circles and
  // polygon boundaries).
  SketchObject* On(SketchObject* path, std::initializer_list<double> stored) {
    return Make(kTypePointOnPath, {path}, Doubles(stored));
  }

  // The locus of the midpoint of (driver, fixed) as the driver runs along
  // the path, with n samples; *traced receives the midpoint.
  SketchObject* MidpointLocus(SketchObject* path, SketchObject* driver, SketchObject* fixed,
                              int32_t n, SketchObject** traced = nullptr) {
    SketchObject* s = Make(kTypeSegment, {driver, fixed});
    SketchObject* m = Make(kTypeMidpoint, {s});
    if (traced) *traced = m;
    SketchObject* locus = Make(kTypeLocus, {m, path, driver, s, m});
    EXPECT_NE(locus, nullptr);
    if (locus) EXPECT_EQ(Locus_SetSampleCount(locus, n), 1);
    return locus;
  }

  // A coordinate system with its origin and units in pixels.
  SketchObject* System(double ox, double oy, double ux, double uy) {
    SketchObject* o = Object(kKindCoordSys, kClassCoordSys);
    auto* c = Obj_KindRecord<CoordSysObject>(o);
    c->originX = ox;
    c->originY = oy;
    c->unitX = ux;
    c->unitY = uy;
    return o;
  }

  // The plot of the function over [t0, t1] with n samples.
  SketchObject* Plot(SketchObject* function, SketchObject* system, double t0, double t1,
                     int32_t n) {
    SketchObject* plot = Make(kTypeFunctionPlot, {function, system});
    EXPECT_NE(plot, nullptr);
    if (!plot) return nullptr;
    Of(plot)->t0 = t0;
    Of(plot)->t1 = t1;
    EXPECT_EQ(Locus_SetSampleCount(plot, n), 1);
    Obj_Recompute(plot, nullptr, 1);
    return plot;
  }

  static LocusObject* Of(SketchObject* curve) { return Obj_KindRecord<LocusObject>(curve); }

  static std::vector<LocusSample> Samples(SketchObject* curve) {
    const LocusObject* L = Of(curve);
    const auto* s = reinterpret_cast<const LocusSample*>(L->samples);
    return std::vector<LocusSample>(s, s + L->sampleCount);
  }

  static std::vector<int32_t> States(SketchObject* curve) {
    std::vector<int32_t> states;
    for (const LocusSample& s : Samples(curve)) states.push_back(s.state);
    return states;
  }

  // The pixel box of a point at (x, y), as a traced point's bounds.
  static ShortRect PointBox(double x, double y) {
    const int16_t px = Geom_ToPixel(x), py = Geom_ToPixel(y);
    return {static_cast<int16_t>(px - 3), static_cast<int16_t>(py - 3),
            static_cast<int16_t>(px + 4), static_cast<int16_t>(py + 4)};
  }

 private:
  Preferences savedPrefs_{};
};
