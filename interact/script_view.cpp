/*
 * Presents a custom tool as rows of givens and numbered steps, and plays those steps into a sketch
 * singly or in a run. One shared record, g_view, drives it: showing a tool counts its rows, the
 * active sketch's selection is matched against the givens, and once they are filled a step command
 * builds a mapping and instantiates the tool objects in order. Ending the stepping clears the
 * marks, frees the mapping and matches again. Rows are worked out from the tool on request, so
 * after an edit the givens must be sorted and the rows recounted before the host is told.
 */
#include "interact/script_view.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/edit_commands.h"
#include "interact/mode_bits.h"
#include "interact/prop_sheet.h"
#include "interact/tool_mapping.h"
#include "interact/tools.h"
#include "platform/host.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "text/desc_markup.h"
#include "text/fmt.h"
#include "text/markup.h"

namespace {

constexpr int32_t kGroup = 13;  // the view's texts and row templates
constexpr int32_t kAlerts = 9;  // the stepping questions
constexpr int32_t kStepCaption = 124;
constexpr int32_t kDeleteText = 125;
constexpr int32_t kMissingText = 126;
constexpr int32_t kTitlePlain = 117;
constexpr int32_t kTitleOfTool = 118;
constexpr int32_t kCommentOfDocument = 115;
constexpr int32_t kCommentOfFolder = 116;
constexpr int32_t kFolderAlert = 150;
// Mark index carried by the selected objects taken as givens and by made objects that have a step
// after them. Dimming is undone just for objects that still have this mark.
constexpr int32_t kStepMark = 26;
constexpr uint8_t kDimmed = 0x04;
// From this size on, a full run no longer selects what it makes, and its screen updates grow
// sparser.
constexpr int32_t kManyObjects = 100;
constexpr int32_t kInterruptEsc = 4;
constexpr uint32_t kFinalPacingMs = 300;
constexpr int32_t kFinalPassCap = 64;

struct ScriptViewState {
  Sketch* tool;
  // Null selects the folder wording of the default comment, and an alert instead of marking a
  // document modified.
  DocContainer* owner;
  int32_t stepState;
  // When ready: how many givens the selection fills, -1 when a selected object is left over, or -2
  // to force the next MatchNow to report. While the tool is in use: the index of the framed given.
  int32_t currentGiven;
  int32_t clickable;
  int32_t headerRows;
  int32_t rows;
  int32_t folderWarningShown;
  // Filled only while stepping. Entry i is what toolObjects[i] became in the stepped sketch, so
  // the index is a tool object's givenIndex and not its place in toolGivens.
  ToolMapping mapping;
  // Index in toolObjects of the next step. It starts at the given count, so with 2 givens a value
  // of 4 means two steps are done.
  int32_t stepPosition;
  Sketch* steppingSketch;
  SketchObject* highlighted;
  int32_t missingWarningShown;
};

// The initializer is positional and is repeated in Script_ResetView, so adding or moving a field
// means changing both.
ScriptViewState g_view = {nullptr, nullptr, kScriptReady, -1,      0, 0, 0, 0,
                          {},      0,       nullptr,      nullptr, 0};

bool AutoMatched(int32_t g) {
  return g_view.tool->toolGivens[g].object->label.autoMatched != 0;
}

// Comparing the first and last given is enough because automatically matched givens are kept
// together at the front. One group adds three rows; two groups add a dotted rule and a second
// header as well. With 3 givens, two of them automatic, and 7 tool objects, headerRows is 8 and
// rows is 8 + 7 - 3 = 12.
void CountRows() {
  Sketch* t = g_view.tool;
  if (!t) {
    g_view.headerRows = g_view.rows = 0;
    return;
  }
  const int32_t n = t->toolGivenCount;
  const bool oneGroup = n == 0 || AutoMatched(0) == AutoMatched(n - 1);
  g_view.headerRows = n + (oneGroup ? 3 : 5);
  g_view.rows = g_view.headerRows + t->toolObjectCount - n;
}

int32_t AutoCount() {
  int32_t k = 0;
  while (k < g_view.tool->toolGivenCount && AutoMatched(k)) ++k;
  return k;
}

// What a row holds, without its tree.
struct RowFacts {
  int32_t kind;
  int32_t given;  // -1 when no given row
  int32_t separator;
  int32_t number;  // the number the template shows
  SketchObject* object;
};

// Rows count from 1. For 3 givens, two automatic, and 4 steps: row 1 is the assumptions header, 2
// and 3 givens, 4 the dotted rule, 5 the givens header, 6 the last given, 7 the solid rule, 8 the
// steps header, 9 to 12 the steps. A row out of range, or no tool, gives a solid separator with no
// object. Script_RowOfObject is the inverse and must change together with this.
RowFacts Facts(int32_t r) {
  RowFacts f = {kScriptRowSeparator, -1, kScriptTextRow, 0, nullptr};
  Sketch* t = g_view.tool;
  if (!t || r < 1 || r > g_view.rows) {
    f.separator = kScriptSolid;
    return f;
  }
  const int32_t n = t->toolGivenCount;
  const int32_t h = g_view.headerRows;
  if (r > h) {
    f.kind = kScriptRowStep;
    f.number = r - h;
    // The givens come first in toolObjects, so steps start at index n: row 9 with 8 header rows
    // and 3 givens is toolObjects[3].
    f.object = t->toolObjects[n + r - h - 1];
    return f;
  }
  if (r == 1) {
    f.kind = n > 0 && AutoMatched(0) ? kScriptRowAssumptions : kScriptRowGivens;
    return f;
  }
  if (r == h) {
    f.kind = kScriptRowStepsHeader;
    return f;
  }
  if (r == h - 1) {
    f.separator = kScriptSolid;
    return f;
  }
  const bool twoGroups = h == n + 5;
  const int32_t k = AutoCount();
  if (!twoGroups || (r - 2 < n && r - 2 < k)) {
    f.given = r - 2;
    f.number = r - 1;
  } else if (r == k + 2) {
    f.separator = kScriptDotted;
    return f;
  } else if (r == k + 3) {
    f.kind = kScriptRowGivens;
    return f;
  } else {
    f.given = r - 4;
    // Numbering restarts in the second group: row 6 with k = 2 is given 2 and shows number 1.
    f.number = r - 3 - k;
  }
  f.kind = kScriptRowGiven;
  f.object = t->toolGivens[f.given].object;
  return f;
}

// Needs a tool, since it reads the given count at once. Tinted means done or filled and framed
// means next; a negative currentGiven tints no given because no index lies below it.
int32_t Highlight(const RowFacts& f) {
  const int32_t n = g_view.tool->toolGivenCount;
  if (f.given >= 0) {
    const int32_t g = f.given;
    switch (g_view.stepState) {
      case kScriptReady:
        return g < g_view.currentGiven ? kScriptTinted : kScriptNoHighlight;
      case kScriptToolInUse:
        if (g == g_view.currentGiven) return kScriptFramed;
        return Tool_GetMatchedObject(g_view.tool, g_view.tool->toolGivens[g].object->givenIndex)
                   ? kScriptTinted
                   : kScriptNoHighlight;
      default:
        return kScriptNoHighlight;
    }
  }
  if (f.kind != kScriptRowStep) return kScriptNoHighlight;
  if (g_view.stepState == kScriptReady) {
    return f.number == 1 && g_view.currentGiven == n ? kScriptFramed : kScriptNoHighlight;
  }
  if (g_view.stepState == kScriptStepping) {
    const int32_t applied = g_view.stepPosition - n;
    if (f.number <= applied) return kScriptTinted;
    if (f.number == applied + 1) return kScriptFramed;
  }
  return kScriptNoHighlight;
}

MarkupNode* BuildTree(const RowFacts& f) {
  if (f.separator != kScriptTextRow) return nullptr;
  DocSketchScope scope(g_view.tool);
  if (f.kind == kScriptRowStep) return Markup_BuildDescription(f.number, f.object);
  // The row kind doubles as the string item of its template, so the kScriptRow values used here
  // must stay in step with the string group.
  int32_t item = f.kind;
  if (f.given >= 0 && AutoMatched(f.given) &&
      g_view.tool->toolGivens[f.given].objectClass == kClassCoordSys) {
    item = kScriptRowSelectedGiven;
  }
  char text[kGroupStringSize];
  if (!Win_LoadGroupStringN(kGroup, item, text, kGroupStringSize)) return nullptr;
  // A header names no object; any object of the tool stands as the context.
  SketchObject* context = f.object ? f.object : g_view.tool->toolObjects[0];
  return Markup_BuildFromTemplate(f.number, context, text);
}

void Repaint(SketchObject* object) {
  if (object) Sketch_AddDirtyRect(&object->bounds);
}

// ------------------------------------------------------------ matching

// The selection of the active sketch, oldest first, through the scratch
// links; answers the oldest.
SketchObject* OldestFirst(Sketch* sketch) {
  // The reversed list lives in the objects' scratch fields, so it is good only until other code
  // reuses scratch. Script_EndStepping chains through the same field.
  SketchObject* oldest = nullptr;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    o->scratch = oldest;
    oldest = o;
  }
  return oldest;
}

bool Fits(SketchObject* object, int32_t g) {
  return Obj_ClassIsA(Sketch_GetGivenClass(object), g_view.tool->toolGivens[g].objectClass) != 0;
}

bool PassedOver(int32_t g) {
  return g_view.tool->toolGivens[g].objectClass == kClassCoordSys && AutoMatched(g);
}

// Walks the givens against the selection, oldest first. When `paired` is
// given, paired[g] receives the selected object given g takes, or null for
// a coordinate system passed over. Answers the count of givens walked, or
// -1 when a selected object is left unmatched.
int32_t WalkGivens(Sketch* sketch, SketchObject** paired) {
  // The walk is greedy and does not backtrack. A coordinate system given takes the next object if
  // that fits and is passed over otherwise. Take an ordinary given, an automatic coordinate system
  // and another ordinary given: two fitting objects answer 3, one answers 2, three answer -1.
  // Slots of paired past the stopping point are not written, so the array is complete only when
  // the answer is the given count.
  SketchObject* next = OldestFirst(sketch);
  const int32_t n = g_view.tool->toolGivenCount;
  int32_t g = 0;
  for (; g < n; ++g) {
    if (next && Fits(next, g)) {
      if (paired) paired[g] = next;
      next = next->scratch;
    } else if (PassedOver(g)) {
      if (paired) paired[g] = nullptr;
    } else {
      break;
    }
  }
  return next ? -1 : g;
}

void MatchNow() {
  Sketch* sketch = g_ActiveSketch;
  if (!g_view.tool || g_view.stepState != kScriptReady || !sketch) return;
  const int32_t count = WalkGivens(sketch, nullptr);
  // An unchanged count skips the host calls. A caller that needs them regardless stores -2 first,
  // which WalkGivens cannot answer.
  if (count == g_view.currentGiven) return;
  g_view.currentGiven = count;
  Host_RefreshScriptStatus();
  Host_UpdateScriptSteps(0, 0);
}

// ------------------------------------------------------------ stepping

ToolMatch& Entry(int32_t i) {
  return g_view.mapping.entries[i];
}

// Reads the mapping, so it has to run before Script_FreeMapping.
void ClearStepMarks() {
  for (int32_t i = 0; i < g_view.mapping.objectCount; ++i) {
    SketchObject* o = Entry(i).object;
    if (o && Mark_HasBit(kStepMark, o)) o->colourState &= static_cast<uint8_t>(~kDimmed);
  }
  Mark_ClearIndex(kStepMark);
}

// Applies the step at the step position; false when stepping ended.
bool ApplyStep(int32_t all, int32_t* lastOfRun, int32_t* countdown, int32_t* interval) {
  Sketch* tool = g_view.tool;
  const int32_t n = tool->toolGivenCount;
  const int32_t position = g_view.stepPosition;
  DocSketchScope scope(g_view.steppingSketch);
  Sketch* sketch = g_view.steppingSketch;
  Sel_Clear();
  // Esc does not abandon the step in progress; it is completed and the run stops after it.
  if (all && Host_PollInterrupt(kInterruptEsc)) *lastOfRun = 1;
  // The previous result stayed undimmed while it was the newest. If its tool object is hidden it
  // is dimmed now and hidden when stepping ends, except an existing object that was not shown
  // again. Step objects start at n, so the first step has no predecessor to treat.
  if (position > n) {
    const ToolMatch& before = Entry(position - 1);
    const bool keptShown = (before.flags & kMatchExisting) && !(before.flags & kMatchShownAgain);
    if (before.object && tool->toolObjects[position - 1]->hiddenState != kHiddenShown &&
        !keptShown) {
      before.object->colourState |= kDimmed;
      Repaint(before.object);
    }
  }
  SketchObject* source = tool->toolObjects[position];
  const int32_t hidden = source->hiddenState;
  // The tool object is shown just for the instantiation, so that a hidden intermediate is still
  // seen when it is made. Its hidden state and the sketch's activity are both put back before the
  // error check, so a failure leaves neither changed.
  source->hiddenState = kHiddenShown;
  const int32_t activity = sketch->activity;
  sketch->activity = kSketchActivityToolApply;
  SketchObject* made = nullptr;
  ErrorCode error = Script_InstantiateObject(&g_view.mapping, source, &made);
  sketch->activity = activity;
  source->hiddenState = hidden;
  if (error == kErrNone && made) {
    const auto status =
        static_cast<ObjCreationStatus>(Entry(position).flags & (kMatchExisting | kMatchShownAgain));
    // Without an undo record the step counts as failed: the entry is emptied so that later code
    // does not take the object for a result.
    if (!Obj_RecordCreationUndo(made, 1, status)) {
      Entry(position).object = nullptr;
      made = nullptr;
      error = kErrOutOfMemory;
    }
  }
  // No error but no object is reported as out of memory. The position has not advanced, so ending
  // here settles the earlier steps and leaves out the failed one.
  if (error != kErrNone || !made) {
    if (error == kErrNone) error = kErrOutOfMemory;
    Host_UpdateScriptSteps(0, g_view.headerRows - n + position + 1);
    Sketch_RedrawNow(1);
    Alert_Show(error, 0);
    Script_EndStepping(1, 1, 1);
    return false;
  }
  if (!(Entry(position).flags & kMatchExisting) && made->kind != kKindIterRule) {
    ShortRect area = made->bounds;
    // The area starts as the old bounds and is handed to the recompute; marking both it and the
    // new bounds dirty covers the object where it was and where it is.
    Obj_Recompute(made, &area, 0);
    Sketch_AddDirtyRect(&area);
    Repaint(made);
  }
  if (made->exists) {
    if (!all || tool->toolObjectCount < kManyObjects) Sel_Add(made);
  } else if (!all && !g_view.missingWarningShown && made->kind != kKindIterRule) {
    g_view.missingWarningShown = 1;
    Sketch_RedrawNow(1);
    char text[kGroupStringSize * 2];
    Win_LoadGroupStringN(kAlerts, kMissingText, text, sizeof text);
    Host_AskWithGroupCaption(kAlerts, kStepCaption, text, kHostButtonOk, 0);
  }
  g_view.stepPosition = position + 1;
  if (g_view.stepPosition < tool->toolObjectCount) {
    Mark_Set(kStepMark, made, 0);
    bool refresh = true;
    if (all) {
      // Below 100 each step of a run refreshes. After that the gap grows by one at each refresh:
      // in an unbroken run the screen is updated at positions 100, 102, 105 and 109.
      refresh = --*countdown <= 0;
      if (refresh) {
        if (g_view.stepPosition >= kManyObjects) ++*interval;
        *countdown = g_view.stepPosition < kManyObjects ? 1 : *interval;
      }
    }
    if (refresh) {
      // The row of the next step. With 5 header rows, 2 givens and position 4 it is 5 - 2 + 4 + 1
      // = 8, the third step.
      Host_UpdateScriptSteps(0, g_view.headerRows - n + g_view.stepPosition + 1);
      Sketch_RunIdleStep();
      Sketch_RedrawNow(1);
    }
    return true;
  }
  // The last step: the made objects settle on screen before the results
  // are selected.
  Deadline until = 0;
  Win_SetDeadline(&until, kFinalPacingMs);
  // Settling ends when no idle work is left, the deadline passes or 64 passes are done, so a
  // sketch that keeps asking for idle work cannot hold up the end.
  for (int32_t pass = 0; pass < kFinalPassCap && !Win_DeadlinePassed(until); ++pass) {
    const int32_t more = Sketch_RunIdleStep();
    Sketch_RedrawNow(1);
    if (!more) break;
  }
  Script_EndStepping(1, 1, 1);
  return false;
}

// Returns false with the state still ready unless the selection fills the givens exactly, memory
// is sufficient and the mapping can be set up. stepState changes last, so a failure part way can
// undo its marks and mapping here without Script_EndStepping.
bool StartStepping() {
  Sketch* sketch = g_ActiveSketch;
  g_view.currentGiven = -2;  // matched again whatever it was
  MatchNow();
  g_view.steppingSketch = sketch;
  Sketch* tool = g_view.tool;
  const int32_t n = tool->toolGivenCount;
  if (!sketch || g_view.currentGiven != n || Mem_IsLow()) return false;
  // At least one slot is requested, so a tool without givens does not ask for zero bytes.
  auto* paired = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * (n ? n : 1), 0));
  if (!paired) return false;
  if (!Script_InitMapping(&g_view.mapping, tool, 0)) {
    Mem_Free(paired);
    return false;
  }
  DocSketchScope scope(sketch);
  WalkGivens(sketch, paired);
  bool ok = true;
  for (int32_t g = 0; g < n && ok; ++g) {
    SketchObject* object = paired[g];
    if (object) {
      Mark_Set(kStepMark, object, 0);
    } else {
      int32_t created = 0;
      // A null slot is a coordinate system that was passed over; one is obtained for the sketch
      // here and, unlike the selected givens, gets no step mark.
      object = Mark_GetCoordSystem(0, 1, &created, 0, 0);
      ok = object != nullptr;
    }
    if (ok)
      Entry(tool->toolGivens[g].object->givenIndex) = {object, kMatchExisting, kMatchChainEnd};
  }
  Mem_Free(paired);
  if (!ok) {
    Mark_ClearIndex(kStepMark);
    Script_FreeMapping(&g_view.mapping);
    Sel_Clear();
    g_view.steppingSketch = nullptr;
    return false;
  }
  g_view.stepState = kScriptStepping;
  g_view.stepPosition = n;
  g_view.missingWarningShown = 0;
  return true;
}

}  // namespace

// ------------------------------------------------------------ tool shown

void Script_ResetView() {
  // The mapping is held only while stepping, and the assignment below would lose it without this.
  // Marks and dimming are not cleared here; that is the work of Script_EndStepping.
  if (g_view.stepState == kScriptStepping) Script_FreeMapping(&g_view.mapping);
  g_view = {nullptr, nullptr, kScriptReady, -1, 0, 0, 0, 0, {}, 0, nullptr, nullptr, 0};
}

Sketch* Script_GetViewedTool(DocContainer** owner) {
  if (owner) *owner = g_view.tool ? g_view.owner : nullptr;
  return g_view.tool;
}

int32_t Script_StepState() {
  return g_view.stepState;
}

int32_t Script_HeaderRows() {
  return g_view.headerRows;
}

int32_t Script_RowCount() {
  return g_view.rows;
}

// The buffer must hold kScriptCommentSize bytes. The wording depends on the owner in the view, not
// on an argument.
void Script_DefaultComment(char* buffer) {
  Win_LoadGroupStringN(kGroup, g_view.owner ? kCommentOfDocument : kCommentOfFolder, buffer,
                       kScriptCommentSize);
}

// Ignored unless the tool is the one shown. A null name falls back to the tool's own, and an empty
// one gives the plain title.
void Script_SetViewTitle(Sketch* tool, const char* name) {
  if (!tool || tool != g_view.tool) return;
  const char* shown = name ? name : tool->name;
  char text[kScriptMessageSize];
  if (!shown || !*shown) {
    Win_LoadGroupStringN(kGroup, kTitlePlain, text, sizeof text);
  } else {
    char pattern[kGroupStringSize];
    Win_LoadGroupStringN(kGroup, kTitleOfTool, pattern, sizeof pattern);
    const TemplateArg arg = {kArgText, {.text = shown}, 0};
    Fmt_ExpandTemplate(pattern, text, &arg, 1, sizeof text);
  }
  Host_SetScriptViewTitle(text);
}

void Script_StoreEditedComment(Sketch* tool) {
  if (!tool || tool != g_view.tool) return;
  char* text = Host_GetScriptComment();
  char fallback[kScriptCommentSize];
  Script_DefaultComment(fallback);
  // Text equal to the default is stored as null, so an untouched default does not become the
  // tool's comment. Otherwise the tool takes ownership of the host's text and its former comment
  // is freed.
  if (text && std::strcmp(text, fallback) == 0) {
    Mem_Free(text);
    text = nullptr;
  }
  Mem_Free(tool->toolComment);
  tool->toolComment = text;
}

void Script_ShowTool(Sketch* tool, DocContainer* owner) {
  if (tool && tool == g_view.tool) {
    if (g_view.stepState == kScriptStepping && g_view.steppingSketch != g_ActiveSketch) {
      Script_StopStepping();
    }
    return;
  }
  // Both calls work on the old tool and must come before tool and owner change: the default text
  // compared against depends on the old owner, and ending the stepping needs the old tool's
  // objects.
  Script_StoreEditedComment(g_view.tool);
  Script_StopStepping();
  g_view.tool = tool;
  g_view.owner = tool ? owner : nullptr;
  g_view.folderWarningShown = 0;
  g_view.highlighted = nullptr;
  CountRows();
  const char* comment = nullptr;
  char* copy = nullptr;
  if (tool) {
    comment = tool->toolComment;
    if (!comment) {
      copy = static_cast<char*>(Mem_Alloc(kScriptCommentSize, 0));
      if (copy) Script_DefaultComment(copy);
      comment = copy;
    }
    g_view.stepState = kScriptReady;
    g_view.currentGiven = -1;
    Script_SetViewTitle(tool, nullptr);
  } else {
    char text[kScriptMessageSize];
    Win_LoadGroupStringN(kGroup, kTitlePlain, text, sizeof text);
    Host_SetScriptViewTitle(text);
  }
  Host_SetScriptViewContent(g_view.rows, comment);
  // Frees just the default text made here; comment may instead point at the tool's own string,
  // which stays.
  Mem_Free(copy);
  if (tool) {
    Script_MatchSelectionToGivens();
    Host_RefreshScriptStatus();
  }
}

// The sketch may matter in two roles, as the one being stepped into or as the viewed tool, so both
// are tested. Nothing is hidden or selected, and the edited comment is not stored.
void Script_ForgetTool(Sketch* tool) {
  if (!tool) return;
  if (g_view.stepState == kScriptStepping && g_view.steppingSketch == tool) {
    Script_EndStepping(0, 0, 0);
  }
  if (tool != g_view.tool) return;
  Script_ResetView();
  Host_SetScriptViewContent(0, nullptr);
}

void Script_SaveToolDocument() {
  if (!g_view.tool) return;
  if (g_view.owner) {
    DocFile_SetModified(g_view.owner, 1);
  } else if (!g_view.folderWarningShown) {
    g_view.folderWarningShown = 1;
    Alert_Show(kFolderAlert, 0);
  }
}

void Script_RefreshViewAfterEdit(SketchObject* object, int32_t save) {
  if (!g_view.tool || g_CurrentSketch != g_view.tool || !object || object->givenIndex == -1) {
    return;
  }
  if (save) Script_SaveToolDocument();
  // Sorting must come before the count, because CountRows looks at just the first and last given
  // to find the groups.
  Script_SortGivens(g_view.tool);
  CountRows();
  Host_UpdateScriptSteps(g_view.rows, 0);
}

// ------------------------------------------------------------ rows

void Script_DescribeRow(int32_t row, int32_t* kind, int32_t* given, int32_t* separator,
                        SketchObject** object, MarkupNode** tree, int32_t* highlight) {
  const RowFacts f = Facts(row);
  if (kind) *kind = f.separator != kScriptTextRow ? kScriptRowSeparator : f.kind;
  if (given) *given = f.given;
  if (separator) *separator = f.separator;
  if (object) *object = f.object;
  // Without a tool these two are skipped, since both helpers read through it.
  if (highlight) *highlight = g_view.tool ? Highlight(f) : kScriptNoHighlight;
  if (tree) *tree = g_view.tool ? BuildTree(f) : nullptr;
}

SketchObject* Script_GetRowInfo(int32_t row, int32_t* draggable) {
  const RowFacts f = Facts(row);
  if (draggable) {
    *draggable =
        f.given >= 0 && g_view.tool->toolGivenCount > 1 && g_view.stepState != kScriptToolInUse;
  }
  return f.object;
}

MarkupNode* Script_GetRowDisplay(int32_t row, int32_t* separator, int32_t* highlight) {
  MarkupNode* tree = nullptr;
  Script_DescribeRow(row, nullptr, nullptr, separator, nullptr, &tree, highlight);
  return tree;
}

// Answers 0 for an object without a row. A given in the second group sits two rows lower, past the
// dotted rule and second header: with flags 1, 1, 0 the given at index 2 is on row 6.
int32_t Script_RowOfObject(SketchObject* object) {
  Sketch* t = g_view.tool;
  if (!t || !object) return 0;
  const int32_t n = t->toolGivenCount;
  for (int32_t i = n; i < t->toolObjectCount; ++i) {
    if (t->toolObjects[i] == object) return g_view.headerRows + i - n + 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    if (t->toolGivens[i].object != object) continue;
    return AutoMatched(i) == AutoMatched(0) ? i + 2 : i + 4;
  }
  return 0;
}

void Script_RowMenuInfo(SketchObject* object, int32_t* colour, int32_t* lineWeight, int32_t* trace,
                        int32_t* properties) {
  *properties = 1;
  *colour = *lineWeight = *trace = 0;
  Sketch* t = g_view.tool;
  if (!t || !object) return;
  // A given offers its properties and nothing else, so the other three stay 0.
  for (int32_t i = 0; i < t->toolGivenCount; ++i) {
    if (t->toolGivens[i].object == object) return;
  }
  *colour = object->type != kTypeParametricColour;
  *lineWeight = ObjectKindTable[object->kind].stroked != 0;
  *trace = ObjectKindTable[object->kind].traceable != 0;
}

void Script_ShowObjectProperties(SketchObject* object) {
  if (!g_view.tool || !object) return;
  if (Mode_Bits() & kModeToolInUse) Motion_CancelMode(kModeToolInUse);
  DocSketchScope scope(g_view.tool);
  PropSheet_Run(object, 0);
}

// Moves the given one place towards the target, not onto it, so a long drag takes several calls.
// Answers 1 when something changed; rows, when given, receives the row count either way.
int32_t Script_MoveGiven(SketchObject* object, SketchObject* target, int32_t* rows) {
  Sketch* t = g_view.tool;
  if (rows) *rows = g_view.rows;
  if (!t || object == target) return 0;
  int32_t i = -1, j = -1;
  for (int32_t k = 0; k < t->toolGivenCount; ++k) {
    if (t->toolGivens[k].object == object) i = k;
    if (t->toolGivens[k].object == target) j = k;
  }
  if (i < 0 || j < 0) return 0;
  if (Mode_Bits() & kModeToolInUse) Motion_CancelMode(kModeToolInUse);
  const int32_t neighbour = i < j ? i + 1 : i - 1;
  SketchToolGiven& a = t->toolGivens[i];
  SketchToolGiven& b = t->toolGivens[neighbour];
  // Inside a group the two givens swap. At the boundary the given stays at its index and takes the
  // neighbour's flag: flags 1, 1, 0 with index 1 moved down become 1, 0, 0, so the groups stay
  // contiguous but the rows may need recounting.
  if (a.object->label.autoMatched == b.object->label.autoMatched) {
    const SketchToolGiven swap = a;
    a = b;
    b = swap;
  } else {
    a.object->label.autoMatched = b.object->label.autoMatched;
    CountRows();
  }
  Host_UpdateScriptSteps(g_view.rows, 0);
  if (g_view.stepState == kScriptReady) {
    // A new order can pair the givens differently with the same count, so the comparison in
    // MatchNow is forced to fail.
    g_view.currentGiven = -2;
    MatchNow();
  }
  if (rows) *rows = g_view.rows;
  return 1;
}

// ------------------------------------------------------------ status

void Script_DescribeStepState(int32_t* show, char* message) {
  *show = 0;
  message[0] = '\0';
  Sketch* t = g_view.tool;
  if (!g_ActiveSketch || !t) return;
  const int32_t n = t->toolGivenCount;
  if (g_view.stepState == kScriptStepping) {
    *show = 1;
    return;
  }
  // With the givens filled there is no message, and show is set only if the tool has a step beyond
  // its givens.
  if (g_view.stepState == kScriptReady && g_view.currentGiven == n) {
    *show = n < t->toolObjectCount;
    return;
  }
  int32_t item = 0;
  int32_t g = g_view.currentGiven;
  if (g_view.stepState == kScriptReady) {
    // A negative count means the selection does not fit, and the message then speaks of the first
    // given. Zero has its own text for nothing filled yet.
    if (g < 0) {
      item = 122;
      g = 0;
    } else {
      item = g == 0 ? 121 : 123;
    }
  } else {
    item = g_view.clickable ? 120 : 119;
  }
  if (g < 0 || g >= n) return;
  char pattern[kScriptMessageSize];
  if (!Win_LoadGroupStringN(kGroup, item, pattern, sizeof pattern)) return;
  SketchObject* given = t->toolGivens[g].object;
  const TemplateArg args[3] = {
      {kArgTypeName, {.number = t->toolGivens[g].objectClass}, 0},
      {kArgGroupItem, {.number = kGroup}, AutoMatched(g) ? 125 : 124},
      {kArgLabel, {.object = given}, 0},
  };
  DocSketchScope scope(t);
  Fmt_ExpandTemplate(pattern, message, args, 3, kScriptMessageSize);
}

void Script_MatchSelectionToGivens() {
  if (!g_view.tool) return;
  if (g_view.stepState == kScriptStepping && g_view.steppingSketch != g_ActiveSketch) {
    Script_StopStepping();
  }
  MatchNow();
}

void Script_HighlightGiven(Sketch* tool, int32_t given, int32_t clickable) {
  if (!tool || tool != g_view.tool) return;
  Script_StopStepping();
  int32_t row = 1;
  // A negative index ends the tool-in-use state and matches the selection afresh. An index at or
  // past the given count keeps that state but scrolls to row 1.
  if (given < 0) {
    g_view.stepState = kScriptReady;
    g_view.currentGiven = -2;
    MatchNow();
  } else {
    g_view.stepState = kScriptToolInUse;
    g_view.currentGiven = given;
    g_view.clickable = clickable;
    row = given < tool->toolGivenCount ? Script_RowOfObject(tool->toolGivens[given].object) : 1;
  }
  Host_RefreshScriptStatus();
  Host_UpdateScriptSteps(0, row);
}

// ------------------------------------------------------------ stepping

void Script_StepCommand(int32_t all) {
  if (!g_view.tool) return;
  if (g_view.stepState == kScriptReady) {
    if (!StartStepping()) return;
    Host_RefreshScriptStatus();
  } else if (g_view.stepState != kScriptStepping) {
    return;
  }
  int32_t lastOfRun = 0;
  int32_t countdown = 1;
  int32_t interval = 1;
  while (g_view.stepState == kScriptStepping) {
    if (!ApplyStep(all, &lastOfRun, &countdown, &interval)) break;
    if (!all || lastOfRun) break;
  }
  if (g_view.stepState == kScriptStepping) Host_UpdateScriptSteps(0, 0);
  Host_RefreshScriptStatus();
}

void Script_StopStepping() {
  if (g_view.tool && g_view.stepState == kScriptStepping) Script_EndStepping(0, 0, 0);
}

void Script_EndStepping(int32_t hideDimmed, int32_t selectResults, int32_t rederive) {
  (void)rederive;  // the mapping keeps no list of derived functions to redo
  if (g_view.stepState != kScriptStepping) return;
  Sketch* tool = g_view.tool;
  const int32_t n = tool->toolGivenCount;
  DocSketchScope scope(g_view.steppingSketch);
  // Has to come first: it needs the stepping state, the sketch and the mapping that are torn down
  // below.
  Script_HighlightStepObject(nullptr);
  if (selectResults) Sel_Clear();
  if (hideDimmed) {
    SketchObject* chain = nullptr;
    int32_t count = 0;
    for (int32_t i = n; i < g_view.stepPosition; ++i) {
      SketchObject* o = Entry(i).object;
      // The step mark is required as well as the dimming, so an object dimmed for another reason
      // is left alone.
      if (!o || !(o->colourState & kDimmed) || !Mark_HasBit(kStepMark, o)) continue;
      o->scratch = chain;
      chain = o;
      ++count;
    }
    if (count) {
      for (SketchObject* o = chain; o; o = o->scratch) {
        o->colourState &= static_cast<uint8_t>(~kDimmed);
        Sel_Remove(o);
        Repaint(o);
      }
      EditCmd_FlashObjects(chain, 0, 0);  // faded out
      const UndoHeader header = {kUndoLabelHide, kUndoFormFromSelection, 0, nullptr};
      Undo_RecordObjectChain(&header, chain, 1);
    }
  }
  if (selectResults) {
    // Covers applied steps only. A result is selected if it exists, is shown and selectable, and
    // its tool object is not a hidden intermediate.
    for (int32_t i = g_view.stepPosition - 1; i >= n; --i) {
      SketchObject* o = Entry(i).object;
      if (o && o->exists && o->hiddenState == kHiddenShown && o->selectable &&
          tool->toolObjects[i]->hiddenState == kHiddenShown && !Sel_IsSelected(o)) {
        Sel_Add(o);
      }
    }
  }
  ClearStepMarks();
  Script_FreeMapping(&g_view.mapping);
  g_view.stepState = kScriptReady;
  Host_UpdateScriptSteps(0, 1);
  g_view.stepPosition = 0;
  Sketch* stepped = g_view.steppingSketch;
  g_view.steppingSketch = nullptr;
  // Matching reads the active sketch's selection, so it is redone only when that is the sketch
  // just stepped. It reuses scratch, which is why the hide chain must be finished by now.
  if (stepped == g_ActiveSketch) {
    g_view.currentGiven = -2;
    MatchNow();
  }
  Host_RefreshScriptStatus();
}

// Takes an object of the tool and highlights its counterpart in the stepped sketch, dropping the
// former highlight first. Answers 0 when the step has no counterpart yet, and null just clears.
// Outside stepping the old pointer is forgotten without being touched.
int32_t Script_HighlightStepObject(SketchObject* toolObject) {
  if (SketchObject* old = g_view.highlighted) {
    g_view.highlighted = nullptr;
    if (g_view.stepState == kScriptStepping) {
      DocSketchScope scope(g_view.steppingSketch);
      old->colourState &= static_cast<uint8_t>(~kColourStateHighlighted);
      Repaint(old);
    }
  }
  if (g_view.stepState != kScriptStepping || !toolObject) return 0;
  const int32_t i = toolObject->givenIndex;
  if (i < 0 || i >= g_view.mapping.objectCount || !Entry(i).object) return 0;
  DocSketchScope scope(g_view.steppingSketch);
  g_view.highlighted = Entry(i).object;
  g_view.highlighted->colourState |= kColourStateHighlighted;
  Repaint(g_view.highlighted);
  return 1;
}

// Keeps the position in step with events on made objects. Events 0 and unknown ones answer 1;
// events 1 to 3 answer 0 while stepping.
int32_t Script_OnObjectEvent(SketchObject* object, int32_t event) {
  // Outside stepping the mark is kept as the mark table keeps it for no one.
  if (g_view.stepState != kScriptStepping) return event == 0 ? 1 : 0;
  const int32_t n = g_view.tool->toolGivenCount;
  const int32_t last = g_view.mapping.objectCount;
  switch (event) {
    case 0:
      if (g_view.highlighted == object) g_view.highlighted = nullptr;
      // Entries from the position onward are emptied so that no later step finds this object
      // through the mapping.
      for (int32_t i = g_view.stepPosition; i < last; ++i) {
        if (Entry(i).object == object) Entry(i) = {nullptr, 0, kMatchChainEnd};
      }
      return 1;
    case 1:
      Script_EndStepping(0, 0, 0);
      return 0;
    case 2: {
      // Moves back so that the object's own step is next again. With 2 givens and position 5, an
      // object in entry 4 gives position 4; the first step's object, in entry 2, or one not found
      // ends the stepping.
      int32_t p = g_view.stepPosition - 1;
      while (p > n && Entry(p).object != object) --p;
      if (p <= n) {
        Script_EndStepping(0, 0, 0);
      } else {
        g_view.stepPosition = p;
        Host_UpdateScriptSteps(0, g_view.headerRows - n + p + 1);
        Host_RefreshScriptStatus();
      }
      return 0;
    }
    case 3: {
      // Moves forward past one step and then past entries flagged as existing, stopping at the end
      // of the mapping.
      int32_t p = g_view.stepPosition + 1;
      while (p < last && (Entry(p).flags & kMatchExisting)) ++p;
      g_view.stepPosition = p < last ? p : last;
      Host_UpdateScriptSteps(0, g_view.headerRows - n + g_view.stepPosition + 1);
      Host_RefreshScriptStatus();
      return 0;
    }
    default:
      return 1;
  }
}

// Answers 1 when the deletion may go on, at once when not stepping. Yes ends the stepping without
// selecting the results, which would replace the selection; No keeps stepping and answers 0.
int32_t Script_ConfirmDeleteWhileStepping() {
  if (!g_view.tool || g_view.stepState != kScriptStepping) return 1;
  char text[kGroupStringSize * 2];
  Win_LoadGroupStringN(kAlerts, kDeleteText, text, sizeof text);
  if (!Host_AskWithGroupCaption(kAlerts, kStepCaption, text, kHostButtonYes | kHostButtonNo, 1)) {
    return 0;
  }
  Script_EndStepping(1, 0, 0);
  return 1;
}
