#include <gtest/gtest.h>

#include "engine/commands/grid_form.h"
#include "engine/doc/undo_replay.h"
#include "engine/kinds/point.h"
#include "tests/engine/kinds/coord_system_fixture.h"

namespace {

class GridFormTest : public CoordSysFixture {
 protected:
  SketchObject* UnitCircleSystem() {
    SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(0, 0), Point(30, 0)});
    int32_t horizontal = 1;
    SketchObject* x =
        Obj_Create(kTypeAxisOfUnitCircle, &horizontal, List({circle}), 0, 1, 0, &status);
    horizontal = 0;
    SketchObject* y =
        Obj_Create(kTypeAxisOfUnitCircle, &horizontal, List({circle}), 0, 1, 0, &status);
    int32_t form = kGridSquare;
    return Obj_Create(kTypeCoordSystem, &form, List({x, y}), 0, 1, 0, &status);
  }
};

// A square grid on two axes from points becomes rectangular: the second
// unit point gets a distance of its own, is shown and selected. Undo gives
// back the dependent, hidden point and the square grid; redo again.
TEST_F(GridFormTest, SquareToRectangularAndBack) {
  Built b = Build(100, 200, 40, 40, kGridSquare);
  Obj_ApplyHidden(b.unitY, kHiddenBySystem, 0);
  ASSERT_EQ(b.unitY->type, kTypeUnitOfUnitPoint);
  const int before = UndoGroups();
  ASSERT_EQ(Grid_ChangeForm(b.system, kGridRectangular, 1), 1);
  EXPECT_EQ(UndoGroups(), before);  // a test records nothing
  ASSERT_EQ(Grid_ChangeForm(b.system, kGridRectangular, 0), 1);
  EXPECT_EQ(UndoGroups(), before + 1);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemRectGrid}));
  EXPECT_EQ(CS(b.system)->gridForm, kGridRectangular);
  EXPECT_EQ(b.unitY->type, kTypeUnitOfUnitPointOwn);
  EXPECT_EQ(b.unitY->hiddenState, kHiddenShown);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{b.unitY}));
  EXPECT_EQ(X(b.unitY), 100);
  EXPECT_EQ(Y(b.unitY), 160);

  // Now the y unit can be dragged on its own.
  Point_MoveTo(b.unitY, 100, 100, 1, nullptr, 0);
  Obj_Recompute(b.axisY, nullptr, 1);
  Obj_Recompute(b.system, nullptr, 1);
  EXPECT_EQ(CS(b.system)->unitY, 100);
  EXPECT_EQ(CS(b.system)->unitX, 40);

  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(CS(b.system)->gridForm, kGridSquare);
  EXPECT_EQ(b.unitY->type, kTypeUnitOfUnitPoint);
  EXPECT_EQ(b.unitY->hiddenState, kHiddenBySystem);
  EXPECT_EQ(Y(b.unitY), 160);
  EXPECT_EQ(CS(b.system)->unitY, 40);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(CS(b.system)->gridForm, kGridRectangular);
  EXPECT_EQ(b.unitY->type, kTypeUnitOfUnitPointOwn);
  EXPECT_EQ(b.unitY->hiddenState, kHiddenShown);
  EXPECT_EQ(Y(b.unitY), 100);
  EXPECT_EQ(CS(b.system)->unitY, 100);
  CheckGraph();
}

// Polar is always allowed and changes no unit point; its spacing follows.
// Choosing the form a hidden system has shows it, as one change group.
TEST_F(GridFormTest, PolarAndShowingAHiddenSystem) {
  Built b = Build(0, 0, 100, 100, kGridSquare);
  ASSERT_EQ(CS(b.system)->spacingX, 50);
  ASSERT_EQ(Grid_ChangeForm(b.system, kGridPolar, 0), 1);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemPolarGrid}));
  EXPECT_EQ(b.unitY->type, kTypeUnitOfUnitPoint);
  EXPECT_EQ(CS(b.system)->spacingX, 50);
  EXPECT_EQ(CS(b.system)->spacingY, 50);

  const int groups = UndoGroups();
  EXPECT_EQ(Grid_ChangeForm(b.system, kGridPolar, 0), 1);  // shown: nothing to do
  EXPECT_EQ(UndoGroups(), groups);
  Obj_ApplyHidden(b.system, kHiddenByUser, 0);
  EXPECT_EQ(Grid_ChangeForm(b.system, kGridPolar, 1), 1);
  EXPECT_EQ(UndoGroups(), groups);
  ASSERT_EQ(Grid_ChangeForm(b.system, kGridPolar, 0), 1);
  EXPECT_EQ(UndoGroups(), groups + 1);
  EXPECT_EQ(b.system->hiddenState, kHiddenShown);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(b.system->hiddenState, kHiddenByUser);
  EXPECT_EQ(CS(b.system)->gridForm, kGridPolar);
  CheckGraph();
}

// Which axes allow which forms.
TEST_F(GridFormTest, WhatTheAxesAllow) {
  SketchObject* circle = UnitCircleSystem();
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(Grid_ChangeForm(circle, kGridRectangular, 1), 0);
  EXPECT_EQ(Grid_ChangeForm(circle, kGridRectangular, 0), 0);
  EXPECT_EQ(Grid_ChangeForm(circle, kGridPolar, 1), 1);
  EXPECT_EQ(Grid_ChangeForm(circle, 3, 1), 0);
  EXPECT_EQ(UndoGroups(), 0);
  // A square grid on a unit circle changes no point.
  ASSERT_EQ(Grid_ChangeForm(circle, kGridPolar, 0), 1);
  ASSERT_EQ(Grid_ChangeForm(circle, kGridSquare, 0), 1);
  EXPECT_EQ(CS(circle)->gridForm, kGridSquare);

  // Rectangular on axes from points with unequal units: the point is
  // already its own; the grid changes alone.
  Built r = Build(0, 0, 40, 30, kGridRectangular);
  ASSERT_EQ(r.unitY->type, kTypeUnitOfUnitPointOwn);
  ASSERT_EQ(Grid_ChangeForm(r.system, kGridSquare, 0), 1);
  EXPECT_EQ(r.unitY->type, kTypeUnitOfUnitPoint);
  EXPECT_EQ(CS(r.system)->unitY, 40);
  EXPECT_EQ(r.unitY->hiddenState, kHiddenBySystem);
  CheckGraph();
}

}  // namespace
