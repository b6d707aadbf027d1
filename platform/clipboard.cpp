/*
 * Packs a copied construction into a length-prefixed block, hands it to the host clipboard
 * together with the text, markup and picture formats, and unpacks it again on paste. Copying goes
 * through Clip_BuildScriptBlock, and pasting through Clip_ParseScriptBlock, which settles the
 * lengths before any bytes are copied out. The buffers come from Mem_Alloc: copying consumes the
 * caller's blocks, while pasting hands a new one to the caller.
 */
#include "platform/clipboard.h"

#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/mem.h"
#include "platform/host.h"
#include "platform/resource.h"

namespace {

constexpr uint32_t kClipboardCannotOpen = 1418;
constexpr int32_t kMessageCapacity = 256;

// Assembled byte by byte, so the stored order does not depend on the machine and p needs no
// alignment.
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

uint8_t* Clip_BuildScriptBlock(const void* header, uint32_t headerLength, const void* body,
                               uint32_t bodyLength, uint32_t* size) {
  *size = 0;
  // Summed in 64 bits because two 32-bit lengths plus 4 can pass UINT32_MAX; such a block is
  // refused, since its size could not be reported in *size.
  const uint64_t total = uint64_t(4) + headerLength + bodyLength;
  if (total > UINT32_MAX) return nullptr;
  auto* block = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(total), 0));
  if (!block) return nullptr;
  WriteU32(block, headerLength);
  if (headerLength) std::memcpy(block + 4, header, headerLength);
  if (bodyLength) std::memcpy(block + 4 + headerLength, body, bodyLength);
  *size = static_cast<uint32_t>(total);
  return block;
}

// For example, a 10-byte block with n = 4 gives body offset 8 and body length 2. An empty body is
// valid and gives length 0.
int32_t Clip_ParseScriptBlock(const uint8_t* block, size_t size, uint32_t expectedHeaderLength,
                              size_t* bodyOffset, size_t* bodyLength) {
  *bodyOffset = 0;
  *bodyLength = 0;
  if (!block || size < 4) return 0;
  const uint32_t n = ReadU32(block);
  // Compared without adding, so that a huge n cannot wrap past the size.
  if (n != expectedHeaderLength || size - 4 < n) return 0;
  *bodyOffset = 4 + size_t(n);
  *bodyLength = size - 4 - n;
  return 1;
}

void Win_ClipboardError(uint32_t stringId) {
  char text[kMessageCapacity];
  Res_LoadString(stringId, text, kMessageCapacity);
  Host_AskQuestion("", text, kHostButtonOk, 0, 0);
}

void Win_CopyToClipboard(int32_t makePictures, const ShortRect* rect, const void* pictureDib,
                         uint32_t pictureDibSize, char* text, uint32_t textLength, char* markup,
                         uint32_t markupLength, void* body, uint32_t bodyLength, const void* header,
                         uint32_t headerLength) {
  HostClipItem items[kHostClipFormatCount];
  int32_t count = 0;
  if (pictureDib && pictureDibSize) items[count++] = {kHostClipPicture, pictureDib, pictureDibSize};
  uint32_t blockSize = 0;
  uint8_t* block =
      body ? Clip_BuildScriptBlock(header, headerLength, body, bodyLength, &blockSize) : nullptr;
  // The block holds its own copy by now, so the body can go whether or not the build succeeded.
  Mem_Free(body);
  if (block) items[count++] = {kHostClipScript, block, blockSize};
  if (text) items[count++] = {kHostClipText, text, textLength};
  if (markup) items[count++] = {kHostClipMarkup, markup, markupLength};
  // The host is asked to draw the rectangle only when no ready-made image was passed.
  const bool picture = makePictures && !pictureDib && rect && !Geom_RectIsEmpty(rect);
  // With nothing to offer, the clipboard keeps its present content.
  if (count > 0 || picture) {
    if (Host_WriteClipboard(items, count, picture ? rect : nullptr) != 0)
      Win_ClipboardError(kClipboardCannotOpen);
  }
  Mem_Free(block);
  Mem_Free(text);
  Mem_Free(markup);
  Host_RefreshClipboardState();
}

void* Win_PasteScriptFormat(uint32_t* bodyLength, void* header, uint32_t expectedHeaderLength) {
  *bodyLength = 0;
  void* bytes = nullptr;
  uint32_t size = 0;
  if (Host_ReadClipboard(kHostClipScript, &bytes, &size) != 0) return nullptr;
  size_t offset = 0;
  size_t length = 0;
  void* result = nullptr;
  if (Clip_ParseScriptBlock(static_cast<const uint8_t*>(bytes), size, expectedHeaderLength, &offset,
                            &length)) {
    // At least one byte is requested, so that an empty body still gives a non-null result and is
    // not mistaken for a failure.
    result = Mem_Alloc(length ? length : 1, 0);
    if (result) {
      const auto* b = static_cast<const uint8_t*>(bytes);
      if (expectedHeaderLength) std::memcpy(header, b + 4, expectedHeaderLength);
      if (length) std::memcpy(result, b + offset, length);
      *bodyLength = static_cast<uint32_t>(length);
    }
  }
  Mem_Free(bytes);
  return result;
}
