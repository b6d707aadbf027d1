// Hand-built arcs and arc interiors for the arc tests.
#pragma once

#include "engine/kinds/arc.h"
#include "tests/engine/kinds/point_test_util.h"

class ArcTest : public PointTest {
 protected:
  // An arc object of `kind` and `objClass` whose geometry the test sets.
  SketchObject* NewArc(int32_t kind = kKindArc, int32_t objClass = kClassArc, int32_t type = 0) {
    return &New<ArcObject>(kind, objClass, type)->header;
  }

  // The true arc of the circle (cx, cy, r) from `start` to `end`, refreshed.
  SketchObject* ArcOf(double cx, double cy, double r, double start, double end,
                      int32_t orientation = 1, int32_t kind = kKindArc,
                      int32_t objClass = kClassArc) {
    SketchObject* o = NewArc(kind, objClass);
    *G(o) = Arc(cx, cy, r, start, end, orientation);
    Arc_UpdateScreenGeometry(o, 0);
    return o;
  }

  // The straight piece from (x1, y1) to (x2, y2), refreshed.
  SketchObject* StraightArcOf(double x1, double y1, double x2, double y2) {
    SketchObject* o = FakeStraightArc(x1, y1, x2, y2);
    G(o)->startEnd = {x1, y1};
    G(o)->finishEnd = {x2, y2};
    Arc_UpdateScreenGeometry(o, 0);
    return o;
  }

  static ArcGeometry* G(SketchObject* o) { return &Obj_KindRecord<ArcObject>(o)->arc; }

  static void ExpectBounds(const SketchObject* o, ShortRect r) {
    EXPECT_EQ(o->bounds.left, r.left);
    EXPECT_EQ(o->bounds.top, r.top);
    EXPECT_EQ(o->bounds.right, r.right);
    EXPECT_EQ(o->bounds.bottom, r.bottom);
  }
};
