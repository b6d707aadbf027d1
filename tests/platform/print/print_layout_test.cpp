// The print layout: scale, margin, tiles and page counts from the device and
// the user's settings, the tile each page number prints, and the return to
// screen drawing.
#include "platform/print/print_layout.h"

#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "tests/platform/render/render_fixture.h"

namespace {

class PrintLayoutTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    savedResolution = g_Prefs.resolution;
    g_Prefs.resolution = 96;
  }
  void TearDown() override {
    Print_End(nullptr);
    g_Prefs.resolution = savedResolution;
    RenderTest::TearDown();
  }

  PrintLayout Layout(int32_t dpi, int16_t width, int16_t height, double percent = 100.0) {
    PrintLayout layout{};
    Print_InitLayout(&layout);
    layout.resolution = dpi;
    layout.printableWidth = width;
    layout.printableHeight = height;
    layout.scalePercent = percent;
    layout.pageNumber = 1;
    return layout;
  }

  int32_t savedResolution = 96;
};

TEST_F(PrintLayoutTest, ScaleMarginTilesAndPageCountFollowTheDeviceAndTheSettings) {
  struct Case {
    const char* what;
    int32_t dpi;
    int16_t width, height;
    double percent;
    int32_t noMargin;
    ShortRect extent;
    double scale;
    int16_t margin, tileWidth, tileHeight, offsetX, offsetY;
    int32_t pages;
  };
  const Case cases[] = {
      // 600 / 96 x 100 %: a quarter-inch margin of 150 pixels is 24 units.
      {"600 dpi", 600, 4800, 6600, 100, 0, {0, 0, 400, 500}, 6.25, 24, 768, 1056, 160, 254, 1},
      {"no margin", 600, 4800, 6600, 100, 1, {0, 0, 768, 1056}, 6.25, 0, 768, 1056, 0, 0, 1},
      // One pixel past a tile needs a second one.
      {"just over", 96, 100, 100, 100, 1, {0, 0, 101, 100}, 1.0, 0, 100, 100, 49, 0, 2},
      // 1.5 tiles across: two pages, centred by a quarter tile.
      {"one and a half", 96, 200, 100, 100, 1, {0, 0, 300, 100}, 1.0, 0, 200, 100, 50, 0, 2},
      {"grid of six", 96, 100, 100, 100, 1, {0, 0, 300, 200}, 1.0, 0, 100, 100, 0, 0, 6},
      // Half size: each tile covers twice as much of the page.
      {"50 %", 96, 100, 100, 50, 1, {0, 0, 400, 200}, 0.5, 0, 200, 200, 0, 0, 2},
      {"300 %", 288, 900, 900, 100, 1, {0, 0, 400, 300}, 3.0, 0, 300, 300, 100, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sketch->extents = c.extent;
    PrintLayout layout = Layout(c.dpi, c.width, c.height, c.percent);
    layout.noMargin = c.noMargin;
    Print_Begin(sketch, 1, &layout);
    EXPECT_DOUBLE_EQ(g_PrintScale, c.scale);
    EXPECT_EQ(layout.margin, c.margin);
    EXPECT_EQ(layout.tileWidth, c.tileWidth);
    EXPECT_EQ(layout.tileHeight, c.tileHeight);
    EXPECT_EQ(layout.offsetX, c.offsetX);
    EXPECT_EQ(layout.offsetY, c.offsetY);
    EXPECT_EQ(Print_PageCount(sketch, &layout), c.pages);
    Print_End(sketch);
  }
}

TEST_F(PrintLayoutTest, FitToPageTakesTheLimitingDirectionAndIgnoresAnExtentOfNoSize) {
  struct Case {
    const char* what;
    ShortRect extent;
    double percent;
  };
  // A sheet of 800 x 1100 pixels at 96 dpi, no margin.
  const Case cases[] = {
      // Twice as wide as high on a portrait sheet: the width limits.
      {"wide", {0, 0, 400, 200}, 200.0},
      {"tall", {0, 0, 100, 550}, 200.0},
      // A flat page is fitted by the direction it has.
      {"no height", {0, 100, 400, 100}, 200.0},
      {"no width", {50, 0, 50, 275}, 400.0},
      {"neither", {50, 50, 50, 50}, 100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sketch->extents = c.extent;
    PrintLayout layout = Layout(96, 800, 1100, 37);
    layout.fitToPage = 1;
    layout.noMargin = 1;
    Print_Begin(sketch, 1, &layout);
    EXPECT_DOUBLE_EQ(layout.scalePercent, c.percent);
    EXPECT_GT(g_PrintScale, 0.0);
    if (c.extent.right > c.extent.left && c.extent.bottom > c.extent.top) {
      EXPECT_EQ(Print_PageCount(sketch, &layout), 1);
    }
    Print_End(sketch);
  }
  // With the margin the sheet's usable part shrinks by a quarter inch a side.
  sketch->extents = {0, 0, 400, 200};
  PrintLayout layout = Layout(96, 800, 1100);
  layout.fitToPage = 1;
  Print_Begin(sketch, 1, &layout);
  EXPECT_DOUBLE_EQ(layout.scalePercent, (800 - 48) * 100.0 / 400);
  EXPECT_EQ(Print_PageCount(sketch, &layout), 1);
}

TEST_F(PrintLayoutTest, TilesOfNoSizeGiveNoPagesAndPrintNothing) {
  sketch->extents = {0, 0, 300, 300};
  for (int16_t size : {int16_t(0), int16_t(-5)}) {
    PrintLayout layout = Layout(96, 100, 100);
    layout.tileWidth = size;
    layout.tileHeight = 100;
    EXPECT_EQ(Print_PageCount(sketch, &layout), 0);
    layout.tileWidth = 100;
    layout.tileHeight = size;
    EXPECT_EQ(Print_PageCount(sketch, &layout), 0);
    Clear();
    Print_DrawPage(sketch, &context, &layout);
    EXPECT_TRUE(Drawn().empty());
  }
  // A page with nothing on it has no area to print.
  sketch->extents = kShortRectEmpty;
  PrintLayout layout = Layout(96, 100, 100);
  layout.noMargin = 1;
  Print_Begin(sketch, 1, &layout);
  Clear();
  Print_DrawPage(sketch, &context, &layout);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(PrintLayoutTest, ScriptLayoutScalesByTheWholeRatioAndNeverBelowOne) {
  struct Case {
    int32_t dpi;
    double scale;
    int16_t tileWidth;
  };
  // 600 / 96 is taken as 6; a 72-dpi PDF device prints at 1:1, not at 0.
  const Case cases[] = {{600, 6.0, 800}, {96, 1.0, 4800}, {72, 1.0, 4800}, {1200, 12.0, 400}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    PrintLayout layout = Layout(c.dpi, 4800, 6000);
    Print_SetupScriptLayout(&layout);
    EXPECT_EQ(Print_IsPrinting(), 1);
    EXPECT_DOUBLE_EQ(g_PrintScale, c.scale);
    EXPECT_EQ(layout.tileWidth, c.tileWidth);
    Print_SetupScriptLayout(nullptr);
    EXPECT_EQ(Print_IsPrinting(), 0);
    EXPECT_DOUBLE_EQ(g_PrintScale, 1.0);
  }
}

TEST_F(PrintLayoutTest, PagesRunAcrossThenDownAndPrintingEndsOnTheScreen) {
  // Two by two tiles of 100 units over a page area of 200 x 200.
  sketch->extents = {10, 20, 210, 220};
  PrintLayout layout = Layout(192, 200, 200);
  layout.noMargin = 1;
  Print_Begin(sketch, 1, &layout);
  ASSERT_EQ(Print_PageCount(sketch, &layout), 4);
  const ShortPoint tops[] = {{10, 20}, {110, 20}, {10, 120}, {110, 120}};
  for (int32_t page = 1; page <= 4; ++page) {
    SCOPED_TRACE(page);
    layout.pageNumber = page;
    Print_DrawPage(sketch, &context, &layout);
    EXPECT_EQ(g_PrintOriginX, -tops[page - 1].x);
    EXPECT_EQ(g_PrintOriginY, -tops[page - 1].y);
    // The tile's corner lands on the device's origin, its far corner on the
    // sheet's.
    EXPECT_EQ(Print_MapRoundX(tops[page - 1].x), 0);
    EXPECT_EQ(Print_MapRoundY(tops[page - 1].y + 100), 200);
    EXPECT_EQ(context.paintArea.right, 200);
    EXPECT_EQ(context.paintArea.bottom, 200);
  }
  EXPECT_EQ(Print_IsPrinting(), 1);
  Print_End(sketch);
  EXPECT_EQ(Print_IsPrinting(), 0);
  EXPECT_EQ(DrawTarget_ToDevice(), 0);
  EXPECT_DOUBLE_EQ(g_PrintScale, 1.0);
  EXPECT_EQ(g_PrintOriginX, 0);
  EXPECT_EQ(g_PrintOriginY, 0);
  EXPECT_EQ(g_PrintScalesText, 0);
  EXPECT_EQ(g_CurrentSketch, sketch);
}

TEST_F(PrintLayoutTest, BackgroundIsFilledUnlessWhiteAndUnderlaidUnlessWhiteOrBlack) {
  sketch->extents = {0, 0, 100, 100};
  struct Case {
    ColorRef background;
    bool filled;
    int32_t rop;
  };
  const Case cases[] = {{kWhite, false, kR2MaskPen},
                        {kBlack, true, kR2MergePen},
                        {0x804020, true, kR2MergePen},
                        {0xC0E0F0, true, kR2MaskPen}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.background);
    SetBackground(c.background);
    PrintLayout layout = Layout(96, 100, 100);
    layout.noMargin = 1;
    Print_Begin(sketch, 1, &layout);
    Clear();
    Win_BeginPrintPage(&context, &layout);
    EXPECT_EQ(DrawTarget_TextMeasuringDc(), dc);
    bool filled = false;
    for (const std::string& call : Calls()) filled = filled || call.rfind("FillRect", 0) == 0;
    EXPECT_EQ(filled, c.filled);
    EXPECT_EQ(context.interiorRop, c.rop);
    Win_EndPrintPage(&context);
    EXPECT_EQ(DrawTarget_TextMeasuringDc(), nullptr);
    Print_End(sketch);
  }
}

// A page with traces gets its trace layer's window part stretched onto the
// tile where the print transform puts that part of the page; a page without
// traces, or a view without a trace layer, gets none.
TEST_F(PrintLayoutTest, TracesAreStretchedOntoTheTileAtTheirPlace) {
  sketch->extents = {0, 0, 100, 100};
  GdiDc* trace = Gdi_CreateCompatibleDC(dc);
  GdiObject* layer = Gdi_CreateCompatibleBitmap(dc, 200, 100);
  GdiObject* slot = Gdi_SelectObject(trace, layer);
  context.clientRect = {0, 0, 200, 100};
  struct Case {
    const char* name;
    ShortRect traces;
    GdiDc* traceDc;
    std::string expected;  // the StretchDIBits call, or none
  };
  const Case cases[] = {
      {"traces", {10, 10, 50, 50}, trace, "StretchDIBits(-40,-20,360,180,0,0,200,100"},
      {"no traces", kShortRectEmpty, trace, ""},
      {"no trace layer", {10, 10, 50, 50}, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sketch->traceBounds = c.traces;
    context.traceDc = c.traceDc;
    PrintLayout layout = Layout(192, 400, 400);
    layout.noMargin = 1;
    Print_Begin(sketch, 1, &layout);
    g_PrintOriginX = -20;
    g_PrintOriginY = -10;
    Clear();
    Win_BeginPrintPage(&context, &layout);
    std::string stretched;
    for (const std::string& call : Calls()) {
      if (call.rfind("StretchDIBits(", 0) == 0) stretched = call.substr(0, c.expected.size());
    }
    EXPECT_EQ(stretched, c.expected);
    Win_EndPrintPage(&context);
    Print_End(sketch);
  }
  context.traceDc = nullptr;
  sketch->traceBounds = kShortRectEmpty;
  Gdi_SelectObject(trace, slot);
  Gdi_DeleteObject(layer);
  Gdi_DeleteDC(trace);
}

}  // namespace
