// Iteration rules (object kind 14) and iteration images (kind 15). A rule
// holds pre-images, one or more maps (one image per pre-image) and a depth;
// its compute applies the maps again and again, depth first, recomputing the
// construction between pre-images and images each time, and every image
// child records one member of its source's family per application, exactly
// as a locus does (engine/model/locus_ops.h, the compact variant).
//
// Rules:
// - Parents of a rule: [0] the depth value (rule with depth only), then the
//   m pre-images, then n blocks of m images (block j: the images under map j
//   of pre-images 1..m), then the dependants in construction order. Parents
//   of an image: [0] its source, [1] the rule.
// - Image counts are counted in 64 bits and saturate; the count is bounded
//   by the maximum-iteration-samples preference (and, with two or more maps,
//   the depth by kIterMaxMultiMapDepth), so no buffer is sized from a
//   wrapped count, whatever a file asks for.
// - A sampler never writes past its image's buffer: an image without a
//   buffer, or whose buffer is smaller than the count, records no more.
// - Every compute puts the pre-images back and recomputes the dependants
//   once more, so the construction shows its own state afterwards.
// - A transformed image among the dependants whose other sources no
//   application changes has its parameters built once per compute; every
//   application gives what its own compute would.
// - Samples of each image lie in depth-first pre-order of the tree of map
//   choices: for two maps and depth 2, (1), (1,1), (1,2), (2), (2,1), (2,2).
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "engine/base/geom.h"
#include "engine/model/kind_records.h"
#include "engine/model/locus_ops.h"

struct SketchObject;
struct ViewContext;

// A rule with two or more maps goes no deeper than this.
constexpr uint32_t kIterMaxMultiMapDepth = 20;

// ---------------------------------------------------------- kind data record

// Record 2314, little-endian, 24 bytes:
//   offset  size  field
//   0       2     0 when written; read as the depth when the 32-bit depth is 0
//   2       2     random positions (nonzero: 1)
//   4       2     final only (nonzero: 1)
//   6       2     pre-image count m
//   8       2     map count n
//   10      2     0
//   12      4     seed
//   16      4     depth
//   20      4     0
// In memory (the kind data image, and the object from
// IterRuleObject::preImageCount on), 20 bytes: m, n (16 bits), depth, final
// only, random positions, seed (32 bits).
constexpr uint32_t kIterRecordBytes = 24;
constexpr uint32_t kIterImageBytes = 20;

struct IterKindImage {
  uint16_t preImageCount;
  uint16_t mapCount;
  uint32_t depth;
  int32_t finalOnly;
  int32_t randomPositions;
  uint32_t seed;
};
static_assert(sizeof(IterKindImage) == kIterImageBytes);

ErrorCode Iter_ConvertKindRecord(void* destination, const void* source, int32_t direction,
                                 const RecSide* recordSide);
// Slot 15: shorter than 24 bytes is damage, longer a warning.
int32_t Iter_TransferKindData(RecordTransfer* transfer);

// ---------------------------------------------------------- counts and depths

// D for one map, else n + n^2 + ... + n^D; INT64_MAX when that does not fit.
int64_t Iter_ImageCount(uint32_t depth, uint32_t maps);
// The largest count any rule gets: the maximum-iteration-samples preference,
// at least 1.
int64_t Iter_MaxImages();
// The depth a value asks for with n maps: 0 when it does not exist or is no
// finite non-negative number; else truncated, within the preference and,
// with two or more maps, within kIterMaxMultiMapDepth.
uint32_t Iter_DepthFromValue(SketchObject* value, uint32_t maps);
// The deepest depth not above *depth whose count fits the preference (at
// least 1 when *depth is): what a rule read from any source is given.
uint32_t Iter_BoundDepth(uint32_t depth, uint32_t maps);
// Lowers *depth until the count fits and every image buffer could be sized;
// stores the depth and count in the rule. 1 when *depth was kept.
int32_t Iter_LimitDepth(SketchObject* rule, uint32_t* depth);
// A buffer for count samples of the image's source; 1 on success.
int32_t Iter_AllocImageBuffer(SketchObject* image, int64_t count);

// ---------------------------------------------------------- kind slots

int32_t Iter_InitRule(SketchObject* object, void* kindData);
void Iter_DestroyRule(SketchObject* object);
// The class each parent index must have (the variable parent rule).
int32_t Iter_ParentClass(const SketchObject* object, int32_t index);

int32_t IterImage_Init(SketchObject* object, void* kindData);
void IterImage_Destroy(SketchObject* object);
void IterImage_Draw(ViewContext* context, SketchObject* object);
void IterImage_DrawSelected(ViewContext* context, SketchObject* object);
void IterImage_DrawForPrint(ViewContext* context, SketchObject* object);
// which: 0 draw, 1 highlight, 2 print; clears the fresh flag.
void IterImage_DrawFamily(ViewContext* context, SketchObject* object, int32_t which);
int32_t IterImage_HitPoint(ShortPoint pixel, SketchObject* object);
int32_t IterImage_HitRect(const ShortRect* rect, SketchObject* object);
// The walk over an image's samples handed to the family routines: all of
// them in order, or with final only the last level's (a running visit
// number as index). 1 when every call answered nonzero.
int32_t IterImage_IterateSamples(void* image, FamilySampleFn callback, void* context);

// ---------------------------------------------------------- computes

// Construction type 16, and 17 (the depth from parent 0 first).
void Iter_Compute(SketchObject* rule, SketchObject** parents);
void Iter_ComputeByValue(SketchObject* rule, SketchObject** parents);
// Construction type 18: takes over what the rule collected.
void IterImage_Compute(SketchObject* image, SketchObject** parents);

// 1 when a pre-image copied in order would be overwritten before it is read
// (an image of map j, other than the first, is an earlier pre-image).
int32_t Iter_MapNeedsStaging(SketchObject* rule, uint32_t map);

// The state of a point or value object that an application changes.
struct IterSavedValue {
  int32_t exists;
  int32_t valid;
  double a;
  double b;
};
static_assert(sizeof(IterSavedValue) == 24);
void Iter_SaveValue(const SketchObject* object, IterSavedValue* saved);
void Iter_RestoreValue(const IterSavedValue* saved, SketchObject* object);

// Operations of Iter_RandomData over the points on paths among the images.
enum : int32_t {
  kIterRandomSize = 0,     // answers the bytes of their stored parameters
  kIterRandomSave = 1,     // into the rule's random buffer
  kIterRandomScatter = 2,  // each to a random place on its path
  kIterRandomRestore = 3,  // back from the buffer
  kIterRandomOpCount = 4,
};
int32_t Iter_RandomData(SketchObject* rule, int32_t operation);

// ---------------------------------------------------------- queries

inline IterRuleObject* Iter_Rule(SketchObject* object) {
  return Obj_KindRecord<IterRuleObject>(object);
}
inline IterImageObject* Iter_Image(SketchObject* object) {
  return Obj_KindRecord<IterImageObject>(object);
}
// Index of the first pre-image among the rule's parents (1 with a depth
// value), and of the first dependant.
uint16_t Iter_LeadOffset(const SketchObject* rule);
// The first dependant's index may lie past the parents of a damaged rule.
uint32_t Iter_FirstDependant(const SketchObject* rule);
// 1 when the object is an iteration image of a point under a single map.
int32_t Iter_IsSingleMapPointImage(SketchObject* object);
