// The interaction layer's services that the layers below it call: marking
// an update group of the interface dirty, so that its commands are
// evaluated again, and ending interaction modes. The interaction layer
// installs its functions (Interact_InstallHooks, interact/cmd_exec.h) when
// the engine starts and when the tests reset it; until then the calls do
// nothing, as nothing shows commands or runs modes yet.
#pragma once

#include <cstdint>

struct InteractHooks {
  void (*invalidateGroup)(int32_t group);   // Ui_InvalidateGroup
  void (*cancelModesExcept)(int32_t mask);  // Motion_CancelModesExcept
};

// Installs the hooks (null: none); the record must outlive its use.
void InteractHook_Install(const InteractHooks* hooks);

// Marks a UI update group (0..15) dirty.
void InteractHook_InvalidateGroup(int32_t group);
// Ends every interaction mode whose bit is not in the mask.
void InteractHook_CancelModesExcept(int32_t mask);
