// Merged texts: Merge Text makes one text of captions and values that
// follows them live (through a drag too), hides what it shows, splits back
// and undoes; a caption beginning with "=" is a template whose {n} and
// {n.m} tags become live values; a text merged to a point stays centred on
// it; trying to edit a merged text asks whether to split it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/commands/text_merge.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/interact/motion_fixture.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/markup_leaf.h"
#include "text/merged_texts.h"
#include "text/text_objects.h"

namespace {

// Adds to the motion fixture helpers that build captions from markup and read texts and values
// back as plain strings. Expected texts are put together from ValueText, so the tests don't depend
// on how a number is formatted.
class TextMergeTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    sketch->visibleRect = ShortRect{0, 0, 640, 480};
  }

  // A text run of the bytes, as markup.
  static std::string TextRun(const std::string& text) {
    char head[16];
    // The length is in hexadecimal and counts bytes: the 20 bytes of "=a is {1}, b is {2}." give
    // "<T14x" before the text. Since the run is delimited by length, its text may itself hold "<",
    // as "={3} < {1}" does.
    std::snprintf(head, sizeof head, "<T%zXx", text.size());
    return head + text + ">";
  }

  // A free caption of the markup text at (x, y).
  SketchObject* Caption(const char* markup, int16_t x = 40, int16_t y = 30) {
    SketchObject* box = Caption_CreateTextAt(ShortPoint{x, y}, 0, 0);
    EXPECT_NE(box, nullptr);
    // GoogleTest's ASSERT macros can't be used in a function that returns a value, so the helper
    // records the failure above and then has to leave by itself before it uses the null box.
    if (!box) return nullptr;
    MarkupNode* tree = nullptr;
    EXPECT_EQ(Markup_ParseString(&tree, markup, nullptr), kMarkupReadOk);
    EXPECT_EQ(Caption_CommitNewText(box, tree, 0), 0);
    return box;
  }

  // The plain text a text-like object shows.
  static std::string Plain(SketchObject* object) {
    TextPart* text = TextBox_Part(object);
    // The marker keeps an object without a text part or caption apart from one whose text is
    // empty.
    if (!text || !text->caption) return "<none>";
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain;
    // Two passes: without a buffer the serialiser only gives the length, and the second call fills
    // a string of that size. Both need the same options, or the length would not fit the text.
    std::string s(Markup_Serialise(text->caption, nullptr, &options), '\0');
    Markup_Serialise(text->caption, s.data(), &options);
    return s;
  }

  // The plain text of value m of a value object, as a reference shows it.
  static std::string ValueText(SketchObject* object, int32_t m) {
    const ValueTextTable* provider = ObjectKindTable[object->kind].valueTexts(object);
    int32_t drop = 0, row = 0, styled = 0, owned = 0;
    TextStyle style{};
    // The index m counts from zero. The provider reports through owned whether the caller must
    // destroy the tree; any other tree is left alone below.
    MarkupNode* tree = provider->valueMarkup(object, m, &drop, &row, &styled, &style, &owned);
    if (!tree) return "<none>";
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain;
    std::string s(Markup_Serialise(tree, nullptr, &options), '\0');
    Markup_Serialise(tree, s.data(), &options);
    if (owned) Markup_Destroy(tree);
    return s;
  }

  // Gives the head of the selection chain, so it finds a command's result only because the merge
  // commands leave their new text selected. Call it before selecting anything else.
  static SketchObject* Newest() { return g_CurrentSketch->selection; }

  static std::vector<SketchObject*> Parents(SketchObject* o) {
    // Copies the parents in their stored order, so the comparisons in the tests check order as
    // well as membership.
    uint16_t n = 0;
    SketchObject** p = Obj_Parents(o, &n);
    return std::vector<SketchObject*>(p, p + n);
  }

  static std::vector<int32_t> Hidden(std::initializer_list<SketchObject*> objects) {
    std::vector<int32_t> states;
    for (SketchObject* o : objects) states.push_back(o->hiddenState);
    return states;
  }
};

using States = std::vector<int32_t>;

TEST_F(TextMergeTest, MergedTextShowsItsPartsHidesThemAndSplitsOrUndoesBack) {
  SketchObject* caption = Caption("<T6xSide: >");
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* length = Make(kTypeDistance, {a, b});
  ASSERT_NE(length, nullptr);
  Select({caption, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* merged = Newest();
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->type, kTypeMergedText);
  EXPECT_EQ(merged->objClass, kClassMergedText);
  EXPECT_EQ(Parents(merged), (std::vector<SketchObject*>{caption, length}));
  EXPECT_EQ(Sel_Count(), 1u);
  // Side by side, at the caption's place and in its style.
  const std::string shown = "Side: " + ValueText(length, 0);
  EXPECT_EQ(Plain(merged), shown);
  EXPECT_EQ(merged->bounds.left, caption->bounds.left);
  EXPECT_EQ(merged->bounds.top, caption->bounds.top);
  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenBySystem, kHiddenBySystem}));

  // Undo shows the parts again and selects them; redo hides them again.
  ASSERT_EQ(Undo_Replay(1), 0);
  // Undo takes the merged text out of the sketch without freeing it, so this pointer may still be
  // asked about, and redo brings the same object back.
  EXPECT_FALSE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenShown, kHiddenShown}));
  EXPECT_TRUE(Sel_IsSelected(caption) && Sel_IsSelected(length));
  ASSERT_EQ(Undo_Replay(0), 0);
  EXPECT_TRUE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenBySystem, kHiddenBySystem}));
  EXPECT_EQ(Plain(merged), shown);

  // Split deletes the merged text and shows and selects its parts; its
  // undo merges them again.
  Select({merged});
  // The command works on the selection, not on an argument, which is why the merged text is
  // selected first.
  ASSERT_EQ(Caption_SplitSelected(0), 0);
  EXPECT_FALSE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenShown, kHiddenShown}));
  EXPECT_TRUE(Sel_IsSelected(caption) && Sel_IsSelected(length));
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_TRUE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenBySystem, kHiddenBySystem}));
  EXPECT_EQ(Plain(merged), shown);
}

TEST_F(TextMergeTest, MergeAndSplitOutOfMemoryChangeNothing) {
  SketchObject* caption = Caption("<T4xside>");
  SketchObject* length = Make(kTypeDistance, {Point(0, 0), Point(100, 0)});
  const auto count = [&] {
    int32_t n = 0;
    for (SketchObject* o = sketch->firstObject; o; o = o->next) ++n;
    return n;
  };
  const int32_t objects = count();
  const auto unchanged = [&](int32_t status) {
    EXPECT_NE(status, 0);
    EXPECT_EQ(count(), objects);
    EXPECT_EQ(Hidden({caption, length}), (States{kHiddenShown, kHiddenShown}));
  };
  // Each round selects the parts afresh, lets an allocation fail and checks that nothing changed.
  // The count must be above zero, or no failure was ever tried.
  EXPECT_GT(ForEachFailingAllocation(
                [&] {
                  Select({caption, length});
                },
                [&] { return Cmd_MergeText(0); }, unchanged),
            0);
  // The last round runs without a failure and does merge, so its result is selected here and
  // serves as the object to split below.
  SketchObject* merged = Newest();
  ASSERT_EQ(merged->type, kTypeMergedText);
  EXPECT_EQ(Plain(merged), "side" + ValueText(length, 0));
  // The same for the split. A failed round has to leave the merged text in the sketch, because the
  // next round selects it again; the final round succeeds and removes it.
  EXPECT_GT(ForEachFailingAllocation(
                [&] { Select({merged}); }, [&] { return Caption_SplitSelected(0); },
                [&](int32_t status) {
                  EXPECT_NE(status, 0);
                  EXPECT_TRUE(Obj_IsInSketch(merged));
                  EXPECT_EQ(Hidden({caption, length}), (States{kHiddenBySystem, kHiddenBySystem}));
                }),
            0);
  EXPECT_FALSE(Obj_IsInSketch(merged));
}

// A stored reference to a value its object does not have (a damaged or
// foreign file) shows nothing; the others still show theirs.
TEST_F(TextMergeTest, AReferenceToAValueTheObjectLacksShowsNothing) {
  SketchObject* caption = Caption("<T4xside>");
  SketchObject* length = Make(kTypeDistance, {Point(0, 0), Point(100, 0)});
  Select({caption, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* merged = Newest();
  // The caption of a merged text is a row with a node for each part: here the side caption first,
  // then the reference to the length.
  MarkupNode* row = TextBox_Part(merged)->caption;
  ASSERT_EQ(row->kind, kMarkupRow);
  MarkupNode* second = row->firstChild->next;
  // The low 16 bits hold the parent's number counted from one, the high 16 bits the value's index
  // counted from zero. The first value of the second parent is therefore plain 2.
  ASSERT_EQ(second->user, 2u);
  const ValueTextTable* provider = ObjectKindTable[length->kind].valueTexts(length);
  // Indexes run from 0 to the count less one, so the count itself is the first index that doesn't
  // exist. With three values the result would be 0x30002.
  second->user = 2u | static_cast<uint32_t>(provider->valueCount(length)) << 16;
  // The nodes must be built again for the changed reference to take effect. The call still reports
  // success; the reference is just left with no alternatives to show.
  ASSERT_EQ(TextBox_BuildValueNodes(merged), 1);
  Obj_RecomputeAndInvalidate(merged);
  EXPECT_EQ(Markup_AlternativeCount(second), 0);
  EXPECT_EQ(Plain(merged), "side");
}

TEST_F(TextMergeTest, AReferenceFollowsItsMeasurementThroughADrag) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(100, 0);
  SketchObject* length = Make(kTypeDistance, {a, b});
  SketchObject* caption = Caption("<T3xAB >");
  // The length is selected before the caption here, yet the caption's text still comes first in
  // the merged text.
  Select({caption, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* merged = Newest();
  const std::string before = Plain(merged);
  ASSERT_EQ(before, "AB " + ValueText(length, 0));
  const int16_t widthBefore = merged->bounds.right - merged->bounds.left;

  ASSERT_EQ(Drag({b}, 100, 0), 1);
  // 1230 is more than ten times the starting distance of 100, which makes the number longer for
  // the width check after the drag; 160 alone need not.
  for (double x : {160.0, 1230.0}) {
    SCOPED_TRACE(x);
    ASSERT_EQ(MoveTo(x, 0), 1);
    EXPECT_NE(Plain(merged), before);
    EXPECT_EQ(Plain(merged), "AB " + ValueText(length, 0));
  }
  Motion_EndDrag();
  // A longer number widens the box.
  EXPECT_GT(merged->bounds.right - merged->bounds.left, widthBefore);
  // The whole drag, with both its moves, is one undo step.
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(Plain(merged), before);
}

TEST_F(TextMergeTest, TemplateTagsBecomeLiveValuesOfTheObjectsTheyName) {
  SketchObject* o = Point(0, 0);
  SketchObject* first = Make(kTypeDistance, {o, Point(100, 0)});
  SketchObject* second = Make(kTypeDistance, {o, Point(0, 50)});
  // This distance is 50 as well (sides 30 and 40), so its text can't be told from that of the
  // second one. The check of the parents shows which object a tag took.
  SketchObject* unnamed = Make(kTypeDistance, {o, Point(30, 40)});
  struct Case {
    const char* name;
    std::string markup;
    std::vector<SketchObject*> selected;  // after the template
    std::vector<SketchObject*> parents;
    std::string shown;  // by the values' texts, filled below
  };
  const std::string v1 = ValueText(first, 0);
  const std::string v2 = ValueText(second, 0);
  // A tag's object number counts from one but its value number from zero: {1} shows value 0 of the
  // first object and {1.1} shows value 1.
  const std::string c1 = ValueText(first, 1);
  // Tags count the objects selected after the template. In the second case {3} is the third of
  // these, and as the unnamed one is dropped it becomes parent 2. An empty shown text skips the
  // comparison.
  const Case cases[] = {
      {"two tags, a third object unnamed",
       TextRun("=a is {1}, b is {2}."),
       {first, second, unnamed},
       {first, second},
       "a is " + v1 + ", b is " + v2 + "."},
      {"renumbered in list order",
       TextRun("={3} < {1}"),
       {first, unnamed, second},
       {first, second},
       v2 + " < " + v1},
      {"the second value of an object",
       TextRun("={1}: {1.1}!"),
       {first},
       {first},
       v1 + ": " + c1 + "!"},
      {"a tag in a fraction", "<H<T3x=r ></<T3x{1}><T1x2>>>", {first}, {first}, ""},
      {"a fraction of tags alone",
       "<H<T1x=></<T3x{1}><T3x{2}>>>",
       {first, second},
       {first, second},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SketchObject* templ = Caption(c.markup.c_str(), 200, 150);
    Sel_Clear();
    Sel_Add(templ);
    for (SketchObject* s : c.selected) Sel_Add(s);
    ASSERT_EQ(Cmd_MergeText(0), 0);
    SketchObject* merged = Newest();
    EXPECT_EQ(merged->type, kTypeMergedText);
    EXPECT_EQ(Parents(merged), c.parents);
    if (!c.shown.empty()) EXPECT_EQ(Plain(merged), c.shown);
    EXPECT_EQ(Caption_HasCustomTemplate(merged), 1);
    // The template is hidden but no parent; the values stay shown.
    EXPECT_EQ(templ->hiddenState, kHiddenBySystem);
    for (SketchObject* p : c.parents) EXPECT_EQ(p->hiddenState, kHiddenShown);
    EXPECT_EQ(merged->bounds.left, 200);
    SketchObject* source = nullptr;
    // Sources are counted by object, not by tag: {1} and {1.1} together still have one source.
    EXPECT_EQ(Caption_FindSoleValueSource(merged, &source), c.parents.size() == 1 ? 1 : 0);
  }
  // Only a text showing one value has a sole source.
  SketchObject* source = nullptr;
  Sel_Clear();
  Sel_Add(first);
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* single = Newest();
  Sel_Clear();
  Sel_Add(single);
  Sel_Add(Caption("<T1xs>"));
  // A merged text is itself merged with a caption here, and the search goes through the inner text
  // to the distance behind it.
  ASSERT_EQ(Cmd_MergeText(0), 0);
  EXPECT_EQ(Caption_FindSoleValueSource(Newest(), &source), 1);
  EXPECT_EQ(source, first);
  // The fraction's numerator holds the live value.
  SketchObject* fraction = Obj_Parent(first, 0)->next;
  // Looks along the object list for the fraction made in the loop above, known by its leading "r
  // ", the template's "=" having been dropped. The type is tested first so that Plain is asked
  // only of merged texts.
  while (fraction && !(fraction->type == kTypeMergedText && Plain(fraction).find("r ") == 0)) {
    fraction = fraction->next;
  }
  ASSERT_NE(fraction, nullptr);
  EXPECT_NE(Plain(fraction).find(v1), std::string::npos) << Plain(fraction);
  ASSERT_EQ(Drag({Obj_Parent(first, 1)}, 100, 0), 1);
  ASSERT_EQ(MoveTo(250, 0), 1);
  Motion_EndDrag();
  // Without this check the next one could pass on an unchanged value.
  EXPECT_NE(ValueText(first, 0), v1);
  EXPECT_NE(Plain(fraction).find(ValueText(first, 0)), std::string::npos) << Plain(fraction);
}

TEST_F(TextMergeTest, ATextMergedToAPointStaysCentredOnIt) {
  SketchObject* caption = Caption("<T5xlabel>");
  SketchObject* point = Point(300, 200);
  Select({caption, point});
  ASSERT_EQ(Cmd_MergeText(1), 0);
  SketchObject* attached = Newest();
  ASSERT_EQ(attached->type, kTypeCaptionAtPoint);
  // The point becomes the first parent although the caption was selected first.
  EXPECT_EQ(Parents(attached), (std::vector<SketchObject*>{point, caption}));
  EXPECT_EQ(Plain(attached), "label");
  EXPECT_EQ(caption->hiddenState, kHiddenBySystem);
  const auto centre = [&] {
    const ShortRect& r = attached->bounds;
    return std::pair<int32_t, int32_t>{r.left + (r.right - r.left) / 2,
                                       r.top + (r.bottom - r.top) / 2};
  };
  const int16_t width = attached->bounds.right - attached->bounds.left;
  EXPECT_GT(width, 0);
  EXPECT_NEAR(centre().first, 300, 1);
  EXPECT_NEAR(centre().second, 200, 1);
  ASSERT_EQ(Drag({point}, 300, 200), 1);
  ASSERT_EQ(MoveTo(420, 90), 1);
  Motion_EndDrag();
  EXPECT_NEAR(centre().first, 420, 1);
  EXPECT_NEAR(centre().second, 90, 1);
  EXPECT_EQ(attached->bounds.right - attached->bounds.left, width);
  // Undone, the caption is back where it was.
  ASSERT_EQ(Undo_Replay(1), 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_FALSE(Obj_IsInSketch(attached));
  EXPECT_EQ(caption->hiddenState, kHiddenShown);
}

TEST_F(TextMergeTest, EditingAMergedTextAsksWhetherToSplitIt) {
  SketchObject* o = Point(0, 0);
  struct Case {
    const char* name;
    int32_t alert;
  };
  for (const Case& c :
       {Case{"merged", kAlertSplitMergedText}, Case{"template", kAlertSplitTemplateText},
        Case{"at a point", kAlertSplitFromPoint}}) {
    SCOPED_TRACE(c.name);
    for (int32_t answer : {0, 1}) {
      // Each round needs a fresh value and text, since the round before may have left its own
      // merged and hidden.
      SketchObject* length = Make(kTypeDistance, {o, Point(100, 0)});
      SketchObject* text = Caption(c.alert == kAlertSplitTemplateText ? "<T5x=x{1}>" : "<T4xside>");
      if (c.alert == kAlertSplitFromPoint) {
        Select({text, o});
        ASSERT_EQ(Cmd_MergeText(1), 0);
      } else {
        Select({text, length});
        ASSERT_EQ(Cmd_MergeText(0), 0);
      }
      SketchObject* merged = Newest();
      // Emptied so that the count below covers only the question asked by this call.
      host.alerts.clear();
      host.questions.clear();
      host.questionAnswers = {answer};
      Caption_ConfirmSplitText(merged);
      ASSERT_EQ(host.questions.size(), 1u);
      EXPECT_EQ(host.questions[0].code, c.alert);
      EXPECT_EQ(Obj_IsInSketch(merged), answer == 0);
    }
  }
  // Split on a template-made text asks whether its template may go.
  SketchObject* length = Make(kTypeDistance, {o, Point(100, 0)});
  SketchObject* templ = Caption("<T5x=x{1}>");
  Select({templ, length});
  ASSERT_EQ(Cmd_MergeText(0), 0);
  SketchObject* merged = Newest();
  host.questions.clear();
  // Answer 0 refuses: the split returns a non-zero status and the merged text stays.
  host.questionAnswers = {0};
  EXPECT_NE(Caption_SplitSelected(0), 0);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].code, kAlertTemplateLost);
  EXPECT_TRUE(Obj_IsInSketch(merged));
  // Split anyway: the value shows again, the template stays hidden; undoing
  // the split and then the merge shows the template again.
  host.questionAnswers = {1};
  Select({merged});
  ASSERT_EQ(Caption_SplitSelected(0), 0);
  EXPECT_FALSE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({length, templ}), (States{kHiddenShown, kHiddenBySystem}));
  ASSERT_EQ(Undo_Replay(1), 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_FALSE(Obj_IsInSketch(merged));
  EXPECT_EQ(Hidden({length, templ}), (States{kHiddenShown, kHiddenShown}));
}

// The Edit menu's Split/Merge item names and runs the three commands: Merge
// Text over captions and values, Merge Text to Point with Shift over a text
// and a point, Split over a merged text.
TEST_F(TextMergeTest, TheSplitMergeItemRunsMergeTextAndSplit) {
  constexpr int32_t kRowSplitMerge = 25;
  SketchObject* caption = Caption("<T4xside>");
  SketchObject* length = Make(kTypeDistance, {Point(0, 0), Point(100, 0)});
  Select({caption, length});
  Refresh();
  EXPECT_EQ(State(kRowSplitMerge), (RowState{60, kVariantPlain, 1, kExecMergeText, 0}));
  ASSERT_EQ(Run(kRowSplitMerge), 0);
  SketchObject* merged = Newest();
  ASSERT_EQ(merged->type, kTypeMergedText);
  // No new selection is needed: the merge left its result selected, so the same row now offers the
  // split.
  Refresh();
  EXPECT_EQ(State(kRowSplitMerge), (RowState{59, kVariantPlain, 1, kExecSplitMergedText, 0}));
  ASSERT_EQ(Run(kRowSplitMerge), 0);
  EXPECT_FALSE(Obj_IsInSketch(merged));

  SketchObject* point = Point(200, 200);
  Select({caption, point});
  // Shift must be set before the refresh, which works out the row's state. It changes the label
  // and turns the argument from 0 to 1, while the executor stays the same.
  CmdState_SetShiftState(1);
  Refresh();
  EXPECT_EQ(State(kRowSplitMerge), (RowState{61, kVariantPlain, 1, kExecMergeText, 1}));
  ASSERT_EQ(Run(kRowSplitMerge), 0);
  CmdState_SetShiftState(0);
  EXPECT_EQ(Newest()->type, kTypeCaptionAtPoint);
}

}  // namespace
