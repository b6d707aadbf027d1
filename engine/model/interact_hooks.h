// The interaction layer's services that the layers below it call: marking
// an update group of the interface dirty, so that its commands are
// evaluated again, ending interaction modes, building the menu bar, the
// motion engine's entries (a tick of the redraw task, stopping motions, the
// motion mode of a new active sketch) and the mouse's hit test. The interaction layer installs
// its functions (Interact_InstallHooks, interact/cmd_exec.h) when the engine
// starts and when the tests reset it; until then the calls do nothing, as
// nothing shows commands, runs modes or moves yet.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

struct Sketch;
struct SketchObject;

struct InteractHooks {
  void (*invalidateGroup)(int32_t group);   // Ui_InvalidateGroup
  void (*cancelModesExcept)(int32_t mask);  // Motion_CancelModesExcept
  int32_t (*motionTick)();                  // Motion_Tick
  void (*stopMotions)(int32_t flags);       // Motion_Stop
  void (*stopMotionsOf)(SketchObject* object, int32_t others,
                        int32_t parameters);                 // Motion_StopMotionsOf
  void (*syncMotionMode)(Sketch* previous, Sketch* active);  // Motion_SyncModeWithSketch
  // Mouse_HitTest: the topmost object at the point (with its hit flags).
  SketchObject* (*hitTest)(ShortPoint point, SketchObject** second, int32_t withUnselectable,
                           uint8_t* flags);
  // The menu builder: Menu_BuildMenuBar, Menu_ProgramDescription and
  // Menu_BuiltInDescription (platform/menus/menu_build.h).
  int32_t (*buildMenuBar)(const uint8_t* description, uint32_t length);
  const uint8_t* (*programMenu)(uint32_t* length);
  const uint8_t* (*builtInMenu)(uint32_t* length);
  // Locus_ScheduleSelectionCheck (interact/locus_check.h).
  void (*scheduleLocusCheck)(int32_t item, int32_t schedule);
  // The script view of custom tools (interact/script_view.h):
  // Script_OnObjectEvent, Script_SetViewTitle and Script_ForgetTool.
  int32_t (*scriptObjectEvent)(SketchObject* object, int32_t event);
  void (*setScriptViewTitle)(Sketch* tool, const char* name);
  void (*forgetScriptTool)(Sketch* tool);
};

// Installs the hooks (null: none); the record must outlive its use.
void InteractHook_Install(const InteractHooks* hooks);
// The installed record, or null.
const InteractHooks* InteractHook_Installed();

// Marks a UI update group (0..15) dirty.
void InteractHook_InvalidateGroup(int32_t group);
// Ends every interaction mode whose bit is not in the mask.
void InteractHook_CancelModesExcept(int32_t mask);
// The mouse's hit test of the current sketch; null without the hooks.
SketchObject* InteractHook_HitTest(ShortPoint point, SketchObject** second,
                                   int32_t withUnselectable, uint8_t* flags);

// One motion or drag frame of the current sketch; nonzero while more are
// due (0 without the hooks).
int32_t InteractHook_MotionTick();
// Stops the current sketch's motions (bit value 2: those of the selection).
void InteractHook_StopMotions(int32_t flags);
// Stops the current sketch's motions that involve the object: the other
// motions with `others`, parameter motions with `parameters`.
void InteractHook_StopMotionsOf(SketchObject* object, int32_t others, int32_t parameters);
// Carries the running and paused mode bits over to the new active sketch.
void InteractHook_SyncMotionMode(Sketch* previous, Sketch* active);
// Cancels the pending selection check of Construct Locus (a new active
// sketch has a selection of its own).
void InteractHook_CancelLocusCheck();
// An event of the mark table on an object that carries the stepping mark:
// nonzero when the mark is to leave it (without the hooks: only when the
// object is destroyed).
int32_t InteractHook_ScriptObjectEvent(SketchObject* object, int32_t event);
// The script view's title follows a tool sketch's new name.
void InteractHook_SetScriptViewTitle(Sketch* tool);
// A tool list frees or removes the tool, or a sketch is freed: the script
// view forgets the tool, and ends stepping that builds in the sketch.
void InteractHook_ForgetScriptTool(Sketch* tool);
// Builds the menu bar from a description (4, malformed, without a builder).
int32_t InteractHook_BuildMenuBar(const uint8_t* description, uint32_t length);
// The program-wide and the built-in menu descriptions (null when none).
const uint8_t* InteractHook_ProgramMenu(uint32_t* length);
const uint8_t* InteractHook_BuiltInMenu(uint32_t* length);
