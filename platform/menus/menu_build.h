// The program's menus built from a menu description: the description's
// blocks merged into the base menu bar that the desktop holds (File, Edit
// and Display with one separator each, Window, Help), one UI item per
// command item, the shortcut labels and records of the shortcut string and
// the accelerators they give, and the built-in description.
//
// Rules: a build first removes everything the previous build inserted, so
// that the menus never hold items of two descriptions; a description that
// does not parse leaves nothing behind. Menus are reached only through the
// host's menu functions (platform/host.h), by position. Texts are 1253.
//
// MenuDescription (little-endian 16-bit words):
//   word 0         not read
//   word 1         M: number of blocks, the top-level block included
//   word 2         V: number of item records (UI items reserved)
//   block          the top-level block (the menu bar)
//   word           trailer, must equal M + V
// Block:
//   word           size (not read)
//   word           number of item words after the header
//   2 words        not read
//   title          text, a 0 byte, one pad byte when the text's length is even
//   attributes     words ended by 0: 1..20 the title is string group 2 item
//                  (word - 1); 256 and up are followed by a word n and n
//                  skipped bytes, 260 also marks the colour menu
//   items          1 nested block follows, 0 separator, 0x8000 | n command
//                  code n, 0x2000 | n a command not offered
#pragma once

#include <cstdint>

// Build results.
enum : int32_t {
  kMenuBuilt = 0,
  kMenuBuiltPartly = 2,  // some commands are not available
  kMenuNoItems = 3,      // the UI items cannot be reserved
  kMenuMalformed = 4,
};

// Builds the menu bar from the description; one of the results above.
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length);
// Removes what the last build inserted, with its shortcuts.
void Menu_RemoveBuiltItems();
// The built-in description (M = 11, V = 146), made once.
const uint8_t* Menu_BuiltInDescription(uint32_t* length);
// The program-wide custom description: none is loaded on this desktop.
const uint8_t* Menu_ProgramDescription(uint32_t* length);

// Appends a tab and the shortcut label of the command (UI item id) to the
// 256-byte text; nothing for a command without a shortcut.
void Menu_ShortcutLabel(int32_t commandId, char* text);
// The command of Ctrl + an upper-case letter key, and of Alt + a
// punctuation character, among the shortcuts without accelerators; 1 when
// one was found.
int32_t Menu_FindCtrlShortcut(int32_t key, uint32_t* commandId);
int32_t Menu_FindAltShortcut(int32_t character, uint32_t* commandId);
// Forgets the records of the last build and the popups without touching
// any menu (the menus went with the desktop; test isolation).
void Menu_ForgetBuild();
// Makes room for the built-item records (platform start); 0 without memory.
int32_t Menu_Init();
// 1 between Menu_Init and Menu_Shutdown.
int32_t Menu_Started();
// Room for 128 built-item records (Menu_Init's part in the builder).
void Menu_ReserveRecords();
// Destroys the arc-interior popup (unless a menu holds it) and the second
// colour popup (platform stop).
void Menu_Shutdown();

// ------------------------------------------------------------ identifiers

// The 16 colour items (colour n of the menu colours is 32859 + n), the
// arc-interior choices, the Text submenu's font list (record i of the font
// table is 32899 + i, at most 1,000 faces).
constexpr uint32_t kMenuColorFirstId = 32859;
constexpr uint32_t kMenuArcSectorId = 32895;
constexpr uint32_t kMenuArcSegmentId = 32896;
constexpr uint32_t kMenuFontFirstId = 32900;
constexpr uint32_t kMenuFontEndId = 33900;
// 1 with the UI item of an engine command id (0x9000..0xAFFF).
int32_t Menu_IdToUiItem(uint32_t id, int32_t* index);
// The id of the menu bar's item an entry of the open right-click popup
// copies (its shortcut is the entry's); any other id as it is.
uint32_t Menu_ShortcutSourceId(uint32_t id);

// ------------------------------------------------------------ kept menus

struct HostMenu;
// The colour menu the last build made (null: none).
HostMenu* Menu_ColorMenu();
// The second colour popup (the text palette's and the colour buttons').
HostMenu* Menu_GetColorPopup();
// Appends the 16 colour items.
void Menu_AppendColorItems(HostMenu* menu);
// The Text submenu the last build made, and where its font list starts.
HostMenu* Menu_FontMenu(int32_t* firstFontPosition);
// Appends one item per font-table record from record 1 on (32899 + i, its
// face as text); answers the record count.
int32_t Font_AppendFontMenu(HostMenu* menu);

// The arc-interior item becomes a popup of its two choices (sector,
// segment) while its label variant asks for it; only one item at a time
// carries it, and turning it off puts the plain item back.
struct UiItem;
void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on);
// The UI item that carries the popup, -1 for none.
int32_t Menu_ArcInteriorItem();
// Turns a carried popup back into its item (before a build is removed).
void Menu_RemoveArcInteriorPopup();
// Test isolation: forgets the popups without touching a menu.
void Menu_ForgetPopups();

// ------------------------------------------------------ right-click popup

// The popup of a right click on empty space or on an object, opened at the
// pointer: every enabled command of the menu bar that belongs in it, under
// temporary UI items, the colour menu as a submenu for an object. The chosen
// command runs as the menu bar's item of its row, through the frame.
void Menu_ShowCommandPopup(int32_t onEmptySpace, int32_t onObject);

// --------------------------------------------------------------- helpers

// Entry types of Menu_AppendEngineItem.
enum : int32_t {
  kMenuEntrySeparator = 0,
  kMenuEntryGrayed = 1,
  kMenuEntryGrayedToo = 2,
  kMenuEntryEnabled = 3,
};
// Appends an entry; types 1..3 take the next id of the counter when an id
// output is given. 1 when appended.
int32_t Menu_AppendEngineItem(HostMenu* menu, int32_t type, const char* text, int32_t checked,
                              int32_t ownerDrawn, uint32_t* counter, uint32_t* id);
int32_t Menu_AppendSubmenu(HostMenu* menu, HostMenu** submenu, const char* text);
// Appends the text with every '&' doubled (at most 255 bytes).
int32_t Menu_AppendEscaped(HostMenu* menu, int32_t grayed, uint32_t id, const char* text);
// The Custom Tools menu (ids from 1280) tracked at the screen point with
// the host's track flags; the chosen entry runs on the active document,
// showing the script view when Shift was held before or after. The chosen
// id, 0 when nothing was chosen.
constexpr uint32_t kMenuToolFirstId = 0x500;
struct HostWindow;
int32_t Menu_TrackContextMenu(int32_t x, int32_t y, int32_t flags, HostWindow* window);
