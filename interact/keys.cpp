/*
 * Turns typed characters and key actions into changes of the active sketch, or passes them to the
 * caption editor while one is open. Both handlers enter a DocSketchScope first, since the helpers
 * work on g_CurrentSketch. Deleting, stacking, nudging and toolbox steps then ask SketchMayAct, so
 * that they do not start in the middle of a press or drag. Stacking and nudging run their own
 * loops with idle steps and redraws inside, and return only when the movement is over. Each nudge
 * or stacking is set up under one undo label.
 */
#include "interact/keys.h"

#include <initializer_list>

#include "engine/base/alert.h"
#include "engine/base/engine_requests.h"
#include "engine/base/mem.h"
#include "engine/commands/iter_create.h"
#include "engine/commands/table_commands.h"
#include "engine/doc/sketch.h"
#include "engine/doc/tool_list.h"
#include "engine/graph/depgraph.h"
#include "engine/kinds/locus.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/mouse.h"
#include "interact/param_step.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "interact/ui_items.h"
#include "measure/parameters.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/services.h"
#include "platform/status_hint.h"

namespace {

constexpr int32_t kAlertCannotDrag = 136;
// Command rows the Delete and Backspace keys run.
constexpr int32_t kRowDelete = 30;
constexpr int32_t kRowClear = 100;
// The pause after the first two nudges while the key is held.
constexpr uint32_t kNudgeRepeatDelayMs = 300;
constexpr int32_t kNudgeSlowPasses = 2;
// Iteration adjustments of Iter_AdjustSelected.
constexpr int32_t kIterRandomise = 2;
constexpr int32_t kIterDepth = 0;

TextEditor* Editor() {
  return g_CurrentSketch ? g_CurrentSketch->captionEditor : nullptr;
}

// The sketch may act on a key: no press or drag is being tracked (a tool in
// use between clicks is ended first).
bool SketchMayAct() {
  if (!g_ActiveSketch || !g_ActiveContainer) return false;
  int32_t down = 0;
  // A tool waiting between clicks is cancelled, but one whose button is down is left alone. The
  // state is read again afterwards because the cancel may have changed it; anything but idle
  // refuses the key.
  if (Mouse_GetTrackingState(&down) == kTrackTool && !down) Motion_CancelMode(kModeToolInUse);
  return Mouse_GetTrackingState() == kTrackIdle;
}

// An enabled, registered Delete or Clear item whose guard lets it run.
bool DeleteAllowed() {
  // The item states are read below, so pending updates have to be applied first; otherwise a stale
  // state could decide.
  Ui_FlushUpdates();
  for (int32_t row : {kRowDelete, kRowClear}) {
    int32_t item = -1;
    if (!Ui_FindItemOfCommand(row, &item)) continue;
    int32_t enabled = 0;
    if (!Ui_GetItemState(item, nullptr, nullptr, &enabled, nullptr) || !enabled) continue;
    if (CmdState_CommandGuard(row)) return true;
  }
  return false;
}

// Loci and tables are adjusted one by one in the loop, while parameters and iterations are only
// noted: their functions work on the whole selection. Calling Param_StepSelected inside the loop
// would step three selected parameters three times each instead of once.
int32_t AdjustBySign(bool up) {
  bool applied = false;
  bool parameter = false;
  bool iteration = false;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
    if (Param_IsParameter(o)) {
      parameter = true;
    } else if (o->kind == kKindLocus) {
      Locus_ScaleSampleCount(o, up ? 1 : 0);
      applied = true;
    } else if (o->kind == kKindIterImage || o->type == kTypeIterationTable) {
      iteration = true;
    } else if (o->type == kTypeTable) {
      if (up) {
        Table_AddEntry(o);
      } else if (Table_HasRemovableEntry(o)) {
        Table_RemoveLastEntry(o);
      } else {
        Host_Beep();
      }
      // Set after the beep as well: a table with nothing left to remove still uses the key.
      applied = true;
    }
  }
  if (parameter) {
    Param_StepSelected(up ? 1 : 0);
    applied = true;
  }
  if (iteration && Iter_AdjustSelected(kIterDepth, up ? 1 : -1)) applied = true;
  return applied ? 1 : 0;
}

// Reads the held arrows (their step too) and runs idle steps until the
// motion engine applied the offset (its frame count moved); 1 while an
// arrow is held.
bool RunUntilApplied(int32_t frames, int16_t* dx, int16_t* dy) {
  // The arrows are read before the frame count, so a release ends the wait even when the last
  // offset has not been applied yet; Key_NudgeSelection makes up for that with a final tick. An
  // idle step with nothing left to do also ends the wait.
  do {
    if (!Host_ReadArrowKeys(0, dx, dy)) return false;
    if (g_CurrentSketch->redraw.motion.frameCount != frames) return true;
  } while (Sketch_RunIdleStep());
  return true;
}

// A text that stacking moves: of a text kind, and placed by the user (built
// directly, or of a type whose first parent does not hold it in place).
bool IsStackable(const SketchObject* o) {
  switch (o->kind) {
    case kKindTextBox:
    case kKindMeasurement:
    case kKindButton:
    case kKindCalculation:
      break;
    default:
      return false;
  }
  if (o->type == kTypeFree) return true;
  // The type indexes the construction table on the next line, so a number outside it must be
  // refused first.
  if (o->type < 0 || o->type >= kCTypeCount) return false;
  const int32_t role = ConstructionTypeTable[o->type].dragRoles[kDragModeTranslate][0];
  return role == kDragRoleMeasuredSource || role == kDragRoleNone;
}

// Moves the object's box so that its top-left corner is at (x, y), through
// its kind's mapping.
void MoveBoxTo(SketchObject* o, int32_t x, int32_t y) {
  const KindMapFn map = ObjectKindTable[o->kind].map;
  if (!map) return;
  XformParams params{};
  // The offset is measured from where the box is now, not from the last animation step, so an
  // inexact move is corrected by the next step and does not add up.
  params.dx = x - o->bounds.left;
  params.dy = y - o->bounds.top;
  if (params.dx == 0 && params.dy == 0) return;
  // Invalidated before and after the move, so that both the old and the new place are redrawn.
  Sketch_InvalidateObject(o);
  map(o, o, &params, Xform_Translate);
  Sketch_InvalidateObject(o);
}

// The change group of stacking, holding the old boxes: the moved objects,
// their geometry and the new selection (first one first).
UndoRecord* BeginStackUndo(SketchObject* const* texts, int32_t n) {
  size_t geometry = 0;
  for (int32_t i = 0; i < n; ++i) geometry += Obj_KindDataSize(texts[i]);
  const size_t objects = Undo_ObjectBodySize(static_cast<uint32_t>(n));
  const UndoHeader label{kUndoLabelStackTexts, kUndoFormFromSelection, 0, nullptr};
  uint8_t* cursor = nullptr;
  // The body size has to match what is written below: the object list twice, once for the moves
  // and once for the selection, and the geometry of each text once. The 3 is the number of item
  // headers.
  UndoRecord* group = Undo_BeginRecord(&label, 3, 2 * objects + geometry, &cursor);
  if (!group) return nullptr;
  Undo_PutItemHeader(&cursor, kUndoItemStatesMoves, static_cast<uint32_t>(objects));
  for (int32_t i = 0; i < n; ++i) Undo_PutObject(&cursor, texts[i]);
  Undo_PutItemHeader(&cursor, kUndoItemKindGeometry, static_cast<uint32_t>(geometry));
  for (int32_t i = 0; i < n; ++i) {
    const uint32_t size = Obj_KindDataSize(texts[i]);
    Obj_TransferKindImage(texts[i], cursor, size, kRecModeTransfer, 0);
    cursor += size;
  }
  Undo_PutItemHeader(&cursor, kUndoItemSelect, static_cast<uint32_t>(objects));
  for (int32_t i = 0; i < n; ++i) Undo_PutObject(&cursor, texts[i]);
  return group;
}

// Floor of a + (b - a) * s / n.
int32_t Between(int32_t a, int32_t b, int32_t s, int32_t n) {
  // Plain division rounds towards zero, so negative values take the other branch: from 0 to -5 at
  // step 1 of 10, num is -5 and the result is -((5 + 9) / 10) = -1, not 0. At s = n the result is
  // exactly b. The products are 64-bit so that they cannot overflow.
  const int64_t num = static_cast<int64_t>(a) * (n - s) + static_cast<int64_t>(b) * s;
  return static_cast<int32_t>(num >= 0 ? num / n : -((-num + n - 1) / n));
}

}  // namespace

int32_t Key_StackTexts() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  int32_t n = 0;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) n += IsStackable(o) ? 1 : 0;
  if (n < 2) return 0;
  // Earliest selected first: the selection chain runs newest first.
  const size_t bytes = static_cast<size_t>(n) * (sizeof(SketchObject*) + 4 * sizeof(int32_t));
  auto* texts = static_cast<SketchObject**>(Mem_Alloc(bytes, 0));
  if (!texts) return 0;
  auto* fromX = reinterpret_cast<int32_t*>(texts + n);
  int32_t* fromY = fromX + n;
  int32_t* toX = fromY + n;
  int32_t* toY = toX + n;
  int32_t at = n;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (IsStackable(o)) texts[--at] = o;
  }
  const ShortRect& first = texts[0]->bounds;
  // The gap of the first pair is the measure: the texts count as stacked only if each left edge
  // equals the first one's and each further gap is the same.
  int32_t gap = texts[1]->bounds.top - first.bottom;
  bool stacked = true;
  for (int32_t i = 1; i < n && stacked; ++i) {
    const ShortRect& b = texts[i]->bounds;
    stacked = b.left == first.left && b.top - texts[i - 1]->bounds.bottom == gap;
  }
  int32_t steps = 1;
  // Repeated presses spread a finished stack: a gap of 2 becomes 3 in a single step, and so on up
  // to 200, after which the next press goes back to 2 in ten steps.
  if (!stacked || gap >= kStackGapLimit) {
    gap = kStackFirstGap;
    steps = kStackSteps;
  } else {
    gap += 1;
  }
  for (int32_t i = 0; i < n; ++i) {
    const ShortRect& b = texts[i]->bounds;
    fromX[i] = b.left;
    fromY[i] = b.top;
    toX[i] = first.left;
    // The previous target top plus that text's height plus the gap: a first text from 100 to 120
    // with a gap of 2 puts the second at 122. All targets are worked out before anything moves,
    // because the moves change the bounds read here.
    toY[i] = i == 0 ? first.top : toY[i - 1] + (texts[i - 1]->bounds.bottom - fromY[i - 1]) + gap;
  }
  // Must come before the first move, since the group records the boxes as they are now. If it
  // cannot be made, the sketch is left untouched.
  UndoRecord* group = BeginStackUndo(texts, n);
  if (!group) {
    Mem_Free(texts);
    return 0;
  }
  Sel_Clear();
  // Adding the earliest first keeps the selection order, so the same text heads the column at the
  // next press. Selected objects that cannot be stacked drop out of the selection.
  for (int32_t i = 0; i < n; ++i) Sel_Add(texts[i]);
  // 500 ms over ten steps gives 50 ms each; a single step leaves the loop before it would wait.
  const uint32_t pause = kStackAnimationMs / static_cast<uint32_t>(steps);
  for (int32_t s = 1; s <= steps; ++s) {
    for (int32_t i = 0; i < n; ++i)
      MoveBoxTo(texts[i], Between(fromX[i], toX[i], s, steps), Between(fromY[i], toY[i], s, steps));
    ViewBuf_RedrawDirty(1);
    if (s == steps) break;
    Deadline wait = 0;
    Win_SetDeadline(&wait, pause);
    bool skip = false;
    while (!Win_DeadlinePassed(wait)) {
      if (Host_PollInterrupt(kHostInterruptEsc)) {
        skip = true;
        break;
      }
      if (!Sketch_RunIdleStep()) Host_Sleep(1);
      ViewBuf_RedrawDirty(1);
    }
    // The loop's increment then makes s equal to steps, so Esc shortens the animation but the
    // texts still reach their final places.
    if (skip) s = steps - 1;  // the last step next
  }
  Undo_CommitRecord(group, 0);
  Mem_Free(texts);
  return 1;
}

// Each press does the first stage that applies and then stops. Resetting the tool counts as a
// stage only if the toolbox selection really changed, which is why it is read before and after;
// with the default tool already chosen, the same press goes on to the sketch.
void Cmd_EscapeCascade() {
  if (Mode_Bits() & kModeTextEditing) {
    Motion_CancelMode(kModeTextEditing);
    return;
  }
  const int32_t state = Mouse_GetTrackingState();
  if (state == kTrackIdle || state == kTrackTool) {
    int32_t group = 0;
    int32_t index = 0;
    Toolbox_GetSelection(&group, &index);
    Toolbox_SelectDefault();
    int32_t g2 = 0;
    int32_t i2 = 0;
    Toolbox_GetSelection(&g2, &i2);
    if (g2 != group || i2 != index) return;
  }
  if (!g_ActiveSketch) return;
  DocSketchScope scope(g_ActiveSketch);
  if (g_CurrentSketch->selection) {
    Sel_Clear();
  } else if (Mode_Bits() & kModeMotionsRun) {
    Motion_Stop(1);
  } else {
    Win_CmdRedrawViews();
  }
}

int32_t Key_HandleChar(int32_t character) {
  if (!g_ActiveSketch) return 0;
  DocSketchScope scope(g_ActiveSketch);
  int32_t used = 0;
  if (TextEditor* editor = Editor()) {
    const char byte = static_cast<char>(character);
    TextEd_InsertText(editor, &byte, 1);
    CapEdit_ScrollToCaret(editor);
    used = 1;
  } else if (character == '!') {
    used = Iter_AdjustSelected(kIterRandomise, 0) ? 1 : 0;
  } else if (character == '+' || character == '-') {
    used = AdjustBySign(character == '+');
  }
  if (used) Mouse_ForgetLastPoint();
  return used;
}

int32_t Key_HandleAction(int32_t key, int32_t modifier) {
  // Handled before the check for an active sketch, because the cascade can still reset the toolbox
  // without one. Esc always counts as used.
  if (key == kKeyEsc) {
    Cmd_EscapeCascade();
    Mouse_ForgetLastPoint();
    return 1;
  }
  if (!g_ActiveSketch) return 0;
  DocSketchScope scope(g_ActiveSketch);
  int32_t used = 0;
  if (TextEditor* editor = Editor()) {
    TextEd_HandleKey(editor, key, modifier & kKeyModShift);
    CapEdit_ScrollToCaret(editor);
    used = 1;
  } else if (key < kKeyLeft || key > kKeyEnter) {
    return 0;
  } else if (key == kKeyBackspace || key == kKeyDelete) {
    if (SketchMayAct() && DeleteAllowed()) {
      Cmd_Clear(0);
      used = 1;
    }
  } else if (key == kKeyEnter) {
    if ((modifier & kKeyModShift) && SketchMayAct()) used = Key_StackTexts();
  } else if (SketchMayAct()) {
    if (modifier & kKeyModShift) {
      used =
          Key_StepToolbox(key == kKeyDown || key == kKeyRight, key == kKeyLeft || key == kKeyRight);
    } else {
      used = Key_NudgeSelection(key);
    }
  }
  if (used) Mouse_ForgetLastPoint();
  return used;
}

// Group 0 is the top level, and a group k above 0 belongs to the top-level entry k. Entries count
// from 1 and the step wraps: forward from 6 of 6 goes to 1, back from 1 goes to 6.
int32_t Key_StepToolbox(int32_t forward, int32_t across) {
  int32_t group = 0;
  int32_t index = 0;
  Toolbox_GetSelection(&group, &index);
  if (group == kToolboxNone || index == kToolboxNone) return 0;
  if (across && group == 0) return 1;
  // Up and Down leave a group and step along the top level from the entry that owns it: from group
  // 3, Down goes to top-level entry 4, or to 1 if 3 is the last.
  if (!across && group > 0) {
    index = group;
    group = 0;
  }
  const int32_t n = Toolbox_GroupSize(group);
  if (n <= 0) return 0;
  auto step = [&](int32_t i, int32_t count) {
    return forward ? (i >= count ? 1 : i + 1) : (i <= 1 ? count : i - 1);
  };
  index = step(index, n);
  int32_t selected = 0;
  int32_t popOut = 0;
  int32_t tool = 0;
  int32_t slot = 0;
  Toolbox_GetEntryInfo(group, index, &selected, &popOut, &tool, &slot);
  if (tool == kToolCustom && !ToolSel_GetCurrentTool(nullptr, nullptr)) {
    // No custom tool to use: the step goes on in the top level.
    if (group > 0) index = group;
    group = 0;
    index = step(index, Toolbox_GroupSize(0));
  }
  Toolbox_SelectEntry(group, index);
  return 1;
}

int32_t Key_NudgeSelection(int32_t key) {
  if (Engine_LowMemoryAlert() || !g_CurrentSketch || !g_CurrentSketch->selection ||
      !g_ActiveContainer)
    return 0;
  SketchObject* first = Sel_ToChain();
  DragEntry* steps = nullptr;
  DragPlanEntry* plan = nullptr;
  if (!DepGraph_PlanDrag(first, kDragModeTranslate, &steps, &plan)) {
    Alert_Show(kAlertCannotDrag, 1);
    return 0;
  }
  // Only the steps are needed for the drag; the plan that comes with them is released at once.
  Mem_Free(plan);
  const UndoHeader label{kUndoLabelTranslate, kUndoFormFromSelection, 0, nullptr};
  // A drag that cannot begin still answers 1, so the key is not passed on.
  if (!Motion_BeginDrag({0, 0}, steps, &label, nullptr)) return 1;
  Status_ClearHint(0);
  int16_t dx = key == kKeyLeft ? -1 : key == kKeyRight ? 1 : 0;
  int16_t dy = key == kKeyUp ? -1 : key == kKeyDown ? 1 : 0;
  int32_t x = 0;
  int32_t y = 0;
  bool held = true;
  int32_t lastFrames = 0;
  for (int32_t pass = 0; held; ++pass) {
    // The running total from the start of the drag, which began at (0, 0): the third pass with
    // Right held tracks to x = 3, not to 1.
    x += dx;
    y += dy;
    // Read before the pointer is tracked, so that RunUntilApplied can tell from a changed count
    // that this offset has been applied.
    const int32_t frames = g_CurrentSketch->redraw.motion.frameCount;
    Motion_TrackPointer({static_cast<int16_t>(x), static_cast<int16_t>(y)});
    lastFrames = frames;
    int16_t nx = dx;
    int16_t ny = dy;
    held = RunUntilApplied(frames, &nx, &ny);
    // The direction follows the arrows held now. If they give no step, the last direction is kept.
    if (held && (nx || ny)) {
      dx = nx;
      dy = ny;
    }
    ViewBuf_RedrawDirty(1);
    // Passes 0 and 1 each wait up to 300 ms, so a short press moves a single pixel; later passes
    // follow as fast as the offsets are applied. Releasing the key ends the wait, and with it the
    // loop.
    if (held && pass < kNudgeSlowPasses) {
      Deadline wait = 0;
      Win_SetDeadline(&wait, kNudgeRepeatDelayMs);
      while (held && !Win_DeadlinePassed(wait)) {
        held = Host_ReadArrowKeys(0, &nx, &ny) != 0;
        Sketch_RunIdleStep();
        ViewBuf_RedrawDirty(1);
      }
    }
  }
  // The last step is applied before the drag ends (a single press moves).
  if (g_CurrentSketch->redraw.motion.frameCount == lastFrames) Motion_Tick();
  Motion_EndDrag();
  return 1;
}
