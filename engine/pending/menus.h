// The menus' start and stop with the platform (the menu records' lists and
// the colour popups), which the menu builder does not own yet.
#pragma once

#include <cstdint>

// Menu_Init (answers 1) and Menu_Shutdown; started: 1 between the two.
int32_t PlatformStandIn_MenuInit();
void PlatformStandIn_MenuShutdown();
int32_t PlatformStandIn_MenusStarted();
