// The style record of formatted text: eleven 16-bit fields, 0 meaning
// "inherited from the enclosing style". Red, green and blue are one colour:
// every operation that compares or merges styles treats the three as a unit.
// The script level is added to the enclosing level, never replaced.
//
// In the markup text form each field has a letter of "P#WSUOTRGL+", in field
// order.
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

// Field indices, in record order.
enum : int32_t {
  kStyleFont = 0,
  kStylePointSize,
  kStyleBold,
  kStyleItalic,
  kStyleUnderline,
  kStyleDecoration,
  kStyleWidth,
  kStyleRed,
  kStyleGreen,
  kStyleBlue,
  kStyleScriptLevel,
  kStyleFieldCount,
};

// Values of the on/off fields and of the decoration.
enum : int16_t {
  kStyleOff = 1,
  kStyleOn = 2,
};
enum : int16_t {
  kDecorationNone = 1,
  kDecorationBar = 2,
  kDecorationArrow = 3,
  kDecorationDoubleArrow = 4,
  kDecorationArc = 5,
};

// Field access by index (0..10); other indices read 0 and write nothing.
int16_t TextStyle_Get(const TextStyle* style, int32_t field);
void TextStyle_Put(TextStyle* style, int32_t field, int16_t value);

// All eleven fields := value (0 an all-inherit style, 1 an all explicitly
// plain one).
void TextStyle_Fill(TextStyle* style, int16_t value);
// out := style with its zero fields among the first ten taken from the
// parent, and the script levels added. out may be either input.
void TextStyle_Inherit(TextStyle* out, const TextStyle* style, const TextStyle* parent);
// Copies the nonzero fields among the first ten of style onto target; the
// target's script level stays.
void TextStyle_Overlay(TextStyle* target, const TextStyle* style);
// With copy set, target := other. Otherwise every field among the first ten
// in which target and other differ becomes 0 (the colour as a unit); the
// script level stays.
void TextStyle_Intersect(TextStyle* target, const TextStyle* other, int32_t copy);
int32_t TextStyle_Equal(const TextStyle* a, const TextStyle* b);
int32_t TextStyle_IsEmpty(const TextStyle* style);
// Clears what the style repeats of the reference (fields 0..6 one by one,
// the colour only as a whole); answers 1 when the style adds nothing to the
// reference (and its script level is 0).
int32_t TextStyle_Reduce(TextStyle* style, const TextStyle* reference);
// target's field := 1 when value equals the reference's field, else value
// (style toggles).
void TextStyle_SetField(const TextStyle* reference, TextStyle* target, int32_t field,
                        int16_t value);

// The point size text of this style is drawn at; 0 when no size is given
// (the port's font stays). Script levels step down the ladder 6, 8, 9, 10,
// 12, 14, 24, 36, 48, 72, 96; printing scales the result (Print_ScalesText).
// The drawing layer's fonts and the markup's layout both ask, so it lives
// here with the record.
int32_t Markup_StylePointSize(const TextStyle* style);

// The text-form letters: 0..10 for a letter of "P#WSUOTRGL+", 11 for any
// other character; the letter of an index (0 outside 0..10).
int32_t TextStyle_LetterIndex(char letter);
char TextStyle_Letter(int32_t index);
