/*
 * Runs a Windows-style application object on Qt's event loop. A filter on the whole application
 * turns key, mouse and wheel events into MSG records and offers them to
 * CWinApp::PreTranslateMessage before the widget gets them; thread timers and posted commands join
 * the same chain through detail::PumpQueuedMessage. Input, queued messages and the end of a modal
 * loop restart a zero-interval timer that calls OnIdle until it reports no more work. The stack of
 * modal loops tells whether queued messages and idle work belong to the program's own loop.
 * AfxWinMain keeps the order: QApplication, filter, InitInstance, then Run, or ExitInstance when
 * InitInstance fails.
 */
#include "shell/framework/app.h"

#include "shell/framework/bars.h"
#include "shell/framework/dialog.h"
#include "shell/framework/doc.h"
#include "shell/framework/frame.h"
#include "shell/framework/input.h"
#include "shell/framework/instance.h"
#include "shell/framework/menu.h"
#include "shell/framework/translator.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPointer>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <map>

namespace fw {

namespace {

// The application object built last. Its destructor clears the pointer only if it still points
// there, and the free functions below test it for null because they can run without an application
// object.
CWinApp* g_app = nullptr;

// One modal call in progress. The level is the one its Qt loop will run at, one above the code
// that opened it.
struct LoopEntry {
  LoopKind kind;
  int level;
};

// The innermost modal call is at the back. ModalLoopScope alone pushes and pops, and no lock
// guards the vector, so scopes belong on the GUI thread.
std::vector<LoopEntry>& Loops() {
  static std::vector<LoopEntry> loops;
  return loops;
}

// Qt's count of nested event loops on this thread: 0 before QApplication::exec(), 1 inside it, 2
// inside a dialog's exec() started from there.
int LoopLevel() {
  return QThread::currentThread()->loopLevel();
}

}  // namespace

// ---------------------------------------------------------------------------
// The idle driver: a zero-interval timer while idle work remains.

class IdleDriver : public QObject {
 public:
  // An interval of 0 fires whenever the loop has worked off its pending events. The timer is a
  // member, so it cannot fire after the object captured by the handler is gone.
  explicit IdleDriver(CWinApp* app) : m_app(app) {
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, [this]() { Fire(); });
  }
  // Starting the count again at 0 makes the next pass the one that updates the command UI, also
  // when the timer is already running.
  void Kick() {
    m_count = 0;
    if (!m_timer.isActive()) m_timer.start();
  }
  bool Active() const { return m_timer.isActive(); }

 private:
  // Passes the count on from 0 upwards. CWinApp::OnIdle answers true to 0 and false to 1, so one
  // kick normally gives two passes; an override that keeps answering true keeps the timer going.
  void Fire() {
    // Nested loops (native dialogs' among them, which may run at the main
    // loop's level) and open popups do their own idle work, if any.
    if (LoopLevel() > m_app->m_idleBaseLevel || ModalLoopDepth() > 0 ||
        QApplication::activePopupWidget() != nullptr) {
      // Stopped and not merely skipped, or a zero-interval timer would spin for as long as the
      // nested loop lasts. The end of a ModalLoopScope or the next input event kicks it again.
      m_timer.stop();
      return;
    }
    if (!m_app->OnIdle(m_count++)) m_timer.stop();
  }

  CWinApp* m_app;
  QTimer m_timer;
  long m_count = 0;
};

// ---------------------------------------------------------------------------
// The input filter: input events through PreTranslateMessage.

namespace {

// A widget counts as its own ancestor here. The walk also leaves the window, since the parent of a
// dialog is the widget that owns it; a null w gives false.
bool IsSelfOrAncestor(const QWidget* ancestor, const QWidget* w) {
  for (; w != nullptr; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

// Popup menus and the stand-ins of system dialogs run their own loops
// without the program's filters.
bool IsExempt(const QWidget* widget) {
  // An open popup exempts every widget, also those outside the popup.
  if (QApplication::activePopupWidget() != nullptr) return true;
  // The event is usually for a button or field inside the dialog, so the whole parent chain is
  // searched.
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const QMenu*>(w) || qobject_cast<const QFileDialog*>(w) ||
        qobject_cast<const QColorDialog*>(w) || qobject_cast<const QMessageBox*>(w) ||
        qobject_cast<const QAbstractPrintDialog*>(w) || qobject_cast<const QPageSetupDialog*>(w))
      return true;
    // A widget without the property yields an invalid QVariant, which converts to false.
    if (w->property("fwSystemDialog").toBool()) return true;
  }
  return false;
}

bool IsButtonPress(QEvent::Type type) {
  return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
}

// The button picks the column and the event type the table: a right release is column 1 of kUp,
// WM_RBUTTONUP. Any button other than left and right lands in the middle column, so Mouse() turns
// the extra buttons away first. Moves ignore the column.
unsigned MouseMessageOf(QEvent::Type type, Qt::MouseButton button) {
  const int column = button == Qt::LeftButton ? 0 : button == Qt::RightButton ? 1 : 2;
  static const unsigned kDown[] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const unsigned kUp[] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const unsigned kDbl[] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  switch (type) {
    case QEvent::MouseButtonPress:
      return kDown[column];
    case QEvent::MouseButtonRelease:
      return kUp[column];
    case QEvent::MouseButtonDblClick:
      return kDbl[column];
    default:
      return WM_MOUSEMOVE;
  }
}

// x goes in the low word and y in the high word. The masks keep a negative x from spilling into y:
// (-5, 10) becomes 0x000AFFFB, and the reader has to sign-extend each half.
LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(x) & 0xFFFFu) |
                             ((static_cast<uint32_t>(y) & 0xFFFFu) << 16));
}

}  // namespace

// Stands before every receiver in the application; a true result keeps the event from the widget.
// Between events it holds the last event with its verdict, for recognising copies, and the
// decision a ShortcutOverride made for the key press that follows it.
class InputFilter : public QObject {
 public:
  explicit InputFilter(CWinApp* app) : m_app(app) {}

  // Runs for every event of every object, so all but the eight input types leave at once.
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        break;
      default:
        return false;
    }
    // Qt hands native input to the window object first and then to the widget. Taking only the
    // widget's turn keeps the chain from seeing one event twice, and makes the cast below valid.
    if (!obj->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(obj);
    // A copy gets the verdict of its original without running the chain, the beep or the input
    // state again.
    if (IsPropagatedCopy(widget, e)) return m_lastResult;
    // Recorded before the chain runs, because a handler in it can destroy the widget.
    Remember(widget, e);
    m_lastResult = Filter(widget, e);
    return m_lastResult;
  }

 private:
  // Qt hands an input event that a child did not take on to its parents;
  // the program's chain sees each event once, at the widget it was for.
  bool IsPropagatedCopy(QWidget* receiver, QEvent* e) const {
    // A copy can only go to a proper ancestor of the last receiver. If that receiver has been
    // destroyed, its QPointer is null and the event counts as new.
    if (e->type() != m_last.type || !m_last.receiver || receiver == m_last.receiver ||
        !IsSelfOrAncestor(receiver, m_last.receiver))
      return false;
    // A key event climbs to the parents as the same object, so its address must match. A later
    // event can reuse the address, hence the key and timestamp as well.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease ||
        e->type() == QEvent::ShortcutOverride) {
      auto* ke = static_cast<QKeyEvent*>(e);
      return e == m_last.event && ke->key() == m_last.key && ke->timestamp() == m_last.timestamp;
    }
    // Mouse and wheel events are rebuilt for each parent with local coordinates, so the address
    // says nothing. Timestamp, button and global position stay the same across the copies.
    auto* pe = static_cast<QSinglePointEvent*>(e);
    return pe->timestamp() == m_last.timestamp && pe->button() == m_last.button &&
           pe->globalPosition().toPoint() == m_last.global;
  }

  void Remember(QWidget* receiver, QEvent* e) {
    m_last.type = e->type();
    // Kept for comparison only and not dereferenced later, when the event no longer exists.
    m_last.event = e;
    m_last.receiver = receiver;
    if (auto* ke = dynamic_cast<QKeyEvent*>(e)) {
      m_last.key = ke->key();
      m_last.timestamp = ke->timestamp();
    } else if (auto* pe = dynamic_cast<QSinglePointEvent*>(e)) {
      m_last.timestamp = pe->timestamp();
      m_last.button = pe->button();
      m_last.global = pe->globalPosition().toPoint();
    }
  }

  bool Filter(QWidget* widget, QEvent* e) {
    const QEvent::Type type = e->type();
    // The input state follows every event, whoever gets it.
    if (auto* in = dynamic_cast<QInputEvent*>(e)) InputState::NoteModifiers(in->modifiers());
    bool moved = false;
    if (auto* pe = dynamic_cast<QSinglePointEvent*>(e)) {
      InputState::NoteButtons(pe->buttons());
      const QPoint global = pe->globalPosition().toPoint();
      // Measured in global coordinates, so a widget that slides under a resting cursor does not
      // count as a move.
      moved = global != m_lastGlobal;
      m_lastGlobal = global;
      InputState::NoteCursor(CPoint(global));
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
      auto* ke = static_cast<QKeyEvent*>(e);
      InputState::NoteKey(VirtualKeyOf(ke->key(), ke->modifiers()), type == QEvent::KeyPress);
    }
    // Idle processing starts again after input, but not after a move that
    // did not move.
    if (type != QEvent::ShortcutOverride && (type != QEvent::MouseMove || moved)) m_app->KickIdle();

    // Comes after the input state and the idle kick, so both stay current while a popup or a
    // system dialog has the input.
    if (IsExempt(widget)) return false;
    if (IsInputDisabled(widget)) {
      if (IsButtonPress(type)) MessageBeep(0);
      // An accepted override keeps Qt from trying the key on its own shortcuts; it then arrives as
      // a key press and is swallowed here too.
      if (type == QEvent::ShortcutOverride) e->accept();
      return true;
    }
    detail::BusyScope busy(widget);
    switch (type) {
      case QEvent::ShortcutOverride:
        return ShortcutOverride(widget, static_cast<QKeyEvent*>(e));
      case QEvent::KeyPress:
        return KeyPress(widget, static_cast<QKeyEvent*>(e));
      case QEvent::KeyRelease:
        return KeyRelease(widget, static_cast<QKeyEvent*>(e));
      case QEvent::MouseMove:
        // A move to the same place goes on to the widget but not through the chain.
        if (!moved) return false;
        [[fallthrough]];
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return Mouse(widget, static_cast<QMouseEvent*>(e));
      case QEvent::Wheel:
        return Wheel(widget, static_cast<QWheelEvent*>(e));
      default:
        return false;
    }
  }

  // Fills pt with the cursor's place at this moment. Mouse() and Wheel() replace it with the
  // event's own position, since the cursor may have gone further by the time the event is handled.
  MSG MakeMsg(QWidget* widget, unsigned message, WPARAM wParam, LPARAM lParam) const {
    MSG msg;
    msg.hwnd = CWnd::FromWidget(widget);
    msg.widget = widget;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    GetCursorPos(&msg.pt);
    return msg;
  }

  // A result of true means the chain took the key. A key without a virtual key code has no message
  // and is never offered.
  bool ChainKeyDown(QWidget* widget, QKeyEvent* ke, const KeyTranslation& t) {
    if (t.vk == 0) return false;
    const unsigned flags = KeyFlagsOf(ke->modifiers(), ke->isAutoRepeat(), false);
    // The low word is the repeat count, 1 here also for auto-repeat, and the high word holds the
    // flags: flags of 0x4000 give 0x40000001.
    MSG msg = MakeMsg(widget, t.sysKey ? WM_SYSKEYDOWN : WM_KEYDOWN, t.vk,
                      static_cast<LPARAM>(1u | (flags << 16)));
    return m_app->PreTranslateMessage(&msg);
  }

  // A negative ch marks a key that types nothing; 0 is a real character and goes through.
  bool ChainChar(QWidget* widget, QKeyEvent* ke, const KeyTranslation& t) {
    if (t.ch < 0) return false;
    const unsigned flags = KeyFlagsOf(ke->modifiers(), ke->isAutoRepeat(), false);
    MSG msg = MakeMsg(widget, t.sysChar ? WM_SYSCHAR : WM_CHAR, static_cast<WPARAM>(t.ch),
                      static_cast<LPARAM>(1u | (flags << 16)));
    return m_app->PreTranslateMessage(&msg);
  }

  // What is left to do when the key press itself arrives.
  enum class Next { Eat, Deliver, CharDone, CharEaten };

  // Before Qt's own shortcuts: the key-down goes through the program's
  // chain. With Alt (not Ctrl) the character does too, since under the
  // framework it reaches the filters before the menu bar's mnemonics;
  // other characters wait until the key-down has reached its window.
  bool ShortcutOverride(QWidget* widget, QKeyEvent* ke) {
    const KeyTranslation t = TranslateKey(ke->key(), ke->modifiers());
    // An accelerator can close the window the key was for, so the widget is checked again before
    // the character is sent.
    QPointer<QWidget> guard(widget);
    Next next = Next::Deliver;
    bool toMenuBar = false;
    // A key-down that the chain takes never becomes a character: the press that follows is eaten
    // whole.
    if (ChainKeyDown(widget, ke, t)) {
      next = Next::Eat;
    } else if (t.sysChar && guard) {
      if (ChainChar(widget, ke, t)) {
        // Only the character was taken, not the key-down. A window of the program still gets its
        // key-down, with the character marked as used up; any other widget would type the
        // character itself, so for it the whole press is dropped.
        next = BridgeOf(widget) ? Next::CharEaten : Next::Eat;
      } else {
        // The character has had its turn; KeyPress must not offer it to the chain a second time.
        next = Next::CharDone;
        toMenuBar = true;  // unhandled Alt combinations are the menu bar's
      }
    }
    // Key and timestamp tie the decision to the one press that belongs to this override.
    m_pending = {ke->key(), ke->timestamp(), next, true};
    if (toMenuBar) return false;
    // Qt's own shortcuts never see keys: the program's table decides.
    ke->accept();
    return true;
  }

  // Carries out what ShortcutOverride decided. Without a matching override, as for a press sent
  // straight to the widget, the key-down goes through the chain here instead.
  bool KeyPress(QWidget* widget, QKeyEvent* ke) {
    const KeyTranslation t = TranslateKey(ke->key(), ke->modifiers());
    Next next = Next::Deliver;
    if (m_pending.set && m_pending.key == ke->key() && m_pending.timestamp == ke->timestamp()) {
      next = m_pending.next;
    } else if (ChainKeyDown(widget, ke, t)) {
      next = Next::Eat;
    }
    // A decision serves one press only, so a repeat or a later key cannot pick it up.
    m_pending.set = false;
    switch (next) {
      case Next::Eat:
        return true;
      case Next::CharEaten:
        // The false lets the key-down reach the window; the mark on the event tells that window
        // not to run the character.
        detail::SetCharState(ke, detail::CharState::Handled);
        return false;
      case Next::CharDone:
        detail::SetCharState(ke, detail::CharState::Translated);
        return false;
      case Next::Deliver:
        break;
    }
    // A window of the program runs the character through the chain after
    // its key-down; any other widget types it as soon as it gets the key.
    if (BridgeOf(widget) != nullptr) return false;
    return ChainChar(widget, ke, t);
  }

  bool KeyRelease(QWidget* widget, QKeyEvent* ke) {
    m_pending.set = false;  // an override that Qt's shortcuts took leaves nothing behind
    // Windows repeats only the key-down of a held key, so the releases Qt makes up in between are
    // kept out of the chain.
    if (ke->isAutoRepeat()) return false;
    const KeyTranslation t = TranslateKey(ke->key(), ke->modifiers());
    if (t.vk == 0) return false;
    const unsigned flags = KeyFlagsOf(ke->modifiers(), false, true);
    MSG msg = MakeMsg(widget, t.sysKey ? WM_SYSKEYUP : WM_KEYUP, t.vk,
                      static_cast<LPARAM>(1u | (flags << 16)));
    return m_app->PreTranslateMessage(&msg);
  }

  bool Mouse(QWidget* widget, QMouseEvent* me) {
    // Only three buttons have messages in MouseMessageOf. Moves are let through, as they carry no
    // button of their own.
    if (me->type() != QEvent::MouseMove && me->button() != Qt::LeftButton &&
        me->button() != Qt::RightButton && me->button() != Qt::MiddleButton)
      return false;
    // The press that becomes a double click reaches the chain as the double click.
    if (me->type() == QEvent::MouseButtonPress && (me->flags() & Qt::MouseEventCreatedDoubleClick))
      return false;
    // Message coordinates count from the client area. Where the window has a client widget of its
    // own, the global position is mapped to that and not to the widget hit; otherwise the event's
    // local position stands.
    CWnd* target = CWnd::FromWidget(widget);
    QPoint local = me->position().toPoint();
    if (target && target->GetClientWidget())
      local = target->GetClientWidget()->mapFromGlobal(me->globalPosition().toPoint());
    MSG msg =
        MakeMsg(widget, MouseMessageOf(me->type(), me->button()),
                MouseFlagsOf(me->buttons(), me->modifiers()), PackPoint(local.x(), local.y()));
    msg.pt = CPoint(me->globalPosition().toPoint());
    return m_app->PreTranslateMessage(&msg);
  }

  // Only vertical turning becomes a message; a purely horizontal one has a delta of 0 and is left
  // to the widget.
  bool Wheel(QWidget* widget, QWheelEvent* we) {
    const int delta = we->angleDelta().y();
    if (delta == 0) return false;
    const QPoint global = we->globalPosition().toPoint();
    // Unlike the mouse messages, this one carries screen coordinates. The delta sits in the high
    // word as 16 bits: one notch towards the user, -120, is stored as 0xFF88.
    MSG msg = MakeMsg(widget, WM_MOUSEWHEEL,
                      MakeWParam(MouseFlagsOf(we->buttons(), we->modifiers()),
                                 static_cast<unsigned>(static_cast<uint16_t>(delta))),
                      PackPoint(global.x(), global.y()));
    msg.pt = CPoint(global);
    return m_app->PreTranslateMessage(&msg);
  }

  struct Last {
    QEvent::Type type = QEvent::None;
    const QEvent* event = nullptr;
    // Becomes null when the widget dies, so a new widget at the same address is not taken for the
    // old one.
    QPointer<QWidget> receiver;
    int key = 0;
    quint64 timestamp = 0;
    Qt::MouseButton button = Qt::NoButton;
    QPoint global;
  };
  // The decision of one ShortcutOverride, valid while set is true; a matching press uses it up and
  // any key press or release clears it.
  struct Pending {
    int key = 0;
    quint64 timestamp = 0;
    Next next = Next::Deliver;
    bool set = false;
  };

  CWinApp* m_app;
  Last m_last;
  bool m_lastResult = false;
  Pending m_pending;
  // Far off any screen, so that the first pointer event counts as a move.
  QPoint m_lastGlobal{-1000000, -1000000};
};

// ---------------------------------------------------------------------------

class CWinApp::Impl {
 public:
  // Made with the input filter or by the first KickIdle, whichever comes first.
  std::unique_ptr<IdleDriver> idle;
  std::unique_ptr<InputFilter> filter;
  std::unique_ptr<QSettings> profile;
  std::unique_ptr<CSingleInstance> instance;
  // The connected handler captures the application object, so the connection has to be cut
  // together with the filter.
  QMetaObject::Connection stateConnection;
};

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND(ID_APP_EXIT, OnAppExit)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, OnUpdateRecentFileMenu)
ON_COMMAND_EX_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, OnOpenRecentFile)
END_MESSAGE_MAP()

CWinApp::CWinApp(const QString& appName) : d(std::make_unique<Impl>()) {
  m_pszAppName = appName;
  m_pszProfileName = appName;
  g_app = this;
  // Until Run sets the level of the main loop, idle work is measured against the loop level at
  // which the object was built.
  if (QThread::currentThread()) m_idleBaseLevel = LoopLevel();
}

// Events and requests of other copies are cut off first, so that none arrives while the document
// manager and the recent files go. The list is not saved here; that is the work of ExitInstance.
CWinApp::~CWinApp() {
  if (m_bTextsInstalled) RemoveQtTextTranslator();
  RemoveInputFilter();
  StopInstanceServer();
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  d->profile.reset();
  d->idle.reset();
  if (g_app == this) g_app = nullptr;
}

CWinApp* AfxGetApp() {
  return g_app;
}
CWnd* AfxGetMainWnd() {
  return g_app ? g_app->m_pMainWnd : nullptr;
}

// AfxWinMain, InitInstance and Run all call this, so whatever already exists is kept. Before there
// is a QApplication it does nothing, and a later call makes up for it.
void CWinApp::InstallInputFilter() {
  if (!qApp) return;
  if (!d->idle) d->idle = std::make_unique<IdleDriver>(this);
  if (!d->filter) {
    d->filter = std::make_unique<InputFilter>(this);
    qApp->installEventFilter(d->filter.get());
    d->stateConnection = QObject::connect(
        qApp, &QGuiApplication::applicationStateChanged, [this](Qt::ApplicationState state) {
          // The state can change before the main window exists or after it has gone.
          if (m_pMainWnd != nullptr && m_pMainWnd->m_hWnd != nullptr)
            m_pMainWnd->OnActivateApp(state == Qt::ApplicationActive, 0);
        });
  }
}

// Deletes the filter only after taking it off the application. qApp may be null by now, since
// AfxWinMain's QApplication ends before the application object passed to it.
void CWinApp::RemoveInputFilter() {
  if (d->filter) {
    if (qApp) qApp->removeEventFilter(d->filter.get());
    QObject::disconnect(d->stateConnection);
    d->filter.reset();
  }
}

// False from an override sends AfxWinMain to ExitInstance without a main loop.
bool CWinApp::InitInstance() {
  InstallInputFilter();
  // Qt's own dialogs speak the program's language.
  if (!m_bTextsInstalled) {
    // The flag keeps a second call from installing the texts again and tells the destructor to
    // remove them.
    InstallQtTextTranslator();
    m_bTextsInstalled = true;
  }
  return true;
}

int CWinApp::Run() {
  InstallInputFilter();
  // The loop started by exec() runs one level deeper than this code: called at level 0, the base
  // becomes 1.
  m_idleBaseLevel = LoopLevel() + 1;
  KickIdle();
  // No main window or a quit posted already: leave at once.
  if (m_pMainWnd != nullptr && !m_bQuitPosted) {
    // Tells AfxPostQuitMessage and OnMainWindowGone that there is a loop to leave.
    m_bRunning = true;
    QApplication::exec();
    m_bRunning = false;
  }
  // Reached also when the loop was skipped, so the settings are saved and the quit code is
  // returned either way.
  return ExitInstance();
}

// Handles what is pending without waiting for more. The flag is tested again afterwards, because
// one of those events may have posted the quit, and a caller's loop should end on the false.
bool CWinApp::PumpMessage() {
  if (!m_bQuitPosted) QCoreApplication::processEvents(QEventLoop::AllEvents);
  return !m_bQuitPosted;
}

// The flag does the work when no loop runs yet: Run sees it and does not start one.
// QCoreApplication::exit has no effect before exec(), so it is called only while the loop is
// running.
void AfxPostQuitMessage(int code) {
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  app->m_bQuitPosted = true;
  app->m_nQuitCode = code;
  if (app->m_bRunning) QCoreApplication::exit(code);
}

// The 0 only ends the loop. Run ignores the result of exec() and returns m_nQuitCode, so a code
// posted earlier is kept.
void CWinApp::OnMainWindowGone() {
  m_pMainWnd = nullptr;
  if (m_bRunning) QCoreApplication::exit(0);
}

// Only the first pass after a kick touches the command UI, first the main window's and then that
// of its descendants, and only while the main window is visible. The return value asks for one
// more pass, which gives overrides a turn with count 1.
bool CWinApp::OnIdle(long count) {
  if (count <= 0) {
    CWnd* main = m_pMainWnd;
    if (main != nullptr && main->m_hWnd != nullptr && main->IsWindowVisible()) {
      main->OnIdleUpdateCmdUI();
      main->ForEachDescendant([](CWnd* w) { w->OnIdleUpdateCmdUI(); });
    }
  }
  return count < 1;
}

int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return m_nQuitCode;
}

bool CWinApp::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd == nullptr) return false;  // no thread message maps here
  CWnd* main = m_pMainWnd;
  // The window's own family comes first, up to the main window; a true from any step means the
  // message must not be dispatched.
  if (CWnd::WalkPreTranslateTree(main, msg)) return true;
  // A window outside the main window's family: its accelerators last,
  // unless a modal dialog holds the main window.
  if (main != nullptr && main->IsWindowEnabled() && msg->hwnd->GetTopLevelParent() != main)
    return main->PreTranslateMessage(msg);
  return false;
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(path) : nullptr;
}

// Adds an icon only where the caller gave none: MB_YESNO gains the exclamation mark, MB_YESNO with
// MB_ICONQUESTION stays as it is, and a type not listed below stays without an icon. The help id
// is ignored.
int CWinApp::DoMessageBox(const QString& prompt, unsigned type, unsigned) {
  // Without an icon of their own, the question types get the exclamation mark.
  if ((type & MB_ICONMASK) == 0) {
    switch (type & MB_TYPEMASK) {
      case MB_OK:
      case MB_OKCANCEL:
      case MB_YESNO:
      case MB_YESNOCANCEL:
        type |= MB_ICONEXCLAMATION;
        break;
      default:
        break;
    }
  }
  return ShowMessageBox(m_pMainWnd, prompt, m_pszAppName, type);
}

bool CWinApp::DoPromptFileName(QString& fileName, unsigned titleId, uint32_t flags,
                               bool openFileDialog, CDocTemplate* tmpl) {
  return m_pDocManager &&
         m_pDocManager->DoPromptFileName(fileName, titleId, flags, openFileDialog, tmpl);
}

void CWinApp::AddToRecentFileList(const QString& path) {
  if (m_pRecentFileList == nullptr || !m_pRecentFileList->Add(path)) return;
  // Kept at once, so that the list survives a program that does not end well;
  // an unchanged list leaves the profile file as it is.
  if (QSettings* profile = Profile()) m_pRecentFileList->WriteList(*profile);
}

// True means the caller may go on; without a document manager there is nothing to save.
bool CWinApp::SaveAllModified() {
  return !m_pDocManager || m_pDocManager->SaveAllModified();
}

// An unknown id gives a null string, which AfxMessageBox would show as an empty text. The %1 in
// the save question is a placeholder for AfxFormatString1.
QString CWinApp::LoadFrameworkString(unsigned id) const {
  switch (id) {
    case AFX_IDS_OPENFILE:
      return QString::fromUtf8("Άνοιγμα");
    case AFX_IDS_SAVEFILE:
      return QString::fromUtf8("Αποθήκευση ως");
    case AFX_IDS_SAVEFILECOPY:
      return QString::fromUtf8("Αποθήκευση αντιγράφου ως");
    case AFX_IDS_ALLFILTER:
      return QString::fromUtf8("Όλα τα αρχεία (*.*)");
    case AFX_IDS_UNTITLED:
      return QString::fromUtf8("Χωρίς τίτλο");
    case AFX_IDS_IDLEMESSAGE:
      return QString::fromUtf8("Έτοιμο");
    case AFX_IDP_FAILED_TO_OPEN_DOC:
      return QString::fromUtf8("Το έγγραφο δεν ήταν δυνατό να ανοίξει.");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
      return QString::fromUtf8("Το έγγραφο δεν ήταν δυνατό να αποθηκευτεί.");
    case AFX_IDP_ASK_TO_SAVE:
      return QString::fromUtf8("Αποθήκευση αλλαγών στο %1;");
    case AFX_IDP_COMMAND_FAILURE:
      return QString::fromUtf8("Η εντολή απέτυχε.");
    case AFX_IDP_FAILED_TO_START_PRINT:
      return QString::fromUtf8("Δεν είναι δυνατή η εκτύπωση αυτού του εγγράφου.");
    default:
      return QString();
  }
}

namespace {

void BringToFront(CWnd* wnd) {
  if (wnd == nullptr || wnd->m_hWnd == nullptr) return;
  QWidget* w = wnd->m_hWnd->window();
  // Raising does not restore a minimised window. showNormal() is kept to that case because it
  // would also take a maximised window out of its state.
  if (w->isMinimized()) w->showNormal();
  w->raise();
  w->activateWindow();
}

}  // namespace

// Handles one line sent by another copy of the program; the string returned is the reply to it:
// "busy", "ok" or "error".
QString CWinApp::OnInstanceRequest(const QString& line) {
  // Tested before the line is parsed, so even a plain request to come to the front is answered
  // "busy" during a modal call.
  if (ModalLoopDepth() > 0) {
    // The running copy is answering a dialog: show it, and let the other
    // copy ask its user.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->raise();
      modal->activateWindow();
    } else if (QWidget* active = QApplication::activeWindow()) {
      active->raise();
    }
    return QStringLiteral("busy");
  }
  const InstanceRequest request = ParseInstanceRequest(line);
  if (request.kind == InstanceRequest::Activate) {
    BringToFront(m_pMainWnd);
    return QStringLiteral("ok");
  }
  if (request.kind == InstanceRequest::Open) {
    const QString path = request.path;
    BringToFront(m_pMainWnd);
    // Answered first, opened once the other copy has its answer.
    QPointer<QObject> guard(qApp);
    QTimer::singleShot(0, qApp, [this, path]() {
      // The application object may have been destroyed before the timer fires; the pointer is
      // compared before any member is used.
      if (g_app == this) OpenDocumentFile(path);
    });
    KickIdle();
    return QStringLiteral("ok");
  }
  return QStringLiteral("error");
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::OnFilePrintSetup() {
  DoPrintSetup();
}

// Goes through the main window's OnClose and does not post a quit, so the window's own closing
// steps run.
void CWinApp::OnAppExit() {
  if (m_pMainWnd) m_pMainWnd->OnClose();
}

bool CWinApp::OnOpenRecentFile(unsigned id) {
  if (m_pRecentFileList == nullptr) return false;
  // An id below the first one wraps around in unsigned arithmetic and turns negative in the cast,
  // which the range check then catches.
  const int index = static_cast<int>(id - ID_FILE_MRU_FILE1);
  if (index < 0 || index >= m_pRecentFileList->GetCount()) return false;
  const QString path = (*m_pRecentFileList)[index];
  if (path.isEmpty()) return false;
  // A file that does not open loses its place in the list. The command still counts as handled.
  if (OpenDocumentFile(path) == nullptr) m_pRecentFileList->Remove(index);
  return true;
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* cmdUI) {
  if (m_pRecentFileList == nullptr) {
    cmdUI->Enable(false);
  } else {
    m_pRecentFileList->UpdateMenu(cmdUI);
  }
}

// The first template creates the document manager, which the destructor deletes. Until then the
// document calls find a null manager and do nothing or report failure.
void CWinApp::AddDocTemplate(CDocTemplate* tmpl) {
  if (m_pDocManager == nullptr) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(tmpl);
}

void CWinApp::CloseAllDocuments(bool endSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(endSession);
}

void CWinApp::HideApplication() {
  if (m_pMainWnd && m_pMainWnd->m_hWnd) m_pMainWnd->ShowWindow(SW_HIDE);
}

// Entry 0 is the program itself. Switches are handed over without their leading sign, and the last
// argument is flagged so that ParseLast can settle the command. With no arguments ParseParam is
// not called and info keeps its defaults.
void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  for (int i = 1; i < m_arguments.size(); ++i) {
    QString name;
    const bool flag = IsCommandLineSwitch(m_arguments[i], &name);
    info.ParseParam(flag ? name : m_arguments[i], flag, i == m_arguments.size() - 1);
  }
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& info) {
  switch (info.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
      // Sent as a command first, so that a handler for ID_FILE_NEW takes precedence over the plain
      // OnFileNew.
      if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr)) OnFileNew();
      return m_pMainWnd != nullptr;
    case CCommandLineInfo::FileOpen:
      return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo:
      if (OpenDocumentFile(info.m_strFileName) == nullptr) return false;
      if (m_pMainWnd) {
        m_pMainWnd->SendCommand(ID_FILE_PRINT_DIRECT);
        m_pMainWnd->OnClose();
      }
      // Started only to print: the program ends (its main window is gone).
      return false;
    case CCommandLineInfo::FileNothing:
      return true;
    default:
      // No shell conversations and no registration on this desktop.
      return false;
  }
}

// The place of the profile depends on the key, so the open one is dropped and Profile() makes a
// new one. Set the key before LoadStdProfileSettings, or the list is read from the place used
// without a key.
void CWinApp::SetRegistryKey(const QString& key) {
  m_pszRegistryKey = key;
  m_pszProfileName = m_pszAppName;
  d->profile.reset();
}

// Opened on first use and owned by the application; a pointer kept across SetRegistryKey dangles.
// An explicit profile file wins. Otherwise key "K" and program "A" give K/A.ini in the user's
// settings folder, and without a key the program's name serves as both parts.
QSettings* CWinApp::Profile() {
  if (!d->profile) {
    if (!m_strProfileFile.isEmpty()) {
      d->profile = std::make_unique<QSettings>(m_strProfileFile, QSettings::IniFormat);
    } else {
      const QString org = m_pszRegistryKey.isEmpty() ? m_pszAppName : m_pszRegistryKey;
      d->profile = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, org,
                                               m_pszProfileName);
    }
  }
  return d->profile.get();
}

// With a maximum of 0 no list is made, and the recent file commands stay off. A second call
// replaces the list by what the profile holds.
void CWinApp::LoadStdProfileSettings(unsigned maxRecentFiles) {
  if (maxRecentFiles == 0) return;
  delete m_pRecentFileList;
  m_pRecentFileList =
      new CRecentFileList(0, QStringLiteral("Recent File List"), QStringLiteral("File%1"),
                          static_cast<int>(maxRecentFiles));
  if (QSettings* profile = Profile()) m_pRecentFileList->ReadList(*profile);
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList != nullptr) {
    if (QSettings* profile = Profile()) {
      m_pRecentFileList->WriteList(*profile);
      // Writes to disk now and does not leave it to QSettings to choose the moment.
      profile->sync();
    }
  }
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& defaultValue) {
  QSettings* profile = Profile();
  return profile ? profile->value(section + u'/' + entry, defaultValue).toString() : defaultValue;
}

bool CWinApp::WriteProfileString(const QString& section, const QString& entry,
                                 const QString& value) {
  QSettings* profile = Profile();
  if (profile == nullptr) return false;
  // A null entry removes the whole section and a null value removes the one entry. The tests are
  // for null and not for empty: an empty string that is not null is stored as a value.
  if (entry.isNull()) {
    profile->remove(section);
  } else if (value.isNull()) {
    profile->remove(section + u'/' + entry);
  } else {
    profile->setValue(section + u'/' + entry, value);
  }
  return profile->status() == QSettings::NoError;
}

// Goes through text, so a missing entry and one such as "12x" both fail the conversion and give
// the default.
int CWinApp::GetProfileInt(const QString& section, const QString& entry, int defaultValue) {
  QSettings* profile = Profile();
  if (profile == nullptr) return defaultValue;
  bool ok = false;
  const int value = profile->value(section + u'/' + entry).toString().toInt(&ok);
  return ok ? value : defaultValue;
}

bool CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value) {
  return WriteProfileString(section, entry, QString::number(value));
}

bool CWinApp::StartInstanceServer(const QString& name) {
  // The callback holds a bare pointer to this object, which is why the destructor stops the
  // server.
  d->instance = std::make_unique<CSingleInstance>(
      [this](const QString& line) { return OnInstanceRequest(line); });
  if (!d->instance->Listen(name)) {
    d->instance.reset();
    return false;
  }
  return true;
}

void CWinApp::StopInstanceServer() {
  d->instance.reset();
}

// Both kinds of idle work are woken: the driver for the main loop, which stops itself during a
// modal call, and the one that modal loops run for themselves.
void CWinApp::KickIdle() {
  if (!d->idle && qApp) d->idle = std::make_unique<IdleDriver>(this);
  if (d->idle) d->idle->Kick();
  detail::KickModalIdle();
}

bool CWinApp::IsIdleScheduled() const {
  return d->idle && d->idle->Active();
}

// Tells whether the loop now running is one that passes queued messages through
// PreTranslateMessage. With a base level of 1, a dialog opened from the main loop pushes level 2:
// at level 2 or lower the kind of the entry decides, while level 3 is a foreign loop and gives
// false.
bool CWinApp::IsPumpingLoop() const {
  if (QApplication::activePopupWidget() != nullptr) return false;
  const int level = LoopLevel();
  if (Loops().empty()) return level <= m_idleBaseLevel;
  // The innermost modal call decides, also when its loop is not one of
  // Qt's (a native dialog runs the desktop's own loop at the same level).
  const LoopEntry& innermost = Loops().back();
  if (level > innermost.level) return false;  // a loop nested inside it
  return innermost.kind == LoopKind::Dialog;
}

// ---------------------------------------------------------------------------

ModalLoopScope::ModalLoopScope(LoopKind kind) {
  // Entered before the modal loop starts, hence one level more than the present one.
  Loops().push_back({kind, LoopLevel() + 1});
}

// Removes the last entry without looking at it, so scopes must end in the reverse order of their
// start, as local variables do.
ModalLoopScope::~ModalLoopScope() {
  Loops().pop_back();
  // Back in the loop below: its idle processing starts again.
  if (g_app) g_app->KickIdle();
}

int ModalLoopDepth() {
  return static_cast<int>(Loops().size());
}

namespace {
// Not owned: whoever sets a responder must keep it alive and set null before destroying it.
ModalResponder* g_responder = nullptr;
}

// False means not answered, with the result left alone; this holds for all the defaults below, so
// a responder overrides only the calls it wants to answer.
bool ModalResponder::AnswerDialog(CDialog&, int&) {
  return false;
}
bool ModalResponder::AnswerMessageBox(const QString&, const QString&, unsigned, int&) {
  return false;
}
bool ModalResponder::AnswerFileDialog(CFileDialog&, int&) {
  return false;
}
bool ModalResponder::AnswerColorDialog(CColorDialog&, int&) {
  return false;
}
bool ModalResponder::AnswerPrintDialog(CPrintDialog&, int&) {
  return false;
}
bool ModalResponder::AnswerTrackPopup(CMenu&, unsigned, CPoint, unsigned&) {
  return false;
}

void SetModalResponder(ModalResponder* responder) {
  g_responder = responder;
}
ModalResponder* GetModalResponder() {
  return g_responder;
}

// ---------------------------------------------------------------------------

int AfxMessageBox(const QString& text, unsigned type, unsigned helpId) {
  // Without an application object the message still appears, only with no owner and no title.
  if (g_app) return g_app->DoMessageBox(text, type, helpId);
  return ShowMessageBox(nullptr, text, QString(), type);
}

int AfxMessageBox(unsigned stringId, unsigned type, unsigned helpId) {
  const QString text = g_app ? g_app->LoadFrameworkString(stringId) : QString();
  // A help id of -1 stands for none given, and the string's own id takes its place.
  return AfxMessageBox(text, type, helpId == unsigned(-1) ? stringId : helpId);
}

QString AfxFormatString1(unsigned stringId, const QString& arg) {
  QString text = g_app ? g_app->LoadFrameworkString(stringId) : QString();
  // Replaces every %1 in one go, so a %1 inside the argument is not expanded again.
  return text.replace(QLatin1String("%1"), arg);
}

void ResetNumericLocale() {
  // Under a locale with a decimal comma, such as the Greek one, the C functions would read "1.5"
  // as 1 and print a comma. On Unix the QApplication constructor adopts the user's locale, so this
  // has to be called after it.
  std::setlocale(LC_NUMERIC, "C");
}

// The QApplication lives only inside this call, while the application object belongs to the caller
// and outlives it.
int AfxWinMain(CWinApp& app, int argc, char** argv) {
  QApplication qapp(argc, argv);
  ResetNumericLocale();
  // The program ends when its main window goes, not when Qt sees no window.
  QApplication::setQuitOnLastWindowClosed(false);
  // Has to be filled before InitInstance, where a program can call ParseCommandLine.
  app.m_arguments = QApplication::arguments();
  app.InstallInputFilter();
  if (!app.InitInstance()) return app.ExitInstance();
  return app.Run();
}

// ---------------------------------------------------------------------------
// Thread timers and the tick count.

namespace {

// An id in the map means the timer is alive; the tick handler relies on that.
std::map<unsigned, QTimer*>& ThreadTimers() {
  static std::map<unsigned, QTimer*> timers;
  return timers;
}

// Raised before use, so the first id is 0x7001; 0 stays free to mean failure.
unsigned g_nextThreadTimer = 0x7000;

}  // namespace

unsigned SetThreadTimer(unsigned elapseMs, TIMERPROC proc) {
  if (proc == nullptr) return 0;
  const unsigned id = ++g_nextThreadTimer;
  auto* timer = new QTimer();
  QObject::connect(timer, &QTimer::timeout, [id, proc]() {
    MSG msg;
    msg.message = WM_TIMER;
    msg.wParam = id;
    GetCursorPos(&msg.pt);
    if (detail::PumpQueuedMessage(msg)) return;
    // The chain may have killed this very timer while it looked at the message; then proc must not
    // be called any more.
    if (ThreadTimers().count(id)) proc(id, GetTickCount());
  });
  ThreadTimers()[id] = timer;
  // An interval of 0 is raised to 1 ms, since Qt would fire a zero timer on every turn of the
  // loop.
  timer->start(static_cast<int>(std::max(1u, elapseMs)));
  return id;
}

bool KillThreadTimer(unsigned id) {
  auto it = ThreadTimers().find(id);
  if (it == ThreadTimers().end()) return false;
  it->second->stop();
  // The kill may come from the timer's own callback, where deleting the sender at once would pull
  // it out from under the running signal.
  it->second->deleteLater();
  ThreadTimers().erase(it);
  return true;
}

// Starts at 0 with the first call and wraps after 2^32 ms, about 49.7 days. Compare times by
// unsigned subtraction, which stays right across the wrap.
uint32_t GetTickCount() {
  static QElapsedTimer clock = []() {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<uint32_t>(clock.elapsed());
}

namespace detail {

// True means the chain took the message and the caller must not carry it out. Idle work is woken
// in every case, but in a loop that is not the program's own the chain is skipped, and the caller
// acts directly.
bool PumpQueuedMessage(MSG& msg) {
  CWinApp* app = g_app;
  if (app == nullptr) return false;
  app->KickIdle();
  if (!app->IsPumpingLoop()) return false;
  return app->PreTranslateMessage(&msg);
}

void PostCommandMessage(QWidget* target, unsigned id, unsigned code) {
  if (target == nullptr || qApp == nullptr) return;
  // The target can be destroyed between posting and delivery; the call is then dropped silently.
  QPointer<QWidget> guard(target);
  // Queued behind what is already posted (a menu's end comes first).
  QMetaObject::invokeMethod(
      qApp,
      [guard, id, code]() {
        if (!guard) return;
        CWnd* wnd = CWnd::FromHandle(guard);
        if (wnd == nullptr) return;
        MSG msg;
        msg.hwnd = wnd;
        msg.widget = guard;
        msg.message = WM_COMMAND;
        msg.wParam = MakeWParam(id, code);
        GetCursorPos(&msg.pt);
        if (PumpQueuedMessage(msg)) return;
        // The chain may have destroyed the window, or the widget may have passed to another one,
        // so both are checked again before the command is carried out.
        if (guard && CWnd::FromHandle(guard) == wnd) wnd->OnCommand(msg.wParam, 0);
      },
      Qt::QueuedConnection);
}

}  // namespace detail

// ---------------------------------------------------------------------------
// The command line.

bool IsCommandLineSwitch(const QString& arg, QString* name) {
  // A lone "-" or "/" is not a switch.
  if (arg.size() < 2) return false;
  if (arg[0] == u'-') {
    if (name) *name = arg.mid(1);
    return true;
  }
  // "/p" is a switch unless a file of that name exists, while "/home/a" has a second slash and is
  // taken for a path.
  if (arg[0] == u'/') {
    // On this desktop "/" also starts every absolute path.
    if (arg.indexOf(u'/', 1) >= 0 || QFileInfo::exists(arg)) return false;
    if (name) *name = arg.mid(1);
    return true;
  }
  return false;
}

// An empty argument is ignored as a name, but ParseLast still runs, since the empty one may be the
// last.
void CCommandLineInfo::ParseParam(const QString& param, bool isFlag, bool isLast) {
  if (isFlag) {
    ParseParamFlag(param);
  } else if (!param.isEmpty()) {
    ParseParamNotFlag(param);
  }
  ParseLast(isLast);
}

// Compares the whole switch without regard to case; an unknown one is ignored.
void CCommandLineInfo::ParseParamFlag(const QString& param) {
  if (param.compare(QLatin1String("pt"), Qt::CaseInsensitive) == 0) {
    m_nShellCommand = FilePrintTo;
  } else if (param.compare(QLatin1String("p"), Qt::CaseInsensitive) == 0) {
    m_nShellCommand = FilePrint;
  } else if (param.compare(QLatin1String("Unregister"), Qt::CaseInsensitive) == 0 ||
             param.compare(QLatin1String("Unregserver"), Qt::CaseInsensitive) == 0) {
    m_nShellCommand = AppUnregister;
  } else if (param.compare(QLatin1String("dde"), Qt::CaseInsensitive) == 0) {
    m_nShellCommand = FileDDE;
  } else if (param.compare(QLatin1String("Embedding"), Qt::CaseInsensitive) == 0) {
    m_bRunEmbedded = true;
    m_bShowSplash = false;
  } else if (param.compare(QLatin1String("Automation"), Qt::CaseInsensitive) == 0) {
    m_bRunAutomated = true;
    m_bShowSplash = false;
  }
}

// The first plain argument is the file. A second one is the printer, but only if the switch came
// earlier: "-pt a P" sets both, while "a P -pt" loses P.
void CCommandLineInfo::ParseParamNotFlag(const QString& param) {
  if (m_strFileName.isEmpty()) {
    m_strFileName = param;
  } else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty()) {
    m_strPrinterName = param;
  }
}

void CCommandLineInfo::ParseLast(bool isLast) {
  if (!isLast) return;
  // A file name alone turns the default into opening that file. A print switch has already
  // replaced FileNew, so "-p a" still prints.
  if (m_nShellCommand == FileNew && !m_strFileName.isEmpty()) m_nShellCommand = FileOpen;
  m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}

// ---------------------------------------------------------------------------
// Recent files.

CRecentFileList::CRecentFileList(unsigned start, const QString& section, const QString& entryFormat,
                                 int size)
    : m_nStart(start),
      m_strSection(section),
      m_strEntryFormat(entryFormat),
      m_nSize(std::max(1, size)) {}

// An index out of range gives a null string, so callers can test for an empty path.
QString CRecentFileList::operator[](int index) const {
  return index >= 0 && index < GetCount() ? m_arrNames[static_cast<size_t>(index)] : QString();
}

// Moves a known path to the front and does not list it twice: adding C to A, B, C gives C, A, B.
// False means nothing changed, which spares the caller from saving.
bool CRecentFileList::Add(const QString& path) {
  if (path.isEmpty()) return false;
  // Made absolute so that one file reached from different working directories has a single entry.
  // Links are not resolved.
  const QString full = QFileInfo(path).absoluteFilePath();
  if (!m_arrNames.empty() && m_arrNames.front() == full) return false;
  std::erase(m_arrNames, full);
  m_arrNames.insert(m_arrNames.begin(), full);
  if (GetCount() > m_nSize) m_arrNames.resize(static_cast<size_t>(m_nSize));
  return true;
}

void CRecentFileList::Remove(int index) {
  if (index >= 0 && index < GetCount()) m_arrNames.erase(m_arrNames.begin() + index);
}

// Gaps and duplicates close up: File1 = A, File2 empty and File3 = B give the list A, B. Keys
// beyond the list's size are not read.
void CRecentFileList::ReadList(QSettings& profile) {
  m_arrNames.clear();
  for (int i = 0; i < m_nSize; ++i) {
    const QString key = m_strSection + u'/' + m_strEntryFormat.arg(i + 1);
    const QString name = profile.value(key).toString();
    if (!name.isEmpty() &&
        std::find(m_arrNames.begin(), m_arrNames.end(), name) == m_arrNames.end())
      m_arrNames.push_back(name);
  }
}

void CRecentFileList::WriteList(QSettings& profile) const {
  // An unchanged list leaves the file as it is (a rewrite syncs to disk).
  profile.beginGroup(m_strSection);
  const QStringList stored = profile.childKeys();
  profile.endGroup();
  // The number of keys is compared first, so leftover entries of a list that has since become
  // shorter count as a difference.
  bool same = stored.size() == GetCount();
  for (int i = 0; i < GetCount() && same; ++i) {
    same = profile.value(m_strSection + u'/' + m_strEntryFormat.arg(i + 1)).toString() ==
           m_arrNames[static_cast<size_t>(i)];
  }
  if (same) return;
  // The whole section goes first, or a shorter list would leave its old higher entries behind.
  profile.remove(m_strSection);
  for (int i = 0; i < GetCount(); ++i) {
    profile.setValue(m_strSection + u'/' + m_strEntryFormat.arg(i + 1),
                     m_arrNames[static_cast<size_t>(i)]);
  }
}

// In menu text a single & marks the access key, so "A&B" has to be written "A&&B" to show as it
// is.
QString CRecentFileList::GetDisplayName(int index) const {
  QString name = (*this)[index];
  name.replace(QLatin1String("&"), QLatin1String("&&"));
  return name;
}

void CRecentFileList::UpdateMenu(CCmdUI* cmdUI) {
  CMenu* menu = cmdUI->m_pMenu;
  if (GetCount() == 0) {
    // Brings back the text the placeholder had before the first file names took its place.
    if (!m_strOriginal.isEmpty()) cmdUI->SetText(m_strOriginal);
    cmdUI->Enable(false);
    return;
  }
  if (menu == nullptr) return;
  // Read before the items are deleted below, and only once, since later the item shows a file
  // name.
  if (m_strOriginal.isEmpty()) m_strOriginal = menu->GetMenuString(cmdUI->m_nID, MF_BYCOMMAND);
  // Deletes a full set of ids, not just the current count, because the previous update may have
  // added more items than are needed now.
  for (int i = 0; i < m_nSize; ++i)
    menu->DeleteMenu(cmdUI->m_nID + static_cast<unsigned>(i), MF_BYCOMMAND);
  for (int i = 0; i < GetCount(); ++i) {
    // The access key is the last digit of the number: with a start of 0 the tenth file gets 0 and
    // the eleventh gets 1 again.
    const QString text =
        QStringLiteral("&%1 ").arg((i + 1 + static_cast<int>(m_nStart)) % 10) + GetDisplayName(i);
    // Position and id advance together, so file i gets the first id plus i, which OnOpenRecentFile
    // turns back into the index.
    menu->InsertMenu(cmdUI->m_nIndex++, MF_STRING | MF_BYPOSITION, cmdUI->m_nID++, text);
  }
  cmdUI->m_nIndex--;  // the last item added
  // Counted anew because items were deleted and added while the caller is still stepping through
  // this menu.
  cmdUI->m_nIndexMax = static_cast<unsigned>(menu->GetMenuItemCount());
  cmdUI->m_bEnableChanged = true;  // the added items are enabled
}

}  // namespace fw
