// What a change affects, found by walking the children lists, against the
// scan of the sketch list that it replaced: on random constructions changed
// by creations, deletions, merges and their undo and redo (which put objects
// back in the middle of the list and renumber it), both give the same
// objects in the same order, for one seed and for chains of seeds, in and
// out of the sketch; and so do the two ways of listing a drag's dependants.
#include <random>

#include "engine/commands/merge.h"
#include "engine/graph/depgraph.h"
#include "tests/engine/graph/obj_fixture.h"

namespace {

std::vector<SketchObject*> ChainFrom(SketchObject* first) {
  std::vector<SketchObject*> v;
  for (SketchObject* o = first; o; o = o->scratch) v.push_back(o);
  return v;
}

class CollectOracleTest : public ObjTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  std::mt19937 random{GetParam()};
  SketchObject* detached = nullptr;  // deleted this step, still alive for undo

  SketchObject* Detached() const {
    return detached && !Obj_IsInSketch(detached) ? detached : nullptr;
  }

  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random); }

  std::vector<SketchObject*> OfKind(int32_t kind) const {
    std::vector<SketchObject*> v;
    for (SketchObject* o : Objects())
      if (o->kind == kind) v.push_back(o);
    return v;
  }

  SketchObject* Pick(const std::vector<SketchObject*>& from) {
    return from.empty() ? nullptr : from[Below(from.size())];
  }

  void Change() {
    const std::vector<SketchObject*> points = OfKind(kKindPoint);
    const std::vector<SketchObject*> straights = OfKind(kKindStraight);
    SketchObject* p = Pick(points);
    SketchObject* q = Pick(points);
    SketchObject* s = Pick(straights);
    const size_t op = Below(100);
    detached = nullptr;
    if (op < 25 || points.size() < 3) {
      Point(static_cast<double>(Below(500)), static_cast<double>(Below(500)));
    } else if (op < 45) {
      if (p != q) Make(kTypeSegment, {p, q}, 0, 1);
    } else if (op < 55) {
      if (s) Make(kTypeMidpoint, {s}, 0, 1);
    } else if (op < 62) {
      if (s) Make(kTypeReflection, {p, s}, 0, 1);
    } else if (op < 67) {
      SketchObject* t = Pick(straights);
      if (s && t && s != t) Make(kTypeStraightsIntersection, {s, t}, 0, 1);
    } else if (op < 72) {
      if (s) Make(kTypePointOnPath, {s}, 0, 1);
    } else if (op < 80) {
      // Merges move a point and its dependants behind a newer object.
      if (p->type == kTypeFree && q != p) Merge_Points(p, q);
    } else if (op < 85) {
      if (p->type == kTypeFree && s) Merge_PointToPath(p, s);
    } else if (op < 90) {
      SketchObject* first = nullptr;
      SketchObject* last = nullptr;
      Undo_DetachForDelete(Pick(Objects()), &first, &last);
      const UndoHeader header = {kUndoLabelDelete, 0, 0, nullptr};
      Undo_RecordObjectChain(&header, first, 0);
      detached = first;
    } else if (op < 96) {
      Undo_Replay(1);  // objects come back into the middle of the list
    } else {
      Undo_Replay(0);
    }
  }

  // Both collections from the same seeds, as chains.
  void CompareCollections(const std::vector<SketchObject*>& seeds, int single) {
    for (size_t i = 0; i + 1 < seeds.size(); ++i) seeds[i]->scratch = seeds[i + 1];
    seeds.back()->scratch = nullptr;
    SketchObject* walked = seeds.front();
    const int32_t n = Obj_CollectAffected(&walked, single);
    const std::vector<SketchObject*> byWalk =
        walked ? ChainFrom(walked) : std::vector<SketchObject*>{};
    for (size_t i = 0; i + 1 < seeds.size(); ++i) seeds[i]->scratch = seeds[i + 1];
    seeds.back()->scratch = nullptr;
    SketchObject* scanned = seeds.front();
    const int32_t m = Obj_CollectAffectedByScan(&scanned, single);
    const std::vector<SketchObject*> byScan =
        scanned ? ChainFrom(scanned) : std::vector<SketchObject*>{};
    EXPECT_EQ(n, m);
    ASSERT_EQ(byWalk, byScan) << seeds.size() << " seeds, single " << single;
    for (SketchObject* o : Objects()) o->scratch = kObjUnlinked;
    for (SketchObject* o : seeds) o->scratch = kObjUnlinked;
  }

  void CompareDependents(const std::vector<SketchObject*>& seeds) {
    for (size_t i = 0; i + 1 < seeds.size(); ++i) seeds[i]->scratch = seeds[i + 1];
    seeds.back()->scratch = nullptr;
    RecomputeEntry* walked = nullptr;
    RecomputeEntry* scanned = nullptr;
    ASSERT_EQ(DepGraph_ListDependents(seeds.front(), &walked), 1);
    ASSERT_EQ(DepGraph_ListDependentsByScan(seeds.front(), &scanned), 1);
    size_t k = 0;
    for (; walked[k].object && scanned[k].object; ++k) {
      ASSERT_EQ(walked[k].object, scanned[k].object) << "entry " << k;
      ASSERT_EQ(walked[k].flags, scanned[k].flags) << "entry " << k;
    }
    EXPECT_EQ(walked[k].object, scanned[k].object) << "lengths differ at " << k;
    Mem_Free(walked);
    Mem_Free(scanned);
    for (SketchObject* o : Objects()) EXPECT_EQ(o->dragRecord, nullptr);
    for (SketchObject* o : seeds) o->scratch = kObjUnlinked;
  }

  // Seeds from the sketch and, now and then, an object out of it that a
  // deletion or a merge left with its former children.
  std::vector<SketchObject*> Seeds(size_t count) {
    const std::vector<SketchObject*> all = Objects();
    std::vector<SketchObject*> seeds;
    for (size_t i = 0; i < count; ++i) {
      SketchObject* o = all[Below(all.size())];
      if (std::find(seeds.begin(), seeds.end(), o) == seeds.end()) seeds.push_back(o);
    }
    return seeds;
  }
};

TEST_P(CollectOracleTest, WalkAgreesWithTheScan) {
  for (int step = 0; step < 600; ++step) {
    SCOPED_TRACE(step);
    Change();
    if (Objects().empty()) continue;
    CheckGraph();
    if (HasFatalFailure()) return;
    CompareCollections(Seeds(1), 1);
    CompareCollections(Seeds(1 + Below(4)), 0);
    std::vector<SketchObject*> withDetached = Seeds(1 + Below(3));
    if (SketchObject* gone = Detached()) withDetached.insert(withDetached.begin(), gone);
    CompareCollections(withDetached, 0);
    CompareDependents(Seeds(1 + Below(3)));
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, CollectOracleTest, ::testing::Values(1u, 2u, 3u, 4u));

}  // namespace
