// Families of points: the sample records of loci and iteration images, their
// samplers, and the hit tests over a family.
#include "engine/kinds/point_family.h"

#include <cstring>

#include "engine/base/print_transform.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"

namespace {

constexpr double kSampleLimit = 30000;

// The point's position in print space, in place, while printing.
void MapForPrint(PointObject* p) {
  if (!Print_IsPrinting()) return;
  p->x = (p->x + g_PrintOriginX) * g_PrintScale;
  p->y = (p->y + g_PrintOriginY) * g_PrintScale;
}

bool InRange(double v) {
  return v > -kSampleLimit && v < kSampleLimit;
}

uint8_t* SampleForLocus(SketchObject* traced, const uint8_t*, uint8_t* cursor,
                        const double* parameter) {
  auto* p = Obj_KindRecord<PointObject>(traced);
  LocusSample s{};
  int32_t state = traced->exists ? kSampleRunStart : kSampleUndefined;
  if (state != kSampleUndefined) {
    MapForPrint(p);
    if (!InRange(p->x) || !InRange(p->y)) state = kSampleUndefined;
  }
  // An undefined sample keeps the point's last position: nothing reads it as
  // a place on the curve, and the buffer stays the same from one compute to
  // the next.
  s.x = static_cast<float>(p->x);
  s.y = static_cast<float>(p->y);
  s.parameter = parameter ? *parameter : 0;
  s.state = state;
  std::memcpy(cursor, &s, sizeof s);
  return cursor + sizeof s;
}

uint8_t* SampleForIteration(SketchObject* traced, const uint8_t*, uint8_t* cursor, const double*) {
  auto* p = Obj_KindRecord<PointObject>(traced);
  PointFamilySample s{};
  s.exists = traced->exists ? 1 : 0;
  if (s.exists) {
    MapForPrint(p);
    s.x = static_cast<float>(p->x);
    s.y = static_cast<float>(p->y);
  }
  std::memcpy(cursor, &s, sizeof s);
  return cursor + sizeof s;
}

// A member as the hit tests read it: its pixel and whether (and how) it
// is there.
struct Member {
  ShortPoint pixel;
  int32_t state;  // kSample*; an iteration image's existing member reads as a run start
};

Member ReadMember(const uint8_t* sample, bool compact) {
  float xy[2];
  std::memcpy(xy, sample, sizeof xy);
  int32_t state = 0;
  if (compact) {
    std::memcpy(&state, sample + offsetof(PointFamilySample, exists), sizeof state);
    state = state ? kSampleRunStart : kSampleUndefined;
  } else {
    std::memcpy(&state, sample + offsetof(LocusSample, state), sizeof state);
  }
  return {{Geom_ToPixel(xy[0]), Geom_ToPixel(xy[1])}, state};
}

struct HitWalk {
  ShortPoint pixel;
  const ShortRect* rect;  // null: the pixel is tested
  bool compact;           // iteration image samples
  bool curve;             // joined samples are pieces of a curve
  bool havePrevious;
  ShortPoint previous;
};

bool InBox(ShortPoint centre, ShortPoint pixel) {
  const int32_t r = kPointRadius;
  return pixel.x >= centre.x - r && pixel.x <= centre.x + r + 1 && pixel.y >= centre.y - r &&
         pixel.y <= centre.y + r + 1;
}

bool Near(ShortPoint centre, ShortPoint pixel) {
  const int32_t dx = pixel.x - centre.x;
  const int32_t dy = pixel.y - centre.y;
  return dx >= -kPointRadius && dx <= kPointRadius && dy >= -kPointRadius && dy <= kPointRadius;
}

bool HitsMember(HitWalk* w, const Member& m) {
  if (m.state == kSampleUndefined) {
    w->havePrevious = false;
    return false;
  }
  bool hit;
  if (!w->curve) {
    hit = w->rect ? Geom_PointInRect(&m.pixel, w->rect) != 0 : InBox(m.pixel, w->pixel);
  } else if (m.state == kSampleJoined && w->havePrevious) {
    if (w->rect) {
      hit = Geom_SegmentTouchesRect(w->rect, w->previous, m.pixel) != 0;
    } else {
      const bool same = w->previous.x == m.pixel.x && w->previous.y == m.pixel.y;
      hit = !same && Straight_PixelNearSegment(w->previous, m.pixel, w->pixel) != 0;
    }
  } else {
    // The first sample of a piece.
    hit = w->rect ? Geom_PointInRect(&m.pixel, w->rect) != 0 : Near(m.pixel, w->pixel);
  }
  w->previous = m.pixel;
  w->havePrevious = true;
  return hit;
}

int32_t MemberMisses(void* context, const uint8_t* sample, int32_t) {
  auto* w = static_cast<HitWalk*>(context);
  return HitsMember(w, ReadMember(sample, w->compact)) ? 0 : 1;
}

HitWalk WalkFor(const SketchObject* owner) {
  HitWalk w{};
  w.compact = owner && owner->kind == kKindIterImage;
  w.curve =
      owner && owner->kind == kKindLocus && !Obj_KindRecord<LocusObject>(owner)->drawnAsPoints;
  return w;
}

}  // namespace

void PointFamily_SampleSize(SketchObject*, int32_t variant, int16_t* aux, int16_t* size) {
  *aux = 0;
  *size = variant == kFamilyVariantIteration ? static_cast<int16_t>(sizeof(PointFamilySample))
                                             : static_cast<int16_t>(sizeof(LocusSample));
}

FamilySamplerFn PointFamily_GetSampler(SketchObject*, int32_t variant, uint8_t*) {
  if (variant == kFamilyVariantLocus) return SampleForLocus;
  if (variant == kFamilyVariantIteration) return SampleForIteration;
  return nullptr;
}

int32_t PointFamily_HitPoint(ShortPoint pixel, SketchObject* owner, const uint8_t*,
                             FamilyIteratorFn iterator, void* iteratorData) {
  HitWalk w = WalkFor(owner);
  w.pixel = pixel;
  return iterator(iteratorData, MemberMisses, &w) ? 0 : 1;
}

int32_t PointFamily_HitRect(const ShortRect* rect, SketchObject* owner, const uint8_t*,
                            FamilyIteratorFn iterator, void* iteratorData) {
  HitWalk w = WalkFor(owner);
  w.rect = rect;
  return iterator(iteratorData, MemberMisses, &w) ? 0 : 1;
}
