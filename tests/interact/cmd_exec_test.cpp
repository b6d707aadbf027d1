// The executors of existing features run through their menu rows, as a
// click would: the Construct commands (midpoints, segments, perpendiculars,
// circles, intersections), the transformations, hiding and showing, delete,
// undo and redo, selecting and the display commands. Each change is one
// undo group, and running out of memory at any allocation leaves the
// sketch, its selection and its undo history as they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/base/prefs.h"
#include "engine/sketch/mark.h"
#include "interact/tools.h"
#include "tests/interact/cmd_fixture.h"

namespace {

// Rows of the menus.
enum : int32_t {
  // The values index the fixture's items array, so Run and State take them as they are. One that
  // no longer matches the command table would make a test run some other command.
  kRowMidpoint = 1,
  kRowIntersection = 2,
  kRowSegment = 3,
  kRowPerpendicular = 5,
  kRowCircleByRadius = 8,
  kRowRotate = 11,
  kRowReflect = 13,
  kRowHide = 20,
  kRowShowAll = 21,
  kRowTrace = 27,
  kRowDelete = 30,
  kRowLength = 32,
  kRowAngle = 36,
  kRowSelectAll = 46,
  kRowSelectParents = 47,
  kRowSelectChildren = 48,
  kRowShowLabels = 67,
  kRowThick = 83,
};

// Orders by address, which has no meaning beyond making two lists comparable as sets. The vector
// is taken by value, so the caller's list keeps its order.
std::vector<SketchObject*> Sorted(std::vector<SketchObject*> v) {
  std::sort(v.begin(), v.end());
  return v;
}

class CommandExecTest : public CommandTest {
 protected:
  // Runs the row; answers the objects it added.
  std::vector<SketchObject*> RunAndCollect(int32_t row) {
    const std::vector<SketchObject*> before = Objects();
    Run(row);
    return Added(before);
  }

  // Keeps the order of Objects(), which is what lets the tests index the result as made[0] and
  // made[1]. Objects that the command removed are not reported.
  std::vector<SketchObject*> Added(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> added;
    for (SketchObject* o : Objects()) {
      if (std::find(before.begin(), before.end(), o) == before.end()) added.push_back(o);
    }
    return added;
  }

  // Runs the command with every allocation from the k-th on refused, for
  // k = 1, 2, ... until it succeeds; every failed run must leave the
  // objects, their hidden states, the selection and the undo history as
  // they were. Then checks that the successful run is one undo group.
  void ExpectAllOrNothing(const std::function<void()>& prepare, int32_t row) {
    // If a command makes three allocations and cannot do without them, attempts 1 to 3 fail, and
    // attempt 4 succeeds and ends the loop. The limit of 500 stops a command that keeps failing,
    // and the check after the loop then reports it.
    bool succeeded = false;
    for (int64_t fail = 1; fail < 500 && !succeeded; ++fail) {
      SCOPED_TRACE(fail);
      // prepare must rebuild the same starting point for every attempt, including one that follows
      // a failure. Refresh comes after it, so that the item runs on the state of the new
      // selection, and before the failures are switched on, so that its own allocations are
      // neither counted nor refused.
      prepare();
      Refresh();
      const std::vector<SketchObject*> objects = Objects();
      std::vector<int32_t> hidden;
      for (SketchObject* o : objects) hidden.push_back(o->hiddenState);
      const std::vector<SketchObject*> selection = Selection();
      UndoRecord* newest = sketch->undoNewestDone;
      Mem_TestFailCalls(fail, -1);
      Run(row);
      // Allocations must work again before the assertions: a failed ASSERT returns from this
      // helper at once, and the refusal would otherwise stay in force for the rest of the test.
      Mem_TestFailReset();
      Mem_AllocReserve();  // memory is back: so is the emergency reserve
      // An unchanged head of the undo history is the sign that the command gave up. A command that
      // changed the objects without recording a step would land here too, and the comparisons
      // below would catch it.
      if (sketch->undoNewestDone == newest) {
        ASSERT_EQ(Objects(), objects);
        std::vector<int32_t> now;
        for (SketchObject* o : Objects()) now.push_back(o->hiddenState);
        ASSERT_EQ(now, hidden);
        ASSERT_EQ(Selection(), selection);
        ASSERT_NO_FATAL_FAILURE(CheckGraph());
        continue;
      }
      succeeded = true;
      // Had the command opened two groups, older would be the first of them and not the record
      // that was newest before the run.
      ASSERT_EQ(sketch->undoNewestDone->older, newest);  // one group
      ASSERT_EQ(Undo_Command(0), 0);
      ASSERT_EQ(Sorted(Objects()), Sorted(objects));  // undone objects come back at the end
      ASSERT_NO_FATAL_FAILURE(CheckGraph());
    }
    EXPECT_TRUE(succeeded);
  }
};

// The results are expected in the order of selection. For t, from (0,10) to (40,30), the midpoint
// is ((0+40)/2, (10+30)/2) = (20,20).
TEST_F(CommandExecTest, MidpointsOfTheSelectedSegments) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* t = Make(kTypeSegment, {Point(0, 10), Point(40, 30)});
  Select({s, t});
  Refresh();
  const std::vector<SketchObject*> made = RunAndCollect(kRowMidpoint);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->type, kTypeMidpoint);
  EXPECT_EQ(Parents(made[0]), std::vector<SketchObject*>{s});
  EXPECT_EQ(Parents(made[1]), std::vector<SketchObject*>{t});
  EXPECT_DOUBLE_EQ(X(made[1]), 20);
  EXPECT_DOUBLE_EQ(Y(made[1]), 20);
  EXPECT_EQ(UndoGroups(), 1);
  EXPECT_EQ(Selection().size(), 2u);  // the new objects are selected
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

// With three points the same row closes a polygon: the sides follow the selection order and the
// last one goes back to the first point, hence parents (c, a) and not (a, c).
TEST_F(CommandExecTest, SegmentsThroughTwoPointsOrAroundThree) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* c = Point(0, 30);
  Select({a, b});
  Refresh();
  std::vector<SketchObject*> made = RunAndCollect(kRowSegment);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{a, b}));
  Select({a, b, c});
  Refresh();
  made = RunAndCollect(kRowSegment);
  // a-b already exists and is reused: the triangle adds b-c and c-a.
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{b, c}));
  EXPECT_EQ(Parents(made[1]), (std::vector<SketchObject*>{c, a}));
  EXPECT_EQ(UndoGroups(), 2);
  EXPECT_EQ(Selection().size(), 3u);
}

TEST_F(CommandExecTest, APerpendicularThroughThePointWhicheverWasSelectedFirst) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* p = Point(10, 30);
  Select({s, p});
  Refresh();
  const std::vector<SketchObject*> made = RunAndCollect(kRowPerpendicular);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->type, kTypePerpendicular);
  EXPECT_EQ(Parents(made[0]), (std::vector<SketchObject*>{p, s}));
}

// The point stands between the segments in the selection, to show that its place does not matter.
// Both circles have it as parent 0, and parent 1 follows the order in which the segments were
// selected.
TEST_F(CommandExecTest, CirclesByCentreAndRadiusOnePerSegment) {
  SketchObject* s = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* t = Make(kTypeSegment, {Point(0, 10), Point(0, 30)});
  SketchObject* p = Point(100, 100);
  Select({s, p, t});
  Refresh();
  const std::vector<SketchObject*> made = RunAndCollect(kRowCircleByRadius);
  ASSERT_EQ(made.size(), 2u);
  for (SketchObject* circle : made) {
    EXPECT_EQ(circle->type, kTypeCircleByCentreAndRadius);
    EXPECT_EQ(Parents(circle)[0], p);
  }
  EXPECT_EQ(Parents(made[0])[1], s);
  EXPECT_EQ(Parents(made[1])[1], t);
  // The cast relies on the type checked above. The radius is the length of t, from (0,10) to
  // (0,30): 30 - 10 = 20.
  EXPECT_DOUBLE_EQ(reinterpret_cast<CircleObject*>(made[1])->circle.radius, 20);
  EXPECT_EQ(UndoGroups(), 1);
}

// The line y = 10 cuts the circle of radius 30 about the origin where x squared is 900 - 100, so
// at about -28.28 and 28.28. The test does not fix which point comes first, just that the two
// differ.
TEST_F(CommandExecTest, TheIntersectionOfALineAndACircle) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  SketchObject* line = Make(kTypeLine, {Point(-100, 10), Point(100, 10)});
  Select({circle, line});
  Refresh();
  std::vector<SketchObject*> made = RunAndCollect(kRowIntersection);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->type, kTypeStraightCurveIntersection1);
  EXPECT_EQ(made[1]->type, kTypeStraightCurveIntersection2);
  for (SketchObject* point : made) {
    EXPECT_EQ(Parents(point), (std::vector<SketchObject*>{line, circle}));  // the line first
    EXPECT_TRUE(point->exists);
    EXPECT_NEAR(Y(point), 10, 1e-9);
    EXPECT_NEAR(std::hypot(X(point), Y(point)), 30, 1e-9);
  }
  EXPECT_NE(X(made[0]), X(made[1]));
  EXPECT_EQ(UndoGroups(), 1);
}

// Objects that do not meet now get both points, undefined until they meet.
TEST_F(CommandExecTest, AnIntersectionThatDoesNotExistYetGivesBothPoints) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  SketchObject* line = Make(kTypeLine, {Point(-100, 50), Point(100, 50)});
  Select({line, circle});
  Refresh();
  // The rule counts the points that exist now: none, so the row is off.
  EXPECT_EQ(State(kRowIntersection).enabled, 0);
  // Called directly and not through the menu row, which is disabled here. The executor itself does
  // not depend on the points existing.
  EXPECT_EQ(Cmd_Intersections(0), 1);
  std::vector<SketchObject*> points;
  for (SketchObject* o : Objects()) {
    if (o->type == kTypeStraightCurveIntersection1 || o->type == kTypeStraightCurveIntersection2)
      points.push_back(o);
  }
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FALSE(points[0]->exists);
  EXPECT_FALSE(points[1]->exists);
}

TEST_F(CommandExecTest, ConstructCommandsMakeAllOrNothing) {
  std::vector<SketchObject*> base;
  // Brings the sketch back to the objects made below. Those leave no undo step, so undoing
  // everything removes just what a command added. Discarding the redo side then gives the next
  // attempt an empty history.
  auto fresh = [&]() {
    Sel_Clear();
    while (sketch->undoNewestDone) Undo_Command(0);
    Undo_DiscardRedo(sketch);
  };
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* c = Point(0, 30);
  SketchObject* s = Make(kTypeSegment, {Point(0, 50), Point(40, 50)});
  SketchObject* t = Make(kTypeSegment, {Point(0, 60), Point(0, 90)});
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
  SketchObject* line = Make(kTypeLine, {Point(-100, 10), Point(100, 10)});
  struct Case {
    const char* name;
    int32_t row;
    std::vector<SketchObject*> selection;
  };
  const Case cases[] = {
      {"midpoints", kRowMidpoint, {s, t}},
      {"triangle", kRowSegment, {a, b, c}},
      {"perpendiculars", kRowPerpendicular, {a, s, t}},
      {"circles", kRowCircleByRadius, {a, s, t}},
      {"intersections", kRowIntersection, {line, circle}},
      {"lengths", kRowLength, {s, t}},
      {"angle", kRowAngle, {a, b, c}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ExpectAllOrNothing(
        [&]() {
          // fresh clears the selection, so it has to come before the adds. Select takes an
          // initializer list and cannot be given the vector in k.selection.
          fresh();
          for (SketchObject* o : k.selection) Sel_Add(o);
        },
        k.row);
  }
}

TEST_F(CommandExecTest, HideAndShowAllHiddenAreOneStepEach) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  Select({s, a});
  Refresh();
  EXPECT_EQ(Run(kRowHide), 1);
  EXPECT_EQ(s->hiddenState, kHiddenByUser);
  EXPECT_EQ(a->hiddenState, kHiddenByUser);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(UndoGroups(), 1);
  Refresh();
  EXPECT_EQ(State(kRowShowAll).enabled, 1);
  EXPECT_EQ(Run(kRowShowAll), 1);
  EXPECT_EQ(s->hiddenState, kHiddenShown);
  EXPECT_EQ(a->hiddenState, kHiddenShown);
  EXPECT_EQ(Selection().size(), 2u);  // the shown objects are selected
  EXPECT_EQ(UndoGroups(), 2);
  // One undo hides them again, the next shows them.
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(s->hiddenState, kHiddenByUser);
  ASSERT_EQ(Undo_Command(0), 0);
  EXPECT_EQ(s->hiddenState, kHiddenShown);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

TEST_F(CommandExecTest, HideShowAndDeleteMakeAllOrNothing) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* m = Make(kTypeMidpoint, {s});
  auto reset = [&]() {
    Sel_Clear();
    while (sketch->undoNewestDone) Undo_Command(0);
    Undo_DiscardRedo(sketch);
  };
  ExpectAllOrNothing(
      [&]() {
        reset();
        Select({s, m});
      },
      kRowHide);
  ExpectAllOrNothing(
      [&]() {
        reset();
        Obj_SetHidden(s, kHiddenByUser, 0);
        Obj_SetHidden(m, kHiddenByUser, 0);
        // a is not among the hidden objects, so a failed run that had already switched the
        // selection to the shown ones would be noticed.
        Select({a});
      },
      kRowShowAll);
  // The last attempt above ended with an undo, which hid both objects again, so they are shown by
  // hand before the delete case.
  Obj_SetHidden(s, kHiddenShown, 0);
  Obj_SetHidden(m, kHiddenShown, 0);
  ExpectAllOrNothing(
      [&]() {
        reset();
        Select({a});
      },
      kRowDelete);
}

// Four objects exist at first: two points, the segment and its midpoint. Deleting a removes s,
// which needs it, and m, which needs s.
TEST_F(CommandExecTest, DeleteTakesDependantsAndUndoBringsThemBack) {
  SketchObject* a = Point(0, 0);
  SketchObject* s = Make(kTypeSegment, {a, Point(40, 0)});
  SketchObject* m = Make(kTypeMidpoint, {s});
  Select({a});
  Refresh();
  const std::vector<SketchObject*> before = Objects();
  EXPECT_EQ(Run(kRowDelete), 1);
  EXPECT_EQ(Objects().size(), 1u);  // only the other end stays
  EXPECT_EQ(UndoGroups(), 1);
  Refresh();
  EXPECT_EQ(State(kRowUndo).enabled, 1);
  EXPECT_EQ(Run(kRowUndo), 1);
  EXPECT_EQ(Sorted(Objects()), Sorted(before));
  Refresh();
  EXPECT_EQ(State(kRowRedo).enabled, 1);
  EXPECT_EQ(Run(kRowRedo), 1);
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Run(kRowUndo), 1);
  // m and s are pointers from before the delete: undo has to put back the same objects, links
  // included, and not equal copies.
  EXPECT_EQ(Parents(m), std::vector<SketchObject*>{s});
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
}

TEST_F(CommandExecTest, TransformCommandsRunTheirDialogsOrAlert) {
  SketchObject* p = Point(10, 0);
  Select({p});
  Refresh();
  // Reflect needs a marked mirror.
  EXPECT_EQ(RunAndCollect(kRowReflect).size(), 0u);
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, 105);
  // Rotate about the marked centre by the dialog's default angle.
  Mark_Set(kMarkCentre, Point(0, 0), 0);
  Select({p});
  Refresh();
  fake::DialogAnswer ok;
  ok.result = 1;
  host.dialogAnswers.push_back(ok);
  const std::vector<SketchObject*> made = RunAndCollect(kRowRotate);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(Parents(made[0])[0], p);
  EXPECT_EQ(host.dialogs.size(), 1u);
  // The single group is the rotation: neither the refused Reflect nor Mark_Set, called with 0,
  // left one.
  EXPECT_EQ(UndoGroups(), 1);
}

TEST_F(CommandExecTest, SelectAllParentsAndChildren) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  SketchObject* s = Make(kTypeSegment, {a, b});
  SketchObject* line = Make(kTypeLine, {a, Point(0, 40)});
  Obj_SetHidden(b, kHiddenByUser, 0);
  Refresh();
  EXPECT_EQ(Run(kRowSelectAll), 1);
  EXPECT_EQ(Selection().size(), 4u);  // not the hidden point
  // With the line tool only lines.
  Sel_Clear();
  Tool_SetType(8);
  Refresh();
  EXPECT_EQ(State(kRowSelectAll), (RowState{90, 0, 1, kExecSelectAllOfClass, 12}));
  EXPECT_EQ(Run(kRowSelectAll), 1);
  EXPECT_EQ(Selection(), std::vector<SketchObject*>{line});
  // Parents: the shown ones; an object without parents stays itself.
  Select({s, a});
  Refresh();
  EXPECT_EQ(Run(kRowSelectParents), 1);
  std::vector<SketchObject*> chosen = Selection();
  std::sort(chosen.begin(), chosen.end());
  // s has the parents a and b; b is hidden and drops out. a is reached both as a parent of s and
  // as itself, yet must be selected once.
  std::vector<SketchObject*> expected = {a};
  EXPECT_EQ(chosen, expected);
  Select({a});
  Refresh();
  EXPECT_EQ(Run(kRowSelectChildren), 1);
  chosen = Selection();
  std::sort(chosen.begin(), chosen.end());
  expected = {s, line};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(chosen, expected);
}

TEST_F(CommandExecTest, TraceLabelsAndLineWeights) {
  SketchObject* p = Point(0, 0);
  SketchObject* s = Make(kTypeSegment, {p, Point(40, 0)});
  Select({p, s});
  Refresh();
  EXPECT_EQ(Run(kRowTrace), 1);
  EXPECT_EQ(p->traced, 1);
  EXPECT_EQ(s->traced, 1);
  Refresh();
  EXPECT_EQ(State(kRowTrace).variant, kVariantSelectionChecked);  // all traced
  EXPECT_EQ(Run(kRowTrace), 1);
  EXPECT_EQ(p->traced, 0);
  EXPECT_EQ(container->modified, 1);
  Refresh();
  EXPECT_EQ(Run(kRowShowLabels), 1);
  EXPECT_EQ(p->label.shown, 1);
  EXPECT_EQ(s->label.shown, 1);
  Refresh();
  EXPECT_EQ(State(kRowShowLabels).label, 130);  // Hide Labels now
  // Thick, with Shift: only the selection.
  CmdState_SetShiftState(1);
  // Refresh has to follow the change of the Shift state. The item runs with the argument from its
  // last evaluation, so without this Run would act as if Shift were up.
  Refresh();
  EXPECT_EQ(Run(kRowThick), 1);
  EXPECT_EQ(s->lineWeight, 2);
  EXPECT_EQ(Prefs_DefaultLineWeight(), 1);
  CmdState_SetShiftState(0);
  Refresh();
  // s is already thick from the previous run, so the row is checked. With Shift released, running
  // it again also moves the default weight, from 1 to 2.
  EXPECT_EQ(State(kRowThick).variant, kVariantChecked);
  EXPECT_EQ(Run(kRowThick), 1);
  EXPECT_EQ(Prefs_DefaultLineWeight(), 2);
}

}  // namespace
