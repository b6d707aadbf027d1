// Every string-group item the program can ask for is written in the
// program's own table (read straight from it, never through a test's
// changes): the items the tables name (command rows, undo labels, classes),
// the groups read item by item over their whole range, and the items the
// code names one by one (status prompts, menu words, unit names, ...).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/sketch/undo.h"
#include "interact/commands.h"
#include "platform/cp1253.h"
#include "platform/resource.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "resources/string_groups.h"

namespace {

int32_t GroupSize(int32_t group) {
  return kStringGroups[group].last - kStringGroups[group].first + 1;
}

// The item's text in the program's table, UTF-8; empty when it is missing.
std::string Item(int32_t group, int32_t item) {
  const ResourceString* s =
      Res_FindString(Res_ProgramModule(), static_cast<uint32_t>(kStringGroups[group].first + item));
  return s && s->utf8 ? s->utf8 : "";
}

// Loaded as the engine loads it: 1253 bytes within the 256-byte buffer.
void ExpectWritten(int32_t group, int32_t item, const char* who) {
  ASSERT_LT(item, GroupSize(group)) << who;
  const std::string text = Item(group, item);
  EXPECT_FALSE(text.empty()) << "group " << group << " item " << item << " (" << who << ")";
  EXPECT_LT(Cp1253_FromUtf8String(text).size(), 256u) << group << " " << item;
}

TEST(StringItems, TheTablesNameOnlyWrittenItems) {
  // Each command row is described on the status line while its menu item is
  // under the pointer.
  EXPECT_EQ(GroupSize(kStrCommandHints), kCommandRowCount);
  for (int32_t row = 0; row < kCommandRowCount; ++row) {
    ExpectWritten(kStrCommandHints, row, "command row");
    // A description, not a menu text.
    EXPECT_EQ(Item(kStrCommandHints, row).find('&'), std::string::npos) << row;
  }
  // Each action label names a change after the Undo and Redo words.
  EXPECT_EQ(GroupSize(kStrUndoActions), kUndoLabelCount);
  for (int32_t label = 0; label < kUndoLabelCount; ++label) {
    ExpectWritten(kStrUndoActions, label, "undo label");
  }
  // Each class has its type name, singular and plural, in eleven case forms.
  EXPECT_EQ(GroupSize(kStrTypeNames), 2 * (kClassCount - 1));
  for (int32_t c = 1; c < kClassCount; ++c) {
    for (int32_t plural : {0, 1}) {
      const std::string names = Item(kStrTypeNames, 2 * (c - 1) + plural);
      size_t forms = 1, from = 0;
      bool emptyForm = names.empty();
      for (size_t bar; (bar = names.find('|', from)) != std::string::npos; from = bar + 1) {
        emptyForm |= bar == from;
        ++forms;
      }
      EXPECT_EQ(forms, 11u) << "class " << c << " plural " << plural;
      EXPECT_FALSE(emptyForm) << "class " << c << " plural " << plural;
    }
  }
}

// Groups whose every item, from the first one used, is asked for.
TEST(StringItems, WholeGroupsAreWrittenItemByItem) {
  struct Whole {
    int32_t group;
    int32_t first;
    const char* who;
  };
  const Whole wholes[] = {
      {kStrCommandLabels, 0, "command labels"},
      {kStrMeasureLabels, 0, "measurements' names and coordinate readouts"},
      {kStrAlerts, 0, "alert captions and messages"},
      {kStrDescriptions, 0, "object descriptions"},
      {kStrNonExistence, 1, "why an object does not exist"},
      {kStrScriptSteps, 0, "the construction tools' prompts"},
      {kStrProgress, 0, "progress messages"},
      {kStrHelpTopics, 1, "help topics"},
  };
  for (const Whole& w : wholes) {
    for (int32_t item = w.first; item < GroupSize(w.group); ++item) {
      ExpectWritten(w.group, item, w.who);
    }
  }
}

// The items the code names one by one.
TEST(StringItems, TheItemsTheCodeNamesAreWritten) {
  struct Named {
    int32_t group;
    std::vector<int32_t> items;
    const char* who;
  };
  const Named named[] = {
      {kStrToolHints,
       {kPromptDomainEnd,        kPromptPressButton,         kPromptMenuOnSketch,
        kPromptMenuOnObject,     kPromptMakeCaption,         kPromptToggleLabel,
        kPromptDragLabel,        kPromptStartScrolling,      kPromptScrolling,
        kPromptEditText,         kPromptEndEditing,          kPromptTextNotEditable,
        kHintSelectObject,       kHintDeselectObject,        kHintSelectNext,
        kHintDeselectAmong,      kHintMakeIntersection,      kPromptStopButton,
        kHintSelectedObjects,    kHintSelectedObject,        kPromptPickValueOrFunction,
        kPromptUseValue,         kPromptUseFunction,         kPromptTranslateByVector,
        kPromptTranslateAtAngle, kPromptTranslateByDistance, kPromptRotateAboutCentre,
        kPromptRotateByAngle,    kPromptDilateAboutCentre,   kPromptDilateByRatio,
        kPromptDilateByFactor,   kPromptShowProperties,      kPromptResizePicture,
        kPromptRescaleSystem,    kPromptResizeCaption},
       "status prompts and hints"},
      {kStrMenuTitles, {0, 1, 2, 3, 4, 5, 6, 8, 9, 13, 19}, "menu titles"},
      {kStrInterfaceWords,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 19, 28, 29, 30, 31, 48},
       "shortcut keys, tool names and menus, document names, lists, symbols"},
      {kStrAboutTexts, {0, 1, 2, 3, 4, 5, 6, 7}, "the About window's pages"},
      {kStrValueWords,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       "value words and unit names"},
      {kStrLabelAlphabets, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 17, 18}, "label sequences"},
      {kStrFunctionNames, {26, 27, 29, 34, 35, 36, 37}, "calculator characters and variables"},
      {kStrMotionWords,
       {0,  1,  2,  3,  25, 26, 27, 28, 29, 60, 61, 62, 63, 64, 65,
        66, 67, 68, 69, 72, 73, 74, 75, 76, 78, 79, 80, 81, 82, 83},
       "speeds, marked items' captions, animation descriptions and words"},
      {kStrButtonLabels,
       {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20},
       "action buttons' default labels"},
      {kStrHelpFolder, {0, 2, 3, 4}, "the Help menu's title, the help folder, the build tag"},
  };
  for (const Named& n : named) {
    for (int32_t item : n.items) ExpectWritten(n.group, item, n.who);
  }
}

}  // namespace
