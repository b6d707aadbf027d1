/*
 * Opens a menu on mouse down or on the mnemonic key, and paints the button that does so.
 * PreTranslateMessage catches the input and calls Press, which either notifies the dialog or runs
 * ShowPopup; both block until done. Around them Press keeps the shared list-open flag set, and a
 * MenuPump keeps idle work going from a timer.
 */
#include "dialogs/menu_button_qt.h"

#include "dialogs/dlg_hooks.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>

using namespace fw;

namespace {

bool g_listOpen = false;

// While a menu runs its own loop, the idle work goes on every 20 ms; a
// pass that took longer than that skips the next tick.
class MenuPump {
 public:
  MenuPump() {
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() {
      if (m_skip) {
        m_skip = false;
        return;
      }
      const uint64_t start = Host_GetTickCount();
      Dlg_RunIdleWork();
      // A pass of 35 ms, for example, makes the next tick return at once, which leaves time for
      // the menu's own input.
      if (Host_GetTickCount() - start > 20) m_skip = true;
    });
    m_timer.start();
  }

 private:
  QTimer m_timer;
  bool m_skip = false;
};

// Answers the character after the first single "&". A doubled "&&" is a literal ampersand and is
// stepped over as a pair, so "Cut && &Paste" gives 'P' (80). A trailing "&" counts for nothing.
int MnemonicOf(const QString& caption) {
  for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != u'&') continue;
    if (caption[i + 1] == u'&') {
      ++i;
      continue;
    }
    return caption[i + 1].toUpper().unicode();
  }
  return 0;
}

}  // namespace

bool Dlg_IsListOpen() {
  return g_listOpen;
}

void Dlg_SetListOpen(bool open) {
  g_listOpen = open;
}

CMenuButton::CMenuButton(CTRVDialog* dialog, unsigned id, const QString& caption, QWidget* parent)
    : QPushButton(caption, parent), m_nMnemonic(MnemonicOf(caption)), m_dialog(dialog), m_id(id) {
  setAutoDefault(false);
}

// The flag is a plain bool, not a count, so whichever call clears it first clears it for everyone.
void CMenuButton::Press() {
  Dlg_SetListOpen(true);
  if (m_items.isEmpty()) {
    MenuPump pump;
    m_dialog->NotifyControl(m_id + kMenuButtonCommandOffset, BN_CLICKED, this);
  } else {
    ShowPopup();
  }
  Dlg_SetListOpen(false);
  setDown(false);
}

void CMenuButton::ShowPopup() {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING | MF_GRAYED, m_nFirstItemId, text().left(80));
  menu.AppendMenu(MF_SEPARATOR);
  for (qsizetype k = 0; k < m_items.size(); ++k) {
    const unsigned id = m_nFirstItemId + static_cast<unsigned>(k) + 2;
    if (m_items[k] == QStringLiteral("-")) {
      menu.AppendMenu(MF_SEPARATOR);
    } else {
      menu.AppendMenu(MF_STRING, id, m_items[k]);
    }
  }
  const QPoint at = mapToGlobal(QPoint(0, 0));
  unsigned chosen = 0;
  {
    MenuPump pump;
    chosen =
        menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, at.x(), at.y(), m_dialog);
  }
  // TPM_RETURNCMD makes the menu return the command instead of sending it, so it is passed on
  // here; 0 means dismissed. The pump has already stopped by now, but the list-open flag is still
  // set while the dialog handles the command.
  if (chosen != 0) m_dialog->NotifyControl(chosen, BN_CLICKED, this);
}

// Answering true consumes the message, so QPushButton does not handle the same press. The mnemonic
// is compared with the key code of a key release, which works because letter key codes equal the
// upper-case letters.
bool CMenuButton::PreTranslateMessage(MSG* msg) {
  if (msg->widget != this || !isEnabled()) return false;
  const bool press = msg->message == WM_LBUTTONDOWN;
  const bool mnemonic = msg->message == WM_KEYUP && m_nMnemonic != 0 &&
                        msg->wParam == static_cast<WPARAM>(m_nMnemonic);
  if (!press && !mnemonic) return false;
  setDown(true);
  Press();
  return true;
}

void MenuButton_DrawFace(QPainter* painter, QAbstractButton* button, bool enabled,
                         const QString& caption) {
  QStyleOptionButton option;
  option.initFrom(button);
  option.rect = button->rect();
  if (!enabled) option.state &= ~QStyle::State_Enabled;
  if (button->isDown()) option.state |= QStyle::State_Sunken;
  button->style()->drawControl(QStyle::CE_PushButtonBevel, &option, painter, button);
  // The caption from 20 pixels in.
  const QRect textRect = button->rect().adjusted(20, 2, -2, 0);
  button->style()->drawItemText(painter, textRect,
                                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                                button->palette(), enabled, caption, QPalette::ButtonText);
}

void CMenuButton::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  MenuButton_DrawFace(&p, this, isEnabled(), text());
  if (!m_bArrowShown) return;
  // Below 22 pixels the arrow is centred instead of kept at the right: width 18 gives right = 20,
  // so it spans 5 to 13 with its tip at 9.
  const int right = width() < 22 ? width() + (22 - width()) / 2 : width();
  const int top = (height() - 14) / 2;
  QPainterPath arrow;
  arrow.moveTo(right - 15, top + 8);
  arrow.lineTo(right - 7, top + 8);
  arrow.lineTo(right - 11, top + 12);
  arrow.closeSubpath();
  p.setPen(Qt::NoPen);
  if (isEnabled()) {
    p.fillPath(arrow, Qt::black);
  } else {
    p.fillPath(arrow, palette().color(QPalette::Disabled, QPalette::ButtonText));
    p.fillPath(arrow.translated(1, 1), Qt::white);
  }
}
