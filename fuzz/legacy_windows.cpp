// Older-format documents from outside, as written on Windows (little-endian): every input
// opens or is refused with a status, and what opens saves and reads back.
#include "fuzz/fuzz_legacy.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return fuzz_legacy::Initialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return fuzz_legacy::TestOneInput(data, size, false);
}
