#include "shell/framework/dialog.h"

#include "shell/framework/app.h"
#include "shell/framework/input.h"
#include "shell/framework/modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace fw {

// ---------------------------------------------------------------------------
// Kick-idle of the program's dialogs.

namespace {

class KickIdleDriver : public QObject {
 public:
  KickIdleDriver(CDialog* dialog, int level) : m_dialog(dialog), m_level(level) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { Fire(); });
  }
  void Kick() {
    m_count = 0;
    if (!m_timer.isActive()) m_timer.start();
  }

 private:
  void Fire() {
    // Only at the dialog's own loop, and not while a popup runs.
    if (QThread::currentThread()->loopLevel() != m_level ||
        QApplication::activePopupWidget() != nullptr) {
      m_timer.stop();
      return;
    }
    if (!m_dialog->OnKickIdle(m_count++)) m_timer.stop();
  }

  CDialog* m_dialog;
  int m_level;
  QTimer m_timer;
  long m_count = 0;
};

std::vector<KickIdleDriver*>& Drivers() {
  static std::vector<KickIdleDriver*> drivers;
  return drivers;
}

}  // namespace

namespace detail {
void KickModalIdle() {
  for (KickIdleDriver* driver : Drivers()) driver->Kick();
}
}  // namespace detail

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::~CDialog() {
  if (m_loop) m_loop->quit();
}

QWidget* CDialog::CreateDialogWidget(QWidget* parent) {
  auto* dialog = new WndWidget<QDialog>(this, parent);
  dialog->setModal(false);
  return dialog;
}

bool CDialog::CreateIndirect(CWnd* parent) {
  CREATESTRUCT cs;
  cs.pParent = parent;
  cs.style = WS_CAPTION | WS_SYSMENU;
  QWidget* widget = CreateDialogWidget(parent ? parent->m_hWnd : nullptr);
  if (!FinishCreate(widget, cs)) return false;
  OnInitDialog();
  return m_hWnd != nullptr;
}

bool CDialog::Create(unsigned templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  m_pParentWnd = parent;
  if (!CreateIndirect(parent ? parent : AfxGetMainWnd())) return false;
  ShowWindow(SW_SHOWNORMAL);
  return true;
}

int CDialog::DoModal() {
  int result = -1;
  if (ModalResponder* responder = GetModalResponder();
      responder && responder->AnswerDialog(*this, result))
    return result;
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  if (parent != nullptr) parent = parent->GetTopLevelParent();
  const bool enableParent = parent != nullptr && parent->IsWindowEnabled();
  if (enableParent) parent->EnableWindow(false);
  QPointer<QWidget> parentWidget = parent ? parent->m_hWnd : nullptr;
  m_nModalResult = -1;
  if (CreateIndirect(parent)) {
    RunModalLoop(MLF_SHOWONIDLE);
    const bool wasActive = m_hWnd && m_hWnd->isActiveWindow();
    if (m_hWnd) m_hWnd->hide();
    if (enableParent && parentWidget && CWnd::FromHandle(parentWidget) == parent)
      parent->EnableWindow(true);
    if (wasActive && parentWidget) parentWidget->activateWindow();
    DestroyWindow();
  } else if (enableParent && parentWidget && CWnd::FromHandle(parentWidget) == parent) {
    parent->EnableWindow(true);
  }
  return m_nModalResult;
}

bool CDialog::OnInitDialog() {
  return true;
}
void CDialog::OnOK() {
  EndDialog(IDOK);
}
void CDialog::OnCancel() {
  EndDialog(IDCANCEL);
}
void CDialog::OnClose() {
  OnCancel();
}

void CDialog::EndDialog(int result) {
  if (m_bContinueModal) {
    EndModalLoop(result);
  } else {
    m_nModalResult = result;
    if (m_hWnd) m_hWnd->hide();
  }
}

void CDialog::EndModalLoop(int result) {
  m_nModalResult = result;
  m_bContinueModal = false;
  if (m_loop) m_loop->quit();
}

bool CDialog::OnKickIdle(long) {
  return false;
}

int CDialog::RunModalLoop(uint32_t flags) {
  m_bContinueModal = true;
  if (m_hWnd && !m_hWnd->isVisible()) {
    m_hWnd->show();
    if (flags & MLF_SHOWONIDLE) m_hWnd->activateWindow();
  }
  QEventLoop loop;
  m_loop = &loop;
  {
    ModalLoopScope scope(LoopKind::Dialog);
    KickIdleDriver driver(this, QThread::currentThread()->loopLevel() + 1);
    if (!(flags & MLF_NOKICKIDLE)) {
      Drivers().push_back(&driver);
      driver.Kick();
    }
    if (m_bContinueModal) loop.exec();
    std::erase(Drivers(), &driver);
  }
  m_loop = nullptr;
  m_bContinueModal = false;
  return m_nModalResult;
}

bool CDialog::PreTranslateMessage(MSG* msg) {
  // The dialog manager's keys: Escape cancels, Enter is OK unless a push
  // button has the focus (the button then takes the key).
  if (msg->message != WM_KEYDOWN || m_hWnd == nullptr) return false;
  if (msg->widget == nullptr || (msg->widget != m_hWnd && !m_hWnd->isAncestorOf(msg->widget)))
    return false;
  if (msg->wParam == VK_ESCAPE) {
    OnCancel();
    return true;
  }
  if (msg->wParam == VK_RETURN && !qobject_cast<QAbstractButton*>(msg->widget)) {
    OnOK();
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------

int ShowMessageBox(CWnd* owner, const QString& text, const QString& caption, unsigned type) {
  int result = IDCANCEL;
  if (ModalResponder* responder = GetModalResponder();
      responder && responder->AnswerMessageBox(text, caption, type, result))
    return result;

  QMessageBox box(owner && owner->m_hWnd ? owner->m_hWnd->window() : nullptr);
  box.setWindowTitle(caption);
  box.setText(text);
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      box.setIcon(QMessageBox::Critical);
      break;
    case MB_ICONQUESTION:
      box.setIcon(QMessageBox::Question);
      break;
    case MB_ICONEXCLAMATION:
      box.setIcon(QMessageBox::Warning);
      break;
    case MB_ICONASTERISK:
      box.setIcon(QMessageBox::Information);
      break;
    default:
      box.setIcon(QMessageBox::NoIcon);
  }
  struct ButtonRow {
    int id;
    const char* text;
    QMessageBox::ButtonRole role;
  };
  static const ButtonRow kOk = {IDOK, "Εντάξει", QMessageBox::AcceptRole};
  static const ButtonRow kCancel = {IDCANCEL, "Άκυρο", QMessageBox::RejectRole};
  static const ButtonRow kYes = {IDYES, "&Ναι", QMessageBox::YesRole};
  static const ButtonRow kNo = {IDNO, "Ό&χι", QMessageBox::NoRole};
  static const ButtonRow kAbort = {IDABORT, "&Τερματισμός", QMessageBox::RejectRole};
  static const ButtonRow kRetry = {IDRETRY, "&Επανάληψη", QMessageBox::AcceptRole};
  static const ButtonRow kIgnore = {IDIGNORE, "&Παράβλεψη", QMessageBox::AcceptRole};
  std::vector<const ButtonRow*> rows;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      rows = {&kOk, &kCancel};
      break;
    case MB_ABORTRETRYIGNORE:
      rows = {&kAbort, &kRetry, &kIgnore};
      break;
    case MB_YESNOCANCEL:
      rows = {&kYes, &kNo, &kCancel};
      break;
    case MB_YESNO:
      rows = {&kYes, &kNo};
      break;
    case MB_RETRYCANCEL:
      rows = {&kRetry, &kCancel};
      break;
    default:
      rows = {&kOk};
  }
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  for (const ButtonRow* row : rows) {
    QPushButton* b = box.addButton(QString::fromUtf8(row->text), row->role);
    buttons.emplace_back(b, row->id);
  }
  const size_t defaultIndex = std::min<size_t>(((type & MB_DEFMASK) >> 8), buttons.size() - 1);
  box.setDefaultButton(static_cast<QPushButton*>(buttons[defaultIndex].first));
  // Escape answers Cancel where there is one, else the only button.
  for (auto& [button, id] : buttons) {
    if (id == IDCANCEL || (buttons.size() == 1)) box.setEscapeButton(button);
  }
  {
    ModalLoopScope scope(LoopKind::System);
    box.exec();
  }
  for (auto& [button, id] : buttons) {
    if (box.clickedButton() == button) return id;
  }
  return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CFileDialog, CObject)

namespace {

class FileDialogWidget : public QFileDialog {
 public:
  FileDialogWidget(CFileDialog* owner, QWidget* parent) : QFileDialog(parent), m_owner(owner) {}

  void accept() override {
    std::vector<QString> paths;
    for (const QString& p : selectedFiles()) paths.push_back(p);
    const int filter = nameFilters().indexOf(selectedNameFilter());
    m_owner->SetResult(paths, static_cast<unsigned>(std::max(0, filter) + 1));
    if (m_owner->OnFileNameOK()) {
      // The program keeps the dialog open. The desktop's own dialog has
      // closed already (Qt shows it in place of this widget): it opens
      // again on the refused name.
      m_reopen = testAttribute(Qt::WA_DontShowOnScreen);
      if (m_reopen) QFileDialog::reject();
      return;
    }
    QFileDialog::accept();
  }

  // The refused name of a desktop dialog, once: it opens again.
  bool TakeReopen() { return std::exchange(m_reopen, false); }

 private:
  CFileDialog* m_owner;
  bool m_reopen = false;
};

QString QtFilterOf(const std::pair<QString, QString>& filter) {
  QString patterns = filter.second;
  patterns.replace(u';', u' ');
  return filter.first + QStringLiteral(" (") + patterns + u')';
}

}  // namespace

CFileDialog::CFileDialog(bool openFileDialog, const QString& defExt, const QString& fileName,
                         uint32_t flags, const QString& filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_pParentWnd(parent) {
  m_ofn.Flags = flags;
  m_ofn.lpstrDefExt = defExt;
  m_ofn.lpstrFile = fileName;
  const QStringList parts = filter.split(u'|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    m_ofn.filters.emplace_back(parts[i], parts[i + 1]);
  }
}

CFileDialog::~CFileDialog() = default;

void CFileDialog::SetResult(const std::vector<QString>& paths, unsigned filterIndex) {
  m_results = paths;
  m_ofn.nFilterIndex = filterIndex;
  m_ofn.lpstrFile = paths.empty() ? QString() : paths.front();
}

QString CFileDialog::GetPathName() const {
  return m_results.empty() ? m_ofn.lpstrFile : m_results.front();
}
QString CFileDialog::GetFileName() const {
  return QFileInfo(GetPathName()).fileName();
}
QString CFileDialog::GetFileExt() const {
  return QFileInfo(GetPathName()).suffix();
}
QString CFileDialog::GetFolderPath() const {
  return QFileInfo(GetPathName()).absolutePath();
}

bool CFileDialog::OnFileNameOK() {
  return false;
}
void CFileDialog::OnTypeChange() {}

int CFileDialog::DoModal() {
  m_results.clear();
  if (ModalResponder* responder = GetModalResponder()) {
    // A scripted answer goes through the same check as the user's; a name
    // the check refuses asks the script again.
    int round = 0;
    for (; round < 16; ++round) {
      int result = IDCANCEL;
      if (!responder->AnswerFileDialog(*this, result)) break;
      if (result != IDOK) return result;
      if (!OnFileNameOK()) return IDOK;
    }
    if (round > 0) return IDCANCEL;  // the script ran out of acceptable names
  }
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  FileDialogWidget dialog(this, parent && parent->m_hWnd ? parent->m_hWnd->window() : nullptr);
  m_widget = &dialog;
  // The desktop's own dialog where its platform theme has one (Qt
  // decides), else Qt's, in the program's language.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setWindowTitle(m_ofn.lpstrTitle);
  if (m_bOpenFileDialog) {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode((m_ofn.Flags & OFN_ALLOWMULTISELECT) ? QFileDialog::ExistingFiles
                       : (m_ofn.Flags & OFN_FILEMUSTEXIST)  ? QFileDialog::ExistingFile
                                                            : QFileDialog::AnyFile);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
  }
  QStringList filters;
  for (const auto& f : m_ofn.filters) filters << QtFilterOf(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = std::clamp(int(m_ofn.nFilterIndex) - 1, 0, int(filters.size()) - 1);
    dialog.selectNameFilter(filters[index]);
  }
  if (!m_ofn.lpstrDefExt.isEmpty()) dialog.setDefaultSuffix(m_ofn.lpstrDefExt);
  if (!m_ofn.lpstrInitialDir.isEmpty()) dialog.setDirectory(m_ofn.lpstrInitialDir);
  if (!m_ofn.lpstrFile.isEmpty()) dialog.selectFile(m_ofn.lpstrFile);
  QObject::connect(&dialog, &QFileDialog::filterSelected, [this, &dialog](const QString& f) {
    m_ofn.nFilterIndex =
        static_cast<unsigned>(std::max<qsizetype>(0, dialog.nameFilters().indexOf(f)) + 1);
    OnTypeChange();
  });
  int result;
  {
    ModalLoopScope scope(LoopKind::System);
    result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    while (dialog.TakeReopen()) {
      if (!m_results.empty()) dialog.selectFile(m_results.front());
      result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    }
  }
  m_widget = nullptr;
  return result;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CColorDialog, CObject)

QColor ColorOfRef(COLORREF c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

COLORREF RefOfColor(const QColor& c) {
  return COLORREF(c.red()) | (COLORREF(c.green()) << 8) | (COLORREF(c.blue()) << 16);
}

CColorDialog::CColorDialog(COLORREF initial, uint32_t flags, CWnd* parent) : m_pParentWnd(parent) {
  m_cc.rgbResult = initial;
  m_cc.Flags = flags;
}

int CColorDialog::DoModal() {
  int result = IDCANCEL;
  if (ModalResponder* responder = GetModalResponder();
      responder && responder->AnswerColorDialog(*this, result))
    return result;
  // The chooser's custom colours are the caller's table, in and out.
  if (m_cc.lpCustColors) {
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      QColorDialog::setCustomColor(i, ColorOfRef(m_cc.lpCustColors[i]));
  }
  CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
  QColorDialog dialog(parent && parent->m_hWnd ? parent->m_hWnd->window() : nullptr);
  dialog.setOption(QColorDialog::DontUseNativeDialog, true);
  if (m_cc.Flags & CC_RGBINIT) dialog.setCurrentColor(ColorOfRef(m_cc.rgbResult));
  {
    ModalLoopScope scope(LoopKind::System);
    result = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
  }
  if (m_cc.lpCustColors) {
    for (int i = 0; i < 16 && i < QColorDialog::customCount(); ++i)
      m_cc.lpCustColors[i] = RefOfColor(QColorDialog::customColor(i));
  }
  if (result == IDOK) m_cc.rgbResult = RefOfColor(dialog.selectedColor());
  return result;
}

}  // namespace fw
