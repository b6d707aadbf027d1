// The program's dialogs that the engine runs through Host_RunDialog, by
// dialog kind. The desktop's Host_RunDialog asks Dialogs_HasDialog first
// and forwards the kinds built here.
#pragma once

#include "platform/host.h"

// Whether the kind's dialog is built.
bool Dialogs_HasDialog(int32_t kind);
// Runs it over the record; 1 when it closed with OK, else 0.
int32_t Dialogs_RunDialog(int32_t kind, void* record, HostApplyCallback apply, int32_t helpTopic,
                          int32_t flags);
