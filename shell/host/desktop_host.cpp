// The host services over the desktop: the engine's requests reach the
// application's documents, views, frames and menus here.
#include "shell/host/desktop_host.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QUrl>

#include <cstring>
#include <deque>
#include <memory>
#include <string>

#include "dialogs/alert_box_qt.h"
#include "dialogs/calc_dialog_qt.h"
#include "dialogs/dlg_geometry.h"
#include "dialogs/dlg_hooks.h"
#include "dialogs/engine_dialogs_qt.h"
#include "dialogs/new_tool_dialog_qt.h"
#include "dialogs/pick_filter_qt.h"
#include "dialogs/progress_window_qt.h"
#include "engine/base/alert.h"
#include "engine/base/geom.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/keys.h"
#include "interact/links.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "platform/tool_folder.h"
#include "shell/app/app_classes.h"
#include "shell/app/main_frame_clipboard.h"
#include "shell/palettes/palette_colors.h"
#include "shell/script/script_view_bar.h"
#include "shell/toolbox/toolbox_commands.h"

using namespace fw;
using trv::App;
using trv::CMainFrame;
using trv::CScribbleDoc;
using trv::CTRVView;

namespace {

// Nonzero while Host_IdleUpdate is running. It belongs to that method alone, which sets it on
// entry and clears it at its end.
int32_t g_idleGuard = 0;
// When set, Host_OpenLink hands its final URL to this function in place of QDesktopServices; null
// means the desktop opens it.
bool (*g_openUrl)(const QUrl& url) = nullptr;
// Nonzero while an alert or question that forbids idle work is on screen. Host_IdleUpdate then
// skips the sketch's idle step but still redraws. The boxes save and restore the old value, so
// they can nest.
int32_t g_idleHold = 0;
// One record serves every status hint refresh. Its active flag tells whether a refresh is already
// queued, and since the idle list is given its address it has to outlive any single call.
IdleTask g_statusHintTask = {};
// The last choice of the arc-interior popup: 1 sector, 0 segment.
int32_t g_arcInteriorChoice = 1;
// The construct programs of the two arc interiors.
constexpr int32_t kConstructSector = 123;
constexpr int32_t kConstructSegment = 126;

// Null while there is no application object or it has no main frame, so the callers test the
// result before they use it.
CMainFrame* Main() {
  return App() ? App()->MainFrame() : nullptr;
}

CScribbleDoc* DocOf(HostDoc* doc) {
  return CScribbleDoc::FromHost(doc);
}

// Folds the two missing cases, no sketch and a sketch without a host document, into one null
// result. Callers can pass g_ActiveSketch or g_CurrentSketch unchecked and test only what comes
// back.
CScribbleDoc* DocOfSketch(Sketch* sketch) {
  return sketch && sketch->hostDocument ? DocOf(sketch->hostDocument) : nullptr;
}

// A HostMenu pointer is a QMenu pointer under an opaque type. The handles given out below are made
// by the reverse cast, so only such a handle, or null, may be passed in.
QMenu* MenuOf(HostMenu* menu) {
  return reinterpret_cast<QMenu*>(menu);
}

}  // namespace

// ---------------------------------------------------------------- the pump

int32_t Host_IdleHeld() {
  return g_idleHold;
}

// Returns 1 for a nested call, otherwise what Sketch_RunIdleStep reports, or 0 when that step did
// not run. The Shift state is brought up to date first, then the idle step runs, and the redraw
// comes last so that it shows what the step changed.
int32_t Host_IdleUpdate(int32_t allowExtentRefresh) {
  if (g_idleGuard) return 1;
  g_idleGuard = 1;
  int32_t result = 0;
  {
    // The inner block ends this scope before the guard is cleared, so whatever its destructor does
    // still counts as being inside the idle update.
    DocSketchScope scope(g_ActiveSketch);
    // A negative value means the key is down now. The recorded state is compared with the key
    // itself, and CmdState_SetShiftState is called only when the two differ, so a steady key
    // causes no calls.
    const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
    if (CmdState_IsShiftDown() && !shift) CmdState_SetShiftState(0);
    if (!CmdState_IsShiftDown() && shift) CmdState_SetShiftState(1);
    if (App() && App()->m_menuBuilt) {
      // A hold stops only this step. The redraw below goes on, so views behind a box that forbids
      // idle work are still repainted.
      if (!g_idleHold) result = Sketch_RunIdleStep();
      if (g_ActiveSketch) {
        ViewBuf_RedrawDirty(1);
        CScribbleDoc* doc = DocOfSketch(g_ActiveSketch);
        // Extents are refreshed only if the caller allows it, no repaint is already requested, and
        // the sketch has stepped since the last paint. With m_motionFrameAtLastPaint at 7, a step
        // count of 8 refreshes and a count of 7 does not.
        if (allowExtentRefresh && doc && !doc->m_repaintRequested &&
            doc->m_motionFrameAtLastPaint < g_ActiveSketch->redraw.steps)
          Sketch_RefreshExtents(0);
      }
    }
  }
  // Every path after the guard is set must come through here. A return added in the block above
  // would leave the guard set, and each later idle call would answer 1 and do nothing.
  g_idleGuard = 0;
  return result;
}

// Work the engine added outside the handling of input (a command sent by
// another window, a timer) runs at the next idle time, as after input.
void Host_RequestIdleTime() {
  if (App()) App()->KickIdle();
}

// Turns a virtual key into an action number for Key_HandleAction and returns 1 only when the
// action was handled. Zero stands for no action, so combinations with Ctrl, unlisted keys, and Alt
// with a key that has no Alt meaning are all left to the caller.
int32_t Host_TranslateKey(int32_t vk) {
  const bool alt = GetKeyState(VK_MENU) < 0;
  if (GetKeyState(VK_CONTROL) < 0) return 0;
  int32_t key = 0;
  switch (vk) {
    case VK_BACK:
      key = alt ? 0 : 6;
      break;
    case VK_RETURN:
      key = alt ? 0 : 8;
      break;
    case VK_ESCAPE:
      key = alt ? 0 : 1;
      break;
    case VK_END:
      key = alt ? 0 : 11;
      break;
    case VK_HOME:
      key = alt ? 0 : 10;
      break;
    case VK_LEFT:
      // The arrows are the keys that also act with Alt, and their Alt numbers are the plain ones
      // plus 10: Left is 2 alone and 12 with Alt, Down is 5 and 15.
      key = alt ? 12 : 2;
      break;
    case VK_UP:
      key = alt ? 14 : 4;
      break;
    case VK_RIGHT:
      key = alt ? 13 : 3;
      break;
    case VK_DOWN:
      key = alt ? 15 : 5;
      break;
    case VK_DELETE:
      key = alt ? 0 : 7;
      break;
    default:
      break;
  }
  if (!key) return 0;
  DocSketchScope scope(g_ActiveSketch);
  return Key_HandleAction(key, GetAsyncKeyState(VK_SHIFT) < 0 ? 1 : 0) ? 1 : 0;
}

// Runs a command item as if chosen by the user, but only if it is enabled both before and after
// the running modes are cancelled. An item that is unknown or disabled at the first test returns
// before any mode is touched.
void Host_RunUiItemCommand(int32_t item) {
  Ui_FlushUpdates();
  int32_t enabled = 0;
  if (!Ui_GetItemState(item, nullptr, nullptr, &enabled, nullptr) || !enabled) return;
  DocSketchScope scope(g_ActiveSketch);
  Motion_CancelModesExcept(14);
  Ui_FlushUpdates();
  // The state is asked for again because cancelling modes and flushing updates can change it; the
  // answer from above may be stale by now.
  if (Ui_GetItemState(item, nullptr, nullptr, &enabled, nullptr) && enabled) Ui_ExecuteItem(item);
  // g_ActiveSketch is read afresh here, as the command that just ran may have changed it or left
  // none.
  if (g_ActiveSketch) Mouse_ForgetLastPoint();
  ViewBuf_RedrawDirty(0);
}

// ---------------------------------------------------------- clock and input

uint64_t Host_GetTickCount() {
  // The clock starts at the first call, not at program start, so that call returns about 0. Only
  // differences between two results mean anything.
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<uint64_t>(clock.elapsed());
}

void Host_Sleep(uint32_t milliseconds) {
  // Blocks the calling thread; no events are handled on it until the time is up.
  QThread::msleep(milliseconds);
}

namespace {

// Holds back the presses and releases that arrive while a long operation
// polls for an interrupt; what the poll does not take is handed back in
// order afterwards.
class InterruptFilter : public QObject {
 public:
  // The receiver is a guarded pointer because the object can be deleted while its event is held;
  // it then reads as null. The event is a copy owned here, since Qt keeps the original only for
  // the length of its delivery.
  struct Held {
    QPointer<QObject> receiver;
    std::unique_ptr<QEvent> event;
  };
  std::deque<Held> held;

  // Installed on the application, so it sees events before their receivers do. Returning true
  // stops the delivery, which is why the event is cloned first; all other kinds pass through
  // untouched.
  bool eventFilter(QObject* receiver, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        held.push_back({receiver, std::unique_ptr<QEvent>(event->clone())});
        return true;
      default:
        return false;
    }
  }
};

// Qt sends a double-click event in place of the second press, so it has to count as a press too.
bool IsPress(const QEvent* e) {
  return e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
}

// Returns null for anything but a key press, releases included, which lets the scans below skip
// such events with one test.
const QKeyEvent* KeyDown(const QEvent* e) {
  return e->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(e) : nullptr;
}

// Takes the held event at i and, once it has come (waiting a little for
// it), the release that ends it.
void TakeWithRelease(InterruptFilter& filter, size_t i, QEvent::Type release) {
  // The erase moves later events down by one, so the search for the release starts at i again and
  // never looks at events that came before the press. With [key A, press, release] and i = 1, the
  // list becomes [key A, release] and the release is found at 1.
  filter.held.erase(filter.held.begin() + std::ptrdiff_t(i));
  constexpr int kReleaseWaitMs = 2000;  // a bound: the user lets go
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    for (size_t k = i; k < filter.held.size(); ++k) {
      if (filter.held[k].event->type() == release) {
        filter.held.erase(filter.held.begin() + std::ptrdiff_t(k));
        return;
      }
    }
    // After the bound the press is still taken, but its release is not; if it comes later it is
    // delivered in the usual way.
    if (waited.elapsed() > kReleaseWaitMs) return;
    // The filter is still installed by the caller, so input that arrives here lands at the end of
    // the held list, where the next round of the search finds it.
    QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::WaitForMoreEvents,
                                    10);
  }
}

}  // namespace

// Collects waiting input in a filter, looks through it for the kinds asked for in bits, and puts
// the rest back. The kinds are tried in the order click, any key, Escape, and at most one press is
// consumed as the interrupt. The filter lives on the stack, so it must be removed before the
// method returns.
int32_t Host_PollInterrupt(int32_t bits) {
  if (!qApp) return 0;
  InterruptFilter filter;
  qApp->installEventFilter(&filter);
  // Input waiting now; timers wait, so no idle work runs inside the poll.
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers);
  int32_t interrupted = 0;
  if (bits & kHostInterruptClick) {
    for (size_t i = 0; i < filter.held.size() && !interrupted; ++i) {
      const QEvent* e = filter.held[i].event.get();
      // IsPress has to be tested first, because it is what makes the cast to a mouse event valid.
      // Presses of other buttons stay held and are handed back.
      if (IsPress(e) && static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton) {
        // This destroys the event that e points to, so e must not be used afterwards. The same
        // holds for key in the two scans below.
        TakeWithRelease(filter, i, QEvent::MouseButtonRelease);
        interrupted = 1;
      }
    }
  }
  if ((bits & kHostInterruptKey) && !interrupted) {
    // The first key waiting is taken; a repeat of a held key does not count.
    for (size_t i = 0; i < filter.held.size(); ++i) {
      const QKeyEvent* key = KeyDown(filter.held[i].event.get());
      if (!key) continue;
      // A repeat is dropped for good rather than handed back. The search ends at the break either
      // way, so the erase cannot disturb the loop index, and a press behind the repeat stays in
      // the list.
      if (key->isAutoRepeat()) {
        filter.held.erase(filter.held.begin() + std::ptrdiff_t(i));
      } else {
        TakeWithRelease(filter, i, QEvent::KeyRelease);
        interrupted = 1;
      }
      break;
    }
  }
  if ((bits & kHostInterruptEsc) && !interrupted) {
    // Only the first key waiting is looked at; another key stays queued.
    for (size_t i = 0; i < filter.held.size(); ++i) {
      const QKeyEvent* key = KeyDown(filter.held[i].event.get());
      if (!key) continue;
      if (key->key() == Qt::Key_Escape) {
        TakeWithRelease(filter, i, QEvent::KeyRelease);
        interrupted = 1;
      }
      break;
    }
  }
  qApp->removeEventFilter(&filter);
  // Events go back in the order they came. release() passes ownership to Qt's queue, which deletes
  // each one after delivery; those whose receiver is gone are destroyed with the filter. As they
  // are posted and not sent, a later poll can find them again.
  for (InterruptFilter::Held& h : filter.held) {
    if (h.receiver) QCoreApplication::postEvent(h.receiver, h.event.release());
  }
  return interrupted;
}

int32_t Host_ReadArrowKeys(int32_t, int16_t* dx, int16_t* dy) {
  *dx = 0;
  *dy = 0;
  // Any nonzero key state counts here, while the Shift tests look only at the sign. Opposite
  // arrows cancel out: Left with Down gives dx = -1, dy = 1 and a result of 1, but Left with Right
  // alone gives 0, 0 and a result of 0.
  if (GetAsyncKeyState(VK_LEFT)) --*dx;
  if (GetAsyncKeyState(VK_RIGHT)) ++*dx;
  if (GetAsyncKeyState(VK_UP)) --*dy;
  if (GetAsyncKeyState(VK_DOWN)) ++*dy;
  return *dx || *dy ? 1 : 0;
}

int32_t Host_IsShiftDown() {
  return GetAsyncKeyState(VK_SHIFT) < 0 ? 1 : 0;
}

void Host_Beep() {
  QApplication::beep();
}

void Host_SetCursorShape(int32_t cursor) {
  if (cursor == kHostCursorWait) {
    // Qt keeps override cursors on a stack. The test means that repeated wait requests push only
    // one entry, and any other shape empties the whole stack, so wait and normal requests need not
    // come in pairs.
    if (!QApplication::overrideCursor()) QApplication::setOverrideCursor(Qt::WaitCursor);
  } else {
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  }
}

void Host_GetCursorLogicalPoint(HostPoint* out) {
  *out = {0, 0};
  // The calculator dialog is asked first; if it supplies a point, the views are not consulted.
  if (CalcDialog_CursorPoint(&out->x, &out->y)) return;
  CScribbleDoc* doc = DocOfSketch(g_ActiveSketch);
  CTRVView* view = doc ? doc->GetActiveView() : nullptr;
  // A view under the mouse is preferred to the active one, but only if it shows the same document.
  // Over another document or outside every view, the point is still worked out in the active view.
  // With no view at all the result stays 0, 0.
  if (auto* under = dynamic_cast<CTRVView*>(CWnd::WindowFromPoint(CPoint(QCursor::pos())))) {
    if (under->GetDocument() == doc) view = under;
  }
  if (!view) return;
  CPoint p(QCursor::pos());
  view->ScreenToClient(&p);
  const ShortPoint s = view->DeviceToSketch(p);
  *out = {s.x, s.y};
}

// Qt's left button is the primary one (the window system applies the swap);
// its state follows the input events delivered so far.
int32_t Host_IsPrimaryButtonDown() {
  return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton) ? 1 : 0;
}

// ------------------------------------------------------ application, alerts

const ResourceModule* Host_GetResourceModule() {
  return Res_ProgramModule();
}

HostWindow* Host_GetMainWindow() {
  // The handle stands for the CWnd base, so the pointer is converted to CWnd first. Casting the
  // frame directly could give another address if CWnd is not its first base, and code that casts
  // the handle back to CWnd would then go astray.
  return reinterpret_cast<HostWindow*>(static_cast<CWnd*>(Main()));
}

ColorRef Host_GetWindowColor() {
  const QColor c = QApplication::palette().color(QPalette::Base);
  return Win_Rgb(c.red(), c.green(), c.blue());
}

void Host_SendFrameCommand(uint32_t commandId) {
  if (CMainFrame* main = Main()) main->SendCommand(commandId);
}

void Host_ShowAlert(const char* caption, const char* text, int32_t, int32_t helpTopic,
                    int32_t allowIdle, int32_t okButton) {
  // The old value is restored, not zero. A box that allows idle work leaves an outer hold in
  // force, and one that forbids it cannot end the hold of the box around it.
  const int32_t hold = g_idleHold;
  if (!allowIdle) g_idleHold = 1;
  AlertBox_Show(caption, text, 0, helpTopic, allowIdle, okButton);
  g_idleHold = hold;
}

int32_t Host_AskQuestion(const char* caption, const char* text, int32_t buttons, int32_t,
                         int32_t allowIdle) {
  const int32_t hold = g_idleHold;
  if (!allowIdle) g_idleHold = 1;
  // A buttons value that matches none of the kinds below gets a box with OK alone.
  int32_t shown = kAlertOk;
  switch (Win_QuestionBoxKind(buttons)) {
    case kQuestionBoxOkCancel:
      shown = kAlertOk | kAlertCancel;
      break;
    case kQuestionBoxYesNo:
      shown = kAlertYes | kAlertNo;
      break;
    case kQuestionBoxYesNoCancel:
      shown = kAlertYes | kAlertNo | kAlertCancel;
      break;
    default:
      break;
  }
  const int32_t answer = AlertBox_Run(caption, text, shown, 0, allowIdle);
  g_idleHold = hold;
  // OK and Yes give 1, everything else gives 0. In a box with Yes, No and Cancel the caller
  // therefore cannot tell No from Cancel.
  return answer == kAlertOk || answer == kAlertYes ? 1 : 0;
}

// The dialogs that exist run; every other kind answers Cancel.
int32_t Host_RunDialog(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic,
                       int32_t flags) {
  if (!Dialogs_HasDialog(kind)) return 0;
  return Dialogs_RunDialog(kind, record, apply, helpTopic, flags);
}
int32_t Host_RunCalculatorDialog(int32_t helpTopic, int32_t titleIndex) {
  return CalcDialog_Run(helpTopic, titleIndex);
}
int32_t Host_AskToolName(char* buffer, size_t capacity) {
  return NewToolDialog_Ask(buffer, capacity);
}

// ------------------------------------------------------------------- views

void Host_InvalidateDocViews(HostDoc* doc, int32_t dirtyAreaOnly, int32_t flush) {
  if (doc) DocOf(doc)->InvalidateViews(dirtyAreaOnly != 0, flush != 0, false);
}

int32_t Host_RedrawPendingRegion(HostDoc* doc, int32_t updateNow) {
  return doc ? DocOf(doc)->RedrawPending(updateNow != 0) : 0;
}

void Host_InvalidateCurrentViews() {
  if (CScribbleDoc* doc = DocOfSketch(g_CurrentSketch)) doc->InvalidateViews(false, true, true);
}

// Moves the visible rectangle so that its top left corner is at x, y and keeps its size, then lets
// the active view follow. A rectangle from 100, 50 to 500, 350 scrolled to 20, 30 becomes 20, 30
// to 420, 330.
void Host_ScrollSketchTo(int16_t x, int16_t y) {
  if (!g_CurrentSketch) return;
  // A reference into the sketch, so the width and height have to be taken before it is
  // overwritten, and the new rectangle is already in place when the view is scrolled.
  ShortRect& v = g_CurrentSketch->visibleRect;
  const int16_t w = static_cast<int16_t>(v.right - v.left),
                h = static_cast<int16_t>(v.bottom - v.top);
  v = {x, y, static_cast<int16_t>(x + w), static_cast<int16_t>(y + h)};
  if (CScribbleDoc* doc = DocOfSketch(g_CurrentSketch)) doc->ScrollActiveView(true);
}

void Host_FitViewsToPage(DocContainer* container) {
  if (container && container->hostDocument) DocOf(container->hostDocument)->SizeFramesToPage();
}

int32_t Host_UpdateVisibleRect(HostDoc* doc) {
  return doc ? DocOf(doc)->SyncVisibleRect() : 0;
}

void Host_StepTraceFade(HostDoc* doc) {
  if (doc) DocOf(doc)->FadeTraceStep();
}

ViewContext* Host_GetViewContext(Sketch* sketch) {
  CScribbleDoc* doc = DocOfSketch(sketch);
  // Stays null when the sketch has no document or the document sets no context, so one null test
  // covers both for the caller.
  ViewContext* context = nullptr;
  if (doc) doc->GetViewContext(&context);
  return context;
}

int32_t Host_GetCurrentViewContext(ViewContext** out) {
  *out = Host_GetViewContext(g_CurrentSketch);
  return *out ? 1 : 0;
}

int32_t Host_FreeViewBuffers(Sketch* sketch, int32_t mode, ViewContext* keep) {
  CScribbleDoc* doc = DocOfSketch(sketch);
  return doc ? doc->ReleaseViewBuffers(mode, keep) : 0;
}

HostWindow* Host_GetSketchViewWindow(Sketch* sketch) {
  CScribbleDoc* doc = DocOfSketch(sketch);
  CTRVView* view = doc ? doc->GetActiveView() : nullptr;
  // As with the main window, the handle is a CWnd pointer in disguise; LocatePickView casts it
  // back. It is null when the document has no active view.
  return reinterpret_cast<HostWindow*>(static_cast<CWnd*>(view));
}

void Host_ScheduleViewExtents() {
  if (CScribbleDoc* doc = DocOfSketch(g_CurrentSketch)) doc->ScheduleViewExtents();
}

// ------------------------------------------------ palettes and bars

void Host_SyncToolboxTool() {
  ShellDoc_SyncToolFromEngine();
}
int32_t Host_IsToolboxVisible() {
  CMainFrame* main = Main();
  return main && main->IsToolboxVisible() ? 1 : 0;
}
void Host_ShowToolbox(int32_t hide) {
  // The argument asks to hide: nonzero hides the toolbox and 0 shows it. Host_ShowMotionController
  // works the same way, whereas Host_ShowScriptView takes nonzero as show.
  if (CMainFrame* main = Main()) main->ShowToolbox(!hide);
}
// --------------------------------------------------------- the script view

HostScriptViewBar* Host_GetScriptViewBar() {
  return reinterpret_cast<HostScriptViewBar*>(ScriptViewBar());
}
int32_t Host_IsScriptViewVisible() {
  CScriptViewBar* bar = ScriptViewBar();
  return bar && bar->IsVisible() ? 1 : 0;
}
void Host_ShowScriptView(int32_t show) {
  CScriptViewBar* bar = ScriptViewBar();
  CMainFrame* main = Main();
  // The frame is called only when the visibility really changes, so asking again for the present
  // state does nothing.
  if (bar && main && bar->IsVisible() != (show != 0)) main->ShowControlBar(bar, show != 0, false);
}
void Host_SetScriptViewTitle(const char* text) {
  if (CScriptViewBar* bar = ScriptViewBar()) bar->SetWindowText(Cp1253_ToQString(text));
}
void Host_SetScriptViewContent(int32_t rows, const char* comment) {
  if (CScriptViewBar* bar = ScriptViewBar()) bar->ShowScript(rows, comment);
}
char* Host_GetScriptComment() {
  CScriptViewBar* bar = ScriptViewBar();
  if (!bar) return nullptr;
  const std::string text = bar->Comment();
  // The block has room for the closing zero and belongs to the caller once returned. Null means
  // either that there is no bar or that the allocation failed; a bar with no comment gives an
  // empty string instead.
  auto* copy = static_cast<char*>(Mem_Alloc(text.size() + 1, 0));
  if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}
void Host_RefreshScriptStatus() {
  if (CScriptViewBar* bar = ScriptViewBar()) bar->UpdateStepStatus();
}
void Host_UpdateScriptSteps(int32_t rows, int32_t row) {
  CScriptViewBar* bar = ScriptViewBar();
  if (!bar) return;
  // Zero means leave alone, for the count and for the row. The count is set first, so that a row
  // just added exists before it is scrolled to. The list is repainted even when both are 0.
  if (rows) bar->SetStepCount(rows);
  if (row) bar->ScrollStepIntoView(row);
  bar->List()->viewport()->update();
}

void Host_ShowMotionController(int32_t hide) {
  if (CMainFrame* main = Main()) main->ShowMotionController(!hide);
}
int32_t Host_IsMotionControllerVisible() {
  CMainFrame* main = Main();
  return main && CMainFrame::IsBarVisible(main->m_motionController) ? 1 : 0;
}
void Host_RefreshMotionControl(int32_t index) {
  CMainFrame* main = Main();
  // The bar object is part of the frame, but its window may not exist yet; without one there is
  // nothing to update.
  if (!main || !main->m_motionController.m_hWnd) return;
  main->m_motionController.UpdateControl(index);
  main->m_motionController.m_hWnd->update();
}
int32_t Host_HasMotionControllerCommand() {
  int32_t item = 0;
  return Ui_FindItemOfCommand(91, &item);
}
int32_t Host_ShowSymbolPalette(int32_t show) {
  CMainFrame* main = Main();
  return main ? main->ShowSymbolPalette(show != 0) : 0;
}
int32_t Host_ShowTextPalette(int32_t show) {
  CMainFrame* main = Main();
  return main ? main->ShowTextPalette(show != 0) : 0;
}
int32_t Host_IsTextPaletteVisible() {
  CMainFrame* main = Main();
  return main && CMainFrame::IsBarVisible(main->m_textPalette) ? 1 : 0;
}
int32_t Host_SyncTextPaletteItem(UiItem*, int32_t, int32_t, int32_t, int32_t enabled, int32_t) {
  CMainFrame* main = Main();
  if (!main) return 0;
  // Of the item's state only enabled is used. The result tells whether there was a main frame to
  // pass it to.
  main->m_textPalette.SyncToSelection(enabled != 0);
  return 1;
}

// --------------------------------------------------------------- status bar

void Host_SetStatusText(const char* text) {
  // A null text clears the line.
  if (CMainFrame* main = Main()) main->SetStatusText(text ? trv::Text(text) : QString());
}

void Host_ShowStatusHint(const char* text) {
  Host_SetStatusText(text);
}

namespace {

// Every change of provider shows its text, even one that reads as the last:
// the line shows what the installed provider says, whatever was there.
int32_t StatusHintTask(IdleTask*, int32_t) {
  const char* text = nullptr;
  // If the provider has no answer the line is left as it is; if it answers with a null text the
  // line is emptied.
  if (Status_GetHintText(&text)) Host_ShowStatusHint(text ? text : "");
  return 0;
}

}  // namespace

void Host_RefreshStatusHint(int32_t now) {
  if (now) {
    // A queued refresh is taken off the list before the text is shown directly, or it would run
    // once more later. In the other branch the active flag keeps the same record from being added
    // to the list twice.
    if (g_statusHintTask.active) Idle_RemoveTask(&g_statusHintTask);
    StatusHintTask(&g_statusHintTask, 0);
  } else if (!g_statusHintTask.active) {
    Idle_AddTask(&g_statusHintTask, StatusHintTask, 5);
  }
}

// ---------------------------------------------------------------- documents

void Host_ForEachOpenDocument(HostDocVisitor visit, void* data) {
  if (!App()) return;
  for (CScribbleDoc* doc : App()->Documents()) {
    // A document without a container is passed over, so the visitor can rely on a non-null one.
    if (doc->Container()) visit(doc->Container(), doc->GetCurrentPage(), data);
  }
}

void Host_GetDocumentTitle(DocContainer* container, char* buffer, int32_t size) {
  // With no room at all the buffer is not touched. In every other case it ends in a zero, and it
  // is an empty string when no open document has this container.
  if (size <= 0) return;
  buffer[0] = 0;
  if (!App()) return;
  for (CScribbleDoc* doc : App()->Documents()) {
    if (doc->Container() != container) continue;
    const std::string bytes = Cp1253_FromQString(doc->GetTitle());
    // The title is cut by bytes after conversion, leaving one for the closing zero: with size 8
    // and a title of 12 bytes, 7 are copied and buffer[7] is set to 0.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = 0;
    return;
  }
}

int32_t Host_IsDocNameFree(const char* name) {
  // With no application there are no open documents to clash with. Otherwise the name is compared
  // with both the title and the full path of each one, ignoring case, so "Plan" is taken while
  // "plan" is open.
  if (!App()) return 1;
  const QString wanted = trv::Text(name);
  for (CScribbleDoc* doc : App()->Documents()) {
    if (doc->GetTitle().compare(wanted, Qt::CaseInsensitive) == 0 ||
        doc->GetPathName().compare(wanted, Qt::CaseInsensitive) == 0)
      return 0;
  }
  return 1;
}

int32_t Host_IsDocPathWritable() {
  CScribbleDoc* doc = DocOfSketch(g_CurrentSketch);
  return doc && doc->IsPathWritable() ? 1 : 0;
}

void Host_RefreshClipboardState() {
  trv::MainFrame_ReportClipboardFormats();
}

int32_t Host_WriteClipboard(const HostClipItem* items, int32_t count,
                            const ShortRect* pictureRect) {
  return trv::MainFrame_WriteClipboard(items, count, pictureRect);
}

int32_t Host_ReadClipboard(int32_t format, void** bytes, uint32_t* size) {
  return trv::MainFrame_ReadClipboard(format, bytes, size);
}

void Host_GetClipboardFormats(int32_t flags[kHostClipFormatCount]) {
  trv::MainFrame_GetClipboardFormats(flags);
}

int32_t Host_ChooseColor(ColorRef* colour) {
  return MainFrame_ChooseColor(colour);
}

void CScribbleDoc_ClearTraceLayers(HostDoc* doc) {
  if (doc) DocOf(doc)->ClearTraceLayers();
}

void CScribbleDoc_ShowPage(DocContainer* container, int32_t, int32_t newPage) {
  // The middle argument is ignored; only the page to show matters here.
  if (container && container->hostDocument) DocOf(container->hostDocument)->ShowPage(newPage);
}

void CScribbleDoc_RebuildPageTabs(DocContainer* container) {
  if (!container || !container->hostDocument) return;
  CScribbleDoc* doc = DocOf(container->hostDocument);
  doc->RebuildPageTabs();
  doc->UpdateWindowTitles();
}

// -------------------------------------------------------------------- links

namespace {

constexpr int32_t kStringGroupHelpFolder = 23;
constexpr int32_t kHelpFolderNameItem = 3;

// The help folder beside the program (its shortcuts followed); empty when
// it is missing. Kept once found, for as long as the program folder is the
// one it was found beside.
QString HelpFolder() {
  static std::string cachedFor;
  static QString cached;
  const std::string program = Win_ProgramFolder();
  if (!cached.isEmpty() && cachedFor == program) return cached;
  // Cleared before the new search, so that a failure on any path below leaves no folder from an
  // earlier program folder behind. Failures are not remembered: the next call searches again.
  cached.clear();
  char name[kGroupStringSize];
  Win_LoadGroupString(kStringGroupHelpFolder, kHelpFolderNameItem, name);
  // No separator is put between the two parts, so one of them has to bring it.
  const std::string wanted = program + name;
  char resolved[kToolPathSize];
  if (!Win_ResolvePathShortcuts(wanted.c_str(), resolved)) return QString();
  if (!QFileInfo(QFile::decodeName(resolved)).isDir()) return QString();
  cached = QFile::decodeName(resolved);
  if (!cached.endsWith(QLatin1Char('/'))) cached += QLatin1Char('/');
  cachedFor = program;
  return cached;
}

}  // namespace

// A folder as the URL text the link resolver joins: percent-encoded, '/'
// at its end.
std::string FolderUrlText(const QString& folder) {
  if (folder.isEmpty()) return std::string();
  QByteArray text = QUrl::fromLocalFile(folder).toEncoded();
  if (!text.endsWith('/')) text += '/';
  return std::string(text.constData(), static_cast<size_t>(text.size()));
}

// The path part of a folder URL text (the resolver adds "file:///").
std::string FolderPathText(const QString& folder) {
  // Drops only the scheme and the two slashes after it, so the path keeps its leading slash and
  // its percent-encoding: "/opt/my app" gives "/opt/my%20app/". An empty folder has no prefix to
  // drop and comes back empty.
  std::string url = FolderUrlText(folder);
  const std::string prefix = "file://";
  return url.rfind(prefix, 0) == 0 ? url.substr(prefix.size()) : url;
}

// Links open only through the desktop's URL opener, never a command line:
// the web and mail, and local files that exist and are not programs or
// desktop entries. The program's own schemes resolve to the program's, the
// document's and the help folder, and never climb out of them.
int32_t Host_OpenLink(const char* link) {
  const char* rest = nullptr;
  const int32_t scheme = Link_Classify(link, &rest);
  if (scheme != kLinkOrdinary && QString::fromLatin1(rest).contains(QStringLiteral(".."))) {
    return kErrUrlNotOpened;
  }
  std::string helpUrl;
  // The folder is looked up only for a help link, since the search goes to the disk. Other links
  // pass an empty text to the resolver.
  if (scheme == kLinkHelp) {
    helpUrl = FolderUrlText(HelpFolder());
  }
  std::string documentFolder;
  if (scheme == kLinkDocument) {
    if (CScribbleDoc* doc = DocOfSketch(g_CurrentSketch)) {
      // A document that has no path yet has no folder either; the resolver then gets an empty text
      // for it.
      if (!doc->GetPathName().isEmpty()) {
        documentFolder = FolderPathText(QFileInfo(doc->GetPathName()).absolutePath());
      }
    }
  }
  const std::string program = FolderPathText(QFile::decodeName(Win_ProgramFolder()));
  int32_t error = 0;
  char* resolved =
      Link_ResolveTarget(documentFolder.c_str(), program.c_str(), helpUrl.c_str(), link, &error);
  // The resolver's own error code is passed on unchanged. When there is a result, this method has
  // to free it, which it does once the text is in a QString.
  if (!resolved) return error;
  const QString target = trv::Text(resolved);
  Mem_Free(resolved);
  QUrl url(target, QUrl::StrictMode);
  const QString kind = url.scheme().toLower();
  if (kind == QStringLiteral("file")) {
    const QFileInfo file(url.toLocalFile());
    // isFile is false for a folder as well as for a missing path, so both are refused here, along
    // with executables and desktop entries.
    if (!file.isFile() || file.isExecutable() ||
        file.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) {
      return kErrUrlNotOpened;
    }
    url = QUrl::fromLocalFile(file.absoluteFilePath());
  } else if (kind != QStringLiteral("http") && kind != QStringLiteral("https") &&
             kind != QStringLiteral("mailto")) {
    return kErrUrlNotOpened;
  }
  if (g_openUrl) return g_openUrl(url) ? 0 : kErrUrlNotOpened;
  return QDesktopServices::openUrl(url) ? 0 : kErrUrlNotOpened;
}

void Host_ShowHelpTopic(int32_t topic) {
  Help_ShowTopic(topic);
}

void Host_SetUrlOpenerForTests(bool (*opener)(const QUrl& url)) {
  // Passing null goes back to the desktop's opener.
  g_openUrl = opener;
}

// --------------------------------------------------------- progress window

void Host_BeginProgress(HostProgressWindow** window, const char* message, int32_t range,
                        int32_t cancellable) {
  *window =
      reinterpret_cast<HostProgressWindow*>(ProgressWindow_Begin(message, range, cancellable));
}

void Host_SetProgress(HostProgressWindow* window, int32_t position) {
  // The handle is the CProgressDialog pointer that Host_BeginProgress stored, under another type.
  // It is cast back here and in Host_EndProgress, so only a handle from that call fits.
  ProgressWindow_Set(reinterpret_cast<CProgressDialog*>(window), position);
}

void Host_EndProgress(HostProgressWindow* window) {
  ProgressWindow_End(reinterpret_cast<CProgressDialog*>(window));
}

namespace {

void RedrawActiveDirty() {
  DocSketchScope scope(g_ActiveSketch);
  if (g_ActiveSketch) ViewBuf_RedrawDirty(1);
}

// Picking from a dialog counts in the active view of the current sketch.
bool LocatePickView(QWidget* widget, QPoint global, ShortPoint* sketchPoint) {
  // Succeeds only if the widget is the window of that view or lies inside it, and writes
  // sketchPoint only then. Places over other windows or other views give false.
  auto* view =
      dynamic_cast<CTRVView*>(reinterpret_cast<CWnd*>(Host_GetSketchViewWindow(g_CurrentSketch)));
  if (!view || !view->m_hWnd) return false;
  // The click can land on a child widget of the view, so the parents are climbed until the view's
  // window is met or the chain ends.
  const QWidget* w = widget;
  while (w && w != view->m_hWnd) w = w->parentWidget();
  if (!w) return false;
  const QPoint local = view->m_hWnd->mapFromGlobal(global);
  *sketchPoint = view->DeviceToSketch(CPoint(local.x(), local.y()));
  return true;
}

}  // namespace

void Host_InstallDialogHooks(bool install) {
  // The four hooks are set or cleared together. With install false each becomes null, so the
  // dialogs no longer call into this host.
  Dlg_SetIdlePump(install ? Host_IdleUpdate : nullptr);
  Dlg_SetHelpOpener(install ? Host_ShowHelpTopic : nullptr);
  Dlg_SetDirtyRedraw(install ? RedrawActiveDirty : nullptr);
  Dlg_SetPickViewLocator(install ? LocatePickView : nullptr);
}

// ------------------------------------------------------ command executors

void Host_CmdCloseWindow() {
  CMainFrame* main = Main();
  if (!main) return;
  // Posted rather than sent, so the window is not closed while the command that asked for it is
  // still running.
  if (CMDIChildWnd* child = main->MDIGetActive()) child->PostCommand(ID_FILE_CLOSE);
}

void Host_CmdArcInterior() {
  Cmd_Construct(g_arcInteriorChoice ? kConstructSector : kConstructSegment);
}

void Host_SetArcInteriorChoice(int32_t sector) {
  // Any nonzero value is stored as 1, so Host_ArcInteriorChoice returns exactly 0 or 1.
  g_arcInteriorChoice = sector ? 1 : 0;
}

int32_t Host_ArcInteriorChoice() {
  return g_arcInteriorChoice;
}

// --------------------------------------------------------------- menu items

void Host_SetMenuItem(HostMenu* menu, int32_t position, const char* text, int32_t state) {
  CMenu* m = CMenu::FromHandle(MenuOf(menu));
  // A position outside the menu is ignored, so callers may pass one that is out of date.
  if (!m || position < 0 || position >= m->GetMenuItemCount()) return;
  if (text) m->SetMenuItemText(static_cast<unsigned>(position), trv::Text(text));
  // Both marks are written on every call, and an absent bit undoes its mark: state 0 enables the
  // item and removes its check. Only the text can be left alone, by passing null.
  m->EnableMenuItem(static_cast<unsigned>(position),
                    MF_BYPOSITION | ((state & kHostMenuGrayed) ? MF_GRAYED : MF_ENABLED));
  m->CheckMenuItem(static_cast<unsigned>(position),
                   MF_BYPOSITION | ((state & kHostMenuChecked) ? MF_CHECKED : MF_UNCHECKED));
}

void Host_SetTextStyleMenuState(int32_t enabled) {
  // The font list of the Text menu follows the Text Style command.
  int32_t first = 0;
  CMenu* fonts = CMenu::FromHandle(MenuOf(Menu_FontMenu(&first)));
  if (!fonts || first < 0) return;
  // Entries before first are not part of the font list and keep their state.
  for (int i = first; i < fonts->GetMenuItemCount(); ++i)
    fonts->EnableMenuItem(unsigned(i), MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
}

HostMenu* Host_GetProgramMenu() {
  CMainFrame* main = Main();
  return main ? reinterpret_cast<HostMenu*>(main->ProgramMenu()->GetSafeHmenu()) : nullptr;
}

int32_t Host_GetMenuItemCount(HostMenu* menu) {
  CMenu* m = CMenu::FromHandle(MenuOf(menu));
  return m ? m->GetMenuItemCount() : 0;
}

int32_t Host_GetMenuItem(HostMenu* menu, int32_t position, char* text, int32_t size,
                         HostMenu** popup) {
  CMenu* m = CMenu::FromHandle(MenuOf(menu));
  // -1 means no such item, and neither text nor popup has been written then.
  if (!m || position < 0 || position >= m->GetMenuItemCount()) return -1;
  const unsigned pos = static_cast<unsigned>(position);
  if (size > 0) {
    const std::string bytes = Cp1253_FromQString(m->GetMenuString(pos, MF_BYPOSITION));
    const size_t n = std::min(bytes.size(), static_cast<size_t>(size - 1));
    std::memcpy(text, bytes.data(), n);
    text[n] = 0;
  }
  CMenu* sub = m->GetSubMenu(position);
  // The popup argument may be null. Otherwise it is written for every valid item, null included,
  // so no old handle stays in the caller's variable.
  if (popup) *popup = sub ? reinterpret_cast<HostMenu*>(sub->GetSafeHmenu()) : nullptr;
  if (sub) return kHostMenuPopup;
  // Submenus have already returned above, so here an id of 0 marks a separator. A command
  // therefore must not use id 0.
  return m->GetMenuItemID(position) == 0 ? kHostMenuSeparator : kHostMenuCommand;
}

HostMenu* Host_CreatePopupMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return nullptr;
  // Detach keeps the local object's destructor from destroying the new menu. The caller owns it
  // from now on and can end it with Host_DestroyMenu.
  return reinterpret_cast<HostMenu*>(menu.Detach());
}

int32_t Host_InsertMenuItem(HostMenu* menu, int32_t position, int32_t kind, uint32_t commandId,
                            HostMenu* popup, const char* text) {
  CMenu* m = CMenu::FromHandle(MenuOf(menu));
  if (!m) return 0;
  // Any negative position becomes the largest unsigned value, which InsertMenu takes as the end of
  // the menu.
  const unsigned pos = position < 0 ? static_cast<unsigned>(-1) : static_cast<unsigned>(position);
  switch (kind) {
    case kHostMenuSeparator:
      return m->InsertMenu(pos, MF_BYPOSITION | MF_SEPARATOR) ? 1 : 0;
    case kHostMenuPopup:
      // For a popup the id argument carries the submenu's handle instead of a command id.
      return m->InsertMenu(pos, MF_BYPOSITION | MF_POPUP,
                           reinterpret_cast<uintptr_t>(MenuOf(popup)), trv::Text(text))
                 ? 1
                 : 0;
    case kHostMenuColorItem:
      // The command id is passed twice, as the item's id and as its data. The item is owner-drawn
      // and has no text, so the drawing code must learn from the data what to paint.
      return m->InsertMenu(pos, MF_BYPOSITION | MF_OWNERDRAW, commandId, MenuItemData{commandId})
                 ? 1
                 : 0;
    default:
      return m->InsertMenu(pos, MF_BYPOSITION | MF_STRING, commandId, trv::Text(text)) ? 1 : 0;
  }
}

void Host_RemoveMenuItem(HostMenu* menu, int32_t position) {
  if (CMenu* m = CMenu::FromHandle(MenuOf(menu)))
    m->RemoveMenu(static_cast<unsigned>(position), MF_BYPOSITION);
}

void Host_DestroyMenu(HostMenu* menu) {
  // Owned for the moment, so that the handle the lookups made for it goes
  // with the menu.
  CMenu owner;
  if (owner.Attach(MenuOf(menu))) owner.DestroyMenu();
}

void Host_SetMenuAccelerators(const HostAccel* entries, int32_t count) {
  CMainFrame* main = Main();
  if (!main) return;
  // Works on a copy of the base table, so entries from an earlier call do not pile up; a count of
  // 0 brings back the base set.
  std::vector<ACCEL> table = main->m_baseAccelerators;
  for (int32_t i = 0; i < count; ++i) {
    const ACCEL a = {entries[i].flags, entries[i].key, entries[i].command};
    bool replaced = false;
    for (ACCEL& b : table) {
      // The same key with the same flags takes over the command instead of adding a second entry.
      // If the base has Ctrl+K for 100 and an entry gives Ctrl+K for 200, the table keeps one
      // Ctrl+K, for 200. Among the new entries the last one wins.
      if (b.fVirt == a.fVirt && b.key == a.key) {
        b.cmd = a.cmd;
        replaced = true;
      }
    }
    if (!replaced) table.push_back(a);
  }
  // The old table is freed before its handle is overwritten, as nothing else here would free it.
  if (main->m_hAccelTable) DestroyAcceleratorTable(main->m_hAccelTable);
  main->m_hAccelTable = CreateAcceleratorTable(table.data(), static_cast<int>(table.size()));
}

void Host_GetCursorScreenPoint(HostPoint* out) {
  CPoint p;
  GetCursorPos(&p);
  *out = {p.x, p.y};
}

void Host_GetMenuMetrics(HostPoint at, int32_t* textHeight, int32_t workArea[4]) {
  *textHeight = QFontMetrics(QApplication::font("QMenu")).height();
  QScreen* screen = QGuiApplication::screenAt(QPoint(at.x, at.y));
  // The point can lie on no screen, for example in a gap between monitors. The primary screen
  // serves then, and a fixed size if there is no screen at all.
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect r = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  workArea[0] = r.left();
  workArea[1] = r.top();
  // QRect::right() is the last column inside, not the edge: a screen at 0 with width 1920 gives
  // 1919. Adding 1 makes right and bottom exclusive, so right minus left is the width.
  workArea[2] = r.right() + 1;
  workArea[3] = r.bottom() + 1;
}

uint32_t Host_TrackPopupMenu(HostMenu* menu, HostPoint at, int32_t flags) {
  CMenu* m = CMenu::FromHandle(MenuOf(menu));
  if (!m) return 0;
  // With TPM_RETURNCMD the chosen id comes back as the result and no command is sent; 0 means
  // nothing was chosen. The left and top flags are 0, so the right alignment can simply be added
  // below.
  unsigned track = TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN;
  if (flags & kHostTrackRightButton) track |= TPM_RIGHTBUTTON;
  if (flags & kHostTrackRightAlign) track |= TPM_RIGHTALIGN;
  return m->TrackPopupMenu(track, at.x, at.y, Main());
}

void Host_DrawMenuBar() {
  if (CMainFrame* main = Main()) main->DrawMenuBar();
}
