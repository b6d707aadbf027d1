#include "engine/pending/object_states.h"

int32_t Undo_SwapStates(int, const uint8_t*) {
  return 0;
}
void Undo_RefreshValueTexts(SketchObject*) {}
