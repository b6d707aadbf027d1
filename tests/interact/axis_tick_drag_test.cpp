// Dragging a labelled tick of an axis with the arrow, as the view hands the
// dispatcher its events, on coordinate systems made by the Graph command:
// the tick follows the pointer, the system's unit changes and what is
// built on it follows, one Undo gives the unit back; an axis of fixed unit
// length refuses, saying so on the second try.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/objlist.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/grid_form.h"
#include "engine/doc/undo_menu.h"
#include "engine/graph/obj_destroy.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/undo.h"
#include "platform/strings.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/interact/mouse_fixture.h"

namespace {

class AxisTickDragTest : public CoordSysFixtureOn<MouseTest> {
 protected:
  struct System {
    SketchObject* system = nullptr;
    SketchObject* axisX = nullptr;
    SketchObject* axisY = nullptr;
  };

  // A system made by Define Coordinate System from the selection.
  System Define(int32_t flags, int32_t form) {
    System s;
    s.system = Coord_DefineCoordSystem(flags, 0, 1, form, nullptr, nullptr);
    if (!s.system) return s;
    s.axisX = At(s.system->parents, 0);
    s.axisY = At(s.system->parents, 1);
    Sel_Clear();
    return s;
  }
  static SketchObject* At(ObjList list, uint16_t i) {
    return static_cast<SketchObject*>(ObjList_At(list, i));
  }
  static const AxisObject* Axis(const SketchObject* o) { return Obj_KindRecord<AxisObject>(o); }
  static const CoordSysObject* Sys(const SketchObject* o) {
    return Obj_KindRecord<CoordSysObject>(o);
  }

  // A pixel on the number label of the first labelled tick on the positive
  // side of the axis (right of the origin, or above it), off the axis line
  // itself, and that tick's value in units.
  static ShortPoint TickPixel(const SketchObject* axis, double* value = nullptr) {
    const AxisObject* a = Axis(axis);
    const double f = a->stepsPerLabel * a->step;
    if (value) *value = f / a->unitLength;
    const int ox = static_cast<int>(std::lround(a->originX));
    const int oy = static_cast<int>(std::lround(a->originY));
    const int along = static_cast<int>(std::lround(f));
    return a->horizontal ? MouseTest::At(ox + along, oy + 8) : MouseTest::At(ox - 8, oy - along);
  }

  int32_t HoverShape(ShortPoint p) {
    Mouse_ForgetLastPoint();
    Mouse_Move(0, p);
    return Mouse_GetPointerShape();
  }

  // Presses the tick, drags it `by` pixels away from the origin along the
  // axis in steps, ticking the motion engine, and releases.
  void DragTick(ShortPoint tick, const SketchObject* axis, int by) {
    const bool horizontal = Axis(axis)->horizontal != 0;
    const int dx = horizontal ? by : 0;
    const int dy = horizontal ? 0 : -by;
    Press(tick.x, tick.y);
    for (int step = 1; step <= 4; ++step) {
      MoveTo(tick.x + dx * step / 4, tick.y + dy * step / 4);
      Tick();
    }
    Release(tick.x + dx, tick.y + dy);
  }

  static std::string UndoText() {
    char buffer[kGroupStringSize];
    Win_LoadGroupString(kStrCommandLabels, 51, buffer);
    Undo_GetMenuText(buffer, 51);
    return fake::Utf8(buffer);
  }
};

// Each tick drags its own unit: the grabbed tick lands under the pointer;
// a square system rescales both axes together, a rectangular one only the
// dragged axis. The grid, a plotted point and the other axis follow, and
// one Undo gives the units back.
TEST_F(AxisTickDragTest, ATickFollowsThePointerAndUndoGivesTheUnitBack) {
  struct Case {
    const char* what;
    int32_t form;
    bool dragY;
    bool bothChange;
  } cases[] = {
      {"square, x tick", kGridSquare, false, true},
      {"square, y tick", kGridSquare, true, true},
      {"rectangular, x tick", kGridRectangular, false, false},
      {"rectangular, y tick", kGridRectangular, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    System s = Define(0, c.form);
    ASSERT_NE(s.system, nullptr);
    ASSERT_EQ(Mark_SetObject(kMarkCoordSys), s.system);
    sketch->snapPoints = 1;  // a tick drag never snaps
    SketchObject* dragged = c.dragY ? s.axisY : s.axisX;
    SketchObject* other = c.dragY ? s.axisX : s.axisY;
    const double unit = Axis(dragged)->unitLength;
    const double otherUnit = Axis(other)->unitLength;
    const double ox = Sys(s.system)->originX;
    const double oy = Sys(s.system)->originY;
    SketchObject* plotted = Make(kTypePlottedXY, {s.system}, Doubles({1, 1}));
    ASSERT_NE(plotted, nullptr);
    double value = 0;
    const ShortPoint tick = TickPixel(dragged, &value);
    EXPECT_EQ(HoverShape(tick), kShapeAxisScale);
    const int groups = UndoGroups();

    DragTick(tick, dragged, 23);
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
    EXPECT_EQ(host.alerts.size(), 0u);
    // The tick of that value now lies 23 pixels further out: not a whole
    // grid step, so no snapping took place.
    const double expected = unit + 23 / value;
    EXPECT_NEAR(Axis(dragged)->unitLength, expected, 1e-9);
    EXPECT_NEAR(Axis(other)->unitLength, c.bothChange ? expected : otherUnit, 1e-9);
    EXPECT_DOUBLE_EQ(Sys(s.system)->originX, ox);
    EXPECT_DOUBLE_EQ(Sys(s.system)->originY, oy);
    const double ux = Axis(s.axisX)->unitLength;
    const double uy = Axis(s.axisY)->unitLength;
    EXPECT_DOUBLE_EQ(Sys(s.system)->unitX, ux);
    EXPECT_DOUBLE_EQ(Sys(s.system)->unitY, uy);
    double spacing = ux;
    int32_t rung = 0;
    Grid_FitSpacing(&spacing, &rung, 35, 87.5);
    EXPECT_DOUBLE_EQ(Sys(s.system)->spacingX, spacing);
    EXPECT_NEAR(X(plotted), ox + ux, 1e-9);
    EXPECT_NEAR(Y(plotted), oy - uy, 1e-9);
    EXPECT_EQ(UndoGroups(), groups + 1);
    EXPECT_EQ(UndoText(), "&Αναίρεση αλλαγής κλίμακας στο σύστημα συντεταγμένων");

    ASSERT_EQ(Run(kRowUndo), 1);
    EXPECT_DOUBLE_EQ(Axis(dragged)->unitLength, unit);
    EXPECT_DOUBLE_EQ(Axis(other)->unitLength, otherUnit);
    EXPECT_DOUBLE_EQ(Sys(s.system)->originX, ox);
    EXPECT_NEAR(X(plotted), ox + Sys(s.system)->unitX, 1e-9);
    host.alerts.clear();
    sketch->snapPoints = 0;
    Obj_DestroyWithDependants(plotted);
    ASSERT_EQ(Run(kRowUndo), 1);  // the system itself, out of the next case's way
    ASSERT_TRUE(Objects().empty());
  }
}

// Axes whose unit is a given length: the pointer says no, the first press
// only notes it, the second says so with alert 142, nothing moves and
// nothing is recorded.
TEST_F(AxisTickDragTest, AnAxisOfFixedUnitLengthCannotBeRescaled) {
  SketchObject* a = Point(10, 300);
  SketchObject* b = Point(60, 300);
  SketchObject* ab = Segment(a, b);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(500, 500), Point(540, 500)});
  struct Case {
    const char* what;
    SketchObject* selected;
    int32_t flags;
    int32_t form;
    bool dragY;
  } cases[] = {
      {"unit distance, x axis", ab, kCoordFromDistance, kGridSquare, false},
      {"unit distance, y axis", ab, kCoordFromDistance, kGridSquare, true},
      {"unit circle, x axis", circle, kCoordFromUnitCircle, kGridSquare, false},
      {"unit circle, y axis", circle, kCoordFromUnitCircle, kGridSquare, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Select({c.selected});
    System s = Define(c.flags, c.form);
    ASSERT_NE(s.system, nullptr);
    SketchObject* axis = c.dragY ? s.axisY : s.axisX;
    EXPECT_EQ(Straight_GetAxisSystem(axis), nullptr);
    const double unitX = Axis(s.axisX)->unitLength;
    const double unitY = Axis(s.axisY)->unitLength;
    const ShortPoint tick = TickPixel(axis);
    EXPECT_EQ(HoverShape(tick), kShapeAxisFixed);
    const int groups = UndoGroups();
    Click(5, 5);  // nothing pending from the case before
    host.alerts.clear();

    DragTick(tick, axis, 20);
    EXPECT_EQ(host.alerts.size(), 0u);
    DragTick(tick, axis, 20);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].code, 142);
    EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
    EXPECT_DOUBLE_EQ(Axis(s.axisX)->unitLength, unitX);
    EXPECT_DOUBLE_EQ(Axis(s.axisY)->unitLength, unitY);
    EXPECT_EQ(UndoGroups(), groups);
    // A press elsewhere between two tries starts the count again.
    host.alerts.clear();
    DragTick(tick, axis, 20);
    Click(5, 5);
    DragTick(tick, axis, 20);
    EXPECT_EQ(host.alerts.size(), 0u);
    ASSERT_EQ(Run(kRowUndo), 1);  // the system, out of the next case's way
    ASSERT_EQ(Objects().size(), 6u);
  }
}

// A unit-distance system made rectangular: its x axis keeps the given
// length, its y axis got a unit point of its own and rescales alone.
TEST_F(AxisTickDragTest, ARectangularSystemOnADistanceRescalesOnlyItsFreeAxis) {
  SketchObject* ab = Segment(Point(10, 300), Point(60, 300));
  Select({ab});
  System s = Define(kCoordFromDistance, kGridSquare);
  ASSERT_NE(s.system, nullptr);
  ASSERT_EQ(Grid_ChangeForm(s.system, kGridRectangular, 0), 1);
  Sel_Clear();
  EXPECT_EQ(HoverShape(TickPixel(s.axisX)), kShapeAxisFixed);
  EXPECT_EQ(Straight_GetAxisSystem(s.axisX), nullptr);
  EXPECT_EQ(Straight_GetAxisSystem(s.axisY), s.system);
  const double unitX = Axis(s.axisX)->unitLength;
  const double unitY = Axis(s.axisY)->unitLength;
  double value = 0;
  const ShortPoint tick = TickPixel(s.axisY, &value);
  EXPECT_EQ(HoverShape(tick), kShapeAxisScale);
  DragTick(tick, s.axisY, 15);
  EXPECT_DOUBLE_EQ(Axis(s.axisX)->unitLength, unitX);
  EXPECT_NEAR(Axis(s.axisY)->unitLength, unitY + 15 / value, 1e-9);
  EXPECT_EQ(host.alerts.size(), 0u);
}

// An axis that no system is built on any more (the grid deleted) cannot
// be rescaled either; its ticks show the plain arrow.
TEST_F(AxisTickDragTest, AnAxisWithoutASystemIsNotRescaled) {
  System s = Define(0, kGridSquare);
  ASSERT_NE(s.system, nullptr);
  ASSERT_EQ(Straight_GetAxisSystem(s.axisX), s.system);
  Obj_DestroyWithDependants(s.system);
  EXPECT_EQ(Straight_GetAxisSystem(s.axisX), nullptr);
  EXPECT_EQ(HoverShape(TickPixel(s.axisX)), kShapeArrow);
}

}  // namespace
