// What the update of menu items needs of the menu builder, which is not
// written yet: shortcut labels and the arc-interior popup.
#pragma once

#include <cstdint>

struct UiItem;

// Appends a tab and the shortcut label of the command to the text.
void Menu_ShortcutLabel(int32_t commandId, char* text);
// Turns the item into the two-choice arc-interior popup (on) or back.
void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on);
