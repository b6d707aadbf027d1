#include "engine/base/prefs.h"

#include "platform/colors.h"

namespace {

constexpr uint32_t kWhite = Win_Rgb(255, 255, 255);

Preferences Prefs_Defaults() {
  Preferences prefs{};
  Prefs_SetMinimalDefaults(&prefs, kWhite);
  return prefs;
}

}  // namespace

Preferences g_Prefs = Prefs_Defaults();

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

void Prefs_SetMinimalDefaults(Preferences* prefs, uint32_t windowColor) {
  Prefs_SetDisplayDefaults(&prefs->display, windowColor);
  prefs->slowBackgroundRedraw = 1;
  prefs->resolution = 100;
  prefs->exportArrows = 1;
  prefs->smoothGraphics = 2;
  prefs->motionSpeedUnit = 0.6;
  for (int32_t i = 0; i < kPrefsTextStyleCount; ++i) {
    prefs->defaultTextStyles[i] = TextStyle{};
    prefs->defaultTextStyles[i].font = 1;
    prefs->defaultTextStyles[i].pointSize = i == 4 ? 10 : 12;
  }
}
