// The main frame: the engine's and the platform's start and stop, the
// engine's menu items, their prompts, keys and the close box.
#include <QApplication>
#include <QMenuBar>

#include "engine/base/alert.h"
#include "engine/base/rand.h"
#include "engine/model/current_sketch.h"
#include "engine/start/engine.h"
#include "interact/cmd_state.h"
#include "interact/keys.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/gdi/font_catalog_qt.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "shell/app/app_classes.h"
#include "shell/app/main_frame_clipboard.h"
#include "shell/app/splash.h"
#include "shell/host/desktop_host.h"
#include "shell/script/script_view_bar.h"
#include "shell/toolbox/toolbox_bar.h"
#include "shell/toolbox/toolbox_commands.h"

namespace trv {

using namespace fw;

namespace {

constexpr int32_t kMenuCodeExit = 15;
constexpr unsigned kMenuTimerMs = 20;

unsigned g_menuTimer = 0;
bool g_skipMenuTick = false;

// Zero stands for no timer, so this can be called whether or not a menu has been open; OnInitMenu
// and OnDestroy rely on that.
void KillMenuTimer() {
  if (g_menuTimer) KillThreadTimer(g_menuTimer);
  g_menuTimer = 0;
}
constexpr int32_t kStringGroupPrompts = 4;
// Where the profile keeps whether the toolbox is shown.
const QString kProfileSettings = QStringLiteral("Settings");
const QString kProfileShowToolbox = QStringLiteral("ShowToolbox");

}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(ID_FIRST_HELP_LINK, ID_LAST_HELP_LINK, OnHelpLink)
ON_COMMAND(ID_HELP_FINDER, OnHelpTopics)
ON_COMMAND(ID_HELP, OnHelpTopics)
ON_COMMAND_RANGE(kMenuColorFirstId, kMenuColorFirstId + kMenuColorCount - 1, OnColorCommand)
ON_COMMAND_RANGE(kCmdNotationSegment, kCmdNotationArc, OnNotationCommand)
ON_UPDATE_COMMAND_UI_RANGE(kCmdNotationSegment, kCmdNotationArc, OnUpdateNotationCommand)
ON_COMMAND_RANGE(kCmdSymbolFirst, kCmdSymbolLast, OnSymbolCommand)
ON_UPDATE_COMMAND_UI_RANGE(kCmdSymbolFirst, kCmdSymbolLast, OnUpdateSymbolCommand)
ON_COMMAND(kCmdOtherSymbol, OnOtherSymbol)
ON_UPDATE_COMMAND_UI(kCmdOtherSymbol, OnUpdateSymbolCommand)
ON_COMMAND(kCmdToggleSymbolPalette, OnToggleSymbolPalette)
ON_UPDATE_COMMAND_UI(kCmdToggleSymbolPalette, OnUpdateSymbolPalette)
ON_COMMAND_RANGE(kMotionPlay, kMotionSpin, OnMotionCommand)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() {
  // In MFC's scheme a frame grays menu items that have no handler in its message map. The engine's
  // items have none, since OnCommand picks them out by id range, so that automatic graying has to
  // be off.
  m_bAutoMenuEnable = false;
  Rand_SetSeed(GetTickCount());
}

CMainFrame::~CMainFrame() = default;

CMenu* CMainFrame::ProgramMenu() {
  // The flag is set even when there is no resource provider: the menu then stays empty and later
  // calls do not try the load again.
  if (!m_programMenuLoaded) {
    m_programMenu.CreateMenu();
    if (ResourceProvider* resources = GetResourceProvider())
      resources->LoadMenu(IDR_TRVTYPE, m_programMenu);
    m_programMenuLoaded = true;
  }
  return &m_programMenu;
}

// The engine's text is the status bar's resting text: a menu item's prompt
// covers it while the menu is open, and it comes back when the menu closes.
void CMainFrame::SetStatusText(const QString& text) {
  // m_created is true from the end of OnCreate until OnDestroy; text that comes outside that span
  // is dropped.
  if (!m_created) return;
  SetRestingMessage(text);
}

bool CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // The MDI area scrolls to document windows that lie partly outside it.
  cs.style |= WS_HSCROLL | WS_VSCROLL;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

// Each start step that succeeds raises m_startupStage, and OnDestroy undoes only what that number
// covers. If Win_StartPlatform fails, for instance, the stage stays at 2: the engine is shut down
// but the platform is not stopped. A new step belongs in both methods.
int CMainFrame::OnCreate(CREATESTRUCT* cs) {
  if (CMDIFrameWnd::OnCreate(cs) == -1) return -1;
  GdiRaster_UseDesktopScreen();
  Font_SetCatalog(Font_DesktopCatalog());
  if (!Font_BuildTable()) return -1;
  m_startupStage = 1;
  if (!Engine_Start()) return -1;
  m_startupStage = 2;
  if (!Win_StartPlatform()) return -1;
  m_startupStage = 3;
  Host_InstallDialogHooks(true);
  Font_PickSymbolFont(nullptr);
  // The paste commands follow the clipboard from the start.
  MainFrame_WatchClipboard();
  if (!m_statusBar.Create(this)) return -1;
  const unsigned indicators[] = {ID_SEPARATOR};
  m_statusBar.SetIndicators(indicators, 1);
  EnableDocking(CBRS_ALIGN_ANY);
  if (!m_toolbox.CreateToolbox(this)) return -1;
  DockControlBar(&m_toolbox, AFX_IDW_DOCKBAR_LEFT);
  if (!CreatePalettes()) return -1;
  // The script view docks on the right, hidden until a tool is shown.
  auto* script = new CScriptViewBar;
  // The frame deletes this bar itself, in the failure branch below or in OnDestroy; a bar that
  // also deleted itself with its window would be freed twice.
  script->m_bAutoDelete = false;
  if (script->Create(this, WS_CHILD | CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT | CBRS_SIZE_DYNAMIC)) {
    script->EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(script, AFX_IDW_DOCKBAR_RIGHT);
    ShowControlBar(script, false, false);
    // Registered only once its window exists, so OnDestroy does not try to destroy a bar that was
    // never created.
    SetScriptViewBar(script);
  } else {
    delete script;
  }
  // The toolbox shows as the user last left it.
  if (App() && !App()->GetProfileInt(kProfileSettings, kProfileShowToolbox, 1))
    ShowControlBar(&m_toolbox, false, false);
  if (m_hAccelTable) {
    // The call without a buffer only returns the number of entries, which sizes the vector for the
    // real copy.
    const int n = CopyAcceleratorTable(m_hAccelTable, nullptr, 0);
    m_baseAccelerators.resize(static_cast<size_t>(n));
    CopyAcceleratorTable(m_hAccelTable, m_baseAccelerators.data(), n);
  }
  Splash_Show(this, false);
  // The built-in toolbox layout; a program without usable tools ends.
  m_toolboxLayout = Toolbox_CopyDefaultLayout();
  ToolboxLayout* previous = nullptr;
  // A layout that could not be copied counts as malformed. kToolboxSomeUnusable is let through
  // because part of the tools still work.
  const int32_t installed =
      m_toolboxLayout ? Toolbox_InstallLayout(m_toolboxLayout, &previous) : kToolboxMalformed;
  if (installed != 0 && installed != kToolboxSomeUnusable) {
    // The pointer is cleared after the free so that OnDestroy does not free the layout again.
    // OnCreate still goes on to return 0: the window comes up complete and the posted quit message
    // then ends the message loop.
    Toolbox_FreeLayout(m_toolboxLayout);
    m_toolboxLayout = nullptr;
    AfxPostQuitMessage(0);
  }
  ToolboxShellState& tools = Toolbox_ShellState();
  tools.currentTool = kShellToolTranslate;
  tools.lastArrow = kShellToolTranslate;
  tools.lastStraightedge = kShellToolSegment;
  // Set last, because SetStatusText, the profile writes in OnDestroy and the Text palette's close
  // handler all take it to mean that the bars exist.
  m_created = true;
  return 0;
}

// Takes down in an order that matters: settings are saved while the bars still have windows, then
// the document windows close, and only after that do the platform and the engine stop, in the
// reverse of their start.
void CMainFrame::OnDestroy() {
  Splash_Hide();
  // A frame whose creation failed part way saves nothing, so the user's settings are not replaced
  // by the state of half-built bars.
  if (App() && m_created) {
    App()->WriteProfileInt(kProfileSettings, kProfileShowToolbox, IsToolboxVisible() ? 1 : 0);
    SavePaletteState();
  }
  if (m_toolboxLayout) {
    ToolboxLayout* previous = nullptr;
    // Takes the layout out of use before its memory is freed.
    Toolbox_InstallLayout(nullptr, &previous);
    Toolbox_FreeLayout(m_toolboxLayout);
    m_toolboxLayout = nullptr;
  }
  KillMenuTimer();
  if (CScriptViewBar* script = ScriptViewBar()) {
    // Cleared first, so nothing that runs while the window is destroyed can reach the bar through
    // ScriptViewBar().
    SetScriptViewBar(nullptr);
    script->DestroyWindow();
    delete script;
  }
  // The documents' windows go first: their views hold engine pages.
  if (App()) App()->CloseAllDocuments(true);
  Menu_Shutdown();
  Menu_ForgetBuild();
  Host_InstallDialogHooks(false);
  if (m_startupStage >= 3) Win_StopPlatform();
  if (m_startupStage >= 2) Engine_Shutdown();
  m_startupStage = 0;
  m_created = false;
  Toolbox_ShellState().bar = nullptr;
  CMDIFrameWnd::OnDestroy();
}

bool CMainFrame::IsToolboxVisible() const {
  // In Qt isHidden() tells whether the widget itself was hidden, while isVisible() is also false
  // when a parent is not showing. The toolbox therefore still counts as shown while the frame is
  // hidden, and that is what the profile should get.
  return m_toolbox.m_hWnd && !m_toolbox.m_hWnd->isHidden();
}

void CMainFrame::ShowToolbox(bool show) {
  if (m_toolbox.m_hWnd && IsToolboxVisible() != show) ShowControlBar(&m_toolbox, show, false);
}

bool CMainFrame::OnCommand(WPARAM wParam, LPARAM lParam) {
  const unsigned id = static_cast<unsigned>(wParam & 0xFFFF);
  const unsigned code = static_cast<unsigned>(wParam >> 16);
  // The high word is 0 for a menu item and 1 for an accelerator; other codes are notifications
  // from controls and go to the framework. The engine's item number is the offset in the id range,
  // so kUiCommandIdBase + 3 runs item 3.
  if ((code == 0 || code == 1) && id >= kUiCommandIdBase && id < kUiCommandIdBase + kUiMaxItems) {
    Host_RunUiItemCommand(static_cast<int32_t>(id - kUiCommandIdBase));
    return true;
  }
  return CMDIFrameWnd::OnCommand(wParam, lParam);
}

void CMainFrame::GetMessageString(unsigned id, QString& message) const {
  if (id >= kUiCommandIdBase && id < kUiCommandIdBase + kUiMaxItems) {
    // Prompts are stored by command row, not by item number, so the item is first mapped to its
    // row.
    const int32_t row = Ui_ItemCommandRow(static_cast<int32_t>(id - kUiCommandIdBase));
    char text[kGroupStringSize];
    Win_LoadGroupString(kStringGroupPrompts, row, text);
    message = Text(text);
    return;
  }
  if (id >= ID_FIRST_HELP_LINK && id <= ID_LAST_HELP_LINK) {
    message.clear();
    return;
  }
  CMDIFrameWnd::GetMessageString(id, message);
}

// While a menu is open its own loop runs: the engine's idle work (running
// motions) goes on through this 20 ms timer; a pump that took longer than
// a tick skips the next one.
void MainFrame_MenuTimerProc(unsigned, uint32_t tick) {
  if (g_skipMenuTick) {
    g_skipMenuTick = false;
    return;
  }
  if (!Host_IdleHeld()) Host_IdleUpdate(0);
  // With tick 1000 and a pump that ends at 1025, 25 ms is over the limit and the next tick is
  // skipped; one that ends at 1020 skips nothing.
  if (GetTickCount() - tick > kMenuTimerMs) g_skipMenuTick = true;
}

bool MainFrame_MenuTimerRunning() {
  return g_menuTimer != 0;
}

void CMainFrame::OnInitMenu(CMenu* menu) {
  // Read before the cancel below, which may end the tool's mode and with it the reason to redraw
  // the views.
  const bool toolInUse = (Mode_Bits() & kModeToolInUse) != 0;
  Motion_CancelModesExcept(14);
  if (g_ActiveSketch) {
    if (toolInUse && m_currentDocument) m_currentDocument->InvalidateViews(true, true, false);
    DocSketchScope scope(g_ActiveSketch);
    if (GetAsyncKeyState(VK_SHIFT) < 0) CmdState_SetShiftState(1);
    Ui_FlushUpdates();
    // A timer left from an earlier menu goes first; otherwise its id would be overwritten and it
    // could no longer be stopped.
    KillMenuTimer();
    g_menuTimer = SetThreadTimer(kMenuTimerMs, MainFrame_MenuTimerProc);
  }
  CMDIFrameWnd::OnInitMenu(menu);
}

// Offers a key to the Ctrl shortcuts, the Alt shortcuts and the engine's key handler before the
// framework sees it. The first taker returns true, which ends the message's way, so the order of
// the blocks decides who wins.
bool CMainFrame::PreTranslateMessage(MSG* msg) {
  Win_ResetFpuControlWord();
  // The menu loop is over once the program's own loop is back.
  if (g_menuTimer && GetAsyncKeyState(VK_LBUTTON) >= 0) KillMenuTimer();
  if ((msg->message == WM_MBUTTONDOWN || msg->message == WM_NCMBUTTONDOWN) &&
      Host_IsToolboxVisible()) {
    Key_HandleAction(3, 1);
    return true;
  }
  // Pressing Ctrl itself also arrives as a key down and is left out. So is Ctrl+Alt, which is how
  // Windows reports AltGr, a key that types characters on many layouts.
  if (msg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
      msg->wParam != VK_CONTROL) {
    uint32_t id = 0;
    if (Menu_FindCtrlShortcut(static_cast<int32_t>(msg->wParam), &id)) {
      SendCommand(id);
      return true;
    }
  }
  if (msg->message == WM_SYSCHAR && GetKeyState(VK_MENU) < 0 && GetKeyState(VK_CONTROL) >= 0) {
    uint32_t id = 0;
    if (Menu_FindAltShortcut(static_cast<int32_t>(msg->wParam), &id)) {
      SendCommand(id);
      return true;
    }
  }
  if (msg->message == WM_SYSKEYDOWN && Host_TranslateKey(static_cast<int32_t>(msg->wParam)))
    return true;
  if (msg->message == WM_KEYDOWN) {
    // A focused text field keeps its plain keys for typing. The Ctrl shortcuts above were tried
    // before this check, so they work in a text field too.
    QWidget* focus = QApplication::focusWidget();
    const bool edit = focus && (focus->inherits("QLineEdit") || focus->inherits("QTextEdit") ||
                                focus->inherits("QPlainTextEdit"));
    // Keys in a palette's controls (its combos' lists too) are theirs.
    const bool palette = IsInPalette(focus) || IsInPalette(msg->widget);
    if (!edit && !palette && Host_TranslateKey(static_cast<int32_t>(msg->wParam))) return true;
  }
  return CMDIFrameWnd::PreTranslateMessage(msg);
}

void CMainFrame::OnSysCommand(unsigned id, LPARAM lParam) {
  // The system uses the low four bits of the id for itself, so they are masked off: 0xF063 still
  // compares as SC_CLOSE, 0xF060.
  if ((id & 0xFFF0) == SC_CLOSE) {
    int32_t row = 0, item = 0;
    // The close box runs the engine's own exit item, so closing takes the same path as choosing it
    // from the menu.
    if (CmdState_CommandOfMenuSlot(kMenuCodeExit, &row) && Ui_FindItemOfCommand(row, &item)) {
      Host_RunUiItemCommand(item);
    } else if (!App() || !App()->m_menuBuilt) {
      // No document has built the program's menus yet: the plain close.
      CMDIFrameWnd::OnSysCommand(id, lParam);
    }
    return;
  }
  CMDIFrameWnd::OnSysCommand(id, lParam);
}

void CMainFrame::OnActivateApp(bool active, unsigned threadId) {
  CMDIFrameWnd::OnActivateApp(active, threadId);
  if (!active) {
    Motion_CancelModesExcept(14);
    // A button released over another program is not reported here, so a drag under way is ended
    // with a release of our own.
    if (Mouse_GetTrackingState() && g_ActiveSketch) {
      DocSketchScope scope(g_ActiveSketch);
      Mouse_ButtonUp(0, ShortPoint{0, 0});
    }
  }
}

void CMainFrame::OnHelpTopics() {
  Host_ShowHelpTopic(1);
}

void CMainFrame::OnHelpLink(unsigned id) {
  char link[kGroupStringSize];
  // Each link takes two strings of the group and the one to open is the second: the first help id
  // reads string 1, the next string 3.
  Win_LoadGroupString(22, static_cast<int32_t>(2 * (id - ID_FIRST_HELP_LINK) + 1), link);
  if (const int32_t status = Host_OpenLink(link)) Alert_Show(status, 1);
}

}  // namespace trv
