// A sketch with the grid metrics of the screen and a builder of coordinate
// systems as the Graph commands make them: origin, unit points, two axes
// from points, the system. Over any fixture of objects (Base: ObjTest or a
// fixture made from it).
#pragma once

#include <cstring>
#include <initializer_list>

#include "engine/kinds/coord_system.h"
#include "platform/gdi/metrics.h"
#include "tests/engine/graph/obj_fixture.h"

template <class Base>
class CoordSysFixtureOn : public Base {
 protected:
  struct Built {
    SketchObject* origin = nullptr;
    SketchObject* unitX = nullptr;
    SketchObject* axisX = nullptr;
    SketchObject* unitY = nullptr;
    SketchObject* axisY = nullptr;
    SketchObject* system = nullptr;
  };

  void SetUp() override {
    Base::SetUp();
    std::memcpy(saved_, g_DrawingMetrics, sizeof saved_);
    SetMetric(kMetricGridSpacing, 35);
    SetMetric(kMetricGridArea, 500);
    SetMetric(kMetricGridStep, 15);
  }
  void TearDown() override {
    std::memcpy(g_DrawingMetrics, saved_, sizeof saved_);
    Base::TearDown();
  }

  static void SetMetric(int32_t slot, double v) { std::memcpy(&g_DrawingMetrics[slot], &v, 8); }

  // Unequal units give the second unit point its own distance (type 59).
  Built Build(double ox, double oy, double unitX, double unitY, int32_t form) {
    auto& status = this->status;
    auto Make = [this](int32_t type, std::initializer_list<SketchObject*> parents, ObjList data) {
      return this->Make(type, parents, data);
    };
    auto List = [](std::initializer_list<SketchObject*> objects) { return Base::List(objects); };
    auto Doubles = [](std::initializer_list<double> values) { return Base::Doubles(values); };
    Built b;
    b.origin = this->Point(ox, oy);
    b.unitX = Make(kTypeHorizontalUnitPoint, {b.origin}, Doubles({unitX}));
    int32_t horizontal = 1;
    b.axisX =
        Obj_Create(kTypeAxisFromPoints, &horizontal, List({b.origin, b.unitX}), 0, 1, 0, &status);
    b.unitY = unitX == unitY ? Make(kTypeUnitOfUnitPoint, {b.unitX}, Doubles({unitY}))
                             : Make(kTypeUnitOfUnitPointOwn, {b.unitX}, Doubles({unitY}));
    horizontal = 0;
    b.axisY =
        Obj_Create(kTypeAxisFromPoints, &horizontal, List({b.origin, b.unitY}), 0, 1, 0, &status);
    b.system = Obj_Create(kTypeCoordSystem, &form, List({b.axisX, b.axisY}), 0, 1, 0, &status);
    return b;
  }

  static CoordSysObject* CS(SketchObject* o) { return reinterpret_cast<CoordSysObject*>(o); }

 private:
  int32_t saved_[kMetricSlotCount] = {};
};

using CoordSysFixture = CoordSysFixtureOn<ObjTest>;
