/*
 * Keeps the print state and maps sketch coordinates to device units, adding the origin first and
 * then multiplying by the scale. The rounded forms pass that result through Print_Round.
 */
#include "engine/base/print_transform.h"

#include <cmath>

int32_t g_Printing = 0;
int32_t g_PrintToDevice = 0;
double g_PrintScale = 1.0;
int16_t g_PrintOriginX = 0;
int16_t g_PrintOriginY = 0;
int32_t g_PrintScalesText = 0;

void Print_InitLayout(PrintLayout* layout) {
  layout->scalePercent = 100.0;
  layout->fitToPage = 0;
  layout->noMargin = 0;
  layout->clipLargePlots = 1;
}

int Print_IsPrinting() {
  return g_Printing;
}

int16_t Print_Round(double v) {
  // The negated test also catches NaN, which gives 0.
  if (!(v < 30000.0)) return v != v ? 0 : 30000;
  if (v <= -30000.0) return -30000;
  // Halves go up: 2.5 gives 3 and -2.5 gives -2.
  return static_cast<int16_t>(std::floor(v + 0.5));
}

double Print_MapX(double x) {
  return (x + g_PrintOriginX) * g_PrintScale;
}

double Print_MapY(double y) {
  return (y + g_PrintOriginY) * g_PrintScale;
}

int16_t Print_MapRoundX(double x) {
  return Print_Round(Print_MapX(x));
}

int16_t Print_MapRoundY(double y) {
  return Print_Round(Print_MapY(y));
}

void Print_ResetTransform() {
  g_Printing = 0;
  g_PrintToDevice = 0;
  g_PrintScale = 1.0;
  g_PrintOriginX = 0;
  g_PrintOriginY = 0;
  g_PrintScalesText = 0;
}
