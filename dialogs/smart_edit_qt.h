// The numeric entry control: an edit that takes only the characters of a
// number or a short expression, evaluates it through the engine, keeps the
// last good value, reports invalid input once when it loses the focus (not
// during Cancel, Help or Escape) and tells its dialog of every change
// (OnEditValueChanged), except while the dialog exchanges its data.
#pragma once

#include "dialogs/trv_dialog_qt.h"

#include <QLineEdit>

#include <string>

class SmartEdit : public QLineEdit, public DlgMessageFilter {
 public:
  // allowed: the characters that may be typed (1253), null for the default
  // set of numeric entries.
  SmartEdit(CTRVDialog* dialog, unsigned id, QWidget* parent, const char* allowed = nullptr,
            bool escapeLeaves = false);

  bool m_bSelectAllOnClick = false;
  bool m_bEscapeLeaves;
  bool m_bNoValidation = false;

  // The value: the stored one while the text is unchanged, else the text's.
  // An invalid text fails with the alert box when there is an exchange and
  // validation is not skipped.
  virtual bool GetValue(double* out, CDataExchange* dx);
  virtual bool GetFloatValue(float* out, CDataExchange* dx);
  virtual void SetValue(double value);
  bool HasValidText() const;
  double StoredValue() const { return m_value; }
  bool IsDirty() const { return m_dirty; }
  unsigned Id() const { return m_id; }

  bool PreTranslateMessage(fw::MSG* msg) override;
  // A font given to the control (its character set): a symbol font shows
  // the power sign as the wedge, which then stands for "^".
  void OnSetFontMessage(int32_t charSet);
  // Gives the control a font, except a symbol font while the pi letter is a
  // letter of the code page (the dialog's own font shows it then).
  void SubclassWithFont(const QFont& font, int32_t charSet);
  bool IsSymbolMode() const { return m_symbolMode; }
  // The text as the engine reads it (1253, the wedge as its symbol code).
  std::string EngineText() const;

 protected:
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void OnUpdateText();
  void ShowEngineText(const std::string& text);

  CTRVDialog* m_dialog;
  unsigned m_id;
  bool m_symbolMode = false;
  double m_value = 0;
  bool m_dirty = false;
  bool m_notifying = false;
  bool m_filtering = false;
  std::string m_allowed;
};
