// Windows of the program beyond frames and views: a popup window owned by
// the main window and pumped until it goes, the area waiting to be painted,
// the foreground window.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

namespace fwtest {
namespace {

using namespace fw;

class FwWindowTest : public AppTest {};

TEST_F(FwWindowTest, APopupIsAWindowOfItsOwnPumpedUntilItGoes) {
  auto* popup = new CWnd;
  ASSERT_TRUE(popup->Create(QString(), QString(), WS_POPUP | WS_VISIBLE, CRect(10, 10, 90, 60),
                            m_app->Main(), 0));
  ASSERT_NE(popup->m_hWnd, nullptr);
  EXPECT_TRUE(popup->m_hWnd->isWindow());
  EXPECT_EQ(popup->m_hWnd->parentWidget(), m_app->Main()->m_hWnd);
  EXPECT_TRUE(popup->IsWindowVisible());

  // The program's loop while the popup shows; a timer hides it, and a
  // bound keeps the test from waiting on a popup that stays.
  QTimer::singleShot(30, [popup]() { popup->ShowWindow(SW_HIDE); });
  QElapsedTimer clock;
  clock.start();
  int rounds = 0;
  while (popup->IsWindowVisible() && clock.elapsed() < 3000) {
    ASSERT_TRUE(m_app->PumpMessage());
    ++rounds;
  }
  EXPECT_FALSE(popup->IsWindowVisible());
  EXPECT_GT(rounds, 0);
  popup->DestroyWindow();
  delete popup;
}

TEST_F(FwWindowTest, TheUpdateRectIsWhatWaitsToBePainted) {
  TestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  TestView* view = ViewOf(doc);
  RunUntilIdle();
  view->UpdateWindow();
  EXPECT_FALSE(view->GetUpdateRect(nullptr));
  const CRect area(1, 2, 11, 12);
  view->InvalidateRect(&area, false);
  CRect pending;
  EXPECT_TRUE(view->GetUpdateRect(&pending));
  EXPECT_EQ(pending, area);
  view->ValidateRect(nullptr);
  EXPECT_FALSE(view->GetUpdateRect(&pending));

  view->InvalidateRect(&area, false);
  view->UpdateWindow();  // paints now
  EXPECT_FALSE(view->GetUpdateRect(nullptr));
}

TEST_F(FwWindowTest, TheForegroundWindowIsTheActiveTopLevelWindow) {
  m_app->Main()->SetForegroundWindow();
  RunUntilIdle();
  if (QApplication::activeWindow() == nullptr) GTEST_SKIP() << "no active window on this platform";
  EXPECT_EQ(CWnd::GetForegroundWindow(), m_app->Main());
}

}  // namespace
}  // namespace fwtest
