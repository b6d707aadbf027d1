/*
 * Checks that starting the engine is all or nothing: steps are taken in number order, a failure
 * releases the ones already taken in reverse, and shutdown does the same for a full start. The
 * fixture registers an observer that writes a signed line into the shared g_steps vector for each
 * step taken or released, and the tests compare that log and then look at the global state the
 * steps leave behind. Other tests cover preference saving, the exit request, the text script code
 * and the packing of the symbol strings into one buffer.
 */
#include "engine/start/engine.h"
#include "platform/tool_folder.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/pending/stand_in.h"
#include "platform/colors.h"
#include "platform/gdi/metrics.h"
#include "platform/resource.h"
#include "resources/string_groups.h"
#include "tests/support/fake_host.h"

namespace {

std::vector<std::string> g_steps;

// Turns a report into one comparable string: step 1 taken becomes "+1 memory reserve", and
// released becomes "-1 memory reserve". The tests depend on this exact form, with the sign first
// and a space before the name.
void Observe(int32_t step, const char* name, int32_t released) {
  g_steps.push_back((released ? "-" : "+") + std::to_string(step) + " " + name);
}

class EngineStartTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // Tests of running out of memory give the emergency reserve back without
    // an engine; a start's steps must be seen taking it themselves.
    Mem_FreeReserve();
    // The vector is global and outlives a test, so entries of an earlier test would shift every
    // index used below.
    g_steps.clear();
    Engine_TestObserveSteps(Observe);
  }

  // Nothing any start step takes is held.
  void ExpectNothingHeld() {
    EXPECT_FALSE(Mem_HasReserveA());
    EXPECT_FALSE(Mem_HasReserveB());
    EXPECT_EQ(Stream_SlotsExist(), 0);
    EXPECT_EQ(Win_GetColorPalette(), nullptr);
    EXPECT_EQ(Win_ToolFolderScanPending(), 0);
    // The symbols stay readable without a started engine; their texts are then empty, not null.
    EXPECT_STREQ(Engine_GetUiSymbols()->ellipsis, "");
    // 3 is the code reported without a start, and also the fallback for resource data that is not
    // accepted.
    EXPECT_EQ(Engine_TextScriptCode(), 3);
    EXPECT_EQ(Engine_IsStarted(), 0);
  }
};

TEST_F(EngineStartTest, StartTakesEveryStepInOrderAndShutdownReleasesInReverse) {
  ASSERT_EQ(Engine_Start(), 1);
  const int32_t n = Engine_StepCount();
  // Must be an ASSERT, because the lines below index into the vector and would read past its end
  // if steps were missing.
  ASSERT_EQ(static_cast<int32_t>(g_steps.size()), n);
  EXPECT_EQ(g_steps.front(), "+1 memory reserve");
  EXPECT_EQ(g_steps[1], "+2 stream slots");
  // Steps count from 1 and the vector from 0, so index 3 holds step 4. StarvePalette relies on
  // this number too: if a step is added before the symbols, both places change.
  EXPECT_EQ(g_steps[3], "+4 ui symbols");
  EXPECT_EQ(g_steps.back(), "+" + std::to_string(n) + " tool-folder scan");

  EXPECT_TRUE(Mem_HasReserveA() && Mem_HasReserveB());
  EXPECT_EQ(Stream_SlotsExist(), 1);
  ASSERT_NE(Win_GetColorPalette(), nullptr);
  EXPECT_EQ(Win_GetColorPalette()->count, kMenuColorCount);
  EXPECT_EQ(g_Prefs.startCount, 1);
  EXPECT_EQ(Win_ToolFolderScanPending(), 1);
  EXPECT_EQ(Engine_TextScriptCode(), 3);
  EXPECT_TRUE(host.alerts.empty());

  // A second start changes nothing.
  EXPECT_EQ(Engine_Start(), 1);
  // A counter still at 1 shows that the second call returned success without running the steps
  // again.
  EXPECT_EQ(g_Prefs.startCount, 1);

  g_steps.clear();
  Engine_Shutdown();
  ASSERT_EQ(static_cast<int32_t>(g_steps.size()), n);
  // Character 0 is the sign, so this proves that shutdown released steps and took none.
  for (int32_t i = 0; i < n; ++i) EXPECT_EQ(g_steps[i][0], '-');
  EXPECT_EQ(g_steps.front(), "-" + std::to_string(n) + " tool-folder scan");
  EXPECT_EQ(g_steps.back(), "-1 memory reserve");
  ExpectNothingHeld();
}

TEST_F(EngineStartTest, AFailingStepUndoesEveryEarlierStepAndTheNextStartSucceeds) {
  const int32_t n = Engine_StepCount();
  // With failing = 3 the log must read +1, +2, -2, -1. The failing step itself appears with
  // neither sign, and failing = 1 leaves the log empty.
  for (int32_t failing = 1; failing <= n; ++failing) {
    SCOPED_TRACE("failing step " + std::to_string(failing));
    g_steps.clear();
    Engine_TestFailStep(failing);
    EXPECT_EQ(Engine_Start(), 0);
    // Taken 1 .. failing-1, then released failing-1 .. 1.
    std::vector<std::string> expected;
    for (int32_t i = 1; i < failing; ++i) expected.push_back("+" + std::to_string(i));
    for (int32_t i = failing - 1; i >= 1; --i) expected.push_back("-" + std::to_string(i));
    std::vector<std::string> seen;
    // Cuts the name off, so "+4 ui symbols" is compared as "+4" and the expected list needs no
    // step names.
    for (const std::string& s : g_steps) seen.push_back(s.substr(0, s.find(' ')));
    EXPECT_EQ(seen, expected);
    ExpectNothingHeld();

    // Step numbers begin at 1, so 0 makes no step fail. The start that follows shows that the
    // rollback left nothing behind that blocks a new one.
    Engine_TestFailStep(0);
    EXPECT_EQ(Engine_Start(), 1);
    Engine_Shutdown();
    ExpectNothingHeld();
  }
}

TEST_F(EngineStartTest, ABuildTagThatDoesNotMatchStopsTheStartAndFreesSlotsAndReserve) {
  fake::OverrideString(StrId(23, 4), "Win_0599_");
  EXPECT_EQ(Engine_Start(), 0);
  EXPECT_FALSE(Mem_HasReserveA());
  EXPECT_EQ(Stream_SlotsExist(), 0);
  ExpectNothingHeld();

  // A missing tag must stop the start just as a different one does.
  fake::RemoveString(StrId(23, 4));
  EXPECT_EQ(Engine_Start(), 0);
  ExpectNothingHeld();
}

TEST_F(EngineStartTest, WithoutMemoryTheStartFailsAndHoldsNothing) {
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Engine_Start(), 0);
  // Ends the forced failures before anything else runs, since they are not tied to the start call.
  Mem_TestFailReset();
  ExpectNothingHeld();
}

// Out of memory just for the palette, reserve included.
void StarvePalette(int32_t step, const char*, int32_t released) {
  // A step is reported once it has been taken, so the failures begin between step 4 and the next
  // one. The released test matters because shutdown reports step 4 again and would otherwise arm
  // the failures a second time.
  if (step == 4 && !released) Mem_TestFailCalls(1, 3);
}

TEST_F(EngineStartTest, WithoutMemoryForThePaletteTheMenusKeepTheirColours) {
  Engine_TestObserveSteps(StarvePalette);
  // The palette is optional: its allocation fails and the start still reports success.
  EXPECT_EQ(Engine_Start(), 1);
  Mem_TestFailReset();
  EXPECT_EQ(Win_GetColorPalette(), nullptr);
  EXPECT_EQ(Win_MenuColors()[8], Win_Rgb(138, 102, 217));
  Engine_Shutdown();
}

TEST_F(EngineStartTest, QuitWritesThePreferencesAndOtherExitsDoNot) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("trv-prefs-" + std::to_string(getpid()));
  const std::string path = (folder / "prefs.dat").string();
  struct Case {
    bool request;
    int32_t savePreferences;
    bool written;
  };
  // The saving case has to come last. Each round begins by deleting the folder, and the start
  // after the loop needs the file that this case wrote.
  for (const Case& c : {Case{false, 0, false}, Case{true, 0, false}, Case{true, 1, true}}) {
    std::filesystem::remove_all(folder);
    Prefs_SetFilePath(path.c_str());
    ASSERT_EQ(Engine_Start(), 1);
    // The request has to follow the start, because a start drops a pending request.
    if (c.request) Engine_RequestExit(c.savePreferences, 1);
    Engine_Shutdown();
    EXPECT_EQ(std::filesystem::exists(path), c.written) << c.request << c.savePreferences;
    int32_t save, second;
    // Shutdown also uses up the request, so it cannot leak into the next start.
    EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 0);
  }
  // The next start reads what was written: the start counter goes on.
  ASSERT_EQ(Engine_Start(), 1);
  // The saved file holds 1 from the last round; this start reads it and counts on to 2.
  EXPECT_EQ(g_Prefs.startCount, 2);
  Engine_Shutdown();
  Prefs_SetFilePath("");
  std::filesystem::remove_all(folder);
}

// A step taken again reads what it reads again, as the start took it.
TEST_F(EngineStartTest, RetakingAStepTakesItAgainAsTheStartDid) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("trv-retake-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  Prefs_SetFilePath((folder / "prefs.dat").string().c_str());
  EXPECT_EQ(Engine_TestRetakeStep("preferences"), 0);  // not started
  ASSERT_EQ(Engine_Start(), 1);
  EXPECT_EQ(g_Prefs.startCount, 1);
  g_Prefs.startCount = 41;
  g_Prefs.locusSamples = 500;
  ASSERT_EQ(Prefs_SaveFile(), 1);
  // Changed in memory only, after the save. Reading 500 below therefore proves that the step went
  // back to the file.
  g_Prefs.locusSamples = 20;
  // Two entries differ from kMenuColorCount, so the count shows whether the palette was replaced.
  ColorPalette* two = Win_NewPalette(2);
  ASSERT_NE(two, nullptr);
  Win_SetColorPalette(two);

  EXPECT_EQ(Engine_TestRetakeStep("preferences"), 1);
  EXPECT_EQ(g_Prefs.locusSamples, 500);
  // Still 41, not 42: reading the preferences and counting the start are separate steps.
  EXPECT_EQ(g_Prefs.startCount, 41);
  EXPECT_EQ(Engine_TestRetakeStep("start counter"), 1);
  EXPECT_EQ(g_Prefs.startCount, 42);
  EXPECT_EQ(Engine_TestRetakeStep("colour palette"), 1);
  ASSERT_NE(Win_GetColorPalette(), nullptr);
  EXPECT_EQ(Win_GetColorPalette()->count, kMenuColorCount);
  EXPECT_EQ(Engine_TestRetakeStep("no such step"), 0);
  EXPECT_EQ(Engine_TestRetakeStep(nullptr), 0);

  Engine_Shutdown();
  ExpectNothingHeld();
  Prefs_SetFilePath("");
  std::filesystem::remove_all(folder);
}

TEST_F(EngineStartTest, TheExitRequestStaysPendingUntilClearedOrTheEngineStarts) {
  // Neither -1 is a value the request stores, so the 1 and 0 below must have been written by the
  // call.
  int32_t save = -1, second = -1;
  EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 0);
  Engine_RequestExit(1, 0);
  EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 1);
  EXPECT_EQ(save, 1);
  EXPECT_EQ(second, 0);
  // Taking a request does not consume it; the same answer comes back until it is cleared or the
  // engine starts.
  EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 1);
  Engine_ClearExitRequest();
  EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 0);

  Engine_RequestExit(0, 1);
  ASSERT_EQ(Engine_Start(), 1);
  EXPECT_EQ(Engine_TakeExitRequest(&save, &second), 0);
}

TEST_F(EngineStartTest, TheTextScriptCodeComesFromResourceData280) {
  struct Case {
    std::vector<uint8_t> bytes;
    bool present;
    int32_t expected;
  };
  // The data must be exactly two bytes, low byte first: {5, 0} is 5 and {0, 1} is 256. A value
  // such as 8 or 256, a wrong length or missing data gives 3.
  const Case cases[] = {
      {{5, 0}, true, 5}, {{7, 0}, true, 7},    {{8, 0}, true, 3}, {{0, 1}, true, 3},
      {{5}, true, 3},    {{5, 0, 0}, true, 3}, {{}, false, 3},
  };
  for (const Case& c : cases) {
    if (c.present) {
      fake::SetResourceData(kResDataTextScript, c.bytes);
    } else {
      fake::RemoveResourceData(kResDataTextScript);
    }
    // Read straight from the resource before the start; the engine's own copy is checked after it.
    EXPECT_EQ(Host_GetTextScriptCode(), c.expected);
    ASSERT_EQ(Engine_Start(), 1);
    EXPECT_EQ(Engine_TextScriptCode(), c.expected);
    Engine_Shutdown();
  }
}

TEST_F(EngineStartTest, StartFillsThePreferencesWithTheirDefaults) {
  // Left over from earlier work; a dark desktop.
  g_Prefs.resolution = 7;
  // Set before the start, so that the values below can only come from the defaults being filled
  // in.
  g_Prefs.display.colors[3] = 0x123456;
  host.windowColor = Win_Rgb(0, 0, 64);
  ASSERT_EQ(Engine_Start(), 1);
  Preferences screen{};
  Win_GetScreenDpi(&screen);
  EXPECT_EQ(g_Prefs.resolution, screen.resolution);  // the screen's pixels per inch
  EXPECT_EQ(g_Prefs.storedResolution, screen.resolution);
  EXPECT_EQ(g_Prefs.display.colors[3], Win_Rgb(255, 255, 0));
  EXPECT_EQ(g_Prefs.display.colors[7], host.windowColor);  // page background
  EXPECT_EQ(g_Prefs.display.colors[9], Win_Rgb(255, 255, 255));
}

TEST_F(EngineStartTest, TheSymbolStringsAreLoadedAtStart) {
  ASSERT_EQ(Engine_Start(), 1);
  const UiSymbols* s = Engine_GetUiSymbols();
  EXPECT_STREQ(s->rangeSeparator, "...");
  EXPECT_STREQ(s->ellipsis, "...");
  EXPECT_EQ(s->ellipsisLength, 3);
  EXPECT_STREQ(s->pi, "\xF0");  // π in the code page
  EXPECT_EQ(s->piLength, 1);
}

TEST_F(EngineStartTest, OverlongSymbolsStayInsideTheirBuffer) {
  fake::OverrideString(StrId(3, 29), std::string(60, 'x'));
  EXPECT_EQ(Engine_LoadUiSymbols(), 1);
  const UiSymbols* s = Engine_GetUiSymbols();
  // The overlong first text takes the whole buffer less its NUL. The texts after it find no room
  // and come out empty, yet loading still returns 1.
  EXPECT_EQ(std::strlen(s->rangeSeparator), static_cast<size_t>(kUiSymbolBufferSize - 1));
  EXPECT_STREQ(s->ellipsis, "");
  EXPECT_EQ(s->ellipsisLength, 0);
  EXPECT_STREQ(s->pi, "");
}

TEST(EngineSymbolSlot, AdvancesPastTheTextAndItsNulButNeverPastTheRoom) {
  struct Case {
    std::string bytes;
    int32_t room;
    int32_t advance;
  };
  const Case cases[] = {
      {std::string("ab\0cd", 5), 6, 3},  // past "ab" and its NUL
      {std::string("\0xyz", 4), 4, 1},   // an empty text
      {"abcdefgh", 4, 4},                // no NUL inside the room
      {"abcd", 0, 0},                    // no room left
  };
  for (const Case& c : cases) {
    // Eight bytes hold the longest case exactly. "abcdefgh" leaves no NUL in the buffer, so only
    // the room can stop the search there.
    char buffer[8] = {};
    std::memcpy(buffer, c.bytes.data(), c.bytes.size());
    char* cursor = buffer;
    int32_t room = c.room;
    Engine_NextSymbolSlot(&cursor, &room);
    EXPECT_EQ(cursor - buffer, c.advance);
    // What the cursor gains the room loses: for "ab" with room 6, the cursor moves 3 and 3 remain.
    EXPECT_EQ(room, c.room - c.advance);
  }
}

}  // namespace
