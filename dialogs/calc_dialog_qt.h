// The calculator window (template 172): the preview of the expression and
// its value, the token strip with its blinking caret, the keypad, and the
// Values, Functions, Units and equation-form menus, around the calculator
// editor (measure/calc_editor.h), which owns the expression, the caret, the
// selection, typed names and the menus' contents. Every key, click, menu
// choice and timer tick is forwarded to the editor, then the keypad and the
// preview are refreshed from it. The window is modal, yet picking in the
// sketch stays on while operands may follow: a click on a value or a
// function inserts it.
//
// Enter presses OK only while OK is enabled: an incomplete expression never
// closes the window.
#pragma once

#include "dialogs/trv_dialog_qt.h"

class CMarkupDisplay;
class QTimer;
struct DrawPort;

class CCalcDialog : public CTRVDialog {
  DECLARE_DYNAMIC(CCalcDialog)

 public:
  explicit CCalcDialog(int32_t titleIndex);
  ~CCalcDialog() override;

  bool OnInitDialog() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void ApplyPickedObject(HostApplyCallback apply) override;
  bool ExchangeSavedPosition(bool store, DlgPoint* point) override;
  void OnSize(unsigned type, int cx, int cy) override;
  // The divider between the preview and the strip: a press in the band
  // between them drags it.
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnMouseMove(unsigned flags, fw::CPoint point) override;
  void OnLButtonUp(unsigned flags, fw::CPoint point) override;
  // Moves the divider down by dy pixels, as far as both areas keep their
  // least heights; answers the shift applied.
  int MoveDivider(int dy);

  void OnKeypadButton(unsigned id);
  void OnPopupButton(unsigned id);
  // The 500 ms timer: the caret blinks, a changed value refreshes the
  // preview.
  void OnTick();
  // A press in the strip, in strip coordinates; the editor tracks it.
  void OnStripPress(QPoint at, bool shift);
  // A typed character (1253 byte; the locale's decimal separator is the
  // point).
  void TypeCharacter(uint8_t character);
  // After an edit: the keypad states and the preview from the editor, the
  // strip repainted.
  void RefreshKeypad(bool always = false);
  void RefreshPreview(bool force = false);
  // Runs the editor call with a port on the strip's device context.
  void WithPort(void (*call)(DrawPort* port, void* user), void* user);

  // The open calculator, or null.
  static CCalcDialog* Open() { return s_open; }
  // Where the strip is, for the cursor position during a drag.
  QWidget* Strip() const;
  // While the editor tracks a press in the strip or a menu is up.
  bool Tracking() const { return m_tracking; }

 protected:
  QWidget* CreateControl(const DlgControl& control, QWidget* parent) override;

 private:
  void ShowVariableKey();

  static CCalcDialog* s_open;
  int32_t m_titleIndex;
  QTimer* m_timer = nullptr;
  bool m_tracking = false;
  bool m_dividing = false;
  int m_dividerY = 0;
};

// Runs the calculator over the editor's open session: 1 for OK.
int32_t CalcDialog_Run(int32_t helpTopic, int32_t titleIndex);
// While the calculator is open, the cursor position in its strip's
// coordinates (1), else 0.
int32_t CalcDialog_CursorPoint(int32_t* x, int32_t* y);
