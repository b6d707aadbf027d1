// The arrow over an end arrow of a curve drags the curve's domain end; the
// release ends the drag and one undo gives the domain back.
#include <gtest/gtest.h>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/commands/locus_commands.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "interact/mouse_internal.h"
#include "tests/interact/mouse_fixture.h"

namespace {

using MouseLocusTest = MouseTest;

// The midpoint of a driver on a line and a fixed point, traced: a line-like
// curve with an arrow at each end.
TEST_F(MouseLocusTest, PressingAnEndArrowDragsTheDomainEnd) {
  const Preferences saved = g_Prefs;
  g_Prefs.locusSamples = 300;
  g_Prefs.maxSamples = 10000;
  SketchObject* line = Make(kTypeLine, {Point(100, 300), Point(140, 300)});
  SketchObject* driver = Make(kTypePointOnPath, {line}, Doubles({0.5}));
  SketchObject* s = Make(kTypeSegment, {driver, Point(250, 100)});
  SketchObject* m = Make(kTypeMidpoint, {s});
  SketchObject* locus = Make(kTypeLocus, {m, line, driver, s, m});
  ASSERT_NE(locus, nullptr);
  ASSERT_EQ(Locus_SetSampleCount(locus, 40), 1);
  auto* L = Obj_KindRecord<LocusObject>(locus);
  ASSERT_EQ(L->endMark, kCurveEndArrow);
  const auto* samples = reinterpret_cast<const LocusSample*>(L->samples);
  const LocusSample last = samples[L->sampleCount - 1];
  const int x = Geom_ToPixel(last.x);
  const int y = Geom_ToPixel(last.y);
  const double t0 = L->t0;
  const double t1 = L->t1;

  Press(x, y);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackDomainEnd);
  MoveTo(x + 10, y);
  MoveTo(x + 30, y);
  EXPECT_GT(L->t1, t1);
  EXPECT_EQ(L->t0, t0);
  EXPECT_NEAR(samples[L->sampleCount - 1].x, last.x + 30, 0.5);
  Release(x + 30, y);
  EXPECT_EQ(Mouse_GetTrackingState(), kTrackIdle);
  EXPECT_EQ(Locus_DomainDragActive(), 0);

  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_EQ(L->t0, t0);
  EXPECT_EQ(L->t1, t1);
  g_Prefs = saved;
}

}  // namespace
