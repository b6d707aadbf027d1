// Control bars: the frame's layout, docking, floating and the layout calls.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QApplication>
#include <QTest>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

// Notes the length and mode flags of each layout request together with the size that CToolBar
// answers, then returns that size unchanged. The tests can so compare the exact sequence of
// requests the frames make without altering the layout.
class RecordingBar : public CToolBar {
 public:
  CSize CalcDynamicLayout(int length, uint32_t mode) override {
    std::string text = "layout " + std::to_string(length);
    // The order here fixes the order of the words in a note, whatever the bit values are.
    const std::pair<uint32_t, const char*> names[] = {
        {LM_STRETCH, " stretch"},   {LM_HORZ, " horz"},         {LM_MRUWIDTH, " mru"},
        {LM_HORZDOCK, " horzdock"}, {LM_VERTDOCK, " vertdock"}, {LM_LENGTHY, " lengthy"},
        {LM_COMMIT, " commit"}};
    for (const auto& [bit, name] : names) {
      if (mode & bit) text += name;
    }
    const CSize size = CToolBar::CalcDynamicLayout(length, mode);
    Note(text + " = " + std::to_string(size.cx) + "x" + std::to_string(size.cy));
    return size;
  }
};

CRect Geometry(CWnd* wnd) {
  // Qt gives the geometry relative to the parent and without a window frame, so bars with the same
  // parent can be compared directly.
  return CRect(wnd->m_hWnd->geometry());
}

class FwBarsTest : public AppTest {};

TEST_F(FwBarsTest, TheFrameLaysItsBarsAroundThePane) {
  TestMainFrame* main = m_app->Main();
  CRect client;
  main->GetClientRect(&client);
  const CRect dialogBar = Geometry(&main->m_dialogBar);
  const CRect toolBar = Geometry(&main->m_toolBar);
  const CRect statusBar = Geometry(&main->m_statusBar);
  CRect pane;
  main->GetPaneRect(&pane);
  // Bars outside the docking rows first (in the order made), then the rows.
  EXPECT_EQ(dialogBar.top, 0);
  EXPECT_EQ(dialogBar.Width(), client.Width());
  EXPECT_EQ(statusBar.bottom, client.bottom);
  EXPECT_EQ(statusBar.Width(), client.Width());
  // The right and bottom of a CRect lie one past the last pixel, so bars that touch share the same
  // number.
  EXPECT_EQ(toolBar.top, dialogBar.bottom);
  EXPECT_EQ(pane, CRect(0, toolBar.bottom, client.right, statusBar.top));
  // The last argument asks for no delay, so the new layout can be read straight away: the tool bar
  // moves up to 0 and the pane follows it.
  main->ShowControlBar(&main->m_dialogBar, false, false);
  main->GetPaneRect(&pane);
  EXPECT_EQ(Geometry(&main->m_toolBar).top, 0);
  EXPECT_EQ(pane.top, Geometry(&main->m_toolBar).bottom);
}

TEST_F(FwBarsTest, DockingFloatingAndResizingAskTheBarsLayout) {
  TestMainFrame* main = m_app->Main();
  RecordingBar bar;
  // CBRS_SIZE_DYNAMIC lets the user reshape the bar while it floats, which the resizing steps
  // below depend on.
  ASSERT_TRUE(bar.Create(main, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_SIZE_DYNAMIC, 0xE810));
  const unsigned buttons[] = {1, 2, 3, 4, 5, 6};
  bar.SetButtons(buttons, 6);
  bar.SetWindowText(QStringLiteral("Bar"));
  bar.EnableDocking(CBRS_ALIGN_ANY);

  Log().clear();
  main->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
  // The sizes in this test follow from the six buttons: the width is 4 + 23 for each column and
  // the height 4 + 22 for each row. One column of six gives 27 x 136.
  EXPECT_EQ(Log(), (Strings{"layout -1 vertdock = 27x136"}));
  CRect pane;
  main->GetPaneRect(&pane);
  EXPECT_EQ(Geometry(&bar), CRect(0, pane.top, 27, pane.top + 136));
  // The docked bar takes its 27 pixels from the pane's left side and starts level with the pane's
  // top.
  EXPECT_EQ(pane.left, 27);
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockingFrame(), main);

  Log().clear();
  main->FloatControlBar(&bar, CPoint(50, 60));
  ASSERT_TRUE(bar.IsFloating());
  CFrameWnd* mini = bar.GetDockingFrame();
  ASSERT_TRUE(mini->IsKindOf(RUNTIME_CLASS(CMiniFrameWnd)));
  EXPECT_EQ(mini->GetWindowText(), QStringLiteral("Bar"));
  // Floating asks for the most recently used shape, here a single row: 4 + 6 * 23 = 142 wide and 4
  // + 22 = 26 high.
  EXPECT_EQ(Log(), (Strings{"layout 0 horz mru = 142x26"}));
  EXPECT_EQ(mini->m_hWnd->size(), QSize(142, 26));
  EXPECT_EQ(mini->m_hWnd->pos(), QPoint(50, 60));

  // The user narrows it: a width request, committed; the frame takes the
  // bar's answer (two buttons a row).
  Log().clear();
  // Three columns would need 73, so a width of 60 holds two: 4 + 2 * 23 = 50 wide and 4 + 3 * 22 =
  // 70 high. The commit then passes the width answered, 50, not the 60 asked for.
  mini->m_hWnd->resize(60, 26);
  EXPECT_EQ(Log(), (Strings{"layout 60 horz = 50x70", "layout 50 horz commit = 50x70"}));
  EXPECT_EQ(mini->m_hWnd->size(), QSize(50, 70));
  // Taller: a height request (one button a row fits in 150).
  Log().clear();
  // Six rows need 4 + 6 * 22 = 136, which fits in 150, so one column is enough. The request is for
  // a height, but the commit again passes a width, 27.
  mini->m_hWnd->resize(50, 150);
  EXPECT_EQ(Log(), (Strings{"layout 150 horz lengthy = 27x136", "layout 27 horz commit = 27x136"}));
  EXPECT_EQ(mini->m_hWnd->size(), QSize(27, 136));

  // Docked again, it leaves its floating frame.
  main->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
  FlushDeletes();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(bar.GetDockingFrame(), main);
  EXPECT_EQ(Geometry(&bar).top, Geometry(&main->m_toolBar).bottom);  // a new row
  // The bar is a local object while the main frame lives on, so its window is destroyed before the
  // object goes out of scope.
  bar.DestroyWindow();
}

TEST_F(FwBarsTest, ClosingAFloatingBarsFrameHidesTheBar) {
  TestMainFrame* main = m_app->Main();
  main->FloatControlBar(&main->m_toolBar, CPoint(10, 10));
  CFrameWnd* mini = main->m_toolBar.GetDockingFrame();
  // Without a frame of its own for the bar, the close below would hit the main window.
  ASSERT_NE(mini, main);
  mini->m_hWnd->close();
  EXPECT_FALSE(main->m_toolBar.IsVisible());
  // Closing only hid the bar. Showing it brings back the same floating frame, so that frame must
  // survive the close.
  main->ShowControlBar(&main->m_toolBar, true, false);
  EXPECT_TRUE(main->m_toolBar.IsVisible());
  EXPECT_TRUE(mini->IsWindowVisible());
}

TEST_F(FwBarsTest, DialogUnitsFollowTheBaseUnits) {
  // Horizontal units are quarters of the base width and vertical ones eighths of the base height:
  // 40 * 6 / 4 = 60, and 14 * 13 / 8 = 22.75, which rounds to 23.
  EXPECT_EQ(MapDialogRect(CRect(0, 0, 40, 14), CSize(6, 13)), CRect(0, 0, 60, 23));
  EXPECT_EQ(MapDialogRect(CRect(3, 5, 7, 9), CSize(7, 16)), CRect(5, 10, 12, 18));
  EXPECT_EQ(MulDiv(-7, 3, 2), -11);  // halves round away from zero
  // A zero divisor gives -1 instead of a division fault.
  EXPECT_EQ(MulDiv(5, 1, 0), -1);
  const CSize units = DialogBaseUnits(m_app->Main()->m_dialogBar.m_hWnd->font());
  EXPECT_GT(units.cx, 0);
  EXPECT_EQ(m_app->Main()->m_dialogBar.m_sizeDefault,
            MapDialogRect(CRect(0, 0, 120, 14), units).Size());
}

TEST_F(FwBarsTest, TheStatusBarShowsItsText) {
  CStatusBar& status = m_app->Main()->m_statusBar;
  m_app->Main()->SetMessageText(QStringLiteral("hello"));
  EXPECT_EQ(status.GetPaneText(0), QStringLiteral("hello"));
  // Given a number instead of a text, the frame looks up the prompt that belongs to it.
  m_app->Main()->SetMessageText(ID_CMD_NONE);
  EXPECT_EQ(status.GetPaneText(0), QStringLiteral("Prompt 8102"));
  m_app->Main()->SetMessageText(AFX_IDS_IDLEMESSAGE);
  EXPECT_EQ(status.GetPaneText(0), QString::fromUtf8("Έτοιμο"));
}

TEST_F(FwBarsTest, ADropDownButtonTellsItsOwnerInsteadOfSendingACommand) {
  ASSERT_NE(NewDocument(), nullptr);
  // Tool bar buttons get their enabled state from idle-time updates, so these run for the new
  // document before the click.
  m_app->KickIdle();
  RunUntilIdle();
  CToolBar& bar = m_app->Main()->m_toolBar;
  const int index = bar.CommandToIndex(ID_CMD_DOC_TOOL);
  // The drop-down bit is added to the present style, so the button's other style bits stay.
  bar.SetButtonStyle(index, bar.GetButtonStyle(index) | TBBS_DROPDOWN);
  CRect r;
  bar.GetItemRect(index, &r);
  Log().clear();
  QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, r.ToQRect().center());
  // The log is compared as a whole, so a command sent along with the drop-down notice would fail
  // the test.
  EXPECT_EQ(Log(), (Strings{"doc:dropdown 8103"}));
}

TEST_F(FwBarsTest, FlyByPromptsFollowThePointerOverTheButtons) {
  TestMainFrame* main = m_app->Main();
  CToolBar& bar = main->m_toolBar;
  main->m_statusBar.SetPaneText(0, QStringLiteral("before"));
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(ID_CMD_UPDATED), &r);
  QTest::mouseMove(bar.m_hWnd, r.ToQRect().center());
  EXPECT_EQ(main->m_statusBar.GetPaneText(0), QStringLiteral("Prompt 8100"));
  // The leave event is sent by hand, since the simulated moves stay inside the bar.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(bar.m_hWnd, &leave);
  EXPECT_EQ(main->m_statusBar.GetPaneText(0), QStringLiteral("before"));
  // Once the frame has a resting text, a prompt ends in the one it has
  // then, not in the one it covered.
  main->SetRestingMessage(QStringLiteral("covered"));
  // One pixel to the side, so that the pointer really moves and the prompt appears again.
  QTest::mouseMove(bar.m_hWnd, r.ToQRect().center() + QPoint(1, 0));
  EXPECT_EQ(main->m_statusBar.GetPaneText(0), QStringLiteral("Prompt 8100"));
  main->SetRestingMessage(QStringLiteral("resting"));
  QApplication::sendEvent(bar.m_hWnd, &leave);
  EXPECT_EQ(main->m_statusBar.GetPaneText(0), QStringLiteral("resting"));
}

}  // namespace
}  // namespace fwtest
