// The script view of custom tools, engine side: which tool is shown and for
// which document, the rows that describe its givens and steps, the status
// line, reordering the givens, and applying the shown tool to the active
// sketch step by step while deletions, undo and redo keep that application
// consistent. The window reaches this module only through the functions
// below; this module reaches the window only through the script-view host
// services (platform/host.h).
//
// Rules:
// - One view for the whole program (module state).
// - Rows are numbered from 1: a header, the givens (auto-matched ones first,
//   in a group of their own when not all givens agree), a solid separator,
//   the steps' header, then one row per step.
// - Stepping marks (bit mark 26) sit only on the selected objects that serve
//   as givens and on what the steps made, and leave with the stepping.
#pragma once

#include <cstdint>

struct DocContainer;
struct MarkupNode;
struct Sketch;
struct SketchObject;

// Step states.
enum : int32_t {
  kScriptToolInUse = 0,  // the viewed tool is applied with the mouse
  kScriptStepping = 1,
  kScriptReady = 2,
  kScriptStepStateCount = 3,
};

// Row kinds: the template item of string group 13 that draws the row.
enum : int32_t {
  kScriptRowSeparator = -1,
  kScriptRowAssumptions = 107,  // header of auto-matched givens
  kScriptRowGivens = 108,       // header of the other givens
  kScriptRowStepsHeader = 109,
  kScriptRowGiven = 110,
  kScriptRowSelectedGiven = 111,  // an auto-matched coordinate system
  kScriptRowStep = 129,
};

// Separators and highlights of a row.
enum : int32_t {
  kScriptTextRow = 0,
  kScriptDotted = 1,
  kScriptSolid = 2,
  kScriptSeparatorCount = 3,
};
enum : int32_t {
  kScriptNoHighlight = 0,
  kScriptFramed = 1,
  kScriptTinted = 2,
  kScriptHighlightCount = 3,
};

// Texts of the view.
constexpr int32_t kScriptCommentSize = 499;
constexpr int32_t kScriptMessageSize = 256;

// ------------------------------------------------------------ tool shown

void Script_ShowTool(Sketch* tool, DocContainer* owner);
// Forgets the tool without any other work when it is the one shown (its
// list frees or removes it); a sketch being freed that stepping builds in
// ends the stepping first.
void Script_ForgetTool(Sketch* tool);
Sketch* Script_GetViewedTool(DocContainer** owner);
int32_t Script_StepState();
// The view's title for the tool when it is shown: `name`, else the tool
// sketch's own name, else the view's plain title.
void Script_SetViewTitle(Sketch* tool, const char* name);
void Script_DefaultComment(char* buffer);  // kScriptCommentSize bytes
// Takes the view's comment into the tool when it is the one shown; the
// default comment counts as none.
void Script_StoreEditedComment(Sketch* tool);
// The viewed tool changed: its document is marked modified, or for a tool
// of the tool folder the user is told once that it will not be saved.
void Script_SaveToolDocument();
// An object of the viewed tool was edited: the rows are counted and filled
// again (with save, the document is marked modified).
void Script_RefreshViewAfterEdit(SketchObject* object, int32_t save);
// Rows: header rows and all rows.
int32_t Script_HeaderRows();
int32_t Script_RowCount();

// ------------------------------------------------------------ rows (from 1)

// Everything about a row; tree (when not null) receives a new markup tree
// of a text row, built with the viewed tool current (the caller destroys
// it).
void Script_DescribeRow(int32_t row, int32_t* kind, int32_t* given, int32_t* separator,
                        SketchObject** object, MarkupNode** tree, int32_t* highlight);
// The row's object or null; draggable for a given row while the tool has
// more than one given and is not in use with the mouse.
SketchObject* Script_GetRowInfo(int32_t row, int32_t* draggable);
// The row's tree (null for separators), its separator and highlight.
MarkupNode* Script_GetRowDisplay(int32_t row, int32_t* separator, int32_t* highlight);
// The row of an object of the viewed tool, 0 when it has none.
int32_t Script_RowOfObject(SketchObject* object);
// What the row menu of the object offers.
void Script_RowMenuInfo(SketchObject* object, int32_t* colour, int32_t* lineWeight, int32_t* trace,
                        int32_t* properties);
void Script_ShowObjectProperties(SketchObject* object);
// Moves the given one place toward the target given: 1 when it moved; rows
// receives the new row count.
int32_t Script_MoveGiven(SketchObject* object, SketchObject* target, int32_t* rows);

// ------------------------------------------------------------ status

// Whether the step buttons show, and otherwise what to select or click
// (kScriptMessageSize bytes, empty when there is nothing to say).
void Script_DescribeStepState(int32_t* show, char* message);
// Recounts how many givens the active sketch's selection accounts for.
void Script_MatchSelectionToGivens();
// The tool in use waits for given `given` (-1: it ended).
void Script_HighlightGiven(Sketch* tool, int32_t given, int32_t clickable);

// ------------------------------------------------------------ stepping

// Apply next step (0) and Apply all steps (1).
void Script_StepCommand(int32_t all);
void Script_StopStepping();
void Script_EndStepping(int32_t hideDimmed, int32_t selectResults, int32_t rederive);
// The object made for the tool object is highlighted while stepping; 1
// when something is highlighted.
int32_t Script_HighlightStepObject(SketchObject* toolObject);
// An event of the mark table on an object with the stepping mark: nonzero
// when the mark is to leave the object.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event);
// Before a deletion: 1 to go on, 0 to cancel.
int32_t Script_ConfirmDeleteWhileStepping();

// Back to no tool shown, without calling the host (engine start, tests).
void Script_ResetView();
