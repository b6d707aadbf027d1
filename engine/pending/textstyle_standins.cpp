/*
 * Reduces a text style to what it shares with another by comparing both as runs of 16-bit fields.
 */
#include "engine/pending/textstyle_standins.h"

#include "engine/pending/stand_in.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/base/text_style.h"

void TextStyle_Intersect(TextStyle* target, const TextStyle* style) {
  StandIn_Note("TextStyle_Intersect", target, 0);
  int16_t* t = &target->font;
  const int16_t* s = &style->font;
  // The count covers the whole struct but the walk starts at font, so font must stay the first
  // field and the others must be int16_t too.
  constexpr int kFields = sizeof(TextStyle) / sizeof(int16_t);
  for (int i = 0; i < kFields; ++i) {
    if (t[i] != s[i]) t[i] = 0;
  }
  // Red, green and blue are one unit.
  if (!target->red || !target->green || !target->blue)
    target->red = target->green = target->blue = 0;
}
