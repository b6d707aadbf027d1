// The custom tools of a document: its tool list (each entry a tool sketch,
// or none when the tool's document could not be read) and the reference to
// the current custom tool, which the toolbox's custom-tool entry applies.
//
// Rules: a list owns the tool sketches in it; the current tool holds one
// user of its entry; positions are 0-based. The list record itself never
// moves, so a reference to it stays valid as it grows.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

struct DocContainer;
struct Sketch;

// Entry flags: 1 and 4 mark unsaved changes of the tool (cleared when the
// document is saved); 0x20, 0x40 and 0x80 belong to the Document Options
// dialog.
enum : uint8_t {
  kToolChanged = 0x01,
  kToolChangedLabels = 0x04,
};

// One entry (in-memory only).
//   field  meaning
//   tool   the tool sketch, null when the tool is not available
//   value  given when added
//   users  how many hold the tool
//   flags  kTool* bits and the dialog's bits
struct ToolListEntry {
  Sketch* tool;
  int32_t value;
  int32_t users;
  uint8_t flags;
};

struct ToolList {
  int32_t count;
  int32_t capacity;  // 5 at first, grown by 5 when full
  DocContainer* owner;
  ToolListEntry* entries;
};

// A document's tool list and the entry being added to it.
struct ToolListAddRecord {
  ToolList* list;
  const void* entry;  // a ToolListEntry
};

constexpr int32_t kToolListGrowth = 5;

// ---------------------------------------------------------------- lists

// A new, empty list of the capacity (0: 5), or null when out of memory.
ToolList* Script_NewToolList(int32_t capacity, DocContainer* owner);
// Frees the list and every tool sketch in it.
void Script_FreeToolList(ToolList* list);
// Appends a copy of the entry with the value; 1, or 0 when out of memory.
int32_t Script_AddTool(ToolList** list, const ToolListEntry* entry, int32_t value);
// Removes tool n, closing the gap; with freeTool its sketch is freed.
void Script_RemoveTool(ToolList* list, int32_t n, int32_t freeTool);
int32_t Script_ToolCount(const ToolList* list);
// The tool's name in `size` bytes (at most size - 1 characters): its own,
// the default name of an unnamed tool, or the unavailable one; 1 when the
// tool is available.
int32_t Script_GetToolName(const ToolList* list, int32_t n, char* buffer, int32_t size);
// 0, or 100 when out of memory (the old name stays).
ErrorCode Script_SetToolName(ToolList* list, int32_t n, const char* name);
// The tool sketch with one more user; 204 for an unavailable tool.
ErrorCode Script_AcquireTool(ToolList* list, int32_t n, Sketch** tool);
void Script_ReleaseTool(ToolList* list, int32_t n);
void Script_SetToolFlags(ToolList* list, int32_t n, uint8_t flags);
void Script_ClearToolFlags(ToolList* list, int32_t n, uint8_t flags);
int32_t Script_TestToolFlags(const ToolList* list, int32_t n, uint8_t flags);
void Script_SwapTools(ToolList* list, int32_t a, int32_t b);
DocContainer* Script_GetToolListOwner(const ToolList* list);
void Script_SetToolListOwner(ToolList* list, DocContainer* owner);

// ---------------------------------------------------------- current tool

// Appends the record's entry to its list, keeping the current-tool
// reference valid; nonzero on success, else *status 100.
int32_t ToolSel_AddToList(ToolListAddRecord* record, int32_t* status, int32_t zero);
// Releases the current tool when it belongs to the list, which is going
// away; *wasCurrent says whether it did.
void ToolSel_ReleaseForList(ToolList* list, int32_t* wasCurrent);
// 1 with the current tool's list and position, else 0.
int32_t ToolSel_GetCurrentTool(ToolList** list, int32_t* index);
// Makes tool n current, holding one user of it (the old one is released);
// 0, or 204 for an unavailable tool (nothing is current then).
ErrorCode ToolSel_SetCurrentTool(ToolList* list, int32_t n);
void ToolSel_ReleaseCurrentTool();
// 1 when no tool of the list has the name (at most 255 characters, exact
// and with case).
int32_t ToolSel_IsToolNameUnique(const ToolList* list, const char* name);
