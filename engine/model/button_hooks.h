// The action buttons' services that the layers below the interaction layer
// call: performing the button a page link presses, the redraw task's poll
// of running presentations, what deleting or hiding an object does to the
// buttons that name it, a button's default label and the page links of
// saving and loading. The button module installs them (Button_InstallHooks,
// interact/buttons.h) with the interaction layer's hooks; until then the
// calls do nothing, as no button can run.
#pragma once

#include <cstdint>

struct DocContainer;
struct Sketch;
struct SketchObject;

struct ButtonHooks {
  int32_t (*perform)(SketchObject* button);
  void (*pollRunning)();
  void (*detachOnDelete)(SketchObject* object);
  void (*syncTogglesOfObject)(SketchObject* object);
  int32_t (*defaultLabel)(SketchObject* button, char* buffer, int32_t size, int32_t* state);
  void (*mapPageLinks)(DocContainer* container, Sketch* sketch, int32_t toIndex);
};

// Installs the hooks (null: none); the record must outlive its use.
void ButtonHook_Install(const ButtonHooks* hooks);

// 0 without the hooks.
int32_t ButtonHook_Perform(SketchObject* button);
void ButtonHook_PollRunning();
void ButtonHook_DetachOnDelete(SketchObject* object);
void ButtonHook_SyncTogglesOfObject(SketchObject* object);
// An empty label without the hooks.
int32_t ButtonHook_DefaultLabel(SketchObject* button, char* buffer, int32_t size, int32_t* state);
void ButtonHook_MapPageLinks(DocContainer* container, Sketch* sketch, int32_t toIndex);
