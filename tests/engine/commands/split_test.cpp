#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/commands/split.h"
#include "engine/doc/undo_menu.h"
#include "platform/strings.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Each object's type, place, parents in order and children as a multiset.
using Shape =
    std::map<SketchObject*, std::tuple<int32_t, double, double, std::vector<SketchObject*>,
                                       std::vector<SketchObject*>>>;

class SplitTest : public ObjTest {
 protected:
  Shape Take() const {
    Shape s;
    for (SketchObject* o : Objects()) {
      const bool point = o->type == kTypeFree;
      s[o] = {o->type, point ? X(o) : 0, point ? Y(o) : 0, Parents(o), SortedChildren(o)};
    }
    return s;
  }
  static SketchObject* FirstParent(SketchObject* o) {
    uint16_t n;
    return Obj_Parents(o, &n)[0];
  }
};

// The common end of two segments becomes two points 15 pixels from its old
// place, at 15 and 195 degrees (y grows downwards); each segment keeps one.
// Undo and redo give back each state exactly, in construction order.
TEST_F(SplitTest, CommonEndOfTwoSegmentsSplitsOnACircle) {
  SketchObject* a = Point(100, 100);
  SketchObject* b = Point(200, 100);
  SketchObject* c = Point(100, 200);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* ac = Make(kTypeSegment, {a, c});
  const Shape before = Take();
  ASSERT_EQ(Split_Point(a), 0);
  CheckGraph();
  ASSERT_EQ(Objects().size(), 6u);
  SketchObject* copy = FirstParent(ab) == a ? FirstParent(ac) : FirstParent(ab);
  ASSERT_NE(copy, a);
  EXPECT_TRUE(FirstParent(ab) == a || FirstParent(ac) == a);
  EXPECT_EQ(Children(a).size(), 1u);
  EXPECT_EQ(Children(copy).size(), 1u);
  const double r = 15, d = 3.14159265358979323846 / 12;
  EXPECT_NEAR(X(a), 100 + r * std::cos(d), 1e-9);
  EXPECT_NEAR(Y(a), 100 - r * std::sin(d), 1e-9);
  EXPECT_NEAR(X(copy), 100 - r * std::cos(d), 1e-9);
  EXPECT_NEAR(Y(copy), 100 + r * std::sin(d), 1e-9);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{a}));
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemSplitPoint}));
  const Shape after = Take();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Undo_Replay(1), 0);
    CheckGraph();
    EXPECT_TRUE(Take() == before);
    ASSERT_EQ(Undo_Replay(0), 0);
    CheckGraph();
    EXPECT_TRUE(Take() == after);
  }
  // A new change while the split is undone drops it and its copy (the
  // leak check sees the copy freed).
  ASSERT_EQ(Undo_Replay(1), 0);
  Make(kTypeSegment, {b, c}, 0, 1);
  EXPECT_EQ(Objects().size(), 6u);
  CheckGraph();
}

// Three children give three points, a third of a turn apart.
TEST_F(SplitTest, EveryChildGetsAPointOfItsOwn) {
  SketchObject* a = Point(0, 0);
  std::vector<SketchObject*> segments;
  for (int i = 0; i < 3; ++i) segments.push_back(Make(kTypeSegment, {a, Point(50.0 * (i + 1), 7)}));
  ASSERT_EQ(Split_Point(a), 0);
  CheckGraph();
  std::vector<SketchObject*> ends;
  for (SketchObject* s : segments) ends.push_back(FirstParent(s));
  std::sort(ends.begin(), ends.end());
  EXPECT_EQ(std::unique(ends.begin(), ends.end()), ends.end());
  for (SketchObject* p : ends) EXPECT_NEAR(std::hypot(X(p), Y(p)), 15, 1e-9);
  ASSERT_EQ(Undo_Replay(1), 0);
  CheckGraph();
  for (SketchObject* s : segments) EXPECT_EQ(FirstParent(s), a);
  EXPECT_EQ(X(a), 0);
  EXPECT_EQ(Y(a), 0);
}

// An axis pair with its coordinate system on a point keeps that point when
// the point is split; a segment from it gets the new one. Undone, all come
// back to the point.
TEST_F(SplitTest, AnAxisPairStaysTogether) {
  SketchObject* origin = Point(100, 200);
  SketchObject* unit = Point(150, 170);
  int32_t horizontal = 1;
  status = -1;
  SketchObject* x =
      Obj_Create(kTypeAxisFromPoints, &horizontal, List({origin, unit}), 0, 1, 0, &status);
  horizontal = 0;
  SketchObject* y =
      Obj_Create(kTypeAxisFromPoints, &horizontal, List({origin, unit}), 0, 1, 0, &status);
  ASSERT_TRUE(x && y);
  SketchObject* system = Make(kTypeCoordSystem, {x, y});
  ASSERT_NE(system, nullptr);
  SketchObject* segment = Make(kTypeSegment, {origin, Point(300, 300)});
  int32_t groups = 0;
  uint32_t base = 0;
  Split_FindGroups(origin, &groups, &base);
  EXPECT_EQ(groups, 2);
  EXPECT_GT(x->visitStamp, base);
  EXPECT_EQ(x->visitStamp, y->visitStamp);
  EXPECT_EQ(system->visitStamp, x->visitStamp);
  EXPECT_LE(segment->visitStamp, base);

  ASSERT_EQ(Split_Point(origin), 0);
  CheckGraph();
  EXPECT_EQ(FirstParent(x), FirstParent(y));
  EXPECT_NE(FirstParent(x), FirstParent(segment));
  ASSERT_EQ(Objects().size(), 8u);
  ASSERT_EQ(Undo_Replay(1), 0);
  CheckGraph();
  for (SketchObject* o : {x, y, segment}) EXPECT_EQ(FirstParent(o), origin);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(FirstParent(x), FirstParent(y));
}

// The axes alone make one group: nothing to split.
TEST_F(SplitTest, OneGroupIsNotSplit) {
  SketchObject* origin = Point(100, 200);
  SketchObject* unit = Point(150, 170);
  int32_t horizontal = 1;
  SketchObject* x =
      Obj_Create(kTypeAxisFromPoints, &horizontal, List({origin, unit}), 0, 1, 0, &status);
  horizontal = 0;
  SketchObject* y =
      Obj_Create(kTypeAxisFromPoints, &horizontal, List({origin, unit}), 0, 1, 0, &status);
  ASSERT_TRUE(x && y);
  EXPECT_EQ(Split_Point(origin), kSplitRefused);
  EXPECT_EQ(FirstParent(x), origin);
  EXPECT_EQ(FirstParent(y), origin);
}

// The split command takes the first selected point, however the selection
// was made: points move to the front of the chain.
TEST_F(SplitTest, PointsGoFirstInTheSelection) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Sel_Clear();
  Sel_Add(a);
  Sel_Add(ab);
  Sel_Add(b);
  Sel_Add(Make(kTypeSegment, {b, Point(5, 5)}));
  Merge_SelectPointsFirst();
  const std::vector<SketchObject*> chain = Selection();
  ASSERT_EQ(chain.size(), 4u);
  EXPECT_EQ(chain[0], a);  // each point met goes before the head
  EXPECT_EQ(chain[1], b);
  EXPECT_FALSE(Obj_ClassIsA(chain[2]->objClass, kClassPoint));
  EXPECT_FALSE(Obj_ClassIsA(chain[3]->objClass, kClassPoint));
}

// Nothing to split: a point with one child, a point with none, and a point
// that is not free. Nothing changes and nothing is recorded.
TEST_F(SplitTest, RefusedSplitsChangeNothing) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(10, 0);
  SketchObject* lone = Point(20, 20);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  Make(kTypeSegment, {m, lone});
  Make(kTypeSegment, {m, b});
  const Shape before = Take();
  for (SketchObject* p : {a, lone, m}) {
    EXPECT_EQ(Split_Point(p), kSplitRefused);
    EXPECT_TRUE(Take() == before);
    EXPECT_EQ(UndoGroups(), 0);
  }
}

// Running out of memory at any request leaves the construction as it was,
// with no record; the copies made so far are freed (the leak check).
TEST_F(SplitTest, OutOfMemoryChangesNothing) {
  SketchObject* a;
  Shape before;
  const int64_t failures = ForEachFailingAllocation(
      [&] {
        while (sketch->firstObject) Obj_DestroyWithDependants(sketch->lastObject);
        Undo_FreeAll(sketch);
        a = Point(0, 0);
        for (int i = 0; i < 4; ++i) Make(kTypeSegment, {a, Point(10.0 * (i + 1), 0)});
        before = Take();
      },
      [&] { return Split_Point(a); },
      [&](int32_t result) {
        CheckGraph();
        EXPECT_EQ(result, kErrOutOfMemory);
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(UndoGroups(), 0);
      },
      true, 1000);
  EXPECT_GT(failures, 0) << "no request failed";
  CheckGraph();
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_TRUE(Take() == before);
}

// The command splits the first selected object.
TEST_F(SplitTest, CommandSplitsTheSelectedPoint) {
  SketchObject* a = Point(0, 0);
  Make(kTypeSegment, {a, Point(10, 0)});
  Make(kTypeSegment, {a, Point(0, 10)});
  Sel_Clear();
  Sel_Add(a);
  ASSERT_EQ(Split_Command(0), 0);
  CheckGraph();
  EXPECT_EQ(Children(a).size(), 1u);
  EXPECT_EQ(Split_Command(7), 0);
}

}  // namespace

namespace {

// A point on a segment split from it becomes a free point 10 pixels right of
// and below its place (rounded); undo puts it back on the segment behind it.
TEST_F(SplitTest, PointSplitFromItsParentsBecomesFree) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  SketchObject* c = Point(3, 90);
  SketchObject* mc = Make(kTypeSegment, {m, c});
  const Shape before = Take();
  const double x = X(m), y = Y(m);
  ASSERT_EQ(Split_FromParents(m), 0);
  CheckGraph();
  EXPECT_EQ(m->type, kTypeFree);
  EXPECT_EQ(m->objClass, kClassPoint);
  EXPECT_EQ(m->parents, 0u);
  EXPECT_EQ(Children(ab).size(), 0u);
  EXPECT_EQ(X(m), x + 10);
  EXPECT_EQ(Y(m), y + 10);
  EXPECT_EQ(FirstParent(mc), m);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemSplitFromParents}));
  const Shape after = Take();
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Undo_Replay(1), 0);
    CheckGraph();
    EXPECT_EQ(m->type, kTypeMidpoint);
    EXPECT_EQ(Children(ab), (std::vector<SketchObject*>{m}));
    EXPECT_TRUE(Take() == before);
    ASSERT_EQ(Undo_Replay(0), 0);
    CheckGraph();
    EXPECT_TRUE(Take() == after);
  }
  // Split_Command with 1 splits a selected constrained point; a free one is refused.
  EXPECT_EQ(Split_FromParents(a), kSplitRefused);
  ASSERT_EQ(Undo_Replay(1), 0);
  Sel_Clear();
  Sel_Add(m);
  ASSERT_EQ(Split_Command(1), 0);
  EXPECT_EQ(m->parents, 0u);
  CheckGraph();
}

// The Undo item names what the point was split from: its parents' type, in
// the plural for several, not the point's own.
TEST_F(SplitTest, SplitFromParentsIsNamedAfterTheParents) {
  SketchObject* ab = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* cd = Make(kTypeLine, {Point(20, -20), Point(20, 20)});
  SketchObject* ef = Make(kTypeLine, {Point(-20, 5), Point(60, 6)});
  struct Case {
    SketchObject* point;
    int32_t form;
    const char* text;
  };
  const Case cases[] = {
      {Make(kTypeMidpoint, {ab}), 2 * kClassSegment - 2,
       "&Αναίρεση διαχωρισμού σημείου και ευθύγραμμου τμήματος"},
      {Make(kTypeStraightsIntersection, {cd, ef}), 2 * kClassLine - 1,
       "&Αναίρεση διαχωρισμού σημείου και ευθειών"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_NE(c.point, nullptr);
    Sel_Clear();
    Sel_Add(c.point);
    ASSERT_EQ(Split_FromParents(c.point), 0);
    EXPECT_EQ(sketch->undoNewestDone->form, c.form);
    char text[kGroupStringSize];
    Win_LoadGroupString(kStrCommandLabels, 51, text);
    Undo_GetMenuText(text, 51);
    EXPECT_EQ(fake::Utf8(text), c.text);
  }
}

// Out of memory leaves the point on its parents with no record.
TEST_F(SplitTest, SplitFromParentsOutOfMemoryChangesNothing) {
  SketchObject* ab = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  const Shape before = Take();
  Mem_FreeReserve();
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Split_FromParents(m), 100);
  Mem_TestFailReset();
  Mem_AllocReserve();
  EXPECT_TRUE(Take() == before);
  EXPECT_EQ(UndoGroups(), 0);
}

}  // namespace

namespace {

// Which form of the Merge/Split command each selection offers (the chain
// lists the newest selected first), and that running it does that.
TEST_F(SplitTest, CommandStateFollowsTheSelection) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* c = Point(7, 50);
  SketchObject* lone = Point(90, 90);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* ac = Make(kTypeSegment, {a, c});
  SketchObject* m = Make(kTypeMidpoint, {ab});
  (void)ac;
  struct Case {
    const char* what;
    std::vector<SketchObject*> selected;  // in selection order
    int enabled;
    int32_t label, variant, executor, argument;
  };
  const Case cases[] = {
      {"nothing", {}, 0, 0, 0, 0, 0},
      {"free point with two children", {a}, 1, 56, 0, 14, 0},
      {"free point without children", {lone}, 0, 0, 0, 0, 0},
      {"midpoint", {m}, 1, 55, 5, 14, 1},
      {"midpoint and its parent", {ab, m}, 1, 55, 6, 14, 1},
      {"midpoint and another segment", {ac, m}, 0, 0, 0, 0, 0},
      {"two free points", {lone, c}, 1, 58, 0, 15, 0},
      {"free point and a point not on it", {lone, m}, 1, 58, 0, 15, 0},
      {"free point and a segment", {lone, ab}, 1, 57, 6, 15, 1},
      {"free point and what depends on it", {a, ab}, 0, 0, 0, 0, 0},
      {"free point and a point built on it", {a, m}, 0, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Sel_Clear();
    for (SketchObject* o : k.selected) Sel_Add(o);
    int32_t label = 0, variant = 0, executor = 0, argument = 0;
    ASSERT_EQ(Merge_EvaluateCommand(&label, &variant, &executor, &argument), k.enabled);
    if (!k.enabled) continue;
    EXPECT_EQ(label, k.label);
    EXPECT_EQ(variant, k.variant);
    EXPECT_EQ(executor, k.executor);
    EXPECT_EQ(argument, k.argument);
  }
  // Dispatch: the midpoint selected with its parent is split from it.
  Sel_Clear();
  Sel_Add(ab);
  Sel_Add(m);
  ASSERT_EQ(Merge_RunCommand(kExecutorSplit, 1), 0);
  EXPECT_EQ(m->parents, 0u);
  CheckGraph();
}

}  // namespace
