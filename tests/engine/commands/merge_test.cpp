#include <map>
#include <random>
#include <tuple>

#include "engine/commands/merge.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// What a construction is: the objects and, for each, its type, hidden
// state, parents in order and children as a multiset. The list order is
// checked by CheckGraph: undo keeps every object after its parents but may
// place independent objects differently.
struct Snapshot {
  std::vector<SketchObject*> order;
  std::map<SketchObject*,
           std::tuple<int32_t, int32_t, std::vector<SketchObject*>, std::vector<SketchObject*>>>
      objects;
  bool operator==(const Snapshot& other) const { return objects == other.objects; }
};

class MergeTest : public ObjTest {
 protected:
  Snapshot Take() const {
    Snapshot s;
    s.order = Objects();
    for (SketchObject* o : s.order)
      s.objects[o] = {o->type, o->hiddenState, Parents(o), SortedChildren(o)};
    return s;
  }

  bool InSketch(SketchObject* o) const {
    const auto all = Objects();
    return std::find(all.begin(), all.end(), o) != all.end();
  }

  // Undo gives back `before`, redo `after`, undo again `before`.
  void CheckUndoRedo(const Snapshot& before, const Snapshot& after) {
    ASSERT_EQ(Undo_Replay(1), 0);
    CheckGraph();
    EXPECT_TRUE(Take() == before);
    ASSERT_EQ(Undo_Replay(0), 0);
    CheckGraph();
    EXPECT_TRUE(Take() == after);
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_TRUE(Take() == before);
  }
};

// A point older than what is built on the target: the merge re-parents its
// dependants onto the newer target and moves them behind it.
TEST_F(MergeTest, OntoANewerPointMovesDependantsBehindIt) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* c = Point(5, 5);
  const Snapshot before = Take();
  ASSERT_EQ(Merge_Points(a, c), 0);
  CheckGraph();
  EXPECT_FALSE(InSketch(a));
  EXPECT_EQ(Parents(ab), (std::vector<SketchObject*>{c, b}));
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{b, c, ab, m}));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{c}));
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{3}));
  const Snapshot after = Take();
  CheckUndoRedo(before, after);
}

// A chain of dependants far deeper than the call stack moves behind the new
// point without recursion.
TEST_F(MergeTest, DeepChainsMoveBehindTheNewerPoint) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* last = a;
  constexpr int kLinks = 5000;
  for (int i = 0; i < kLinks; ++i) last = Make(kTypeMidpoint, {Make(kTypeSegment, {last, b})});
  SketchObject* c = Point(5, 5);
  ASSERT_EQ(Merge_Points(a, c), 0);
  CheckGraph();
  EXPECT_TRUE(InSketch(last));
  EXPECT_EQ(Objects().back(), last);
}

// Merging the end B of AB onto A collapses the segment: its midpoint goes
// into A, and what was built on the midpoint is rebuilt on A.
TEST_F(MergeTest, CollapsingASegment) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* d = Point(0, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* md = Make(kTypeSegment, {m, d});
  const Snapshot before = Take();
  ASSERT_EQ(Merge_Points(b, a), 0);
  CheckGraph();
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{a, d, md}));
  EXPECT_EQ(Parents(md), (std::vector<SketchObject*>{a, d}));
  // The segment named A twice after the merge: its list is kept for undo.
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{3, 25}));
  const Snapshot after = Take();
  CheckUndoRedo(before, after);
  EXPECT_EQ(Parents(ab), (std::vector<SketchObject*>{a, b}));
}

// C onto D with AC and AD both there: AC becomes AD, and what was built on
// AC now stands on AD.
TEST_F(MergeTest, DuplicatesMergeIntoTheExistingObject) {
  SketchObject* a = Point(0, 0);
  SketchObject* c = Point(10, 0);
  SketchObject* d = Point(0, 10);
  SketchObject* ac = Make(kTypeSegment, {a, c});
  SketchObject* ad = Make(kTypeSegment, {a, d});
  SketchObject* m = Make(kTypeMidpoint, {ac});
  const Snapshot before = Take();
  ASSERT_EQ(Merge_Points(c, d), 0);
  CheckGraph();
  EXPECT_FALSE(InSketch(ac));
  EXPECT_EQ(Parents(m), (std::vector<SketchObject*>{ad}));
  const Snapshot after = Take();
  CheckUndoRedo(before, after);
}

// C onto D with AC and DA: AC becomes DA, reversed, so a point on AC gets
// the reverse parameter and stays where it was.
TEST_F(MergeTest, ReversedDuplicateFlipsPointsOnIt) {
  SketchObject* a = Point(0, 0);
  SketchObject* c = Point(10, 0);
  SketchObject* d = Point(10, 0);
  SketchObject* ac = Make(kTypeSegment, {a, c});
  SketchObject* da = Make(kTypeSegment, {d, a});
  SketchObject* q = Point(2, 1);
  ASSERT_EQ(Merge_PointToPath(q, ac), 0);
  const double t = ObjList_GetDouble(q->data, 0);
  const Snapshot before = Take();
  ASSERT_EQ(Merge_Points(c, d), 0);
  CheckGraph();
  EXPECT_EQ(Parents(q), (std::vector<SketchObject*>{da}));
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(q->data, 0), 1 - t);
  EXPECT_NEAR(X(q), 2, 1e-9);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{3, 28}));
  const Snapshot after = Take();
  CheckUndoRedo(before, after);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(q->data, 0), t);
}

// Random constructions merged again and again: after every merge each
// object stands after its parents, and undoing the merges one by one gives
// back every construction on the way.
TEST_F(MergeTest, RandomMergesKeepOrderAndUndo) {
  std::mt19937 random(7);
  int merged = 0;
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    while (sketch->firstObject) Obj_DestroyWithDependants(sketch->lastObject);
    Undo_FreeAll(sketch);
    std::vector<SketchObject*> points;
    std::vector<SketchObject*> segments;
    for (int i = 0; i < 30; ++i) {
      const int what = points.size() < 2 ? 0 : static_cast<int>(random() % 3);
      if (what == 0) {
        points.push_back(Point(random() % 100, random() % 100));
      } else if (what == 1) {
        SketchObject* a = points[random() % points.size()];
        SketchObject* b = points[random() % points.size()];
        if (a == b) continue;
        if (SketchObject* s = Make(kTypeSegment, {a, b})) segments.push_back(s);
      } else if (!segments.empty()) {
        if (SketchObject* m = Make(kTypeMidpoint, {segments[random() % segments.size()]})) {
          points.push_back(m);
        }
      }
    }
    std::vector<Snapshot> before;
    for (int merges = 0; merges < 8; ++merges) {
      const auto all = Objects();
      SketchObject* p = all[random() % all.size()];
      SketchObject* t = all[random() % all.size()];
      const Snapshot now = Take();
      const int32_t result = Merge_Points(p, t);
      ASSERT_NO_FATAL_FAILURE(CheckGraph());
      if (result == kMergeRefused) {
        EXPECT_TRUE(Take() == now);
        continue;
      }
      ASSERT_EQ(result, 0);
      EXPECT_EQ(p->type, kTypeFree);
      EXPECT_FALSE(InSketch(p));
      before.push_back(now);
      ++merged;
    }
    while (!before.empty()) {
      ASSERT_EQ(Undo_Replay(1), 0);
      ASSERT_NO_FATAL_FAILURE(CheckGraph());
      EXPECT_TRUE(Take() == before.back());
      before.pop_back();
    }
  }
  EXPECT_GT(merged, 20);
}

// Refused merges change nothing and record nothing.
TEST_F(MergeTest, RefusedMerges) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* free = Point(3, 3);
  const struct {
    SketchObject* point;
    SketchObject* target;
  } cases[] = {
      {a, m},      // the target depends on the point: a cycle
      {a, a},      // onto itself
      {m, free},   // not a free point
      {free, ab},  // not a point
  };
  const Snapshot before = Take();
  for (const auto& c : cases) {
    EXPECT_EQ(Merge_Points(c.point, c.target), kMergeRefused);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(UndoGroups(), 0);
  }
  EXPECT_EQ(Merge_PointToPath(a, ab), kMergeRefused);    // the path is built on it
  EXPECT_EQ(Merge_PointToPath(free, m), kMergeRefused);  // not a path
  EXPECT_TRUE(Take() == before);
}

// A free point merged onto a segment becomes a point on it; undo frees it
// at its old place.
TEST_F(MergeTest, OntoAPath) {
  SketchObject* p = Point(5, 3);
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  const Snapshot before = Take();
  ASSERT_EQ(Merge_PointToPath(p, ab), 0);
  CheckGraph();
  EXPECT_EQ(p->type, kTypePointOnPath);
  EXPECT_EQ(Parents(p), (std::vector<SketchObject*>{ab}));
  EXPECT_EQ(Objects().back(), p);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{4}));
  const Snapshot after = Take();
  CheckUndoRedo(before, after);
  EXPECT_EQ(X(p), 5);
  EXPECT_EQ(Y(p), 3);
}

// Running out of memory at any request leaves the construction as it was,
// with no record and both points selected.
TEST_F(MergeTest, OutOfMemoryChangesNothing) {
  for (const int toPath : {0, 1}) {
    SCOPED_TRACE(testing::Message() << "onto a path " << toPath);
    SketchObject *a, *b, *e, *md;
    Snapshot before;
    const int64_t failures = ForEachFailingAllocation(
        [&] {
          while (sketch->firstObject) Obj_DestroyWithDependants(sketch->lastObject);
          Undo_FreeAll(sketch);
          a = Point(0, 0);
          b = Point(10, 0);
          SketchObject* d = Point(0, 10);
          e = Point(4, 4);
          SketchObject* ab = Make(kTypeSegment, {a, b});
          SketchObject* m = Make(kTypeMidpoint, {ab});
          md = Make(kTypeSegment, {m, d});
          Make(kTypeSegment, {e, b});
          Make(kTypeSegment, {e, a});
          before = Take();
        },
        [&] { return toPath ? Merge_PointToPath(e, md) : Merge_Points(b, a); },
        [&](int32_t result) {
          CheckGraph();
          EXPECT_EQ(result, kErrOutOfMemory);
          EXPECT_TRUE(Take() == before);
          EXPECT_EQ(UndoGroups(), 0);
          EXPECT_EQ(Selection().size(), 2u);
        });
    EXPECT_GT(failures, 0) << "no request failed";
    CheckGraph();
    ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_TRUE(Take() == before);
  }
}

// The Merge command merges the older free point; of two free points the one
// selected first.
TEST_F(MergeTest, CommandChoosesTheMergedPoint) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  Sel_Clear();
  Sel_Add(b);
  Sel_Add(a);
  fake::Fake().interrupts = {1};  // a key press: no waiting for the slide
  ASSERT_EQ(Merge_Command(0), 0);
  EXPECT_FALSE(InSketch(b));
  EXPECT_TRUE(InSketch(a));
  EXPECT_EQ(Merge_Command(7), 0);
  // Undo puts the point back where it was before the slide.
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(X(b), 10);
  EXPECT_EQ(Y(b), 0);
}

// A key press during the slide puts the point on its target at once.
TEST_F(MergeTest, KeyPressEndsTheSlide) {
  SketchObject* p = Point(0, 0);
  SketchObject* q = Point(0, 0);
  SketchObject* pq = Make(kTypeSegment, {p, q});
  SketchObject* m = Make(kTypeMidpoint, {pq});
  fake::Fake().interrupts = {1};
  const int polls = fake::CallCount("Host_PollInterrupt");
  Merge_AnimateMove(p, 10, 20);
  EXPECT_EQ(fake::CallCount("Host_PollInterrupt") - polls, 1);
  EXPECT_EQ(X(p), 10);
  EXPECT_EQ(Y(p), 20);
  EXPECT_NEAR(X(m), 5, 1e-9);  // dependants follow
}

}  // namespace
