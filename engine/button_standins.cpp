/*
 * Passes a command name and the kind to StandIn_Note.
 */
#include "engine/button_standins.h"

#include "engine/sketch_standins.h"

int32_t Cmd_CreateActionButton(int32_t kind) {
  return StandIn_Note("Cmd_CreateActionButton", nullptr, kind);
}
