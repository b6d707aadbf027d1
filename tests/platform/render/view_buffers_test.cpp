// The view buffers on recording DCs with pixels: making them and the
// fallback when memory is short, erasing with the underlay of interiors,
// scrolled strips, the trace layer and its fading, paints and the paint
// entry.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/render/view_buffers.h"
#include "platform/smooth/smooth.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using Lines = std::vector<std::string>;

constexpr ColorRef kPaleYellow = 0xC0FFFF;
constexpr ColorRef kDarkBlue = 0x400000;
constexpr ColorRef kRed = 0x0000FF;

class ViewBufTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    ViewBuf_ResetForTests();
    Smooth_ResetForTests();
    sketch->hostDocument = &doc;
    MakeContext(1, 64, 48);
  }
  void TearDown() override {
    ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
    ViewBuf_ResetForTests();
    Smooth_ResetForTests();
    RenderTest::TearDown();
  }

  // A free point and a disc around it in the sketch (in its layer rings).
  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    return Obj_Create(type, nullptr, list, 0, 1, 0, &status);
  }
  SketchObject* FreePoint(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    auto* point = Obj_KindRecord<PointObject>(p);
    point->x = x;
    point->y = y;
    p->exists = 1;
    return p;
  }
  SketchObject* Disc(double cx, double cy, double r) {
    SketchObject* c = Make(kTypeCircleByCentreAndPoint, {FreePoint(cx, cy), FreePoint(cx + r, cy)});
    Obj_Recompute(c, nullptr, 1);
    SketchObject* d = Make(kTypeCircleInterior, {c});
    Obj_Recompute(d, nullptr, 1);
    return d;
  }

  ColorRef BackPixel(int32_t x, int32_t y) const {
    return GdiRec_Pixel(context.backDc, x, y) & 0xFFFFFF;
  }
  ColorRef TracePixel(int32_t x, int32_t y) const {
    return GdiRec_Pixel(context.traceDc, x, y) & 0xFFFFFF;
  }
  void FillTrace(GdiRect r, ColorRef c) {
    GdiObject* brush = Gdi_CreateSolidBrush(c);
    Gdi_FillRect(context.traceDc, &r, brush);
    Gdi_DeleteObject(brush);
  }

  HostDoc doc;
};

TEST_F(ViewBufTest, BuffersFollowTheClientArea) {
  const int32_t dcs = Gdi_LiveDcCount();
  ViewBuf_EnsureBuffers(&context);
  ASSERT_NE(context.backDc, nullptr);
  ASSERT_NE(context.traceDc, nullptr);
  EXPECT_EQ(context.currentDc, context.backDc);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs + 2);
  EXPECT_EQ(context.bufferRect.right, 64);
  EXPECT_EQ(BackPixel(63, 47), kWhite);  // erased whole
  EXPECT_EQ(ViewBuf_ColorDepth(&context, 0), 32);
  // The same size keeps the buffers.
  GdiDc* back = context.backDc;
  ViewBuf_EnsureBuffers(&context);
  EXPECT_EQ(context.backDc, back);
  // Freeing: the trace layer alone, then everything.
  EXPECT_EQ(ViewBuf_FreeBuffers(&context, 1), 1);
  EXPECT_EQ(context.traceDc, nullptr);
  EXPECT_NE(context.backDc, nullptr);
  EXPECT_EQ(ViewBuf_FreeBuffers(&context, 0), 1);
  EXPECT_EQ(context.currentDc, dc);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
  EXPECT_EQ(ViewBuf_FreeBuffers(&context, 0), 0);
}

// Resizing while traces fade keeps them, cut to the smaller size, and
// starts the fading again; resizing when nothing fades clears the layer.
TEST_F(ViewBufTest, ResizeKeepsFadingTraces) {
  ViewBuf_EnsureBuffers(&context);
  FillTrace({10, 10, 60, 40}, kRed);
  context.traceDirty = {10, 10, 60, 40};
  context.fadeSteps = 7;
  context.clientRect = {0, 0, 50, 30};
  ViewBuf_EnsureBuffers(&context);
  EXPECT_EQ(context.bufferRect.right, 50);
  EXPECT_EQ(TracePixel(10, 10), kRed);
  EXPECT_EQ(TracePixel(49, 29), kRed);
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor);
  EXPECT_EQ(context.traceDirty.right, 60);
  context.fadeSteps = 0;
  context.clientRect = {0, 0, 64, 48};
  ViewBuf_EnsureBuffers(&context);
  EXPECT_EQ(TracePixel(10, 10), kWhite);
  EXPECT_EQ(context.traceDirty.right, kViewNoTraces.right);
}

// Without memory for the buffers the view draws on its window, other views
// having been asked to give theirs up, and the user hears of it at most once
// a minute.
TEST_F(ViewBufTest, LowMemoryFallsBackToTheWindow) {
  host.openDocuments = {{nullptr, sketch}};
  host.freeViewBuffersResult = 1;  // a host that always claims to free some
  Mem_TestFailCalls(1, -1);
  ViewBuf_EnsureBuffers(&context);
  Mem_TestFailReset();
  EXPECT_EQ(context.backDc, nullptr);
  EXPECT_EQ(context.currentDc, dc);
  EXPECT_GT(fake::CallCount("Host_FreeViewBuffers"), 0);
  Idle_RunRound();
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Λίγη μνήμη");
  EXPECT_EQ(host.alerts[0].allowIdle, 0);

  fake::AdvanceClock(30000);
  Mem_TestFailCalls(1, -1);
  ViewBuf_EnsureBuffers(&context);
  Mem_TestFailReset();
  Idle_RunRound();
  EXPECT_EQ(host.alerts.size(), 1u);
  fake::AdvanceClock(30001);
  Mem_TestFailCalls(1, -1);
  ViewBuf_EnsureBuffers(&context);
  Mem_TestFailReset();
  Idle_RunRound();
  EXPECT_EQ(host.alerts.size(), 2u);

  // Drawing still works: erasing fills the window, with no underlay.
  SetBackground(kPaleYellow);
  Clear();
  const ShortRect all = {0, 0, 64, 48};
  ViewBuf_EraseArea(&context, &all, nullptr);
  EXPECT_EQ(Drawn(), (Lines{"PatBlt(0,0,64,48,00f00021) brush=SOLID/ffffc0"}));
  EXPECT_EQ(context.interiorRop, kR2MaskPen);
}

// On a coloured page every interior is first painted opaque, white (black
// on a dark page), so that the masked interiors keep their colours; white
// and black pages need no underlay.
TEST_F(ViewBufTest, ErasingDrawsTheUnderlayOnColouredPages) {
  SketchObject* disc = Disc(32, 24, 10);
  ViewBuf_EnsureBuffers(&context);
  struct Case {
    ColorRef page;
    ColorRef underlay;  // kRed: none
    int32_t rop;
  } cases[] = {
      {kPaleYellow, kWhite, kR2MaskPen},
      {kDarkBlue, kBlack, kR2MergePen},
      {kWhite, kRed, kR2MaskPen},
      {kBlack, kRed, kR2MergePen},
  };
  // The recording backend draws no shapes: the underlay shows in its log.
  auto underlay = [&] {
    for (const std::string& line : GdiRec_Drawing(context.backDc)) {
      if (line.rfind("Ellipse(", 0) == 0) return line.substr(line.find(" pen="));
    }
    return std::string("none");
  };
  for (const Case& k : cases) {
    SetBackground(k.page);
    GdiRec_ClearLog(context.backDc);
    ViewBuf_EraseArea(&context, nullptr, nullptr);
    EXPECT_EQ(BackPixel(2, 2), k.page);
    if (k.underlay == kRed) {
      EXPECT_EQ(underlay(), "none") << std::hex << k.page;
    } else {
      const std::string c = k.underlay == kWhite ? "ffffff" : "000000";
      EXPECT_EQ(underlay(), " pen=SOLID/0/" + c + " brush=SOLID/" + c + " rop=COPYPEN");
    }
    EXPECT_EQ(context.interiorRop, k.rop);
  }
  // Hidden interiors and those outside the area are left out.
  SetBackground(kPaleYellow);
  disc->hiddenState = kHiddenByUser;
  GdiRec_ClearLog(context.backDc);
  ViewBuf_EraseArea(&context, nullptr, nullptr);
  EXPECT_EQ(underlay(), "none");
  disc->hiddenState = kHiddenShown;
  const ShortRect corner = {0, 0, 10, 10};
  ViewBuf_EraseArea(&context, &corner, nullptr);
  EXPECT_EQ(underlay(), "none");
}

TEST_F(ViewBufTest, ScrolledStrips) {
  ViewBuf_EnsureBuffers(&context);
  auto repaints = [] { return fake::CallCount("Host_RedrawPendingRegion"); };
  struct Case {
    int32_t dx, dy;
    int32_t repaints;
    std::vector<GdiRect> strips;
  } cases[] = {
      {3, 0, 1, {{0, 0, 3, 48}}},
      {-3, 0, 1, {{61, 0, 64, 48}}},
      {0, -5, 1, {{0, 43, 64, 48}}},
      {3, 2, 2, {{0, 0, 3, 48}, {0, 0, 64, 2}}},    // one strip at a time
      {40, 2, 1, {{0, 0, 40, 48}, {0, 0, 64, 2}}},  // too wide: both at once
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.dx * 100 + k.dy);
    SetBackground(kWhite);
    ViewBuf_EraseArea(&context, nullptr, nullptr);
    SetBackground(kRed);
    const int before = repaints();
    ViewBuf_FillScrolledStrips(sketch, &context, k.dx, k.dy);
    EXPECT_EQ(repaints() - before, k.repaints);
    int32_t red = 0;
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        const bool inStrip = std::any_of(k.strips.begin(), k.strips.end(), [&](const GdiRect& r) {
          return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        });
        red += BackPixel(x, y) == kRed;
        ASSERT_EQ(BackPixel(x, y) == kRed, inStrip) << x << "," << y;
      }
    }
    EXPECT_GT(red, 0);
  }
  const int before = repaints();
  ViewBuf_FillScrolledStrips(sketch, &context, 0, 0);
  EXPECT_EQ(repaints(), before);
}

TEST_F(ViewBufTest, TracesAreDrawnInTheTraceLookAndCleared) {
  ViewBuf_EnsureBuffers(&context);
  SketchObject* p = FreePoint(20, 20);
  p->bounds = {17, 17, 70, 24};  // reaches past the client area
  p->colour = kRed;
  p->colourState = kRenderHot;
  ViewBuf_DrawTrace(&context, p);
  const Lines trace = GdiRec_Drawing(context.traceDc);
  ASSERT_FALSE(trace.empty());
  EXPECT_EQ(trace.back(), "Ellipse(18,18,23,23) pen=NULL brush=SOLID/ff0000 rop=COPYPEN");
  EXPECT_EQ(p->colourState, kRenderHot);
  EXPECT_EQ(context.currentDc, context.backDc);
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor);
  EXPECT_EQ(context.traceDirty.left, 17);
  EXPECT_EQ(context.traceDirty.right, 64);  // clipped to the client area

  FillTrace({0, 0, 64, 48}, kRed);
  sketch->dirtyRect = kShortRectEmpty;
  ViewBuf_ClearTraceLayer(&context);
  EXPECT_EQ(TracePixel(5, 5), kWhite);
  EXPECT_EQ(context.fadeSteps, 0);
  EXPECT_EQ(context.traceDirty.right, kViewNoTraces.right);
  EXPECT_EQ(sketch->dirtyRect.right, 64);
}

TEST_F(ViewBufTest, FadeStepTicks) {
  struct {
    int32_t fading, ticks;
  } cases[] = {{1, 8}, {9, 4}, {15, 1}, {16, 1}, {11, 3}};
  for (const auto& k : cases) {
    sketch->prefs.traceFading = k.fading;
    EXPECT_EQ(ViewBuf_FadeStepTicks(sketch), k.ticks) << k.fading;
  }
}

// One step of the Part's fade tables for an 8-bit channel value v toward
// the background channel c: a sixteenth of the way, at least 4, never past.
uint8_t OneStep(int32_t c, int32_t v) {
  if (v == c) return uint8_t(v);
  int32_t d = 16 * (c - v) / 256;
  if (std::abs(d) < 4) d = c > v ? std::min(4, c - v) : -std::min(4, v - c);
  return uint8_t(v + d);
}

// True colour: four bands per cycle, each faded once a cycle; a cycle
// counts one of the 40 steps.
TEST_F(ViewBufTest, TrueColourFadingBandByBand) {
  ViewBuf_EnsureBuffers(&context);
  SetBackground(0xE0E0E0);
  const ColorRef trace = 0x204080;  // red 0x80, green 0x40, blue 0x20
  FillTrace({8, 8, 40, 17}, trace);
  context.traceDirty = {9, 9, 39, 16};  // the step area is this grown by 1
  context.fadeSteps = kViewFadeStepsTrueColor;
  const ColorRef once = Win_Rgb(OneStep(0xE0, 0x80), OneStep(0xE0, 0x40), OneStep(0xE0, 0x20));
  // 9 rows: bands of 2 rows, the last one 3.
  const int32_t bandTops[] = {8, 10, 12, 14};
  for (int32_t band = 0; band < 4; ++band) {
    ViewBuf_FadeTraces(&context);
    for (int32_t b = 0; b < 4; ++b) {
      EXPECT_EQ(TracePixel(20, bandTops[b]), b <= band ? once : trace) << band << " " << b;
    }
  }
  EXPECT_EQ(TracePixel(20, 16), once);
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor - 1);
  EXPECT_EQ(context.fadeIndex, 0);

  // A low area fades whole at the first band of a cycle only.
  FillTrace({8, 8, 40, 17}, trace);
  context.traceDirty = {9, 9, 39, 10};  // 3 rows with the growth
  ViewBuf_FadeTraces(&context);
  EXPECT_EQ(TracePixel(20, 10), once);
  FillTrace({8, 8, 40, 17}, trace);
  ViewBuf_FadeTraces(&context);
  ViewBuf_FadeTraces(&context);
  ViewBuf_FadeTraces(&context);
  EXPECT_EQ(TracePixel(20, 10), trace);

  // When the steps run out the traces are done with.
  context.fadeSteps = 1;
  context.fadeIndex = 0;
  ViewBuf_FadeTraces(&context);
  EXPECT_EQ(context.fadeSteps, 0);
  EXPECT_EQ(context.traceDirty.right, kViewNoTraces.right);
  EXPECT_EQ(ViewBuf_FadeTraces(&context), 1);  // nothing left to do
}

// Palette screens: 32 dithered steps, after which every pixel of the traces
// has taken the background colour.
TEST_F(ViewBufTest, PaletteFadingReachesTheBackground) {
  ViewBuf_EnsureBuffers(&context);
  // A palette screen: its bitmaps say 8 bits per pixel.
  Gdi_GetCurrentObject(context.traceDc, kGdiObjBitmap)->bitsPixel = 8;
  ASSERT_EQ(ViewBuf_ColorDepth(&context, 1), 0);
  SetBackground(kPaleYellow);
  FillTrace({0, 0, 64, 48}, kRed);
  context.traceDirty = {5, 5, 45, 35};
  context.fadeSteps = kViewFadeStepsPalette;
  int32_t changed = 0;
  for (int32_t step = 0; step < kViewFadeStepsPalette; ++step) {
    ViewBuf_FadeTraces(&context);
    int32_t background = 0;
    for (int32_t y = 8; y < 16; ++y) {
      for (int32_t x = 8; x < 16; ++x) background += TracePixel(x, y) == kPaleYellow;
    }
    EXPECT_EQ(background, 2 * (step + 1));  // two more of every 64 a step
    changed = background;
  }
  EXPECT_EQ(changed, 64);
  for (int32_t y = 4; y < 36; ++y) {
    for (int32_t x = 4; x < 46; ++x) ASSERT_EQ(TracePixel(x, y), kPaleYellow) << x << "," << y;
  }
  EXPECT_EQ(TracePixel(3, 3), kRed);
  EXPECT_EQ(context.fadeSteps, 0);
}

// While traces show, erasing copies them into the back buffer.
TEST_F(ViewBufTest, ErasingShowsTheTraces) {
  ViewBuf_EnsureBuffers(&context);
  FillTrace({10, 10, 20, 20}, kRed);
  context.fadeSteps = 5;
  sketch->traceBounds = {10, 10, 20, 20};
  ViewBuf_EraseArea(&context, nullptr, nullptr);
  EXPECT_EQ(BackPixel(15, 15), kRed);
  sketch->traceBounds = kShortRectEmpty;
  ViewBuf_EraseArea(&context, nullptr, nullptr);
  EXPECT_EQ(BackPixel(15, 15), kWhite);
}

TEST_F(ViewBufTest, PaintsSmoothedByPreferenceAndController) {
  ViewBuf_EnsureBuffers(&context);
  const ShortRect area = {0, 0, 64, 48};
  g_Prefs.smoothGraphics = 2;
  ViewBuf_BeginPaint(&context, &area, nullptr);
  EXPECT_EQ(context.smooth, nullptr);  // anti-aliasing not started
  Smooth_Start();
  ViewBuf_BeginPaint(&context, &area, nullptr);
  EXPECT_NE(context.smooth, nullptr);
  ViewBuf_EndPaint(&context, &area);
  EXPECT_EQ(context.smooth, nullptr);
  g_Prefs.smoothGraphics = 0;
  ViewBuf_BeginPaint(&context, &area, nullptr);
  EXPECT_EQ(context.smooth, nullptr);
  // At the middle setting the controller decides: smoothing is on probation
  // until a smoothed paint takes too long.
  g_Prefs.smoothGraphics = 1;
  ViewBuf_BeginPaint(&context, &area, nullptr);
  EXPECT_NE(context.smooth, nullptr);
  fake::AdvanceClock(150);
  ViewBuf_EndPaint(&context, &area);
  EXPECT_EQ(Redraw_SmoothingState().state, 2);
  ViewBuf_BeginPaint(&context, &area, nullptr);
  EXPECT_EQ(context.smooth, nullptr);
  ViewBuf_EndPaint(&context, &area);
  g_Prefs.smoothGraphics = 2;

  // Turning anti-aliasing on repaints every view; it cannot be had without
  // the backend.
  host.openDocuments = {{nullptr, sketch}};
  sketch->dirtyRect = kShortRectEmpty;
  EXPECT_EQ(ViewBuf_InvalidateAllViews(1), 1);
  EXPECT_EQ(Redraw_SmoothingState().state, 1);
  EXPECT_FALSE(Geom_RectIsEmpty(&sketch->dirtyRect));
  EXPECT_EQ(fake::CallCount("Host_InvalidateDocViews"), 1);
  Smooth_Stop();
  EXPECT_EQ(ViewBuf_InvalidateAllViews(1), 0);
  EXPECT_EQ(ViewBuf_InvalidateAllViews(0), 1);
}

// A metafile page: the background unless it is white, the underlay on a
// coloured page, and the traces combined with what is drawn (ANDed on light
// pages, ORed on dark ones).
TEST_F(ViewBufTest, MetafilePagesCarryBackgroundUnderlayAndTraces) {
  Sel_Add(Disc(32, 24, 10));  // a metafile holds the selection only
  ViewBuf_EnsureBuffers(&context);
  context.currentDc = dc;  // the metafile's DC
  context.paintArea = {0, 0, 64, 48};
  sketch->traceBounds = {10, 10, 20, 20};
  DrawTarget_SetPrinting(1, 0);
  struct Case {
    ColorRef page;
    const char* fill;  // null: none
    bool underlay;
    const char* rop;
  } cases[] = {
      {kWhite, nullptr, false, "008800c6"},
      {kPaleYellow, "FillRect(0,0,64,48) brush=SOLID/ffffc0", true, "008800c6"},
      {kDarkBlue, "FillRect(0,0,64,48) brush=SOLID/000040", true, "00ee0086"},
  };
  for (const Case& k : cases) {
    SetBackground(k.page);
    Clear();
    ViewBuf_BeginOutputArea(&context, sketch, nullptr);
    const Lines drawn = Drawn();
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn[0] == (k.fill ? k.fill : ""), k.fill != nullptr) << drawn[0];
    const bool underlay = std::any_of(drawn.begin(), drawn.end(), [](const std::string& l) {
      return l.rfind("Ellipse(", 0) == 0 && l.find("rop=COPYPEN") != std::string::npos;
    });
    EXPECT_EQ(underlay, k.underlay);
    EXPECT_EQ(drawn.back(), std::string("StretchBlt(0,0,64,48,memory,0,0,64,48,") + k.rop + ")");
  }
  DrawTarget_SetPrinting(0, 0);
}

TEST_F(ViewBufTest, RedrawDirtyAsksTheHostOnlyWhenThereIsSomethingToShow) {
  auto repaints = [] { return fake::CallCount("Host_RedrawPendingRegion"); };
  sketch->dirtyRect = {0, 0, 10, 10};
  ViewBuf_RedrawDirty(1);
  EXPECT_EQ(repaints(), 1);
  DrawTarget_SetPrinting(1, 1);
  ViewBuf_RedrawDirty(1);
  DrawTarget_SetPrinting(0, 0);
  sketch->dirtyRect = kShortRectEmpty;
  ViewBuf_RedrawDirty(1);
  sketch->dirtyRect = {0, 0, 10, 10};
  sketch->hostDocument = nullptr;
  ViewBuf_RedrawDirty(1);
  EXPECT_EQ(repaints(), 1);
}

}  // namespace
