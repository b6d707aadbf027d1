// The Display and Edit executors of the command layer: hiding and showing,
// deleting and clearing, selecting, tracing, motion speed, labels, line
// weights, the text style, the toolbox and text palette, and Exit.
#include <cmath>

#include "engine/base/engine_requests.h"
#include "engine/base/prefs.h"
#include "engine/base/text_style.h"
#include "engine/commands/relabel.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/sketch_internal.h"
#include "engine/sketch/undo.h"
#include "interact/caption_editing.h"
#include "interact/cmd_exec.h"
#include "interact/commands.h"
#include "interact/edit_commands.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "interact/prop_sheet.h"
#include "interact/script_view.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/render/view_buffers.h"
#include "platform/strings.h"
#include "text/labels.h"

namespace {

constexpr int32_t kFadeOut = 0;
constexpr int32_t kFadeIn = 3;
constexpr int32_t kLabelPage = 1;
constexpr int32_t kTextStyleDialog = 6;
constexpr int32_t kTextStyleHelpTopic = 28;
constexpr int32_t kCancelAllButEditing = 14;

// Selects the list's objects (earliest selected first) again, so that the
// selection is as it was.
void Reselect(ObjList order) {
  uint16_t n = 0;
  ObjList_GetCount(order, &n);
  // Sel_Add puts each object at the head of the selection, so adding the earliest first brings
  // back the old order. The callers have emptied the selection before this runs.
  for (uint16_t i = 0; i < n; ++i) Sel_Add(static_cast<SketchObject*>(ObjList_At(order, i)));
}

// A kind may leave the hasLabel predicate null; its objects then count as having no label.
bool CarriesLabel(SketchObject* o) {
  const KindPredicateFn hasLabel = Sketch_Kind(o).hasLabel;
  return hasLabel && hasLabel(o);
}

// For the commands here that write object fields directly and record no undo step, such as tracing
// and line weight.
void MarkModified() {
  if (g_CurrentContainer) DocFile_SetModified(g_CurrentContainer, 1);
}

}  // namespace

// ---------------------------------------------------------------- display

int32_t Cmd_HideSelection(int32_t) {
  if (!g_CurrentSketch || !g_CurrentSketch->selection) return 0;
  // The selection in its order, for putting it back.
  ObjList order = 0;
  uint16_t n = 0;
  if (!Sel_GetArray(&n, &order, 0)) return 0;
  // The chain is threaded through the selected objects, so it has to be built before Sel_Clear
  // empties the selection.
  SketchObject* chain = Sel_ToChain();
  Sel_Clear();
  EditCmd_FlashObjects(chain, kFadeOut, 0);
  const UndoHeader header = {kUndoLabelHide, kUndoFormFromSelection, 0, nullptr};
  // The selection is empty by now, so the chain to record comes from the saved list. A nonzero
  // result means failure: the selection is put back and the command returns 0.
  const int32_t result = Undo_RecordObjectChain(&header, Sel_ArrayToChain(order), 1);
  if (result != 0) Reselect(order);
  ObjList_Free(&order);
  return result == 0 ? 1 : 0;
}

int32_t Cmd_ShowAllHidden(int32_t) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || sketch->hiddenCount <= 0) return 0;
  uint32_t count = 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // Only objects hidden by the user count; those hidden for another reason stay hidden. The
    // count can therefore be zero although hiddenCount is not.
    if (o->hiddenState == kHiddenByUser) ++count;
  }
  ObjList hidden = 0;
  ObjList order = 0;
  uint16_t n = 0;
  if (count == 0 || count > kObjListMaxItems || !ObjList_New(count, 0, &hidden)) return 0;
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    if (o->hiddenState == kHiddenByUser) ObjList_Append(&hidden, o);
  }
  if (!Sel_GetArray(&n, &order, 0)) {
    ObjList_Free(&hidden);
    return 0;
  }
  Sel_Clear();
  for (uint32_t i = 0; i < count; ++i) {
    // The objects are shown before the change is recorded, so a failed record has to hide them
    // again by hand below.
    Obj_SetHidden(static_cast<SketchObject*>(ObjList_At(hidden, i)), kHiddenShown, 0);
  }
  EditCmd_FlashObjects(Sel_ArrayToChain(hidden), kFadeIn, 0);
  const UndoHeader header = {kUndoLabelShow, kUndoFormFromSelection, 0, nullptr};
  const int32_t result = Undo_RecordObjectChain(&header, Sel_ArrayToChain(hidden), 0);
  if (result != 0) {
    for (uint32_t i = 0; i < count; ++i) {
      Obj_SetHidden(static_cast<SketchObject*>(ObjList_At(hidden, i)), kHiddenByUser, 0);
    }
    Reselect(order);
  } else {
    for (uint32_t i = 0; i < count; ++i) {
      auto* o = static_cast<SketchObject*>(ObjList_At(hidden, i));
      // A shown object may still not exist in the present construction, and such an object is not
      // selected.
      if (o->exists) Sel_Add(o);
    }
  }
  ObjList_Free(&order);
  ObjList_Free(&hidden);
  return result == 0 ? 1 : 0;
}

int32_t Cmd_ToggleTrace(int32_t) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  // A mixed selection is switched on as a whole: with three traceable objects of which one is
  // traced, traced becomes 1 and the other two are set. Only when all of them are traced does the
  // command switch tracing off.
  bool allTraced = true;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (Sketch_Kind(o).traceable && !o->traced) allTraced = false;
  }
  const int32_t traced = allTraced ? 0 : 1;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    if (!Sketch_Kind(o).traceable || o->traced == traced) continue;
    o->traced = traced;
    if (traced) Sketch_InvalidateObject(o);
  }
  MarkModified();
  Ui_InvalidateGroup(1);
  return 1;
}

int32_t Cmd_ChangeSpeed(int32_t argument) {
  // Bit 1 picks the direction, bit 0 is passed on. The factor is about 1.26 up or 0.79 down; three
  // steps up multiply to 2, and one up and one down cancel out.
  const double factor = std::pow(2.0, (argument & 2) ? 1.0 / 3.0 : -1.0 / 3.0);
  Motion_SetSpeed(&factor, argument & 1, 1);
  Ui_InvalidateGroup(8);
  return 1;
}

int32_t Cmd_ShowHideLabels(int32_t show) {
  if (!g_CurrentSketch) return 0;
  for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
    if (CarriesLabel(o)) Label_SetShown(o, show & 1, nullptr, 1);
  }
  Ui_InvalidateGroup(1);
  Ui_InvalidateGroup(14);
  return 1;
}

int32_t Cmd_ShowToolbox(int32_t show) {
  // The low bit reaches the host inverted: 1 passes 0 and 0 passes 1, unlike in
  // Cmd_ShowTextPalette, which passes it straight.
  Host_ShowToolbox((show & 1) ? 0 : 1);
  Ui_InvalidateGroup(9);
  return 1;
}

int32_t Cmd_ShowTextPalette(int32_t show) {
  Ui_InvalidateGroup(15);
  Host_ShowTextPalette((show & 1) == 1 ? 1 : 0);
  return 1;
}

int32_t Cmd_SetLineWeight(int32_t argument) {
  // The weight is the low seven bits, 0 to 127; the flag that spares the default is tested on the
  // whole argument further down.
  const int32_t weight = argument & 0x7F;
  if (g_CurrentSketch) {
    bool changed = false;
    for (SketchObject* o = g_CurrentSketch->selection; o; o = o->nextSelected) {
      if (!Sketch_Kind(o).stroked || o->lineWeight == weight) continue;
      // Invalidated on both sides of the change, so that the area covered at the old weight and at
      // the new one are both redrawn.
      Sketch_InvalidateObject(o);
      o->lineWeight = weight;
      Sketch_InvalidateObject(o);
      changed = true;
    }
    if (changed) MarkModified();
  }
  // Runs without a sketch or a selection too, so the command can set the default alone.
  if (!(argument & kLineWeightKeepDefault)) Prefs_SetDefaultLineWeight(weight);
  Ui_InvalidateGroup(7);
  return 1;
}

int32_t Cmd_TextStyleDialog(int32_t shift) {
  TextStyle style = {};
  // The result is not tested: with neither an editor nor a selection the dialog still opens, and
  // the zeroed style keeps it from reading undefined values.
  CapEdit_GetCurrentStyle(&style);
  if (!Host_RunDialog(kTextStyleDialog, &style, nullptr, kTextStyleHelpTopic, 0)) return 0;
  CapEdit_ApplyStyle(&style, 0, shift & 1);
  return 1;
}

// ------------------------------------------------------------------- edit

int32_t Cmd_DeleteSelection() {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection) return 0;
  // Asked before anything is detached, so that a refusal leaves the sketch and the selection
  // untouched.
  if (!Script_ConfirmDeleteWhileStepping()) return 0;
  int32_t common = 0;
  int32_t count = 0;
  for (SketchObject* o = sketch->selection; o; o = o->nextSelected) {
    common = Obj_CommonClass(o->objClass, common);
    ++count;
  }
  // Each class has a pair of label forms, even for one object and odd for several: a common class
  // of 3 gives 4 for one object and 5 for more.
  const UndoHeader header = {kUndoLabelDelete, 2 * common - 2 + (count > 1 ? 1 : 0), 0, nullptr};
  // The selection in its order, for putting everything back.
  ObjList order = 0;
  uint16_t n = 0;
  if (!Sel_GetArray(&n, &order, 0)) return 0;
  SketchObject* first = nullptr;
  SketchObject* last = nullptr;
  // Runs from the latest selected to the earliest. The decrement sits in the test because i is
  // unsigned.
  for (uint16_t i = n; i-- > 0;) {
    auto* o = static_cast<SketchObject*>(ObjList_At(order, i));
    // Skips an object that an earlier turn has already taken out of the sketch, so that it is not
    // detached twice.
    if (Obj_IsInSketch(o)) Undo_DetachForDelete(o, &first, &last);
  }
  if (Undo_RecordObjectChain(&header, first, 0) != 0) {
    // Back in reverse order, parents before what depends on them.
    Obj_ReverseChain(&first);
    for (SketchObject* o = first; o;) {
      // The link is read before relinking, so the walk does not depend on what Undo_RelinkObject
      // leaves in scratch.
      SketchObject* next = o->scratch;
      Undo_RelinkObject(o);
      o = next;
    }
    Reselect(order);
    ObjList_Free(&order);
    return 0;
  }
  ObjList_Free(&order);
  ViewBuf_RedrawDirty(0);
  return 1;
}

int32_t Cmd_Clear(int32_t) {
  // Caption editing is spared here because the next test needs the editor: while it runs, Clear
  // deletes the selected text and not objects.
  Motion_CancelModesExcept(kCancelAllButEditing);
  if (g_CurrentSketch && g_CurrentSketch->captionEditor) {
    TextEd_DeleteSelection(g_CurrentSketch->captionEditor);
    return 1;
  }
  return Cmd_DeleteSelection();
}

int32_t Cmd_SelectAllOfClass(int32_t objectClass) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch) return 0;
  if (sketch->captionEditor) {
    TextEd_SelectAll(sketch->captionEditor);
    return 1;
  }
  for (SketchObject* o = sketch->firstObject; o; o = o->next) {
    // The command adds to the selection and never empties it, so objects selected earlier keep
    // their place.
    if (o->hiddenState != kHiddenShown || !o->exists || Sel_IsSelected(o)) continue;
    if (!Sketch_Kind(o).drawSelected || !Obj_ClassIsA(o->objClass, objectClass)) continue;
    // An axis also passes the class test for lines, but is left out when lines are asked for.
    if (objectClass == kClassLine && Obj_ClassIsA(o->objClass, kClassAxis)) continue;
    Sel_Add(o);
  }
  return 1;
}

int32_t Cmd_SelectParentsOrChildren(int32_t which) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection) return 0;
  // The old selection is kept as a chain through scratch, since the loop fills the selection anew
  // while walking it.
  SketchObject* chain = Sel_ToChain();
  Sel_Clear();
  const bool children = (which & 1) != 0;
  for (SketchObject* o = chain; o; o = o->scratch) {
    const ObjList list = children ? o->children : o->parents;
    uint16_t n = 0;
    ObjList_GetCount(list, &n);
    // An object with no relatives of the wanted sort stays selected itself. One whose relatives
    // are all hidden or nonexistent adds nothing.
    if (n == 0) {
      Sel_Add(o);
      continue;
    }
    for (uint16_t i = 0; i < n; ++i) {
      auto* r = static_cast<SketchObject*>(ObjList_At(list, i));
      if (r->exists && r->hiddenState == kHiddenShown) Sel_Add(r);
    }
  }
  return 1;
}

int32_t Cmd_LabelSelection(int32_t) {
  Sketch* sketch = g_CurrentSketch;
  if (!sketch || !sketch->selection) return 0;
  // A second selected object means relabelling as a group; a single one gets its property sheet
  // instead.
  if (sketch->selection->nextSelected) {
    Relabel_LabelSelection();
  } else {
    SketchObject* o = sketch->selection;
    // The label is switched on before the sheet opens, and stays on whatever the sheet's outcome,
    // which is not looked at.
    if (CarriesLabel(o) && !Label_IsShown(o)) Label_SetShown(o, 1, nullptr, 1);
    PropSheet_Run(o, kLabelPage);
  }
  Ui_InvalidateGroup(1);
  Ui_InvalidateGroup(14);
  return 1;
}

int32_t Cmd_Exit(int32_t) {
  // Script stepping is ended before the exit is requested.
  Script_StopStepping();
  Engine_RequestExit(1, 1);
  return 1;
}
