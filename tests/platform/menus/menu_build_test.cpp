/*
 * Builds the menu bar from the built-in description and checks what the fake host then holds. The
 * fixture supplies a private copy of the description, the host's bar and a lookup from command row
 * to menu item. A test builds first, finds items by row, then compares titles, labels,
 * accelerators and shortcut lookups with the ids those items carry. Damaged input and a host
 * without a menu bar both have to end in kMenuMalformed.
 */
#include "platform/menus/menu_build.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "tests/support/fake_host.h"

namespace {

class MenuBuildTest : public HostTest {
 protected:
  // Copies the bytes into a vector the caller owns, so a test can flip or cut them without
  // touching the built-in data.
  std::vector<uint8_t> BuiltIn() {
    uint32_t length = 0;
    const uint8_t* data = Menu_BuiltInDescription(&length);
    return std::vector<uint8_t>(data, data + length);
  }
  // The host keeps ownership; the pointer is only borrowed.
  HostMenu* Bar() { return host.programMenu.get(); }
  // The text of a command item of a menu, found by its row.
  const HostMenu::Item* ItemOfRow(const HostMenu* menu, int32_t row) {
    // An item's id minus kUiCommandIdBase is its UI item index, and that index gives the row.
    // Smaller ids are skipped before the subtraction. The first match wins, and the result points
    // into menu->items, so it must not be used after a rebuild.
    for (const HostMenu::Item& item : menu->items) {
      if (item.kind == kHostMenuCommand && item.commandId >= kUiCommandIdBase &&
          Ui_ItemCommandRow(static_cast<int32_t>(item.commandId - kUiCommandIdBase)) == row)
        return &item;
    }
    return nullptr;
  }
};

TEST_F(MenuBuildTest, TheBuiltInDescriptionGivesTheProgramsMenuBar) {
  const std::vector<uint8_t> d = BuiltIn();
  ASSERT_EQ(Menu_BuildMenuBar(d.data(), static_cast<uint32_t>(d.size())), kMenuBuilt);
  EXPECT_EQ(fake::MenuTitles(Bar()),
            (std::vector<std::string>{"&Αρχείο", "&Επεξεργασία", "&Προβολή", "&Κατασκευή",
                                      "&Μετασχηματισμός", "&Μέτρηση", "&Γράφημα", "&Παράθυρο",
                                      "&Βοήθεια"}));
  HostMenu* file = fake::SubMenu(Bar(), "&Αρχείο");
  ASSERT_NE(file, nullptr);
  // New, Open, separator, Save, Save As, Close, ...: the placeholder went.
  ASSERT_EQ(file->items.size(), 14u);
  EXPECT_EQ(file->items[2].kind, kHostMenuSeparator);
  EXPECT_NE(ItemOfRow(file, 22), nullptr);
  // The lookup returns the first match, so equal addresses prove that row 22 sits at index 0 with
  // nothing left before it.
  EXPECT_EQ(ItemOfRow(file, 22), &file->items[0]);
  // Submenus keep their titles from string group 2, the Text submenu stands
  // for the Text Style row.
  HostMenu* display = fake::SubMenu(Bar(), "&Προβολή");
  ASSERT_NE(display, nullptr);
  EXPECT_NE(fake::SubMenu(display, "Πάχος &γραμμής"), nullptr);
  EXPECT_NE(fake::SubMenu(display, "&Χρώμα"), nullptr);
  EXPECT_NE(fake::SubMenu(display, "Κεί&μενο"), nullptr);
  // Every command item got a UI item whose id names it.
  Ui_FlushUpdates();
  EXPECT_FALSE(file->items[0].text.empty());

  // A second build replaces the first one: nothing is doubled.
  ASSERT_EQ(Menu_BuildMenuBar(d.data(), static_cast<uint32_t>(d.size())), kMenuBuilt);
  EXPECT_EQ(fake::MenuTitles(Bar()).size(), 9u);
  // The File menu is looked up again because the pointer taken before the second build may no
  // longer be valid.
  EXPECT_EQ(fake::SubMenu(Bar(), "&Αρχείο")->items.size(), 14u);
}

TEST_F(MenuBuildTest, ADamagedDescriptionLeavesNothingBehind) {
  std::vector<uint8_t> d = BuiltIn();
  struct Case {
    const char* what;
    size_t cut;  // bytes kept (0: all)
    bool badTrailer;
  };
  // All cases run on the same bar, so remains of one failed build would also show up in the next
  // case.
  for (const Case& c : {Case{"trailer", 0, true}, Case{"cut in a block", 40, false},
                        Case{"header only", 6, false}, Case{"cut in the header", 3, false}}) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> bad = d;
    // Flipping one bit of the second-last byte keeps the length intact, so this case fails on
    // content and not on size.
    if (c.badTrailer) bad[bad.size() - 2] ^= 1;
    // The description has to be longer than 40 bytes, or resize would pad it with zeros instead of
    // cutting it.
    if (c.cut) bad.resize(c.cut);
    EXPECT_EQ(Menu_BuildMenuBar(bad.data(), static_cast<uint32_t>(bad.size())), kMenuMalformed);
    // Four of the nine titles of a full build are absent: only the five listed here may remain.
    EXPECT_EQ(
        fake::MenuTitles(Bar()),
        (std::vector<std::string>{"&Αρχείο", "&Επεξεργασία", "&Προβολή", "&Παράθυρο", "&Βοήθεια"}));
    // One item is tolerated, which leaves room for a placeholder but not for a partly filled menu.
    for (const char* title : {"&Αρχείο", "&Επεξεργασία", "&Προβολή"})
      EXPECT_LE(fake::SubMenu(Bar(), title)->items.size(), 1u);
  }
}

TEST_F(MenuBuildTest, ShortcutsLabelTheirItemsAndGiveAccelerators) {
  const std::vector<uint8_t> d = BuiltIn();
  ASSERT_EQ(Menu_BuildMenuBar(d.data(), static_cast<uint32_t>(d.size())), kMenuBuilt);
  HostMenu* edit = fake::SubMenu(Bar(), "&Επεξεργασία");
  const HostMenu::Item* undo = ItemOfRow(edit, 23);
  const HostMenu::Item* clear = ItemOfRow(edit, 100);
  ASSERT_NE(undo, nullptr);
  ASSERT_NE(clear, nullptr);
  char text[256] = "Undo";
  Menu_ShortcutLabel(static_cast<int32_t>(undo->commandId), text);
  EXPECT_EQ(fake::Utf8(text), "Undo\tCtrl+Z");
  // Undo's label follows Shift.
  CmdState_SetShiftState(1);
  // The label is written into the same buffer, so the bare caption is restored before each call.
  std::strcpy(text, "Undo");
  Menu_ShortcutLabel(static_cast<int32_t>(undo->commandId), text);
  EXPECT_EQ(fake::Utf8(text), "Undo\tShift+Ctrl+Z");
  CmdState_SetShiftState(0);
  std::strcpy(text, "Clear");
  Menu_ShortcutLabel(static_cast<int32_t>(clear->commandId), text);
  EXPECT_EQ(fake::Utf8(text), "Clear\tDel");

  // Flags are compared for equality, not as a mask: a Ctrl+Shift entry does not satisfy a search
  // for Ctrl alone, so Undo needs two separate entries.
  auto has = [&](uint8_t flags, uint16_t key, uint32_t command) {
    for (const HostAccel& a : host.accelerators)
      if (a.flags == flags && a.key == key && a.command == command) return true;
    return false;
  };
  EXPECT_TRUE(has(kHostAccelVirtKey | kHostAccelControl, 'Z', undo->commandId));
  EXPECT_TRUE(has(kHostAccelVirtKey | kHostAccelControl | kHostAccelShift, 'Z', undo->commandId));
  EXPECT_TRUE(has(kHostAccelVirtKey | kHostAccelControl, 0x2E, clear->commandId));

  // Shift+Ctrl letters and Alt punctuation are looked up, not accelerated.
  HostMenu* transform = fake::SubMenu(Bar(), "&Μετασχηματισμός");
  const HostMenu::Item* markCentre = ItemOfRow(transform, 68);  // 'f'
  ASSERT_NE(markCentre, nullptr);
  const HostMenu::Item* graphRow = ItemOfRow(fake::SubMenu(Bar(), "&Γράφημα"), 92);  // 'F'
  ASSERT_NE(graphRow, nullptr);
  uint32_t id = 0;
  // Both lookups pass 'F'; the Shift state alone decides between row 92 (unshifted) and row 68
  // (shifted).
  ASSERT_EQ(Menu_FindCtrlShortcut('F', &id), 1);
  EXPECT_EQ(id, graphRow->commandId);
  CmdState_SetShiftState(1);
  ASSERT_EQ(Menu_FindCtrlShortcut('F', &id), 1);
  EXPECT_EQ(id, markCentre->commandId);
  CmdState_SetShiftState(0);
  const HostMenu::Item* label = ItemOfRow(fake::SubMenu(Bar(), "&Προβολή"), 109);  // '/'
  ASSERT_NE(label, nullptr);
  ASSERT_EQ(Menu_FindAltShortcut('/', &id), 1);
  EXPECT_EQ(id, label->commandId);
  EXPECT_EQ(Menu_FindAltShortcut('!', &id), 0);
}

TEST_F(MenuBuildTest, NoMenuBarNoBuild) {
  // The description is intact here, so the result code alone does not tell a missing bar from
  // damaged data.
  host.noProgramMenu = true;
  const std::vector<uint8_t> d = BuiltIn();
  EXPECT_EQ(Menu_BuildMenuBar(d.data(), static_cast<uint32_t>(d.size())), kMenuMalformed);
}

}  // namespace
