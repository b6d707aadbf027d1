// Tool lists of documents: growing by five entries, removing and swapping
// with the current tool following, names of unnamed and unavailable tools,
// users, flags and the uniqueness of names.
#include <gtest/gtest.h>

#include <string>

#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Drives one tool list, empty at the start of each test, through the Script_ calls that edit its
// entries and the ToolSel_ calls that track the current tool. The current tool is kept as a list
// and an index, so removing or swapping entries has to move that index with the tool. It also
// counts as a user of its entry, in the same counter that acquiring and releasing a tool change.
class ToolListTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    list = Script_NewToolList(0, nullptr);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    Script_FreeToolList(list);
    HostTest::TearDown();
  }
  // Appends a tool named `name` (null: unnamed).
  void Add(const char* name) {
    Sketch* tool = Sketch_Create(0, nullptr);
    ASSERT_NE(tool, nullptr);
    if (name) ASSERT_EQ(Sketch_SetName(tool, name), 0);
    const ToolListEntry entry = {tool, 0, 0, 0};
    ASSERT_EQ(Script_AddTool(&list, &entry, 7), 1);
  }
  std::string Name(int32_t n) {
    char buffer[256];
    Script_GetToolName(list, n, buffer, sizeof buffer);
    return fake::Utf8(buffer);
  }
  ToolList* list = nullptr;
};

TEST_F(ToolListTest, TheSixthToolGrowsTheListToTen) {
  for (int i = 0; i < 5; ++i) Add(nullptr);
  EXPECT_EQ(list->capacity, 5);
  Add(nullptr);
  EXPECT_EQ(list->capacity, 10);
  EXPECT_EQ(Script_ToolCount(list), 6);
  // The third argument of Script_AddTool, 7 in Add, ends up in the value field of the new entry.
  EXPECT_EQ(list->entries[5].value, 7);
}

TEST_F(ToolListTest, NamesOfNamedUnnamedAndUnavailableTools) {
  const std::string middle = fake::Cp1253("Μέσο");
  Add(middle.c_str());
  Add(nullptr);
  // An entry without a sketch still takes a place in the list. It has a placeholder for a name and
  // cannot be acquired: the attempt gives 204 and not 0.
  const ToolListEntry missing = {nullptr, 0, 0, 0};
  ASSERT_EQ(Script_AddTool(&list, &missing, 0), 1);
  EXPECT_EQ(Name(0), "Μέσο");
  EXPECT_EQ(Name(1), "κατασκευής");
  EXPECT_EQ(Name(2), "(Μη διαθέσιμο)");
  char cut[3];
  // A name cut to fit still returns 1; 0 is kept for the entry whose tool is unavailable.
  EXPECT_EQ(Script_GetToolName(list, 0, cut, sizeof cut), 1);
  EXPECT_EQ(std::string(cut).size(), 2u);  // at most size - 1 characters
  EXPECT_EQ(Script_GetToolName(list, 2, cut, sizeof cut), 0);
  Sketch* tool = nullptr;
  EXPECT_EQ(Script_AcquireTool(list, 2, &tool), 204);
  EXPECT_EQ(Script_AcquireTool(list, 0, &tool), 0);
  EXPECT_EQ(list->entries[0].users, 1);
  Script_ReleaseTool(list, 0);
  EXPECT_EQ(list->entries[0].users, 0);
  EXPECT_EQ(ToolSel_IsToolNameUnique(list, middle.c_str()), 0);
  EXPECT_EQ(ToolSel_IsToolNameUnique(list, fake::Cp1253("μέσο").c_str()), 1);  // with case
}

TEST_F(ToolListTest, TheCurrentToolFollowsRemovalsAndSwaps) {
  Add("a");
  Add("b");
  Add("c");
  ASSERT_EQ(ToolSel_SetCurrentTool(list, 2), 0);
  EXPECT_EQ(list->entries[2].users, 1);
  Script_RemoveTool(list, 0, 1);
  ToolList* current = nullptr;
  int32_t index = -1;
  ASSERT_EQ(ToolSel_GetCurrentTool(&current, &index), 1);
  // The current tool was at index 2, and removing entry 0 moves it down to 1. The swap then brings
  // it to 0, still the tool named "c".
  EXPECT_EQ(index, 1);
  EXPECT_EQ(Name(0), "b");
  Script_SwapTools(list, 0, 1);
  ToolSel_GetCurrentTool(&current, &index);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(Name(0), "c");
  Script_SetToolFlags(list, 0, kToolChanged | kToolChangedLabels);
  Script_ClearToolFlags(list, 0, kToolChanged);
  EXPECT_EQ(Script_TestToolFlags(list, 0, kToolChanged), 0);
  EXPECT_EQ(Script_TestToolFlags(list, 0, kToolChangedLabels), 1);
  Script_RemoveTool(list, 0, 1);
  // Removing the current tool leaves none selected. Both outputs may be null when only the answer
  // matters.
  EXPECT_EQ(ToolSel_GetCurrentTool(nullptr, nullptr), 0);
  // Starts at 1, so the 0 checked below must have been written by the call.
  int32_t was = 1;
  ToolSel_ReleaseForList(list, &was);
  EXPECT_EQ(was, 0);
}

TEST_F(ToolListTest, OutOfMemoryAddsNothing) {
  // Fills the capacity of 5, so that the next tool needs the list to grow.
  for (int i = 0; i < 5; ++i) Add(nullptr);
  Sketch* tool = Sketch_Create(0, nullptr);
  const ToolListEntry entry = {tool, 0, 0, 0};
  ToolListAddRecord record = {list, &entry};
  int32_t status = 0;
  // Armed only after the tool has been created, so the failure meets the add and not the set-up.
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(ToolSel_AddToList(&record, &status, 0), 0);
  Mem_TestFailReset();
  EXPECT_EQ(status, 100);
  EXPECT_EQ(Script_ToolCount(list), 5);
  // The same record succeeds once memory is available, so the failed attempt left both it and the
  // list usable.
  EXPECT_EQ(ToolSel_AddToList(&record, &status, 0), 1);
  EXPECT_EQ(Script_ToolCount(list), 6);
}

}  // namespace
