/*
 * Picks the change group that the next undo or redo would replay, turns its label into three
 * template arguments and expands the caller's buffer in place. A group's own label string replaces
 * the whole description, leaving the other two arguments empty.
 */
#include "engine/doc/undo_menu.h"

#include <cstring>

#include "engine/model/current_sketch.h"
#include "engine/sketch/undo.h"
#include "text/fmt.h"

namespace {

constexpr int32_t kActionGroup = 8;  // action names of undoable changes
constexpr int32_t kUndoCommandLabel = 51;
constexpr int32_t kTextSize = 256;

}  // namespace

void Undo_GetMenuText(char* buffer, int32_t commandLabel) {
  const UndoRecord* group = nullptr;
  if (g_CurrentSketch) {
    group = commandLabel == kUndoCommandLabel ? g_CurrentSketch->undoNewestDone
                                              : g_CurrentSketch->undoNextRedo;
  }
  TemplateArg args[3] = {
      {kArgText, {.text = ""}, 0}, {kArgText, {.text = ""}, 0}, {kArgText, {.text = ""}, 0}};
  if (group) {
    if (const char* own = Undo_LabelString(group)) {
      args[0].value.text = own;
    } else {
      const uint16_t label = static_cast<uint16_t>(group->label);
      args[0] = {kArgGroupItem,
                 {.number = kActionGroup},
                 static_cast<int32_t>(label & ~kUndoLabelHiddenBit)};
      if (label & kUndoLabelHiddenBit) {
        args[1] = {kArgGroupItem, {.number = kActionGroup}, kUndoLabelHiddenObjects};
      }
      if (group->form >= 0) {
        // The form packs two numbers: 5 gives type 3 and remainder 1. A negative form leaves this
        // argument empty.
        args[2] = {kArgTypeName, {.number = group->form / 2 + 1}, group->form % 2};
      }
    }
  }
  // The buffer is itself the template, so the expansion goes to separate storage before being
  // copied back.
  char text[kTextSize];
  Fmt_ExpandTemplate(buffer, text, args, 3, kTextSize - 1);
  Fmt_SqueezeBlanks(text);
  std::memcpy(buffer, text, std::strlen(text) + 1);
}
