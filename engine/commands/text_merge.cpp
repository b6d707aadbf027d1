/*
 * Merges selected texts into one text object, attaches a text to a point, and splits such texts
 * again, with undo. Both merge commands build a markup tree and a parent list, pass them to
 * Obj_Create and finish in RecordMerge, which writes the undo record before it hides anything.
 * Caption_SplitText writes only a record and leaves the change itself to the commit. Both sides
 * share packed pairs of object and hidden state, which Caption_SwapHiddenFlags exchanges with the
 * live objects, so one item serves undo and redo.
 */
#include "engine/commands/text_merge.h"

#include <cstring>

#include "engine/base/alert.h"
#include "engine/base/prefs.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/merged_texts.h"
#include "text/text_objects.h"

namespace {

// Pairs are packed without padding: with 8-byte pointers one takes 12 bytes, so the second starts
// at offset 12, where a pointer is not aligned. The replay therefore reads them with memcpy.
constexpr size_t kPairBytes = sizeof(void*) + sizeof(int32_t);

const ValueTextTable* ProviderOf(SketchObject* object) {
  KindValueTextFn provider = ObjectKindTable[object->kind].valueTexts;
  return provider ? provider(object) : nullptr;
}

// The order, object then state, must match the offsets Caption_SwapHiddenFlags reads. The cursor
// ends behind the pair, ready for the next one.
void PutPair(uint8_t** cursor, SketchObject* object, int32_t state) {
  Undo_PutObject(cursor, object);
  std::memcpy(*cursor, &state, sizeof state);
  *cursor += sizeof state;
}

// The merged text takes the style (and, when asked, its colour).
void TakeStyle(SketchObject* object, const TextStyle& style, bool colour) {
  TextBox_SetCaptionStyle(object, &style);
  if (colour && style.red > 0) {
    object->colour = Win_StyleChannelsToColor(style.red, style.green, style.blue);
  }
}

// One change group for the new merged text: its creation and every parent
// (and the template it was made from) with its hidden state; then the parts
// that can be merged away and the template are hidden and the text is
// selected. 0, or 100 (the object is destroyed).
int32_t RecordMerge(SketchObject* object, bool hideParts, SketchObject* templ) {
  uint16_t count = 0;
  Obj_Parents(object, &count);
  const uint32_t pairs = count + (templ ? 1u : 0u);
  const UndoHeader header = {kUndoLabelMergeTexts, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record =
      Undo_BeginRecord(&header, 2, Undo_ObjectBodySize(1) + pairs * kPairBytes, &cursor);
  // Nothing has been hidden or selected yet, so destroying the new object is enough to back out.
  if (!record) {
    Obj_Destroy(object, 1, 1);
    return kErrOutOfMemory;
  }
  Undo_PutItemHeader(&cursor, kUndoItemCreated, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
  Undo_PutObject(&cursor, object);
  Undo_PutItemHeader(&cursor, kUndoItemTextsMerged, static_cast<uint32_t>(pairs * kPairBytes));
  // Each parent is recorded, even one that stays visible: its state then equals the saved one and
  // the replay skips it. The states must be read before the hiding below, or undo would have
  // nothing to restore.
  for (uint16_t i = 0; i < count; ++i) {
    SketchObject* parent = Obj_Parent(object, i);
    PutPair(&cursor, parent, parent->hiddenState);
  }
  if (templ) PutPair(&cursor, templ, templ->hiddenState);
  // Commits with 0 because the changes are made by hand below; Caption_SplitText passes 1 and
  // makes none itself.
  Undo_CommitRecord(record, 0);
  // The template's text lives on in the merged text, at its place.
  if (templ) Obj_SetHidden(templ, kHiddenBySystem, 0);
  Obj_Recompute(object, nullptr, 1);
  object->exists = 1;
  if (hideParts) {
    for (uint16_t i = 0; i < count; ++i) {
      SketchObject* parent = Obj_Parent(object, i);
      const ValueTextTable* provider = ProviderOf(parent);
      if (provider && provider->canMergeAway(parent)) Obj_SetHidden(parent, kHiddenBySystem, 0);
    }
  }
  Sel_Clear();
  Sel_Add(object);
  Sketch_InvalidateObject(object);
  return kErrNone;
}

int32_t MergeTexts() {
  uint16_t count = 0;
  ObjList list = 0;
  if (!Sel_GetArray(&count, &list, 0)) return kErrOutOfMemory;
  if (count == 0) return kErrNotPossible;
  TextStyle style = g_Prefs.defaultTextStyles[kLayoutTextBox];
  ShortPoint at{};
  Obj_AutoPlacePosition(&at, kKindTextBox);
  MarkupNode* tree = nullptr;
  auto* first = static_cast<SketchObject*>(ObjList_At(list, 0));
  const int32_t typed = Merged_TryTypedTemplate(&list, &tree, &at, &style);
  if (typed == kTemplateFailed) {
    ObjList_Free(&list);
    Host_Beep();
    return kErrNotPossible;
  }
  if (typed == kTemplateNone) tree = Merged_BuildRow(list, &at, &style);
  if (!tree) {
    ObjList_Free(&list);
    return kErrNotPossible;
  }
  CaptionRecord record{tree, style, at.x, at.y};
  ObjCreationStatus status = kCreationNew;
  SketchObject* object = Obj_Create(kTypeMergedText, &record, list, 0, 1, 0, &status);
  if (!object) return kErrNotPossible;
  TakeStyle(object, style, true);
  // A plain row hides its parts and has no template to hide. A text made from a template hides
  // only that template, and its parents stay as they are.
  return RecordMerge(object, typed == kTemplateNone, typed == kTemplateUsed ? first : nullptr);
}

int32_t MergeToPoint() {
  SketchObject* a = g_CurrentSketch->selection;
  SketchObject* b = a ? a->nextSelected : nullptr;
  // The link can hold the marker kObjUnlinked instead of null, so both are ruled out before b is
  // read.
  if (!a || !b || b == kObjUnlinked) return kErrNotPossible;
  const bool aIsPoint = Obj_ClassIsA(a->objClass, kClassPoint);
  SketchObject* point = aIsPoint ? a : b;
  SketchObject* text = aIsPoint ? b : a;
  if (!Obj_ClassIsA(point->objClass, kClassPoint)) return kErrNotPossible;
  return Merged_CreateAtPoint(text, point) ? kErrNone : kErrNotPossible;
}

}  // namespace

int32_t Cmd_MergeText(int32_t toPoint) {
  if (!g_CurrentSketch) return kErrNotPossible;
  return toPoint ? MergeToPoint() : MergeTexts();
}

SketchObject* Merged_CreateAtPoint(SketchObject* text, SketchObject* point) {
  MarkupNode* node = Merged_NewReferenceNode(text, 2, 0);
  if (!node) return nullptr;
  ObjList parents = 0;
  // The second append can fail after the first succeeded, so the list is freed along with the
  // node.
  if (!ObjList_Append(&parents, point) || !ObjList_Append(&parents, text)) {
    ObjList_Free(&parents);
    Markup_Destroy(node);
    return nullptr;
  }
  const TextStyle style = *TextBox_CaptionStyle(text);
  CaptionRecord record{node, style, 0, 0};
  ObjCreationStatus status = kCreationNew;
  SketchObject* object = Obj_Create(kTypeCaptionAtPoint, &record, parents, 0, 1, 0, &status);
  if (!object) return nullptr;
  TakeStyle(object, style, status == kCreationNew);
  // The text moves onto the point: it shows there only.
  return RecordMerge(object, true, nullptr) == kErrNone ? object : nullptr;
}

// ------------------------------------------------------------------ split

int32_t Caption_SplitText(SketchObject* object) {
  uint16_t count = 0;
  Obj_Parents(object, &count);
  uint16_t children = 0;
  ObjList_GetCount(object->children, &children);
  // A text with children must stay for what is built on it, so it is hidden instead of deleted. If
  // it is hidden already it needs no item of its own, and the record holds only the pairs.
  const uint32_t own = children == 0                         ? kUndoItemDeleted
                       : object->hiddenState == kHiddenShown ? kUndoItemHidden
                                                             : kUndoItemNone;
  const uint32_t items = own != kUndoItemNone ? 2 : 1;
  // Item count and size must match what is written below: with two parents and 8-byte pointers the
  // pairs take 24 bytes, plus one object body when the text itself changes.
  const size_t body = (own != kUndoItemNone ? Undo_ObjectBodySize(1) : 0) + count * kPairBytes;
  const UndoHeader header = {kUndoLabelSplitText, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, items, body, &cursor);
  if (!record) return kErrOutOfMemory;
  if (own != kUndoItemNone) {
    Undo_PutItemHeader(&cursor, own, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
    Undo_PutObject(&cursor, object);
  }
  Undo_PutItemHeader(&cursor, kUndoItemTextsSplit, static_cast<uint32_t>(count * kPairBytes));
  // These pairs hold the state wanted, not the present one as in RecordMerge, because the commit
  // replays them; the swap then leaves the former states in the item for undo.
  for (uint16_t i = 0; i < count; ++i) PutPair(&cursor, Obj_Parent(object, i), kHiddenShown);
  // Cleared before the commit, so that the parts the replay selects replace the old selection.
  Sel_Clear();
  return Undo_CommitRecord(record, 1);
}

int32_t Caption_SplitSelected(int32_t) {
  SketchObject* object = g_CurrentSketch ? g_CurrentSketch->selection : nullptr;
  if (!object || !Merged_IsMergedText(object)) return kErrNotPossible;
  // Asked here and not in Caption_SplitText, because Caption_ConfirmSplitText asks its own
  // question before calling that.
  if (object->type == kTypeMergedText && Caption_HasCustomTemplate(object) &&
      !Alert_Ask(kAlertTemplateLost, 0, 1)) {
    return kErrNotPossible;
  }
  return Caption_SplitText(object);
}

void Caption_ConfirmSplitText(SketchObject* object) {
  if (!Merged_IsMergedText(object)) return;
  const int32_t alert = object->type == kTypeCaptionAtPoint ? kAlertSplitFromPoint
                        : Caption_HasCustomTemplate(object) ? kAlertSplitTemplateText
                                                            : kAlertSplitMergedText;
  if (Alert_Ask(alert, 0, 1)) Caption_SplitText(object);
}

// After a merge the item says shown while a hidden part is at state 4: undo shows the part and
// stores 4, redo gives it 4 again and stores shown.
int32_t Caption_SwapHiddenFlags(int undo, const uint8_t* item) {
  const bool split = Undo_ItemType(item) == kUndoItemTextsSplit;
  const uint32_t count = Undo_ItemLength(item) / kPairBytes;
  // The item keeps the state each object leaves.
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t* pair = body + i * kPairBytes;
    SketchObject* object = nullptr;
    int32_t state = 0;
    std::memcpy(&object, pair, sizeof object);
    std::memcpy(&state, pair + sizeof object, sizeof state);
    if (!object || object->hiddenState == state) continue;
    const int32_t old = object->hiddenState;
    Obj_ApplyHidden(object, state, 0);
    std::memcpy(pair + sizeof object, &old, sizeof old);
  }
  // The parts show again: they become the selection.
  if (split != (undo != 0)) {
    // Reached when a merge is undone or a split is carried out or redone. A merge item also lists
    // the template, so undoing the merge selects that too.
    for (uint32_t i = 0; i < count; ++i) {
      SketchObject* object = nullptr;
      std::memcpy(&object, body + i * kPairBytes, sizeof object);
      if (object && object->exists && !Sel_IsSelected(object)) Sel_Add(object);
    }
  }
  return 0;
}
