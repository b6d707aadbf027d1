/*
 * Turns Qt key codes, modifiers and mouse buttons into virtual-key codes, typed characters and
 * message flags, and remembers which keys and buttons are down for later queries. The translation
 * half keeps no state: TranslateKey asks VirtualKeyOf and then CharacterOf, which itself goes back
 * to VirtualKeyOf for Ctrl combinations. The other half shares one static State, which the Note
 * functions write and the GetKeyState family reads. Events must therefore be noted before a query
 * can see them.
 */
#include "shell/framework/input.h"

#include "platform/qt_text_qt.h"

#include <QCursor>
#include <QGuiApplication>

#include <array>

namespace fw {

namespace {

struct KeyRow {
  int qtKey;
  unsigned vk;
};

// Keys whose code does not follow from their character.
constexpr KeyRow kKeyTable[] = {
    // Qt key              virtual key
    {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},
    {Qt::Key_AltGr, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},
    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},
    {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Help, VK_HELP},
    {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},
    // Punctuation by the key that carries it on a US keyboard (Qt reports
    // the shifted symbol, so both symbols of a key are listed).
    {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},
    {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},
    {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},
    {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},
    {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},
    {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},
    {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Exclam, VK_0 + 1},
    {Qt::Key_At, VK_0 + 2},
    {Qt::Key_NumberSign, VK_0 + 3},
    {Qt::Key_Dollar, VK_0 + 4},
    {Qt::Key_Percent, VK_0 + 5},
    {Qt::Key_AsciiCircum, VK_0 + 6},
    {Qt::Key_Ampersand, VK_0 + 7},
    {Qt::Key_Asterisk, VK_0 + 8},
    {Qt::Key_ParenLeft, VK_0 + 9},
    {Qt::Key_ParenRight, VK_0},
    // Greek letters sit on the keys of the Latin letters of the standard
    // Greek layout.
    {0x0391, 'A'},  // Alpha
    {0x0392, 'B'},  // Beta
    {0x03A8, 'C'},  // Psi
    {0x0394, 'D'},  // Delta
    {0x0395, 'E'},  // Epsilon
    {0x03A6, 'F'},  // Phi
    {0x0393, 'G'},  // Gamma
    {0x0397, 'H'},  // Eta
    {0x0399, 'I'},  // Iota
    {0x039E, 'J'},  // Xi
    {0x039A, 'K'},  // Kappa
    {0x039B, 'L'},  // Lambda
    {0x039C, 'M'},  // Mu
    {0x039D, 'N'},  // Nu
    {0x039F, 'O'},  // Omicron
    {0x03A0, 'P'},  // Pi
    {0x03A1, 'R'},  // Rho
    {0x03A3, 'S'},  // Sigma
    {0x03A4, 'T'},  // Tau
    {0x0398, 'U'},  // Theta
    {0x03A9, 'V'},  // Omega
    {0x03A7, 'X'},  // Chi
    {0x03A5, 'Y'},  // Upsilon
    {0x0396, 'Z'},  // Zeta
};

// Consulted before the main table when the keypad modifier is set, because the same Qt key has
// another code there: Key_Plus gives VK_ADD on the keypad and VK_OEM_PLUS elsewhere.
constexpr KeyRow kKeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

// Linear search in which the first match wins. Zero can mean "not found" because no row in either
// table maps to it.
unsigned LookUp(const KeyRow* begin, const KeyRow* end, int qtKey) {
  for (const KeyRow* row = begin; row != end; ++row) {
    if (row->qtKey == qtKey) return row->vk;
  }
  return 0;
}

}  // namespace

// The keypad is tried first, then the ranges that can be computed, then the table. A keypad key
// without a keypad code falls through, so keypad Enter still becomes VK_RETURN.
unsigned VirtualKeyOf(int qtKey, Qt::KeyboardModifiers mods) {
  if (mods & Qt::KeypadModifier) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
      return VK_NUMPAD0 + static_cast<unsigned>(qtKey - Qt::Key_0);
    if (unsigned vk = LookUp(std::begin(kKeypadTable), std::end(kKeypadTable), qtKey)) return vk;
  }
  // Qt numbers digits and capital letters by their ASCII codes, which are also their virtual keys,
  // so the value passes unchanged.
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<unsigned>(qtKey);
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<unsigned>(qtKey);
  // Both numberings run without gaps, so the offset carries over: F10 is 0x70 + 9 = 0x79.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return VK_F1 + static_cast<unsigned>(qtKey - Qt::Key_F1);
  return LookUp(std::begin(kKeyTable), std::end(kKeyTable), qtKey);
}

// Returns a byte value from 0 to 255, or -1 when nothing is typed. Zero or more therefore always
// means a character.
int CharacterOf(int qtKey, Qt::KeyboardModifiers mods) {
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  const bool shift = mods & Qt::ShiftModifier;
  // Must come before the switch, or Ctrl+Alt+Escape would still type 0x1B.
  if (ctrl && alt) return -1;
  switch (qtKey) {
    case Qt::Key_Backspace:
      return ctrl ? 0x7F : 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return ctrl ? -1 : 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return ctrl ? 0x0A : 0x0D;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    default:
      break;
  }
  if (ctrl) {
    // Ctrl with a letter key types its control character, whatever the
    // layout puts on the key.
    const unsigned vk = VirtualKeyOf(qtKey, mods);
    // Going through the virtual key makes Greek letters work too: Psi maps to 'C', and 0x43 - 0x41
    // + 1 = 3, the same as Ctrl+C.
    if (vk >= 'A' && vk <= 'Z') return int(vk - 'A') + 1;
    // These are matched by the Qt symbol, not the virtual key, so Ctrl+6 without the shifted ^
    // types nothing.
    switch (qtKey) {
      case Qt::Key_BracketLeft:
        return 0x1B;
      case Qt::Key_Backslash:
        return 0x1C;
      case Qt::Key_BracketRight:
        return 0x1D;
      case Qt::Key_AsciiCircum:
        return 0x1E;
      case Qt::Key_Underscore:
        return 0x1F;
      default:
        return -1;
    }
  }
  // Qt reports the capital whether or not Shift is held, so the lower case is made here: 0x41 +
  // 0x20 = 0x61.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return shift ? qtKey : qtKey + ('a' - 'A');
  if (qtKey >= 0x20 && qtKey <= 0x7E) return qtKey;
  // The upper bound keeps out Qt's special keys, whose codes lie above 0xFFFF and would be cut
  // short by the cast to char16_t.
  if (qtKey >= 0xA0 && qtKey <= 0xFFFF) {
    QChar c(static_cast<char16_t>(qtKey));
    if (c.isLetter()) c = shift ? c.toUpper() : c.toLower();
    size_t replaced = 0;
    const std::string bytes = Cp1253_FromQString(QString(c), &replaced);
    if (replaced != 0 || bytes.size() != 1) return -1;
    // Without the unsigned cast a byte such as 0xE1 (small alpha) could turn negative and be taken
    // for "no character".
    return static_cast<unsigned char>(bytes[0]);
  }
  return -1;
}

KeyTranslation TranslateKey(int qtKey, Qt::KeyboardModifiers mods) {
  KeyTranslation t;
  const bool ctrl = mods & Qt::ControlModifier;
  const bool alt = mods & Qt::AltModifier;
  t.vk = VirtualKeyOf(qtKey, mods);
  // Alt turns keys into system keys, unless Ctrl is down too (that is the
  // AltGr combination); F10 alone is a system key as well.
  t.sysKey = (alt && !ctrl) || (t.vk == VK_F10 && !ctrl);
  t.ch = CharacterOf(qtKey, mods);
  // Needs t.ch to be set already. F10 alone is a system key but types nothing, so it gets no
  // system character.
  t.sysChar = t.ch >= 0 && alt && !ctrl;
  return t;
}

// A first press carries neither KF_REPEAT nor KF_UP, an automatic repeat only KF_REPEAT, and a
// release both.
unsigned KeyFlagsOf(Qt::KeyboardModifiers mods, bool autoRepeat, bool release) {
  unsigned flags = 0;
  if (mods & Qt::AltModifier) flags |= KF_ALTDOWN;
  if (autoRepeat || release) flags |= KF_REPEAT;  // the key was down before
  if (release) flags |= KF_UP;
  return flags;
}

unsigned MouseFlagsOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  unsigned flags = 0;
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (mods & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}

// ---------------------------------------------------------------------------

namespace {

// Both arrays are indexed by virtual-key code, and mouse buttons share them with the keys.
struct State {
  std::array<bool, 256> down{};
  std::array<bool, 256> pressed{};  // went down since the last asynchronous query
  std::optional<CPoint> forcedCursor;
  std::optional<CPoint> lastCursor;  // from the input events
};

// Built on first use, so it is ready even for a call made during static initialisation.
State& S() {
  static State state;
  return state;
}

bool OffscreenPlatform() {
  return QGuiApplication::platformName() == QLatin1String("offscreen");
}

}  // namespace

void InputState::NoteKey(unsigned vk, bool down) {
  if (vk == 0 || vk > 255) return;
  State& s = S();
  // Compares with the old state, so it must run before the next line overwrites it. Automatic
  // repeats find the key already down and do not count as new presses.
  if (down && !s.down[vk]) s.pressed[vk] = true;
  s.down[vk] = down;
}

// Writes both ways: a modifier absent from the set is marked as up.
void InputState::NoteModifiers(Qt::KeyboardModifiers mods) {
  NoteKey(VK_SHIFT, mods & Qt::ShiftModifier);
  NoteKey(VK_CONTROL, mods & Qt::ControlModifier);
  NoteKey(VK_MENU, mods & Qt::AltModifier);
}

void InputState::NoteButtons(Qt::MouseButtons buttons) {
  NoteKey(VK_LBUTTON, buttons & Qt::LeftButton);
  NoteKey(VK_RBUTTON, buttons & Qt::RightButton);
  NoteKey(VK_MBUTTON, buttons & Qt::MiddleButton);
}

void InputState::NoteCursor(CPoint screen) {
  S().lastCursor = screen;
}

// An empty value lifts the override.
void InputState::SetCursor(std::optional<CPoint> screen) {
  S().forcedCursor = screen;
}

void InputState::Reset() {
  S() = State();
}

// A negative code from GetKeyState arrives as a huge unsigned number and fails the bound check, so
// it reads as up.
bool InputState::IsDown(unsigned vk) {
  return vk < 256 && S().down[vk];
}

// Reading clears the mark, so a press is reported once, even if the key has been released since.
bool InputState::TakePressedSinceQuery(unsigned vk) {
  if (vk >= 256) return false;
  const bool pressed = S().pressed[vk];
  S().pressed[vk] = false;
  return pressed;
}

std::optional<CPoint> InputState::ForcedCursor() {
  return S().forcedCursor;
}

short GetKeyState(int vk) {
  return InputState::IsDown(static_cast<unsigned>(vk)) ? static_cast<short>(0x8000) : 0;
}

// A key pressed and still held gives 0x8001 and then 0x8000; one tapped between two calls gives 1
// and then 0.
short GetAsyncKeyState(int vk) {
  const unsigned key = static_cast<unsigned>(vk);
  int value = InputState::IsDown(key) ? 0x8000 : 0;
  if (InputState::TakePressedSinceQuery(key)) value |= 1;
  return static_cast<short>(value);
}

// A forced position wins over everything else. The result is false only for a null pointer.
bool GetCursorPos(CPoint* point) {
  if (!point) return false;
  if (auto forced = InputState::ForcedCursor()) {
    *point = *forced;
  } else if (OffscreenPlatform() && S().lastCursor) {
    // The offscreen platform has no pointer of its own: the last input
    // event tells where it is.
    *point = *S().lastCursor;
  } else {
    *point = CPoint(QCursor::pos());
  }
  return true;
}

bool SetCursorPos(int x, int y) {
  QCursor::setPos(x, y);
  InputState::NoteCursor(CPoint(x, y));
  // A forced position would hide the move from GetCursorPos, so it follows along. If none is set,
  // none is created, and the real pointer stays in charge.
  if (InputState::ForcedCursor()) InputState::SetCursor(CPoint(x, y));
  return true;
}

}  // namespace fw
