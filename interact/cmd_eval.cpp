// The state evaluators other than the rule interpreter, the command table
// that names every evaluator and executor, and the clipboard state behind
// the Paste row.
#include <cstring>

#include "engine/base/prefs.h"
#include "engine/commands/coord_define.h"
#include "engine/commands/derivative_command.h"
#include "engine/commands/grid_form.h"
#include "engine/commands/iter_command.h"
#include "engine/commands/locus_commands.h"
#include "engine/commands/merge.h"
#include "engine/commands/param_color_command.h"
#include "engine/commands/plot_points.h"
#include "engine/commands/split.h"
#include "engine/commands/table_commands.h"
#include "engine/commands/text_merge.h"
#include "engine/commands/xform_command.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/model/interact_hooks.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/undo.h"
#include "interact/anim.h"
#include "interact/buttons.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/doc_options.h"
#include "interact/edit_commands.h"
#include "interact/func_commands.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/mouse.h"
#include "interact/pref_sheet.h"
#include "interact/script_view.h"
#include "interact/stand_in_executors.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "platform/gdi/font_table.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/services.h"
#include "platform/status_hint.h"

namespace {

// Clipboard flags: what the shell last reported.
enum : int32_t {
  // The values index g_clipboard and the arrays passed to EditCmd_GetClipboardState and
  // EditCmd_SetClipboardState, so renumbering them changes what callers have to pass.
  kClipConstruction = 0,
  kClipText = 1,
  kClipFormattedText = 2,
  kClipPicture = 3,
  kClipFlagCount = 4,
};
// Each entry is 0 or 1, because EditCmd_SetClipboardState normalises what it stores.
// CmdState_EvalPaste reads these flags and does not query the clipboard itself.
int32_t g_clipboard[kClipFlagCount] = {};

constexpr int32_t kPasteGroup = 5;

bool HasSketch() {
  return g_CurrentSketch != nullptr;
}

// Fills the four outputs of an evaluator, narrowing all but the argument to 16 bits. The constant
// 1 lets a row that is always enabled return this call directly; the others ignore it and return
// their own condition, so a disabled row still gets its label.
int32_t Set(int16_t* label, int16_t* variant, int16_t* executor, int32_t* execArgument, int32_t l,
            int32_t v, int32_t e, int32_t a) {
  *label = static_cast<int16_t>(l);
  *variant = static_cast<int16_t>(v);
  *executor = static_cast<int16_t>(e);
  *execArgument = a;
  return 1;
}

// ---- the evaluators

int32_t EvalFixed(int32_t item, uint16_t argument, int16_t* label, int16_t* variant,
                  int16_t* executor, int32_t* execArgument) {
  // The descriptor argument packs the label in its high byte and the executor in its low byte:
  // 0x2D07 gives label 45 and executor 7. Both are therefore limited to 0..255. The executor
  // receives the command row as its argument.
  return Set(label, variant, executor, execArgument, argument >> 8, kVariantPlain, argument & 0xFF,
             Ui_ItemCommandRow(item));
}

int32_t EvalFixedWithSketch(int32_t item, uint16_t argument, int16_t* label, int16_t* variant,
                            int16_t* executor, int32_t* execArgument) {
  // Called for its outputs only; its result of 1 is dropped in favour of the sketch test.
  EvalFixed(item, argument, label, variant, executor, execArgument);
  return HasSketch() ? 1 : 0;
}

// Without a current sketch the executor and its argument are not assigned here, and the Shift
// branch still ORs into the argument. The caller has to initialise both before the call.
int32_t EvalUndoRedo(int32_t, uint16_t argument, int16_t* label, int16_t* variant,
                     int16_t* executor, int32_t* execArgument) {
  const bool redo = (argument & 1) != 0;
  // Labels 50 and 52 are the plain undo and redo texts. The next number up, 51 or 53, is used with
  // kVariantUndo when there is a group to undo or redo.
  const int32_t plain = redo ? 52 : 50;
  *variant = kVariantUndo;
  *label = static_cast<int16_t>(plain);
  Sketch* sketch = g_CurrentSketch;
  int32_t enabled = 0;
  if (sketch) {
    *executor = kExecUndoRedo;
    *execArgument = argument;
    if (sketch->captionEditor) {
      *variant = kVariantPlain;
      // While a caption is being edited, the text editor's own history decides. The early return
      // also bypasses the Shift handling below, so the row keeps its plain label and never gets
      // kUndoAllGroups here.
      return TextEd_CanUndo(sketch->captionEditor, redo ? 1 : 0) ? 1 : 0;
    }
    // The two directions look at different ends of the sketch's history: redo needs a next group
    // to redo, undo a newest group already done.
    if (redo ? sketch->undoNextRedo != nullptr : sketch->undoNewestDone != nullptr) {
      enabled = 1;
      *label = static_cast<int16_t>(redo ? 53 : 51);
    }
  }
  // Shift changes the wording and adds the all-groups flag, but not the enabled state found above.
  // With Shift down and nothing to undo, the row shows label 148 and stays disabled.
  if (CmdState_IsShiftDown()) {
    *variant = kVariantPlain;
    *label = static_cast<int16_t>(redo ? 149 : 148);
    *execArgument |= kUndoAllGroups;
  } else if (!enabled) {
    *label = static_cast<int16_t>(plain);
    *variant = kVariantPlain;
  }
  return enabled;
}

// Tests run from the most specific selection to the most general and the first match wins, so
// their order matters. What none of them claims is left to Merge_EvaluateCommand.
int32_t EvalMergeSplit(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                       int32_t* execArgument) {
  // Presets label 54 with executor 0, so the early return for a missing sketch or empty selection
  // leaves defined outputs.
  Set(label, variant, executor, execArgument, 54, kVariantPlain, 0, 0);
  const SelectionStats& s = g_SelectionStats;
  const int32_t count = s.flags[kFlagCount];
  if (!HasSketch() || !g_CurrentSketch->selection) return 0;
  // The total of 2 makes the match exact: one object counted under 17, one under 4 and nothing
  // else. Argument 1 tells this use of kExecMergeText from the Shift-free one below, which passes
  // 0.
  if (CmdState_IsShiftDown() && s.counts[17] == 1 && s.counts[4] == 1 && count == 2) {
    return Set(label, variant, executor, execArgument, 61, kVariantPlain, kExecMergeText, 1);
  }
  if (s.counts[56] == 1 && count == 1) {
    return Set(label, variant, executor, execArgument, 59, kVariantPlain, kExecSplitMergedText, 0);
  }
  // Needs at least two selected objects, all of them showing text. A single object counted under
  // 65 rules this merge out and passes the selection on to Merge_EvaluateCommand.
  if (count > 1 && s.counts[19] > 0 && s.flags[kFlagAllShowText] && s.counts[65] == 0) {
    return Set(label, variant, executor, execArgument, 60, kVariantPlain, kExecMergeText, 0);
  }
  // Merge_EvaluateCommand writes through 32-bit pointers while three of the outputs are 16-bit, so
  // it works on locals that Set then narrows.
  int32_t l = 54, v = 0, e = 0, a = 0;
  const int enabled = Merge_EvaluateCommand(&l, &v, &e, &a);
  Set(label, variant, executor, execArgument, l, v, e, a);
  return enabled ? 1 : 0;
}

// Keeps slot 4 of CommandEvaluators occupied. It reports disabled and leaves the outputs
// untouched.
int32_t EvalUnused(int32_t, uint16_t, int16_t*, int16_t*, int16_t*, int32_t*) {
  return 0;
}

int32_t EvalToolbox(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                    int32_t* execArgument) {
  const bool visible = Host_IsToolboxVisible() != 0;
  // Label and argument both describe the next action, not the present state: a visible toolbox
  // gets label 136 and argument 0, which hides it.
  return Set(label, variant, executor, execArgument, visible ? 136 : 135, kVariantPlain,
             kExecShowToolbox, visible ? 0 : 1);
}

int32_t EvalSelectAll(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                      int32_t* execArgument) {
  // Tool type -> the class it selects and the label.
  int32_t objectClass = 1;
  int32_t l = 86;
  // Tool types not listed, 9 among them, keep class 1 and label 86. As an example, tool type 5
  // selects class 22 under label 91.
  switch (Tool_GetType()) {
    case 4:
      objectClass = 4;
      l = 87;
      break;
    case 5:
      objectClass = 22;
      l = 91;
      break;
    case 6:
      objectClass = 14;
      l = 88;
      break;
    case 7:
      objectClass = 13;
      l = 89;
      break;
    case 8:
      objectClass = 12;
      l = 90;
      break;
    case 10:
      objectClass = 17;
      l = 92;
      break;
    default:
      break;
  }
  Set(label, variant, executor, execArgument, l, kVariantPlain, kExecSelectAllOfClass, objectClass);
  return g_ActiveSketch ? 1 : 0;
}

int32_t CurrentForm() {
  SketchObject* system = Coord_CurrentSystem();
  // The result -1 equals no form number from 0 up, so without a coordinate system no form row is
  // checked. The cast relies on Coord_CurrentSystem returning only coordinate system objects.
  return system ? reinterpret_cast<CoordSysObject*>(system)->gridForm : -1;
}

int32_t EvalGraphForm(int32_t item, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                      int32_t* execArgument) {
  // Form and label are computed from the row number, so the form rows must stay consecutive from
  // 60 in step with their labels. Row 61, for instance, gives form 1 and label 111.
  const int32_t row = Ui_ItemCommandRow(item);
  const int32_t form = row - 60;
  Set(label, variant, executor, execArgument, row + 50,
      CurrentForm() == form ? kVariantChecked : kVariantPlain, kExecGridForm, form);
  if (!HasSketch()) return 0;
  SketchObject* system = Coord_CurrentSystem();
  // The || binds tighter than the ?:, so the row is enabled either when there is no coordinate
  // system yet or when Grid_ChangeForm accepts this form for the existing one.
  return !system || Grid_ChangeForm(system, form, 1) ? 1 : 0;
}

int32_t EvalGrid(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                 int32_t* execArgument) {
  SketchObject* system = Coord_CurrentSystem();
  const bool shown = system && system->hiddenState == kHiddenShown;
  const bool shift = CmdState_IsShiftDown() != 0;
  // Shift chooses the pair 102/103 over 100/101, and a shown grid the second of the pair. In the
  // argument, bit 1 is Shift and bit 0 the present state, unlike the toolbox row, which passes the
  // wanted one. Shift with a shown grid gives label 103 and argument 3.
  const int32_t l = shift ? (shown ? 103 : 102) : (shown ? 101 : 100);
  Set(label, variant, executor, execArgument, l, kVariantPlain, kExecShowHideGrid,
      (shift ? 2 : 0) | (shown ? 1 : 0));
  return HasSketch() ? 1 : 0;
}

int32_t EvalShowAllHidden(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                          int32_t* execArgument) {
  Set(label, variant, executor, execArgument, 48, kVariantPlain, kExecShowAllHidden, 0);
  return HasSketch() && g_CurrentSketch->hiddenCount > 0 ? 1 : 0;
}

int32_t EvalEraseTraces(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                        int32_t* execArgument) {
  Set(label, variant, executor, execArgument, 121, kVariantPlain, kExecRedrawViews, 0);
  // A non-empty bounding rectangle stands for traces being on screen; the traces themselves are
  // not examined.
  return HasSketch() && !Geom_RectIsEmpty(&g_CurrentSketch->traceBounds) ? 1 : 0;
}

int32_t EvalSnapPoints(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                       int32_t* execArgument) {
  // The check mark follows the sketch's setting alone, while enabling also needs a coordinate
  // system. The row can therefore be checked and disabled at once.
  const bool on = HasSketch() && g_CurrentSketch->snapPoints != 0;
  Set(label, variant, executor, execArgument, 104, on ? kVariantChecked : kVariantPlain,
      kExecSnapPoints, 0);
  return HasSketch() && Coord_CurrentSystem() ? 1 : 0;
}

int32_t EvalTextPalette(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                        int32_t* execArgument) {
  const bool visible = Host_IsTextPaletteVisible() != 0;
  return Set(label, variant, executor, execArgument, visible ? 187 : 186, kVariantPlain,
             kExecShowTextPalette, visible ? 0 : 1);
}

int32_t EvalSave(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                 int32_t* execArgument) {
  DocContainer* doc = g_CurrentContainer;
  const bool modified = doc && DocFile_IsModified(doc);
  // Label 41 needs both a modified document and an unwritable path. For an unmodified document the
  // && stops early and the host is not asked about the path.
  const int32_t l = modified && !Host_IsDocPathWritable() ? 41 : 42;
  Set(label, variant, executor, execArgument, l, kVariantPlain, kExecFileSave, 0);
  return modified ? 1 : 0;
}

int32_t EvalSaveAs(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                   int32_t* execArgument) {
  // Shares kExecFileSave with EvalSave; the argument tells them apart: 0 from Save, 1 from this
  // row, 2 from this row with Shift.
  const bool shift = CmdState_IsShiftDown() != 0;
  Set(label, variant, executor, execArgument, shift ? 44 : 43, kVariantPlain, kExecFileSave,
      shift ? 2 : 1);
  return g_CurrentContainer ? 1 : 0;
}

int32_t EvalClose(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                  int32_t* execArgument) {
  const bool modified = g_CurrentContainer && DocFile_IsModified(g_CurrentContainer);
  Set(label, variant, executor, execArgument, modified ? 151 : 152, kVariantPlain, kExecCloseWindow,
      0);
  return g_CurrentContainer ? 1 : 0;
}

int32_t EvalPreferences(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                        int32_t* execArgument) {
  // Shift counts only with a document open, so the disabled row always shows label 126 with
  // argument 0.
  const bool advanced = g_CurrentContainer && CmdState_IsShiftDown();
  Set(label, variant, executor, execArgument, advanced ? 127 : 126, kVariantPlain, kExecPreferences,
      advanced ? 1 : 0);
  return g_CurrentContainer ? 1 : 0;
}

// ---- executors that only adapt a service to the executor's form

int32_t RunTransform(int32_t a) {
  // Here and in the adapters below, kCmdArgMask strips the high bits of the stored argument that
  // are not part of the operand.
  return Xform_TransformCommand(a & kCmdArgMask);
}
int32_t RunMarkSelection(int32_t a) {
  return Xform_MarkSelection(a & kCmdArgMask);
}
// New and Open end step-by-step tool application first.
int32_t RunFileOpen(int32_t) {
  Script_StopStepping();
  Win_CmdFileOpen();
  return 1;
}
int32_t RunFileSave(int32_t a) {
  Win_CmdFileSave(a & 3);
  return 1;
}
int32_t RunFileNew(int32_t) {
  Script_StopStepping();
  Win_CmdFileNew();
  return 1;
}
int32_t RunUndoRedo(int32_t a) {
  // Turns the service's result round: 0 from Undo_Command becomes the executor's 1, and any other
  // value 0. The kUndoAllGroups flag set by EvalUndoRedo must lie inside the mask to get through.
  return Undo_Command(a & kCmdArgMask) == 0 ? 1 : 0;
}
int32_t RunSplit(int32_t a) {
  return Merge_RunCommand(kExecutorSplit, a & kCmdArgMask);
}
int32_t RunMerge(int32_t a) {
  return Merge_RunCommand(kExecutorMerge, a & kCmdArgMask);
}
int32_t RunNoOp(int32_t) {
  Win_NoOp();
  return 0;
}
int32_t RunRedrawViews(int32_t) {
  Win_CmdRedrawViews();
  return 1;
}
int32_t RunStopMotions(int32_t a) {
  Motion_Stop(a & kCmdArgMask);
  return 1;
}
int32_t RunCloseWindow(int32_t) {
  Host_CmdCloseWindow();
  return 1;
}
int32_t RunArcInterior(int32_t) {
  Host_CmdArcInterior();
  return 1;
}
int32_t RunPrint(int32_t) {
  Win_CmdPrint();
  return 1;
}
int32_t RunPrintPreview(int32_t) {
  Win_CmdPrintPreview();
  return 1;
}
int32_t RunPrintSetup(int32_t) {
  Win_CmdPrintSetup();
  return 1;
}
int32_t RunNewParameter(int32_t) {
  // Ignores the row's argument and always passes 8. Func_NewOrEdit is also an executor in its own
  // right, in slot 39, where the row supplies the value.
  return Func_NewOrEdit(8);
}
int32_t RunUnused(int32_t) {
  return 0;
}

}  // namespace

int32_t CmdState_EvalPaste(int32_t, uint16_t, int16_t* label, int16_t* variant, int16_t* executor,
                           int32_t* execArgument) {
  // Set first so that each return below leaves a complete row; later branches only replace the
  // label.
  Set(label, variant, executor, execArgument, 170, kVariantPlain, kExecPaste, 0);
  Sketch* front = g_ActiveSketch;
  if (!front) return 0;
  if (front->captionEditor) {
    // An open caption editor accepts text only. A construction or picture on the clipboard does
    // not enable the row then.
    if (!g_clipboard[kClipText] && !g_clipboard[kClipFormattedText]) return 0;
    *label = 189;
    return 1;
  }
  // A construction takes precedence over a picture: with both flags set the row keeps label 170
  // instead of 188. Text alone, with no caption open, leaves the row disabled.
  if (g_clipboard[kClipConstruction]) return 1;
  if (g_clipboard[kClipPicture]) {
    *label = 188;
    return 1;
  }
  return 0;
}

void EditCmd_GetClipboardState(int32_t flags[4]) {
  for (int32_t i = 0; i < kClipFlagCount; ++i) flags[i] = g_clipboard[i];
}

void EditCmd_SetClipboardState(const int32_t flags[4]) {
  bool changed = false;
  for (int32_t i = 0; i < kClipFlagCount; ++i) {
    // Reducing each flag to 0 or 1 before comparing means that a report of 5 after a stored 1 is
    // not a change and causes no menu update.
    const int32_t f = flags[i] ? 1 : 0;
    if (g_clipboard[i] != f) changed = true;
    g_clipboard[i] = f;
  }
  // Invalidates once, after all four flags are stored, so a re-evaluation of the group cannot see
  // a half-updated set.
  if (changed) Ui_InvalidateGroup(kPasteGroup);
}

// Indexed by evaluator number, so the position is the identity. A missing trailing entry would
// still compile and leave a null pointer.
const CmdEvaluatorFn CommandEvaluators[kEvaluatorCount] = {
    EvalFixed,            // 0
    CmdState_EvalRules,   // 1
    EvalUndoRedo,         // 2
    EvalMergeSplit,       // 3
    EvalUnused,           // 4
    EvalToolbox,          // 5
    EvalSelectAll,        // 6
    EvalGraphForm,        // 7
    EvalGrid,             // 8
    EvalShowAllHidden,    // 9
    EvalEraseTraces,      // 10
    EvalSnapPoints,       // 11
    EvalTextPalette,      // 12
    EvalFixedWithSketch,  // 13
    EvalSave,             // 14
    EvalSaveAs,           // 15
    EvalClose,            // 16
    EvalPreferences,      // 17
    CmdState_EvalPaste,   // 18
};

// Indexed by the executor number that evaluators store, including the numbers written as plain
// bytes in the rule programs. Inserting or removing an entry redirects every later number, which
// is why RunUnused holds slot 55.
const CmdExecutorFn CommandExecutors[kExecutorCount] = {
    Cmd_Construct,                 // 0
    Cmd_SegmentsThroughPoints,     // 1
    Cmd_Intersections,             // 2
    Cmd_PointsOnObjects,           // 3
    RunTransform,                  // 4
    RunMarkSelection,              // 5
    Cmd_Exit,                      // 6
    RunFileOpen,                   // 7
    RunFileSave,                   // 8
    Locus_ConstructCommand,        // 9
    Cmd_HideSelection,             // 10
    Cmd_ShowAllHidden,             // 11
    RunFileNew,                    // 12
    RunUndoRedo,                   // 13
    RunSplit,                      // 14
    RunMerge,                      // 15
    Caption_SplitSelected,         // 16
    Cmd_MergeText,                 // 17
    Cmd_Animate,                   // 18
    Cmd_ToggleTrace,               // 19
    Cmd_ChangeSpeed,               // 20
    Cmd_Clear,                     // 21
    RunNoOp,                       // 22
    Cmd_SelectAllOfClass,          // 23
    Cmd_SelectParentsOrChildren,   // 24
    Cmd_CreateActionButton,        // 25
    Coord_DefineCommand,           // 26
    Coord_ShowHideCommand,         // 27
    Grid_ToggleSnap,               // 28
    Coord_PlotPointsCommand,       // 29
    Grid_FormCommand,              // 30
    RunRedrawViews,                // 31
    RunStopMotions,                // 32
    Motion_TogglePause,            // 33
    Cmd_ShowHideLabels,            // 34
    PrefSheet_Run,                 // 35
    PropSheet_RunCommand,          // 36
    Cmd_ShowToolbox,               // 37
    Cmd_SetLineWeight,             // 38
    Func_NewOrEdit,                // 39
    Cmd_Equations,                 // 40
    DocOpts_RunOnPages,            // 41
    Cmd_TextStyleDialog,           // 42
    Cmd_ShowTextPalette,           // 43
    Motion_StopInAllSketches,      // 44
    RunCloseWindow,                // 45
    ParamColor_Command,            // 46
    EditCmd_OtherColor,            // 47
    Motion_ShowControllerCommand,  // 48
    Cmd_PlotFunction,              // 49
    Cmd_Derivative,                // 50
    RunArcInterior,                // 51
    EditCmd_Cut,                   // 52
    EditCmd_Copy,                  // 53
    EditCmd_Paste,                 // 54
    RunUnused,                     // 55
    RunPrint,                      // 56
    RunPrintPreview,               // 57
    RunPrintSetup,                 // 58
    RunNewParameter,               // 59
    Iter_Command,                  // 60
    Table_AddDataCommand,          // 61
    Table_RemoveDataCommand,       // 62
    Table_PlotDataCommand,         // 63
    Cmd_LabelSelection,            // 64
};

void Interact_Reset() {
  Ui_Reset();
  CmdState_Reset();
  Mode_Reset();
  // Written directly, not through EditCmd_SetClipboardState, so clearing the flags does not mark
  // the Paste group dirty.
  for (int32_t& flag : g_clipboard) flag = 0;
  Status_Free();
  Toolbox_Reset();
  Mouse_Reset();
  Tool_ResetType();
  Motion_ResetForTests();
  Locus_ResetCheck();
  Locus_EndDomainDrag();
  ParamColor_ResetOptions();
  Script_ResetView();
  PrefSheet_Reset();
  // Weight 1 is the middle of the range 0..2 that Cmd_SetLineWeight takes.
  Prefs_SetDefaultLineWeight(1);
  for (int32_t& f : g_clipboard) f = 0;
}

namespace {

// Initialised by position, so the order must follow the members of InteractHooks. Two hooks with
// the same signature could be swapped without a compile error.
constexpr InteractHooks kInteractHooks = {Ui_InvalidateGroup,
                                          Motion_CancelModesExcept,
                                          Motion_Tick,
                                          Motion_Stop,
                                          Motion_StopMotionsOf,
                                          Motion_SyncModeWithSketch,
                                          Mouse_HitTest,
                                          Menu_BuildMenuBar,
                                          Menu_ProgramDescription,
                                          Menu_BuiltInDescription,
                                          Locus_ScheduleSelectionCheck,
                                          Script_OnObjectEvent,
                                          Script_SetViewTitle,
                                          Script_ForgetTool};

}  // namespace

void Interact_InstallHooks() {
  // Passes the address of a table with static storage, which stays valid for the whole run even if
  // the lower layer keeps only the pointer.
  InteractHook_Install(&kInteractHooks);
  Button_InstallHooks();
  Coord_InstallMarkHooks();
  Font_SetPrefsReopen(PrefSheet_ReopenLater);
}
