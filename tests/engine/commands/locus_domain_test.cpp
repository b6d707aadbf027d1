// The domain ends of plots and point loci dragged by their arrows, with the
// undo item of a domain; the domains a change of a function's form records;
// and the equation a plot is labelled with.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/commands/locus_commands.h"
#include "engine/sketch/undo.h"
#include "tests/engine/kinds/coord_system_fixture.h"
#include "tests/engine/kinds/locus_test_util.h"
#include "text/labels.h"
#include "text/plot_equation.h"

namespace {

class LocusDomainTest : public LocusTest {
 protected:
  void TearDown() override {
    Locus_EndDomainDrag();
    LocusTest::TearDown();
  }

  // y = x over [-5, 5] in a system of 10 pixels a unit round (200, 200):
  // the curve runs from (150, 250) to (250, 150), an arrow at each end.
  SketchObject* Line() {
    SketchObject* plot = Plot(Function("x"), System(200, 200, 10, 10), -5, 5, 50);
    EXPECT_EQ(Of(plot)->startMark, kCurveEndArrow);
    EXPECT_EQ(Of(plot)->endMark, kCurveEndArrow);
    return plot;
  }

  static ShortPoint Px(int16_t x, int16_t y) { return {x, y}; }

  // The last sample's position.
  static std::pair<double, double> Last(SketchObject* curve) {
    const std::vector<LocusSample> s = Samples(curve);
    return {s.back().x, s.back().y};
  }
};

// The pointer's whole distance from the anchor counts, signed by its
// projection on the curve's direction: 10 pixels along the line's diagonal
// per unit of x at 10 pixels a unit.
TEST_F(LocusDomainTest, DraggingAnEndMovesTheDomainAndRecomputes) {
  SketchObject* plot = Line();
  EXPECT_EQ(Locus_HitDomainEnd(plot, Px(253, 147)), 1);
  EXPECT_EQ(Locus_HitDomainEnd(plot, Px(255, 150)), 0);
  ShortPoint anchor{};
  EXPECT_EQ(Locus_WhichDomainEnd(plot, Px(146, 254), &anchor), 1);
  EXPECT_EQ(anchor.x, 150);
  EXPECT_EQ(anchor.y, 250);
  EXPECT_EQ(Locus_WhichDomainEnd(plot, Px(200, 200), &anchor), 0);

  ASSERT_EQ(Locus_BeginDomainDrag(plot, Px(251, 151)), 1);
  Locus_DragDomainTo(Px(260, 140));
  EXPECT_NEAR(Of(plot)->t1, 6, 1e-6);
  EXPECT_NEAR(Last(plot).first, 260, 1e-3);
  EXPECT_NEAR(Last(plot).second, 140, 1e-3);
  // Back past the anchor: the change counts from the domain at the start.
  Locus_DragDomainTo(Px(240, 160));
  EXPECT_NEAR(Of(plot)->t1, 4, 1e-6);
  EXPECT_EQ(Of(plot)->t0, -5);
  // Across the start, a line-like curve exchanges its ends.
  Locus_DragDomainTo(Px(100, 300));
  EXPECT_NEAR(Of(plot)->t0, -10, 1e-6);
  EXPECT_EQ(Of(plot)->t1, -5);
  Locus_EndDomainDrag();
  EXPECT_EQ(Locus_DomainDragActive(), 0);

  // The drag is one undo step; redo brings the dragged domain back.
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Of(plot)->t0, -5);
  EXPECT_EQ(Of(plot)->t1, 5);
  EXPECT_NEAR(Last(plot).first, 250, 1e-3);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_NEAR(Of(plot)->t0, -10, 1e-6);
  EXPECT_EQ(Of(plot)->t1, -5);
  EXPECT_NEAR(Last(plot).first, 150, 1e-3);
}

// A ray-like curve's finish end dragged across its start collapses the
// domain onto the start. A drag of a collapsed domain cannot start: its
// parameter per pixel is 0 / 0, not a number.
TEST_F(LocusDomainTest, ACollapsedDomainStartsNoDrag) {
  SketchObject* plot = Line();
  Of(plot)->endKind = kPathOneEnd;
  ASSERT_EQ(Locus_BeginDomainDrag(plot, Px(250, 150)), 1);
  Locus_DragDomainTo(Px(100, 300));
  EXPECT_EQ(Of(plot)->t0, -5);
  EXPECT_EQ(Of(plot)->t1, -5);
  Locus_EndDomainDrag();
  for (const LocusSample& s : Samples(plot)) {
    EXPECT_NEAR(s.x, 150, 1e-3);
    EXPECT_NEAR(s.y, 250, 1e-3);
  }
  // Whatever marks the collapsed curve shows, no end drags.
  Of(plot)->startMark = Of(plot)->endMark = kCurveEndArrow;
  const UndoRecord* newest = g_CurrentSketch->undoNewestDone;
  EXPECT_EQ(Locus_BeginDomainDrag(plot, Px(150, 250)), 0);
  EXPECT_EQ(Locus_DomainDragActive(), 0);
  EXPECT_EQ(g_CurrentSketch->undoNewestDone, newest);
}

// An end of a point locus drags too; a locus of circles has no end arrows.
TEST_F(LocusDomainTest, PointLociDragAndOtherFamiliesDoNot) {
  SketchObject* path = Make(kTypeSegment, {Point(0, 0), Point(100, 0)});
  SketchObject* line = Make(kTypeLine, {Point(0, 0), Point(100, 0)});
  SketchObject* locus = MidpointLocus(line, On(line, {0.5}), Point(0, 100), 20);
  ASSERT_NE(locus, nullptr);
  EXPECT_EQ(Of(locus)->endMark, kCurveEndArrow);
  const LocusSample last = Samples(locus).back();
  const double t1 = Of(locus)->t1;
  const ShortPoint at = Px(Geom_ToPixel(last.x), Geom_ToPixel(last.y));
  ASSERT_EQ(Locus_BeginDomainDrag(locus, at), 1);
  Locus_DragDomainTo(Px(at.x + 20, at.y));
  EXPECT_GT(Of(locus)->t1, t1);
  EXPECT_NEAR(Samples(locus).back().x, last.x + 20, 0.5);
  Locus_EndDomainDrag();

  SketchObject* driver = On(path, {0.5});
  SketchObject* c = Make(kTypeCircleByCentreAndPoint, {driver, Point(0, 40)});
  SketchObject* circles = Make(kTypeLocus, {c, path, driver, c});
  ASSERT_NE(circles, nullptr);
  ShortPoint anchor{};
  for (int16_t x = 0; x <= 100; x += 10) {
    EXPECT_EQ(Locus_WhichDomainEnd(circles, Px(x, 0), &anchor), 0);
  }
}

// A change of a function's form: each plot's default domain in the new form
// is recorded and takes effect through the replay, which undo reverses.
TEST_F(LocusDomainTest, PlotDomainsOfANewForm) {
  SketchObject* f = Function("x");
  SketchObject* a = Plot(f, System(200, 200, 10, 10), -5, 5, 20);
  SketchObject* b = Plot(f, System(100, 100, 20, 20), 1, 2, 20);
  size_t size = 0;
  EXPECT_EQ(Locus_RecordPlotDomains(f, nullptr, kCalcExprRofTheta, &size), 2);
  EXPECT_EQ(size, 2 * kLocusDomainItemBody);
  const UndoHeader header{kUndoLabelEdit, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, 2, size, &cursor);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(Locus_RecordPlotDomains(f, &cursor, kCalcExprRofTheta, nullptr), 2);
  // Recorded, not yet made.
  EXPECT_EQ(Of(a)->t0, -5);
  EXPECT_EQ(Of(b)->t1, 2);
  EXPECT_EQ(Of(a)->form, kCalcExprRofTheta);
  ASSERT_EQ(Undo_CommitRecord(record, 1), 0);
  for (SketchObject* plot : {a, b}) {
    EXPECT_EQ(Of(plot)->t0, 0);
    EXPECT_EQ(Of(plot)->t1, 6.283185307179586);
  }
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Of(a)->t0, -5);
  EXPECT_EQ(Of(b)->t0, 1);
  EXPECT_EQ(Of(b)->t1, 2);
}

// y=f(x) with no blanks; the variables of the form without axes, the axes'
// labels with them; the plot's own label is its equation.
TEST_F(LocusDomainTest, ThePlotEquation) {
  SketchObject* f = Function("x");
  Label_SetUserText(f, "f", 0);
  SketchObject* bare = System(0, 0, 1, 1);
  SketchObject* axisA = Point(0, 0);
  SketchObject* axisB = Point(0, 0);
  Label_SetUserText(axisA, "a", 0);
  Label_SetUserText(axisB, "b", 0);
  SketchObject* axes = System(0, 0, 1, 1);
  ASSERT_TRUE(Obj_AttachParents(axes, List({axisA, axisB})));
  struct Case {
    SketchObject* system;
    int32_t form;
    const char* text;
  };
  const Case cases[] = {
      {bare, kCalcExprYofX, "y=f(x)"},        {bare, kCalcExprXofY, "x=f(y)"},
      {bare, kCalcExprRofTheta, "r=f(\xE8)"}, {bare, kCalcExprThetaOfR, "\xE8=f(r)"},
      {axes, kCalcExprYofX, "b=f(a)"},        {axes, kCalcExprXofY, "a=f(b)"},
      {axes, kCalcExprRofTheta, "r=f(\xE8)"},
  };
  SketchObject* plot = Plot(f, bare, -1, 1, 10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Obj_KindRecord<CalcObject>(f)->expressionType = c.form;
    Of(plot)->form = c.form;
    uint16_t n = 0;
    Obj_Parents(plot, &n)[1] = c.system;
    char text[300] = "";
    EXPECT_EQ(Locus_FormatPlotEquation(text, sizeof text, plot),
              static_cast<int32_t>(std::strlen(c.text)));
    EXPECT_STREQ(text, c.text);
  }
  Obj_Parents(plot, nullptr)[1] = bare;
  Obj_KindRecord<CalcObject>(f)->expressionType = kCalcExprYofX;
  Of(plot)->form = kCalcExprYofX;
  int32_t length = 0;
  EXPECT_STREQ(Label_GetText(plot, kLabelStateComposedOwn, &length), "y=f(x)");
  // A text that does not fit is cut, still terminated.
  char small[5] = "";
  EXPECT_EQ(Locus_FormatPlotEquation(small, sizeof small, plot), 4);
  EXPECT_STREQ(small, "y=f(");
}

// A plot in a coordinate system built as the Graph commands build one: its
// origin, unit points, axes and system are real objects.
class LocusDomainRealSystemTest : public CoordSysFixtureOn<LocusDomainTest> {};

// y = x over [-5, 5] at 10 pixels a unit round (200, 200). The finish end
// drags and undoes as in a bare system; the drag recomputes the point on the
// plot; moving the origin afterwards moves the curve, not its domain; undo
// of the drag takes the moved system's curve back to the old domain.
TEST_F(LocusDomainRealSystemTest, DomainEndsDragWithUndo) {
  const Built b = Build(200, 200, 10, 10, kGridSquare);
  ASSERT_NE(b.system, nullptr);
  ASSERT_EQ(b.system->exists, 1);
  SketchObject* f = Function("x");
  Label_SetUserText(f, "f", 0);
  SketchObject* plot = Plot(f, b.system, -5, 5, 50);
  ASSERT_NE(plot, nullptr);
  ASSERT_EQ(Of(plot)->endMark, kCurveEndArrow);
  EXPECT_NEAR(Last(plot).first, 250, 1e-3);
  EXPECT_NEAR(Last(plot).second, 150, 1e-3);
  SketchObject* on = On(plot, {1});
  ASSERT_NE(on, nullptr);
  EXPECT_NEAR(X(on), 250, 1e-3);
  // Unlabelled axes name the variables.
  int32_t length = 0;
  EXPECT_STREQ(Label_GetText(plot, kLabelStateComposedOwn, &length), "y=f(x)");

  ASSERT_EQ(Locus_BeginDomainDrag(plot, Px(251, 151)), 1);
  Locus_DragDomainTo(Px(260, 140));
  Locus_EndDomainDrag();
  EXPECT_NEAR(Of(plot)->t1, 6, 1e-6);
  EXPECT_NEAR(Last(plot).first, 260, 1e-3);
  EXPECT_NEAR(X(on), 260, 1e-3);
  EXPECT_NEAR(Y(on), 140, 1e-3);

  // The origin moved 30 pixels right: the curve follows, the domain stays.
  MovePoint(b.origin, 230, 200);
  SketchObject* chain = b.origin;
  Obj_CollectAffected(&chain, 1);
  Obj_RecomputeChain(chain, 1, nullptr);
  EXPECT_NEAR(Of(plot)->t1, 6, 1e-6);
  EXPECT_NEAR(Last(plot).first, 290, 1e-3);
  EXPECT_NEAR(X(on), 290, 1e-3);

  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Of(plot)->t0, -5);
  EXPECT_EQ(Of(plot)->t1, 5);
  EXPECT_NEAR(Last(plot).first, 280, 1e-3);
  EXPECT_NEAR(Last(plot).second, 150, 1e-3);
  EXPECT_NEAR(X(on), 280, 1e-3);
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_NEAR(Of(plot)->t1, 6, 1e-6);
  EXPECT_NEAR(Last(plot).first, 290, 1e-3);
}

}  // namespace
