// Stand-ins for the services of subsystems that are not built yet. Engine
// start and exit, the progress service and the colour blend reach them only
// through these names, so this file lists what is still missing; each one is
// replaced by a call of the real service when that subsystem arrives.
//
// Each stand-in keeps what it would hold (a block from the engine's
// allocator where the real service holds memory) so that start, exit and
// their unwinding can be checked.
#pragma once

#include <cstdint>

#include "platform/colors.h"

// Preferences (Prefs_SetDefaults, Prefs_LoadFile, the start counter kept as
// preference record 20009, Prefs_SaveFile). Loading fills g_Prefs with its
// defaults and answers 1 even when no file could be read (the defaults
// stay); 0 only when out of memory.
int32_t EngineStub_PrefsLoad();
void EngineStub_PrefsFree();
int32_t EngineStub_PrefsHeld();
int32_t EngineStub_PrefsCountStart();
int32_t EngineStub_PrefsStartCount();
void EngineStub_PrefsSaveFile();
int32_t EngineStub_PrefsSaveCount();  // files written so far

// Drawing metrics for the screen (Win_SetDrawingMetrics): nonzero, or 0 when
// the number font cannot be measured.
int32_t EngineStub_SetDrawingMetrics();

// Print layout reset at start (Print_SetupLayout(null, null)).
void EngineStub_PrintResetLayout();

// Index of the type-name case forms (Desc_InitTypeNameForms): 1, or 0 out of
// memory; freed at exit.
int32_t EngineStub_DescInitTypeNameForms();
void EngineStub_DescFreeTypeNameForms();

// The tool-folder scan (Win_StartToolFolderScan: an idle task of priority 2)
// and the tool-folder documents it finds (ToolMenu_FreeFolderList).
void EngineStub_StartToolFolderScan();
void EngineStub_StopToolFolderScan();
void EngineStub_ToolMenuFreeFolderList();
int32_t EngineStub_ToolFolderScanPending();

// Step-by-step application of a custom tool (Script_StopStepping).
void EngineStub_ScriptStopStepping();

// The current page: its background colour (white without one) and whether it
// is the active page.
ColorRef EngineStub_CurrentPageBackground();
int32_t EngineStub_CurrentPageIsActive();

// Forgets everything the stand-ins hold (test isolation only).
void EngineStub_ResetForTests();
