/*
 * Finds the handler for a command, notification or update in one target's chain of message maps
 * and runs it, or only reports that it exists. For an update, the CCmdUI travels through OnCmdMsg
 * as the extra argument, and the handler calls back into its Enable, SetCheck or SetText. An
 * override of OnCmdMsg can carry the search on to further targets when the lookup here answers
 * false. The wait cursor is one counter shared by all targets.
 */
#include "shell/framework/cmdtarget.h"

#include "shell/framework/menu.h"
#include "shell/framework/wnd.h"

#include <QApplication>
#include <QCursor>

namespace fw {

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const MessageMap* CCmdTarget::GetThisMessageMap() {
  // The root map has just the end row, and its null base stops the walk up the chain.
  static const MessageMapEntry entries[] = {{MapKind::End, 0, 0, 0, nullptr}};
  static const MessageMap map = {nullptr, entries};
  return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const {
  return GetThisMessageMap();
}

namespace {

bool IsCommandKind(MapKind kind) {
  return kind == MapKind::Command || kind == MapKind::CommandRange || kind == MapKind::CommandEx;
}

}  // namespace

bool DispatchCmdMsg(CCmdTarget* target, const MessageMap* map, unsigned nID, int nCode,
                    void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (; map != nullptr; map = map->base ? map->base() : nullptr) {
    for (const MessageMapEntry* e = map->entries; e->kind != MapKind::End; ++e) {
      if (nID < e->first || nID > e->last) continue;
      bool match = false;
      if (nCode == CN_UPDATE_COMMAND_UI) {
        match = e->kind == MapKind::UpdateUI || e->kind == MapKind::UpdateUIRange;
      } else if (nCode == CN_NOTIFY) {
        const auto* notify = static_cast<const AFX_NOTIFY*>(pExtra);
        match = (e->kind == MapKind::Notify || e->kind == MapKind::NotifyRange) && notify &&
                notify->pNMHDR && notify->pNMHDR->code == e->code;
      } else {
        // CN_COMMAND and BN_CLICKED are both 0, so a button click finds ON_COMMAND rows too;
        // EN_CHANGE (0x0300) matches only Control rows with that code.
        match = (e->kind == MapKind::Control && e->code == nCode) ||
                (nCode == CN_COMMAND && IsCommandKind(e->kind));
      }
      if (!match) continue;
      if (pHandlerInfo) {
        pHandlerInfo->pTarget = target;
        return true;
      }
      if (nCode == CN_UPDATE_COMMAND_UI) {
        auto* ui = static_cast<CCmdUI*>(pExtra);
        // Cleared before the call, so only this handler's ContinueRouting makes the answer false;
        // base class rows for the same id are still not tried.
        ui->m_bContinueRouting = false;
        e->call(target, nID, ui);
        return !ui->m_bContinueRouting;
      }
      // The first row found decides, as in the framework: an extended
      // command handler that declines makes this target decline.
      return e->call(target, nID, pExtra);
    }
  }
  return false;
}

bool CCmdTarget::OnCmdMsg(unsigned nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  return DispatchCmdMsg(this, GetMessageMap(), nID, nCode, pExtra, pHandlerInfo);
}

namespace {
int g_waitCursorCount = 0;
}

void CCmdTarget::BeginWaitCursor() {
  // Nested calls only count: after two Begins, the first End leaves the wait cursor showing.
  if (g_waitCursorCount++ == 0 && qApp) QApplication::setOverrideCursor(Qt::WaitCursor);
}

void CCmdTarget::EndWaitCursor() {
  if (g_waitCursorCount > 0 && --g_waitCursorCount == 0 && qApp)
    QApplication::restoreOverrideCursor();
}

// ---------------------------------------------------------------------------

void CCmdUI::Enable(bool on) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;  // a popup is not changed through its first item
    m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
  } else if (m_pOther != nullptr) {
    m_pOther->EnableWindow(on);
  }
  // Set for a disable as well, so DoUpdate does not override a handler that grayed the item.
  m_bEnableChanged = true;
}

void CCmdUI::SetCheck(int check) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    // Any nonzero check, 2 included, shows as a plain check mark in a menu.
    m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (check ? MF_CHECKED : MF_UNCHECKED));
  }
}

void CCmdUI::SetText(const QString& text) {
  if (m_pMenu != nullptr) {
    if (m_pSubMenu != nullptr) return;
    m_pMenu->SetMenuItemText(m_nIndex, text);
  } else if (m_pOther != nullptr) {
    m_pOther->SetWindowText(text);
  }
}

bool CCmdUI::DoUpdate(CCmdTarget* target, bool disableIfNoHandler) {
  if (m_nID == 0 || LowWord(m_nID) == 0xFFFF) return true;  // not a command
  m_bEnableChanged = false;
  const bool result = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  if (disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    // Passing info makes this a query, so the command itself does not run.
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return result;
}

}  // namespace fw
