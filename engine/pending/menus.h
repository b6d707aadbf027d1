// The menus: the program's menu descriptions, the menu bar's builder, the
// shortcut labels and popups of menu items, and the menus' start and stop
// with the platform.
#pragma once

#include <cstdint>
const uint8_t* Menu_ProgramDescription(uint32_t* length);
const uint8_t* Menu_BuiltInDescription(uint32_t* length);
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length);
// Menu_Init (answers 1) and Menu_Shutdown; started: 1 between the two.
int32_t PlatformStandIn_MenuInit();
void PlatformStandIn_MenuShutdown();
int32_t PlatformStandIn_MenusStarted();

// What the update of menu items needs of the menu builder, which is not
// written yet: shortcut labels and the arc-interior popup.
struct UiItem;

// Appends a tab and the shortcut label of the command to the text.
void Menu_ShortcutLabel(int32_t commandId, char* text);
// Turns the item into the two-choice arc-interior popup (on) or back.
void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on);

// The command popup of a right click, on empty space or on an object, at the
// pointer's position.
void Menu_ShowCommandPopup(int32_t onEmptySpace, int32_t onObject);
