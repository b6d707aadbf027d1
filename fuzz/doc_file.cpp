// Document files and sketch bodies from outside, as the document reader and
// the sketch reader meet them. The first byte chooses what the rest is:
//   bit 0 clear: a document file. It is read for its tools only (as the tool
//     folder reads documents) and whole.
//   bit 0 set: a sketch body, read in the reading context of the next byte
//     (fuzz/fuzz_input.h: page or custom tool, item version, writer's
//     version) as a document's item or a pasted sketch would be; a sketch
//     that reads becomes the page or the tool of a document.
// Every read answers a status; a document that opens is written again, and
// what the writer made reads back and, after one round (which settles values
// the reader normalises, such as a window below 50 pixels), writes the same
// bytes. Bit 1 takes that round trip through the handheld form as well.
//
// The engine starts once. Every input starts from the same state (the
// random generator's seed, which new page ids and points on paths draw
// from) and leaves nothing behind: no stream open, no sketch current, no
// idle task added.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "docio/files/sketch_file.h"
#include "docio/stream.h"
#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/base/rand.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "engine/start/engine.h"
#include "fuzz/fuzz_fonts.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr uint32_t kSeed = 1;
constexpr int16_t kWindowWidth = 640;  // as the desktop sizes a document's window
constexpr int16_t kWindowHeight = 480;

int32_t g_idleTasks = 0;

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

ErrorCode Read(const uint8_t* data, size_t size, DocContainer** doc, int32_t toolsOnly = 0) {
  StreamHandle h = OverBytes(data, size);
  if (!h) std::abort();
  int32_t copy = 0;
  char* message = nullptr;
  const ErrorCode status = DocFile_Read(h, doc, &copy, nullptr, &message, toolsOnly);
  Mem_Free(message);
  Stream_FreeMemory(h);
  if (Rec_IsFatalStatus(status) != (*doc == nullptr)) std::abort();
  // A document read with warnings opens as a copy; one from a newer version
  // of the program opens as a copy without a warning.
  if (*doc && status != kErrNone && !copy && !toolsOnly) std::abort();
  return status;
}

std::vector<uint8_t> Write(DocContainer* doc, int32_t handheld) {
  StreamHandle h = 0;
  if (Stream_OpenMemory(0, &h) != kErrNone) std::abort();
  const ErrorCode status = DocFile_Write(h, doc, handheld);
  if (Rec_IsFatalStatus(status) || (handheld && status == kErrNone)) std::abort();
  Stream_Close(h, nullptr);
  uint32_t length = 0;
  void* block = Stream_TakeMemory(h, &length);
  if (!block) std::abort();
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + length);
  Mem_Free(block);
  return out;
}

void Dump(const std::vector<uint8_t>& previous, const std::vector<uint8_t>& next) {
  const char* dumpTo = std::getenv("TRV_FUZZ_DUMP");
  if (!dumpTo) return;
  const std::vector<uint8_t>* both[2] = {&previous, &next};
  for (int i = 0; i < 2; ++i) {
    FILE* f = std::fopen((std::string(dumpTo) + "." + std::to_string(i + 1)).c_str(), "wb");
    if (!f) return;
    std::fwrite(both[i]->data(), 1, both[i]->size(), f);
    std::fclose(f);
  }
}

// Writes the document, reads what was written and writes that again: what
// the writer made reads back without a fatal status (and cleanly in the
// native form), and after the first round the bytes settle.
void RoundTrip(DocContainer* doc, int32_t handheld) {
  std::vector<uint8_t> previous = Write(doc, handheld);
  for (int round = 0; round < 2; ++round) {
    DocContainer* again = nullptr;
    const ErrorCode status = Read(previous.data(), previous.size(), &again);
    if (!again || (!handheld && status != kErrNone)) std::abort();
    std::vector<uint8_t> next = Write(again, handheld);
    Doc_FreeContainer(again);
    if (round == 1 && next != previous) {
      Dump(previous, next);
      std::abort();
    }
    previous = std::move(next);
  }
}

void ReadDocument(const uint8_t* data, size_t size, int32_t handheld) {
  DocContainer* tools = nullptr;
  Read(data, size, &tools, 1);
  if (tools && Doc_PageCount(tools) != 0) std::abort();
  Doc_FreeContainer(tools);
  DocContainer* doc = nullptr;
  Read(data, size, &doc);
  if (!doc) return;
  RoundTrip(doc, 0);
  if (handheld) RoundTrip(doc, 1);
  Doc_FreeContainer(doc);
}

// A body that reads becomes its document's page or tool, as the document
// reader keeps it; a tool cut short before its givens is left out.
void ReadBody(const uint8_t* data, size_t size, const RecContext& context, int32_t handheld) {
  DocContainer* doc = nullptr;
  if (Doc_CreateContainer(&doc, nullptr) != 0) std::abort();
  doc->windowWidth = kWindowWidth;
  doc->windowHeight = kWindowHeight;
  StreamHandle h = OverBytes(data, size);
  if (!h) std::abort();
  const bool page = context.itemKind == kSketchItemPage;
  Sketch* sketch = nullptr;
  int32_t encoding = 0;
  const ErrorCode status =
      SketchFile_Read(h, &sketch, page ? doc : nullptr, nullptr, 0, &context, nullptr, &encoding);
  Stream_FreeMemory(h);
  if (Rec_IsFatalStatus(status) != (sketch == nullptr)) std::abort();
  bool kept = false;
  if (sketch && page) {
    kept = Doc_InsertItem(doc, sketch, kDocCollectionPages, nullptr) == 0;
    if (kept) {
      if (sketch->pageId == 0 || Doc_PageIdInUse(sketch, doc)) sketch->pageId = Doc_NewPageId(doc);
      doc->currentPage = sketch;
    }
  } else if (sketch && sketch->toolObjects) {
    ToolListEntry entry = {sketch, 0, 0, 0};
    kept = Doc_InsertItem(doc, &entry, kDocCollectionTools, nullptr) == 0;
  }
  if (sketch && !kept) {
    sketch->owner = nullptr;
    Sketch_Free(sketch);
  }
  // A document needs a page to open; a tool's goes beside it.
  if (Doc_PageCount(doc) == 0 && Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr) != 0) {
    std::abort();
  }
  RoundTrip(doc, 0);
  if (handheld) RoundTrip(doc, 1);
  Doc_FreeContainer(doc);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // As the program starts: the font table, then the engine, without the
  // preferences of the user who runs the fuzzer.
  if (!Fuzz_BuildFontTable()) std::abort();
  Prefs_SetFilePath("");
  if (!Engine_Start()) std::abort();
  g_idleTasks = Idle_TaskCount();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  Rand_SetSeed(kSeed);
  FuzzInput in{data, size};
  const uint8_t choice = Fuzz_TakeByte(&in);
  const int32_t handheld = (choice >> 1) & 1;
  if (choice & 1) {
    const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
    ReadBody(in.data, in.size, context, handheld);
  } else {
    ReadDocument(in.data, in.size, handheld);
  }
  if (Stream_OpenCount() != 0 || g_CurrentSketch || g_CurrentContainer ||
      Idle_TaskCount() != g_idleTasks) {
    std::abort();
  }
  return 0;
}
