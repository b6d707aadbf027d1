// The document part of the preferences: the display settings every sketch
// copies when it is created and keeps as its own. Objects take their default
// colour from the sketch's copy, indexed by the colour class of their kind.
#pragma once

#include <cstdint>

constexpr int kDisplayColorCount = 12;
constexpr int kDisplayPrecisionCount = 3;  // distances, angles, other values

struct DisplayPrefs {
  int32_t labelMeasured;                // new measured objects get automatic labels
  int32_t labelNewPoints;               // every new point gets an automatic label
  int32_t showTextPalette;              // show the text palette while editing a caption
  uint32_t colors[kDisplayColorCount];  // 0x00BBGGRR by colour class
  int32_t traceFading;                  // above 0: traces fade at that speed
  int32_t autoUpdateColors;
  int32_t precision[kDisplayPrecisionCount];
  int32_t distanceUnit;  // 0 pixels, 1 centimetres, 2 inches
  int32_t angleUnit;     // 0 radians, 1 degrees, 2 directed degrees
};
