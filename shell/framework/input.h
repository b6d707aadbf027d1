// Keyboard and mouse input in the program's conventions.
//
// Qt keys become the program's virtual-key codes through one fixed table,
// and the character a key types is computed from the key and the modifiers
// (never taken from the event's text), as the program's key handling
// expects: Ctrl with A-Z, [, \, ], ^ or _ types a control character
// (Ctrl with the backslash is 0x1C), Alt without Ctrl turns key-down and
// character messages into their "system" forms, and Ctrl with Alt types
// nothing. Characters are single bytes of the Windows Greek code page
// (1253); a letter the code page lacks types nothing.
//
// The input state (which keys and buttons are down, where the cursor is) is
// what the layer has seen of the input events, since the offscreen platform
// and synthetic test input have no device state of their own. Tests may set
// it directly.
#pragma once

#include "shell/framework/fw_base.h"

#include <Qt>

#include <optional>

namespace fw {

// Virtual-key codes.
enum : unsigned {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_CLEAR = 0x0C,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,  // Alt
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_SNAPSHOT = 0x2C,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_HELP = 0x2F,
  VK_0 = 0x30,  // '0'..'9' and 'A'..'Z' are their own codes
  VK_A = 0x41,
  VK_LWIN = 0x5B,
  VK_APPS = 0x5D,
  VK_NUMPAD0 = 0x60,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F4 = 0x73,
  VK_F6 = 0x75,
  VK_F10 = 0x79,
  VK_F24 = 0x87,
  VK_NUMLOCK = 0x90,
  VK_SCROLL = 0x91,
  VK_OEM_1 = 0xBA,       // ;:
  VK_OEM_PLUS = 0xBB,    // =+
  VK_OEM_COMMA = 0xBC,   // ,<
  VK_OEM_MINUS = 0xBD,   // -_
  VK_OEM_PERIOD = 0xBE,  // .>
  VK_OEM_2 = 0xBF,       // /?
  VK_OEM_3 = 0xC0,       // `~
  VK_OEM_4 = 0xDB,       // [{
  VK_OEM_5 = 0xDC,       // \|
  VK_OEM_6 = 0xDD,       // ]}
  VK_OEM_7 = 0xDE,       // '"
};

// What one key press becomes.
struct KeyTranslation {
  unsigned vk = 0;       // 0: no virtual key (the key is not in the table)
  bool sysKey = false;   // WM_SYSKEYDOWN rather than WM_KEYDOWN
  int ch = -1;           // the typed character (a 1253 byte), -1 for none
  bool sysChar = false;  // WM_SYSCHAR rather than WM_CHAR
};

unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods);
int CharacterOf(int qtKey, Qt::KeyboardModifiers mods);
KeyTranslation TranslateKey(int qtKey, Qt::KeyboardModifiers mods);

// The key flags of a key message (KF_* bits) for the given modifiers.
unsigned KeyFlagsOf(Qt::KeyboardModifiers mods, bool autoRepeat, bool release);

// MK_* flags of a mouse message.
unsigned MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);

// ---------------------------------------------------------------------------
// Input state.

// High bit set (the value is negative) while the key or button is down.
short GetKeyState(int vk);
// 0x8000 while down, plus 1 when the key went down since the last call.
short GetAsyncKeyState(int vk);
bool GetCursorPos(CPoint* point);
bool SetCursorPos(int x, int y);

class InputState {
 public:
  // Fed by the application's input filter.
  static void NoteKey(unsigned vk, bool down);
  static void NoteModifiers(Qt::KeyboardModifiers mods);
  static void NoteButtons(Qt::MouseButtons buttons);
  static void NoteCursor(CPoint screen);

  // For tests: force a key or button state, or the cursor position.
  static void SetKeyDown(unsigned vk, bool down) { NoteKey(vk, down); }
  static void SetCursor(std::optional<CPoint> screen);
  // Forgets every key, button and forced position.
  static void Reset();

  static bool IsDown(unsigned vk);
  static bool TakePressedSinceQuery(unsigned vk);
  static std::optional<CPoint> ForcedCursor();
};

}  // namespace fw
