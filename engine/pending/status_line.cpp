/*
 * Holds one hint as a callback with its key, set and cleared together; the callback is handed out
 * but not called here. Status_ShowPrompt and Status_ClearHint go only to the observer and leave
 * the held hint alone.
 */
#include "engine/pending/status_line.h"

#include "engine/pending/stand_in.h"

namespace {

StatusTextCallback g_hintText = nullptr;
uint32_t g_hintKey = 0;

}  // namespace

void EngineStub_StatusInit() {
  g_hintText = nullptr;
  g_hintKey = 0;
}
void EngineStub_StatusFree() {
  EngineStub_StatusInit();
}
void EngineStub_StatusSetHint(StatusTextCallback text, uint32_t key, int32_t) {
  g_hintText = text;
  g_hintKey = key;
}
void EngineStub_StatusClearHint(int32_t) {
  EngineStub_StatusInit();
}
StatusTextCallback EngineStub_StatusHintCallback(uint32_t* key) {
  // The key may be null when only the callback is wanted.
  if (key) *key = g_hintKey;
  return g_hintText;
}
void Status_ShowPrompt(int32_t group, int32_t item) {
  // Packs both numbers into one value: group 2, item 5 gives 517. Pairs stay distinct while item
  // is within 0 to 255.
  StandIn_Note("Status_ShowPrompt", nullptr, group * 256 + item);
}
void Status_ClearHint() {
  StandIn_Note("Status_ClearHint", nullptr, 0);
}
