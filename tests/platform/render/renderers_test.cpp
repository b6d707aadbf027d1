// The draw and selected-look slots of points, straight objects, circles and
// arcs on the recording backend: the calls each look makes, the clippers,
// the arc stepper's use, anti-aliased drawing and the arrowheads of print.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "platform/render/renderers.h"
#include "platform/smooth/smooth.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr double kPi = 3.141592653589793;
constexpr ColorRef kBlue = 0xFF0000;
constexpr ColorRef kNavy = 0x800000;
constexpr ColorRef kGreen = 0x008000;

class RendererTest : public RenderTest {
 protected:
  void TearDown() override {
    Smooth_EndGraphics(context.smooth);
    context.smooth = nullptr;
    Smooth_ResetForTests();
    RenderTest::TearDown();
  }

  SketchObject* PointAt(double x, double y, ColorRef colour = kBlue) {
    PointObject* p = New<PointObject>(kKindPoint, kClassPoint, colour);
    p->x = x;
    p->y = y;
    return &p->header;
  }

  SketchObject* Straight(int32_t objClass, double x1, double y1, double x2, double y2,
                         RenderSegment visible, int32_t weight = kRenderThin) {
    StraightObject* s = New<StraightObject>(kKindStraight, objClass, kNavy, weight);
    const GeomPoint a = {x1, y1}, b = {x2, y2};
    Geom_SetLine(&s->geometry.line, &a, &b);
    s->geometry.visibleEnds[0] = {visible.x1, visible.y1};
    s->geometry.visibleEnds[1] = {visible.x2, visible.y2};
    return &s->header;
  }

  SketchObject* Circle(double cx, double cy, double r, int32_t weight = kRenderThin) {
    CircleObject* c = New<CircleObject>(kKindCircle, kClassCircle, kGreen, weight);
    c->circle = {cx, cy, r, {Geom_ToPixel(cx), Geom_ToPixel(cy)}, Geom_ToPixel(r)};
    return &c->header;
  }

  SketchObject* ArcOf(double cx, double cy, double r, double start, double end) {
    ArcObject* a = New<ArcObject>(kKindArc, kClassArc, kGreen);
    a->arc.cx = cx;
    a->arc.cy = cy;
    a->arc.radius = r;
    a->arc.startAngle = start;
    a->arc.endAngle = end;
    a->arc.orientation = 1;
    a->arc.sweep = end - start;
    a->arc.arcLength = r * (end - start);
    return &a->header;
  }

  void Smooth() {
    Smooth_Start();
    context.smooth = Smooth_BeginGraphics(dc);
  }

  // Draws through the slot and checks that it released what it made.
  Lines Draw(KindDrawFn slot, SketchObject* object) {
    Clear();
    GdiBalance balance(dc);
    slot(&context, object);
    EXPECT_TRUE(balance.Check());
    return Drawn();
  }
};

// ----------------------------------------------------------------- points

TEST_F(RendererTest, PointLooks) {
  Render_SetFadeLevel(10);
  struct Case {
    const char* what;
    uint8_t state;
    std::string ellipse;
  } cases[] = {
      {"plain", 0, "Ellipse(48,59,53,64) pen=SOLID/0/000000 brush=SOLID/0000ff rop=COPYPEN"},
      {"hot", kRenderHot, "Ellipse(46,57,55,66) pen=SOLID/3/ff0000 brush=SOLID/0000ff rop=COPYPEN"},
      {"emphasised", kRenderEmphasised,
       "Ellipse(46,57,55,66) pen=SOLID/0/ff00ff brush=SOLID/0000ff rop=COPYPEN"},
      // The fill keeps its colour; the outline fades at the current level.
      {"dimmed", kRenderDimmed,
       "Ellipse(48,59,53,64) pen=SOLID/0/7f7f7f brush=SOLID/0000ff rop=COPYPEN"},
      {"fading", kRenderFading,
       "Ellipse(48,59,53,64) pen=SOLID/0/7f7f7f brush=SOLID/7f7fff rop=COPYPEN"},
      {"trace", kRenderTraceLook, "Ellipse(48,59,53,64) pen=NULL brush=SOLID/0000ff rop=COPYPEN"},
  };
  SketchObject* p = PointAt(50.4, 60.6);
  for (const Case& k : cases) {
    p->colourState = k.state;
    EXPECT_EQ(Draw(Render_DrawPoint, p), Lines{k.ellipse}) << k.what;
  }
  // The selected look is the emphasised point, and leaves the state as it was.
  p->colourState = 0;
  EXPECT_EQ(Draw(Render_DrawPointSelected, p), Lines{cases[2].ellipse});
  EXPECT_EQ(p->colourState, 0);
}

TEST_F(RendererTest, PointsInPrintAndSmoothed) {
  SketchObject* p = PointAt(50.4, 60.6);
  p->colourState = kRenderHot;  // the look does not matter in print
  DrawTarget_SetPrinting(1, 1);
  const int32_t d = 2 * Win_Metric(kMetricPointRadius) / 3;
  const std::string box = std::to_string(50 - d) + "," + std::to_string(61 - d) + "," +
                          std::to_string(51 + d) + "," + std::to_string(62 + d);
  EXPECT_EQ(Draw(Render_DrawPoint, p)[0].substr(0, 8 + box.size() + 1), "Ellipse(" + box + ")");
  DrawTarget_SetPrinting(1, 0);
  DrawTarget_SetPrintScale(2.5);
  EXPECT_EQ(Draw(Render_DrawPoint, p)[0].substr(0, 22), "Ellipse(45,56,56,67) p");
  DrawTarget_SetPrinting(0, 0);

  Smooth();
  p->colourState = 0;
  EXPECT_EQ(Draw(Render_DrawPoint, p),
            (Lines{"SmoothFillEllipse(48.9,59.1,4,4) color=0000ff",
                   "SmoothEllipse(48.9,59.1,4,4) width=1 color=000000"}));
  p->colourState = kRenderTraceLook;  // no outline
  EXPECT_EQ(Draw(Render_DrawPoint, p), (Lines{"SmoothFillEllipse(48.9,59.1,4,4) color=0000ff"}));
}

// ------------------------------------------------------ straight objects

TEST_F(RendererTest, StraightPens) {
  struct Case {
    int32_t weight;
    uint8_t state;
    std::string line;
  } cases[] = {
      {kRenderThin, 0, "Polyline(10,20 110,20) pen=SOLID/0/000080 rop=COPYPEN"},
      {kRenderDotted, 0, "Polyline(10,20 110,20) pen=DOT/0/000080 rop=COPYPEN bk=OPAQUE/ffffff"},
      {kRenderThick, 0, "Polyline(10,20 110,20) pen=SOLID/3/000080 rop=COPYPEN"},
      {kRenderDotted, kRenderHot, "Polyline(10,20 110,20) pen=SOLID/2/ff0000 rop=COPYPEN"},
      {kRenderThick, kRenderHot, "Polyline(10,20 110,20) pen=SOLID/5/ff0000 rop=COPYPEN"},
  };
  for (const Case& k : cases) {
    SketchObject* s = Straight(kClassSegment, 10, 20, 110, 20, {10, 20, 110, 20}, k.weight);
    s->colourState = k.state;
    EXPECT_EQ(Draw(Render_DrawStraight, s), Lines{k.line});
  }
}

// Segments are clipped to the line clip rectangle grown by 2 pixels, x
// first, then y.
TEST_F(RendererTest, ClippedSegments) {
  context.lineClip = {0, 0, 100, 100};
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, 0);
  GdiObject* old = Gdi_SelectObject(dc, pen);
  struct Case {
    RenderSegment segment;
    std::string drawn;  // empty: nothing
  } cases[] = {
      {{-50, 50, 150, 50}, "Polyline(-2,50 102,50)"},
      {{150, 50, -50, 50}, "Polyline(-2,50 102,50)"},   // ends ordered by x
      {{200, 200, 300, 300}, ""},                       // outside
      {{-2, 10, -2, 90}, "Polyline(-2,10 -2,90)"},      // at the left edge
      {{-3, 10, -3, 90}, ""},                           // just beyond it
      {{50, -100, 50, 300}, "Polyline(50,-2 50,102)"},  // vertical, clipped in y
      {{-10, -10, 110, 110}, "Polyline(-2,-2 102,102)"},
      {{0, 200, 200, 0}, "Polyline(102,98 98,102)"},  // clipped in x, then y
  };
  for (const Case& k : cases) {
    Clear();
    Render_DrawClippedSegment(&context, k.segment);
    const Lines drawn = Drawn();
    if (k.drawn.empty()) {
      EXPECT_TRUE(drawn.empty()) << k.segment.x1;
    } else {
      ASSERT_EQ(drawn.size(), 1u);
      EXPECT_EQ(drawn[0].substr(0, k.drawn.size()), k.drawn);
    }
  }
  Gdi_SelectObject(dc, old);
  Gdi_DeleteObject(pen);
}

TEST_F(RendererTest, SmoothedStraightsStaySharpWhereExact) {
  Smooth();
  context.lineClip = {0, 0, 200, 200};
  // A vertical segment at x = 10.4 is drawn at x = 10 (plus the half pixel
  // of pixel centres).
  SketchObject* v = Straight(kClassSegment, 10.4, 20, 10.4, 80, {10, 20, 10, 80});
  EXPECT_EQ(Draw(Render_DrawStraight, v),
            (Lines{"SmoothLines(10.5,20.5 10.5,80.5) width=0 color=000080"}));
  // A ray from its exact start to the far end of its visible piece; a line
  // on its visible piece, clipped to the line clip rectangle.
  SketchObject* ray = Straight(kClassRay, 20.25, 30, 40, 30, {20, 30, 300, 30});
  EXPECT_EQ(Draw(Render_DrawStraight, ray),
            (Lines{"SmoothLines(20.75,30.5 200.5,30.5) width=0 color=000080"}));
  SketchObject* dotted = Straight(kClassLine, 0, 10, 100, 10, {-500, 10, 500, 10}, kRenderDotted);
  EXPECT_EQ(Draw(Render_DrawStraight, dotted),
            (Lines{"SmoothLines(0.5,10.5 200.5,10.5) width=0 color=000080 dashed"}));
}

// Smoothed drawing takes colours and widths as they are, so a point or a
// straight is drawn even when no pen or brush could be made.
TEST_F(RendererTest, SmoothedPointsAndStraightsDrawWithoutMemory) {
  Smooth();
  context.lineClip = {0, 0, 200, 200};
  SketchObject* point = PointAt(50.4, 60.6);
  SketchObject* hot = PointAt(50.4, 60.6);
  hot->colourState = kRenderHot;
  SketchObject* thin = Straight(kClassSegment, 10.4, 20, 10.4, 80, {10, 20, 10, 80});
  SketchObject* thick = Straight(kClassSegment, 10.4, 20, 10.4, 80, {10, 20, 10, 80}, kRenderThick);
  struct Case {
    const char* what;
    KindDrawFn slot;
    SketchObject* object;
    Lines drawn;
  } cases[] = {
      {"point",
       Render_DrawPoint,
       point,
       {"SmoothFillEllipse(48.9,59.1,4,4) color=0000ff",
        "SmoothEllipse(48.9,59.1,4,4) width=1 color=000000"}},
      {"hot point",
       Render_DrawPoint,
       hot,
       {"SmoothFillEllipse(46.9,57.1,8,8) color=0000ff",
        "SmoothEllipse(46.9,57.1,8,8) width=3 color=ff0000"}},
      {"thin segment",
       Render_DrawStraight,
       thin,
       {"SmoothLines(10.5,20.5 10.5,80.5) width=0 color=000080"}},
      {"thick segment",
       Render_DrawStraight,
       thick,
       {"SmoothLines(10.5,20.5 10.5,80.5) width=3 color=000080"}},
  };
  for (const Case& c : cases) {
    Mem_TestFailCalls(1, -1);
    EXPECT_EQ(Draw(c.slot, c.object), c.drawn) << c.what;
    Mem_TestFailReset();
  }
}

TEST_F(RendererTest, SelectedStraightsShowTwins) {
  // Flatter than 45 degrees: offsets up and down; at 45 degrees sideways.
  SketchObject* flat = Straight(kClassSegment, 10, 20, 110, 30, {10, 20, 110, 30});
  EXPECT_EQ(Draw(Render_DrawStraightSelected, flat),
            (Lines{"Polyline(10,22 110,32) pen=SOLID/0/ff00ff rop=COPYPEN",
                   "Polyline(10,18 110,28) pen=SOLID/0/ff00ff rop=COPYPEN"}));
  SketchObject* diagonal = Straight(kClassSegment, 10, 10, 50, 50, {10, 10, 50, 50}, kRenderThick);
  EXPECT_EQ(Draw(Render_DrawStraightSelected, diagonal),
            (Lines{"Polyline(13,10 53,50) pen=SOLID/0/ff00ff rop=COPYPEN",
                   "Polyline(7,10 47,50) pen=SOLID/0/ff00ff rop=COPYPEN"}));
  // Anti-aliased twins are offset across the segment.
  Smooth();
  SketchObject* horizontal = Straight(kClassSegment, 10, 20, 110, 20, {10, 20, 110, 20});
  EXPECT_EQ(Draw(Render_DrawStraightSelected, horizontal),
            (Lines{"SmoothLines(10.5,18.5 110.5,18.5) width=0 color=ff00ff",
                   "SmoothLines(10.5,22.5 110.5,22.5) width=0 color=ff00ff"}));
}

// In print, with arrows on: a ray gets one arrowhead where it leaves the
// page area, a line two, a segment none; a dotted ray's arrowhead is solid.
TEST_F(RendererTest, ArrowheadsInPrint) {
  context.lineClip = {0, 0, 200, 100};
  DrawTarget_SetPrinting(1, 0);
  g_Prefs.exportArrows = 1;
  const int32_t a = Win_Metric(kMetricArrowhead);
  const std::string barbs = std::to_string(200 - a) + "," + std::to_string(50 - a / 2) + " 200,50";
  SketchObject* ray = Straight(kClassRay, 20, 50, 60, 50, {20, 50, 200, 50});
  Lines drawn = Draw(Render_DrawStraight, ray);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_EQ(drawn[1].substr(0, 9 + barbs.size() + 1), "Polyline(" + barbs + ")");
  SketchObject* line = Straight(kClassLine, 20, 50, 60, 50, {0, 50, 200, 50});
  drawn = Draw(Render_DrawStraight, line);
  ASSERT_EQ(drawn.size(), 5u);
  const std::string back = "Polyline(" + std::to_string(a) + "," + std::to_string(50 + a / 2) +
                           " 0,50)";  // pointing left from the left edge
  EXPECT_EQ(drawn[3].substr(0, back.size()), back);
  EXPECT_EQ(
      Draw(Render_DrawStraight, Straight(kClassSegment, 20, 50, 60, 50, {20, 50, 60, 50})).size(),
      1u);
  SketchObject* dotted = Straight(kClassRay, 20, 50, 60, 50, {20, 50, 200, 50}, kRenderDotted);
  drawn = Draw(Render_DrawStraight, dotted);
  ASSERT_EQ(drawn.size(), 3u);
  EXPECT_NE(drawn[0].find("pen=DOT/0/"), std::string::npos);
  EXPECT_NE(drawn[1].find("pen=SOLID/1/"), std::string::npos);
  g_Prefs.exportArrows = 0;
  EXPECT_EQ(Draw(Render_DrawStraight, line).size(), 1u);
}

// ------------------------------------------------------ circles and arcs

TEST_F(RendererTest, CirclesThroughEllipseOrStepper) {
  SketchObject* c = Circle(2000, 2000, 999);
  EXPECT_EQ(Draw(Render_DrawCircle, c),
            (Lines{"Ellipse(1001,1001,3000,3000) pen=SOLID/0/008000 brush=NULL rop=COPYPEN"}));
  // From radius 1000 the stepper: 1024 steps, 1025 points.
  SketchObject* large = Circle(2000, 2000, 1000);
  const Lines drawn = Draw(Render_DrawCircle, large);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].substr(0, 19), "Polyline(3000,2000 ");
  EXPECT_EQ(std::count(drawn[0].begin(), drawn[0].end(), ' '), 1024 + 2);  // 1025 points
  // The selected look: thin highlight circles 2 inside and outside (3 for
  // thick circles).
  EXPECT_EQ(Draw(Render_DrawCircleSelected, Circle(100, 100, 20)),
            (Lines{"Ellipse(82,82,119,119) pen=SOLID/0/ff00ff brush=NULL rop=COPYPEN",
                   "Ellipse(78,78,123,123) pen=SOLID/0/ff00ff brush=NULL rop=COPYPEN"}));
  EXPECT_EQ(Draw(Render_DrawCircleSelected, Circle(100, 100, 20, kRenderThick))[0].substr(0, 22),
            "Ellipse(83,83,118,118)");
}

TEST_F(RendererTest, ArcsInTheBoxOfTheirCircle) {
  // A quarter from 3 o'clock down to 6 o'clock: counter-clockwise from its
  // end to its start, in the circle's own box.
  EXPECT_EQ(Draw(Render_DrawArc, ArcOf(100, 100, 50, 0, kPi / 2)),
            (Lines{"Arc(50,50,151,151,100,150,150,100) pen=SOLID/0/008000 rop=COPYPEN"}));
  // Two ends on one pixel: the stepper, never the whole circle.
  const Lines almost = Draw(Render_DrawArc, ArcOf(100, 100, 3, 5 * kPi / 180, 355 * kPi / 180));
  ASSERT_EQ(almost.size(), 1u);
  EXPECT_EQ(almost[0].substr(0, 9), "Polyline(");
  // Arcs of length 1.6 or less are not drawn.
  EXPECT_TRUE(Draw(Render_DrawArc, ArcOf(100, 100, 1, 0, 1.6)).empty());
  EXPECT_EQ(Draw(Render_DrawArc, ArcOf(100, 100, 1, 0, 1.61)).size(), 1u);
  // The selected look: thin highlight arcs 2 outside and inside.
  EXPECT_EQ(Draw(Render_DrawArcSelected, ArcOf(100, 100, 50, 0, kPi / 2)),
            (Lines{"Arc(48,48,153,153,100,152,152,100) pen=SOLID/0/ff00ff rop=COPYPEN",
                   "Arc(52,52,149,149,100,148,148,100) pen=SOLID/0/ff00ff rop=COPYPEN"}));
}

TEST_F(RendererTest, StraightArcsDrawTheirPiece) {
  ArcObject* a = New<ArcObject>(kKindArc, kClassArc, kGreen);
  a->arc.orientation = kArcOrientationStraight;
  a->arc.startEnd = {10, 20};
  a->arc.finishEnd = {110, 20};
  a->arc.pixelStartEnd = {10, 20};
  a->arc.pixelFinishEnd = {110, 20};
  EXPECT_EQ(Draw(Render_DrawArc, &a->header),
            (Lines{"Polyline(10,20 110,20) pen=SOLID/0/008000 rop=COPYPEN"}));
  EXPECT_EQ(Draw(Render_DrawArcSelected, &a->header),
            (Lines{"Polyline(10,22 110,22) pen=SOLID/0/ff00ff rop=COPYPEN",
                   "Polyline(10,18 110,18) pen=SOLID/0/ff00ff rop=COPYPEN"}));
}

TEST_F(RendererTest, SmoothedCirclesAndArcs) {
  Smooth();
  EXPECT_EQ(Draw(Render_DrawCircle, Circle(100, 100, 20)),
            (Lines{"SmoothEllipse(80.5,80.5,40,40) width=0 color=008000"}));
  const Lines arc = Draw(Render_DrawArc, ArcOf(100, 100, 50, 0, kPi / 2));
  ASSERT_EQ(arc.size(), 1u);
  EXPECT_EQ(arc[0], "SmoothArc(50.5,50.5,100,100,0,1.5708) width=0 color=008000");
}

}  // namespace
