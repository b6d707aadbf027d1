/*
 * Forwards button calls through one installed table of function pointers. Each forwarder tests the
 * table and its own entry, so single entries may be null.
 */
#include "engine/model/button_hooks.h"

namespace {

const ButtonHooks* g_hooks = nullptr;

}  // namespace

void ButtonHook_Install(const ButtonHooks* hooks) {
  // Replaces the earlier table; only the pointer is kept.
  g_hooks = hooks;
}

int32_t ButtonHook_Perform(SketchObject* button) {
  return g_hooks && g_hooks->perform ? g_hooks->perform(button) : 0;
}

void ButtonHook_PollRunning() {
  if (g_hooks && g_hooks->pollRunning) g_hooks->pollRunning();
}

void ButtonHook_DetachOnDelete(SketchObject* object) {
  if (g_hooks && g_hooks->detachOnDelete) g_hooks->detachOnDelete(object);
}

void ButtonHook_SyncTogglesOfObject(SketchObject* object) {
  if (g_hooks && g_hooks->syncTogglesOfObject) g_hooks->syncTogglesOfObject(object);
}

int32_t ButtonHook_DefaultLabel(SketchObject* button, char* buffer, int32_t size, int32_t* state) {
  if (g_hooks && g_hooks->defaultLabel) return g_hooks->defaultLabel(button, buffer, size, state);
  // A size of 0 leaves the buffer untouched, and state is not written on this path.
  if (size > 0) buffer[0] = 0;
  return 0;
}

void ButtonHook_MapPageLinks(DocContainer* container, Sketch* sketch, int32_t toIndex) {
  if (g_hooks && g_hooks->mapPageLinks) g_hooks->mapPageLinks(container, sketch, toIndex);
}
