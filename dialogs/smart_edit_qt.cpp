/*
 * A line edit for numbers that keeps a stored value beside its text and evaluates the text only
 * once it has changed. Text changes pass through OnUpdateText, which marks the text dirty, filters
 * it and informs the dialog; SetValue stores a value and clears the mark. Validation runs from
 * focusOutEvent through GetFloatValue to GetValue, which shows the alert. Two globals, shared by
 * these entries, keep the focus changes caused by the alert from starting another validation.
 */
#include "dialogs/smart_edit_qt.h"

#include "dialogs/bound_exchange.h"
#include "dialogs/numeric_entry.h"
#include "platform/gdi/gdi_types.h"
#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaObject>

using namespace fw;

namespace {

// The entry whose invalid-input alert is up: the focus it loses to the
// alert is not another loss.
SmartEdit* g_alertControl = nullptr;
bool g_alertShown = false;

std::string LoadString(uint32_t id) {
  char buffer[256];
  Res_LoadString(id, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

SmartEdit::SmartEdit(CTRVDialog* dialog, unsigned id, QWidget* parent, const char* allowed,
                     bool escapeLeaves)
    : QLineEdit(parent),
      m_bEscapeLeaves(escapeLeaves),
      m_dialog(dialog),
      m_id(id),
      m_allowed(allowed ? allowed : NumEntry_DefaultAllowed()) {
  setMaxLength(255);
  // When the filter rewrites the text, the nested textChanged sends its own EN_UPDATE and
  // EN_CHANGE before the outer pair, so the dialog can get both twice for one key.
  QObject::connect(this, &QLineEdit::textChanged, [this]() {
    OnUpdateText();
    m_dialog->NotifyControl(m_id, EN_UPDATE, this);
    m_dialog->NotifyControl(m_id, EN_CHANGE, this);
  });
}

void SmartEdit::OnUpdateText() {
  if (m_filtering) return;
  m_dirty = true;
  std::string typed = EngineText();
  if (NumEntry_Filter(m_allowed, &typed) > 0) {
    MessageBeep(0xFFFFFFFF);
    m_filtering = true;
    ShowEngineText(typed);
    setCursorPosition(static_cast<int>(QLineEdit::text().size()));
    m_filtering = false;
  }
  // The dialog hears of the change, unless it is loading its controls.
  if (!m_notifying && !m_dialog->NotificationsLocked()) {
    // While this is set GetValue raises no alert, so the dialog can read a half-typed entry from
    // OnEditValueChanged. It also stops a text change made in there from notifying again.
    m_notifying = true;
    m_dialog->OnEditValueChanged();
    m_notifying = false;
  }
}

// The wedge of the symbol font shows as the logical-and sign on screen.
constexpr char16_t kWedgeOnScreen = 0x2227;

std::string SmartEdit::EngineText() const {
  QString shown = text();
  std::string out;
  out.reserve(static_cast<size_t>(shown.size()));
  for (const QChar ch : shown) {
    if (m_symbolMode && ch.unicode() == kWedgeOnScreen)
      out.push_back(kNumEntryWedge);
    else
      out += Cp1253_FromQString(QString(ch));
  }
  return out;
}

void SmartEdit::ShowEngineText(const std::string& bytes) {
  QString shown;
  for (const char c : bytes) {
    if (m_symbolMode && c == kNumEntryWedge)
      shown.append(QChar(kWedgeOnScreen));
    else
      shown.append(Cp1253_ToQString(std::string_view(&c, 1)));
  }
  setText(shown);
}

void SmartEdit::OnSetFontMessage(int32_t charSet) {
  const bool symbol = charSet == kSymbolCharset;
  // Only the switch into symbol mode adjusts m_allowed; a second symbol font in a row does not
  // adjust it twice.
  if (symbol && !m_symbolMode) NumEntry_EnterSymbolMode(&m_allowed);
  m_symbolMode = symbol;
}

void SmartEdit::SubclassWithFont(const QFont& font, int32_t charSet) {
  if (charSet == kSymbolCharset && NumEntry_PiLetter() != 'p') return;
  setFont(font);
  OnSetFontMessage(charSet);
}

void SmartEdit::keyPressEvent(QKeyEvent* e) {
  const QString typed = e->text();
  if (typed.size() == 1 && (typed[0] == u'^' || typed[0] == u'.')) {
    const char c = NumEntry_TypedChar(m_symbolMode, static_cast<char>(typed[0].unicode()));
    const QString insertion = m_symbolMode && c == kNumEntryWedge
                                  ? QString(QChar(kWedgeOnScreen))
                                  : Cp1253_ToQString(std::string_view(&c, 1));
    // A substituted character is inserted here and the key event ends; an unchanged one takes the
    // normal path. Both ways lead through textChanged and its filter.
    if (insertion != typed) {
      insert(insertion);
      return;
    }
  }
  QLineEdit::keyPressEvent(e);
}

void SmartEdit::SetValue(double value) {
  m_value = value;
  const std::string shown = NumEntry_FormatValue(value, m_allowed);
  ShowEngineText(shown);
  // Showing the text may just have marked it dirty, so the mark is cleared last. Otherwise
  // GetValue would read the value back from its formatted text instead of returning the stored
  // one.
  m_dirty = false;
}

bool SmartEdit::HasValidText() const {
  double v = 0;
  return NumEntry_Evaluate(m_symbolMode, EngineText(), &v) != 0;
}

// A valid changed text goes only to `out`: m_value stays as SetValue left it and the text stays
// dirty. On failure `out` holds the stored value.
bool SmartEdit::GetValue(double* out, CDataExchange* dx) {
  *out = m_value;
  if (!m_dirty) return true;
  double v = 0;
  if (NumEntry_Evaluate(m_symbolMode, EngineText(), &v)) {
    *out = v;
    return true;
  }
  if (dx == nullptr || m_notifying || m_bNoValidation || m_dialog->SkipValidation()) return false;
  dx->PrepareWidget(this, true);
  // Both are set before the alert opens, because the focus is lost while it is up. g_alertControl
  // outlasts the alert, until the entry regains the focus or a further loss has been ignored.
  g_alertControl = this;
  g_alertShown = true;
  const std::string caption = LoadString(kStrValueRequired);
  const std::string message = LoadString(kStrEnterExpression);
  Host_ShowAlert(caption.c_str(), message.c_str(), 0, 0, 1, 1);
  // An emptied field gets its stored value back; other invalid text stays and is selected for
  // overtyping.
  if (text().isEmpty()) SetValue(m_value);
  selectAll();
  g_alertShown = false;
  dx->Fail();
  return false;
}

bool SmartEdit::GetFloatValue(float* out, CDataExchange* dx) {
  double v = 0;
  if (!GetValue(&v, dx)) return false;
  *out = static_cast<float>(v);
  return true;
}

void SmartEdit::focusInEvent(QFocusEvent* e) {
  QLineEdit::focusInEvent(e);
  if (g_alertControl == this) g_alertControl = nullptr;
  if (e->reason() != Qt::PopupFocusReason) m_dialog->NotifyControl(m_id, EN_SETFOCUS, this);
}

void SmartEdit::focusOutEvent(QFocusEvent* e) {
  QLineEdit::focusOutEvent(e);
  // Menus and other windows taking the focus are not the user leaving the
  // field.
  if (e->reason() == Qt::PopupFocusReason || e->reason() == Qt::ActiveWindowFocusReason) return;
  m_dialog->NotifyControl(m_id, EN_KILLFOCUS, this);
  if (g_alertShown || g_alertControl != nullptr) {
    g_alertControl = nullptr;
    return;
  }
  if (m_dialog->SkipValidation()) return;
  // A click takes the focus before the dialog sees the press: a click on
  // Cancel, Help or a listed control skips validation already here.
  if (e->reason() == Qt::MouseFocusReason &&
      m_dialog->SkipsValidation(QApplication::focusWidget())) {
    m_dialog->SetSkipValidation(true);
    return;
  }
  // This exchange only validates: the number read is not used, and a failure brings the focus back
  // to the entry.
  CDataExchange dx(m_dialog, true);
  float v = 0;
  if (!GetFloatValue(&v, &dx)) {
    if (e->reason() == Qt::MouseFocusReason) m_dialog->DropPendingClick();
    setFocus(Qt::OtherFocusReason);
  }
}

bool SmartEdit::PreTranslateMessage(MSG* msg) {
  if (msg->widget != this) return false;
  if (msg->message == WM_KEYDOWN) {
    if (msg->wParam == VK_ESCAPE && m_bEscapeLeaves) {
      if (CWnd* main = AfxGetMainWnd(); main && main->m_hWnd) main->m_hWnd->setFocus();
      return true;
    }
    if (msg->wParam == VK_RETURN) {
      const std::string before = EngineText();
      double v = 0;
      if (NumEntry_Evaluate(m_symbolMode, before, &v)) {
        // With 2+3 the first Enter shows 5 and is swallowed. At the second the text no longer
        // changes, so the key goes on to the dialog.
        SetValue(v);
        // An expression shows its value first; a second Enter goes on.
        if (EngineText() != before && NumEntry_IsExpression(before)) return true;
      }
      return false;
    }
    if (m_bSelectAllOnClick && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT ||
                                msg->wParam == VK_UP || msg->wParam == VK_DOWN)) {
      // Queued so that the edit handles the key first; its cursor movement would otherwise drop
      // the selection.
      QMetaObject::invokeMethod(
          this, [this]() { selectAll(); }, Qt::QueuedConnection);
    }
  } else if ((msg->message == WM_LBUTTONDOWN || msg->message == WM_LBUTTONUP) &&
             m_bSelectAllOnClick) {
    QMetaObject::invokeMethod(
        this, [this]() { selectAll(); }, Qt::QueuedConnection);
  }
  return false;
}
