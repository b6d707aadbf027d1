/*
 * Keeps the dialogs' hooks and the idle hold in file-level variables, so one installed function or
 * one hold applies to all callers at once.
 */
#include "dialogs/dlg_hooks.h"

#include "engine/base/idle.h"

namespace {

int32_t EngineIdleRound(int32_t) {
  return Idle_RunRound();
}

DlgIdlePump g_pump = EngineIdleRound;
DlgHelpOpener g_help = nullptr;
DlgDirtyRedraw g_redraw = nullptr;
int32_t g_hold = 0;

}  // namespace

void Dlg_SetIdlePump(DlgIdlePump pump) {
  g_pump = pump ? pump : EngineIdleRound;
}

void Dlg_SetHelpOpener(DlgHelpOpener opener) {
  g_help = opener;
}

void Dlg_SetDirtyRedraw(DlgDirtyRedraw redraw) {
  g_redraw = redraw;
}

int32_t Dlg_RunIdleWork() {
  if (g_hold) return 0;
  return g_pump(0);
}

void Dlg_OpenHelp(int32_t topic) {
  if (topic != 0 && g_help) g_help(topic);
}

void Dlg_RedrawDirty() {
  if (g_redraw) g_redraw();
}

// Hand the returned value back to end a hold; nested holds then unwind correctly.
int32_t Dlg_HoldIdle(int32_t hold) {
  const int32_t previous = g_hold;
  g_hold = hold;
  return previous;
}
