// The interaction modes and what ends them, the status-hint service with
// its tool prompts, and the Motion Controller's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pending/motions.h"
#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
#include "platform/status_hint.h"
#include "resources/string_groups.h"
#include "tests/interact/cmd_fixture.h"

namespace {

std::vector<std::string> g_calls;

int32_t Note(const char* name, const void*, int32_t, int32_t answer) {
  g_calls.emplace_back(name);
  return answer;
}

class ModeStatusTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    g_calls.clear();
    StandIn_SetObserver(Note);
  }
  void TearDown() override {
    StandIn_SetObserver(nullptr);
    CommandTest::TearDown();
  }
  TextEditor* editor = reinterpret_cast<TextEditor*>(uintptr_t{0x2000});
};

TEST_F(ModeStatusTest, EndingModesKeepsThoseInTheMask) {
  host.cancelledModeMasks.clear();  // the page's activation ended the modes once
  Mode_Set(kModeToolInUse | kModeMotionsRun | kModeTextEditing);
  sketch->captionEditor = editor;
  Motion_CancelModesExcept(6);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  EXPECT_EQ(sketch->captionEditor, nullptr);
  EXPECT_TRUE(host.motionStops.empty());
  EXPECT_EQ(host.cancelledModeMasks, std::vector<int32_t>{6});
  // With mask 0 everything ends: the motions are stopped.
  Motion_CancelModesExcept(0);
  EXPECT_EQ(host.motionStops, std::vector<int32_t>{0});
}

TEST_F(ModeStatusTest, EndingThePauseResumesTheMotions) {
  Mode_Set(kModeMotionsRun | kModeMotionsPaused);
  Motion_CancelMode(kModeMotionsPaused);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  EXPECT_TRUE(host.motionStops.empty());
  // Without motions the pause bit has nothing to resume.
  Mode_Clear(kModeMotionsRun);
  Mode_Set(kModeMotionsPaused);
  Motion_CancelMode(kModeMotionsPaused);
  EXPECT_EQ(Mode_Bits(), kModeMotionsPaused);
}

TEST_F(ModeStatusTest, TheSameToolPromptTwiceRefreshesTheStatusLineOnce) {
  fake::OverrideString(StrId(16, 31), "Επιλέξτε κέντρο");
  Fmt_ShowToolPrompt(16, 31);
  Fmt_ShowToolPrompt(16, 31);
  EXPECT_EQ(host.statusRefreshes, std::vector<int32_t>{0});
  const char* text = nullptr;
  EXPECT_EQ(Status_GetHintText(&text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(fake::Utf8(text), "Επιλέξτε κέντρο");
  EXPECT_EQ(Status_GetHintText(&text), 0);  // no change since: the same text
  EXPECT_EQ(fake::Utf8(text), "Επιλέξτε κέντρο");
  Fmt_ShowToolPrompt(16, 32);
  EXPECT_EQ(host.statusRefreshes.size(), 2u);
  Status_ClearHint(1);
  EXPECT_EQ(host.statusRefreshes.back(), 1);
  EXPECT_EQ(Status_GetHintText(&text), 1);
  EXPECT_EQ(text, nullptr);
  Status_ClearHint(0);  // nothing installed: nothing to refresh
  EXPECT_EQ(host.statusRefreshes.size(), 3u);
}

TEST_F(ModeStatusTest, TheSelectionSummaryIsAStatusHint) {
  fake::OverrideString(StrId(16, 25), "Έχουν επιλεχθεί: ^B ^A|b");
  fake::OverrideString(StrId(0, 2 * 3 + 1), "Σημεία|σημεία|σημείων");
  Select({Point(0, 0), Point(10, 0)});
  Refresh();
  CmdState_ShowSelectionHint();
  const char* text = nullptr;
  ASSERT_EQ(Status_GetHintText(&text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(fake::Utf8(text), "Έχουν επιλεχθεί: 2 σημεία");
  // Once the selection changed the statistics are not current: no text.
  Sel_Clear();
  CmdState_ShowSelectionHint();
  Status_SetHint(Status_InstalledProvider(), 0);
  char* none = reinterpret_cast<char*>(1);
  CmdState_SelectionStatusText(&none, nullptr);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ModeStatusTest, StopWithNothingSelectedStopsEveryMotion) {
  Motion_ControllerCommand(kControllerStop);
  Select({Point(0, 0)});
  Motion_ControllerCommand(kControllerStop);
  EXPECT_EQ(host.motionStops, (std::vector<int32_t>{1, 2}));
  Mode_Set(kModeMotionsRun | kModeMotionsPaused);
  Motion_ControllerCommand(kControllerPlay);  // resumes, then animates
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  ASSERT_FALSE(g_calls.empty());
  EXPECT_EQ(g_calls.back(), "Cmd_Animate");
  Motion_ControllerCommand(kControllerFaster);
  EXPECT_TRUE(fake::GroupInvalidated(8));
}

TEST_F(ModeStatusTest, TheControllerCommandShowsItAndItsRowFollows) {
  Refresh();
  EXPECT_EQ(State(kRowMotionController), (RowState{154, 0, 1, kExecMotionController, 1}));
  EXPECT_EQ(Run(kRowMotionController), 0);
  EXPECT_TRUE(host.motionControllerVisible);
  // Group 8 was evaluated at once: the row offers to hide it now.
  EXPECT_EQ(State(kRowMotionController), (RowState{155, 0, 1, kExecMotionController, 0}));
}

}  // namespace
