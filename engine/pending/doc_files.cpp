/*
 * Tracks whether a document needs saving, and stores its page count and page names on a stream.
 * Write and Read must agree byte for byte: an 8-byte header, then a 2-byte length and the name for
 * each page. Both clear the modified flag through DocFile_SetModified, but only once everything
 * has succeeded.
 */
#include "engine/pending/doc_files.h"

#include <cstring>

#include "docio/stream.h"
#include "engine/base/codes.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/pending/stand_in.h"
#include "interact/ui_items.h"
#include "platform/host.h"
void DocFile_SetModified(DocContainer* container, int flag) {
  StandIn_Note("DocFile_SetModified", container, flag);
  container->modified = flag;
  // Only the active container's flag affects group 4, so others cause no refresh.
  if (container == g_ActiveContainer) Ui_InvalidateGroup(4);
}

int32_t DocFile_IsModified(const DocContainer* container) {
  int32_t modified = container->modified ? 1 : 0;
  auto* self = const_cast<DocContainer*>(container);
  // The loop stops at the first changed page and is skipped when the flag is already set.
  for (int32_t i = 0; !modified && i < Doc_PageCount(self); ++i) {
    const Sketch* page = Doc_GetPage(self, i);
    // Comparing positions lets undoing back to the saved state count as unmodified, as long as the
    // flag is clear.
    if (page && page->undoNewestDone != page->undoSavedDone) modified = 1;
  }
  return StandIn_Note("DocFile_IsModified", container, 0, modified);
}

namespace {

constexpr int32_t kStandInMaxPages = 1000;

}  // namespace

int32_t DocFile_Write(int16_t stream, DocContainer* container, int32_t handheld) {
  StandIn_Note("DocFile_Write", container, handheld);
  uint8_t header[8] = {'T', 'R', 'V', '4', 0, 0, 0, 0};
  const int32_t pages = Doc_PageCount(container);
  // Low byte first: 300 pages are stored as 44, 1, 0, 0.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<uint8_t>(pages >> (8 * i));
  ErrorCode status = Stream_Write(stream, header, sizeof header);
  for (int32_t i = 0; status == kErrNone && i < pages; ++i) {
    const Sketch* page = Doc_GetPage(container, i);
    const size_t length = page->name ? std::strlen(page->name) : 0;
    // The cut to 255 matches the reader, which rejects longer names.
    const uint16_t n = static_cast<uint16_t>(length > 255 ? 255 : length);
    const uint8_t size[2] = {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)};
    status = Stream_Write(stream, size, 2);
    if (status == kErrNone && n) status = Stream_Write(stream, page->name, n);
  }
  // After a failed write the flag stays as it was, so unsaved changes are still reported.
  if (status == kErrNone) DocFile_SetModified(container, 0);
  return status;
}

int32_t DocFile_Read(int16_t stream, DocContainer** out, int32_t* openAsCopy, HostDoc* hostDocument,
                     char** message, int32_t toolsOnly) {
  StandIn_Note("DocFile_Read", nullptr, toolsOnly);
  *out = nullptr;
  *openAsCopy = 0;
  *message = nullptr;
  uint8_t header[8];
  // A stream shorter than the header counts as damaged, before its first four bytes are looked at.
  if (Stream_Read(stream, header, sizeof header) != kErrNone) return kErrDamaged;
  if (std::memcmp(header, "TRV4", 4) != 0) return kErrNotDocument;
  const uint32_t pages = static_cast<uint32_t>(header[4]) | static_cast<uint32_t>(header[5]) << 8 |
                         static_cast<uint32_t>(header[6]) << 16 |
                         static_cast<uint32_t>(header[7]) << 24;
  // Checked before anything is created, so a bad count cannot start a huge run of page creation.
  if (pages > kStandInMaxPages) return kErrDamaged;
  DocContainer* container = nullptr;
  if (Doc_CreateContainer(&container, hostDocument) != 0) return kErrOutOfMemory;
  ErrorCode status = kErrNone;
  for (uint32_t i = 0; status == kErrNone && i < pages; ++i) {
    uint8_t size[2];
    char name[256];
    status = Stream_Read(stream, size, 2) != kErrNone ? kErrDamaged : kErrNone;
    const uint16_t n = static_cast<uint16_t>(size[0] | size[1] << 8);
    // Length bytes 44 and 1 give 300, which is refused here; the limit leaves room in name for the
    // terminator.
    if (status == kErrNone && n > 255) status = kErrDamaged;
    if (status == kErrNone && n && Stream_Read(stream, name, n) != kErrNone) status = kErrDamaged;
    void* item = nullptr;
    if (status == kErrNone && Doc_AddNewPage(container, &item, 1, hostDocument) != 0)
      status = kErrOutOfMemory;
    if (status == kErrNone && n) {
      name[n] = 0;
      Sketch_SetName(static_cast<Sketch*>(item), name);
    }
  }
  if (status != kErrNone) {
    // The half-built container is freed here, and *out is still null, so the caller owns nothing
    // on failure.
    Doc_FreeContainer(container);
    return status;
  }
  // With a page count of 0, currentPage is left as Doc_CreateContainer set it.
  if (Doc_PageCount(container) > 0) container->currentPage = Doc_GetPage(container, 0);
  DocFile_SetModified(container, 0);
  *out = container;
  Host_FitViewsToPage(container);
  return kErrNone;
}
