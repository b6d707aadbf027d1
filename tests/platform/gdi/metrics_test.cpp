// Drawing metrics for the screen and for print, the number fonts, and the
// platform's start and stop.
#include <gtest/gtest.h>

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/metrics.h"
#include "platform/menus/menu_build.h"
#include "platform/services.h"
#include "platform/smooth/smooth.h"
#include "tests/support/fake_host.h"

namespace {

class MetricsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    savedResolution_ = g_Prefs.resolution;
    g_Prefs.resolution = 96;
    Win_ForgetNumberLabel();
  }
  void TearDown() override {
    DrawTarget_SetPrinting(0, 0);
    g_Prefs.resolution = savedResolution_;
    Win_SetDrawingMetrics();
  }
  int32_t savedResolution_ = 0;
};

int32_t HeightOf(GdiObject* font) {
  GdiLogFont lf{};
  Gdi_GetLogFont(font, &lf);
  return lf.height;
}

TEST_F(MetricsTest, ScreenValuesAndTheMeasuredNumberLabel) {
  ASSERT_EQ(Win_SetDrawingMetrics(), 1);
  EXPECT_EQ(Win_Metric(kMetricPointRadius), 3);
  EXPECT_EQ(Win_Metric(kMetricArrowhead), 8);
  EXPECT_EQ(Win_Metric(kMetricTextMarginLeft), 4);
  EXPECT_EQ(Win_Metric(43), 0);
  EXPECT_EQ(Win_MetricDouble(kMetricCoordinateDouble), 3.5);
  EXPECT_EQ(Win_MetricDouble(kMetricGridArea), 500.0);
  // "-0.123456" in the 10-pixel number font of the fixed-metric engine.
  EXPECT_EQ(Win_Metric(kMetricLabelHeight), 10);
  EXPECT_EQ(Win_Metric(kMetricLabelWidth), 45);
  EXPECT_EQ(HeightOf(Win_NumberFont()), -10);
  EXPECT_EQ(HeightOf(Win_SmallNumberFont()), -8);
}

// The desktop's fonts realised by the fixed-metric engine, counted: loading
// a desktop font is what costs.
int g_realized = 0;
GdiFontEngine CountingEngine() {
  GdiFontEngine engine = *GdiFixedFont_Engine();
  static auto* const realize = engine.realize;
  engine.realize = [](const GdiLogFont* font, int32_t height, int32_t width, GdiTextMetric* out) {
    ++g_realized;
    return realize(font, height, width, out);
  };
  return engine;
}
const GdiFontEngine g_countingEngine = CountingEngine();
GdiDc* CountingDesktop() {
  GdiRecOptions options = GdiRec_DefaultOptions("desktop");
  options.fontEngine = &g_countingEngine;
  return GdiRec_CreateDc(&options);
}

// Filling the block loads no font: the label is measured when its height or
// width is first read (or the block is scaled for print), once, with the
// same result whichever is read first and whatever fonts are in use then.
TEST_F(MetricsTest, TheNumberLabelIsMeasuredWhenFirstAskedFor) {
  struct Row {
    const char* what;
    void (*first)();
  };
  const Row rows[] = {
      {"height", [] { Win_Metric(kMetricLabelHeight); }},
      {"width", [] { Win_Metric(kMetricLabelWidth); }},
      {"printer fonts in use",
       [] {
         Win_UsePrintNumberFonts(600);
         Win_Metric(kMetricLabelWidth);
         Win_RestoreNumberFonts();
       }},
      {"scaled for print",
       [] {
         DrawTarget_SetPrinting(1, 1);
         Win_ScaleDrawingMetrics(600, 6.25);
         EXPECT_EQ(Win_Metric(kMetricLabelWidth), 281);
         DrawTarget_SetPrinting(0, 0);
         Win_SetDrawingMetrics();
       }},
  };
  Gdi_SetScreenDcFactory(CountingDesktop);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Win_ForgetNumberLabel();
    g_realized = 0;
    ASSERT_EQ(Win_SetDrawingMetrics(), 1);
    EXPECT_EQ(g_realized, 0);
    EXPECT_EQ(Win_Metric(kMetricArrowhead), 8);
    EXPECT_EQ(g_realized, 0);
    row.first();
    EXPECT_EQ(g_realized, 1);
    EXPECT_EQ(Win_Metric(kMetricLabelHeight), 10);
    EXPECT_EQ(Win_Metric(kMetricLabelWidth), 45);
    EXPECT_EQ(HeightOf(Win_NumberFont()), -10);
    Win_SetDrawingMetrics();
    EXPECT_EQ(Win_Metric(kMetricLabelWidth), 45);
    EXPECT_EQ(g_realized, 1);
  }
  Gdi_SetScreenDcFactory(nullptr);
}

TEST_F(MetricsTest, PrintingScalesByResolutionOrPrintScale) {
  DrawTarget_SetPrinting(1, 1);
  Win_ScaleDrawingMetrics(600, 6.25);  // 600 DPI from a 96-DPI screen at 100 per cent
  EXPECT_EQ(Win_Metric(kMetricPointRadius), 19);
  EXPECT_EQ(Win_Metric(kMetricThickLine), 14);
  EXPECT_EQ(Win_MetricDouble(kMetricGridArea), 19531.25);
  EXPECT_EQ(Win_MetricDouble(kMetricGridSpacing), 218.75);
  EXPECT_EQ(Win_Metric(22), 1);  // never set, at least 1 in print
  EXPECT_EQ(Win_Metric(kMetricLabelWidth), 281);
  Win_ScaleDrawingMetrics(600, 3.125);  // the same printer at 50 per cent
  EXPECT_EQ(Win_Metric(kMetricTextMarginLeft), 13);
  EXPECT_EQ(Win_Metric(kMetricTextMarginTop), 6);
  EXPECT_EQ(Win_Metric(kMetricArrowhead), 50);
  // Back to the screen.
  DrawTarget_SetPrinting(0, 0);
  Win_SetDrawingMetrics();
  EXPECT_EQ(Win_Metric(kMetricArrowhead), 8);
}

TEST_F(MetricsTest, RoundingCutsToSixteenBits) {
  EXPECT_EQ(Win_RoundMetric(2.5), 3);
  EXPECT_EQ(Win_RoundMetric(-2.5), -2);
  EXPECT_EQ(Win_RoundMetric(40000.0), 40000 - 65536);
}

TEST_F(MetricsTest, PrintNumberFontsReplaceTheScreenPairUntilRestored) {
  Win_SetDrawingMetrics();
  GdiObject* screen = Win_NumberFont();
  Win_UsePrintNumberFonts(600);
  EXPECT_EQ(HeightOf(Win_NumberFont()), -62);
  EXPECT_EQ(HeightOf(Win_SmallNumberFont()), -50);
  Win_RestoreNumberFonts();
  EXPECT_EQ(Win_NumberFont(), screen);
}

TEST_F(MetricsTest, WithoutANumberFontTheFillFails) {
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Win_SetDrawingMetrics(), 0);
  Mem_TestFailReset();
  EXPECT_EQ(Win_SetDrawingMetrics(), 1);
}

TEST_F(MetricsTest, PlatformStartsAndStops) {
  Win_SetDecimalSeparator(',');
  EXPECT_EQ(Win_StartPlatform(), 1);
  EXPECT_EQ(Win_DecimalSeparator(), Win_LocaleDecimalSeparator());
  EXPECT_EQ(Smooth_Available(), 1);
  EXPECT_EQ(Menu_Started(), 1);
  Win_SetDrawingMetrics();
  const int32_t live = Gdi_LiveObjectCount();
  Win_StopPlatform();
  EXPECT_EQ(Win_NumberFont(), nullptr);
  EXPECT_EQ(Gdi_LiveObjectCount(), live - 2);
  EXPECT_EQ(Smooth_Available(), 0);
  EXPECT_EQ(Menu_Started(), 0);
  Win_SetDecimalSeparator('.');
}

TEST_F(MetricsTest, TheScreenResolutionGoesIntoThePreferences) {
  Preferences prefs{};
  Win_GetScreenDpi(&prefs);
  EXPECT_EQ(prefs.resolution, 96);
}

}  // namespace
