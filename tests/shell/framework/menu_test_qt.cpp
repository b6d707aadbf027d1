// Menus by position, the menu loop's notifications, tracked popups, the
// column grid and owner-drawn items.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

TEST(FwMenuItems, ByPositionAndByCommand) {
  CMenu bar;
  ASSERT_TRUE(bar.CreateMenu());
  CMenu file;
  file.CreatePopupMenu();
  file.AppendMenu(MF_STRING, 10, QStringLiteral("&Open\tCtrl+O"));
  file.AppendMenu(MF_SEPARATOR);
  file.AppendMenu(MF_STRING | MF_GRAYED, 11, QStringLiteral("Close"));
  QPointer<QMenu> fileMenu = file.GetSafeHmenu();
  bar.AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(file.Detach()), QStringLiteral("&File"));
  bar.AppendMenu(MF_STRING, 20, QStringLiteral("Help"));

  EXPECT_EQ(bar.GetMenuItemCount(), 2);
  EXPECT_EQ(bar.GetMenuItemID(0), kMenuNoItem);  // a popup
  EXPECT_EQ(bar.GetMenuItemID(1), 20u);
  EXPECT_EQ(bar.GetMenuItemID(5), kMenuNoItem);
  CMenu* sub = bar.GetSubMenu(0);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->GetMenuItemID(1), 0u);  // a separator
  EXPECT_EQ(bar.GetMenuString(0, MF_BYPOSITION), QStringLiteral("&File"));
  EXPECT_EQ(bar.GetMenuString(10, MF_BYCOMMAND), QStringLiteral("&Open\tCtrl+O"));
  EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION), unsigned(MF_POPUP | (3u << 8)));
  EXPECT_EQ(bar.GetMenuState(11, MF_BYCOMMAND), unsigned(MF_GRAYED));
  EXPECT_EQ(bar.GetMenuState(99, MF_BYCOMMAND), kMenuNoItem);

  // By command, submenus are searched; insertion goes into the item's menu.
  EXPECT_EQ(bar.EnableMenuItem(11, MF_BYCOMMAND | MF_ENABLED), unsigned(MF_GRAYED));
  EXPECT_EQ(bar.CheckMenuItem(10, MF_BYCOMMAND | MF_CHECKED), unsigned(MF_UNCHECKED));
  EXPECT_EQ(sub->GetMenuState(0, MF_BYPOSITION), unsigned(MF_CHECKED));
  ASSERT_TRUE(bar.InsertMenu(11, MF_BYCOMMAND | MF_STRING, 12, QStringLiteral("Save")));
  EXPECT_EQ(sub->GetMenuItemID(2), 12u);
  EXPECT_TRUE(sub->SetMenuItemText(2, QStringLiteral("Save as")));
  EXPECT_EQ(sub->GetMenuString(2, MF_BYPOSITION), QStringLiteral("Save as"));
  EXPECT_EQ(sub->GetMenuState(2, MF_BYPOSITION), 0u);
  ASSERT_TRUE(bar.AppendMenu(MF_OWNERDRAW, 30, MenuItemData{77}));
  EXPECT_EQ(bar.GetMenuItemData(30, MF_BYCOMMAND), 77u);
  EXPECT_EQ(bar.GetMenuState(2, MF_BYPOSITION), unsigned(MF_OWNERDRAW));

  // Removing keeps a popup, deleting destroys it.
  ASSERT_TRUE(bar.RemoveMenu(0, MF_BYPOSITION));
  ASSERT_TRUE(fileMenu);
  bar.InsertMenu(0, MF_BYPOSITION | MF_POPUP, reinterpret_cast<uintptr_t>(fileMenu.data()),
                 QStringLiteral("&File"));
  ASSERT_TRUE(bar.DeleteMenu(0, MF_BYPOSITION));
  EXPECT_TRUE(fileMenu.isNull());
  EXPECT_EQ(bar.GetMenuItemCount(), 2);
}

class FwMenuTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    RunUntilIdle();
    Log().clear();
  }
  // Keys to the popup that will be open once the loop runs; a safety
  // bound closes whatever is still open.
  void KeysToPopup(std::vector<Qt::Key> keys) {
    QTimer::singleShot(0, [keys]() {
      QWidget* popup = QApplication::activePopupWidget();
      for (Qt::Key key : keys) {
        if (popup) QTest::keyClick(popup, key);
      }
    });
    m_popupBound.Arm(2000, []() {
      if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
  }
  Watchdog m_popupBound;
  static Strings Without(const std::string& prefix) {
    Strings kept;
    for (const std::string& e : Log()) {
      if (e.rfind(prefix, 0) != 0) kept.push_back(e);
    }
    return kept;
  }
  TestDoc* m_doc = nullptr;
};

TEST_F(FwMenuTest, AMenuOfTheBarTellsTheFrameWhatHappens) {
  CMenu* bar = m_app->Main()->GetMenu();
  QMenu* test = bar->GetSubMenu(1)->GetSafeHmenu();
  m_app->Main()->m_statusBar.SetPaneText(0, QStringLiteral("before"));
  test->popup(QPoint(40, 40));
  test->setActiveAction(test->actions()[0]);
  EXPECT_EQ(m_app->Main()->m_statusBar.GetPaneText(0), QStringLiteral("Prompt 8100"));
  test->hide();
  RunUntilIdle();
  EXPECT_EQ(Log(), (Strings{"enterloop", "initmenu 2", "initpopup 1", "select 8100",
                            "select ffff none", "exitloop"}));
  EXPECT_EQ(m_app->Main()->m_statusBar.GetPaneText(0), QStringLiteral("before"));
}

// A resting text given while the menu is open does not cover the item's
// prompt; it is what the status bar returns to, not the text before.
TEST_F(FwMenuTest, TheStatusBarReturnsToTheRestingTextWhenTheMenuCloses) {
  CStatusBar& status = m_app->Main()->m_statusBar;
  m_app->Main()->SetRestingMessage(QStringLiteral("before"));
  QMenu* test = m_app->Main()->GetMenu()->GetSubMenu(1)->GetSafeHmenu();
  test->popup(QPoint(40, 40));
  test->setActiveAction(test->actions()[0]);
  m_app->Main()->SetRestingMessage(QStringLiteral("resting"));
  EXPECT_EQ(status.GetPaneText(0), QStringLiteral("Prompt 8100"));
  test->hide();
  RunUntilIdle();
  EXPECT_EQ(status.GetPaneText(0), QStringLiteral("resting"));
}

TEST_F(FwMenuTest, ACommandChosenInTheMenuBarArrivesAfterTheLoopHasEnded) {
  QMenu* test = m_app->Main()->GetMenu()->GetSubMenu(1)->GetSafeHmenu();
  test->popup(QPoint(40, 40));
  QTest::keyClick(test, Qt::Key_Down);
  QTest::keyClick(test, Qt::Key_Down);
  QTest::keyClick(test, Qt::Key_Return);
  RunUntilIdle();
  const Strings log = Without("select");
  EXPECT_EQ(log, (Strings{"enterloop", "initmenu 2", "initpopup 1", "exitloop", "view:view-only"}));
}

// A menu handed out by its handle (as the host's menu functions pass menus)
// and destroyed through the wrappers FromHandle made: the wrappers of the
// menu and of its popup go with it (the leak check would find them).
TEST_F(FwMenuTest, DestroyingAMenuByItsHandleFreesTheWrappers) {
  CMenu made;
  ASSERT_TRUE(made.CreatePopupMenu());
  QMenu* menu = made.Detach();
  CMenu popupMade;
  ASSERT_TRUE(popupMade.CreatePopupMenu());
  QMenu* popup = popupMade.Detach();
  CMenu* handle = CMenu::FromHandle(menu);
  ASSERT_TRUE(CMenu::FromHandle(popup)->AppendMenu(MF_STRING, 0x8301, QStringLiteral("one")));
  ASSERT_TRUE(
      handle->AppendMenu(MF_POPUP, reinterpret_cast<uintptr_t>(popup), QStringLiteral("p")));
  EXPECT_EQ(CMenu::FromHandle(menu)->GetMenuItemCount(), 1);
  QPointer<QMenu> popupAlive(popup);
  EXPECT_TRUE(handle->DestroyMenu());
  EXPECT_TRUE(popupAlive.isNull());
}

TEST_F(FwMenuTest, TrackPopupMenuReturnsOrPostsTheChoice) {
  m_modal->passPopups = true;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 0x8201, QStringLiteral("one"));
  menu.AppendMenu(MF_STRING, 0x8202, QStringLiteral("two"));
  CWnd* owner = m_app->Main();

  KeysToPopup({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 100, 100, owner), 0x8202u);
  RunUntilIdle();
  EXPECT_EQ(Log(), (Strings{"enterloop track", "initmenu 2", "initpopup 0", "select 8201",
                            "select 8202", "select ffff none", "exitloop track"}));

  Log().clear();
  KeysToPopup({Qt::Key_Down, Qt::Key_Return});
  EXPECT_EQ(menu.TrackPopupMenu(TPM_NONOTIFY, 100, 100, owner), 1u);
  EXPECT_TRUE(Log().empty());  // no notifications, and the command not yet
  RunUntilIdle();
  EXPECT_EQ(Log(), (Strings{"main:popup 8201"}));

  Log().clear();
  KeysToPopup({Qt::Key_Escape});
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 100, 100, owner), 0u);
  RunUntilIdle();
  EXPECT_TRUE(Log().empty());

  // The script answers without a loop and sees the call.
  m_modal->passPopups = false;
  m_modal->popupAnswers.push_back(0x8202);
  EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, 7, 8, owner), 0x8202u);
  ASSERT_EQ(m_modal->popups.size(), 1u);
  EXPECT_EQ(m_modal->popups[0].flags, unsigned(TPM_RETURNCMD | TPM_RIGHTBUTTON));
  EXPECT_EQ(m_modal->popups[0].point, CPoint(7, 8));
  EXPECT_EQ(m_modal->popups[0].items, 2);
}

// 31 owner-drawn items with a column break after every 8: four columns of
// 8, 8, 8 and 7, walked with the arrow keys.
TEST_F(FwMenuTest, ColumnBreaksMakeAGridWalkedWithTheArrowKeys) {
  m_modal->passPopups = true;
  CMenu menu;
  menu.CreatePopupMenu();
  for (unsigned i = 0; i < 31; ++i)
    menu.AppendMenu(MF_OWNERDRAW | (i > 0 && i % 8 == 0 ? unsigned(MF_MENUBARBREAK) : 0u), 2000 + i,
                    MenuItemData{i});
  struct Row {
    std::vector<Qt::Key> keys;
    unsigned chosen;
  };
  const Row rows[] = {
      {{Qt::Key_Down, Qt::Key_Return}, 2000},
      {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Return}, 2009},
      {{Qt::Key_Down, Qt::Key_Left, Qt::Key_Return}, 2024},  // wraps to the last column
      {{Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Return},
       2030},  // last row of a short column
      {{Qt::Key_Down, Qt::Key_Escape}, 0},
  };
  for (const Row& row : rows) {
    Log().clear();
    KeysToPopup(row.keys);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 50, 50, m_app->Main()), row.chosen);
  }
  // Each item was measured by the owner with its data.
  EXPECT_NE(std::find(Log().begin(), Log().end(), "measure 7ee 30"), Log().end());
}

TEST_F(FwMenuTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner) {
  m_modal->passPopups = true;
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 0x8201, QStringLiteral("plain"));
  menu.AppendMenu(MF_OWNERDRAW, 0x8203, MenuItemData{7});
  QTimer::singleShot(0, []() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      QTest::keyClick(popup, Qt::Key_Up);  // the last item, selected
      popup->grab();
      QTest::keyClick(popup, Qt::Key_Escape);
    }
  });
  Watchdog bound(2000, []() {
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
  });
  menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 60, 60, m_app->Main());
  EXPECT_NE(std::find(Log().begin(), Log().end(), "measure 8203 7"), Log().end());
  EXPECT_NE(std::find(Log().begin(), Log().end(), "draw 8203 selected"), Log().end());
}

}  // namespace
}  // namespace fwtest
