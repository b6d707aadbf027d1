// Text styles and the point size of script levels.
#include "engine/base/text_style.h"

#include <gtest/gtest.h>

#include "engine/base/print_transform.h"
#include "tests/text/markup_fixture.h"
#include "text/markup.h"

namespace {

// Fields left out of the list stay 0, which Inherit and Overlay treat as not set; explicit values
// such as bold 1 are therefore distinct from a missing one.
TextStyle Style(std::initializer_list<std::pair<int32_t, int16_t>> fields) {
  TextStyle style;
  TextStyle_Fill(&style, 0);
  for (const auto& [field, value] : fields) TextStyle_Put(&style, field, value);
  return style;
}

// Font is 0 in the child, so the parent's 3 comes through, while bold 1 holds against the parent's
// 2. Levels are summed instead: 1 + 1 gives 2.
TEST(TextStyleTest, InheritTakesZeroFieldsFromTheParentAndAddsLevels) {
  const TextStyle parent = Style({{kStyleFont, 3}, {kStyleBold, 2}, {kStyleScriptLevel, 1}});
  TextStyle style = Style({{kStyleBold, 1}, {kStylePointSize, 14}, {kStyleScriptLevel, 1}});
  // The result is written over the child itself, so this also checks that the destination may be
  // one of the inputs.
  TextStyle_Inherit(&style, &style, &parent);
  EXPECT_EQ(style.font, 3);
  EXPECT_EQ(style.bold, 1);
  EXPECT_EQ(style.pointSize, 14);
  EXPECT_EQ(style.scriptLevel, 2);
}

// Bold is 0 in the overlay and keeps the target's 2; italic 1 replaces 2. The target's level 3
// survives although the overlay has a level of its own.
TEST(TextStyleTest, OverlayCopiesNonzeroFieldsButNotTheLevel) {
  TextStyle target = Style({{kStyleBold, 2}, {kStyleItalic, 2}, {kStyleScriptLevel, 3}});
  const TextStyle style = Style({{kStyleItalic, 1}, {kStyleRed, 9}, {kStyleScriptLevel, 1}});
  TextStyle_Overlay(&target, &style);
  EXPECT_EQ(target.bold, 2);
  EXPECT_EQ(target.italic, 1);
  EXPECT_EQ(target.red, 9);
  EXPECT_EQ(target.scriptLevel, 3);
}

// Only green differs, 20 against 21, yet red and blue are cleared too, since a partly kept colour
// would be a different colour.
TEST(TextStyleTest, IntersectClearsTheColourAsAUnit) {
  TextStyle target = Style({{kStyleBold, 2},
                            {kStyleRed, 10},
                            {kStyleGreen, 20},
                            {kStyleBlue, 30},
                            {kStyleScriptLevel, 2}});
  const TextStyle other =
      Style({{kStyleBold, 2}, {kStyleRed, 10}, {kStyleGreen, 21}, {kStyleBlue, 30}});
  TextStyle_Intersect(&target, &other, 0);
  EXPECT_EQ(target.bold, 2);
  EXPECT_EQ(target.red, 0);
  EXPECT_EQ(target.green, 0);
  EXPECT_EQ(target.blue, 0);
  EXPECT_EQ(target.scriptLevel, 2);
  // A last argument of 1 starts an intersection: the earlier contents of the target are dropped
  // and it becomes equal to the other style.
  TextStyle_Intersect(&target, &other, 1);
  EXPECT_TRUE(TextStyle_Equal(&target, &other));
}

// Reduce works in place and returns 1 with an emptied style when the reference already supplies
// everything, so the style is assigned afresh before each call.
TEST(TextStyleTest, ReduceAnswersWhetherTheStyleAddsAnything) {
  const TextStyle bold = Style({{kStyleBold, 2}});
  const TextStyle plain = Style({{kStyleBold, 1}});
  TextStyle style = bold;
  EXPECT_EQ(TextStyle_Reduce(&style, &bold), 1);
  EXPECT_TRUE(TextStyle_IsEmpty(&style));
  style = bold;
  EXPECT_EQ(TextStyle_Reduce(&style, &plain), 0);
  EXPECT_EQ(style.bold, 2);
  // A colour counts only as a whole; a script level always adds something.
  const TextStyle red = Style({{kStyleRed, 5}, {kStyleGreen, 1}, {kStyleBlue, 1}});
  style = Style({{kStyleRed, 5}, {kStyleGreen, 1}, {kStyleBlue, 2}});
  EXPECT_EQ(TextStyle_Reduce(&style, &red), 0);
  EXPECT_EQ(style.red, 5);
  style = Style({{kStyleScriptLevel, 1}});
  EXPECT_EQ(TextStyle_Reduce(&style, &red), 0);
}

// Bold or italic 2 is on and 1 is off. Italic 2 repeats the reference and is stored as 1; the
// reference has no bold, so bold 2 is stored as given.
TEST(TextStyleTest, SetFieldMarksARepeatOfTheReferenceAsExplicitlyOff) {
  const TextStyle reference = Style({{kStyleItalic, 2}});
  TextStyle target;
  TextStyle_Fill(&target, 0);
  TextStyle_SetField(&reference, &target, kStyleItalic, 2);
  EXPECT_EQ(target.italic, 1);
  TextStyle_SetField(&reference, &target, kStyleBold, 2);
  EXPECT_EQ(target.bold, 2);
}

// The string lists the letters in field order, so index and letter must map both ways. An unknown
// letter gives kStyleFieldCount, one past the last valid index.
TEST(TextStyleTest, Letters) {
  const char* letters = "P#WSUOTRGL+";
  for (int32_t i = 0; i < kStyleFieldCount; ++i) {
    EXPECT_EQ(TextStyle_Letter(i), letters[i]);
    EXPECT_EQ(TextStyle_LetterIndex(letters[i]), i);
  }
  EXPECT_EQ(TextStyle_LetterIndex('Z'), kStyleFieldCount);
  EXPECT_EQ(TextStyle_LetterIndex('<'), kStyleFieldCount);
}

using StylePointSizeTest = MarkupTest;

// An unset size stays 0 at level 0 but counts as 12 once a level applies. Large sizes shrink to
// about four fifths, 96 giving 76.8 and so 77. A negative level acts as level 0, and a size of -4
// still gives 1.
TEST_F(StylePointSizeTest, ScriptLevelsStepDownTheLadder) {
  struct Case {
    int16_t size;
    int16_t level;
    int32_t points;
  };
  const Case cases[] = {
      {0, 0, 0},   {0, 1, 10},  {12, 0, 12}, {12, 1, 10},  {12, 2, 9},
      {11, 1, 9},  {5, 1, 6},   {5, 3, 6},   {100, 1, 80}, {96, 1, 77},
      {14, 1, 12}, {12, 10, 1}, {48, 10, 5}, {12, -1, 12}, {-4, 0, 1},
  };
  for (const Case& c : cases) {
    const TextStyle style = Style({{kStylePointSize, c.size}, {kStyleScriptLevel, c.level}});
    EXPECT_EQ(Markup_StylePointSize(&style), c.points) << c.size << " at level " << c.level;
  }
}

// With a scale of 4.16, 12 points give 49.92, rounded to 50, and the 10 points of level 1 give
// 41.6, rounded to 42. An unset size is no longer answered with 0 here.
TEST_F(StylePointSizeTest, PrintingScalesTheSize) {
  g_PrintScalesText = 1;
  g_PrintScale = 4.16;
  const TextStyle none = Style({});
  const TextStyle twelve = Style({{kStylePointSize, 12}});
  const TextStyle script = Style({{kStylePointSize, 12}, {kStyleScriptLevel, 1}});
  EXPECT_EQ(Markup_StylePointSize(&none), 50);  // 12 points, scaled
  EXPECT_EQ(Markup_StylePointSize(&twelve), 50);
  EXPECT_EQ(Markup_StylePointSize(&script), 42);
}

}  // namespace
