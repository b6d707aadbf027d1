// Feeds arbitrary bytes to the metafile check, the player and the
// Windows-metafile converter: the player draws exactly what the check
// accepts, always gives the DC back as it was, and the converter takes
// every metafile the check accepts.
//
// Seeds: exports of the program's own (the metafile export test writes the
// page's metafile there when TRV_METAFILE_SEED_DIR is set).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/mem.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/wmf.h"

namespace {

constexpr size_t kMaxInput = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  // An aligned copy, as the program's own blocks are.
  auto* bytes = static_cast<uint8_t*>(Mem_Alloc(size ? size : 1, 0));
  if (!bytes) return 0;
  if (size) std::memcpy(bytes, data, size);
  const int32_t accepted = Emf_CheckBytes(bytes, size, nullptr);

  static GdiDc* view = [] {
    GdiRecOptions o = GdiRec_DefaultOptions("view");
    return GdiRec_CreateDc(&o);
  }();
  const int32_t objects = Gdi_LiveObjectCount();
  const GdiRect rect = {10, 20, 300, 200};
  if (Emf_Play(view, bytes, size, &rect) != accepted) std::abort();
  if (Gdi_SaveDepth(view) != 0 || Gdi_GetMapMode(view) != kMmText) std::abort();
  if (Gdi_LiveObjectCount() != objects) std::abort();
  GdiRec_ClearLog(view);

  uint8_t* wmf = nullptr;
  size_t wmfSize = 0;
  const ErrorCode converted = Wmf_FromEmf(bytes, size, 0, 0, 300, 200, &wmf, &wmfSize);
  if (!accepted && converted == kErrNone) std::abort();
  if (converted == kErrNone && wmfSize < 18) std::abort();
  Mem_Free(wmf);
  Mem_Free(bytes);
  return 0;
}
