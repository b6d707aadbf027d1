// Feeds arbitrary bytes to the reader of pictures from the clipboard as a
// packed DIB another program could post: what it takes must validate and be
// bottom-up; what it refuses leaves no image.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/kinds/picture_data.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/render/clipboard_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);  // exact copy: overreads are caught
  PictureImage image{};
  if (!Render_PictureFromDib(bytes.data(), bytes.size(), &image)) {
    if (image.dib || image.metafile) std::abort();
    return 0;
  }
  auto* block = static_cast<PictureBlock*>(image.dib);
  DibInfo info{};
  if (!block || Dib_Validate(PictureBlock_Bytes(block), block->size, &info) != kDibOk) std::abort();
  if (info.topDown && info.planes == 1 && info.compression == kBiRgb) std::abort();
  Render_FreePictureImage(&image);
  return 0;
}
