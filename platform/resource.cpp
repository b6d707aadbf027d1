/*
 * Looks up numbered strings and data blocks by binary search, and turns what it finds in the
 * host's module into the engine's forms: code page 1253 text, or a small script code.
 */
#include "platform/resource.h"

#include <cstring>

#include "platform/cp1253.h"
#include "platform/host.h"

namespace {

template <typename T>
const T* FindById(const T* items, uint32_t count, uint32_t id) {
  // Narrows to the first id not below the wanted one, so the array must be sorted. With ids 3, 5,
  // 9, id 5 ends at lo = 1, while id 6 ends at lo = 2, where 9 differs and null is answered.
  uint32_t lo = 0;
  uint32_t hi = count;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (items[mid].id < id) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo < count && items[lo].id == id ? &items[lo] : nullptr;
}

}  // namespace

const ResourceString* Res_FindString(const ResourceModule* module, uint32_t id) {
  if (!module || !module->strings) return nullptr;
  return FindById(module->strings, module->stringCount, id);
}

const ResourceData* Res_FindData(const ResourceModule* module, uint32_t id) {
  if (!module || !module->data) return nullptr;
  return FindById(module->data, module->dataCount, id);
}

int32_t Res_LoadString(uint32_t id, char* buffer, int32_t capacity) {
  if (!buffer || capacity <= 0) return 0;
  const ResourceString* s = Res_FindString(Host_GetResourceModule(), id);
  if (!s || !s->utf8) {
    buffer[0] = '\0';
    return 0;
  }
  return static_cast<int32_t>(Cp1253_FromUtf8(s->utf8, std::strlen(s->utf8), buffer,
                                              static_cast<size_t>(capacity), nullptr));
}

int32_t Host_GetTextScriptCode() {
  const ResourceData* d = Res_FindData(Host_GetResourceModule(), kResDataTextScript);
  if (!d || !d->bytes || d->size != 2) return 3;
  // Low byte first: bytes 2, 0 give 2. Codes from 8 up become 3, as does a missing block.
  const int32_t code = d->bytes[0] | (d->bytes[1] << 8);
  return code < 8 ? code : 3;
}
