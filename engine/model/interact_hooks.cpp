/*
 * Forwards calls from the lower layers to functions the interaction layer supplies in one record
 * of pointers. Each forwarder tests both the record and its own entry, so a partly filled record
 * works too. Those that return a value have a fixed answer for a missing hook.
 */
#include "engine/model/interact_hooks.h"

namespace {

// Points at the installer's record rather than a copy, so a change to that record shows at the
// next call.
const InteractHooks* g_hooks = nullptr;

}  // namespace

void InteractHook_Install(const InteractHooks* hooks) {
  g_hooks = hooks;
}

const InteractHooks* InteractHook_Installed() {
  return g_hooks;
}

void InteractHook_InvalidateGroup(int32_t group) {
  if (g_hooks && g_hooks->invalidateGroup) g_hooks->invalidateGroup(group);
}

void InteractHook_CancelModesExcept(int32_t mask) {
  if (g_hooks && g_hooks->cancelModesExcept) g_hooks->cancelModesExcept(mask);
}

int32_t InteractHook_MotionTick() {
  return g_hooks && g_hooks->motionTick ? g_hooks->motionTick() : 0;
}

void InteractHook_StopMotions(int32_t flags) {
  if (g_hooks && g_hooks->stopMotions) g_hooks->stopMotions(flags);
}

void InteractHook_StopMotionsOf(SketchObject* object, int32_t others, int32_t parameters) {
  if (g_hooks && g_hooks->stopMotionsOf) g_hooks->stopMotionsOf(object, others, parameters);
}

void InteractHook_CancelLocusCheck() {
  // Cancelling has no entry of its own; it is a schedule call with both arguments 0.
  if (g_hooks && g_hooks->scheduleLocusCheck) g_hooks->scheduleLocusCheck(0, 0);
}

void InteractHook_SyncMotionMode(Sketch* previous, Sketch* active) {
  if (g_hooks && g_hooks->syncMotionMode) g_hooks->syncMotionMode(previous, active);
}

SketchObject* InteractHook_HitTest(ShortPoint point, SketchObject** second,
                                   int32_t withUnselectable, uint8_t* flags) {
  // The outputs are cleared before the hook is looked up, so a caller that gets null back does not
  // read stale values. Either pointer may be null here.
  if (second) *second = nullptr;
  if (flags) *flags = 0;
  if (!g_hooks || !g_hooks->hitTest) return nullptr;
  return g_hooks->hitTest(point, second, withUnselectable, flags);
}

int32_t InteractHook_ScriptObjectEvent(SketchObject* object, int32_t event) {
  if (g_hooks && g_hooks->scriptObjectEvent) return g_hooks->scriptObjectEvent(object, event);
  // Event 0 answers 1, so the mark still leaves a destroyed object; other events leave it in
  // place.
  return event == 0 ? 1 : 0;
}

void InteractHook_SetScriptViewTitle(Sketch* tool) {
  if (g_hooks && g_hooks->setScriptViewTitle) g_hooks->setScriptViewTitle(tool, nullptr);
}

void InteractHook_ForgetScriptTool(Sketch* tool) {
  if (g_hooks && g_hooks->forgetScriptTool) g_hooks->forgetScriptTool(tool);
}

int32_t InteractHook_BuildMenuBar(const uint8_t* description, uint32_t length) {
  if (g_hooks && g_hooks->buildMenuBar) return g_hooks->buildMenuBar(description, length);
  return 4;
}

const uint8_t* InteractHook_ProgramMenu(uint32_t* length) {
  *length = 0;
  // The length was already written above, so unlike the hit test's outputs it must not be null.
  if (g_hooks && g_hooks->programMenu) return g_hooks->programMenu(length);
  return nullptr;
}

const uint8_t* InteractHook_BuiltInMenu(uint32_t* length) {
  *length = 0;
  if (g_hooks && g_hooks->builtInMenu) return g_hooks->builtInMenu(length);
  return nullptr;
}
