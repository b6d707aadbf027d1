// The application: command line, profile, the document template, the main
// frame, the first document, and idle work.
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "engine/base/engine_requests.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/model/current_sketch.h"
#include "interact/keys.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/ui_items.h"
#include "platform/qt_text_qt.h"
#include "platform/resource.h"
#include "platform/tool_folder.h"
#include "shell/app/app_classes.h"
#include "shell/app/splash.h"
#include "shell/host/desktop_host.h"

namespace trv {

using namespace fw;

namespace {

CTrvApp* g_app = nullptr;
constexpr uint32_t kExtentRefreshMs = 8;

}  // namespace

CTrvApp* App() {
  return g_app;
}

QString& InitialFolder() {
  static QString folder;
  return folder;
}

QString& HtmlFolder() {
  static QString folder;
  return folder;
}

QString Text(const char* cp1253) {
  return Cp1253_ToQString(cp1253);
}

QString StringOf(uint32_t id) {
  char text[1024];
  Res_LoadString(id, text, sizeof text);
  return Text(text);
}

// ------------------------------------------------------------ command line

void CAppCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast) {
  if (isFlag) {
    m_switches[param] = QStringLiteral("TRUE");
    m_pending = param;
    CCommandLineInfo::ParseParam(param, isFlag, isLast);
    return;
  }
  if (!m_pending.isEmpty()) {
    const QString pending = m_pending;
    m_switches[pending] = param;
    m_pending.clear();
    if (pending == QStringLiteral("t") || pending == QStringLiteral("pref") ||
        pending == QStringLiteral("f")) {
      ParseLast(isLast);
      return;
    }
  }
  CCommandLineInfo::ParseParam(param, isFlag, isLast);
}

bool CAppCommandLineInfo::GetSwitch(const QString& name, QString* value) const {
  const auto it = m_switches.find(name);
  if (it == m_switches.end()) return false;
  if (value) *value = it->second;
  return true;
}

// -------------------------------------------------------------- application

BEGIN_MESSAGE_MAP(CTrvApp, CWinApp)
ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
ON_COMMAND(ID_FILE_NEW, CWinApp::OnFileNew)
ON_COMMAND(ID_FILE_OPEN, CWinApp::OnFileOpen)
END_MESSAGE_MAP()

CTrvApp::CTrvApp() : CWinApp(QStringLiteral("Trivarium")) {
  g_app = this;
}

CTrvApp::~CTrvApp() {
  if (g_app == this) g_app = nullptr;
}

std::vector<CScribbleDoc*> CTrvApp::Documents() const {
  std::vector<CScribbleDoc*> out;
  if (!m_template) return out;
  for (POSITION pos = m_template->GetFirstDocPosition(); pos != 0;) {
    if (auto* doc = dynamic_cast<CScribbleDoc*>(m_template->GetNextDoc(pos))) out.push_back(doc);
  }
  return out;
}

bool CTrvApp::InitInstance() {
  CWinApp::InitInstance();
  SetResourceProvider(&m_resources);
  CAppCommandLineInfo info;
  ParseCommandLine(info);
  QString value;
  if (info.GetSwitch(QStringLiteral("ma"), nullptr)) {
    m_nCmdShow = SW_SHOWMAXIMIZED;
  } else if (m_nCmdShow == SW_SHOWMAXIMIZED) {
    m_maximiseDocuments = true;
  }
  if (info.GetSwitch(QStringLiteral("md"), nullptr)) m_maximiseDocuments = true;
  Win_SetProgramFolder(QFile::encodeName(QCoreApplication::applicationDirPath()).constData());
  if (info.GetSwitch(QStringLiteral("t"), &value) && value != QStringLiteral("TRUE"))
    Win_SetToolFolder(QFile::encodeName(value).constData());
  if (info.GetSwitch(QStringLiteral("pref"), &value) && value != QStringLiteral("TRUE"))
    Prefs_SetFilePath(QFile::encodeName(QFileInfo(value).absoluteFilePath()).constData());
  if (info.GetSwitch(QStringLiteral("f"), &value) && value != QStringLiteral("TRUE")) {
    InitialFolder() = value.endsWith(QLatin1Char('/')) ? value : value + QLatin1Char('/');
  }
  if (m_singleInstance && !FindRunningInstance(info)) return false;
  SetRegistryKey(QStringLiteral("Vexano"));
  LoadStdProfileSettings(4);
  m_template = new CTRVDocTemplate;
  if (!m_pDocManager) m_pDocManager = new CTrvDocManager;
  AddDocTemplate(m_template);
  Splash_Enable(m_showSplash && info.m_bShowSplash);
  auto* main = new CMainFrame;
  m_pMainWnd = main;
  if (!main->LoadFrame(IDR_MAINFRAME)) {
    m_pMainWnd = nullptr;
    delete main;
    return false;
  }
  main->DragAcceptFiles(true);
  if (!info.m_bRunEmbedded && !info.m_bRunAutomated) {
    if (!ProcessShellCommand(info)) return false;
    if (m_startHook) m_startHook(*this);
    main->ShowWindow(m_nCmdShow);
    ShowProgramIconAfterFirstFrame(main->m_hWnd);
    main->UpdateWindow();
    m_startupFinished = true;
  } else {
    ShowProgramIconAfterFirstFrame(nullptr);
  }
  return true;
}

bool CTrvApp::FindRunningInstance(const CCommandLineInfo& info) {
  // This user's copy on this display; without a private folder for the
  // socket, every start is a first copy.
  const QString name = CSingleInstance::NameFor(QStringLiteral("TRV4MainWin"));
  if (name.isEmpty()) return true;
  QString path = info.m_strFileName;
  if (!path.isEmpty()) path = QFileInfo(path).absoluteFilePath();
  switch (CSingleInstance::HandOver(name, path)) {
    case CSingleInstance::Answer::Ok:
      return false;  // the running copy took over
    case CSingleInstance::Answer::Busy:
      // It shows a modal window: a second copy only when the user wants one.
      if (AfxMessageBox(QString::fromUtf8("Θέλετε πραγματικά να τρέξετε ένα δεύτερο αντίγραφο "
                                          "του Trivarium;"),
                        MB_YESNO) != IDYES)
        return false;
      return true;
    default:
      // Nobody, a copy that does not answer, or another user's program: this
      // is the first copy.
      break;
  }
  StartInstanceServer(name);
  return true;
}

int CTrvApp::ExitInstance() {
  return CWinApp::ExitInstance();
}

bool CTrvApp::OnIdle(long count) {
  if (CWinApp::OnIdle(count)) return true;
  int32_t savePreferences = 0, second = 0;
  if (!m_exiting && Engine_TakeExitRequest(&savePreferences, &second)) {
    // The request stays pending while the program closes: the engine's exit
    // takes it to write the preferences. Questions the close asks run modal
    // loops whose idle work must not close again; a cancelled close forgets
    // the request.
    m_exiting = true;
    OnAppExit();
    m_exiting = false;
    Engine_ClearExitRequest();
    return false;
  }
  TrackHover();
  if (m_previewActive) return false;
  const uint32_t now = GetTickCount();
  const bool allow = now >= m_nextExtentRefresh;
  int32_t r = Host_IdleUpdate(allow ? 1 : 0);
  if (allow) m_nextExtentRefresh = now + kExtentRefreshMs;
  if (r) return true;
  return Host_IdleUpdate(1) != 0;
}

namespace {

// 1 when the window or one of its parents is a tool bar or palette.
bool IsOnControlBar(CWnd* window) {
  for (CWnd* w = window; w; w = w->GetParent()) {
    if (dynamic_cast<CControlBar*>(w)) return true;
  }
  return false;
}

}  // namespace

// Between messages the engine hears where the pointer is: over a view of
// the front document (hover feedback follows objects that move under it),
// outside the views while a construction tool is in use (its preview
// follows), and once when the pointer has left the views, so that nothing
// stays designated under a pointer that is gone.
void CTrvApp::TrackHover() {
  if (!g_ActiveSketch || !g_ActiveSketch->hostDocument) {
    m_hoverView = nullptr;
    return;
  }
  CScribbleDoc* doc = CScribbleDoc::FromHost(g_ActiveSketch->hostDocument);
  CPoint screen;
  GetCursorPos(&screen);
  CWnd* atPointer = CWnd::WindowFromPoint(screen);
  auto* view = dynamic_cast<CTRVView*>(atPointer);
  if (view && view->GetDoc() != doc) view = nullptr;
  auto* capturing = dynamic_cast<CTRVView*>(CWnd::GetCapture());
  if (view) {
    // The view under the pointer takes the capture from another view,
    // unless that one scrolls with Alt held.
    if (capturing && capturing != view) {
      if (capturing->m_altClick) {
        view = capturing;
      } else {
        CWnd::ReleaseCapture();
        view->SetCapture();
      }
    }
    m_hoverView = view->m_hWnd;
    TrackHoverAt(view, screen, false);
    return;
  }
  CTRVView* target = doc->GetActiveView();
  if (!target) return;
  const uint32_t frame = g_ActiveSketch->redraw.steps;
  if (Mouse_GetTrackingState(nullptr) == kTrackTool && !capturing) {
    bool outside = true;
    // A press outside the views (not on a tool bar) ends the tool.
    const unsigned primary = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
    if (GetAsyncKeyState(int(primary)) < 0 && !IsOnControlBar(atPointer)) {
      DocSketchScope scope(g_ActiveSketch);
      Motion_CancelMode(kModeToolInUse);
      outside = false;
    }
    TrackHoverAt(target, screen, outside);
  } else if (frame != m_lastHoverFrame && capturing) {
    TrackHoverAt(target, screen, false);
  } else if (m_hoverView) {
    // The pointer has just left: the point outside designates nothing.
    auto* left = dynamic_cast<CTRVView*>(CWnd::FromHandle(m_hoverView.data()));
    TrackHoverAt(left && left->GetDoc() == doc ? left : target, screen, true);
  }
  m_lastHoverFrame = frame;
  m_hoverView = nullptr;
}

void CTrvApp::TrackHoverAt(CTRVView* view, CPoint screen, bool outside) {
  int32_t modifiers = GetAsyncKeyState(VK_SHIFT) < 0 ? 3 : 0;
  if (GetAsyncKeyState(VK_MENU) < 0) modifiers += 0x10;
  CPoint client = screen;
  view->ScreenToClient(&client);
  {
    DocSketchScope scope(g_ActiveSketch);
    Mouse_Move(modifiers, view->DeviceToSketch(client), 0);
  }
  if (!outside) view->SetToolCursor();
}

bool CTrvApp::PreTranslateMessage(MSG* msg) {
  if (Splash_CloseOnInput(msg)) return true;
  if (m_menuBuilt && (msg->message == WM_KEYDOWN || msg->message == WM_COMMAND) && g_ActiveSketch) {
    DocSketchScope scope(g_ActiveSketch);
    Ui_FlushUpdates();
  }
  return CWinApp::PreTranslateMessage(msg);
}

CDocument* CTrvApp::OpenDocumentFile(const QString& path) {
  CDocument* result = CWinApp::OpenDocumentFile(path);
  auto* doc = dynamic_cast<CScribbleDoc*>(result);
  if (doc && doc->m_openedAsCopy) {
    const QFileInfo info(path);
    QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    std::string name = Cp1253_FromQString(base);
    name.resize(260, '\0');
    Doc_MakeCopyName(name.data(), 260);
    doc->SetPathName(Text(name.c_str()), true);
    doc->m_writable = false;
    if (doc->Container()) DocFile_SetModified(doc->Container(), 1);
    doc->SetModifiedFlag(true);
  }
  return result;
}

QString CTrvApp::LoadFrameworkString(unsigned id) const {
  return CWinApp::LoadFrameworkString(id);
}

void CTrvApp::OnAppAbout() {
  Splash_Show(m_pMainWnd, true);
}

}  // namespace trv
