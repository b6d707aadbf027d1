#include "interact/mouse_hint.h"

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_state.h"
#include "platform/status_hint.h"
#include "platform/strings.h"
#include "text/fmt.h"

namespace {

constexpr int32_t kHintGroup = 16;
constexpr int32_t kHintTextSize = 256;

struct ObjectHint {
  HintProvider provider;
  SketchObject* object;
  int32_t item;
};
ObjectHint g_hint;

void ObjectHintText(char** out, const HintProvider*) {
  *out = nullptr;
  SketchObject* o = g_hint.object;
  if (!o || !g_CurrentSketch) return;
  int32_t common = 0;
  int32_t several = 0;
  const bool summary = CmdState_SelectionSummary(&common, &several) != 0;
  // Items that name the selection wait for its statistics.
  if (!summary && (g_hint.item == kHintSelectNext || g_hint.item == kHintDeselectAmong)) return;
  char pattern[kHintTextSize];
  if (!Win_LoadGroupStringN(kHintGroup, g_hint.item, pattern, kHintTextSize)) return;
  auto* text = static_cast<char*>(Mem_Alloc(kHintTextSize, 0));
  if (!text) return;
  // The texts name the object as "the point A": its label is ^A and its
  // type name ^B, the selection's type name ^C.
  const bool labelled = o->label.state > 1;
  const TemplateArg args[3] = {
      labelled ? TemplateArg{kArgLabel, {.object = o}, 1} : TemplateArg{kArgText, {.text = ""}, 0},
      {kArgTypeName, {.number = o->objClass}, 0},
      {kArgTypeName, {.number = common}, several}};
  Fmt_ExpandTemplate(pattern, text, args, 3, kHintTextSize);
  Fmt_SqueezeBlanks(text);  // an object without a label
  *out = text;
}

}  // namespace

void Mouse_ShowObjectHint(SketchObject* object, int32_t selectedBeneath, int32_t nearCrossing) {
  int32_t item;
  const bool selected = Sel_IsSelected(object);
  if (nearCrossing) {
    item = kHintMakeIntersection;
  } else if (!selected && !selectedBeneath) {
    item = kHintSelectObject;
  } else if (selected && Sel_Count() == 1) {
    item = kHintDeselectObject;
  } else if (selectedBeneath) {
    item = kHintSelectNext;
  } else {
    item = kHintDeselectAmong;
  }
  g_hint.object = object;
  g_hint.item = item;
  g_hint.provider.text = ObjectHintText;
  // The key changes whenever the text would: selection, label, item, object.
  const uintptr_t mix = reinterpret_cast<uintptr_t>(object) ^
                        (static_cast<uintptr_t>(g_CurrentSketch->selectionChanges) << 8) ^
                        (static_cast<uintptr_t>(object->label.state) << 4) ^
                        static_cast<uintptr_t>(item);
  g_hint.provider.key = mix;
  Status_SetHint(&g_hint.provider, 0);
}
