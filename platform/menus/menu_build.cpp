/*
 * Turns a binary description of nested menu blocks into menus on the program's menu bar, and
 * derives shortcut labels, accelerators and key lookups from the same pass. Menu_BuildMenuBar
 * reads the words through Reader while BuildBlock and BuildItems call each other once per nesting
 * level. What a build inserts is logged in g_built, so that a failed or repeated build can be
 * undone in reverse order; the shortcuts go to g_shortcuts, which the accelerator table, the
 * labels and the Find functions read. Menu_BuiltInDescription writes the built-in menus in the
 * same format, so writer and reader must change together.
 */
#include "platform/menus/menu_build.h"

#include <cstring>
#include <vector>

#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/ui_items.h"
#include "platform/gdi/font_table.h"
#include "platform/host.h"
#include "platform/resource.h"
#include "platform/strings.h"

namespace {

// Rows that the builder treats apart.
constexpr int32_t kRowTextStyle = 84;
constexpr int32_t kRowTextPalette = 85;
// Strings of the shortcut labels and the Text submenu.
constexpr uint32_t kStrCtrl = 1366;
constexpr uint32_t kStrShiftCtrl = 1367;
constexpr uint32_t kStrAlt = 1368;
constexpr uint32_t kStrDel = 1370;
constexpr uint32_t kStrTextMenu = 213;
constexpr uint32_t kStrTextLarger = 214;
constexpr uint32_t kStrTextSmaller = 215;
// The two size commands have fixed ids, unlike the row commands, whose ids come from their index
// in the UI registry.
constexpr uint32_t kCmdTextLarger = 32892;
constexpr uint32_t kCmdTextSmaller = 32893;
constexpr int32_t kStringGroupMenuTitles = 2;
constexpr int32_t kStringGroupWords = 3;
// This string holds one character per command row, at the row's index: the row's shortcut key, or
// a space for none.
constexpr int32_t kShortcutStringItem = 0;
// The first position of a new top-level menu: after File, Edit, Display.
constexpr int32_t kFirstTopLevelPosition = 3;
constexpr uint16_t kVkDelete = 0x2E;
// WriteBlock writes this value as a literal 260, so the two must stay equal.
constexpr uint16_t kAttributeColorMenu = 260;
// Bounds the recursion that nested blocks in a description can cause; the outermost block is depth
// 0.
constexpr int32_t kMaxDepth = 8;

// One menu or item a build inserted (or a submenu it merged into).
struct BuiltMenuItem {
  HostMenu* menu;  // where the item stands
  int32_t position;
  HostMenu* popup;  // the popup the build made, or null
  bool merged;      // a submenu of the base bar that the build only filled
};

// One key combination of a command. The case of a letter carries Shift: 'N' stands for Ctrl+N, 'n'
// for Shift+Ctrl+N.
struct ShortcutRecord {
  char key;
  uint32_t commandId;
  // Set on the second record of a command that answers both Shift states; its shift is then the
  // opposite of what the key's case says.
  bool otherShift;
  bool ctrl;
  bool alt;
  bool shift;
};

// In order of insertion, a popup before its own contents. Both BuildItems and
// Menu_RemoveBuiltItems depend on that order.
std::vector<BuiltMenuItem> g_built;
std::vector<ShortcutRecord> g_shortcuts;
HostMenu* g_colorMenu = nullptr;  // the colour block's popup
HostMenu* g_fontMenu = nullptr;   // the Text submenu
int32_t g_firstFontPosition = 0;

// A bounds-checked cursor over the description. Words are little-endian, and a read that would
// pass the end returns false, which makes the build fail.
class Reader {
 public:
  Reader(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}
  bool Word(uint16_t* value) {
    if (m_pos + 2 > m_length) return false;
    *value = static_cast<uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return true;
  }
  // Compares with the bytes left rather than adding to m_pos, so a large n cannot wrap round.
  bool Skip(uint32_t n) {
    if (n > m_length - m_pos) return false;
    m_pos += n;
    return true;
  }
  // A NUL-terminated title and its pad byte, cut to 255 bytes.
  bool Title(char* out) {
    uint32_t n = 0;
    while (m_pos + n < m_length && m_data[m_pos + n] != 0) ++n;
    if (m_pos + n >= m_length) return false;
    const uint32_t kept = n < 255 ? n : 255;
    std::memcpy(out, m_data + m_pos, kept);
    out[kept] = 0;
    m_pos += n + 1;
    // Text, NUL and pad together take an even number of bytes: "File" takes 4 + 1 + 1 = 6, "?"
    // takes 1 + 1 = 2. The full length n counts here, even when the copy was cut.
    if (n % 2 == 0) return Skip(1);
    return true;
  }

 private:
  const uint8_t* m_data;
  uint32_t m_length;
  uint32_t m_pos = 0;
};

struct BuildState {
  char shortcutKeys[kCommandRowCount + 1];
  bool partly = false;
  bool textStyleBuilt = false;
  int32_t nextTopLevel = kFirstTopLevelPosition;
};

bool IsPunctuation(char c) {
  return c == '+' || c == '-' || c == '/' || c == '=' || c == '?' || c == '[' || c == ']' ||
         c == '`';
}

// Derives the modifiers from the character: upper case gives Ctrl, lower case Shift+Ctrl, the
// listed punctuation Alt. Other characters, such as digits, get no modifier flag here;
// RebuildAccelerators gives them Ctrl.
void AddShortcut(char key, int32_t row, uint32_t commandId) {
  ShortcutRecord record = {key, commandId, false, false, false, false};
  if (key >= 'A' && key <= 'Z') {
    record.ctrl = true;
  } else if (key >= 'a' && key <= 'z') {
    record.ctrl = true;
    record.shift = true;
  } else if (IsPunctuation(key)) {
    record.alt = true;
  }
  g_shortcuts.push_back(record);
  // Rows whose labels follow Shift answer the other Shift state as well.
  const int32_t group = CommandDescriptorTable[row].group;
  if (group == 6 || group == 7) {
    record.otherShift = true;
    record.shift = !record.shift;
    g_shortcuts.push_back(record);
  }
}

// Picks the record whose label fits the Shift key now. For a command with the key 'A' in group 6,
// the plain record is chosen with Shift up and the otherShift record with Shift down. Null when
// the command has no shortcut.
const ShortcutRecord* LabelRecord(uint32_t commandId) {
  const bool shift = CmdState_IsShiftDown() != 0;
  const ShortcutRecord* plain = nullptr;
  const ShortcutRecord* matching = nullptr;
  for (const ShortcutRecord& r : g_shortcuts) {
    if (r.commandId != commandId) continue;
    if (!r.otherShift && !plain) plain = &r;
    if (r.otherShift && r.shift == shift) matching = &r;
  }
  return matching ? matching : plain;
}

// The text must be a NUL-terminated buffer of at least 256 bytes; what does not fit into 255
// characters is cut.
void AppendString(char* text, uint32_t id) {
  char word[64];
  Res_LoadString(id, word, sizeof word);
  std::strncat(text, word, 255 - std::strlen(text));
}

void AppendLabel(char* text, const ShortcutRecord& r) {
  std::strncat(text, "\t", 255 - std::strlen(text));
  char key[2] = {r.key, 0};
  if (r.key >= 'A' && r.key <= 'Z') {
    AppendString(text, r.otherShift && r.shift ? kStrShiftCtrl : kStrCtrl);
  } else if (r.key >= 'a' && r.key <= 'z') {
    AppendString(text, kStrShiftCtrl);
    key[0] = static_cast<char>(r.key - 'a' + 'A');
  } else if (r.key == '8') {
    // The key '8' stands for Delete: its label is this string alone, without the character, and
    // RebuildAccelerators maps it to Ctrl with the Delete key.
    AppendString(text, kStrDel);
    return;
  } else if (r.alt) {
    AppendString(text, kStrAlt);
  }
  std::strncat(text, key, 255 - std::strlen(text));
}

// Looks at popup items only and compares the whole text exactly. The popup is stored only on a
// match; -1 means none.
int32_t FindItemByText(HostMenu* menu, const char* title, HostMenu** popup) {
  const int32_t count = Host_GetMenuItemCount(menu);
  char text[256];
  for (int32_t i = 0; i < count; ++i) {
    HostMenu* sub = nullptr;
    if (Host_GetMenuItem(menu, i, text, sizeof text, &sub) == kHostMenuPopup &&
        std::strcmp(text, title) == 0) {
      *popup = sub;
      return i;
    }
  }
  return -1;
}

// Logs the item only after the host accepted it, so that undoing never removes something that was
// not inserted. With madePopup the log entry also takes over the popup, which
// Menu_RemoveBuiltItems then destroys.
bool Insert(HostMenu* menu, int32_t position, int32_t kind, uint32_t id, HostMenu* popup,
            const char* text, bool madePopup) {
  if (!Host_InsertMenuItem(menu, position, kind, id, popup, text)) return false;
  g_built.push_back({menu, position, madePopup ? popup : nullptr, false});
  return true;
}

// The Text submenu in place of the Text Style row: larger, smaller, a
// separator; the row's UI item stands for the submenu's entry.
bool InsertTextMenu(HostMenu* menu, int32_t position) {
  HostMenu* popup = Host_CreatePopupMenu();
  if (!popup) return false;
  char text[256] = "";
  AppendString(text, kStrTextLarger);
  Host_InsertMenuItem(popup, -1, kHostMenuCommand, kCmdTextLarger, nullptr, text);
  text[0] = 0;
  AppendString(text, kStrTextSmaller);
  Host_InsertMenuItem(popup, -1, kHostMenuCommand, kCmdTextSmaller, nullptr, text);
  Host_InsertMenuItem(popup, -1, kHostMenuSeparator, 0, nullptr, "");
  // Counted rather than assumed: 3 when both commands and the separator went in. The fonts follow
  // from here.
  g_firstFontPosition = Host_GetMenuItemCount(popup);
  Font_AppendFontMenu(popup);
  text[0] = 0;
  AppendString(text, kStrTextMenu);
  if (!Insert(menu, position, kHostMenuPopup, 0, popup, text, true)) {
    // The popup was not logged, so nothing else would destroy it. After a successful Insert it
    // must not be destroyed here.
    Host_DestroyMenu(popup);
    return false;
  }
  g_fontMenu = popup;
  return Ui_RegisterItem(kUiItemFixedText, menu, position, kRowTextStyle) >= 0;
}

bool BuildBlock(Reader& in, int32_t depth, HostMenu* parent, int32_t parentPosition,
                BuildState& state);

// Handles one word per item: 0 is a separator, 1 a nested block, 0x8000 with a code a command. A
// word that yields no item sets partly and leaves the position alone, because the positions logged
// and registered must match the real menu.
bool BuildItems(Reader& in, int32_t depth, HostMenu* menu, int32_t itemWords, BuildState& state) {
  // Starts behind what the menu already holds, such as the items of a merged base menu or the
  // colour swatches.
  int32_t position = Host_GetMenuItemCount(menu);
  for (int32_t i = 0; i < itemWords; ++i) {
    uint16_t word;
    if (!in.Word(&word)) return false;
    if (word == 1) {
      const int32_t at = depth == 0 ? state.nextTopLevel : position;
      const size_t before = g_built.size();
      if (!BuildBlock(in, depth + 1, menu, at, state)) return false;
      // A new popup took a position; a merged one did not.
      if (g_built.size() > before && !g_built[before].merged) {
        if (depth == 0) {
          ++state.nextTopLevel;
        } else {
          ++position;
        }
      }
    } else if (word == 0) {
      if (!Insert(menu, position, kHostMenuSeparator, 0, nullptr, "", false)) return false;
      ++position;
    } else if ((word & 0x8000) != 0) {
      int32_t row = 0;
      if (!CmdState_CommandOfMenuSlot(word & 0x7FFF, &row)) {
        state.partly = true;
        continue;
      }
      if (row == kRowTextStyle) {
        if (!InsertTextMenu(menu, position)) return false;
        state.textStyleBuilt = true;
        ++position;
        continue;
      }
      if (row == kRowTextPalette) state.textStyleBuilt = true;
      // Registered before insertion because the command id is built from the registry index. The
      // item goes in with an empty text.
      const int32_t index = Ui_RegisterItem(kUiItemMenu, menu, position, row);
      if (index < 0) return false;
      const uint32_t id = kUiCommandIdBase + static_cast<uint32_t>(index);
      if (!Insert(menu, position, kHostMenuCommand, id, nullptr, "", false)) return false;
      const char key = state.shortcutKeys[row];
      if (key != ' ' && key != 0) AddShortcut(key, row, id);
      ++position;
    } else {
      // 0x2000 | n, and words of no known meaning: nothing is offered.
      state.partly = true;
    }
  }
  return true;
}

// Reads a block's header, title and attributes, then finds or makes its menu and hands the items
// to BuildItems. Depth 0 is the bar itself: its title is read but not used, and its items go
// straight into the parent.
bool BuildBlock(Reader& in, int32_t depth, HostMenu* parent, int32_t parentPosition,
                BuildState& state) {
  if (depth > kMaxDepth) return false;
  uint16_t size, itemWords, skip;
  // Only itemWords is used afterwards; the other three header words are read to step over them.
  if (!in.Word(&size) || !in.Word(&itemWords) || !in.Word(&skip) || !in.Word(&skip)) return false;
  char title[256];
  if (!in.Title(title)) return false;
  bool colour = false;
  for (;;) {
    uint16_t attribute;
    if (!in.Word(&attribute)) return false;
    if (attribute == 0) break;
    // Values 1 to 20 replace the title with item value - 1 of the menu titles, so 1 loads item 0.
    // From 256 on, an attribute brings a byte count and that many bytes, which are skipped.
    if (attribute >= 1 && attribute <= 20) {
      Win_LoadGroupStringN(kStringGroupMenuTitles, attribute - 1, title, sizeof title);
    } else if (attribute >= 256) {
      uint16_t n;
      if (!in.Word(&n) || !in.Skip(n)) return false;
      if (attribute == kAttributeColorMenu) colour = true;
    }
  }
  if (depth == 0) return BuildItems(in, depth, parent, itemWords, state);
  HostMenu* menu = nullptr;
  if (FindItemByText(parent, title, &menu) >= 0 && menu) {
    // Logged although nothing was inserted: BuildItems sees from it that no position was taken,
    // and Menu_RemoveBuiltItems passes over it.
    g_built.push_back({parent, -1, nullptr, true});
    // A menu of the base bar that holds only its placeholder separator
    // loses it.
    char text[8];
    HostMenu* none = nullptr;
    if (depth == 1 && Host_GetMenuItemCount(menu) == 1 &&
        Host_GetMenuItem(menu, 0, text, sizeof text, &none) == kHostMenuSeparator) {
      Host_RemoveMenuItem(menu, 0);
    }
    return BuildItems(in, depth, menu, itemWords, state);
  }
  menu = Host_CreatePopupMenu();
  if (!menu) return false;
  if (colour) {
    // The swatches go in first, so the block's own items land below them.
    Menu_AppendColorItems(menu);
    Menu_GetColorPopup();
  }
  if (!Insert(parent, parentPosition, kHostMenuPopup, 0, menu, title, true)) {
    Host_DestroyMenu(menu);
    return false;
  }
  // Set only once the popup is in place, so the pointer never refers to the popup destroyed above.
  if (colour) g_colorMenu = menu;
  return BuildItems(in, depth, menu, itemWords, state);
}

// Replaces the frame's entries from g_shortcuts. Menu_BuildMenuBar also calls it after a failed
// build, when the list is empty, so that no accelerator keeps the id of a removed item.
void RebuildAccelerators() {
  std::vector<HostAccel> table;
  for (const ShortcutRecord& r : g_shortcuts) {
    HostAccel a = {0, 0, static_cast<uint16_t>(r.commandId)};
    if (r.key >= 'A' && r.key <= 'Z') {
      // An upper-case letter equals its virtual key code. The otherShift record adds Shift, so
      // both Shift states reach the same command.
      a.flags = kHostAccelVirtKey | kHostAccelControl | (r.otherShift ? kHostAccelShift : 0);
      a.key = static_cast<uint16_t>(r.key);
    } else if (r.key == '8') {
      a.flags = kHostAccelVirtKey | kHostAccelControl;
      a.key = kVkDelete;
    } else if (r.alt || (r.key >= 'a' && r.key <= 'z')) {
      // Menu_FindAltShortcut and Menu_FindCtrlShortcut look these up instead.
      continue;  // found by the frame's pre-translation
    } else {
      a.flags = kHostAccelControl;
      a.key = static_cast<uint16_t>(static_cast<uint8_t>(r.key));
    }
    table.push_back(a);
  }
  Host_SetMenuAccelerators(table.data(), static_cast<int32_t>(table.size()));
}

// The built-in menus, by command row (kSep a separator, a block's rows
// between kOpen and kClose).
constexpr int16_t kSep = -1;
constexpr int16_t kOpen = -2;
constexpr int16_t kClose = -3;

struct BlockTitle {
  const char* word;
  uint16_t group2Item;  // 0xFFFF: none
  bool colour;
};

class DescriptionWriter {
 public:
  std::vector<uint8_t> bytes;
  void Word(uint32_t w) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  }
  void PatchWord(size_t at, uint32_t w) {
    bytes[at] = static_cast<uint8_t>(w);
    bytes[at + 1] = static_cast<uint8_t>(w >> 8);
  }
};

// Reverse lookup in MenuCodeMap; the first code that maps to the row wins. A row without a code
// becomes 0x2000, which BuildItems leaves out and reports as a partial build.
uint16_t CodeOfRow(int32_t row) {
  for (int32_t code = 0; code < kMenuCodeCount; ++code) {
    if (MenuCodeMap[code] == row) return static_cast<uint16_t>(0x8000 | code);
  }
  return 0x2000;
}

// Writes one block from the list at `at` (just after its kOpen); answers
// the index after its kClose.
size_t WriteBlock(DescriptionWriter& out, const int16_t* list, size_t at, const BlockTitle* titles,
                  size_t& nextTitle, int32_t& blocks) {
  const BlockTitle& title = titles[nextTitle++];
  ++blocks;
  // Size and item count are known only after the contents are written, so zeros hold their places
  // until the patches at the end.
  const size_t header = out.bytes.size();
  out.Word(0);
  out.Word(0);  // item count, patched below
  out.Word(0);
  out.Word(0);
  const size_t length = std::strlen(title.word);
  for (size_t i = 0; i < length; ++i) out.bytes.push_back(static_cast<uint8_t>(title.word[i]));
  out.bytes.push_back(0);
  if (length % 2 == 0) out.bytes.push_back(0);
  // Stored one higher because a zero word ends the attributes: item 0, File, is written as 1.
  if (title.group2Item != 0xFFFF) out.Word(title.group2Item + 1u);
  if (title.colour) {
    out.Word(260);
    out.Word(0);
  }
  out.Word(0);
  uint32_t items = 0;
  while (list[at] != kClose) {
    // A nested block counts as one item of its parent, matching the one word 1 that BuildItems
    // reads for it.
    ++items;
    if (list[at] == kOpen) {
      out.Word(1);
      at = WriteBlock(out, list, at + 1, titles, nextTitle, blocks);
      continue;
    }
    out.Word(list[at] == kSep ? 0 : CodeOfRow(list[at]));
    ++at;
  }
  out.PatchWord(header + 2, items);
  out.PatchWord(header, static_cast<uint32_t>(out.bytes.size() - header));
  return at + 1;
}

// clang-format off
constexpr int16_t kBuiltInRows[] = {
    kOpen,
    kOpen, 22, 16, kSep, 17, 18, 87, kSep, 93, kSep, 94, 95, 96, kSep, 15, kClose,
    kOpen, 23, 24, kSep, 97, 98, 99, 100, kSep,
        kOpen, 49, 50, 51, 88, kSep, 52, 53, kClose,
        kSep, 46, 47, 48, kSep, 25, 105, kSep, 75, kSep, 74, kClose,
    kOpen, kOpen, 81, 82, 83, kClose, kOpen, kSep, 89, 90, kClose, 84, kSep, 20, 21, kSep, 67,
        109, kSep, 27, 65, kSep, 26, 28, 29, 66, kSep, 85, 91, 76, kClose,
    kOpen, 0, 1, 2, kSep, 3, 64, 63, 4, 5, 6, kSep, 7, 8, 101, 102, kSep, 9, kSep, 19, kClose,
    kOpen, 68, 69, 70, 71, 73, 72, kSep, 10, 11, 12, 13, kSep, 104, kClose,
    kOpen, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, kSep, 43, kSep, 44, 77, 78, 106, 107, 45,
        kClose,
    kOpen, 54, 55, kOpen, 60, 61, 62, kClose, kSep, 56, 57, kSep, 58, kSep, 108, kSep, 92, 59,
        kSep, 103, kSep, 110, 111, 112, kClose,
    kClose,
};
// Must stand in the order in which kOpen appears in kBuiltInRows, outer block before inner,
// because WriteBlock takes the next title at each kOpen.
constexpr BlockTitle kBuiltInTitles[] = {
    {"?", 0xFFFF, false},
    {"File", 0, false},
    {"Edit", 1, false},
    {"Action Buttons", 8, false},
    {"Display", 2, false},
    {"Line Width", 13, false},
    {"Color", 19, true},
    {"Construct", 3, false},
    {"Transform", 4, false},
    {"Measure", 5, false},
    {"Graph", 6, false},
    {"Graph Form", 9, false},
};
// clang-format on

// The built-in description's stated counts (its item records).
constexpr uint16_t kBuiltInBlocks = 11;
// Menu_BuildMenuBar reserves this many UI items. The trailer is 11 + 146 = 157 and is checked
// against these stated counts, not against the items parsed.
constexpr uint16_t kBuiltInItems = 146;

}  // namespace

// Replaces the previous build with the described menus. A null description or a header that is too
// short is turned down before anything changes; a later parse error removes whatever was inserted,
// leaving no built items.
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length) {
  HostMenu* bar = Host_GetProgramMenu();
  if (!bar || !description) return kMenuMalformed;
  Reader in(description, length);
  uint16_t first, blocks, items;
  if (!in.Word(&first) || !in.Word(&blocks) || !in.Word(&items)) return kMenuMalformed;
  Ui_FreeRegistry();
  if (!Ui_ReserveItems(items)) return kMenuNoItems;
  Menu_RemoveBuiltItems();
  BuildState state;
  // Rows beyond the end of the loaded string keep the space and so have no shortcut.
  std::memset(state.shortcutKeys, ' ', sizeof state.shortcutKeys);
  char keys[256];
  Win_LoadGroupStringN(kStringGroupWords, kShortcutStringItem, keys, sizeof keys);
  for (int32_t row = 0; row < kCommandRowCount && keys[row]; ++row)
    state.shortcutKeys[row] = keys[row];
  uint16_t trailer = 0;
  const bool built = BuildBlock(in, 0, bar, 0, state);
  if (!built || !in.Word(&trailer) || trailer != static_cast<uint16_t>(blocks + items)) {
    Menu_RemoveBuiltItems();
    Ui_FreeRegistry();
    RebuildAccelerators();
    Host_DrawMenuBar();
    return kMenuMalformed;
  }
  RebuildAccelerators();
  Host_DrawMenuBar();
  if (state.textStyleBuilt) Ui_RegisterItem(kUiItemTextPalette, nullptr, 0, kRowTextStyle);
  return state.partly ? kMenuBuiltPartly : kMenuBuilt;
}

// Works backwards so that the logged positions still hold: removing an earlier item first would
// shift the later ones. A popup's contents go before the popup, which needs its own destroy call
// because it survives the removal of its item.
void Menu_RemoveBuiltItems() {
  Menu_RemoveArcInteriorPopup();
  g_colorMenu = nullptr;
  g_fontMenu = nullptr;
  for (size_t i = g_built.size(); i-- > 0;) {
    const BuiltMenuItem& b = g_built[i];
    if (b.merged) continue;
    Host_RemoveMenuItem(b.menu, b.position);
    if (b.popup) Host_DestroyMenu(b.popup);
  }
  g_built.clear();
  g_shortcuts.clear();
}

void Menu_ReserveRecords() {
  g_built.reserve(128);
}

// Drops the records without touching any host menu, unlike Menu_RemoveBuiltItems.
void Menu_ForgetBuild() {
  g_built.clear();
  g_shortcuts.clear();
  g_colorMenu = nullptr;
  g_fontMenu = nullptr;
  Menu_ForgetPopups();
}

HostMenu* Menu_ColorMenu() {
  return g_colorMenu;
}

// The position is stored even when the returned menu is null and may then date from an earlier
// build, so test the menu first.
HostMenu* Menu_FontMenu(int32_t* firstFontPosition) {
  if (firstFontPosition) *firstFontPosition = g_firstFontPosition;
  return g_fontMenu;
}

// Font 0 is left out, and font 1 gets kMenuFontFirstId. The result is the number of fonts in the
// table, not of items added.
int32_t Font_AppendFontMenu(HostMenu* menu) {
  const int32_t count = Font_Count();
  for (int32_t i = 1; i < count; ++i) {
    const uint32_t id = kMenuFontFirstId - 1 + static_cast<uint32_t>(i);
    if (id >= kMenuFontEndId) break;
    Host_InsertMenuItem(menu, -1, kHostMenuCommand, id, nullptr, Font_Record(i)->face);
  }
  return count;
}

// Written once, on the first call; the bytes stay valid afterwards and belong to this function.
const uint8_t* Menu_BuiltInDescription(uint32_t* length) {
  static const std::vector<uint8_t> description = [] {
    DescriptionWriter out;
    out.Word(0);
    out.Word(kBuiltInBlocks);
    out.Word(kBuiltInItems);
    size_t nextTitle = 0;
    int32_t blocks = 0;
    // Starts at index 1, just after the outermost kOpen.
    WriteBlock(out, kBuiltInRows, 1, kBuiltInTitles, nextTitle, blocks);
    out.Word(kBuiltInBlocks + kBuiltInItems);
    return out.bytes;
  }();
  *length = static_cast<uint32_t>(description.size());
  return description.data();
}

// Gives null and length 0, which Menu_BuildMenuBar answers with kMenuMalformed.
const uint8_t* Menu_ProgramDescription(uint32_t* length) {
  *length = 0;
  return nullptr;
}

// Appends to the text, which must be a NUL-terminated buffer of 256 bytes; without a shortcut it
// stays as it is.
void Menu_ShortcutLabel(int32_t commandId, char* text) {
  // An entry of the right-click popup shows the shortcut of the item it copies.
  const uint32_t id = Menu_ShortcutSourceId(static_cast<uint32_t>(commandId));
  if (const ShortcutRecord* r = LabelRecord(id)) AppendLabel(text, *r);
}

// Takes the upper-case key code and uses the current Shift state: 'N' with Shift down searches for
// 'n'. If several records match, the last one wins; if none does, commandId is not written.
int32_t Menu_FindCtrlShortcut(int32_t key, uint32_t* commandId) {
  if (key < 'A' || key > 'Z') return 0;
  const bool shift = CmdState_IsShiftDown() != 0;
  const char c = static_cast<char>(shift ? key - 'A' + 'a' : key);
  int32_t found = 0;
  for (const ShortcutRecord& r : g_shortcuts) {
    if (r.ctrl && r.shift == shift && r.key == c) {
      *commandId = r.commandId;
      found = 1;
    }
  }
  return found;
}

// Shift is not compared, so either record of a two-state command matches; both carry the same id.
int32_t Menu_FindAltShortcut(int32_t character, uint32_t* commandId) {
  int32_t found = 0;
  for (const ShortcutRecord& r : g_shortcuts) {
    if (r.alt && r.key == static_cast<char>(character)) {
      *commandId = r.commandId;
      found = 1;
    }
  }
  return found;
}
