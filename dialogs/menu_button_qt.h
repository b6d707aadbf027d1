// The menu button: a push button with a drop-down arrow that opens its own
// popup menu of text items, or, without items, asks its dialog to open one
// (the dialog receives the command id + 2000). While its menu runs, the
// program-wide "a list or menu of a dialog is open" flag is set, so that
// picking lets the mouse through to it, and the engine's idle work goes on
// in a 20 ms pump.
#pragma once

#include "dialogs/trv_dialog_qt.h"

#include <QPainter>
#include <QPushButton>
#include <QStringList>

class CMenuButton : public QPushButton, public DlgMessageFilter {
 public:
  CMenuButton(CTRVDialog* dialog, unsigned id, const QString& caption, QWidget* parent);

  bool m_bArrowShown = true;
  int m_nMnemonic = 0;  // the upper-case letter after "&", 0 for none
  QStringList m_items;  // "-" is a separator
  unsigned m_nFirstItemId = 0;

  bool PreTranslateMessage(fw::MSG* msg) override;
  // The button's own menu: its caption greyed, a separator, the items;
  // item k (separators counted) is command m_nFirstItemId + k.
  void ShowPopup();
  // What a press or the mnemonic does: the command without items, else
  // the menu.
  void Press();

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  CTRVDialog* m_dialog;
  unsigned m_id;
};

// A menu button's face: the button's bevel and the caption from 20 pixels
// in (greyed when disabled). The colour buttons of other windows draw theirs
// with it too.
void MenuButton_DrawFace(QPainter* painter, QAbstractButton* button, bool enabled,
                         const QString& caption);

// The offset of the command a menu button without items sends.
constexpr unsigned kMenuButtonCommandOffset = 2000;

// Set while a combo list or a menu button's menu of a dialog is open.
bool Dlg_IsListOpen();
void Dlg_SetListOpen(bool open);
