// The program's resources as the engine sees them: numbered strings (UTF-8 in
// the source, handed to the engine in code page 1253) and numbered data
// blocks. The host names the module to load from (Host_GetResourceModule), so
// tests can load from a changed copy.
#pragma once

#include <cstdint>

struct ResourceString {
  uint32_t id;
  const char* utf8;
};

struct ResourceData {
  uint32_t id;
  const uint8_t* bytes;
  uint32_t size;
};

// Both arrays are sorted by increasing id.
struct ResourceModule {
  const ResourceString* strings;
  uint32_t stringCount;
  const ResourceData* data;
  uint32_t dataCount;
};

// Data block numbers.
constexpr uint32_t kResDataStringGroups = 128;  // the string-group table
constexpr uint32_t kResDataTextScript = 280;    // text-encoding code of stored text

// The module built into the program (resources/).
const ResourceModule* Res_ProgramModule();

// Null when absent (or module is null).
const ResourceString* Res_FindString(const ResourceModule* module, uint32_t id);
const ResourceData* Res_FindData(const ResourceModule* module, uint32_t id);

// Loads string `id` of the host's resource module into buffer as 1253 bytes,
// cut to capacity - 1 bytes and NUL-terminated; answers the number of bytes
// loaded. A missing string loads as the empty text and answers 0; nothing is
// written when capacity is 0 or less.
int32_t Res_LoadString(uint32_t id, char* buffer, int32_t capacity);
