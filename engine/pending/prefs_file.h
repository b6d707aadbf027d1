// The preferences file: loading and saving the preferences, the start counter
// kept in it, and the default line weight of new objects.
#pragma once

#include <cstdint>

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
// Back to no start and no save counted (test isolation only).
void EngineStub_PrefsResetCounts();
// The default line weight of new stroked objects (set by the line-weight
// command; 1 thin at start).
int32_t Prefs_DefaultLineWeight();
void Prefs_SetDefaultLineWeight(int32_t weight);
