// Keys and the mouse as the program sees them: the translation table, the
// PreTranslateMessage chain before the accelerators, and the mouse sequence.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QWindow>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

TEST(FwKeyTranslation, QtKeysBecomeVirtualKeysAndTypedCharacters) {
  const Qt::KeyboardModifiers none = Qt::NoModifier;
  const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
  const Qt::KeyboardModifiers alt = Qt::AltModifier;
  const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
  struct Row {
    int key;
    Qt::KeyboardModifiers mods;
    unsigned vk;
    bool sysKey;
    int ch;
    bool sysChar;
  };
  const Row rows[] = {
      // key                  modifiers       vk              sys    char  sys
      {Qt::Key_A, none, 'A', false, 'a', false},
      {Qt::Key_A, shift, 'A', false, 'A', false},
      {Qt::Key_A, ctrl, 'A', false, 0x01, false},
      {Qt::Key_Z, ctrl | shift, 'Z', false, 0x1A, false},
      {Qt::Key_BracketLeft, ctrl, VK_OEM_4, false, 0x1B, false},
      {Qt::Key_Backslash, ctrl, VK_OEM_5, false, 0x1C, false},
      {Qt::Key_BracketRight, ctrl, VK_OEM_6, false, 0x1D, false},
      {Qt::Key_AsciiCircum, ctrl | shift, '6', false, 0x1E, false},
      {Qt::Key_Underscore, ctrl | shift, VK_OEM_MINUS, false, 0x1F, false},
      {Qt::Key_1, ctrl, '1', false, -1, false},
      {Qt::Key_Backspace, none, VK_BACK, false, 0x08, false},
      {Qt::Key_Backspace, ctrl, VK_BACK, false, 0x7F, false},
      {Qt::Key_Return, none, VK_RETURN, false, 0x0D, false},
      {Qt::Key_Return, ctrl, VK_RETURN, false, 0x0A, false},
      {Qt::Key_Enter, keypad, VK_RETURN, false, 0x0D, false},
      {Qt::Key_Escape, none, VK_ESCAPE, false, 0x1B, false},
      {Qt::Key_Tab, none, VK_TAB, false, 0x09, false},
      {Qt::Key_Backtab, shift, VK_TAB, false, 0x09, false},
      {Qt::Key_Tab, ctrl, VK_TAB, false, -1, false},
      {Qt::Key_Space, none, VK_SPACE, false, ' ', false},
      {Qt::Key_A, alt, 'A', true, 'a', true},
      {Qt::Key_A, alt | shift, 'A', true, 'A', true},
      {Qt::Key_A, alt | ctrl, 'A', false, -1, false},
      {Qt::Key_Left, alt, VK_LEFT, true, -1, false},
      {Qt::Key_Left, none, VK_LEFT, false, -1, false},
      {Qt::Key_Delete, none, VK_DELETE, false, -1, false},
      {Qt::Key_F1, none, VK_F1, false, -1, false},
      {Qt::Key_F10, none, VK_F10, true, -1, false},
      {Qt::Key_Plus, shift, VK_OEM_PLUS, false, '+', false},
      {Qt::Key_Plus, keypad, VK_ADD, false, '+', false},
      {Qt::Key_5, keypad, VK_NUMPAD0 + 5, false, '5', false},
      {Qt::Key_Exclam, shift, '1', false, '!', false},
      {0x0391, none, 'A', false, 0xE1, false},   // alpha: its Latin key, its 1253 byte
      {0x0391, shift, 'A', false, 0xC1, false},  // capital alpha
      {0x03A9, ctrl, 'V', false, 0x16, false},   // Ctrl on a Greek key is Ctrl on its letter
      {0x20AC, none, 0, false, 0x80, false},     // the euro sign is 0x80 in 1253
      {0x0436, none, 0, false, -1, false},       // a Cyrillic letter types nothing
  };
  for (const Row& row : rows) {
    const KeyTranslation t = TranslateKey(row.key, row.mods);
    EXPECT_EQ(t.vk, row.vk) << "key " << Hex(unsigned(row.key)) << " mods " << Hex(row.mods);
    EXPECT_EQ(t.sysKey, row.sysKey) << "key " << Hex(unsigned(row.key));
    EXPECT_EQ(t.ch, row.ch) << "key " << Hex(unsigned(row.key)) << " mods " << Hex(row.mods);
    EXPECT_EQ(t.sysChar, row.sysChar) << "key " << Hex(unsigned(row.key));
  }
}

class FwInputTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    m_view->SetFocus();
    RunUntilIdle();
    Log().clear();
  }
  // A mouse event in the view, through its window as the platform sends it.
  QWindow* Window() const { return m_view->m_hWnd->window()->windowHandle(); }
  QPoint InWindow(QPoint local) const {
    return m_view->m_hWnd->mapTo(m_view->m_hWnd->window(), local);
  }

  TestDoc* m_doc = nullptr;
  TestView* m_view = nullptr;
};

TEST_F(FwInputTest, AKeyArrivesAsKeyDownThenItsCharacter) {
  struct Row {
    int key;
    Qt::KeyboardModifiers mods;
    Strings expected;
  };
  const Row rows[] = {
      {Qt::Key_A, Qt::NoModifier, {"keydown 41", "char 61"}},
      // The modifier keys go down first, as QTest presses them.
      {Qt::Key_A, Qt::ShiftModifier, {"keydown 10", "keydown 41", "char 41"}},
      {Qt::Key_A, Qt::AltModifier, {"syskeydown 12", "syskeydown 41", "syschar 61"}},
      {Qt::Key_Left, Qt::NoModifier, {"keydown 25"}},
      // The control character is an accelerator: the key-down reaches the
      // view, the character is the document's command.
      {Qt::Key_Backslash, Qt::ControlModifier, {"keydown 11", "keydown dc", "doc:accel-char"}},
  };
  for (const Row& row : rows) {
    Log().clear();
    QTest::keyClick(m_view->m_hWnd, Qt::Key(row.key), row.mods);
    EXPECT_EQ(Log(), row.expected) << "key " << Hex(unsigned(row.key));
  }
}

// Every level may take a key before the accelerators do; the order is the
// application's filter, then the window's family from the view up to the
// main frame, whose default translates the accelerator table last.
TEST_F(FwInputTest, MessageFiltersRunBeforeTheAccelerators) {
  for (int consumer = -1; consumer < kLevelCount; ++consumer) {
    if (consumer == kDoc || consumer == kTemplate) continue;  // not windows
    for (int level : {kApp, kView, kChild, kMain}) {
      FilterOf(level) = [level, consumer](const MSG& msg) {
        if (msg.message != WM_KEYDOWN || msg.wParam != 'N') return false;
        Note(std::string("filter ") + LevelName(level));
        return level == consumer;
      };
    }
    Log().clear();
    QTest::keyClick(m_view->m_hWnd, Qt::Key_N, Qt::ControlModifier);
    Strings expected;
    for (int level : {kApp, kView, kChild, kMain}) {
      expected.push_back(std::string("filter ") + LevelName(level));
      if (level == consumer) break;
    }
    // The main frame lets its active child filter once more before its table.
    if (consumer == -1) {
      expected.push_back("filter child");
      expected.push_back("doc:accel-key");
    }
    const bool consumed = consumer != -1;
    if (consumed) {
      // A consumed key-down never reaches the view; its character is Ctrl+N's.
      EXPECT_EQ(std::count(Log().begin(), Log().end(), "doc:accel-key"), 0) << consumer;
    }
    Strings filters;
    for (const std::string& e : Log()) {
      if (e.rfind("filter", 0) == 0 || e == "doc:accel-key") filters.push_back(e);
    }
    EXPECT_EQ(filters, expected) << "consumer " << (consumer < 0 ? "none" : LevelName(consumer));
  }
}

TEST_F(FwInputTest, AnAcceleratorOfADisabledCommandDoesNothing) {
  QTest::keyClick(m_view->m_hWnd, Qt::Key_D, Qt::ControlModifier);
  // The menus were brought up to date as if opened (the menu bar, the Test
  // menu holding the item), and the item is disabled: nothing runs.
  EXPECT_EQ(Log(), (Strings{"keydown 11", "initmenu 2", "initpopup 1"}));
  Log().clear();
  QTest::keyClick(m_view->m_hWnd, Qt::Key_F5);
  EXPECT_EQ(Log(), (Strings{"doc:accel-f5"}));
}

TEST_F(FwInputTest, QtShortcutsDoNotTakeKeysFromTheProgram) {
  int fired = 0;
  auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_K), m_app->Main()->m_hWnd);
  QObject::connect(shortcut, &QShortcut::activated, [&fired]() { ++fired; });
  QTest::keyClick(m_view->m_hWnd, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(fired, 0);
  EXPECT_EQ(Log(), (Strings{"keydown 11", "keydown 4b", "char b"}));
  delete shortcut;
}

TEST_F(FwInputTest, KeysToAnOpenPopupMenuSkipTheFilters) {
  FilterOf(kApp) = [](const MSG& msg) {
    Note("filter " + Hex(msg.message));
    return false;
  };
  QMenu menu;
  menu.addAction(QStringLiteral("one"));
  menu.popup(QPoint(10, 10));
  QTest::keyClick(&menu, Qt::Key_Down);
  menu.hide();
  EXPECT_TRUE(Log().empty());
  QTest::keyClick(m_view->m_hWnd, Qt::Key_Down);
  EXPECT_EQ(Log(), (Strings{"filter 100", "keydown 28", "filter 101"}));
}

TEST_F(FwInputTest, MouseArrivesAsDownUpDoubleClickUpInClientCoordinates) {
  const QPoint at = InWindow(QPoint(10, 20));
  QTest::mouseMove(Window(), at);
  QTest::mouseDClick(Window(), Qt::LeftButton, {}, at);
  QTest::mouseClick(Window(), Qt::LeftButton, Qt::ShiftModifier, at);
  const Strings expected = {"move 10,20", "down 10,20 1", "up 10,20 0", "dblclk 10,20 1",
                            "up 10,20 0", "down 10,20 5", "up 10,20 4"};
  EXPECT_EQ(Log(), expected);
  // A move to where the pointer already is does not arrive.
  Log().clear();
  QTest::mouseMove(Window(), at);
  EXPECT_TRUE(Log().empty());
}

TEST_F(FwInputTest, TheKeyAndButtonStateFollowsTheInput) {
  QTest::keyPress(m_view->m_hWnd, Qt::Key_Shift, Qt::ShiftModifier);
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  EXPECT_NE(GetAsyncKeyState(VK_SHIFT) & 1, 0);  // went down since the last query
  EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 1, 0);
  QTest::keyRelease(m_view->m_hWnd, Qt::Key_Shift);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  const QPoint at = InWindow(QPoint(5, 6));
  QTest::mousePress(Window(), Qt::LeftButton, {}, at);
  EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(CWnd::GetCapture(), m_view);  // the window the button went down in
  CPoint cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(cursor, CPoint(m_view->m_hWnd->mapToGlobal(QPoint(5, 6))));
  QTest::mouseRelease(Window(), Qt::LeftButton, {}, at);
  EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(FwInputTest, ADisabledMainWindowTakesNoInput) {
  m_app->Main()->EnableWindow(false);
  QTest::keyClick(m_view->m_hWnd, Qt::Key_A);
  QTest::mouseClick(Window(), Qt::LeftButton, {}, InWindow(QPoint(3, 3)));
  EXPECT_TRUE(Log().empty());
  m_app->Main()->EnableWindow(true);
  QTest::keyClick(m_view->m_hWnd, Qt::Key_A);
  EXPECT_EQ(Log(), (Strings{"keydown 41", "char 61"}));
}

TEST_F(FwInputTest, CtrlF6StepsThroughTheDocumentWindows) {
  TestDoc* second = NewDocument();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(m_app->Main()->MDIGetActive(), FrameOf(second));
  Log().clear();
  QTest::keyClick(ViewOf(second)->m_hWnd, Qt::Key_F6, Qt::ControlModifier);
  EXPECT_EQ(m_app->Main()->MDIGetActive(), FrameOf(m_doc));
  EXPECT_EQ(Log(), (Strings{"keydown 11", "child:syscommand f040"}));
}

}  // namespace
}  // namespace fwtest
