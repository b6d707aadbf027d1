// Iteration rules: counts and depth limits, the depth-first application of
// the maps with its value stack, the random positions of points on paths,
// and the images' sampling during a rule's compute.
#include "engine/kinds/iteration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/base/rand.h"
#include "engine/kinds/locus_internal.h"
#include "engine/kinds/point.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/path_class.h"
#include "measure/table.h"
#include "text/labels.h"

namespace {

// Consecutive failures to size the buffers after which the depth drops to 2
// at once rather than level by level.
constexpr int32_t kFailuresBeforeShallow = 2;
constexpr uint32_t kShallowDepth = 2;

int32_t g_DepthFailures = 0;

bool IsValueKind(int32_t kind) {
  return kind == kKindMeasurement || kind == kKindCalculation;
}

// An image child as the applications record it.
struct ImageWork {
  SketchObject* child;
  IterImageObject* image;
  SketchObject* source;
  FamilySamplerFn sampler;  // null: records nothing
  uint8_t* cursor;
  uint8_t* end;
  bool secondExtent;
};

// How an application recomputes one dependant. A transformed image whose
// sources other than its pre-image stay as they are for the whole compute
// (none of them a pre-image, a map image or a dependant) has the same
// parameters at every application: they are built once, and each
// application only maps the pre-image, as its compute would.
enum : uint8_t {
  kStepGeneric = 0,    // the dependant's own compute
  kStepMap = 1,        // the mapping with the parameters built once
  kStepUndefined = 2,  // its compute would find it undefined
};
struct DependantStep {
  SketchObject* object;
  SketchObject* preImage;
  KindMapFn map;
  PointMappingFn operation;
  XformParams params;
  uint8_t mode;
  bool needsParents;
  bool sourcesExist;  // every parent but the pre-image exists
};

// Everything one compute of a rule works with.
struct Apply {
  SketchObject* rule;
  SketchObject** pre;     // the m pre-images
  SketchObject** images;  // n blocks of m
  SketchObject** dependants;
  uint16_t dependantCount;
  SketchObject** children;
  uint16_t childCount;
  uint16_t m;
  uint16_t n;
  uint32_t depth;
  IterSavedValue* stack;
  bool random;
  int64_t counter;
  ImageWork* work;  // the image children
  uint16_t workCount;
  DependantStep* steps;  // one per dependant; null: each by its own compute
};

SketchObject* ImageOf(const Apply& a, uint32_t map, uint32_t i) {
  return a.images[static_cast<size_t>(map - 1) * a.m + i];
}

// The address just past the image's buffer.
uint8_t* BufferEnd(IterImageObject* image) {
  return image->samples + static_cast<size_t>(image->sampleCount) * image->sampleSize;
}

void AddShown(ShortRect* rect, SketchObject* source) {
  if (!Geom_RectIsEmpty(&source->bounds)) Geom_RectUnion(&source->bounds, rect);
  ShortRect label;
  if (source->label.shown && Label_GetRect(source, &label) && !Geom_RectIsEmpty(&label)) {
    Geom_RectUnion(&label, rect);
  }
}

// Iteration tables are filled only by an iteration that is not itself
// sampled (a locus of an iteration leaves them alone).
bool FillsTables() {
  return Obj_SampleDepth < 2;
}

// What every image child takes of its source after one application, and
// the row of each iteration table for this step.
void Collect(Apply& a, uint32_t level) {
  if (FillsTables()) {
    for (uint16_t c = 0; c < a.childCount; ++c) {
      if (a.children[c]->type == kTypeIterationTable) {
        Table_SetIterationRow(a.children[c], static_cast<int32_t>(a.counter + 1),
                              static_cast<int32_t>(level + 1));
      }
    }
  }
  for (uint16_t c = 0; c < a.workCount; ++c) {
    ImageWork& w = a.work[c];
    SketchObject* source = w.source;
    if (source->exists) {
      w.image->collectedExists = 1;
      AddShown(&w.image->collectedBounds, source);
      if (w.secondExtent) Geom_RectUnion(&source->secondExtent, &w.child->secondExtent);
    }
    // The cursor never runs past the buffer, whatever the count says.
    if (!w.sampler || w.end - w.cursor < w.image->sampleSize) continue;
    const double parameter = static_cast<double>(a.counter);
    uint8_t* next = w.sampler(source, reinterpret_cast<const uint8_t*>(w.image->familyInfo),
                              w.cursor, &parameter);
    if (w.image->colourSamples) {
      std::memcpy(next, &source->colour, sizeof source->colour);
      next += sizeof source->colour;
    }
    w.cursor = next;
  }
}

// Pre-image i receives the state of the image; a kind without a copy slot
// takes the saved value.
void CopyInto(SketchObject* image, SketchObject* pre) {
  KindCopyFn copy = ObjectKindTable[pre->kind].copy;
  // A point's pixel bounds follow when it is put back after the compute.
  if (copy && image->kind == pre->kind) {
    copy(image, pre);
    return;
  }
  IterSavedValue v;
  Iter_SaveValue(image, &v);
  Iter_RestoreValue(&v, pre);
}

// What Locus_RecomputeObject does for the dependant, with the parameters
// of a transformed image taken from its step.
void RunStep(DependantStep& step) {
  if (step.mode == kStepGeneric) {
    Locus_RecomputeObject(step.object, 0);
    return;
  }
  SketchObject* o = step.object;
  const int32_t exists = !step.needsParents || (step.sourcesExist && step.preImage->exists);
  o->exists = exists;
  if (!exists) return;
  if (step.mode == kStepUndefined) {
    o->exists = 0;
    return;
  }
  step.map(step.preImage, o, &step.params, step.operation);
}

// Kinds whose compute moves other objects and puts them back.
bool MovesOthers(const SketchObject* o) {
  return o->kind == kKindLocus || o->kind == kKindIterRule || o->kind == kKindTable;
}

// The step of one dependant; `changing` (sorted) holds every object an
// application changes.
DependantStep StepOf(SketchObject* o, SketchObject* const* changing, size_t changingCount) {
  DependantStep step{};
  step.object = o;
  step.mode = kStepGeneric;
  if (o->givenIndex != -1 || o->type < 0 || o->type >= kCTypeCount) return step;
  const ConstructionType& type = ConstructionTypeTable[o->type];
  const XformVariant* variant = Xform_VariantOf(o);
  if (type.compute != Xform_ComputeImage || !variant || (variant->sources & kXformSrcQuarterTurn)) {
    return step;
  }
  uint16_t count = 0;
  SketchObject** parents = Obj_Parents(o, &count);
  if (count < 1 || !parents[0]) return step;
  step.sourcesExist = true;
  for (uint16_t i = 1; i < count; ++i) {
    if (!parents[i] || std::binary_search(changing, changing + changingCount, parents[i])) {
      return step;
    }
    if (!parents[i]->exists) step.sourcesExist = false;
  }
  SketchObject* pre = parents[0];
  step.preImage = pre;
  step.needsParents = (type.flags & kCTypeNeedsParents) != 0;
  const bool mappable = pre->kind >= 0 && pre->kind < kKindCount &&
                        ObjectKindTable[pre->kind].imageKind == o->kind &&
                        ObjectKindTable[o->kind].map != nullptr;
  if (!mappable || !Xform_BuildParams(o, parents, &step.params)) {
    step.mode = kStepUndefined;
    return step;
  }
  step.map = ObjectKindTable[o->kind].map;
  step.operation = XformOpTable[variant->operation];
  step.mode = kStepMap;
  return step;
}

// The steps of the dependants, or null (each then runs its own compute):
// without memory, or when a dependant moves other objects itself.
DependantStep* MakeSteps(const Apply& a) {
  if (a.dependantCount == 0) return nullptr;
  for (uint16_t d = 0; d < a.dependantCount; ++d) {
    if (MovesOthers(a.dependants[d])) return nullptr;
  }
  const size_t changingCount = static_cast<size_t>(a.m) * (a.n + 1) + a.dependantCount;
  auto* changing =
      static_cast<SketchObject**>(Mem_Alloc(changingCount * sizeof(SketchObject*), kMemNoReserve));
  auto* steps = static_cast<DependantStep*>(
      Mem_Alloc(a.dependantCount * sizeof(DependantStep), kMemNoReserve));
  if (!changing || !steps) {
    Mem_Free(changing);
    Mem_Free(steps);
    return nullptr;
  }
  size_t k = 0;
  for (uint32_t i = 0; i < static_cast<uint32_t>(a.m) * (a.n + 1); ++i) changing[k++] = a.pre[i];
  for (uint16_t d = 0; d < a.dependantCount; ++d) changing[k++] = a.dependants[d];
  std::sort(changing, changing + changingCount);
  for (uint16_t d = 0; d < a.dependantCount; ++d) {
    steps[d] = StepOf(a.dependants[d], changing, changingCount);
  }
  Mem_Free(changing);
  return steps;
}

void ApplyMap(Apply& a, uint32_t map, bool staging, uint32_t level) {
  if (staging) {
    IterSavedValue* staged = a.stack + a.m;
    for (uint16_t i = 0; i < a.m; ++i) Iter_SaveValue(ImageOf(a, map, i), &staged[i]);
    for (uint16_t i = 0; i < a.m; ++i) Iter_RestoreValue(&staged[i], a.pre[i]);
  } else {
    for (uint16_t i = 0; i < a.m; ++i) CopyInto(ImageOf(a, map, i), a.pre[i]);
  }
  if (a.random) Iter_RandomData(a.rule, kIterRandomScatter);
  if (a.steps) {
    for (uint16_t d = 0; d < a.dependantCount; ++d) RunStep(a.steps[d]);
  } else {
    for (uint16_t d = 0; d < a.dependantCount; ++d) Locus_RecomputeObject(a.dependants[d], 0);
  }
  Collect(a, level);
  ++a.counter;
}

IterSavedValue* LevelBlock(const Apply& a, uint32_t level) {
  return a.stack + (static_cast<size_t>(a.n - 1) * level + 2) * a.m;
}

void ApplyLevel(Apply& a, uint32_t level) {
  if (a.n == 1) {
    const bool staging = Iter_MapNeedsStaging(a.rule, 1) != 0;
    for (uint32_t l = level; l < a.depth; ++l) ApplyMap(a, 1, staging, l);
    return;
  }
  // The subtree of each map changes the images of the later maps.
  IterSavedValue* block = LevelBlock(a, level);
  for (uint32_t j = 2; j <= a.n; ++j) {
    for (uint16_t i = 0; i < a.m; ++i) {
      Iter_SaveValue(ImageOf(a, j, i), &block[static_cast<size_t>(j - 2) * a.m + i]);
    }
  }
  for (uint32_t j = 1; j <= a.n; ++j) {
    if (j > 1) {
      for (uint16_t i = 0; i < a.m; ++i) {
        Iter_RestoreValue(&block[static_cast<size_t>(j - 2) * a.m + i], ImageOf(a, j, i));
      }
    }
    ApplyMap(a, j, Iter_MapNeedsStaging(a.rule, j) != 0, level);
    if (level + 1 < a.depth) ApplyLevel(a, level + 1);
  }
}

// The points on paths among the map images, and their stored words.
template <typename Visit>
void ForEachPointOnPath(SketchObject* rule, Visit visit) {
  const IterRuleObject* r = Iter_Rule(rule);
  const uint16_t first = static_cast<uint16_t>(Iter_LeadOffset(rule) + r->preImageCount);
  const uint32_t count = static_cast<uint32_t>(r->preImageCount) * r->mapCount;
  for (uint32_t k = 0; k < count; ++k) {
    SketchObject* o = Obj_Parent(rule, first + k);
    if (!o || o->type != kTypePointOnPath) continue;
    SketchObject* path = Obj_Parent(o, 0);
    const PathClass* pc = path ? Point_PathClassOf(path) : nullptr;
    if (!pc) continue;
    uint16_t words = 0;
    ObjList_GetCount(o->data, &words);
    if (words > pc->storedWords) words = static_cast<uint16_t>(pc->storedWords);
    visit(o, path, pc, words);
  }
}

}  // namespace

// ---------------------------------------------------------- counts and depths

int64_t Iter_ImageCount(uint32_t depth, uint32_t maps) {
  if (maps <= 1) return depth;
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  int64_t total = 0;
  int64_t power = 1;
  for (uint32_t level = 0; level < depth; ++level) {
    if (power > kMax / maps) return kMax;
    power *= maps;
    if (total > kMax - power) return kMax;
    total += power;
  }
  return total;
}

int64_t Iter_MaxImages() {
  return g_Prefs.maxIterationSamples > 0 ? g_Prefs.maxIterationSamples : 1;
}

uint32_t Iter_BoundDepth(uint32_t depth, uint32_t maps) {
  if (maps >= 2 && depth > kIterMaxMultiMapDepth) depth = kIterMaxMultiMapDepth;
  const int64_t maximum = Iter_MaxImages();
  if (maps <= 1) return depth > maximum ? static_cast<uint32_t>(maximum) : depth;
  while (depth > 1 && Iter_ImageCount(depth, maps) > maximum) --depth;
  return depth;
}

uint32_t Iter_DepthFromValue(SketchObject* value, uint32_t maps) {
  if (!value || !value->exists || !IsValueKind(value->kind)) return 0;
  const ValuePart& v = Obj_KindRecord<MeasureObject>(value)->value;
  if (!v.defined || !std::isfinite(v.value) || v.value < 0) return 0;
  const double limit = maps >= 2 ? kIterMaxMultiMapDepth : static_cast<double>(Iter_MaxImages());
  const double d = std::trunc(v.value);
  return static_cast<uint32_t>(d < limit ? d : limit);
}

int32_t Iter_AllocImageBuffer(SketchObject* object, int64_t count) {
  IterImageObject* image = Iter_Image(object);
  if (count < 0 || count > std::numeric_limits<int32_t>::max() || image->sampleSize == 0) return 0;
  if (image->samples && count == image->sampleCount) return 1;
  size_t bytes = static_cast<size_t>(count) * image->sampleSize;
  if (bytes == 0) bytes = 1;
  if (image->samples) {
    void* buffer = image->samples;
    if (!Mem_Realloc(&buffer, bytes + 1, 0)) return 0;
    image->samples = static_cast<uint8_t*>(buffer);
  } else {
    image->samples = static_cast<uint8_t*>(Mem_Alloc(bytes + 1, kMemNoReserve | kMemZero));
    if (!image->samples) return 0;
  }
  image->sampleCount = static_cast<int32_t>(count);
  return 1;
}

int32_t Iter_LimitDepth(SketchObject* rule, uint32_t* depth) {
  IterRuleObject* r = Iter_Rule(rule);
  int32_t kept = 1;
  // The count's limit first, at once: a depth of billions asked for one
  // map is not lowered level by level.
  uint32_t d = Iter_BoundDepth(*depth, r->mapCount);
  if (d != *depth) kept = 0;
  for (;;) {
    const int64_t count = Iter_ImageCount(d, r->mapCount);
    if (count > Iter_MaxImages() && d > 0) {
      --d;
      kept = 0;
      continue;
    }
    bool sized = true;
    if (rule->givenIndex == -1) {
      uint16_t n = 0;
      SketchObject** children = reinterpret_cast<SketchObject**>(ObjList_Items(rule->children, &n));
      for (uint16_t c = 0; c < n && sized; ++c) {
        if (children[c]->kind == kKindIterImage && !Iter_AllocImageBuffer(children[c], count)) {
          sized = false;
        }
        if (children[c]->type == kTypeIterationTable && FillsTables() &&
            !Table_SetRowCount(children[c],
                               static_cast<int32_t>(std::min<int64_t>(count + 1, INT32_MAX)))) {
          sized = false;
        }
      }
    }
    if (!sized && d > 0) {
      ++g_DepthFailures;
      d = g_DepthFailures > kFailuresBeforeShallow && d > kShallowDepth ? kShallowDepth : d - 1;
      kept = 0;
      continue;
    }
    r->imageCount = static_cast<int32_t>(count);
    r->depth = d;
    g_DepthFailures = 0;
    break;
  }
  *depth = d;
  return kept;
}

// ---------------------------------------------------------- saved values

void Iter_SaveValue(const SketchObject* object, IterSavedValue* saved) {
  *saved = IterSavedValue{};
  saved->exists = object->exists;
  if (!object->exists) return;
  if (object->kind == kKindPoint) {
    const auto* p = Obj_KindRecord<PointObject>(object);
    saved->a = p->x;
    saved->b = p->y;
  } else if (IsValueKind(object->kind)) {
    const ValuePart& v = Obj_KindRecord<MeasureObject>(object)->value;
    saved->valid = v.defined;
    saved->a = v.value;
  }
}

void Iter_RestoreValue(const IterSavedValue* saved, SketchObject* object) {
  object->exists = saved->exists;
  if (!saved->exists) return;
  if (object->kind == kKindPoint) {
    auto* p = Obj_KindRecord<PointObject>(object);
    p->x = saved->a;
    p->y = saved->b;
    Point_UpdatePixelBounds(object);
  } else if (IsValueKind(object->kind)) {
    ValuePart& v = Obj_KindRecord<MeasureObject>(object)->value;
    v.defined = saved->valid;
    v.value = saved->a;
  }
}

// ---------------------------------------------------------- random positions

int32_t Iter_RandomData(SketchObject* rule, int32_t operation) {
  IterRuleObject* r = Iter_Rule(rule);
  int32_t bytes = 0;
  uint32_t* cursor = r->randomBuffer;
  const uint32_t* end = r->randomBuffer ? r->randomBuffer + r->randomSize / 4 : nullptr;
  ForEachPointOnPath(
      rule, [&](SketchObject* point, SketchObject* path, const PathClass* pc, uint16_t words) {
        bytes += 4 * words;
        switch (operation) {
          case kIterRandomSave:
            for (uint16_t w = 0; w < words && cursor && cursor < end; ++w) {
              *cursor++ = ObjList_GetWord(point->data, w);
            }
            break;
          case kIterRandomScatter: {
            uint32_t stored[4] = {};
            double at[2] = {0, 0};
            pc->randomPoint(path, 0, nullptr, stored, at);
            for (uint16_t w = 0; w < words && w < 4; ++w)
              ObjList_SetWord(point->data, w, stored[w]);
            Locus_RecomputeObject(point, 0);
            break;
          }
          case kIterRandomRestore:
            for (uint16_t w = 0; w < words && cursor && cursor < end; ++w) {
              ObjList_SetWord(point->data, w, *cursor++);
            }
            Locus_RecomputeObject(point, 0);
            break;
          default:
            break;
        }
      });
  return bytes;
}

// ---------------------------------------------------------- the compute

int32_t Iter_MapNeedsStaging(SketchObject* rule, uint32_t map) {
  const IterRuleObject* r = Iter_Rule(rule);
  const uint16_t lead = Iter_LeadOffset(rule);
  const uint32_t m = r->preImageCount;
  for (uint32_t i = 1; i < m; ++i) {
    SketchObject* image = Obj_Parent(rule, lead + m * map + i);
    for (uint32_t k = 0; k < i; ++k) {
      if (image && image == Obj_Parent(rule, lead + k)) return 1;
    }
  }
  return 0;
}

void Iter_Compute(SketchObject* rule, SketchObject** parents) {
  IterRuleObject* r = Iter_Rule(rule);
  ++Obj_SampleDepth;
  uint32_t depth = r->depth;
  Iter_LimitDepth(rule, &depth);
  rule->bounds = kShortRectEmpty;
  rule->exists = 0;
  uint16_t count = 0;
  Obj_Parents(rule, &count);
  const uint16_t lead = Iter_LeadOffset(rule);
  const uint32_t firstDependant = Iter_FirstDependant(rule);
  Apply a{};
  a.rule = rule;
  a.m = r->preImageCount;
  a.n = r->mapCount;
  a.depth = depth;
  // A damaged rule whose counts ask for more parents than it has computes
  // nothing.
  const bool wellFormed = a.m > 0 && a.n > 0 && firstDependant <= count;
  a.pre = parents + lead;
  a.images = parents + lead + a.m;
  a.dependants = wellFormed ? parents + firstDependant : parents;
  a.dependantCount = wellFormed ? static_cast<uint16_t>(count - firstDependant) : 0;
  a.children = reinterpret_cast<SketchObject**>(ObjList_Items(rule->children, &a.childCount));
  if (wellFormed && a.childCount > 0) {
    const int32_t randomBytes = Iter_RandomData(rule, kIterRandomSize);
    if (randomBytes != r->randomSize) {
      Mem_Free(r->randomBuffer);
      r->randomBuffer = nullptr;
      r->randomSize = 0;
      if (randomBytes > 0) {
        r->randomBuffer = static_cast<uint32_t*>(Mem_Alloc(static_cast<size_t>(randomBytes), 0));
        if (r->randomBuffer) r->randomSize = randomBytes;
      }
    }
    const size_t entries = static_cast<size_t>(a.m) * ((a.n - 1) * static_cast<size_t>(depth) + 2);
    a.stack = static_cast<IterSavedValue*>(
        Mem_Alloc(entries * sizeof(IterSavedValue), kMemNoReserve | kMemZero));
    a.work = static_cast<ImageWork*>(Mem_Alloc(sizeof(ImageWork) * a.childCount, kMemNoReserve));
    if (!a.work) {
      Mem_Free(a.stack);
      a.stack = nullptr;
    }
  }
  if (a.stack) {
    uint32_t savedSeed = 0;
    const bool hasRandom = r->randomBuffer != nullptr;
    a.random = hasRandom && r->randomPositions;
    if (hasRandom) {
      savedSeed = Rand_GetSeed();
      Rand_SetSeed(r->seed);
      Iter_RandomData(rule, kIterRandomSave);
    }
    for (uint16_t c = 0; c < a.childCount; ++c) {
      SketchObject* child = a.children[c];
      SketchObject* source = Obj_Parent(child, 0);
      if (child->kind != kKindIterImage || !source) continue;
      IterImageObject* image = Iter_Image(child);
      const LocusOps* ops = Obj_LocusOpsOf(source);
      ImageWork& w = a.work[a.workCount++];
      w = ImageWork{child,
                    image,
                    source,
                    nullptr,
                    nullptr,
                    nullptr,
                    ObjectKindTable[source->kind].secondExtent != 0};
      if (image->samples && ops) {
        w.sampler = ops->selectSampler(source, kFamilyVariantIteration,
                                       reinterpret_cast<uint8_t*>(image->familyInfo));
        w.cursor = image->samples;
        w.end = BufferEnd(image);
      }
      image->fresh = 1;
      image->collectedBounds = kShortRectEmpty;
      child->secondExtent = kShortRectEmpty;
      image->collectedExists = 0;
    }
    for (uint16_t i = 0; i < a.m; ++i) Iter_SaveValue(a.pre[i], &a.stack[i]);
    if (FillsTables()) {
      for (uint16_t c = 0; c < a.childCount; ++c) {
        if (a.children[c]->type == kTypeIterationTable) Table_SetIterationRow(a.children[c], 0, 0);
      }
    }
    if (depth > 0) {
      a.steps = MakeSteps(a);
      ApplyLevel(a, 0);
      Mem_Free(a.steps);
      a.steps = nullptr;
    }
    for (uint16_t c = 0; c < a.childCount; ++c) {
      SketchObject* child = a.children[c];
      SketchObject* source = Obj_Parent(child, 0);
      if (child->kind != kKindIterImage || !source) continue;
      IterImageObject* image = Iter_Image(child);
      if (a.n == 1 && source->kind == kKindPoint) {
        image->terminalExists = source->exists;
        image->terminalX = Obj_KindRecord<PointObject>(source)->x;
        image->terminalY = Obj_KindRecord<PointObject>(source)->y;
      }
    }
    for (uint16_t i = 0; i < a.m; ++i) Iter_RestoreValue(&a.stack[i], a.pre[i]);
    for (uint16_t c = 0; c < a.childCount; ++c) {
      SketchObject* child = a.children[c];
      SketchObject* source = Obj_Parent(child, 0);
      if (child->kind != kKindIterImage || !source) continue;
      IterImageObject* image = Iter_Image(child);
      const LocusOps* ops = Obj_LocusOpsOf(source);
      if (image->samples && ops && ops->finish && image->sampleCount > 0) {
        ops->finish(
            source, kFamilyVariantIteration, reinterpret_cast<const uint8_t*>(image->familyInfo),
            image->samples,
            image->samples + static_cast<size_t>(image->sampleCount - 1) * image->sampleSize,
            child);
      }
      if (!ObjectKindTable[source->kind].secondExtent) {
        child->secondExtent = image->collectedBounds;
      }
    }
    Mem_Free(a.stack);
    Mem_Free(a.work);
    if (hasRandom) {
      Iter_RandomData(rule, kIterRandomRestore);
      Rand_SetSeed(savedSeed);
    }
  }
  // The construction shows its own state again.
  for (uint16_t d = 0; d < a.dependantCount; ++d) Locus_RecomputeObject(a.dependants[d], 0);
  --Obj_SampleDepth;
}

void Iter_ComputeByValue(SketchObject* rule, SketchObject** parents) {
  IterRuleObject* r = Iter_Rule(rule);
  const uint32_t depth = Iter_DepthFromValue(parents[0], r->mapCount);
  if (depth != r->depth) r->depth = depth;
  Iter_Compute(rule, parents);
}

void IterImage_Compute(SketchObject* object, SketchObject**) {
  IterImageObject* image = Iter_Image(object);
  // Drawn or hit since the rule's compute, the image keeps its bounds; its
  // existence is the last collected one either way.
  object->exists = image->collectedExists;
  if (!image->fresh) return;
  object->bounds = image->collectedBounds;
  image->fresh = 0;
}
