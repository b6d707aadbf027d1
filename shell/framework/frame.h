// Frame windows: the main MDI frame, its document child frames and the mini
// frames of floating bars; the program's accelerator tables; the resources
// a frame loads.
//
// A frame's client area holds its control bars and one pane (the view, the
// splitter, or the MDI client area). RecalcLayout places them as the
// framework does: bars that are not docked take their strip first in
// creation order (the status bar along the bottom), then the docked bars in
// rows along the top, bottom, left and right, and the pane takes the rest.
//
// Commands reach a frame through OnCommand; a frame routes them to its
// active view (and the view's document and template), then its own map, then
// the application. The MDI frame sends them to its active child frame first.
// A frame's PreTranslateMessage translates the accelerators last; the MDI
// frame lets the active child try first and handles Ctrl+F6, Ctrl+Shift+F6
// and Ctrl+F4 as the MDI system commands of the active child.
#pragma once

#include "shell/framework/wnd.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRect>
#include <QString>

#include <vector>

class QIcon;
class QImage;
class QMainWindow;
class QMdiArea;
class QMenu;
class QMenuBar;

namespace fw {

class CControlBar;
class CDocTemplate;
class CDocument;
class CMDIChildWnd;
class CMenu;
class CView;

// ---------------------------------------------------------------------------
// Accelerators: the program's own table, translated after its filters.

enum : unsigned char {
  FVIRTKEY = 0x01,
  FNOINVERT = 0x02,
  FSHIFT = 0x04,
  FCONTROL = 0x08,
  FALT = 0x10,
};

// A virtual-key entry (FVIRTKEY) matches a key-down of that key with exactly
// the Shift, Ctrl and Alt states it names. A character entry matches a
// typed character of that code (Ctrl and Shift are part of the character:
// Ctrl+\ is 0x1C) with Alt as it names.
struct ACCEL {
  unsigned char fVirt = 0;
  unsigned short key = 0;
  unsigned short cmd = 0;
};

struct AcceleratorTable {
  std::vector<ACCEL> entries;
};
using HACCEL = AcceleratorTable*;

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
bool DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries; with a null buffer answers the entry count.
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// The command of a matching entry, or 0.
unsigned FindAccelerator(HACCEL table, const MSG& msg);
// When an entry matches: the frame's menus are brought up to date as
// before a menu opens, and the command is sent to the frame (code 1),
// unless its menu item is disabled or a window holds the mouse capture.
// True when an entry matched (the key is used up).
bool TranslateAccelerator(CWnd* frame, HACCEL table, MSG* msg);

// ---------------------------------------------------------------------------
// What frames and templates load by resource id; the program supplies it.

class ResourceProvider {
 public:
  virtual ~ResourceProvider() = default;
  // The frame's title (the main frame's is the application's name).
  virtual QString FrameTitle(unsigned id);
  // Fills an empty menu bar container; false when there is none.
  virtual bool LoadMenu(unsigned id, CMenu& menu);
  virtual HACCEL LoadAccelerators(unsigned id);
  // A document template's strings: seven fields split at line feeds.
  virtual QString DocString(unsigned id);
  // "prompt\ntip" of a command, for the status bar and tool tips.
  virtual QString CommandPrompt(unsigned id);
  // A bar's image strip.
  virtual QImage LoadBitmap(unsigned id);
  // A frame's icon, shown in its title bar (null: the desktop's own).
  virtual QIcon LoadIcon(unsigned id);
};

void SetResourceProvider(ResourceProvider* provider);
ResourceProvider* GetResourceProvider();

// ---------------------------------------------------------------------------

struct CCreateContext {
  const CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  class CFrameWnd* m_pCurrentFrame = nullptr;
};

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)

 public:
  CFrameWnd();
  ~CFrameWnd() override;

  bool m_bAutoMenuEnable = true;
  HACCEL m_hAccelTable = nullptr;
  // Set while a print preview runs in the frame; the frame does not close then.
  bool (*m_lpfnCloseProc)(CFrameWnd*) = nullptr;
  unsigned m_nIDHelp = 0;

  bool IsFrameWnd() const override { return true; }
  QWidget* GetClientWidget() const override;

  // --- creation
  virtual bool LoadFrame(unsigned idResource, uint32_t style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* parent = nullptr, CCreateContext* context = nullptr);
  bool PreCreateWindow(CREATESTRUCT& cs) override;
  virtual bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context);
  CWnd* CreateView(CCreateContext* context, unsigned id = AFX_IDW_PANE_FIRST);

  // --- views and documents
  CView* GetActiveView() const;
  void SetActiveView(CView* view, bool notify = true);
  virtual CDocument* GetActiveDocument();
  virtual CFrameWnd* GetActiveFrame() { return this; }
  virtual void ActivateFrame(int cmdShow = -1);
  void InitialUpdateFrame(CDocument* doc, bool makeVisible);
  virtual void OnUpdateFrameTitle(bool addToTitle);
  void UpdateFrameTitleForDocument(const QString& docName);
  void DelayUpdateFrameTitle() { m_bTitlePending = true; }
  void SetTitle(const QString& title) { m_strTitle = title; }
  QString GetTitle() const { return m_strTitle; }
  int m_nWindow = 0;  // the frame's number among its document's frames (0: the only one)

  // --- layout
  virtual void RecalcLayout(bool notify = true);
  void GetPaneRect(CRect* rect) const;  // where the pane goes, client coordinates

  // --- status bar
  virtual void GetMessageString(unsigned id, QString& message) const;
  void SetMessageText(const QString& text);
  void SetMessageText(unsigned id);
  CWnd* GetMessageBar() const;
  // The resting text: what the status bar shows while no menu item or tool
  // bar button has its prompt up, and what it returns to when the prompt
  // ends (until one is set, the text the prompt covered comes back). A text
  // set while a menu is open waits for the menu to close.
  void SetRestingMessage(const QString& text);
  QString RestingMessage(const QString& otherwise) const;

  // --- control bars and docking
  void EnableDocking(uint32_t dockStyle);
  // dockBarId: AFX_IDW_DOCKBAR_TOP, _BOTTOM, _LEFT, _RIGHT, or 0 for the
  // first side the bar may dock on. rect (screen coordinates) chooses the
  // row and the place in it.
  void DockControlBar(CControlBar* bar, unsigned dockBarId = 0, const CRect* rect = nullptr);
  void FloatControlBar(CControlBar* bar, CPoint point, uint32_t style = CBRS_ALIGN_TOP);
  void ShowControlBar(CControlBar* bar, bool show, bool delay);
  CControlBar* GetControlBar(unsigned id) const;
  uint32_t GetDockingStyle() const { return m_dwDockStyle; }

  // --- menus
  CMenu* GetMenu() const;
  bool SetMenu(CMenu* menu);
  void DrawMenuBar();
  QMenuBar* GetMenuBarWidget() const { return m_menuBar; }
  CMenu* m_pMenuDefault = nullptr;  // loaded with the frame; owned
  virtual HACCEL GetDefaultAccelerator();

  // --- overrides
  bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;
  void OnClose() override;
  void OnSize(unsigned type, int cx, int cy) override;
  int OnCreate(CREATESTRUCT* cs) override;
  void OnDestroy() override;
  void OnInitMenuPopup(CMenu* popup, unsigned index, bool sysMenu) override;
  void OnMenuSelect(unsigned itemId, unsigned flags, CMenu* menu) override;
  void OnEnterMenuLoop(bool isTrackPopupMenu) override;
  void OnExitMenuLoop(bool isTrackPopupMenu) override;
  void OnIdleUpdateCmdUI() override;
  void OnDropFiles(const QStringList& paths) override;
  void PostNcDestroy() override;

  // The dock rows the layout keeps (layer use).
  struct DockedBar {
    CControlBar* bar;
    int row;
    int offset;  // requested position along the row
  };
  std::vector<DockedBar>& DockRows(int side) { return m_dock[side]; }
  void RemoveFromDock(CControlBar* bar);

 protected:
  // The frame's widget; the client container and the menu bar are made here.
  virtual QWidget* CreateFrameWidget(CREATESTRUCT& cs);
  void UpdateMenuOwner();

  CView* m_pViewActive = nullptr;
  QString m_strTitle;
  bool m_bTitlePending = false;
  uint32_t m_dwDockStyle = 0;
  std::vector<DockedBar> m_dock[4];  // top, bottom, left, right
  QPointer<QWidget> m_client;        // the client area: bars and pane
  QPointer<QMenuBar> m_menuBar;
  QPointer<QMenu> m_shownMenu;
  QString m_savedMessage;  // the status text before a menu loop
  bool m_inMenuLoop = false;
  QString m_restingMessage;
  bool m_hasRestingMessage = false;
  bool m_inLayout = false;
};

// The frame of a floating bar.
class CMiniFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMiniFrameWnd)

 public:
  CMiniFrameWnd();
  bool CreateFor(CFrameWnd* dockingFrame, CControlBar* bar);
  CControlBar* GetBar() const { return m_pBar; }
  void ForgetBar() { m_pBar = nullptr; }
  CFrameWnd* GetDockingSite() const { return m_pDockSite; }
  void RecalcLayout(bool notify = true) override;
  void OnClose() override;
  void OnSize(unsigned type, int cx, int cy) override;
  bool OnWidgetEvent(QEvent* event) override;
  void OnDestroy() override;

 protected:
  QWidget* CreateFrameWidget(CREATESTRUCT& cs) override;

 private:
  CControlBar* m_pBar = nullptr;
  CFrameWnd* m_pDockSite = nullptr;
  bool m_inResize = false;
  QSize m_applied;  // the size the layer gave the frame last
};

enum : uint32_t { MFS_4THICKFRAME = 0x0004, MFS_THICKFRAME = 0x0008 };

// How MDITile lays the windows out: side by side, or one above the other.
enum : int { MDITILE_VERTICAL = 0, MDITILE_HORIZONTAL = 1 };

// The MDI frame places its document windows inside the visible area: a new
// window without a size of its own takes the first free place of a cascade
// (a caption's height further down and right each time, back at the
// top-left before a window would leave the area, every window of one size
// that fits); Cascade puts the windows, bottom-most first, on those places;
// Tile shares the area among them without overlap, the active one first.
// Minimised windows stay where they are; a maximised one is restored.
class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNAMIC(CMDIFrameWnd)

 public:
  CMDIFrameWnd();
  QMdiArea* m_hWndMDIClient = nullptr;

  CMDIChildWnd* MDIGetActive(bool* maximized = nullptr) const;
  void MDIActivate(CWnd* child);
  void MDINext();
  void MDIPrev();
  void MDICascade();
  void MDITile(int type = MDITILE_VERTICAL);
  void MDIMaximize(CWnd* child);
  void MDIRestore(CWnd* child);
  // The children in creation order.
  std::vector<CMDIChildWnd*> MDIChildren() const;
  // The visible part of the MDI area, in the coordinates the windows are
  // placed in (its top-left is 0, 0). A frame not shown yet is laid out
  // first.
  QRect MDIClientRect();
  // The n-th place of the cascade (n from 0; it wraps).
  QRect MDICascadeRect(int n);
  // The place of a new window: the first place of the cascade that no
  // window stands on.
  QRect MDINextChildRect();

  // Window > Cascade, Tile Horizontally, Tile Vertically.
  bool OnMDIWindowCmd(unsigned id);
  void OnUpdateMDIWindowCmd(CCmdUI* cmdUI);

  CFrameWnd* GetActiveFrame() override;
  bool OnCreateClient(CREATESTRUCT* cs, CCreateContext* context) override;
  bool OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  bool OnCommand(WPARAM wParam, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;
  void OnUpdateFrameTitle(bool addToTitle) override;
  void OnIdleUpdateCmdUI() override;

  // The child frame went (layer use).
  void ChildGone(CMDIChildWnd* child);
  // The menu bar while the child is active (its document's, else the
  // template's, else the frame's own).
  void UpdateFrameMenu(CMDIChildWnd* active);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void SetActiveChild(CMDIChildWnd* child);
  // Where Cascade and Tile put the windows: the whole of the area.
  QRect MDIArrangeRect();
  QPointer<QWidget> m_activeChild;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)

 public:
  CMDIChildWnd();
  CMenu* m_pMenuShared = nullptr;  // the template's menu for this kind of frame (not owned)
  HACCEL m_hAccelShared = nullptr;

  bool LoadFrame(unsigned idResource, uint32_t style = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* parent = nullptr, CCreateContext* context = nullptr) override;
  CMDIFrameWnd* GetMDIFrame() const;
  void MDIActivate();
  void MDIDestroy() { DestroyWindow(); }
  void MDIMaximize();
  void MDIRestore();
  QWidget* GetClientWidget() const override;
  // Client size to frame size (the sub-window's borders and title).
  virtual void CalcWindowRect(CRect* rect, unsigned adjustType = 0);
  void ActivateFrame(int cmdShow = -1) override;
  virtual void OnMDIActivate(bool activate, CWnd* activateWnd, CWnd* deactivateWnd);
  void OnUpdateFrameTitle(bool addToTitle) override;
  void OnSysCommand(unsigned id, LPARAM lParam) override;
  bool PreTranslateMessage(MSG* msg) override;
  void OnDestroy() override;
  HACCEL GetDefaultAccelerator() override;

 protected:
  QWidget* CreateFrameWidget(CREATESTRUCT& cs) override;
  void LayOutHidden() const;
  QPointer<QWidget> m_inner;
};

}  // namespace fw
