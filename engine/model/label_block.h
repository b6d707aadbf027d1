// The label every sketch object carries, the label states and the counters
// of the automatic label sequences a sketch keeps. The label module
// (text/labels.h) assigns, stores, places and draws labels; what the layers
// below it need of a label (its box on the screen) is here.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// Anchor parameter value meaning "no anchor chosen yet", compared by its bits.
constexpr uint64_t kLabelNoAnchorBits = 0x41615C51C1126E98ull;

// Label states: how a label came about. A request for a label at a level
// does nothing when the state is already at that level or above.
enum : int32_t {
  kLabelStateNone = 0,
  kLabelStateNumbered = 1,     // "#3" given at creation (buttons: their default caption)
  kLabelStateComposed = 2,     // from the parents' labels
  kLabelStateShown = 3,        // the level a shown label asks for
  kLabelStateComposedOwn = 4,  // images, plots, derivatives and buttons composed
  kLabelStateSequence = 6,     // from the object's label sequence
  kLabelStateUserTyped = 7,    // typed by the user
  kLabelStateBusy = 8,         // highest valid; also held during a composition
  kLabelStateCount = 9,
};

// The fields lie to leave no holes, the shown flag first (the recompute
// reads it for every object).
struct LabelBlock {
  int32_t shown;
  int32_t state;  // 0..8
  // Up to 7 characters are kept inline (NUL-terminated, length 0); longer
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

// One automatic label sequence of a sketch.
struct LabelCounter {
  int32_t position;  // index of the next letter
  int32_t round;
  int32_t number;  // next placeholder number
};
constexpr int kLabelCounterCount = 19;

struct SketchObject;

// 1 and the label's rectangle on the screen when the label is shown and
// measured, else 0. Label_GetRect (text/labels.h) measures first.
int32_t Label_BoxRect(const SketchObject* object, ShortRect* rect);
