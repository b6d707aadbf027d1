// The interaction layer's services that the layers below it call: marking
// an update group of the interface dirty, so that its commands are
// evaluated again, ending interaction modes, and the mouse's hit test. The
// interaction layer installs its functions (Interact_InstallHooks,
// interact/cmd_exec.h) when the engine starts and when the tests reset it;
// until then the calls do nothing, as nothing shows commands or runs modes
// yet.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct SketchObject;

struct InteractHooks {
  void (*invalidateGroup)(int32_t group);   // Ui_InvalidateGroup
  void (*cancelModesExcept)(int32_t mask);  // Motion_CancelModesExcept
  // Mouse_HitTest: the topmost object at the point (with its hit flags).
  SketchObject* (*hitTest)(ShortPoint point, SketchObject** second, int32_t withUnselectable,
                           uint8_t* flags);
};

// Installs the hooks (null: none); the record must outlive its use.
void InteractHook_Install(const InteractHooks* hooks);

// Marks a UI update group (0..15) dirty.
void InteractHook_InvalidateGroup(int32_t group);
// Ends every interaction mode whose bit is not in the mask.
void InteractHook_CancelModesExcept(int32_t mask);
// The mouse's hit test of the current sketch; null without the hooks.
SketchObject* InteractHook_HitTest(ShortPoint point, SketchObject** second,
                                   int32_t withUnselectable, uint8_t* flags);
