// The flash of a mark group on the fake clock and the recording backend:
// each repaint of the page runs the draw hooks over the dirty area into a
// recording view and clears it, as the desktop's paint does; the frames are
// read back from what each repaint drew.
#include "engine/doc/mark_animation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/sketch/mark.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/render/view_context.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/gdi_balance.h"

namespace {

using Log = std::vector<std::string>;

class MarkAnimTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    GdiRecOptions options = GdiRec_DefaultOptions("view");
    dc = GdiRec_CreateDc(&options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = dc;
    sketch->hostDocument = &doc;
    sketch->visibleRect = {0, 0, 400, 300};
    sketch->dirtyRect = kShortRectEmpty;
    fake::Fake().onCall = [this](const std::string& name) {
      if (name != "Host_RedrawPendingRegion") return;
      GdiRec_ClearLog(dc);
      Obj_RunDrawHooks(&sketch->dirtyRect, &context);
      repaints.push_back(GdiRec_Drawing(dc));
      sketch->dirtyRect = kShortRectEmpty;
    };
  }
  void TearDown() override {
    fake::Fake().onCall = nullptr;
    sketch->hostDocument = nullptr;
    Gdi_DeleteDC(dc);
    ObjTest::TearDown();
  }

  // Plays the slot's flash; answers the milliseconds it took on the clock.
  uint64_t Play(int32_t slot, std::vector<SketchObject*> objects) {
    repaints.clear();
    sketch->dirtyRect = kShortRectEmpty;
    const uint64_t start = Host_GetTickCount();
    GdiBalance balance(dc);
    ViewBuf_AnimateMark(slot, objects.data(), static_cast<int32_t>(objects.size()));
    EXPECT_TRUE(balance.Check());
    return Host_GetTickCount() - start;
  }

  // How many lines of the repaint begin with the word.
  static int CountOf(const Log& repaint, const std::string& word) {
    int n = 0;
    for (const std::string& line : repaint) n += line.rfind(word, 0) == 0;
    return n;
  }
  std::vector<int> Counts(const std::string& word) const {
    std::vector<int> out;
    for (const Log& r : repaints) out.push_back(CountOf(r, word));
    return out;
  }

  HostDoc doc;
  GdiDc* dc = nullptr;
  ViewContext context{};
  std::vector<Log> repaints;
};

// Rings grow to the half and shrink again, one more repaint draws none,
// and the hook is gone afterwards; value slots play six frames.
TEST_F(MarkAnimTest, RingsGrowAndShrinkAndTheLastRepaintLeavesNoTrace) {
  SketchObject* centre = Point(100, 100);  // bounds (97, 97, 104, 104)
  EXPECT_EQ(Play(kMarkCentre, {centre}), 500u);
  EXPECT_EQ(Counts("Ellipse"), (std::vector<int>{1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0}));
  ASSERT_GE(repaints[1].size(), 2u);
  EXPECT_EQ(repaints[1][0].rfind("Ellipse(93,93,108,108)", 0), 0u) << repaints[1][0];
  EXPECT_EQ(repaints[1][1].rfind("Ellipse(89,89,112,112)", 0), 0u) << repaints[1][1];
  EXPECT_NE(repaints[0][0].find("rop=NOT"), std::string::npos) << repaints[0][0];
  EXPECT_NE(repaints[0][0].find("brush=NULL"), std::string::npos) << repaints[0][0];
  EXPECT_EQ(fake::CallCount("Host_Sleep"), 10);
  GdiRec_ClearLog(dc);
  Obj_RunDrawHooks(&sketch->visibleRect, &context);
  EXPECT_TRUE(GdiRec_Drawing(dc).empty());

  SketchObject* value = Make(kTypeFree, {});
  value->bounds = {50, 50, 90, 60};
  value->exists = 1;
  EXPECT_EQ(Play(kMarkAngleMeasure, {value}), 300u);
  EXPECT_EQ(Counts("Rectangle"), (std::vector<int>{1, 2, 3, 3, 2, 1, 0}));
  EXPECT_EQ(repaints[0][0].rfind("Rectangle(46,46,94,64)", 0), 0u) << repaints[0][0];
}

// The ray's length: the far point of slot 8 when it lies 25..225 pixels
// from the vertex, else the one of slot 6, clamped.
TEST_F(MarkAnimTest, TheSweepingRayTakesItsLengthFromTheFarPoints) {
  struct Case {
    double q;  // distance of the slot 8 point, along x
    double p;  // distance of the slot 6 point, along y
    int32_t radius;
  };
  SketchObject* v = Point(300, 300);
  for (const Case& c : {Case{10, 10, 25}, Case{1000, 1000, 225}, Case{100, 10, 100},
                        Case{10, 100, 100}, Case{300, 150, 150}}) {
    SCOPED_TRACE(c.radius);
    SketchObject* objects[3] = {Point(300, 300 + c.p), v, Point(300 + c.q, 300)};
    MarkAnimation a;
    MarkAnim_Init(&a, 8, objects, 3);
    EXPECT_EQ(a.radius, c.radius);
    ASSERT_TRUE(a.angleValid);
    EXPECT_NEAR(a.startAngle, 0, 1e-12);
    EXPECT_NEAR(a.endAngle, kGeomHalfPi, 1e-9);
    MarkAnim_PrepareFrame(&a);
    const ShortRect want = {
        static_cast<int16_t>(297 - c.radius + 4), static_cast<int16_t>(297 - c.radius + 4),
        static_cast<int16_t>(304 + c.radius - 4), static_cast<int16_t>(304 + c.radius - 4)};
    EXPECT_EQ(a.area.left, want.left);
    EXPECT_EQ(a.area.bottom, want.bottom);
  }

  // Frame 1 draws one pair of dashes, an eleventh of the way round.
  SketchObject* p = Point(300, 400);
  SketchObject* q = Point(400, 300);
  Play(8, {p, v, q});
  EXPECT_EQ(Counts("LineTo"), (std::vector<int>{2, 6, 10, 14, 18, 20, 16, 12, 8, 4, 0}));
  const double a = kGeomHalfPi / 11;
  const std::string first = "LineTo(" + std::to_string(static_cast<int>(300 + 100 * std::cos(a))) +
                            "," + std::to_string(static_cast<int>(300 + 100 * std::sin(a))) + "->";
  EXPECT_EQ(repaints[0][0].rfind(first, 0), 0u) << repaints[0][0];
  EXPECT_NE(repaints[0][0].find("pen=SOLID/4/000000"), std::string::npos) << repaints[0][0];
}

// Frames that cannot be shown draw nothing, but still play: an angle with a
// point on its vertex, a mirror outside the visible part, a group object
// that does not exist at present, a slot not set.
TEST_F(MarkAnimTest, ShapesThatCannotBeComputedDrawNothing) {
  SketchObject* v = Point(100, 100);
  SketchObject* line = Make(kTypeLine, {Point(1000, 1000), Point(1100, 1000)});
  ASSERT_NE(line, nullptr);
  SketchObject* gone = Point(10, 10);
  gone->exists = 0;
  struct Case {
    const char* what;
    int32_t slot;
    std::vector<SketchObject*> objects;
  };
  const Case cases[] = {
      {"point on the vertex", 8, {Point(100, 100), v, Point(150, 100)}},
      {"mirror out of view", kMarkMirror, {line}},
      {"undefined centre", kMarkCentre, {gone}},
      {"vector tail not set", 4, {Point(0, 0), nullptr}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Play(c.slot, c.objects);
    EXPECT_EQ(repaints.size(), 0u);  // nothing dirty, nothing repainted
    EXPECT_EQ(fake::CallCount("Host_Sleep"), 10 * (&c - cases + 1));
  }
}

TEST_F(MarkAnimTest, TheMirrorRingsTwoPointsAThirdAlongItsVisiblePart) {
  SketchObject* line = Make(kTypeLine, {Point(0, 150), Point(10, 150)});
  ASSERT_NE(line, nullptr);
  MarkAnimation a;
  MarkAnim_Init(&a, kMarkMirror, &line, 1);
  MarkAnim_PrepareFrame(&a);
  // The line crosses the visible rectangle from x 0 to 400.
  EXPECT_NEAR(a.shapeA[0], 133, 1);
  EXPECT_NEAR(a.shapeB[0], 267, 1);
  EXPECT_EQ(a.shapeA[1], 150);
  EXPECT_EQ(a.shapeA[0], a.shapeA[2]);
  EXPECT_EQ(a.area.top, 150 - 20);
  Play(kMarkMirror, {line});
  EXPECT_EQ(Counts("Rectangle"), (std::vector<int>{2, 4, 6, 8, 10, 10, 8, 6, 4, 2, 0}));
}

// The vector's dash runs from the tail (slot 4) to the head (slot 3); the
// ratio segments from the first pair onto the second.
TEST_F(MarkAnimTest, TrailsRunFromShapeAToShapeB) {
  SketchObject* head = Point(190, 0);
  SketchObject* tail = Point(0, 0);
  MarkAnimation a;
  SketchObject* vector[2] = {head, tail};
  MarkAnim_Init(&a, 4, vector, 2);
  MarkAnim_PrepareFrame(&a);
  EXPECT_EQ(std::vector<int16_t>(a.shapeA, a.shapeA + 4), (std::vector<int16_t>{0, 0, -10, 0}));
  EXPECT_EQ(std::vector<int16_t>(a.shapeB, a.shapeB + 4), (std::vector<int16_t>{200, 0, 190, 0}));
  Play(4, {head, tail});
  ASSERT_EQ(repaints.size(), 11u);
  EXPECT_EQ(Counts("LineTo"), (std::vector<int>{1, 3, 5, 7, 9, 10, 8, 6, 4, 2, 0}));
  // k = 1 at l = 1/11; the last frame keeps k = 9 and 10.
  EXPECT_EQ(repaints[0][0].rfind("LineTo(18,0->8,0)", 0), 0u) << repaints[0][0];
  EXPECT_EQ(repaints[9][0].rfind("LineTo(163,0->153,0)", 0), 0u) << repaints[9][0];

  SketchObject* p15 = Point(0, 100);
  SketchObject* p16 = Point(100, 0);
  SketchObject* p17 = Point(0, 0);
  SketchObject* ratio[3] = {p15, p16, p17};
  MarkAnim_Init(&a, 17, ratio, 3);
  MarkAnim_PrepareFrame(&a);
  EXPECT_EQ(std::vector<int16_t>(a.shapeA, a.shapeA + 4), (std::vector<int16_t>{100, 0, 0, 0}));
  EXPECT_EQ(std::vector<int16_t>(a.shapeB, a.shapeB + 4), (std::vector<int16_t>{0, 100, 0, 0}));
  EXPECT_EQ(a.area.left, -3 - 4);
  EXPECT_EQ(a.area.bottom, 104 + 4);

  SketchObject* s1 = Make(kTypeSegment, {Point(10, 10), Point(50, 10)});
  SketchObject* s2 = Make(kTypeSegment, {Point(10, 60), Point(90, 60)});
  ASSERT_TRUE(s1 && s2);
  SketchObject* segments[2] = {s1, s2};
  MarkAnim_Init(&a, 13, segments, 2);
  MarkAnim_PrepareFrame(&a);
  const auto* g = &reinterpret_cast<StraightObject*>(s2)->geometry;
  EXPECT_EQ(a.shapeB[0], g->visibleEnds[0].x);
  EXPECT_EQ(a.shapeB[3], g->visibleEnds[1].y);
  EXPECT_FALSE(Geom_RectIsEmpty(&a.area));
}

TEST_F(MarkAnimTest, TheCoordinateSystemFlashesNestedRectangles) {
  CoordSysObject cs{};
  cs.header.kind = kKindCoordSys;
  cs.header.exists = 1;
  cs.originX = 200;
  cs.originY = 150;
  cs.unitX = 52;
  cs.unitY = 32;
  SketchObject* system = &cs.header;
  MarkAnimation a;
  MarkAnim_Init(&a, kMarkCoordSys, &system, 1);
  MarkAnim_PrepareFrame(&a);
  EXPECT_EQ(a.area.left, 148);
  EXPECT_EQ(a.area.bottom, 182);
  Play(kMarkCoordSys, {system});
  EXPECT_EQ(Counts("Rectangle"), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2, 1, 0}));
  // sx = (200 - 148 - 2) / 5 = 10, sy = (150 - 118 - 2) / 5 = 6.
  EXPECT_EQ(repaints[0][0].rfind("Rectangle(190,144,210,156)", 0), 0u) << repaints[0][0];
  EXPECT_EQ(repaints[4][1].rfind("Rectangle(150,120,250,180)", 0), 0u) << repaints[4][1];
}

// Setting the slot that ends a group plays its flash through the animator
// the engine's reset installed.
TEST_F(MarkAnimTest, MarkingPlaysTheFlash) {
  Doc_ActivateSketch();
  SketchObject* centre = Point(100, 100);
  ASSERT_EQ(Mark_Set(kMarkCentre, centre, 1), 1);
  EXPECT_EQ(Counts("Ellipse"), (std::vector<int>{1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0}));
  Mark_Set(kMarkCentre, centre, 0);
  EXPECT_EQ(repaints.size(), 11u);
}

}  // namespace
