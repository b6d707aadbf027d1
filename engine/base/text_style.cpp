/*
 * Works on style records through a table of member pointers, so that one loop can treat the fields
 * alike by index. Loops that end before kStyleScriptLevel leave out the level, which adds up
 * instead of being replaced; the one that ends before kStyleRed leaves the colour to be compared
 * as a whole. The point size calculation also reads the print transform's scale.
 */
#include "engine/base/text_style.h"

#include <cmath>

#include "engine/base/print_transform.h"

namespace {

// Same order as kFields and the field indices; a new field needs its place in all three.
constexpr const char kLetters[] = "P#WSUOTRGL+";

// The fields in record order.
int16_t TextStyle::*const kFields[kStyleFieldCount] = {
    &TextStyle::font,      &TextStyle::pointSize,  &TextStyle::bold,        &TextStyle::italic,
    &TextStyle::underline, &TextStyle::decoration, &TextStyle::width,       &TextStyle::red,
    &TextStyle::green,     &TextStyle::blue,       &TextStyle::scriptLevel,
};

bool IsColour(int32_t field) {
  return field >= kStyleRed && field <= kStyleBlue;
}

// The point sizes of script levels.
constexpr int32_t kLadder[11] = {6, 8, 9, 10, 12, 14, 24, 36, 48, 72, 96};
constexpr int32_t kDefaultScriptBase = 12;

int32_t Round(double value) {
  // The limits come first because converting a double outside the int32_t range is undefined. The
  // cast cuts off the fraction, so 9.6 + 0.5 becomes 10.
  if (value >= 2147483647.0) return 2147483647;
  if (value <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(value + 0.5);
}

bool SameColour(const TextStyle* a, const TextStyle* b) {
  return a->red == b->red && a->green == b->green && a->blue == b->blue;
}

}  // namespace

int16_t TextStyle_Get(const TextStyle* style, int32_t field) {
  if (field < 0 || field >= kStyleFieldCount) return 0;
  return style->*kFields[field];
}

void TextStyle_Put(TextStyle* style, int32_t field, int16_t value) {
  if (field < 0 || field >= kStyleFieldCount) return;
  style->*kFields[field] = value;
}

void TextStyle_Fill(TextStyle* style, int16_t value) {
  for (int16_t TextStyle::*field : kFields) style->*field = value;
}

void TextStyle_Inherit(TextStyle* out, const TextStyle* style, const TextStyle* parent) {
  // Built in a copy because out may be the parent, whose fields are still being read.
  TextStyle result = *style;
  for (int32_t i = 0; i < kStyleScriptLevel; ++i)
    if (result.*kFields[i] == 0) result.*kFields[i] = parent->*kFields[i];
  result.scriptLevel = static_cast<int16_t>(style->scriptLevel + parent->scriptLevel);
  *out = result;
}

void TextStyle_Overlay(TextStyle* target, const TextStyle* style) {
  for (int32_t i = 0; i < kStyleScriptLevel; ++i)
    if (style->*kFields[i] != 0) target->*kFields[i] = style->*kFields[i];
}

void TextStyle_Intersect(TextStyle* target, const TextStyle* other, int32_t copy) {
  if (copy) {
    *target = *other;
    return;
  }
  // Decided before the loop: clearing red could make two differing colours look equal and leave
  // green and blue standing.
  const bool colourDiffers = !SameColour(target, other);
  for (int32_t i = 0; i < kStyleScriptLevel; ++i) {
    if (IsColour(i)) {
      if (colourDiffers) target->*kFields[i] = 0;
    } else if (target->*kFields[i] != other->*kFields[i]) {
      target->*kFields[i] = 0;
    }
  }
}

int32_t TextStyle_Equal(const TextStyle* a, const TextStyle* b) {
  for (int16_t TextStyle::*field : kFields)
    if (a->*field != b->*field) return 0;
  return 1;
}

int32_t TextStyle_IsEmpty(const TextStyle* style) {
  for (int16_t TextStyle::*field : kFields)
    if (style->*field != 0) return 0;
  return 1;
}

// A zero field inherits and so adds nothing. Against a reference of size 12 and bold 2, a style of
// size 14 and bold 2 keeps the 14, loses the bold and answers 0.
int32_t TextStyle_Reduce(TextStyle* style, const TextStyle* reference) {
  int32_t addsNothing = 1;
  for (int32_t i = 0; i < kStyleRed; ++i) {
    if (style->*kFields[i] == reference->*kFields[i]) {
      style->*kFields[i] = 0;
    } else if (style->*kFields[i] != 0) {
      addsNothing = 0;
    }
  }
  if (SameColour(style, reference)) {
    style->red = style->green = style->blue = 0;
  } else if (style->red != 0 || style->green != 0 || style->blue != 0) {
    addsNothing = 0;
  }
  // A level counts even when it equals the reference's, since inheriting would add the two.
  if (style->scriptLevel != 0) addsNothing = 0;
  return addsNothing;
}

void TextStyle_SetField(const TextStyle* reference, TextStyle* target, int32_t field,
                        int16_t value) {
  // Putting bold 2 where the reference has 2 stores 1, explicitly plain; where the reference has 0
  // or 1 it stores 2.
  TextStyle_Put(target, field,
                TextStyle_Get(reference, field) == value ? int16_t{kStyleOff} : value);
}

int32_t TextStyle_LetterIndex(char letter) {
  // The string's closing zero lies outside the loop, so the character 0 answers 11.
  for (int32_t i = 0; i < kStyleFieldCount; ++i)
    if (kLetters[i] == letter) return i;
  return kStyleFieldCount;
}

char TextStyle_Letter(int32_t index) {
  if (index < 0 || index >= kStyleFieldCount) return 0;
  return kLetters[index];
}

int32_t Markup_StylePointSize(const TextStyle* style) {
  int32_t base = style->pointSize;
  const int32_t level = style->scriptLevel;
  const bool printing = g_PrintScalesText != 0;
  const double scale = g_PrintScale;
  if (base == 0) {
    if (level == 0 && !printing) return 0;
    // A script level or a print scale needs a number to work on, so a missing size counts as 12
    // here.
    base = kDefaultScriptBase;
  }
  if (level <= 0) {
    const int32_t size = printing ? Round(base * scale) : base;
    return size < 1 ? 1 : size;
  }
  if (level <= 9) {
    // Finds the ladder step k that holds the base, then goes down by the level. Base 12 lies on
    // step 4, so level 1 gives 10 and level 2 gives 9. Starting at k = level stops small bases at
    // the lowest step: base 12 at level 6 gives 6.
    for (int32_t k = level; k <= 9; ++k) {
      if (base < kLadder[k + 1]) {
        const int32_t size = kLadder[k - level];
        return printing ? Round(size * scale) : size;
      }
    }
  }
  // Bases of 96 and up and levels above 9 shrink by a fifth per level instead: 100 at level 1
  // gives 80. Scaling comes before rounding, so the size is rounded once.
  double size = base * std::pow(0.8, level);
  if (printing) size *= scale;
  const int32_t rounded = Round(size);
  return rounded < 1 ? 1 : rounded;
}
