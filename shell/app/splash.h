// The splash window at start-up and the About window (shell/app/splash.cpp).
#pragma once

#include "shell/framework/fw.h"

class QWidget;

namespace trv {

// Splash windows for this run (the tests and the probe turn them off).
void Splash_Enable(bool enable);
// Opens the splash (about false) or the About window, unless one is open.
void Splash_Show(fw::CWnd* owner, bool about);
// A key or button press closes the window; true when the press was meant
// for the window itself (the caller drops it).
bool Splash_CloseOnInput(const fw::MSG* msg);
void Splash_Hide();
// The open window, or null; whether its pages scroll; the page it shows.
QWidget* Splash_Window();
bool Splash_IsScrolling();
int Splash_PageShown();
// The splash's time, the About window's still time and its scroll step, in
// ms (15000, 6000, 30; tests shorten them).
void Splash_SetTimesForTests(int splashMs, int aboutStillMs, int scrollStepMs);

}  // namespace trv
