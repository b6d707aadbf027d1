// The keys of a sketch: the Esc cascade in its order, Delete only when the
// Delete command may run, stepping through the toolbox (pop-out groups,
// wrapping, the custom-tool entry skipped), nudging the selection while an
// arrow is held, the editor taking every key while a caption is edited, and
// Shift+Enter stacking the selected texts into a column.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/graph/obj_create.h"
#include "interact/mode_bits.h"
#include "measure/parameters.h"
#include "tests/engine/kinds/iteration_test_util.h"
#include "tests/interact/mouse_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/rect_compare.h"
#include "tests/support/test_editor.h"
#include "text/markup_leaf.h"

namespace {

using KeysTest = MouseTest;

void ExpectToolbox(int32_t group, int32_t index) {
  int32_t g = 0;
  int32_t i = 0;
  Toolbox_GetSelection(&g, &i);
  EXPECT_EQ(g, group);
  EXPECT_EQ(i, index);
}

TEST_F(KeysTest, EscEndsEditingThenChoosesTheDefaultToolThenDeselectsThenStopsThenErases) {
  SketchObject* p = Point(10, 10);
  Sel_Add(p);
  ChooseTool(kToolCompass);
  sketch->captionEditor = TestEditor_New();  // Esc closes it
  Mode_Set(kModeTextEditing);

  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_EQ(sketch->captionEditor, nullptr);
  EXPECT_EQ(Tool_GetType(), kToolCompass);

  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
  EXPECT_FALSE(Selection().empty());

  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_TRUE(Selection().empty());

  // Running motions are stopped before the traces are erased.
  Mode_Set(kModeMotionsRun);
  host.invalidatedGroups.clear();
  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_EQ(std::find(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 13),
            host.invalidatedGroups.end());
  Mode_Clear(kModeMotionsRun);

  host.invalidatedGroups.clear();
  EXPECT_EQ(Key_HandleAction(kKeyEsc, 0), 1);
  EXPECT_NE(std::find(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 13),
            host.invalidatedGroups.end());
}

TEST_F(KeysTest, DeleteRunsOnlyWhenTheDeleteCommandMay) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(50, 10);
  Segment(a, b);
  EXPECT_EQ(Key_HandleAction(kKeyBackspace, 0), 0);  // nothing selected
  EXPECT_EQ(Objects().size(), 3u);
  Sel_Add(a);
  Mouse_SetTrackingState(kTrackArrowPress);  // a press is being tracked
  EXPECT_EQ(Key_HandleAction(kKeyDelete, 0), 0);
  Mouse_SetTrackingState(kTrackIdle);
  EXPECT_EQ(Key_HandleAction(kKeyDelete, 0), 1);
  EXPECT_EQ(Objects(), std::vector<SketchObject*>{b});  // the segment went with its point
  // Keys the sketch has no use for go on to the window system.
  EXPECT_EQ(Key_HandleAction(kKeyHome, 0), 0);
  EXPECT_EQ(Key_HandleAction(kKeyEnd, 0), 0);
}

TEST_F(KeysTest, ArrowsWithShiftStepThroughTheToolbox) {
  ExpectToolbox(1, 1);  // the translate arrow inside its group
  struct Step {
    int32_t key;
    int32_t group, index;
    int32_t tool;
  };
  const Step steps[] = {
      {kKeyRight, 1, 2, kToolRotate},     // across inside the group
      {kKeyRight, 1, 3, kToolDilate},     //
      {kKeyRight, 1, 1, kToolTranslate},  // wraps
      {kKeyDown, 0, 2, kToolPoint},       // down leaves the group
      {kKeyRight, 0, 2, kToolPoint},      // across the top level: nothing
      {kKeyDown, 0, 3, kToolCompass},     //
      {kKeyUp, 0, 2, kToolPoint},         //
      {kKeyUp, 1, 1, kToolTranslate},     // the group shows its member
      {kKeyUp, 0, 5, kToolText},          // wraps past the custom-tool entry
      {kKeyDown, 1, 1, kToolTranslate},   // and forward past it too
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "key " << s.key << " to " << s.tool);
    EXPECT_EQ(Key_HandleAction(s.key, kKeyModShift), 1);
    ExpectToolbox(s.group, s.index);
    EXPECT_EQ(Tool_GetType(), s.tool);
  }
}

TEST_F(KeysTest, AnArrowNudgesTheSelectionOnePixelAStepInOneDrag) {
  SketchObject* p = Point(10, 10);
  EXPECT_EQ(Key_HandleAction(kKeyRight, 0), 0);  // nothing selected
  Sel_Add(p);
  // A single press moves one pixel.
  EXPECT_EQ(Key_HandleAction(kKeyUp, 0), 1);
  EXPECT_DOUBLE_EQ(X(p), 10);
  EXPECT_DOUBLE_EQ(Y(p), 9);
  EXPECT_EQ(UndoGroups(), 1);
  // Each look at the keys takes 100 ms; held for 800 ms, then let go: the
  // first pixel, 300 ms, the second, 300 ms, the third; one undo group.
  host.onCall = [](const std::string& name) {
    if (name == "Host_ReadArrowKeys") fake::AdvanceClock(100);
  };
  host.arrowKeys.assign(8, {1, 0});
  EXPECT_EQ(Key_HandleAction(kKeyRight, 0), 1);
  host.onCall = nullptr;
  EXPECT_GE(X(p), 12);
  EXPECT_LE(X(p), 13);
  EXPECT_DOUBLE_EQ(Y(p), 9);
  EXPECT_EQ(UndoGroups(), 2);
  ASSERT_EQ(Run(kRowUndo), 1);
  EXPECT_DOUBLE_EQ(X(p), 10);
}

TEST_F(KeysTest, WhileACaptionIsEditedTheEditorTakesEveryKey) {
  TextEditor* editor = TestEditor_New("<T2xab>");
  ASSERT_NE(editor, nullptr);
  sketch->captionEditor = editor;
  Mode_Set(kModeTextEditing);
  EXPECT_EQ(Key_HandleChar('+'), 1);
  EXPECT_EQ(Key_HandleAction(kKeyHome, 0), 1);
  int32_t length = 0;
  const char* text = Markup_GetText(editor->tree, &length);
  EXPECT_EQ(std::string(text ? text : "", static_cast<size_t>(length)), "ab+");
  EXPECT_EQ(editor->selStart, 0);
  EXPECT_EQ(editor->selEnd, 0);
  EXPECT_EQ(Count("Locus_ScaleSampleCount"), 0);
  Motion_CancelMode(kModeTextEditing);  // closes the editor
  EXPECT_EQ(sketch->captionEditor, nullptr);
}

TEST_F(KeysTest, PlusAndMinusReachWhatTheyAdjust) {
  EXPECT_EQ(Key_HandleChar('+'), 0);  // nothing selected
  EXPECT_EQ(Key_HandleChar('a'), 0);
  SketchObject* p = Point(10, 10);
  Sel_Add(p);
  EXPECT_EQ(Key_HandleChar('-'), 0);  // a point is no parameter
  SketchObject* parameter = calc_test::Parameter(kClassParameter, 0, {0, 10, 1, 1, 1, 1, 0});
  ASSERT_NE(parameter, nullptr);
  Sel_Add(parameter);
  EXPECT_EQ(Key_HandleChar('-'), 1);
  EXPECT_EQ(Param_GetValue(parameter), -1);
  // An iteration's image: '+' and '-' step its depth, '!' turns its random
  // positions on.
  SketchObject* image = IterTest_RandomIteration();
  ASSERT_NE(image, nullptr);
  const auto* rule = Obj_KindRecord<IterRuleObject>(Obj_Parent(image, 1));
  Sel_Clear();
  Sel_Add(image);
  EXPECT_EQ(Key_HandleChar('+'), 1);
  EXPECT_EQ(rule->depth, 4u);
  EXPECT_EQ(Key_HandleChar('-'), 1);
  EXPECT_EQ(rule->depth, 3u);
  EXPECT_EQ(Key_HandleChar('!'), 1);
  EXPECT_EQ(rule->randomPositions, 1);
}

// ------------------------------------------------------------ stacking texts

class StackTest : public MouseTest {
 protected:
  // A text object of the kind placed by the user, with its box.
  SketchObject* Text(int32_t kind, int32_t objClass, ShortRect box) {
    SketchObject* o = Object(kind, objClass);
    if (o) o->bounds = box;
    return o;
  }
  // Three texts of different kinds, scattered, selected in order.
  void MakeThree() {
    a = Text(kKindTextBox, kClassText, {40, 30, 140, 50});
    b = Text(kKindMeasurement, kClassValue, {200, 120, 260, 136});
    c = Text(kKindCalculation, kClassValue, {10, 300, 90, 330});
    Sel_Clear();
    for (SketchObject* o : {a, b, c}) Sel_Add(o);
  }
  static ShortRect Box(int l, int t, int r, int bottom) {
    return {static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
            static_cast<int16_t>(bottom)};
  }
  // Presses Shift+Enter; answers how many different places c took on the
  // way (sampled while the animation waits, and at the end).
  int Stack(int32_t* used) {
    std::set<std::pair<int, int>> places;
    host.onCall = [&](const std::string& name) {
      if (name == "Host_Sleep") places.insert({c->bounds.left, c->bounds.top});
    };
    *used = Key_HandleAction(kKeyEnter, kKeyModShift);
    host.onCall = nullptr;
    places.insert({c->bounds.left, c->bounds.top});
    return static_cast<int>(places.size());
  }
  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* c = nullptr;
};

TEST_F(StackTest, TheFirstPressStacksTwoPixelsApartInTenStepsTheSecondOneMoreAtOnce) {
  MakeThree();
  int32_t used = 0;
  const uint64_t start = host.now;
  EXPECT_EQ(Stack(&used), kStackSteps);
  EXPECT_EQ(used, 1);
  EXPECT_GE(host.now - start, kStackAnimationMs * (kStackSteps - 1) / kStackSteps);
  // The first stays; each next keeps its size under the one before.
  EXPECT_EQ(a->bounds, Box(40, 30, 140, 50));
  EXPECT_EQ(b->bounds, Box(40, 52, 100, 68));
  EXPECT_EQ(c->bounds, Box(40, 70, 120, 100));
  EXPECT_EQ(Selection(), (std::vector<SketchObject*>{c, b, a}));  // the first selected first
  EXPECT_EQ(UndoGroups(), 1);
  EXPECT_EQ(NewestItems(),
            (std::vector<uint32_t>{kUndoItemStatesMoves, kUndoItemKindGeometry, kUndoItemSelect}));

  // Stacked already: one pixel more, in one step without waiting.
  const uint64_t second = host.now;
  EXPECT_EQ(Stack(&used), 1);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(host.now, second);
  EXPECT_EQ(b->bounds, Box(40, 53, 100, 69));
  EXPECT_EQ(c->bounds, Box(40, 72, 120, 102));

  // Each press is one undo group.
  ASSERT_EQ(UndoGroups(), 2);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(c->bounds, Box(40, 70, 120, 100));
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_EQ(a->bounds, Box(40, 30, 140, 50));
  EXPECT_EQ(b->bounds, Box(200, 120, 260, 136));
  EXPECT_EQ(c->bounds, Box(10, 300, 90, 330));
}

TEST_F(StackTest, AGapOfTwoHundredOrMoreStartsAgainAtTwoAndEscSkipsToTheEnd) {
  a = Text(kKindButton, kClassButton, {40, 30, 140, 50});
  b = Text(kKindTextBox, kClassText, {40, 250, 100, 266});  // 200 below a, aligned
  c = Text(kKindTextBox, kClassText, {40, 466, 120, 496});
  Sel_Clear();
  for (SketchObject* o : {a, b, c}) Sel_Add(o);
  // Esc arrives while the animation waits after its first steps.
  host.interrupts.assign(60, 0);
  host.interrupts.push_back(kHostInterruptEsc);
  int32_t used = 0;
  const int places = Stack(&used);
  EXPECT_EQ(used, 1);
  EXPECT_GT(places, 1);
  EXPECT_LT(places, kStackSteps);  // Esc jumped to the last step
  EXPECT_EQ(b->bounds, Box(40, 52, 100, 68));
  EXPECT_EQ(c->bounds, Box(40, 70, 120, 100));
}

TEST_F(StackTest, FewerThanTwoTextsAndEnterWithoutShiftAreNotUsed) {
  MakeThree();
  EXPECT_EQ(Key_HandleAction(kKeyEnter, 0), 0);
  SketchObject* p = Point(300, 300);
  Sel_Clear();
  Sel_Add(a);
  Sel_Add(p);  // a point is no text
  EXPECT_EQ(Key_HandleAction(kKeyEnter, kKeyModShift), 0);
  EXPECT_EQ(a->bounds, Box(40, 30, 140, 50));
  EXPECT_EQ(UndoGroups(), 0);
}

TEST_F(StackTest, OutOfMemoryMovesNothing) {
  MakeThree();
  const int64_t failures = ForEachFailingAllocation([] {}, [] { return Key_StackTexts() ? 0 : 1; },
                                                    [&](int32_t) {
                                                      EXPECT_EQ(b->bounds, Box(200, 120, 260, 136));
                                                      EXPECT_EQ(UndoGroups(), 0);
                                                    });
  EXPECT_GT(failures, 0);
  EXPECT_EQ(b->bounds, Box(40, 52, 100, 68));
}

}  // namespace
