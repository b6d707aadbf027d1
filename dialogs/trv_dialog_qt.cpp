/*
 * Builds dialogs from templates as Qt widgets and drives them with Windows-style commands. Init
 * sets the font and units, BuildControls creates the widgets and tags each with its id and group,
 * and their signals pass through NotifyControl to OnCommand. UpdateData moves values between
 * record and controls with notifications locked; UpdateRecord adds the apply callback and a
 * reload. DoModal keeps a stack of running dialogs, so that a nested one can disable the one below
 * it. Window placement is spread over OnInitDialog, OnShowWindow and the first idle pass.
 */
#include "dialogs/trv_dialog_qt.h"

#include "dialogs/bound_exchange.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/menu_button_qt.h"
#include "dialogs/pick_filter_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/doc/picking.h"
#include "platform/cp1253.h"
#include "platform/gdi/gdi_qt_font_qt.h"
#include "platform/gdi/gdi_types.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "text/fmt.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <algorithm>

using namespace fw;

namespace {

// Message strings of the base.
constexpr uint32_t kStrValidNumber = 36888;  // "a valid number must be entered"

// Shared by the dialogs whose class doesn't override ExchangeSavedPosition.
DlgSavedPosition g_basePosition = {0, 0, 0};

// The program's dialogs whose modal loops run, innermost last.
std::vector<CTRVDialog*>& ModalStack() {
  static std::vector<CTRVDialog*> stack;
  return stack;
}

// Controls carry their id as the framework's bars do, and the index of
// their radio group.
const char* const kIdProperty = "fwId";
// Set on every control, not just radios; the arrow keys use it too, to stay within a group.
const char* const kGroupProperty = "dlgGroup";

// A null widget and one without an id both give 0.
unsigned IdOf(const QWidget* w) {
  return w ? w->property(kIdProperty).toUInt() : 0;
}

// A radio button as the dialog manager has it: an automatic one only ever
// becomes checked on a click (the dialog clears the others of its group),
// and it is not exclusive with every radio of the same parent.
class DlgRadio : public QRadioButton {
 public:
  using QRadioButton::QRadioButton;

 protected:
  // A click on a radio that is already checked leaves it checked.
  void nextCheckState() override { setChecked(true); }
};

// A plain entry that reports gaining and losing the focus. Focus changes caused by a popup, such
// as the entry's own context menu, are not reported, as the user hasn't left the field.
class DlgLineEdit : public QLineEdit {
 public:
  DlgLineEdit(CTRVDialog* dialog, unsigned id, QWidget* parent)
      : QLineEdit(parent), m_dialog(dialog), m_id(id) {}

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (e->reason() != Qt::PopupFocusReason) m_dialog->NotifyControl(m_id, EN_SETFOCUS, this);
  }
  void focusOutEvent(QFocusEvent* e) override {
    QLineEdit::focusOutEvent(e);
    if (e->reason() != Qt::PopupFocusReason) m_dialog->NotifyControl(m_id, EN_KILLFOCUS, this);
  }

 private:
  CTRVDialog* m_dialog;
  unsigned m_id;
};

// A drop-down list that tells its dialog when its list opens and closes
// (picking lets the mouse through to an open list).
class DlgCombo : public QComboBox {
 public:
  DlgCombo(CTRVDialog* dialog, unsigned id, QWidget* parent)
      : QComboBox(parent), m_dialog(dialog), m_id(id) {}
  void showPopup() override {
    // The dialog hears of the opening before the list appears, and of the closing after it is
    // gone.
    m_dialog->NotifyControl(m_id, CBN_DROPDOWN, this);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    m_dialog->NotifyControl(m_id, CBN_CLOSEUP, this);
  }

 private:
  CTRVDialog* m_dialog;
  unsigned m_id;
};

// An owner-drawn button without a look of its own: the dialog's controls
// that draw themselves replace it.
class DlgOwnerDraw : public QAbstractButton {
 public:
  using QAbstractButton::QAbstractButton;

 protected:
  void paintEvent(QPaintEvent*) override {}
};

}  // namespace

// ---------------------------------------------------------------------------

QWidget* CDataExchange::PrepareCtrl(unsigned id) {
  QWidget* w = m_pDlgWnd->GetDlgItemWidget(id);
  PrepareWidget(w, false);
  return w;
}

QWidget* CDataExchange::PrepareEditCtrl(unsigned id) {
  QWidget* w = m_pDlgWnd->GetDlgItemWidget(id);
  PrepareWidget(w, true);
  return w;
}

// UpdateData gives the focus to the control noted last when an exchange fails, so a control must
// be prepared before the check that can fail on it.
void CDataExchange::PrepareWidget(QWidget* control, bool edit) {
  m_last = control;
  m_lastIsEdit = edit;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTRVDialog, CDialog)

CTRVDialog::CTRVDialog(unsigned templateId, CWnd* parent) : CDialog(templateId, parent) {
  Init(Res_FindDialogTemplate(static_cast<uint16_t>(templateId)));
}

CTRVDialog::CTRVDialog(const DlgTemplate* tmpl, CWnd* parent)
    : CDialog(tmpl ? tmpl->id : 0, parent) {
  Init(tmpl);
}

CTRVDialog::CTRVDialog(unsigned templateId, void* record, HostApplyCallback apply, bool picking)
    : CDialog(templateId, nullptr) {
  Init(Res_FindDialogTemplate(static_cast<uint16_t>(templateId)));
  m_record = record;
  m_apply = apply;
  // Tells OnEditValueChanged whether edits are to be applied at once.
  m_hasApply = apply != nullptr;
  m_pickingEnabled = picking;
  // Stays as constructed, while m_pickingEnabled can be switched at run time. DoModal tests this
  // one, so the begin and end of the pick filter stay paired.
  m_pickingDialog = picking;
}

// Affects only controls built afterwards; existing widgets keep their font and geometry.
void CTRVDialog::SetTemplate(const DlgTemplate* tmpl) {
  Init(tmpl);
}

// Accepts a null template: the application's font then stays and the units are still measured.
void CTRVDialog::Init(const DlgTemplate* tmpl) {
  m_template = tmpl;
  m_font = QApplication::font();
  if (m_template) {
    if (m_template->face && *m_template->face)
      m_font.setFamily(QString::fromUtf8(m_template->face));
    if (m_template->pointSize > 0) m_font.setPointSize(m_template->pointSize);
  }
  // The numeric fields' font: 12 pixels of the mathematical symbol face.
  // The entries refuse it while the pi letter is a Greek letter of the
  // code page, which the dialog's own font shows.
  m_symbolFont = QFont(GdiQtFont_SymbolFamily());
  m_symbolFont.setPixelSize(12);
  const QFontMetrics fm(m_font);
  // The units come from the dialog's own font and turn template coordinates into pixels, so they
  // must be measured after the face and size are set.
  m_baseUnits = Dlg_BaseUnits(
      fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")),
      fm.height());
}

CTRVDialog::~CTRVDialog() {
  // Does nothing when DoModal has already removed the dialog. Otherwise it keeps a dead pointer
  // off the stack.
  std::erase(ModalStack(), this);
  KillIdleTimer();
}

namespace {
// Holds the addresses of the position records used so far, each once.
std::vector<DlgSavedPosition*>& KnownPositions() {
  static std::vector<DlgSavedPosition*> pairs;
  return pairs;
}
}  // namespace

void Dlg_ForgetSavedPositions() {
  // Clears the records in place, so each dialog class starts afresh at its next opening.
  for (DlgSavedPosition* pair : KnownPositions()) *pair = DlgSavedPosition{0, 0, 0};
}

// Registers the record on first use so that Dlg_ForgetSavedPositions can reach it. Its address is
// kept, so pass one that lives as long as the program.
bool CTRVDialog::ExchangeIn(DlgSavedPosition& pair, bool store, DlgPoint* point) {
  if (std::find(KnownPositions().begin(), KnownPositions().end(), &pair) == KnownPositions().end())
    KnownPositions().push_back(&pair);
  return Dlg_ExchangeSavedPosition(store ? 1 : 0, point, &pair) != 0;
}

bool CTRVDialog::ExchangeSavedPosition(bool store, DlgPoint* point) {
  return ExchangeIn(g_basePosition, store, point);
}

QWidget* CTRVDialog::CreateDialogWidget(QWidget* parent) {
  auto* dialog = new WndWidget<QDialog>(this, parent);
  // Qt's own modality stays off; DoModal disables the outer dialog itself.
  dialog->setModal(false);
  dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  dialog->setFont(m_font);
  // Without a template only the bare window is made, for dialogs that build their own contents.
  if (m_template == nullptr) return dialog;
  dialog->setWindowTitle(QString::fromUtf8(m_template->title));
  const DlgRect client =
      Dlg_MapDialogRect(DlgRect{0, 0, m_template->cx, m_template->cy}, m_baseUnits);
  if (m_template->style & kDlgResizable) {
    dialog->resize(client.Width(), client.Height());
    // A grip makes sense only with layout rows, because OnSize moves no control without them.
    dialog->setSizeGripEnabled(m_sizeGrip && !m_layout.empty());
  } else {
    dialog->setFixedSize(client.Width(), client.Height());
  }
  BuildControls(dialog);
  return dialog;
}

// Builds the same controls in a plain page inside another window. No modal loop runs here, so
// OnInitDialog is called directly.
bool CTRVDialog::CreateAsChild(CWnd* owner, QWidget* parentWidget) {
  auto* page = new WndWidget<QWidget>(this, parentWidget);
  page->setFont(m_font);
  if (m_template) {
    const DlgRect client =
        Dlg_MapDialogRect(DlgRect{0, 0, m_template->cx, m_template->cy}, m_baseUnits);
    page->resize(client.Width(), client.Height());
    BuildControls(page);
  }
  CREATESTRUCT cs;
  cs.pParent = owner;
  cs.style = WS_CHILD | WS_VISIBLE;
  if (!FinishCreate(page, cs)) return false;
  OnInitDialog();
  // Tested again because OnInitDialog may have closed the window.
  return m_hWnd != nullptr;
}

// A static text's "&" marks the key that moves to the control after it, as
// the label of that control; a label with no such control shows its text
// without the mark.
static bool HasMnemonic(const QString& text) {
  // Stops before the last character, so a trailing "&" is no mark. In "A && &B" the doubled pair
  // is stepped over and the "&" before B counts.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (text[i + 1] != QLatin1Char('&')) return true;
    ++i;
  }
  return false;
}

// "&Name" becomes "Name" and "A && B" becomes "A & B"; a lone "&" at the end stays.
static QString WithoutMnemonic(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

// Walks the template in order, carrying the current group number and the last label that still
// waits for its control.
void CTRVDialog::BuildControls(QWidget* host) {
  int group = 0;
  QLabel* pendingLabel = nullptr;
  for (int32_t i = 0; i < m_template->count; ++i) {
    const DlgControl& c = m_template->controls[i];
    // Counted before the control is created, so a group flag counts even on a kind that yields no
    // widget.
    if (c.style & kDlgStyleGroup) ++group;
    QWidget* w = CreateControl(c, host);
    if (w == nullptr) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      // The earlier label met no control before this one, so its mark is taken out.
      if (pendingLabel) pendingLabel->setText(WithoutMnemonic(pendingLabel->text()));
      pendingLabel = HasMnemonic(label->text()) ? label : nullptr;
    } else if (pendingLabel && w->focusPolicy() != Qt::NoFocus && !qobject_cast<QGroupBox*>(w)) {
      // As buddy, the label hides the "&" and underlines the letter. Group boxes and controls that
      // take no focus are passed over.
      pendingLabel->setBuddy(w);
      pendingLabel = nullptr;
    }
    // The tags come after creation, so handlers made in CreateControl must read them when they
    // run, not when they are connected.
    w->setProperty(kIdProperty, unsigned(c.id));
    w->setProperty(kGroupProperty, group);
    const DlgRect r = Dlg_MapDialogRect(DlgRect{c.x, c.y, c.x + c.cx, c.y + c.cy}, m_baseUnits);
    // A drop-down list's height in a template is that of its open list;
    // the closed box is as tall as it draws itself.
    const int height = c.kind == kDlgComboList ? w->sizeHint().height() : r.Height();
    w->setGeometry(r.left, r.top, r.Width(), height);
    w->setEnabled(!(c.style & kDlgStyleDisabled));
    w->setVisible(!(c.style & kDlgStyleHidden));
  }
  // The same for a label that ended the template without a control to point at.
  if (pendingLabel) pendingLabel->setText(WithoutMnemonic(pendingLabel->text()));
}

// Derived dialogs override this for the ids they draw or handle themselves and pass the rest on. A
// null result makes BuildControls skip the control.
QWidget* CTRVDialog::CreateControl(const DlgControl& c, QWidget* parent) {
  const QString text = QString::fromUtf8(c.text ? c.text : "");
  const unsigned id = c.id;
  switch (c.kind) {
    case kDlgPushButton:
    case kDlgDefPushButton: {
      // Only ids registered before the window is built become menu buttons.
      if (std::find(m_menuButtonIds.begin(), m_menuButtonIds.end(), id) != m_menuButtonIds.end())
        return new CMenuButton(this, id, text, parent);
      auto* b = new QPushButton(text, parent);
      // Qt would otherwise treat a focused button as the default one by itself;
      // PreTranslateMessage decides what Enter does.
      b->setAutoDefault(false);
      b->setDefault(c.kind == kDlgDefPushButton);
      QObject::connect(b, &QPushButton::clicked,
                       [this, id, b]() { NotifyControl(id, BN_CLICKED, b); });
      return b;
    }
    case kDlgCheckBox: {
      auto* b = new QCheckBox(text, parent);
      QObject::connect(b, &QCheckBox::clicked,
                       [this, id, b]() { NotifyControl(id, BN_CLICKED, b); });
      return b;
    }
    case kDlgAutoRadio: {
      auto* b = new DlgRadio(text, parent);
      // All controls share one parent, so Qt's exclusiveness would join every group into one.
      b->setAutoExclusive(false);
      QObject::connect(b, &QRadioButton::clicked, [this, id, b]() {
        // The others of its group go out, then the dialog hears of it.
        const int group = b->property(kGroupProperty).toInt();
        // setChecked raises no clicked signal, so the radios that go out send no command; only the
        // chosen one does.
        for (QWidget* w : b->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
          auto* other = qobject_cast<QRadioButton*>(w);
          if (other && other != b && other->property(kGroupProperty).toInt() == group)
            other->setChecked(false);
        }
        NotifyControl(id, BN_CLICKED, b);
      });
      return b;
    }
    case kDlgStatic: {
      auto* label = new QLabel(text, parent);
      label->setWordWrap(true);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      // Keeps a text with "<" or ">" in it from being read as markup.
      label->setTextFormat(Qt::PlainText);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      return label;
    }
    case kDlgGroupBox: {
      auto* box = new QGroupBox(text, parent);
      // The box is a sibling of the controls inside its frame, not their parent, so it must not
      // take clicks meant for them.
      box->setAttribute(Qt::WA_TransparentForMouseEvents);
      return box;
    }
    case kDlgEdit: {
      // As with menu buttons, the numeric ids have to be known before the controls are built.
      if (std::find(m_numericIds.begin(), m_numericIds.end(), id) != m_numericIds.end()) {
        auto* numeric = new SmartEdit(this, id, parent);
        numeric->SubclassWithFont(m_symbolFont, kSymbolCharset);
        return numeric;
      }
      auto* edit = new DlgLineEdit(this, id, parent);
      // Set before the signal is connected, so the template's text sends no notification.
      edit->setText(text);
      QObject::connect(edit, &QLineEdit::textChanged, [this, id, edit]() {
        // Both codes are sent after the text has changed, the update first.
        NotifyControl(id, EN_UPDATE, edit);
        NotifyControl(id, EN_CHANGE, edit);
      });
      return edit;
    }
    case kDlgOwnerDraw: {
      auto* b = new DlgOwnerDraw(parent);
      b->setText(text);
      QObject::connect(b, &QAbstractButton::clicked,
                       [this, id, b]() { NotifyControl(id, BN_CLICKED, b); });
      return b;
    }
    case kDlgProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case kDlgComboList: {
      auto* combo = new DlgCombo(this, id, parent);
      // activated reports the user's choice alone; setting the index from code sends nothing.
      QObject::connect(combo, &QComboBox::activated,
                       [this, id, combo]() { NotifyControl(id, CBN_SELCHANGE, combo); });
      return combo;
    }
    case kDlgListBox: {
      auto* list = new QListWidget(parent);
      // Only mouse clicks on an item are reported, not a selection set from code.
      QObject::connect(list, &QListWidget::itemClicked,
                       [this, id, list]() { NotifyControl(id, LBN_SELCHANGE, list); });
      QObject::connect(list, &QListWidget::itemDoubleClicked,
                       [this, id, list]() { NotifyControl(id, LBN_DBLCLK, list); });
      return list;
    }
    default:
      return nullptr;
  }
}

// ---------------------------------------------------------------------------

bool Dlg_MainWindowShown() {
  CWnd* main = AfxGetMainWnd();
  return main != nullptr && main->m_hWnd != nullptr && main->m_hWnd->isVisible();
}

int CTRVDialog::DoModal() {
  // Without a visible main window the dialog counts as confirmed: nothing is shown and the record
  // stays as it was.
  if (!Dlg_MainWindowShown()) return IDOK;
  if (m_template == nullptr && !BuildsItsOwnWindow()) return -1;
  // A dialog opened from another of the program's dialogs: the outer one
  // takes no input meanwhile and is active again afterwards.
  CTRVDialog* outer = Dlg_InnermostModal();
  // The outer window can be destroyed while the inner loop runs; the guarded pointer then turns
  // null and the outer dialog isn't touched again.
  QPointer<QWidget> outerWidget = outer ? outer->m_hWnd : nullptr;
  // Remembered so that an outer dialog that was already disabled isn't enabled at the end.
  const bool disableOuter = outerWidget && outer->IsWindowEnabled();
  CWnd* const parent = m_pParentWnd;
  // The outer dialog stands in as parent for this run only; the original value is put back below,
  // so the object can be run again.
  if (parent == nullptr && outer) m_pParentWnd = outer;
  if (disableOuter) outer->EnableWindow(false);
  ModalStack().push_back(this);
  if (m_pickingDialog) Dlg_BeginPickFilter();
  const int result = CDialog::DoModal();
  if (m_pickingDialog) Dlg_EndPickFilter();
  // Removed by value rather than popped, so it doesn't matter if the destructor got there first.
  std::erase(ModalStack(), this);
  m_pParentWnd = parent;
  if (disableOuter && outerWidget) {
    outer->EnableWindow(true);
    outerWidget->activateWindow();
  }
  return result;
}

// The order matters: sizes are noted before anything moves, the window is placed next, and the
// controls are filled last.
bool CTRVDialog::OnInitDialog() {
  QWidget* w = m_hWnd;
  m_updateGuard = false;
  if (!m_caption.isEmpty()) w->setWindowTitle(m_caption);
  // OnSize hands this to the layout code as the size to measure the change from.
  m_lastClient = DlgSize{w->width(), w->height()};
  const QRect frame = w->frameGeometry();
  m_minTrack = DlgSize{frame.width(), frame.height()};
  // The size from the template is the smallest the user can make the window.
  if (m_template && (m_template->style & kDlgResizable)) w->setMinimumSize(w->size());

  // Where the user left a dialog of this class, else centred on the main
  // window (and remembered at once); kept inside the desktop.
  DlgPoint at = {0, 0};
  if (!ExchangeSavedPosition(false, &at)) {
    CWnd* main = AfxGetMainWnd();
    QRect mainRect = main && main->m_hWnd ? main->m_hWnd->frameGeometry() : QRect();
    if (mainRect.isEmpty()) {
      // Without a usable main window the dialog is centred on the primary screen.
      if (QScreen* screen = QApplication::primaryScreen()) mainRect = screen->geometry();
    }
    // The far edges are left plus width and top plus height, because QRect's right() is one less:
    // left 100 and width 800 give 900, not 899.
    at = Dlg_CentreOnMainWindow(
        DlgRect{mainRect.left(), mainRect.top(), mainRect.left() + mainRect.width(),
                mainRect.top() + mainRect.height()},
        DlgSize{frame.width(), frame.height()});
    ExchangeSavedPosition(true, &at);
  }
  PlaceInsideDesktop(at);
  // Lets OnShowWindow and the first idle pass place the window again once its frame size is known.
  m_placePending = true;
  Dlg_RedrawDirty();
  // Fills the controls from the record through DoDataExchange.
  UpdateData(false);
  return true;
}

void CTRVDialog::OnDialogDestroy() {
  if (m_hWnd) {
    // pos() includes the frame, as does the point that move() takes, so saving and restoring don't
    // shift the window.
    DlgPoint at = {m_hWnd->pos().x(), m_hWnd->pos().y()};
    ExchangeSavedPosition(true, &at);
  }
  KillIdleTimer();
}

void CTRVDialog::OnDestroy() {
  // Runs first, while the window can still tell its position.
  OnDialogDestroy();
  CDialog::OnDestroy();
}

void CTRVDialog::OnActivate(unsigned state, CWnd* other, bool minimized) {
  // Clears a flag left from an earlier Escape, F1 or button press, so fields validate again after
  // the dialog becomes active.
  if (state != WA_INACTIVE) m_skipValidation = false;
  CDialog::OnActivate(state, other, minimized);
}

void CTRVDialog::OnOK() {
  // A failed exchange keeps the dialog open with the focus on the field at fault.
  if (!UpdateData(true)) return;
  EndDialog(IDOK);
}

void CTRVDialog::OnCancel() {
  // Set before closing, so that it already holds for any field that loses the focus on the way
  // out.
  m_skipValidation = true;
  EndDialog(IDCANCEL);
}

void CTRVDialog::ShowHelp() {
  Dlg_OpenHelp(m_helpTopic);
}

void CTRVDialog::PlaceInsideDesktop(DlgPoint at) {
  // Keeps the wanted place, before it is pulled inside the screen, so a later call can work it out
  // again with the true frame size.
  m_place = at;
  if (QScreen* screen = QApplication::primaryScreen()) {
    const QRect d = screen->geometry();
    const QRect frame = m_hWnd->frameGeometry();
    at = Dlg_MoveInsideDesktop(
        at, DlgSize{frame.width(), frame.height()},
        DlgRect{d.left(), d.top(), d.left() + d.width(), d.top() + d.height()});
  }
  m_hWnd->move(at.x, at.y);
  // Records where the window really ended up. A different position later means that someone has
  // moved it.
  m_placedAt = m_hWnd->pos();
}

void CTRVDialog::OnShowWindow(bool show, unsigned status) {
  CDialog::OnShowWindow(show, status);
  // Where the window system gives the frame at once, the place is exact
  // now; where it comes later, the first idle places it again.
  if (show && m_placePending && m_hWnd && m_hWnd->pos() == m_placedAt) PlaceInsideDesktop(m_place);
}

bool CTRVDialog::OnKickIdle(long count) {
  if (m_placePending && m_hWnd && m_hWnd->isVisible()) {
    // Once, and only when nobody moved the window meanwhile.
    m_placePending = false;
    if (m_hWnd->pos() == m_placedAt) PlaceInsideDesktop(m_place);
  }
  // Returning true asks for another idle call, so the idle work waits until the count reaches 3.
  if (count < 3) return true;
  if (Dlg_RunIdleWork()) {
    // Work remains: a short timer wakes the loop for the next pass.
    if (m_idleTimer == nullptr) {
      m_idleTimer = new QTimer();
      m_idleTimer->setInterval(10);
      // The timer does no work itself; it only wakes the modal loop, and it repeats until no work
      // is left.
      QObject::connect(m_idleTimer, &QTimer::timeout, []() { fw::detail::KickModalIdle(); });
      m_idleTimer->start();
    }
    return false;
  }
  KillIdleTimer();
  return false;
}

// Can be called at any time: deleting a null timer does nothing, and clearing the pointer lets the
// next idle pass make a new one.
void CTRVDialog::KillIdleTimer() {
  delete m_idleTimer;
  m_idleTimer = nullptr;
}

// Sees each message before its widget does; returning true swallows it. Messages for widgets
// outside this dialog go straight to the base.
bool CTRVDialog::PreTranslateMessage(MSG* msg) {
  if (m_hWnd == nullptr || msg->widget == nullptr) return CDialog::PreTranslateMessage(msg);
  const bool mine = msg->widget == m_hWnd || m_hWnd->isAncestorOf(msg->widget);
  if (!mine) return CDialog::PreTranslateMessage(msg);
  // A control with a filter of its own gets the message before the dialog's key handling.
  if (auto* filter = dynamic_cast<DlgMessageFilter*>(msg->widget);
      filter && filter->PreTranslateMessage(msg))
    return true;
  if (msg->message == WM_KEYDOWN) {
    // Set anew on every key, so only an Escape or F1 that has just been pressed suspends
    // validation.
    m_skipValidation = msg->wParam == VK_ESCAPE || msg->wParam == VK_F1;
    if (msg->wParam == VK_F1) {
      ShowHelp();
      return true;
    }
    if (msg->wParam == VK_RETURN) {
      // A push button with the focus is the default one meanwhile, as the
      // dialog manager has it: Enter presses it.
      auto* focused = qobject_cast<QPushButton*>(msg->widget);
      // A menu button is left out here, so Enter passes on to the base for it.
      if (focused && dynamic_cast<CMenuButton*>(focused) == nullptr) {
        // Enter is swallowed even when the button can't be pressed; it doesn't fall back to the
        // default button.
        if (focused->isVisible() && focused->isEnabled())
          NotifyControl(IdOf(focused), BN_CLICKED, focused);
        return true;
      }
      // Check boxes and radios are buttons too, so Enter on them doesn't press the default button.
      if (!qobject_cast<QAbstractButton*>(msg->widget)) {
        PressDefaultButton();
        return true;
      }
    }
    const bool back = msg->wParam == VK_UP || msg->wParam == VK_LEFT;
    const bool ahead = msg->wParam == VK_DOWN || msg->wParam == VK_RIGHT;
    // Only from a button: in an entry or a list the arrows keep their usual meaning.
    if ((back || ahead) && qobject_cast<QAbstractButton*>(msg->widget) &&
        MoveInGroup(msg->widget, ahead))
      return true;
  } else if (msg->message == WM_CHAR && !qobject_cast<QLineEdit*>(msg->widget) &&
             !qobject_cast<QComboBox*>(msg->widget)) {
    // Mnemonics work without Alt, as in the dialog manager, except while
    // an edit takes the characters.
    if (msg->wParam > 0x20 && msg->wParam < 0x100 && PressMnemonic(uint8_t(msg->wParam)))
      return true;
  } else if (msg->message == WM_LBUTTONUP && m_dropClick) {
    m_dropClick = false;
    // A button that is no longer down when the release arrives reports no click.
    if (auto* b = qobject_cast<QAbstractButton*>(msg->widget)) b->setDown(false);
  } else if (msg->message == WM_LBUTTONDOWN && msg->widget->parentWidget() == m_hWnd) {
    // Decided at the press, because the focus leaves the old field before the button's click
    // arrives.
    const unsigned id = IdOf(msg->widget);
    m_skipValidation =
        id == IDCANCEL || id == ID_HELP ||
        std::find(m_noValidate.begin(), m_noValidate.end(), id) != m_noValidate.end();
  }
  return CDialog::PreTranslateMessage(msg);
}

// Moves the focus round the group in template order and wraps at both ends. With three members,
// going back from 0 gives (0 + 2) % 3 = 2.
bool CTRVDialog::MoveInGroup(QWidget* from, bool forward) {
  if (m_template == nullptr || from->parentWidget() != m_hWnd) return false;
  const int group = from->property(kGroupProperty).toInt();
  std::vector<QWidget*> members;
  int at = -1;
  for (int32_t i = 0; i < m_template->count; ++i) {
    QWidget* w = GetDlgItemWidget(m_template->controls[i].id);
    if (w == nullptr || w->property(kGroupProperty).toInt() != group) continue;
    if (w == from) at = static_cast<int>(members.size());
    // The starting control is taken in unconditionally, since its index is needed; the others must
    // be able to take the focus.
    if (w == from || (w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus))
      members.push_back(w);
  }
  if (at < 0 || members.size() < 2) return false;
  const int n = static_cast<int>(members.size());
  QWidget* next = members[static_cast<size_t>((at + (forward ? 1 : n - 1)) % n)];
  next->setFocus(Qt::OtherFocusReason);
  // Uses click() rather than setChecked, so the group's other radios go out and the dialog gets
  // its command.
  if (auto* radio = dynamic_cast<DlgRadio*>(next); radio && !radio->isChecked()) radio->click();
  return true;
}

// Looks for the first visible, enabled control in template order whose text marks this letter. A
// button is pressed; a label passes the focus on.
bool CTRVDialog::PressMnemonic(uint8_t ch) {
  if (m_template == nullptr) return false;
  // Both sides are raised to upper case in the code page, so Greek letters match regardless of
  // case as well.
  const uint8_t want = Cp1253_ToUpper(ch);
  for (int32_t i = 0; i < m_template->count; ++i) {
    QWidget* w = GetDlgItemWidget(m_template->controls[i].id);
    if (w == nullptr || !w->isVisible() || !w->isEnabled()) continue;
    const std::string text = Cp1253_FromQString(GetDlgItemText(m_template->controls[i].id));
    bool match = false;
    for (size_t k = 0; k + 1 < text.size(); ++k) {
      if (text[k] != '&') continue;
      if (text[k + 1] == '&') {
        ++k;
        continue;
      }
      // The first single "&" settles it; later ones in the same text are not looked at.
      match = Cp1253_ToUpper(uint8_t(text[k + 1])) == want;
      break;
    }
    if (!match) continue;
    // Tested before the general button case, which would also match it but would call click()
    // instead of Press().
    if (auto* menuButton = dynamic_cast<CMenuButton*>(w)) {
      menuButton->setFocus(Qt::ShortcutFocusReason);
      menuButton->Press();
      return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      button->setFocus(Qt::ShortcutFocusReason);
      button->click();
      return true;
    }
    // A static's mnemonic belongs to the next control that takes the focus.
    for (int32_t j = i + 1; j < m_template->count; ++j) {
      QWidget* next = GetDlgItemWidget(m_template->controls[j].id);
      if (next && next->isVisible() && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
        next->setFocus(Qt::ShortcutFocusReason);
        return true;
      }
    }
    // The search ends here even if a later control marks the same letter.
    return false;
  }
  return false;
}

// The same test as for a mouse press, for a control given by the caller. Only direct children of
// the window qualify.
bool CTRVDialog::SkipsValidation(const QWidget* control) const {
  if (control == nullptr || m_hWnd == nullptr || control->parentWidget() != m_hWnd) return false;
  const unsigned id = IdOf(control);
  return id == IDCANCEL || id == ID_HELP ||
         std::find(m_noValidate.begin(), m_noValidate.end(), id) != m_noValidate.end();
}

void CTRVDialog::PressDefaultButton() {
  // Enter presses the default push button when it can be pressed; a
  // dialog without one takes it as OK.
  QPushButton* def = nullptr;
  for (QPushButton* b : m_hWnd->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly)) {
    if (b->isDefault()) def = b;
  }
  if (def == nullptr) {
    // An OK button that isn't marked as default makes Enter do nothing; OnOK runs only when there
    // is no such control.
    if (GetDlgItemWidget(IDOK) == nullptr) OnOK();
    return;
  }
  // Sent as a command, so derived dialogs handle it just like a mouse click.
  if (def->isVisible() && def->isEnabled()) NotifyControl(IdOf(def), BN_CLICKED, def);
}

bool CTRVDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  const unsigned code = HighWord(wParam);
  // lParam carries the sending widget, or 0 when the command didn't come from a control.
  if (lParam != 0 && qobject_cast<QComboBox*>(reinterpret_cast<QWidget*>(lParam))) {
    if (code == CBN_DROPDOWN) Dlg_SetListOpen(true);
    if (code == CBN_CLOSEUP) Dlg_SetListOpen(false);
  }
  if (lParam != 0 && code == BN_CLICKED) {
    // The dialog's own buttons, unless a derived dialog handles them.
    if (CDialog::OnCommand(wParam, lParam)) return true;
    if (id == IDOK) {
      OnOK();
      return true;
    }
    if (id == IDCANCEL) {
      OnCancel();
      return true;
    }
    if (id == ID_HELP) {
      ShowHelp();
      return true;
    }
    // An unhandled click ends here, as the base has already been asked.
    return false;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CTRVDialog::OnSize(unsigned type, int cx, int cy) {
  CDialog::OnSize(type, cx, cy);
  if (m_layout.empty() || m_hWnd == nullptr) return;
  // The layout code knows nothing of widgets; it reads and moves controls by id through these two
  // callbacks.
  DlgControlRects rects = {this,
                           [](void* window, uint16_t id, DlgRect* r) -> int32_t {
                             return static_cast<CTRVDialog*>(window)->GetControlRect(id, r) ? 1 : 0;
                           },
                           [](void* window, uint16_t id, const DlgRect* r) {
                             static_cast<CTRVDialog*>(window)->SetControlRect(id, *r);
                           }};
  // m_lastClient goes in by address, beside the new size, and serves as the old size.
  Dlg_ApplyResizeLayout(&rects, m_layout.data(), &m_lastClient, cx, cy);
}

void CTRVDialog::OnLButtonDown(unsigned flags, CPoint point) {
  // A click that lands on the dialog's own surface, including one let through by a label or group
  // box, gets a beep.
  MessageBeep(0xFFFFFFFF);
  CDialog::OnLButtonDown(flags, point);
}

// ---------------------------------------------------------------------------

bool CTRVDialog::UpdateData(bool save) {
  if (m_hWnd == nullptr) return false;
  CDataExchange dx(this, save);
  // Keeps the changes made by the exchange from coming back through NotifyControl as user
  // commands. It is a counter, so nested exchanges work.
  ++m_lockNotify;
  DoDataExchange(&dx);
  --m_lockNotify;
  if (!dx.Failed()) return true;
  // The exchange noted this control last before it failed; an entry also gets its text selected
  // for retyping.
  if (QWidget* failed = dx.LastControl()) {
    failed->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(failed); edit && dx.LastIsEdit()) edit->selectAll();
  }
  return false;
}

bool CTRVDialog::UpdateRecord(bool save) {
  // A call made while an update is running, for instance from the callback, returns true and does
  // nothing.
  if (m_updateGuard) return true;
  m_updateGuard = true;
  const bool ok = UpdateData(save);
  int32_t reload = 0;
  // A nonzero answer means that the callback wants the controls loaded from the record again.
  if (save && m_apply) reload = m_apply(m_record);
  m_updateGuard = false;
  // Must follow the release of the guard, or the call would return at once. It loads only, so the
  // callback isn't run a second time.
  if (reload) UpdateRecord(false);
  return ok;
}

// Saves the controls first, so typed values are in the record before the callback changes it, then
// reloads if the callback asks for it. Validation is off meanwhile and its former state is put
// back.
void CTRVDialog::ApplyPickedObject(HostApplyCallback apply) {
  const bool skip = m_skipValidation;
  m_skipValidation = true;
  UpdateRecord(true);
  if (apply && apply(m_record)) UpdateRecord(false);
  m_skipValidation = skip;
}

int32_t CTRVDialog::OnEditValueChanged() {
  // Dialogs without a callback keep their edits in the controls until OK.
  if (m_hasApply) UpdateRecord(true);
  return 1;
}

// The one way from widget signals to OnCommand. It is silent during an exchange and while there is
// no window.
void CTRVDialog::NotifyControl(unsigned id, unsigned code, QWidget* control) {
  if (m_lockNotify > 0 || m_hWnd == nullptr) return;
  OnCommand(MakeWParam(id, code), reinterpret_cast<LPARAM>(control));
}

// ---------------------------------------------------------------------------

QWidget* CTRVDialog::GetDlgItemWidget(unsigned id) const {
  // Before the window is attached, the lookups by id find nothing.
  if (m_hWnd == nullptr) return nullptr;
  // Looks at direct children only; should two share an id, the first one wins.
  for (QWidget* child : m_hWnd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (IdOf(child) == id) return child;
  }
  return nullptr;
}

// Labels and buttons return their text with the "&" marks, which PressMnemonic relies on. An
// unknown or missing control gives an empty string.
QString CTRVDialog::GetDlgItemText(unsigned id) const {
  QWidget* w = GetDlgItemWidget(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
  return QString();
}

// Combos can be read by GetDlgItemText but are not set here; they change by index.
void CTRVDialog::SetDlgItemText(unsigned id, const QString& text) {
  QWidget* w = GetDlgItemWidget(id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(text);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(text);
  }
}

void CTRVDialog::CheckRadioButton(unsigned first, unsigned last, unsigned checked) {
  // Both ends are included, and ids in the range that aren't buttons are skipped.
  for (unsigned id = first; id <= last; ++id) {
    if (auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id)))
      b->setChecked(id == checked);
  }
}

unsigned CTRVDialog::GetCheckedRadioButton(unsigned first, unsigned last) const {
  for (unsigned id = first; id <= last; ++id) {
    auto* b = qobject_cast<QAbstractButton*>(GetDlgItemWidget(id));
    if (b && b->isChecked()) return id;
  }
  // 0 stands for no choice, so it can't serve as the id of a radio.
  return 0;
}

int CTRVDialog::IsDlgButtonChecked(unsigned id) const {
  QWidget* w = GetDlgItemWidget(id);
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    // 2 is the indeterminate state, the same value that CheckDlgButton takes.
    return box->checkState() == Qt::PartiallyChecked ? 2 : box->isChecked() ? 1 : 0;
  }
  auto* b = qobject_cast<QAbstractButton*>(w);
  return b && b->isChecked() ? 1 : 0;
}

void CTRVDialog::CheckDlgButton(unsigned id, int check) {
  QWidget* w = GetDlgItemWidget(id);
  if (auto* box = qobject_cast<QCheckBox*>(w)) {
    // The box must allow three states before it can show the third; it keeps allowing them
    // afterwards.
    if (check == 2) box->setTristate(true);
    box->setCheckState(check == 2 ? Qt::PartiallyChecked : check ? Qt::Checked : Qt::Unchecked);
  } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    b->setChecked(check != 0);
  }
}

void CTRVDialog::EnableControl(unsigned id, bool enable) {
  if (QWidget* w = GetDlgItemWidget(id)) w->setEnabled(enable);
}

void CTRVDialog::ShowControl(unsigned id, bool show) {
  if (QWidget* w = GetDlgItemWidget(id)) w->setVisible(show);
}

bool CTRVDialog::GetControlRect(unsigned id, DlgRect* rect) const {
  QWidget* w = GetDlgItemWidget(id);
  if (w == nullptr) return false;
  // The rectangle's far edges lie just outside the control: left 10 and width 80 give right 90.
  // SetControlRect reads them the same way.
  const QRect g = w->geometry();
  *rect = DlgRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

void CTRVDialog::SetControlRect(unsigned id, const DlgRect& r) {
  if (QWidget* w = GetDlgItemWidget(id)) {
    w->setGeometry(r.left, r.top, r.Width(), r.Height());
    w->update();
  }
}

// ---------------------------------------------------------------------------

void CTRVDialog::SetResizeLayout(const ResizeLayoutRow* rows, bool sizeGrip) {
  m_layout.clear();
  const int32_t n = Dlg_ResizeLayoutLength(rows);
  if (rows) {
    m_layout.assign(rows, rows + n);
    // The copy gets its own zero row as terminator, because the layout code receives only a
    // pointer to the rows.
    m_layout.push_back(ResizeLayoutRow{0, 0, 0});
  }
  m_sizeGrip = sizeGrip;
  // Before the window exists this does nothing; CreateDialogWidget then reads m_sizeGrip.
  if (auto* dialog = qobject_cast<QDialog*>(m_hWnd)) dialog->setSizeGripEnabled(sizeGrip && n > 0);
}

void CTRVDialog::SetNoValidateIds(const unsigned* ids) {
  m_noValidate.clear();
  // The list ends with 0; a null pointer just clears it.
  for (; ids && *ids != 0; ++ids) m_noValidate.push_back(*ids);
}

bool CTRVDialog::GetFloatField(unsigned id, float* out, CDataExchange* dx) {
  // Only the first 40 characters are read. On failure *out keeps its old value.
  const std::string text = Cp1253_FromQString(GetDlgItemText(id)).substr(0, 40);
  double value = 0;
  if (Fmt_ParseTypedNumber(text.c_str(), &value)) {
    *out = static_cast<float>(value);
    return true;
  }
  // Without an exchange the failure is silent, as a caller needs it while painting.
  if (dx == nullptr) return false;
  // Noted before the failure, so UpdateData returns the focus to this field and selects its text.
  dx->PrepareEditCtrl(id);
  char message[256];
  Res_LoadString(kStrValidNumber, message, sizeof message);
  AfxMessageBox(Cp1253_ToQString(message), MB_OK | MB_ICONEXCLAMATION);
  dx->Fail();
  return false;
}

// Fails the exchange when something required hasn't been given. It notes no control itself, so the
// focus goes to the one prepared last.
bool CTRVDialog::RequireField(const void* pointer, unsigned messageId, CDataExchange* dx) {
  if (pointer != nullptr) return true;
  char message[256];
  Res_LoadString(messageId, message, sizeof message);
  AfxMessageBox(Cp1253_ToQString(message), MB_OK | MB_ICONEXCLAMATION);
  if (dx) dx->Fail();
  return false;
}

void CTRVDialog::SetPickingEnabled(bool on) {
  m_pickingEnabled = on;
  // Otherwise the object last under the mouse would stay marked with picking off.
  if (!on) Pick_ClearHover();
}

CTRVDialog* Dlg_InnermostModal() {
  // Null when no modal dialog runs.
  return ModalStack().empty() ? nullptr : ModalStack().back();
}

CTRVDialog* Dlg_DialogOf(const QWidget* widget) {
  // Also null when the widget belongs to a window that isn't one of these dialogs.
  return dynamic_cast<CTRVDialog*>(CWnd::FromWidget(widget));
}

// ---------------------------------------------------------------------------
// The controls as the bound-field exchange sees them.

namespace {

CTRVDialog* DialogOfSet(void* window) {
  return static_cast<CTRVDialog*>(window);
}

QWidget* ControlOf(void* window, uint16_t id) {
  return DialogOfSet(window)->GetDlgItemWidget(id);
}

// Special classes are tested before general ones: QPushButton, say, must come before
// QAbstractButton, which would match it as well.
int32_t KindOf(void* window, uint16_t id) {
  QWidget* w = ControlOf(window, id);
  if (w == nullptr) return kCtlNone;
  if (dynamic_cast<SmartEdit*>(w)) return kCtlNumericEdit;
  if (qobject_cast<QLineEdit*>(w)) return kCtlEdit;
  if (qobject_cast<QRadioButton*>(w)) return kCtlRadio;
  if (qobject_cast<QCheckBox*>(w)) return kCtlCheckBox;
  if (auto* b = qobject_cast<QPushButton*>(w))
    return b->isDefault() ? kCtlDefPushButton : kCtlPushButton;
  if (qobject_cast<QAbstractButton*>(w)) return kCtlOwnerDraw;
  if (qobject_cast<QLabel*>(w)) return kCtlStatic;
  if (qobject_cast<QSlider*>(w)) return kCtlSlider;
  if (qobject_cast<QListWidget*>(w)) return kCtlListBox;
  if (qobject_cast<QComboBox*>(w)) return kCtlComboBox;
  return kCtlOther;
}

}  // namespace

// Wraps the dialog in plain function pointers for the bound-field code. Each gets the dialog back
// as its window argument, so the set is valid only while the dialog lives.
DlgControlSet CTRVDialog::ControlSet() {
  DlgControlSet s;
  s.window = this;
  s.kind = KindOf;
  // This one, enable, show and focus expect the control to exist; the kind function reports
  // kCtlNone for a missing one.
  s.isEnabled = [](void* w, uint16_t id) -> int32_t { return ControlOf(w, id)->isEnabled(); };
  s.enable = [](void* w, uint16_t id, int32_t on) { ControlOf(w, id)->setEnabled(on != 0); };
  s.show = [](void* w, uint16_t id, int32_t on) { ControlOf(w, id)->setVisible(on != 0); };
  s.getCheck = [](void* w, uint16_t id) -> int32_t {
    return DialogOfSet(w)->IsDlgButtonChecked(id);
  };
  s.setCheck = [](void* w, uint16_t id, int32_t c) { DialogOfSet(w)->CheckDlgButton(id, c); };
  s.getSelection = [](void* w, uint16_t id) -> int32_t {
    QWidget* c = ControlOf(w, id);
    if (auto* list = qobject_cast<QListWidget*>(c)) return list->currentRow();
    if (auto* combo = qobject_cast<QComboBox*>(c)) return combo->currentIndex();
    return -1;
  };
  s.setSelection = [](void* w, uint16_t id, int32_t i) {
    QWidget* c = ControlOf(w, id);
    if (auto* list = qobject_cast<QListWidget*>(c)) list->setCurrentRow(i);
    if (auto* combo = qobject_cast<QComboBox*>(c)) combo->setCurrentIndex(i);
  };
  s.getText = [](void* w, uint16_t id, char* buffer, int32_t capacity) -> int32_t {
    const std::string t = Cp1253_FromQString(DialogOfSet(w)->GetDlgItemText(id));
    // One place is kept for the closing zero: with a capacity of 5, "123456" is stored as "1234"
    // and 4 is returned. A capacity of 0 writes nothing.
    const size_t n = std::min(t.size(), static_cast<size_t>(std::max(capacity - 1, 0)));
    if (capacity > 0) {
      std::copy(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n), buffer);
      buffer[n] = 0;
    }
    return static_cast<int32_t>(n);
  };
  s.setText = [](void* w, uint16_t id, const char* text) {
    DialogOfSet(w)->SetDlgItemText(id, Cp1253_ToQString(text));
  };
  s.setRange = [](void* w, uint16_t id, int32_t low, int32_t high) {
    if (auto* slider = qobject_cast<QSlider*>(ControlOf(w, id))) slider->setRange(low, high);
  };
  s.getPos = [](void* w, uint16_t id) -> int32_t {
    auto* slider = qobject_cast<QSlider*>(ControlOf(w, id));
    return slider ? slider->value() : 0;
  };
  s.setPos = [](void* w, uint16_t id, int32_t p) {
    if (auto* slider = qobject_cast<QSlider*>(ControlOf(w, id))) slider->setValue(p);
  };
  s.focus = [](void* w, uint16_t id, int32_t selectAll) {
    QWidget* c = ControlOf(w, id);
    c->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(c); edit && selectAll) edit->selectAll();
  };
  s.setNumber = [](void* w, uint16_t id, double v) {
    if (auto* e = dynamic_cast<SmartEdit*>(ControlOf(w, id))) e->SetValue(v);
  };
  s.getNumber = [](void* w, uint16_t id, double* v, DlgExchange* dx) -> int32_t {
    auto* e = dynamic_cast<SmartEdit*>(ControlOf(w, id));
    if (e == nullptr) return 0;
    // The entry needs an exchange object to report through. This temporary one serves for that,
    // and the failure is then passed on by id.
    CDataExchange local(DialogOfSet(w), true);
    if (e->GetValue(v, dx ? &local : nullptr)) return 1;
    DlgExchange_Fail(dx, id, 1);
    return 0;
  };
  s.messageBox = [](void*, const char* text) {
    AfxMessageBox(Cp1253_ToQString(text), MB_OK | MB_ICONEXCLAMATION);
  };
  return s;
}

bool CTRVDialog::ExchangeField(CDataExchange* dx, unsigned id, BoundField* field,
                               bool emptyRealIsError) {
  const DlgControlSet set = ControlSet();
  // Starts with the direction and no failure; the bound-field code fills in the control that
  // failed.
  DlgExchange run = {dx->m_bSaveAndValidate ? 1 : 0, 0, 0, 0};
  const int32_t valid =
      Dlg_ExchangeBoundField(&set, static_cast<uint16_t>(id), field, dx->m_bSaveAndValidate ? 0 : 1,
                             emptyRealIsError ? 1 : 0, &run);
  if (!valid) {
    // If the run names no control, the field's own one is noted, so UpdateData has a place for the
    // focus.
    dx->PrepareWidget(GetDlgItemWidget(run.failed ? run.failedId : id), run.failedIsEdit != 0);
    dx->Fail();
  }
  return valid != 0;
}
