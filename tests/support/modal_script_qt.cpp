/*
 * Answers modal calls from a test's queues by installing itself as the framework's modal
 * responder, and drives real modal loops with timers. An Answer method returns false to let a call
 * run when its pass flag is set; otherwise it takes the front answer, or fails the test and
 * cancels if none is left. Drive serves calls that do run: its timer ticks inside the blocking
 * open() and hands the window to the test.
 */
#include "tests/support/modal_script_qt.h"

#include "dialogs/dlg_hooks.h"
#include "dialogs/trv_dialog_qt.h"

#include <gtest/gtest.h>

#include <QApplication>

// Remembers the responder it replaces so the destructor can put it back; nested instances must
// therefore end in reverse order.
ScriptedModal::ScriptedModal() : m_previous(fw::GetModalResponder()) {
  fw::SetModalResponder(this);
}

ScriptedModal::~ScriptedModal() {
  fw::SetModalResponder(m_previous);
}

bool ScriptedModal::AnswerDialog(fw::CDialog& dialog, int& result) {
  if (passDialogs) return false;
  dialogs.emplace_back(dialog.GetRuntimeClass()->m_lpszClassName);
  // Runs before the queue is looked at, so the hook can still push the answer for this very
  // dialog.
  if (onDialog) onDialog(dialog);
  if (dialogAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for dialog " << dialogs.back();
    result = fw::IDCANCEL;
    return true;
  }
  result = dialogAnswers.front();
  dialogAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerMessageBox(const QString& text, const QString& caption, unsigned type,
                                     int& result) {
  if (passMessageBoxes) return false;
  messageBoxes.push_back({text, caption, type});
  if (messageBoxAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for message box: " << text.toStdString();
    // A box of type MB_OK offers no cancel, so it gets IDOK; the other types get IDCANCEL.
    result = (type & fw::MB_TYPEMASK) == fw::MB_OK ? fw::IDOK : fw::IDCANCEL;
    return true;
  }
  result = messageBoxAnswers.front();
  messageBoxAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerFileDialog(fw::CFileDialog& dialog, int& result) {
  if (passFileDialogs) return false;
  const fw::OPENFILENAME& ofn = dialog.m_ofn;
  fileDialogs.push_back({dialog.m_bOpenFileDialog, ofn.Flags, ofn.filters, ofn.nFilterIndex,
                         ofn.lpstrDefExt, ofn.lpstrFile, ofn.lpstrTitle});
  if (fileAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for a file dialog";
    result = fw::IDCANCEL;
    return true;
  }
  const FileAnswer answer = fileAnswers.front();
  fileAnswers.pop_front();
  result = answer.result;
  if (answer.result == fw::IDOK)
    dialog.SetResult(answer.paths, answer.filterIndex ? answer.filterIndex : ofn.nFilterIndex);
  return true;
}

bool ScriptedModal::AnswerColorDialog(fw::CColorDialog& dialog, int& result) {
  if (passColorDialogs) return false;
  if (colorAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for the colour chooser";
    result = fw::IDCANCEL;
    return true;
  }
  result = colorAnswers.front().first;
  // The colour is handed over only with IDOK, and is read before the pop removes it.
  if (result == fw::IDOK) dialog.m_cc.rgbResult = colorAnswers.front().second;
  colorAnswers.pop_front();
  return true;
}

bool ScriptedModal::AnswerPrintDialog(fw::CPrintDialog& dialog, int& result) {
  if (passPrintDialogs) return false;
  printDialogs.push_back(
      {dialog.m_pd.nMinPage, dialog.m_pd.nMaxPage, dialog.m_pd.nFromPage, dialog.m_pd.nToPage});
  if (printAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for the print dialog";
    result = fw::IDCANCEL;
    return true;
  }
  const PrintAnswer answer = printAnswers.front();
  printAnswers.pop_front();
  result = answer.result;
  // With from 2 and to 5, an accepted dialog gets PD_PAGENUMS and pages 2 to 5; with from 0 its
  // flags and range stay as they were.
  if (answer.result == fw::IDOK && answer.from != 0) {
    dialog.m_pd.Flags |= fw::PD_PAGENUMS;
    dialog.m_pd.nFromPage = answer.from;
    dialog.m_pd.nToPage = answer.to;
  }
  return true;
}

bool ScriptedModal::AnswerTrackPopup(fw::CMenu& menu, unsigned flags, fw::CPoint point,
                                     unsigned& chosen) {
  if (passPopups) return false;
  // The item count is taken before onPopup runs, so items the hook adds are not in the record.
  popups.push_back({flags, point, menu.GetMenuItemCount()});
  if (onPopup) onPopup(menu);
  if (popupAnswers.empty()) {
    ADD_FAILURE() << "no scripted answer for a popup menu";
    chosen = 0;
    return true;
  }
  chosen = popupAnswers.front();
  popupAnswers.pop_front();
  return true;
}

namespace {

// Polls for the window that find() gives until it shows and is active,
// acts on it once and ends it through end() when it is still open after a
// few seconds.
int Drive(const std::function<int()>& open, const std::function<QWidget*()>& find,
          const std::function<void(QWidget*)>& act, const std::function<void()>& end) {
  QTimer poll;
  poll.setInterval(5);
  bool acted = false;
  // Ticks spent waiting for activation. At 5 ms each, the 600th comes after about 3 seconds, and
  // act then runs even on an inactive window.
  int waits = 0;
  QObject::connect(&poll, &QTimer::timeout, [&]() {
    QWidget* w = find();
    if (acted || w == nullptr || !w->isVisible()) return;
    // Focus and keys go to the active window: wait for it (bounded).
    if (!w->isActiveWindow() && ++waits < 600) {
      w->activateWindow();
      return;
    }
    // Set before act runs, since act may spin an event loop of its own and must not be entered
    // twice.
    acted = true;
    poll.stop();
    act(w);
  });
  poll.start();
  // Armed before open() because open() blocks until the dialog ends.
  Watchdog bound(5000, end);
  const int result = open();
  EXPECT_TRUE(acted) << "the dialog never showed";
  return result;
}

}  // namespace

int DriveModal(const std::function<int()>& open, const std::function<void(CTRVDialog*)>& act) {
  return Drive(
      open,
      []() -> QWidget* {
        // Only the window is polled; act looks the innermost dialog up again to get the CTRVDialog
        // itself.
        CTRVDialog* d = Dlg_InnermostModal();
        return d ? d->m_hWnd : nullptr;
      },
      [&](QWidget*) { act(Dlg_InnermostModal()); },
      []() {
        if (CTRVDialog* d = Dlg_InnermostModal()) d->EndDialog(-2);
      });
}

int DriveQtModal(const std::function<int()>& open, const std::function<void(QWidget*)>& act) {
  return Drive(
      open, []() { return QApplication::activeModalWidget(); }, act,
      []() {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
}
