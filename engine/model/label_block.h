// The label every sketch object carries.
#pragma once

#include <cstdint>

// Anchor parameter value meaning "no anchor chosen yet", compared by its bits.
constexpr uint64_t kLabelNoAnchorBits = 0x41615C51C1126E98ull;

// The fields lie to leave no holes, the shown flag first (the recompute
// reads it for every object).
struct LabelBlock {
  int32_t shown;
  int32_t state;  // 0..8
  // Up to 4 characters are kept inline (NUL-terminated, length 0); longer
  // texts live on the heap and `length` holds their length.
  union {
    char inlineText[8];
    char* heapText;
  } text;
  double anchor;  // parameter of the anchor on the object's path
  int16_t length;
  int16_t subscriptPos;  // index of the "[" of a trailing subscript, 0 none
  int16_t mainWidth;     // width of the part before the subscript
  uint16_t autoMatched;  // set on givens a custom tool matched by itself
  int16_t offsetX;       // pixels from the anchor to the label's top-left
  int16_t offsetY;
};
