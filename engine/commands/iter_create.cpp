// Making, pruning, deleting and adjusting iteration rules.
#include "engine/commands/iter_create.h"

#include "engine/base/rand.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/iteration.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/graph_walk.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/undo.h"
#include "measure/table.h"

namespace {

// The type-name form of the iteration's undo group (class 51's singular).
constexpr int32_t kIterUndoForm = 2 * kClassIterationRule - 2;
// A preview's images are drawn dimmed, as a transformation's preview is.
constexpr uint8_t kIterPreviewColourBit = 0x04;
// The op of Iter_AdjustSelected that asks for another random placement.
constexpr int32_t kIterAdjustRandomise = 2;

// Work gathered while a batch is open. It holds no rule: the refresh goes to the rule passed with
// kIterPropEndBatch.
struct Batch {
  bool on;
  bool recompute;
  bool redraw;
};
Batch g_Batch{};

// The first draw becomes the high 16 bits. The draws are separate statements because the order of
// two calls inside one expression is not fixed in C++.
uint32_t NewSeed() {
  const uint32_t high = static_cast<uint32_t>(Rand_Next());
  return (high << 16) | static_cast<uint32_t>(Rand_Next());
}

bool IsValue(const SketchObject* o) {
  return o->kind == kKindMeasurement || o->kind == kKindCalculation;
}

}  // namespace

// Finds direct and indirect dependants in one pass over the sketch, which works only while parents
// stand before their children in the object list. The seeds must come chained through scratch and
// ended by null. A null result means either no dependants or a conflict; only *conflict tells them
// apart.
SketchObject* Iter_CollectDependents(SketchObject* seeds, SketchObject** conflict) {
  *conflict = nullptr;
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return nullptr;
  // Two fresh stamps are taken at once, so marks of earlier walks cannot match. With the counter
  // at 10 it becomes 12, seeds get 11 and dependants 12.
  sketch->visitCounter += 2;
  const uint32_t seed = sketch->visitCounter - 1;
  const uint32_t dependant = sketch->visitCounter;
  for (SketchObject* s = seeds; s; s = s->scratch) s->visitStamp = seed;
  SketchObject* head = nullptr;
  SketchObject* tail = nullptr;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    uint16_t count = 0;
    SketchObject** parents = Obj_Parents(o, &count);
    bool depends = false;
    for (uint16_t i = 0; i < count && !depends; ++i) {
      depends = parents[i]->visitStamp == seed || parents[i]->visitStamp == dependant;
    }
    if (!depends) continue;
    // A seed that hangs on another seed or on a dependant cannot be a pre-image, so the whole walk
    // is given up.
    if (o->visitStamp == seed) {
      *conflict = o;
      return nullptr;
    }
    // The stamp lets objects later in the list that hang on this one be found in the same pass.
    o->visitStamp = dependant;
    // The seeds' own chain is left as it was: only dependants are linked.
    if (tail) {
      tail->scratch = o;
    } else {
      head = o;
    }
    tail = o;
  }
  // The last dependant may still carry a link from an earlier use of scratch.
  if (tail) tail->scratch = nullptr;
  return head;
}

// Turns the picked objects into the rule's parent list: the depth value if there is one, m
// pre-images, n blocks of m map images, then the dependants. The incoming list is freed on each
// path, so the caller must drop its handle. The result is 0 when the list is too short, when
// nothing depends on the pre-images, or on a conflict.
ObjList Iter_BuildParents(SketchObject* depthValue, uint16_t m, uint16_t n, ObjList list) {
  // For m = 2 and n = 3 this is 2 * 4 = 8 objects. The product is formed in 32 bits, so one above
  // 65535 fails the count test below instead of wrapping, and the later casts to 16 bits lose
  // nothing.
  const uint32_t given = uint32_t{m} * (n + 1u);
  uint16_t count = 0;
  ObjList_GetCount(list, &count);
  if (m == 0 || n == 0 || count < given) {
    ObjList_Free(&list);
    return 0;
  }
  ObjList_SetCount(list, static_cast<uint16_t>(given));
  auto** items = reinterpret_cast<SketchObject**>(ObjList_Items(list, &count));
  // The pre-images are the seeds of the walk.
  for (uint16_t i = 0; i < m; ++i) items[i]->scratch = i + 1 < m ? items[i + 1] : nullptr;
  SketchObject* conflict = nullptr;
  SketchObject* dependants = Iter_CollectDependents(items[0], &conflict);
  ObjList result = 0;
  if (dependants && ObjList_New(given + 8, 0, &result)) {
    bool ok = !depthValue || ObjList_Append(&result, depthValue);
    for (uint16_t i = 0; ok && i < given; ++i) ok = ObjList_Append(&result, items[i]);
    for (SketchObject* d = dependants; ok && d; d = d->scratch) {
      // Only the object itself is left out; what depends on it was already found by the walk and
      // can still be listed.
      if (ConstructionTypeTable[d->type].flags & kCTypeNotIterated) continue;
      ok = ObjList_Append(&result, d);
    }
    if (!ok) ObjList_Free(&result);
  }
  ObjList_Free(&list);
  return result;
}

// Makes one image per shown, drawable dependant and, if asked, a table. On failure the images
// already made stay attached to the rule, and Iter_Create removes them by deleting it. The
// request's result flags are only set here, so they must be cleared beforehand.
int32_t Iter_CreateImages(SketchObject* rule, IterCreateRequest* request) {
  uint16_t count = 0;
  SketchObject** parents = Obj_Parents(rule, &count);
  const uint32_t first = Iter_FirstDependant(rule);
  const uint16_t lead = Iter_LeadOffset(rule);
  const uint16_t m = Iter_Rule(rule)->preImageCount;
  bool made = false;
  // The values a table of the iteration shows: the rule first, then the
  // tabulated dependants in construction order.
  ObjList values = 0;
  if (!ObjList_Append(&values, rule)) return 0;
  for (uint32_t k = first; k < count; ++k) {
    SketchObject* d = parents[k];
    if (d->hiddenState != kHiddenShown) continue;
    // Kinds without locus operations get no image; they can only appear as values in the table.
    if (ObjectKindTable[d->kind].locusOpsRow == kLocusOpsNone) {
      if (IsValue(d)) request->valuesPresent = 1;
      if (Table_CanTabulate(d)) {
        request->valuesPresent = 1;
        if (!ObjList_Append(&values, d)) {
          ObjList_Free(&values);
          return 0;
        }
      }
      continue;
    }
    bool preImage = false;
    for (uint16_t i = 0; i < m && !preImage; ++i) preImage = parents[lead + i] == d;
    if (preImage) continue;
    if (d->kind == kKindPoint) {
      // Set before the skip, so the caller learns of points even when their images are not wanted.
      request->pointsPresent = 1;
      if (request->nonPointOnly) continue;
    }
    ObjList list = 0;
    // The order matters: source first, rule second. Pruning in Iter_Create reads parent 0 as the
    // source, and Iter_AdjustSelected reads parent 1 as the rule.
    if (!ObjList_New(2, 0, &list) || !ObjList_Append(&list, d) || !ObjList_Append(&list, rule)) {
      ObjList_Free(&list);
      ObjList_Free(&values);
      return 0;
    }
    ObjCreationStatus status = -1;
    SketchObject* image = Obj_Create(kTypeIterationImage, nullptr, list, 0, 1, 0, &status);
    if (!image) {
      ObjList_Free(&values);
      return 0;
    }
    if (request->preview) image->colourState |= kIterPreviewColourBit;
    if (d->kind != kKindPoint) request->madeNonPoints = 1;
    made = true;
  }
  uint16_t tabulated = 0;
  ObjList_GetCount(values, &tabulated);
  // The rule is itself the first entry, so a count of 1 means there is nothing to tabulate.
  if (request->tabulate && tabulated > 1) {
    // A table that cannot be made is simply missing.
    ObjCreationStatus status = -1;
    SketchObject* table = Obj_Create(kTypeIterationTable, nullptr, values, 0, 1, 0, &status);
    values = 0;
    if (table) {
      if (request->preview) table->colourState |= kIterPreviewColourBit;
      made = true;
    }
  }
  ObjList_Free(&values);
  if (!made) return 0;
  uint32_t depth = Iter_Rule(rule)->depth;
  Iter_LimitDepth(rule, &depth);
  return 1;
}

void Iter_Delete(SketchObject* rule) {
  if (rule) Obj_DestroyWithDependants(rule);
}

void Iter_Refresh(SketchObject* rule, int32_t full) {
  if (!full) {
    uint16_t n = 0;
    auto** children = reinterpret_cast<SketchObject**>(ObjList_Items(rule->children, &n));
    for (uint16_t c = 0; c < n; ++c) Sketch_InvalidateObject(children[c]);
    return;
  }
  // Ends the chain at this rule, so the recompute starts from it alone and not from leftovers in
  // scratch.
  rule->scratch = nullptr;
  Obj_RecomputeAffected(rule);
}

// Builds the parents, the rule and its images in that order, then refreshes. A final rule is also
// pruned and recorded for undo before the refresh; a preview is not. The request's parent list is
// used up even on failure, and a failure after the rule exists deletes it with its images.
SketchObject* Iter_Create(IterCreateRequest* request) {
  request->madeNonPoints = request->pointsPresent = request->valuesPresent = 0;
  const uint16_t m = request->preImageCount;
  const uint16_t n = request->mapCount;
  ObjList parents = Iter_BuildParents(request->depthValue, m, n, request->parents);
  request->parents = 0;
  if (!parents) return nullptr;
  IterKindImage kind{};
  kind.preImageCount = m;
  kind.mapCount = n;
  kind.depth = request->depthValue ? Iter_DepthFromValue(request->depthValue, n) : request->depth;
  kind.finalOnly = request->finalOnly ? 1 : 0;
  kind.randomPositions = request->random ? 1 : 0;
  // Drawn even when positions are not random, so that kIterPropRandom can be switched on later
  // with a seed in place.
  kind.seed = NewSeed();
  ObjCreationStatus status = -1;
  // The type must agree with the parent list, which starts with the depth value only in this case.
  const int32_t type = request->depthValue ? kTypeIterationRuleWithDepth : kTypeIterationRule;
  SketchObject* rule = Obj_Create(type, &kind, parents, 0, 1, 0, &status);
  if (!rule) return nullptr;
  if (!Iter_CreateImages(rule, request)) {
    Iter_Delete(rule);
    return nullptr;
  }
  if (!request->preview) {
    // Only what leads to a map image or an image's source stays.
    Sketch* sketch = g_CurrentSketch;
    const uint32_t stamp = ++sketch->visitCounter;
    uint16_t count = 0;
    SketchObject** p = Obj_Parents(rule, &count);
    const uint32_t first = Iter_FirstDependant(rule);
    // Covers the map images. With a depth value, m = 2 and n = 3, the pre-images are parents 1 and
    // 2, the map images 3 to 8, and the dependants start at 9.
    for (uint32_t k = Iter_LeadOffset(rule) + m; k < first && k < count; ++k) {
      Graph_WalkAncestors(1, p[k], Graph_SetVisitStamp, stamp);
    }
    uint16_t childCount = 0;
    auto** children = reinterpret_cast<SketchObject**>(ObjList_Items(rule->children, &childCount));
    for (uint16_t c = 0; c < childCount; ++c) {
      // A table's values stay, as an image's source does.
      const bool table = children[c]->type == kTypeIterationTable;
      uint16_t sources = 0;
      Obj_Parents(children[c], &sources);
      // The rule is skipped as a source, at 0 for a table and 1 for an image. Walking up from it
      // would stamp its dependants too, and nothing would be pruned.
      for (uint16_t i = table ? 1 : 0; i < (table ? sources : uint16_t{1}); ++i) {
        SketchObject* source = Obj_Parent(children[c], i);
        if (source) Graph_WalkAncestors(1, source, Graph_SetVisitStamp, stamp);
      }
    }
    // Runs backwards so that a removal does not shift entries still to be checked. With count 12
    // and first 9, k takes 11, 10 and 9.
    for (uint32_t k = count; k-- > first;) {
      SketchObject* d = Obj_Parents(rule, &count)[k];
      if (d->visitStamp == stamp) continue;
      // The link is stored on both sides, so both lists must lose it.
      ObjList_Remove(rule->parents, d, 1);
      ObjList_Remove(d->children, rule, 0);
    }
    // The images first, then the rule: one construction group.
    children = reinterpret_cast<SketchObject**>(ObjList_Items(rule->children, &childCount));
    SketchObject* head = nullptr;
    SketchObject** link = &head;
    for (uint16_t c = 0; c < childCount; ++c) {
      *link = children[c];
      link = &children[c]->scratch;
    }
    *link = rule;
    rule->scratch = nullptr;
    const UndoHeader header{kUndoLabelConstruct, kIterUndoForm, 0, nullptr};
    if (Undo_RecordObjectChain(&header, head, 0) != 0) {
      Iter_Delete(rule);
      return nullptr;
    }
  }
  Iter_Refresh(rule, 1);
  return rule;
}

// Returns 1 when the value was accepted as a change, and 0 when it equals the current one, the
// property is unknown, a batch begins or an ended batch had nothing pending. Inside a batch the
// value is stored at once and only the refresh waits.
int32_t Iter_SetImageProperty(SketchObject* rule, int32_t property, uint32_t value) {
  IterRuleObject* r = Iter_Rule(rule);
  bool recompute = false;
  bool redraw = false;
  switch (property) {
    case kIterPropDepth: {
      if (value == r->depth) return 0;
      uint32_t depth = value;
      Iter_LimitDepth(rule, &depth);
      recompute = redraw = true;
      break;
    }
    case kIterPropFinalOnly: {
      const int32_t v = value ? 1 : 0;
      if (v == r->finalOnly) return 0;
      r->finalOnly = v;
      redraw = true;
      break;
    }
    case kIterPropSeed: {
      // Zero asks for a fresh seed.
      const uint32_t seed = value ? value : NewSeed();
      if (seed == r->seed) return 0;
      r->seed = seed;
      // The new seed is kept regardless, but it affects positions only while they are random and a
      // buffer exists.
      recompute = redraw = r->randomPositions && r->randomBuffer;
      break;
    }
    case kIterPropRandom: {
      const int32_t v = value ? 1 : 0;
      if (v == r->randomPositions) return 0;
      r->randomPositions = v;
      recompute = redraw = r->randomBuffer != nullptr;
      break;
    }
    case kIterPropBeginBatch:
      g_Batch = {true, false, false};
      return 0;
    case kIterPropEndBatch:
      recompute = g_Batch.recompute;
      redraw = g_Batch.redraw;
      // Cleared before the common ending, which would otherwise gather the work again instead of
      // refreshing.
      g_Batch = {};
      if (!recompute && !redraw) return 0;
      break;
    default:
      return 0;
  }
  // For such a rule the value is stored, but no refresh is made or gathered.
  if (rule->givenIndex != -1) return 1;
  if (g_Batch.on) {
    g_Batch.recompute = g_Batch.recompute || recompute;
    g_Batch.redraw = g_Batch.redraw || redraw;
    return 1;
  }
  if (recompute || redraw) Iter_Refresh(rule, recompute ? 1 : 0);
  return 1;
}

// Collects the rules behind the selected images and tables first, then changes them. For the
// depth, value is an amount to add; for other properties it is the new value. The result says that
// some rule was asked, not that it changed.
int32_t Iter_AdjustSelected(int32_t op, int32_t value) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  const uint32_t stamp = ++sketch->visitCounter;
  // The rules in selection order, each once, chained through scratch.
  SketchObject* head = nullptr;
  SketchObject** link = &head;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    SketchObject* rule = nullptr;
    if (o->kind == kKindIterImage) {
      rule = Obj_Parent(o, 1);
    } else if (o->type == kTypeIterationTable) {
      rule = Obj_Parent(o, 0);
    }
    // The stamp keeps a rule from being chained twice when several of its images are selected.
    if (!rule || rule->kind != kKindIterRule || rule->visitStamp == stamp) continue;
    rule->visitStamp = stamp;
    *link = rule;
    link = &rule->scratch;
  }
  *link = nullptr;
  int32_t asked = 0;
  for (SketchObject* rule = head; rule;) {
    // Read before the change, because a full refresh clears the rule's scratch link.
    SketchObject* next = rule->scratch;
    IterRuleObject* r = Iter_Rule(rule);
    if (op == kIterPropDepth) {
      // The sum is signed and 64 bits wide, so depth 3 with value -5 gives -2 and is ignored
      // rather than wrapping to a huge depth.
      const int64_t depth = int64_t{r->depth} + value;
      if (depth > 0) {
        Iter_SetImageProperty(rule, kIterPropDepth, static_cast<uint32_t>(depth));
        asked = 1;
      }
    } else if (op == kIterAdjustRandomise) {
      // Rules without a random buffer are passed over. One already random gets a new seed;
      // otherwise random positions are switched on with the seed it has.
      if (r->randomBuffer) {
        if (r->randomPositions) {
          Iter_SetImageProperty(rule, kIterPropSeed, 0);
        } else {
          Iter_SetImageProperty(rule, kIterPropRandom, 1);
        }
        asked = 1;
      }
    } else {
      Iter_SetImageProperty(rule, op, static_cast<uint32_t>(value));
      asked = 1;
    }
    rule = next;
  }
  return asked;
}
