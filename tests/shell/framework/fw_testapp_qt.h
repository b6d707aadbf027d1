// The framework layer's test program: a small document/view application
// (a text document, a view in a splitter in an MDI child frame, a main frame
// with a tool bar and a status bar) whose classes record what the layer
// calls on them into one log, and a fixture that runs it.
#pragma once

#include "shell/framework/fw.h"
#include "tests/support/modal_script_qt.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace fwtest {

enum : unsigned {
  IDR_MAINFRAME = 128,
  IDR_DOCTYPE = 129,
  // Route probes: command ID_ROUTE_FIRST + mask is handled by every level
  // whose bit is in the mask (in route order, the first one takes it).
  ID_ROUTE_FIRST = 0x8000,
  ID_ROUTE_LAST = 0x803F,
  ID_CMD_UPDATED = 0x8100,     // doc: command and update handler (m_enableUpdated)
  ID_CMD_VIEW_ONLY = 0x8101,   // view: command handler only
  ID_CMD_NONE = 0x8102,        // no handler anywhere
  ID_CMD_DOC_TOOL = 0x8103,    // doc: command only (a tool button)
  ID_CMD_CONTINUE = 0x8104,    // view's update routes on; doc's checks it
  ID_ACCEL_KEY = 0x8110,       // Ctrl+N
  ID_ACCEL_CHAR = 0x8111,      // character 0x1C (Ctrl+\)
  ID_ACCEL_DISABLED = 0x8112,  // Ctrl+D, disabled by its update handler
  ID_ACCEL_F5 = 0x8113,        // F5
  IDC_BAR_BUTTON = 0x8120,     // dialog bar: a push button without handler
  IDC_BAR_EDIT = 0x8121,       // dialog bar: an edit without handler
  IDC_BAR_HANDLED = 0x8122,    // dialog bar: a push button the doc handles
};

enum Level { kView, kDoc, kTemplate, kChild, kApp, kMain, kLevelCount };
const char* LevelName(int level);

std::vector<std::string>& Log();
void Note(const std::string& entry);
std::string Hex(unsigned value);

// A PreTranslateMessage hook per level: records and may consume.
using Filter = std::function<bool(const fw::MSG&)>;
Filter& FilterOf(int level);

class TestResources : public fw::ResourceProvider {
 public:
  QString FrameTitle(unsigned id) override;
  bool LoadMenu(unsigned id, fw::CMenu& menu) override;
  fw::HACCEL LoadAccelerators(unsigned id) override;
  QString DocString(unsigned id) override;
  QString CommandPrompt(unsigned id) override;
};

class TestDoc : public fw::CDocument {
  DECLARE_DYNCREATE(TestDoc)

 public:
  QByteArray m_text;
  bool m_enableUpdated = true;
  void Serialize(fw::CArchive& ar) override;
  void DeleteContents() override { m_text.clear(); }

  bool OnRoute(unsigned id);
  void OnUpdated() { Note("doc:updated"); }
  void OnUpdateUpdated(fw::CCmdUI* ui) { ui->Enable(m_enableUpdated); }
  void OnDocTool() { Note("doc:tool"); }
  void OnUpdateContinue(fw::CCmdUI* ui) { ui->SetCheck(1); }
  void OnAccelKey() { Note("doc:accel-key"); }
  void OnAccelChar() { Note("doc:accel-char"); }
  void OnAccelDisabled() { Note("doc:accel-disabled"); }
  void OnUpdateAccelDisabled(fw::CCmdUI* ui) { ui->Enable(false); }
  void OnAccelF5() { Note("doc:accel-f5"); }
  void OnBarHandled() { Note("doc:bar-handled"); }
  void OnDropDown(fw::NMHDR* header, fw::LRESULT* result) {
    Note("doc:dropdown " + Hex(unsigned(reinterpret_cast<fw::NMTOOLBAR*>(header)->iItem)));
    *result = 0;
  }

  DECLARE_MESSAGE_MAP()
};

class TestView : public fw::CView {
  DECLARE_DYNCREATE(TestView)

 public:
  TestDoc* GetDoc() const { return static_cast<TestDoc*>(GetDocument()); }
  void OnDraw(fw::CDC* dc) override;
  bool PreTranslateMessage(fw::MSG* msg) override;

  bool OnRoute(unsigned id);
  void OnViewOnly() { Note("view:view-only"); }
  void OnUpdateContinue(fw::CCmdUI* ui) { ui->ContinueRouting(); }

  // Input as the layer delivers it.
  bool m_logInput = true;
  void OnLButtonDown(unsigned flags, fw::CPoint p) override;
  void OnLButtonUp(unsigned flags, fw::CPoint p) override;
  void OnLButtonDblClk(unsigned flags, fw::CPoint p) override;
  void OnRButtonDown(unsigned flags, fw::CPoint p) override;
  void OnMouseMove(unsigned flags, fw::CPoint p) override;
  void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnSysChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnTimer(unsigned id) override;
  void OnVScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;
  void OnHScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;

  // Printing: pages 1..m_maxPage (0xFFFF: not known); stops after
  // m_stopAfter pages when set.
  unsigned m_maxPage = 0xFFFF;
  unsigned m_stopAfter = 0;
  std::function<void(fw::CDC*, fw::CPrintInfo*)> m_onPrint;
  bool OnPreparePrinting(fw::CPrintInfo* info) override;
  void OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info) override;
  void OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info) override;
  void OnPrint(fw::CDC* dc, fw::CPrintInfo* info) override;
  void OnEndPrinting(fw::CDC* dc, fw::CPrintInfo* info) override;

  DECLARE_MESSAGE_MAP()
};

class TestSplitter : public fw::CSplitterWnd {
  DECLARE_DYNAMIC(TestSplitter)

 public:
  void OnTabChange(fw::NMHDR* header, fw::LRESULT* result);
  DECLARE_MESSAGE_MAP()
};

class TestChildFrame : public fw::CMDIChildWnd {
  DECLARE_DYNCREATE(TestChildFrame)

 public:
  TestSplitter m_splitter;
  bool OnCreateClient(fw::CREATESTRUCT* cs, fw::CCreateContext* context) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void OnSysCommand(unsigned id, fw::LPARAM lParam) override;
  bool OnRoute(unsigned id);
  DECLARE_MESSAGE_MAP()
};

class TestTemplate : public fw::CMultiDocTemplate {
 public:
  TestTemplate();
  bool OnRoute(unsigned id);
  DECLARE_MESSAGE_MAP()
};

class TestMainFrame : public fw::CMDIFrameWnd {
  DECLARE_DYNAMIC(TestMainFrame)

 public:
  fw::CToolBar m_toolBar;
  fw::CStatusBar m_statusBar;
  fw::CDialogBar m_dialogBar;
  bool m_logMenus = true;

  int OnCreate(fw::CREATESTRUCT* cs) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void OnInitMenu(fw::CMenu* menu) override;
  void OnInitMenuPopup(fw::CMenu* popup, unsigned index, bool sysMenu) override;
  void OnMenuSelect(unsigned id, unsigned flags, fw::CMenu* menu) override;
  void OnEnterMenuLoop(bool track) override;
  void OnExitMenuLoop(bool track) override;
  void OnMeasureItem(int id, fw::MEASUREITEMSTRUCT* mis) override;
  void OnDrawItem(int id, fw::DRAWITEMSTRUCT* dis) override;
  void OnActivateApp(bool active, unsigned threadId) override;
  bool OnRoute(unsigned id);
  void OnPopupChoice(unsigned id) { Note("main:popup " + Hex(id)); }
  DECLARE_MESSAGE_MAP()
};

class TestApp : public fw::CWinApp {
 public:
  TestApp();
  bool InitInstance() override;
  bool OnIdle(long count) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  bool OnRoute(unsigned id);

  std::vector<long> m_idleCounts;
  long m_idleLimit = 3;  // asks for more while count < limit
  TestMainFrame* Main() const { return static_cast<TestMainFrame*>(m_pMainWnd); }
  DECLARE_MESSAGE_MAP()
};

// The running program for one test: resources, scripted modal answers, a
// profile in a temporary folder, the application with its main window.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Events until idle processing stops (bounded).
  void RunUntilIdle(int maxRounds = 200);
  // Deletes the widgets whose deletion had to wait.
  static void FlushDeletes();
  TestDoc* NewDocument();
  TestView* ViewOf(fw::CDocument* doc) const;
  TestChildFrame* FrameOf(fw::CDocument* doc) const;
  int OpenDocuments() const;
  QString Path(const QString& name) const { return m_dir.filePath(name); }

  QTemporaryDir m_dir;
  TestResources m_resources;
  std::unique_ptr<ScriptedModal> m_modal;
  std::unique_ptr<TestApp> m_app;
};

}  // namespace fwtest
