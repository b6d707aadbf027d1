/*
 * Checks which caption, text, help topic and buttons an alert code leads to. The fake host records
 * what would be shown and plays back prepared answers, so nothing waits for a user. Expected texts
 * are mostly loaded by item number from the alert string group, and a few are spelled out to pin
 * the wording itself. The last test reaches the same recorded alert through the low memory guard.
 */
#include "engine/base/alert.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/mem.h"
#include "engine/start/engine.h"
#include "platform/host.h"
#include "platform/strings.h"
#include "tests/support/fake_host.h"

namespace {

std::string Item(int32_t item) {
  char buffer[1024];
  Win_LoadGroupStringN(kStrAlerts, item, buffer, sizeof buffer);
  return buffer;
}

using AlertTest = HostTest;

TEST_F(AlertTest, EveryCodeOfTheTableShowsItsOwnRow) {
  for (const AlertRow& row : kAlertTable) {
    // Empties the record so that entry 0 belongs to this row.
    host.alerts.clear();
    Alert_Show(row.code, 1);
    ASSERT_EQ(host.alerts.size(), 1u) << row.code;
    const fake::Alert& shown = host.alerts[0];
    EXPECT_EQ(shown.code, row.code);
    EXPECT_EQ(shown.caption, Item(row.titleItem)) << row.code;
    EXPECT_EQ(shown.text, Item(row.messageItem)) << row.code;
    // Two missing strings would compare as equal above, so the texts must also not be empty.
    EXPECT_FALSE(shown.caption.empty()) << row.code;
    EXPECT_FALSE(shown.text.empty()) << row.code;
    EXPECT_EQ(shown.helpTopic, row.helpTopic) << row.code;
    EXPECT_EQ(shown.okButton, row.okButton) << row.code;
  }
}

TEST_F(AlertTest, GreekTextsArriveAsCodePageBytes) {
  Alert_Show(kErrOutOfMemory, 0);
  ASSERT_EQ(host.alerts.size(), 1u);
  // One byte for each of the five letters, where UTF-8 would need two.
  EXPECT_EQ(host.alerts[0].caption, "\xCC\xED\xDE\xEC\xE7");  // Μνήμη
  EXPECT_EQ(fake::Utf8(host.alerts[0].text),
            "Η διαθέσιμη μνήμη δεν επαρκεί για την ολοκλήρωση αυτής της λειτουργίας.");
  EXPECT_EQ(host.alerts[0].allowIdle, 0);

  // Rows with a help topic and an OK button.
  Alert_Show(14, 1);
  // Entry 1, because the first alert of this test is still in the record.
  EXPECT_EQ(host.alerts[1].helpTopic, 46);
  EXPECT_EQ(host.alerts[1].okButton, 1);
}

TEST_F(AlertTest, UnknownCodesShowTheGeneralErrorAndZeroAnd104ShowNothing) {
  Alert_Show(0, 1);
  Alert_Show(kErrReported, 1);
  EXPECT_TRUE(host.alerts.empty());

  for (int32_t code : {999, -5, 101, 402, 2}) {
    host.alerts.clear();
    Alert_Show(code, 1);
    ASSERT_EQ(host.alerts.size(), 1u) << code;
    EXPECT_EQ(fake::Utf8(host.alerts[0].caption), "Σφάλμα") << code;
    EXPECT_EQ(host.alerts[0].text, Item(7)) << code;
    EXPECT_EQ(host.alerts[0].helpTopic, 0);
    EXPECT_EQ(host.alerts[0].okButton, 0);
    // The text is the general one, but the host is still given the code that was asked for.
    EXPECT_EQ(host.alerts[0].code, code);
  }
}

TEST_F(AlertTest, AskUsesTheRowTextsAndAnswersWhatTheUserChose) {
  // Used up in order, one for each question. The second argument of Alert_Ask picks the buttons: 0
  // for Yes/No, 1 for OK/Cancel.
  host.questionAnswers = {1, 0, 1};
  EXPECT_EQ(Alert_Ask(127, 0, 1), 1);  // Yes/No
  EXPECT_EQ(Alert_Ask(405, 1, 0), 0);  // OK/Cancel
  EXPECT_EQ(Alert_Ask(999, 1, 1), 1);  // the general error asks too
  ASSERT_EQ(host.questions.size(), 3u);
  EXPECT_EQ(host.questions[0].buttons, kHostButtonYes | kHostButtonNo);
  EXPECT_EQ(host.questions[0].caption, Item(15));
  EXPECT_EQ(host.questions[0].text, Item(16));
  EXPECT_EQ(host.questions[1].buttons, kHostButtonOk | kHostButtonCancel);
  EXPECT_EQ(fake::Utf8(host.questions[1].caption), "Οι σελίδες έχουν αφαιρεθεί");
  EXPECT_EQ(host.questions[1].allowIdle, 0);
  EXPECT_EQ(host.questions[2].text, Item(7));
}

TEST_F(AlertTest, AskWithoutAQuestionForZeroAnd104) {
  // If a question were asked for code 104, the answer would be 1. The 0 expected there is thus the
  // function's own.
  host.defaultQuestionAnswer = 1;
  EXPECT_EQ(Alert_Ask(0, 1, 1), 1);
  EXPECT_EQ(Alert_Ask(kErrReported, 1, 1), 0);
  EXPECT_TRUE(host.questions.empty());
}

TEST_F(AlertTest, LowMemoryGuardShowsAlert100OnlyWhenMemoryIsLow) {
  Mem_Init();
  EXPECT_EQ(Engine_LowMemoryAlert(), 0);
  EXPECT_TRUE(host.alerts.empty());

  // The reserve is gone and cannot be had again.
  Mem_FreeReserve();
  // With the reserve freed and allocations failing, the guard cannot build it up again and has to
  // report low memory.
  Mem_TestFailCalls(1, -1);
  EXPECT_NE(Engine_LowMemoryAlert(), 0);
  Mem_TestFailReset();
  ASSERT_EQ(host.alerts.size(), 1u);
  EXPECT_EQ(host.alerts[0].code, kErrOutOfMemory);
  EXPECT_EQ(host.alerts[0].allowIdle, 1);
  Mem_FreeReserve();
}

}  // namespace
