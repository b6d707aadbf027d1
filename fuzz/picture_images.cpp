// Feeds arbitrary bytes to the reader of picture records as the extra
// records of a picture object: every read answers a status and leaves the
// stream at the record's end; a metafile it keeps passes the metafile check
// and is written back and read again byte for byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/picture_record.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;
constexpr int kMaxRecords = 1000;

bool SameMetafile(const PictureObject& a, const PictureObject& b) {
  const PictureBlock* x = Picture_Metafile(&a);
  const PictureBlock* y = Picture_Metafile(&b);
  if (!x || !y) return x == y;
  return x->size == y->size &&
         std::memcmp(PictureBlock_Bytes(x), PictureBlock_Bytes(y), x->size) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int ready = Stream_InitSlots();
  if (!ready || size > kMaxInput) return 0;
  void* block = Mem_Alloc(size ? size : 1, 0);
  if (!block) return 0;
  if (size) std::memcpy(block, data, size);
  StreamHandle h = 0;
  if (Stream_OpenOnBuffer(block, static_cast<uint32_t>(size), &h) != kErrNone) {
    Mem_Free(block);
    return 0;
  }
  PictureObject picture{};
  for (int i = 0; i < kMaxRecords; ++i) {
    const ErrorCode status = Render_ReadPictureRecord(h, &picture);
    if (status == kErrEndOfStream || Stream_Status(h) != kErrNone) break;
    if (status != kErrNone && status != kErrLongRecord && status != kErrNotPossible &&
        status != kErrOutOfMemory) {
      std::abort();
    }
  }
  Stream_Close(h, nullptr);
  Mem_Free(block);

  if (const PictureBlock* m = Picture_Metafile(&picture)) {
    if (!Emf_CheckBytes(PictureBlock_Bytes(m), m->size, nullptr)) std::abort();
    StreamHandle out = 0;
    if (Stream_OpenMemory(0, &out) == kErrNone) {
      if (Render_WriteEmfRecord(out, &picture) == kErrNone) {
        Stream_Seek(out, 0, kStreamSeekSet);
        PictureObject again{};
        if (Render_ReadPictureRecord(out, &again) != kErrNone) std::abort();
        if (!SameMetafile(picture, again)) std::abort();
        Render_FreePictureData(&again);
      }
      Stream_Close(out, nullptr);
      Stream_FreeMemory(out);
    }
  }
  Render_FreePictureData(&picture);
  return 0;
}
