// Windows: CWnd and its bridge to Qt widgets.
//
// A CWnd is the program's C++ object for a window; its widget (m_hWnd) is a
// Qt widget. The two are separate objects as under the framework: the widget
// can go (DestroyWindow, or its parent going) while the CWnd lives on, and a
// CWnd may delete itself once its widget is gone (PostNcDestroy). Widgets
// that the layer creates for a CWnd are WndWidget<QtClass>, a bridge that
// turns Qt events into the CWnd's virtual handlers, normalised once:
//
//   - mouse buttons arrive as down, up, double-click, up, with MK_* flags,
//     points in client coordinates and moves only when the position changed;
//   - a key press arrives as OnKeyDown or OnSysKeyDown with the virtual key,
//     then OnChar or OnSysChar with the computed character (input.h);
//   - the close box arrives as OnSysCommand(SC_CLOSE), whose default closes
//     through OnClose; the window is never closed behind the program's back;
//   - a handler's default behaviour (Default()) is the Qt widget's own.
//
// Before the bridge sees input, the application's filter has run the
// PreTranslateMessage chain (app.h); a message it handled never arrives.
//
// Destroying is synchronous for the CWnds (OnDestroy, children, then
// PostNcDestroy); the widget itself is deleted at once unless it or one of
// its children is still inside an event, in which case it is hidden and
// deleted later.
#pragma once

#include "shell/framework/cmdtarget.h"

#include <QCursor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>

class QKeyEvent;
class QTimer;

namespace fw {

class CDC;
class CFrameWnd;
class CMenu;
class CScrollBar;

// ---------------------------------------------------------------------------
// Records of the framework's handler signatures.

struct CREATESTRUCT {
  uint32_t style = 0;
  uint32_t dwExStyle = 0;
  int32_t x = 0, y = 0, cx = 0, cy = 0;  // cx or cy 0: the class's default size
  CWnd* pParent = nullptr;
  unsigned id = 0;
  QString lpszClass;
  QString lpszName;
  void* lpCreateParams = nullptr;  // a frame's CCreateContext
};

// One message on its way through PreTranslateMessage. hwnd is the nearest
// CWnd of the target widget (null for a thread message), widget the Qt
// widget the input was going to.
struct MSG {
  CWnd* hwnd = nullptr;
  QWidget* widget = nullptr;
  unsigned message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  CPoint pt;  // screen coordinates of the pointer
};

enum : unsigned {
  SWP_NOSIZE = 0x0001,
  SWP_NOMOVE = 0x0002,
  SWP_NOZORDER = 0x0004,
  SWP_NOREDRAW = 0x0008,
  SWP_NOACTIVATE = 0x0010,
  SWP_SHOWWINDOW = 0x0040,
  SWP_HIDEWINDOW = 0x0080,
};

struct WINDOWPOS {
  int32_t x = 0, y = 0, cx = 0, cy = 0;
  unsigned flags = 0;
};

// Scroll bars.
enum : unsigned {
  SIF_RANGE = 0x01,
  SIF_PAGE = 0x02,
  SIF_POS = 0x04,
  SIF_DISABLENOSCROLL = 0x08,
  SIF_TRACKPOS = 0x10,
  SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};
enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2 };
enum : unsigned {
  SB_LINEUP = 0,
  SB_LINELEFT = 0,
  SB_LINEDOWN = 1,
  SB_LINERIGHT = 1,
  SB_PAGEUP = 2,
  SB_PAGELEFT = 2,
  SB_PAGEDOWN = 3,
  SB_PAGERIGHT = 3,
  SB_THUMBPOSITION = 4,
  SB_THUMBTRACK = 5,
  SB_TOP = 6,
  SB_LEFT = 6,
  SB_BOTTOM = 7,
  SB_RIGHT = 7,
  SB_ENDSCROLL = 8,
};

struct SCROLLINFO {
  unsigned fMask = 0;
  int32_t nMin = 0;
  int32_t nMax = 0;
  uint32_t nPage = 0;
  int32_t nPos = 0;
  int32_t nTrackPos = 0;
};

// Applies a SetScrollInfo request to the stored state with the clamp of the
// framework's scroll bars: the page within 0..nMax - nMin + 1 and the
// position within nMin..nMax - max(nPage - 1, 0). A range with nMax below
// nMin becomes nMin..nMin. The result is the new position.
int32_t ApplyScrollInfo(SCROLLINFO& state, const SCROLLINFO& request);

// Owner-drawn items.
enum : unsigned { ODT_MENU = 1, ODT_BUTTON = 4, ODT_TAB = 101 };
enum : unsigned { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : unsigned {
  ODS_SELECTED = 0x0001,
  ODS_GRAYED = 0x0002,
  ODS_DISABLED = 0x0004,
  ODS_CHECKED = 0x0008,
  ODS_FOCUS = 0x0010,
};

struct DRAWITEMSTRUCT {
  unsigned CtlType = 0;
  unsigned CtlID = 0;
  unsigned itemID = 0;
  unsigned itemAction = ODA_DRAWENTIRE;
  unsigned itemState = 0;
  QWidget* hwndItem = nullptr;
  CDC* pDC = nullptr;
  CRect rcItem;
  uintptr_t itemData = 0;
};

struct MEASUREITEMSTRUCT {
  unsigned CtlType = 0;
  unsigned CtlID = 0;
  unsigned itemID = 0;
  unsigned itemWidth = 0;
  unsigned itemHeight = 0;
  uintptr_t itemData = 0;
};

enum : unsigned { WA_INACTIVE = 0, WA_ACTIVE = 1, WA_CLICKACTIVE = 2 };

// System metrics the program asks for.
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXVSCROLL = 2,
  SM_CYHSCROLL = 3,
  SM_CXBORDER = 5,
  SM_CYBORDER = 6,
  SM_SWAPBUTTON = 23,
  SM_CXDOUBLECLK = 36,
  SM_CYDOUBLECLK = 37,
};
int GetSystemMetrics(int index);

// The plain beep of the desktop, whatever the type.
void MessageBeep(unsigned type);

// ---------------------------------------------------------------------------

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd();
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  QWidget* m_hWnd = nullptr;
  QWidget* GetSafeHwnd() const { return m_hWnd; }

  // The CWnd attached to exactly this widget, or null.
  static CWnd* FromHandle(const QWidget* widget);
  // The nearest CWnd at or above the widget (walking parents across windows).
  static CWnd* FromWidget(const QWidget* widget);

  // Binds a widget made elsewhere (not a bridge: it gets no handlers).
  void Attach(QWidget* widget);
  QWidget* Detach();

  // --- creation and destruction
  virtual bool PreCreateWindow(CREATESTRUCT& cs);
  // A plain child window (a bridge over QWidget); with WS_POPUP a frameless
  // window of its own, owned by parent.
  bool Create(const QString& className, const QString& windowName, uint32_t style,
              const CRect& rect, CWnd* parent, unsigned id);
  bool DestroyWindow();
  virtual void PostNcDestroy() {}
  bool IsWindow() const { return m_hWnd != nullptr; }

  // --- identity and family
  unsigned GetDlgCtrlID() const { return m_nID; }
  void SetDlgCtrlID(unsigned id) { m_nID = id; }
  uint32_t GetStyle() const { return m_dwStyle; }
  bool ModifyStyle(uint32_t remove, uint32_t add);
  CWnd* GetParent() const;
  CWnd* GetOwner() const { return m_pOwner ? m_pOwner : GetParent(); }
  void SetOwner(CWnd* owner) { m_pOwner = owner; }
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetTopLevelParent() const;
  // A child window (at any depth) with the id; direct children first.
  CWnd* GetDlgItem(unsigned id) const;
  CWnd* GetDescendantWindow(unsigned id, bool onlyPermanent = true) const;
  bool IsChild(const CWnd* other) const;
  virtual bool IsFrameWnd() const { return false; }
  // Children in creation order, at any depth, with attached CWnds.
  void ForEachDescendant(const std::function<void(CWnd*)>& visit) const;

  // --- geometry (client coordinates start at the client area's top left)
  virtual QWidget* GetClientWidget() const { return m_hWnd; }
  void GetClientRect(CRect* rect) const;
  void GetWindowRect(CRect* rect) const;  // screen coordinates
  void ClientToScreen(CPoint* point) const;
  void ClientToScreen(CRect* rect) const;
  void ScreenToClient(CPoint* point) const;
  void ScreenToClient(CRect* rect) const;
  void MoveWindow(int x, int y, int cx, int cy, bool repaint = true);
  void MoveWindow(const CRect& rect, bool repaint = true) {
    MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
  }
  bool SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, unsigned flags);
  bool ShowWindow(int cmdShow);  // the previous visibility
  bool IsWindowVisible() const;
  bool IsIconic() const;
  bool IsZoomed() const;
  // Top-level windows keep their look and only stop taking input (as a
  // window disabled under a modal dialog); child windows are greyed.
  bool EnableWindow(bool enable = true);  // whether it was disabled before
  bool IsWindowEnabled() const;
  virtual void SetWindowText(const QString& text);
  virtual QString GetWindowText() const;
  void SetRedraw(bool redraw = true);
  void Invalidate(bool erase = true);
  void InvalidateRect(const CRect* rect, bool erase = true);
  void ValidateRect(const CRect* rect);
  // The area invalidated and not painted yet; false when there is none.
  bool GetUpdateRect(CRect* rect) const;
  // Files dropped on the window arrive as OnDropFiles.
  void DragAcceptFiles(bool accept = true);
  void UpdateWindow();
  void BringWindowToTop();
  void SetForegroundWindow();
  CWnd* SetFocus();  // the window that had the focus
  static CWnd* GetFocus();
  static CWnd* GetActiveWindow();
  static CWnd* GetForegroundWindow();
  static CWnd* WindowFromPoint(CPoint screen);
  CWnd* SetCapture();  // the previous capture
  static bool ReleaseCapture();
  // The explicit capture, or the window that holds the pointer since a
  // button went down in it.
  static CWnd* GetCapture();
  // Only a capture that a window asked for with SetCapture.
  static CWnd* GetExplicitCapture();
  void SetWidgetCursor(const QCursor& cursor);

  // --- timers: OnTimer(id) every elapse ms until killed
  unsigned SetTimer(unsigned id, unsigned elapseMs);
  bool KillTimer(unsigned id);
  bool IsTimerSet(unsigned id) const;
  // The timer's tick now, as when it runs out, without waiting for it
  // (tests drive hold timers through it); false when no such timer is set.
  bool ExpireTimer(unsigned id);

  // --- scroll bars: the sibling control the window shares (a splitter's),
  // or the window's own state when it has none
  virtual CScrollBar* GetScrollBarCtrl(int bar) const;
  bool SetScrollInfo(int bar, SCROLLINFO* info, bool redraw = true);
  bool GetScrollInfo(int bar, SCROLLINFO* info, unsigned mask = SIF_ALL) const;
  int SetScrollPos(int bar, int pos, bool redraw = true);
  int GetScrollPos(int bar) const;
  void SetScrollRange(int bar, int minPos, int maxPos, bool redraw = true);
  void GetScrollRange(int bar, int* minPos, int* maxPos) const;
  int GetScrollLimit(int bar) const;

  // --- commands and notifications
  // Sends a command to this window now (menu code 0, accelerator 1, or a
  // control notification code).
  // control: the widget of the control a notification comes from.
  bool SendCommand(unsigned id, unsigned code = 0, QWidget* control = nullptr);
  // Queues the command; it arrives after the current event, through the
  // PreTranslateMessage chain, and counts as input for idle processing.
  void PostCommand(unsigned id, unsigned code = 0);
  bool SendNotify(NMHDR* header, LRESULT* result = nullptr);
  virtual bool OnCommand(WPARAM wParam, LPARAM lParam);
  virtual bool OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual bool PreTranslateMessage(MSG* msg);
  // Walks from the message's window up to stop (inclusive), calling each
  // window's PreTranslateMessage; true when one handled it. It stops short
  // of a window that takes no input (a modal dialog's owner).
  static bool WalkPreTranslateTree(CWnd* stop, MSG* msg);

  // --- the framework's handlers; each default does what the widget itself
  // would do (Default())
  virtual int OnCreate(CREATESTRUCT* cs);
  virtual void OnDestroy() {}
  virtual void OnClose();
  virtual void OnSysCommand(unsigned id, LPARAM lParam);
  virtual void OnSize(unsigned type, int cx, int cy);
  virtual void OnPaint();
  virtual bool OnEraseBkgnd(CDC* dc);
  virtual void OnTimer(unsigned id);
  virtual void OnShowWindow(bool show, unsigned status);
  virtual void OnWindowPosChanged(WINDOWPOS* pos);
  virtual void OnActivate(unsigned state, CWnd* other, bool minimized);
  virtual void OnActivateApp(bool active, unsigned threadId);
  virtual void OnSetFocus(CWnd* oldWnd);
  virtual void OnKillFocus(CWnd* newWnd);
  virtual bool OnSetCursor(CWnd* wnd, unsigned hitTest, unsigned message);
  virtual void OnLButtonDown(unsigned flags, CPoint point);
  virtual void OnLButtonUp(unsigned flags, CPoint point);
  virtual void OnLButtonDblClk(unsigned flags, CPoint point);
  virtual void OnRButtonDown(unsigned flags, CPoint point);
  virtual void OnRButtonUp(unsigned flags, CPoint point);
  virtual void OnRButtonDblClk(unsigned flags, CPoint point);
  virtual void OnMButtonDown(unsigned flags, CPoint point);
  virtual void OnMButtonUp(unsigned flags, CPoint point);
  virtual void OnMButtonDblClk(unsigned flags, CPoint point);
  virtual void OnMouseMove(unsigned flags, CPoint point);
  // point in screen coordinates; false passes the wheel on to the parent.
  virtual bool OnMouseWheel(unsigned flags, short delta, CPoint point);
  virtual void OnKeyDown(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnKeyUp(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnSysKeyDown(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnSysKeyUp(unsigned vk, unsigned repeat, unsigned flags);
  virtual void OnChar(unsigned ch, unsigned repeat, unsigned flags);
  virtual void OnSysChar(unsigned ch, unsigned repeat, unsigned flags);
  virtual void OnHScroll(unsigned code, unsigned pos, CScrollBar* bar);
  virtual void OnVScroll(unsigned code, unsigned pos, CScrollBar* bar);
  virtual void OnDrawItem(int idCtl, DRAWITEMSTRUCT* dis);
  virtual void OnMeasureItem(int idCtl, MEASUREITEMSTRUCT* mis);
  virtual void OnInitMenu(CMenu* menu);
  virtual void OnInitMenuPopup(CMenu* popup, unsigned index, bool sysMenu);
  virtual void OnMenuSelect(unsigned itemId, unsigned flags, CMenu* menu);
  virtual void OnEnterMenuLoop(bool isTrackPopupMenu);
  virtual void OnExitMenuLoop(bool isTrackPopupMenu);
  virtual void OnSettingChange(unsigned flags, const QString& section);
  virtual void OnSysColorChange();
  // Local files dropped on a window that accepts them.
  virtual void OnDropFiles(const QStringList& paths);

  // For layer classes: a Qt event before the handlers see it; true when
  // consumed.
  virtual bool OnWidgetEvent(QEvent* event);
  // Idle-time update of bars (their buttons) and frames (their titles).
  virtual void OnIdleUpdateCmdUI() {}

 protected:
  // The widget's own handling of the event being dispatched (once).
  bool Default();
  // Makes the widget this window's, applies the create structure and runs
  // OnCreate; -1 from OnCreate destroys it again.
  bool FinishCreate(QWidget* widget, CREATESTRUCT& cs);
  // Called once the widget has gone; the CWnd stays.
  virtual void OnWidgetGone() {}

  uint32_t m_dwStyle = 0;
  unsigned m_nID = 0;
  CWnd* m_pOwner = nullptr;

 private:
  friend struct WndAccess;
  void TearDown(bool deleteWidget);

  void DestroyFrom(bool deleteWidget);
  void DeliverTimer(unsigned id);

  std::map<unsigned, QTimer*> m_timers;
  SCROLLINFO m_scroll[2];  // the window's own scroll state (no control)
  QPoint m_lastMove{-1000000, -1000000};
  QRect m_pendingUpdate;  // invalidated since the last paint
  bool m_inputDisabled = false;
  bool m_bErasePending = false;
  bool m_bDestroying = false;
  bool m_bShownReported = false;
  bool m_bAcceptFiles = false;
  QMetaObject::Connection m_destroyedConnection;
};

// The window records in one place for the bridge and the layer's modules.
struct WndAccess {
  static bool& ErasePending(CWnd* w) { return w->m_bErasePending; }
  static bool& InputDisabled(CWnd* w) { return w->m_inputDisabled; }
  static QPoint& LastMove(CWnd* w) { return w->m_lastMove; }
  static QRect& PendingUpdate(CWnd* w) { return w->m_pendingUpdate; }
  static bool& ShownReported(CWnd* w) { return w->m_bShownReported; }
  static bool AcceptsFiles(CWnd* w) { return w->m_bAcceptFiles; }
  static void WidgetGone(CWnd* w) { w->DestroyFrom(false); }
  static bool CallDefault(CWnd* w) { return w->Default(); }
};

// True when the widget or one of its children (across windows) is inside
// an event dispatch, so that it must not be deleted now.
bool IsWidgetBusy(const QWidget* widget);

// Whether the top-level window the widget lies in takes no input
// (EnableWindow(false) on a top-level window).
bool IsInputDisabled(const QWidget* widget);

namespace detail {

// Marks a widget as inside an event for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(QWidget* widget);
  ~BusyScope();
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;
};

// What became of a key press's character before the key reached a window
// of the program: by default the bridge runs it through the
// PreTranslateMessage chain after the key-down; Handled means the chain
// took it already, Translated that it went through and is to be delivered.
enum class CharState { Default, Handled, Translated };
void SetCharState(const QKeyEvent* event, CharState state);
CharState TakeCharState(const QKeyEvent* event);

// The event being dispatched to the window (innermost), or null.
QEvent* CurrentEventOf(const CWnd* wnd);

// The part of a bridge widget that does not depend on its Qt class.
class BridgeBase {
 public:
  CWnd* m_fwWnd = nullptr;
};

// Dispatches one event to the window's handlers; base runs the Qt class's
// own event handling.
bool DispatchEvent(CWnd* wnd, QWidget* widget, QEvent* event,
                   const std::function<bool(QEvent*)>& base);
void BridgeGone(QWidget* widget, CWnd* wnd);

}  // namespace detail

template <class QtBase>
class WndWidget : public QtBase, public detail::BridgeBase {
 public:
  template <class... Args>
  explicit WndWidget(CWnd* wnd, Args&&... args) : QtBase(std::forward<Args>(args)...) {
    m_fwWnd = wnd;
  }
  ~WndWidget() override { detail::BridgeGone(this, m_fwWnd); }

  // The Qt class's own handling, for layer classes that extend it.
  bool BaseEvent(QEvent* e) { return QtBase::event(e); }

 protected:
  bool event(QEvent* e) override {
    if (m_fwWnd == nullptr) return QtBase::event(e);
    return detail::DispatchEvent(m_fwWnd, this, e,
                                 [this](QEvent* ev) { return QtBase::event(ev); });
  }
};

inline detail::BridgeBase* BridgeOf(QWidget* widget) {
  return dynamic_cast<detail::BridgeBase*>(widget);
}

}  // namespace fw
