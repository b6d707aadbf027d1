/*
 * Turns clipboard bytes or a packed DIB into a PictureImage that holds its own copy. The clipboard
 * bytes are tested as a metafile first and go down the DIB path otherwise. Both functions empty
 * the image before they start, so that a failure leaves nothing half filled.
 */
#include "platform/render/clipboard_picture.h"

#include "engine/base/mem.h"
#include "engine/kinds/picture_data.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/host.h"

int32_t Render_PictureFromDib(const uint8_t* dib, size_t size, PictureImage* image) {
  *image = {};
  DibInfo info{};
  if (!dib || Dib_Validate(dib, size, &info) != kDibOk) return 0;
  PictureBlock* block = PictureBlock_New(dib, size);
  if (!block) return 0;
  // The flip works on the copy, leaving the caller's bytes alone; if it fails, the block is freed
  // before the image refers to it.
  if (Dib_MakeBottomUp(PictureBlock_Bytes(block), block->size) != kErrNone) {
    PictureBlock_Free(block);
    return 0;
  }
  image->dib = block;
  return 1;
}

int32_t Render_ReadClipboardPicture(PictureImage* image) {
  *image = {};
  void* bytes = nullptr;
  uint32_t size = 0;
  if (Host_ReadClipboard(kHostClipPicture, &bytes, &size) != 0) return 0;
  const auto* b = static_cast<const uint8_t*>(bytes);
  int32_t result = 0;
  if (Emf_CheckBytes(b, size, nullptr)) {
    // A metafile is kept as it came and drawn from its records.
    image->metafile = PictureBlock_New(b, size);
    result = image->metafile != nullptr;
  } else {
    result = Render_PictureFromDib(b, size, image);
  }
  // The image holds copies, so the host's buffer is released here on success and failure alike.
  Mem_Free(bytes);
  return result;
}
