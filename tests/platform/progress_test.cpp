/*
 * Runs the progress display of long operations against a fake host whose clock the tests move by
 * hand. Beginning an operation yields a state that is passed to each step and to the end call. The
 * steps decide from the elapsed time what to show: nothing below 500 ms, then a hint with a wait
 * cursor, and from 1000 ms a window. A step answers 1 to go on and 0 once the user has cancelled.
 */
#include "platform/progress.h"

#include <gtest/gtest.h>

#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/status_hint.h"
#include "tests/support/fake_host.h"

namespace {

class ProgressTest : public HostTest {
 protected:
  ProgressState* Begin(uint32_t message, int32_t range, int32_t cancellable) {
    ProgressState* state = nullptr;
    EXPECT_EQ(Win_BeginProgress(message, range, cancellable, &state), 1);
    return state;
  }
  static bool HintShown() { return Status_InstalledProvider() != nullptr; }
};

// The last step comes at 499 ms, one short of the limit. As no window was opened, the end call
// must not ask the host to close one.
TEST_F(ProgressTest, AnOperationShorterThanHalfASecondShowsNothing) {
  host.now = 10000;
  ProgressState* p = Begin(kProgressSaving, 100, 0);
  for (uint64_t t : {0, 200, 499}) {
    host.now = 10000 + t;
    EXPECT_EQ(Win_StepProgress(static_cast<int32_t>(t), p), 1);
  }
  Win_EndProgress(p);
  EXPECT_TRUE(host.cursorShapes.empty());
  EXPECT_FALSE(HintShown());
  EXPECT_TRUE(host.progressWindows.empty());
  EXPECT_EQ(fake::CallCount("Host_EndProgress"), 0);
  EXPECT_EQ(Win_ProgressBusy(), 0);
}

TEST_F(ProgressTest, HintAndWaitCursorFromHalfASecondWindowFromOneSecond) {
  ProgressState* p = Begin(kProgressOpening, 50, 1);
  fake::AdvanceClock(500);
  EXPECT_EQ(Win_StepProgress(1, p), 1);
  EXPECT_EQ(Win_ProgressBusy(), 1);
  EXPECT_EQ(host.cursorShapes, (std::vector<int32_t>{kHostCursorWait}));
  const HintProvider* provider = Status_InstalledProvider();
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(provider->key, kProgressOpening);
  char* hint = nullptr;
  // The provider hands over a newly allocated string, which the caller has to free with Mem_Free.
  provider->text(&hint, provider);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(fake::Utf8(hint), "Εκτελείται άνοιγμα αρχείου...");
  Mem_Free(hint);
  EXPECT_TRUE(host.progressWindows.empty());

  // At one second the window opens; its bar is set from the next step on.
  fake::AdvanceClock(500);
  EXPECT_EQ(Win_StepProgress(2, p), 1);
  ASSERT_EQ(host.progressWindows.size(), 1u);
  const HostProgressWindow* w = host.progressWindows[0].get();
  EXPECT_EQ(fake::Utf8(w->message), "Εκτελείται άνοιγμα αρχείου...");
  EXPECT_EQ(w->range, 50);
  EXPECT_EQ(w->cancellable, 1);
  EXPECT_TRUE(w->positions.empty());
  // Once the window is open it takes over from the wait cursor: the busy state ends and the arrow
  // returns.
  EXPECT_EQ(Win_ProgressBusy(), 0);
  EXPECT_EQ(host.cursorShapes.back(), kHostCursorArrow);

  fake::AdvanceClock(10);
  EXPECT_EQ(Win_StepProgress(3, p), 1);
  EXPECT_EQ(w->positions, (std::vector<int32_t>{3}));

  Win_EndProgress(p);
  // The fake host keeps the record of a closed window, so w can still be read after the operation
  // has ended.
  EXPECT_FALSE(w->open);
  EXPECT_FALSE(HintShown());
  EXPECT_EQ(Win_ProgressBusy(), 0);
}

// A failed window does not stop the operation: each step still answers 1.
TEST_F(ProgressTest, AWindowThatCannotBeMadeIsTriedAgainAtEveryStep) {
  host.progressWindowOpens = false;
  ProgressState* p = Begin(kProgressCopyingPage, 0, 0);
  fake::AdvanceClock(1500);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Win_StepProgress(i, p), 1);
  EXPECT_EQ(fake::CallCount("Host_BeginProgress"), 3);
  Win_EndProgress(p);
  EXPECT_EQ(fake::CallCount("Host_EndProgress"), 0);
}

// After a cancel the answer stays 0 for the rest of the operation, so a caller that misses one
// check is stopped at the next.
TEST_F(ProgressTest, CancelStopsTheOperationAtItsNextCheck) {
  host.cancelAtProgressStep = 2;
  ProgressState* p = Begin(kProgressDeriving, 10, 1);
  fake::AdvanceClock(1000);
  EXPECT_EQ(Win_StepProgress(0, p), 1);  // opens the window
  EXPECT_EQ(Win_StepProgress(1, p), 1);
  EXPECT_EQ(Win_StepProgress(2, p), 0);  // Cancel pressed while the step pumped
  EXPECT_EQ(Win_StepProgress(3, p), 0);
  Win_EndProgress(p);
  // The next operation starts wanted again.
  p = Begin(kProgressDeriving, 10, 1);
  EXPECT_EQ(Win_StepProgress(0, p), 1);
  Win_EndProgress(p);
}

TEST_F(ProgressTest, WithoutMemoryForTheRecordTheOperationGoesOnUnseen) {
  Mem_TestFailCalls(1, -1);
  // Starts as a non-null value, so the later check shows that a failed begin clears the pointer.
  // Stepping and ending must then accept null.
  ProgressState* p = reinterpret_cast<ProgressState*>(1);
  EXPECT_EQ(Win_BeginProgress(kProgressSaving, 0, 0, &p), 0);
  Mem_TestFailReset();
  EXPECT_EQ(p, nullptr);
  fake::AdvanceClock(5000);
  EXPECT_EQ(Win_StepProgress(1, p), 1);
  Win_EndProgress(p);
  EXPECT_TRUE(host.progressWindows.empty());
}

}  // namespace
