// The menus, accelerators and document strings that the framework loads,
// the document template and the document manager with its file dialogs.
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QIconEngine>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "engine/doc/doc.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/qt_text_qt.h"
#include "shell/app/app_classes.h"

// The icons live in the program's resources, linked from a static library.
static void InitIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace trv {

using namespace fw;

namespace {

bool g_programIconMade = false;

// The program's icon as a window is given it before the icon has been made:
// its sizes (decoding them all takes a while) are made when the window first
// draws it or asks about it, which is after the window has shown, and then
// serve as they stand.
class ProgramIconOnDemand final : public QIconEngine {
 public:
  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    ProgramIcon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return ProgramIcon().actualSize(size, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    // The size is in device pixels already.
    return ProgramIcon().pixmap(size, 1.0, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return ProgramIcon().availableSizes(mode, state);
  }
  bool isNull() override { return false; }
  QString key() const override { return QStringLiteral("ProgramIconOnDemand"); }
  QIconEngine* clone() const override { return new ProgramIconOnDemand; }
};

}  // namespace

static QIcon& MadeProgramIcon() {
  static QIcon icon;
  return icon;
}

QIcon ProgramIcon() {
  if (!g_programIconMade) {
    InitIconResources();
    QIcon made;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
      made.addFile(QStringLiteral(":/icons/trivarium-%1.png").arg(size), QSize(size, size));
    MadeProgramIcon() = made;
    g_programIconMade = true;
  }
  return MadeProgramIcon();
}

void ForgetProgramIconForTests() {
  MadeProgramIcon() = QIcon();
  g_programIconMade = false;
}

bool ProgramIconMade() {
  return g_programIconMade;
}

namespace {

// Waits for the main window's first exposure, then hands out the icon once
// that frame has been painted.
class IconAfterFirstFrame : public QObject {
 public:
  explicit IconAfterFirstFrame(QWidget* main) : QObject(main), m_main(main) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Expose) {
      if (auto* window = qobject_cast<QWindow*>(watched); window && window->isExposed()) {
        window->removeEventFilter(this);
        QTimer::singleShot(0, this, [this] {
          Apply(m_main);
          deleteLater();
        });
      }
    }
    return false;
  }
  static void Apply(QWidget* main) {
    QApplication::setWindowIcon(ProgramIcon());
    if (!main) return;
    main->setWindowIcon(ProgramIcon());
    // A document window takes its title bar's icon when it is made: those
    // made before this frame are told again.
    for (QMdiSubWindow* sub : main->findChildren<QMdiSubWindow*>())
      sub->setWindowIcon(ProgramIcon());
  }

 private:
  QPointer<QWidget> m_main;
};

}  // namespace

void ShowProgramIconAfterFirstFrame(QWidget* main) {
  QWindow* window = main ? main->windowHandle() : nullptr;
  if (!window || window->isExposed()) {
    IconAfterFirstFrame::Apply(main);
    return;
  }
  window->installEventFilter(new IconAfterFirstFrame(main));
}

namespace {

uintptr_t Popup(std::initializer_list<std::pair<unsigned, const char*>> items) {
  CMenu sub;
  sub.CreatePopupMenu();
  for (const auto& [cmd, text] : items) {
    if (cmd == 0) {
      sub.AppendMenu(MF_SEPARATOR);
    } else {
      sub.AppendMenu(MF_STRING, cmd, QString::fromUtf8(text));
    }
  }
  return reinterpret_cast<uintptr_t>(sub.Detach());
}

// Strings of the save dialog's filters after the template's own.
constexpr uint32_t kStrOpenFilter = 1361;
constexpr uint32_t kStrAllFilter = 1362;
constexpr uint32_t kStrHandheldFilter = 1363;
constexpr uint32_t kStrHtmlFilter = 1364;
constexpr uint32_t kStrEmfFilter = 1388;
constexpr uint32_t kStrWmfFilter = 1389;
constexpr uint32_t kStrPngFilter = 1387;
// The period of the idle pump while a file dialog is open.
constexpr unsigned kIdlePumpMs = 20;

}  // namespace

QString AppResources::FrameTitle(unsigned id) {
  return id == IDR_MAINFRAME ? QStringLiteral("Trivarium") : QString();
}

bool AppResources::LoadMenu(unsigned id, CMenu& menu) {
  if (id == IDR_MAINFRAME) {
    // Without a document: new, open, the recent files and exit.
    menu.AppendMenu(MF_POPUP,
                    Popup({{ID_FILE_NEW, "&Νέο\tCtrl+N"},
                           {ID_FILE_OPEN, "Άν&οιγμα...\tCtrl+O"},
                           {0, nullptr},
                           {ID_FILE_MRU_FILE1, "Πρόσφατο αρχείο"},
                           {0, nullptr},
                           {ID_APP_EXIT, "Έ&ξοδος"}}),
                    QString::fromUtf8("&Αρχείο"));
    menu.AppendMenu(MF_POPUP, Popup({{ID_APP_ABOUT, "&Πληροφορίες για το Trivarium..."}}),
                    QString::fromUtf8("&Βοήθεια"));
    return true;
  }
  if (id == IDR_TRVTYPE) {
    // The base menu bar that the menu description is built into.
    menu.AppendMenu(MF_POPUP, Popup({{0, nullptr}}), QString::fromUtf8("&Αρχείο"));
    menu.AppendMenu(MF_POPUP, Popup({{0, nullptr}}), QString::fromUtf8("&Επεξεργασία"));
    menu.AppendMenu(MF_POPUP, Popup({{0, nullptr}}), QString::fromUtf8("&Προβολή"));
    menu.AppendMenu(MF_POPUP,
                    Popup({{ID_WINDOW_CASCADE, "&Διαδοχικά"}, {ID_WINDOW_TILE_HORZ, "&Παράθεση"}}),
                    QString::fromUtf8("&Παράθυρο"));
    menu.AppendMenu(MF_POPUP,
                    Popup({{ID_HELP_FINDER, "&Θέματα βοήθειας"},
                           {0, nullptr},
                           {ID_APP_ABOUT, "&Πληροφορίες για το Trivarium..."}}),
                    QString::fromUtf8("&Βοήθεια"));
    return true;
  }
  return false;
}

HACCEL AppResources::LoadAccelerators(unsigned id) {
  if (id != IDR_MAINFRAME) return nullptr;
  const ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'N', ID_FILE_NEW},
      {FVIRTKEY | FCONTROL, 'O', ID_FILE_OPEN},
      {FVIRTKEY, VK_DELETE, ID_EDIT_CLEAR},
      {FVIRTKEY, VK_BACK, ID_BACKSPACE_KEY},
  };
  return CreateAcceleratorTable(table, static_cast<int>(std::size(table)));
}

QString AppResources::DocString(unsigned id) {
  return id == IDR_TRVTYPE ? StringOf(IDR_TRVTYPE) : QString();
}

QString AppResources::CommandPrompt(unsigned) {
  return QString();
}

QIcon AppResources::LoadIcon(unsigned id) {
  // The document windows show the program's icon. The main window gets it
  // after its first frame (ShowProgramIconAfterFirstFrame): making it
  // decodes every size, which need not delay the window; a document window
  // made before then draws it from the sizes made on demand.
  if (id != IDR_TRVTYPE) return QIcon();
  return ProgramIconMade() ? ProgramIcon() : QIcon(new ProgramIconOnDemand);
}

// ----------------------------------------------------------------- template

CTRVDocTemplate::CTRVDocTemplate()
    : CMultiDocTemplate(IDR_TRVTYPE, RUNTIME_CLASS(CScribbleDoc), RUNTIME_CLASS(CChildFrame),
                        RUNTIME_CLASS(CTRVView)) {}

void CTRVDocTemplate::SetDefaultTitle(CDocument* doc) {
  char name[128];
  Doc_MakeUntitledName(name, sizeof name);
  doc->SetTitle(Text(name));
}

CDocTemplate::Confidence CTRVDocTemplate::MatchDocType(const QString& path, CDocument*& match) {
  const Confidence c = CMultiDocTemplate::MatchDocType(path, match);
  if (c == yesAlreadyOpen) {
    match = nullptr;
    return yesAttemptNative;
  }
  return c;
}

// ------------------------------------------------------------------ manager

namespace {

QString ReplaceExtension(const QString& name, const QString& ext) {
  const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot <= slash + 1) return name;
  return name.left(dot + 1) + ext;
}

QString FolderOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? path : path.left(slash + 1);
}

}  // namespace

bool CTrvDocManager::DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags,
                                      bool openFileDialog, CDocTemplate* tmpl) {
  CFileDialog dialog(openFileDialog);
  CWinApp* app = AfxGetApp();
  dialog.m_ofn.lpstrTitle = app ? app->LoadFrameworkString(titleId) : QString();
  dialog.m_ofn.Flags |= OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags;
  dialog.m_ofn.nFilterIndex = 1;
  CScribbleDoc* active = nullptr;
  if (g_ActiveSketch && g_ActiveSketch->hostDocument)
    active = CScribbleDoc::FromHost(g_ActiveSketch->hostDocument);
  bool inHtmlFolder = false;
  QString name = fileName;
  if (openFileDialog) {
    dialog.m_ofn.filters.emplace_back(StringOf(kStrOpenFilter), QStringLiteral("*.trv;*.tr4"));
    dialog.m_ofn.filters.emplace_back(StringOf(kStrAllFilter), QStringLiteral("*"));
    dialog.m_ofn.Flags |= OFN_ALLOWMULTISELECT;
  } else {
    QString filterName, filterExt;
    CDocTemplate* t = tmpl ? tmpl : (m_templateList.empty() ? nullptr : m_templateList.front());
    if (t && t->GetDocString(filterName, CDocTemplate::filterName) &&
        t->GetDocString(filterExt, CDocTemplate::filterExt)) {
      dialog.m_ofn.filters.emplace_back(filterName, QLatin1Char('*') + filterExt);
      dialog.m_ofn.lpstrDefExt = filterExt.mid(1);
    }
    dialog.m_ofn.filters.emplace_back(StringOf(kStrHandheldFilter), QStringLiteral("*.tr4"));
    dialog.m_ofn.filters.emplace_back(StringOf(kStrHtmlFilter), QStringLiteral("*.htm"));
    dialog.m_ofn.filters.emplace_back(StringOf(kStrEmfFilter), QStringLiteral("*.emf"));
    dialog.m_ofn.filters.emplace_back(StringOf(kStrWmfFilter), QStringLiteral("*.wmf"));
    dialog.m_ofn.filters.emplace_back(StringOf(kStrPngFilter), QStringLiteral("*.png"));
    if (active && active->m_handheld) {
      dialog.m_ofn.nFilterIndex = 2;
      dialog.m_ofn.lpstrDefExt = QStringLiteral("tr4");
      name = ReplaceExtension(name, QStringLiteral("tr4"));
    } else if (active && active->m_saveKind == kSaveHtml) {
      dialog.m_ofn.nFilterIndex = 3;
      dialog.m_ofn.lpstrDefExt = QStringLiteral("htm");
      name = ReplaceExtension(name, QStringLiteral("htm"));
      if (HtmlFolder().isEmpty()) HtmlFolder() = FolderOf(QCoreApplication::applicationFilePath());
      dialog.m_ofn.lpstrInitialDir = HtmlFolder();
      inHtmlFolder = true;
    }
  }
  if (!inHtmlFolder && !InitialFolder().isEmpty()) dialog.m_ofn.lpstrInitialDir = InitialFolder();
  dialog.m_ofn.lpstrFile = name;
  // The dialog runs its own loop (Qt's, or the desktop's): the menu timer
  // keeps the engine's idle work going meanwhile.
  const unsigned pump = SetThreadTimer(kIdlePumpMs, MainFrame_MenuTimerProc);
  const int answer = dialog.DoModal();
  KillThreadTimer(pump);
  if (answer != IDOK) return false;
  const QString chosen = dialog.GetPathName();
  const unsigned filter = dialog.m_ofn.nFilterIndex;
  if (!openFileDialog && filter == 3) {
    HtmlFolder() = FolderOf(chosen);
  } else {
    InitialFolder() = FolderOf(chosen);
  }
  if (openFileDialog) {
    m_chosen = dialog.GetPathNames();
  } else if (active) {
    const QString lower = chosen.toLower();
    // The first filter whose pattern the name holds decides, else the
    // chosen one; the save kind is the filter's number - 1.
    unsigned decided = filter;
    for (unsigned i = 0; i < dialog.m_ofn.filters.size(); ++i) {
      QString pattern = dialog.m_ofn.filters[i].second;
      pattern.remove(QLatin1Char('*'));
      if (!pattern.isEmpty() && lower.contains(pattern)) {
        decided = i + 1;
        break;
      }
    }
    active->m_saveKind = static_cast<int32_t>(decided) - 1;
    if (active->m_saveKind == kSaveNative) active->m_handheld = 0;
  }
  fileName = chosen;
  return true;
}

void CTrvDocManager::OnFileOpen() {
  QString name;
  m_chosen.clear();
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true,
                        nullptr))
    return;
  std::vector<QString> paths = m_chosen;
  if (paths.empty()) paths.push_back(name);
  for (const QString& path : paths) {
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(path);
  }
}

}  // namespace trv
