// Plot Points through the dialog's record: new points in either form, the
// form switch converting the typed values, a system made to show far
// points, and editing a plotted point as one change undone and redone.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/geom_angle.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/plot_points.h"
#include "engine/doc/undo_replay.h"
#include "engine/sketch/mark.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/interact/cmd_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class PlotPointsTest : public CoordSysFixtureOn<CommandTest> {
 protected:
  void SetUp() override {
    CoordSysFixtureOn<CommandTest>::SetUp();
    Interact_InstallHooks();
    sketch->visibleRect = {0, 0, 200, 200};
    sketch->prefs.distanceUnit = 0;  // 10 pixels a unit: 10 units each side
    sketch->prefs.angleUnit = kGeomAngleDegrees;
  }
  void TearDown() override {
    host.dialogAnswers.clear();
    CoordSysFixtureOn<CommandTest>::TearDown();
  }
  static PlotPointsRecord* R(void* record) { return static_cast<PlotPointsRecord*>(record); }
  // One dialog run: each pair typed and plotted in turn, then Done.
  void AnswerPlotting(std::vector<std::pair<double, double>> values, int32_t rectangular = 1) {
    host.dialogAnswers.push_back({0, [=](void* record, HostApplyCallback apply) {
                                    for (const auto& [a, b] : values) {
                                      PlotPointsRecord* r = R(record);
                                      r->fields[kPlotFieldRectangular].value.i = rectangular;
                                      apply(record);  // the form radio
                                      r->fields[kPlotFieldFirst].value.d = a;
                                      r->fields[kPlotFieldSecond].value.d = b;
                                      r->fields[kPlotFieldPlotNow].value.i = 1;
                                      apply(record);  // the Plot button
                                    }
                                  }});
  }
  static PointObject* P(SketchObject* o) { return reinterpret_cast<PointObject*>(o); }
};

// Points typed one after another while the dialog stays open, in a system
// already there; each is selected as it is made.
TEST_F(PlotPointsTest, PlotsEachTypedPoint) {
  Built b = Build(100, 100, 20, 20, kGridSquare);
  Mark_Set(kMarkCoordSys, b.system, 0);
  AnswerPlotting({{2, 3}, {-1, 0.5}});
  ASSERT_EQ(Coord_PlotPointsCommand(0x8000), 1);
  ASSERT_EQ(host.dialogs.size(), 1u);
  EXPECT_EQ(host.dialogs[0].kind, kDialogPlotPoints);
  EXPECT_EQ(host.dialogs[0].helpTopic, kHelpPlotPoints);
  const std::vector<SketchObject*> all = Objects();
  SketchObject* first = all[all.size() - 2];
  SketchObject* second = all.back();
  ASSERT_EQ(first->type, kTypePlottedXY);
  EXPECT_EQ(P(first)->x, 140);
  EXPECT_EQ(P(first)->y, 40);
  EXPECT_EQ(P(second)->x, 80);
  EXPECT_EQ(P(second)->y, 90);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{second}));
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Objects().size(), all.size() - 1);
}

// The record opens as (1, 1) rectangular, or (1, 45 degrees) polar on a
// polar grid; a polar point stores its angle in radians.
TEST_F(PlotPointsTest, PolarPointsAndTheOpeningValues) {
  Built b = Build(100, 100, 20, 20, kGridPolar);
  Mark_Set(kMarkCoordSys, b.system, 0);
  host.dialogAnswers.push_back({0, [](void* record, HostApplyCallback) {
                                  const PlotPointsRecord* r = R(record);
                                  EXPECT_EQ(r->fields[kPlotFieldRectangular].value.i, 0);
                                  EXPECT_EQ(r->fields[kPlotFieldFirst].value.d, 1);
                                  EXPECT_EQ(r->fields[kPlotFieldSecond].value.d, 45);
                                }});
  Coord_PlotPointsCommand(0x8000);
  AnswerPlotting({{2, 90}}, 0);
  Coord_PlotPointsCommand(0x8000);
  SketchObject* p = Objects().back();
  ASSERT_EQ(p->type, kTypePlottedPolar);
  EXPECT_NEAR(ObjList_GetDouble(p->data, 2), kPi / 2, 1e-12);
  EXPECT_NEAR(P(p)->x, 100, 1e-9);
  EXPECT_NEAR(P(p)->y, 60, 1e-9);
}

// Switching the form converts what was typed: (1, 1) is (1.414..., 45
// degrees) and back; the angle falls in [0, 360) or is +-90 on the y axis.
TEST_F(PlotPointsTest, TheFormSwitchConverts) {
  struct Case {
    int32_t angleUnit;
    double x, y;
    double r, theta;
  };
  const double s2 = std::sqrt(2.0);
  const Case cases[] = {
      {kGeomAngleDegrees, 1, 1, s2, 45},      {kGeomAngleDegrees, -1, 1, s2, 135},
      {kGeomAngleDegrees, -1, -1, s2, 225},   {kGeomAngleDegrees, 1, -1, s2, 315},
      {kGeomAngleDegrees, 0, 2, 2, 90},       {kGeomAngleDegrees, 0, -2, 2, -90},
      {kGeomAngleRadians, 1, 1, s2, kPi / 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " unit " << c.angleUnit);
    sketch->prefs.angleUnit = c.angleUnit;
    PlotPointsRecord r{};
    r.fields[kPlotFieldPreviousForm].value.i = 1;
    r.fields[kPlotFieldFirst].value.d = c.x;
    r.fields[kPlotFieldSecond].value.d = c.y;
    EXPECT_EQ(Coord_PlotDialogApply(&r), 1);
    EXPECT_NEAR(r.fields[kPlotFieldFirst].value.d, c.r, 1e-12);
    EXPECT_NEAR(r.fields[kPlotFieldSecond].value.d, c.theta, 1e-12);
    EXPECT_EQ(Coord_PlotDialogApply(&r), 0);  // no change of form
    r.fields[kPlotFieldRectangular].value.i = 1;
    EXPECT_EQ(Coord_PlotDialogApply(&r), 1);
    EXPECT_NEAR(r.fields[kPlotFieldFirst].value.d, c.x, 1e-12);
    EXPECT_NEAR(r.fields[kPlotFieldSecond].value.d, c.y, 1e-12);
  }
}

// Without a system a new one is made; the point (100, 0) needs an x range
// of 110 units while y keeps about 10, so the grid is rectangular.
TEST_F(PlotPointsTest, AFarPointMakesARectangularSystem) {
  AnswerPlotting({{100, 0}});
  Coord_PlotPointsCommand(0x8000);
  SketchObject* system = Coord_CurrentSystem();
  ASSERT_NE(system, nullptr);
  const auto* cs = reinterpret_cast<CoordSysObject*>(system);
  EXPECT_EQ(cs->gridForm, kGridRectangular);
  EXPECT_NEAR(100 / cs->unitX, 110, 1e-9);
  SketchObject* p = Objects().back();
  EXPECT_EQ(p->type, kTypePlottedXY);
  EXPECT_NEAR(P(p)->x, 100 + 100 * cs->unitX, 1e-9);
}

// Editing a plotted point: the record opens with its values (the angle in
// the sketch's unit); the change is one group, undone and redone, and the
// point follows each time.
TEST_F(PlotPointsTest, EditingAPlottedPoint) {
  Built b = Build(100, 100, 20, 20, kGridSquare);
  Mark_Set(kMarkCoordSys, b.system, 0);
  SketchObject* p = Make(kTypePlottedPolar, {b.system}, Doubles({2, kPi}));
  ASSERT_NE(p, nullptr);
  EXPECT_NEAR(P(p)->x, 60, 1e-9);
  Select({p});
  const int groups = UndoGroups();
  host.dialogAnswers.push_back({0, [](void* record, HostApplyCallback apply) {
                                  PlotPointsRecord* r = R(record);
                                  EXPECT_EQ(r->fields[kPlotFieldRectangular].value.i, 0);
                                  EXPECT_EQ(r->fields[kPlotFieldFirst].value.d, 2);
                                  EXPECT_NEAR(r->fields[kPlotFieldSecond].value.d, 180, 1e-12);
                                  EXPECT_NE(r->fields[kPlotFieldEdited].value.p, nullptr);
                                  r->fields[kPlotFieldRectangular].value.i = 1;
                                  apply(record);
                                  r->fields[kPlotFieldFirst].value.d = 3;
                                  r->fields[kPlotFieldSecond].value.d = -1;
                                  r->fields[kPlotFieldPlotNow].value.i = 1;
                                  apply(record);
                                  EXPECT_EQ(r->fields[kPlotFieldEdited].value.p, nullptr);
                                }});
  ASSERT_EQ(Coord_PlotPointsCommand(0x4001), 1);
  EXPECT_EQ(host.dialogs.back().helpTopic, kHelpEditPlottedPoint);
  EXPECT_EQ(UndoGroups(), groups + 1);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemPlottedValues}));
  EXPECT_EQ(p->type, kTypePlottedXY);
  EXPECT_EQ(P(p)->x, 160);
  EXPECT_EQ(P(p)->y, 120);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(p->type, kTypePlottedPolar);
  EXPECT_NEAR(P(p)->x, 60, 1e-9);
  EXPECT_NEAR(P(p)->y, 100, 1e-9);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_EQ(P(p)->x, 160);
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{p}));
  CheckGraph();
}

}  // namespace
