// Tool lists of documents and the current custom tool.
#include "engine/doc/tool_list.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/model/interact_hooks.h"
#include "platform/strings.h"

namespace {

constexpr int32_t kToolNameGroup = 3;
constexpr int32_t kUnnamedItem = 1;
constexpr int32_t kUnavailableItem = 2;
constexpr size_t kMostNameChars = 255;

struct CurrentTool {
  ToolList* list;
  int32_t index;
};
// Either empty ({nullptr, -1}) or naming an entry on which one user is held. Removing and swapping
// tools adjust the index so that it keeps following the same entry.
CurrentTool g_current = {nullptr, -1};

bool Valid(const ToolList* list, int32_t n) {
  return list && n >= 0 && n < list->count;
}

}  // namespace

ToolList* Script_NewToolList(int32_t capacity, DocContainer* owner) {
  if (capacity <= 0) capacity = kToolListGrowth;
  // The count is not set below, so an empty list relies on this block being zeroed.
  auto* list = static_cast<ToolList*>(Mem_Alloc(sizeof(ToolList), kMemZero));
  if (!list) return nullptr;
  list->entries =
      static_cast<ToolListEntry*>(Mem_Alloc(sizeof(ToolListEntry) * capacity, kMemZero));
  if (!list->entries) {
    Mem_Free(list);
    return nullptr;
  }
  list->capacity = capacity;
  list->owner = owner;
  return list;
}

void Script_FreeToolList(ToolList* list) {
  if (!list) return;
  // Dropped without a release, since the entry that counts its user goes with the list.
  if (g_current.list == list) g_current = {nullptr, -1};
  for (int32_t i = 0; i < list->count; ++i) {
    // The hooks are told while the sketch still exists, before it is freed.
    InteractHook_ForgetScriptTool(list->entries[i].tool);
    Sketch_Free(list->entries[i].tool);
  }
  Mem_Free(list->entries);
  Mem_Free(list);
}

// A full list may move its array before *entry is read, so entry must not point into this list's
// own entries. Users and flags are copied as given; only the value is replaced.
int32_t Script_AddTool(ToolList** listRef, const ToolListEntry* entry, int32_t value) {
  ToolList* list = *listRef;
  if (!list) return 0;
  if (list->count == list->capacity) {
    // Keeps the byte size of the grown array within int32_t range.
    if (list->capacity > INT32_MAX / static_cast<int32_t>(sizeof(ToolListEntry)) - kToolListGrowth)
      return 0;
    // A local copy is grown, so the list's own fields change only after success.
    void* entries = list->entries;
    const int32_t capacity = list->capacity + kToolListGrowth;
    if (!Mem_Realloc(&entries, sizeof(ToolListEntry) * capacity, 0)) return 0;
    list->entries = static_cast<ToolListEntry*>(entries);
    list->capacity = capacity;
  }
  ToolListEntry& e = list->entries[list->count++];
  e = *entry;
  e.value = value;
  return 1;
}

void Script_RemoveTool(ToolList* list, int32_t n, int32_t freeTool) {
  if (!Valid(list, n)) return;
  // Positions above n move down by one: with 4 current, removing 2 makes it 3, while removing 4
  // leaves nothing current.
  if (g_current.list == list) {
    if (g_current.index == n) {
      g_current = {nullptr, -1};
    } else if (g_current.index > n) {
      --g_current.index;
    }
  }
  InteractHook_ForgetScriptTool(list->entries[n].tool);
  if (freeTool) Sketch_Free(list->entries[n].tool);
  // With 5 entries and n = 1, the three entries 2 to 4 move down; for the last entry the size is
  // zero.
  std::memmove(list->entries + n, list->entries + n + 1,
               sizeof(ToolListEntry) * static_cast<size_t>(list->count - n - 1));
  --list->count;
}

int32_t Script_ToolCount(const ToolList* list) {
  return list ? list->count : 0;
}

int32_t Script_GetToolName(const ToolList* list, int32_t n, char* buffer, int32_t size) {
  if (size <= 0) return 0;
  buffer[0] = 0;
  if (!Valid(list, n)) return 0;
  const Sketch* tool = list->entries[n].tool;
  if (!tool) {
    Win_LoadGroupStringN(kToolNameGroup, kUnavailableItem, buffer, size);
    return 0;
  }
  if (!tool->name) {
    Win_LoadGroupStringN(kToolNameGroup, kUnnamedItem, buffer, size);
    return 1;
  }
  const size_t length = std::strlen(tool->name);
  // One byte is kept for the terminator: size 4 cuts "Circle" to "Cir".
  const size_t kept =
      length < static_cast<size_t>(size - 1) ? length : static_cast<size_t>(size - 1);
  std::memcpy(buffer, tool->name, kept);
  buffer[kept] = 0;
  return 1;
}

ErrorCode Script_SetToolName(ToolList* list, int32_t n, const char* name) {
  // A bad position or a missing sketch is ignored and still gives kErrNone.
  if (!Valid(list, n) || !list->entries[n].tool) return kErrNone;
  return Sketch_SetName(list->entries[n].tool, name) ? kErrOutOfMemory : kErrNone;
}

ErrorCode Script_AcquireTool(ToolList* list, int32_t n, Sketch** tool) {
  *tool = nullptr;
  if (!Valid(list, n) || !list->entries[n].tool) return kErrToolNotAvailable;
  ++list->entries[n].users;
  *tool = list->entries[n].tool;
  return kErrNone;
}

// Stops at zero, so a surplus release changes nothing. The entry is found by position, which
// removals and swaps can shift under a holder.
void Script_ReleaseTool(ToolList* list, int32_t n) {
  if (Valid(list, n) && list->entries[n].users > 0) --list->entries[n].users;
}

void Script_SetToolFlags(ToolList* list, int32_t n, uint8_t flags) {
  if (Valid(list, n)) list->entries[n].flags |= flags;
}

void Script_ClearToolFlags(ToolList* list, int32_t n, uint8_t flags) {
  if (Valid(list, n)) list->entries[n].flags &= static_cast<uint8_t>(~flags);
}

// One matching bit is enough: flags 5 matches an entry that holds only 4.
int32_t Script_TestToolFlags(const ToolList* list, int32_t n, uint8_t flags) {
  return Valid(list, n) && (list->entries[n].flags & flags) != 0;
}

void Script_SwapTools(ToolList* list, int32_t a, int32_t b) {
  if (!Valid(list, a) || !Valid(list, b) || a == b) return;
  const ToolListEntry t = list->entries[a];
  list->entries[a] = list->entries[b];
  list->entries[b] = t;
  // User counts travel with the entries, so the current index has to follow its tool to the other
  // position.
  if (g_current.list == list) {
    if (g_current.index == a) {
      g_current.index = b;
    } else if (g_current.index == b) {
      g_current.index = a;
    }
  }
}

DocContainer* Script_GetToolListOwner(const ToolList* list) {
  return list ? list->owner : nullptr;
}

void Script_SetToolListOwner(ToolList* list, DocContainer* owner) {
  if (list) list->owner = owner;
}

int32_t ToolSel_AddToList(ToolListAddRecord* record, int32_t* status, int32_t) {
  const auto* entry = static_cast<const ToolListEntry*>(record->entry);
  if (!Script_AddTool(&record->list, entry, entry->value)) {
    *status = kErrOutOfMemory;
    return 0;
  }
  return 1;
}

// A null list is ruled out first because it would equal the empty g_current.list.
void ToolSel_ReleaseForList(ToolList* list, int32_t* wasCurrent) {
  *wasCurrent = list && g_current.list == list;
  if (*wasCurrent) ToolSel_ReleaseCurrentTool();
}

int32_t ToolSel_GetCurrentTool(ToolList** list, int32_t* index) {
  if (list) *list = g_current.list;
  if (index) *index = g_current.index;
  return g_current.list != nullptr;
}

ErrorCode ToolSel_SetCurrentTool(ToolList* list, int32_t n) {
  // Released before the new tool is acquired, so choosing the same tool again does not count its
  // user twice, and a failed acquire leaves nothing current.
  ToolSel_ReleaseCurrentTool();
  Sketch* tool = nullptr;
  const ErrorCode error = Script_AcquireTool(list, n, &tool);
  if (error == kErrNone) g_current = {list, n};
  return error;
}

void ToolSel_ReleaseCurrentTool() {
  if (g_current.list) Script_ReleaseTool(g_current.list, g_current.index);
  g_current = {nullptr, -1};
}

// Both sides are cut to 255 bytes, so names that differ only beyond that count as equal. The
// default texts of unnamed and unavailable entries are compared too.
int32_t ToolSel_IsToolNameUnique(const ToolList* list, const char* name) {
  char own[kMostNameChars + 1];
  const size_t length = std::strlen(name);
  const size_t kept = length < kMostNameChars ? length : kMostNameChars;
  std::memcpy(own, name, kept);
  own[kept] = 0;
  for (int32_t i = Script_ToolCount(list) - 1; i >= 0; --i) {
    char other[kMostNameChars + 1];
    Script_GetToolName(list, i, other, sizeof other);
    if (std::strcmp(own, other) == 0) return 0;
  }
  return 1;
}
