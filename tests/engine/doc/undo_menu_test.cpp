// The Undo and Redo menu texts from the program's own strings: every action
// label reads as a phrase after the menu word, with its type name in the
// genitive, and an empty placeholder leaves no blank behind.
#include "engine/doc/undo_menu.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/strings.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

namespace {

// Checks the finished menu texts by committing an undo group that holds nothing but a header,
// loading a template by its number and letting Undo_GetMenuText fill it in. The Undo text
// describes the newest done group, so a Redo text needs Undo_Replay first to turn that group into
// an undone one. Freeing all groups after each case leaves the next commit as the only one.
constexpr int32_t kUndoTemplate = 51;  // group 1: "&Αναίρεση ^A^B ^C|c"
constexpr int32_t kRedoTemplate = 53;

class UndoMenuTest : public ObjTest {
 protected:
  // Commits an empty group with the header, as the newest done one.
  void Commit(const UndoHeader& header) {
    uint8_t* cursor = nullptr;
    UndoRecord* record = Undo_BeginRecord(&header, 0, 0, &cursor);
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(record, nullptr);
    Undo_CommitRecord(record, 0);
  }
  static std::string Text(int32_t commandLabel) {
    char buffer[kGroupStringSize];
    Win_LoadGroupString(kStrCommandLabels, commandLabel, buffer);
    // Works in place: the buffer goes in holding the template and comes out holding the text.
    Undo_GetMenuText(buffer, commandLabel);
    return fake::Utf8(buffer);
  }
  static std::string Action(int32_t label) {
    char buffer[kGroupStringSize];
    Win_LoadGroupString(kStrUndoActions, label, buffer);
    return fake::Utf8(buffer);
  }
};

TEST_F(UndoMenuTest, EveryActionReadsAfterTheMenuWordWithoutStrayBlanks) {
  // Each class has two neighbouring form numbers, 2 * class - 2 for the singular and 2 * class - 1
  // for the plural. The three values cover no type, one point and several segments.
  const int32_t forms[] = {kUndoFormNone, 2 * kClassPoint - 2, 2 * kClassSegment - 1};
  for (int32_t label = 1; label < kUndoLabelCount; ++label) {
    const std::string action = Action(label);
    // An empty action would let the prefix checks below pass without proving anything.
    ASSERT_FALSE(action.empty()) << label;
    for (int32_t form : forms) {
      for (int32_t hidden : {0, 1}) {
        SCOPED_TRACE(testing::Message()
                     << "label " << label << " form " << form << " hidden " << hidden);
        Commit({label, form, hidden, nullptr});
        // Has to be read before the replay, while the group still counts as done.
        const std::string undo = Text(kUndoTemplate);
        ASSERT_EQ(Undo_Replay(1), 0);
        const std::string redo = Text(kRedoTemplate);
        for (const std::string& text : {undo, redo}) {
          EXPECT_EQ(text.find("  "), std::string::npos) << text;
          EXPECT_NE(text.back(), ' ') << text;
          EXPECT_EQ(text.find('^'), std::string::npos) << text;
          EXPECT_EQ(text.find("<?>"), std::string::npos) << text;
        }
        // rfind with position 0 can match only at the start, which makes this a prefix test.
        EXPECT_EQ(undo.rfind("&Αναίρεση " + action, 0), 0u) << undo;
        EXPECT_EQ(redo.rfind("&Ακύρωση αναίρεσης " + action, 0), 0u) << redo;
        Undo_FreeAll(sketch);
      }
    }
  }
}

TEST_F(UndoMenuTest, TheTextNamesTheActionAndTheTypeInTheGenitive) {
  struct Case {
    UndoHeader header;
    int32_t commandLabel;
    const char* text;
  };
  // In the template ^A is the action, ^B the note on hidden objects and ^C the type. The note
  // therefore stands between the other two, as in the fifth case. Without a type, as in the third,
  // the blank before ^C has to go too.
  const Case cases[] = {
      {{kUndoLabelConstruct, 2 * kClassPoint - 2, 0, nullptr},
       kUndoTemplate,
       "&Αναίρεση κατασκευής σημείου"},
      {{kUndoLabelDelete, 2 * kClassSegment - 1, 0, nullptr},
       kUndoTemplate,
       "&Αναίρεση διαγραφής ευθύγραμμων τμημάτων"},
      {{kUndoLabelTranslate, kUndoFormNone, 0, nullptr}, kUndoTemplate, "&Αναίρεση μεταφοράς"},
      {{kUndoLabelMergeToPath, 2 * kClassCircle - 2, 0, nullptr},
       kUndoTemplate,
       "&Αναίρεση συγχώνευσης σημείου και κύκλου"},
      {{kUndoLabelDelete, 2 * kClassPoint - 2, 1, nullptr},
       kUndoTemplate,
       "&Αναίρεση διαγραφής (με κρυφά αντικείμενα) σημείου"},
      {{kUndoLabelPaste, 2 * kClassPoint - 1, 0, nullptr},
       kRedoTemplate,
       "&Ακύρωση αναίρεσης επικόλλησης σημείων"},
      // An unnamed custom tool names its change with its own string.
      {{kUndoLabelConstruct, kUndoFormNone, 0, "\xEA\xE1\xF4\xE1\xF3\xEA\xE5\xF5\xDE\xF2"},
       kUndoTemplate,
       "&Αναίρεση κατασκευής"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Commit(c.header);
    if (c.commandLabel == kRedoTemplate) ASSERT_EQ(Undo_Replay(1), 0);
    EXPECT_EQ(Text(c.commandLabel), c.text);
    Undo_FreeAll(sketch);
  }
}

}  // namespace
