/*
 * Checks small platform services, most of them through a fake host that supplies the clock, the
 * Shift state and queued answers, and records the commands, questions, beeps and refreshes it
 * receives. Tests on the host fixture set its fields before a call or read its records afterwards.
 * The number, copying and button-mask tests need no fixture, because their results depend on the
 * arguments alone. Most of the value checks are tables of inputs with the result expected for
 * each.
 */
#include "platform/services.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/model/current_sketch.h"
#include "engine/start/engine.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "tests/support/fake_host.h"

namespace {

using ServicesTest = HostTest;

// Smaller values get more decimals: 1 shows one, 0.5 two, 0.05 three and 0.001 four, so 0.05 to 3
// reads 0.050...3.0. Two zeros give an empty text, and a high end below the low one leaves the low
// value alone.
TEST_F(ServicesTest, FormatRangeGivesEachValueTheDecimalsItNeeds) {
  ASSERT_EQ(Engine_LoadUiSymbols(), 1);  // the range separator
  struct Case {
    double low, high;
    const char* text;
  };
  const Case cases[] = {
      {0, 0, ""},
      {0.5, 0.5, "0.50"},
      {1, 2.5, "1.0...2.5"},
      {0.05, 3, "0.050...3.0"},
      {0.001, 0.1, "0.0010...0.10"},
      {-1, 1, "-1.0000...1.0"},  // negative values take the most decimals
      {0, 10, "0.0...10.0"},
      {7, 7.00005, "7.0"},  // closer than 0.0001: low alone
      {0.00001, 0.00002, "0.0000"},
      {2, 1, "2.0"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(Win_FormatRange(c.low, c.high), c.text) << c.low << " " << c.high;
    // Reads back the text of the latest formatting, so it has to follow the call for the same
    // case.
    EXPECT_STREQ(Win_RangeText(), c.text);
  }
  // Changed only after the table, whose texts expect a decimal point.
  Win_SetDecimalSeparator(',');
  EXPECT_STREQ(Win_FormatRange(1, 2.5), "1,0...2,5");
  // Values too wide for the text are left out rather than overrun it.
  EXPECT_LT(std::strlen(Win_FormatRange(-1e300, 1e300)), 128u);
}

TEST_F(ServicesTest, DeadlinesRunOnTheMillisecondClockAndZeroIsDueAtOnce) {
  host.now = 5'000'000'000ull;  // past what 32 bits can count
  Deadline d = 123;
  // A zero delay stores 0 rather than the current time, overwriting the 123.
  EXPECT_EQ(Win_SetDeadline(&d, 0), 0u);
  EXPECT_EQ(d, 0u);
  EXPECT_EQ(Win_DeadlinePassed(d), 1);

  EXPECT_EQ(Win_SetDeadline(&d, 500), 5'000'000'500ull);
  // One millisecond short of the 500; the next tick makes clock and deadline equal, which already
  // counts as passed.
  fake::AdvanceClock(499);
  EXPECT_EQ(Win_DeadlinePassed(d), 0);
  fake::AdvanceClock(1);
  EXPECT_EQ(Win_DeadlinePassed(d), 1);
  // Without a place to store it the deadline is still returned: the clock stands at 5,000,000,500,
  // plus 1.
  EXPECT_EQ(Win_SetDeadline(nullptr, 1), 5'000'000'501ull);
}

// The two tests are not opposites: an infinity is neither NaN nor finite.
TEST(Services, NanAndFiniteTests) {
  struct Case {
    double value;
    int32_t nan;
    int32_t finite;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0, 1},
      {-0.0, 0, 1},
      {std::numeric_limits<double>::max(), 0, 1},
      {std::numeric_limits<double>::denorm_min(), 0, 1},
      {inf, 0, 0},
      {-inf, 0, 0},
      {std::numeric_limits<double>::quiet_NaN(), 1, 0},
      {-std::numeric_limits<double>::quiet_NaN(), 1, 0},
      {std::numeric_limits<double>::signaling_NaN(), 1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win_IsNaN(&c.value), c.nan) << c.value;
    EXPECT_EQ(Host_IsFinite(c.value), c.finite) << c.value;
  }
}

TEST(Services, CopyDoublesAllowsOverlap) {
  double v[5] = {1, 2, 3, 4, 5};
  // The result is in bytes, four doubles of 8. A plain forward copy would spread the first 1 over
  // the whole array, leaving v[4] at 1 instead of 4.
  EXPECT_EQ(Win_CopyDoubles(v + 1, v, 4), 32u);
  EXPECT_EQ(v[1], 1);
  EXPECT_EQ(v[4], 4);
  EXPECT_EQ(Win_CopyDoubles(v, v, 0), 0u);
}

TEST_F(ServicesTest, FrameCommandsReachTheMainFrame) {
  Win_CmdFileNew();
  Win_CmdFileOpen();
  Win_CmdFileSave(kFileSave);
  Win_CmdFileSave(kFileSaveAs);
  Win_CmdFileSave(kFileExportWebPage);
  Win_CmdFileSave(3);  // no such form
  Win_CmdPrint();
  Win_CmdPrintPreview();
  Win_CmdPrintSetup();
  // Nine calls leave eight commands, in call order, since the unknown save form sends nothing.
  EXPECT_EQ(host.frameCommands,
            (std::vector<uint32_t>{57600, 57601, 57603, 57604, 33902, 57607, 57609, 57606}));

  Win_CmdRedrawViews();
  EXPECT_EQ(fake::CallCount("Host_InvalidateCurrentViews"), 1);
  EXPECT_FALSE(fake::GroupInvalidated(13));  // no active page yet
}

// With OK set, only Cancel still matters; without it, Yes and No must both be present before
// Cancel can add a third button.
TEST(Services, QuestionButtonBitsChooseTheMessageBox) {
  constexpr int32_t ok = kHostButtonOk, cancel = kHostButtonCancel;
  constexpr int32_t yes = kHostButtonYes, no = kHostButtonNo;
  struct Case {
    int32_t buttons;
    int32_t box;
  };
  const Case cases[] = {
      {yes | no, kQuestionBoxYesNo},
      {yes | no | cancel, kQuestionBoxYesNoCancel},
      {ok | cancel, kQuestionBoxOkCancel},
      {ok, kQuestionBoxOk},
      {0, kQuestionBoxOk},
      {ok | yes | no, kQuestionBoxOk},  // OK is looked at first
      {ok | cancel | yes | no, kQuestionBoxOkCancel},
      {yes, kQuestionBoxOk},  // Yes without No is no question
      {no | cancel, kQuestionBoxOk},
      {cancel, kQuestionBoxOk},
  };
  for (const Case& c : cases) EXPECT_EQ(Win_QuestionBoxKind(c.buttons), c.box) << c.buttons;
}

TEST_F(ServicesTest, GroupCaptionQuestionsLoadTheirCaption) {
  host.questionAnswers = {1};
  EXPECT_EQ(Host_AskWithGroupCaption(kStrAlerts, 124, "?", kHostButtonYes | kHostButtonNo, 1), 1);
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(fake::Utf8(host.questions[0].caption), "Προειδοποίηση για τη διαδικασία βήμα-βήμα");
  EXPECT_EQ(host.questions[0].buttons, 12);
}

TEST_F(ServicesTest, OneLineServicesGoThroughTheHost) {
  host.shiftDown = true;
  EXPECT_EQ(Win_IsShiftDown(), 1);
  Win_Beep();
  EXPECT_EQ(host.beeps, 1);
  Win_RefreshMotionControl(5);
  EXPECT_EQ(host.motionControlRefreshes, (std::vector<int32_t>{5}));
  EXPECT_EQ(Win_IsTabletPC(), 0);
  Win_NoOp();
  // Starts from a mode other than the default, so that the reset has something to undo.
  std::fesetround(FE_UPWARD);
  Win_ResetFpuControlWord();
  EXPECT_EQ(std::fegetround(), FE_TONEAREST);
}

}  // namespace
