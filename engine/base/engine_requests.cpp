/*
 * Holds at most one pending exit request in file-wide state, a newer one overwriting the older,
 * and turns a low-memory test into an alert.
 */
#include "engine/base/engine_requests.h"

#include "engine/base/alert.h"
#include "engine/base/mem.h"

namespace {

bool g_exitPending = false;
int32_t g_exitSavePreferences = 0;
int32_t g_exitSecond = 0;

}  // namespace

void Engine_RequestExit(int32_t savePreferences, int32_t second) {
  g_exitPending = true;
  g_exitSavePreferences = savePreferences;
  g_exitSecond = second;
}

int32_t Engine_TakeExitRequest(int32_t* savePreferences, int32_t* second) {
  // The outputs stay unwritten here, so test the answer before reading them.
  if (!g_exitPending) return 0;
  if (savePreferences) *savePreferences = g_exitSavePreferences;
  if (second) *second = g_exitSecond;
  return 1;
}

void Engine_ClearExitRequest() {
  g_exitPending = false;
  g_exitSavePreferences = 0;
  g_exitSecond = 0;
}

int32_t Engine_LowMemoryAlert() {
  if (!Mem_IsLow()) return 0;
  Alert_Show(kErrOutOfMemory, 1);
  return 1;
}
