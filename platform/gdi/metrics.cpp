// Drawing metrics, number fonts, platform start and stop.
#include "platform/gdi/metrics.h"

#include <cmath>
#include <cstring>
#include <locale>

#include "engine/base/prefs.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/platform_hooks.h"
#include "platform/services.h"

int32_t g_DrawingMetrics[kMetricSlotCount] = {};

namespace {

// How a slot is scaled for printing (f: device to screen resolution, s: the
// print scale; R rounds to 16 bits).
enum ScaleRule : int32_t {
  kByScale = 0,       // R(v s)
  kByResolution,      // R(v f)
  kThickLine,         // max(2, floor(v f / 2 + 1.5))
  kAtLeastOne,        // max(1, R(v f))
  kDoubleByScale,     // v s, a double in this slot and the next
  kDoubleBySquare,    // v s s
  kDoubleSecondHalf,  // the second slot of a double
  kNotScaled,
  kScaleRuleCount,
};

struct MetricRow {
  int32_t screen;  // the screen value (doubles: see kDoubles)
  int32_t rule;
};

// clang-format off
const MetricRow kMetricRows[kMetricSlotCount] = {
    // screen  rule
    {1, kByScale},            // 0 fraction bar
    {2, kByScale},            // 1 fraction bar overhang
    {3, kByScale},            // 2 gap between bar and parts
    {5, kByScale},            // 3
    {3, kByResolution},       // 4 point radius
    {1, kByResolution},       // 5 dots, dotted
    {3, kByResolution},       // 6 dots, thin
    {5, kByResolution},       // 7 dots, thick
    {4, kThickLine},          // 8 thick lines in print
    {8, kByResolution},       // 9 arrowhead
    {3, kByScale},            // 10 plot end marks, small
    {5, kByScale},            // 11 plot end marks, large
    {5, kByResolution},       // 12 tick length
    {2, kByResolution},       // 13
    {0, kDoubleByScale},      // 14-15 coordinate systems
    {0, kDoubleSecondHalf},
    {0, kDoubleByScale},      // 16-17 grid spacing
    {0, kDoubleSecondHalf},
    {0, kDoubleBySquare},     // 18-19 grid spacing
    {0, kDoubleSecondHalf},
    {0, kDoubleByScale},      // 20-21 grid spacing
    {0, kDoubleSecondHalf},
    {0, kAtLeastOne},         // 22
    {0, kByResolution},       // 23 number label height
    {0, kByResolution},       // 24 number label width
    {0, kByResolution},       // 25
    {2, kByScale},            // 26 gap between tick and label
    {5, kByScale},            // 27
    {5, kByScale},            // 28 grid dot
    {5, kByScale},            // 29 button colour box
    {1, kByScale},            // 30
    {1, kByScale},            // 31
    {1, kByScale},            // 32
    {3, kByScale},            // 33
    {0, kByScale},            // 34
    {1, kByScale},            // 35
    {4, kByScale},            // 36 text box margins
    {2, kByScale},            // 37
    {4, kByScale},            // 38
    {2, kByScale},            // 39
    {1, kByScale},            // 40 tables
    {6, kByScale},            // 41
    {2, kByScale},            // 42
    {0, kNotScaled},          // 43
};
// clang-format on

struct DoubleMetric {
  int32_t slot;
  double screen;
};
const DoubleMetric kDoubles[] = {
    {kMetricCoordinateDouble, 3.5},
    {kMetricGridSpacing, 35.0},
    {kMetricGridArea, 500.0},
    {kMetricGridStep, 15.0},
};

constexpr char kNumberLabel[] = "-0.123456";

bool g_labelMeasured = false;
bool g_labelPending = false;  // the screen's block waits for the label
int32_t g_labelHeight = 0;
int32_t g_labelWidth = 0;
GdiObject* g_numberFont = nullptr;
GdiObject* g_smallFont = nullptr;
GdiObject* g_keptNumberFont = nullptr;
GdiObject* g_keptSmallFont = nullptr;

void SetDouble(int32_t slot, double v) {
  std::memcpy(&g_DrawingMetrics[slot], &v, sizeof v);
}

int32_t ScreenDpi() {
  return g_Prefs.resolution > 0 ? g_Prefs.resolution : 96;
}

GdiObject* NumberFont(int32_t height) {
  GdiLogFont lf{};
  lf.height = height;
  lf.weight = kFwNormal;
  lf.charSet = kAnsiCharset;
  lf.pitchAndFamily = kVariablePitch | kFfSwiss;
  return Gdi_CreateFontIndirect(&lf);
}

void DeleteFonts(GdiObject** a, GdiObject** b) {
  Gdi_DeleteObject(*a);
  Gdi_DeleteObject(*b);
  *a = nullptr;
  *b = nullptr;
}

}  // namespace

int32_t Win_RoundMetric(double v) {
  return static_cast<int16_t>(static_cast<int32_t>(std::floor(v + 0.5)));
}

namespace {

// The number label measured in a number font of the desktop's resolution,
// made for the purpose: the fonts in use may be a printer's by now.
bool MeasureNumberLabelLate() {
  GdiDc* dc = Gdi_GetDesktopDC();
  if (!dc) return false;
  GdiObject* font = NumberFont(-(10 * Gdi_GetDeviceCaps(dc, kCapLogPixelsX) / 96));
  if (font) {
    GdiObject* old = Gdi_SelectObject(dc, font);
    GdiRect r{0, 0, 1, 1};
    Gdi_DrawText(dc, kNumberLabel, -1, &r, kDtNoPrefix | kDtCalcRect | kDtSingleLine);
    Gdi_SelectObject(dc, old);
    Gdi_DeleteObject(font);
    g_labelHeight = r.bottom;
    g_labelWidth = r.right;
    g_labelMeasured = true;
  }
  Gdi_ReleaseDesktopDC(dc);
  return font != nullptr;
}

}  // namespace

int32_t Win_Metric(int32_t slot) {
  if (slot < 0 || slot >= kMetricSlotCount) return 0;
  // The label's size is measured when first asked for: loading the font
  // for it is the most costly step of filling the block, and a sketch
  // without axes never asks. Scaling for print measures it first, so an
  // unmeasured label always belongs to the screen's block.
  if ((slot == kMetricLabelHeight || slot == kMetricLabelWidth) && !g_labelMeasured &&
      g_labelPending && MeasureNumberLabelLate()) {
    g_DrawingMetrics[kMetricLabelHeight] = g_labelHeight;
    g_DrawingMetrics[kMetricLabelWidth] = g_labelWidth;
  }
  return g_DrawingMetrics[slot];
}

double Win_MetricDouble(int32_t slot) {
  if (slot < 0 || slot + 1 >= kMetricSlotCount) return 0;
  double v;
  std::memcpy(&v, &g_DrawingMetrics[slot], sizeof v);
  return v;
}

int32_t Win_CreateNumberFonts(int32_t dpi) {
  DeleteFonts(&g_numberFont, &g_smallFont);
  g_numberFont = NumberFont(-(10 * dpi / 96));
  g_smallFont = NumberFont(-(dpi / 12));
  return g_numberFont ? 1 : 0;
}

GdiObject* Win_NumberFont() {
  return g_numberFont;
}

GdiObject* Win_SmallNumberFont() {
  return g_smallFont;
}

int32_t Win_MeasureNumberLabel() {
  GdiDc* dc = Gdi_GetDesktopDC();
  if (!dc) return 0;
  int32_t made = Win_CreateNumberFonts(Gdi_GetDeviceCaps(dc, kCapLogPixelsX));
  if (made) {
    GdiObject* old = Gdi_SelectObject(dc, g_numberFont);
    GdiRect r{0, 0, 1, 1};
    Gdi_DrawText(dc, kNumberLabel, -1, &r, kDtNoPrefix | kDtCalcRect | kDtSingleLine);
    Gdi_SelectObject(dc, old);
    g_labelHeight = r.bottom;
    g_labelWidth = r.right;
    g_labelMeasured = true;
  }
  Gdi_ReleaseDesktopDC(dc);
  return made;
}

void Win_ForgetNumberLabel() {
  g_labelMeasured = false;
  g_labelPending = false;
}

void Win_UsePrintNumberFonts(int32_t deviceDpi) {
  DeleteFonts(&g_keptNumberFont, &g_keptSmallFont);
  g_keptNumberFont = g_numberFont;
  g_keptSmallFont = g_smallFont;
  g_numberFont = nullptr;
  g_smallFont = nullptr;
  Win_CreateNumberFonts(deviceDpi);
}

void Win_RestoreNumberFonts() {
  DeleteFonts(&g_numberFont, &g_smallFont);
  g_numberFont = g_keptNumberFont;
  g_smallFont = g_keptSmallFont;
  g_keptNumberFont = nullptr;
  g_keptSmallFont = nullptr;
}

int32_t Win_SetDrawingMetrics() {
  if (!g_labelMeasured && !g_labelPending) {
    // The fonts now, the label's size when first asked for.
    GdiDc* dc = Gdi_GetDesktopDC();
    if (!dc) return 0;
    const int32_t made = Win_CreateNumberFonts(Gdi_GetDeviceCaps(dc, kCapLogPixelsX));
    Gdi_ReleaseDesktopDC(dc);
    if (!made) return 0;
    g_labelPending = true;
  }
  for (int32_t slot = 0; slot < kMetricSlotCount; ++slot) {
    g_DrawingMetrics[slot] = kMetricRows[slot].screen;
  }
  for (const DoubleMetric& d : kDoubles) SetDouble(d.slot, d.screen);
  if (DrawTarget_ToDevice()) {
    g_DrawingMetrics[kMetricPointRadius] = std::max(1, Win_RoundMetric(ScreenDpi() / 32.0));
  }
  g_DrawingMetrics[kMetricLabelHeight] = g_labelHeight;
  g_DrawingMetrics[kMetricLabelWidth] = g_labelWidth;
  return 1;
}

void Win_ScaleDrawingMetrics(int32_t deviceDpi, double printScale) {
  const double f = double(deviceDpi) / ScreenDpi();
  const double s = printScale;
  Win_SetDrawingMetrics();
  Win_Metric(kMetricLabelHeight);  // measured before it is scaled
  for (int32_t slot = 0; slot < kMetricSlotCount; ++slot) {
    int32_t& v = g_DrawingMetrics[slot];
    switch (kMetricRows[slot].rule) {
      case kByScale:
        v = Win_RoundMetric(v * s);
        break;
      case kByResolution:
        v = Win_RoundMetric(v * f);
        break;
      case kThickLine:
        v = std::max(2, static_cast<int32_t>(std::floor(v * f / 2 + 1.5)));
        break;
      case kAtLeastOne:
        v = std::max(1, Win_RoundMetric(v * f));
        break;
      case kDoubleByScale:
        SetDouble(slot, Win_MetricDouble(slot) * s);
        break;
      case kDoubleBySquare:
        SetDouble(slot, Win_MetricDouble(slot) * s * s);
        break;
      default:
        break;
    }
  }
}

char Win_LocaleDecimalSeparator() {
  try {
    const std::locale user("");
    const char c = std::use_facet<std::numpunct<char>>(user).decimal_point();
    if (c != '\0' && static_cast<unsigned char>(c) < 0x80) return c;
  } catch (...) {
    // An environment locale the C++ library does not know: keep the default.
  }
  return '.';
}

int32_t Win_StartPlatform() {
  Win_SetDecimalSeparator(Win_LocaleDecimalSeparator());
  g_PlatformHooks.smoothStart();
  return g_PlatformHooks.menuInit();
}

void Win_StopPlatform() {
  g_PlatformHooks.smoothStop();
  Port_ReleaseCaches();
  DeleteFonts(&g_keptNumberFont, &g_keptSmallFont);
  DeleteFonts(&g_numberFont, &g_smallFont);
  g_labelMeasured = false;
  g_labelPending = false;
  g_PlatformHooks.menuShutdown();
}

void Win_GetScreenDpi(Preferences* preferences) {
  if (!preferences) return;
  GdiDc* dc = Gdi_GetDesktopDC();
  if (!dc) return;
  preferences->resolution = Gdi_GetDeviceCaps(dc, kCapLogPixelsX);
  Gdi_ReleaseDesktopDC(dc);
}
