// The interaction modes and what ends them, the status-hint service with
// its tool prompts, and the Motion Controller's commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "platform/status_hint.h"
#include "resources/string_groups.h"
#include "tests/interact/cmd_fixture.h"
#include "tests/support/test_editor.h"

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
  // A running random walk of the point.
  static void Walk(SketchObject* point) {
    const double speed = 1.8;
    Motion* m = Motion_Create(point, nullptr, kMotionRandomWalk, kMotionLoop, 1, &speed);
    ASSERT_NE(m, nullptr);
    int32_t newTarget = 0;
    ASSERT_EQ(Motion_Start(m, nullptr, &newTarget), kErrNone);
  }
  // The targets of the current sketch's motions, newest first.
  std::vector<SketchObject*> Moving() const {
    std::vector<SketchObject*> targets;
    for (Motion* m = sketch->redraw.motion.motionHead; m; m = m->next) targets.push_back(m->target);
    return targets;
  }
};

TEST_F(ModeStatusTest, EndingModesKeepsThoseInTheMask) {
  host.cancelledModeMasks.clear();  // the page's activation ended the modes once
  SketchObject* p = Point(10, 10);
  Walk(p);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  Mode_Set(kModeToolInUse | kModeTextEditing);
  sketch->captionEditor = TestEditor_New();  // ending the mode closes it
  Motion_CancelModesExcept(6);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  EXPECT_EQ(sketch->captionEditor, nullptr);
  EXPECT_EQ(Moving(), std::vector<SketchObject*>{p});
  EXPECT_EQ(host.cancelledModeMasks, std::vector<int32_t>{6});
  // With mask 0 everything ends: the motions are stopped.
  Motion_CancelModesExcept(0);
  EXPECT_TRUE(Moving().empty());
  EXPECT_EQ(Mode_Bits(), 0);
}

TEST_F(ModeStatusTest, EndingThePauseResumesTheMotions) {
  Walk(Point(10, 10));
  Motion_TogglePause(0);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun | kModeMotionsPaused);
  Motion_CancelMode(kModeMotionsPaused);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  EXPECT_EQ(sketch->redraw.motion.paused, 0);
  EXPECT_EQ(Moving().size(), 1u);
  Motion_Stop(0);
  // Without motions the pause bit has nothing to resume.
  Mode_Clear(kModeMotionsRun);
  Mode_Set(kModeMotionsPaused);
  Motion_CancelMode(kModeMotionsPaused);
  EXPECT_EQ(Mode_Bits(), kModeMotionsPaused);
}

TEST_F(ModeStatusTest, TheSameToolPromptTwiceRefreshesTheStatusLineOnce) {
  Fmt_ShowToolPrompt(16, kPromptRotateAboutCentre);
  Fmt_ShowToolPrompt(16, kPromptRotateAboutCentre);
  EXPECT_EQ(host.statusRefreshes, std::vector<int32_t>{0});
  const char* text = nullptr;
  EXPECT_EQ(Status_GetHintText(&text), 1);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(fake::Utf8(text), "Κάντε κλικ για περιστροφή γύρω από αυτό το κέντρο");
  EXPECT_EQ(Status_GetHintText(&text), 0);  // no change since: the same text
  EXPECT_EQ(fake::Utf8(text), "Κάντε κλικ για περιστροφή γύρω από αυτό το κέντρο");
  Fmt_ShowToolPrompt(16, kPromptRotateByAngle);
  EXPECT_EQ(host.statusRefreshes.size(), 2u);
  Status_ClearHint(1);
  EXPECT_EQ(host.statusRefreshes.back(), 1);
  EXPECT_EQ(Status_GetHintText(&text), 1);
  EXPECT_EQ(text, nullptr);
  Status_ClearHint(0);  // nothing installed: nothing to refresh
  EXPECT_EQ(host.statusRefreshes.size(), 3u);
}

TEST_F(ModeStatusTest, TheSelectionSummaryIsAStatusHint) {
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
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(50, 0);
  Walk(a);
  Walk(b);
  // With nothing selected every motion stops and its targets are selected.
  Motion_ControllerCommand(kControllerStop);
  EXPECT_TRUE(Moving().empty());
  EXPECT_EQ(Sel_Count(), 2u);
  // With a selection only the motions that move it stop.
  Walk(a);
  Walk(b);
  Select({a});
  Motion_ControllerCommand(kControllerStop);
  EXPECT_EQ(Moving(), std::vector<SketchObject*>{b});
  Motion_TogglePause(0);
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun | kModeMotionsPaused);
  Motion_ControllerCommand(kControllerPlay);  // resumes, then animates the selection
  EXPECT_EQ(Mode_Bits(), kModeMotionsRun);
  EXPECT_EQ(Moving(), (std::vector<SketchObject*>{a, b}));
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
