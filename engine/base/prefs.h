// The program-wide preferences: the document display part that every new
// sketch copies, and the application settings (redraw, resolution, text
// styles, sampling limits, export and the symbol font). The preferences file
// (docio/files/prefs_file.h) stores them.
#pragma once

#include <cstdint>

#include "engine/base/display_prefs.h"
#include "engine/base/text_style.h"

constexpr int32_t kPrefsTextStyleCount = 5;  // default styles of layout classes 0..4
constexpr int32_t kPrefsFaceSize = 256;      // the symbol font's face name

struct Preferences {
  DisplayPrefs display;
  int32_t slowBackgroundRedraw;  // background pages redraw with the adaptive delay
  int32_t resolution;            // pixels per inch
  int32_t exportArrows;          // arrowheads on lines and rays in print and export
  int32_t smoothGraphics;        // anti-aliasing: 0 never, 1 when speed allows, 2 always
  double motionSpeedUnit;        // a user motion speed of s moves s x unit x 3 pixels a tick
  TextStyle defaultTextStyles[kPrefsTextStyleCount];
  double normalSpeed;           // what animation speed 1.0 stands for (187.5 pixels/s units)
  int32_t storedResolution;     // the resolution the file holds (pixels per inch)
  int32_t locusSamples;         // samples of a new locus
  int32_t plotSamples;          // samples of a new function plot
  int32_t maxSamples;           // upper bound of locus and plot samples
  int32_t maxIterationSamples;  // upper bound of iteration images
  int32_t exportQuality;        // 1, 5 or 10
  int32_t clipboardScale;       // 1, 2, 4 or 8
  char symbolFont[kPrefsFaceSize];
  double pixelsPerUnit[3];  // per pixel, centimetre and inch (by distance unit)
  int32_t startCount;       // program starts counted
};

extern Preferences g_Prefs;

// Every field to its default. The window colour decides the colours of
// classes 7 and 9 to 11.
void Prefs_SetDisplayDefaults(DisplayPrefs* display, uint32_t windowColor);
void Prefs_SetMinimalDefaults(Preferences* prefs, uint32_t windowColor);

// The line weight of new stroked objects (1 thin; the line-weight command
// changes it, every validation of the preferences puts it back to 1). Not
// stored.
int32_t Prefs_DefaultLineWeight();
void Prefs_SetDefaultLineWeight(int32_t weight);
