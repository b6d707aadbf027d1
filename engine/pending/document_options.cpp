/*
 * Notes the command with its argument; no dialog opens.
 */
#include "engine/pending/document_options.h"

#include "engine/pending/stand_in.h"

int32_t DocOptions_RunCommand(int32_t argument) {
  return StandIn_Note("DocOptions_RunCommand", nullptr, argument);
}
