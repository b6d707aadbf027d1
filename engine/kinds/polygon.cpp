// Polygon interiors: init and destroy of the vertex arrays, the compute
// function, pixel geometry, perimeter table, hit tests, mapping, the class
// by vertex count and the geometry record.
#include "engine/kinds/polygon.h"

#include <cmath>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"

namespace {

// Deepest chain of images followed back to its polygon; a longer one is
// treated as a loop.
constexpr uint32_t kMaxImageDepth = 100000;
// Deepest descent through images of images when reclassifying.
constexpr uint32_t kMaxReclassifyDepth = 10000;

PolygonObject* Poly(SketchObject* o) {
  return Obj_KindRecord<PolygonObject>(o);
}
const PolygonObject* Poly(const SketchObject* o) {
  return Obj_KindRecord<PolygonObject>(o);
}

// A polygon's parent list can change after its arrays are sized, so callers compare this live
// number with the stored count.
uint16_t ParentCount(const SketchObject* o) {
  uint16_t n = 0;
  ObjList_GetCount(o->parents, &n);
  return n;
}

void* AllocArray(uint32_t n, uint32_t elementSize) {
  return Mem_Alloc(static_cast<size_t>(n) * elementSize, kMemZero);
}

}  // namespace

// Counts of 0, 1 and 2, as well as 7 and up, fall through to the general interior class.
int32_t Poly_ClassForCount(uint32_t count) {
  switch (count) {
    case 3:
      return kClassTriangle;
    case 4:
      return kClassQuadrilateral;
    case 5:
      return kClassPentagon;
    case 6:
      return kClassHexagon;
    default:
      return kClassPolygonInterior;
  }
}

// Follows first parents from image to image until it meets a constructed polygon, then counts runs
// in that polygon's parent list. The class can therefore differ from what the stored vertex count
// would give.
uint32_t Poly_ClassCount(const SketchObject* polygon) {
  const SketchObject* o = polygon;
  for (uint32_t depth = 0; o && o->kind == kKindPolygon && depth < kMaxImageDepth; ++depth) {
    if (o->type == kTypePolygon) return ObjList_CountCyclicRuns(o->parents);
    if (o->type == kTypeFree) break;
    const SketchObject* first = Point_ParentAt(o, 0);
    if (!first || first->kind != kKindPolygon) break;
    o = first;
  }
  // The fallback reads the count of the polygon passed in, not of the ancestor where the walk
  // stopped.
  return Poly(polygon)->count;
}

// Returns 1 on success and 0 on failure. The source of an image must be initialised first, because
// its count is read here.
int32_t Poly_Init(SketchObject* object, void* context) {
  if (!object) return 1;  // the argument is a count; nothing to release
  PolygonObject* p = Poly(object);
  uint32_t n;
  if (object->type == kTypeFree) {
    // The context pointer is itself the number, not an address: 4 cast to a pointer makes four
    // vertices and a quadrilateral.
    n = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(context));
  } else if (object->type == kTypePolygon) {
    n = ParentCount(object);
  } else {
    const SketchObject* first = Point_ParentAt(object, 0);
    n = first && first->kind == kKindPolygon ? Poly(first)->count : 0;
  }
  // Cleared before the first failing return, so later null checks never read leftover memory.
  p->vertices = nullptr;
  p->pixelVertices = nullptr;
  p->perimeterTable = nullptr;
  p->perimeterStamp = 0;
  p->perimeter = 0;
  p->count = 0;
  // The stored count has 16 bits; without this test 65536 would be cut to 0 and look like a valid
  // empty polygon.
  if (n > 0xFFFF) return 0;
  p->count = static_cast<uint16_t>(n);
  if (n > 0) {
    p->vertices = static_cast<PolyVertex*>(AllocArray(n, sizeof(PolyVertex)));
    p->pixelVertices = static_cast<ShortPoint*>(AllocArray(n, sizeof(ShortPoint)));
    p->perimeterTable = static_cast<PolyEdge*>(AllocArray(n, sizeof(PolyEdge)));
    // Arrays that were allocated stay in the record for Poly_Destroy to release.
    if (!p->vertices || !p->pixelVertices || !p->perimeterTable) return 0;
  }
  // Must follow the assignment of the count, which Poly_ClassCount may fall back to.
  object->objClass = Poly_ClassForCount(Poly_ClassCount(object));
  return 1;
}

// The count keeps its value, which is why the other functions test the array pointers before
// trusting it.
void Poly_Destroy(SketchObject* object) {
  PolygonObject* p = Poly(object);
  Mem_Free(p->vertices);
  Mem_Free(p->pixelVertices);
  Mem_Free(p->perimeterTable);
  p->vertices = nullptr;
  p->pixelVertices = nullptr;
  p->perimeterTable = nullptr;
}

// Call after every write to the vertices: it derives the pixel vertices, the exists flag and the
// bounds, and makes the perimeter table stale.
void Poly_UpdatePixelGeometry(SketchObject* polygon) {
  PolygonObject* p = Poly(polygon);
  const uint32_t n = p->vertices && p->pixelVertices ? p->count : 0;
  bool differs = false;
  for (uint32_t i = 0; i < n; ++i) {
    p->pixelVertices[i] = {Geom_ToPixel(p->vertices[i].x), Geom_ToPixel(p->vertices[i].y)};
    // The comparison is exact. One vertex apart from the first is enough, so a flat polygon
    // without area still exists.
    if (p->vertices[i].x != p->vertices[0].x || p->vertices[i].y != p->vertices[0].y)
      differs = true;
  }
  polygon->exists = differs ? 1 : 0;
  // One behind the counter forces a rebuild: at counter 7 the stamp becomes 6, and the next
  // Poly_UpdatePerimeter sees a mismatch even if the counter has not moved.
  p->perimeterStamp = polygon->changeCounter - 1;
  if (!differs) return;  // the bounds keep their last value
  ShortRect box = {p->pixelVertices[0].x, p->pixelVertices[0].y, p->pixelVertices[0].x,
                   p->pixelVertices[0].y};
  for (uint32_t i = 1; i < n; ++i) {
    const ShortPoint v = p->pixelVertices[i];
    if (v.x < box.left) box.left = v.x;
    if (v.x > box.right) box.right = v.x;
    if (v.y < box.top) box.top = v.y;
    if (v.y > box.bottom) box.bottom = v.y;
  }
  Geom_RectInset(&box, -2, -2);
  polygon->bounds = box;
}

// Computes on demand; while the stamp equals the change counter the table is reused.
void Poly_UpdatePerimeter(SketchObject* polygon) {
  PolygonObject* p = Poly(polygon);
  if (p->perimeterStamp == polygon->changeCounter) return;
  p->perimeterStamp = polygon->changeCounter;
  const uint32_t n = p->vertices && p->perimeterTable ? p->count : 0;
  double sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const PolyVertex& a = p->vertices[i];
    // Entry i is the edge from vertex i to the next one; the last edge closes back to vertex 0.
    const PolyVertex& b = p->vertices[i + 1 < n ? i + 1 : 0];
    p->perimeterTable[i].length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    sum += p->perimeterTable[i].length;
    // Holds a running length until the second loop divides by the total. A square of side 2 gives
    // 2, 4, 6, 8, then 0.25, 0.5, 0.75, 1.
    p->perimeterTable[i].cumulativeFraction = sum;
  }
  p->perimeter = sum;
  for (uint32_t i = 0; i < n; ++i) {
    // A polygon of no length has every fraction 0 but the last, so that a
    // search for the edge of a parameter always ends.
    p->perimeterTable[i].cumulativeFraction =
        sum > 0 ? p->perimeterTable[i].cumulativeFraction / sum : 0;
  }
  if (n > 0) p->perimeterTable[n - 1].cumulativeFraction = 1;
}

void Polygon_Compute(SketchObject* object, SketchObject** parents) {
  PolygonObject* p = Poly(object);
  const uint16_t n = ParentCount(object);
  // The arrays keep their size from Poly_Init, so a longer parent list would write past their end.
  if (!p->vertices || n != p->count) {
    object->exists = 0;
    return;
  }
  for (uint16_t i = 0; i < n; ++i) {
    const auto* v = Obj_KindRecord<PointObject>(parents[i]);
    p->vertices[i] = {v->x, v->y};
  }
  Poly_UpdatePixelGeometry(object);
}

void Poly_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                      PointMappingFn mapping) {
  const PolygonObject* from = Poly(source);
  PolygonObject* to = Poly(image);
  if (!from->vertices || !to->vertices || from->count != to->count) {
    image->exists = 0;
    return;
  }
  // PolyVertex is two doubles, the layout the mapping reads and writes.
  mapping(&from->vertices[0].x, &to->vertices[0].x, from->count, params);
  // Existence comes from the mapped vertices: a mapping that collapses them onto one point makes
  // the image not exist.
  Poly_UpdatePixelGeometry(image);
}

// Even-odd test: each edge crossed to the right of the pixel flips the result, so doubly wound
// regions count as outside.
int32_t Poly_PixelInPolygon(ShortPoint pixel, const ShortPoint* v, uint32_t n) {
  int32_t inside = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const ShortPoint a = v[i];
    const ShortPoint p = v[i == 0 ? n - 1 : i - 1];
    // Each edge includes its smaller y and excludes its larger, so a vertex passed through is not
    // counted twice. Horizontal edges never qualify, which keeps the divisor below from being
    // zero.
    if ((a.y <= pixel.y && pixel.y < p.y) || (p.y <= pixel.y && pixel.y < a.y)) {
      // Pixels 65535 apart make a product beyond 32 bits.
      const int64_t cross = (int64_t{p.x} - a.x) * (int64_t{pixel.y} - a.y) / (int64_t{p.y} - a.y);
      if (int64_t{pixel.x} - a.x < cross) inside ^= 1;
    }
  }
  return inside;
}

int32_t Poly_HitPoint(ShortPoint point, SketchObject* object) {
  const PolygonObject* p = Poly(object);
  if (!p->pixelVertices) return 0;
  return Poly_PixelInPolygon(point, p->pixelVertices, p->count);
}

// Tests edges only: a rectangle inside the polygon that touches no edge gives 0.
int32_t Poly_HitRect(const ShortRect* rect, SketchObject* object) {
  const PolygonObject* p = Poly(object);
  const uint32_t n = p->pixelVertices ? p->count : 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (Geom_SegmentTouchesRect(rect, p->pixelVertices[i],
                                p->pixelVertices[i + 1 < n ? i + 1 : 0])) {
      return 1;
    }
  }
  return 0;
}

int32_t Poly_HitTestOutline(ShortPoint pixel, SketchObject* object) {
  const PolygonObject* p = Poly(object);
  const uint32_t n = p->pixelVertices ? p->count : 0;
  for (uint32_t i = 0; i < n; ++i) {
    if (Straight_PixelNearSegment(p->pixelVertices[i], p->pixelVertices[i + 1 < n ? i + 1 : 0],
                                  pixel)) {
      return 1;
    }
  }
  return 0;
}

// The sign follows vertex order: (0,0), (4,0), (4,3) sums to 12 and gives 6, the reverse order
// gives -6.
double Poly_SignedArea(const SketchObject* polygon) {
  const PolygonObject* p = Poly(polygon);
  const uint32_t n = p->vertices ? p->count : 0;
  double twice = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const PolyVertex& a = p->vertices[i];
    const PolyVertex& b = p->vertices[i + 1 < n ? i + 1 : 0];
    twice += a.x * b.y - b.x * a.y;
  }
  return twice / 2;
}

void Poly_UpdateClassFromCount(SketchObject* polygon) {
  if (!polygon || polygon->kind != kKindPolygon) return;
  polygon->objClass = Poly_ClassForCount(Poly_ClassCount(polygon));
}

namespace {

void Reclassify(SketchObject* object, uint32_t count, uint32_t depth) {
  // Bounds the recursion should the child lists form a loop.
  if (depth > kMaxReclassifyDepth) return;
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  for (uint16_t i = 0; i < n; ++i) {
    auto* child = static_cast<SketchObject*>(ObjList_At(object->children, i));
    if (!child || child->kind != kKindPolygon) continue;
    // A constructed polygon counts its own parents; other polygons inherit the count from above,
    // so a triangle's image gets 3.
    const uint32_t c =
        child->type == kTypePolygon ? ObjList_CountCyclicRuns(child->parents) : count;
    child->objClass = Poly_ClassForCount(c);
    Reclassify(child, c, depth + 1);
  }
}

}  // namespace

void Poly_ReclassifyDependants(SketchObject* object) {
  if (!object) return;
  const uint32_t count = object->kind == kKindPolygon ? Poly_ClassCount(object) : 0;
  // Only descendants change; the object's own class is left to Poly_UpdateClassFromCount.
  Reclassify(object, count, 0);
}
