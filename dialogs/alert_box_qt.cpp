#include "dialogs/alert_box_qt.h"

#include "dialogs/dlg_hooks.h"
#include "platform/qt_text_qt.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace fw;

IMPLEMENT_DYNAMIC(CAlertDialog, CTRVDialog)

CAlertDialog::CAlertDialog(CWnd* parent, const QString& caption, const QString& text, int buttons,
                           int helpTopic)
    : CTRVDialog(kDlgTemplateAlert, parent),
      m_text(text),
      m_alertCaption(caption),
      m_buttons(buttons) {
  m_helpTopic = helpTopic;
}

void CAlertDialog::DoDataExchange(CDataExchange* dx) {
  if (!dx->m_bSaveAndValidate) {
    SetDlgItemText(kAlertTextId, m_text);
    m_hWnd->setWindowTitle(m_alertCaption);
  }
}

namespace {

DlgRect RectOf(const CTRVDialog* d, unsigned id) {
  DlgRect r = {0, 0, 0, 0};
  d->GetControlRect(id, &r);
  return r;
}

}  // namespace

bool CAlertDialog::OnInitDialog() {
  CTRVDialog::OnInitDialog();
  auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(kAlertTextId));
  AlertLayout layout;
  layout.window = DlgSize{m_hWnd->width(), m_hWnd->height()};
  layout.text = RectOf(this, kAlertTextId);
  layout.ok = RectOf(this, IDOK);
  layout.cancel = RectOf(this, IDCANCEL);
  layout.yes = RectOf(this, kAlertYesId);
  layout.no = RectOf(this, kAlertNoId);
  layout.help = RectOf(this, ID_HELP);
  // The rectangle the message needs, word-wrapped in the static's width.
  DlgRect measured = layout.text;
  if (label) {
    const QFontMetrics fm(label->font());
    const QRect need = fm.boundingRect(QRect(0, 0, layout.text.Width(), 1 << 20),
                                       Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_text);
    measured.right = layout.text.left + need.width();
    measured.bottom = layout.text.top + need.height();
  }
  Alert_FitText(&layout, measured, m_buttons, m_helpTopic);
  m_hWnd->setFixedSize(layout.window.cx, layout.window.cy);
  SetControlRect(kAlertTextId, layout.text);
  SetControlRect(IDOK, layout.ok);
  SetControlRect(IDCANCEL, layout.cancel);
  SetControlRect(kAlertYesId, layout.yes);
  SetControlRect(kAlertNoId, layout.no);
  SetControlRect(ID_HELP, layout.help);
  ShowControl(IDOK, layout.shown & kAlertOk);
  ShowControl(IDCANCEL, layout.shown & kAlertCancel);
  ShowControl(kAlertYesId, layout.shown & kAlertYes);
  ShowControl(kAlertNoId, layout.shown & kAlertNo);
  ShowControl(ID_HELP, layout.shown & kAlertHelpShown);
  // The first button shown is the default one and takes the focus, so
  // that Enter answers with it whichever buttons show (Cancel alone too).
  QPushButton* first = nullptr;
  for (unsigned id :
       {unsigned(IDOK), unsigned(kAlertYesId), unsigned(kAlertNoId), unsigned(IDCANCEL)}) {
    auto* b = qobject_cast<QPushButton*>(GetDlgItemWidget(id));
    if (b == nullptr) continue;
    b->setDefault(false);
    if (first == nullptr && !b->isHidden()) first = b;
  }
  if (first) {
    first->setDefault(true);
    first->setFocus(Qt::OtherFocusReason);
  }
  return false;
}

bool CAlertDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  if (lParam != 0 && HighWord(wParam) == BN_CLICKED) {
    switch (id) {
      case IDOK:
        EndDialog(kAlertOk);
        return true;
      case IDCANCEL:
        OnCancel();
        return true;
      case kAlertYesId:
        EndDialog(kAlertYes);
        return true;
      case kAlertNoId:
        EndDialog(kAlertNo);
        return true;
      default:
        break;
    }
  }
  return CTRVDialog::OnCommand(wParam, lParam);
}

int32_t AlertBox_Run(const char* caption, const char* text, int32_t buttons, int32_t helpTopic,
                     int32_t allowIdle) {
  // Over the innermost of the program's dialogs when one is open (the
  // dialog base takes its input meanwhile).
  CAlertDialog box(Dlg_InnermostModal(), Cp1253_ToQString(caption), Cp1253_ToQString(text), buttons,
                   helpTopic);
  const int32_t held = Dlg_HoldIdle(allowIdle ? 0 : 1);
  // The engine's idle work goes on while the box is up.
  QTimer pump;
  pump.setInterval(20);
  QObject::connect(&pump, &QTimer::timeout, []() { Dlg_RunIdleWork(); });
  if (allowIdle) pump.start();
  const int result = box.DoModal();
  pump.stop();
  Dlg_HoldIdle(held);
  return result < 0 ? kAlertOk : result;
}

void AlertBox_Show(const char* caption, const char* text, int32_t, int32_t helpTopic,
                   int32_t allowIdle, int32_t okButton) {
  // While the main window is being made or after it went (the preferences
  // read at start and written at exit), the box cannot show; the message
  // still reaches the user in the framework's message box.
  if (!Dlg_MainWindowShown()) {
    ShowMessageBox(nullptr, Cp1253_ToQString(text), Cp1253_ToQString(caption),
                   MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  AlertBox_Run(caption, text, okButton ? kAlertOk : kAlertCancel, helpTopic, allowIdle);
}
