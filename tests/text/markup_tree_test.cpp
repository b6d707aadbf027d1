// Markup trees: links, dirty marks, destroying and cloning, and the normal
// form.
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "tests/text/markup_fixture.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

using MarkupTreeTest = MarkupTest;

// The chain is row, style run, style run, text. Marking the text dirty gives the three ancestors
// the weaker descendant mark, which tells layout that something below them has changed.
TEST_F(MarkupTreeTest, NewNodesAreDirtyAndMarksClimbToTheFirstMarkedAncestor) {
  Tree row(Markup_NewNode(kMarkupRow, nullptr, 7));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->dirty, kMarkupDirty);
  EXPECT_EQ(row->needsNormalise, 1);
  EXPECT_EQ(row->user, 7u);
  MarkupNode* run = Markup_NewNode(kMarkupStyle, row.get(), 0);
  MarkupNode* inner = Markup_NewNode(kMarkupStyle, run, 0);
  MarkupNode* text = Markup_NewText(inner, "ab", 2);
  // Laying out is what clears the marks that the new nodes start with, and the checks after it
  // need that clean state.
  Layout(row);
  EXPECT_EQ(row->dirty, kMarkupClean);
  EXPECT_EQ(text->dirty, kMarkupClean);
  Markup_MarkDirty(text);
  EXPECT_EQ(text->dirty, kMarkupDirty);
  EXPECT_EQ(inner->dirty, kMarkupDescendantDirty);
  EXPECT_EQ(run->dirty, kMarkupDescendantDirty);
  EXPECT_EQ(row->dirty, kMarkupDescendantDirty);
  // The climb stops at the first ancestor already marked, and a node
  // already dirty marks nothing.
  row->dirty = kMarkupClean;
  // The style run above still carries its descendant mark, so the climb ends there. The row was
  // cleared by hand and stays clean, which shows that it was not reached.
  Markup_MarkDirty(inner);
  EXPECT_EQ(inner->dirty, kMarkupDirty);
  EXPECT_EQ(row->dirty, kMarkupClean);
  // The text has been dirty since the first marking, so this call returns without looking at its
  // ancestors.
  Markup_MarkDirty(text);
  EXPECT_EQ(row->dirty, kMarkupClean);
}

TEST_F(MarkupTreeTest, UnwrapAndWrapKeepTheOrder) {
  Tree row = Read("<H<T1xa><H<T1xb><T1xc>><T1xd>>", 0, false);
  // Child 1 is the inner row. Its children b and c take its place between a and d, so afterwards c
  // is child 2 of the outer row.
  Markup_Unwrap(Markup_ChildAt(row.get(), 1));
  EXPECT_EQ(Write(row), "<H<T1xa><T1xb><T1xc><T1xd>>");
  MarkupNode* wrapper = Markup_NewNode(kMarkupRadical, nullptr, 0);
  // The wrapper has no parent yet; it takes over the place of c in the row and c becomes its
  // child.
  Markup_WrapInParent(Markup_ChildAt(row.get(), 2), wrapper);
  EXPECT_EQ(Write(row), "<H<T1xa><T1xb><R<T1xc>><T1xd>>");
  // Unwrapping a root leaves its children without a parent.
  Tree root = Read("<H<T1xa><T1xb>>", 0, false);
  MarkupNode* first = root->firstChild;
  MarkupNode* second = first->next;
  // Unwrapping uses up the node, so the smart pointer must give it up first or it would be
  // destroyed twice. The children are fetched beforehand for the same reason.
  Markup_Unwrap(root.release());
  EXPECT_EQ(first->parent, nullptr);
  EXPECT_EQ(second->parent, nullptr);
  EXPECT_EQ(first->next, second);
  // The two are still linked as siblings but have no common parent, so each is destroyed on its
  // own.
  Markup_Destroy(first);
  Markup_Destroy(second);
}

// A recursive walk would need a stack frame for each level and could run out of stack at this
// depth.
TEST_F(MarkupTreeTest, DestroyingAndCloningDeepTreesDoNotRecurse) {
  // Far deeper than the reader accepts: built by hand.
  MarkupNode* root = Markup_NewNode(kMarkupRow, nullptr, 0);
  MarkupNode* node = root;
  for (int i = 0; i < 200000; ++i)
    node = Markup_NewNode(i % 2 ? kMarkupRow : kMarkupParens, node, 0);
  Markup_NewText(node, "x", 1);
  Tree copy(Markup_Clone(root));
  ASSERT_TRUE(copy);
  // The source goes before the copy is inspected, so a copy that still pointed into it would show
  // up.
  Markup_Destroy(root);
  MarkupNode* leaf = copy.get();
  int depth = 0;
  while (leaf->firstChild) {
    leaf = leaf->firstChild;
    ++depth;
  }
  // The loop above made 200000 nodes below the root and the text run is one more level, hence
  // 200001 steps down.
  EXPECT_EQ(depth, 200001);
  int32_t length = 0;
  EXPECT_EQ(std::string(Markup_GetText(leaf, &length), 1), "x");
}

TEST_F(MarkupTreeTest, CloneCopiesKindDataAndRefusesAlternatives) {
  // The tree mixes text, a style run, a paragraph, a symbol and a fraction, kinds that each carry
  // data of a different sort.
  Tree tree = Read("<H<SW2<T2xab>><VR<T1xa><T1xb>><!B0></<T1x1><T1x2>>>", 0, false);
  Tree copy(Markup_Clone(tree.get()));
  ASSERT_TRUE(copy);
  EXPECT_EQ(Write(copy), Write(tree));
  EXPECT_EQ(copy->dirty, kMarkupDirty);

  Tree alternatives = Read("<H<T1xa><?1<T1xb>>>", 0, false);
  const int64_t before = Mem_TestCallCount();
  // The alternatives node is the second child, so the row and its first text are copied before the
  // refusal, and that part has to be freed again.
  EXPECT_EQ(Markup_Clone(alternatives.get()), nullptr);
  EXPECT_GT(Mem_TestCallCount(), before);  // the partial copy was made, then freed
}

TEST_F(MarkupTreeTest, CloningFailsCleanlyAtEveryAllocation) {
  Tree tree = Read("<H<SW2<T2xab>><VR<T1xa><T1xb>><!B0></<T1x1><T1x2>>>", 0, false);
  // In round n the allocations fail from the n-th on. The first round that gives a copy has passed
  // every allocation a clone needs and ends the loop.
  for (int64_t step = 1;; ++step) {
    Mem_TestFailCalls(step, -1);
    MarkupNode* copy = Markup_Clone(tree.get());
    Mem_TestFailReset();
    // The reserve can be set up again only after the failures are switched off, since it needs
    // memory itself.
    Mem_AllocReserve();
    if (copy) {
      EXPECT_EQ(Write(copy), Write(tree));
      Markup_Destroy(copy);
      break;
    }
    // A clone that failed whatever the step would loop for ever; this limit turns that into a test
    // failure.
    ASSERT_LT(step, 100);
  }
}

TEST_F(MarkupTreeTest, ReadingFailsCleanlyAtEveryAllocation) {
  const std::string text =
      "<VL<H<SW2<T2xab>><?1<T1xb><T1xc>><!B0></<T1x1><T1x2>>><T1xd><F19xx64x20x8x>>";
  for (int64_t step = 1;; ++step) {
    Mem_TestFailCalls(step, -1);
    MarkupNode* root = nullptr;
    const int32_t code = Markup_Parse(&root, text.data(), text.size(), nullptr);
    Mem_TestFailReset();
    Mem_AllocReserve();
    if (code == 0) {
      Markup_Destroy(root);
      break;
    }
    // Code 2 reports that memory ran out. The root must still be null then, so a caller has
    // nothing to free after a failed read.
    EXPECT_EQ(code, 2);
    EXPECT_EQ(root, nullptr);
    ASSERT_LT(step, 100);
  }
}

// Both members are markup in text form: the tree as it is read and the same tree once normalised.
struct NormalCase {
  const char* read;
  const char* normal;
};

// The rules work together. In a row of a, an empty text, an empty slot and b, the two empty parts
// vanish first, which makes a and b neighbours, and they merge into one run of length 2. In a row
// of a, a paragraph of b and c, and d, the paragraph comes outside and its lines become ab and cd.
TEST_F(MarkupTreeTest, NormalForm) {
  const std::vector<NormalCase> cases = {
      // A row of one child is that child; adjacent text runs merge.
      {"<H<T1xa>>", "<T1xa>"},
      {"<H<T2xab><T2xcd>>", "<T4xabcd>"},
      {"<H<T1xa><Tx><0><T1xb>>", "<T2xab>"},
      {"<H<0>>", "<0>"},
      {"<H<T1xa><H<!B0><T1xb>>>", "<H<T1xa><!B0><T1xb>>"},
      // Equal style runs side by side become one.
      {"<H<SW2<T1xa>><SW2<T1xb>><!B0>>", "<H<SW2<T2xab>><!B0>>"},
      {"<H<SW2<T1xa>><SS2<T1xb>>>", "<H<SW2<T1xa>><SS2<T1xb>>>"},
      // A style common to all parts moves outside.
      {"<H<SW2<T1xa>><SW2<!B0>>>", "<SW2<H<T1xa><!B0>>>"},
      {"</<SW2<T1x1>><SW2<T1x2>>>", "<SW2</<T1x1><T1x2>>>"},
      {"<(<SW2<T1xa>>>", "<SW2<(<T1xa>>>"},
      {"<+<SW2<T1xx>><SW2<T1x2>>>", "<SW2<+<T1xx><T1x2>>>"},
      // Nested style runs combine, the inner fields winning.
      {"<SW2#C<SW1S2<T1xa>>>", "<S#CW1S2<T1xa>>"},
      {"<SW2<0>>", "<0>"},
      {"<SW1<T1xa>>", "<SW1<T1xa>>"},
      // A script that is an empty slot goes, leaving the base.
      {"<+<T1xx><0>>", "<T1xx>"},
      {"<H<T1xa><+<T1xx><0>><T1xb>>", "<T3xaxb>"},
      // Paragraphs: one line without wrapping is the line; paragraphs in
      // rows take the row's content into their first and last lines.
      {"<VL<T1xa>>", "<T1xa>"},
      {"<H<T1xa><VL<T1xb><T1xc>><T1xd>>", "<VL<T2xab><T2xcd>>"},
      {"<H<VC<T1xb><!B0>><T1xd>>", "<VC<T1xb><H<!B0><T1xd>>>"},
      {"<H<T1xa><SW2<VL<T1xb><T1xc>>>>", "<VL<H<T1xa><SW2<T1xb>>><SW2<T1xc>>>"},
      {"<VL<T1xa><VC<T1xb><T1xc>><T1xd>>", "<VL<T1xa><T1xb><T1xc><T1xd>>"},
      {"<VL<T1xa><SW2<VC<T1xb><T1xc>>>>", "<VL<T1xa><SW2<T1xb>><SW2<T1xc>>>"},
      {"<VL<SW2<T1xa>><SW2<T1xb>>>", "<SW2<VL<T1xa><T1xb>>>"},
  };
  for (const NormalCase& c : cases) {
    SCOPED_TRACE(c.read);
    // Elsewhere a last argument of false keeps the tree as written; without it the tree comes back
    // normalised.
    Tree tree = Read(c.read);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Write(tree), c.normal);
    // The root can change, as when a row of one child gives way to that child, so the new root
    // must have been cut loose from the old one.
    EXPECT_EQ(tree->parent, nullptr);
  }
}

TEST_F(MarkupTreeTest, NormaliseWorksOnlyWhereNeeded) {
  Tree tree = Read("<H<T1xa><!B0>>");
  // Appending alone does not ask for normalising, so a caller who wants neighbours merged has to
  // mark the new node as well.
  Markup_AppendChild(tree.get(), Markup_NewText(nullptr, "b", 1));
  // Not marked: the new run stays apart.
  MarkupNode* same = Markup_Normalise(tree.get(), nullptr);
  EXPECT_EQ(same, tree.get());
  EXPECT_EQ(Write(tree), "<H<T1xa><!B0><T1xb>>");
  MarkupNode* text = Markup_NewText(nullptr, "c", 1);
  Markup_AppendChild(tree.get(), text);
  // Marking the new run is enough for a pass that starts at the root to reach it. The row is then
  // worked over as a whole, so b, left apart before, merges with c.
  Markup_MarkNeedsNormalise(text);
  Markup_Normalise(tree.get(), nullptr);
  EXPECT_EQ(Write(tree), "<H<T1xa><!B0><T2xbc>>");
}

TEST_F(MarkupTreeTest, StyleRunsThatRepeatTheInheritedStyleGo) {
  MarkupNode* root = nullptr;
  const std::string text = "<SW2<T1xa>>";
  ASSERT_EQ(Markup_Parse(&root, text.data(), text.size(), nullptr), 0);
  TextStyle bold;
  TextStyle_Fill(&bold, 0);
  // The inherited style has the same weight as the run in the markup, so the run changes nothing
  // and is dropped.
  bold.bold = 2;
  // Normalising can replace the root, so the tree is owned through the returned pointer and the
  // old one is not used again.
  Tree normal(Markup_Normalise(root, &bold));
  EXPECT_EQ(Write(normal), "<T1xa>");
}

// Text has one position for each character and a symbol has one. A paragraph adds one for each
// line end, parentheses and roots add two, a fraction three and a script two. The fraction of 1
// over 23 has 1 + 2 + 3 = 6. Alternatives count as 1 whatever the length of the shown text, and as
// 0 when none is shown.
TEST_F(MarkupTreeTest, CaretCountsWithoutMeasuring) {
  struct Case {
    const char* read;
    int32_t carets;
  };
  const std::vector<Case> cases = {
      {"<T2xab>", 2},      {"<H<T2xab><!B0>>", 3},  {"<VL<T2xab><T1xc>>", 4}, {"<(<T2xab>>", 4},
      {"<R<T1xa>>", 3},    {"</<T1x1><T2x23>>", 6}, {"<+<T1xx><T1x2>>", 4},   {"<0>", 0},
      {"<?1<T3xabc>>", 1}, {"<?<T3xabc>>", 0},
  };
  for (const Case& c : cases) {
    Tree tree = Read(c.read, 0, false);
    Markup_UpdateCaretCounts(tree.get());
    EXPECT_EQ(tree->box.caretCount, c.carets) << c.read;
    // Layout fills in the same count while measuring, and the two ways must agree or caret
    // positions would shift after a layout.
    Layout(tree);
    EXPECT_EQ(tree->box.caretCount, c.carets) << c.read;
  }
}

TEST_F(MarkupTreeTest, CaretOffsetsOfChildren) {
  Tree tree = Read("<VL<H<T2xab></<T1x1><T2x23>>><+<T1xx><T1x2>>>", 0, false);
  Layout(tree);
  MarkupNode* row = tree->firstChild;
  MarkupNode* fraction = row->firstChild->next;
  MarkupNode* script = row->next;
  EXPECT_EQ(Markup_CaretOffset(row), 0);
  // The two letters take offsets 0 and 1, so the fraction starts at 2. Its numerator starts one
  // later at 3, and one digit and the step over the bar bring the denominator to 5.
  EXPECT_EQ(Markup_CaretOffset(fraction), 2);
  EXPECT_EQ(Markup_CaretOffset(fraction->firstChild), 3);
  EXPECT_EQ(Markup_CaretOffset(fraction->firstChild->next), 5);
  // The first line holds 2 + 6 positions, then its line end.
  EXPECT_EQ(Markup_CaretOffset(script), 9);
  EXPECT_EQ(Markup_CaretOffset(script->firstChild->next), 11);
  EXPECT_EQ(Markup_ChildAtCaret(row, 0, 1), row->firstChild);
  // Offset 2 is both the end of the text and the start of the fraction, and the later child wins.
  // Offset 8 is the end of the row, where no child starts, so the answer is null.
  EXPECT_EQ(Markup_ChildAtCaret(row, 0, 2), fraction);
  EXPECT_EQ(Markup_ChildAtCaret(row, 0, 8), nullptr);
}

TEST_F(MarkupTreeTest, Alternatives) {
  Tree tree = Read("<?2<T1xa><T2xbb><T3xccc>>", 0, false);
  EXPECT_EQ(Markup_AlternativeCount(tree.get()), 3);
  int32_t length = 0;
  // Alternatives are numbered from 1, so selector 2 shows the second one. At 6 pixels a character
  // its width is 12, and that of the third is 18.
  EXPECT_EQ(std::string(Markup_GetText(Markup_GetShownAlternative(tree.get()), &length)), "bb");
  Layout(tree);
  EXPECT_EQ(tree->box.width, 12);
  EXPECT_EQ(tree->box.caretCount, 1);
  Markup_SetSelector(tree.get(), 3);
  EXPECT_EQ(tree->dirty, kMarkupDirty);
  Layout(tree);
  EXPECT_EQ(tree->box.width, 18);
  // Removing the shown one shows none: an all-zero box.
  Markup_RemoveAlternative(tree.get(), 3);
  EXPECT_EQ(Markup_AlternativeCount(tree.get()), 2);
  EXPECT_EQ(Markup_GetShownAlternative(tree.get()), nullptr);
  Layout(tree);
  EXPECT_EQ(tree->box.width, 0);
  EXPECT_EQ(tree->box.ascent, 0);
  EXPECT_EQ(tree->box.caretCount, 0);
  // The array grows by five.
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(Markup_AddAlternative(tree.get(), Markup_NewText(nullptr, "x", 1)), i + 3);
  // Two alternatives were left and nine were added, which makes 11, so the third block of five is
  // in use.
  EXPECT_EQ(tree->data.alt.capacity, 15);
  // A changed shown tree is noticed when refreshed.
  Markup_SetSelector(tree.get(), 1);
  Layout(tree);
  MarkupNode* shown = Markup_GetShownAlternative(tree.get());
  Markup_SetText(shown, "wide");
  // Number 2 is not the one shown, so refreshing it leaves the node clean, even though the shown
  // text has changed since the layout. Only the refresh with number 1 picks that change up.
  Markup_RefreshAlternative(tree.get(), 2);
  EXPECT_EQ(tree->dirty, kMarkupClean);
  Markup_RefreshAlternative(tree.get(), 1);
  EXPECT_EQ(tree->dirty, kMarkupDirty);
}

TEST_F(MarkupTreeTest, TextRuns) {
  Tree text(Markup_NewNode(kMarkupText, nullptr, 0));
  int32_t length = -1;
  EXPECT_EQ(Markup_GetText(text.get(), &length), nullptr);
  // The length starts at -1 to prove that the call writes it even when there is no text to return.
  EXPECT_EQ(length, 0);
  ASSERT_TRUE(Markup_AppendText(text.get(), "ab", 2));
  EXPECT_EQ(text->data.text.capacity, 19);
  // Twenty more characters take the length from 2 to 22, past the capacity of 19, so the buffer
  // has to grow and keep its content.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Markup_AppendText(text.get(), "c", 1));
  EXPECT_EQ(std::string(Markup_GetText(text.get(), &length)), "ab" + std::string(20, 'c'));
  EXPECT_EQ(length, 22);
  Mem_TestFailCalls(1, -1);
  // A failed change returns 0 and must leave the old text in place.
  EXPECT_EQ(Markup_SetText(text.get(), "zz"), 0);
  Mem_TestFailReset();
  Mem_AllocReserve();
  EXPECT_EQ(length, 22);
  EXPECT_EQ(Markup_GetText(text.get(), &length)[0], 'a');
}

// Operators in a text, certain symbols and paragraphs call for brackets, and a row or the base of
// a script passes the need on. Parentheses and fractions already hold their content together, so a
// sum inside them does not count. Of the alternatives only the shown one matters.
TEST_F(MarkupTreeTest, NeedsBrackets) {
  struct Case {
    const char* read;
    int32_t brackets;
  };
  const std::vector<Case> cases = {
      {"<T2xab>", 0},
      {"<T3xa+b>", 1},
      {"<T1x!>", 1},
      {"<!B0>", 0},
      {"<!D0>", 0},
      {"<!3F>", 0},
      {"<!41>", 1},
      {"<H<T1xa><!41>>", 1},
      {"<VL<T1xa><T1xb>>", 1},
      {"<(<T3xa+b>>", 0},
      {"<+<T3xa-b><T1x2>>", 1},
      {"<?1<T3xa*b>>", 1},
      {"<?<T3xa*b>>", 0},
      {"</<T3xa+b><T1x2>>", 0},
  };
  for (const Case& c : cases) {
    Tree tree = Read(c.read, 0, false);
    EXPECT_EQ(Markup_NeedsBrackets(tree.get()), c.brackets) << c.read;
  }
}

TEST_F(MarkupTreeTest, EditorTemplates) {
  struct Case {
    int32_t kind;
    const char* written;
    int32_t distinct;  // placeholders among the three reported
  };
  const std::vector<Case> cases = {
      {kMarkupParens, "<(<T1x?>>", 1},      {kMarkupBars, "<|<T1x?>>", 1},
      {kMarkupRadical, "<R<T1x?>>", 1},     {kMarkupFraction, "</<T1x?><T1x?>>", 2},
      {kMarkupSuper, "<+<T1x?><T1x?>>", 2}, {kMarkupSub, "<-<T1x?><T1x?>>", 2},
  };
  for (const Case& c : cases) {
    MarkupNode* a = nullptr;
    MarkupNode* b = nullptr;
    MarkupNode* d = nullptr;
    Tree node(MarkupKindTable[c.kind].editorTemplate(c.kind, &a, &b, &d));
    ASSERT_TRUE(node);
    EXPECT_EQ(Write(node), c.written);
    EXPECT_EQ(a, node->firstChild);
    EXPECT_EQ(d, a);
    // Kinds with one slot report the same placeholder three times. Those with two give the second
    // slot as b, while the third pointer repeats the first.
    EXPECT_EQ(b == a ? 1 : 2, c.distinct);
  }
  // Rows have no template, so the table entry has to be tested for null before it is called.
  EXPECT_EQ(MarkupKindTable[kMarkupRow].editorTemplate, nullptr);
}

}  // namespace
