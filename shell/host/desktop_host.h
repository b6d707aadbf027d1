// The desktop's side of the host services: what the program's windows call
// of the host (the idle pump, keys, running an engine menu item) beside the
// services the engine calls (platform/host.h), and the state the alerts
// keep. Defined with the desktop host (shell/host/desktop_host.cpp).
#pragma once

#include <cstdint>

// One pump of the engine's idle work; 1 while idle tasks remain. A nested
// call returns 1 at once.
int32_t Host_IdleUpdate(int32_t allowExtentRefresh);
// 1 when the engine used the key (a virtual key of the framework).
int32_t Host_TranslateKey(int32_t virtualKey);
// Runs the engine menu item (menu id - 0x9000) when it is enabled.
void Host_RunUiItemCommand(int32_t item);
// The arc-interior popup's last choice (1 sector, 0 segment), which the
// arc-interior command constructs.
void Host_SetArcInteriorChoice(int32_t sector);
int32_t Host_ArcInteriorChoice();
// 1 while an alert opened without idle work is up.
int32_t Host_IdleHeld();
// Tests see the addresses Host_OpenLink would open (null: the desktop's
// own opener); the opener answers whether it opened.
class QUrl;
void Host_SetUrlOpenerForTests(bool (*opener)(const QUrl& url));
// The help topic (string group 21 item) through Host_OpenLink; its alert
// when it cannot be opened.
void Host_ShowHelpTopic(int32_t topic);
// The program's dialogs pump the engine's idle work, open help and repaint
// through these (installed with the main frame, taken out with it).
void Host_InstallDialogHooks(bool install);
