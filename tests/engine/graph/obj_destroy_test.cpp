/*
 * Runs deletion, hiding, selection and graph walks on small sketches built through the fixture,
 * and compares the resulting lists with expected vectors, so that order counts as well as
 * membership. The selection and scratch chains are singly linked through the objects themselves.
 * Building a scratch chain overwrites the links of an earlier one, so each chain is checked before
 * the next is made. The walk test gathers its visits in a global vector, which must be cleared
 * before each walk.
 */
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

// Deleting an object takes every object that depends on it, however far
// down, and leaves the rest of the graph consistent.
TEST_F(ObjTest, DeletionCascades) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(0, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* bc = Make(kTypeSegment, {b, c});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* mc = Make(kTypeSegment, {m, c});
  SketchObject* mid2 = Make(kTypeMidpoint, {mc});
  Obj_ApplyHidden(mid2, kHiddenByUser, 0);
  // One selected object goes with a and the other stays, so the selection must lose m without
  // dropping bc.
  Sel_Add(m);
  Sel_Add(bc);
  EXPECT_EQ(sketch->hiddenCount, 1);

  // The cascade runs from a to ab, m, mc and mid2. Losing one parent is enough: mc goes although
  // its other parent, c, survives, and c must then forget it as a child.
  Obj_DestroyWithDependants(a);
  EXPECT_EQ(Objects(), (std::vector<SketchObject*>{b, c, bc}));
  EXPECT_EQ(Children(b), std::vector<SketchObject*>{bc});
  EXPECT_EQ(Children(c), std::vector<SketchObject*>{bc});
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{bc});
  // Only mid2 was hidden by the user, so deleting it has to take the count from 1 to 0.
  EXPECT_EQ(sketch->hiddenCount, 0);
  CheckGraph();

  Obj_DestroyWithDependants(b);
  EXPECT_EQ(Objects(), std::vector<SketchObject*>{c});
  EXPECT_TRUE(Children(c).empty());
  EXPECT_TRUE(Selection().empty());
  CheckGraph();
}

// A deep chain is deleted without deep recursion.
TEST_F(ObjTest, DeletingALongChain) {
  SketchObject* q0 = Point(0, 0);
  SketchObject* q1 = Point(100, 0);
  SketchObject* first = q0;
  for (int i = 0; i < 3000; ++i) {
    SketchObject* s = Make(kTypeSegment, {q0, q1});
    ASSERT_NE(s, nullptr);
    q0 = q1;
    q1 = Make(kTypeMidpoint, {s});
  }
  Obj_DestroyWithDependants(first);
  // The sketch held 2 points, 3000 segments and 3000 midpoints. All but the second point descend
  // from the first, so one call removes 6001 of the 6002 objects.
  EXPECT_EQ(Objects().size(), 1u);
  CheckGraph();
}

// Hiding and showing keep the user-hidden count, record one group each
// when asked, and change nothing when the group cannot be had.
TEST_F(ObjTest, HidingAndShowing) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  EXPECT_EQ(Obj_SetHidden(ab, kHiddenByUser, 1), 0);
  EXPECT_EQ(sketch->hiddenCount, 1);
  ASSERT_EQ(UndoGroups(), 1);
  EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelHide);
  EXPECT_EQ(sketch->undoNewestDone->form, 2 * kClassSegment - 2);
  EXPECT_EQ(NewestItems(), std::vector<uint32_t>{kUndoItemHidden});

  EXPECT_EQ(Obj_SetHidden(ab, kHiddenByUser, 1), 0);  // no change, no group
  EXPECT_EQ(UndoGroups(), 1);

  // From the user's hiding to the system's: the object can no longer be
  // shown by the user, so it is not counted.
  Obj_ApplyHidden(ab, kHiddenBySystem, 0);
  EXPECT_EQ(sketch->hiddenCount, 0);

  const int32_t counter = ab->changeCounter;
  EXPECT_EQ(Obj_SetHidden(ab, kHiddenShown, 1), 0);
  EXPECT_EQ(ab->changeCounter, counter + 1);  // recomputed when shown
  EXPECT_EQ(sketch->undoNewestDone->label, kUndoLabelShow);
  EXPECT_EQ(UndoGroups(), 2);

  Mem_TestFailCalls(1, -1);
  // With memory calls made to fail, the request for an undo group yields 100, and the object must
  // still be shown, uncounted and without a new group.
  EXPECT_EQ(Obj_SetHidden(ab, kHiddenByUser, 1), 100);
  Mem_TestFailReset();
  EXPECT_EQ(ab->hiddenState, kHiddenShown);
  EXPECT_EQ(sketch->hiddenCount, 0);
  EXPECT_EQ(UndoGroups(), 2);
  CheckGraph();
}

TEST_F(ObjTest, SelectionChain) {
  Doc_ActivateSketch();
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* c = Point(20, 0);
  // Clears what creating the points left in the fake host, so the invalidations checked below come
  // from selecting.
  fake::Reset();
  const uint32_t changes = sketch->selectionChanges;
  Sel_Add(a);
  Sel_Add(b);
  Sel_Add(c);
  Sel_Add(b);  // selected already: nothing
  EXPECT_EQ(sketch->selectionChanges, changes + 3);
  EXPECT_TRUE(fake::GroupInvalidated(1));
  EXPECT_TRUE(fake::GroupInvalidated(14));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{c, b, a}));
  EXPECT_EQ(Sel_Count(), 3u);

  uint16_t count;
  ObjList list;
  // The last argument asks for spare room: 3 selected objects plus 2 give the capacity of 5
  // checked below.
  ASSERT_EQ(Sel_GetArray(&count, &list, 2), 1);
  ASSERT_EQ(count, 3);
  uint16_t capacity = ObjList_GetCount(list, &count);
  EXPECT_EQ(capacity, 5);
  EXPECT_EQ(ObjList_At(list, 0), a);  // earliest selected first
  EXPECT_EQ(ObjList_At(list, 2), c);

  // The scratch links follow the array order, giving a, b, c, while turning that chain back into
  // an array reverses it, so c comes first.
  SketchObject* chain = Sel_ArrayToChain(list);
  EXPECT_EQ(chain, a);
  EXPECT_EQ(a->scratch, b);
  EXPECT_EQ(c->scratch, nullptr);
  ObjList reversed;
  ASSERT_EQ(Sel_ChainToArray(chain, &count, &reversed, 0), 1);
  EXPECT_EQ(ObjList_At(reversed, 0), c);
  ObjList_Free(&reversed);
  ObjList_Free(&list);

  EXPECT_EQ(Sel_ToChain(), c);
  EXPECT_EQ(c->scratch, b);
  EXPECT_EQ(b->scratch, a);
  EXPECT_EQ(a->scratch, nullptr);

  Sel_Remove(b);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{c, a}));
  // A null link marks the end of the selection chain, so an unselected object needs the separate
  // value kObjUnlinked.
  EXPECT_EQ(b->nextSelected, kObjUnlinked);
  EXPECT_EQ(sketch->selectionChanges, changes + 4);

  Sel_Clear();
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(a->nextSelected, kObjUnlinked);
  for (SketchObject* last : sketch->layerLastSelected) EXPECT_EQ(last, nullptr);
  // Clearing two selected objects counts as one change, and clearing an empty selection as none.
  EXPECT_EQ(sketch->selectionChanges, changes + 5);
  Sel_Clear();
  EXPECT_EQ(sketch->selectionChanges, changes + 5);

  // An empty selection still succeeds but gives list 0, so there is no list to free here.
  ASSERT_EQ(Sel_GetArray(&count, &list, 0), 1);
  EXPECT_EQ(list, 0u);
  EXPECT_EQ(Sel_ToChain(), nullptr);
}

namespace {

std::vector<SketchObject*> g_visits;

// Records the object before stamping it, so a repeated visit is listed too. The stamp's result
// goes back to the walk.
int32_t RecordVisit(SketchObject* object, uint32_t value) {
  g_visits.push_back(object);
  return Graph_SetVisitStamp(object, value);
}

}  // namespace

TEST_F(ObjTest, WalksVisitDepthFirst) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* am = Make(kTypeSegment, {a, m});
  struct Case {
    const char* name;
    bool ancestors;
    int self;
    SketchObject* start;
    std::vector<SketchObject*> visits;
  };
  // With self, parents and children are taken last to first: am leads to m before a. Objects
  // reached by two routes appear twice, as a does in the first row and am in the last.
  const Case cases[] = {
      {"ancestors with self", true, 1, am, {am, m, ab, b, a, a}},
      {"ancestors of the parents in order", true, 0, am, {a, m, ab, b, a}},
      {"descendants with self", false, 1, a, {a, am, ab, m, am}},
  };
  uint32_t stamp = 1000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_visits.clear();
    // A fresh value for each walk keeps stamps left by the previous one from counting as visits in
    // this one.
    ++stamp;
    const int done = c.ancestors ? Graph_WalkAncestors(c.self, c.start, RecordVisit, stamp)
                                 : Graph_WalkDescendants(c.self, c.start, RecordVisit, stamp);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(g_visits, c.visits);
  }

  // A long chain is walked without deep recursion.
  SketchObject* q1 = SegmentMidpointChain(a, b, 5000);
  g_visits.clear();
  EXPECT_EQ(Graph_WalkAncestors(1, q1, RecordVisit, ++stamp), 1);
  // Each early midpoint is a parent of two later segments, yet a is reached once: a second visit
  // to an object does not walk its ancestors again.
  EXPECT_EQ(std::count(g_visits.begin(), g_visits.end(), a), 1);
  g_visits.clear();
}
