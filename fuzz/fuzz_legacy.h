// What the two older-format targets share: the input is opened as an
// older-format document of one byte order, its first bytes made to say so,
// and what opens is written in this program's form and read back.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/base/rand.h"
#include "engine/doc/doc.h"
#include "engine/model/current_sketch.h"
#include "engine/start/engine.h"
#include "fuzz/fuzz_fonts.h"

namespace fuzz_legacy {

constexpr size_t kMaxInput = 1 << 18;

inline int32_t g_idleTasks = 0;

inline int Initialize() {
  if (!Fuzz_BuildFontTable()) std::abort();
  Prefs_SetFilePath("");
  if (!Engine_Start()) std::abort();
  g_idleTasks = Idle_TaskCount();
  return 0;
}

inline DocContainer* Read(const uint8_t* data, size_t size) {
  void* block = Mem_Alloc(size ? size : 1, 0);
  if (!block) std::abort();
  if (size) std::memcpy(block, data, size);
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(size), &h) != kErrNone) std::abort();
  DocContainer* doc = nullptr;
  int32_t copy = 0;
  char* message = nullptr;
  const ErrorCode status = DocFile_Read(h, &doc, &copy, nullptr, &message, 0);
  Mem_Free(message);
  Stream_FreeMemory(h);
  if (Rec_IsFatalStatus(status) != (doc == nullptr)) std::abort();
  // An older document always opens as a copy.
  if (doc && (!copy || status == kErrNone)) std::abort();
  return doc;
}

// bigEndian: the first two bytes 0 and the third below 64; otherwise "TRVk".
inline int TestOneInput(const uint8_t* data, size_t size, bool bigEndian) {
  if (size > kMaxInput) return 0;
  Rand_SetSeed(1);
  std::vector<uint8_t> in(data, data + size);
  if (in.size() < 6) in.resize(6, 0);
  if (bigEndian) {
    in[0] = in[1] = 0;
    in[2] &= 0x3F;
    in[4] = 0;  // a version the header check lets through more often
  } else {
    std::memcpy(in.data(), "TRVk", 4);
  }
  DocContainer* doc = Read(in.data(), in.size());
  if (doc) {
    // What the import made is an ordinary document: it saves and reads back.
    StreamHandle h = 0;
    if (Stream_OpenMemory(0, &h) != kErrNone) std::abort();
    if (Rec_IsFatalStatus(DocFile_Write(h, doc, 0))) std::abort();
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    void* block = Stream_TakeMemory(h, &length);
    if (!block) std::abort();
    std::vector<uint8_t> saved(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
    Mem_Free(block);
    Doc_FreeContainer(doc);
    doc = nullptr;
    void* copy = Mem_Alloc(saved.size(), 0);
    std::memcpy(copy, saved.data(), saved.size());
    if (Stream_OpenOnBuffer(copy, static_cast<uint32_t>(saved.size()), &h) != kErrNone)
      std::abort();
    int32_t asCopy = 0;
    char* message = nullptr;
    const ErrorCode again = DocFile_Read(h, &doc, &asCopy, nullptr, &message, 0);
    Mem_Free(message);
    Stream_FreeMemory(h);
    if (!doc || again != kErrNone) std::abort();
    Doc_FreeContainer(doc);
  }
  if (Stream_OpenCount() != 0 || g_CurrentSketch || g_CurrentContainer ||
      Idle_TaskCount() != g_idleTasks) {
    std::abort();
  }
  return 0;
}

}  // namespace fuzz_legacy
