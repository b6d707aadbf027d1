// Text runs on the recording backend: which DC measures (the printed page,
// the desktop while a metafile is drawn, the current view, the desktop),
// the extents that result, and the calls that draw a run.
#include <gtest/gtest.h>

#include "platform/gdi/draw_targets.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/text_run.h"
#include "tests/support/fake_host.h"
#include "tests/support/gdi_balance.h"

namespace {

// Desktop DCs log into this DC's log as "desktop: ...".
GdiDc* g_desktopLog = nullptr;

GdiDc* MakeDesktop() {
  GdiRecOptions o = GdiRec_DefaultOptions("desktop");
  GdiDc* dc = GdiRec_CreateDc(&o);
  GdiRec_ShareLog(dc, g_desktopLog);
  return dc;
}

// What the view context is to the drawing code: a record whose first field
// is its current DC.
struct Holder {
  GdiDc* dc;
};

class TextRunTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    GdiRecOptions o = GdiRec_DefaultOptions("log");
    g_desktopLog = GdiRec_CreateDc(&o);
    Gdi_SetScreenDcFactory(MakeDesktop);
    o = GdiRec_DefaultOptions("view");
    view.dc = GdiRec_CreateDc(&o);
    o = GdiRec_DefaultOptions("printer");
    o.kind = kGdiDcPrinter;
    o.dpi = 600;
    printer = GdiRec_CreateDc(&o);
  }
  void TearDown() override {
    DrawTarget_SetTextMeasuringDc(nullptr);
    DrawTarget_SetWmf(0);
    Gdi_SetScreenDcFactory(nullptr);
    Gdi_DeleteDC(view.dc);
    Gdi_DeleteDC(printer);
    Gdi_DeleteDC(g_desktopLog);
  }

  // Measures "abc" and answers which DC logged the measurement.
  std::string WhoMeasures() {
    for (GdiDc* dc : {view.dc, printer, g_desktopLog}) GdiRec_ClearLog(dc);
    int16_t w = -1, h = -1;
    Win_MeasureTextRun("abc", 3, &style, &w, &h);
    EXPECT_EQ(w, 15);
    EXPECT_EQ(h, 10);
    std::string who;
    for (GdiDc* dc : {view.dc, printer, g_desktopLog}) {
      for (const std::string& line : GdiRec_Log(dc)) {
        if (line.find("MeasureText(\"abc\",CALCRECT|NOPREFIX)") == std::string::npos) continue;
        who += line.rfind("desktop: ", 0) == 0 ? "desktop" : Gdi_DcName(dc);
      }
    }
    return who;
  }

  Holder view{};
  GdiDc* printer = nullptr;
  // font 1 (no table: the empty default face), size 10, red
  TextStyle style{1, 10, 1, 1, 1, 1, 1, 256, 1, 1, 0};
};

TEST_F(TextRunTest, TheMeasuringDcIsChosenInItsOrder) {
  EXPECT_EQ(WhoMeasures(), "desktop");  // no view, nothing printed
  host.currentViewContext = reinterpret_cast<ViewContext*>(&view);
  EXPECT_EQ(WhoMeasures(), "view");
  DrawTarget_SetWmf(1);
  EXPECT_EQ(WhoMeasures(), "desktop");  // a metafile cannot measure
  DrawTarget_SetTextMeasuringDc(printer);
  EXPECT_EQ(WhoMeasures(), "printer");  // the printed page wins
  DrawTarget_SetWmf(0);
  EXPECT_EQ(WhoMeasures(), "printer");
}

TEST_F(TextRunTest, MeasuringReleasesItsFontAndDesktop) {
  const int32_t objects = Gdi_LiveObjectCount(), dcs = Gdi_LiveDcCount();
  int16_t w, h;
  Win_MeasureTextRun("abcd", 4, &style, &w, &h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(Gdi_LiveObjectCount(), objects);
  EXPECT_EQ(Gdi_LiveDcCount(), dcs);
}

TEST_F(TextRunTest, DrawingARunSetsColourAndBackgroundAndWidensItsBox) {
  GdiBalance balance(view.dc);
  GdiRec_ClearLog(view.dc);
  Win_DrawTextRun(&view, "abc", 3, &style, 20, 30, 0);
  EXPECT_TRUE(balance.Check());
  const std::vector<std::string> expect = {
      "SaveDC -> 1",
      "SelectObject(font /-10)",
      "SetTextColor(ff0000)",
      "SetBkMode(TRANSPARENT)",
      "MeasureText(\"abc\",SINGLELINE|CALCRECT|NOPREFIX) font=/-10",
      // 15 wide, and a quarter of the 10-pixel height for italic overhangs
      "DrawText(\"abc\",20,30,37,40,SINGLELINE|NOPREFIX) font=/-10 color=ff0000 bk=TRANSPARENT",
      "RestoreDC(-1)",
  };
  EXPECT_EQ(GdiRec_Log(view.dc), expect);
}

TEST_F(TextRunTest, DimmedOwnersFadeTheColourAndMetafilesGetTextOut) {
  DrawTarget_SetWmf(1);
  GdiRec_ClearLog(view.dc);
  Win_DrawTextRun(&view, "ab", 2, &style, 5, 6, kTextRunOwnerDimmed);
  const std::vector<std::string> drawing = GdiRec_Drawing(view.dc);
  ASSERT_EQ(drawing.size(), 1u);
  // Red moved 15 twentieths toward the white page.
  EXPECT_EQ(drawing[0], "TextOut(5,6,\"ab\") font=/-10 color=ffbfbf bk=TRANSPARENT");
  Win_DrawTextRun(nullptr, "ab", 2, &style, 5, 6, 0);  // no holder: nothing
}

}  // namespace
