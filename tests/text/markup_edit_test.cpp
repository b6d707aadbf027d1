// Carets, selections and structural edits over markup trees.
#include <string>
#include <vector>

#include "tests/text/markup_fixture.h"
#include "text/markup_edit.h"
#include "text/markup_leaf.h"

namespace {

using MarkupEditTest = MarkupTest;

// The tree after normalising, in its text form.
std::string Normalised(MarkupNode** tree, const DrawPort& port) {
  *tree = Markup_Normalise(*tree, &port.style);
  Markup_Layout(*tree, &port);
  MarkupNode* copy = Markup_Clone(*tree);
  return Markup_TakeForm(copy);
}

TEST_F(MarkupEditTest, DeleteRangeCases) {
  struct Case {
    const char* read;
    int32_t start;
    int32_t end;
    const char* tree;
    const char* cut;
    int32_t caret;
  };
  const std::vector<Case> cases = {
      // Inside one run: the run keeps its ends, the middle is cut.
      {"<T4xabcd>", 1, 3, "<T2xad>", "<T2xbc>", 1},
      // The whole tree leaves an empty slot.
      {"<T4xabcd>", 0, 4, "<0>", "<T4xabcd>", 0},
      // Across a style change: each piece keeps its style in the cut.
      {"<H<T2xab><SW2<T2xcd>>>", 1, 3, "<H<T1xa><SW2<T1xd>>>", "<H<T1xb><SW2<T1xc>>>", 1},
      // A fraction wholly inside goes as one piece.
      {"<H<T1xa></<T1x1><T1x2>><T1xb>>", 1, 6, "<T2xab>", "</<T1x1><T1x2>>", 1},
      // Across the bar: the fraction dissolves, the caret where the range began.
      {"<H<T1xa></<T2x12><T2x34>>>", 3, 6, "<T3xa14>", "<T2x23>", 2},
      // From before a fence into its content: the fence dissolves.
      {"<H<T1xa><(<T2xbc>>>", 0, 3, "<T1xc>", "<T2xab>", 0},
      // Inside a radical's content only: the radical stays.
      {"<R<T3xabc>>", 1, 3, "<R<T1xc>>", "<T2xab>", 1},
      // Across the end of a line: the lines join.
      {"<VL<T2xab><T2xcd>>", 1, 4, "<T2xad>", "<VL<T1xb><T1xc>>", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " " + std::to_string(c.start) + ".." +
                 std::to_string(c.end));
    Tree tree = Read(c.read);
    const DrawPort port = Port();
    Layout(tree);
    MarkupNode* root = tree.release();
    int32_t start = c.start;
    int32_t end = c.end;
    MarkupNode* cut = nullptr;
    ASSERT_EQ(Markup_DeleteRange(&root, &start, &end, &port, nullptr, &cut), 1);
    EXPECT_EQ(start, c.caret);
    EXPECT_EQ(end, c.caret);
    EXPECT_EQ(Normalised(&root, port), c.tree);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(Normalised(&cut, port), c.cut);
    Markup_Destroy(cut);
    tree.reset(root);
  }
}

TEST_F(MarkupEditTest, DeleteWithAReplacementPlacesIt) {
  const DrawPort port = Port();
  struct Case {
    const char* read;
    int32_t start;
    int32_t end;
    const char* tree;
  };
  const std::vector<Case> cases = {
      {"<T4xabcd>", 1, 3, "<H<T1xa><!B0><T1xd>>"},
      // An empty range puts the node at the caret; it used to be dropped.
      {"<T4xabcd>", 2, 2, "<H<T2xab><!B0><T2xcd>>"},
      {"<H<T1xa></<T2x12><T2x34>>>", 3, 6, "<H<T2xa1><!B0><T1x4>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read);
    Layout(tree);
    MarkupNode* root = tree.release();
    MarkupNode* symbol = Markup_NewNode(kMarkupSymbol, nullptr, 0);
    Markup_SetSymbol(symbol, 0xB0);
    int32_t start = c.start;
    int32_t end = c.end;
    ASSERT_EQ(Markup_DeleteRange(&root, &start, &end, &port, symbol, nullptr), 1);
    EXPECT_EQ(Normalised(&root, port), c.tree);
    tree.reset(root);
  }
}

TEST_F(MarkupEditTest, InsertNodeAtCarets) {
  const DrawPort port = Port();
  struct Case {
    const char* read;
    int32_t caret;
    const char* tree;
  };
  const std::vector<Case> cases = {
      {"<T4xabcd>", 0, "<H<!B0><T4xabcd>>"},
      {"<T4xabcd>", 2, "<H<T2xab><!B0><T2xcd>>"},
      {"<T4xabcd>", 4, "<H<T4xabcd><!B0>>"},
      // At a fraction's left edge: before it; into the denominator's end.
      {"</<T1x1><T1x2>>", 0, "<H<!B0></<T1x1><T1x2>>>"},
      {"</<T1x1><T1x2>>", 4, "</<T1x1><H<T1x2><!B0>>>"},
      // After a structure at the end of the tree.
      {"<H<T1xa><R<T1xb>>>", 4, "<H<T1xa><R<T1xb>><!B0>>"},
      // New text joins the bold run it follows.
      {"<H<SW2<T2xab>><T2xcd>>", 2, "<H<SW2<H<T2xab><!B0>>><T2xcd>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " @" + std::to_string(c.caret));
    Tree tree = Read(c.read);
    Layout(tree);
    MarkupNode* root = tree.release();
    MarkupNode* symbol = Markup_NewNode(kMarkupSymbol, nullptr, 0);
    Markup_SetSymbol(symbol, 0xB0);
    ASSERT_EQ(Markup_InsertNodeAndLayout(&root, c.caret, &port, symbol), 1);
    EXPECT_EQ(Normalised(&root, port), c.tree);
    tree.reset(root);
  }
}

TEST_F(MarkupEditTest, CaretRectsAndPoints) {
  const DrawPort port = Port();
  // 12 px font: advance 6, ascent 10, descent 2.
  Tree tree = Read("<T4xabcd>");
  Layout(tree);
  ShortPoint top{};
  ShortPoint bottom{};
  Markup_CaretRect(tree.get(), &port, 2, &top, &bottom);
  EXPECT_EQ(top.y, -10);
  EXPECT_EQ(bottom.y, 2);
  const int32_t middle = top.x;
  Markup_CaretRect(tree.get(), &port, 4, &top, &bottom);
  EXPECT_EQ(top.x, 24);  // the end stands at the right end of the last leaf
  Markup_CaretRect(tree.get(), &port, 0, &top, &bottom);
  EXPECT_LT(top.x, middle);
  int32_t caret = -1;
  int32_t after = 0;
  Markup_CaretFromPoint(tree.get(), &port, ShortPoint{13, 0}, &caret, &after);
  EXPECT_EQ(caret, 2);
  // Left of and above the tree: clamped into its box.
  Markup_CaretFromPoint(tree.get(), &port, ShortPoint{-50, -90}, &caret, &after);
  EXPECT_EQ(caret, 0);
  Markup_CaretFromPoint(tree.get(), &port, ShortPoint{500, 90}, &caret, &after);
  EXPECT_EQ(caret, 4);
  // Into a fraction's denominator: its offset in the tree is added.
  Tree fraction = Read("<H<T1xa></<T1x1><T2x23>>>");
  Layout(fraction);
  MarkupNode* denominator = Markup_ChildAt(Markup_ChildAt(fraction.get(), 1), 1);
  const int32_t x = Markup_ChildAt(fraction.get(), 1)->x + denominator->x + 7;
  const int32_t y = Markup_ChildAt(fraction.get(), 1)->y + denominator->y;
  Markup_CaretFromPoint(fraction.get(), &port,
                        ShortPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)}, &caret,
                        &after);
  EXPECT_EQ(caret, 5);
}

TEST_F(MarkupEditTest, WordRanges) {
  const DrawPort port = Port();
  struct Case {
    const char* read;
    int32_t caret;
    int32_t toLeft;
    int32_t start;
    int32_t end;
  };
  const std::vector<Case> cases = {
      {"<T7xab cdef>", 1, 0, 0, 2},
      {"<T7xab cdef>", 5, 0, 3, 7},
      {"<T7xab cdef>", 2, 0, 0, 2},  // on the space: the word before it
      {"<T7xab cdef>", 3, 1, 3, 7},  // to the left, on the space: the word after it
      // A word continues across a style change.
      {"<H<T3xab ><SW2<T2xcd>><T4xef g>>", 4, 0, 3, 7},
      // A structure gives its own span.
      {"<H<T1xa></<T1x1><T1x2>>>", 1, 0, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.read) + " @" + std::to_string(c.caret));
    Tree tree = Read(c.read);
    Layout(tree);
    int32_t start = -1;
    int32_t end = -1;
    Markup_WordRange(tree.get(), &port, c.caret, &start, &end, c.toLeft);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST_F(MarkupEditTest, StylesOfRanges) {
  const DrawPort port = Port();
  TextStyle bold{};
  bold.bold = kStyleOn;
  Tree tree = Read("<T4xabcd>");
  Layout(tree);
  MarkupNode* root = tree.release();
  Markup_ApplyStyleToRange(&root, &port, 1, 3, &bold);
  EXPECT_EQ(Normalised(&root, port), "<H<T1xa><SW2<T2xbc>><T1xd>>");
  // The same again adds nothing.
  Markup_ApplyStyleToRange(&root, &port, 1, 3, &bold);
  EXPECT_EQ(Normalised(&root, port), "<H<T1xa><SW2<T2xbc>><T1xd>>");
  TextStyle style{};
  Markup_GetRangeStyle(&root, &port, 1, 3, &style);
  EXPECT_EQ(style.bold, kStyleOn);
  style = TextStyle{};
  Markup_GetRangeStyle(&root, &port, 0, 3, &style);
  EXPECT_EQ(style.bold, 0);
  tree.reset(root);

  Tree colours = Read("<H<SR1G1L100<T1xa>><SR1G1L1<T1xb>>>");
  Layout(colours);
  root = colours.release();
  style = TextStyle{};
  Markup_GetRangeStyle(&root, &port, 0, 2, &style);
  EXPECT_EQ(style.red, 0);
  EXPECT_EQ(style.green, 0);
  EXPECT_EQ(style.blue, 0);
  colours.reset(root);
}

TEST_F(MarkupEditTest, SplitAtCaret) {
  const DrawPort port = Port();
  Tree tree = Read("<T4xabcd>");
  Layout(tree);
  MarkupNode* root = tree.release();
  ASSERT_EQ(Markup_SplitAtCaret(&root, 2, &port, 0), 1);
  EXPECT_EQ(Normalised(&root, port), "<VL<T2xab><T2xcd>>");
  // A second split in the new second line.
  ASSERT_EQ(Markup_SplitAtCaret(&root, 4, &port, 0), 1);
  EXPECT_EQ(Normalised(&root, port), "<VL<T2xab><T1xc><T1xd>>");
  tree.reset(root);
  // Inside a fence: refused, the tree unchanged.
  Tree fence = Read("<H<T1xa><(<T2xbc>>>");
  Layout(fence);
  root = fence.release();
  EXPECT_EQ(Markup_SplitAtCaret(&root, 3, &port, 0), 0);
  EXPECT_EQ(Normalised(&root, port), "<H<T1xa><(<T2xbc>>>");
  fence.reset(root);
}

TEST_F(MarkupEditTest, AlignmentAndInversion) {
  const DrawPort port = Port();
  Tree tree = Read("<VL<T2xab><T2xcd>>");
  Layout(tree);
  EXPECT_EQ(Markup_SetRangeAlignment(tree.get(), &port, 1, 1, kAlignRight), 1);
  EXPECT_EQ(tree->data.para.alignment, kAlignRight);
  Tree row = Read("<T2xab>");
  Layout(row);
  EXPECT_EQ(Markup_SetRangeAlignment(row.get(), &port, 0, 2, kAlignRight), 0);
  PortRecorder recorder;
  Tree text = Read("<T4xabcd>");
  Layout(text);
  Markup_InvertRange(text.get(), &port, 1, 3);
  ASSERT_EQ(recorder.draws.size(), 1u);
  EXPECT_EQ(recorder.draws[0].rfind("invert", 0), 0u);
}

}  // namespace
