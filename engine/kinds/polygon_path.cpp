// The polygon boundary as a path: t runs from 0 at vertex 0 once round to
// 1, proportional to length; a point on it stores {fraction along its edge,
// edge index}.
#include <cmath>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/geom_angle.h"
#include "engine/base/objlist.h"
#include "engine/base/rand.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"
#include "engine/model/path_class.h"

namespace {

constexpr uint32_t kPolyStoredBytes = 16;
// The stored parameter given on a polygon that does not exist.
constexpr double kAbsentFraction = 0.79;
constexpr uint32_t kAbsentEdge = 1;
// The fraction a point takes when every edge is degenerate.
constexpr double kDegenerateFraction = 0.333;
constexpr int32_t kRandomDraws = 10;

PolygonObject* Poly(SketchObject* o) {
  return Obj_KindRecord<PolygonObject>(o);
}

uint32_t Count(const PolygonObject* p) {
  return p->vertices && p->perimeterTable ? p->count : 0;
}

const PolyVertex& After(const PolygonObject* p, uint32_t i) {
  return p->vertices[i + 1 < p->count ? i + 1 : 0];
}

// The first edge whose cumulative fraction reaches t, and the fraction where
// it starts.
uint32_t EdgeOf(const PolygonObject* p, double t, double* start) {
  // The fractions never decrease, so the first edge reaching t is found by
  // halving; the last edge ends at 1 and takes whatever lies beyond.
  uint32_t lo = 0;
  // Callers rule out a count of 0 first; it would wrap hi round to the largest 32-bit value.
  uint32_t hi = p->count - 1;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    // Strictly less, so a t equal to a vertex's fraction belongs to the edge that ends there. With
    // four equal sides the fractions are 0.25, 0.5, 0.75 and 1, and t = 0.5 gives edge 1, starting
    // at 0.25.
    if (p->perimeterTable[mid].cumulativeFraction < t) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  const uint32_t i = lo;
  *start = i == 0 ? 0 : p->perimeterTable[i - 1].cumulativeFraction;
  return i;
}

double Clamp01(double t) {
  if (!(t >= 0)) return 0;  // not-a-number too
  return t > 1 ? 1 : t;
}

void Along(const PolygonObject* p, uint32_t k, double f, double* out) {
  const PolyVertex& a = p->vertices[k];
  const PolyVertex& b = After(p, k);
  out[0] = a.x + f * (b.x - a.x);
  out[1] = a.y + f * (b.y - a.y);
}

void PutStored(uint32_t* stored, double f, uint32_t edge) {
  if (!stored) return;
  Path_CopyStored(nullptr, &f, stored);
  stored[2] = edge;
  stored[3] = 0;
}

// Stored form {f: double, edge: 32-bit, 4 bytes unused}; the memory form is
// the data list's four cells, low word of the double first.
ErrorCode ConvertStored(void* destination, const void* source, int32_t direction, const RecSide*) {
  const auto* from = static_cast<const uint8_t*>(source);
  auto* to = static_cast<uint8_t*>(destination);
  uint64_t bits;
  uint32_t edge;
  // Both branches read the fraction and the edge before they write, so source and destination may
  // be the same bytes. On load the double's bits are split into two 32-bit cells; on store they
  // are joined again.
  if (direction == kRecLoad) {
    double f = Codec_GetF64(from);
    std::memcpy(&bits, &f, sizeof bits);
    edge = Codec_GetU32(from + 8);
    Codec_PutU32(to, static_cast<uint32_t>(bits));
    Codec_PutU32(to + 4, static_cast<uint32_t>(bits >> 32));
  } else {
    bits = uint64_t{Codec_GetU32(from)} | uint64_t{Codec_GetU32(from + 4)} << 32;
    double f;
    std::memcpy(&f, &bits, sizeof f);
    edge = Codec_GetU32(from + 8);
    Codec_PutF64(to, f);
  }
  Codec_PutU32(to + 8, edge);
  Codec_PutU32(to + 12, 0);
  return kErrNone;
}

}  // namespace

void Poly_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok) {
  PolygonObject* p = Poly(path);
  Poly_UpdatePerimeter(path);
  if (Count(p) == 0) {
    *ok = 0;
    return;
  }
  *ok = 1;
  const double u = Clamp01(*t);
  double b;
  const uint32_t i = EdgeOf(p, u, &b);
  // Turns the place on the whole boundary into one on the edge. With four equal sides t = 0.375
  // falls in edge 1, from 0.25 to 0.5, and (0.375 - 0.25) / 0.25 = 0.5 is its midpoint. A
  // zero-length edge gives its start vertex instead of dividing by 0.
  const double span = p->perimeterTable[i].cumulativeFraction - b;
  Along(p, i, span > 0 ? (u - b) / span : 0, point);
}

void Poly_PointFromStored(SketchObject* path, SketchObject* point) {
  PolygonObject* p = Poly(path);
  const double f = ObjList_GetDouble(point->data, 0);
  // The point is held by edge and fraction, so it keeps its share of that edge when the vertices
  // move, even if the other edges change length.
  const uint32_t k = ObjList_GetWord(point->data, 2) & 0xFFFF;
  // A stored edge the polygon does not have (damaged data) places nothing.
  if (Count(p) == 0 || k >= p->count || !std::isfinite(f)) {
    point->exists = 0;
    return;
  }
  double at[2];
  Along(p, k, f, at);
  auto* q = Obj_KindRecord<PointObject>(point);
  q->x = at[0];
  q->y = at[1];
}

void Poly_StoredFromParameter(SketchObject* path, const double* t, uint32_t* stored) {
  PolygonObject* p = Poly(path);
  Poly_UpdatePerimeter(path);
  if (!path->exists || Count(p) == 0) {
    PutStored(stored, kAbsentFraction, kAbsentEdge);
    return;
  }
  const double u = Clamp01(*t);
  double b;
  const uint32_t k = EdgeOf(p, u, &b);
  const double fk = p->perimeterTable[k].cumulativeFraction;
  // The share of the edge covered, measured back from its far end. For an edge from 0.25 to 0.5, u
  // = 0.3 stores 1 - 0.2 / 0.25 = 0.2.
  PutStored(stored, fk - b > 0 ? 1 - (fk - u) / (fk - b) : 0, k);
}

void Poly_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                  uint32_t* stored) {
  PolygonObject* p = Poly(path);
  Poly_UpdatePerimeter(path);
  const uint32_t n = Count(p);
  if (n == 0) {
    nearestPoint[0] = point[0];
    nearestPoint[1] = point[1];
    *t = 0;
    PutStored(stored, kDegenerateFraction, 0);
    return;
  }
  const GeomPoint at = {point[0], point[1]};
  bool found = false;
  double bestDistance = 0;
  double bestFraction = kDegenerateFraction;
  uint32_t bestEdge = 0;
  GeomPoint bestFoot = {p->vertices[0].x, p->vertices[0].y};
  for (uint32_t i = 0; i < n; ++i) {
    const GeomPoint base = {p->vertices[i].x, p->vertices[i].y};
    const double dx = After(p, i).x - base.x;
    const double dy = After(p, i).y - base.y;
    // A zero-length edge has no direction to project onto. If no edge has one, vertex 0 stays the
    // answer, with edge 0 and fraction 0.333.
    if (dx == 0 && dy == 0) continue;
    GeomPoint foot;
    const double f = Geom_ProjectOntoLine(&at, &foot, &base, dx, dy, dx != 0 ? dy / dx : 0, 1, 1);
    const double d = (foot.x - at.x) * (foot.x - at.x) + (foot.y - at.y) * (foot.y - at.y);
    // Strictly nearer, so of edges at equal distance the lowest index is kept.
    if (!found || d < bestDistance) {
      found = true;
      bestDistance = d;
      bestFraction = f;
      bestEdge = i;
      bestFoot = foot;
    }
  }
  nearestPoint[0] = bestFoot.x;
  nearestPoint[1] = bestFoot.y;
  // Back from the edge's fraction to t: 0.4 along an edge from 0.25 to 0.5 is 0.25 + 0.25 * 0.4 =
  // 0.35.
  const double b = bestEdge == 0 ? 0 : p->perimeterTable[bestEdge - 1].cumulativeFraction;
  *t = b + (p->perimeterTable[bestEdge].cumulativeFraction - b) * bestFraction;
  PutStored(stored, bestFraction, bestEdge);
}

void Poly_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                      double* point) {
  PolygonObject* p = Poly(path);
  const uint32_t n = Count(p);
  if (!path->exists || n == 0) {
    // Scales a draw of 0 to 32767 to an edge index below n: with n = 4, a draw of 20000 gives
    // 80000 / 32768 = 2.
    const uint32_t edge = n == 0 ? 0 : static_cast<uint32_t>(Rand_Next()) * n / 32768;
    PutStored(stored, Rand_Next() / 32767.0, edge);
    return;
  }
  const int32_t draws = inside && rect && Geom_RectsOverlap(rect, &path->bounds) ? kRandomDraws : 1;
  double at[2] = {p->vertices[0].x, p->vertices[0].y};
  for (int32_t i = 0; i < draws; ++i) {
    const double t = Rand_Next() / 32767.0;
    int32_t ok = 0;
    Poly_PointAt(path, &t, at, &ok);
    // The last draw stands even if it lies outside the rectangle, so the search ends after ten
    // tries. Leaving here also keeps a single draw from reading rect, which may be null in that
    // case.
    if (i + 1 == draws) break;
    const ShortPoint pixel = {Geom_ToPixel(at[0]), Geom_ToPixel(at[1])};
    if (Geom_PointInRect(&pixel, rect)) break;
  }
  double t = 0;
  Poly_Project(path, at, point, &t, stored);
}

void Poly_Sample(SketchObject* path, int32_t samples, const double*, PathSampleFn callback,
                 void* user) {
  PolygonObject* p = Poly(path);
  Poly_UpdatePerimeter(path);
  const uint32_t n = Count(p);
  if (samples <= 0 || n == 0) return;
  const double step = 1.0 / samples;
  double t = 0;
  // Vertices 1..n-1 lie ahead at the ends of edges 0..n-2; vertex 0 closes
  // the loop at t = 1 and was sampled first.
  uint32_t next = 0;
  for (int32_t s = 0; s < samples; ++s) {
    double at[2] = {0, 0};
    int32_t ok = 0;
    Poly_PointAt(path, &t, at, &ok);
    callback(user, &t, at, ok);
    t += step;
    if (next + 1 < n) {
      const uint32_t left = static_cast<uint32_t>(samples - s - 1);
      const double vertex = p->perimeterTable[next].cumulativeFraction;
      // A step that reaches or passes the next vertex is pulled back onto it, so corners are not
      // cut: four equal sides and 10 samples give 0, 0.1, 0.2, 0.25, 0.35 and so on. The second
      // test jumps ahead when the samples left just suffice for the vertices left: with vertices
      // at 0.7, 0.8 and 0.9 and 4 samples, t goes from 0 straight to 0.7. Fewer samples than
      // vertices visit the first vertices in order.
      if (t >= vertex || left <= n - 1 - next) {
        t = vertex;
        ++next;
      }
    }
  }
}

void Poly_LengthBetween(SketchObject* path, const double* interval, double* length) {
  // As t is proportional to length, the difference of the parameters times the perimeter is
  // enough: 0.25 to 0.75 of a perimeter of 400 is 200. A reversed interval gives a negative
  // length.
  Poly_UpdatePerimeter(path);
  *length = (interval[1] - interval[0]) * Poly(path)->perimeter;
}

int32_t Poly_StreamStored(RecordTransfer* transfer) {
  return Rec_StreamValueBlock(transfer, kPolyStoredBytes, kPolyStoredBytes, kRecValueParentClass,
                              ConvertStored);
}
