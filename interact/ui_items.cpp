/*
 * Keeps a growable array of items threaded by 1-based links into one free chain and one chain per
 * update group, beside a mask of dirty groups. Invalidating a group sets its bit and starts an
 * idle task; each run of the task clears the lowest bit, evaluates that group's chain and passes
 * on the differences. Running an item settles the pending groups first, then calls the executor
 * stored by the last evaluation. Growing the array can move it, so callers hold on to indexes
 * rather than item pointers.
 */
#include "interact/ui_items.h"

#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/mode_bits.h"
#include "platform/host.h"

namespace {

struct UiRegistry {
  UiItem* items;
  uint16_t capacity;
  uint16_t freeHead;  // 1-based, 0: none free
  uint16_t heads[kUiGroupCount];
  uint16_t dirty;
  IdleTask task;
};

UiRegistry g_ui = {};
UiInvalidateObserver g_invalidateObserver = nullptr;

// Marks a free slot through its row; registered items have rows from 0 up, so the two cannot be
// confused.
constexpr int32_t kRowFree = -1;

// Groups whose rows read the selection statistics.
bool ReadsStatistics(int32_t group) {
  if (group == 1 || group == 7 || group == 8) return true;
  // Group 14 does without the statistics only while the current sketch has a caption editor.
  return group == 14 && (!g_CurrentSketch || !g_CurrentSketch->captionEditor);
}

bool Registered(int32_t index) {
  return index >= 0 && index < g_ui.capacity && g_ui.items[index].row != kRowFree;
}

int32_t GroupOfRow(int32_t row) {
  return CommandDescriptorTable[row].group;
}

// Chains items first..end-1 in index order in front of the free chain.
void ChainFree(uint16_t first, uint16_t end) {
  for (uint16_t i = first; i < end; ++i) {
    g_ui.items[i] = UiItem{};
    g_ui.items[i].row = kRowFree;
    // Slot i links to slot i + 1, whose 1-based number is i + 2; the last slot links to the old
    // free chain. With first 2, end 5 and freeHead 1, slots 2, 3 and 4 get next 4, 5 and 1, and
    // freeHead becomes 3.
    g_ui.items[i].next = static_cast<uint16_t>(i + 2 <= end ? i + 2 : g_ui.freeHead);
  }
  if (end > first) g_ui.freeHead = static_cast<uint16_t>(first + 1);
}

int32_t FreeCount() {
  int32_t n = 0;
  for (uint16_t i = g_ui.freeHead; i; i = g_ui.items[i - 1].next) ++n;
  return n;
}

}  // namespace

// ------------------------------------------------------------- registry

int32_t Ui_ReserveItems(int32_t n) {
  if (n < 0) n = 0;
  if (!g_ui.items) {
    if (n > kUiMaxItems) return 0;
    // At least one slot is made, even for a request of 0.
    const int32_t capacity = n > 0 ? n : 1;
    g_ui.items = static_cast<UiItem*>(Mem_Alloc(sizeof(UiItem) * static_cast<size_t>(capacity), 0));
    if (!g_ui.items) return 0;
    g_ui.capacity = static_cast<uint16_t>(capacity);
    g_ui.freeHead = 0;
    for (uint16_t& head : g_ui.heads) head = 0;
    ChainFree(0, g_ui.capacity);
    return 1;
  }
  // Only the shortfall is added: with capacity 40, 3 free and n 10, the capacity becomes 47.
  const int32_t missing = n - FreeCount();
  if (missing <= 0) return 1;
  const int32_t capacity = g_ui.capacity + missing;
  if (capacity > kUiMaxItems) return 0;
  // The call works on a copy of the pointer, so the registry's own fields change only after it
  // succeeds.
  void* block = g_ui.items;
  if (!Mem_Realloc(&block, sizeof(UiItem) * static_cast<size_t>(capacity), 1)) return 0;
  g_ui.items = static_cast<UiItem*>(block);
  const uint16_t old = g_ui.capacity;
  g_ui.capacity = static_cast<uint16_t>(capacity);
  // Only the new slots are cleared and chained; registered items keep their indexes and group
  // links.
  ChainFree(old, g_ui.capacity);
  return 1;
}

int32_t Ui_RegisterItem(int32_t kind, HostMenu* handle, int32_t position, int32_t row) {
  if (row < 0 || row >= kCommandRowCount) return -1;
  if (g_ui.freeHead == 0 && !Ui_ReserveItems(1)) return -1;
  const int32_t index = g_ui.freeHead - 1;
  UiItem& item = g_ui.items[index];
  // The free link has to be taken before the slot is cleared below, or the rest of the free chain
  // would be lost.
  g_ui.freeHead = item.next;
  const int32_t group = GroupOfRow(row);
  item = UiItem{};
  item.kind = kind;
  item.handle = handle;
  item.position = position;
  item.row = row;
  item.variant = kVariantNone;
  item.next = g_ui.heads[group];
  g_ui.heads[group] = static_cast<uint16_t>(index + 1);
  Ui_InvalidateGroup(group);
  return index;
}

void Ui_UnregisterItem(int32_t index) {
  if (!Registered(index)) return;
  UiItem& item = g_ui.items[index];
  // Walking the address of the link lets the head and a middle item be unhooked the same way. The
  // row is still needed here to find the group, so it is marked free only afterwards.
  uint16_t* link = &g_ui.heads[GroupOfRow(item.row)];
  while (*link && *link != index + 1) link = &g_ui.items[*link - 1].next;
  if (*link) *link = item.next;
  item.row = kRowFree;
  item.next = g_ui.freeHead;
  g_ui.freeHead = static_cast<uint16_t>(index + 1);
}

// The dirty mask and the task stay as they are; a refresh that runs later finds empty chains and
// only clears bits.
void Ui_FreeRegistry() {
  Mem_Free(g_ui.items);
  g_ui.items = nullptr;
  g_ui.capacity = 0;
  g_ui.freeHead = 0;
  for (uint16_t& head : g_ui.heads) head = 0;
}

int32_t Ui_ItemCount() {
  return g_ui.capacity;
}

UiItem* Ui_Item(int32_t index) {
  return Registered(index) ? &g_ui.items[index] : nullptr;
}

// The pointer must lie inside the current array; nothing is checked.
int32_t Ui_IndexOf(const UiItem* item) {
  return static_cast<int32_t>(item - g_ui.items);
}

// -------------------------------------------------------- update groups

void Ui_InvalidateGroup(int32_t group) {
  if (group < 0 || group >= kUiGroupCount) return;
  // The observer is told before the dirty test, so it also sees repeated requests for a group that
  // is already dirty.
  if (g_invalidateObserver) g_invalidateObserver(group);
  const uint16_t bit = static_cast<uint16_t>(1u << group);
  if (g_ui.dirty & bit) return;
  g_ui.dirty |= bit;
  if (!g_ui.task.active) Idle_AddTask(&g_ui.task, Ui_RefreshDirtyGroup, kIdleUiUpdate);
}

void Ui_FlushUpdates() {
  if (g_ui.dirty && g_ui.task.active) Idle_FinishTask(&g_ui.task);
}

uint16_t Ui_DirtyMask() {
  return g_ui.dirty;
}

int32_t Ui_RefreshDirtyGroup(IdleTask*, int32_t) {
  if (g_ui.dirty == 0) return 0;
  int32_t group = 0;
  while (!(g_ui.dirty & (1u << group))) ++group;
  // Cleared before the evaluation, so that a group invalidated while its items are evaluated stays
  // dirty for another run. With mask 0x0082, group 1 runs first, 0x0080 remains and the answer is
  // 1.
  g_ui.dirty &= static_cast<uint16_t>(~(1u << group));
  if (g_ui.heads[group]) {
    DocSketchScope scope(g_ActiveSketch);
    // Computed once for the whole chain, before the first evaluator reads it.
    if (ReadsStatistics(group)) CmdState_ComputeSelectionStats();
    for (uint16_t i = g_ui.heads[group]; i;) {
      const uint16_t next = g_ui.items[i - 1].next;
      Ui_RefreshItem(i - 1);
      i = next;
    }
  }
  return g_ui.dirty != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- items

namespace {

// Stores the new state and shows what changed.
int32_t Apply(int32_t index, int32_t enabled, int32_t label, int32_t variant, int32_t executor,
              int32_t argument) {
  UiItem* item = &g_ui.items[index];
  int32_t answer = 0;
  // A nonzero variant, old or new, counts as a text change even when the numbers are equal, since
  // its text can depend on the selection.
  if (variant != 0 || item->variant != 0 || label != item->label) {
    answer = Win_ApplyUiItemState(item, label, variant, item->variant, enabled, 1);
  } else if ((enabled != 0) != (item->enabled != 0)) {
    answer = Win_ApplyUiItemState(item, label, variant, item->variant, enabled, 0);
  }
  // Looked up again by index, in case the array moved during the call. The new state is stored
  // only now because the comparison above needed the old one.
  item = &g_ui.items[index];
  item->label = static_cast<int16_t>(label);
  item->variant = static_cast<int16_t>(variant);
  item->enabled = enabled;
  item->executor = static_cast<int16_t>(executor);
  item->argument = argument;
  return answer;
}

}  // namespace

void Ui_RefreshItem(int32_t index) {
  if (!Registered(index)) return;
  const CommandDescriptor& d = CommandDescriptorTable[g_ui.items[index].row];
  // An output the evaluator does not set stays 0.
  int16_t label = 0;
  int16_t variant = 0;
  int16_t executor = 0;
  int32_t argument = 0;
  const int32_t enabled =
      CommandEvaluators[d.evaluator](index, d.argument, &label, &variant, &executor, &argument);
  Apply(index, enabled ? 1 : 0, label, variant, executor, argument);
}

// Bypasses the evaluator, so the next refresh of the item's group replaces this state.
int32_t Ui_ApplyItemState(int32_t index, int32_t enabled, int32_t label, int32_t variant,
                          int32_t executor, int32_t argument) {
  if (!Registered(index)) return 0;
  return Apply(index, enabled ? 1 : 0, label, variant, executor, argument);
}

int32_t Ui_GetItemState(int32_t index, int32_t* label, int32_t* variant, int32_t* enabled,
                        int32_t* argument) {
  if (!Registered(index)) return 0;
  const UiItem& item = g_ui.items[index];
  if (label) *label = item.label;
  if (variant) *variant = item.variant;
  if (enabled) *enabled = item.enabled;
  if (argument) *argument = item.argument;
  return 1;
}

int32_t Ui_ItemCommandRow(int32_t index) {
  return Registered(index) ? g_ui.items[index].row : kCommandRowNone;
}

int32_t Ui_FindItemOfCommand(int32_t row, int32_t* index) {
  if (row < 0 || row >= kCommandRowCount || !g_ui.items) return 0;
  // New items go to the head of the chain, so the latest registered item of the row is found. The
  // output is left alone when there is none.
  for (uint16_t i = g_ui.heads[GroupOfRow(row)]; i; i = g_ui.items[i - 1].next) {
    if (g_ui.items[i - 1].row == row) {
      *index = i - 1;
      return 1;
    }
  }
  return 0;
}

int32_t Ui_ExecuteItem(int32_t index) {
  // A stale state must not run: what is pending is evaluated first.
  Ui_FlushUpdates();
  if (!Registered(index) || !g_ui.items[index].enabled) return 0;
  const int32_t row = g_ui.items[index].row;
  if (!(CommandDescriptorTable[row].flags & kCmdKeepsTextEditing) &&
      (Mode_Bits() & kModeTextEditing)) {
    // Ending text editing can change what is enabled, so the groups are settled and the item
    // tested a second time.
    Motion_CancelMode(kModeTextEditing);
    Ui_FlushUpdates();
    if (!Registered(index) || !g_ui.items[index].enabled) return 0;
  }
  if (!CmdState_CommandGuard(row)) return 0;
  const UiItem& item = g_ui.items[index];
  if (item.executor < 0 || item.executor >= kExecutorCount) return 0;
  return CommandExecutors[item.executor](item.argument);
}

void Ui_TestObserveInvalidations(UiInvalidateObserver observer) {
  g_invalidateObserver = observer;
}

void Ui_Reset() {
  Ui_FreeRegistry();
  // The task is removed before the state is zeroed, because its record lies inside g_ui.
  if (g_ui.task.active) Idle_RemoveTask(&g_ui.task);
  g_ui = {};
}
