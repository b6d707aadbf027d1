/*
 * Hands both menu calls to StandIn_Note and does nothing more itself.
 */
#include "engine/pending/menu_standins.h"

#include "engine/pending/stand_in.h"

void Menu_ShortcutLabel(int32_t commandId, char* text) {
  StandIn_Note("Menu_ShortcutLabel", text, commandId);
}

// Label 3 switched on is noted as 3 * 2 + 1 = 7.
void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on) {
  StandIn_Note("Menu_SetArcInteriorPopup", item, label * 2 + on);
}
