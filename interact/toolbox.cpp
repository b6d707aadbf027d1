/*
 * Keeps the installed toolbox layout and its selection, and maps positions in it to tools. A
 * layout is a flat run of records: a header, then the top-level group, each group followed
 * directly by its members. Toolbox_InstallLayout validates the records, which fills in their
 * usable fields, and only then makes the layout current; the lookups rely on those fields.
 * Positions are pairs (group, index) counted from 1 over usable entries, with group 0 for the top
 * level. Selections go through Select, which sets the tool type and records the position in the
 * header.
 */
#include "interact/toolbox.h"

#include <cstring>

#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "interact/tools.h"
#include "platform/host.h"

namespace {

// clang-format off
const ToolboxEntry kDefaultLayout[kToolboxDefaultRecords] = {
    // kind, value, usable, chosen (filled by validation)
    {kToolboxHeader, 3, 0, 0},             // 0 default: record 3
    {kToolboxGroup, 6, 0, 0},              // 1 the top level
    {kToolboxGroup, 3, 0, 0},              // 2 the arrows
    {kToolboxTool, kToolTranslate, 0, 0},  // 3
    {kToolboxTool, kToolRotate, 0, 0},     // 4
    {kToolboxTool, kToolDilate, 0, 0},     // 5
    {kToolboxTool, kToolPoint, 0, 0},      // 6
    {kToolboxTool, kToolCompass, 0, 0},    // 7
    {kToolboxGroup, 3, 0, 0},              // 8 the straightedges
    {kToolboxTool, kToolSegment, 0, 0},    // 9
    {kToolboxTool, kToolRay, 0, 0},        // 10
    {kToolboxTool, kToolLine, 0, 0},       // 11
    {kToolboxTool, kToolText, 0, 0},       // 12
    {kToolboxTool, kToolCustom, 0, 0},     // 13
};
// clang-format on

constexpr int32_t kTopRecord = 1;
constexpr int32_t kMinMembers = 2;
// Validate accepts groups of 2 to 100 direct members; a nested group counts as one member of its
// parent.
constexpr int32_t kMaxMembers = 100;

// The installed layout, or null; the functions that read it test for null first or are called
// after such a test.
ToolboxLayout* g_layout = nullptr;

bool ValidTool(int16_t id) {
  return id >= kToolTranslate && id <= kToolCustom && id != kToolInformation;
}

// Validates the group at record r; *next is the record after its members.
int32_t Validate(ToolboxEntry* e, int32_t count, int32_t r, int32_t* next, bool* invalid) {
  // Validation fills usable: the tool id for a valid tool, 0 for a refused entry, and for a group
  // the number of its usable members. Refused entries set *invalid but do not stop the pass; only
  // a broken structure returns kToolboxMalformed.
  if (r >= count || e[r].kind != kToolboxGroup || e[r].value < kMinMembers ||
      e[r].value > kMaxMembers) {
    return kToolboxMalformed;
  }
  ToolboxEntry& group = e[r];
  group.usable = 0;
  // Every group starts out showing its first usable member.
  group.chosen = 1;
  int32_t i = r + 1;
  for (int32_t m = 0; m < group.value; ++m) {
    if (i >= count) return kToolboxMalformed;
    ToolboxEntry& member = e[i];
    switch (member.kind) {
      case kToolboxTool:
        if (ValidTool(member.value)) {
          member.usable = member.value;
          ++group.usable;
        } else {
          member.usable = 0;
          *invalid = true;
        }
        ++i;
        break;
      case kToolboxGroup: {
        // The nested call moves i past the whole subgroup, so the loop goes on at the next direct
        // member. A subgroup with nothing usable is not counted in its parent.
        const int32_t error = Validate(e, count, i, &i, invalid);
        if (error) return error;
        if (member.usable > 0) ++group.usable;
        break;
      }
      case kToolboxSlot:
        member.usable = 0;  // custom-tool slots are not offered
        *invalid = true;
        ++i;
        break;
      default:
        return kToolboxMalformed;
    }
  }
  *next = i;
  return 0;
}

// The record after the entry at r with everything it holds.
int32_t Skip(const ToolboxEntry* e, int32_t r) {
  if (e[r].kind != kToolboxGroup) return r + 1;
  int32_t i = r + 1;
  for (int32_t m = 0; m < e[r].value; ++m) i = Skip(e, i);
  return i;
}

bool Usable(const ToolboxEntry& entry) {
  return entry.usable > 0;
}

// The record of the index-th usable member of the group at record r, or -1.
int32_t MemberRecord(int32_t r, int32_t index) {
  if (!g_layout || r < 0) return -1;
  const ToolboxEntry* e = g_layout->entries;
  int32_t i = r + 1;
  int32_t seen = 0;
  for (int32_t m = 0; m < e[r].value; ++m) {
    if (Usable(e[i]) && ++seen == index) return i;
    i = Skip(e, i);
  }
  return -1;
}

// The record at a position: (0, i) top-level entry i, (g, i) member i of
// top-level entry g; -1 for none.
int32_t RecordAt(int32_t group, int32_t index) {
  if (group == 0) return MemberRecord(kTopRecord, index);
  const int32_t top = MemberRecord(kTopRecord, group);
  if (top < 0 || g_layout->entries[top].kind != kToolboxGroup) return -1;
  return MemberRecord(top, index);
}

ToolboxEntry& Header() {
  return g_layout->entries[0];
}

// The tool a selection of the record makes current.
int16_t ToolOfRecord(int32_t r) {
  if (r < 0) return kToolTranslate;
  const ToolboxEntry& e = g_layout->entries[r];
  if (e.kind == kToolboxGroup) {
    // A group stands for the member it shows, so the lookup follows chosen down to a single entry.
    const int32_t member = MemberRecord(r, e.chosen);
    return member >= 0 ? ToolOfRecord(member) : static_cast<int16_t>(kToolTranslate);
  }
  return e.kind == kToolboxSlot ? static_cast<int16_t>(kToolSlotId) : e.value;
}

// The header record has no tool of its own; its usable and chosen fields hold the current group
// and index instead.
void SetSelection(int32_t group, int32_t index) {
  Header().usable = static_cast<int16_t>(group);
  Header().chosen = static_cast<int16_t>(index);
}

void Select(int32_t group, int32_t index, bool fromDefault);

// The default entry's position: the header's record, else the first usable
// tool met; false for none.
bool DefaultPosition(int32_t* group, int32_t* index) {
  const ToolboxEntry* e = g_layout->entries;
  const int32_t wanted = Header().value;
  int32_t firstGroup = -1;
  int32_t firstIndex = -1;
  int32_t top = 0;
  int32_t i = kTopRecord + 1;
  for (int32_t m = 0; m < e[kTopRecord].value; ++m) {
    if (Usable(e[i])) {
      ++top;
      if (i == wanted) {
        *group = 0;
        *index = top;
        return true;
      }
      if (e[i].kind == kToolboxTool && firstGroup < 0) {
        firstGroup = 0;
        firstIndex = top;
      }
      if (e[i].kind == kToolboxGroup) {
        int32_t j = i + 1;
        int32_t member = 0;
        for (int32_t k = 0; k < e[i].value; ++k) {
          if (Usable(e[j])) {
            ++member;
            if (j == wanted) {
              *group = top;
              *index = member;
              return true;
            }
            if (e[j].kind == kToolboxTool && firstGroup < 0) {
              firstGroup = top;
              firstIndex = member;
            }
          }
          j = Skip(e, j);
        }
      }
    }
    i = Skip(e, i);
  }
  if (firstGroup < 0) return false;
  *group = firstGroup;
  *index = firstIndex;
  return true;
}

void SelectDefault() {
  int32_t group = 0;
  int32_t index = 0;
  if (!g_layout || !DefaultPosition(&group, &index)) {
    Select(kToolboxNone, kToolboxNone, true);
    return;
  }
  Select(group, index, true);
}

void Select(int32_t group, int32_t index, bool fromDefault) {
  if (!g_layout) return;
  const int32_t record = group == kToolboxNone ? -1 : RecordAt(group, index);
  // Nothing is done if both the position and the tool already agree. The tool is compared as well
  // because it may have been changed without the toolbox.
  if (group == Header().usable && index == Header().chosen &&
      Tool_GetType() == ToolOfRecord(record)) {
    return;
  }
  if (group == kToolboxNone || record < 0) {
    SetSelection(kToolboxNone, kToolboxNone);
    Tool_SetType(kToolTranslate);
    return;
  }
  ToolboxEntry& e = g_layout->entries[record];
  // For a top-level group, index is its number in the top level and becomes the group of the new
  // position: if entry 4 shows member 2, (0, 4) turns into (4, 2).
  if (e.kind == kToolboxGroup) {
    // A group selects the member it shows.
    Select(index, e.chosen, fromDefault);
    return;
  }
  if (!Tool_SetType(ToolOfRecord(record))) {
    // A refused tool falls back to the default entry. If the default itself is refused, nothing is
    // selected and the translate tool is set, which keeps the two functions from calling each
    // other forever.
    if (fromDefault) {
      SetSelection(kToolboxNone, kToolboxNone);
      Tool_SetType(kToolTranslate);
    } else {
      SelectDefault();
    }
    return;
  }
  SetSelection(group, index);
  if (group > 0) {
    const int32_t top = MemberRecord(kTopRecord, group);
    // The group remembers the member last used, so choosing the group again brings back the same
    // tool.
    if (top >= 0) g_layout->entries[top].chosen = static_cast<int16_t>(index);
    g_layout->entries[kTopRecord].chosen = static_cast<int16_t>(group);
  }
  Host_SyncToolboxTool();
}

}  // namespace

// The caller owns the copy. The table itself is constant, while validation and selection write
// into the records, so each use needs its own.
ToolboxLayout* Toolbox_CopyDefaultLayout() {
  auto* layout = static_cast<ToolboxLayout*>(Mem_Alloc(sizeof(ToolboxLayout), kMemZero));
  if (!layout) return nullptr;
  layout->entries = static_cast<ToolboxEntry*>(Mem_Alloc(sizeof kDefaultLayout, kMemZero));
  if (!layout->entries) {
    Mem_Free(layout);
    return nullptr;
  }
  std::memcpy(layout->entries, kDefaultLayout, sizeof kDefaultLayout);
  layout->count = kToolboxDefaultRecords;
  return layout;
}

void Toolbox_FreeLayout(ToolboxLayout* layout) {
  if (!layout) return;
  // Freeing the installed layout also uninstalls it, so g_layout does not point at freed records.
  if (layout == g_layout) g_layout = nullptr;
  Mem_Free(layout->entries);
  Mem_Free(layout);
}

// Every test comes before the switch, so a refused layout leaves the installed one in place,
// though its own records may have been marked. The old layout is not freed but handed out through
// previous, when that is given. kToolboxSomeUnusable still means the layout was installed.
int32_t Toolbox_InstallLayout(ToolboxLayout* layout, ToolboxLayout** previous) {
  if (!layout) {
    if (previous) *previous = g_layout;
    g_layout = nullptr;
    return 0;
  }
  if (layout->count < 2 || layout->entries[0].kind != kToolboxHeader) return kToolboxMalformed;
  bool invalid = false;
  int32_t next = 0;
  const int32_t error = Validate(layout->entries, layout->count, kTopRecord, &next, &invalid);
  if (error) return error;
  if (layout->entries[kTopRecord].usable == 0) return kToolboxNothingUsable;
  if (previous) *previous = g_layout;
  Tool_SetType(kToolTranslate);
  g_layout = layout;
  // Clears whatever selection the header brought along, so SelectDefault starts from none.
  SetSelection(kToolboxNone, kToolboxNone);
  {
    DocSketchScope scope(g_ActiveSketch);
    SelectDefault();
  }
  return invalid ? kToolboxSomeUnusable : 0;
}

int32_t Toolbox_GroupSize(int32_t group) {
  if (!g_layout) return 0;
  if (group == 0) return g_layout->entries[kTopRecord].usable;
  const int32_t r = MemberRecord(kTopRecord, group);
  if (r < 0 || g_layout->entries[r].kind != kToolboxGroup) return 0;
  return g_layout->entries[r].usable;
}

void Toolbox_GetEntryInfo(int32_t group, int32_t index, int32_t* selected, int32_t* popOut,
                          int32_t* toolId, int32_t* slot) {
  *selected = 0;
  *popOut = 0;
  *toolId = 0;
  *slot = 0;
  const int32_t r = g_layout ? RecordAt(group, index) : -1;
  if (r < 0) return;
  const int32_t cg = Header().usable;
  const int32_t ci = Header().chosen;
  *selected = (group == cg && index == ci) || (group == 0 && cg > 0 && index == cg);
  ToolboxEntry& e = g_layout->entries[r];
  if (e.kind == kToolboxGroup) {
    *popOut = e.usable > 1;
    const int32_t member = MemberRecord(r, e.chosen);
    if (member >= 0) *toolId = ToolOfRecord(member);
    return;
  }
  if (group > 0) *popOut = 1;
  if (e.kind == kToolboxSlot) {
    *toolId = kToolSlotId;
    *slot = e.value;
  } else {
    *toolId = e.value;
  }
}

// Selecting can fail without notice, falling back to the default entry or to none;
// Toolbox_GetSelection tells what was really selected.
void Toolbox_SelectEntry(int32_t group, int32_t index) {
  DocSketchScope scope(g_ActiveSketch);
  Select(group, index, false);
}

void Toolbox_SelectDefault() {
  DocSketchScope scope(g_ActiveSketch);
  SelectDefault();
}

void Toolbox_GetSelection(int32_t* group, int32_t* index) {
  *group = g_layout ? Header().usable : kToolboxNone;
  *index = g_layout ? Header().chosen : kToolboxNone;
}

// The first match in layout order wins. In the default layout, with all entries usable, the custom
// tool is found at (0, 6) and the line tool at (4, 3).
int32_t Toolbox_FindTool(int32_t toolId, int32_t* group, int32_t* index) {
  if (!g_layout) return 0;
  const int32_t top = Toolbox_GroupSize(0);
  for (int32_t g = 1; g <= top; ++g) {
    // The record is not tested for -1, since g stays within the usable count that Validate gave
    // the top group.
    const int32_t r = MemberRecord(kTopRecord, g);
    const ToolboxEntry& e = g_layout->entries[r];
    if (e.kind == kToolboxGroup) {
      for (int32_t i = 1; i <= e.usable; ++i) {
        if (ToolOfRecord(MemberRecord(r, i)) == toolId) {
          *group = g;
          *index = i;
          return 1;
        }
      }
    } else if (ToolOfRecord(r) == toolId) {
      *group = 0;
      *index = g;
      return 1;
    }
  }
  return 0;
}

// Only forgets the layout, without freeing it; whoever holds the layout still has to call
// Toolbox_FreeLayout.
void Toolbox_Reset() {
  g_layout = nullptr;
}
