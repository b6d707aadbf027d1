// The Action Buttons commands; action buttons are not written yet.
#pragma once

#include <cstdint>

// Executor: creates an action button of the action kind (52: a link to a page).
int32_t Cmd_CreateActionButton(int32_t kind);
