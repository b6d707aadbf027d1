#include "platform/strings.h"

#include <cstring>

#include "platform/host.h"
#include "platform/resource.h"

namespace {

uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// The table of the host's current module. It is looked up each time (a
// search among a few blocks) so that a module the host swaps is never read
// through a stale pointer.
bool FindTable(const uint8_t** entries, int32_t* count) {
  const ResourceData* d = Res_FindData(Host_GetResourceModule(), kResDataStringGroups);
  if (!d || !d->bytes || d->size < 2) return false;
  // Trust only the entries the block really holds.
  const uint32_t declared = ReadU16(d->bytes);
  const uint32_t room = (d->size - 2) / 4;
  *count = static_cast<int32_t>(declared < room ? declared : room);
  *entries = d->bytes + 2;
  return true;
}

}  // namespace

int Win_LoadStringGroups() {
  const uint8_t* entries;
  int32_t count;
  return FindTable(&entries, &count) ? 1 : 0;
}

int32_t Win_GroupFirstId(int32_t group) {
  const uint8_t* entries;
  int32_t count;
  if (!FindTable(&entries, &count) || group < 0 || group >= count) return -1;
  return ReadU16(entries + 4 * group);
}

int32_t Win_LoadGroupString(int32_t group, int32_t item, char* buffer) {
  return Win_LoadGroupStringN(group, item, buffer, kGroupStringSize);
}

int32_t Win_LoadGroupStringN(int32_t group, int32_t item, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  const int32_t first = Win_GroupFirstId(group);
  if (first < 0) {
    buffer[0] = '\0';
    return 0;
  }
  // The item counts as an unsigned 16-bit number.
  const uint32_t id = static_cast<uint32_t>(first) + static_cast<uint16_t>(item);
  return Res_LoadString(id, buffer, size);
}

size_t Win_StrLen(const char* text) {
  return std::strlen(text);
}

char* Win_ClearString(char* buffer) {
  buffer[0] = '\0';
  return buffer;
}

char* Win_CopyString255(char* buffer, const char* text) {
  size_t n = 0;
  while (n < 255 && text[n]) ++n;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return buffer;
}

uint32_t Win_PutCountedString(uint8_t* destination, const char* text, uint32_t length) {
  if (length == 0) length = static_cast<uint32_t>(std::strlen(text));
  if (length > 0xFFFF) length = 0xFFFF;  // the stored length has 16 bits
  const uint32_t size = length - (length & 1) + 4;
  if (destination) {
    destination[0] = static_cast<uint8_t>(length);
    destination[1] = static_cast<uint8_t>(length >> 8);
    std::memcpy(destination + 2, text, length);
    destination[2 + length] = 0;
    if (3 + length < size) destination[3 + length] = 0;
  }
  return size;
}

uint32_t Win_GetCountedString(char* destination, const uint8_t* counted) {
  const uint32_t length = ReadU16(counted);
  if (destination) {
    std::memcpy(destination, counted + 2, length);
    destination[length] = '\0';
  }
  return length + 1;
}
