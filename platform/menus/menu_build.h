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
// The arc-interior item's two-choice popup: not built on this desktop; the
// item stays a plain item.
struct UiItem;
void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on);

// Forgets the records of the last build without touching any menu (the
// menus went with the desktop; test isolation).
void Menu_ForgetBuild();
