#include "engine/model/interact_hooks.h"

namespace {

const InteractHooks* g_hooks = nullptr;

}  // namespace

void InteractHook_Install(const InteractHooks* hooks) {
  g_hooks = hooks;
}

void InteractHook_InvalidateGroup(int32_t group) {
  if (g_hooks && g_hooks->invalidateGroup) g_hooks->invalidateGroup(group);
}

void InteractHook_CancelModesExcept(int32_t mask) {
  if (g_hooks && g_hooks->cancelModesExcept) g_hooks->cancelModesExcept(mask);
}
