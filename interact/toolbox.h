// The toolbox model: the structure of the toolbox as a flat array of entry
// records describing a tree of at most two levels (the top level, whose
// entries may be pop-out groups of tools), the selected entry, and making
// the selected entry's tool current. The shell's toolbox window draws from
// it and reports clicks through it.
//
// Rules: positions (group, index) count usable entries only, 1-based; group
// 0 is the top level. The caller owns every layout: installing one hands
// back the one it replaces.
#pragma once

#include <cstdint>

// One record of a layout (in-memory; four 16-bit fields).
//   field   header              tool               group                slot
//   kind    0                   1                  2                    3
//   value   record of default   tool id            member count         slot number
//   usable  current group       tool id or 0       usable members       0
//   chosen  current index       -                  member shown (1..)   -
struct ToolboxEntry {
  int16_t kind;
  int16_t value;
  int16_t usable;
  int16_t chosen;
};

enum : int16_t {
  kToolboxHeader = 0,
  kToolboxTool = 1,
  kToolboxGroup = 2,
  kToolboxSlot = 3,
};

// Tool ids.
enum : int16_t {
  kToolTranslate = 1,
  kToolRotate = 2,
  kToolDilate = 3,
  kToolPoint = 4,
  kToolCompass = 5,
  kToolSegment = 6,
  kToolRay = 7,
  kToolLine = 8,
  kToolInformation = 9,  // refused
  kToolText = 10,
  kToolCustom = 11,
  kToolSlotId = 13,  // what a custom-tool slot reports
};

constexpr int16_t kToolboxNone = -1;  // 0xFFFF: no selection
constexpr int32_t kToolboxDefaultRecords = 14;

// Errors of installing.
constexpr int32_t kToolboxMalformed = 35;
constexpr int32_t kToolboxNothingUsable = 300;
constexpr int32_t kToolboxSomeUnusable = 301;  // installed all the same

// A layout: header, top-level group, members. The caller owns it.
struct ToolboxLayout {
  ToolboxEntry* entries;
  int32_t count;
};

// A new copy of the built-in layout (Mem_Alloc; free with
// Toolbox_FreeLayout), or null when out of memory.
ToolboxLayout* Toolbox_CopyDefaultLayout();
void Toolbox_FreeLayout(ToolboxLayout* layout);

// Installs the layout (null: removes the current one); the one it replaces
// goes to *previous. 0, kToolboxSomeUnusable (installed), or
// kToolboxMalformed / kToolboxNothingUsable (not installed).
int32_t Toolbox_InstallLayout(ToolboxLayout* layout, ToolboxLayout** previous);
// Usable members of top-level entry g; g = 0: usable top-level entries.
int32_t Toolbox_GroupSize(int32_t group);
// What the shell shows of an entry.
void Toolbox_GetEntryInfo(int32_t group, int32_t index, int32_t* selected, int32_t* popOut,
                          int32_t* toolId, int32_t* slot);
// Selects on behalf of the active sketch.
void Toolbox_SelectEntry(int32_t group, int32_t index);
void Toolbox_SelectDefault();
void Toolbox_GetSelection(int32_t* group, int32_t* index);
// 1 with the position of the first entry of the tool.
int32_t Toolbox_FindTool(int32_t toolId, int32_t* group, int32_t* index);
// (Toolbox_DropCustomToolEntry is still the host's, in platform/host.h, until
// custom tools exist.)

// Forgets the installed layout (test isolation; the caller owned it).
void Toolbox_Reset();
