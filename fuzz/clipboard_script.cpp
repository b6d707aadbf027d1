// Feeds arbitrary bytes to the reader of the construction block on the
// clipboard, as another program could post them under the program's format
// name: the body it finds must lie inside the block, after a header of the
// length asked for, and a block it builds must read back as built.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "platform/clipboard.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  std::vector<uint8_t> bytes(data, data + size);  // exact copy: overreads are caught
  const uint32_t expected = size > 0 ? data[0] % 16 : 8;
  size_t offset = 0;
  size_t length = 0;
  if (Clip_ParseScriptBlock(bytes.data(), bytes.size(), expected, &offset, &length)) {
    if (offset != 4 + size_t(expected) || offset + length != bytes.size()) std::abort();
  } else if (offset != 0 || length != 0) {
    std::abort();
  }
  // Whatever the input, a block built of it reads back as built.
  const uint32_t header = static_cast<uint32_t>(size < expected ? size : expected);
  uint32_t built = 0;
  uint8_t* block = Clip_BuildScriptBlock(bytes.data(), header, bytes.data() + header,
                                         static_cast<uint32_t>(size - header), &built);
  if (!block) return 0;
  if (!Clip_ParseScriptBlock(block, built, header, &offset, &length) || length != size - header ||
      (length && std::memcmp(block + offset, bytes.data() + header, length) != 0))
    std::abort();
  Mem_Free(block);
  return 0;
}
