// The Document Options dialog, engine side: the pages and the custom tools
// of the active document, renamed, reordered, added and removed.
//
// Rules:
// - Page changes are made on the document at once (its window always shows
//   the selected page and its tabs); a snapshot taken when the dialog opens
//   lets OK ask about removed pages and lets Cancel put everything back.
//   Removed pages of the snapshot stay alive outside the document until the
//   dialog closes. OK also asks before it leaves link buttons of a kept
//   page pointing at a page that is gone.
// - Tool changes live in a snapshot list of entries and in the tool list's
//   dialog flags; they reach the tool list only on OK.
// - One dialog at a time (module state).
#pragma once

#include <cstdint>

struct DocContainer;
struct ProgressState;
struct Sketch;
struct SketchObject;

// The dialog record (dialog kind 12): word 2 is the view shown first.
struct DocOptsRecord {
  int32_t words[6];
};
enum : int32_t {
  kDocOptsViewPages = 0,  // record word 2
  kDocOptsViewTools = 1,
};
constexpr int32_t kDocOptsDialog = 12;
constexpr int32_t kDocOptsHelpTopic = 40;
constexpr int32_t kDocOptsNameSize = 81;  // a name of at most 80 characters

// Tool flags of the dialog in the tool list.
enum : uint8_t {
  kToolCopiedIn = 0x20,
  kToolRemoved = 0x40,
  kToolRenamed = 0x80,
};

// The whole dialog: view 1 pages, 0 tools. The dialog's result.
int32_t DocOpts_Run(int32_t view);
// Executor of the Document Options command.
int32_t DocOpts_RunOnPages(int32_t argument);

int32_t DocOpts_SnapshotPages();
void DocOpts_FinishPages(int32_t result);
int32_t DocOpts_SnapshotTools();
// 1, or 0 when a rename failed on OK.
int32_t DocOpts_FinishTools(int32_t result);

// Pages of the active container.
int32_t DocOpts_PageName(DocContainer* container, int32_t index, char* buffer);
int32_t DocOpts_RenamePage(DocContainer* container, int32_t index, const char* text);
void DocOpts_MovePage(DocContainer* container, int32_t from, int32_t to);
void DocOpts_RemovePage(DocContainer* container, int32_t index);
// An empty page at the end; 0 or 100.
int32_t DocOpts_AddBlankPage(DocContainer* container);
// Appends a copy of the page (of this document or another open one) as the
// container's last page, written and read back whole; a copy within the
// document gets a page id of its own, and its link buttons point at the
// pages (by id) that the original's do. 0, or the status of the failing
// step (nothing is added then). The progress record may be null.
int32_t DocOpts_DuplicatePage(DocContainer* container, Sketch* page, ProgressState* progress);
// After a copy from another document: an unnamed copy is named after the
// source document's title (without its extension), with ":n" for page n
// of a document of several pages.
void DocOpts_NameCopiedPage(DocContainer* container, DocContainer* source, int32_t sourceIndex);

// Link-to-page buttons of the page, in construction order: direction 1
// (before the page is written on its own) stores each target page id in
// the word the page writer keeps for links; 0 (after such a page is read)
// takes the target page id back from that word.
void DocOpts_CarryLinkPageIds(Sketch* page, int32_t direction);
// A link-to-page button is valid when a page of the container has its
// target page id and, when it names a button, that page holds an action
// button of that id. A link without a target page is broken.
bool DocOpts_LinkIsValid(DocContainer* container, const SketchObject* link);
// The page's broken link-to-page buttons. With select, the selection
// becomes exactly those buttons, each hidden one shown again with undo.
int32_t DocOpts_CountBrokenLinks(DocContainer* container, Sketch* page, int32_t select);

// Entries of the tool snapshot, in the order the tools will have.
int32_t DocOpts_ToolEntryCount();
int32_t DocOpts_ToolName(int32_t entry, char* buffer, int32_t size);
void DocOpts_RenameTool(int32_t entry, const char* text);
void DocOpts_MoveTool(int32_t from, int32_t to);
void DocOpts_RemoveTool(int32_t entry);
// The tools view's Add: the copy-a-tool menu (the other open documents' and
// the tool folder's tools) at the screen point, under its caption (1253);
// a tool copied in joins the tool list at once, marked, and the snapshot.
// 1 when a tool was copied.
int32_t DocOpts_CopyToolMenu(int32_t x, int32_t y, const char* caption);
// The tool list's last tool (just copied in) joins the snapshot; 0 when
// out of memory.
int32_t DocOpts_AddCopiedTool();
