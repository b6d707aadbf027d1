// Construct Locus from the menu: the check of the selection that runs in
// idle rounds after the rules enabled the item, the locus it builds, the
// locus following a drag of the construction, and undo and redo of it.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/idle.h"
#include "engine/base/prefs.h"
#include "engine/commands/locus_commands.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/point_family.h"
#include "interact/locus_check.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/interact/motion_fixture.h"

namespace {

constexpr int32_t kRowLocus = 19;
constexpr int32_t kLabelLocus = 45;

class LocusCommandTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    savedPrefs_ = g_Prefs;
    g_Prefs.locusSamples = 300;
    g_Prefs.maxSamples = 10000;
  }
  void TearDown() override {
    Locus_ResetCheck();
    MotionTest::TearDown();
    g_Prefs = savedPrefs_;
  }

  // A driver on the circle of radius 50 round (100, 100), a free point q and
  // the midpoint m of the segment between them: m runs round the circle of
  // radius 25 round the midpoint of (100, 100) and q.
  void Build() {
    circle = Make(kTypeCircleByCentreAndPoint, {Point(100, 100), Point(150, 100)});
    driver = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
    q = Point(300, 100);
    segment = Make(kTypeSegment, {driver, q});
    m = Make(kTypeMidpoint, {segment});
  }

  // The rules evaluate the items (enabling Construct Locus and scheduling
  // the check); then idle rounds run until the check is done.
  void Check(std::initializer_list<SketchObject*> selection) {
    Select(selection);
    Refresh();
    for (int32_t round = 0; round < 100 && Locus_CheckPending(); ++round) Idle_RunRound();
    EXPECT_FALSE(Locus_CheckPending());
  }

  std::vector<SketchObject*> Loci() const {
    std::vector<SketchObject*> all;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) {
      if (o->type == kTypeLocus) all.push_back(o);
    }
    return all;
  }

  static std::vector<SketchObject*> ParentsOf(SketchObject* o) {
    uint16_t n = 0;
    SketchObject* const* p = Obj_Parents(o, &n);
    return std::vector<SketchObject*>(p, p + n);
  }

  static const LocusSample* SamplesOf(SketchObject* locus) {
    return reinterpret_cast<const LocusSample*>(Obj_KindRecord<LocusObject>(locus)->samples);
  }

  // The largest distance of a sample from the circle round (cx, cy) of
  // radius r.
  static double OffCircle(SketchObject* locus, double cx, double cy, double r) {
    const LocusObject* L = Obj_KindRecord<LocusObject>(locus);
    double worst = 0;
    for (int32_t i = 0; i < L->sampleCount; ++i) {
      const LocusSample& s = SamplesOf(locus)[i];
      worst = std::max(worst, std::fabs(std::hypot(s.x - cx, s.y - cy) - r));
    }
    return worst;
  }

  SketchObject *circle = nullptr, *driver = nullptr, *q = nullptr, *segment = nullptr, *m = nullptr;

 private:
  Preferences savedPrefs_{};
};

// A point on a circle and a point built from it: the menu's Construct
// Locus traces the built point along the circle; dragging the construction
// samples the locus again; undo takes it away and redo brings it back.
TEST_F(LocusCommandTest, ConstructLocusTracesThePointAndFollowsTheConstruction) {
  Build();
  Check({driver, m});
  ASSERT_EQ(State(kRowLocus).enabled, 1);
  ASSERT_EQ(Run(kRowLocus), 1);
  const std::vector<SketchObject*> loci = Loci();
  ASSERT_EQ(loci.size(), 1u);
  SketchObject* locus = loci[0];
  EXPECT_EQ(ParentsOf(locus), (std::vector<SketchObject*>{m, circle, driver, segment, m}));
  EXPECT_EQ(locus->exists, 1);
  EXPECT_EQ(Sel_Count(), 1u);
  EXPECT_TRUE(Sel_IsSelected(locus));
  EXPECT_LT(OffCircle(locus, 200, 100, 25), 1e-3);
  // The driver is where it was.
  EXPECT_NEAR(X(driver), 150, 1e-9);

  ASSERT_EQ(Tool_SetType(kToolTranslate), 1);
  ASSERT_EQ(Drag({q}, 300, 100), 1);
  EXPECT_EQ(MoveTo(340, 160), 1);
  EXPECT_LT(OffCircle(locus, 220, 130, 25), 1e-3);
  Motion_EndDrag();

  // Undo the drag, then the locus.
  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_LT(OffCircle(locus, 200, 100, 25), 1e-3);
  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_TRUE(Loci().empty());
  ASSERT_EQ(Run(kRowRedo), 1);
  ASSERT_EQ(Loci().size(), 1u);
  EXPECT_LT(OffCircle(Loci()[0], 200, 100, 25), 1e-3);

  // The same selection again answers the locus there is.
  Check({driver, m});
  int32_t reused = 0;
  EXPECT_EQ(Locus_Construct(m, driver, circle, &reused), Loci()[0]);
  EXPECT_EQ(reused, 1);
  EXPECT_EQ(Loci().size(), 1u);
  EXPECT_TRUE(Sel_IsSelected(Loci()[0]));
}

// Three selected: a free point, a segment and a point that depends on the
// free point but not on the segment. The free point runs along the segment
// while sampling though it is not on it.
TEST_F(LocusCommandTest, AFreeDriverRunsAlongASelectedPath) {
  SketchObject* path = Make(kTypeSegment, {Point(0, 0), Point(90, 0)});
  SketchObject* p = Point(10, 50);
  SketchObject* s = Make(kTypeSegment, {p, Point(10, 150)});
  SketchObject* mid = Make(kTypeMidpoint, {s});
  Check({p, path, mid});
  ASSERT_EQ(State(kRowLocus).enabled, 1);
  ASSERT_EQ(Run(kRowLocus), 1);
  ASSERT_EQ(Loci().size(), 1u);
  SketchObject* locus = Loci()[0];
  EXPECT_EQ(ParentsOf(locus), (std::vector<SketchObject*>{mid, path, p, s, mid}));
  const LocusObject* L = Obj_KindRecord<LocusObject>(locus);
  // The midpoint of (t, 0) and (10, 150) for t from 0 to 90.
  EXPECT_NEAR(SamplesOf(locus)[0].x, 5, 1e-3);
  EXPECT_NEAR(SamplesOf(locus)[L->sampleCount - 1].x, 50, 1e-3);
  for (int32_t i = 0; i < L->sampleCount; ++i) EXPECT_NEAR(SamplesOf(locus)[i].y, 75, 1e-3);
  EXPECT_NEAR(X(p), 10, 1e-9);
  EXPECT_NEAR(Y(p), 50, 1e-9);
}

// Selections that define no locus: the rules enable the item, and the
// check disables it again with the command's own label; the command itself
// then answers alert 109 and makes nothing.
TEST_F(LocusCommandTest, SelectionsWithoutALocusDisableTheItem) {
  Build();
  SketchObject* free = Point(10, 10);
  SketchObject* s = Make(kTypeSegment, {free, Point(40, 10)});
  SketchObject* mid = Make(kTypeMidpoint, {s});
  SketchObject* other = Point(400, 400);
  struct Case {
    const char* what;
    std::vector<SketchObject*> selection;
  };
  const Case cases[] = {
      // Two selected: a free point gives no path.
      {"a free point and a point built from it", {free, mid}},
      // The traced point does not depend on the selected point.
      {"a point on the circle and an unrelated point", {driver, mid}},
      {"the path depends on the driver", {q, segment, m}},
      {"no point", {circle, segment}},
      {"an unrelated point, a path and a point", {other, circle, mid}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sel_Clear();
    for (SketchObject* o : c.selection) Sel_Add(o);
    Refresh();
    for (int32_t round = 0; round < 100 && Locus_CheckPending(); ++round) Idle_RunRound();
    EXPECT_FALSE(Locus_CheckPending());
    EXPECT_EQ(State(kRowLocus).enabled, 0);
    EXPECT_EQ(State(kRowLocus).label, kLabelLocus);
    host.alerts.clear();
    EXPECT_EQ(Locus_ConstructCommand(0), 0);
    ASSERT_EQ(host.alerts.size(), 1u);
    EXPECT_EQ(host.alerts[0].code, 109);
    EXPECT_TRUE(Loci().empty());
  }
}

// The check takes one idle round per step: a selection change while it
// runs makes it fail; the command finishes a pending check first; a new
// active sketch forgets what the check found.
TEST_F(LocusCommandTest, TheCheckFollowsTheSelection) {
  Build();
  Select({driver, m});
  Refresh();
  ASSERT_TRUE(Locus_CheckPending());
  ASSERT_EQ(State(kRowLocus).enabled, 1);
  EXPECT_EQ(Locus_CheckSelectionTask(nullptr, 0), 1);  // the candidates
  Sel_Remove(m);
  Sel_Add(m);
  EXPECT_EQ(Locus_CheckSelectionTask(nullptr, 0), 0);
  EXPECT_EQ(State(kRowLocus).enabled, 0);
  Locus_ResetCheck();

  // The command runs a pending check to the end before it builds.
  Select({driver, m});
  Refresh();
  ASSERT_TRUE(Locus_CheckPending());
  EXPECT_EQ(Locus_ConstructCommand(0), 1);
  EXPECT_EQ(Loci().size(), 1u);

  Check({driver, m});
  Doc_ActivateSketch();
  EXPECT_FALSE(Locus_CheckPending());
  host.alerts.clear();
  EXPECT_EQ(Locus_ConstructCommand(0), 0);
  EXPECT_EQ(host.alerts.size(), 1u);
}

// A coloured copy of the driving point, selected alone: its locus is
// traced along the path of the point it colours, with the copy's colours.
TEST_F(LocusCommandTest, TheLocusOfAColouredPointOnAPath) {
  Build();
  SketchObject* distance = Make(kTypeDistance, {driver, q});
  ObjList data = 0;
  for (int i = 0; i < 5; ++i) ObjList_AppendWord(&data, 0);
  ObjList_SetWord(data, 0, 0x10);  // spectrum, clamped
  ObjList_SetDouble(data, 1, 0);
  ObjList_SetDouble(data, 3, 400);
  SketchObject* colour = Make(kTypeParametricColour, {driver, distance}, data);
  ASSERT_NE(colour, nullptr);
  Select({colour});
  EXPECT_EQ(Locus_ConstructCommand(1), 1);
  const std::vector<SketchObject*> loci = Loci();
  ASSERT_EQ(loci.size(), 1u);
  EXPECT_EQ(Obj_Parent(loci[0], 0), colour);
  // Anything else selected alone has no such locus.
  Select({q});
  EXPECT_EQ(Locus_ConstructCommand(1), 0);
}

}  // namespace
