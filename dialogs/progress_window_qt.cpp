/*
 * Shows how far a long operation has come and lets the user stop it. Begin creates the window,
 * disables the main window and pushes a wait cursor; Set moves the bar and runs waiting events;
 * End undoes it all. Qt stacks override cursors, so each successful Begin needs one End. A failed
 * Begin returns null before it touches cursor or main window, and Set and End accept that null.
 */
#include "dialogs/progress_window_qt.h"

#include "platform/progress.h"
#include "platform/qt_text_qt.h"

#include <QApplication>
#include <QCursor>
#include <QProgressBar>
#include <QScreen>

using namespace fw;

IMPLEMENT_DYNAMIC(CProgressDialog, CTRVDialog)

CProgressDialog::CProgressDialog(const QString& message, int range, bool cancellable, CWnd* parent)
    : CTRVDialog(kDlgTemplateProgress, parent),
      m_message(message),
      m_range(range),
      m_cancellable(cancellable) {}

QProgressBar* CProgressDialog::Bar() const {
  return qobject_cast<QProgressBar*>(GetDlgItemWidget(kProgressBarId));
}

bool CProgressDialog::OnInitDialog() {
  // A window of the moment: centred on the main window, not remembered.
  m_hWnd->setWindowTitle(m_message);
  ProgressLayout layout;
  layout.client = DlgSize{m_hWnd->width(), m_hWnd->height()};
  GetControlRect(kProgressBarId, &layout.bar);
  GetControlRect(IDCANCEL, &layout.cancel);
  Progress_Arrange(&layout, m_range, m_cancellable ? 1 : 0);
  // A negative range is taken as 0, so the bar's maximum never falls below its minimum.
  if (QProgressBar* bar = Bar()) bar->setRange(0, std::max(m_range, 0));
  ShowControl(kProgressBarId, layout.barShown);
  ShowControl(IDCANCEL, layout.cancelShown);
  SetControlRect(IDCANCEL, layout.cancel);
  if (!m_cancellable) {
    // No system menu, and the window loses the button's row.
    m_hWnd->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  }
  m_hWnd->setFixedSize(layout.client.cx, layout.client.cy);
  CWnd* main = AfxGetMainWnd();
  QRect mainRect = main && main->m_hWnd ? main->m_hWnd->frameGeometry() : QRect();
  // Without a usable main window the primary screen serves as the area to centre on.
  if (mainRect.isEmpty()) {
    if (QScreen* screen = QApplication::primaryScreen()) mainRect = screen->geometry();
  }
  DlgPoint at = Dlg_CentreOnMainWindow(
      DlgRect{mainRect.left(), mainRect.top(), mainRect.left() + mainRect.width(),
              mainRect.top() + mainRect.height()},
      layout.client);
  PlaceInsideDesktop(at);
  return true;
}

void CProgressDialog::OnCancel() {
  // A cancel that arrives without the button must not stop an operation that has to finish.
  if (!m_cancellable) return;
  Win_CancelProgress();
  EndDialog(IDCANCEL);
}

CProgressDialog* ProgressWindow_Begin(const char* message, int32_t range, int32_t cancellable) {
  auto* window = new CProgressDialog(Cp1253_ToQString(message), range, cancellable != 0, nullptr);
  if (!window->Create(kDlgTemplateProgress, nullptr)) {
    delete window;
    return nullptr;
  }
  // Once shown, the frame is known: centred again with it.
  window->PlaceInsideDesktop(window->Place());
  window->m_hWnd->update();
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  if (CWnd* main = AfxGetMainWnd()) main->EnableWindow(false);
  // Enabled after the main window is disabled, so that Cancel still takes input.
  window->EnableWindow(true);
  return window;
}

void ProgressWindow_Set(CProgressDialog* window, int32_t position) {
  if (window == nullptr) return;
  if (QProgressBar* bar = window->Bar()) bar->setValue(position);
  // OnCancel can run inside this call, before Set returns to the operation.
  QApplication::processEvents(QEventLoop::AllEvents);
}

void ProgressWindow_End(CProgressDialog* window) {
  if (window == nullptr) return;
  if (CWnd* main = AfxGetMainWnd()) main->EnableWindow(true);
  QApplication::restoreOverrideCursor();
  window->DestroyWindow();
  delete window;
}
