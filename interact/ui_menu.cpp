// Showing a UI item: the menu text of a label completed by its variant, the
// grayed and checked state, and the palette binding, handed to the host.
#include <cstring>

#include "engine/base/codes.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/doc/undo_menu.h"
#include "engine/graph/obj_sketch.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/undo.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/ui_items.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/strings.h"
#include "text/fmt.h"

namespace {

constexpr int32_t kLabelSize = 256;
constexpr int32_t kPolygonClassBase = 44;  // 44 + 3: triangle .. 44 + 6: hexagon

TemplateArg TypeName(int32_t objectClass, int32_t plural) {
  return TemplateArg{kArgTypeName, {.number = objectClass}, plural ? 1 : 0};
}

// ^A the selection's common class, ^B the common class of the parents of
// the newest selected object.
void SelectionAndParents(char* text) {
  int32_t common = 0;
  int32_t count = 0;
  CmdState_GetSelectionCounts(&common, &count);
  int32_t parentsClass = 0;
  uint16_t parents = 0;
  // Without a selection the class and count stay 0, which gives a singular ^B.
  if (g_CurrentSketch && g_CurrentSketch->selection) {
    SketchObject** list = Obj_Parents(g_CurrentSketch->selection, &parents);
    for (uint16_t i = 0; i < parents; ++i) {
      parentsClass = Obj_CommonClass(list[i]->objClass, parentsClass);
    }
  }
  const TemplateArg args[2] = {TypeName(common, count > 1), TypeName(parentsClass, parents > 1)};
  Win_ExpandMenuLabel(text, args, 2);
}

// ^A a selected point (the last met from the newest), ^B the others.
void PointAndOthers(char* text) {
  // The loop has no early exit, so each further point replaces the one before and the oldest
  // selected point remains.
  SketchObject* point = nullptr;
  for (SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr; o;
       o = o->nextSelected) {
    if (o->kind == kKindPoint) point = o;
  }
  int32_t others = 0;
  int32_t otherCount = 0;
  for (SketchObject* o = g_CurrentSketch ? g_CurrentSketch->selection : nullptr; o;
       o = o->nextSelected) {
    // Compared by identity, so other selected points count as others: two points and a segment
    // give otherCount 2 and a plural ^B.
    if (o == point) continue;
    others = Obj_CommonClass(o->objClass, others);
    ++otherCount;
  }
  const TemplateArg args[2] = {TypeName(point ? point->objClass : 0, 0),
                               TypeName(others, otherCount > 1)};
  Win_ExpandMenuLabel(text, args, 2);
}

}  // namespace

void Win_ExpandMenuLabel(char* label, const TemplateArg* args, int32_t count) {
  // The template is read from label while the result is written, so the expansion needs a buffer
  // of its own. The copy back assumes that label holds 256 bytes.
  char work[kLabelSize];
  Fmt_ExpandTemplate(label, work, args, count, kLabelSize);
  std::strncpy(label, work, kLabelSize - 1);
  label[kLabelSize - 1] = 0;
}

// Starts from the label's stored string and lets the variant complete it; a variant not listed in
// the switch keeps that string unchanged.
void Win_BuildMenuLabel(int32_t label, int32_t variant, char* text) {
  Win_LoadGroupStringN(kCommandLabelGroup, label, text, kLabelSize);
  int32_t common = 0;
  int32_t count = 0;
  CmdState_GetSelectionCounts(&common, &count);
  switch (variant) {
    case kVariantSelection:
    case kVariantSelectionChecked:
    case kVariantSelectionMixed: {
      // The three variants share one text; the check mark is decided in Win_UpdateMenuItem.
      const TemplateArg arg = TypeName(common, count > 1);
      Win_ExpandMenuLabel(text, &arg, 1);
      break;
    }
    case kVariantUndo:
      Undo_GetMenuText(text, label);
      break;
    case kVariantSelectionParents:
      SelectionAndParents(text);
      break;
    case kVariantPointAndOthers:
      PointAndOthers(text);
      break;
    case kVariantPolygon: {
      // The number of selected objects serves as the number of corners: 4 selected give class 48.
      const TemplateArg arg = TypeName(kPolygonClassBase + count, 0);
      Win_ExpandMenuLabel(text, &arg, 1);
      break;
    }
    default:
      break;
  }
}

int32_t Win_UpdateMenuItem(UiItem* item, int32_t label, int32_t variant, int32_t previousVariant,
                           int32_t enabled, int32_t relabel) {
  // Derived from the item's place in the registry, so the item must be a registry entry: index 5
  // gives 0x9005.
  const int32_t commandId = static_cast<int32_t>(kUiCommandIdBase) + Ui_IndexOf(item);
  const bool checked = variant == kVariantSelectionChecked || variant == kVariantChecked;
  char text[kLabelSize];
  // Stays null when no relabel is asked, when the built text is empty or when the item's kind is
  // not a plain menu item; the state is still sent then.
  const char* newText = nullptr;
  if (relabel) {
    Win_BuildMenuLabel(label, variant, text);
    if (variant == kVariantTextStyle) Host_SetTextStyleMenuState(enabled);
    if (variant == kVariantArcPopup) Menu_SetArcInteriorPopup(item, label, 1);
    // The previous variant is examined too, so that leaving a special variant also reaches the
    // host or the menu code.
    if (previousVariant == kVariantTextStyle) {
      Host_SetTextStyleMenuState(enabled);
    } else if (previousVariant == kVariantArcPopup && variant != kVariantArcPopup) {
      // Done only when the new variant differs; otherwise it would undo the call with 1 made just
      // above.
      Menu_SetArcInteriorPopup(item, label, 0);
    }
    if (text[0] && item->kind == kUiItemMenu) {
      // The shortcut is added after the label is complete, and an arc popup item goes without one.
      if (variant != kVariantArcPopup) Menu_ShortcutLabel(commandId, text);
      newText = text;
    }
  }
  // The two flags are independent, so a disabled item can be grayed and checked at once.
  const int32_t state = (enabled ? 0 : kHostMenuGrayed) | (checked ? kHostMenuChecked : 0);
  Host_SetMenuItem(item->handle, item->position, newText, state);
  return 1;
}

int32_t Win_ApplyUiItemState(UiItem* item, int32_t label, int32_t variant, int32_t previousVariant,
                             int32_t enabled, int32_t relabel) {
  // A palette binding has no menu handle, so it has to branch off before the menu path uses
  // item->handle.
  if (item->kind == kUiItemTextPalette) {
    return Host_SyncTextPaletteItem(item, label, variant, previousVariant, enabled, relabel);
  }
  return Win_UpdateMenuItem(item, label, variant, previousVariant, enabled, relabel);
}
