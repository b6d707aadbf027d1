// Merging a free point onto a point or a path, and the Merge command.
#include "engine/commands/merge.h"
#include "engine/base/sparse_array.h"
#include "engine/commands/merge_internal.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/point.h"
#include "engine/kinds/polygon.h"
#include "engine/model/ctype.h"
#include "engine/model/graph_walk.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "text/labels.h"

namespace {

// Marks objects whose parents are already in the saved list. The mark must be cleared after each
// merge.
constexpr int32_t kMarkParentsSaved = 21;
// Item kinds of the undo record. RecordUndo writes the path item first, then pairs, saved parents
// and flips, leaving out those with nothing to hold.
constexpr uint32_t kItemMergedPoints = 3;
constexpr uint32_t kItemPointToPath = 4;
constexpr uint32_t kItemSavedParents = 25;
constexpr uint32_t kItemFlipped = 28;

// The three lists of one merge and how many elements each holds.
struct MergeLists {
  // Doubles as the work queue: processing one pair may append more, each an object and its
  // replacement, or null when the object goes away.
  SparseArray* pairs = nullptr;
  SparseArray* saved = nullptr;
  SparseArray* flipped = nullptr;
  int32_t pairCount = 0;
  int32_t savedCount = 0;
  int32_t flipCount = 0;
};

// A failure may leave some lists created, so the caller has to run FreeLists in that case too.
bool CreateLists(MergeLists* lists) {
  lists->pairs = SparseArray_Create(kMergePairSize, 0, 0, 0);
  lists->saved = SparseArray_Create(kMergeSavedSize, 0, 0, 0);
  lists->flipped = SparseArray_Create(kMergeFlipSize, 0, 0, 0);
  return lists->pairs && lists->saved && lists->flipped;
}

// Frees the arrays but not the parent lists that saved elements refer to; RecordUndo or
// UndoPartial must have dealt with those before.
void FreeLists(MergeLists* lists) {
  if (lists->pairs) SparseArray_Free(lists->pairs);
  if (lists->saved) SparseArray_Free(lists->saved);
  if (lists->flipped) SparseArray_Free(lists->flipped);
  *lists = MergeLists{};
}

MergePair PairAt(MergeLists* lists, int32_t i) {
  return Merge_ReadPair(static_cast<uint8_t*>(SparseArray_At(lists->pairs, i)));
}

// 0, or 100 when the list could not grow.
int32_t AddPair(MergeLists* lists, SketchObject* object, SketchObject* replacement, int32_t from) {
  // Looks at the pairs after the one in process. An object already queued keeps its first fate. A
  // replacement that is itself queued is followed: with A to B waiting, adding C to A stores C to
  // B, and if A is to vanish, C vanishes as well.
  for (int32_t j = from + 1; j < lists->pairCount; ++j) {
    const MergePair other = PairAt(lists, j);
    if (other.merged == object) return 0;
    if (replacement && other.merged == replacement) replacement = other.replacement;
  }
  auto* slot = static_cast<uint8_t*>(SparseArray_At(lists->pairs, lists->pairCount));
  if (!slot) return kErrOutOfMemory;
  // The replacement's hidden state is noted as it stands now, before this pair is carried out.
  Merge_WritePair(slot, {object, replacement, replacement ? replacement->hiddenState : 0});
  ++lists->pairCount;
  return 0;
}

int32_t AddFlip(MergeLists* lists, SketchObject* object) {
  auto* slot = static_cast<uint8_t*>(SparseArray_At(lists->flipped, lists->flipCount));
  if (!slot) return kErrOutOfMemory;
  // The object is listed before it is flipped, so a failed append leaves it untouched and
  // UndoPartial finds every flip that was made. Flipping twice must restore the object, because
  // the reversal uses the same call.
  std::memcpy(slot, &object, sizeof(void*));
  ++lists->flipCount;
  Merge_FlipObject(object);
  return 0;
}

// Needed when s gives way to a duplicate that runs the other way, as segment AB to BA. Handles the
// direct children of the three point types below and recurses through images of s; each flip is
// entered in the list.
int32_t FlipOrientation(MergeLists* lists, SketchObject* s) {
  uint16_t n = 0;
  ObjList_GetCount(s->children, &n);
  for (uint16_t i = n; i-- > 0;) {
    SketchObject* c = static_cast<SketchObject*>(ObjList_At(s->children, i));
    // Images of s share its orientation: what lies on them flips too.
    const int32_t principal = ConstructionTypeTable[c->type].sourceParent;
    if (principal != kSourceParentNone && Obj_Parent(c, static_cast<uint32_t>(principal)) == s) {
      if (const int32_t error = FlipOrientation(lists, c)) return error;
    }
    if (c->type == kTypeStraightCurveIntersection1 || c->type == kTypeStraightCurveIntersection2 ||
        c->type == kTypePointOnPath) {
      if (const int32_t error = AddFlip(lists, c)) return error;
    }
  }
  return 0;
}

int32_t SaveParents(MergeLists* lists, SketchObject* s) {
  // The first copy is the one that counts. An object with two merged parents comes here twice, and
  // the second time its list may already hold a replacement.
  if (Mark_HasBit(kMarkParentsSaved, s)) return 0;
  uint16_t n = 0;
  ObjList_GetCount(s->parents, &n);
  ObjList copy = 0;
  if (!ObjList_New(n, 0, &copy)) return kErrOutOfMemory;
  for (uint16_t i = 0; i < n; ++i) ObjList_Append(&copy, Obj_Parent(s, i));
  auto* slot = static_cast<uint8_t*>(SparseArray_At(lists->saved, lists->savedCount));
  // The count rises only after both the slot and the mark are had. On failure the copy is freed
  // here, as no element refers to it yet.
  if (!slot || !Mark_Set(kMarkParentsSaved, s, 0)) {
    ObjList_Free(&copy);
    return kErrOutOfMemory;
  }
  Merge_WriteSaved(slot, s, copy);
  ++lists->savedCount;
  return 0;
}

// The new parents of s: its parents with x replaced by y. 0 when out of memory.
ObjList NewParents(SketchObject* s, SketchObject* x, SketchObject* y) {
  // Builds a trial list and leaves s alone. Order is kept and each occurrence of x is replaced:
  // [x, b] becomes [y, b], and [x, y] becomes [y, y], which the caller recognises as collapsed.
  uint16_t n = 0;
  ObjList_GetCount(s->parents, &n);
  ObjList list = 0;
  if (!ObjList_New(n, 0, &list)) return 0;
  for (uint16_t i = 0; i < n; ++i) {
    SketchObject* p = Obj_Parent(s, i);
    ObjList_Append(&list, p == x ? y : p);
  }
  return list;
}

// Decides what becomes of each child of the merged object, then carries out the pair itself.
// Without a replacement the children are queued to vanish too. Otherwise a child is tried with its
// new parents: it merges onto an equal object, vanishes if its parents are no longer distinct, or
// simply stays with the new parent. Queued children are handled later by ProcessAll, so the effect
// spreads down the graph level by level.
int32_t ProcessEntry(MergeLists* lists, int32_t index) {
  const MergePair pair = PairAt(lists, index);
  SketchObject* x = pair.merged;
  SketchObject* y = pair.replacement;
  uint16_t n = 0;
  ObjList_GetCount(x->children, &n);
  for (uint16_t i = n; i-- > 0;) {
    SketchObject* s = static_cast<SketchObject*>(ObjList_At(x->children, i));
    if (!y) {
      if (const int32_t error = AddPair(lists, s, nullptr, index)) return error;
    } else {
      ObjList parents = NewParents(s, x, y);
      if (!parents) return kErrOutOfMemory;
      int reversed = 0;
      SketchObject* duplicate =
          Obj_FindDuplicate(ConstructionTypeTable[s->type].duplicateRule, parents, s->data, s->type,
                            nullptr, s->hiddenState == kHiddenBySystem, &reversed);
      uint16_t count = 0;
      SketchObject** items = reinterpret_cast<SketchObject**>(ObjList_Items(parents, &count));
      int32_t error = 0;
      // Merging X onto Y where segments XB and YB exist gives XB the trial parents [Y, B], so YB
      // is found and XB is queued to merge onto it. Finding s itself does not count.
      if (duplicate && duplicate != s) {
        error = AddPair(lists, s, duplicate, index);
        if (!error && reversed) error = FlipOrientation(lists, s);
      } else if (!CType_ParentsDistinct(s->type, items, count)) {
        if (s->type == kTypeSegment || s->type == kTypeCircleByCentreAndPoint) {
          // What lies on a collapsed segment or circle goes to the point left.
          uint16_t m = 0;
          ObjList_GetCount(s->children, &m);
          for (uint16_t j = 0; j < m && !error; ++j) {
            SketchObject* c = static_cast<SketchObject*>(ObjList_At(s->children, j));
            if (c->type == kTypeMidpoint || c->type == kTypePointOnPath) {
              // Segment XY becomes [Y, Y], so its midpoint is queued to merge onto Y. These pairs
              // stand before the one for s and are therefore processed before s is removed.
              error = AddPair(lists, c, items[0], index);
            }
          }
        }
        if (!error) error = AddPair(lists, s, nullptr, index);
      }
      // Not earlier: items points into this list and is used in the collapsed case.
      ObjList_Free(&parents);
      if (error) return error;
    }
    // Has to happen before the replay at the end of this function.
    if (const int32_t error = SaveParents(lists, s)) return error;
  }
  // A named point merged onto an unnamed one passes its naming on: the
  // survivor takes a label of its own.
  const KindPredicateFn followsGeometry = ObjectKindTable[x->kind].hasLabel;
  if (y && followsGeometry && followsGeometry(x) && x->label.state > kLabelStateNumbered &&
      y->label.state <= kLabelStateNumbered) {
    int32_t length = 0;
    // The returned text is not used; the call is made for its effect on the label of y.
    Label_GetText(y, kLabelStateComposed, &length);
  }
  // Comes last, when the children of x have been queued where needed and their parents saved.
  return Merge_ReplayPair(0, pair, 1);
}

// Reverses what was carried out (pairs before `done` were), frees the saved
// lists and flips the flipped objects back.
void UndoPartial(MergeLists* lists, int32_t done) {
  // Runs backwards so that each pair is reversed in the state it left behind. The pair that failed
  // is not counted in done and is not replayed.
  for (int32_t i = done; i-- > 0;) Merge_ReplayPair(1, PairAt(lists, i), 0);
  for (int32_t i = 0; i < lists->savedCount; ++i) {
    const auto* element = static_cast<uint8_t*>(SparseArray_At(lists->saved, i));
    // The saved parents go back after the pairs are reversed, and the copies are then freed
    // because no undo record takes them.
    Merge_RestoreSavedParents(element);
    SketchObject* o;
    ObjList list;
    Merge_ReadSaved(element, &o, &list);
    ObjList_Free(&list);
  }
  lists->savedCount = 0;
  for (int32_t i = 0; i < lists->flipCount; ++i) {
    Merge_FlipObject(Merge_ReadObject(static_cast<uint8_t*>(SparseArray_At(lists->flipped, i))));
  }
  lists->flipCount = 0;
}

// Tells whether the saved parents are needed for undo. After X is merged onto Y, a list [Y, Y] no
// longer shows which entry was X, while [Y, B] can be turned back from the pair alone.
bool NamesOneTwice(SketchObject* o) {
  uint16_t n;
  SketchObject** parents = Obj_Parents(o, &n);
  for (uint16_t i = 0; i < n; ++i) {
    for (uint16_t j = i + 1; j < n; ++j) {
      if (parents[i] == parents[j]) return true;
    }
  }
  return false;
}

// Writes and commits the record. Saved lists the record does not take are
// freed. 0, or 100 (the lists are all kept for the caller then).
int32_t RecordUndo(MergeLists* lists, int32_t label, int32_t form, const uint8_t* toPath) {
  int32_t kept = 0;
  // A first pass that only counts, because the record's size must be known before it is begun. The
  // writing pass below applies the same test, so both must stay alike.
  for (int32_t i = 0; i < lists->savedCount; ++i) {
    SketchObject* o;
    ObjList list;
    Merge_ReadSaved(static_cast<uint8_t*>(SparseArray_At(lists->saved, i)), &o, &list);
    if (NamesOneTwice(o)) ++kept;
  }
  const uint32_t items =
      (toPath ? 1 : 0) + (lists->pairCount ? 1 : 0) + (kept ? 1 : 0) + (lists->flipCount ? 1 : 0);
  const size_t body = (toPath ? kMergeToPathSize : 0) + lists->pairCount * kMergePairSize +
                      kept * kMergeSavedSize + lists->flipCount * kMergeFlipSize;
  const UndoHeader header = {label, form, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, items, body, &cursor);
  // Nothing has been freed or handed over up to here, so the caller can still reverse the merge
  // from the lists.
  if (!record) return kErrOutOfMemory;
  if (toPath) {
    Undo_PutItemHeader(&cursor, kItemPointToPath, kMergeToPathSize);
    std::memcpy(cursor, toPath, kMergeToPathSize);
    cursor += kMergeToPathSize;
  }
  if (lists->pairCount) {
    Undo_PutItemHeader(&cursor, kItemMergedPoints,
                       static_cast<uint32_t>(lists->pairCount * kMergePairSize));
    for (int32_t i = 0; i < lists->pairCount; ++i) {
      std::memcpy(cursor, SparseArray_At(lists->pairs, i), kMergePairSize);
      cursor += kMergePairSize;
    }
  }
  if (kept) {
    Undo_PutItemHeader(&cursor, kItemSavedParents, static_cast<uint32_t>(kept * kMergeSavedSize));
  }
  // Stands outside the test on kept, since the copies the record does not need must be freed even
  // when it takes none. For the others the record's bytes now carry the reference to the copy.
  for (int32_t i = 0; i < lists->savedCount; ++i) {
    auto* slot = static_cast<uint8_t*>(SparseArray_At(lists->saved, i));
    SketchObject* o;
    ObjList list;
    Merge_ReadSaved(slot, &o, &list);
    if (NamesOneTwice(o)) {
      std::memcpy(cursor, slot, kMergeSavedSize);
      cursor += kMergeSavedSize;
    } else {
      ObjList_Free(&list);
    }
  }
  // Keeps a later pass over the saved list from touching copies that were freed or handed to the
  // record.
  lists->savedCount = 0;
  if (lists->flipCount) {
    Undo_PutItemHeader(&cursor, kItemFlipped,
                       static_cast<uint32_t>(lists->flipCount * kMergeFlipSize));
    for (int32_t i = 0; i < lists->flipCount; ++i) {
      std::memcpy(cursor, SparseArray_At(lists->flipped, i), kMergeFlipSize);
      cursor += kMergeFlipSize;
    }
  }
  Undo_PutItemHeader(&cursor, kUndoItemEnd, 0);
  Undo_CommitRecord(record, 0);
  return 0;
}

bool IsFreePoint(const SketchObject* o) {
  return o->type == kTypeFree && o->objClass == kClassPoint;
}

// Processes the pairs from *done on.
int32_t ProcessAll(MergeLists* lists, int32_t* done) {
  // The count is read again on each round because ProcessEntry appends pairs. As done belongs to
  // the caller, a second call resumes: after three pairs, a locus added as the fourth is the only
  // one processed. On an error done stays at the failing pair.
  for (; *done < lists->pairCount;) {
    if (const int32_t error = ProcessEntry(lists, *done)) return error;
    ++*done;
  }
  return 0;
}

// Loci whose traced point has become an ancestor of their driver through the
// merge are deleted with it. 1 when any was added, -1 out of memory.
uint32_t g_lociReached = 0;  // by the walk of FindBrokenLoci

// The walk's visitor takes just an object and a stamp, so the count goes through the global. An
// object the stamping turns down is neither counted nor entered again.
int32_t StampCountingLoci(SketchObject* object, uint32_t stamp) {
  if (!Graph_SetVisitStamp(object, stamp)) return 0;
  if (object->type == kTypeLocus) ++g_lociReached;
  return 1;
}

int32_t FindBrokenLoci(MergeLists* lists, SketchObject* merged) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch->listedLoci) return 0;  // a sketch without loci has none to break
  const uint32_t stamp = ++sketch->visitCounter;
  g_lociReached = 0;
  if (!Graph_WalkDescendants(0, merged, StampCountingLoci, stamp)) return -1;
  // Without a locus among the descendants the scan below finds none.
  if (!g_lociReached) return 0;
  SketchObject* loci = nullptr;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // Links the stamped loci into a chain of their own, latest first.
    if (o->type == kTypeLocus && o->visitStamp == stamp) {
      o->scratch = loci;
      loci = o;
    }
  }
  int32_t added = 0;
  for (SketchObject* locus = loci; locus; locus = locus->scratch) {
    // In the parents list of a locus, entry 1 is the path and entry 2 the driver point. The test
    // below therefore asks whether the path is, or now depends on, the point that is to move along
    // it, which Locus_FindChain refuses for a new locus.
    SketchObject* driver = Obj_Parent(locus, 1);
    SketchObject* traced = Obj_Parent(locus, 2);
    if (!driver || !traced) continue;
    if (driver == traced || Merge_IsAncestor(driver, traced)) {
      // With -1 the whole list is searched, including pairs already carried out, so a locus that
      // is gone is not queued again.
      if (AddPair(lists, locus, nullptr, -1)) return -1;
      added = 1;
    }
  }
  return added;
}

void SelectBoth(SketchObject* a, SketchObject* b) {
  Sel_Clear();
  Sel_Add(a);
  Sel_Add(b);
}

}  // namespace

// Answers whether other is among the ancestors of object. The object itself is not compared, so
// callers that care about equality test it separately.
int Merge_IsAncestor(SketchObject* object, SketchObject* other) {
  // Iterative depth-first over parents with a fresh stamp, each object once;
  // the scratch links form the stack.
  const uint32_t stamp = ++g_CurrentSketch->visitCounter;
  object->visitStamp = stamp;
  object->scratch = nullptr;
  SketchObject* top = object;
  int found = 0;
  while (top && !found) {
    SketchObject* current = top;
    top = top->scratch;
    uint16_t n;
    SketchObject** parents = Obj_Parents(current, &n);
    for (uint16_t i = 0; i < n; ++i) {
      SketchObject* p = parents[i];
      if (p == other) found = 1;
      if (p->visitStamp == stamp) continue;
      p->visitStamp = stamp;
      p->scratch = top;
      top = p;
    }
  }
  return found;
}

int32_t Merge_Points(SketchObject* point, SketchObject* target) {
  // The target may be any kind of point but must not depend on the merged one: merging A onto the
  // midpoint of AB would make the midpoint its own ancestor.
  if (point == target || !IsFreePoint(point) || !Obj_ClassIsA(target->objClass, kClassPoint) ||
      Merge_IsAncestor(target, point)) {
    return kMergeRefused;
  }
  auto* record = reinterpret_cast<PointObject*>(point);
  const double x = record->x;
  const double y = record->y;
  MergeLists lists;
  int32_t error = CreateLists(&lists) ? 0 : 100;
  int32_t done = 0;
  if (!error) {
    // The single seed of the queue; the pairs that follow result from processing it, apart from
    // broken loci.
    error = AddPair(&lists, point, target, -1);
  }
  if (!error) error = ProcessAll(&lists, &done);
  if (!error) {
    const int32_t loci = FindBrokenLoci(&lists, point);
    if (loci < 0) error = kErrOutOfMemory;
    if (loci > 0) error = ProcessAll(&lists, &done);
  }
  // The point gets back the coordinates it came with, whatever the replays did to them, before the
  // undo record is made.
  record->x = x;
  record->y = y;
  if (!error) error = RecordUndo(&lists, kUndoLabelMergePoints, kUndoFormNone, nullptr);
  // Done on success and failure alike; a mark left behind would make the next merge skip saving
  // that object's parents.
  Mark_ClearIndex(kMarkParentsSaved);
  if (error) {
    UndoPartial(&lists, done);
    Merge_RecomputeDependants(point);
    SelectBoth(point, target);
  } else {
    // Polygons are classified again before the recomputation, as their vertices may have changed.
    Poly_ReclassifyDependants(target);
    Merge_RecomputeDependants(target);
    Sel_Clear();
    Sel_Add(target);
  }
  FreeLists(&lists);
  return error;
}

int32_t Merge_PointToPath(SketchObject* point, SketchObject* path) {
  if (!IsFreePoint(point) || !Point_PathClassOf(path) || Merge_IsAncestor(path, point)) {
    return kMergeRefused;
  }
  const auto* record = reinterpret_cast<PointObject*>(point);
  // The body of the path item: point, path, then x and y. It is filled before the point is
  // changed, and RecordUndo copies it as it is.
  uint8_t toPath[kMergeToPathSize];
  std::memcpy(toPath, &point, sizeof(void*));
  std::memcpy(toPath + sizeof(void*), &path, sizeof(void*));
  std::memcpy(toPath + 2 * sizeof(void*), &record->x, 8);
  std::memcpy(toPath + 2 * sizeof(void*) + 8, &record->y, 8);
  const double x = record->x;
  const double y = record->y;
  MergeLists lists;
  if (!CreateLists(&lists)) {
    FreeLists(&lists);
    SelectBoth(point, path);
    return kErrOutOfMemory;
  }
  // Here the point survives and is turned into one on the path, so the pair list starts empty and
  // can receive only broken loci and what follows from them.
  int32_t error = Merge_ApplyPointToPath(0, point, path, x, y);
  int32_t done = 0;
  if (!error) {
    const int32_t loci = FindBrokenLoci(&lists, point);
    if (loci < 0) error = kErrOutOfMemory;
    if (loci > 0) error = ProcessAll(&lists, &done);
    Mark_ClearIndex(kMarkParentsSaved);
    if (error) {
      // Reversal runs in the opposite order: the loci come back first, then the point leaves the
      // path.
      UndoPartial(&lists, done);
      Merge_ApplyPointToPath(1, point, path, x, y);
    }
  }
  if (error) {
    FreeLists(&lists);
    SelectBoth(point, path);
    return error;
  }
  // The undo form is computed from the path's class: class 2 gives form 2, class 3 gives form 4.
  error = RecordUndo(&lists, kUndoLabelMergeToPath, 2 * path->objClass - 2, toPath);
  if (error) {
    UndoPartial(&lists, done);
    Merge_ApplyPointToPath(1, point, path, x, y);
    SelectBoth(point, path);
  }
  FreeLists(&lists);
  return error;
}

// Argument 0 merges onto a point and 1 onto a path. Exactly two objects must be selected.
int32_t Merge_Command(int32_t argument) {
  if (argument != 0 && argument != 1) return 0;
  // The chain holds the most recent first.
  SketchObject* second = g_CurrentSketch->selection;
  if (!second || !second->nextSelected || second->nextSelected->nextSelected) return kMergeRefused;
  SketchObject* first = second->nextSelected;
  // The older object is merged when it is a free point, else the newer one.
  SketchObject* older = Obj_IsBefore(first, second) ? first : second;
  SketchObject* newer = older == first ? second : first;
  // If the older object is not a free point the newer one is taken unchecked; the merge functions
  // refuse it when it is not free either.
  SketchObject* point = IsFreePoint(older) ? older : newer;
  // Two free points: the one selected first is merged.
  if (IsFreePoint(first) && IsFreePoint(second)) point = first;
  SketchObject* target = point == first ? second : first;
  InteractHook_StopMotionsOf(point, 0, 0);
  auto* record = reinterpret_cast<PointObject*>(point);
  const double x = record->x;
  const double y = record->y;
  // Starts as the point's own place, so a target that does not suit the argument causes no travel
  // before the merge is refused.
  double to[2] = {x, y};
  if (argument == 0 && Obj_ClassIsA(target->objClass, kClassPoint)) {
    const auto* onto = reinterpret_cast<PointObject*>(target);
    to[0] = onto->x;
    to[1] = onto->y;
  } else if (argument == 1 && Point_PathClassOf(target)) {
    const double at[2] = {x, y};
    double t[2] = {0, 0};
    uint32_t stored[8] = {};
    const PathClass* pathClass = Point_PathClassOf(target);
    // The nearest place on the path goes into to. The buffer holds eight words, so a path class
    // that stores more is given null.
    pathClass->nearest(target, at, to, t, pathClass->storedWords <= 8 ? stored : nullptr);
  }
  if (IsFreePoint(point)) {
    Merge_AnimateMove(point, to[0], to[1]);
    // Back to where it was: the merge records that place for undo.
    record->x = x;
    record->y = y;
  }
  const int32_t error = argument ? Merge_PointToPath(point, target) : Merge_Points(point, target);
  if (error) {
    // The merge did not happen, so the point is put back and its dependants, which followed the
    // animated move, are recomputed.
    Point_MoveTo(point, x, y, point->exists, nullptr, 0);
    Merge_RecomputeDependants(point);
    Sketch_InvalidateObject(point);
  }
  return error;
}
