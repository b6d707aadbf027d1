/*
 * Runs the toolbox window and tells a click on a drop-down button from a hold. A press records the
 * button in m_held, takes the mouse capture and goes through OnMouseMove, which either opens the
 * popup at once or starts the hold timer; a release inside the button before the timer fires
 * counts as a click. OpenPopup and OnLButtonUp pass the choice to the ShellDoc functions and end
 * in Finish, which clears the held state. While m_held is 0, moves and releases go to the base
 * tool bar.
 */
#include "shell/toolbox/toolbox_bar.h"

#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "shell/toolbox/tool_variant_popup.h"
#include "shell/toolbox/toolbox_commands.h"

// The images live in the program's resources, linked from a static library.
static void InitToolboxResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside
  // the unnamed one below.
  Q_INIT_RESOURCE(toolbox);
}

namespace {

using fw::CPoint;
using fw::CRect;

constexpr unsigned kHoldTimer = CToolboxBar::kHoldTimerId;
constexpr int32_t kArrowGroup = 1;
constexpr int32_t kStraightGroup = 4;
// The update group of the states that follow the toolbox.
constexpr int32_t kToolboxUiGroup = 9;
// Below this client width the toolbox stands upright.
constexpr int kUprightWidth = 40;

struct ButtonRow {
  unsigned command;
  unsigned style;
  int image;
};
// The image of a button is its tool index. The arrow and straightedge buttons start with the first
// of their three images, and ChangeBitmap swaps in 1, 2, 6 or 7 later; 8 is the index of the
// information tool, which has no button here.
constexpr ButtonRow kButtons[] = {
    {kCmdArrowTool, fw::TBBS_DROPDOWN, 0}, {kCmdPointTool, fw::TBBS_BUTTON, 3},
    {kCmdCompassTool, fw::TBBS_BUTTON, 4}, {kCmdStraightedgeTool, fw::TBBS_DROPDOWN, 5},
    {kCmdTextTool, fw::TBBS_BUTTON, 9},    {kCmdCustomTools, fw::TBBS_DROPDOWN, 10},
};

int32_t GroupOf(unsigned button) {
  // Every other button counts as the straightedge, so the custom tools button must be handled
  // before this is called.
  return button == kCmdArrowTool ? kArrowGroup : kStraightGroup;
}

}  // namespace

CToolboxBar::CToolboxBar() = default;

CToolboxBar::~CToolboxBar() {
  if (Toolbox_ShellState().bar == this) Toolbox_ShellState().bar = nullptr;
}

QImage CToolboxBar::Images() {
  InitToolboxResources();
  return QImage(QStringLiteral(":/toolbox/toolbox.png"));
}

bool CToolboxBar::CreateToolbox(fw::CFrameWnd* frame) {
  if (!Create(frame, fw::WS_CHILD | fw::WS_VISIBLE | fw::CBRS_ALIGN_LEFT, fw::AFX_IDW_TOOLBAR))
    return false;
  SetSizes(fw::CSize(27, 27), fw::CSize(20, 20));
  const QImage images = Images();
  if (images.isNull()) return false;
  SetBitmap(images);
  unsigned ids[std::size(kButtons)];
  for (size_t i = 0; i < std::size(kButtons); ++i) ids[i] = kButtons[i].command;
  SetButtons(ids, static_cast<int>(std::size(kButtons)));
  for (size_t i = 0; i < std::size(kButtons); ++i)
    SetButtonInfo(static_cast<int>(i), kButtons[i].command, kButtons[i].style, kButtons[i].image);
  SetBarStyle(GetBarStyle() | fw::CBRS_TOOLTIPS | fw::CBRS_FLYBY | fw::CBRS_SIZE_DYNAMIC);
  EnableDocking(fw::CBRS_ALIGN_ANY);
  SetButtonWidth(CommandToIndex(kCmdCustomTools), kCustomButtonWidth);
  // Registered last, so a creation that fails never leaves the shared state pointing at this bar.
  Toolbox_ShellState().bar = this;
  return true;
}

void CToolboxBar::OnWindowPosChanged(fw::WINDOWPOS* pos) {
  fw::CToolBar::OnWindowPosChanged(pos);
  if (pos->flags & (fw::SWP_SHOWWINDOW | fw::SWP_HIDEWINDOW)) Ui_InvalidateGroup(kToolboxUiGroup);
}

void CToolboxBar::DrawHeld(bool pressed) {
  m_drawnPressed = pressed;
  PressButton(m_held, pressed);
  UpdateWindow();
}

void CToolboxBar::OnLButtonDown(unsigned flags, CPoint point) {
  const int hit = HitButton(point);
  if (hit < 0 || !(GetButtonStyle(hit) & fw::TBBS_DROPDOWN) ||
      (GetButtonStyle(hit) & fw::TBBS_DISABLED)) {
    fw::CToolBar::OnLButtonDown(flags, point);
    return;
  }
  m_held = GetItemID(hit);
  GetItemRect(hit, &m_heldRect);
  SetCapture();
  // The press is treated as a move inside the button, so drawing it pressed and starting the timer
  // are written only once.
  OnMouseMove(flags, point);
}

void CToolboxBar::OnLButtonDblClk(unsigned flags, CPoint point) {
  OnLButtonDown(flags, point);
}

void CToolboxBar::OnMouseMove(unsigned flags, CPoint point) {
  if (!m_held) {
    fw::CToolBar::OnMouseMove(flags, point);
    return;
  }
  const bool inside = m_heldRect.PtInRect(point);
  // Something happens only when the pointer crosses the button's edge. Leaving stops the timer,
  // and coming back starts the full 400 ms again.
  if (inside && !m_drawnPressed) {
    DrawHeld(true);
    // The strip opens at once when the group is the toolbox's selection
    // already, or when there is no custom tool to click.
    int32_t group = 0;
    int32_t index = 0;
    Toolbox_GetSelection(&group, &index);
    const bool now = (m_held == kCmdArrowTool && group == kArrowGroup) ||
                     (m_held == kCmdStraightedgeTool && group == kStraightGroup) ||
                     (m_held == kCmdCustomTools && !ToolSel_GetCurrentTool(nullptr, nullptr));
    // Decided here, on the press: nothing races the release.
    if (now) {
      OpenPopup();
      return;
    }
    SetTimer(kHoldTimer, kHoldDelayMs);
    m_timerRunning = true;
  } else if (!inside && m_drawnPressed) {
    DrawHeld(false);
    KillTimer(kHoldTimer);
    m_timerRunning = false;
  }
}

void CToolboxBar::OnLButtonUp(unsigned flags, CPoint point) {
  if (!m_held) {
    fw::CToolBar::OnLButtonUp(flags, point);
    return;
  }
  if (m_heldRect.PtInRect(point)) ShellDoc_DropDownChosen(m_held, false);
  Finish();
}

void CToolboxBar::OnTimer(unsigned id) {
  if (id != kHoldTimer) {
    fw::CToolBar::OnTimer(id);
    return;
  }
  // Window timers repeat, so this one is stopped to open the popup once per hold.
  KillTimer(kHoldTimer);
  m_timerRunning = false;
  if (!m_held) return;
  OpenPopup();
}

void CToolboxBar::OpenPopup() {
  const unsigned button = m_held;
  CRect client;
  GetClientRect(&client);
  CRect r = m_heldRect;
  ClientToScreen(&r);
  int orientation = CToolVariantPopup::kOpensDown;
  if (client.Width() < kUprightWidth) {
    orientation = CToolVariantPopup::kOpensRight;
    fw::CWnd* parent = GetParent();
    fw::CWnd* main = GetTopLevelParent();
    if (parent && main) {
      CRect p;
      CRect m;
      parent->GetWindowRect(&p);
      main->GetWindowRect(&m);
      // The strip opens left from the middle of the main window on: with a main window from 100 to
      // 900, a parent whose left edge is at 500 or beyond gets kOpensLeft.
      if (2 * p.left >= m.left + m.right) orientation = CToolVariantPopup::kOpensLeft;
    }
  }
  if (button == kCmdCustomTools) {
    RunCustomToolsMenu(orientation);
    Finish();
    return;
  }
  const int32_t group = GroupOf(button);
  const QPoint anchor(r.left - 7, r.top - (orientation == CToolVariantPopup::kOpensDown ? 6 : 5));
  // The popup grabs the mouse when shown, so the bar's capture has to go first.
  ReleaseCapture();
  CToolVariantPopup popup(GetTopLevelParent() ? GetTopLevelParent()->m_hWnd : m_hWnd, group, anchor,
                          orientation, Images());
  const int choice = popup.Run();
  if (choice >= 0) {
    if (choice == 0) {
      ShellDoc_SelectToolboxEntry(0, group);
    } else {
      // Choice 2 on the arrow button selects entry 2 of group 1 and runs 32771 + 2 - 1 = 32772,
      // which stores the second arrow as the last variant. That has to precede
      // ShellDoc_DropDownChosen, which makes the last variant current.
      ShellDoc_SelectToolboxEntry(group, choice);
      const unsigned first = button == kCmdArrowTool ? kCmdArrowVariant0 : kCmdStraightVariant0;
      ShellDoc_ToolboxCommand(first + static_cast<unsigned>(choice) - 1);
    }
    ShellDoc_DropDownChosen(button, true);
  }
  Finish();
}

void CToolboxBar::RunCustomToolsMenu(int orientation) {
  CRect r = m_heldRect;
  ClientToScreen(&r);
  QPoint at(r.left, r.bottom);
  if (orientation == CToolVariantPopup::kOpensRight) at = QPoint(r.right, r.top);
  if (orientation == CToolVariantPopup::kOpensLeft) at = QPoint(r.left, r.top);
  ReleaseCapture();
  uint32_t chosen = 0;
  {
    DocSketchScope scope(g_ActiveSketch);
    const int32_t flags = orientation == CToolVariantPopup::kOpensLeft ? kHostTrackRightAlign : 0;
    chosen = static_cast<uint32_t>(Menu_TrackContextMenu(at.x(), at.y(), flags, nullptr));
  }
  if (fw::CWnd* main = GetTopLevelParent(); main && main->m_hWnd) main->m_hWnd->activateWindow();
  // The menu's result only tells that something was picked; the tool itself is read back through
  // ToolSel_GetCurrentTool.
  if (chosen) ShellDoc_DropDownChosen(kCmdCustomTools, true);
}

void CToolboxBar::Finish() {
  if (m_timerRunning) KillTimer(kHoldTimer);
  m_timerRunning = false;
  // DrawHeld needs m_held, so it runs before that is cleared.
  if (m_drawnPressed) DrawHeld(false);
  m_held = 0;
  if (GetCapture() == this) ReleaseCapture();
}
