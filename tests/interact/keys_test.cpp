// The keys of a sketch: the Esc cascade in its order, Delete only when the
// Delete command may run, stepping through the toolbox (pop-out groups,
// wrapping, the custom-tool entry skipped), nudging the selection while an
// arrow is held, and the editor taking every key while a caption is edited.
#include <gtest/gtest.h>

#include "interact/mode_bits.h"
#include "tests/interact/mouse_fixture.h"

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
  auto* editor = reinterpret_cast<TextEditor*>(uintptr_t{0x40});
  sketch->captionEditor = editor;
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
  sketch->captionEditor = reinterpret_cast<TextEditor*>(uintptr_t{0x40});
  Mode_Set(kModeTextEditing);
  EXPECT_EQ(Key_HandleChar('+'), 1);
  EXPECT_EQ(Key_HandleAction(kKeyHome, 0), 1);
  EXPECT_EQ(Count("TextEd_InsertText"), 1);
  EXPECT_EQ(Count("TextEd_HandleKey"), 1);
  EXPECT_EQ(Count("Locus_ScaleSampleCount"), 0);
  Motion_CancelMode(kModeTextEditing);
}

TEST_F(KeysTest, PlusAndMinusReachWhatTheyAdjust) {
  EXPECT_EQ(Key_HandleChar('+'), 0);  // nothing selected
  EXPECT_EQ(Key_HandleChar('a'), 0);
  SketchObject* p = Point(10, 10);
  Sel_Add(p);
  answers["Param_IsParameter"] = 1;
  EXPECT_EQ(Key_HandleChar('-'), 1);
  ASSERT_EQ(Count("Param_StepSelected"), 1);
  EXPECT_EQ(calls.back().value, 0);
  answers["Iter_AdjustSelected"] = 1;
  EXPECT_EQ(Key_HandleChar('!'), 1);
}

}  // namespace
