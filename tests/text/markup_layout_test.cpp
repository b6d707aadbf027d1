// Layout and drawing of markup trees on the port of fixed metrics: a font
// of px pixels advances ceil(px / 2) per character, its ascent is
// round(0.8 px) and its descent the rest; 12 px when no size is given.
#include <string>
#include <vector>

#include "tests/text/markup_fixture.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

using MarkupLayoutTest = MarkupTest;

struct BoxCase {
  const char* read;
  int16_t pointSize;
  MarkupBox box;  // width, overhang, text ascent, ascent, descent, carets
};

TEST_F(MarkupLayoutTest, Boxes) {
  // The numbers follow from the font. At 13 points a character is 7 wide with ascent 10 and
  // descent 3. The 14-point b next to a 12-point a gives width 6 + 7 = 13 and ascent 11. A
  // fraction has its numerator 5 above the baseline and its denominator 14 below, so ascent 10 + 5
  // = 15 and descent 14 + 2 = 16; raised by 5 after text, these become 20 and 11. Caret counts add
  // up too: a text has one per character, and a fraction, fence, script or line break adds its
  // own.
  const std::vector<BoxCase> cases = {
      // Leaves.
      {"<T2xab>", 0, {12, 0, 10, 10, 2, 2}},
      {"<Tx>", 0, {0, 0, 10, 10, 2, 0}},
      {"<0>", 0, {0, 0, 10, 10, 2, 0}},
      {"<!B0>", 0, {6, 0, 10, 10, 2, 1}},
      {"<!101>", 16, {11, 0, 13, 13, 3, 1}},  // the parallel sign: 7/8 of its size
      {"<SS2<T2xab>>", 0, {12, 2, 10, 10, 2, 2}},
      // Decorations: a bar, an arc over 42 pixels, an arrow.
      {"<SO2<T2xab>>", 13, {14, 0, 10, 13, 3, 2}},
      {"<SO5<T6xaaaaaa>>", 13, {42, 0, 10, 20, 3, 6}},
      {"<SO3<T1xa>>", 13, {7, 0, 10, 22, 3, 1}},
      // Rows: side by side; a style run's own font.
      {"<H<T2xab><T3xcde>>", 0, {30, 0, 10, 10, 2, 5}},
      {"<H<T1xa><S#E<T1xb>>>", 0, {13, 0, 11, 11, 3, 2}},
      // A fraction after text is raised by half the text's ascent.
      {"<H<T1xa></<T1x1><T1x2>>>", 0, {20, 0, 20, 20, 11, 6}},
      {"<H<T1xa></<T1x1><T1x2>><T1xb>>", 0, {26, 0, 20, 20, 11, 7}},
      // Paragraphs.
      {"<VC<T3xone><T1xa>>", 0, {18, 0, 10, 10, 14, 5}},
      // Fences: the font's brackets around text of its own size, big ones
      // around anything else; bars and radicals drawn.
      {"<(<T1xa>>", 0, {18, 0, 10, 10, 2, 3}},
      {"<(</<T1x1><T1x2>>>", 0, {46, 0, 15, 15, 16, 7}},
      {"<|<T1xa>>", 0, {16, 0, 12, 12, 4, 3}},
      {"<R<T1xa>>", 0, {17, 0, 13, 13, 2, 3}},
      {"<R<T1xa>>", 13, {18, 0, 13, 13, 3, 3}},
      // Fractions: the thin bar below 25 points, size / 12 from there.
      {"</<T1x1><T1x2>>", 0, {14, 0, 15, 15, 16, 5}},
      {"</<T1x1><T1x2>>", 30, {23, 0, 34, 34, 34, 5}},
      // Scripts: a script level of 1 makes 12-point text 10 points.
      {"<+<T1xx><T1x2>>", 12, {11, 0, 11, 11, 2, 4}},
      {"<+<T1xx><S#9<T1x2>>>", 13, {11, 0, 10, 10, 3, 4}},
      {"<-<T1xa><S#9<T1xi>>>", 13, {11, 0, 10, 10, 3, 4}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, 0, false);
    ASSERT_TRUE(tree);
    // A tree that has just been read has no box yet, so its first layout must report a change.
    EXPECT_EQ(Layout(tree, c.pointSize), 1);
    const MarkupBox& box = tree->box;
    EXPECT_EQ(box.width, c.box.width);
    EXPECT_EQ(box.overhang, c.box.overhang);
    EXPECT_EQ(box.textAscent, c.box.textAscent);
    EXPECT_EQ(box.ascent, c.box.ascent);
    EXPECT_EQ(box.descent, c.box.descent);
    EXPECT_EQ(box.caretCount, c.box.caretCount);
  }
}

// The place is that of the node's baseline start relative to its parent's, with y growing
// downwards.
struct PlaceCase {
  const char* read;
  int16_t pointSize;
  std::vector<int32_t> path;  // child indices from the root
  int16_t x;
  int16_t y;
};

TEST_F(MarkupLayoutTest, Places) {
  // In the centred paragraph the short line starts at (18 - 6) / 2 = 6, in the right-aligned one
  // at 18 - 6 = 12. Both lie 12 down, the descent 2 of the first line plus the ascent 10 of the
  // second. In a row, -5 is the fraction raised by half the text's ascent of 10.
  const std::vector<PlaceCase> cases = {
      {"<H<T2xab><T3xcde>>", 0, {1}, 12, 0},
      {"<H<T1xa></<T1x1><T1x2>>>", 0, {1}, 6, -5},
      {"<H<T1xa></<T1x1><T1x2>><T1xb>>", 0, {2}, 20, 0},
      {"</<T1x1><T1x2>>", 0, {0}, 4, -5},
      {"</<T1x1><T1x2>>", 0, {1}, 4, 14},
      {"<VC<T3xone><T1xa>>", 0, {1}, 6, 12},
      {"<VR<T3xone><T1xa>>", 0, {1}, 12, 12},
      {"<(<T1xa>>", 0, {0}, 6, 0},
      {"<(</<T1x1><T1x2>>>", 0, {0}, 16, 0},
      {"<|<T1xa>>", 0, {0}, 5, 0},
      {"<R<T1xa>>", 0, {0}, 9, 0},
      // The superscript's baseline 3 pixels above the base's (r = 10 / 5,
      // then 10 - 6, then 2 + 7 / 5).
      {"<+<T1xx><S#9<T1x2>>>", 13, {1}, 7, -3},
      {"<-<T1xa><S#9<T1xi>>>", 13, {1}, 7, 1},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, 0, false);
    Layout(tree, c.pointSize);
    MarkupNode* node = tree.get();
    // An empty path would name the root; each index goes one level down.
    for (int32_t index : c.path) node = Markup_ChildAt(node, index);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->x, c.x);
    EXPECT_EQ(node->y, c.y);
  }
}

TEST_F(MarkupLayoutTest, BigBracketsTallerThanTheirContentGrowTheBoxEvenly) {
  // Static because the table stays installed after the test body has returned. It is filled by
  // assignment, so a repeated run starts again from the fixed port, with one function replaced.
  static TextPortOps ops;
  ops = *TextPort_FixedOps();
  ops.measureBigBrackets = [](DrawPort*, char, char, int32_t height, int32_t* lw, int32_t* rw,
                              int32_t* ascent, int32_t* descent) {
    *lw = *rw = 5;
    *ascent = height;
    *descent = 5;  // 5 + height: taller by 5
  };
  TextPort_Install(&ops);
  Tree tree = Read("<(</<T1x1><T1x2>>>", 0, false);
  Layout(tree);
  // The fraction is 15 + 16 = 31 high and the brackets are 36. The extra 5 is split by whole
  // division, 2 above and the remaining 3 below. The width is 14 plus 5 for each bracket.
  EXPECT_EQ(tree->box.ascent, 15 + 2);
  EXPECT_EQ(tree->box.textAscent, 15 + 2);
  EXPECT_EQ(tree->box.descent, 16 + 3);
  EXPECT_EQ(tree->box.width, 14 + 10);
}

TEST_F(MarkupLayoutTest, LayingOutTwiceMeasuresNothingTheSecondTime) {
  PortRecorder recorder;
  Tree tree = Read("<VC<H<T1xa></<T1x1><R<T1x2>>><+<T1xx><T1x2>>><S#E<(<T1xb>>><?1<T1xc>>>");
  EXPECT_EQ(Layout(tree), 1);
  EXPECT_GT(recorder.measures, 0);
  EXPECT_GT(Markup_TestMeasureCount(), 0);
  // There are two counters: the recorder counts calls to the port, the other one nodes that were
  // measured. Both are cleared, so that a node visited without a port call would also show up.
  recorder.measures = 0;
  Markup_TestResetMeasureCount();
  EXPECT_EQ(Layout(tree), 0);
  EXPECT_EQ(recorder.measures, 0);
  EXPECT_EQ(Markup_TestMeasureCount(), 0);
  // A level other than 0 would mean a push without its pop, or the reverse.
  EXPECT_EQ(recorder.level, 0);
  // Drawing a laid-out tree measures nothing either.
  Draw(tree);
  EXPECT_EQ(recorder.measures, 0);
  EXPECT_EQ(recorder.level, 0);
}

TEST_F(MarkupLayoutTest, AChangeRemeasuresOnlyWhatItChanges) {
  Tree tree = Read("<VL<H<T2xab><!B0><T2xcd>><T1xe>>");
  Layout(tree);
  MarkupNode* row = tree->firstChild;
  MarkupNode* last = Markup_LastChild(row);
  // Same width: the run is measured again, and the paragraph, which lays
  // out its own lines, but not the row between them.
  Markup_SetText(last, "xy");
  Markup_TestResetMeasureCount();
  // Layout reports whether the root's box changed, not whether work was done: two nodes are
  // measured here and it still returns 0.
  EXPECT_EQ(Layout(tree), 0);
  EXPECT_EQ(Markup_TestMeasureCount(), 2);
  // Wider: the row follows.
  Markup_SetText(last, "xyz");
  Markup_TestResetMeasureCount();
  EXPECT_EQ(Layout(tree), 1);
  // The run grows from 12 to 18, so the run, its row and the paragraph are measured. The width is
  // 12 + 6 + 18 = 36.
  EXPECT_EQ(Markup_TestMeasureCount(), 3);
  EXPECT_EQ(tree->box.width, 36);
}

TEST_F(MarkupLayoutTest, AStyleChangeRemeasuresTheTextInTheNewFont) {
  Tree tree = Read("<H<S#C<T2xab>><T1xc>>");
  Layout(tree);
  EXPECT_EQ(tree->box.width, 18);
  TextStyle larger;
  // Fields left at 0 do not change the run. The second style below sets just a script level, and
  // the 20 points set here stay in force.
  TextStyle_Fill(&larger, 0);
  larger.pointSize = 20;
  Markup_ApplyStyleToRun(tree->firstChild, &larger);
  EXPECT_EQ(tree->firstChild->data.style.pointSize, 20);
  Layout(tree);
  // Two characters of 10 at 20 points, plus the c outside the run, which stays at 6.
  EXPECT_EQ(tree->box.width, 26);
  EXPECT_EQ(tree->box.ascent, 16);
  // Script levels add.
  TextStyle script;
  TextStyle_Fill(&script, 0);
  script.scriptLevel = 1;
  Markup_ApplyStyleToRun(tree->firstChild, &script);
  Layout(tree);
  EXPECT_EQ(tree->firstChild->box.width, 12);  // 20 points one level up: 12
}

TEST_F(MarkupLayoutTest, ItalicCaretsLeanWithTheText) {
  TextStyle italic;
  TextStyle_Fill(&italic, 0);
  italic.italic = kStyleOn;
  // y grows downwards, so the top has the smaller value. The italic caret leans 4 pixels over its
  // height of 20, split evenly to both sides; the upright one is moved one pixel left as a whole.
  ShortPoint top = {20, -10};
  ShortPoint bottom = {20, 10};
  TextPort_SlantCaret(&top, &bottom, &italic);
  EXPECT_EQ(bottom.x, 18);
  EXPECT_EQ(top.x, 22);
  TextStyle plain;
  TextStyle_Fill(&plain, 0);
  // The points were changed in place, so they are set again.
  top = {20, -10};
  bottom = {20, 10};
  TextPort_SlantCaret(&top, &bottom, &plain);
  EXPECT_EQ(top.x, 19);
  EXPECT_EQ(bottom.x, 19);
}

TEST_F(MarkupLayoutTest, CaretFromPoint) {
  struct Case {
    const char* read;
    ShortPoint point;
    int32_t caret;
    int32_t after;
    std::vector<int32_t> reported;  // path of the node the caret is reported in
  };
  // A character is 6 wide. At x 8 the point is in the left half of the second one, so the caret is
  // 1 and after is 0; at 10 it is in the right half, so the caret is 2 and after is 1. Inside a
  // row, line or denominator the caret is counted from that child's own start. A point between the
  // two parts of a fraction gets a caret of the fraction itself, 2 above the bar and 3 below. On a
  // fence's bracket it is the fence's first or last.
  const std::vector<Case> cases = {
      {"<T4xabcd>", {8, 0}, 1, 0, {}},         {"<T4xabcd>", {10, 0}, 2, 1, {}},
      {"<T4xabcd>", {100, 0}, 4, 1, {}},       {"<H<T2xab><T2xcd>>", {20, 0}, 1, 0, {1}},
      {"<H<T2xab><!B0>>", {17, 0}, 1, 1, {1}}, {"<VL<T2xab><T2xcd>>", {4, 11}, 1, 1, {1}},
      {"</<T1x1><T1x2>>", {7, -2}, 2, 0, {}},  {"</<T1x1><T1x2>>", {7, 2}, 3, 0, {}},
      {"</<T1x1><T1x2>>", {8, 10}, 1, 1, {1}}, {"<(<T1xa>>", {1, 0}, 0, 0, {}},
      {"<(<T1xa>>", {17, 0}, 3, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, 0, false);
    Layout(tree);
    DrawPort port = Port();
    // Finding the caret measures characters, so the port needs its font selected. The push and pop
    // keep that selection within this case.
    TextPort_Push(&port);
    TextPort_SelectStyleFont(&port);
    MarkupNode* node = tree.get();
    // Starts at a value the call does not give, so an after left unset is noticed.
    int32_t after = -1;
    // The node goes in as the root and comes out as the one the caret is counted in.
    EXPECT_EQ(Markup_CaretFromPoint(&node, &port, c.point, &after), c.caret);
    TextPort_Pop(&port);
    EXPECT_EQ(after, c.after);
    MarkupNode* expected = tree.get();
    for (int32_t index : c.reported) expected = Markup_ChildAt(expected, index);
    EXPECT_EQ(node, expected);
  }
}

struct DrawCase {
  const char* read;
  int16_t pointSize;
  std::vector<std::string> draws;
};

TEST_F(MarkupLayoutTest, Drawing) {
  // The origin is 10,20. For the fraction, 1 is drawn at 10 + 4, 20 - 5 and 2 at 10 + 4, 20 + 14;
  // the bar runs from 12 to 22, two pixels short of the width of 14 on both sides. Content is
  // drawn before its fence, bar or decoration, and the order of the lines is compared too. The
  // brackets are symbols 40 and 41 around plain text but a big pair around a fraction, 31 high and
  // 16 + 14 = 30 apart. An alternative that shows none draws nothing.
  const std::vector<DrawCase> cases = {
      {"<H<T2xab><SW2<T1xc>>>", 0, {"text ab @10,20", "text c @22,20"}},
      {"</<T1x1><T1x2>>",
       0,
       {"text 1 @14,15", "text 2 @14,34", "colour+", "fill 12,20,22,21", "colour-"}},
      {"<(<T1xa>>", 0, {"text a @16,20", "symbol 40 h10 @10,20", "symbol 41 h10 @22,20"}},
      {"<(</<T1x1><T1x2>>>",
       0,
       {"text 1 @30,15", "text 2 @30,34", "colour+", "fill 28,20,38,21", "colour-", "colour+",
        "brackets ( ) h31 d30 @10,30", "colour-"}},
      {"<|<T1xa>>",
       0,
       {"text a @15,20", "colour+", "fill 12,9,13,23", "fill 23,9,24,23", "colour-"}},
      {"<R<T1xa>>",
       0,
       {"text a @19,20", "pen 1/1", "line 11,18-12,18", "line 12,18-14,22", "line 14,22-18,8",
        "line 18,8-26,8", "pen 1/1"}},
      {"<SO2<T2xab>>",
       13,
       {"text ab @10,20", "pen 1/2", "line 10,8-23,8", "line 23,8-22,8", "pen 1/1"}},
      {"<SO4<T2xab>>",
       13,
       {"text ab @10,20", "pen 1/2", "line 10,4-23,4", "line 23,4-22,4", "line 19,0-23,4",
        "line 19,8-23,4", "line 14,0-10,4", "line 14,8-10,4", "pen 1/1"}},
      {"<SO5<T2xab>>", 13, {"text ab @10,20", "pen 1/2", "arc 8,6,27,25", "pen 1/1"}},
      {"<H<!B0><?1<T1xb>><?<T1xc>>>", 0, {"symbol 176 h10 @10,20", "text b @16,20"}},
  };
  for (const DrawCase& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, 0, false);
    // A new recorder for each case starts with an empty list. It is created after reading, so it
    // records just the layout and the drawing.
    PortRecorder recorder;
    Draw(tree, 10, 20, c.pointSize);  // lays the tree out first
    EXPECT_EQ(tree->dirty, kMarkupClean);
    EXPECT_EQ(recorder.draws, c.draws);
    EXPECT_EQ(recorder.level, 0);
  }
}

// Wrapping, on 20-pixel text: every character 10 pixels wide.
class MarkupWrapTest : public MarkupTest {
 protected:
  // Setting a width can put a new paragraph above the root, so the tree is released first and
  // owned again through whatever root comes back. grow says whether the width may increase for a
  // word that does not fit.
  Tree Wrapped(const std::string& text, int32_t width, int32_t grow = 1) {
    Tree tree = Read(text, 0, false);
    MarkupNode* root = tree.release();
    Markup_SetWrapWidth(&root, width, grow);
    Tree wrapped(root);
    Layout(wrapped, 20);
    return wrapped;
  }
  std::vector<std::string> Lines(const Tree& para) {
    std::vector<std::string> lines;
    int32_t index = 0;
    for (MarkupNode* line = para->firstChild; line; line = line->next, ++index) {
      // A line is shown as its written form and its break value: <T3xaaa>/32 lost a space at its
      // end, /0 ends hard or is the last.
      lines.push_back(Write(line) + "/" + std::to_string(MarkupPara_BreakAt(para.get(), index)));
    }
    return lines;
  }
};

TEST_F(MarkupWrapTest, ALineTooWideIsCutAtASpaceAndJoinsAgainWhenItFits) {
  // Seven characters take 70, more than 51, so the text is cut at its space. The box is as wide as
  // the paragraph, not as its widest line of 30. The removed space keeps its caret: 3 + 1 + 3 = 7,
  // and the second line starts at 4. With the first line shortened to a, "a bbb" takes 50 and
  // becomes one line again, its space put back.
  Tree para = Wrapped("<T7xaaa bbb>", 51);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T3xaaa>/32", "<T3xbbb>/0"}));
  EXPECT_EQ(para->box.width, 51);
  EXPECT_EQ(para->box.caretCount, 7);
  EXPECT_EQ(Markup_ChildCaretOffset(para.get(), para->firstChild->next), 4);
  EXPECT_EQ(Write(para), "<VL<T3xaaa><T3xbbb><F19xx33x20x8x>>");
  Markup_SetText(para->firstChild, "a");
  Layout(para, 20);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T5xa bbb>/0"}));
}

TEST_F(MarkupWrapTest, CutsAtTheLastSpaceThatFits) {
  // "aa bb" takes 50 of the 55 and a third word would make 80. At 25 a word of 20 fits by itself
  // but two words do not.
  Tree para = Wrapped("<TBxaa bb cc dd>", 55);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T5xaa bb>/32", "<T5xcc dd>/0"}));
  Tree narrow = Wrapped("<TBxaa bb cc dd>", 25);
  EXPECT_EQ(Lines(narrow),
            (std::vector<std::string>{"<T2xaa>/32", "<T2xbb>/32", "<T2xcc>/32", "<T2xdd>/0"}));
}

TEST_F(MarkupWrapTest, TheStartOfALineIsPulledUpWhenItFits) {
  MarkupReadOptions keep = {};
  keep.flags = kMarkupReadKeepWrapWidth;
  // The record's width is 37, or 55. The first line of 20 has room for the space and bb, 50 in
  // all, but not for cc as well, so one word moves up and the break moves with it.
  Tree para = Read("<VL<T2xaa><T5xbb cc><F19xx37x20x8x>>", 0, false, &keep);
  Layout(para, 20);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T5xaa bb>/32", "<T2xcc>/0"}));
}

TEST_F(MarkupWrapTest, AWordWiderThanTheWidthGrowsItOrStaysOverWide) {
  // The word takes 70. With grow the width becomes one pixel more than the word; without it the
  // width stays 50 and the box is wider than the paragraph's width. In the mixed case the whole
  // text would need 120, still more than the new 81, so the cut at the space remains.
  Tree grown = Wrapped("<T7xaaaaaaa>", 50, 1);
  EXPECT_EQ(grown->data.para.wrapWidth, 71);
  EXPECT_EQ(Lines(grown), (std::vector<std::string>{"<T7xaaaaaaa>/0"}));
  Tree fixed = Wrapped("<T7xaaaaaaa>", 50, 0);
  EXPECT_EQ(fixed->data.para.wrapWidth, 50);
  EXPECT_EQ(fixed->box.width, 70);
  Tree mixed = Wrapped("<TCxaaa bbbbbbbb>", 50, 1);
  EXPECT_EQ(mixed->data.para.wrapWidth, 81);
  EXPECT_EQ(Lines(mixed), (std::vector<std::string>{"<T3xaaa>/32", "<T8xbbbbbbbb>/0"}));
}

TEST_F(MarkupWrapTest, RowsAndStyleRunsAreCutInside) {
  // aa bb, the symbol and cc take 50 + 10 + 20 = 80; with the space and dd it would be 110. The
  // cut falls inside the style run, so both halves get a run with the same style.
  Tree para = Wrapped("<H<T5xaa bb><!B0><SW2<T5xcc dd>>>", 95);
  EXPECT_EQ(Lines(para),
            (std::vector<std::string>{"<H<T5xaa bb><!B0><SW2<T2xcc>>>/32", "<SW2<T2xdd>>/0"}));
  // Nothing fits before the limit: the first space after it.
  Tree first = Wrapped("<H<T5xaaaaa><(<T1xb>><T5xc d e>>", 31, 0);
  EXPECT_EQ(Lines(first),
            (std::vector<std::string>{"<H<T5xaaaaa><(<T1xb>><T1xc>>/32", "<T3xd e>/0"}));
}

TEST_F(MarkupWrapTest, WrappingCanBeSwitchedOff) {
  // The switch is not part of the tree. The call returns the previous setting, and the last line
  // of the test turns wrapping on again.
  const int32_t previous = Markup_EnableWrapping(0);
  EXPECT_EQ(previous, 1);
  Tree para = Wrapped("<T7xaaa bbb>", 51);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T7xaaa bbb>/0"}));
  // Without wrapping the box takes the line's 70 pixels and not the given 51.
  EXPECT_EQ(para->box.width, 70);
  EXPECT_EQ(Markup_EnableWrapping(1), 0);
}

TEST_F(MarkupWrapTest, FittingTheWidthKeepsTheTextInPlace) {
  Tree para = Wrapped("<VC<TFxaaaaaaaaaaaaaaa>>", 200);
  const DrawPort port = Port(20);
  // The text takes 150, so the width shrinks from 200 to 151. The result is how far the paragraph
  // must move right for the text to stay where it was: half of the 49 pixels, rounded down to 24,
  // when centred, the full 49 when right-aligned, and 0 when left-aligned.
  EXPECT_EQ(Markup_FitWrapWidth(para.get(), &port), 24);
  EXPECT_EQ(para->data.para.wrapWidth, 151);
  Tree right = Wrapped("<VR<TFxaaaaaaaaaaaaaaa>>", 200);
  EXPECT_EQ(Markup_FitWrapWidth(right.get(), &port), 49);
  Tree left = Wrapped("<VL<TFxaaaaaaaaaaaaaaa>>", 200);
  EXPECT_EQ(Markup_FitWrapWidth(left.get(), &port), 0);
}

TEST_F(MarkupWrapTest, ParagraphToRowPutsTheRemovedSpacesBack) {
  Tree para = Wrapped("<T7xaaa bbb>", 51);
  MarkupNode* node = para.release();
  // The call may replace the root, so the tree is released before it and owned again after it.
  Markup_ParagraphToRow(&node);
  Tree row(node);
  // The space is put back and the pieces merge into the original text, so no row is left. The hard
  // break further down adds no space, and its two lines stay separate texts in a row.
  EXPECT_EQ(Write(row), "<T7xaaa bbb>");
  Tree hard = Read("<VL<T3xaaa><T3xbbb>>", 0, false);
  node = hard.release();
  Markup_ParagraphToRow(&node);
  Tree joined(node);
  EXPECT_EQ(Write(joined), "<H<T3xaaa><T3xbbb>>");
}

TEST_F(MarkupWrapTest, SettingAWidthMakesAParagraph) {
  Tree tree = Read("<T3xabc>");
  MarkupNode* root = tree.release();
  Markup_SetWrapWidth(&root, 100, 1);
  Tree para(root);
  ASSERT_EQ(para->kind, kMarkupPara);
  // One line has no break to record, so the width does not appear in the text; it has to be asked
  // for.
  EXPECT_EQ(Write(para), "<VL<T3xabc>>");
  int32_t alignment = -1;
  EXPECT_EQ(Markup_GetWrapWidth(para.get(), &alignment), 100);
  EXPECT_EQ(alignment, kAlignLeft);
  ASSERT_TRUE(para->data.para.breaks);
  MarkupNode* same = para.get();
  // para still owns the node during this call, which works because a width of 0 leaves the
  // paragraph in place. It just drops the break values.
  Markup_SetWrapWidth(&same, 0, 1);
  EXPECT_EQ(same, para.get());
  EXPECT_EQ(para->data.para.breaks, nullptr);
}

TEST_F(MarkupWrapTest, AParagraphReadWithoutItsWidthFitsItsLines) {
  Tree para = Read("<VL<T3xaaa><T3xbbb><F19xx32x20x8x>>", 0, false);
  // The record says 32, or 50, but without the keep flag that width is not used. The first layout
  // sets the width to one pixel more than the widest line, 30 + 1, and at 31 the two lines cannot
  // join, so the break stays.
  EXPECT_EQ(para->data.para.wrapWidth, -1);
  Layout(para, 20);
  EXPECT_EQ(para->data.para.wrapWidth, 31);
  EXPECT_EQ(Lines(para), (std::vector<std::string>{"<T3xaaa>/32", "<T3xbbb>/0"}));
}

}  // namespace
