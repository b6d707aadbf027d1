// The preferences file, as its reader and the engine's start meet it. The
// input is the file.
// - Its records are read into a record on the defaults: a damaged file
//   leaves the record as it was; one that reads writes again, and what the
//   writer made reads back to the same bytes.
// - As the file the start reads: the start's steps that take the preferences
//   are taken again over it (the palette, the defaults and the file, the start
//   counted, the drawing metrics). What they leave is within its limits, has
//   counted the start, and, saved as the program saves it at exit, reads back
//   the same.
// The engine starts once; every input takes those steps again from the
// defaults.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/start/engine.h"
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_fonts.h"
#include "platform/colors.h"

namespace {

constexpr size_t kMaxInput = 1 << 16;
constexpr int32_t kSamplesMinimum = 12;

std::string g_path;

ErrorCode Read(StreamHandle h, Preferences* p) {
  ColorPalette* palette = nullptr;
  const ErrorCode status = Prefs_ReadFile(h, p, &palette);
  if (palette) Win_FreePalette(palette);
  return status;
}

// What the writer made, from memory.
ErrorCode ReadBytes(const std::vector<uint8_t>& bytes, Preferences* p) {
  void* block = Mem_Alloc(bytes.size(), 0);
  if (!block) std::abort();
  std::memcpy(block, bytes.data(), bytes.size());
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(bytes.size()), &h) != kErrNone) {
    std::abort();
  }
  const ErrorCode status = Read(h, p);
  Stream_FreeMemory(h);
  return status;
}

// The input from its file, as the start reads it (on a file odd bodies carry
// a pad byte).
ErrorCode ReadInputFile(Preferences* p) {
  StreamHandle h = 0;
  if (Stream_OpenFileRead(g_path.c_str(), &h) != kErrNone) std::abort();
  const ErrorCode status = Read(h, p);
  Stream_Close(h, nullptr);
  return status;
}

std::vector<uint8_t> Write(const Preferences& p, const ColorPalette* palette) {
  StreamHandle h = 0;
  if (Stream_OpenMemory(0, &h) != kErrNone) std::abort();
  if (Prefs_WriteFile(h, &p, palette) != kErrNone) std::abort();
  Stream_Close(h, nullptr);
  uint32_t length = 0;
  void* block = Stream_TakeMemory(h, &length);
  if (!block) std::abort();
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  Mem_Free(block);
  return out;
}

bool WriteInputFile(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(g_path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// The start's steps from the palette to the drawing metrics.
void TakePreferenceSteps() {
  for (const char* step : {"colour palette", "preferences", "start counter", "drawing metrics"}) {
    if (!Engine_TestRetakeStep(step)) std::abort();
  }
}

// The record as the start leaves it: limits kept, derived fields derived.
void CheckStarted(const Preferences& p) {
  if (p.maxSamples < kSamplesMinimum) std::abort();
  for (int32_t samples : {p.locusSamples, p.plotSamples}) {
    if (samples < kSamplesMinimum || samples > p.maxSamples) std::abort();
  }
  if (p.resolution <= 0 || p.pixelsPerUnit[2] != p.resolution || p.pixelsPerUnit[0] != 1.0) {
    std::abort();
  }
  if (p.smoothGraphics < 0 || p.smoothGraphics > 2 || p.startCount < 0) std::abort();
}

// The input file as the start reads it, given what its records read into.
void ThroughTheStart(ErrorCode status, const Preferences& read) {
  TakePreferenceSteps();
  CheckStarted(g_Prefs);
  // This start is counted on the stored count (a damaged file's records
  // are not taken: the count starts again).
  const int64_t stored = status == kErrNone ? read.startCount : 0;
  if (g_Prefs.startCount != (stored < INT32_MAX ? stored + 1 : stored)) std::abort();
  const std::vector<uint8_t> started = Write(g_Prefs, Win_GetColorPalette());
  // Saved at exit and read at the next start, before it is counted.
  if (!Prefs_SaveFile()) std::abort();
  if (!Engine_TestRetakeStep("colour palette") || !Engine_TestRetakeStep("preferences")) {
    std::abort();
  }
  if (Write(g_Prefs, Win_GetColorPalette()) != started) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The start shows an alert for a damaged file, and this host prints its
  // alerts: unless told otherwise the target's own output is closed (the
  // fuzzer's and the sanitizers' reports still show).
  static std::vector<char*> args(*argv, *argv + *argc);
  static char quiet[] = "-close_fd_mask=2";
  bool given = false;
  for (char* a : args) given = given || std::strncmp(a, "-close_fd_mask=", 15) == 0;
  if (!given && !args.empty()) {
    args.insert(args.begin() + 1, quiet);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size()) - 1;
    *argv = args.data();
  }
  if (Fuzz_Folder().empty()) std::abort();
  g_path = (Fuzz_Folder() / "prefs.dat").string();
  Prefs_SetFilePath(g_path.c_str());
  // As the program starts: the font table (which stored text styles name
  // fonts in), then the engine.
  if (!Fuzz_BuildFontTable() || !Engine_Start()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || !WriteInputFile(data, size)) return 0;
  Preferences defaults{};
  Prefs_SetMinimalDefaults(&defaults, Win_Rgb(255, 255, 255));
  Preferences p = defaults;
  const ErrorCode status = ReadInputFile(&p);
  if (status != kErrNone) {
    if (std::memcmp(&p, &defaults, sizeof p) != 0) std::abort();
  } else {
    const std::vector<uint8_t> first = Write(p, nullptr);
    Preferences again = defaults;
    if (ReadBytes(first, &again) != kErrNone) std::abort();
    if (Write(again, nullptr) != first) std::abort();
  }
  ThroughTheStart(status, p);
  return 0;
}
