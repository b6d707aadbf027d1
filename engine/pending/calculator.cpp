#include "engine/pending/calculator.h"

int32_t Func_ApplyRedefineRecord(int, const uint8_t*) {
  return 0;
}
void Func_FreeRedefineRecord(const uint8_t*, int) {}
