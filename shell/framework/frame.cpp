/*
 * Builds the program's frame windows out of Qt widgets and routes layout, titles, menus,
 * accelerators and commands through them. LoadFrame collects title, icon, menu and keys, has
 * CreateFrameWidget make the widget, and finishes creation, during which OnCreateClient supplies
 * the pane. RecalcLayout then gives the control bars their strips along the edges and leaves the
 * rest to that pane. Commands run from the active view to the frame and then to the application,
 * and an MDI frame puts its active child in front of that chain. Frames delete themselves when
 * their window is gone, so code that calls handlers keeps a QPointer to the widget and tests it
 * afterwards.
 */
#include "shell/framework/frame.h"

#include "shell/framework/app.h"
#include "shell/framework/bars.h"
#include "shell/framework/doc.h"
#include "shell/framework/input.h"
#include "shell/framework/menu.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace fw {

// ---------------------------------------------------------------------------
// Accelerators.

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
  // The caller owns the table and frees it with DestroyAcceleratorTable. A null array or a count
  // of zero or less still gives a table, just an empty one.
  auto* table = new AcceleratorTable;
  if (entries != nullptr && count > 0) table->entries.assign(entries, entries + count);
  return table;
}

// Null is accepted and answers false, which lets the frame's destructor pass on a table that was
// never loaded.
bool DestroyAcceleratorTable(HACCEL table) {
  delete table;
  return table != nullptr;
}

int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count) {
  if (table == nullptr) return 0;
  const int total = static_cast<int>(table->entries.size());
  // A null buffer asks for the number of entries, so a caller can size its array first. With a
  // buffer, a table of 5 entries and a count of 3 copies 3 and answers 3.
  if (entries == nullptr) return total;
  const int n = std::min(total, count);
  std::copy_n(table->entries.begin(), std::max(n, 0), entries);
  return n;
}

// Answers the command of the first entry that matches, so the order of the table decides between
// duplicates. Zero means no match, and an entry whose command is 0 therefore counts as none. The
// modifiers come from the key state at the time of the call, not from the message.
unsigned FindAccelerator(HACCEL table, const MSG& msg) {
  if (table == nullptr) return 0;
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool alt = GetKeyState(VK_MENU) < 0;
  const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
  const bool character = msg.message == WM_CHAR || msg.message == WM_SYSCHAR;
  for (const ACCEL& a : table->entries) {
    if (a.fVirt & FVIRTKEY) {
      if (!keyDown || a.key != msg.wParam) continue;
      // The three modifiers must match exactly, pressed or not: an entry for Ctrl+S does not fire
      // while Shift is held as well, so Ctrl+Shift+S can have an entry of its own.
      if (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != ctrl ||
          bool(a.fVirt & FALT) != alt)
        continue;
    } else {
      // A character entry is compared with the typed character, in which Shift has already had its
      // effect, so Alt is the one modifier left to check.
      if (!character || a.key != msg.wParam || bool(a.fVirt & FALT) != alt) continue;
    }
    return a.cmd;
  }
  return 0;
}

// True means that the key is used up, not that a command ran: a disabled menu item, a mouse
// capture or a frame that vanished on the way also answer true. The callers then stop passing the
// key on.
bool TranslateAccelerator(CWnd* frame, HACCEL table, MSG* msg) {
  if (frame == nullptr || msg == nullptr) return false;
  // A frame disabled under a modal dialog runs no accelerator; the key goes
  // on to the dialog.
  if (!frame->IsWindowEnabled()) return false;
  const unsigned cmd = FindAccelerator(table, *msg);
  if (cmd == 0) return false;
  // The update handlers called below can destroy the frame. The guard turns null with the widget,
  // and after that neither the frame nor its menu may be touched.
  QPointer<QWidget> guard(frame->m_hWnd);
  auto* f = dynamic_cast<CFrameWnd*>(frame);
  CMenu* bar = f ? f->GetMenu() : nullptr;
  // A command that has no item in the shown menu skips the update handlers and is sent without an
  // enabled check.
  if (bar != nullptr) {
    QMenu* holder = nullptr;
    QAction* item = detail::MenuItemAction(bar->m_hMenu, cmd, MF_BYCOMMAND, &holder);
    if (item != nullptr) {
      // As if the menu were about to open: the update handlers decide
      // whether the command may run.
      frame->OnInitMenu(bar);
      if (holder != nullptr && holder != bar->m_hMenu && guard) {
        // The handler is told the popup's position within its parent menu. It stays 0 when the
        // popup does not hang in another menu.
        int index = 0;
        if (auto* parent = qobject_cast<QMenu*>(holder->parentWidget())) {
          const QList<QAction*> actions = parent->actions();
          for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->menu() == holder) index = i;
          }
        }
        frame->OnInitMenuPopup(CMenu::FromHandle(holder), static_cast<unsigned>(index), false);
      }
      if (!guard) return true;
      // Looked up again because an update handler may have rebuilt the menu, which would leave the
      // earlier action pointer dangling. An item that is gone or disabled swallows the key.
      item = detail::MenuItemAction(bar->m_hMenu, cmd, MF_BYCOMMAND, &holder);
      if (item == nullptr || !item->isEnabled()) return true;
    }
  }
  // While a window holds the mouse by an explicit capture, for instance in a drag, the key is used
  // up without starting a command.
  if (CWnd::GetExplicitCapture() != nullptr) return true;
  if (guard && CWnd::FromHandle(guard) == frame) frame->SendCommand(cmd, 1);
  return true;
}

// ---------------------------------------------------------------------------
// Resources.

QString ResourceProvider::FrameTitle(unsigned) {
  // These defaults answer "nothing there", so a provider overrides only the kinds of resource it
  // has. The callers cope with each: LoadFrame falls back to the application's name for an empty
  // title and goes without a menu, keys or icon.
  return QString();
}
bool ResourceProvider::LoadMenu(unsigned, CMenu&) {
  return false;
}
HACCEL ResourceProvider::LoadAccelerators(unsigned) {
  return nullptr;
}
QString ResourceProvider::DocString(unsigned) {
  return QString();
}
QString ResourceProvider::CommandPrompt(unsigned) {
  return QString();
}
QImage ResourceProvider::LoadBitmap(unsigned) {
  return QImage();
}
QIcon ResourceProvider::LoadIcon(unsigned) {
  return QIcon();
}

namespace {

// Borrowed, never deleted here, so the provider must live as long as frames may ask for resources.
// It may be null, and the callers in this file test for that.
ResourceProvider* g_resources = nullptr;

// The client area of a frame: its bars and its pane, laid out by the frame.
class FrameClient : public QWidget {
 public:
  FrameClient(QWidget* parent, std::function<void()> onResize)
      : QWidget(parent), m_onResize(std::move(onResize)) {}

 protected:
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    // Runs after the base class has handled the event, when the widget already has the new size
    // that the layout reads.
    if (m_onResize) m_onResize();
  }

 private:
  std::function<void()> m_onResize;
};

// The result indexes both m_dock and kSideAlign, and the layout code relies on sides below 2 being
// the horizontal ones. An id that names no side gives -1, which DockControlBar takes as leave to
// choose.
int SideOf(unsigned dockBarId) {
  switch (dockBarId) {
    case AFX_IDW_DOCKBAR_TOP:
      return 0;
    case AFX_IDW_DOCKBAR_BOTTOM:
      return 1;
    case AFX_IDW_DOCKBAR_LEFT:
      return 2;
    case AFX_IDW_DOCKBAR_RIGHT:
      return 3;
    default:
      return -1;
  }
}

// Must keep the order of SideOf: top, bottom, left, right. DockControlBar also tries the sides in
// this order when none was named.
constexpr uint32_t kSideAlign[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT,
                                    CBRS_ALIGN_RIGHT};

// A framework window is recognised by its control id. A plain Qt widget such as the MDI area
// carries the id in its "fwId" property instead, so both are tested. Answers null without a client
// or a pane.
QWidget* PaneWidget(QWidget* client) {
  if (client == nullptr) return nullptr;
  for (QWidget* w : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (CWnd* wnd = CWnd::FromHandle(w); wnd && wnd->GetDlgCtrlID() == AFX_IDW_PANE_FIRST) return w;
    if (w->property("fwId").toUInt() == AFX_IDW_PANE_FIRST) return w;
  }
  return nullptr;
}

}  // namespace

void SetResourceProvider(ResourceProvider* provider) {
  g_resources = provider;
}
ResourceProvider* GetResourceProvider() {
  return g_resources;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

CFrameWnd::CFrameWnd() = default;

CFrameWnd::~CFrameWnd() {
  // The menu bar lets go of the menu first, because the menu it mirrors may be m_pMenuDefault,
  // which is deleted next.
  if (m_hWnd != nullptr && m_menuBar) detail::MirrorMenuBar(m_menuBar, nullptr);
  delete m_pMenuDefault;
  m_pMenuDefault = nullptr;
  // The frame's own table (a child frame's shared one is its template's).
  DestroyAcceleratorTable(m_hAccelTable);
  m_hAccelTable = nullptr;
}

// Falls back to the frame's own widget while there is no separate client, so callers have a parent
// for their children as soon as the window exists.
QWidget* CFrameWnd::GetClientWidget() const {
  return m_client ? m_client.data() : m_hWnd;
}

bool CFrameWnd::PreCreateWindow(CREATESTRUCT&) {
  return true;
}

// Sets m_client here, before creation is finished, because OnCreateClient and RecalcLayout work
// inside it. The menu bar starts hidden and appears when SetMenu is given a menu.
QWidget* CFrameWnd::CreateFrameWidget(CREATESTRUCT& cs) {
  QWidget* parent = cs.pParent ? cs.pParent->m_hWnd : nullptr;
  auto* window = new WndWidget<QMainWindow>(this, parent, Qt::Window);
  auto* client = new FrameClient(window, [this]() { RecalcLayout(); });
  window->setCentralWidget(client);
  m_client = client;
  m_menuBar = new QMenuBar(window);
  window->setMenuBar(m_menuBar);
  m_menuBar->hide();
  if (cs.cx <= 0 || cs.cy <= 0) {
    // The desktop's default place and size.
    const QRect screen = QGuiApplication::primaryScreen()
                             ? QGuiApplication::primaryScreen()->availableGeometry()
                             : QRect(0, 0, 1024, 768);
    // Three quarters of the free screen area: 1920 by 1080 gives 1440 by 810.
    window->resize(screen.width() * 3 / 4, screen.height() * 3 / 4);
  }
  return window;
}

// On false the object has normally deleted itself, through PostNcDestroy or the failed creation,
// so the caller must not use the pointer again. On success the frame owns the default menu and the
// accelerator table loaded here.
bool CFrameWnd::LoadFrame(unsigned idResource, uint32_t style, CWnd* parent,
                          CCreateContext* context) {
  m_nIDHelp = idResource;
  ResourceProvider* res = GetResourceProvider();
  // A title set beforehand wins, then the resource's title, then the application's name.
  if (m_strTitle.isEmpty()) m_strTitle = res ? res->FrameTitle(idResource) : QString();
  if (m_strTitle.isEmpty() && AfxGetApp()) m_strTitle = AfxGetApp()->m_pszAppName;
  CREATESTRUCT cs;
  cs.style = style;
  cs.pParent = parent;
  cs.lpszName = m_strTitle;
  cs.lpCreateParams = context;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  QWidget* widget = CreateFrameWidget(cs);
  if (const QIcon icon = res ? res->LoadIcon(idResource) : QIcon(); !icon.isNull())
    widget->setWindowIcon(icon);
  if (res != nullptr && m_pMenuDefault == nullptr && m_menuBar) {
    auto* menu = new CMenu;
    menu->CreateMenu();
    // The menu is kept only when the provider filled it. It is put on the bar further down, once
    // the window has been created.
    if (res->LoadMenu(idResource, *menu)) {
      m_pMenuDefault = menu;
    } else {
      delete menu;
    }
  }
  if (res != nullptr && m_hAccelTable == nullptr) m_hAccelTable = res->LoadAccelerators(idResource);
  if (!FinishCreate(widget, cs)) return false;
  if (m_pMenuDefault) SetMenu(m_pMenuDefault);
  if (context == nullptr) {
    // No document to wait for: the views get their first update now.
    ForEachDescendant([](CWnd* w) {
      if (auto* view = dynamic_cast<CView*>(w)) view->OnInitialUpdate();
    });
  }
  return true;
}

int CFrameWnd::OnCreate(CREATESTRUCT* cs) {
  auto* context = static_cast<CCreateContext*>(cs ? cs->lpCreateParams : nullptr);
  // By the Windows convention -1 makes the creation fail. The layout runs only after the client
  // part exists, because there is no pane to place before that.
  if (!OnCreateClient(cs, context)) return -1;
  RecalcLayout();
  return 0;
}

// Having no context or no view class is not an error: the frame is then created without a pane.
// Only a view that was asked for and could not be made stops the creation.
bool CFrameWnd::OnCreateClient(CREATESTRUCT*, CCreateContext* context) {
  if (context != nullptr && context->m_pNewViewClass != nullptr) {
    if (CreateView(context, AFX_IDW_PANE_FIRST) == nullptr) return false;
  }
  return true;
}

// The id decides the view's role: with AFX_IDW_PANE_FIRST it becomes the pane that RecalcLayout
// fits into the free space, which is why an empty rectangle is enough here. Only a CView is handed
// the context. An object of a class that is not a window is deleted again.
CWnd* CFrameWnd::CreateView(CCreateContext* context, unsigned id) {
  if (context == nullptr || context->m_pNewViewClass == nullptr) return nullptr;
  CObject* object = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CWnd*>(object);
  if (view == nullptr) {
    delete object;
    return nullptr;
  }
  auto* asView = dynamic_cast<CView*>(view);
  const bool created =
      asView
          ? asView->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(), this, id, context)
          : view->Create(QString(), QString(), WS_CHILD | WS_VISIBLE, CRect(), this, id);
  if (!created) return nullptr;  // a failed window deletes its own object
  return view;
}

CView* CFrameWnd::GetActiveView() const {
  return m_pViewActive;
}

// No view counts as active while the old one is told that it loses activation, so GetActiveView
// answers null from inside that call. Without notify only the pointer changes, and the caller has
// to send the activation itself, as InitialUpdateFrame does.
void CFrameWnd::SetActiveView(CView* view, bool notify) {
  CView* old = m_pViewActive;
  if (view == old) return;
  m_pViewActive = nullptr;
  if (old != nullptr && notify) old->OnActivateView(false, view, old);
  m_pViewActive = view;
  if (view != nullptr && notify) view->OnActivateView(true, view, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

// With -1 the frame's state decides: a hidden frame is shown normally and an iconic one restored.
// A frame already on screen keeps -1, so ShowWindow is skipped and it is just raised.
void CFrameWnd::ActivateFrame(int cmdShow) {
  if (cmdShow == -1) {
    if (!IsWindowVisible())
      cmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      cmdShow = SW_RESTORE;
  }
  if (cmdShow != -1) ShowWindow(cmdShow);
  BringWindowToTop();
}

// The pane becomes the active view silently, so that the views get their first update before the
// pane hears of its activation. If another view was already active, the local pointer stays null
// and no activation is sent here.
void CFrameWnd::InitialUpdateFrame(CDocument* doc, bool makeVisible) {
  CView* view = nullptr;
  if (GetActiveView() == nullptr) {
    if (auto* pane = dynamic_cast<CView*>(GetDescendantWindow(AFX_IDW_PANE_FIRST))) {
      view = pane;
      SetActiveView(view, false);
    }
  }
  if (makeVisible) {
    ForEachDescendant([](CWnd* w) {
      if (auto* v = dynamic_cast<CView*>(w)) v->OnInitialUpdate();
    });
    if (view != nullptr) view->OnActivateFrame(WA_INACTIVE, this);
    int cmdShow = -1;
    CWinApp* app = AfxGetApp();
    // The show command from program start is spent on the first frame, while there is no main
    // window yet. Setting it to -1 afterwards lets later frames choose for themselves.
    if (app != nullptr && app->m_pMainWnd == nullptr) {
      cmdShow = app->m_nCmdShow;
      app->m_nCmdShow = -1;
    }
    ActivateFrame(cmdShow);
    if (view != nullptr) view->OnActivateView(true, view, view);
  }
  // The frames are numbered before the title is written, because the title shows that number.
  if (doc != nullptr) doc->UpdateFrameCounts();
  OnUpdateFrameTitle(true);
}

void CFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(addToTitle && doc ? doc->GetTitle() : QString());
}

// With the frame title "App", the document "Report" and window number 2 the text is "App -
// Report:2". An empty frame title leaves "Report:2", and an empty document name leaves "App"
// without a number.
void CFrameWnd::UpdateFrameTitleForDocument(const QString& docName) {
  QString text = m_strTitle;
  if (!docName.isEmpty()) {
    text = text.isEmpty() ? docName : text + QStringLiteral(" - ") + docName;
    if (m_nWindow > 0) text += QStringLiteral(":%1").arg(m_nWindow);
  }
  SetWindowText(text);
}

// The rectangle r starts as the whole client area and shrinks with every strip taken; what is left
// goes to the pane. In an 800 by 600 client, a 24 high status bar and one 30 high top row leave
// the pane y from 30 to 576. Moving a bar can lead back here through resize events, which
// m_inLayout cuts short.
void CFrameWnd::RecalcLayout(bool) {
  if (m_inLayout || !m_client) return;
  m_inLayout = true;
  CRect r(0, 0, m_client->width(), m_client->height());

  // Bars that are not docked in rows take their strip first, in the order
  // they were made.
  for (QWidget* w : m_client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* bar = dynamic_cast<CControlBar*>(CWnd::FromHandle(w));
    if (bar == nullptr || w->isHidden() || bar->IsFloating()) continue;
    bool docked = false;
    // A bar that has an entry in a docked row is placed by the second pass, so it must not take a
    // strip here as well.
    for (auto& side : m_dock) {
      for (const DockedBar& d : side) docked = docked || d.bar == bar;
    }
    if (docked) continue;
    const uint32_t align = bar->GetBarStyle() & CBRS_ALIGN_ANY;
    // A bar without any alignment is treated as a horizontal one and ends up at the top.
    const bool horz = (align & CBRS_ORIENT_HORZ) != 0 || align == 0;
    CSize size = bar->SizeForDock(horz, true);
    if (horz) {
      // Limited to the space that is left, so a bar that is too big uses up the rectangle without
      // turning it inside out.
      const int h = std::min(size.cy, r.Height());
      if (align & CBRS_ALIGN_BOTTOM) {
        bar->MoveWindow(r.left, r.bottom - h, r.Width(), h);
        r.bottom -= h;
      } else {
        bar->MoveWindow(r.left, r.top, r.Width(), h);
        r.top += h;
      }
    } else {
      const int wdt = std::min(size.cx, r.Width());
      if (align & CBRS_ALIGN_RIGHT) {
        bar->MoveWindow(r.right - wdt, r.top, wdt, r.Height());
        r.right -= wdt;
      } else {
        bar->MoveWindow(r.left, r.top, wdt, r.Height());
        r.left += wdt;
      }
    }
  }

  // The docked rows: top, bottom, left, right.
  for (int side = 0; side < 4; ++side) {
    // Top and bottom come before left and right, so the horizontal rows take the full width and
    // the vertical ones stand between them.
    const bool horz = side < 2;
    // The map puts the rows in the order of their numbers, and gaps in the numbering do no harm. A
    // row whose bars are all hidden gets no entry and so takes no room.
    std::map<int, std::vector<DockedBar*>> rows;
    for (DockedBar& d : m_dock[side]) {
      if (d.bar->m_hWnd && !d.bar->m_hWnd->isHidden()) rows[d.row].push_back(&d);
    }
    std::vector<std::pair<int, std::vector<std::pair<DockedBar*, CSize>>>> laid;
    int total = 0;
    for (auto& [row, bars] : rows) {
      std::sort(bars.begin(), bars.end(),
                [](const DockedBar* a, const DockedBar* b) { return a->offset < b->offset; });
      int thickness = 0;
      std::vector<std::pair<DockedBar*, CSize>> sized;
      for (DockedBar* d : bars) {
        const CSize s = d->bar->SizeForDock(horz, false);
        // The row is as thick as its thickest bar, and the other bars in it are stretched to that
        // thickness when they are moved.
        thickness = std::max(thickness, horz ? s.cy : s.cx);
        sized.emplace_back(d, s);
      }
      laid.emplace_back(thickness, std::move(sized));
      total += thickness;
    }
    // Rows run from the smaller coordinate to the larger on every side. Row 0 is therefore the
    // outermost at the top and left, but the one next to the pane at the bottom and right.
    int at = side == 0   ? r.top
             : side == 1 ? r.bottom - total
             : side == 2 ? r.left
                         : r.right - total;
    for (auto& [thickness, sized] : laid) {
      int along = horz ? r.left : r.top;
      const int end = horz ? r.right : r.bottom;
      for (auto& [d, s] : sized) {
        // The offset is a wish that gives way to the bar before it. With offsets 0 and 50 and a
        // first bar 120 long, the second bar starts at 120, not at 50.
        along = std::max(along, (horz ? r.left : r.top) + d->offset);
        const int length = horz ? s.cx : s.cy;
        // A bar that would run past the end is moved back to finish there, but not to before the
        // start: at 260 with a length of 80 and an end of 300 it goes to 220.
        if (along + length > end) along = std::max(horz ? r.left : r.top, end - length);
        if (horz)
          d->bar->MoveWindow(along, at, s.cx, thickness);
        else
          d->bar->MoveWindow(at, along, thickness, s.cy);
        along += length;
      }
      at += thickness;
    }
    if (side == 0)
      r.top += total;
    else if (side == 1)
      r.bottom -= total;
    else if (side == 2)
      r.left += total;
    else
      r.right -= total;
  }

  // Bars may have used up the area, so negative sizes are raised to 0 for the pane.
  if (QWidget* pane = PaneWidget(m_client)) {
    pane->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
  }
  m_inLayout = false;
}

void CFrameWnd::GetPaneRect(CRect* rect) const {
  QWidget* pane = PaneWidget(m_client);
  *rect = pane ? CRect(pane->geometry()) : CRect();
}

void CFrameWnd::GetMessageString(unsigned id, QString& message) const {
  ResourceProvider* res = GetResourceProvider();
  const QString full = res ? res->CommandPrompt(id) : QString();
  // The text before the first line feed is the message: "Open a file\nOpen" gives "Open a file".
  // Without a provider the message is empty.
  message = full.section(u'\n', 0, 0);
}

CWnd* CFrameWnd::GetMessageBar() const {
  return GetDescendantWindow(AFX_IDW_STATUS_BAR);
}

void CFrameWnd::SetMessageText(const QString& text) {
  if (CWnd* bar = GetMessageBar()) bar->SetWindowText(text);
}

// While a menu is open the message line belongs to the menu prompts, so the new text is only
// remembered; OnExitMenuLoop shows it.
void CFrameWnd::SetRestingMessage(const QString& text) {
  m_restingMessage = text;
  m_hasRestingMessage = true;
  if (!m_inMenuLoop) SetMessageText(text);
}

QString CFrameWnd::RestingMessage(const QString& otherwise) const {
  return m_hasRestingMessage ? m_restingMessage : otherwise;
}

void CFrameWnd::SetMessageText(unsigned id) {
  QString text;
  // The idle message comes from the application's own strings, other ids from the resource
  // provider's command prompts. Id 0 clears the line.
  if (id == AFX_IDS_IDLEMESSAGE) {
    if (CWinApp* app = AfxGetApp()) text = app->LoadFrameworkString(id);
  } else if (id != 0) {
    GetMessageString(id, text);
  }
  SetMessageText(text);
}

// --- docking

void CFrameWnd::EnableDocking(uint32_t dockStyle) {
  // Calls add up: a later call can allow more sides but does not take any back. Bits other than
  // the alignment ones are dropped.
  m_dwDockStyle |= dockStyle & CBRS_ALIGN_ANY;
}

void CFrameWnd::RemoveFromDock(CControlBar* bar) {
  for (auto& side : m_dock) {
    std::erase_if(side, [bar](const DockedBar& d) { return d.bar == bar; });
  }
}

// With an id that names no side, the first side allowed by both the bar and the frame is taken,
// and the bar stays as it is if there is none. The rectangle is in screen coordinates and chooses
// the row and the offset; without it the bar gets a new row of its own at offset 0.
void CFrameWnd::DockControlBar(CControlBar* bar, unsigned dockBarId, const CRect* rect) {
  if (bar == nullptr || bar->m_hWnd == nullptr || !m_client) return;
  int side = SideOf(dockBarId);
  if (side < 0) {
    const uint32_t allowed = bar->m_dwDockStyle & m_dwDockStyle;
    for (int s = 0; s < 4 && side < 0; ++s) {
      if (allowed & kSideAlign[s]) side = s;
    }
    if (side < 0) return;
  }
  const bool wasVisible = !bar->m_hWnd->isHidden();
  if (CMiniFrameWnd* mini = bar->m_pMiniFrame) {
    // The bar is moved out to the client before the floating frame is destroyed, since Qt deletes
    // a widget together with its parent. Clearing the link first keeps the frame's OnDestroy from
    // touching the bar.
    bar->m_pMiniFrame = nullptr;
    bar->m_hWnd->setParent(m_client);
    mini->DestroyWindow();
  } else if (bar->m_hWnd->parentWidget() != m_client) {
    bar->m_hWnd->setParent(m_client);
  }
  // The old entry goes before the rows are counted, so that a bar docked a second time neither
  // appears twice nor takes its own former row into account.
  RemoveFromDock(bar);
  const bool horz = side < 2;
  int row = 0;
  int offset = 0;
  // The default is one past the highest row in use: with rows 0 and 1 taken it is 2.
  for (const DockedBar& d : m_dock[side]) row = std::max(row, d.row + 1);
  if (rect != nullptr) {
    CRect r = *rect;
    ScreenToClient(&r);
    offset = horz ? r.left : r.top;
    // The row whose bars the rectangle's leading edge falls on.
    for (const DockedBar& d : m_dock[side]) {
      if (d.bar->m_hWnd == nullptr) continue;
      const QRect g = d.bar->m_hWnd->geometry();
      const int lo = horz ? g.top() : g.left();
      const int hi = horz ? g.bottom() : g.right();
      const int probe = horz ? r.top : r.left;
      // Landing on an existing bar joins that bar's row. If the edge meets no bar, the new row
      // found above stands.
      if (probe >= lo && probe <= hi) {
        row = d.row;
        break;
      }
    }
    offset = std::max(0, offset);
  }
  m_dock[side].push_back({bar, row, offset});
  bar->SetBarStyle((bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | kSideAlign[side]);
  bar->m_pDockSite = this;
  // Qt hides a widget when it gets a new parent, so the visibility noted before the move is put
  // back. A bar that was hidden stays hidden.
  bar->m_hWnd->setVisible(wasVisible);
  RecalcLayout();
}

// A bar that already floats keeps its floating frame and is just moved to the new point, which is
// where the frame's top left corner goes.
void CFrameWnd::FloatControlBar(CControlBar* bar, CPoint point, uint32_t style) {
  if (bar == nullptr || bar->m_hWnd == nullptr) return;
  const bool wasVisible = !bar->m_hWnd->isHidden();
  CMiniFrameWnd* mini = bar->m_pMiniFrame;
  if (mini == nullptr) {
    mini = new CMiniFrameWnd;
    // The bar leaves its dock only further down, so when no floating frame can be made it stays
    // docked as it was.
    if (!mini->CreateFor(this, bar)) return;
    bar->m_pMiniFrame = mini;
  }
  RemoveFromDock(bar);
  bar->m_pDockSite = this;
  bar->SetBarStyle((bar->GetBarStyle() & ~CBRS_ALIGN_ANY) | (style & CBRS_ALIGN_ANY) |
                   CBRS_FLOATING);
  bar->m_hWnd->setVisible(wasVisible);
  mini->m_hWnd->move(point.x, point.y);
  // The floating frame takes its size from the bar before it is shown. The docking frame is laid
  // out last, to close the gap the bar left.
  mini->RecalcLayout();
  mini->m_hWnd->setVisible(wasVisible);
  RecalcLayout();
}

// Hiding does not remove the bar from its docked row, so it comes back at the same row and offset.
// For a floating bar its small frame is shown and hidden along with it.
void CFrameWnd::ShowControlBar(CControlBar* bar, bool show, bool) {
  if (bar == nullptr || bar->m_hWnd == nullptr) return;
  bar->m_hWnd->setVisible(show);
  if (CMiniFrameWnd* mini = bar->m_pMiniFrame) {
    if (show) mini->RecalcLayout();
    mini->m_hWnd->setVisible(show);
  }
  RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(unsigned id) const {
  return dynamic_cast<CControlBar*>(GetDescendantWindow(id));
}

// --- menus

CMenu* CFrameWnd::GetMenu() const {
  return CMenu::FromHandle(m_shownMenu);
}

// Keeps the handle but does not take over the menu, which stays with its owner. Null hides the
// menu bar. Answers false for frames made without a menu bar, such as floating ones.
bool CFrameWnd::SetMenu(CMenu* menu) {
  if (!m_menuBar) return false;
  m_shownMenu = menu ? menu->m_hMenu : nullptr;
  detail::MirrorMenuBar(m_menuBar, m_shownMenu);
  UpdateMenuOwner();
  m_menuBar->setVisible(m_shownMenu != nullptr);
  return true;
}

void CFrameWnd::UpdateMenuOwner() {
  if (m_shownMenu) detail::SetMenuOwner(m_shownMenu, this);
}

void CFrameWnd::DrawMenuBar() {
  // The bar shows a mirrored copy of the menu, so after changes to the menu it has to be mirrored
  // again to show them.
  if (m_menuBar && m_shownMenu) detail::MirrorMenuBar(m_menuBar, m_shownMenu);
}

// A document's table replaces the frame's table while that document is active; the two are not
// combined.
HACCEL CFrameWnd::GetDefaultAccelerator() {
  if (CDocument* doc = GetActiveDocument()) {
    if (HACCEL table = doc->GetDefaultAccelerator()) return table;
  }
  return m_hAccelTable;
}

// --- routing

bool CFrameWnd::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The first one to handle the command ends the search, so a view can take over a command that
  // the frame or the application handles too.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return true;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return true;
  if (CWinApp* app = AfxGetApp(); app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return true;
  return false;
}

bool CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  return CWnd::OnCommand(wParam, lParam);
}

bool CFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return true;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
    return TranslateAccelerator(this, GetDefaultAccelerator(), msg);
  return false;
}

// The close callback and the document can each refuse, and up to that point nothing has been
// changed. What follows can destroy this frame, so the widget is guarded and tested before each
// further step on it.
void CFrameWnd::OnClose() {
  if (m_lpfnCloseProc != nullptr && !m_lpfnCloseProc(this)) return;
  QPointer<QWidget> guard(m_hWnd);
  CDocument* doc = GetActiveDocument();
  if (doc != nullptr && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app != nullptr && app->m_pMainWnd == this) {
    // A main frame with no document of its own, such as an MDI frame, has not asked about unsaved
    // changes yet, so the application asks for all documents here.
    if (doc == nullptr && !app->SaveAllModified()) return;
    app->HideApplication();
    app->CloseAllDocuments(false);
    // Closing the documents may have taken this frame along. In that case the object is gone and
    // must not be used again.
    if (!guard || app->m_pMainWnd == nullptr) return;
  }
  if (doc != nullptr && doc->m_bAutoDelete && guard) {
    bool otherFrame = false;
    for (CView* view : doc->GetViews()) {
      if (view->GetParentFrame() != this) otherFrame = true;
    }
    if (!otherFrame) {
      // This is the last frame showing the document, so the closing is left to the document and
      // the frame does not destroy itself here. With another frame open, only this one goes and
      // the document is merely told.
      doc->OnCloseDocument();
      return;
    }
    doc->PreCloseFrame(this);
  }
  if (guard) DestroyWindow();
}

void CFrameWnd::OnSize(unsigned, int, int) {
  Default();
  RecalcLayout();
}

void CFrameWnd::OnDestroy() {
  // The menu bar is detached and both pointers cleared, so that calls arriving during the rest of
  // the teardown find neither a menu nor a view.
  if (m_menuBar) detail::MirrorMenuBar(m_menuBar, nullptr);
  m_shownMenu = nullptr;
  m_pViewActive = nullptr;
}

// Runs the update handlers for the items of one popup just before it is shown, going by position.
// TranslateAccelerator uses it too, to learn whether a command is enabled.
void CFrameWnd::OnInitMenuPopup(CMenu* popup, unsigned, bool sysMenu) {
  if (sysMenu || popup == nullptr) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = static_cast<unsigned>(popup->GetMenuItemCount());
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (state.m_nID == 0) continue;  // separator
    if (state.m_nID == kMenuNoItem) {
      // A popup item is updated through the first item of its popup, and
      // is never disabled for want of a handler.
      state.m_pSubMenu = popup->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (state.m_pSubMenu == nullptr || (state.m_nID = state.m_pSubMenu->GetMenuItemID(0)) == 0 ||
          state.m_nID == kMenuNoItem)
        continue;
      state.DoUpdate(this, false);
    } else {
      state.m_pSubMenu = nullptr;
      // Automatic disabling of items without a handler stops at 0xF000, where the Windows system
      // commands begin.
      state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // Handlers may have added or removed items.
    const unsigned count = static_cast<unsigned>(popup->GetMenuItemCount());
    // If items went away, the index steps back by their number and then passes the item just
    // handled, so that none is skipped. With 5 items, index 2 and one removed, it falls to 1, and
    // the loop goes on with index 2, now the item that moved up.
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= std::min(state.m_nIndex, state.m_nIndexMax - count);
      while (state.m_nIndex < count &&
             popup->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnMenuSelect(unsigned itemId, unsigned flags, CMenu* menu) {
  if (flags == 0xFFFF && menu == nullptr) return;  // the loop ends; see OnExitMenuLoop
  if (flags & (MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK)) {
    SetMessageText(QString());
  } else {
    SetMessageText(itemId);
  }
}

void CFrameWnd::OnEnterMenuLoop(bool) {
  // The current text is kept because the prompts for the menu items overwrite it while the menu is
  // open.
  if (CWnd* bar = GetMessageBar()) m_savedMessage = bar->GetWindowText();
  m_inMenuLoop = true;
}

void CFrameWnd::OnExitMenuLoop(bool) {
  // A resting message, which may have been set while the menu was open, has priority over the text
  // saved on entry.
  if (m_inMenuLoop) SetMessageText(RestingMessage(m_savedMessage));
  m_inMenuLoop = false;
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  // The title is brought up to date once at idle time, however often it was marked as pending
  // before. The flag is cleared first, so a request made during the update is kept for the next
  // idle.
  if (m_bTitlePending) {
    m_bTitlePending = false;
    OnUpdateFrameTitle(true);
  }
}

void CFrameWnd::OnDropFiles(const QStringList& paths) {
  SetForegroundWindow();
  CWinApp* app = AfxGetApp();
  if (app == nullptr) return;
  // A file that does not open does not keep the others from being tried, since the result is not
  // looked at.
  for (const QString& path : paths) app->OpenDocumentFile(path);
}

// Frames must be made with new, because they delete themselves here once their window is gone. No
// member may be touched after this call.
void CFrameWnd::PostNcDestroy() {
  delete this;
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() {
  m_dwStyle = MFS_4THICKFRAME;
}

// The floating frame is its own client and has no menu bar. Qt::Tool makes it a small utility
// window that belongs to its parent.
QWidget* CMiniFrameWnd::CreateFrameWidget(CREATESTRUCT& cs) {
  QWidget* parent = cs.pParent ? cs.pParent->m_hWnd : nullptr;
  auto* window = new WndWidget<QWidget>(this, parent, Qt::Tool);
  m_client = window;
  return window;
}

bool CMiniFrameWnd::CreateFor(CFrameWnd* dockingFrame, CControlBar* bar) {
  m_pDockSite = dockingFrame;
  CREATESTRUCT cs;
  cs.style = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | MFS_4THICKFRAME;
  cs.pParent = dockingFrame;
  cs.lpszName = bar->GetWindowText();
  m_strTitle = cs.lpszName;
  QWidget* widget = CreateFrameWidget(cs);
  // A failure here comes before the bar is touched, so it keeps its old parent. The caller records
  // the link from the bar to this frame, and only on success.
  if (!FinishCreate(widget, cs)) return false;
  m_pBar = bar;  // laid out once it is in, not while the frame is made
  bar->m_hWnd->setParent(widget);
  bar->m_hWnd->move(0, 0);
  return true;
}

// The bar decides the size and the frame follows. The size is remembered in m_applied, so that a
// resize event that arrives later is not taken for one by the user; m_inResize covers the events
// that come during the call itself.
void CMiniFrameWnd::RecalcLayout(bool) {
  if (m_pBar == nullptr || m_pBar->m_hWnd == nullptr || m_hWnd == nullptr) return;
  const CSize size = m_pBar->SizeForFloat();
  m_inResize = true;
  m_applied = QSize(std::max(1, size.cx), std::max(1, size.cy));
  m_pBar->MoveWindow(0, 0, size.cx, size.cy);
  m_hWnd->resize(m_applied);
  m_inResize = false;
}

bool CMiniFrameWnd::OnWidgetEvent(QEvent* event) {
  if (event->type() != QEvent::Resize || m_inResize || m_pBar == nullptr ||
      m_pBar->m_hWnd == nullptr)
    return false;
  // The user resized the floating frame: the bar decides its size. (A
  // resize that only brings the size the layer set is not the user's.)
  auto* re = static_cast<QResizeEvent*>(event);
  if (re->size() == m_applied) return false;
  // A bar that cannot change its shape springs back to its own floating size.
  if (!(m_pBar->GetBarStyle() & CBRS_SIZE_DYNAMIC)) {
    RecalcLayout();
    return false;
  }
  // Tells Stretch which dimension the user is pulling: going from 200 by 60 to 260 by 60 changes
  // the width, so the bar fits its height to that width. The temporary context serves bars that
  // have none of their own.
  const bool widthChanged = re->size().width() != re->oldSize().width();
  CDockContext fallback(m_pBar);
  CDockContext* context = m_pBar->m_pDockContext ? m_pBar->m_pDockContext : &fallback;
  const CSize size = context->Stretch(CSize(re->size().width(), re->size().height()), widthChanged);
  m_inResize = true;
  m_applied = QSize(std::max(1, size.cx), std::max(1, size.cy));
  m_pBar->MoveWindow(0, 0, size.cx, size.cy);
  // The bar may settle on another size than the user's, for example whole rows of buttons. The
  // frame is then corrected once more, still under m_inResize.
  if (m_applied != re->size()) m_hWnd->resize(m_applied);
  m_inResize = false;
  return false;
}

// The size is the bar's, settled when the user resizes (OnWidgetEvent).
void CMiniFrameWnd::OnSize(unsigned, int, int) {
  Default();
}

void CMiniFrameWnd::OnClose() {
  // Closing a floating bar's frame hides the bar.
  if (m_pDockSite != nullptr && m_pBar != nullptr)
    m_pDockSite->ShowControlBar(m_pBar, false, false);
}

void CMiniFrameWnd::OnDestroy() {
  if (m_pBar != nullptr && m_pBar->m_pMiniFrame == this) {
    // The bar outlives its floating frame only when it is docked again.
    m_pBar->m_pMiniFrame = nullptr;
  }
  CFrameWnd::OnDestroy();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
ON_UPDATE_COMMAND_UI_RANGE(ID_WINDOW_CASCADE, ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

bool CMDIFrameWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext*) {
  auto* area = new QMdiArea(m_client);
  // The area is a plain Qt widget with no framework window behind it, so this property is how
  // RecalcLayout recognises it as the pane.
  area->setProperty("fwId", AFX_IDW_PANE_FIRST);
  const uint32_t style = cs ? cs->style : 0;
  area->setHorizontalScrollBarPolicy((style & WS_HSCROLL) ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
  area->setVerticalScrollBarPolicy((style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded
                                                        : Qt::ScrollBarAlwaysOff);
  m_hWndMDIClient = area;
  QObject::connect(area, &QMdiArea::subWindowActivated, [this](QMdiSubWindow* sub) {
    // Qt also sends this signal with null when no sub-window is active. That is ignored, so the
    // frame keeps its active child until ChildGone or another activation changes it.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(sub))) SetActiveChild(child);
  });
  return true;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(bool* maximized) const {
  auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(m_activeChild));
  if (maximized) *maximized = child && child->m_hWnd->isMaximized();
  return child;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::MDIChildren() const {
  std::vector<CMDIChildWnd*> children;
  if (m_hWndMDIClient == nullptr) return children;
  for (QMdiSubWindow* sub : m_hWndMDIClient->subWindowList(QMdiArea::CreationOrder)) {
    if (auto* child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(sub))) children.push_back(child);
  }
  return children;
}

// The new child is recorded before anyone is told, so handlers that ask for the active child get
// the new one. Returning early for the same child also ends the loop between MDIActivate and the
// activation signal of the Qt area. Null means no child is left, and the frame goes back to its
// own menu and title.
void CMDIFrameWnd::SetActiveChild(CMDIChildWnd* child) {
  CMDIChildWnd* old = MDIGetActive();
  if (old == child) return;
  m_activeChild = child ? child->m_hWnd : nullptr;
  if (old != nullptr) old->OnMDIActivate(false, child, old);
  if (child != nullptr) {
    child->OnMDIActivate(true, child, old);
  } else {
    UpdateFrameMenu(nullptr);
    OnUpdateFrameTitle(true);
  }
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  auto* c = dynamic_cast<CMDIChildWnd*>(child);
  if (c == nullptr || c->m_hWnd == nullptr) return;
  // The frame's own record is set before Qt is told, so the signal that follows finds nothing left
  // to change.
  SetActiveChild(c);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(c->m_hWnd); sub && m_hWndMDIClient)
    m_hWndMDIClient->setActiveSubWindow(sub);
}

void CMDIFrameWnd::MDINext() {
  const std::vector<CMDIChildWnd*> children = MDIChildren();
  if (children.size() < 2) return;
  auto it = std::find(children.begin(), children.end(), MDIGetActive());
  const size_t at = it == children.end() ? 0 : size_t(it - children.begin());
  // Goes round in the order of creation: of three children, the one after index 2 is index 0. An
  // active child that is not in the list counts as index 0.
  MDIActivate(children[(at + 1) % children.size()]);
}

void CMDIFrameWnd::MDIPrev() {
  const std::vector<CMDIChildWnd*> children = MDIChildren();
  if (children.size() < 2) return;
  auto it = std::find(children.begin(), children.end(), MDIGetActive());
  const size_t at = it == children.end() ? 0 : size_t(it - children.begin());
  // The size is added before subtracting because the index is unsigned: from index 0 of three, (0
  // + 3 - 1) % 3 gives 2, the last one.
  MDIActivate(children[(at + children.size() - 1) % children.size()]);
}

QRect CMDIFrameWnd::MDIClientRect() {
  QMdiArea* area = m_hWndMDIClient;
  if (area == nullptr) return QRect();
  if (m_hWnd != nullptr && !m_hWnd->isVisible()) {
    // Nothing has laid out a frame that was never shown: its menu bar and
    // client, then its bars and the area.
    if (QLayout* layout = m_hWnd->layout()) {
      layout->invalidate();
      layout->activate();
    }
    RecalcLayout();
  }
  // Once on screen, the viewport leaves out any scroll bars shown. Before that the viewport has no
  // dependable size, so the area inside the border is used, moved to the origin.
  if (area->isVisible()) return area->viewport()->rect();
  return QRect(QPoint(0, 0), area->contentsRect().size());
}

namespace {

// The step of the cascade: a sub-window's caption and frame.
int CascadeStep(const QMdiArea* area) {
  QStyle* style = area->style();
  QStyleOptionTitleBar option;
  option.initFrom(area);
  option.titleBarFlags = Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
  const int step = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, nullptr) +
                   style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, nullptr);
  // The lower limit keeps the cascade visible under styles with tiny captions, and CascadePlaces
  // divides by the step, so it must not be 0.
  return std::max(step, 8);
}

// The windows that Cascade and Tile arrange, bottom-most first.
std::vector<QMdiSubWindow*> ArrangedWindows(QMdiArea* area) {
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::StackingOrder)) {
    if (sub->isHidden() || sub->isMinimized()) continue;
    if (dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(sub)) == nullptr) continue;
    windows.push_back(sub);
  }
  return windows;
}

void PlaceWindow(QMdiSubWindow* sub, const QRect& rect) {
  // A maximized window is made normal first, so that the rectangle applies to it as an ordinary
  // window.
  if (sub->isMaximized()) sub->showNormal();
  sub->setGeometry(rect);
}

}  // namespace

namespace {

// As many places as leave every window two thirds of the area's height.
int CascadePlaces(const QRect& area, int step) {
  // A height of 600 and a step of 24 give 600 / 72 + 1 = 9 places. The windows then lose 8 * 24 =
  // 192 of the height and keep 408, just over two thirds.
  return std::max(0, area.height()) / (3 * step) + 1;
}

// The n-th place of the cascade in the area.
QRect CascadePlace(const QRect& area, int step, int n) {
  // The places repeat after the last one: with 9 places, n = 10 lands on place 1. The windows all
  // have one size, chosen so that the last place ends at the area's edge: in an area 600 high it
  // starts at 192 and is 408 high.
  const int places = CascadePlaces(area, step);
  const int at = step * (std::max(n, 0) % places);
  const int shrink = (places - 1) * step;
  return QRect(area.left() + at, area.top() + at, std::max(1, area.width() - shrink),
               std::max(1, area.height() - shrink));
}

}  // namespace

QRect CMDIFrameWnd::MDIArrangeRect() {
  // Called even though the result is mostly not used: for a frame that was never shown it also
  // runs the layout that gives the area its size.
  const QRect visible = MDIClientRect();
  // Scroll bars shown for a window outside go once the windows are inside.
  return m_hWndMDIClient ? QRect(QPoint(0, 0), m_hWndMDIClient->contentsRect().size()) : visible;
}

QRect CMDIFrameWnd::MDICascadeRect(int n) {
  const QRect area = MDIClientRect();
  // Without an area to stand in, a rectangle of 1 by 1 is answered, never an empty one.
  if (m_hWndMDIClient == nullptr || area.isEmpty()) return QRect(0, 0, 1, 1);
  return CascadePlace(area, CascadeStep(m_hWndMDIClient), n);
}

QRect CMDIFrameWnd::MDINextChildRect() {
  const QRect area = MDIClientRect();
  if (m_hWndMDIClient == nullptr || area.isEmpty()) return QRect(0, 0, 1, 1);
  const int step = CascadeStep(m_hWndMDIClient);
  // The first place no window stands on; when every place is taken, the
  // next one after the windows there are.
  const std::vector<CMDIChildWnd*> children = MDIChildren();
  for (int n = 0; n < CascadePlaces(area, step); ++n) {
    const QRect place = CascadePlace(area, step, n);
    if (std::none_of(children.begin(), children.end(), [&place](const CMDIChildWnd* c) {
          // Only the corner is compared, so a window that was resized still holds its place, while
          // one that was moved away frees it.
          return c->m_hWnd && c->m_hWnd->pos() == place.topLeft();
        }))
      return place;
  }
  return CascadePlace(area, step, static_cast<int>(children.size()));
}

void CMDIFrameWnd::MDICascade() {
  if (m_hWndMDIClient == nullptr) return;
  const QRect area = MDIArrangeRect();
  if (area.isEmpty()) return;
  const int step = CascadeStep(m_hWndMDIClient);
  int n = 0;
  // The bottom-most window gets the first place and the active one the last, so each caption stays
  // visible above the next window.
  for (QMdiSubWindow* sub : ArrangedWindows(m_hWndMDIClient))
    PlaceWindow(sub, CascadePlace(area, step, n++));
}

void CMDIFrameWnd::MDITile(int type) {
  if (m_hWndMDIClient == nullptr) return;
  std::vector<QMdiSubWindow*> windows = ArrangedWindows(m_hWndMDIClient);
  if (windows.empty()) return;
  std::reverse(windows.begin(), windows.end());  // the active one first
  const int total = static_cast<int>(windows.size());
  // Columns of a grid as square as the count allows, the last column taking
  // the windows left over; one above the other swaps rows and columns.
  int rows = static_cast<int>(std::sqrt(double(total)));
  int columns = total / rows;
  if (type == MDITILE_HORIZONTAL) std::swap(rows, columns);
  const QRect area = MDIArrangeRect();
  int placed = 0;
  for (int c = 0; c < columns && placed < total; ++c) {
    const int cells = c == columns - 1 ? total - placed : rows;
    // Edges by proportion, so that the windows cover the area exactly.
    const int x0 = area.left() + area.width() * c / columns;
    const int x1 = area.left() + area.width() * (c + 1) / columns;
    for (int r = 0; r < cells; ++r, ++placed) {
      const int y0 = area.top() + area.height() * r / cells;
      const int y1 = area.top() + area.height() * (r + 1) / cells;
      PlaceWindow(windows[size_t(placed)], QRect(x0, y0, x1 - x0, y1 - y0));
    }
  }
}

// False tells the command routing that the id was not handled, so the search for a handler goes
// on.
bool CMDIFrameWnd::OnMDIWindowCmd(unsigned id) {
  switch (id) {
    case ID_WINDOW_CASCADE:
      MDICascade();
      return true;
    case ID_WINDOW_TILE_HORZ:
      MDITile(MDITILE_HORIZONTAL);
      return true;
    case ID_WINDOW_TILE_VERT:
      MDITile(MDITILE_VERTICAL);
      return true;
    default:
      return false;
  }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) {
  cmdUI->Enable(MDIGetActive() != nullptr);
}

void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  if (child && child->m_hWnd) child->m_hWnd->showMaximized();
}

void CMDIFrameWnd::MDIRestore(CWnd* child) {
  if (child && child->m_hWnd) child->m_hWnd->showNormal();
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

void CMDIFrameWnd::ChildGone(CMDIChildWnd* child) {
  // When a child other than the active one goes, nothing has to change.
  if (MDIGetActive() != child) return;
  // The window that was active before it takes over, as the MDI area does.
  CMDIChildWnd* next = nullptr;
  if (m_hWndMDIClient) {
    const QList<QMdiSubWindow*> order =
        m_hWndMDIClient->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history ends with the window used last, so it is read backwards. Hidden windows and the
    // one that is going are passed over.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(*it));
      if (c && c != child && !(*it)->isHidden()) {
        next = c;
        break;
      }
    }
  }
  if (next) {
    MDIActivate(next);
  } else {
    SetActiveChild(nullptr);
  }
}

// The document's own menu comes first, then the one the child shares with its template, then the
// frame's default. The bar is rebuilt only when the menu really changes.
void CMDIFrameWnd::UpdateFrameMenu(CMDIChildWnd* active) {
  CMenu* menu = nullptr;
  if (active != nullptr) {
    if (CDocument* doc = active->GetActiveDocument()) menu = doc->GetDefaultMenu();
    if (menu == nullptr) menu = active->m_pMenuShared;
  }
  if (menu == nullptr) menu = m_pMenuDefault;
  if (GetMenu() != menu) SetMenu(menu);
}

bool CMDIFrameWnd::OnCmdMsg(unsigned nID, int nCode, void* pExtra,
                            AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The child's own chain ends with the application, so while a child is active the application's
  // handlers are tried before those of this frame.
  if (CMDIChildWnd* child = MDIGetActive();
      child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    return true;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

bool CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The active child first; the command comes back through OnCmdMsg later.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCommand(wParam, lParam)) return true;
  return CFrameWnd::OnCommand(wParam, lParam);
}

bool CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  // The base of CFrameWnd is called, not CFrameWnd itself, because the order differs here: the
  // active child's keys first, then this frame's table, and the fixed window keys last. An
  // accelerator can thus take over Ctrl+F6 or Ctrl+F4.
  if (CWnd::PreTranslateMessage(msg)) return true;
  CMDIChildWnd* child = MDIGetActive();
  if (child != nullptr && child->PreTranslateMessage(msg)) return true;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    if (m_hAccelTable != nullptr && TranslateAccelerator(this, m_hAccelTable, msg)) return true;
    if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && child != nullptr &&
        IsWindowEnabled() && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
      // The MDI area's own keys: the next and previous window, and close.
      if (msg->wParam == VK_F6) {
        child->OnSysCommand(GetKeyState(VK_SHIFT) < 0 ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
        return true;
      }
      if (msg->wParam == VK_F4) {
        child->OnSysCommand(SC_CLOSE, 0);
        return true;
      }
    }
  }
  return false;
}

void CMDIFrameWnd::OnUpdateFrameTitle(bool addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CMDIChildWnd* child = MDIGetActive();
  CDocument* doc = child ? child->GetActiveDocument() : nullptr;
  // The document's name is used only while the child is not maximized. Otherwise the child's own
  // title is, and if that is empty the frame shows just its own.
  if (addToTitle && child && !child->m_hWnd->isMaximized() && doc) {
    UpdateFrameTitleForDocument(doc->GetTitle());
  } else {
    UpdateFrameTitleForDocument(child ? child->GetTitle() : QString());
  }
}

void CMDIFrameWnd::OnIdleUpdateCmdUI() {
  CFrameWnd::OnIdleUpdateCmdUI();
}

// ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() = default;

QWidget* CMDIChildWnd::CreateFrameWidget(CREATESTRUCT& cs) {
  auto* frame = dynamic_cast<CMDIFrameWnd*>(cs.pParent);
  auto* sub = new WndWidget<QMdiSubWindow>(this);
  // Qt must not delete the sub-window when it is closed, because the window's end goes through the
  // frame's own closing and destruction.
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* inner = new FrameClient(sub, [this]() { RecalcLayout(); });
  sub->setWidget(inner);
  m_inner = inner;
  m_client = inner;
  if (frame != nullptr && frame->m_hWndMDIClient != nullptr) {
    // The place is chosen among the windows there before this one.
    const QRect place =
        cs.cx <= 0 || cs.cy <= 0 ? frame->MDINextChildRect() : QRect(cs.x, cs.y, cs.cx, cs.cy);
    frame->m_hWndMDIClient->addSubWindow(sub);
    sub->setGeometry(place);
  }
  sub->hide();  // shown when the frame is activated
  return sub;
}

bool CMDIChildWnd::LoadFrame(unsigned idResource, uint32_t style, CWnd* parent,
                             CCreateContext* context) {
  // Without a parent the main window is taken. If that is not an MDI frame, nothing is created.
  if (parent == nullptr) parent = AfxGetMainWnd();
  if (dynamic_cast<CMDIFrameWnd*>(parent) == nullptr) return false;
  if (context != nullptr) {
    if (auto* tmpl = dynamic_cast<CMultiDocTemplate*>(context->m_pNewDocTemplate)) {
      // Both are borrowed from the template, which owns them and has to outlive the child. They go
      // into separate members, so the frame's destructor, which frees m_hAccelTable, leaves the
      // shared table alone.
      m_pMenuShared = tmpl->m_pMenuShared;
      m_hAccelShared = tmpl->m_hAccelTable;
    }
  }
  m_nIDHelp = idResource;
  CREATESTRUCT cs;
  cs.style = style | WS_CHILD;
  cs.pParent = parent;
  cs.lpCreateParams = context;
  if (!PreCreateWindow(cs)) {
    PostNcDestroy();
    return false;
  }
  QWidget* widget = CreateFrameWidget(cs);
  if (ResourceProvider* res = GetResourceProvider()) {
    if (const QIcon icon = res->LoadIcon(idResource); !icon.isNull()) widget->setWindowIcon(icon);
  }
  if (!FinishCreate(widget, cs)) return false;
  if (context == nullptr) {
    ForEachDescendant([](CWnd* w) {
      if (auto* view = dynamic_cast<CView*>(w)) view->OnInitialUpdate();
    });
  }
  return true;
}

void CMDIChildWnd::LayOutHidden() const {
  // A hidden sub-window hears of its new size only when it shows: until
  // then its client keeps the old one, unless it is laid out now.
  if (m_hWnd == nullptr || m_hWnd->isVisible()) return;
  if (QLayout* layout = m_hWnd->layout()) {
    layout->invalidate();
    layout->activate();
  }
}

QWidget* CMDIChildWnd::GetClientWidget() const {
  // Laid out first, so that a caller who measures the client of a hidden child gets its current
  // size.
  LayOutHidden();
  return m_inner ? m_inner.data() : m_hWnd;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  return dynamic_cast<CMDIFrameWnd*>(GetParentFrame());
}

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (m_hWnd) m_hWnd->showMaximized();
}

void CMDIChildWnd::MDIRestore() {
  if (m_hWnd) m_hWnd->showNormal();
}

// Grows a client rectangle by the borders around the client. With a window of 400 by 300 and a
// client of 392 by 272 at (4, 24), the rectangle 0, 0, 100, 100 becomes -4, -24, 104, 104. The
// extra 1 is there because QRect's right and bottom name the last pixel inside.
void CMDIChildWnd::CalcWindowRect(CRect* rect, unsigned) {
  if (rect == nullptr || m_hWnd == nullptr || !m_inner) return;
  LayOutHidden();
  const QRect inner = m_inner->geometry();
  const QSize outer = m_hWnd->size();
  rect->left -= inner.left();
  rect->top -= inner.top();
  rect->right += outer.width() - inner.right() - 1;
  rect->bottom += outer.height() - inner.bottom() - 1;
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (cmdShow == -1 && frame != nullptr) {
    bool maximized = false;
    frame->MDIGetActive(&maximized);
    // When the active child is maximized, this one comes up maximized too, so changing windows
    // keeps that state. A minimized child stays minimized. Otherwise the -1 is passed on and the
    // base class decides.
    if (maximized || (m_hWnd && m_hWnd->isMaximized()))
      cmdShow = SW_SHOWMAXIMIZED;
    else if (m_hWnd && m_hWnd->isMinimized())
      cmdShow = SW_SHOWMINIMIZED;
  }
  CFrameWnd::ActivateFrame(cmdShow);
  if (frame != nullptr) frame->MDIActivate(this);
}

void CMDIChildWnd::OnMDIActivate(bool activate, CWnd* activateWnd, CWnd*) {
  CView* view = GetActiveView();
  if (!activate && view != nullptr) view->OnActivateView(false, view, view);
  OnUpdateFrameTitle(activate || activateWnd != nullptr);
  if (activate && view != nullptr) view->OnActivateView(true, view, view);
  if (CMDIFrameWnd* frame = GetMDIFrame()) {
    // When one child takes over from another, the one leaving does not touch the menu, since the
    // new one sets it right after. The frame's default menu comes back only when no child follows.
    if (activate)
      frame->UpdateFrameMenu(this);
    else if (activateWnd == nullptr)
      frame->UpdateFrameMenu(nullptr);
  }
}

// Updates the MDI frame's title as well as the child's caption, which shows just the document,
// such as "Report:2". When no document name is wanted the caption stays as it is.
void CMDIChildWnd::OnUpdateFrameTitle(bool addToTitle) {
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (addToTitle && doc != nullptr) {
    QString text = doc->GetTitle();
    if (m_nWindow > 0) text += QStringLiteral(":%1").arg(m_nWindow);
    SetWindowText(text);
  }
}

void CMDIChildWnd::OnSysCommand(unsigned id, LPARAM lParam) {
  CMDIFrameWnd* frame = GetMDIFrame();
  // Windows uses the low four bits of a system command for itself, so they are masked off: 0xF032
  // is still SC_MAXIMIZE, 0xF030.
  switch (id & 0xFFF0) {
    case SC_NEXTWINDOW:
      if (frame) frame->MDINext();
      break;
    case SC_PREVWINDOW:
      if (frame) frame->MDIPrev();
      break;
    case SC_MAXIMIZE:
      MDIMaximize();
      break;
    case SC_RESTORE:
      MDIRestore();
      break;
    default:
      CFrameWnd::OnSysCommand(id, lParam);
  }
}

bool CMDIChildWnd::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return true;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // A child's accelerators act in its MDI frame, which holds the menus.
    HACCEL table = GetDefaultAccelerator();
    return table != nullptr && TranslateAccelerator(GetMDIFrame(), table, msg);
  }
  return false;
}

HACCEL CMDIChildWnd::GetDefaultAccelerator() {
  if (CDocument* doc = GetActiveDocument()) {
    if (HACCEL table = doc->GetDefaultAccelerator()) return table;
  }
  // The table shared by the template comes before the child's own, and a document's table before
  // both.
  return m_hAccelShared ? m_hAccelShared : m_hAccelTable;
}

void CMDIChildWnd::OnDestroy() {
  // The base class runs first and clears the active view, so the change of activation set off by
  // ChildGone no longer reaches a view of this child.
  CFrameWnd::OnDestroy();
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->ChildGone(this);
}

}  // namespace fw
