// Families of circles and discs: the sample record, its sampler and the hit
// test over the samples.
#include "engine/kinds/circle_family.h"

#include <cstring>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"

namespace {

// Stores one compact sample per circle or disc and later looks for the first sample that a pixel
// hits. CircleFamily_GetSampler records in the family info whether the members are discs, and
// CircleFamily_HitPoint reads that flag back to choose between a filled and an outline test. The
// hit test needs just the bounds and the exists flag of each sample.
constexpr int16_t kSampleAux = 4;
constexpr int32_t kHitSlop = 4;

// Without family info the answer is 0, so members are tested as outlines.
int32_t IsDiscFamily(const uint8_t* familyInfo) {
  int32_t flag = 0;
  if (familyInfo) std::memcpy(&flag, familyInfo, sizeof flag);
  return flag;
}

// A missing member is written too, with its exists flag, so each call advances by one sample.
uint8_t* SampleCircle(SketchObject* traced, const uint8_t*, uint8_t* cursor, const double*) {
  const CircleGeometry& g = Obj_KindRecord<CircleObject>(traced)->circle;
  CircleFamilySample s;
  s.cx = static_cast<float>(g.cx);
  s.cy = static_cast<float>(g.cy);
  s.radius = static_cast<float>(g.radius);
  s.bounds = traced->bounds;
  s.exists = traced->exists;
  std::memcpy(cursor, &s, sizeof s);
  return cursor + sizeof s;
}

struct HitContext {
  ShortPoint pixel;
  int32_t discs;
  int32_t hit;
};

// Answers 0 (the walk stops) at the first member hit.
int32_t HitSample(void* context, const uint8_t* sample, int32_t) {
  auto* h = static_cast<HitContext*>(context);
  CircleFamilySample s;
  std::memcpy(&s, sample, sizeof s);
  // A member that does not exist is not there to be hit.
  if (!s.exists) return 1;
  const int32_t px = h->pixel.x;
  const int32_t py = h->pixel.y;
  const ShortRect& b = s.bounds;
  if (b.left - px >= kHitSlop || px - b.right >= kHitSlop || b.top - py >= kHitSlop ||
      py - b.bottom >= kHitSlop) {
    return 1;
  }
  // Centre and radius come from the integer bounds. Edges 80 and 121 give cx 100 and r 21, which
  // includes the extra pixel that the bounds carry on the right.
  const int32_t cx = (b.left + b.right) / 2;
  const int32_t cy = (b.top + b.bottom) / 2;
  const int64_t r = b.right - cx;
  const int64_t dx = px - cx;
  const int64_t dy = py - cy;
  const int64_t d2 = dx * dx + dy * dy;
  const int64_t outer = r + kHitSlop;
  const int64_t inner = r - kHitSlop;
  // Discs skip the inner limit, so their whole inside counts.
  if (d2 < outer * outer && (h->discs || d2 > inner * inner)) h->hit = 1;
  return h->hit ? 0 : 1;
}

}  // namespace

void CircleFamily_SampleSize(SketchObject*, int32_t, int16_t* aux, int16_t* size) {
  *aux = kSampleAux;
  *size = static_cast<int16_t>(sizeof(CircleFamilySample));
}

FamilySamplerFn CircleFamily_GetSampler(SketchObject* object, int32_t, uint8_t* familyInfo) {
  const int32_t discs = object->kind == kKindCircleInterior ? 1 : 0;
  // Family info is optional here, and the sampler is the same with or without it.
  if (familyInfo) {
    std::memset(familyInfo, 0, kFamilyInfoBytes);
    std::memcpy(familyInfo, &discs, sizeof discs);
  }
  return SampleCircle;
}

int32_t CircleFamily_HitPoint(ShortPoint pixel, SketchObject*, const uint8_t* familyInfo,
                              FamilyIteratorFn iterator, void* iteratorData) {
  // The answer is taken from hit, not from the iterator's result, so it has to start at 0.
  HitContext h{pixel, IsDiscFamily(familyInfo), 0};
  iterator(iteratorData, HitSample, &h);
  return h.hit;
}
