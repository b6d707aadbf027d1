// Define Coordinate System and its variants, showing and hiding systems and
// grids, Snap Points and the grid-form command, each one change group.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/prefs.h"
#include "engine/commands/coord_define.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/mark_defaults.h"
#include "engine/doc/undo_replay.h"
#include "engine/sketch/mark.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/interact/cmd_fixture.h"

namespace {

class CoordDefineTest : public CoordSysFixtureOn<CommandTest> {
 protected:
  void SetUp() override {
    CoordSysFixtureOn<CommandTest>::SetUp();
    Interact_InstallHooks();
    sketch->visibleRect = {0, 0, 400, 300};
    sketch->prefs.distanceUnit = 1;
  }
  void TearDown() override {
    host.questionAnswers.clear();
    CoordSysFixtureOn<CommandTest>::TearDown();
  }
  static CoordSysObject* CS(SketchObject* o) { return reinterpret_cast<CoordSysObject*>(o); }
  std::vector<SketchObject*> OfKind(int32_t kind) const {
    std::vector<SketchObject*> all;
    for (SketchObject* o : Objects()) {
      if (o->kind == kind) all.push_back(o);
    }
    return all;
  }
};

// With nothing selected: origin at the window centre, a unit point a
// centimetre to the right, the second unit point hidden and dependent, two
// axes and a square grid, marked, in one change group that undo takes away.
TEST_F(CoordDefineTest, DefineWithNothingSelected) {
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  const std::vector<SketchObject*> all = Objects();
  ASSERT_EQ(all.size(), 6u);
  const double cm = g_Prefs.pixelsPerUnit[1];
  EXPECT_EQ(all[0]->type, kTypeFree);
  EXPECT_EQ(all[0]->objClass, kClassOriginPoint);
  EXPECT_EQ(X(all[0]), 200);
  EXPECT_EQ(Y(all[0]), 150);
  EXPECT_EQ(all[1]->type, kTypeHorizontalUnitPoint);
  EXPECT_DOUBLE_EQ(X(all[1]), 200 + cm);
  EXPECT_EQ(all[2]->type, kTypeAxisFromPoints);
  EXPECT_EQ(all[3]->type, kTypeUnitOfUnitPoint);
  EXPECT_EQ(all[3]->hiddenState, kHiddenBySystem);
  EXPECT_EQ(all[4]->type, kTypeAxisFromPoints);
  SketchObject* system = all[5];
  ASSERT_EQ(system->kind, kKindCoordSys);
  EXPECT_EQ(CS(system)->gridForm, kGridSquare);
  EXPECT_DOUBLE_EQ(CS(system)->unitX, cm);
  EXPECT_DOUBLE_EQ(CS(system)->unitY, cm);
  EXPECT_EQ(system->lineWeight, 1);
  EXPECT_EQ(Mark_SetObject(kMarkCoordSys), system);
  EXPECT_EQ(Coord_CurrentSystem(), system);
  EXPECT_TRUE(Selection().empty());
  EXPECT_EQ(UndoGroups(), 1);
  CheckGraph();
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_TRUE(Objects().empty());
  EXPECT_EQ(Coord_CurrentSystem(), nullptr);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Objects().size(), 6u);
}

// Pixels as the distance unit give a unit of 10 pixels.
TEST_F(CoordDefineTest, PixelUnitGivesTenPixels) {
  sketch->prefs.distanceUnit = 0;
  SketchObject* system = Coord_DefineCoordSystem(0, 0, 1, kGridSquare, nullptr, nullptr);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(CS(system)->unitX, 10);
}

// With a system there the command asks first: No to a shown one does
// nothing, No to a hidden one shows it; Yes makes a second one.
TEST_F(CoordDefineTest, ASecondSystemIsAskedFor) {
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  SketchObject* first = Coord_CurrentSystem();
  host.questionAnswers = {0};
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].code, 127);
  EXPECT_EQ(OfKind(kKindCoordSys).size(), 1u);

  Coord_SetShown(first, 0);
  EXPECT_FALSE(Coord_IsShown(first));
  host.questionAnswers = {0};
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  EXPECT_EQ(host.questions.back().code, 128);
  EXPECT_TRUE(Coord_IsShown(first));
  EXPECT_EQ(OfKind(kKindCoordSys).size(), 1u);

  host.questionAnswers = {1};
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  EXPECT_EQ(OfKind(kKindCoordSys).size(), 2u);
  EXPECT_NE(Coord_CurrentSystem(), first);
}

// The variants: a selected origin, a unit circle, two unit distances (a
// rectangular grid on axes of their own lengths).
TEST_F(CoordDefineTest, Variants) {
  SketchObject* o = Point(50, 60);
  Select({o});
  ASSERT_EQ(Coord_DefineCommand(kCoordFromOrigin), 1);
  SketchObject* system = Coord_CurrentSystem();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(CS(system)->originX, 50);
  EXPECT_EQ(Objects().size(), 6u);  // the point and five new objects
  EXPECT_FALSE(Sel_IsSelected(system));

  host.defaultQuestionAnswer = 1;
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(300, 100), Point(330, 100)});
  Select({circle});
  ASSERT_EQ(Coord_DefineCommand(kCoordFromUnitCircle), 1);
  system = Coord_CurrentSystem();
  EXPECT_EQ(Obj_Parent(system, 0)->type, kTypeAxisOfUnitCircle);
  EXPECT_EQ(CS(system)->originX, 300);
  EXPECT_EQ(CS(system)->unitX, 30);

  SketchObject* a = Make(kTypeSegment, {Point(0, 0), Point(40, 0)});
  SketchObject* b = Make(kTypeSegment, {Point(0, 10), Point(0, 70)});
  SketchObject* origin = Point(100, 200);
  Select({origin, a, b});
  ASSERT_EQ(Coord_DefineCommand(kCoordFromOrigin | kCoordFromDistance | kCoordSecondDistance), 1);
  system = Coord_CurrentSystem();
  EXPECT_EQ(CS(system)->gridForm, kGridRectangular);
  EXPECT_EQ(Obj_Parent(system, 0)->type, kTypeAxisFromPointAndUnit);
  EXPECT_EQ(Obj_Parent(system, 1)->type, kTypeAxisFromPointAndUnit);
  // The second distance chosen gives x, the first y.
  EXPECT_EQ(CS(system)->unitX, 60);
  EXPECT_EQ(CS(system)->unitY, 40);
  host.defaultQuestionAnswer = 0;
  CheckGraph();
}

// Plotting far out: the window shows 10 units each side (pixel units); a
// needed x of 100 widens the x range to 110 units while y stays at 10, more
// than tenfold, so the grid is rectangular.
TEST_F(CoordDefineTest, ExtentsShapeTheUnits) {
  sketch->prefs.distanceUnit = 0;
  sketch->visibleRect = {0, 0, 200, 200};
  const double x = 100, y = 0;
  SketchObject* system = Coord_DefineCoordSystem(0, 0, 1, kGridSquare, &x, &y);
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(CS(system)->gridForm, kGridRectangular);
  EXPECT_NEAR(100 / CS(system)->unitX, 110, 1e-9);
  EXPECT_NEAR(100 / CS(system)->unitY, 10, 1e-9);
  // Within tenfold both units become the smaller.
  const double x2 = 30, y2 = 20;
  system = Coord_DefineCoordSystem(0, 0, 1, kGridSquare, &x2, &y2);
  EXPECT_EQ(CS(system)->gridForm, kGridSquare);
  EXPECT_NEAR(CS(system)->unitX, 100 / 33.0, 1e-12);
  EXPECT_DOUBLE_EQ(CS(system)->unitY, CS(system)->unitX);
}

// Hiding the whole system keeps an origin that other objects use; the grid
// alone hides without its axes; each is one change group.
TEST_F(CoordDefineTest, ShowAndHide) {
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  SketchObject* system = Coord_CurrentSystem();
  SketchObject* origin = Objects()[0];
  Make(kTypeSegment, {origin, Point(10, 10)});
  const int groups = UndoGroups();
  ASSERT_EQ(Coord_ShowHideCommand(3), 1);  // hide the whole system
  EXPECT_EQ(UndoGroups(), groups + 1);
  EXPECT_EQ(system->hiddenState, kHiddenByUser);
  EXPECT_EQ(Obj_Parent(system, 0)->hiddenState, kHiddenByUser);
  EXPECT_EQ(Objects()[1]->hiddenState, kHiddenByUser);  // the unit point
  EXPECT_EQ(origin->hiddenState, kHiddenShown);
  EXPECT_FALSE(Coord_IsShown(system));
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_TRUE(Coord_IsShown(system));
  EXPECT_EQ(system->hiddenState, kHiddenShown);

  ASSERT_EQ(Coord_ShowHideCommand(1), 1);  // the grid alone
  EXPECT_EQ(system->hiddenState, kHiddenByUser);
  EXPECT_EQ(Obj_Parent(system, 0)->hiddenState, kHiddenShown);
  EXPECT_TRUE(Coord_IsShown(system));  // its axes are
  ASSERT_EQ(Coord_ShowHideCommand(0), 1);
  EXPECT_EQ(system->hiddenState, kHiddenShown);
  CheckGraph();
}

// Snap Points flips the sketch's flag and marks the document modified; the
// grid-form command makes a system of that form when there is none.
TEST_F(CoordDefineTest, SnapAndFormCommands) {
  DocFile_SetModified(container, 0);
  ASSERT_EQ(Grid_ToggleSnap(0), 1);
  EXPECT_EQ(sketch->snapPoints, 1u);
  EXPECT_TRUE(DocFile_IsModified(container));
  ASSERT_EQ(Grid_ToggleSnap(0), 1);
  EXPECT_EQ(sketch->snapPoints, 0u);

  ASSERT_EQ(Grid_FormCommand(kGridPolar), 1);
  SketchObject* system = Coord_CurrentSystem();
  ASSERT_NE(system, nullptr);
  EXPECT_EQ(CS(system)->gridForm, kGridPolar);
  ASSERT_EQ(Grid_FormCommand(kGridRectangular), 1);
  EXPECT_EQ(CS(system)->gridForm, kGridRectangular);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(CS(system)->gridForm, kGridPolar);
}

// The marks of a real system: its origin is the default centre of
// rotations; undoing a second system gives the mark back to the first, and
// redoing it marks the second again.
TEST_F(CoordDefineTest, MarksFollowTheSystems) {
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  SketchObject* first = Coord_CurrentSystem();
  EXPECT_EQ(Mark_GetCentre(1), Objects()[0]);
  host.questionAnswers = {1};
  ASSERT_EQ(Coord_DefineCommand(0), 1);
  SketchObject* second = Coord_CurrentSystem();
  ASSERT_NE(second, first);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Coord_CurrentSystem(), first);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(Coord_CurrentSystem(), second);
}

}  // namespace
