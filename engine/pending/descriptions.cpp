#include "engine/pending/descriptions.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/obj_class.h"
#include "engine/pending/stand_in.h"
#include "platform/strings.h"

namespace {

void* g_typeNameForms = nullptr;

constexpr int32_t kGroupOfClassNames = 0;
constexpr int32_t kWordsGroup = 3;
constexpr int32_t kCaseSeparatorItem = 48;
constexpr int32_t kTextSize = 256;

char CaseSeparator() {
  char text[kTextSize];
  Win_LoadGroupStringN(kWordsGroup, kCaseSeparatorItem, text, kTextSize);
  return text[0] ? text[0] : '|';
}

}  // namespace

int32_t EngineStub_DescInitTypeNameForms() {
  if (!g_typeNameForms) g_typeNameForms = Mem_Alloc(32, kMemZero);
  return g_typeNameForms ? 1 : 0;
}
void EngineStub_DescFreeTypeNameForms() {
  Mem_Free(g_typeNameForms);
  g_typeNameForms = nullptr;
}

void Desc_GetTypeName(int32_t objectClass, int32_t plural, int32_t form, char* buffer,
                      int32_t capacity) {
  StandIn_Note("Desc_GetTypeName", nullptr, objectClass * 2 + (plural ? 1 : 0));
  if (capacity <= 0) return;
  buffer[0] = 0;
  if (objectClass < 1 || objectClass > kClassLast) return;
  char text[kTextSize];
  Win_LoadGroupStringN(kGroupOfClassNames, 2 * (objectClass - 1) + (plural ? 1 : 0), text,
                       kTextSize);
  const char separator = CaseSeparator();
  // The form's stretch between separators; a form past the last one is the first.
  const char* start = text;
  for (int32_t f = 0; f < form; ++f) {
    const char* next = std::strchr(start, separator);
    if (!next) {
      start = text;
      break;
    }
    start = next + 1;
  }
  const char* end = std::strchr(start, separator);
  size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
  if (length > static_cast<size_t>(capacity - 1)) length = static_cast<size_t>(capacity - 1);
  std::memcpy(buffer, start, length);
  buffer[length] = 0;
}
