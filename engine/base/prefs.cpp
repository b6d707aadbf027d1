/*
 * Holds the process-wide preferences and builds their default values. During static initialization
 * g_Prefs is filled from a zeroed struct through the same setter that callers can apply to their
 * own Preferences, with white as the window color. The default line weight is kept separately, so
 * resetting preferences leaves it alone.
 */
#include "engine/base/prefs.h"

#include <cstring>

#include "platform/colors.h"
#include "platform/services.h"

namespace {

constexpr uint32_t kWhite = Win_Rgb(255, 255, 255);

Preferences Prefs_Defaults() {
  Preferences prefs{};
  Prefs_SetMinimalDefaults(&prefs, kWhite);
  return prefs;
}

}  // namespace

// Runs before main, so the color and text style helpers it reaches must work that early.
Preferences g_Prefs = Prefs_Defaults();

namespace {

int32_t g_defaultLineWeight = 1;

}  // namespace

int32_t Prefs_DefaultLineWeight() {
  return g_defaultLineWeight;
}

void Prefs_SetDefaultLineWeight(int32_t weight) {
  g_defaultLineWeight = weight;
}

void Prefs_SetDisplayDefaults(DisplayPrefs* display, uint32_t windowColor) {
  *display = DisplayPrefs{};
  display->labelMeasured = 1;
  display->labelNewPoints = 0;
  display->showTextPalette = 1;
  static_assert(kDisplayColorCount == kObjectColorCount);
  Win_DefaultObjectColorsFor(windowColor, display->colors);
  display->traceFading = 0;
  display->autoUpdateColors = 1;
  for (int i = 0; i < kDisplayPrecisionCount; ++i) display->precision[i] = 2;
  display->distanceUnit = 1;
  display->angleUnit = 1;
}

// Replaces the display part whole; elsewhere, a field not assigned here keeps its old value.
void Prefs_SetMinimalDefaults(Preferences* prefs, uint32_t windowColor) {
  Prefs_SetDisplayDefaults(&prefs->display, windowColor);
  prefs->slowBackgroundRedraw = 1;
  prefs->resolution = 100;
  prefs->exportArrows = 1;
  prefs->smoothGraphics = 2;
  prefs->motionSpeedUnit = 0.6;
  for (int32_t i = 0; i < kPrefsTextStyleCount; ++i) {
    Win_DefaultRunStyle(i, &prefs->defaultTextStyles[i]);
  }
  prefs->normalSpeed = 0.6;
  prefs->storedResolution = prefs->resolution;
  prefs->locusSamples = 300;
  prefs->plotSamples = 600;
  prefs->maxSamples = 10000;
  prefs->maxIterationSamples = 4000;
  prefs->exportQuality = 5;
  prefs->clipboardScale = 1;
  // Clears the bytes after the name too, which strcpy would leave stale.
  std::memset(prefs->symbolFont, 0, sizeof prefs->symbolFont);
  std::strcpy(prefs->symbolFont, "Symbol");
  prefs->pixelsPerUnit[0] = 1.0;
  // Inches per centimeter: resolution 100 gives about 39.37. Resolution must already be set.
  prefs->pixelsPerUnit[1] = prefs->resolution * 0.39370078740157477;
  prefs->pixelsPerUnit[2] = prefs->resolution;
  prefs->startCount = 0;
}
