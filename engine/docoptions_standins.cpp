/*
 * Passes the document-options command's name and argument to StandIn_Note.
 */
#include "engine/docoptions_standins.h"

#include "engine/sketch_standins.h"

int32_t DocOptions_RunCommand(int32_t argument) {
  return StandIn_Note("DocOptions_RunCommand", nullptr, argument);
}
