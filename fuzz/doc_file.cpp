// Feeds arbitrary bytes to the document reader as a document file. Every
// read answers a status; a document it opens is written again, and what the
// writer made reads back and writes the same bytes once more.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/start/engine.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

StreamHandle OverBytes(const uint8_t* data, size_t size) {
  void* block = Mem_Alloc(size ? size : 1, 0);
  if (!block) return 0;
  if (size) std::memcpy(block, data, size);
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(size), &h) != kErrNone) {
    Mem_Free(block);
    return 0;
  }
  return h;
}

ErrorCode Read(const uint8_t* data, size_t size, DocContainer** doc) {
  StreamHandle h = OverBytes(data, size);
  if (!h) std::abort();
  int32_t copy = 0;
  char* message = nullptr;
  const ErrorCode status = DocFile_Read(h, doc, &copy, nullptr, &message, 0);
  Mem_Free(message);
  Stream_FreeMemory(h);
  if (Rec_IsFatalStatus(status) != (*doc == nullptr)) std::abort();
  // A document read with warnings opens as a copy; one from a newer version
  // of the program opens as a copy without a warning.
  if (*doc && status != kErrNone && !copy) std::abort();
  return status;
}

std::vector<uint8_t> Write(DocContainer* doc) {
  StreamHandle h = 0;
  if (Stream_OpenMemory(0, &h) != kErrNone) std::abort();
  const ErrorCode status = DocFile_Write(h, doc, 0);
  if (Rec_IsFatalStatus(status)) std::abort();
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
  static const bool ready = Engine_Start() != 0;
  if (!ready || size > kMaxInput) return 0;
  {
    // For its tools only, as the tool folder reads documents.
    StreamHandle h = OverBytes(data, size);
    if (!h) std::abort();
    DocContainer* tools = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    const ErrorCode status = DocFile_Read(h, &tools, &copy, nullptr, &message, 1);
    Mem_Free(message);
    Stream_FreeMemory(h);
    if (Rec_IsFatalStatus(status) != (tools == nullptr)) std::abort();
    if (tools && Doc_PageCount(tools) != 0) std::abort();
    if (tools) Doc_FreeContainer(tools);
  }
  DocContainer* doc = nullptr;
  Read(data, size, &doc);
  if (!doc) return 0;
  // What the writer made reads back cleanly; after one round (which settles
  // values the reader normalises, such as a window below 50 pixels) writing
  // what was read gives the same bytes.
  std::vector<uint8_t> previous = Write(doc);
  Doc_FreeContainer(doc);
  for (int round = 0; round < 2; ++round) {
    DocContainer* again = nullptr;
    if (Read(previous.data(), previous.size(), &again) != kErrNone || !again) std::abort();
    std::vector<uint8_t> next = Write(again);
    Doc_FreeContainer(again);
    if (round == 1 && next != previous) {
      if (const char* dumpTo = std::getenv("TRV_FUZZ_DUMP")) {
        FILE* f = std::fopen((std::string(dumpTo) + ".1").c_str(), "wb");
        std::fwrite(previous.data(), 1, previous.size(), f);
        std::fclose(f);
        f = std::fopen((std::string(dumpTo) + ".2").c_str(), "wb");
        std::fwrite(next.data(), 1, next.size(), f);
        std::fclose(f);
      }
      std::abort();
    }
    previous = std::move(next);
  }
  return 0;
}
