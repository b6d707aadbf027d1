// Families of polygon interiors: the sample record, its sampler and the hit
// test over the samples.
#include "engine/kinds/polygon_family.h"

#include <cstring>

#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"

namespace {

constexpr int16_t kSampleAux = 2;
// Vertices a member keeps: the record size is a 16-bit number of bytes.
constexpr uint32_t kMaxFamilyVertices = (0x7FFF - 4) / 4;

// A polygon lacking either array counts as having no vertices. The cap is (32767 - 4) / 4 = 8190,
// so the largest record, 4 * 8190 + 4 = 32764 bytes, still fits the signed 16-bit size.
uint32_t VertexCount(const SketchObject* object) {
  const auto* p = Obj_KindRecord<PolygonObject>(object);
  const uint32_t n = p->vertices && p->pixelVertices ? p->count : 0;
  return n < kMaxFamilyVertices ? n : kMaxFamilyVertices;
}

// A null info reads as zero vertices, which MemberMisses treats as a miss.
uint32_t InfoCount(const uint8_t* familyInfo) {
  uint32_t n = 0;
  if (familyInfo) std::memcpy(&n, familyInfo, sizeof n);
  return n < kMaxFamilyVertices ? n : kMaxFamilyVertices;
}

// The record's length follows the count in the family info, not the traced polygon. A polygon with
// another count is written as absent with zeroed vertices, so the records keep one size and the
// returned cursor lands on the next.
uint8_t* SamplePolygon(SketchObject* traced, const uint8_t* familyInfo, uint8_t* cursor,
                       const double*) {
  const uint32_t n = InfoCount(familyInfo);
  const auto* p = Obj_KindRecord<PolygonObject>(traced);
  const int32_t exists = traced->exists && VertexCount(traced) == n ? 1 : 0;
  std::memcpy(cursor, &exists, sizeof exists);
  uint8_t* vertices = cursor + sizeof exists;
  if (exists) {
    std::memcpy(vertices, p->pixelVertices, n * sizeof(ShortPoint));
  } else {
    std::memset(vertices, 0, n * sizeof(ShortPoint));
  }
  return vertices + n * sizeof(ShortPoint);
}

struct HitContext {
  ShortPoint pixel;
  uint32_t count;
};

// Answers 1 for a miss and 0 for a hit. The flag is tested before the vertices, since those of an
// absent member are zeros.
int32_t MemberMisses(void* context, const uint8_t* sample, int32_t) {
  const auto* h = static_cast<const HitContext*>(context);
  int32_t exists = 0;
  std::memcpy(&exists, sample, sizeof exists);
  if (!exists || h->count == 0) return 1;
  const auto* vertices = reinterpret_cast<const ShortPoint*>(sample + sizeof exists);
  return Poly_PixelInPolygon(h->pixel, vertices, h->count) ? 0 : 1;
}

}  // namespace

void PolyFamily_SampleSize(SketchObject* object, int32_t, int16_t* aux, int16_t* size) {
  *aux = kSampleAux;
  *size = static_cast<int16_t>(4 * VertexCount(object) + 4);
}

FamilySamplerFn PolyFamily_GetSampler(SketchObject* object, int32_t, uint8_t* familyInfo) {
  const uint32_t n = VertexCount(object);
  std::memset(familyInfo, 0, kFamilyInfoBytes);
  std::memcpy(familyInfo, &n, sizeof n);
  return SamplePolygon;
}

int32_t PolyFamily_HitPoint(ShortPoint pixel, SketchObject*, const uint8_t* familyInfo,
                            FamilyIteratorFn iterator, void* iteratorData) {
  HitContext h{pixel, InfoCount(familyInfo)};
  // A nonzero result from the iterator means that no member was hit, so it is turned round here.
  return iterator(iteratorData, MemberMisses, &h) ? 0 : 1;
}
