// The popups beside the menu bar: the right-click popup of the sketch, made
// from the built menus at each click, the arc-interior item's two choices,
// the second colour popup and the helpers other menus are built with.
#include <cstring>
#include <new>
#include <vector>

#include "engine/model/current_sketch.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/tool_menu.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/strings.h"

namespace {

// A popup holding one of these two rows opens with that entry's middle at the pointer's height;
// NoteEntry looks for them.
constexpr int32_t kRowProperties = 75;
constexpr int32_t kRowPreferences = 74;
constexpr int32_t kTextSize = 256;
// The bar is depth 0, so Walk reads the bar and eight levels below it, and passes over deeper
// submenus silently.
constexpr int32_t kMaxDepth = 8;
// The arc-interior choices' labels (string group 1): sector, segment, each
// followed by its plural; the plural label of the arc-interior item.
constexpr int32_t kLabelSector = 181;
constexpr int32_t kLabelSegment = 183;
constexpr int32_t kLabelArcInteriors = 18;
constexpr int32_t kStringGroupMenuTitles = 2;
constexpr int32_t kColorTitleItem = 19;

int32_t g_started = 0;  // between Menu_Init and Menu_Shutdown

// The open right-click popup (null between clicks); its items never carry
// the arc-interior choices.
HostMenu* g_commandPopup = nullptr;
// While it is open: each temporary item and the bar's item it copies.
std::vector<std::pair<int32_t, int32_t>> g_popupSources;

// Between calls, item is 0 or more exactly while inserted is true; Menu_SetArcInteriorPopup and
// RemoveArcPopup change the two together. itemId must be kept here because the menu entry has id 0
// while it is a popup.
struct ArcPopup {
  HostMenu* popup = nullptr;  // made once, lives to shut-down
  int32_t item = -1;          // the UI item carrying it, -1 for none
  uint32_t itemId = 0;        // that item's own command id
  bool inserted = false;      // the popup stands in a menu
};
ArcPopup g_arc;

HostMenu* g_colorCopy = nullptr;  // the second colour popup

// count includes separators and is therefore also the position the next entry will get. The
// heights are estimates in pixels, used only to place the popup.
struct PopupBuild {
  HostMenu* popup = nullptr;
  int32_t onEmptySpace = 0;
  int32_t onObject = 0;
  std::vector<int32_t> temporary;  // UI items registered for the popup
  int32_t lastMenu = -1;           // the bar menu the last entry came from
  int32_t count = 0;
  int32_t height = 0;
  int32_t anchorCentre = -1;  // middle of the Properties or Preferences entry
  int32_t lastCentre = 0;
  int32_t itemHeight = 0;
  int32_t separatorHeight = 0;
  struct BarItem {
    HostMenu* menu;
    int32_t position;
    int32_t index;
  };
  // CopyCommand registers new menu items while the walk runs. Looking positions up in this earlier
  // list keeps the copies out of the search.
  std::vector<BarItem> barItems;  // the menu items registered before the walk
};

// The menu item registered at the position of the menu.
int32_t ItemAt(const PopupBuild& b, HostMenu* menu, int32_t position) {
  for (const PopupBuild::BarItem& item : b.barItems) {
    if (item.menu == menu && item.position == position) return item.index;
  }
  return -1;
}

void LoadGroupString(int32_t group, int32_t item, char* text) {
  Win_LoadGroupStringN(group, item, text, kTextSize);
}

// Runs only once an entry is about to be added, so a bar menu that contributes nothing leaves no
// separator. With entries from bar menus 0 and 3 only, one separator stands between them, and none
// comes before the first.
void AddSeparatorBetweenMenus(PopupBuild& b, int32_t barMenu) {
  if (b.count > 0 && barMenu != b.lastMenu) {
    if (Host_InsertMenuItem(b.popup, -1, kHostMenuSeparator, 0, nullptr, "")) {
      ++b.count;
      b.height += b.separatorHeight;
    }
  }
  b.lastMenu = barMenu;
}

void NoteEntry(PopupBuild& b, int32_t row) {
  // The middle is taken before height grows. With entries of 21 and separators of 8, two entries
  // and a separator give height 50, so the next entry's centre is 60. The first Properties or
  // Preferences entry fixes the anchor; a later one does not move it.
  b.lastCentre = b.height + b.itemHeight / 2;
  if (b.anchorCentre < 0 && (row == kRowProperties || row == kRowPreferences))
    b.anchorCentre = b.lastCentre;
  b.height += b.itemHeight;
  ++b.count;
}

// The copy is registered before it is inserted because its command id comes from the index that
// Ui_RegisterItem answers. The separator must come before both: it raises b.count, which is
// registered as the copy's position.
void CopyCommand(PopupBuild& b, int32_t barMenu, int32_t index, const char* text) {
  if (!CmdState_InContextMenu(index, b.onEmptySpace, b.onObject)) return;
  const int32_t row = Ui_ItemCommandRow(index);
  AddSeparatorBetweenMenus(b, barMenu);
  const int32_t copy = Ui_RegisterItem(kUiItemMenu, b.popup, b.count, row);
  if (copy < 0) return;
  b.temporary.push_back(copy);
  // Lets Menu_ShortcutSourceId lead from the copy's id back to the bar's item while the popup is
  // open.
  g_popupSources.push_back({copy, index});
  if (!Host_InsertMenuItem(b.popup, -1, kHostMenuCommand,
                           kUiCommandIdBase + static_cast<uint32_t>(copy), nullptr, text)) {
    Ui_UnregisterItem(copy);
    b.temporary.pop_back();
    return;
  }
  NoteEntry(b, row);
}

// Makes a fresh colour menu instead of hanging in the one of Menu_ColorMenu, since destroying the
// popup at the end also takes the submenus it holds. Row -1 matches neither anchor row, so this
// entry never becomes the anchor.
void CopyColorMenu(PopupBuild& b, int32_t barMenu) {
  HostMenu* colors = Host_CreatePopupMenu();
  if (!colors) return;
  Menu_AppendColorItems(colors);
  char title[kTextSize];
  LoadGroupString(kStringGroupMenuTitles, kColorTitleItem, title);
  AddSeparatorBetweenMenus(b, barMenu);
  if (!Host_InsertMenuItem(b.popup, -1, kHostMenuPopup, 0, colors, title)) {
    // No menu holds the new submenu yet, so it has to be destroyed here.
    Host_DestroyMenu(colors);
    return;
  }
  NoteEntry(b, -1);
}

// Flattens the menu tree depth first into one popup. At depth 0 the position i names the bar menu,
// and deeper levels pass it on unchanged: a command two submenus below bar position 2 still counts
// as menu 2, so separators fall between bar menus only.
void Walk(PopupBuild& b, HostMenu* menu, int32_t barMenu, int32_t depth) {
  if (depth > kMaxDepth) return;
  const int32_t count = Host_GetMenuItemCount(menu);
  for (int32_t i = 0; i < count; ++i) {
    char text[kTextSize];
    HostMenu* sub = nullptr;
    const int32_t kind = Host_GetMenuItem(menu, i, text, sizeof text, &sub);
    if (kind == kHostMenuPopup && sub) {
      if (sub == Menu_ColorMenu()) {
        // The colours are offered only for a click on an object; otherwise the whole submenu is
        // passed over.
        if (b.onObject) CopyColorMenu(b, barMenu);
      } else if (sub != g_arc.popup) {
        Walk(b, sub, depth == 0 ? i : barMenu, depth + 1);
      }
      continue;
    }
    // The source menus' own separators are dropped here; AddSeparatorBetweenMenus sets the
    // popup's.
    if (kind != kHostMenuCommand) continue;
    const int32_t index = ItemAt(b, menu, i);
    if (index >= 0) CopyCommand(b, barMenu, index, text);
  }
}

void ArcChoiceText(int32_t stringItem, int32_t plural, char* text) {
  LoadGroupString(kCommandLabelGroup, stringItem + (plural ? 1 : 0), text);
}

// Empties and refills the one kept popup, so the caller must have set g_arc.itemId first: the
// shortcut label is looked up by it. Label 18 takes the plural strings 182 and 184, any other
// label the singular 181 and 183. Only the sector choice shows the shortcut.
void FillArcPopup(int32_t label) {
  const int32_t plural = label == kLabelArcInteriors ? 1 : 0;
  while (Host_GetMenuItemCount(g_arc.popup) > 0) Host_RemoveMenuItem(g_arc.popup, 0);
  char text[kTextSize];
  ArcChoiceText(kLabelSector, plural, text);
  Menu_ShortcutLabel(static_cast<int32_t>(g_arc.itemId), text);
  Host_InsertMenuItem(g_arc.popup, -1, kHostMenuCommand, kMenuArcSectorId, nullptr, text);
  ArcChoiceText(kLabelSegment, plural, text);
  Host_InsertMenuItem(g_arc.popup, -1, kHostMenuCommand, kMenuArcSegmentId, nullptr, text);
}

// Puts the plain command back at the same position, so the positions recorded for the neighbouring
// items stay right. The text is read before the removal, because the entry that carries it goes
// away. g_arc.popup itself is kept for the next carrier.
void RemoveArcPopup() {
  if (g_arc.item < 0) return;
  UiItem* item = Ui_Item(g_arc.item);
  if (item && g_arc.inserted) {
    char text[kTextSize];
    HostMenu* none = nullptr;
    Host_GetMenuItem(item->handle, item->position, text, sizeof text, &none);
    Host_RemoveMenuItem(item->handle, item->position);
    Host_InsertMenuItem(item->handle, item->position, kHostMenuCommand, g_arc.itemId, nullptr,
                        text);
  }
  g_arc.inserted = false;
  g_arc.item = -1;
}

}  // namespace

// Outside an open popup g_popupSources is empty, so each id comes back unchanged.
uint32_t Menu_ShortcutSourceId(uint32_t id) {
  int32_t index = 0;
  if (!Menu_IdToUiItem(id, &index)) return id;
  for (const auto& [copy, source] : g_popupSources) {
    if (copy == index) return kUiCommandIdBase + static_cast<uint32_t>(source);
  }
  return id;
}

int32_t Menu_IdToUiItem(uint32_t id, int32_t* index) {
  // The lower bound is tested first because the subtraction is unsigned and would wrap for smaller
  // ids. An id outside the range leaves *index untouched.
  if (id < kUiCommandIdBase || id - kUiCommandIdBase >= static_cast<uint32_t>(kUiMaxItems))
    return 0;
  *index = static_cast<int32_t>(id - kUiCommandIdBase);
  return 1;
}

int32_t Menu_Init() {
  try {
    Menu_ReserveRecords();
  } catch (const std::bad_alloc&) {
    return 0;
  }
  // Set only after the records have their room, so a failed start still reads as not started.
  g_started = 1;
  return 1;
}

int32_t Menu_Started() {
  return g_started;
}

void Menu_Shutdown() {
  g_started = 0;
  // A menu that holds the popup takes it with it.
  if (g_arc.popup && !g_arc.inserted) Host_DestroyMenu(g_arc.popup);
  // Clearing the pointers here and below means a second call finds nothing to destroy.
  g_arc = ArcPopup();
  if (g_colorCopy) Host_DestroyMenu(g_colorCopy);
  g_colorCopy = nullptr;
}

void Menu_ForgetPopups() {
  g_arc = ArcPopup();
  g_colorCopy = nullptr;
  g_commandPopup = nullptr;
  g_popupSources.clear();
}

void Menu_RemoveArcInteriorPopup() {
  RemoveArcPopup();
}

void Menu_AppendColorItems(HostMenu* menu) {
  for (uint32_t i = 0; i < kMenuColorCount; ++i)
    Host_InsertMenuItem(menu, -1, kHostMenuColorItem, kMenuColorFirstId + i, nullptr, "");
}

HostMenu* Menu_GetColorPopup() {
  // Made at first use and then shared by later callers; when creation fails, the next call tries
  // again.
  if (!g_colorCopy) {
    g_colorCopy = Host_CreatePopupMenu();
    if (g_colorCopy) Menu_AppendColorItems(g_colorCopy);
  }
  return g_colorCopy;
}

int32_t Menu_ArcInteriorItem() {
  return g_arc.inserted ? g_arc.item : -1;
}

void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on) {
  // Entries of the open right-click popup are temporary copies and must not take the arc popup
  // away from the menu bar.
  if (!item || item->handle == g_commandPopup || !item->handle) return;
  const int32_t index = Ui_IndexOf(item);
  if (!on) {
    // Turning it off for an item that does not carry the popup changes nothing, so another carrier
    // keeps it.
    if (index == g_arc.item) RemoveArcPopup();
    return;
  }
  // The old carrier is restored first, while g_arc.itemId still holds its id; the assignment below
  // overwrites it.
  if (g_arc.item >= 0 && g_arc.item != index) RemoveArcPopup();
  if (!g_arc.popup) g_arc.popup = Host_CreatePopupMenu();
  if (!g_arc.popup) return;
  if (g_arc.item != index) g_arc.itemId = kUiCommandIdBase + static_cast<uint32_t>(index);
  FillArcPopup(label);
  char text[kTextSize];
  Win_BuildMenuLabel(label, kVariantArcPopup, text);
  // The item already carries the popup: the choices were refilled above and only its own label may
  // have changed.
  if (g_arc.item == index && g_arc.inserted) {
    Host_SetMenuItem(item->handle, item->position, text, 0);
    return;
  }
  // The command is exchanged for the popup at the same position. If the popup cannot be inserted,
  // the plain command goes back there with its id, so the position never stays empty.
  Host_RemoveMenuItem(item->handle, item->position);
  g_arc.item = index;
  g_arc.inserted =
      Host_InsertMenuItem(item->handle, item->position, kHostMenuPopup, 0, g_arc.popup, text) != 0;
  if (!g_arc.inserted) {
    Host_InsertMenuItem(item->handle, item->position, kHostMenuCommand, g_arc.itemId, nullptr,
                        text);
    g_arc.item = -1;
  }
}

void Menu_ShowCommandPopup(int32_t onEmptySpace, int32_t onObject) {
  HostMenu* bar = Host_GetProgramMenu();
  // One popup at a time: a call that arrives while one is open returns at once.
  if (!bar || g_commandPopup) return;
  Host_SetCursorShape(kHostCursorArrow);
  // Pending updates are applied before the walk, since it copies the texts as they stand in the
  // bar's menus.
  Ui_FlushUpdates();
  HostMenu* popup = Host_CreatePopupMenu();
  if (!popup) return;
  HostPoint pointer = {0, 0};
  Host_GetCursorScreenPoint(&pointer);
  int32_t textHeight = 0;
  int32_t work[4] = {0, 0, 0, 0};
  Host_GetMenuMetrics(pointer, &textHeight, work);
  PopupBuild b;
  b.popup = popup;
  b.onEmptySpace = onEmptySpace;
  b.onObject = onObject;
  // A text height of 16 gives entries of 21 and separators of 22 / 3 + 1 = 8.
  b.itemHeight = textHeight + 5;
  b.separatorHeight = (textHeight + 6) / 3 + 1;
  for (int32_t i = 0; i < Ui_ItemCount(); ++i) {
    const UiItem* item = Ui_Item(i);
    if (item && item->kind == kUiItemMenu && item->handle)
      b.barItems.push_back({item->handle, item->position, i});
  }
  // Set before the walk and the second flush, so that Menu_SetArcInteriorPopup can recognise the
  // copies and leave them alone.
  g_commandPopup = popup;
  Walk(b, bar, -1, 0);
  uint32_t chosen = 0;
  int32_t chosenRow = -1;
  if (b.count > 0) {
    // The new items show their current states before the popup opens.
    Ui_FlushUpdates();
    // Without Properties or Preferences the last entry is the anchor. A pointer at y 500 and a
    // centre of 60 put the popup's top at 440.
    const int32_t centre = b.anchorCentre >= 0 ? b.anchorCentre : b.lastCentre;
    HostPoint at = {pointer.x - 1, pointer.y - centre};
    // When the popup would leave the work area at the top or bottom, it is moved inside and 20
    // pixels to the right, so the pointer no longer lies over an entry. With the bottom at 1040
    // and a height of 300, the top becomes 735.
    if (at.y < work[1]) {
      at = {pointer.x + 20, work[1]};
    } else if (at.y + b.height > work[3]) {
      at = {pointer.x + 20, work[3] - 5 - b.height};
    }
    chosen = Host_TrackPopupMenu(popup, at, kHostTrackRightButton);
    int32_t index = 0;
    // The row must be read now, while the copy is still registered; it is what remains of the
    // choice after the clean-up.
    if (Menu_IdToUiItem(chosen, &index)) {
      for (int32_t t : b.temporary) {
        if (t == index) chosenRow = Ui_ItemCommandRow(index);
      }
    }
  }
  g_commandPopup = nullptr;
  g_popupSources.clear();
  Host_DestroyMenu(popup);
  for (int32_t t : b.temporary) Ui_UnregisterItem(t);
  // The popup's items are gone: the chosen command runs as the menu bar's
  // item of the same row, the colours through the frame.
  int32_t item = 0;
  if (chosenRow >= 0) {
    // Searched after the copies are unregistered, so the lookup cannot answer one of them.
    if (Ui_FindItemOfCommand(chosenRow, &item))
      Host_SendFrameCommand(kUiCommandIdBase + static_cast<uint32_t>(item));
  } else if (chosen >= kMenuColorFirstId && chosen < kMenuColorFirstId + kMenuColorCount) {
    Host_SendFrameCommand(chosen);
  }
}

// ---------------------------------------------------------------- helpers

int32_t Menu_AppendEngineItem(HostMenu* menu, int32_t type, const char* text, int32_t checked,
                              int32_t ownerDrawn, uint32_t* counter, uint32_t* id) {
  if (type == kMenuEntrySeparator)
    return Host_InsertMenuItem(menu, -1, kHostMenuSeparator, 0, nullptr, "");
  uint32_t itemId = 0;
  // The id is used up even when the insertion below fails. Without both the counter and the output
  // the entry gets id 0, and separators take none.
  if (counter && id) {
    itemId = (*counter)++;
    *id = itemId;
  }
  const int32_t kind = ownerDrawn ? kHostMenuColorItem : kHostMenuCommand;
  if (!Host_InsertMenuItem(menu, -1, kind, itemId, nullptr, text ? text : "")) return 0;
  const int32_t position = Host_GetMenuItemCount(menu) - 1;
  // Both grayed types look the same here; only kMenuEntryEnabled leaves the entry selectable.
  const int32_t state =
      (type == kMenuEntryEnabled ? 0 : kHostMenuGrayed) | (checked ? kHostMenuChecked : 0);
  Host_SetMenuItem(menu, position, nullptr, state);
  return 1;
}

// On success the submenu belongs to the menu that holds it; on failure it is destroyed and the
// output is null, so the caller has nothing to clean up.
int32_t Menu_AppendSubmenu(HostMenu* menu, HostMenu** submenu, const char* text) {
  *submenu = Host_CreatePopupMenu();
  if (!*submenu) return 0;
  if (!Host_InsertMenuItem(menu, -1, kHostMenuPopup, 0, *submenu, text)) {
    Host_DestroyMenu(*submenu);
    *submenu = nullptr;
    return 0;
  }
  return 1;
}

// A single '&' would mark the next letter as a mnemonic: "R&D" is stored as "R&&D" to show as
// written.
int32_t Menu_AppendEscaped(HostMenu* menu, int32_t grayed, uint32_t id, const char* text) {
  char escaped[kTextSize];
  int32_t n = 0;
  for (const char* c = text; *c && n < kTextSize - 1; ++c) {
    if (*c == '&') {
      // A pair goes in whole or not at all. At n = 254 only one byte is left before the
      // terminator, so the text ends there instead of with a lone '&'.
      if (n + 2 > kTextSize - 1) break;
      escaped[n++] = '&';
    }
    escaped[n++] = *c;
  }
  escaped[n] = 0;
  if (!Host_InsertMenuItem(menu, -1, kHostMenuCommand, id, nullptr, escaped)) return 0;
  if (grayed) Host_SetMenuItem(menu, Host_GetMenuItemCount(menu) - 1, nullptr, kHostMenuGrayed);
  return 1;
}

int32_t Menu_TrackContextMenu(int32_t x, int32_t y, int32_t flags, HostWindow*) {
  HostMenu* menu = Host_CreatePopupMenu();
  if (!menu) return 0;
  ToolMenuData data = {kToolMenuApply, nullptr, 0, 0};
  uint32_t chosen = 0;
  if (ToolMenu_Build(menu, &data, kMenuToolFirstId)) {
    const bool shiftBefore = Host_IsShiftDown() != 0;
    chosen = Host_TrackPopupMenu(menu, {x, y}, flags);
    // Shift held at either end asks for the script view.
    const bool shift = shiftBefore || Host_IsShiftDown() != 0;
    // The choice is carried out before ToolMenu_FreeMenuData, because it still reads the data the
    // menu was built with.
    if (chosen) ToolMenu_Choose(chosen, &data, g_ActiveContainer, shift ? 1 : 0);
    ToolMenu_FreeMenuData(&data);
  }
  Host_DestroyMenu(menu);
  return static_cast<int32_t>(chosen);
}
