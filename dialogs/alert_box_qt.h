// The program's own alert box: the message in a box that grows to fit it,
// any of OK, Cancel, Yes and No, and a Help button when there is a help
// topic. It keeps the base dialog's remembered position. The desktop's
// Host_ShowAlert forwards to AlertBox_Show.
#pragma once

#include "dialogs/trv_dialog_qt.h"

class CAlertDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CAlertDialog)

 public:
  // buttons: kAlertOk, kAlertCancel, kAlertYes, kAlertNo; helpTopic 0 for
  // no Help button.
  CAlertDialog(fw::CWnd* parent, const QString& caption, const QString& text, int buttons,
               int helpTopic);

  QString m_text;
  QString m_alertCaption;
  int m_buttons;

  bool OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
};

// Control ids of the alert box.
enum : unsigned {
  kAlertTextId = 1077,
  kAlertYesId = 6,
  kAlertNoId = 7,
};

// Runs the alert box over the main window (texts in 1253); answers the
// kAlert* bit of the button pressed (Escape and the close box answer
// kAlertCancel), or kAlertOk at once while the main window is not shown.
// The engine's idle work goes on in a 20 ms pump unless allowIdle is 0.
int32_t AlertBox_Run(const char* caption, const char* text, int32_t buttons, int32_t helpTopic,
                     int32_t allowIdle);
// The alert of Host_ShowAlert: OK when okButton is set, else Cancel in its
// place; the code is not used. While the main window is not shown, the
// framework's message box with OK instead.
void AlertBox_Show(const char* caption, const char* text, int32_t code, int32_t helpTopic,
                   int32_t allowIdle, int32_t okButton);
