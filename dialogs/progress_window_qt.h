// The progress window of long operations: a small modeless window titled
// with the operation's message, with a bar when the operation has a range
// and a Cancel button when it can be cancelled. While it shows, the main
// window takes no input and the wait cursor is up. The desktop's
// Host_BeginProgress, Host_SetProgress and Host_EndProgress forward to
// ProgressWindow_Begin, _Set and _End (the handle is the dialog).
#pragma once

#include "dialogs/trv_dialog_qt.h"

class QProgressBar;

class CProgressDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CProgressDialog)

 public:
  CProgressDialog(const QString& message, int range, bool cancellable, fw::CWnd* parent);

  QString m_message;
  int m_range;
  bool m_cancellable;

  bool OnInitDialog() override;
  // Only a cancellable window: the operation is told to stop.
  void OnCancel() override;
  void OnOK() override {}
  // Nothing remembered: the window opens centred each time.
  void OnDialogDestroy() override {}
  QProgressBar* Bar() const;
};

enum : unsigned { kProgressBarId = 1205 };

// The window, shown (null when it cannot be made); message in 1253.
CProgressDialog* ProgressWindow_Begin(const char* message, int32_t range, int32_t cancellable);
// Sets the bar, then lets waiting input be handled (the Cancel button).
void ProgressWindow_Set(CProgressDialog* window, int32_t position);
// Gives the main window its input back and destroys the window.
void ProgressWindow_End(CProgressDialog* window);
