// The text editor driven by scripted keys, typing and mouse presses over a
// tree laid out with the port of fixed metrics (12 px: advance 6, ascent 10).
#include "text/text_editor.h"

#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"
#include "text/markup_edit.h"
#include "text/markup_format.h"

namespace {

enum Op {
  kType,    // text
  kKey,     // a key, arg; shift in arg2
  kClick,   // a quick click at (arg, arg2)
  kDrag,    // a press at (arg, 5) dragged to (arg2, 5)
  kSelect,  // the selection [arg, arg2)
  kBold,    // bold on the selection or the next typing
  kRed,     // red the same way
  kWait,    // the clock moves arg ms
  kUndo,    // arg 1 undo, 0 redo
};

// The defaults let a script name only what it needs: a key without a third value is pressed
// without shift, and only typing uses the text.
struct Step {
  Op op;
  int32_t arg = 0;
  int32_t arg2 = 0;
  const char* text = "";
};

// The expected tree and selection are compared once, after the last step, so the states in between
// are not checked.
struct Script {
  const char* name;
  std::vector<Step> steps;
  const char* tree;
  int32_t start;
  int32_t end;
};

class TextEditorTest : public MarkupTest {
 protected:
  void SetUp() override {
    MarkupTest::SetUp();
    // The editor works on this tree directly and may put another root in its place, so ownership
    // leaves the smart pointer and the start root is not used again.
    root_ = Read("<0>").release();
    const DrawPort port = Port();
    const ShortRect frame{0, 0, 300, 40};
    editor_ = TextEd_Create(root_, &port, &frame, kEdSelectStart, nullptr, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    // The current root must be read before the editor is destroyed. With 0 as the last argument
    // the editor leaves the tree behind, and it is freed here.
    MarkupNode* tree = editor_->tree;
    TextEd_Destroy(editor_, 0);
    Markup_Destroy(tree);
    MarkupTest::TearDown();
  }

  void Run(const Step& step) {
    switch (step.op) {
      case kType:
        TextEd_InsertText(editor_, step.text, static_cast<int32_t>(std::string(step.text).size()));
        break;
      case kKey:
        TextEd_HandleKey(editor_, step.arg, step.arg2);
        break;
      case kClick:
        TextEd_TrackMouse(
            editor_, ShortPoint{static_cast<int16_t>(step.arg), static_cast<int16_t>(step.arg2)},
            0);
        break;
      case kDrag:
        TextEd_TrackMouse(editor_, ShortPoint{static_cast<int16_t>(step.arg), 5}, 0);
        // The drag passes through the midpoint, so the selection is extended in two moves. From 6
        // to 24 the stop between is at 15.
        TextEd_DragTo(editor_, ShortPoint{static_cast<int16_t>((step.arg + step.arg2) / 2), 5});
        TextEd_DragTo(editor_, ShortPoint{static_cast<int16_t>(step.arg2), 5});
        break;
      case kSelect:
        TextEd_SetSelection(editor_, step.arg, step.arg2);
        break;
      case kBold: {
        // The style starts out all zero, and fields left at zero change nothing, so only the
        // weight is applied.
        TextStyle style{};
        style.bold = kStyleOn;
        TextEd_ApplyStyle(editor_, &style);
        break;
      }
      case kRed: {
        TextStyle style{};
        style.red = 256;
        style.green = 1;
        style.blue = 1;
        TextEd_ApplyStyle(editor_, &style);
        break;
      }
      case kWait:
        // Clicks are timed by the fake clock, so double clicks depend on this step alone and not
        // on how fast the test runs.
        fake::AdvanceClock(static_cast<uint64_t>(step.arg));
        break;
      case kUndo:
        TextEd_UndoRedo(editor_, step.arg);
        break;
    }
  }

  std::string Form() {
    // Writing the form uses up the tree it is given, so the editor's own tree is cloned first.
    MarkupNode* copy = Markup_Clone(editor_->tree);
    return Markup_TakeForm(copy);
  }

  MarkupNode* root_ = nullptr;
  TextEditor* editor_ = nullptr;
};

TEST_F(TextEditorTest, ScriptedSequences) {
  // Selections count caret positions. After a and a new fraction, the letter ends at 1, the
  // numerator's placeholder covers 2 to 3 and the denominator's 4 to 5. Mouse positions go to the
  // nearest gap between letters 6 pixels wide: x = 20 gives 3 and x = 25 gives 4. A second click
  // makes a double click at 3 pixels and 100 ms, but not at 5 pixels or after 600 ms.
  const std::vector<Script> scripts = {
      {"typing", {{kType, 0, 0, "abc"}}, "<T3xabc>", 3, 3},
      {"moving by character",
       {{kType, 0, 0, "abcd"}, {kKey, kEdKeyLeft}, {kKey, kEdKeyLeft}, {kType, 0, 0, "X"}},
       "<T5xabXcd>",
       3,
       3},
      {"shift past the anchor swaps the ends",
       {{kType, 0, 0, "abcd"},
        {kKey, kEdKeyLeft},
        {kKey, kEdKeyLeft},
        {kKey, kEdKeyRight, 1},
        {kKey, kEdKeyLeft, 1},
        {kKey, kEdKeyLeft, 1}},
       "<T4xabcd>",
       1,
       2},
      {"home and end, backspace at 0 and delete at the end do nothing",
       {{kType, 0, 0, "ab"},
        {kKey, kEdKeyDelete},
        {kKey, kEdKeyHome},
        {kKey, kEdKeyBackspace},
        {kKey, kEdKeyEnd, 1}},
       "<T2xab>",
       0,
       2},
      {"a double click selects the word",
       {{kType, 0, 0, "ab cd"}, {kClick, 20, 5}, {kWait, 100}, {kClick, 23, 5}},
       "<T5xab cd>",
       3,
       5},
      {"clicks 5 pixels apart only move the caret",
       {{kType, 0, 0, "ab cd"}, {kClick, 20, 5}, {kWait, 100}, {kClick, 25, 5}},
       "<T5xab cd>",
       4,
       4},
      {"a late second click only moves the caret",
       {{kType, 0, 0, "ab cd"}, {kClick, 20, 5}, {kWait, 600}, {kClick, 20, 5}},
       "<T5xab cd>",
       3,
       3},
      {"dragging selects", {{kType, 0, 0, "abcdef"}, {kDrag, 6, 24}}, "<T6xabcdef>", 1, 4},
      {"dragging back past the press",
       {{kType, 0, 0, "abcdef"}, {kDrag, 24, 6}},
       "<T6xabcdef>",
       1,
       4},
      {"a fraction at the caret selects the numerator's placeholder",
       {{kType, 0, 0, "a"}, {kKey, kEdKeyFraction}},
       "<H<T1xa></<T1x?><T1x?>>>",
       2,
       3},
      {"typing replaces the placeholder",
       {{kType, 0, 0, "a"}, {kKey, kEdKeyFraction}, {kType, 0, 0, "1"}},
       "<H<T1xa></<T1x1><T1x?>>>",
       3,
       3},
      {"typing beside a placeholder the caret moved to replaces it",
       {{kType, 0, 0, "a"},
        {kKey, kEdKeyFraction},
        {kType, 0, 0, "1"},
        {kKey, kEdKeyDown},
        {kType, 0, 0, "2"}},
       "<H<T1xa></<T1x1><T1x2>>>",
       5,
       5},
      {"a typed question mark is text, not a placeholder",
       {{kType, 0, 0, "a"},
        {kKey, kEdKeyFraction},
        {kType, 0, 0, "?"},
        {kKey, kEdKeyLeft},
        {kType, 0, 0, "x"}},
       "<H<T1xa></<T2xx?><T1x?>>>",
       3,
       3},
      {"a fraction over a selection takes it as numerator",
       {{kType, 0, 0, "ab"}, {kKey, kEdKeySelectAll}, {kKey, kEdKeyFraction}},
       "</<T2xab><T1x?>>",
       4,
       5},
      {"a root at the caret",
       {{kType, 0, 0, "x"}, {kKey, kEdKeyRadical}},
       "<H<T1xx><R<T1x?>>>",
       2,
       3},
      {"deleting across the bar dissolves the fraction",
       {{kType, 0, 0, "a"},
        {kKey, kEdKeyFraction},
        {kType, 0, 0, "1"},
        {kSelect, 2, 5},
        {kKey, kEdKeyBackspace}},
       "<T1xa>",
       1,
       1},
      {"styling a range",
       {{kType, 0, 0, "ab cd"}, {kSelect, 3, 5}, {kBold}},
       "<H<T3xab ><SW2<T2xcd>>>",
       3,
       5},
      {"the pending style goes to the next typing",
       {{kType, 0, 0, "ab"}, {kBold}, {kType, 0, 0, "c"}},
       "<H<T2xab><SW2<T1xc>>>",
       3,
       3},
      {"typing and Enter are undone at once",
       {{kType, 0, 0, "ab"}, {kKey, kEdKeyEnter}, {kUndo, 1}},
       "<0>",
       0,
       0},
      {"a letter after Enter is a step of its own",
       {{kType, 0, 0, "ab"}, {kKey, kEdKeyEnter}, {kType, 0, 0, "c"}, {kUndo, 1}},
       "<VL<T2xab><0>>",
       3,
       3},
      {"redo brings the letter back",
       {{kType, 0, 0, "ab"}, {kKey, kEdKeyEnter}, {kType, 0, 0, "c"}, {kUndo, 1}, {kUndo, 0}},
       "<VL<T2xab><T1xc>>",
       4,
       4},
      {"typed lines become paragraph lines",
       {{kType, 0, 0, "ab\r\ncd"}},
       "<VL<T2xab><T2xcd>>",
       5,
       5},
  };
  for (const Script& script : scripts) {
    SCOPED_TRACE(script.name);
    // The fixture is already set up when the test begins, so each script first takes that editor
    // down and then starts with an empty tree. The last one is left for the framework to take
    // down.
    TearDown();
    SetUp();
    for (const Step& step : script.steps) Run(step);
    EXPECT_EQ(Form(), script.tree);
    EXPECT_EQ(editor_->selStart, script.start);
    EXPECT_EQ(editor_->selEnd, script.end);
  }
}

TEST_F(TextEditorTest, UndoAvailability) {
  // Here 0 asks about undo and 1 about redo, while TextEd_UndoRedo takes 1 for undo and 0 for
  // redo. The two flags must not be passed on from one call to the other.
  EXPECT_EQ(TextEd_CanUndo(editor_, 0), 0);
  TextEd_InsertText(editor_, "ab", 2);
  TextEd_HandleKey(editor_, kEdKeyEnter, 0);
  TextEd_InsertText(editor_, "c", 1);
  EXPECT_EQ(TextEd_CanUndo(editor_, 0), 1);
  TextEd_UndoRedo(editor_, 1);
  // Only one step back is kept. The letter was a step of its own, so once it is undone the earlier
  // typing and Enter can no longer be undone.
  EXPECT_EQ(TextEd_CanUndo(editor_, 0), 0);
  EXPECT_EQ(TextEd_CanUndo(editor_, 1), 1);
  // A new edit after the undo drops the redo.
  TextEd_InsertText(editor_, "d", 1);
  EXPECT_EQ(TextEd_CanUndo(editor_, 1), 0);
}

TEST_F(TextEditorTest, ClipboardInTheProgramAndAsPlainText) {
  TextEd_InsertText(editor_, "ab cd", 5);
  TextEd_SetSelection(editor_, 3, 5);
  TextStyle bold{};
  bold.bold = kStyleOn;
  TextEd_ApplyStyle(editor_, &bold);
  TextEd_SetSelection(editor_, 1, 5);
  char* markup = nullptr;
  char* plain = nullptr;
  size_t markupLength = 0;
  size_t plainLength = 0;
  // Both buffers belong to the caller and are freed with Mem_Free. The markup keeps the bold run,
  // while the plain text has only the characters.
  TextEd_CopySelection(editor_, &markup, &markupLength, &plain, &plainLength);
  ASSERT_NE(markup, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::string(markup, markupLength), "<H<T2xb ><SW2<T2xcd>>>");
  EXPECT_EQ(std::string(plain, plainLength), "b cd");
  EXPECT_EQ(Form(), "<H<T3xab ><SW2<T2xcd>>>");  // copying changes nothing
  Mem_Free(markup);
  Mem_Free(plain);
  // The cut writes new buffers into the same pointers, which is why the copied ones were freed
  // just before.
  TextEd_CutSelection(editor_, &markup, &markupLength, &plain, &plainLength);
  EXPECT_EQ(Form(), "<T1xa>");
  // The cut markup pasted back restores the styled text.
  const std::string cut(markup, markupLength);
  Mem_Free(markup);
  Mem_Free(plain);
  // The last argument says whether the bytes are markup, 1, or plain text, 0. The cut left the
  // caret after a, so the styled text returns to its old place.
  ASSERT_EQ(TextEd_Paste(editor_, cut.data(), cut.size(), 1), 1);
  EXPECT_EQ(Form(), "<H<T3xab ><SW2<T2xcd>>>");
  // Plain text with CR LF line ends: a line each; what is typed after the
  // bold run joins it.
  TextEd_HandleKey(editor_, kEdKeyEnd, 0);
  ASSERT_EQ(TextEd_Paste(editor_, "x\r\ny", 4, 0), 1);
  EXPECT_EQ(Form(), "<VL<H<T3xab ><SW2<T3xcdx>>><T1xy>>");
  // Markup that does not parse beeps and changes nothing.
  const int32_t beeps = fake::Fake().beeps;
  // The text run announces nine characters and none follow, so reading fails. The paste returns 0,
  // and the beep is seen by comparing the counter with its earlier value.
  EXPECT_EQ(TextEd_Paste(editor_, "<T9x", 4, 1), 0);
  EXPECT_GT(fake::Fake().beeps, beeps);
}

// With the flag set, each line break starts a new line and an empty line becomes an empty slot.
// Without it each break becomes a space, so a, two breaks and b give four characters. CR LF counts
// as one break, and breaks at the end add no lines.
TEST_F(TextEditorTest, PlainTextToTree) {
  struct Case {
    const char* text;
    int32_t paragraphs;
    const char* tree;
  };
  const std::vector<Case> cases = {
      {"ab", 1, "<T2xab>"},
      {"a\n\nb", 1, "<VL<T1xa><0><T1xb>>"},
      {"a\n\nb", 0, "<T4xa  b>"},
      {"a\r\nb\n\r", 1, "<VL<T1xa><T1xb>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    MarkupNode* tree = TextEd_PlainTextToTree(c.text, std::string(c.text).size(), c.paragraphs);
    EXPECT_EQ(Markup_TakeForm(tree), c.tree);
  }
}

}  // namespace
