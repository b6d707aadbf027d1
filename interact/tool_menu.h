// The Custom Tools menu: the tools the user can apply - those of the
// active document, of the other open documents and of the documents in the
// tool folder - under three fixed commands (New Tool, Tool Options, the
// script view); and its second form, which copies a tool of another
// document or of the tool folder into the active document. Also the tool
// folder's documents: the folder scan hands each to
// ToolMenu_LoadFolderDocument, which keeps only its tool list, until the
// engine exits.
//
// Rules: a built menu's data names the tool lists it lists and is freed
// with ToolMenu_FreeMenuData before any of those lists can go (the menu is
// tracked at once). Texts are 1253. Menus are filled through the host's
// menu functions; the caller owns and destroys the menu.
#pragma once

#include <cstdint>

#include "docio/stream.h"
#include "engine/base/codes.h"

struct DocContainer;
struct HostMenu;
struct Sketch;
struct ToolList;

// Menu variants.
enum : int32_t {
  kToolMenuApply = 0,  // the Custom Tools menu
  kToolMenuCopy = 1,   // copy a tool into the active document
};

// Fixed commands of the Custom Tools menu (the index of an entry whose
// list is null).
enum : int32_t {
  kToolMenuNewTool = 0,
  kToolMenuToolOptions = 1,
  kToolMenuScriptView = 2,
  kToolMenuFixedCount = 3,
};

// Lengths of the names, without their terminator.
constexpr int32_t kToolMenuFolderNameLength = 35;  // a folder entry and a submenu
constexpr int32_t kToolMenuDocTitleLength = 40;    // a document's title
constexpr int32_t kToolMenuToolNameLength = 80;    // a tool

// One choosable item: its command, and the tool (list and position) or,
// with no list, the fixed command.
struct ToolMenuItem {
  uint32_t commandId;
  ToolList* list;
  int32_t index;
};

struct ToolMenuData {
  int32_t variant;  // kToolMenu*
  ToolMenuItem* items;
  int32_t count;
  int32_t capacity;  // grown by 5
};

// One tool-folder document: its tools and the name the menu shows.
struct ToolFolderEntry {
  ToolList* list;
  char name[kToolMenuFolderNameLength + 1];
};

// ------------------------------------------------------------------ the menu

// 1 when the active document (unless skipActive), another open document or
// a tool-folder document has at least one tool.
int32_t ToolMenu_AnyToolsAvailable(int32_t skipActive);
// Fills the menu for data->variant, giving each choosable item the next
// command id from firstId; 1, or 0 out of memory (the item table freed).
int32_t ToolMenu_Build(HostMenu* menu, ToolMenuData* data, uint32_t firstId);
// Carries out the chosen command into the destination document (the copy
// form's); with showScriptView a selected tool shows the script view. 1
// when a tool was selected or copied.
int32_t ToolMenu_Choose(uint32_t commandId, ToolMenuData* data, DocContainer* destination,
                        int32_t showScriptView);
// Frees the item table (the variant stays).
void ToolMenu_FreeMenuData(ToolMenuData* data);

// ---------------------------------------------------------- the tool folder

// Reads the document for its tools and keeps them under the name (the
// file system's UTF-8, shown in 1253 and cut to 35 characters); a document
// that cannot be read, or has no tools, is passed over.
void ToolMenu_LoadFolderDocument(const char* path, const char* name);
// Frees every folder entry, releasing the current custom tool when it is
// one of theirs.
void ToolMenu_FreeFolderList();
// The folder entries, for the menu and the tests.
int32_t ToolMenu_FolderCount();
const ToolFolderEntry* ToolMenu_FolderEntry(int32_t n);

// ------------------------------------------------------------------ helpers

// The state of one menu being built.
struct ToolMenuBuilder {
  HostMenu* menu;  // where items go
  ToolMenuData* data;
  uint32_t nextId;
  int32_t heading;  // the string item of the section's heading; -1 emitted
  HostMenu* top;    // the menu the headings go into
  int32_t failed;
};

// Appends tool n of the list as an enabled item (checked when it is the
// current custom tool); 0 out of memory.
int32_t ToolMenu_AddTool(ToolList* list, int32_t index, ToolMenuBuilder* builder);
// Before a section's first item: a separator when the menu has items, and
// the heading as a grayed item; once per section.
int32_t ToolMenu_EmitHeading(ToolMenuBuilder* builder);
// A submenu of the list's tools named by the name (".trv" dropped, cut to
// 35 characters), after the section's heading; nothing for a list without
// tools.
int32_t ToolMenu_AddDocumentSubmenu(ToolList* list, ToolMenuBuilder* builder, const char* name);
// The visitor of the open documents: adds the submenu of a document other
// than the active one.
void ToolMenu_VisitOtherDocument(DocContainer* container, Sketch* currentSketch, void* builder);
// The visitor that counts (int32_t*) the other documents that have tools.
void ToolMenu_HasToolsVisit(DocContainer* container, Sketch* currentSketch, void* found);
// A deep, independent copy of the tool sketch through its stored form; 0,
// or the error (nothing handed out).
ErrorCode ToolMenu_CopyToolSketch(Sketch* tool, Sketch** copy);
// The tools of a document file open for reading: 0 with *list (null when
// the document has none), or the fatal status.
ErrorCode ToolMenu_ReadFolderTools(StreamHandle h, ToolList** list);
