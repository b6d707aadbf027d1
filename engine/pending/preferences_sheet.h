// The Preferences sheet: running it, and reopening it later on its System
// page (the font table asks for it when no symbol font can be chosen).
#pragma once

#include <cstdint>
// PrefSheet_ReopenLater(withAlert): the last request, -1 for none.
void PlatformStandIn_PrefSheetReopenLater(int32_t withAlert);
int32_t PlatformStandIn_PrefSheetReopenRequest();

// The Preferences command; the Preferences sheet is not written yet.
// Executor: runs the Preferences sheet (1: the advanced one).
int32_t PrefSheet_Run(int32_t advanced);
