#include <cmath>

#include "engine/graph/obj_recompute.h"
#include "tests/engine/kinds/polygon_test_util.h"

namespace {

void Shift(const double* source, double* destination, int32_t count, const XformParams*) {
  for (int32_t i = 0; i < count; ++i) {
    destination[2 * i] = source[2 * i] + 10;
    destination[2 * i + 1] = -source[2 * i + 1];
  }
}

}  // namespace

// The class follows the number of distinct cyclic runs of the parents, so a
// repeated first vertex closing the list does not count twice.
TEST_F(PolygonTest, ClassByDistinctVertexCount) {
  SketchObject* p[7];
  for (int i = 0; i < 7; ++i) p[i] = Point(i * 10.0, (i % 2) * 10.0);
  struct Case {
    const char* what;
    std::vector<int> parents;
    int32_t objClass;
  };
  const Case cases[] = {
      {"triangle", {0, 1, 2}, kClassTriangle},
      {"first repeated last", {0, 1, 2, 0}, kClassTriangle},
      {"neighbour repeated", {0, 1, 1, 2}, kClassTriangle},
      {"quadrilateral", {0, 1, 2, 3}, kClassQuadrilateral},
      {"pentagon", {0, 1, 2, 3, 4}, kClassPentagon},
      {"hexagon", {0, 1, 2, 3, 4, 5}, kClassHexagon},
      {"heptagon", {0, 1, 2, 3, 4, 5, 6}, kClassPolygonInterior},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<SketchObject*> parents;
    for (int i : c.parents) parents.push_back(p[i]);
    SketchObject* polygon = PolygonOf(parents);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->objClass, c.objClass);
    EXPECT_EQ(Rec(polygon)->count, c.parents.size());
  }
}

// Vertices come from the parents; the polygon exists when some vertex
// differs from the first, and only then do its bounds move.
TEST_F(PolygonTest, ComputeExistenceAndBounds) {
  SketchObject* a = Point(10, 20);
  SketchObject* b = Point(40.4, 20);
  SketchObject* c = Point(10, 60.6);
  SketchObject* polygon = PolygonOf({a, b, c});
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->exists, 1);
  EXPECT_EQ(Rec(polygon)->vertices[1].x, 40.4);
  EXPECT_EQ(Rec(polygon)->pixelVertices[2].y, 61);
  const ShortRect grown = {8, 18, 42, 63};
  EXPECT_EQ(polygon->bounds.left, grown.left);
  EXPECT_EQ(polygon->bounds.top, grown.top);
  EXPECT_EQ(polygon->bounds.right, grown.right);
  EXPECT_EQ(polygon->bounds.bottom, grown.bottom);

  // All three vertices on one place: gone, last bounds kept.
  MovePoint(b, 10, 20);
  MovePoint(c, 10, 20);
  Obj_Recompute(polygon, nullptr, 1);
  EXPECT_EQ(polygon->exists, 0);
  EXPECT_EQ(polygon->bounds.right, grown.right);

  // One vertex apart is enough to exist again.
  MovePoint(c, 10, 21);
  Obj_Recompute(polygon, nullptr, 1);
  EXPECT_EQ(polygon->exists, 1);
  EXPECT_EQ(polygon->bounds.bottom, 21 + 2);
}

// Merging C into A leaves the triangle's parents A, B, A: two runs, so it
// and an image of it become plain polygon interiors.
TEST_F(PolygonTest, ReclassifyAfterAMerge) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(50, 0);
  SketchObject* c = Point(0, 50);
  SketchObject* triangle = PolygonOf({a, b, c});
  ASSERT_NE(triangle, nullptr);
  ASSERT_EQ(triangle->objClass, kClassTriangle);

  // An image hand-built on the triangle, as transformations make them.
  auto* image = New<PolygonObject>(kKindPolygon, 0, kTypeReflection);
  SetParents(&image->header, {triangle});
  ASSERT_EQ(Poly_Init(&image->header, nullptr), 1);
  EXPECT_EQ(image->count, 3);
  EXPECT_EQ(image->header.objClass, kClassTriangle);
  ObjList_Append(&triangle->children, &image->header);

  void** parents = ObjList_Data(triangle->parents);
  parents[2] = a;
  Poly_ReclassifyDependants(a);
  EXPECT_EQ(triangle->objClass, kClassPolygonInterior);
  EXPECT_EQ(image->header.objClass, kClassPolygonInterior);
  image->header.objClass = kClassTriangle;
  Poly_UpdateClassFromCount(&image->header);
  EXPECT_EQ(image->header.objClass, kClassPolygonInterior);

  // Give the graph back as it was for the teardown.
  parents[2] = c;
  ObjList_Remove(triangle->children, &image->header, 1);
  Poly_Destroy(&image->header);
  ObjList_Free(&image->header.parents);
}

// When the arrays cannot all be had the polygon is not created, and what
// was obtained is given back.
TEST_F(PolygonTest, InitFailsWithoutMemory) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(50, 0);
  SketchObject* c = Point(0, 50);
  for (int64_t fail = 0; fail < 3; ++fail) {
    SCOPED_TRACE(fail);
    auto* o = New<PolygonObject>(kKindPolygon, 0, kTypePolygon);
    SetParents(&o->header, {a, b, c});
    Mem_TestFailCalls(fail + 1, -1);
    EXPECT_EQ(Poly_Init(&o->header, nullptr), 0);
    Mem_TestFailReset();
    Poly_Destroy(&o->header);
    EXPECT_EQ(o->vertices, nullptr);
    ObjList_Free(&o->header.parents);
  }
  // A free polygon takes its count from the argument.
  auto* o = New<PolygonObject>(kKindPolygon, 0, 0);
  ASSERT_EQ(Poly_Init(&o->header, reinterpret_cast<void*>(uintptr_t{5})), 1);
  EXPECT_EQ(o->count, 5);
  EXPECT_EQ(o->header.objClass, kClassPentagon);
  Poly_Destroy(&o->header);
}

// Even-odd rule on pixels: left and top edges inside, right and bottom
// edges outside; a bow tie's crossing and a notch's mouth are outside.
TEST_F(PolygonTest, PixelInPolygon) {
  const ShortPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  const ShortPoint notch[] = {{0, 0}, {20, 0}, {20, 20}, {10, 5}, {0, 20}};
  const ShortPoint bowtie[] = {{0, 0}, {20, 20}, {20, 0}, {0, 20}};
  // As far apart as pixels go: the edge's products exceed 32 bits.
  const ShortPoint wide[] = {{-32768, -32768}, {32767, -32768}, {32767, 32767}};
  struct Case {
    const char* what;
    const ShortPoint* vertices;
    uint32_t n;
    ShortPoint pixel;
    int32_t inside;
  };
  const Case cases[] = {
      {"centre", square, 4, {5, 5}, 1},
      {"left edge", square, 4, {0, 5}, 1},
      {"right edge", square, 4, {10, 5}, 0},
      {"top edge", square, 4, {5, 0}, 1},
      {"bottom edge", square, 4, {5, 10}, 0},
      {"outside", square, 4, {-1, 5}, 0},
      {"notch body", notch, 5, {10, 3}, 1},
      {"notch mouth", notch, 5, {10, 15}, 0},
      {"notch arm", notch, 5, {2, 15}, 1},
      {"bow tie wing", bowtie, 4, {3, 10}, 1},
      {"bow tie gap", bowtie, 4, {10, 3}, 0},
      {"no vertices", square, 0, {5, 5}, 0},
      {"one vertex", square, 1, {0, 0}, 0},
      {"wide, inside", wide, 3, {32500, 32000}, 1},
      {"wide, outside", wide, 3, {-30000, 32000}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Poly_PixelInPolygon(c.pixel, c.vertices, c.n), c.inside);
  }
}

// Hit tests: a point inside; a rectangle or the outline test only near an
// edge (the closing edge too), not wholly inside.
TEST_F(PolygonTest, HitPointAndRect) {
  SketchObject* square = Square();
  ASSERT_NE(square, nullptr);
  EXPECT_EQ(Poly_HitPoint({50, 50}, square), 1);
  EXPECT_EQ(Poly_HitPoint({150, 50}, square), 0);
  struct Case {
    const char* what;
    ShortRect rect;
    int32_t hit;
  };
  const Case cases[] = {
      {"across the first edge", {40, -5, 60, 5}, 1},
      {"across the closing edge", {-5, 40, 5, 60}, 1},
      {"wholly inside", {40, 40, 60, 60}, 0},
      {"wholly outside", {140, 40, 160, 60}, 0},
      {"around everything", {-10, -10, 110, 110}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Poly_HitRect(&c.rect, square), c.hit);
  }
  // The outline: near an edge, the closing one too, but not deep inside.
  EXPECT_EQ(Poly_HitTestOutline({50, 2}, square), 1);
  EXPECT_EQ(Poly_HitTestOutline({-2, 50}, square), 1);
  EXPECT_EQ(Poly_HitTestOutline({50, 50}, square), 0);
  EXPECT_EQ(Poly_HitTestOutline({50, 120}, square), 0);
}

// The mapping sees all n vertices at once and the image's pixel geometry
// follows; a mismatched image does not exist rather than overrun.
TEST_F(PolygonTest, MapGeometry) {
  SketchObject* triangle = Polygon({{0, 0}, {30, 0}, {0, 40}});
  ASSERT_NE(triangle, nullptr);
  auto* image = New<PolygonObject>(kKindPolygon, 0, kTypeReflection);
  SetParents(&image->header, {triangle});
  ASSERT_EQ(Poly_Init(&image->header, nullptr), 1);
  Poly_MapGeometry(triangle, &image->header, nullptr, Shift);
  EXPECT_EQ(image->header.exists, 1);
  EXPECT_EQ(image->vertices[2].x, 10);
  EXPECT_EQ(image->vertices[2].y, -40);
  EXPECT_EQ(image->pixelVertices[1].x, 40);
  EXPECT_EQ(image->header.bounds.top, -42);

  auto* other = New<PolygonObject>(kKindPolygon, 0, 0);
  ASSERT_EQ(Poly_Init(&other->header, reinterpret_cast<void*>(uintptr_t{2})), 1);
  Poly_MapGeometry(triangle, &other->header, nullptr, Shift);
  EXPECT_EQ(other->header.exists, 0);
  Poly_Destroy(&other->header);
  Poly_Destroy(&image->header);
  ObjList_Free(&image->header.parents);
}

// Shoelace area: its sign follows the orientation; a polygon whose vertices
// coincide or lie on a line has none.
TEST_F(PolygonTest, SignedArea) {
  EXPECT_DOUBLE_EQ(Poly_SignedArea(Square()), 10000);
  EXPECT_DOUBLE_EQ(Poly_SignedArea(Polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}})), -10000);
  EXPECT_DOUBLE_EQ(Poly_SignedArea(Polygon({{0, 0}, {50, 50}, {100, 100}})), 0);
  EXPECT_DOUBLE_EQ(Poly_SignedArea(Polygon({{5, 5}, {5, 5}, {5, 5}})), 0);
}
