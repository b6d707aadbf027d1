/*
 * Supplies a small but complete document program for the shell tests, and the fixture that starts
 * and stops it around a test. Commands in the route range reach handlers in the view, document,
 * template, child frame, application and main frame, which note their level in a shared log and
 * take or pass on the command according to bits in its id. Messages pass through filters a test
 * can install per level, while input, menu, printing and drawing handlers write short text entries
 * for the test to compare. SetUp puts the resources and the scripted dialogs in place before the
 * program starts, and TearDown removes them after it has gone. The log and the filters are shared
 * by the whole process, so the fixture clears both between tests.
 */
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTest>

#include <cstring>

namespace fwtest {

using namespace fw;

// The names are looked up by level number, so their order must match the level constants. A number
// out of range gives "?".
const char* LevelName(int level) {
  static const char* const kNames[kLevelCount] = {"view",  "doc", "template",
                                                  "child", "app", "main"};
  return level >= 0 && level < kLevelCount ? kNames[level] : "?";
}

// Made on first use and handed out by reference, so that a test can read it and the fixture can
// clear it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void Note(const std::string& entry) {
  Log().push_back(entry);
}

// Lower-case digits without a prefix: 255 gives "ff". Expected log entries have to be written the
// same way.
std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// Returns a reference so that a test can assign a filter. The level is used as an index without a
// check and must lie from 0 to kLevelCount - 1.
Filter& FilterOf(int level) {
  static Filter filters[kLevelCount];
  return filters[level];
}

namespace {

// True means the message has been dealt with. A level with no filter installed lets it through.
bool RunFilter(int level, MSG* msg) {
  const Filter& filter = FilterOf(level);
  return filter && filter(*msg);
}

// The distance of the id from ID_ROUTE_FIRST is a set of bits, one per level that takes the
// command. For an offset of 5, binary 101, levels 0 and 2 return true and the others false, which
// lets the command travel on. The level is noted before the answer is worked out, so the log also
// shows those that declined.
bool Route(int level, unsigned id) {
  Note(LevelName(level));
  return ((id - ID_ROUTE_FIRST) & (1u << level)) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------

QString TestResources::FrameTitle(unsigned id) {
  return id == IDR_MAINFRAME ? QStringLiteral("Test") : QString();
}

// The main menu has one popup and the document menu two, which lets the tests tell from the item
// count which one is showing. An unknown id returns false and leaves menu untouched.
bool TestResources::LoadMenu(unsigned id, CMenu& menu) {
  // Builds a popup from pairs of command and text, where command 0 stands for a separator and its
  // text is not used.
  auto popup = [](std::initializer_list<std::pair<unsigned, const char*>> items) {
    CMenu sub;
    sub.CreatePopupMenu();
    for (const auto& [cmd, text] : items) {
      if (cmd == 0)
        sub.AppendMenu(MF_SEPARATOR);
      else
        sub.AppendMenu(MF_STRING, cmd, QString::fromUtf8(text));
    }
    // Detach gives up the handle, so the popup outlives the local CMenu. AppendMenu takes it in
    // the place of a command id, hence the cast.
    return reinterpret_cast<uintptr_t>(sub.Detach());
  };
  if (id == IDR_MAINFRAME) {
    menu.AppendMenu(MF_POPUP,
                    popup({{ID_FILE_NEW, "&Νέο\tCtrl+N"},
                           {ID_FILE_OPEN, "Άν&οιγμα..."},
                           {0, nullptr},
                           {ID_FILE_MRU_FILE1, "Πρόσφατο αρχείο"},
                           {0, nullptr},
                           {ID_APP_EXIT, "Έ&ξοδος"}}),
                    QString::fromUtf8("&Αρχείο"));
    return true;
  }
  if (id == IDR_DOCTYPE) {
    menu.AppendMenu(MF_POPUP,
                    popup({{ID_FILE_NEW, "&Νέο"},
                           {ID_FILE_OPEN, "Άν&οιγμα..."},
                           {ID_FILE_CLOSE, "&Κλείσιμο"},
                           {ID_FILE_SAVE, "&Αποθήκευση"},
                           {ID_FILE_SAVE_AS, "Αποθήκευση &ως..."},
                           {ID_FILE_PRINT, "&Εκτύπωση..."},
                           {0, nullptr},
                           {ID_FILE_MRU_FILE1, "Πρόσφατο αρχείο"},
                           {0, nullptr},
                           {ID_APP_EXIT, "Έ&ξοδος"}}),
                    QString::fromUtf8("&Αρχείο"));
    menu.AppendMenu(MF_POPUP,
                    popup({{ID_CMD_UPDATED, "Updated"},
                           {ID_CMD_VIEW_ONLY, "View only"},
                           {ID_CMD_NONE, "None"},
                           {ID_CMD_CONTINUE, "Continue"},
                           {ID_ACCEL_DISABLED, "Disabled\tCtrl+D"}}),
                    QStringLiteral("&Test"));
    return true;
  }
  return false;
}

HACCEL TestResources::LoadAccelerators(unsigned id) {
  if (id != IDR_MAINFRAME) return nullptr;
  // Without FVIRTKEY the second entry is matched against a character and not a key. VK_F1 + 4 is
  // F5, as the function keys are numbered in a row.
  const ACCEL table[] = {
      {FVIRTKEY | FCONTROL, 'N', ID_ACCEL_KEY},
      {0, 0x1C, ID_ACCEL_CHAR},
      {FVIRTKEY | FCONTROL, 'D', ID_ACCEL_DISABLED},
      {FVIRTKEY, VK_F1 + 4, ID_ACCEL_F5},
  };
  return CreateAcceleratorTable(table, int(std::size(table)));
}

// Seven fields divided by line breaks and told apart by position. The first is empty, but its line
// break must stay or the others would move up by one. The second is the base of names such as
// Test1; the filter text and .tst turn up in the save dialog.
QString TestResources::DocString(unsigned id) {
  if (id != IDR_DOCTYPE) return QString();
  return QStringLiteral("\nTest\nTest\nTest files (*.tst)\n.tst\nTest.Document\nTest Document");
}

// Both places take the same id in hexadecimal: 0x8001 gives "Prompt 8001" and "Tip 8001", divided
// by a line break.
QString TestResources::CommandPrompt(unsigned id) {
  return QStringLiteral("Prompt %1\nTip %1").arg(id, 0, 16);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(TestDoc, CDocument)

BEGIN_MESSAGE_MAP(TestDoc, CDocument)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
ON_COMMAND(ID_CMD_UPDATED, OnUpdated)
ON_UPDATE_COMMAND_UI(ID_CMD_UPDATED, OnUpdateUpdated)
ON_COMMAND(ID_CMD_DOC_TOOL, OnDocTool)
ON_UPDATE_COMMAND_UI(ID_CMD_CONTINUE, OnUpdateContinue)
ON_COMMAND(ID_ACCEL_KEY, OnAccelKey)
ON_COMMAND(ID_ACCEL_CHAR, OnAccelChar)
ON_COMMAND(ID_ACCEL_DISABLED, OnAccelDisabled)
ON_UPDATE_COMMAND_UI(ID_ACCEL_DISABLED, OnUpdateAccelDisabled)
ON_COMMAND(ID_ACCEL_F5, OnAccelF5)
ON_COMMAND(IDC_BAR_HANDLED, OnBarHandled)
ON_NOTIFY(TBN_DROPDOWN, AFX_IDW_TOOLBAR, OnDropDown)
END_MESSAGE_MAP()

bool TestDoc::OnRoute(unsigned id) {
  return Route(kDoc, id);
}

// Reads and writes the tag, the length and the text. Loading reports bad content by throwing, and
// m_text keeps its old value until the tag and the length have both been accepted.
void TestDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.Write("TST1", 4);
    const uint32_t n = static_cast<uint32_t>(m_text.size());
    // The length is split by shifting, lowest byte first, so the file is the same whatever the
    // machine's byte order. 300 is written as 2C 01 00 00.
    const unsigned char size[4] = {
        static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
        static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
    ar.Write(size, 4);
    ar.Write(m_text.constData(), m_text.size());
    return;
  }
  char magic[4];
  ar.ReadExactly(magic, 4);
  if (std::memcmp(magic, "TST1", 4) != 0) throw CFileException{CFileException::invalidFile, 0, {}};
  unsigned char size[4];
  ar.ReadExactly(size, 4);
  const uint32_t n = uint32_t(size[0]) | uint32_t(size[1]) << 8 | uint32_t(size[2]) << 16 |
                     uint32_t(size[3]) << 24;
  // Checked before the resize, so that a damaged length can't ask for a huge buffer. A length of 5
  // with two bytes left is refused here. Bytes beyond the stated length are not looked at.
  if (n > ar.GetRemaining()) throw CFileException{CFileException::invalidFile, 0, {}};
  m_text.resize(qsizetype(n));
  ar.ReadExactly(m_text.data(), n);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(TestView, CView)

BEGIN_MESSAGE_MAP(TestView, CView)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
ON_COMMAND(ID_CMD_VIEW_ONLY, OnViewOnly)
ON_UPDATE_COMMAND_UI(ID_CMD_CONTINUE, OnUpdateContinue)
ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
END_MESSAGE_MAP()

bool TestView::OnRoute(unsigned id) {
  return Route(kView, id);
}

void TestView::OnDraw(CDC* dc) {
  // A device context may come without a painter, and then nothing is drawn.
  if (QPainter* p = dc->GetPainter()) p->fillRect(0, 0, 10, 10, Qt::white);
}

// The filter alone decides here; unlike the frames and the application, the view does not go on to
// its base class.
bool TestView::PreTranslateMessage(MSG* msg) {
  return RunFilter(kView, msg);
}

namespace {
// Gives "3,4" for x 3 and y 4, the form used in the mouse entries.
std::string Pt(CPoint p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}
}  // namespace

// The mouse and key handlers write to the log when m_logInput is set, so other tests are not
// disturbed by stray input. None of them calls the base class.
void TestView::OnLButtonDown(unsigned flags, CPoint p) {
  if (m_logInput) Note("down " + Pt(p) + " " + Hex(flags));
}
void TestView::OnLButtonUp(unsigned flags, CPoint p) {
  if (m_logInput) Note("up " + Pt(p) + " " + Hex(flags));
}
void TestView::OnLButtonDblClk(unsigned flags, CPoint p) {
  if (m_logInput) Note("dblclk " + Pt(p) + " " + Hex(flags));
}
void TestView::OnRButtonDown(unsigned flags, CPoint p) {
  if (m_logInput) Note("rdown " + Pt(p) + " " + Hex(flags));
}
// The flags are left out here, unlike in the button entries.
void TestView::OnMouseMove(unsigned, CPoint p) {
  if (m_logInput) Note("move " + Pt(p));
}
void TestView::OnKeyDown(unsigned vk, unsigned, unsigned) {
  if (m_logInput) Note("keydown " + Hex(vk));
}
void TestView::OnSysKeyDown(unsigned vk, unsigned, unsigned) {
  if (m_logInput) Note("syskeydown " + Hex(vk));
}
void TestView::OnChar(unsigned ch, unsigned, unsigned) {
  if (m_logInput) Note("char " + Hex(ch));
}
void TestView::OnSysChar(unsigned ch, unsigned, unsigned) {
  if (m_logInput) Note("syschar " + Hex(ch));
}
// Timers are noted whatever m_logInput says.
void TestView::OnTimer(unsigned id) {
  Note("timer " + std::to_string(id));
}

// The ending " bar" marks scrolling that came from a scroll bar control rather than from the
// window's own bar.
void TestView::OnVScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  Note("vscroll " + std::to_string(code) + " " + std::to_string(pos) + (bar ? " bar" : ""));
}
void TestView::OnHScroll(unsigned code, unsigned pos, CScrollBar* bar) {
  Note("hscroll " + std::to_string(code) + " " + std::to_string(pos) + (bar ? " bar" : ""));
}

bool TestView::OnPreparePrinting(CPrintInfo* info) {
  // Set before DoPreparePrinting, so that the info it receives already holds the last page.
  info->SetMaxPage(m_maxPage);
  Note("prepare-printing");
  return DoPreparePrinting(info);
}

void TestView::OnBeginPrinting(CDC* dc, CPrintInfo*) {
  Note(std::string("begin-printing") + (dc->GetDevice() ? " device" : ""));
}

void TestView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  // The base class goes first, so that what is set below has the last word.
  CView::OnPrepareDC(dc, info);
  // No print info means the context is being prepared for the screen, which is not noted.
  if (info == nullptr) return;
  // Zero means no early stop. With m_stopAfter at 2, pages 1 and 2 go through, and preparing page
  // 3 ends the job because 3 > 2.
  if (m_stopAfter != 0 && info->m_nCurPage > m_stopAfter) info->m_bContinuePrinting = false;
  Note("prepare " + std::to_string(info->m_nCurPage) + (dc->GetPainter() ? " page" : ""));
}

void TestView::OnPrint(CDC* dc, CPrintInfo* info) {
  Note("print " + std::to_string(info->m_nCurPage));
  if (QPainter* p = dc->GetPainter()) {
    p->drawText(100, 100, QStringLiteral("Page %1").arg(info->m_nCurPage));
  }
  // The test's own hook runs last, after the page has been noted and its text drawn.
  if (m_onPrint) m_onPrint(dc, info);
}

void TestView::OnEndPrinting(CDC*, CPrintInfo*) {
  Note("end-printing");
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(TestSplitter, CSplitterWnd)

BEGIN_MESSAGE_MAP(TestSplitter, CSplitterWnd)
ON_NOTIFY(TCN_SELCHANGE, 57215, OnTabChange)
END_MESSAGE_MAP()

void TestSplitter::OnTabChange(NMHDR* header, LRESULT* result) {
  // A sender that is not a tab control gives null here and is noted as -1.
  auto* tabs = dynamic_cast<CTabCtrl*>(CWnd::FromHandle(header->hwndFrom));
  Note("tab " + std::to_string(tabs ? tabs->GetCurSel() : -1));
  *result = 0;
}

IMPLEMENT_DYNCREATE(TestChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(TestChildFrame, CMDIChildWnd)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
END_MESSAGE_MAP()

bool TestChildFrame::OnRoute(unsigned id) {
  return Route(kChild, id);
}

// Puts a splitter of one row and two columns in the client area in place of the base class's own
// choice. The context goes along because it says which view to create.
bool TestChildFrame::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  return m_splitter.Create(this, 1, 2, CSize(10, 10), context);
}

bool TestChildFrame::PreTranslateMessage(MSG* msg) {
  // A filter that takes the message keeps it from the base class. The main frame and the
  // application follow the same pattern.
  if (RunFilter(kChild, msg)) return true;
  return CMDIChildWnd::PreTranslateMessage(msg);
}

void TestChildFrame::OnSysCommand(unsigned id, LPARAM lParam) {
  // Just recorded; the command still has its usual effect through the base class.
  Note("child:syscommand " + Hex(id));
  CMDIChildWnd::OnSysCommand(id, lParam);
}

// The id selects the menu and the text given by TestResources. The three classes are created by
// name of their runtime class, and the casts in NewDocument, ViewOf and FrameOf depend on them.
TestTemplate::TestTemplate()
    : CMultiDocTemplate(IDR_DOCTYPE, RUNTIME_CLASS(TestDoc), RUNTIME_CLASS(TestChildFrame),
                        RUNTIME_CLASS(TestView)) {}

BEGIN_MESSAGE_MAP(TestTemplate, CMultiDocTemplate)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
END_MESSAGE_MAP()

bool TestTemplate::OnRoute(unsigned id) {
  return Route(kTemplate, id);
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(TestMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(TestMainFrame, CMDIFrameWnd)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
ON_COMMAND_RANGE(0x8200, 0x82FF, OnPopupChoice)
END_MESSAGE_MAP()

bool TestMainFrame::OnRoute(unsigned id) {
  return Route(kMain, id);
}

// Returning -1 at any step makes the creation of the window fail; 0 lets it go on.
int TestMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  if (!m_toolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY))
    return -1;
  const unsigned buttons[] = {ID_CMD_UPDATED, ID_CMD_VIEW_ONLY, ID_SEPARATOR, ID_CMD_NONE,
                              ID_CMD_DOC_TOOL};
  m_toolBar.SetButtons(buttons, int(std::size(buttons)));
  // Four images of 16 pixels for five entries, because the separator has no image.
  QImage strip(4 * 16, 15, QImage::Format_ARGB32);
  strip.fill(Qt::darkBlue);
  m_toolBar.SetSizes(CSize(23, 22), CSize(16, 15));
  m_toolBar.SetBitmap(strip);
  if (!m_statusBar.Create(this)) return -1;
  // The lone separator makes a single pane for messages, with no key indicators.
  const unsigned indicators[] = {ID_SEPARATOR};
  m_statusBar.SetIndicators(indicators, 1);
  DialogTemplate bar;
  bar.size = CSize(120, 14);
  bar.items = {
      {IDC_BAR_BUTTON, DialogItem::Button, 0, CRect(0, 0, 40, 14), QStringLiteral("B")},
      {IDC_BAR_EDIT, DialogItem::Edit, 0, CRect(42, 0, 80, 14), QString()},
      {IDC_BAR_HANDLED, DialogItem::Button, 0, CRect(82, 0, 120, 14), QStringLiteral("H")}};
  if (!m_dialogBar.Create(this, bar, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE806)) return -1;
  // The frame has to allow docking before a bar can be docked, as this call prepares the sides
  // that DockControlBar uses.
  EnableDocking(CBRS_ALIGN_ANY);
  m_toolBar.EnableDocking(CBRS_ALIGN_ANY);
  DockControlBar(&m_toolBar, AFX_IDW_DOCKBAR_TOP);
  return 0;
}

bool TestMainFrame::PreTranslateMessage(MSG* msg) {
  if (RunFilter(kMain, msg)) return true;
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

void TestMainFrame::OnInitMenu(CMenu* menu) {
  // The menu handlers write to the log when m_logMenus is set, and call the base class either way.
  // A missing menu is noted as -1.
  if (m_logMenus) Note("initmenu " + std::to_string(menu ? menu->GetMenuItemCount() : -1));
  CMDIFrameWnd::OnInitMenu(menu);
}

void TestMainFrame::OnInitMenuPopup(CMenu* popup, unsigned index, bool sysMenu) {
  if (m_logMenus) Note("initpopup " + std::to_string(index));
  CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
}

void TestMainFrame::OnMenuSelect(unsigned id, unsigned flags, CMenu* menu) {
  // The ending " none" marks a selection that came without a menu.
  if (m_logMenus) Note("select " + Hex(id) + (menu ? "" : " none"));
  CMDIFrameWnd::OnMenuSelect(id, flags, menu);
}

void TestMainFrame::OnEnterMenuLoop(bool track) {
  if (m_logMenus) Note(std::string("enterloop") + (track ? " track" : ""));
  CMDIFrameWnd::OnEnterMenuLoop(track);
}

void TestMainFrame::OnExitMenuLoop(bool track) {
  if (m_logMenus) Note(std::string("exitloop") + (track ? " track" : ""));
  CMDIFrameWnd::OnExitMenuLoop(track);
}

// Gives a fixed size of 40 by 16 and does not ask the base class, so layouts do not depend on
// fonts.
void TestMainFrame::OnMeasureItem(int, MEASUREITEMSTRUCT* mis) {
  Note("measure " + Hex(mis->itemID) + " " + std::to_string(mis->itemData));
  mis->itemWidth = 40;
  mis->itemHeight = 16;
}

void TestMainFrame::OnDrawItem(int, DRAWITEMSTRUCT* dis) {
  Note("draw " + Hex(dis->itemID) + ((dis->itemState & ODS_SELECTED) ? " selected" : ""));
  // The entry is noted even when there is nothing to paint on.
  if (dis->pDC && dis->pDC->GetPainter())
    dis->pDC->GetPainter()->fillRect(dis->rcItem.ToQRect(), Qt::red);
}

void TestMainFrame::OnActivateApp(bool active, unsigned) {
  Note(std::string("activateapp ") + (active ? "1" : "0"));
}

// ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_COMMAND_EX_RANGE(ID_ROUTE_FIRST, ID_ROUTE_LAST, OnRoute)
ON_COMMAND(ID_FILE_NEW, OnFileNew)
ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
END_MESSAGE_MAP()

TestApp::TestApp() : CWinApp(QStringLiteral("Test")) {}

bool TestApp::OnRoute(unsigned id) {
  return Route(kApp, id);
}

bool TestApp::InitInstance() {
  CWinApp::InitInstance();
  SetRegistryKey(QStringLiteral("Vexano"));
  // Reads the stored settings and keeps up to four recent files. The fixture has set the profile
  // file before this runs, so they come from the test's own folder.
  LoadStdProfileSettings(4);
  AddDocTemplate(new TestTemplate);
  auto* main = new TestMainFrame;
  if (!main->LoadFrame(IDR_MAINFRAME)) return false;
  // Set after the frame has loaded, so a failed start does not leave m_pMainWnd pointing at it.
  m_pMainWnd = main;
  main->ShowWindow(SW_SHOW);
  return true;
}

bool TestApp::OnIdle(long count) {
  m_idleCounts.push_back(count);
  CWinApp::OnIdle(count);
  // The base class's answer is not used; the limit decides whether to ask for another round. With
  // a limit of 2, counts 0 and 1 return true and count 2 returns false, which leaves 0, 1 and 2
  // recorded.
  return count < m_idleLimit;
}

bool TestApp::PreTranslateMessage(MSG* msg) {
  if (RunFilter(kApp, msg)) return true;
  return CWinApp::PreTranslateMessage(msg);
}

// ---------------------------------------------------------------------------

void AppTest::SetUp() {
  ASSERT_TRUE(m_dir.isValid());
  InputState::Reset();
  Log().clear();
  for (int level = 0; level < kLevelCount; ++level) FilterOf(level) = nullptr;
  // The resources and the scripted dialogs must be in place before InitInstance, which loads the
  // frame and its menu.
  SetResourceProvider(&m_resources);
  m_modal = std::make_unique<ScriptedModal>();
  m_app = std::make_unique<TestApp>();
  m_app->m_strProfileFile = Path(QStringLiteral("profile.ini"));
  ASSERT_TRUE(m_app->InitInstance());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->m_pMainWnd->m_hWnd));
  RunUntilIdle();
  // Showing the window and going idle have left entries behind; both records are emptied so that a
  // test sees just what it caused.
  m_app->m_idleCounts.clear();
  Log().clear();
}

// Also runs when SetUp has failed part way, hence the checks for null.
void AppTest::TearDown() {
  for (int level = 0; level < kLevelCount; ++level) FilterOf(level) = nullptr;
  if (m_app) {
    // No save prompts on the way out.
    if (m_app->m_pDocManager) {
      // Clears the changed flag on the open documents of each template, since a prompt now would
      // find no answer queued.
      for (CDocTemplate* t : m_app->m_pDocManager->Templates()) {
        for (POSITION pos = t->GetFirstDocPosition(); pos != 0;)
          t->GetNextDoc(pos)->SetModifiedFlag(false);
      }
    }
    // Null when the test has closed the main window itself.
    if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
    // Windows waiting to be deleted go while the application object still exists.
    FlushDeletes();
    m_app.reset();
  }
  m_modal.reset();
  SetResourceProvider(nullptr);
  QCoreApplication::processEvents();
  FlushDeletes();
  Log().clear();
}

// Handles events once in any case, then goes on while idle work is scheduled. The limit on rounds
// keeps a program that schedules idle work without end from hanging the test.
void AppTest::RunUntilIdle(int maxRounds) {
  QCoreApplication::processEvents();
  for (int i = 0; i < maxRounds && m_app->IsIdleScheduled(); ++i) QCoreApplication::processEvents();
}

// Null addresses every object with a deletion pending. processEvents alone can leave these waiting
// when no event loop is running, as in a test.
void AppTest::FlushDeletes() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Goes through the menu command, as a user would, and then reads the document from the active
// child window, so it relies on the new window having come to the front.
TestDoc* AppTest::NewDocument() {
  m_app->Main()->SendCommand(ID_FILE_NEW);
  CMDIChildWnd* child = m_app->Main()->MDIGetActive();
  return child ? static_cast<TestDoc*>(child->GetActiveDocument()) : nullptr;
}

// With several windows on a document this is the view of the first, so FrameOf gives the first
// window too.
TestView* AppTest::ViewOf(CDocument* doc) const {
  return doc && !doc->GetViews().empty() ? static_cast<TestView*>(doc->GetViews().front())
                                         : nullptr;
}

TestChildFrame* AppTest::FrameOf(CDocument* doc) const {
  TestView* view = ViewOf(doc);
  return view ? static_cast<TestChildFrame*>(view->GetParentFrame()) : nullptr;
}

int AppTest::OpenDocuments() const {
  return m_app->m_pDocManager->GetOpenDocumentCount();
}

}  // namespace fwtest
