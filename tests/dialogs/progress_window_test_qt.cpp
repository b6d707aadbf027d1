// The progress window: it opens only after the progress service's delay on
// the fake clock, shows what the operation has (bar, Cancel), takes the
// main window's input while it shows, and Cancel reaches the service.
#include "dialogs/progress_window_qt.h"

#include "platform/progress.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "tests/dialogs/dialog_fixture_qt.h"

#include <QProgressBar>
#include <QTest>

namespace {

using namespace fw;

class ProgressWindowTest : public DialogTest {
 protected:
  // What the fake host's progress window went through since the last
  // look happens to the real one, as the desktop's host services do it.
  void Mirror() {
    if (host.progressWindows.empty()) return;
    const auto& w = *host.progressWindows.back();
    if (w.open && m_window == nullptr && !m_ended) {
      m_window = ProgressWindow_Begin(w.message.c_str(), w.range, w.cancellable);
      m_positions = 0;
    }
    for (; m_window && m_positions < w.positions.size(); ++m_positions)
      ProgressWindow_Set(m_window, w.positions[m_positions]);
    if (!w.open && m_window) {
      ProgressWindow_End(m_window);
      m_window = nullptr;
      m_ended = true;
    }
  }
  int32_t Step(int32_t position, ProgressState* state) {
    const int32_t go = Win_StepProgress(position, state);
    Mirror();
    return go;
  }
  void End(ProgressState* state) {
    Win_EndProgress(state);
    Mirror();
  }
  void TearDown() override {
    if (m_window) ProgressWindow_End(m_window);
    m_window = nullptr;
    DialogTest::TearDown();
  }
  CProgressDialog* m_window = nullptr;
  size_t m_positions = 0;
  bool m_ended = false;
};

TEST_F(ProgressWindowTest, TheWindowOpensOnlyAfterItsDelay) {
  ProgressState* state = nullptr;
  ASSERT_EQ(Win_BeginProgress(kProgressSaving, 10, 1, &state), 1);
  for (const uint64_t at : {0, 400, 600, 999}) {
    host.now = at;
    EXPECT_EQ(Step(1, state), 1);
    EXPECT_EQ(m_window, nullptr) << at;
  }
  host.now = 1000;
  Step(2, state);
  ASSERT_NE(m_window, nullptr);
  EXPECT_TRUE(m_window->m_hWnd->isVisible());
  char message[kGroupStringSize];
  Win_LoadGroupString(kStrProgress, kProgressSaving, message);
  EXPECT_EQ(m_window->m_hWnd->windowTitle(), Cp1253_ToQString(message));
  // The main window takes no input meanwhile.
  EXPECT_TRUE(IsInputDisabled(desktop.MainWindow()->m_hWnd));
  host.now = 1100;
  Step(7, state);
  EXPECT_EQ(m_window->Bar()->maximum(), 10);
  EXPECT_EQ(m_window->Bar()->value(), 7);
  End(state);
  EXPECT_EQ(m_window, nullptr);
  EXPECT_FALSE(IsInputDisabled(desktop.MainWindow()->m_hWnd));
}

TEST_F(ProgressWindowTest, CancelStopsTheOperation) {
  ProgressState* state = nullptr;
  Win_BeginProgress(kProgressOpening, 0, 1, &state);
  host.now = 1500;
  Step(0, state);
  ASSERT_NE(m_window, nullptr);
  // Without a range there is no bar, and Cancel sits in the middle.
  EXPECT_TRUE(m_window->Bar()->isHidden());
  QWidget* cancel = m_window->GetDlgItemWidget(IDCANCEL);
  ASSERT_NE(cancel, nullptr);
  EXPECT_FALSE(cancel->isHidden());
  EXPECT_EQ(cancel->x(), (m_window->m_hWnd->width() - cancel->width()) / 2);
  ClickControl(m_window, IDCANCEL);
  host.now = 1600;
  EXPECT_EQ(Step(1, state), 0);
  End(state);
}

TEST_F(ProgressWindowTest, WithoutCancelOnlyTheTitleAndAShorterWindowShow) {
  CTRVDialog probe(kDlgTemplateProgress);
  const DlgTemplate* t = Res_FindDialogTemplate(kDlgTemplateProgress);
  const DlgRect designed = Dlg_MapDialogRect(DlgRect{0, 0, t->cx, t->cy}, probe.BaseUnits());
  const std::string message = Cp1253_FromQString(QString::fromUtf8("Παραγωγή"));
  CProgressDialog* w = ProgressWindow_Begin(message.c_str(), 0, 0);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->m_hWnd->height(), designed.Height() - kProgressNoCancelShrink);
  EXPECT_EQ(w->m_hWnd->width(), designed.Width());
  EXPECT_TRUE(w->Bar()->isHidden());
  EXPECT_TRUE(w->GetDlgItemWidget(IDCANCEL)->isHidden());
  EXPECT_FALSE(w->m_hWnd->windowFlags() & Qt::WindowSystemMenuHint);
  // Escape does nothing to a window that cannot be cancelled.
  ProgressState* state = nullptr;
  Win_BeginProgress(kProgressDeriving, 0, 0, &state);
  QTest::keyClick(w->m_hWnd, Qt::Key_Escape);
  EXPECT_TRUE(w->m_hWnd->isVisible());
  EXPECT_EQ(Win_ProgressContinues(), 1);
  Win_EndProgress(state);
  ProgressWindow_End(w);
}

}  // namespace
