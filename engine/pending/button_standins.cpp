/*
 * Notes the create command with its kind; no button is made.
 */
#include "engine/pending/button_standins.h"

#include "engine/pending/stand_in.h"

int32_t Cmd_CreateActionButton(int32_t kind) {
  return StandIn_Note("Cmd_CreateActionButton", nullptr, kind);
}
