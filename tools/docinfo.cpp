// trv_docinfo: reads document files and prints what they hold - the
// document's header, each page with its objects - and every warning or
// error the reader met, so a file can be checked without the desktop.
//
//   trv_docinfo FILE...
//
// Exit status: 0 when every file opened cleanly, 1 when one opened with
// warnings (it would open as a copy), 2 when one could not be opened.
#include <cstdio>
#include <cstring>
#include <vector>

#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "docio/files/sketch_file.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/tool_list.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/start/engine.h"
#include "platform/cp1253.h"

namespace {

// Answers string literals, so the caller frees nothing. Codes without a text of their own fall
// back to "error" or "warning" by the same fatal test that PrintReport uses.
const char* StatusWord(ErrorCode status) {
  switch (status) {
    case kErrNone:
      return "ok";
    case kErrOlderFormat:
      return "older format";
    case kErrShortRecord:
      return "record shorter than expected";
    case kErrLongRecord:
      return "record longer than expected, or unknown data skipped";
    case kErrClamped:
      return "a value was clamped";
    case kErrOlderWriter:
      return "written by an older version";
    case kErrHandheldForm:
      return "handheld form";
    case kErrDroppedObject:
      return "objects left out: unknown, missing, or cut off where the file ends";
    case kErrCannotStore:
      return "an object cannot be stored in this form";
    case kErrSkippedItem:
      return "a page, tool or menu was skipped";
    case kErrEndOfStream:
      return "the file ends too early";
    case kErrNotDocument:
      return "not a document of this program";
    case kErrOtherVersion:
      return "a version this program cannot read";
    case kErrDamaged:
      return "damaged (bad tag, length or reference)";
    case kErrTooOld:
      return "older format too old to import";
    case kErrNoPages:
      return "no pages";
    case kErrOutOfMemory:
      return "out of memory";
    case kErrNoSuchFile:
      return "no such file";
    case kErrAccessDenied:
      return "access denied";
    default:
      return Rec_IsFatalStatus(status) ? "error" : "warning";
  }
}

// The report sink that Inspect installs while a file is being opened, so these lines appear
// between the file's path and its final status line. Item, object and record numbers are left out
// when they are zero.
void PrintReport(const SketchFileReport* r, void*) {
  std::printf("  %s %d", Rec_IsFatalStatus(r->status) ? "error" : "warning", r->status);
  if (r->item > 0) std::printf(", item %d", r->item);
  if (r->object > 0) std::printf(", object %d", r->object);
  if (r->tag) std::printf(", record %u", r->tag);
  std::printf(", at byte %u: %s\n", r->position, StatusWord(r->status));
}

// A page, or a tool (with its givens by number) when `tool` is set.
void PrintPage(int32_t index, Sketch* page, bool tool = false) {
  DocSketchScope scope(page);
  int32_t count = 0;
  // Numbers the objects from 1 in list order, overwriting visitStamp. The full pass comes before
  // any printing because givens and parents are shown by these numbers, and a reference may point
  // to an object further down the list.
  for (SketchObject* o = page->firstObject; o; o = o->next) o->visitStamp = ++count;
  // The stored name is converted from code page 1253 to UTF-8 for output; a missing name prints as
  // an empty one.
  const std::string name = page->name ? Cp1253_ToUtf8String(page->name) : "";
  if (tool) {
    std::printf("tool %d \"%s\": %d objects, givens", index + 1, name.c_str(), count);
    for (int32_t i = 0; i < page->toolGivenCount; ++i)
      std::printf(" %u", page->toolGivens[i].object->visitStamp);
    std::printf("\n");
  } else {
    std::printf("page %d \"%s\": id 0x%04X, %d objects\n", index + 1, name.c_str(), page->pageId,
                count);
  }
  for (SketchObject* o = page->firstObject; o; o = o->next) {
    std::printf("  %4u type %2d kind %2d class %2d%s%s", o->visitStamp, o->type, o->kind,
                o->objClass, o->exists ? "" : " (does not exist)",
                o->hiddenState ? " (hidden)" : "");
    uint16_t n = 0;
    SketchObject** parents = Obj_Parents(o, &n);
    if (n) {
      std::printf(" parents");
      // An empty parent slot prints as 0, a number no listed object has because counting starts at
      // 1. The position of the remaining parents therefore stays visible.
      for (uint16_t i = 0; i < n; ++i) std::printf(" %u", parents[i] ? parents[i]->visitStamp : 0);
    }
    std::printf("\n");
  }
}

// Opens one file, prints its contents and answers the exit status for it: 2 without a document, 1
// when a document came back with any status other than kErrNone, otherwise 0.
int Inspect(const char* path) {
  std::printf("%s\n", path);
  // The sink must be in place before the open call, since reports arrive during reading. It is
  // removed straight afterwards, so nothing later in the run prints through it.
  SketchFile_SetReportSink(PrintReport, nullptr);
  DocContainer* doc = nullptr;
  int32_t copy = 0;
  char* message = nullptr;
  const ErrorCode status = DocFile_OpenFile(path, &doc, &copy, nullptr, &message, 0);
  SketchFile_SetReportSink(nullptr, nullptr);
  // The message is handed over to this function, which frees it once the text is printed. It is
  // checked separately from the status and the document.
  if (message) {
    std::printf("  message: %s\n", Cp1253_ToUtf8String(message).c_str());
    Mem_Free(message);
  }
  // Printed before the test for a document, so a file that could not be opened still shows its
  // reason.
  std::printf("status %d: %s%s\n", status, StatusWord(status), copy ? " (opens as a copy)" : "");
  if (!doc) return 2;
  std::printf("pages %d, menu records %d, window %d x %d, flags 0x%X\n", Doc_PageCount(doc),
              doc->collections[kDocCollectionExtras].count, doc->windowWidth, doc->windowHeight,
              doc->flags);
  for (int32_t i = 0; i < Doc_PageCount(doc); ++i) PrintPage(i, Doc_GetPage(doc, i));
  const auto* tools = static_cast<const ToolList*>(doc->collections[kDocCollectionTools].items);
  // Entries without a tool are passed over, but the printed number follows the slot: with slot 1
  // empty, the list shows tool 1 and then tool 3.
  for (int32_t i = 0; i < Script_ToolCount(tools); ++i) {
    if (tools->entries[i].tool) PrintPage(i, tools->entries[i].tool, true);
  }
  // The pages and tools printed above are reached through the container, so it is freed only after
  // the last of them.
  Doc_FreeContainer(doc);
  return status == kErrNone ? 0 : 1;
}

}  // namespace

// The engine is started once and serves every file. A file that fails does not stop the run, and
// the exit status is the worst single result: results of 0, 2 and 1 give 2. A missing argument or
// a failed engine start also answers 2.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
    return 2;
  }
  Prefs_SetFilePath("");  // a checking tool leaves the user's preferences alone
  if (!Engine_Start()) {
    std::fprintf(stderr, "the engine could not start\n");
    return 2;
  }
  int worst = 0;
  for (int i = 1; i < argc; ++i) {
    const int result = Inspect(argv[i]);
    if (result > worst) worst = result;
  }
  Engine_Shutdown();
  return worst;
}
