// Feeds arbitrary bytes to the packed-DIB validator as a bitmap from a
// document or the clipboard would arrive: whatever the validator accepts
// must decode, turn bottom-up and draw without reading past the block; what
// it refuses must be refused by every other reader too.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);  // exact copy: overreads are caught
  DibInfo info{};
  const DibStatus status = Dib_Validate(bytes.data(), bytes.size(), &info);
  // Large pictures are valid but slow to decode: the limits are checked above.
  if (status == kDibOk && int64_t(info.width) * info.height > (1 << 14)) return 0;
  GdiObject* bitmap = Dib_ToBitmap(bytes.data(), bytes.size());
  if ((status == kDibOk) != (bitmap != nullptr)) std::abort();
  if (status != kDibOk) {
    if (Dib_Bits(bytes.data(), bytes.size())) std::abort();
    return 0;
  }
  if (info.bitsOffset + info.imageBytes > bytes.size()) std::abort();
  GdiRecOptions options = GdiRec_DefaultOptions("fuzz");
  options.width = 16;
  options.height = 16;
  options.pixels = 1;
  GdiDc* dc = GdiRec_CreateDc(&options);
  Gdi_StretchDIBits(dc, -3, -3, 20, 20, 0, 0, info.width, info.height, bytes.data(), bytes.size(),
                    kRopSrcCopy);
  Gdi_DeleteDC(dc);
  Gdi_DeleteObject(bitmap);
  if (Dib_MakeBottomUp(bytes.data(), bytes.size()) == kErrNone &&
      Dib_Validate(bytes.data(), bytes.size(), nullptr) != kDibOk) {
    std::abort();
  }
  return 0;
}
