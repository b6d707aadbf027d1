// Hand-built objects for the point tests: kind records whose geometry the
// test sets, with parents and data lists in the current sketch's pool.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "tests/engine/base/geom_test_shapes.h"
#include "tests/engine/graph/obj_fixture.h"

class PointTest : public ObjTest {
 protected:
  template <typename Record>
  Record* New(int32_t kind, int32_t objClass, int32_t type = 0) {
    auto* r = new Record{};
    owned_.push_back(std::shared_ptr<void>(r, [](void* p) { delete static_cast<Record*>(p); }));
    r->header.kind = kind;
    r->header.objClass = objClass;
    r->header.type = type;
    r->header.exists = 1;
    return r;
  }

  SketchObject* FakePoint(double x, double y, int32_t type = 0, ObjList data = 0) {
    auto* p = New<PointObject>(kKindPoint, kClassPoint, type);
    p->x = x;
    p->y = y;
    p->header.data = data;
    return &p->header;
  }

  SketchObject* FakeStraight(double x1, double y1, double x2, double y2,
                             int32_t cls = kClassSegment) {
    auto* s = New<StraightObject>(kKindStraight, cls, 2);
    const GeomPoint a = {x1, y1}, b = {x2, y2};
    Geom_SetLine(&s->geometry.line, &a, &b);
    return &s->header;
  }

  SketchObject* FakeCircle(double cx, double cy, double r) {
    auto* c = New<CircleObject>(kKindCircle, kClassCircle, 3);
    c->circle.cx = cx;
    c->circle.cy = cy;
    c->circle.radius = r;
    return &c->header;
  }

  // A true arc of the circle (cx, cy, r) from angle `start` to `end`.
  SketchObject* FakeArc(double cx, double cy, double r, double start, double end,
                        int32_t orientation) {
    auto* o = New<ArcObject>(kKindArc, kClassArc, 0);
    o->arc = Arc(cx, cy, r, start, end, orientation);
    return &o->header;
  }

  // An arc through three collinear points: the piece between its ends.
  SketchObject* FakeStraightArc(double x1, double y1, double x2, double y2) {
    auto* o = New<ArcObject>(kKindArc, kClassArc, 0);
    o->arc.cx = x1;
    o->arc.cy = y1;
    o->arc.radius = x2;
    o->arc.startAngle = y2;
    o->arc.orientation = kArcOrientationStraight;
    return &o->header;
  }

  static void SetParents(SketchObject* o, std::initializer_list<SketchObject*> parents) {
    o->parents = List(parents);
  }

 private:
  std::vector<std::shared_ptr<void>> owned_;
};
