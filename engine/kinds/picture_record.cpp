/*
 * Moves a picture's image between its memory blocks and the records of a document stream. Writing
 * sends the metafile's bytes, if there are any, and then a bitmap: the picture's own, the stored
 * preview, or one played for the occasion. Reading takes one record per call, and what the picture
 * already holds decides whether that record becomes the image, becomes a preview or is passed
 * over.
 */
#include "engine/kinds/picture_record.h"

#include <algorithm>

#include "docio/record.h"
#include "engine/base/mem.h"
#include "engine/kinds/dib_record.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_dib.h"

namespace {

constexpr int32_t kPreviewLimit = 512;
// No metafile a document holds is larger; a record that claims more is
// passed over before anything is allocated for it.
constexpr uint32_t kEmfRecordLimit = 1u << 28;

ErrorCode WriteBlock(StreamHandle stream, const PictureBlock* block) {
  return Dib_WriteRecord(stream, PictureBlock_Bytes(block), block->size);
}

// The preview of a metafile without one: played on white at a size that
// covers the picture's bounds.
ErrorCode WritePreview(StreamHandle stream, PictureObject* picture, const PictureBlock* metafile) {
  EmfHeaderInfo info{};
  Emf_CheckBytes(PictureBlock_Bytes(metafile), metafile->size, &info);
  // A frame of no size still gives a bitmap, and the doubling ends.
  int32_t w = std::max(1, Render_HimetricToPixels(info.frameRight - info.frameLeft));
  int32_t h = std::max(1, Render_HimetricToPixels(info.frameBottom - info.frameTop));
  // Only a large natural size meets this cap of 2048 a side, since the doubling below starts with
  // both sides under 512 and so ends under 1024.
  w = std::min(w, kPreviewLimit * 4);
  h = std::min(h, kPreviewLimit * 4);
  const ShortRect& b = picture->header.bounds;
  const int32_t bw = int32_t{b.right} - b.left;
  const int32_t bh = int32_t{b.bottom} - b.top;
  // Both sides double together, which keeps the aspect. A natural size of 100 x 60 for bounds of
  // 300 x 200 goes to 200 x 120 and then 400 x 240, which covers them.
  while (w < kPreviewLimit && h < kPreviewLimit && !(w >= bw && h >= bh)) {
    w *= 2;
    h *= 2;
  }
  GdiDc* screen = Gdi_GetDesktopDC();
  GdiDc* dc = Gdi_CreateCompatibleDC(screen);
  // Made from the screen DC, not the memory DC: in GDI a new memory DC holds a monochrome bitmap,
  // and one compatible with it would lose the colours.
  GdiObject* bitmap = dc ? Gdi_CreateCompatibleBitmap(screen, w, h) : nullptr;
  ErrorCode status = kErrOutOfMemory;
  if (bitmap) {
    GdiObject* old = Gdi_SelectObject(dc, bitmap);
    const GdiRect all = {0, 0, w, h};
    Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    Emf_Play(dc, PictureBlock_Bytes(metafile), metafile->size, &all);
    // GDI wants a bitmap out of its DC before its bits are read or it is deleted.
    Gdi_SelectObject(dc, old);
    // The bitmap as a picture record at its own depth.
    uint8_t* dib = nullptr;
    size_t size = 0;
    status = kErrNotPossible;
    if (Dib_FromBitmap(bitmap, 0, &dib, &size, nullptr) == kErrNone && dib) {
      status = Dib_WriteRecord(stream, dib, size);
    }
    Mem_Free(dib);
  }
  Gdi_DeleteObject(bitmap);
  Gdi_DeleteDC(dc);
  if (screen) Gdi_ReleaseDesktopDC(screen);
  return status;
}

// A bitmap record's body as a block: turned bottom-up, or null when the
// record held none.
PictureBlock* ReadDib(StreamHandle stream, uint32_t length, ErrorCode* status) {
  void* bytes = nullptr;
  size_t size = 0;
  *status = Dib_ReadRecord(stream, length, &bytes, &size);
  if (!bytes) return nullptr;
  // The block takes a copy, so the reader's buffer is freed whether or not this succeeds.
  PictureBlock* block = PictureBlock_New(static_cast<uint8_t*>(bytes), size);
  Mem_Free(bytes);
  if (!block) {
    *status = kErrOutOfMemory;
    return nullptr;
  }
  Dib_MakeBottomUp(PictureBlock_Bytes(block), block->size);
  return block;
}

}  // namespace

ErrorCode Render_WritePicture(StreamHandle stream, PictureObject* picture) {
  // The metafile has to go first. If the bitmap came first, Render_ReadPictureRecord would take it
  // as the picture's image and pass over the metafile that follows.
  if (Picture_Metafile(picture)) {
    const ErrorCode status = Render_WriteEmfRecord(stream, picture);
    if (status != kErrNone) return status;
  }
  return Render_WriteDibFromPicture(stream, picture);
}

ErrorCode Render_WriteEmfRecord(StreamHandle stream, PictureObject* picture) {
  const PictureBlock* metafile = Picture_Metafile(picture);
  // The record's length field has 32 bits, so a larger block cannot be described.
  if (!metafile || metafile->size == 0 || metafile->size > UINT32_MAX) return kErrNotPossible;
  return Stream_WriteRecord(stream, static_cast<uint32_t>(metafile->size), kPictureEmfTag,
                            PictureBlock_Bytes(metafile));
}

ErrorCode Render_WriteDibFromPicture(StreamHandle stream, PictureObject* picture) {
  if (const PictureBlock* dib = Picture_Dib(picture)) return WriteBlock(stream, dib);
  const PictureBlock* metafile = Picture_Metafile(picture);
  if (!metafile) return kErrNone;
  if (metafile->preview) return WriteBlock(stream, metafile->preview);
  return WritePreview(stream, picture, metafile);
}

ErrorCode Render_ReadEmfRecord(StreamHandle stream, uint32_t n, PictureBlock** metafile) {
  *metafile = nullptr;
  uint32_t position = 0, size = 0;
  ErrorCode status = Stream_Tell(stream, &position);
  if (status == kErrNone) status = Stream_Size(stream, &size);
  if (status != kErrNone) return status;
  // Nothing is allocated for more bytes than the stream holds.
  if (size > 0 && (position > size || n > size - position)) return kErrEndOfStream;
  // Tested after the stream's remaining bytes, so an oversized claim in a short stream gives
  // kErrEndOfStream instead.
  if (n > kEmfRecordLimit) return kErrLongRecord;
  PictureBlock* block = PictureBlock_New(nullptr, n);
  if (!block) return kErrOutOfMemory;
  status = Stream_Read(stream, PictureBlock_Bytes(block), n);
  if (status == kErrNone && !Emf_CheckBytes(PictureBlock_Bytes(block), n, nullptr)) {
    status = kErrNotPossible;
  }
  if (status != kErrNone) {
    PictureBlock_Free(block);
    return status;
  }
  *metafile = block;
  return kErrNone;
}

ErrorCode Render_ReadPictureRecord(StreamHandle stream, PictureObject* picture) {
  uint32_t tag = 0, length = 0, padded = 0, position = 0;
  ErrorCode status = Stream_ReadRecordHeader(stream, &tag, &length, &padded);
  if (status == kErrNone) status = Stream_Tell(stream, &position);
  if (status != kErrNone) return status;
  // The end is fixed from the padded length before the body is read, in 64 bits so that the sum
  // cannot wrap.
  const int64_t end = int64_t{position} + padded;
  PictureBlock* metafile = Picture_Metafile(picture);
  if (!metafile && !Picture_Dib(picture)) {
    if (tag == kPictureDibTag) {
      picture->dib = ReadDib(stream, length, &status);
    } else if (tag == kPictureEmfTag) {
      // A failed read leaves metafile null, so the picture still has no image and a bitmap record
      // after this one becomes its own DIB instead of a preview.
      status = Render_ReadEmfRecord(stream, length, &metafile);
      picture->metafile = metafile;
    } else {
      status = kErrLongRecord;
    }
  } else if (metafile && !metafile->preview && tag == kPictureDibTag) {
    metafile->preview = ReadDib(stream, length, &status);
  }
  // Runs after a failed body read too, so the next record can still be read; the body's error
  // takes precedence over the seek's.
  const ErrorCode seek = Stream_Seek(stream, end, kStreamSeekSet);
  return status != kErrNone ? status : seek;
}
