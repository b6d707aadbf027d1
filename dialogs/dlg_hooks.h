// What the program's dialogs need of the desktop around them, installed by
// the desktop at start: the idle pump that keeps the engine's background
// work going inside their modal loops, the help opener of their Help
// buttons and the repaint of the sketch's waiting dirty area when a dialog
// opens. Until one is installed the dialogs use the engine's idle round,
// open no help and repaint nothing.
#pragma once

#include <cstdint>

// One pass of idle work; answers nonzero while work remains.
using DlgIdlePump = int32_t (*)(int32_t allowExtentUpdate);
using DlgHelpOpener = void (*)(int32_t topic);
using DlgDirtyRedraw = void (*)();

void Dlg_SetIdlePump(DlgIdlePump pump);  // null: the engine's idle round
void Dlg_SetHelpOpener(DlgHelpOpener opener);
void Dlg_SetDirtyRedraw(DlgDirtyRedraw redraw);

// Runs the pump unless the idle work is held (an alert opened without idle
// work is up); answers whether work remains.
int32_t Dlg_RunIdleWork();
void Dlg_OpenHelp(int32_t topic);  // nothing for topic 0
void Dlg_RedrawDirty();

// While held, Dlg_RunIdleWork runs nothing. Answers the previous hold.
int32_t Dlg_HoldIdle(int32_t hold);
