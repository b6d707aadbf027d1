// The registry of UI items and its update groups: one evaluation per dirty
// group and idle call, lowest group first; only what changed reaches the
// desktop; labels completed by their variants; and running an item, which
// never runs a disabled command, closes text editing first unless the row
// keeps it and does nothing while a drag is tracked.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/idle.h"
#include "engine/pending/stand_in.h"
#include "interact/caption_editing.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "resources/string_groups.h"
#include "tests/interact/cmd_fixture.h"
#include "tests/support/test_editor.h"

namespace {

// Which stand-ins ran, and scripted answers for some.
struct Seen {
  std::vector<std::string> names;
  int32_t editorHasSelection = 0;
};
Seen g_seen;

int32_t Observe(const char* name, const void*, int32_t, int32_t answer) {
  g_seen.names.emplace_back(name);
  const std::string n = name;
  return answer;
}

// A registry with only the items a test registers.
class UiItemsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Ui_FreeRegistry();
    Ui_FlushUpdates();
    g_seen = Seen();
    StandIn_SetObserver(Observe);
  }
  void TearDown() override {
    StandIn_SetObserver(nullptr);
    CommandTest::TearDown();
  }

  int32_t Register(int32_t row, int32_t kind = kUiItemMenu) {
    const int32_t index = Ui_RegisterItem(kind, &menu, 100 + row, row);
    EXPECT_GE(index, 0);
    return index;
  }

  // The menu updates since the last call, for the item at position 100 + row.
  std::vector<fake::MenuItemUpdate> UpdatesOf(int32_t row) const {
    std::vector<fake::MenuItemUpdate> out;
    for (const fake::MenuItemUpdate& u : host.menuItemUpdates) {
      if (u.position == 100 + row) out.push_back(u);
    }
    return out;
  }
};

TEST_F(UiItemsTest, ANewItemIsRelabelledAtItsFirstEvaluationOnly) {
  Register(5);  // Perpendicular: label 0, plain, disabled with nothing selected
  Ui_FlushUpdates();
  std::vector<fake::MenuItemUpdate> u = UpdatesOf(5);
  ASSERT_EQ(u.size(), 1u);
  EXPECT_TRUE(u[0].relabelled);
  EXPECT_EQ(fake::Utf8(u[0].text), "Κάθε&της ευθείας");
  EXPECT_EQ(u[0].state, kHostMenuGrayed);
  // Evaluated again without a change: the desktop hears nothing.
  Ui_InvalidateGroup(1);
  Ui_FlushUpdates();
  EXPECT_EQ(UpdatesOf(5).size(), 1u);
  // Enabled: only the state changes.
  Select({Point(0, 0), Make(kTypeSegment, {Point(0, 10), Point(40, 10)})});
  Ui_FlushUpdates();
  u = UpdatesOf(5);
  ASSERT_EQ(u.size(), 2u);
  EXPECT_FALSE(u[1].relabelled);
  EXPECT_EQ(u[1].state, 0);
}

TEST_F(UiItemsTest, AGroupMarkedTwiceIsEvaluatedOnce) {
  Register(99);  // Paste, group 5
  Ui_FlushUpdates();
  const size_t before = host.menuItemUpdates.size();
  Ui_InvalidateGroup(5);
  Ui_InvalidateGroup(5);
  EXPECT_EQ(Ui_DirtyMask(), 1u << 5);
  const int32_t clipboard[4] = {1, 0, 0, 0};  // a construction: enabled
  EditCmd_SetClipboardState(clipboard);
  EXPECT_EQ(Idle_RunRound(), 0);  // one call, and the task is done
  EXPECT_EQ(Ui_DirtyMask(), 0u);
  EXPECT_EQ(host.menuItemUpdates.size(), before + 1);
  EXPECT_EQ(host.menuItemUpdates.back().state, 0);
}

TEST_F(UiItemsTest, DirtyGroupsAreServedLowestFirstOnePerIdleCall) {
  Register(18);  // Save As, group 3
  Register(56);  // grid, group 12
  Ui_FlushUpdates();
  host.menuItemUpdates.clear();
  CmdState_SetShiftState(1);  // both labels follow Shift
  EXPECT_EQ(Ui_DirtyMask(), (1u << 3) | (1u << 6) | (1u << 7) | (1u << 12));
  EXPECT_NE(Idle_RunRound(), 0);  // group 3
  ASSERT_EQ(host.menuItemUpdates.size(), 1u);
  EXPECT_EQ(host.menuItemUpdates[0].position, 118);
  EXPECT_EQ(fake::Utf8(host.menuItemUpdates[0].text), "Αποθήκευση &ως HTML...");
  Idle_RunRound();  // group 6: no items
  Idle_RunRound();  // group 7: no items
  EXPECT_EQ(host.menuItemUpdates.size(), 1u);
  EXPECT_EQ(Idle_RunRound(), 0);  // group 12, the last
  ASSERT_EQ(host.menuItemUpdates.size(), 2u);
  EXPECT_EQ(host.menuItemUpdates[1].position, 156);
  EXPECT_EQ(fake::Utf8(host.menuItemUpdates[1].text), "Εμφάνιση συστήματος συντεταγμένων");
}

TEST_F(UiItemsTest, LabelsAreCompletedByTheirVariants) {
  // Type names of points (class 4) and triangles (class 47), eleven forms.
  fake::OverrideString(StrId(0, 2 * 3),
                       "Σημείο|σημείο|σημείου|σημείο|ένα σημείο|ενός σημείου|Το σημείο|του "
                       "σημείου|το σημείο|το σημείο|στο σημείο");
  fake::OverrideString(StrId(0, 2 * 3 + 1), "Σημεία|σημεία|σημείων|σημεία");
  fake::OverrideString(StrId(0, 2 * 46), "Τρίγωνο|τρίγωνο|τριγώνου|τρίγωνο");
  Register(20);  // Hide: "&Απόκρυψη ^A|c", variant 1
  Register(9);   // Interior: "Ε&σωτερικού ^A|c", variant 7
  Register(82);  // Thin: check mark of variant 8
  SketchObject* a = Point(0, 0);
  Select({a});
  Ui_FlushUpdates();
  EXPECT_EQ(fake::Utf8(UpdatesOf(20).back().text), "&Απόκρυψη σημείου");
  Select({a, Point(40, 0), Point(0, 30)});
  Ui_FlushUpdates();
  EXPECT_EQ(fake::Utf8(UpdatesOf(20).back().text), "&Απόκρυψη σημείων");
  EXPECT_EQ(fake::Utf8(UpdatesOf(9).back().text), "Ε&σωτερικού τριγώνου");
  EXPECT_EQ(UpdatesOf(9).back().state, 0);
  Select({Make(kTypeSegment, {Point(0, 10), Point(40, 10)})});
  Ui_FlushUpdates();
  EXPECT_EQ(UpdatesOf(82).back().state, kHostMenuChecked);
}

TEST_F(UiItemsTest, TheUndoLabelNamesTheChangeItWouldUndo) {
  Register(23);
  Ui_FlushUpdates();
  EXPECT_EQ(fake::Utf8(UpdatesOf(23).back().text), "&Αναίρεση");
  Make(kTypeSegment, {Point(0, 0), Point(40, 0)}, 0, 1);  // one undo step
  // The step's type-name form names the segment.
  sketch->undoNewestDone->form = 2 * (14 - 1);
  Ui_InvalidateGroup(6);
  Ui_FlushUpdates();
  EXPECT_EQ(fake::Utf8(UpdatesOf(23).back().text), "&Αναίρεση κατασκευής ευθύγραμμου τμήματος");
}

TEST_F(UiItemsTest, PaletteBindingsAndFixedTextItemsAreShownTheirOwnWay) {
  const int32_t palette = Register(84, kUiItemTextPalette);
  Register(84, kUiItemFixedText);
  Ui_FlushUpdates();
  ASSERT_EQ(host.paletteSyncs.size(), 1u);
  EXPECT_EQ(host.paletteSyncs[0].item, Ui_Item(palette));
  EXPECT_EQ(host.paletteSyncs[0].label, 142);
  EXPECT_EQ(host.paletteSyncs[0].labelType, kVariantPlain);
  EXPECT_EQ(host.paletteSyncs[0].previousType, kVariantNone);
  // The menu's Text entry keeps its own text; only its state is set.
  ASSERT_EQ(UpdatesOf(84).size(), 1u);
  EXPECT_FALSE(UpdatesOf(84)[0].relabelled);
  EXPECT_EQ(UpdatesOf(84)[0].state, kHostMenuGrayed);
}

// Executor 0 with argument 0 is what a disabled Perpendicular stores: it
// must not build perpendiculars, whether its state is fresh or stale.
TEST_F(UiItemsTest, ADisabledCommandNeverRuns) {
  const int32_t item = Register(5);
  Ui_FlushUpdates();
  EXPECT_EQ(Ui_ExecuteItem(item), 0);
  SketchObject* p = Point(0, 0);
  SketchObject* s = Make(kTypeSegment, {Point(0, 10), Point(40, 10)});
  Select({p, s});
  Ui_FlushUpdates();
  Sel_Clear();  // the item still says enabled until it is evaluated
  const size_t objects = Objects().size();
  EXPECT_EQ(Ui_ExecuteItem(item), 0);
  EXPECT_EQ(Objects().size(), objects);
  EXPECT_EQ(UndoGroups(), 0);
  // Enabled, it runs.
  Select({p, s});
  EXPECT_EQ(Ui_ExecuteItem(item), 1);
  EXPECT_EQ(Objects().size(), objects + 1);
}

TEST_F(UiItemsTest, RunningACommandClosesTextEditingUnlessTheRowKeepsIt) {
  TextEditor* editor = TestEditor_New();  // the Delete row closes it
  ASSERT_NE(editor, nullptr);
  TextEd_SelectAll(editor);
  const int32_t del = Register(30);
  const int32_t cut = Register(97);
  SketchObject* p = Point(0, 0);
  Select({p});
  Ui_FlushUpdates();
  sketch->captionEditor = editor;
  Mode_Set(kModeTextEditing);
  Ui_InvalidateGroup(14);
  // Cut keeps the editor and cuts its text, not the selected point.
  EXPECT_EQ(Ui_ExecuteItem(cut), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipText), 1u);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 0u);
  EXPECT_EQ(sketch->captionEditor, editor);
  EXPECT_EQ(Ui_ExecuteItem(del), 1);
  EXPECT_EQ(sketch->captionEditor, nullptr);
  EXPECT_EQ(Mode_Bits() & kModeTextEditing, 0);
  EXPECT_TRUE(Objects().empty());
}

TEST_F(UiItemsTest, WhileADragIsTrackedOnlyRowsThatAllowItRun) {
  const int32_t del = Register(30);    // no 0x10
  const int32_t trace = Register(27);  // 0x10
  SketchObject* p = Point(0, 0);
  Select({p});
  Ui_FlushUpdates();
  Mouse_SetTrackingState(kTrackArrowPress);
  EXPECT_EQ(Ui_ExecuteItem(del), 0);
  EXPECT_EQ(Objects().size(), 1u);
  EXPECT_EQ(Ui_ExecuteItem(trace), 1);
  EXPECT_EQ(p->traced, 1);
}

TEST_F(UiItemsTest, ThePopupOffersRowsByTheirFlagsOrTheirArgument) {
  const int32_t animate = Register(26);    // membership from the argument
  const int32_t hide = Register(20);       // on an object
  const int32_t calculate = Register(43);  // argument 0x8000: on empty space
  Select({Point(0, 0)});
  Ui_FlushUpdates();
  EXPECT_EQ(CmdState_InContextMenu(animate, 0, 1), 1);
  EXPECT_EQ(CmdState_InContextMenu(animate, 1, 0), 0);
  EXPECT_EQ(CmdState_InContextMenu(hide, 0, 1), 1);
  EXPECT_EQ(CmdState_InContextMenu(hide, 1, 0), 0);
  EXPECT_EQ(CmdState_InContextMenu(calculate, 1, 0), 1);
  EXPECT_EQ(CmdState_InContextMenu(calculate, 0, 1), 0);
  Sel_Clear();
  Ui_FlushUpdates();
  EXPECT_EQ(CmdState_InContextMenu(hide, 0, 1), 0);  // disabled items never belong
}

TEST_F(UiItemsTest, TheRegistryGrowsAndReusesFreedItems) {
  ASSERT_EQ(Ui_ReserveItems(2), 1);
  EXPECT_EQ(Ui_ItemCount(), 2);
  const int32_t a = Register(15);
  const int32_t b = Register(16);
  const int32_t c = Register(22);  // none free: grows by one
  EXPECT_EQ(Ui_ItemCount(), 3);
  EXPECT_EQ(Ui_ItemCommandRow(c), 22);
  int32_t found = -1;
  ASSERT_EQ(Ui_FindItemOfCommand(16, &found), 1);
  EXPECT_EQ(found, b);
  Ui_UnregisterItem(b);
  EXPECT_EQ(Ui_FindItemOfCommand(16, &found), 0);
  EXPECT_EQ(Ui_Item(b), nullptr);
  EXPECT_EQ(Register(31), b);  // the freed item comes first
  EXPECT_EQ(Ui_ItemCount(), 3);
  ASSERT_EQ(Ui_ReserveItems(5), 1);  // none free: grown by five
  EXPECT_EQ(Ui_ItemCount(), 8);
  EXPECT_EQ(Ui_ItemCommandRow(a), 15);
  // Out of memory: nothing changes.
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Ui_ReserveItems(20), 0);
  Mem_TestFailReset();
  EXPECT_EQ(Ui_ItemCount(), 8);
}

TEST_F(UiItemsTest, AStateGivenFromOutsideIsShownLikeAnEvaluatedOne) {
  const int32_t locus = Register(19);
  Ui_FlushUpdates();
  host.menuItemUpdates.clear();
  EXPECT_EQ(Ui_ApplyItemState(locus, 0, 45, 0, 0, 0), 0);  // nothing changed
  EXPECT_TRUE(host.menuItemUpdates.empty());
  EXPECT_EQ(Ui_ApplyItemState(locus, 1, 45, 0, 9, 1), 1);
  ASSERT_EQ(host.menuItemUpdates.size(), 1u);
  int32_t enabled = 0;
  int32_t argument = 0;
  Ui_GetItemState(locus, nullptr, nullptr, &enabled, &argument);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(argument, 1);
}

}  // namespace
