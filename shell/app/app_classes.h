// The program's own classes over the framework layer: the application, the
// main frame, the document with its engine container, the sketch view, the
// child frame with its splitter and page tabs, the document template and
// manager, and the resources the framework loads.
//
// Rules: every entry from a window into the engine brackets its work with
// DocSketchScope on the document's current page; the engine reaches these
// classes only through the host services (platform/host.h), which find them
// through the application object. Engine handles are these objects
// themselves: a HostDoc* is a CScribbleDoc*, a HostWindow* a CWnd*, a
// HostMenu* a QMenu*.
#pragma once

#include "engine/base/geom.h"
#include "engine/base/idle.h"
#include "engine/base/print_transform.h"
#include "platform/render/view_context.h"
#include "shell/framework/fw.h"
#include "shell/palettes/motion_controller.h"
#include "shell/palettes/text_palette.h"
#include "shell/toolbox/toolbox_bar.h"

struct ToolboxLayout;

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <map>
#include <vector>

struct DocContainer;
struct GdiObject;
struct Sketch;
struct HostDoc;

namespace trv {

class CChildFrame;
class CMainFrame;
class CScribbleDoc;
class CTRVView;
class CTrvSplitter;

// Resource ids the program's classes use.
enum : unsigned {
  IDR_MAINFRAME = 128,
  IDR_TRVTYPE = 129,
  ID_BACKSPACE_KEY = 33911,
  ID_EXPORT_HTML = 33902,
  IDC_PAGE_TABS = 57215,
  ID_FIRST_HELP_LINK = 0xB000,
  ID_LAST_HELP_LINK = 0xB03F,
};

// Save kinds (the save dialog's filter - 1).
enum : int32_t {
  kSaveNative = 0,
  kSaveHandheld = 1,
  kSaveHtml = 2,
  kSaveEnhancedMetafile = 3,
  kSaveWindowsMetafile = 4,
  kSavePng = 5,
};

// Text at the boundary: 1253 bytes <-> Qt.
QString Text(const char* cp1253);
QString StringOf(uint32_t id);  // the program's string, as Unicode

// The menus, accelerators and document strings the framework loads.
class AppResources : public fw::ResourceProvider {
 public:
  QString FrameTitle(unsigned id) override;
  bool LoadMenu(unsigned id, fw::CMenu& menu) override;
  fw::HACCEL LoadAccelerators(unsigned id) override;
  QString DocString(unsigned id) override;
  QString CommandPrompt(unsigned id) override;
  QIcon LoadIcon(unsigned id) override;
};

// The program's icon (the application's, its windows').
QIcon ProgramIcon();
// Whether ProgramIcon has been made (its sizes decoded) yet; the tests may
// have it made afresh.
bool ProgramIconMade();
void ForgetProgramIconForTests();
// Gives the application and `main` the program's icon once `main` has been
// exposed the first time (at once when it has no window yet).
void ShowProgramIconAfterFirstFrame(QWidget* main);

// ---------------------------------------------------------------- the view

class CTRVView : public fw::CView {
  DECLARE_DYNCREATE(CTRVView)

 public:
  CTRVView();
  ~CTRVView() override;

  CScribbleDoc* GetDoc() const;
  Sketch* GetCurrentPage() const;

  // Coordinates.
  ShortPoint DeviceToSketch(fw::CPoint client) const;
  fw::CPoint SketchToDevice(ShortPoint sketch) const;
  void ClientRectToSketch(const fw::CRect& client, ShortRect* sketch) const;
  fw::CRect SketchRectToClient(const ShortRect& sketch) const;
  double ScaleX() const { return m_scaleX; }
  double ScaleY() const { return m_scaleY; }

  // Drawing context and paints.
  void EnsureWindowDC();
  int GetViewContext(ViewContext** out);
  ViewContext* Context() { return &m_context; }
  bool InvalidateSketchRect(const ShortRect* rect, bool flush, bool eraseTraces);
  void RedrawPending(bool now);
  void RenderPending();
  bool SyncVisibleRect();
  void FadeTraceStep();
  void ScrollToPageOrigin(Sketch* page, bool moveWindowContent);
  void SizeFrameToPage(DocContainer* container);
  bool SetToolCursor();
  static constexpr int32_t kPointerShapeCount = 18;
  // The cursor of a pointer shape (0..17) of the mouse dispatcher.
  static Qt::CursorShape CursorOfShape(int32_t shape);
  virtual void UpdateScrollRange();
  // The window's pixels as they were last painted (tests, screenshots).
  QImage WindowSurface() const;
  bool IsInitialised() const { return m_initialised; }

  // --- framework overrides
  void OnDraw(fw::CDC* dc) override;
  void OnInitialUpdate() override;
  void OnActivateView(bool activate, fw::CView* activateView, fw::CView* deactiveView) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void OnPaint() override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnEraseBkgnd(fw::CDC* dc) override;
  bool OnSetCursor(fw::CWnd* wnd, unsigned hitTest, unsigned message) override;
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnLButtonUp(unsigned flags, fw::CPoint point) override;
  void OnLButtonDblClk(unsigned flags, fw::CPoint point) override;
  void OnRButtonDown(unsigned flags, fw::CPoint point) override;
  void OnMButtonDown(unsigned flags, fw::CPoint point) override;
  void OnMouseMove(unsigned flags, fw::CPoint point) override;
  bool OnMouseWheel(unsigned flags, short delta, fw::CPoint point) override;
  void OnChar(unsigned ch, unsigned repeat, unsigned flags) override;
  void OnHScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;
  void OnVScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;
  void OnEditClear();
  void OnBackspaceKey();

  // --- printing (trv_view_print.cpp)
  bool HasPrintableContent();
  void OnFilePrint();
  void OnFilePrintDirect();
  void OnFilePrintPreview();  // opens the preview window over the page's sheets
  bool OnPreparePrinting(fw::CPrintInfo* info) override;
  void OnBeginPrinting(fw::CDC* dc, fw::CPrintInfo* info) override;
  void OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info = nullptr) override;
  void OnPrint(fw::CDC* dc, fw::CPrintInfo* info) override;
  void OnEndPrinting(fw::CDC* dc, fw::CPrintInfo* info) override;
  void PrintPage(fw::CDC* dc);
  PrintLayout& Layout() { return m_layout; }

  bool m_altClick = false;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void ComputeViewScale();
  void ApplyViewScale();
  void ScrollTo(int bar, int position, bool moveWindowContent);
  void ScrollBy(int dx, int dy);
  void OnScroll(int bar, unsigned code);
  void BlitUpdateRect(const fw::CRect& paint);
  void ResizeSurface();
  void ButtonDown(ShortPoint point, int32_t modifiers);
  void PointerMoved(unsigned flags, fw::CPoint client);

  ViewContext m_context;
  GdiObject* m_surface = nullptr;  // the window's pixels
  bool m_initialised = false;
  bool m_mappingApplied = false;
  bool m_inPaint = false;
  bool m_redrawGuard = false;
  double m_scaleX = 0;
  double m_scaleY = 0;
  ShortRect m_pending;
  PrintLayout m_layout{};
};

// --------------------------------------------------------- the child frame

// The page tabs: each drawn with its label as it is.
class CPageTabCtrl : public fw::CTabCtrl {
  DECLARE_DYNAMIC(CPageTabCtrl)

 public:
  void DrawItem(fw::DRAWITEMSTRUCT* dis) override;
};

class CTrvSplitter : public fw::CSplitterWnd {
  DECLARE_DYNAMIC(CTrvSplitter)

 public:
  CTrvSplitter();
  ~CTrvSplitter() override;

  void ClearPageTabs();
  void AddPageTab(const QString& label);
  void ShowPageTabs(bool show);
  void SelectPageTab(int index);
  fw::CTabCtrl* Tabs() const { return m_tabs; }
  int TabWidth() const { return m_tabWidth; }

  void RecalcLayout() override;
  bool CreateScrollBarCtrl(uint32_t style, unsigned id) override;
  void OnDrawSplitter(fw::CDC* dc, ESplitType type, const fw::CRect& rect) override;
  int HitTest(fw::CPoint point) const override;
  // Dragging the divider between the tabs and the scroll bar.
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnMouseMove(unsigned flags, fw::CPoint point) override;
  void OnLButtonUp(unsigned flags, fw::CPoint point) override;
  fw::CRect DividerRect() const;
  bool IsDraggingDivider() const { return m_draggingDivider; }
  // New window metrics remake the tab font and fit an open strip to its tabs.
  void OnSettingChange(unsigned flags, const QString& section) override;
  void OnTabChange(fw::NMHDR* header, fw::LRESULT* result);
  void OnHScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;
  void OnVScroll(unsigned code, unsigned pos, fw::CScrollBar* bar) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateDocumentExtents();
  void MakeTabFont();
  int ColumnWidth() const;
  int m_tabWidth = 7;
  bool m_draggingDivider = false;
  CPageTabCtrl* m_tabs = nullptr;
};

class CChildFrame : public fw::CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrame)

 public:
  bool m_sizedToPage = false;
  CTrvSplitter m_splitter;

  bool OnCreateClient(fw::CREATESTRUCT* cs, fw::CCreateContext* context) override;
  void ActivateFrame(int cmdShow = -1) override;
  void OnUpdateFrameTitle(bool addToTitle) override;
  void OnSysCommand(unsigned id, fw::LPARAM lParam) override;
  void OnMDIActivate(bool activate, fw::CWnd* activateWnd, fw::CWnd* deactivateWnd) override;
  void OnSize(unsigned type, int cx, int cy) override;
  // The container's page size becomes the view's visible area.
  void SyncPageSize();

 protected:
  DECLARE_MESSAGE_MAP()
};

// ------------------------------------------------------------ the document

class CScribbleDoc : public fw::COleServerDoc {
  DECLARE_DYNCREATE(CScribbleDoc)

 public:
  CScribbleDoc();
  ~CScribbleDoc() override;

  HostDoc* Host() { return reinterpret_cast<HostDoc*>(this); }
  static CScribbleDoc* FromHost(HostDoc* doc) { return reinterpret_cast<CScribbleDoc*>(doc); }
  DocContainer* Container() const { return m_container; }

  // --- load and save
  void SetCurrentPageAfterLoad(Sketch* page);
  bool IsModified() override;
  bool IsPathWritable() const { return m_writable; }
  bool OnNewDocument() override;
  bool OnOpenDocument(const QString& path) override;
  bool OnSaveDocument(const QString& path) override;
  bool SaveModified() override;
  bool DoSave(const QString& path, bool replace = true) override;
  fw::CMenu* GetDefaultMenu() override;
  void OnExportHtml();
  bool OnToolboxCommand(unsigned id);
  void OnUpdateToolboxCommand(fw::CCmdUI* cmdUI);
  // The arc-interior popup's choices: the choice is kept and the item's
  // command runs.
  void OnArcSector();
  void OnArcSegment();
  void OnUpdateArcSector(fw::CCmdUI* cmdUI);
  void RunArcInterior(int32_t sector);

  // --- views
  Sketch* GetCurrentPage() const;
  void SetActiveView(CTRVView* view);
  CTRVView* GetActiveView() const;
  bool IsActiveView(const CTRVView* view) const { return GetActiveView() == view; }
  std::vector<CTRVView*> Views() const;
  int GetViewContext(ViewContext** out);
  void ClearTraceLayers();
  void InvalidateViews(bool dirtyAreaOnly, bool flush, bool eraseTraces);
  int RedrawPending(bool now);
  int SyncVisibleRect();
  void FadeTraceStep();
  void ScrollActiveView(bool moveWindowContent);
  void SizeFramesToPage();
  void UpdateViewExtents();
  int ReleaseViewBuffers(int32_t mode, ViewContext* keep);
  void SetFrontDocument(bool front);
  void ShowPage(int32_t pageIndex);
  void RebuildPageTabs();
  void UpdateWindowTitles();
  void ScheduleViewExtents();
  // The document's path as a file URL (folder only: up to the last "/"),
  // of the program when doc is null; a Mem_Alloc block or null.
  static char* GetPathAsUrl(CScribbleDoc* doc, bool folderOnly);

  int32_t m_saveKind = kSaveNative;
  int32_t m_handheld = 0;
  bool m_repaintRequested = false;
  uint32_t m_motionFrameAtLastPaint = 0;
  bool m_swallowNextClick = false;
  bool m_activationClick = false;
  bool m_writable = false;
  int32_t m_openedAsCopy = 0;
  fw::CRect m_drawingExtent{10, 10, 20, 20};
  // The reader's message, shown once at the end of an open.
  QString m_lastMessage;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  DocContainer* m_container = nullptr;
  CTRVView* m_activeView = nullptr;
  // The view extents' update, armed 500 ms ahead: a timer rather than an
  // idle task polling its deadline, so that waiting for it keeps no idle
  // work running.
  QTimer* m_extentTimer = nullptr;
};

// ---------------------------------------------------- template and manager

class CTRVDocTemplate : public fw::CMultiDocTemplate {
 public:
  CTRVDocTemplate();
  void SetDefaultTitle(fw::CDocument* doc) override;
  Confidence MatchDocType(const QString& path, fw::CDocument*& match) override;
};

class CTrvDocManager : public fw::CDocManager {
 public:
  bool DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags, bool openFileDialog,
                        fw::CDocTemplate* tmpl) override;
  void OnFileOpen() override;

 private:
  std::vector<QString> m_chosen;  // the files of the last open dialog
};

// -------------------------------------------------------------- main frame

class CMainFrame : public fw::CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  CScribbleDoc* m_currentDocument = nullptr;
  fw::CStatusBar m_statusBar;
  CToolboxBar m_toolbox;
  ToolboxLayout* m_toolboxLayout = nullptr;  // installed while the frame lives (owned)
  bool m_created = false;
  int m_startupStage = 0;
  // The program's menu bar that descriptions are built into (owned).
  fw::CMenu m_programMenu;
  bool m_programMenuLoaded = false;
  // The frame's own accelerators, before the menu builder merged its own.
  std::vector<fw::ACCEL> m_baseAccelerators;

  void SetStatusText(const QString& text);
  fw::CMenu* ProgramMenu();
  // The toolbox window: shown unless hidden (also while the frame itself
  // is not on screen yet); the profile keeps the state for the next start.
  bool IsToolboxVisible() const;
  void ShowToolbox(bool show);

  bool PreCreateWindow(fw::CREATESTRUCT& cs) override;
  int OnCreate(fw::CREATESTRUCT* cs) override;
  void OnDestroy() override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  bool PreTranslateMessage(fw::MSG* msg) override;
  void GetMessageString(unsigned id, QString& message) const override;
  void OnInitMenu(fw::CMenu* menu) override;
  void OnSysCommand(unsigned id, fw::LPARAM lParam) override;
  void OnActivateApp(bool active, unsigned threadId) override;
  void OnHelpLink(unsigned id);
  void OnHelpTopics();
  // The colour items (32859..32874).
  void OnColorCommand(unsigned id);
  void OnInitMenuPopup(fw::CMenu* popup, unsigned index, bool sysMenu) override;
  void OnMeasureItem(int idCtl, fw::MEASUREITEMSTRUCT* mis) override;
  void OnDrawItem(int idCtl, fw::DRAWITEMSTRUCT* dis) override;
  // Checks the colour items by the marked colour and the fonts by the
  // current style's face.
  static void MarkMenuItems(fw::CMenu* popup);
  static bool IsMarkedColor(unsigned id);

  // The palettes: made hidden at start, placed as the profile kept them.
  CTextPalette m_textPalette;
  CSymbolPalette m_symbolPalette;
  CMotionController m_motionController;
  // Whether the symbolic palette was last left shown while editing.
  bool m_symbolPaletteRemembered = false;
  // The edit the symbolic palette's update last saw.
  const void* m_symbolEditSeen = nullptr;
  bool CreatePalettes();
  void SavePaletteState();
  static bool IsBarVisible(const fw::CControlBar& bar);
  // Whether the widget belongs to one of the palettes.
  bool IsInPalette(const QWidget* widget) const;
  // Show or hide; the visibility before the call.
  int ShowTextPalette(bool show);
  int ShowSymbolPalette(bool show);
  void ShowMotionController(bool show);
  void OnToggleSymbolPalette();
  void OnUpdateSymbolPalette(fw::CCmdUI* cmdUI);
  void OnNotationCommand(unsigned id);
  void OnUpdateNotationCommand(fw::CCmdUI* cmdUI);
  void OnSymbolCommand(unsigned id);
  void OnUpdateSymbolCommand(fw::CCmdUI* cmdUI);
  void OnOtherSymbol();
  void OnMotionCommand(unsigned id);

 private:
  void RestorePalette(fw::CControlBar* bar, const char* key, unsigned dockBar);
  void SavePalette(fw::CControlBar* bar, const char* key);
  void PlaceAndShowSymbolPalette(bool show);

 protected:
  DECLARE_MESSAGE_MAP()
};

// -------------------------------------------------------------- application

class CAppCommandLineInfo : public fw::CCommandLineInfo {
 public:
  void ParseParam(const QString& param, bool isFlag, bool isLast) override;
  bool GetSwitch(const QString& name, QString* value) const;

 private:
  std::map<QString, QString> m_switches;
  QString m_pending;
};

class CTrvApp : public fw::CWinApp {
 public:
  CTrvApp();
  ~CTrvApp() override;

  bool m_menuBuilt = false;
  bool m_maximiseDocuments = false;
  bool m_startupFinished = false;
  uint32_t m_nextExtentRefresh = 0;
  bool m_exiting = false;  // the engine's exit request is being carried out
  int32_t m_idleHold = 0;
  int32_t m_idleGuard = 0;
  // Runs once the first document is open, before the main window shows
  // (tests and benchmarks fill documents of their own through it).
  std::function<void(CTrvApp&)> m_startHook;
  // A later copy hands its file to the running one and ends; tests and the
  // probe run side by side and turn this off.
  bool m_singleInstance = true;
  // The splash window at start-up (and the About window); off in tests.
  bool m_showSplash = true;
  AppResources m_resources;

  CMainFrame* MainFrame() const { return static_cast<CMainFrame*>(m_pMainWnd); }
  CTRVDocTemplate* Template() const { return m_template; }
  std::vector<CScribbleDoc*> Documents() const;

  bool InitInstance() override;
  bool OnIdle(long count) override;
  int ExitInstance() override;
  // Set while a print preview is open: idle time gives the engine no work.
  int m_previewActive = 0;
  bool PreTranslateMessage(fw::MSG* msg) override;
  fw::CDocument* OpenDocumentFile(const QString& path) override;
  QString LoadFrameworkString(unsigned id) const override;

  void OnAppAbout();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void TrackHover();
  void TrackHoverAt(CTRVView* view, fw::CPoint screen, bool outside);
  uint32_t m_lastHoverFrame = 0;
  // The view the pointer was over at the last idle pass (null: none).
  QPointer<QWidget> m_hoverView;
  // false when this copy should end (another one took over).
  bool FindRunningInstance(const fw::CCommandLineInfo& info);
  CTRVDocTemplate* m_template = nullptr;
};

CTrvApp* App();

// The 20 ms pump of the engine's idle work while a menu is open (also the
// colour chooser's); whether it runs.
void MainFrame_MenuTimerProc(unsigned id, uint32_t tick);
bool MainFrame_MenuTimerRunning();

// The program-wide folders: the initial folder of the file dialogs and the
// folder of the last HTML page saved.
QString& InitialFolder();
QString& HtmlFolder();

}  // namespace trv
