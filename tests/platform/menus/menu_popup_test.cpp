// The popups beside the built menus: the right-click popup made from them
// for a click on an object or on empty space (its items, placement, the
// chosen command and the temporary items it leaves behind), the
// arc-interior item's two choices, the colour menus and the font list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/doc/tool_list.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "platform/gdi/font_table.h"
#include "platform/menus/menu_build.h"
#include "tests/interact/cmd_fixture.h"

namespace {

constexpr int32_t kRowHide = 20;
constexpr int32_t kRowSelectAll = 46;
constexpr int32_t kRowPreferences = 74;
constexpr int32_t kRowProperties = 75;
constexpr int32_t kRowInterior = 9;

// The built-in menus over the fake desktop, on a page with objects.
class MenuPopupTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    Ui_FreeRegistry();
    uint32_t length = 0;
    const uint8_t* d = Menu_BuiltInDescription(&length);
    ASSERT_EQ(Menu_BuildMenuBar(d, length), kMenuBuilt);
    Ui_FlushUpdates();
    // The popup's items are read while it is open: its temporary items go
    // with it.
    host.onTrackPopup = [this](HostMenu* popup) {
      std::vector<int32_t> rows;
      for (const HostMenu::Item& item : popup->items) {
        rows.push_back(item.kind == kHostMenuSeparator ? -2
                       : item.kind == kHostMenuPopup   ? -3
                                                       : RowOf(item));
        if (chosenRow >= 0 && RowOf(item) == chosenRow) host.popupAnswers.push_back(item.commandId);
        if (chosenColour >= 0 && item.kind == kHostMenuPopup)
          host.popupAnswers.push_back(
              item.popup->items[static_cast<size_t>(chosenColour)].commandId);
      }
      popups.push_back(rows);
    };
  }
  void TearDown() override {
    Menu_RemoveBuiltItems();
    Menu_Shutdown();
    CommandTest::TearDown();
  }

  static int32_t RowOf(const HostMenu::Item& item) {
    int32_t index = 0;
    if (item.kind != kHostMenuCommand || !Menu_IdToUiItem(item.commandId, &index)) return -1;
    return Ui_ItemCommandRow(index);
  }
  static bool Has(const std::vector<int32_t>& rows, int32_t row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
  }
  static int32_t Registered() {
    int32_t n = 0;
    for (int32_t i = 0; i < Ui_ItemCount(); ++i) n += Ui_Item(i) ? 1 : 0;
    return n;
  }
  // The rows of each popup's command items, -2 for a separator, -3 for a
  // submenu, as the popup showed them.
  std::vector<std::vector<int32_t>> popups;
  int32_t chosenRow = -1;     // answered while the popup is open
  int32_t chosenColour = -1;  // the swatch of the colour submenu answered
  // The menu bar's item of the row.
  static uint32_t BarId(int32_t row) {
    int32_t item = 0;
    EXPECT_TRUE(Ui_FindItemOfCommand(row, &item));
    return kUiCommandIdBase + static_cast<uint32_t>(item);
  }
};

TEST_F(MenuPopupTest, AClickOnAnObjectOffersItsCommandsAndRunsTheChosenOne) {
  SketchObject* p = Point(40, 40);
  Select({p});
  const int32_t before = Registered();
  chosenRow = kRowHide;
  Menu_ShowCommandPopup(0, 1);
  ASSERT_EQ(popups.size(), 1u);
  const std::vector<int32_t>& rows = popups[0];
  EXPECT_TRUE(Has(rows, kRowHide));
  EXPECT_TRUE(Has(rows, kRowProperties));
  EXPECT_FALSE(Has(rows, kRowSelectAll));  // an empty-space command
  EXPECT_FALSE(Has(rows, -1));             // every item is a command of the bar
  // The colour menu comes along as a submenu of the 16 colours.
  const auto& items = host.trackedPopups[0].items;
  const auto colour = std::find_if(
      items.begin(), items.end(), [](const HostMenu::Item& i) { return i.kind == kHostMenuPopup; });
  ASSERT_NE(colour, items.end());
  EXPECT_EQ(fake::Utf8(colour->text), "&Χρώμα");
  ASSERT_EQ(colour->popup->items.size(), kMenuColorCount);
  EXPECT_EQ(colour->popup->items[0].kind, kHostMenuColorItem);
  EXPECT_EQ(colour->popup->items[15].commandId, kMenuColorFirstId + 15);
  // No separator at either end or twice in a row; the items keep their
  // texts with their shortcuts.
  EXPECT_NE(rows.front(), -2);
  EXPECT_NE(rows.back(), -2);
  for (size_t i = 1; i < rows.size(); ++i) EXPECT_FALSE(rows[i] == -2 && rows[i - 1] == -2);
  for (const HostMenu::Item& i : items) {
    if (i.kind == kHostMenuCommand) EXPECT_FALSE(i.text.empty());
  }
  // The temporary items are gone; the bar's item of the row ran.
  EXPECT_EQ(Registered(), before);
  EXPECT_EQ(host.frameCommands, std::vector<uint32_t>{BarId(kRowHide)});
}

TEST_F(MenuPopupTest, AClickOnEmptySpaceOffersTheSketchsCommands) {
  Point(40, 40);
  Menu_ShowCommandPopup(1, 0);
  ASSERT_EQ(popups.size(), 1u);
  const std::vector<int32_t>& rows = popups[0];
  EXPECT_TRUE(Has(rows, kRowSelectAll));
  EXPECT_TRUE(Has(rows, kRowPreferences));
  EXPECT_FALSE(Has(rows, kRowHide));
  EXPECT_FALSE(Has(rows, -3));  // no colours for empty space
  EXPECT_EQ(host.trackedPopups[0].flags, kHostTrackRightButton);
  // Nothing chosen: nothing runs.
  EXPECT_TRUE(host.frameCommands.empty());
}

TEST_F(MenuPopupTest, ThePopupOpensWithPreferencesOrPropertiesUnderThePointer) {
  Point(40, 40);
  host.menuTextHeight = 15;  // items 20 pixels, separators 8
  const int32_t item = 20, separator = 8;
  struct Case {
    const char* what;
    HostPoint pointer;
    int32_t expectX;
    int32_t expectY;  // -1: the centre of Preferences on the pointer
  };
  for (const Case& c :
       {Case{"room above", {500, 300}, 499, -1}, Case{"no room above", {500, 10}, 520, 0},
        Case{"past the bottom", {500, 760}, 520, -2}}) {
    SCOPED_TRACE(c.what);
    host.trackedPopups.clear();
    popups.clear();
    host.cursorScreen = c.pointer;
    Menu_ShowCommandPopup(1, 0);
    ASSERT_EQ(host.trackedPopups.size(), 1u);
    const auto& popup = host.trackedPopups[0];
    int32_t y = 0, anchor = -1, height = 0;
    for (int32_t row : popups[0]) {
      if (anchor < 0 && row == kRowPreferences) anchor = y + item / 2;
      y += row == -2 ? separator : item;
    }
    height = y;
    ASSERT_GE(anchor, 0);
    EXPECT_EQ(popup.at.x, c.expectX);
    if (c.expectY == -1) EXPECT_EQ(popup.at.y, c.pointer.y - anchor);
    if (c.expectY == 0) EXPECT_EQ(popup.at.y, 0);
    if (c.expectY == -2) EXPECT_EQ(popup.at.y, 768 - 5 - height);
  }
}

TEST_F(MenuPopupTest, AColourChosenInThePopupGoesToTheFrame) {
  Select({Point(40, 40)});
  chosenColour = 3;
  Menu_ShowCommandPopup(0, 1);
  EXPECT_EQ(host.frameCommands, std::vector<uint32_t>{kMenuColorFirstId + 3});
}

TEST_F(MenuPopupTest, TheColourMenuHoldsTheSwatchesBeforeItsCommandsAndASecondCopyIsKept) {
  HostMenu* display = fake::SubMenu(host.programMenu.get(), "&Προβολή");
  ASSERT_NE(display, nullptr);
  HostMenu* colour = fake::SubMenu(display, "&Χρώμα");
  ASSERT_EQ(colour, Menu_ColorMenu());
  // 16 swatches, the description's separator, Other..., and row 90.
  ASSERT_EQ(colour->items.size(), kMenuColorCount + 3);
  for (uint32_t i = 0; i < kMenuColorCount; ++i) {
    EXPECT_EQ(colour->items[i].kind, kHostMenuColorItem);
    EXPECT_EQ(colour->items[i].commandId, kMenuColorFirstId + i);
  }
  EXPECT_EQ(colour->items[kMenuColorCount].kind, kHostMenuSeparator);
  HostMenu* second = Menu_GetColorPopup();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, colour);
  EXPECT_EQ(second->items.size(), kMenuColorCount);
  EXPECT_EQ(Menu_GetColorPopup(), second);
}

// Faces the font list is built from.
void Enumerate(uint8_t, FontFaceSink sink, void* context) {
  for (const char* name : {"Alpha", "B&eta", "Gamma"}) {
    FontFace face = {};
    std::snprintf(face.face, sizeof face.face, "%s", name);
    face.weight = 400;
    face.fontType = kFontTypeTrueType;
    sink(&face, context);
  }
}

TEST_F(MenuPopupTest, TheTextSubmenuListsTheFontTable) {
  static const FontCatalog catalog = {Enumerate};
  Font_SetCatalog(&catalog);
  ASSERT_EQ(Font_BuildTable(), 1);
  uint32_t length = 0;
  const uint8_t* d = Menu_BuiltInDescription(&length);
  ASSERT_EQ(Menu_BuildMenuBar(d, length), kMenuBuilt);
  int32_t first = -1;
  HostMenu* text = Menu_FontMenu(&first);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text, fake::SubMenu(fake::SubMenu(host.programMenu.get(), "&Προβολή"), "Κεί&μενο"));
  EXPECT_EQ(first, 3);  // after larger, smaller and the separator
  std::vector<std::string> faces;
  for (size_t i = static_cast<size_t>(first); i < text->items.size(); ++i) {
    faces.push_back(text->items[i].text);
    EXPECT_EQ(text->items[i].commandId, kMenuFontFirstId + (i - static_cast<size_t>(first)));
  }
  std::vector<std::string> table;
  for (int32_t i = 1; i < Font_Count(); ++i) table.emplace_back(Font_Record(i)->face);
  EXPECT_EQ(faces, table);
  EXPECT_EQ(faces.size(), 3u);
  Font_FreeTable();
  Font_SetCatalog(nullptr);
}

TEST_F(MenuPopupTest, TheArcInteriorItemBecomesTwoChoicesAndComesBack) {
  HostMenu* construct = fake::SubMenu(host.programMenu.get(), "&Κατασκευή");
  ASSERT_NE(construct, nullptr);
  int32_t item = 0;
  ASSERT_TRUE(Ui_FindItemOfCommand(kRowInterior, &item));
  UiItem* interior = Ui_Item(item);
  const int32_t at = interior->position;
  const uint32_t id = kUiCommandIdBase + static_cast<uint32_t>(item);
  ASSERT_EQ(construct->items[static_cast<size_t>(at)].commandId, id);

  Menu_SetArcInteriorPopup(interior, 17, 1);
  const HostMenu::Item& popup = construct->items[static_cast<size_t>(at)];
  ASSERT_EQ(popup.kind, kHostMenuPopup);
  EXPECT_EQ(fake::Utf8(popup.text), "Ε&σωτερικού τόξου");
  ASSERT_EQ(popup.popup->items.size(), 2u);
  EXPECT_EQ(popup.popup->items[0].commandId, kMenuArcSectorId);
  EXPECT_EQ(fake::Utf8(popup.popup->items[0].text), "Τομέα τό&ξου\tCtrl+P");
  EXPECT_EQ(popup.popup->items[1].commandId, kMenuArcSegmentId);
  EXPECT_EQ(fake::Utf8(popup.popup->items[1].text), "Τμήματος τό&ξου");
  EXPECT_EQ(Menu_ArcInteriorItem(), item);
  // The plural label gives the plural choices; the popup is made once.
  HostMenu* made = popup.popup;
  Menu_SetArcInteriorPopup(interior, 18, 1);
  EXPECT_EQ(construct->items[static_cast<size_t>(at)].popup, made);
  EXPECT_EQ(fake::Utf8(made->items[0].text), "Τομέων τό&ξων\tCtrl+P");
  EXPECT_EQ(fake::Utf8(made->items[1].text), "Τμημάτων τό&ξων");
  // Off: the plain item with its own id is back.
  Menu_SetArcInteriorPopup(interior, 18, 0);
  EXPECT_EQ(construct->items[static_cast<size_t>(at)].kind, kHostMenuCommand);
  EXPECT_EQ(construct->items[static_cast<size_t>(at)].commandId, id);
  EXPECT_EQ(Menu_ArcInteriorItem(), -1);
  // Carried again, a new build first turns it back.
  Menu_SetArcInteriorPopup(interior, 17, 1);
  Menu_RemoveBuiltItems();
  EXPECT_EQ(Menu_ArcInteriorItem(), -1);
}

TEST_F(MenuPopupTest, ASelectedArcSwitchesTheInteriorItemThroughItsEvaluation) {
  HostMenu* construct = fake::SubMenu(host.programMenu.get(), "&Κατασκευή");
  int32_t item = 0;
  ASSERT_TRUE(Ui_FindItemOfCommand(kRowInterior, &item));
  const size_t at = static_cast<size_t>(Ui_Item(item)->position);
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(50, 50);
  SketchObject* c = Point(100, 0);
  SketchObject* arc = Make(kTypeArcThroughPoints, {a, b, c});
  ASSERT_NE(arc, nullptr);
  Select({arc});
  Refresh();
  EXPECT_EQ(construct->items[at].kind, kHostMenuPopup);
  Select({a, b, c});
  Refresh();
  EXPECT_EQ(construct->items[at].kind, kHostMenuCommand);
}

TEST_F(MenuPopupTest, TheHelpersAppendEntriesOfEachTypeAndEscapeAmpersands) {
  HostMenu* menu = Host_CreatePopupMenu();
  uint32_t counter = 500;
  uint32_t id = 0;
  ASSERT_EQ(Menu_AppendEngineItem(menu, kMenuEntryEnabled, "A", 1, 0, &counter, &id), 1);
  EXPECT_EQ(id, 500u);
  ASSERT_EQ(Menu_AppendEngineItem(menu, kMenuEntryGrayed, "B", 0, 0, &counter, &id), 1);
  EXPECT_EQ(id, 501u);
  ASSERT_EQ(Menu_AppendEngineItem(menu, kMenuEntrySeparator, nullptr, 0, 0, &counter, &id), 1);
  ASSERT_EQ(Menu_AppendEngineItem(menu, kMenuEntryGrayedToo, "C", 0, 1, nullptr, nullptr), 1);
  EXPECT_EQ(counter, 502u);  // separators and entries without an id output take none
  ASSERT_EQ(menu->items.size(), 4u);
  EXPECT_EQ(menu->items[0].state, kHostMenuChecked);
  EXPECT_EQ(menu->items[1].state, kHostMenuGrayed);
  EXPECT_EQ(menu->items[2].kind, kHostMenuSeparator);
  EXPECT_EQ(menu->items[3].kind, kHostMenuColorItem);  // owner-drawn
  EXPECT_EQ(menu->items[3].state, kHostMenuGrayed);

  ASSERT_EQ(Menu_AppendEscaped(menu, 1, 77, "Tom & Jerry &&"), 1);
  EXPECT_EQ(menu->items.back().text, "Tom && Jerry &&&&");
  EXPECT_EQ(menu->items.back().commandId, 77u);
  EXPECT_EQ(menu->items.back().state, kHostMenuGrayed);
  // Cut at 255 bytes, never between the two of a doubled ampersand.
  const std::string longText(254, 'x');
  ASSERT_EQ(Menu_AppendEscaped(menu, 0, 78, (longText + "&y").c_str()), 1);
  EXPECT_EQ(menu->items.back().text, longText);

  HostMenu* sub = nullptr;
  ASSERT_EQ(Menu_AppendSubmenu(menu, &sub, "Sub"), 1);
  EXPECT_EQ(menu->items.back().popup, sub);
}

TEST_F(MenuPopupTest, ShutDownDestroysTheKeptPopupsUnlessAMenuHoldsThem) {
  HostMenu* second = Menu_GetColorPopup();
  ASSERT_NE(second, nullptr);
  auto alive = [this](HostMenu* m) {
    for (const auto& owned : host.menus) {
      if (owned.get() == m) return true;
    }
    return false;
  };
  int32_t item = 0;
  ASSERT_TRUE(Ui_FindItemOfCommand(kRowInterior, &item));
  Menu_SetArcInteriorPopup(Ui_Item(item), 17, 1);
  HostMenu* construct = fake::SubMenu(host.programMenu.get(), "&Κατασκευή");
  HostMenu* arc = construct->items[static_cast<size_t>(Ui_Item(item)->position)].popup;
  ASSERT_NE(arc, nullptr);
  Menu_Shutdown();
  EXPECT_FALSE(alive(second));
  EXPECT_TRUE(alive(arc));  // the Construct menu holds it
  EXPECT_EQ(Menu_ArcInteriorItem(), -1);
  // Taken out first, it goes at shut-down.
  Menu_SetArcInteriorPopup(Ui_Item(item), 17, 1);
  arc = construct->items[static_cast<size_t>(Ui_Item(item)->position)].popup;
  Menu_SetArcInteriorPopup(Ui_Item(item), 17, 0);
  Menu_Shutdown();
  EXPECT_FALSE(alive(arc));
}

TEST_F(MenuPopupTest, TheCustomToolsMenuIsTrackedAndItsChoiceRunsOnTheActiveDocument) {
  ASSERT_EQ(Toolbox_InstallLayout(Toolbox_CopyDefaultLayout(), nullptr), 0);
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 10);
  Select({a, b, Make(kTypeSegment, {a, b})});
  // Nothing chosen: nothing made, and the menu is gone.
  host.onTrackPopup = nullptr;
  EXPECT_EQ(Menu_TrackContextMenu(30, 40, kHostTrackRightButton, nullptr), 0);
  ASSERT_EQ(host.trackedPopups.size(), 1u);
  EXPECT_EQ(host.trackedPopups[0].at.x, 30);
  EXPECT_EQ(host.trackedPopups[0].at.y, 40);
  EXPECT_EQ(host.trackedPopups[0].flags, kHostTrackRightButton);
  ASSERT_FALSE(host.trackedPopups[0].items.empty());
  const uint32_t newTool = host.trackedPopups[0].items[0].commandId;
  EXPECT_EQ(newTool, kMenuToolFirstId);
  // New Tool chosen: the active document gets a tool of the selection.
  host.popupAnswers.push_back(newTool);
  EXPECT_EQ(Menu_TrackContextMenu(30, 40, 0, nullptr), static_cast<int32_t>(newTool));
  auto* tools = static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  ASSERT_NE(tools, nullptr);
  EXPECT_EQ(Script_ToolCount(tools), 1);
  Tool_ResetType();
  ToolboxLayout* previous = nullptr;
  Toolbox_InstallLayout(nullptr, &previous);
  Toolbox_FreeLayout(previous);
}

}  // namespace
