// Feeds arbitrary bytes to the reader of the preferences file. A damaged
// file leaves the record as it was; one that reads is written again, and
// what the writer made reads back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "platform/colors.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;

ErrorCode Read(const uint8_t* data, size_t size, Preferences* p) {
  void* block = Mem_Alloc(size ? size : 1, 0);
  if (!block) std::abort();
  if (size) std::memcpy(block, data, size);
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(size), &h) != kErrNone) std::abort();
  ColorPalette* palette = nullptr;
  const ErrorCode status = Prefs_ReadFile(h, p, &palette);
  Stream_FreeMemory(h);
  if (palette) Win_FreePalette(palette);
  return status;
}

std::vector<uint8_t> Write(const Preferences& p) {
  StreamHandle h = 0;
  if (Stream_OpenMemory(0, &h) != kErrNone) std::abort();
  if (Prefs_WriteFile(h, &p, nullptr) != kErrNone) std::abort();
  Stream_Close(h, nullptr);
  uint32_t length = 0;
  void* block = Stream_TakeMemory(h, &length);
  if (!block) std::abort();
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  Mem_Free(block);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int ready = Stream_InitSlots();
  if (!ready || size > kMaxInput) return 0;
  Preferences defaults{};
  Prefs_SetMinimalDefaults(&defaults, Win_Rgb(255, 255, 255));
  Preferences p = defaults;
  const ErrorCode status = Read(data, size, &p);
  if (status != kErrNone) {
    if (std::memcmp(&p, &defaults, sizeof p) != 0) std::abort();
    return 0;
  }
  const std::vector<uint8_t> first = Write(p);
  Preferences again = defaults;
  if (Read(first.data(), first.size(), &again) != kErrNone) std::abort();
  if (Write(again) != first) std::abort();
  return 0;
}
