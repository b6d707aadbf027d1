// The Plot tab's record against a polar plot: the domain shows in the
// sketch's angle unit, with the caption saying which, and goes back to
// radians in increasing order; in a custom tool's sketch the count cannot
// be edited. The Iteration tab finds the rule behind its object.
#include "interact/prop_plot_page.h"

#include "engine/base/geom_angle.h"
#include "engine/commands/coord_define.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/locus.h"
#include "interact/prop_iter_pages.h"
#include "interact/prop_sheet.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/engine/kinds/iteration_test_util.h"
#include "tests/measure/calc_fixture.h"

#include <cmath>
#include <numbers>

namespace {

class PropPlotRecordTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {0, 0, 640, 480};
    SketchObject* system = Coord_DefineCoordSystem(0, 0, 0, kGridSquare, nullptr, nullptr);
    ASSERT_NE(system, nullptr);
    ObjCreationStatus status = -1;
    SketchObject* f = calc_test::Create(kTypeFunction, "x^2/4-1", List({}), kCalcExprYofX, &status);
    ASSERT_NE(f, nullptr);
    Obj_Recompute(f, nullptr, 1);
    plot = Make(kTypeFunctionPlot, {f, system});
    ASSERT_NE(plot, nullptr);
    PropSheet_PlotPageDefaults(fields);
  }
  void TearDown() override {
    page->toolObjectCount = 0;
    DocFileTest::TearDown();
  }
  LocusObject* L() { return Obj_KindRecord<LocusObject>(plot); }
  std::string Caption() {
    char text[256];
    PropSheet_DomainCaption(text, plot);
    return fake::Utf8(text);
  }

  SketchObject* plot = nullptr;
  BoundField fields[kPropPlotFieldCount] = {};
};

TEST_F(PropPlotRecordTest, APolarDomainShowsInTheSketchsAngleUnit) {
  constexpr double kPi = std::numbers::pi;
  struct Case {
    int32_t unit;
    const char* caption;
    double shownStart, shownEnd;  // the domain [-pi/2, pi] as loaded
    double typedStart, typedEnd;  // backwards
    double start, end;            // stored, radians
  };
  const Case cases[] = {
      {kGeomAngleRadians, "Πεδίο (σε ακτίνια):", -kPi / 2, kPi, 1, -1, -1, 1},
      {kGeomAngleDegrees, "Πεδίο (σε μοίρες):", -90, 180, 90, -45, -kPi / 4, kPi / 2},
      {kGeomAngleDirectedDegrees, "Πεδίο (σε μοίρες):", -90, 180, 90, -45, -kPi / 4, kPi / 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.unit);
    page->prefs.angleUnit = c.unit;
    L()->form = kCalcExprRofTheta;
    L()->t0 = kPi;
    L()->t1 = -kPi / 2;
    EXPECT_EQ(Caption(), c.caption);
    PropSheet_ExchangePlotPage(0, plot, fields);
    EXPECT_NEAR(fields[kPropPlotStart].value.d, c.shownStart, 1e-9);
    EXPECT_NEAR(fields[kPropPlotEnd].value.d, c.shownEnd, 1e-9);
    fields[kPropPlotStart].value.d = c.typedStart;
    fields[kPropPlotEnd].value.d = c.typedEnd;
    L()->form = kCalcExprRofTheta;
    PropSheet_ExchangePlotPage(1, plot, fields);
    EXPECT_NEAR(L()->t0, c.start, 1e-9);
    EXPECT_NEAR(L()->t1, c.end, 1e-9);
  }
  L()->form = kCalcExprYofX;
  EXPECT_EQ(Caption(), "Πεδίο:");
}

// In a custom tool's sketch the count shows but is not edited; a plot's
// domain likewise unless it is polar.
TEST_F(PropPlotRecordTest, InAToolsSketchTheCountIsNotEdited) {
  page->toolObjectCount = 1;
  struct Case {
    int32_t form;
    int32_t domainFlags;
  };
  const Case cases[] = {
      {kCalcExprYofX, kFieldShown},
      {kCalcExprRofTheta, kFieldShown | kFieldEnabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form);
    PropSheet_PlotPageDefaults(fields);
    L()->form = c.form;
    PropSheet_ExchangePlotPage(0, plot, fields);
    EXPECT_EQ(fields[kPropPlotSamples].flags, kFieldShown);
    EXPECT_EQ(fields[kPropPlotStart].flags, c.domainFlags);
    EXPECT_EQ(fields[kPropPlotEnd].flags, c.domainFlags);
    EXPECT_EQ(fields[kPropPlotDiscrete].flags, kFieldShown | kFieldEnabled);
  }
}

TEST_F(PropPlotRecordTest, TheIterationTabEditsTheRuleBehindItsObject) {
  SketchObject* image = IterTest_RandomIteration();
  SketchObject* rule = Obj_Parent(image, 1);
  ASSERT_EQ(rule->kind, kKindIterRule);
  EXPECT_EQ(PropSheet_EditedIteration(rule), rule);
  EXPECT_EQ(PropSheet_EditedIteration(image), rule);
  EXPECT_EQ(PropSheet_EditedIteration(plot), nullptr);
  EXPECT_EQ(PropSheet_EditedIteration(nullptr), nullptr);
}

}  // namespace
