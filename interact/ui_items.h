// The registry of UI items: every menu item built from a menu description,
// every entry of the right-click popup while it is open and the text
// palette's binding. Each item names a command row; items are chained into
// the 16 update groups of their rows. Code that changes what a group's
// commands depend on marks the group dirty; an idle task (priority 20)
// evaluates the items of one dirty group per call, lowest group first, and
// hands the desktop only what changed. Running an item runs the executor its
// last evaluation stored, with the stored argument.
//
// Rules: an item that its evaluation reports disabled never runs, whatever
// path asks (Ui_ExecuteItem evaluates pending groups first); item indexes
// are 0-based, chains store index + 1 (0 ends a chain); the desktop's
// command id of an item is 0x9000 + its index.
#pragma once

#include <cstdint>

#include "engine/base/idle.h"

struct HostMenu;

// Item kinds.
enum : int32_t {
  kUiItemMenu = 0,
  kUiItemTextPalette = 1,  // shown by the text palette through the host
  kUiItemFixedText = 2,    // a menu item whose text is never replaced
};

constexpr uint32_t kUiCommandIdBase = 0x9000;
constexpr int32_t kUiMaxItems = 0x2000;  // ids 0x9000..0xAFFF

// One registry entry (in-memory only).
//   field     meaning
//   kind      kUiItem*
//   handle    the menu that holds the item (null for the palette binding)
//   position  its position in that menu
//   argument  executor argument of the last evaluation
//   row       command row
//   next      1-based next item of the group chain or of the free chain
//   executor  executor of the last evaluation
//   variant   label variant of the last evaluation (kVariantNone at first)
//   label     label of the last evaluation (string group 1)
//   enabled   enabled state of the last evaluation
struct UiItem {
  int32_t kind;
  HostMenu* handle;
  int32_t position;
  int32_t argument;
  int32_t row;
  uint16_t next;
  int16_t executor;
  int16_t variant;
  int16_t label;
  int32_t enabled;
};

// -------------------------------------------------------------- registry

// 1 when at least n items are free afterwards (the registry is made on
// first use, else grown); 0 when out of memory.
int32_t Ui_ReserveItems(int32_t n);
// The index of a new item at the head of its row's group, which is marked
// dirty; grows the registry by one when no item is free. -1 when out of
// memory or for a row out of range.
int32_t Ui_RegisterItem(int32_t kind, HostMenu* handle, int32_t position, int32_t row);
void Ui_UnregisterItem(int32_t index);
// Frees the registry of UI items (engine exit and a failed start).
void Ui_FreeRegistry();
int32_t Ui_ItemCount();  // capacity
// The item, or null for an index that is not registered.
UiItem* Ui_Item(int32_t index);

// ------------------------------------------------------- update groups

// Marks a UI update group (0..15) dirty so that its commands are evaluated
// again in idle time. The layers below reach it through
// InteractHook_InvalidateGroup (engine/model/interact_hooks.h).
void Ui_InvalidateGroup(int32_t group);
// Runs the pending evaluations at once.
void Ui_FlushUpdates();
// The dirty groups, bit g for group g.
uint16_t Ui_DirtyMask();
// The refresh task's callback: evaluates the lowest dirty group.
int32_t Ui_RefreshDirtyGroup(IdleTask* task, int32_t finishing);

// ------------------------------------------------------------- items

// The index of a registered item.
int32_t Ui_IndexOf(const UiItem* item);
// Evaluates one item and hands the desktop what changed.
void Ui_RefreshItem(int32_t index);
// Applies a state given from outside with the same comparison; answers what
// the desktop's update answered, else 0.
int32_t Ui_ApplyItemState(int32_t index, int32_t enabled, int32_t label, int32_t variant,
                          int32_t executor, int32_t argument);
// Any output may be null; 0 for an index that is not registered.
int32_t Ui_GetItemState(int32_t index, int32_t* label, int32_t* variant, int32_t* enabled,
                        int32_t* argument);
int32_t Ui_ItemCommandRow(int32_t index);
// 1 with the first item of the row found in its group chain, else 0.
int32_t Ui_FindItemOfCommand(int32_t row, int32_t* index);
// Runs the item's command: nothing (0) when it is disabled or the guard
// refuses, else the executor's result.
int32_t Ui_ExecuteItem(int32_t index);

// ----------------------------------------------------- showing an item

// Sends a palette binding to the host's text palette, anything else to
// Win_UpdateMenuItem.
int32_t Win_ApplyUiItemState(UiItem* item, int32_t label, int32_t variant, int32_t previousVariant,
                             int32_t enabled, int32_t relabel);
// Relabels (when asked) and sets the grayed and checked state of the menu
// item through the host.
int32_t Win_UpdateMenuItem(UiItem* item, int32_t label, int32_t variant, int32_t previousVariant,
                           int32_t enabled, int32_t relabel);
struct TemplateArg;
// Expands the 256-byte label buffer's template in place (at most 255 bytes).
void Win_ExpandMenuLabel(char* label, const TemplateArg* args, int32_t count);
// The text the menu item of a label and variant shows (256 bytes, without
// the shortcut), as Win_UpdateMenuItem builds it.
void Win_BuildMenuLabel(int32_t label, int32_t variant, char* text);

// Test hook: sees every Ui_InvalidateGroup (null: none).
using UiInvalidateObserver = void (*)(int32_t group);
void Ui_TestObserveInvalidations(UiInvalidateObserver observer);
// Frees the registry and forgets the dirty groups and the refresh task
// (engine start and test isolation).
void Ui_Reset();
