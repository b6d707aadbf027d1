/*
 * Builds the starting preferences and keeps the global copy, which assumes a white window.
 * Prefs_SetMinimalDefaults fills the display part through Prefs_SetDisplayDefaults before it adds
 * the general settings and text styles. Both overwrite what they fill, so calling them again
 * discards changed settings.
 */
#include "engine/prefs.h"

#include "platform/colors.h"

namespace {

constexpr uint32_t kWhite = Win_Rgb(255, 255, 255);

Preferences Prefs_Defaults() {
  Preferences prefs{};
  Prefs_SetMinimalDefaults(&prefs, kWhite);
  return prefs;
}

}  // namespace

// Filled during static initialisation, so a static initialiser in another source file must not
// count on its contents.
Preferences g_Prefs = Prefs_Defaults();

void Prefs_SetDisplayDefaults(DisplayPrefs* display, uint32_t windowColor) {
  *display = DisplayPrefs{};
  display->labelMeasured = 1;
  display->labelNewPoints = 0;
  display->showTextPalette = 1;
  // red, navy, green, yellow, purple, maroon, magenta, window, silver
  const uint32_t colors[9] = {Win_Rgb(255, 0, 0),   Win_Rgb(0, 0, 128),   Win_Rgb(0, 128, 0),
                              Win_Rgb(255, 255, 0), Win_Rgb(128, 0, 128), Win_Rgb(128, 0, 0),
                              Win_Rgb(255, 0, 255), windowColor,          Win_Rgb(192, 192, 192)};
  // Entry 7 follows the window colour passed in; the other eight are fixed.
  for (int i = 0; i < 9; ++i) display->colors[i] = colors[i];
  const uint32_t light = Win_Red(windowColor) + Win_Green(windowColor) + Win_Blue(windowColor);
  // Text must stand out from the window: a channel sum of 288 or more gets black, a lower one
  // white. Grey 96, 96, 96 just reaches 288 and gets black; 95, 96, 96 gets white.
  const uint32_t ink = light >= 288 ? Win_Rgb(0, 0, 0) : kWhite;
  for (int i = 9; i < kDisplayColorCount; ++i) display->colors[i] = ink;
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
  for (int32_t i = 0; i < kPrefsTextStyleCount; ++i) {
    prefs->defaultTextStyles[i] = TextStyle{};
    prefs->defaultTextStyles[i].font = 1;
    prefs->defaultTextStyles[i].pointSize = i == 4 ? 10 : 12;
  }
}
