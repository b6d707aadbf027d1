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

SketchObject* InteractHook_HitTest(ShortPoint point, SketchObject** second,
                                   int32_t withUnselectable, uint8_t* flags) {
  if (second) *second = nullptr;
  if (flags) *flags = 0;
  if (!g_hooks || !g_hooks->hitTest) return nullptr;
  return g_hooks->hitTest(point, second, withUnselectable, flags);
}
