// The interaction layer's services that the layers below it call: marking
// an update group of the interface dirty, so that its commands are
// evaluated again, ending interaction modes, and building the menu bar. The interaction layer
// installs its functions (Interact_InstallHooks, interact/cmd_exec.h) when
// the engine starts and when the tests reset it; until then the calls do
// nothing, as nothing shows commands or runs modes yet.
#pragma once

#include <cstdint>

struct InteractHooks {
  void (*invalidateGroup)(int32_t group);   // Ui_InvalidateGroup
  void (*cancelModesExcept)(int32_t mask);  // Motion_CancelModesExcept
  // The menu builder: Menu_BuildMenuBar, Menu_ProgramDescription and
  // Menu_BuiltInDescription (platform/menus/menu_build.h).
  int32_t (*buildMenuBar)(const uint8_t* description, uint32_t length);
  const uint8_t* (*programMenu)(uint32_t* length);
  const uint8_t* (*builtInMenu)(uint32_t* length);
};

// Installs the hooks (null: none); the record must outlive its use.
void InteractHook_Install(const InteractHooks* hooks);

// Marks a UI update group (0..15) dirty.
void InteractHook_InvalidateGroup(int32_t group);
// Ends every interaction mode whose bit is not in the mask.
void InteractHook_CancelModesExcept(int32_t mask);
// Builds the menu bar from a description (4, malformed, without a builder).
int32_t InteractHook_BuildMenuBar(const uint8_t* description, uint32_t length);
// The program-wide and the built-in menu descriptions (null when none).
const uint8_t* InteractHook_ProgramMenu(uint32_t* length);
const uint8_t* InteractHook_BuiltInMenu(uint32_t* length);
