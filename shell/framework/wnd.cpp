/*
 * Turns the Qt events of a widget into handler calls on the CWnd attached to it, and carries out
 * window operations on that widget. DispatchEvent records the event and Qt's own handling in a
 * frame, then calls the matching handler; Default() finds that frame and runs Qt's handling at
 * most once per event. Attach and Detach keep the widget-to-window table on which the lookups
 * rest. A handler may destroy its window, so dispatch checks that widget and window still belong
 * together before going on. Destruction runs from OnDestroy through the child windows and TearDown
 * to PostNcDestroy.
 */
#include "shell/framework/wnd.h"

#include "shell/framework/app.h"
#include "shell/framework/dc.h"
#include "shell/framework/frame.h"
#include "shell/framework/input.h"
#include "shell/framework/splitter.h"

#include <QApplication>
#include <QDropEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace fw {

IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

// ---------------------------------------------------------------------------
// Module state: the widget-to-window table, the dispatch frames that
// Default() reaches, the busy widgets, the capture.

namespace {

// An entry lives from Attach to Detach. A lookup compares addresses only, so a widget without an
// entry simply gives null.
QHash<const QWidget*, CWnd*>& Table() {
  static QHash<const QWidget*, CWnd*> table;
  return table;
}

// One event under way. The base pointer refers to the function object passed to DispatchEvent, so
// it holds only as long as the frame is on the stack. The two result fields let callBase and
// Default() share a single run of Qt's handling.
struct DispatchFrame {
  CWnd* wnd;
  QEvent* event;
  const std::function<bool(QEvent*)>* base;
  bool baseCalled;
  bool baseResult;
};

std::vector<DispatchFrame>& Frames() {
  static std::vector<DispatchFrame> frames;
  return frames;
}

// The widgets whose events are running, innermost last. A widget deleted within its own event
// leaves a null entry behind; the entry must stay until its BusyScope ends, or the pops would no
// longer match the pushes.
std::vector<QPointer<QWidget>>& Busy() {
  static std::vector<QPointer<QWidget>> busy;
  return busy;
}

// Both pointers are plain, so the CWnd destructor and TearDown clear those that name the window
// going away.
struct Capture {
  CWnd* explicitWnd = nullptr;
  CWnd* implicitWnd = nullptr;  // the window a button went down in
};

Capture& Cap() {
  static Capture capture;
  return capture;
}

// What was decided about the character of one key press before the press itself is dispatched. Key
// and timestamp together identify the press.
struct PendingChar {
  int key = 0;
  quint64 timestamp = 0;
  detail::CharState state = detail::CharState::Default;
};

PendingChar& CharOfKey() {
  static PendingChar pending;
  return pending;
}

// The walk follows parent widgets across window borders, so a widget in a dialog also counts as
// lying below the frame that owns the dialog. A widget counts as its own ancestor.
bool IsSelfOrAncestor(const QWidget* ancestor, const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

// Events carry positions relative to the widget that got them, while handlers expect them relative
// to the client widget. Where the two differ, the point goes through global coordinates.
QPoint ToClient(CWnd* wnd, QWidget* widget, QPoint local) {
  QWidget* client = wnd->GetClientWidget();
  if (client == nullptr || client == widget) return local;
  return client->mapFromGlobal(widget->mapToGlobal(local));
}

}  // namespace

// A widget is busy when an event runs in it or in a widget below it. Deleting it then would pull
// the running widget away from under its own event code, so the destruction code defers the
// deletion.
bool IsWidgetBusy(const QWidget* widget) {
  for (const QPointer<QWidget>& busy : Busy()) {
    if (busy && IsSelfOrAncestor(widget, busy)) return true;
  }
  return false;
}

bool IsInputDisabled(const QWidget* widget) {
  // Only the window the widget lies in counts: a dialog owned by a disabled
  // frame takes its input.
  CWnd* wnd = widget ? CWnd::FromHandle(widget->window()) : nullptr;
  return wnd != nullptr && WndAccess::InputDisabled(wnd);
}

namespace detail {

// Scopes must end in the reverse order of their start, since the destructor removes the last entry
// without looking whose it is.
BusyScope::BusyScope(QWidget* widget) {
  Busy().emplace_back(widget);
}
BusyScope::~BusyScope() {
  Busy().pop_back();
}

void SetCharState(const QKeyEvent* event, CharState state) {
  CharOfKey() = {event->key(), event->timestamp(), state};
}

// Reading clears the record, so a decision serves one press only. A record left by another key or
// another moment does not match and gives Default.
CharState TakeCharState(const QKeyEvent* event) {
  PendingChar& p = CharOfKey();
  const CharState state =
      p.key == event->key() && p.timestamp == event->timestamp() ? p.state : CharState::Default;
  p = PendingChar();
  return state;
}

// Searches from the innermost frame outwards, because events can nest and a window may have
// several under way; the latest one is meant.
QEvent* CurrentEventOf(const CWnd* wnd) {
  auto& frames = Frames();
  for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
    if (it->wnd == wnd) return it->event;
  }
  return nullptr;
}

// The comparison leaves a window alone that has been detached, or attached to another widget, in
// the meantime.
void BridgeGone(QWidget* widget, CWnd* wnd) {
  if (wnd != nullptr && wnd->m_hWnd == widget) WndAccess::WidgetGone(wnd);
}

namespace {

// Keeps the recorded input state in step with the event before any handler asks for it. A key
// event brings only modifiers; mouse and wheel events also bring the buttons and the cursor's
// global position.
void NoteInput(QEvent* e) {
  if (auto* in = dynamic_cast<QInputEvent*>(e)) InputState::NoteModifiers(in->modifiers());
  if (auto* me = dynamic_cast<QSinglePointEvent*>(e)) {
    InputState::NoteButtons(me->buttons());
    InputState::NoteCursor(CPoint(me->globalPosition().toPoint()));
  }
}

// Two things can happen inside a handler: the widget is deleted, which empties the guarded
// pointer, or the window is torn down while the widget waits for deferred deletion, which removes
// the table entry. Both must be ruled out before the window is used again; here its address is
// only compared.
bool Alive(QPointer<QWidget>& widget, CWnd* wnd) {
  return widget && CWnd::FromHandle(widget) == wnd;
}

// Picks the handler by event type and button, with the position in client coordinates. Buttons
// other than left, right and middle, and unknown event types, go to Qt's own handling.
bool DispatchMouse(CWnd* wnd, QWidget* widget, QMouseEvent* me) {
  QPointer<QWidget> guard(widget);
  const QPoint local = ToClient(wnd, widget, me->position().toPoint());
  const CPoint pt(local);
  const unsigned flags = MouseFlagsOf(me->buttons(), me->modifiers());
  const Qt::MouseButton button = me->button();
  auto pick = [button](unsigned left, unsigned right, unsigned middle) {
    return button == Qt::LeftButton ? left : button == Qt::RightButton ? right : middle;
  };
  switch (me->type()) {
    case QEvent::MouseButtonPress: {
      // The press that Qt turns into a double click is left out, so that the
      // sequence is down, up, double-click, up.
      if (me->flags() & Qt::MouseEventCreatedDoubleClick) break;
      if (button != Qt::LeftButton && button != Qt::RightButton && button != Qt::MiddleButton)
        return WndAccess::CallDefault(wnd);
      // Without an explicit capture, the window pressed in counts as the holder of the mouse.
      // GetCapture reports it for as long as a button is down.
      if (Cap().explicitWnd == nullptr) Cap().implicitWnd = wnd;
      const unsigned message = pick(WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN);
      // The cursor handler comes before the button handler and may itself end the window, hence
      // the check that follows.
      wnd->OnSetCursor(wnd, HTCLIENT, message);
      if (!Alive(guard, wnd)) return true;
      if (button == Qt::LeftButton)
        wnd->OnLButtonDown(flags, pt);
      else if (button == Qt::RightButton)
        wnd->OnRButtonDown(flags, pt);
      else
        wnd->OnMButtonDown(flags, pt);
      break;
    }
    case QEvent::MouseButtonRelease:
      // Cleared only when no button is left: with left and right held, releasing the left one
      // keeps the record until the right one goes up too. It happens before the handler, which
      // then no longer finds this window recorded.
      if (me->buttons() == Qt::NoButton && Cap().implicitWnd == wnd) Cap().implicitWnd = nullptr;
      if (button == Qt::LeftButton)
        wnd->OnLButtonUp(flags, pt);
      else if (button == Qt::RightButton)
        wnd->OnRButtonUp(flags, pt);
      else if (button == Qt::MiddleButton)
        wnd->OnMButtonUp(flags, pt);
      else
        return WndAccess::CallDefault(wnd);
      break;
    case QEvent::MouseButtonDblClick:
      if (button == Qt::LeftButton)
        wnd->OnLButtonDblClk(flags, pt);
      else if (button == Qt::RightButton)
        wnd->OnRButtonDblClk(flags, pt);
      else if (button == Qt::MiddleButton)
        wnd->OnMButtonDblClk(flags, pt);
      else
        return WndAccess::CallDefault(wnd);
      break;
    case QEvent::MouseMove: {
      // A move to the same client position as the last one is dropped, so handlers see OnMouseMove
      // only for a real change. The last position is kept per window.
      QPoint& last = WndAccess::LastMove(wnd);
      if (local == last) break;
      last = local;
      wnd->OnSetCursor(wnd, HTCLIENT, WM_MOUSEMOVE);
      if (!Alive(guard, wnd)) return true;
      wnd->OnMouseMove(flags, pt);
      break;
    }
    default:
      return WndAccess::CallDefault(wnd);
  }
  // Mouse messages go to one window only; they never travel to the parent.
  me->accept();
  return true;
}

// One Qt key press can become two calls, first the key-down and then the character; a release
// gives only a key-up. The system variants are chosen separately for the key and for its
// character.
bool DispatchKey(CWnd* wnd, QWidget* widget, QKeyEvent* ke) {
  QPointer<QWidget> guard(widget);
  const KeyTranslation t = TranslateKey(ke->key(), ke->modifiers());
  const bool release = ke->type() == QEvent::KeyRelease;
  const unsigned flags = KeyFlagsOf(ke->modifiers(), ke->isAutoRepeat(), release);
  const unsigned repeat = 1;
  if (release) {
    if (t.vk != 0) {
      if (t.sysKey)
        wnd->OnSysKeyUp(t.vk, repeat, flags);
      else
        wnd->OnKeyUp(t.vk, repeat, flags);
    } else {
      WndAccess::CallDefault(wnd);
    }
  } else {
    // Taken for every press, even one without a character, so that no old decision lingers.
    const CharState charState = TakeCharState(ke);
    if (t.vk != 0) {
      if (t.sysKey)
        wnd->OnSysKeyDown(t.vk, repeat, flags);
      else
        wnd->OnKeyDown(t.vk, repeat, flags);
    }
    // The key-down handler may have destroyed the window, and a character marked as handled must
    // not arrive twice. Only the Default state still goes through the application's message
    // filters; other states that reach this point go straight to the character handler.
    if (t.ch >= 0 && charState != CharState::Handled && Alive(guard, wnd)) {
      // The character, as the framework's loop posts it, through the filters.
      bool handled = false;
      if (charState == CharState::Default) {
        if (CWinApp* app = AfxGetApp()) {
          MSG msg;
          msg.hwnd = wnd;
          msg.widget = widget;
          msg.message = t.sysChar ? WM_SYSCHAR : WM_CHAR;
          msg.wParam = static_cast<WPARAM>(t.ch);
          // The repeat count of 1 sits in the low word and the key flags above it: flags of 0x2000
          // give 0x20000001.
          msg.lParam = static_cast<LPARAM>(1u | (flags << 16));
          GetCursorPos(&msg.pt);
          handled = app->PreTranslateMessage(&msg);
        }
      }
      if (!handled && Alive(guard, wnd)) {
        if (t.sysChar)
          wnd->OnSysChar(static_cast<unsigned>(t.ch), repeat, flags);
        else
          wnd->OnChar(static_cast<unsigned>(t.ch), repeat, flags);
      }
    }
    // A key with neither a key code nor a character has no handler to go to, so Qt's own handling
    // gets it.
    if (t.vk == 0 && t.ch < 0 && Alive(guard, wnd)) WndAccess::CallDefault(wnd);
  }
  // Acceptance keeps Qt from passing the key on to the parent widget, and it must come after any
  // default handling, which may have ignored the event.
  ke->accept();
  return true;
}

// For a top-level window the figures are those of the frame on the screen; for a child they are
// relative to the parent widget.
WINDOWPOS PosOf(QWidget* widget, unsigned flags) {
  WINDOWPOS pos;
  const QRect g = widget->isWindow() ? widget->frameGeometry() : widget->geometry();
  pos.x = g.x();
  pos.y = g.y();
  pos.cx = g.width();
  pos.cy = g.height();
  pos.flags = flags;
  return pos;
}

}  // namespace

// The local files a drag carries.
static QStringList LocalFiles(const QDropEvent* e) {
  QStringList paths;
  if (e->mimeData() == nullptr) return paths;
  for (const QUrl& url : e->mimeData()->urls()) {
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  return paths;
}

// Central switch from Qt events to handlers. The base argument is the widget's own Qt handling:
// some events run it first, others leave it to the handler, which reaches it through Default().
// The result tells whether the event was dealt with.
bool DispatchEvent(CWnd* wnd, QWidget* widget, QEvent* e,
                   const std::function<bool(QEvent*)>& base) {
  BusyScope busy(widget);
  Frames().push_back({wnd, e, &base, false, false});
  const size_t frameIndex = Frames().size() - 1;
  // Removes the frame on every way out, of which there are many below.
  struct Pop {
    ~Pop() { Frames().pop_back(); }
  } pop;
  QPointer<QWidget> guard(widget);
  // Nested events may grow the frame stack: the frame is found by index.
  auto callBase = [&]() {
    if (!Frames()[frameIndex].baseCalled) {
      // Set before the call, so that a Default() reached from inside Qt's handling does not start
      // it a second time.
      Frames()[frameIndex].baseCalled = true;
      const bool result = base(e);
      Frames()[frameIndex].baseResult = result;
    }
    return Frames()[frameIndex].baseResult;
  };

  // The window sees the raw event first. When it claims the event, neither a handler nor Qt's
  // handling runs.
  if (wnd->OnWidgetEvent(e)) return true;
  if (!Alive(guard, wnd)) return true;

  switch (e->type()) {
    case QEvent::Paint:
      // The record is emptied before the handler runs, so areas invalidated during painting are
      // kept for the next paint instead of being wiped afterwards.
      WndAccess::PendingUpdate(wnd) = QRect();
      wnd->OnPaint();
      return true;
    case QEvent::Resize: {
      // Qt's handling goes first so that the handlers meet the finished geometry. The client size
      // is read only after OnWindowPosChanged, which may have changed it, and OnSize then gets the
      // latest figures.
      callBase();
      const QWidget* client = wnd->GetClientWidget();
      const unsigned type = widget->isMinimized()   ? SIZE_MINIMIZED
                            : widget->isMaximized() ? SIZE_MAXIMIZED
                                                    : SIZE_RESTORED;
      WINDOWPOS pos = PosOf(widget, SWP_NOMOVE | SWP_NOZORDER);
      wnd->OnWindowPosChanged(&pos);
      if (!Alive(guard, wnd)) return true;
      const QSize size = client ? client->size() : widget->size();
      wnd->OnSize(type, size.width(), size.height());
      return true;
    }
    case QEvent::Move: {
      callBase();
      WINDOWPOS pos = PosOf(widget, SWP_NOSIZE | SWP_NOZORDER);
      wnd->OnWindowPosChanged(&pos);
      return true;
    }
    case QEvent::Show:
      callBase();
      // The flag stays set while the window is hidden merely along with its parent. When the
      // parent comes back, the repeated Show event is therefore not reported as a new showing.
      if (!WndAccess::ShownReported(wnd)) {
        WndAccess::ShownReported(wnd) = true;
        wnd->OnShowWindow(true, 0);
        if (!Alive(guard, wnd)) return true;
        WINDOWPOS pos = PosOf(widget, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        wnd->OnWindowPosChanged(&pos);
      }
      return true;
    case QEvent::Hide:
      callBase();
      // Only a window hidden itself, not one hidden with its parent.
      if (widget->isHidden() && WndAccess::ShownReported(wnd)) {
        WndAccess::ShownReported(wnd) = false;
        wnd->OnShowWindow(false, 0);
        if (!Alive(guard, wnd)) return true;
        WINDOWPOS pos = PosOf(widget, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        wnd->OnWindowPosChanged(&pos);
      }
      return true;
    case QEvent::Close:
      // The program decides: the close box is the system Close command.
      e->ignore();
      // By default this leads through OnClose to DestroyWindow. The widget is still inside its
      // close event there, so it is hidden and deleted later.
      wnd->OnSysCommand(SC_CLOSE, 0);
      return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
      callBase();
      // Qt passes activation events on to the child widgets too; only the top-level one may report
      // them, or children would be told as well.
      if (widget->isWindow()) {
        wnd->OnActivate(e->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, nullptr,
                        widget->isMinimized());
      }
      return true;
    case QEvent::FocusIn:
      callBase();
      // The window that loses or gains the focus in exchange is not passed on, so handlers must
      // cope with null here and in OnKillFocus.
      wnd->OnSetFocus(nullptr);
      return true;
    case QEvent::FocusOut:
      callBase();
      wnd->OnKillFocus(nullptr);
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
      NoteInput(e);
      return DispatchMouse(wnd, widget, static_cast<QMouseEvent*>(e));
    case QEvent::Wheel: {
      NoteInput(e);
      auto* we = static_cast<QWheelEvent*>(e);
      const int dy = we->angleDelta().y();
      // A purely horizontal turn has no counterpart among the handlers and stays with Qt.
      if (dy == 0) return callBase();
      const unsigned flags = MouseFlagsOf(we->buttons(), we->modifiers());
      const CPoint at(we->globalPosition().toPoint());
      // One notch of a common wheel is 120 in Qt's units, positive away from the user, the same as
      // the framework's. The point is in screen coordinates, unlike that of the other mouse
      // handlers.
      bool handled = wnd->OnMouseWheel(flags, static_cast<short>(dy), at);
      // An unused wheel goes up the parents as far as the top-level window,
      // until one uses it.
      for (CWnd* up = Alive(guard, wnd) ? wnd : nullptr; !handled && up != nullptr;) {
        if (up->m_hWnd == nullptr || up->m_hWnd->isWindow()) break;
        up = up->GetParent();
        if (up != nullptr) handled = up->OnMouseWheel(flags, static_cast<short>(dy), at);
      }
      // The climb through the parents has been done above; left ignored, the event would be sent
      // up a second time by Qt.
      we->accept();
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      NoteInput(e);
      return DispatchKey(wnd, widget, static_cast<QKeyEvent*>(e));
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* de = static_cast<QDropEvent*>(e);
      // A drag is welcomed only if the window takes files and at least one local file is in it.
      // Otherwise Qt's handling answers.
      if (!WndAccess::AcceptsFiles(wnd) || LocalFiles(de).isEmpty()) return callBase();
      de->acceptProposedAction();
      return true;
    }
    case QEvent::Drop: {
      auto* de = static_cast<QDropEvent*>(e);
      if (!WndAccess::AcceptsFiles(wnd)) return callBase();
      const QStringList paths = LocalFiles(de);
      de->acceptProposedAction();
      // Links that are no local files were left out, so the list can be empty; the handler is then
      // not called.
      if (!paths.isEmpty()) wnd->OnDropFiles(paths);
      return true;
    }
    case QEvent::PaletteChange:
    case QEvent::ApplicationPaletteChange:
      callBase();
      wnd->OnSysColorChange();
      return true;
    case QEvent::FontChange:
    case QEvent::ApplicationFontChange:
      callBase();
      wnd->OnSettingChange(0, QString());
      return true;
    default:
      return callBase();
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------

int32_t ApplyScrollInfo(SCROLLINFO& state, const SCROLLINFO& request) {
  // Page and position are checked against the new range, so the range has to be taken over first.
  // A maximum below the minimum is raised to it: 5 to 2 becomes 5 to 5, a range with one position.
  if (request.fMask & SIF_RANGE) {
    state.nMin = request.nMin;
    state.nMax = std::max(request.nMin, request.nMax);
  }
  if (request.fMask & SIF_PAGE) state.nPage = request.nPage;
  if (request.fMask & SIF_POS) state.nPos = request.nPos;
  // Computed in 64 bits, because a range over the whole int span would overflow 32. With 0 to 99
  // the range is 100, and a page of 150 is cut to 100.
  const int64_t range = int64_t(state.nMax) - state.nMin + 1;
  if (int64_t(state.nPage) > range) state.nPage = static_cast<uint32_t>(range);
  // The last position still shows a full page: with 0 to 99 and a page of 20 the limit is 99 - 19
  // = 80, so a request for 95 ends at 80. A page of 0 takes nothing off and allows 99.
  const int64_t limit = int64_t(state.nMax) - std::max<int64_t>(int64_t(state.nPage) - 1, 0);
  if (state.nPos < state.nMin)
    state.nPos = state.nMin;
  else if (state.nPos > limit)
    state.nPos = static_cast<int32_t>(limit);
  return state.nPos;
}

// Values that Qt can tell come from the style and the primary screen, with fallbacks where there
// is none; the rest are fixed. An unknown index gives 0.
int GetSystemMetrics(int index) {
  QStyle* style = QApplication::style();
  const QScreen* screen = QGuiApplication::primaryScreen();
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
      return style ? style->pixelMetric(QStyle::PM_ScrollBarExtent) : 16;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXSCREEN:
      return screen ? screen->geometry().width() : 0;
    case SM_CYSCREEN:
      return screen ? screen->geometry().height() : 0;
    case SM_SWAPBUTTON:
      return 0;  // Qt reports the primary button as the left one already
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    default:
      return 0;
  }
}

void MessageBeep(unsigned) {
  QApplication::beep();
}

// ---------------------------------------------------------------------------

CWnd::CWnd() = default;

CWnd::~CWnd() {
  if (m_hWnd != nullptr) {
    // The derived parts are gone already: only the widget is left to release.
    for (auto& [id, timer] : m_timers) delete timer;
    m_timers.clear();
    // Detached before deletion, so that the end of the widget does not call back into an object
    // that is half gone.
    QWidget* w = Detach();
    if (w != nullptr) {
      if (IsWidgetBusy(w)) {
        w->hide();
        w->deleteLater();
      } else {
        delete w;
      }
    }
  }
  if (Cap().explicitWnd == this) Cap().explicitWnd = nullptr;
  if (Cap().implicitWnd == this) Cap().implicitWnd = nullptr;
}

// Knows only a widget that has a window of its own; FromWidget also accepts a widget somewhere
// inside one and returns the nearest window around it.
CWnd* CWnd::FromHandle(const QWidget* widget) {
  return widget ? Table().value(widget, nullptr) : nullptr;
}

CWnd* CWnd::FromWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (CWnd* wnd = FromHandle(w)) return wnd;
  }
  return nullptr;
}

void CWnd::Attach(QWidget* widget) {
  m_hWnd = widget;
  Table().insert(widget, this);
  // A widget without a bridge cannot report its end itself, so Qt's destroyed signal does it. The
  // widget is already being deleted then, which is why DestroyFrom must not delete it again.
  if (BridgeOf(widget) == nullptr) {
    m_destroyedConnection = QObject::connect(widget, &QObject::destroyed, [this, widget]() {
      if (m_hWnd == widget) DestroyFrom(false);
    });
  }
}

// Cuts every tie between object and widget: signal, table entry, bridge and handle. The widget
// itself lives on, and the caller has to deal with it.
QWidget* CWnd::Detach() {
  QWidget* w = m_hWnd;
  if (w == nullptr) return nullptr;
  QObject::disconnect(m_destroyedConnection);
  Table().remove(w);
  if (detail::BridgeBase* bridge = BridgeOf(w)) bridge->m_fwWnd = nullptr;
  m_hWnd = nullptr;
  return w;
}

// Called before the widget exists. An override may change the values, and false cancels the
// creation.
bool CWnd::PreCreateWindow(CREATESTRUCT&) {
  return true;
}

// After false the object may be gone, because PostNcDestroy runs on the way out; callers should
// not touch it again unless they know that their class survives this.
bool CWnd::Create(const QString& className, const QString& windowName, uint32_t style,
                  const CRect& rect, CWnd* parent, unsigned id) {
  CREATESTRUCT cs;
  cs.lpszClass = className;
  cs.lpszName = windowName;
  cs.style = style;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
  cs.pParent = parent;
  cs.id = id;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();  // as a window that failed to be made
    return false;
  }
  QWidget* widget = nullptr;
  // A popup becomes a frameless tool window belonging to the parent's widget. A child goes into
  // the parent's client widget, so its coordinates count from the client area.
  if (style & WS_POPUP) {
    widget = new WndWidget<QWidget>(this, parent ? parent->m_hWnd : nullptr,
                                    Qt::Tool | Qt::FramelessWindowHint);
  } else {
    widget = new WndWidget<QWidget>(this, parent ? parent->GetClientWidget() : nullptr);
  }
  return FinishCreate(widget, cs);
}

// Common last part of creation. The window is attached and placed before OnCreate, so that handler
// can already use it, and shown only afterwards, when its content is set up.
bool CWnd::FinishCreate(QWidget* widget, CREATESTRUCT& cs) {
  m_dwStyle = cs.style;
  m_nID = cs.id;
  Attach(widget);
  // Without tracking, Qt reports mouse moves only while a button is held, and OnMouseMove would
  // stay silent for a free pointer.
  if (BridgeOf(widget) != nullptr) widget->setMouseTracking(true);
  if (!cs.lpszName.isEmpty()) widget->setWindowTitle(cs.lpszName);
  // With an empty size neither position nor size is applied, and the widget keeps the geometry Qt
  // gave it.
  if (cs.cx > 0 && cs.cy > 0) {
    if (widget->isWindow()) {
      widget->move(cs.x, cs.y);
      widget->resize(cs.cx, cs.cy);
    } else {
      widget->setGeometry(cs.x, cs.y, cs.cx, cs.cy);
    }
  }
  if (cs.style & WS_DISABLED) EnableWindow(false);
  QPointer<QWidget> guard(widget);
  if (OnCreate(&cs) == -1) {
    DestroyWindow();  // may delete this
    return false;
  }
  // OnCreate may have destroyed the window without returning -1. No member may be used then, since
  // the object may have gone with it.
  if (!guard) return false;
  if (!widget->isWindow()) {
    // A child follows WS_VISIBLE, as its parent's showing would not.
    widget->setVisible((cs.style & WS_VISIBLE) != 0);
  } else if (cs.style & WS_VISIBLE) {
    widget->show();
  }
  return true;
}

// False when there is no widget or when destruction is already under way, so a call from OnDestroy
// does no harm.
bool CWnd::DestroyWindow() {
  if (m_hWnd == nullptr || m_bDestroying) return false;
  DestroyFrom(true);
  return true;
}

// Shared by DestroyWindow, which also has the widget removed, and by the paths on which Qt is
// already deleting it. The flag keeps the sequence from starting again from within its own
// handlers.
void CWnd::DestroyFrom(bool deleteWidget) {
  if (m_bDestroying) return;
  m_bDestroying = true;
  OnDestroy();
  // Child windows go before their parent's widget, as under the framework.
  std::vector<QPointer<QWidget>> children;
  if (m_hWnd != nullptr) {
    // The search covers all depths, but the parent test keeps only the direct child windows, each
    // of which takes care of its own. They are collected first as guarded pointers, because
    // destroying one may delete others.
    for (QWidget* w : m_hWnd->findChildren<QWidget*>()) {
      if (CWnd* child = FromHandle(w); child && child->GetParent() == this)
        children.emplace_back(w);
    }
  }
  for (QPointer<QWidget>& w : children) {
    if (!w) continue;
    if (CWnd* child = FromHandle(w)) child->DestroyWindow();
  }
  TearDown(deleteWidget);
}

void CWnd::TearDown(bool deleteWidget) {
  for (auto& [id, timer] : m_timers) delete timer;
  m_timers.clear();
  // Has to precede Detach: releasing the mouse grab needs the widget handle.
  if (Cap().explicitWnd == this) ReleaseCapture();
  if (Cap().implicitWnd == this) Cap().implicitWnd = nullptr;
  QWidget* w = Detach();
  if (deleteWidget && w != nullptr) {
    if (IsWidgetBusy(w)) {
      // Still inside one of its events: out of sight now, gone later.
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea())
        sub->mdiArea()->removeSubWindow(sub);
      w->hide();
      w->deleteLater();
    } else {
      delete w;
    }
  }
  // Reset before the last hooks, since an object that lives on may get a new widget and must be
  // destroyable again.
  m_bDestroying = false;
  OnWidgetGone();
  // The main window's end is the program's.
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) app->OnMainWindowGone();
  // Nothing may follow this call, as no member can be relied on after it.
  PostNcDestroy();  // may delete this
}

// Changes the recorded style only; the widget is not touched. Removal comes first, so a bit named
// in both arguments ends up set. Returns whether anything changed.
bool CWnd::ModifyStyle(uint32_t remove, uint32_t add) {
  const uint32_t old = m_dwStyle;
  m_dwStyle = (m_dwStyle & ~remove) | add;
  return old != m_dwStyle;
}

// Plain Qt widgets in between, such as a client widget, are skipped: the parent is the nearest
// widget above that has a window of its own.
CWnd* CWnd::GetParent() const {
  if (m_hWnd == nullptr) return nullptr;
  return FromWidget(m_hWnd->parentWidget());
}

CFrameWnd* CWnd::GetParentFrame() const {
  for (CWnd* w = GetParent(); w != nullptr; w = w->GetParent()) {
    if (w->IsFrameWnd()) return static_cast<CFrameWnd*>(w);
  }
  return nullptr;
}

// Climbs from frame to frame until none lies above, starting with the window itself if it is a
// frame. Null when there is no frame at all.
CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* frame =
      IsFrameWnd() ? static_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
  while (frame != nullptr) {
    CFrameWnd* up = frame->GetParentFrame();
    if (up == nullptr) break;
    frame = up;
  }
  return frame;
}

CWnd* CWnd::GetTopLevelParent() const {
  const CWnd* w = this;
  while (CWnd* up = w->GetParent()) w = up;
  return const_cast<CWnd*>(w);
}

// The visitor may destroy windows, so the list is made beforehand and each entry is looked up
// again just before its visit.
void CWnd::ForEachDescendant(const std::function<void(CWnd*)>& visit) const {
  if (m_hWnd == nullptr) return;
  std::vector<QPointer<QWidget>> widgets;
  for (QWidget* w : m_hWnd->findChildren<QWidget*>()) {
    if (FromHandle(w)) widgets.emplace_back(w);
  }
  for (QPointer<QWidget>& w : widgets) {
    if (CWnd* wnd = w ? FromHandle(w) : nullptr) visit(wnd);
  }
}

// Direct children only, although the widget search goes deeper; the parent test makes the
// difference. Among children with the same id the first one found wins.
CWnd* CWnd::GetDlgItem(unsigned id) const {
  if (m_hWnd == nullptr) return nullptr;
  for (QWidget* w : m_hWnd->findChildren<QWidget*>()) {
    CWnd* child = FromHandle(w);
    if (child && child->m_nID == id && child->GetParent() == this) return child;
  }
  return nullptr;
}

CWnd* CWnd::GetDescendantWindow(unsigned id, bool onlyPermanent) const {
  // A direct child goes before deeper windows, and a window of the same id inside that child goes
  // before the child itself. Only when no direct child fits are all depths searched.
  if (CWnd* direct = GetDlgItem(id)) {
    // A child with the same id as its parent comes first (a splitter's pane).
    if (CWnd* inner = direct->GetDescendantWindow(id, onlyPermanent)) return inner;
    return direct;
  }
  if (m_hWnd == nullptr) return nullptr;
  for (QWidget* w : m_hWnd->findChildren<QWidget*>()) {
    CWnd* child = FromHandle(w);
    if (child && child->m_nID == id) return child;
  }
  return nullptr;
}

// A window is not its own child, as the search begins at the other window's parent.
bool CWnd::IsChild(const CWnd* other) const {
  for (CWnd* w = other ? other->GetParent() : nullptr; w != nullptr; w = w->GetParent()) {
    if (w == this) return true;
  }
  return false;
}

void CWnd::GetClientRect(CRect* rect) const {
  const QWidget* client = GetClientWidget();
  *rect = client ? CRect(0, 0, client->width(), client->height()) : CRect();
}

void CWnd::GetWindowRect(CRect* rect) const {
  if (m_hWnd == nullptr) {
    *rect = CRect();
  } else if (m_hWnd->isWindow()) {
    *rect = CRect(m_hWnd->frameGeometry());
  } else {
    *rect = CRect(QRect(m_hWnd->mapToGlobal(QPoint(0, 0)), m_hWnd->size()));
  }
}

void CWnd::ClientToScreen(CPoint* point) const {
  if (const QWidget* client = GetClientWidget())
    *point = CPoint(client->mapToGlobal(point->ToQPoint()));
}

// Only the top left corner is converted and the rectangle shifted by the difference, which keeps
// its size. With the client origin at (100, 50), a corner at (10, 10) becomes (110, 60), a shift
// of (100, 50).
void CWnd::ClientToScreen(CRect* rect) const {
  CPoint tl = rect->TopLeft();
  ClientToScreen(&tl);
  rect->OffsetRect(tl.x - rect->left, tl.y - rect->top);
}

void CWnd::ScreenToClient(CPoint* point) const {
  if (const QWidget* client = GetClientWidget())
    *point = CPoint(client->mapFromGlobal(point->ToQPoint()));
}

void CWnd::ScreenToClient(CRect* rect) const {
  CPoint tl = rect->TopLeft();
  ScreenToClient(&tl);
  rect->OffsetRect(tl.x - rect->left, tl.y - rect->top);
}

void CWnd::MoveWindow(int x, int y, int cx, int cy, bool repaint) {
  if (m_hWnd == nullptr) return;
  if (m_hWnd->isWindow()) {
    // The rectangle is the frame's; the widget's size leaves out its decorations.
    const QSize extra = m_hWnd->frameGeometry().size() - m_hWnd->size();
    m_hWnd->move(x, y);
    // For example, a frame of 400 by 330 around a widget of 400 by 300 leaves 30 for the
    // decorations, so a requested height of 500 makes the widget 470 high. Negative results are
    // held at 0.
    m_hWnd->resize(std::max(0, cx - extra.width()), std::max(0, cy - extra.height()));
  } else {
    m_hWnd->setGeometry(x, y, std::max(0, cx), std::max(0, cy));
  }
  if (repaint) m_hWnd->update();
}

bool CWnd::SetWindowPos(const CWnd*, int x, int y, int cx, int cy, unsigned flags) {
  if (m_hWnd == nullptr) return false;
  CRect r;
  GetWindowRect(&r);
  // A child's rectangle is taken relative to its parent, because MoveWindow expects it so; the
  // screen coordinates fetched above would displace it. Whatever the flags exclude keeps its
  // present value from here.
  if (!m_hWnd->isWindow() && m_hWnd->parentWidget()) {
    r = CRect(m_hWnd->geometry());
  }
  if (!(flags & SWP_NOMOVE)) r.OffsetRect(x - r.left, y - r.top);
  if (!(flags & SWP_NOSIZE)) r.SetRect(r.left, r.top, r.left + cx, r.top + cy);
  if (!(flags & (SWP_NOMOVE)) || !(flags & SWP_NOSIZE)) MoveWindow(r, !(flags & SWP_NOREDRAW));
  if (flags & SWP_SHOWWINDOW) ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  if (!(flags & SWP_NOZORDER)) m_hWnd->raise();
  return true;
}

// Returns whether the window was visible before, not whether the call worked. Only top-level and
// MDI windows can be maximized or minimized; a plain child is shown or hidden instead.
bool CWnd::ShowWindow(int cmdShow) {
  if (m_hWnd == nullptr) return false;
  const bool wasVisible = m_hWnd->isVisible();
  const bool window = m_hWnd->isWindow() || qobject_cast<QMdiSubWindow*>(m_hWnd);
  switch (cmdShow) {
    case SW_HIDE:
      m_hWnd->hide();
      break;
    case SW_SHOWMAXIMIZED:
      window ? m_hWnd->showMaximized() : m_hWnd->show();
      break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      window ? m_hWnd->showMinimized() : m_hWnd->hide();
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      window ? m_hWnd->showNormal() : m_hWnd->show();
      break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA: {
      // The attribute is set for this one showing and then put back, so later calls activate the
      // window as before.
      const bool had = m_hWnd->testAttribute(Qt::WA_ShowWithoutActivating);
      m_hWnd->setAttribute(Qt::WA_ShowWithoutActivating, true);
      m_hWnd->show();
      m_hWnd->setAttribute(Qt::WA_ShowWithoutActivating, had);
      break;
    }
    default:
      m_hWnd->show();
      break;
  }
  return wasVisible;
}

bool CWnd::IsWindowVisible() const {
  return m_hWnd && m_hWnd->isVisible();
}
bool CWnd::IsIconic() const {
  return m_hWnd && m_hWnd->isMinimized();
}
bool CWnd::IsZoomed() const {
  return m_hWnd && m_hWnd->isMaximized();
}

// A top-level window only notes the state and its widget stays enabled for Qt; a child is really
// disabled. As with the framework, the result tells whether the window was disabled before.
bool CWnd::EnableWindow(bool enable) {
  if (m_hWnd == nullptr) return false;
  const bool wasDisabled = !IsWindowEnabled();
  if (m_hWnd->isWindow()) {
    m_inputDisabled = !enable;
  } else {
    m_hWnd->setEnabled(enable);
  }
  return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
  if (m_hWnd == nullptr) return false;
  return m_hWnd->isWindow() ? !m_inputDisabled : m_hWnd->isEnabled();
}

void CWnd::SetWindowText(const QString& text) {
  if (m_hWnd) m_hWnd->setWindowTitle(text);
}

QString CWnd::GetWindowText() const {
  return m_hWnd ? m_hWnd->windowTitle() : QString();
}

void CWnd::SetRedraw(bool redraw) {
  if (m_hWnd) m_hWnd->setUpdatesEnabled(redraw);
}

void CWnd::Invalidate(bool erase) {
  InvalidateRect(nullptr, erase);
}

void CWnd::InvalidateRect(const CRect* rect, bool erase) {
  QWidget* client = GetClientWidget();
  if (client == nullptr) return;
  const QRect r = rect ? rect->ToQRect() : client->rect();
  if (r.isEmpty()) return;
  // The record is the smallest rectangle around all pending areas: 10 by 10 at (0, 0) and 10 by 10
  // at (20, 20) make 30 by 30 at (0, 0). Qt is asked only for the new part.
  m_pendingUpdate = m_pendingUpdate.united(r);
  if (erase) m_bErasePending = true;
  client->update(r);
}

void CWnd::ValidateRect(const CRect* rect) {
  // Qt keeps its own update pending; only the record of it is cleared.
  if (rect == nullptr || rect->ToQRect().contains(m_pendingUpdate)) m_pendingUpdate = QRect();
}

void CWnd::UpdateWindow() {
  QWidget* client = GetClientWidget();
  if (client == nullptr || m_pendingUpdate.isEmpty() || !client->isVisible()) return;
  // A copy, because the paint that runs inside repaint clears the record.
  const QRect r = m_pendingUpdate;
  client->repaint(r);
}

void CWnd::BringWindowToTop() {
  if (m_hWnd) m_hWnd->raise();
}

void CWnd::SetForegroundWindow() {
  if (m_hWnd == nullptr) return;
  QWidget* w = m_hWnd->window();
  w->raise();
  w->activateWindow();
}

CWnd* CWnd::SetFocus() {
  CWnd* previous = GetFocus();
  if (QWidget* client = GetClientWidget()) client->setFocus(Qt::OtherFocusReason);
  return previous;
}

// Null also when the focus is on a plain Qt widget inside a window, since only the widget's own
// entry counts.
CWnd* CWnd::GetFocus() {
  return FromHandle(QApplication::focusWidget());
}

CWnd* CWnd::GetActiveWindow() {
  return FromWidget(QApplication::activeWindow());
}

CWnd* CWnd::GetForegroundWindow() {
  QWidget* active = QApplication::activeWindow();
  return active ? FromWidget(active->window()) : nullptr;
}

bool CWnd::GetUpdateRect(CRect* rect) const {
  if (rect) *rect = CRect(m_pendingUpdate);
  return !m_pendingUpdate.isEmpty();
}

void CWnd::DragAcceptFiles(bool accept) {
  m_bAcceptFiles = accept;
  if (m_hWnd) m_hWnd->setAcceptDrops(accept);
}

CWnd* CWnd::WindowFromPoint(CPoint screen) {
  return FromWidget(QApplication::widgetAt(screen.ToQPoint()));
}

// The former holder's grab is released before the new one starts. The window returned may be one
// that held the mouse merely through a pressed button.
CWnd* CWnd::SetCapture() {
  CWnd* previous = GetCapture();
  if (Cap().explicitWnd && Cap().explicitWnd != this && Cap().explicitWnd->m_hWnd)
    Cap().explicitWnd->m_hWnd->releaseMouse();
  Cap().explicitWnd = this;
  if (m_hWnd) m_hWnd->grabMouse();
  return previous;
}

// Ends the explicit capture only. While a button is still down, GetCapture can go on naming the
// window it went down in.
bool CWnd::ReleaseCapture() {
  CWnd* w = Cap().explicitWnd;
  Cap().explicitWnd = nullptr;
  if (w && w->m_hWnd) w->m_hWnd->releaseMouse();
  return true;
}

CWnd* CWnd::GetCapture() {
  if (Cap().explicitWnd) return Cap().explicitWnd;
  const bool buttonDown = InputState::IsDown(VK_LBUTTON) || InputState::IsDown(VK_RBUTTON) ||
                          InputState::IsDown(VK_MBUTTON);
  return buttonDown ? Cap().implicitWnd : nullptr;
}

CWnd* CWnd::GetExplicitCapture() {
  return Cap().explicitWnd;
}

void CWnd::SetWidgetCursor(const QCursor& cursor) {
  if (QWidget* client = GetClientWidget()) client->setCursor(cursor);
}

unsigned CWnd::SetTimer(unsigned id, unsigned elapseMs) {
  if (m_hWnd == nullptr) return 0;
  // A known id keeps its timer and restarts it with the new interval, so each id has one timer at
  // most. An interval of 0 is raised to 1 ms.
  QTimer*& timer = m_timers[id];
  if (timer == nullptr) {
    timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [this, id]() { DeliverTimer(id); });
  }
  timer->start(static_cast<int>(std::max(1u, elapseMs)));
  return id == 0 ? 1 : id;
}

void CWnd::DeliverTimer(unsigned id) {
  MSG msg;
  msg.hwnd = this;
  msg.widget = m_hWnd;
  msg.message = WM_TIMER;
  msg.wParam = id;
  GetCursorPos(&msg.pt);
  // The tick goes through the message filters first. They may claim it, or destroy the window, and
  // OnTimer may be called only if neither happened.
  QPointer<QWidget> guard(m_hWnd);
  if (detail::PumpQueuedMessage(msg)) return;
  if (guard && FromHandle(guard) == this) OnTimer(id);
}

bool CWnd::IsTimerSet(unsigned id) const {
  return m_timers.count(id) != 0;
}

// Delivers a tick at once by hand. The running timer is not touched and keeps its own rhythm.
bool CWnd::ExpireTimer(unsigned id) {
  if (!IsTimerSet(id)) return false;
  DeliverTimer(id);
  return true;
}

bool CWnd::KillTimer(unsigned id) {
  auto it = m_timers.find(id);
  if (it == m_timers.end()) return false;
  // Not deleted here: the timer may be the one whose tick is running.
  it->second->stop();
  it->second->deleteLater();
  m_timers.erase(it);
  return true;
}

// A class with scroll bar controls returns them here, and the scroll functions below then work on
// those. With null the state is kept in the window itself.
CScrollBar* CWnd::GetScrollBarCtrl(int) const {
  return nullptr;
}

bool CWnd::SetScrollInfo(int bar, SCROLLINFO* info, bool redraw) {
  // The bar number is used as an index below, so anything but the two known values is refused.
  if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return false;
  if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->SetScrollInfo(info, redraw);
  ApplyScrollInfo(m_scroll[bar], *info);
  return true;
}

bool CWnd::GetScrollInfo(int bar, SCROLLINFO* info, unsigned mask) const {
  if (info == nullptr || (bar != SB_HORZ && bar != SB_VERT)) return false;
  if (CScrollBar* ctrl = GetScrollBarCtrl(bar)) return ctrl->GetScrollInfo(info, mask);
  const SCROLLINFO& s = m_scroll[bar];
  info->fMask = mask;
  if (mask & SIF_RANGE) info->nMin = s.nMin, info->nMax = s.nMax;
  if (mask & SIF_PAGE) info->nPage = s.nPage;
  if (mask & SIF_POS) info->nPos = s.nPos;
  // No thumb is dragged in this stored state, so the track position equals the position.
  if (mask & SIF_TRACKPOS) info->nTrackPos = s.nPos;
  return true;
}

// Returns the position from before the call. The new one may differ from the argument, since it is
// clamped to range and page.
int CWnd::SetScrollPos(int bar, int pos, bool redraw) {
  const int previous = GetScrollPos(bar);
  SCROLLINFO info;
  info.fMask = SIF_POS;
  info.nPos = pos;
  SetScrollInfo(bar, &info, redraw);
  return previous;
}

int CWnd::GetScrollPos(int bar) const {
  SCROLLINFO info;
  GetScrollInfo(bar, &info, SIF_POS);
  return info.nPos;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, bool redraw) {
  SCROLLINFO info;
  info.fMask = SIF_RANGE;
  info.nMin = minPos;
  info.nMax = maxPos;
  SetScrollInfo(bar, &info, redraw);
}

void CWnd::GetScrollRange(int bar, int* minPos, int* maxPos) const {
  SCROLLINFO info;
  GetScrollInfo(bar, &info, SIF_RANGE);
  if (minPos) *minPos = info.nMin;
  if (maxPos) *maxPos = info.nMax;
}

// The same limit by which ApplyScrollInfo clamps: a maximum of 99 with a page of 10 gives 90.
int CWnd::GetScrollLimit(int bar) const {
  SCROLLINFO info;
  GetScrollInfo(bar, &info, SIF_RANGE | SIF_PAGE);
  return static_cast<int>(int64_t(info.nMax) - std::max<int64_t>(int64_t(info.nPage) - 1, 0));
}

// The control's pointer travels as lParam, by which OnCommand tells a control's notification from
// a menu command.
bool CWnd::SendCommand(unsigned id, unsigned code, QWidget* control) {
  return OnCommand(MakeWParam(id, code), reinterpret_cast<LPARAM>(control));
}

void CWnd::PostCommand(unsigned id, unsigned code) {
  detail::PostCommandMessage(m_hWnd, id, code);
}

bool CWnd::SendNotify(NMHDR* header, LRESULT* result) {
  // Stands in when the caller wants no result, so handlers can always write one.
  LRESULT local = 0;
  return OnNotify(header ? header->idFrom : 0, reinterpret_cast<LPARAM>(header),
                  result ? result : &local);
}

bool CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = LowWord(wParam);
  int code = static_cast<int>(HighWord(wParam));
  if (lParam == 0) {
    if (id == 0) return false;
    // A menu item or accelerator whose command has become disabled since
    // is not carried out.
    CTestCmdUI state;
    state.m_nID = id;
    OnCmdMsg(id, CN_UPDATE_COMMAND_UI, &state, nullptr);
    // True, although nothing was carried out: the command counts as dealt with and is not offered
    // elsewhere.
    if (!state.m_bEnabled) return true;
    // Whatever the high word held is replaced for a menu item or accelerator, so handlers find the
    // command under one code.
    code = CN_COMMAND;
  } else if (id == 0) {
    return false;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

bool CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
  auto* header = reinterpret_cast<NMHDR*>(lParam);
  if (header == nullptr) return false;
  AFX_NOTIFY notify;
  notify.pResult = result;
  notify.pNMHDR = header;
  return OnCmdMsg(header->idFrom, CN_NOTIFY, &notify, nullptr);
}

bool CWnd::PreTranslateMessage(MSG*) {
  return false;
}

// Asks the window the message is for, then its parents up to and including the stop window; the
// first that returns true ends the walk. With a null stop it goes on to the topmost window.
bool CWnd::WalkPreTranslateTree(CWnd* stop, MSG* msg) {
  for (CWnd* w = msg->hwnd; w != nullptr; w = w->GetParent()) {
    // A window that takes no input (the owner under a modal dialog) is
    // modal's other side: its accelerators and keys stay off for the
    // dialog's messages.
    if (w != msg->hwnd && w->m_hWnd && w->m_hWnd->isWindow() && !w->IsWindowEnabled()) break;
    if (w->PreTranslateMessage(msg)) return true;
    if (w == stop) break;
  }
  return false;
}

int CWnd::OnCreate(CREATESTRUCT*) {
  return 0;
}

void CWnd::OnClose() {
  DestroyWindow();
}

void CWnd::OnSysCommand(unsigned id, LPARAM) {
  // The low four bits are reserved for the system and must not take part in the comparison: 0xF063
  // counts as 0xF060.
  switch (id & 0xFFF0) {
    case SC_CLOSE:
      OnClose();
      break;
    case SC_MINIMIZE:
      ShowWindow(SW_MINIMIZE);
      break;
    case SC_MAXIMIZE:
      ShowWindow(SW_SHOWMAXIMIZED);
      break;
    case SC_RESTORE:
      ShowWindow(SW_RESTORE);
      break;
    default:
      break;
  }
}

// Qt's handling has already run for a resize, so Default() only returns its stored result. In
// OnPaint below it runs for the first time, and an override that skips it leaves Qt's own drawing
// out.
void CWnd::OnSize(unsigned, int, int) {
  Default();
}
void CWnd::OnPaint() {
  Default();
}

// Fills just the clip box with the widget's background colour. False means that nothing was
// erased.
bool CWnd::OnEraseBkgnd(CDC* dc) {
  if (dc == nullptr || dc->GetPainter() == nullptr || m_hWnd == nullptr) return false;
  CRect box;
  dc->GetClipBox(&box);
  dc->GetPainter()->fillRect(box.ToQRect(), m_hWnd->palette().window());
  return true;
}

void CWnd::OnTimer(unsigned) {}
void CWnd::OnShowWindow(bool, unsigned) {
  Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
  Default();
}
void CWnd::OnActivate(unsigned, CWnd*, bool) {
  Default();
}
void CWnd::OnActivateApp(bool, unsigned) {}
void CWnd::OnSetFocus(CWnd*) {
  Default();
}
void CWnd::OnKillFocus(CWnd*) {
  Default();
}
bool CWnd::OnSetCursor(CWnd*, unsigned, unsigned) {
  return false;
}
// The default mouse and key handlers hand the event to Qt's own handling. An override that never
// calls Default() or its base handler keeps the widget from reacting itself.
void CWnd::OnLButtonDown(unsigned, CPoint) {
  Default();
}
void CWnd::OnLButtonUp(unsigned, CPoint) {
  Default();
}
void CWnd::OnLButtonDblClk(unsigned, CPoint) {
  Default();
}
void CWnd::OnRButtonDown(unsigned, CPoint) {
  Default();
}
void CWnd::OnRButtonUp(unsigned, CPoint) {
  Default();
}
void CWnd::OnRButtonDblClk(unsigned, CPoint) {
  Default();
}
void CWnd::OnMButtonDown(unsigned, CPoint) {
  Default();
}
void CWnd::OnMButtonUp(unsigned, CPoint) {
  Default();
}
void CWnd::OnMButtonDblClk(unsigned, CPoint) {
  Default();
}
void CWnd::OnMouseMove(unsigned, CPoint) {
  Default();
}
bool CWnd::OnMouseWheel(unsigned, short, CPoint) {
  // The widget's own wheel handling (a scroll bar's) may use it.
  QEvent* e = detail::CurrentEventOf(this);
  if (e == nullptr || e->type() != QEvent::Wheel) return false;
  // Ignored first, so that acceptance afterwards proves that the widget used the wheel. A parent
  // asked on the wheel's way up, with no wheel event of its own running, returns false above.
  e->ignore();
  Default();
  return e->isAccepted();
}
void CWnd::OnKeyDown(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnKeyUp(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnSysKeyDown(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnSysKeyUp(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnChar(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnSysChar(unsigned, unsigned, unsigned) {
  Default();
}
void CWnd::OnHScroll(unsigned, unsigned, CScrollBar*) {}
void CWnd::OnVScroll(unsigned, unsigned, CScrollBar*) {}
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT*) {}
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT*) {}
void CWnd::OnInitMenu(CMenu*) {}
void CWnd::OnInitMenuPopup(CMenu*, unsigned, bool) {}
void CWnd::OnMenuSelect(unsigned, unsigned, CMenu*) {}
void CWnd::OnEnterMenuLoop(bool) {}
void CWnd::OnExitMenuLoop(bool) {}
void CWnd::OnSettingChange(unsigned, const QString&) {}
void CWnd::OnSysColorChange() {}
void CWnd::OnDropFiles(const QStringList&) {}
// An override that returns true takes the event over completely; false lets the usual dispatch go
// on.
bool CWnd::OnWidgetEvent(QEvent*) {
  return false;
}

// Runs Qt's handling for the innermost event of this window, or returns the stored result if it
// ran already. Outside an event there is nothing to run, and the result is false.
bool CWnd::Default() {
  for (size_t i = Frames().size(); i-- > 0;) {
    if (Frames()[i].wnd != this) continue;
    if (!Frames()[i].baseCalled) {
      // The frame is reached by index each time, because nested events inside the call may move
      // the vector's storage. The flag is set first to stop a second run from within.
      Frames()[i].baseCalled = true;
      const bool result = (*Frames()[i].base)(Frames()[i].event);
      Frames()[i].baseResult = result;
    }
    return Frames()[i].baseResult;
  }
  return false;
}

}  // namespace fw
