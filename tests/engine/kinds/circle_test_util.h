// Hand-built circles and the objects circles are built from, for the
// circle tests.
#pragma once

#include "engine/kinds/circle.h"
#include "tests/engine/kinds/point_test_util.h"

class CircleTest : public PointTest {
 protected:
  SketchObject* Circle(double cx, double cy, double r, int32_t kind = kKindCircle) {
    SketchObject* c = FakeCircle(cx, cy, r);
    c->kind = kind;
    // Derives the pixel radius and bounds from the geometry; a test that changes the geometry
    // later must refresh them again.
    Circle_UpdatePixelGeometry(c);
    return c;
  }

  // The value counts in the sketch's distance unit; passing 0 for defined makes a measurement that
  // yields no radius.
  SketchObject* Measurement(double value, int32_t defined = 1) {
    auto* m = New<MeasureObject>(kKindMeasurement, kClassValue);
    m->value.defined = defined;
    m->value.value = value;
    return &m->header;
  }

  static const CircleGeometry& Geo(SketchObject* c) {
    return reinterpret_cast<CircleObject*>(c)->circle;
  }
};
