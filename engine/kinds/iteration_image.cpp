// Iteration rules' and images' kind slots: initialisation and release, the
// rule's kind data record, and an image's drawing, hit tests and walk over
// its samples.
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "engine/kinds/iteration.h"
#include "engine/kinds/locus_internal.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"

// Iter_TransferKindData hands over these fields as one 20-byte block starting at preImageCount, so
// their order and sizes must match IterKindImage. Only the total span is checked here: swapping
// two fields of equal size would still build, but would exchange their values.
static_assert(offsetof(IterRuleObject, seed) - offsetof(IterRuleObject, preImageCount) +
                      sizeof(uint32_t) ==
                  kIterImageBytes,
              "the kind data image is the rule's fields from the pre-image count on");

namespace {

enum : size_t {
  kRecordOldDepth = 0,
  kRecordRandom = 2,
  kRecordFinalOnly = 4,
  kRecordPreImages = 6,
  kRecordMaps = 8,
  kRecordSeed = 12,
  kRecordDepth = 16,
};

// Null both for an image without a source and for a source without family operations, so callers
// test the result before using a slot.
const LocusOps* OpsOf(SketchObject* image) {
  SketchObject* source = Obj_Parent(image, 0);
  return source ? Obj_LocusOpsOf(source) : nullptr;
}

const uint8_t* InfoOf(SketchObject* image) {
  return reinterpret_cast<const uint8_t*>(Iter_Image(image)->familyInfo);
}

// The sample size of the image's source, with its colour; 0 when the source
// cannot be traced.
uint16_t SampleSizeOf(SketchObject* image) {
  SketchObject* source = Obj_Parent(image, 0);
  const LocusOps* ops = source ? Obj_LocusOpsOf(source) : nullptr;
  if (!ops) return 0;
  int16_t aux = 0;
  int16_t size = 0;
  ops->sampleSize(source, kFamilyVariantIteration, &aux, &size);
  if (size <= 0) return 0;
  // A colour adds four bytes to each sample, so a 16-byte member of a coloured family takes 20.
  // The walks step by this size, so it has to match what was recorded.
  return static_cast<uint16_t>(size + (Iter_Image(image)->colourSamples ? 4 : 0));
}

// The leaves of the tree of map choices below the node at `start` on
// `level`, in pre-order: the samples of the last level.
struct FinalWalk {
  const uint8_t* samples;
  uint16_t size;
  int64_t count;
  uint32_t n;
  uint32_t depth;
  // Indexed by level, with the first applications at level 1; entry 0 is not used.
  const int64_t* subtree;  // samples below and at a node of each level
  FamilySampleFn callback;
  void* context;
  // Passed to the callback as the index, so leaves are numbered 0, 1, 2 and so on without gaps,
  // whatever their places in the buffer.
  int32_t visits;
};

// Recursion goes one level deeper per call, and a node's index follows from its parent's. With two
// maps and depth 2, subtree[1] is 3 and subtree[2] is 1: the node at 0 has its leaves at 1 and 2,
// the node at 3 has them at 4 and 5.
bool VisitLeaves(FinalWalk& w, int64_t start, uint32_t level) {
  if (level == w.depth) {
    // Fewer samples may be held than the full tree has. A leaf past the end is skipped and counts
    // as success, so the walk does not report a refusal by the callback.
    if (start >= w.count) return true;
    return w.callback(w.context, w.samples + static_cast<size_t>(start) * w.size, w.visits++) != 0;
  }
  for (uint32_t c = 0; c < w.n; ++c) {
    // The 1 steps over the node's own sample, which comes before its children in pre-order.
    if (!VisitLeaves(w, start + 1 + c * w.subtree[level + 1], level + 1)) return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------- queries

uint16_t Iter_LeadOffset(const SketchObject* rule) {
  return rule->type == kTypeIterationRuleWithDepth ? 1 : 0;
}

uint32_t Iter_FirstDependant(const SketchObject* rule) {
  const IterRuleObject* r = Obj_KindRecord<IterRuleObject>(rule);
  // Widened before multiplying: two 16-bit counts can give nearly 2^32, which still fits. With a
  // depth value, 2 pre-images and 3 maps the result is 1 + 2 * 4 = 9.
  return Iter_LeadOffset(rule) + uint32_t{r->preImageCount} * (uint32_t{r->mapCount} + 1);
}

int32_t Iter_IsSingleMapPointImage(SketchObject* object) {
  if (!object || object->kind != kKindIterImage) return 0;
  SketchObject* source = Obj_Parent(object, 0);
  SketchObject* rule = Obj_Parent(object, 1);
  if (!source || !rule || rule->kind != kKindIterRule) return 0;
  return source->kind == kKindPoint && Iter_Rule(rule)->mapCount == 1 ? 1 : 0;
}

int32_t Iter_ParentClass(const SketchObject* object, int32_t index) {
  const IterRuleObject* r = Obj_KindRecord<IterRuleObject>(object);
  const int32_t lead = Iter_LeadOffset(object);
  if (lead == 1 && index == 0) return kClassValue;
  // Negative indices are caught by the first test, before the cast would turn them into large
  // unsigned ones.
  if (index < lead || r->preImageCount == 0 ||
      static_cast<uint32_t>(index) >= Iter_FirstDependant(object)) {
    return kClassAny;
  }
  // The class follows the parent now in place: a point demands a point, and anything else, a
  // missing parent included, demands a value.
  const SketchObject* at = Obj_Parent(object, static_cast<uint32_t>(index));
  return at && at->kind == kKindPoint ? kClassPoint : kClassValue;
}

// ---------------------------------------------------------- the rule's slots

int32_t Iter_InitRule(SketchObject* object, void* kindData) {
  if (!object) return 1;
  IterRuleObject* r = Iter_Rule(object);
  IterKindImage image{};
  if (kindData) std::memcpy(&image, kindData, sizeof image);
  r->preImageCount = image.preImageCount;
  r->mapCount = image.mapCount;
  r->finalOnly = image.finalOnly ? 1 : 0;
  r->randomPositions = image.randomPositions ? 1 : 0;
  r->seed = image.seed;
  // The depth is bounded before the count is taken from it. Iter_ImageCount saturates at
  // INT64_MAX, which would not survive the narrowing to 32 bits below.
  r->depth = Iter_BoundDepth(image.depth, r->mapCount);
  r->imageCount = static_cast<int32_t>(Iter_ImageCount(r->depth, r->mapCount));
  r->randomBuffer = nullptr;
  r->randomSize = 0;
  return 1;
}

void Iter_DestroyRule(SketchObject* object) {
  IterRuleObject* r = Iter_Rule(object);
  Mem_Free(r->randomBuffer);
  r->randomBuffer = nullptr;
  r->randomSize = 0;
}

ErrorCode Iter_ConvertKindRecord(void* destination, const void* source, int32_t direction,
                                 const RecSide*) {
  // Both directions go through this local copy, so neither buffer needs to be aligned for the
  // struct, and the destination is written only after the source has been read.
  IterKindImage image{};
  if (direction == kRecStore) {
    std::memcpy(&image, source, sizeof image);
    auto* b = static_cast<uint8_t*>(destination);
    std::memset(b, 0, kIterRecordBytes);
    Codec_PutU16(b + kRecordRandom, image.randomPositions ? 1 : 0);
    Codec_PutU16(b + kRecordFinalOnly, image.finalOnly ? 1 : 0);
    Codec_PutU16(b + kRecordPreImages, image.preImageCount);
    Codec_PutU16(b + kRecordMaps, image.mapCount);
    Codec_PutU32(b + kRecordSeed, image.seed);
    Codec_PutU32(b + kRecordDepth, image.depth);
    return kErrNone;
  }
  const auto* b = static_cast<const uint8_t*>(source);
  image.randomPositions = Codec_GetU16(b + kRecordRandom) ? 1 : 0;
  image.finalOnly = Codec_GetU16(b + kRecordFinalOnly) ? 1 : 0;
  image.preImageCount = Codec_GetU16(b + kRecordPreImages);
  image.mapCount = Codec_GetU16(b + kRecordMaps);
  image.seed = Codec_GetU32(b + kRecordSeed);
  image.depth = Codec_GetU32(b + kRecordDepth);
  // A record with 5 at offset 0 and a zero 32-bit depth reads as depth 5. This has to come before
  // the bounding, so that the older field is limited too.
  if (image.depth == 0) image.depth = Codec_GetU16(b + kRecordOldDepth);
  // A file asking for more images than any rule may have reads with the
  // deepest depth that fits, never with a count that wrapped.
  image.depth = Iter_BoundDepth(image.depth, image.mapCount);
  std::memcpy(destination, &image, sizeof image);
  return kErrNone;
}

int32_t Iter_TransferKindData(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, kIterRecordBytes, kIterRecordBytes)) return status;
  // Merged rather than assigned, so a warning from the length check is not lost when the transfer
  // itself succeeds.
  Rec_KeepWorstStatus(
      &status, Obj_TransferKindBlock(transfer, offsetof(IterRuleObject, preImageCount),
                                     kIterRecordBytes, kIterImageBytes, Iter_ConvertKindRecord));
  return status;
}

// ---------------------------------------------------------- the image's slots

int32_t IterImage_Init(SketchObject* object, void*) {
  if (!object) return 1;
  IterImageObject* image = Iter_Image(object);
  SketchObject* source = Obj_Parent(object, 0);
  SketchObject* rule = Obj_Parent(object, 1);
  image->samples = nullptr;
  image->sampler = nullptr;
  image->cursor = nullptr;
  image->fresh = 0;
  image->collectedExists = 0;
  image->collectedBounds = kShortRectEmpty;
  image->colourSamples = source && source->type == kTypeParametricColour ? 1 : 0;
  // SampleSizeOf reads colourSamples, so that field must be set first; otherwise the four colour
  // bytes would be missing from the size.
  image->sampleSize = SampleSizeOf(object);
  // The count comes from Iter_InitRule, so the rule must be initialised before its images.
  const int32_t count = rule && rule->kind == kKindIterRule ? Iter_Rule(rule)->imageCount : 0;
  image->sampleCount = count;
  Sketch* sketch = g_CurrentSketch;
  const int32_t activity = sketch ? sketch->activity : kSketchActivityNormal;
  if (activity == kSketchActivityReading2 || activity == kSketchActivityToolBuild1 ||
      activity == kSketchActivityToolBuild2 || image->sampleSize == 0) {
    image->sampleCount = 0;
    return 1;
  }
  // An image without a buffer records nothing, but exists.
  image->sampleCount = 0;
  Iter_AllocImageBuffer(object, count);
  return 1;
}

void IterImage_Destroy(SketchObject* object) {
  IterImageObject* image = Iter_Image(object);
  Mem_Free(image->samples);
  image->samples = nullptr;
  // Zeroed together with the pointer, so a later walk sees an empty image.
  image->sampleCount = 0;
}

int32_t IterImage_IterateSamples(void* data, FamilySampleFn callback, void* context) {
  auto* object = static_cast<SketchObject*>(data);
  const IterImageObject* image = Iter_Image(object);
  // Nothing to visit counts as success: the answer is 0 only when a callback refused, which also
  // ends the walk at once.
  if (!image->samples || image->sampleCount <= 0 || image->sampleSize == 0) return 1;
  SketchObject* ruleObject = Obj_Parent(object, 1);
  const IterRuleObject* r =
      ruleObject && ruleObject->kind == kKindIterRule ? Iter_Rule(ruleObject) : nullptr;
  const uint16_t size = image->sampleSize;
  const int64_t count = image->sampleCount;
  // An image whose rule is missing or of another kind has no final-only setting to follow, so all
  // its samples are visited.
  if (!r || !r->finalOnly) {
    for (int32_t i = 0; i < image->sampleCount; ++i) {
      if (!callback(context, image->samples + static_cast<size_t>(i) * size, i)) return 0;
    }
    return 1;
  }
  // One map gives a chain, so the last sample held is the deepest: with 5 samples it is the one at
  // index 4, handed over as visit 0.
  if (r->mapCount <= 1 || r->depth == 0) {
    return callback(context, image->samples + static_cast<size_t>(count - 1) * size, 0) ? 1 : 0;
  }
  // The samples of the last level, in the order of the tree of map choices.
  const uint32_t depth = r->depth > kIterMaxMultiMapDepth ? kIterMaxMultiMapDepth : r->depth;
  int64_t subtree[kIterMaxMultiMapDepth + 2] = {};
  subtree[depth] = 1;
  // Filled from the leaves upward, each node counting itself and its children. Two maps and depth
  // 3 give 1, 3 and 7 for levels 3, 2 and 1.
  for (uint32_t level = depth; level > 1; --level) {
    subtree[level - 1] = 1 + static_cast<int64_t>(r->mapCount) * subtree[level];
  }
  FinalWalk w{image->samples, size, count, r->mapCount, depth, subtree, callback, context, 0};
  for (uint32_t c = 0; c < w.n; ++c) {
    // The root is the unmapped state and has no sample, so no 1 is added here: with subtree[1] = 7
    // the two first-level nodes lie at 0 and 7.
    if (!VisitLeaves(w, c * subtree[1], 1)) return 0;
  }
  return 1;
}

void IterImage_DrawFamily(ViewContext* context, SketchObject* object, int32_t which) {
  // Cleared before the early returns, so even an image that draws nothing stops being fresh and
  // can be tested by IterImage_HitPoint.
  Iter_Image(object)->fresh = 0;
  const LocusOps* ops = OpsOf(object);
  if (!ops || !Iter_Image(object)->samples) return;
  auto slot = which == 0 ? ops->draw : which == 1 ? ops->highlight : ops->print;
  if (!slot) return;
  slot(context, object, InfoOf(object), IterImage_IterateSamples, object);
}

void IterImage_Draw(ViewContext* context, SketchObject* object) {
  IterImage_DrawFamily(context, object, 0);
}

void IterImage_DrawSelected(ViewContext* context, SketchObject* object) {
  IterImage_DrawFamily(context, object, 1);
}

void IterImage_DrawForPrint(ViewContext* context, SketchObject* object) {
  SketchObject* rule = Obj_Parent(object, 1);
  // Sampled again, the members lie in print space (as a locus's do).
  if (rule) Locus_RecomputeObject(rule, 0);
  // Must follow the rule's recompute, because the image's own compute takes over what the rule
  // collected.
  Locus_RecomputeObject(object, 0);
  IterImage_DrawFamily(context, object, 2);
}

int32_t IterImage_HitPoint(ShortPoint pixel, SketchObject* object) {
  IterImageObject* image = Iter_Image(object);
  // Until a draw or a rectangle test has cleared the flag, the image cannot be hit by a point.
  if (image->fresh) return 0;
  const LocusOps* ops = OpsOf(object);
  if (!ops || !ops->hitPoint || !image->samples) return 0;
  return ops->hitPoint(pixel, object, InfoOf(object), IterImage_IterateSamples, object);
}

int32_t IterImage_HitRect(const ShortRect* rect, SketchObject* object) {
  Iter_Image(object)->fresh = 0;
  const LocusOps* ops = OpsOf(object);
  if (ops && ops->hitRect && Iter_Image(object)->samples) {
    return ops->hitRect(rect, object, InfoOf(object), IterImage_IterateSamples, object);
  }
  // Without samples or a hit routine the object's bounds decide, whereas the point test answers 0
  // in that case.
  return Geom_RectContains(&object->bounds, rect) ? 1 : 0;
}
