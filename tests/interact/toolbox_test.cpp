// The toolbox model: validation of layouts, positions that skip unusable
// entries, pop-out groups that remember their member, and the default entry.
#include <gtest/gtest.h>

#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/engine/base/mem_fixture.h"
#include "tests/support/fake_host.h"

namespace {

class ToolboxTest : public HostTest {
 protected:
  void TearDown() override {
    ToolboxLayout* previous = nullptr;
    Toolbox_InstallLayout(nullptr, &previous);
    Toolbox_FreeLayout(previous);
    Toolbox_FreeLayout(extra);
  }
  ToolboxLayout* Default() {
    ToolboxLayout* layout = Toolbox_CopyDefaultLayout();
    EXPECT_NE(layout, nullptr);
    return layout;
  }
  ToolboxLayout* extra = nullptr;
};

void ExpectSelection(int32_t group, int32_t index) {
  int32_t g = 0;
  int32_t i = 0;
  Toolbox_GetSelection(&g, &i);
  EXPECT_EQ(g, group);
  EXPECT_EQ(i, index);
}

TEST_F(ToolboxTest, TheBuiltInLayoutSelectsTheTranslateArrow) {
  ToolboxLayout* previous = reinterpret_cast<ToolboxLayout*>(uintptr_t{1});
  ASSERT_EQ(Toolbox_InstallLayout(Default(), &previous), 0);
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(Toolbox_GroupSize(0), 6);
  EXPECT_EQ(Toolbox_GroupSize(1), 3);
  EXPECT_EQ(Toolbox_GroupSize(4), 3);
  EXPECT_EQ(Toolbox_GroupSize(2), 0);  // the point tool is no group
  ExpectSelection(1, 1);
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
  int32_t selected, popOut, tool, slot;
  Toolbox_GetEntryInfo(0, 1, &selected, &popOut, &tool, &slot);
  EXPECT_EQ(selected, 1);  // the group holding the selection
  EXPECT_EQ(popOut, 1);
  EXPECT_EQ(tool, kToolTranslate);
  Toolbox_GetEntryInfo(0, 2, &selected, &popOut, &tool, &slot);
  EXPECT_EQ(selected, 0);
  EXPECT_EQ(popOut, 0);
  EXPECT_EQ(tool, kToolPoint);
  int32_t g = 0, i = 0;
  ASSERT_EQ(Toolbox_FindTool(kToolRay, &g, &i), 1);
  EXPECT_EQ(g, 4);
  EXPECT_EQ(i, 2);
  EXPECT_EQ(Toolbox_FindTool(kToolInformation, &g, &i), 0);
}

TEST_F(ToolboxTest, APopOutGroupSelectsTheMemberItLastShowed) {
  ASSERT_EQ(Toolbox_InstallLayout(Default(), nullptr), 0);
  Toolbox_SelectEntry(1, 2);  // the rotate arrow
  EXPECT_EQ(Tool_GetType(), kToolRotate);
  Toolbox_SelectEntry(0, 2);  // the point tool
  ExpectSelection(0, 2);
  EXPECT_EQ(Tool_GetType(), kToolPoint);
  Toolbox_SelectEntry(0, 1);  // the arrows: the rotate arrow again
  ExpectSelection(1, 2);
  EXPECT_EQ(Tool_GetType(), kToolRotate);
  // Already selected with its tool current: nothing happens.
  const int syncs = fake::CallCount("Host_SyncToolboxTool");
  Toolbox_SelectEntry(1, 2);
  EXPECT_EQ(fake::CallCount("Host_SyncToolboxTool"), syncs);
  // The custom-tool entry cannot be used without a custom tool: the default.
  Toolbox_SelectEntry(0, 6);
  ExpectSelection(1, 1);
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
}

TEST_F(ToolboxTest, UnusableEntriesAreSkippedByPositions) {
  ToolboxLayout* layout = Default();
  layout->entries[6].value = kToolInformation;  // the point tool's place
  ASSERT_EQ(Toolbox_InstallLayout(layout, nullptr), kToolboxSomeUnusable);
  EXPECT_EQ(Toolbox_GroupSize(0), 5);
  int32_t selected, popOut, tool, slot;
  Toolbox_GetEntryInfo(0, 2, &selected, &popOut, &tool, &slot);
  EXPECT_EQ(tool, kToolCompass);
  int32_t g = 0, i = 0;
  ASSERT_EQ(Toolbox_FindTool(kToolSegment, &g, &i), 1);
  EXPECT_EQ(g, 3);
}

TEST_F(ToolboxTest, MalformedLayoutsAreRefusedAndNothingChanges) {
  ASSERT_EQ(Toolbox_InstallLayout(Default(), nullptr), 0);
  extra = Default();
  extra->entries[0].kind = kToolboxTool;
  EXPECT_EQ(Toolbox_InstallLayout(extra, nullptr), kToolboxMalformed);
  extra->entries[0].kind = kToolboxHeader;
  extra->entries[2].value = 1;  // a group of one
  EXPECT_EQ(Toolbox_InstallLayout(extra, nullptr), kToolboxMalformed);
  extra->entries[2].value = 3;
  extra->entries[7].kind = kToolboxSlot + 4;  // no such entry kind
  EXPECT_EQ(Toolbox_InstallLayout(extra, nullptr), kToolboxMalformed);
  extra->entries[7].kind = kToolboxTool;
  extra->count = 10;  // cut short
  EXPECT_EQ(Toolbox_InstallLayout(extra, nullptr), kToolboxMalformed);
  extra->count = kToolboxDefaultRecords;
  for (int32_t r = 3; r < kToolboxDefaultRecords; ++r) {
    if (extra->entries[r].kind == kToolboxTool) extra->entries[r].value = 0;
  }
  EXPECT_EQ(Toolbox_InstallLayout(extra, nullptr), kToolboxNothingUsable);
  ExpectSelection(1, 1);  // the installed layout stays
  EXPECT_EQ(Toolbox_GroupSize(0), 6);
}

TEST_F(ToolboxTest, CopyingTheLayoutWithoutMemoryGivesNone) {
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Toolbox_CopyDefaultLayout(), nullptr);
  Mem_TestFailCalls(2, -1);
  EXPECT_EQ(Toolbox_CopyDefaultLayout(), nullptr);
  Mem_TestFailReset();
}

}  // namespace
