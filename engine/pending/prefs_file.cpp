/*
 * Loading takes a zeroed 256-byte block as the sign that preferences are held and fills g_Prefs
 * with defaults; freeing releases only that block. Starts and saves are merely counted in memory.
 */
#include "engine/pending/prefs_file.h"

#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "platform/host.h"

namespace {

void* g_prefs = nullptr;
int32_t g_startCount = 0;
int32_t g_prefsSaves = 0;
int32_t g_defaultLineWeight = 1;

}  // namespace

int32_t EngineStub_PrefsLoad() {
  // A repeated load keeps the block already held, yet still sets the defaults in g_Prefs again.
  if (!g_prefs) g_prefs = Mem_Alloc(256, kMemZero);
  if (!g_prefs) return 0;
  // No preferences file is read yet: the defaults stay, their background
  // and ink colours following the desktop's window colour.
  Prefs_SetMinimalDefaults(&g_Prefs, Host_GetWindowColor());
  return 1;
}
void EngineStub_PrefsFree() {
  Mem_Free(g_prefs);
  // Cleared so that EngineStub_PrefsHeld answers 0 and a later load allocates a new block.
  g_prefs = nullptr;
}
int32_t EngineStub_PrefsHeld() {
  return g_prefs ? 1 : 0;
}
int32_t EngineStub_PrefsCountStart() {
  ++g_startCount;
  return 1;
}
int32_t EngineStub_PrefsStartCount() {
  return g_startCount;
}
void EngineStub_PrefsSaveFile() {
  ++g_prefsSaves;
}
int32_t EngineStub_PrefsSaveCount() {
  return g_prefsSaves;
}
int32_t Prefs_DefaultLineWeight() {
  return g_defaultLineWeight;
}
void Prefs_SetDefaultLineWeight(int32_t weight) {
  g_defaultLineWeight = weight;
}

// Leaves the held block and the default line weight as they are.
void EngineStub_PrefsResetCounts() {
  g_startCount = 0;
  g_prefsSaves = 0;
}
