// Drawing metrics, the number fonts of axes, and the platform's start and
// stop. Every renderer, the markup layout and several hit tests take their
// pixel sizes from one block of 44 slots, filled for the screen and scaled
// for printing, so that a printer gets every size at its resolution.
//
// Slots 14 to 21 hold four doubles, each in two slots (low word first,
// written and read through memcpy). Other parts name a metric by its slot.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

struct Preferences;

constexpr int32_t kMetricSlotCount = 44;

// The slots other parts read by name.
enum DrawingMetricSlot : int32_t {
  kMetricFractionBar = 0,
  kMetricFractionOverhang = 1,
  kMetricFractionGap = 2,
  kMetricPointRadius = 4,
  kMetricDotDotted = 5,
  kMetricDotThin = 6,
  kMetricDotThick = 7,
  kMetricThickLine = 8,
  kMetricArrowhead = 9,
  kMetricEndMarkSmall = 10,
  kMetricEndMarkLarge = 11,
  kMetricTickLength = 12,
  kMetricCoordinateDouble = 14,  // double
  kMetricGridSpacing = 16,       // double
  kMetricGridArea = 18,          // double, scaled by the square of the scale
  kMetricGridStep = 20,          // double
  kMetricLabelHeight = 23,
  kMetricLabelWidth = 24,
  kMetricTickLabelGap = 26,
  kMetricGridDot = 28,
  kMetricButtonColorBox = 29,
  kMetricButtonTop = 30,
  kMetricButtonLabelX = 33,
  kMetricButtonLabelY = 34,
  kMetricTextMarginLeft = 36,
  kMetricTextMarginTop = 37,
  kMetricTextMarginRight = 38,
  kMetricTextMarginBottom = 39,
  kMetricTableLine = 40,
  kMetricTableCellX = 41,
  kMetricTableCellY = 42,
};

extern int32_t g_DrawingMetrics[kMetricSlotCount];

int32_t Win_Metric(int32_t slot);
double Win_MetricDouble(int32_t slot);

// Fills the block for the screen (the point radius for a printer while
// output goes to one), making the number fonts first when they have not
// been made: 1, or 0 when they cannot be. The number label's height and
// width are measured when Win_Metric is first asked for either.
int32_t Win_SetDrawingMetrics();
// Refills the block, then scales it for a device of deviceDpi at the print
// scale (f = deviceDpi / the preferences' screen resolution).
void Win_ScaleDrawingMetrics(int32_t deviceDpi, double printScale);
// R: floor(v + 0.5) cut to 16 bits and sign-extended.
int32_t Win_RoundMetric(double v);

// The number fonts of axes: heights -(10 x dpi / 96) and -(dpi / 12).
int32_t Win_CreateNumberFonts(int32_t dpi);
GdiObject* Win_NumberFont();
GdiObject* Win_SmallNumberFont();
// Measures "-0.123456" in the number font on a desktop DC; 0 when the font
// cannot be made.
int32_t Win_MeasureNumberLabel();
// While printing: the screen pair is set aside for a pair at the device's
// resolution, and put back afterwards.
void Win_UsePrintNumberFonts(int32_t deviceDpi);
void Win_RestoreNumberFonts();
// Forgets the measured label (tests; the next fill measures again).
void Win_ForgetNumberLabel();

// The decimal separator of the user's locale ('.' when it has none of one
// byte), read without changing the process's locale.
char Win_LocaleDecimalSeparator();
// Platform start: the decimal separator, anti-aliased drawing, the menus;
// answers the menus' start. Stop: anti-aliased drawing, the drawing port's
// caches, the number fonts, the menus.
int32_t Win_StartPlatform();
void Win_StopPlatform();

// Stores the desktop's horizontal resolution in the preferences.
void Win_GetScreenDpi(Preferences* preferences);
