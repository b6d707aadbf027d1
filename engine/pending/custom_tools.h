// Custom tools: stepping through a tool and the script view's matching of
// givens.
#pragma once

#include <cstdint>
struct SketchObject;

// 0: the step-by-step tool machinery keeps bit mark 26 on the object.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event);
// Step-by-step application of a custom tool (Script_StopStepping).
void EngineStub_ScriptStopStepping();

struct Sketch;
// Defined by the host until the toolbox and the script view take them: the
// fake host of the tests records them.
void Toolbox_DropCustomToolEntry();
// Retitles the script view when it shows the sketch's tool.
void Script_SetViewTitle(Sketch* sketch, int32_t zero);

// Calls of the commands into the script view and the step-by-step
// application of custom tools, which are not written yet.
// Brings the script view's matching of givens in line with the selection.
void Script_SyncGivenMatching();
// 1 while a custom tool is being applied step by step.
int32_t Script_IsStepping();
