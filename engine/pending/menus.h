// The menus: the program's menu descriptions, the menu bar's builder, and
// the menus' start and stop with the platform.
#pragma once

#include <cstdint>

const uint8_t* Menu_ProgramDescription(uint32_t* length);
const uint8_t* Menu_BuiltInDescription(uint32_t* length);
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length);
// Menu_Init (answers 1) and Menu_Shutdown; started: 1 between the two.
int32_t PlatformStandIn_MenuInit();
void PlatformStandIn_MenuShutdown();
int32_t PlatformStandIn_MenusStarted();
