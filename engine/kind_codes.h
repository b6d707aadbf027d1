// The codes of the eighteen object kinds, the index of the object-kind table.
#pragma once

#include <cstdint>

enum : int32_t {
  kKindTextBox = 0,
  kKindPoint = 1,
  kKindStraight = 2,
  kKindCircle = 3,
  kKindPolygon = 4,
  kKindCircleInterior = 5,
  kKindLocus = 6,
  kKindMeasurement = 7,
  kKindCoordSys = 8,
  kKindAxis = 9,
  kKindButton = 10,
  kKindCalculation = 11,
  kKindArc = 12,
  kKindArcInterior = 13,
  kKindIterRule = 14,
  kKindIterImage = 15,
  kKindPicture = 16,
  kKindTable = 17,
  kKindCount = 18,
};
