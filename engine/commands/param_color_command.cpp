// The Parametric Color command and the coloured copies it makes.
#include "engine/commands/param_color_command.h"

#include <vector>

#include "engine/base/objlist.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "measure/param_color.h"
#include "platform/host.h"
#include "text/labels.h"

namespace {

// The data list of a copy: the mode word, then the range as two doubles.
constexpr uint32_t kDataWords = 5;

// The minimum and maximum here are the only range that counts: the command copies them over the
// range fields of whichever record it shows, so a range accepted for one value also greets the
// next use with three.
struct Options {
  ParamColorRecord one;
  ParamColorRecord three;
  double minimum;
  double maximum;
};

// Everything not set here stays zero, so the form starts at 0 (spectrum or RGB). The two range
// fields get only their type, because the command fills in their values before each dialog.
ParamColorRecord StartRecord() {
  ParamColorRecord r{};
  for (BoundField& f : r.fields) f.flags = kFieldEnabled | kFieldShown;
  r.fields[kParamColorFieldForm].type = kFieldRadioGroup;
  r.fields[kParamColorFieldForm].p1 = 1;
  r.fields[kParamColorFieldRangeMode].type = kFieldRadioGroup;
  r.fields[kParamColorFieldRangeMode].p1 = 2;
  r.fields[kParamColorFieldRangeMode].value.i = kParamColorBounce;
  r.fields[kParamColorFieldMinimum].type = kFieldReal;
  r.fields[kParamColorFieldMaximum].type = kFieldReal;
  return r;
}

Options StartOptions() {
  return Options{StartRecord(), StartRecord(), 0, 1};
}

Options g_options = StartOptions();

bool IsColourable(const SketchObject* o) {
  return Obj_ClassIsA(o->objClass, kClassPathObject) || Obj_ClassIsA(o->objClass, kClassPointLike);
}

// Five zero words are appended first so that the list has its full length before anything is
// written by position: word 0 takes the mode, words 1 and 2 the minimum, words 3 and 4 the
// maximum. When an append fails the partial list is freed and 0 returned, which the generator
// takes as failure.
ObjList DataList(const ParamColorBatch& batch) {
  ObjList data = 0;
  for (uint32_t i = 0; i < kDataWords; ++i) {
    if (!ObjList_AppendWord(&data, 0)) {
      ObjList_Free(&data);
      return 0;
    }
  }
  ObjList_SetWord(data, 0, batch.mode);
  ObjList_SetDouble(data, 1, batch.minimum);
  ObjList_SetDouble(data, 3, batch.maximum);
  return data;
}

}  // namespace

int32_t ParamColor_CollectSelection(ParamColorSelection* record, int32_t deselect) {
  *record = ParamColorSelection{};
  // Objects to deselect are gathered here and removed only after the walk, so the selection
  // doesn't change while the scratch chain is being followed.
  std::vector<SketchObject*> others;
  int32_t colourable = 0;
  for (SketchObject* o = Sel_ToChain(); o; o = o->scratch) {
    if (Obj_ClassIsA(o->objClass, kClassValue) && record->valueCount < kParamColorMaxValues) {
      record->values[record->valueCount++] = o;
    }
    if (IsColourable(o)) {
      ++colourable;
    } else {
      others.push_back(o);
    }
  }
  if (deselect) {
    for (SketchObject* o : others) Sel_Remove(o);
  }
  return colourable;
}

// The parent order is part of the copy's meaning: the source comes first, then the values in the
// order they were collected. Once both lists are handed to Obj_Create they are not touched here
// again.
SketchObject* ParamColor_Generate(int32_t index, void* context, ObjCreationStatus* status) {
  auto* batch = static_cast<ParamColorBatch*>(context);
  auto* source =
      static_cast<SketchObject*>(ObjList_At(batch->sources, static_cast<uint16_t>(index)));
  if (!source) return nullptr;
  ObjList parents = 0;
  bool ok = ObjList_Append(&parents, source) != 0;
  for (int32_t i = 0; ok && i < batch->selection.valueCount; ++i) {
    ok = ObjList_Append(&parents, batch->selection.values[i]) != 0;
  }
  // The data list is only built when every parent was appended, so the single test on it covers
  // both failures and frees the parents in either case.
  ObjList data = ok ? DataList(*batch) : 0;
  if (!data) {
    ObjList_Free(&parents);
    return nullptr;
  }
  SketchObject* copy = Obj_Create(kTypeParametricColour, nullptr, parents, data, 1, 0, status);
  if (!copy) return nullptr;
  // With any other status the object is returned as it is, keeping its own traced flag and label.
  if (*status == kCreationNew) {
    copy->traced = source->traced;
    Label_AutoLabelNewPoint(copy);
  }
  return copy;
}

int32_t ParamColor_Command(int32_t) {
  ParamColorSelection selection;
  // This first pass deselects nothing, so leaving early or cancelling the dialog keeps the user's
  // selection.
  if (ParamColor_CollectSelection(&selection, 0) == 0) return 0;
  const bool one = selection.valueCount == 1;
  if (!one && selection.valueCount != kParamColorMaxValues) return 0;
  // The dialog edits a local copy. The kept options are replaced only after the dialog is accepted
  // and its range found not to be empty.
  ParamColorRecord record = one ? g_options.one : g_options.three;
  record.fields[kParamColorFieldMinimum].value.d = g_options.minimum;
  record.fields[kParamColorFieldMaximum].value.d = g_options.maximum;
  if (!Host_RunDialog(one ? kDialogParamColor : kDialogParamColor3, &record, nullptr,
                      one ? kHelpParamColor : kHelpParamColor3, 0)) {
    return 0;
  }
  const double minimum = record.fields[kParamColorFieldMinimum].value.d;
  const double maximum = record.fields[kParamColorFieldMaximum].value.d;
  if (minimum == maximum) return 0;
  (one ? g_options.one : g_options.three) = record;
  g_options.minimum = minimum;
  g_options.maximum = maximum;

  // The selection as it is, to give back when the copies cannot be made.
  uint16_t selected = 0;
  ObjList before = 0;
  if (!Sel_GetArray(&selected, &before, 0)) return 0;
  // Collecting again resets the selection record and fills it anew, this time removing the values
  // from the selection. It must follow the Sel_GetArray above, which remembers them.
  ParamColor_CollectSelection(&selection, 1);
  ParamColorBatch batch{};
  batch.selection = selection;
  // The form sits above the low four bits and the range mode within them: one value in grey scale
  // with range mode 1 gives 0x20 | 1 = 0x21.
  const int32_t grey = record.fields[kParamColorFieldForm].value.i == 1;
  batch.mode = (one ? (grey ? kParamColorGrey : kParamColorSpectrum)
                    : (grey ? kParamColorHsv : kParamColorRgb)) |
               static_cast<uint32_t>(record.fields[kParamColorFieldRangeMode].value.i & 0xF);
  batch.minimum = minimum;
  batch.maximum = maximum;
  // The values were deselected: what stays selected is colourable.
  uint16_t count = 0;
  SketchObject* last = nullptr;
  if (Sel_GetArray(&count, &batch.sources, 0) && count > 0) {
    last = Obj_CreateBatch(1, 1, count, ParamColor_Generate, Obj_DiscardBatchObject, &batch,
                           kUndoFormFromSelection);
  }
  ObjList_Free(&batch.sources);
  // Without copies the full earlier selection is rebuilt in its listed order, since that order
  // decides which value is read as red or hue next time.
  if (!last) {
    Sel_Clear();
    for (uint16_t i = 0; i < selected; ++i) {
      Sel_Add(static_cast<SketchObject*>(ObjList_At(before, i)));
    }
  }
  ObjList_Free(&before);
  return last ? 1 : 0;
}

void ParamColor_ResetOptions() {
  g_options = StartOptions();
}
