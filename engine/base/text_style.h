// The style record of formatted text: eleven 16-bit fields, 0 meaning
// "inherited from the enclosing style".
#pragma once

#include <cstdint>

struct TextStyle {
  int16_t font;  // 1-based index into the font table
  int16_t pointSize;
  int16_t bold;        // 2 on, 1 explicitly plain
  int16_t italic;      // 2 on, 1 explicitly plain
  int16_t underline;   // 2 on, 1 explicitly plain
  int16_t decoration;  // 2 bar, 3 arrow, 4 double arrow, 5 arc, 1 none
  int16_t width;       // 1 normal, 2 condensed, other values widened
  int16_t red;         // component + 1; red, green and blue are one unit
  int16_t green;
  int16_t blue;
  int16_t scriptLevel;  // added to the enclosing level
};
