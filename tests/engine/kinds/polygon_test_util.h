// Polygons built in the current sketch from free points, and readers of
// their vertex arrays.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"
#include "tests/engine/kinds/point_test_util.h"

class PolygonTest : public PointTest {
 protected:
  // A type-8 polygon on new free points at the given places.
  SketchObject* Polygon(std::initializer_list<std::pair<double, double>> at) {
    std::vector<SketchObject*> points;
    for (const auto& [x, y] : at) points.push_back(Point(x, y));
    return PolygonOf(points);
  }

  // A type-8 polygon on the given points, in order, computed.
  SketchObject* PolygonOf(const std::vector<SketchObject*>& points) {
    ObjList parents = 0;
    EXPECT_TRUE(ObjList_New(static_cast<uint32_t>(points.size()), 0, &parents));
    for (SketchObject* p : points) EXPECT_TRUE(ObjList_Append(&parents, p));
    status = -1;
    SketchObject* o = Obj_Create(kTypePolygon, nullptr, parents, 0, 1, 0, &status);
    EXPECT_NE(o, nullptr);
    return o;
  }

  SketchObject* Square() { return Polygon({{0, 0}, {100, 0}, {100, 100}, {0, 100}}); }

  static PolygonObject* Rec(SketchObject* o) { return Obj_KindRecord<PolygonObject>(o); }

  static void SetVertex(SketchObject* o, uint32_t i, double x, double y) {
    Rec(o)->vertices[i] = {x, y};
  }

  static std::pair<double, double> At(SketchObject* polygon, double t) {
    double at[2] = {-1, -1};
    int32_t ok = 0;
    Poly_PointAt(polygon, &t, at, &ok);
    EXPECT_EQ(ok, 1);
    return {at[0], at[1]};
  }
};
