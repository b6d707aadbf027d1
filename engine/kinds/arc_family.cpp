// Families of arcs, sectors and arc segments: the sample record, its sampler
// and the hit test over the samples.
#include "engine/kinds/arc_family.h"

#include <cstring>
#include <initializer_list>

#include "engine/base/geom_angle.h"
#include "engine/base/geom_shapes.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"

namespace {

// Packs the current geometry of an arc, sector or segment into a fixed-size byte record, then
// tests a pixel against a run of such records without going back to the object. Arc_FamilySampler
// puts the object's class in the family info and hands out Arc_StoreFamilySample, which fills one
// record per call. Arc_HitTestFamily reads that class back and lets the iterator run MemberMisses
// over the records. Writer and reader agree through the byte offsets below, so a change to one
// side must be matched in the other.
constexpr int16_t kSampleAux = 4;
constexpr int32_t kHitSlop = 4;
// A true arc shorter than this in pseudo-angle, with both ends on one pixel,
// shows nothing.
constexpr double kVisibleSweep = 0.1;

enum : size_t {
  kOffsetBounds = 0,
  kOffsetValid = 8,
  kOffsetOrientation = 12,
  kOffsetEnds = 16,  // degenerate
  kOffsetPixelCircle = 16,
  kOffsetStartPseudo = 24,
  kOffsetFinishPseudo = 32,
  kOffsetArcEnds = 40,
  kOffsetCircle = 56,
};

// Narrows each double to a 4-byte float and packs them without gaps. The caller must leave room:
// five values from offset 56 end at 76, inside the 80-byte record.
void PutFloats(uint8_t* at, std::initializer_list<double> values) {
  for (double v : values) {
    const float f = static_cast<float>(v);
    std::memcpy(at, &f, sizeof f);
    at += sizeof f;
  }
}

float FloatAt(const uint8_t* sample, size_t offset) {
  float f;
  std::memcpy(&f, sample + offset, sizeof f);
  return f;
}

int32_t InfoClass(const uint8_t* familyInfo) {
  int32_t c = 0;
  if (familyInfo) std::memcpy(&c, familyInfo, sizeof c);
  return c;
}

struct HitContext {
  ShortPoint pixel;
  int32_t objClass;
};

// Compares squared distances in 64 bits, since coordinate differences up to 65535 overflow 32 bits
// when squared. With a pixel radius of 50, the pixel must lie closer than 54 to the centre, and
// for a plain arc also farther than 46.
bool HitsTrueArc(const HitContext& h, const uint8_t* s) {
  int16_t circle[3];
  std::memcpy(circle, s + kOffsetPixelCircle, sizeof circle);
  const int64_t dx = int64_t(h.pixel.x) - circle[0];
  const int64_t dy = int64_t(h.pixel.y) - circle[1];
  const int64_t e = dx * dx + dy * dy;
  const int64_t outer = int64_t(circle[2]) + kHitSlop;
  const int64_t inner = int64_t(circle[2]) - kHitSlop;
  if (e >= outer * outer) return false;
  if (h.objClass == kClassArc && e <= inner * inner) return false;
  // Inside the disc, the side of the chord settles a segment, so the angles are not needed. With
  // start (10, 0) and finish (-10, 0), pixel (0, 5) gives 100 and hits, while (0, -5) gives -100
  // and misses.
  if (h.objClass == kClassArcSegment) {
    // The arc's side of the chord from the finish end to the start end.
    const double sx = FloatAt(s, kOffsetArcEnds), sy = FloatAt(s, kOffsetArcEnds + 4);
    const double fx = FloatAt(s, kOffsetArcEnds + 8), fy = FloatAt(s, kOffsetArcEnds + 12);
    return (sx - fx) * (h.pixel.y - fy) - (sy - fy) * (h.pixel.x - fx) > 0;
  }
  // The centre has no direction to measure, and it is the corner of a sector. A plain arc has
  // already returned false for it at the inner radius check.
  if (dx == 0 && dy == 0) return true;
  double startQ, finishQ;
  std::memcpy(&startQ, s + kOffsetStartPseudo, sizeof startQ);
  std::memcpy(&finishQ, s + kOffsetFinishPseudo, sizeof finishQ);
  const GeomPoint origin = {0, 0};
  const GeomPoint p = {double(dx), double(dy)};
  double q = Geom_PseudoAngle(&origin, &p);
  // A full turn is 8 in pseudo-angle, and the finish may lie beyond 8. With start 7 and finish 9,
  // a q of 0.5 becomes 8.5 and hits, while 3 becomes 11 and misses.
  if (q < startQ) q += 8;
  return q <= finishQ;
}

// Answers 1 for a miss and 0 for a hit, the sense that Arc_HitTestFamily inverts. The valid flag
// must be checked first: a zeroed record would otherwise read as a straight piece at the origin.
int32_t MemberMisses(void* context, const uint8_t* s, int32_t) {
  const auto* h = static_cast<const HitContext*>(context);
  int32_t valid = 0;
  std::memcpy(&valid, s + kOffsetValid, sizeof valid);
  if (!valid) return 1;
  ShortRect b;
  std::memcpy(&b, s + kOffsetBounds, sizeof b);
  const int32_t x = h->pixel.x;
  const int32_t y = h->pixel.y;
  if (!(x > b.left - kHitSlop && x < b.right + kHitSlop && y > b.top - kHitSlop &&
        y < b.bottom + kHitSlop)) {
    return 1;
  }
  // This byte decides how the bytes from offset 16 on are read, because the two layouts overlap
  // there. Orientation -1 is stored as 255 and so counts as a true arc.
  if (s[kOffsetOrientation] == 0) {
    const ShortPoint first = {Geom_ToPixel(FloatAt(s, kOffsetEnds)),
                              Geom_ToPixel(FloatAt(s, kOffsetEnds + 4))};
    const ShortPoint second = {Geom_ToPixel(FloatAt(s, kOffsetEnds + 8)),
                               Geom_ToPixel(FloatAt(s, kOffsetEnds + 12))};
    return Straight_PixelNearSegment(first, second, h->pixel) ? 0 : 1;
  }
  return HitsTrueArc(*h, s) ? 0 : 1;
}

}  // namespace

void Arc_FamilySampleSize(SketchObject*, int32_t, int16_t* aux, int16_t* size) {
  *aux = kSampleAux;
  *size = kArcFamilySampleSize;
}

FamilySamplerFn Arc_FamilySampler(SketchObject* object, int32_t, uint8_t* familyInfo) {
  const int32_t objClass = object->objClass;
  // Clears the whole block, so that the bytes after the class word have a defined value.
  // familyInfo must have room for kFamilyInfoBytes.
  std::memset(familyInfo, 0, kFamilyInfoBytes);
  std::memcpy(familyInfo, &objClass, sizeof objClass);
  return Arc_StoreFamilySample;
}

// Advances by a full record even for a missing member, so records stay evenly spaced.
uint8_t* Arc_StoreFamilySample(SketchObject* object, const uint8_t*, uint8_t* record,
                               const double*) {
  std::memset(record, 0, kArcFamilySampleSize);
  if (!object->exists) return record + kArcFamilySampleSize;
  const ArcGeometry& g = Obj_KindRecord<ArcObject>(object)->arc;
  std::memcpy(record + kOffsetBounds, &object->bounds, sizeof object->bounds);
  record[kOffsetOrientation] = static_cast<uint8_t>(g.orientation & 0xFF);
  const bool endsDiffer =
      g.pixelStartEnd.x != g.pixelFinishEnd.x || g.pixelStartEnd.y != g.pixelFinishEnd.y;
  int32_t valid;
  if (g.orientation == kArcOrientationStraight) {
    valid = endsDiffer ? 1 : 0;
    // For a straight piece these four fields hold the x and y of the two ends, not a centre,
    // radius and angle.
    if (valid) PutFloats(record + kOffsetEnds, {g.cx, g.cy, g.radius, g.startAngle});
  } else {
    // Either condition is enough. A nearly full circle whose ends share a pixel is kept for its
    // sweep, and a sweep of 0.05 on a large radius is kept when its ends fall on different pixels.
    valid = g.finishPseudoAngle - g.startPseudoAngle > kVisibleSweep || endsDiffer ? 1 : 0;
    if (valid) {
      const int16_t circle[3] = {g.pixelCentre.x, g.pixelCentre.y, g.pixelRadius};
      std::memcpy(record + kOffsetPixelCircle, circle, sizeof circle);
      std::memcpy(record + kOffsetStartPseudo, &g.startPseudoAngle, sizeof(double));
      std::memcpy(record + kOffsetFinishPseudo, &g.finishPseudoAngle, sizeof(double));
      PutFloats(record + kOffsetArcEnds,
                {g.startEnd.x, g.startEnd.y, g.finishEnd.x, g.finishEnd.y});
      PutFloats(record + kOffsetCircle, {g.cx, g.cy, g.radius, g.startAngle, g.endAngle});
    }
  }
  // Removes the bounds and orientation written above, so a vanished arc leaves the same record as
  // a missing one.
  if (!valid) std::memset(record, 0, kArcFamilySampleSize);
  std::memcpy(record + kOffsetValid, &valid, sizeof valid);
  return record + kArcFamilySampleSize;
}

int32_t Arc_HitTestFamily(ShortPoint pixel, SketchObject*, const uint8_t* familyInfo,
                          FamilyIteratorFn iterator, void* iteratorData) {
  HitContext h{pixel, InfoClass(familyInfo)};
  return iterator(iteratorData, MemberMisses, &h) ? 0 : 1;
}
