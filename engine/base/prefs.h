// The program-wide preferences, as far as the engine reads them so far: the
// document display part that every new sketch copies, and the application
// settings of the redraw task, the extents and the text-style command.
#pragma once

#include <cstdint>

#include "engine/base/display_prefs.h"
#include "engine/base/text_style.h"

constexpr int32_t kPrefsTextStyleCount = 5;  // default styles of layout classes 0..4

struct Preferences {
  DisplayPrefs display;
  int32_t slowBackgroundRedraw;  // background pages redraw with the adaptive delay
  int32_t resolution;            // pixels per inch
  int32_t exportArrows;          // arrowheads on lines and rays in print and export
  int32_t smoothGraphics;        // anti-aliasing: 0 never, 1 when speed allows, 2 always
  double motionSpeedUnit;        // a user motion speed of s moves s x unit x 3 pixels a tick
  TextStyle defaultTextStyles[kPrefsTextStyleCount];
};

extern Preferences g_Prefs;

// Every field to its default. The window colour decides the colours of
// classes 7 and 9 to 11.
void Prefs_SetDisplayDefaults(DisplayPrefs* display, uint32_t windowColor);
void Prefs_SetMinimalDefaults(Preferences* prefs, uint32_t windowColor);
