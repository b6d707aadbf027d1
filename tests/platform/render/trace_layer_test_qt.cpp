// Traces on a raster view, on the fake clock: a traced point leaves its
// trail in the trace layer, which the page's redraw task fades band by band
// toward the background; a resize while the traces fade keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/sketch/dirty_area.h"
#include "platform/gdi/gdi_font_engine.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "tests/support/fake_host.h"

namespace {

constexpr ColorRef kPage = Win_Rgb(255, 255, 255);
constexpr ColorRef kPointColor = Win_Rgb(0, 0, 255);

// One step of the fade tables for an 8-bit channel v toward c: a sixteenth
// of the distance, at least 4, never past c.
int32_t OneStep(int32_t c, int32_t v) {
  if (v == c) return v;
  int32_t d = 16 * (c - v) / 256;
  if (std::abs(d) < 4) d = c > v ? std::min(4, c - v) : -std::min(4, v - c);
  return v + d;
}

ColorRef Steps(ColorRef colour, int32_t n) {
  int32_t r = int32_t(Win_Red(colour)), g = int32_t(Win_Green(colour));
  int32_t b = int32_t(Win_Blue(colour));
  for (int32_t i = 0; i < n; ++i) {
    r = OneStep(int32_t(Win_Red(kPage)), r);
    g = OneStep(int32_t(Win_Green(kPage)), g);
    b = OneStep(int32_t(Win_Blue(kPage)), b);
  }
  return Win_Rgb(uint32_t(r), uint32_t(g), uint32_t(b));
}

class TraceLayerTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Render_ResetState();
    ViewBuf_ResetForTests();
    Win_SetDrawingMetrics();
    g_Prefs.smoothGraphics = 0;
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, 200, 150};
    sketch->hostDocument = &doc;
    sketch->prefs.colors[kRenderBackgroundColorClass] = kPage;
    Doc_SetCurrentSketch(sketch, nullptr);
    Doc_ActivateSketch();

    surface = Gdi_CreateBitmap(200, 150, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("view");
    options.fontEngine = GdiFixedFont_Engine();
    window = GdiRaster_CreateDc(surface, &options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = window;
    context.clientRect = context.paintArea = {0, 0, 200, 150};
    context.lineClip = {-200, -150, 400, 300};
    Win_ChooseHighlightColors(sketch, &context);
    ViewBuf_EnsureBuffers(&context);

    // The document's side: its fade step fades this view; its repaint
    // paints it.
    host.onCall = [this](const std::string& name) {
      if (name == "Host_StepTraceFade") ViewBuf_FadeTraces(&context);
      if (name == "Host_RedrawPendingRegion") Paint();
    };

    ObjCreationStatus status;
    point = Obj_Create(kTypeFree, nullptr, 0, 0, 1, 0, &status);
    ASSERT_NE(point, nullptr);
    point->colour = kPointColor;
    point->traced = 1;
    point->motionRole = 1;  // moving
    Point_MoveTo(point, 50, 60, 1, nullptr, 0);
  }
  void TearDown() override {
    host.onCall = nullptr;
    Sketch_StopRedrawTask(sketch);
    ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
    Gdi_DeleteDC(window);
    Gdi_DeleteObject(surface);
    Doc_SetCurrentSketch(nullptr, nullptr);
    Doc_ActivateSketch();
    Sketch_Free(sketch);
    ViewBuf_ResetForTests();
    HostTest::TearDown();
  }

  void Paint() {
    const ShortRect area = {0, 0, 200, 150};
    ViewBuf_BeginPaint(&context, &area, nullptr);
    Sketch_Draw(&context, &area);
    ViewBuf_EndPaint(&context, &area);
    sketch->dirtyRect = kShortRectEmpty;
  }
  void Move(double x, double y) {
    Sketch_InvalidateObject(point);
    Point_MoveTo(point, x, y, 1, nullptr, 0);
    Sketch_InvalidateObject(point);
  }
  // Runs the page's redraw task for n ticks of 16 ms.
  void Ticks(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      fake::AdvanceClock(16);
      Sketch_RedrawStep(&sketch->redraw.task, 0);
    }
  }

  ColorRef Back(int32_t x, int32_t y) const {
    const QRgb p = GdiRaster_Image(Gdi_GetCurrentObject(context.backDc, kGdiObjBitmap)).pixel(x, y);
    return Win_Rgb(qRed(p), qGreen(p), qBlue(p));
  }
  ColorRef Trace(int32_t x, int32_t y) const {
    const QRgb p =
        GdiRaster_Image(Gdi_GetCurrentObject(context.traceDc, kGdiObjBitmap)).pixel(x, y);
    return Win_Rgb(qRed(p), qGreen(p), qBlue(p));
  }

  HostDoc doc;
  Sketch* sketch = nullptr;
  GdiObject* surface = nullptr;
  GdiDc* window = nullptr;
  ViewContext context{};
  SketchObject* point = nullptr;
};

// The point leaves a disc of its colour without an outline wherever it was
// drawn; the page shows the trail under the point.
TEST_F(TraceLayerTest, TracedPointLeavesItsTrail) {
  Paint();
  Move(120, 60);
  Paint();
  EXPECT_EQ(Trace(50, 60), kPointColor);
  EXPECT_EQ(Trace(48, 60), kPointColor);  // the trace look has no outline
  EXPECT_EQ(Trace(120, 60), kPointColor);
  EXPECT_EQ(Back(50, 60), kPointColor);  // the trail
  EXPECT_EQ(Back(48, 60), kPointColor);
  EXPECT_EQ(Back(118, 60), context.contrastColor);  // the point itself, outlined
  EXPECT_EQ(Back(85, 60), kPage);
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor);
  EXPECT_FALSE(Geom_RectIsEmpty(&sketch->traceBounds));
}

// With fading on (setting 11: a step every 3 ticks of the redraw task) each
// step fades one of four bands of the traces by a sixteenth toward the page;
// after 40 cycles the trace layer is done with.
TEST_F(TraceLayerTest, TracesFadeStepByStep) {
  sketch->prefs.traceFading = 11;
  ASSERT_EQ(ViewBuf_FadeStepTicks(sketch), 3);
  Paint();
  point->motionRole = 0;  // it stops: nothing is traced any more
  Move(150, 120);
  Paint();
  Sketch_StartRedrawTask(sketch);
  ASSERT_EQ(Trace(50, 60), kPointColor);
  Ticks(1);  // the first step comes at once
  EXPECT_EQ(fake::CallCount("Host_StepTraceFade"), 1);
  Ticks(3 * 3);  // the rest of the first cycle
  EXPECT_EQ(fake::CallCount("Host_StepTraceFade"), 4);
  EXPECT_EQ(Trace(50, 60), Steps(kPointColor, 1));
  EXPECT_EQ(Back(50, 60), Steps(kPointColor, 1));  // repainted
  Ticks(3 * 4 * 9);
  EXPECT_EQ(Trace(50, 60), Steps(kPointColor, 10));
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor - 10);
  Ticks(3 * 4 * 30);
  EXPECT_EQ(context.fadeSteps, 0);
  EXPECT_EQ(Trace(50, 60), Steps(kPointColor, 40));
  EXPECT_EQ(context.traceDirty.right, kViewNoTraces.right);
}

// Resizing the view while its traces fade keeps them and starts the fading
// again; they show in the new back buffer.
TEST_F(TraceLayerTest, ResizeKeepsTheTrail) {
  sketch->prefs.traceFading = 11;
  Paint();
  point->motionRole = 0;
  Move(150, 120);
  Sketch_StartRedrawTask(sketch);
  Ticks(3 * 4 * 5);
  ASSERT_EQ(context.fadeSteps, kViewFadeStepsTrueColor - 5);
  const ColorRef trail = Trace(50, 60);
  ASSERT_EQ(trail, Steps(kPointColor, 5));

  GdiObject* larger = Gdi_CreateBitmap(300, 200, 1, 32, nullptr);
  GdiRaster_SetSurface(window, larger);
  Gdi_DeleteObject(surface);
  surface = larger;
  context.clientRect = context.paintArea = {0, 0, 300, 200};
  ViewBuf_EnsureBuffers(&context);
  EXPECT_EQ(context.bufferRect.right, 300);
  EXPECT_EQ(context.fadeSteps, kViewFadeStepsTrueColor);
  EXPECT_EQ(Trace(50, 60), trail);
  EXPECT_EQ(Trace(250, 170), kPage);  // the new part is the page
  Paint();
  EXPECT_EQ(Back(50, 60), trail);
}

}  // namespace
