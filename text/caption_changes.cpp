// Changes of captions: a new caption at a point, its first text, a changed
// text and a dragged wrap width, each with its undo item.
#include <cstring>

#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "platform/gdi/metrics.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/markup_para.h"
#include "text/text_hooks.h"
#include "text/text_objects.h"

namespace {

constexpr size_t kPointer = sizeof(void*);
// The item body holds the object's pointer, the pointer of the stored tree and a 32-bit shift, in
// that order; with 8-byte pointers that is 20 bytes.
constexpr size_t kTextChangeBytes = 2 * kPointer + 4;
// The body holds the object's pointer, left and top as 16-bit values, then the 32-bit wrap width.
constexpr size_t kWidthChangeBytes = kPointer + 8;
// A new caption's wrap width: a third of the visible width, kept this far
// inside its right edge, never below the least width.
constexpr int32_t kWrapRoom = 20;
constexpr int32_t kLeastWrapWidth = 20;
// The width a drag leaves at least.
constexpr int32_t kLeastDragWidth = 10;
// The handle: the square this many pixels up and left of the box's corner.
constexpr int16_t kHandleReach = 6;

// A null object means that no drag is going on, and both the drag and its end then do nothing.
struct WidthDrag {
  SketchObject* object;
  int32_t grab;  // the pointer's distance right of the wrap edge
};
WidthDrag g_widthDrag{};

// With a visible range of 0 to 900, x = 100 gives a third, 300. At x = 700 only 180 is left, so
// the width is 180; at x = 890 the room is -10 and the least width of 20 applies.
int32_t DefaultWrapWidth(int32_t x) {
  const ShortRect& window = g_CurrentSketch->visibleRect;
  int32_t width = (window.right - window.left) / 3;
  const int32_t room = window.right - x - kWrapRoom;
  if (width >= room || x + width > window.right) width = room;
  return width < kLeastWrapWidth ? kLeastWrapWidth : width;
}

// The caption's wrap width, or without one the width its box gives it.
int32_t CurrentWrapWidth(SketchObject* object, MarkupNode* caption) {
  const int32_t width = Markup_GetWrapWidth(caption, nullptr);
  if (width > 0) return width;
  return object->bounds.right - 2 * Win_Metric(kMetricTextMarginRight) - object->bounds.left;
}

// Only the horizontal edges move. A later TextBox_Measure keeps the new left edge and works out
// the right one from it.
void MoveBox(SketchObject* object, int32_t shift) {
  object->bounds.left = static_cast<int16_t>(object->bounds.left + shift);
  object->bounds.right = static_cast<int16_t>(object->bounds.right + shift);
}

// Copies the pointer value, not what it points to. The item is a plain byte buffer, so values go
// in and out by memcpy, which needs no alignment.
void PutPointer(uint8_t* at, const void* pointer) {
  std::memcpy(at, &pointer, kPointer);
}
MarkupNode* GetTree(const uint8_t* at) {
  MarkupNode* tree = nullptr;
  std::memcpy(&tree, at, kPointer);
  return tree;
}
void Put32(uint8_t* at, int32_t value) {
  std::memcpy(at, &value, 4);
}
int32_t Get32(const uint8_t* at) {
  int32_t value = 0;
  std::memcpy(&value, at, 4);
  return value;
}
void Put16(uint8_t* at, int16_t value) {
  std::memcpy(at, &value, 2);
}
int16_t Get16(const uint8_t* at) {
  int16_t value = 0;
  std::memcpy(&value, at, 2);
  return value;
}

// What a caption with a new text becomes: measured, drawn in the style its
// whole text shares, selected.
void FinishText(SketchObject* object) {
  // The box is measured first, then the shared style is worked out from captionStyle. The object's
  // textStyle is replaced as a whole, whereas captionStyle takes only the nonzero fields and so
  // keeps its own value where the leaves differ.
  TextPart* text = TextBox_Part(object);
  TextBox_Measure(object);
  TextStyle common;
  Caption_CommonStyle(text->caption, &text->captionStyle, &common);
  object->textStyle = common;
  TextStyle_Overlay(&text->captionStyle, &common);
  // Caption_CommonStyle returns the three channels either all set or all zero, so testing red is
  // enough to know whether there is a shared colour.
  if (common.red > 0)
    object->colour = Win_StyleChannelsToColor(common.red, common.green, common.blue);
  Sketch_InvalidateObject(object);
  if (!Sel_IsSelected(object)) Sel_Add(object);
}

}  // namespace

// -------------------------------------------------------- a new caption

SketchObject* Caption_CreateTextAt(ShortPoint at, int32_t width, int32_t height) {
  if (!g_CurrentSketch) return nullptr;
  const ObjectKind& kind = ObjectKindTable[kKindTextBox];
  const ColorRef colour = g_CurrentSketch->prefs.colors[kind.colourClass];
  TextStyle style = g_Prefs.defaultTextStyles[kLayoutTextBox];
  // The colour of the kind's class in this sketch replaces the colour channels of the default
  // style, so text and object start out alike.
  Win_ColorToStyleChannels(&colour, &style.red, &style.green, &style.blue);
  CaptionRecord record{};
  if (!TextBox_NewCaptionRecord(&record, &style, at.x, at.y)) return nullptr;
  CreationDescriptor d{};
  d.type = kTypeFree;
  d.kind = kKindTextBox;
  d.objClass = kClassCaption;
  d.lineWeight = 1;
  d.colour = colour;
  // The object takes the record's tree, or the creation releases it.
  SketchObject* object = g_TextHooks.createFree(&d, &record);
  if (!object) return nullptr;
  object->exists = 1;
  TextPart* text = TextBox_Part(object);
  // A width of zero or less asks for the default. The width is set before measuring, because the
  // line breaks decide the height of the box.
  Markup_SetWrapWidth(&text->caption, width > 0 ? width : DefaultWrapWidth(at.x), 1);
  TextBox_Measure(object);
  Sketch_InvalidateObject(object);
  g_TextHooks.beginCaptionEdit(object, 1, height);
  return object;
}

// The tree belongs to this function from the call on: it becomes the object's caption or is
// destroyed on each failing path, so the caller must not use it after an error.
int32_t Caption_CommitNewText(SketchObject* object, MarkupNode* tree, int32_t shift) {
  TextPart* text = TextBox_Part(object);
  if (!text || !tree) {
    Markup_Destroy(tree);
    return kErrNotPossible;
  }
  const UndoHeader header{kUndoLabelConstruct, 2 * object->objClass - 2, 0, nullptr};
  uint8_t* cursor = nullptr;
  // The record is begun before the object is touched, so running out of memory can't leave a
  // caption half changed.
  UndoRecord* record = Undo_BeginRecord(&header, 1, Undo_ObjectBodySize(1), &cursor);
  if (!record) {
    // A new caption is not kept without the undo of its creation.
    Markup_Destroy(tree);
    // After this the caller's object pointer is no longer usable.
    g_TextHooks.destroyObject(object);
    return kErrOutOfMemory;
  }
  Undo_PutItemHeader(&cursor, kUndoItemCreated, static_cast<uint32_t>(Undo_ObjectBodySize(1)));
  Undo_PutObject(&cursor, object);
  // This marks the area of the old box; FinishText marks the new one after the shift and the
  // measuring.
  Sketch_InvalidateObject(object);
  Markup_Destroy(text->caption);
  text->caption = tree;
  Undo_CommitRecord(record, 0);
  MoveBox(object, shift);
  FinishText(object);
  return 0;
}

// ------------------------------------------------------ a text change

int32_t Caption_CommitTextChange(SketchObject* object, MarkupNode* tree, int32_t shift) {
  // Takes over the tree as Caption_CommitNewText does, but on failure the object keeps its present
  // text.
  if (!TextBox_Part(object) || !tree) {
    Markup_Destroy(tree);
    return kErrNotPossible;
  }
  const UndoHeader header{kUndoLabelEditCaption, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  UndoRecord* record = Undo_BeginRecord(&header, 1, kTextChangeBytes, &cursor);
  if (!record) {
    Markup_Destroy(tree);
    return kErrOutOfMemory;
  }
  Undo_PutItemHeader(&cursor, kUndoItemCaptionText, kTextChangeBytes);
  Undo_PutObject(&cursor, object);
  // The new tree goes into the item first; the swap below then moves it to the object and leaves
  // the old caption in its place.
  PutPointer(cursor, tree);
  Put32(cursor + kPointer, shift);
  // The change is made by the item itself, as each replay makes it.
  Caption_SwapTextChange(0, Undo_FirstItem(record));
  Undo_CommitRecord(record, 0);
  return 0;
}

// Serves undo and redo alike. With caption A shown and B and shift 5 in the item, a call shows B,
// moves the box by 5 and leaves A and -5 in the item; the next call restores the first state
// exactly.
int32_t Caption_SwapTextChange(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < kTextChangeBytes) return kErrDamaged;
  SketchObject* object = Undo_ItemObject(item, 0);
  TextPart* text = TextBox_Part(object);
  if (!text) return kErrDamaged;
  // The item keeps the text not shown, so each replay exchanges the two.
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  MarkupNode* stored = GetTree(body + kPointer);
  const int32_t shift = Get32(body + 2 * kPointer);
  Sketch_InvalidateObject(object);
  PutPointer(body + kPointer, text->caption);
  text->caption = stored;
  // TextBox_Measure doesn't lay out a tree marked clean, and the stored one may have been laid out
  // under an earlier style.
  if (stored) Markup_MarkSubtreeDirty(stored);
  MoveBox(object, shift);
  Put32(body + 2 * kPointer, -shift);
  TextBox_Measure(object);
  // Runs after the measuring, so that dependants are computed from the final box.
  g_TextHooks.recomputeDependants(object);
  Sketch_InvalidateObject(object);
  return 0;
}

// The item owns whichever tree is not shown: the old text while the change is applied, the new one
// after an undo. Clearing the pointer keeps the freed tree from being reached through the item
// again.
void Caption_FreeTextChange(const uint8_t* item, int) {
  if (Undo_ItemLength(item) < kTextChangeBytes) return;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item));
  Markup_Destroy(GetTree(body + kPointer));
  PutPointer(body + kPointer, nullptr);
}

// ------------------------------------------------------ the width handle

int32_t Caption_HitWidthHandle(SketchObject* object, ShortPoint point) {
  if (!object || !Caption_HasWidthHandle(object)) return 0;
  const ShortRect& b = object->bounds;
  // For a box with right 100 and bottom 60 the handle spans 94 to 100 and 54 to 60.
  const ShortRect handle{static_cast<int16_t>(b.right - kHandleReach),
                         static_cast<int16_t>(b.bottom - kHandleReach), b.right, b.bottom};
  return Geom_PointInRect(&point, &handle) ? 1 : 0;
}

// The undo item is written once, with the state before the drag. The moves in between add none, so
// a single undo takes back the whole drag, including the shift made at its end.
int32_t Caption_BeginWidthDrag(SketchObject* object, ShortPoint point) {
  if (!Caption_HitWidthHandle(object, point)) return 0;
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return 0;
  const int32_t width = CurrentWrapWidth(object, text->caption);
  const UndoHeader header{kUndoLabelTextWidth, kUndoFormNone, 0, nullptr};
  uint8_t* cursor = nullptr;
  // Without memory for the group the drag goes on without undo.
  if (UndoRecord* record = Undo_BeginRecord(&header, 1, kWidthChangeBytes, &cursor)) {
    Undo_PutItemHeader(&cursor, kUndoItemTextWidth, kWidthChangeBytes);
    Undo_PutObject(&cursor, object);
    Put16(cursor, object->bounds.left);
    Put16(cursor + 2, object->bounds.top);
    // A caption without a wrap width has its box's width stored here, so undo gives it an explicit
    // one.
    Put32(cursor + 4, width);
    Undo_CommitRecord(record, 0);
  }
  // With left 10, width 200 and the pointer at 216 the grab is 6. Moving to 256 then gives 256 -
  // 10 - 6 = 240, so the edge doesn't jump to the pointer.
  g_widthDrag = {object, point.x - object->bounds.left - width};
  return 1;
}

void Caption_DragWidth(ShortPoint point) {
  SketchObject* object = g_widthDrag.object;
  TextPart* text = object && object->exists ? TextBox_Part(object) : nullptr;
  if (!text || !text->caption) return;
  int32_t width = point.x - object->bounds.left - g_widthDrag.grab;
  if (width < kLeastDragWidth) width = kLeastDragWidth;
  // Skips the layout and redraw when the pointer moved without changing the width, as when it
  // stays below the least width.
  if (width == Markup_GetWrapWidth(text->caption, nullptr)) return;
  Markup_SetWrapWidth(&text->caption, width, 1);
  Obj_RelayoutText(object, 1);
}

void Caption_EndWidthDrag() {
  SketchObject* object = g_widthDrag.object;
  // Cleared before the checks, so that the drag ends even if the object is gone.
  g_widthDrag = {};
  TextPart* text = object && object->exists ? TextBox_Part(object) : nullptr;
  if (!text || !text->caption) return;
  // Needed before MoveBox: Obj_RelayoutText marks the box only where it lies after the shift.
  Sketch_InvalidateObject(object);
  DrawPort port{};
  port.holder = Port_GetDrawDC(nullptr);
  port.style = text->captionStyle;
  const int32_t shift = Markup_FitWrapWidth(text->caption, &port);
  Port_ReleaseDrawDC(port.holder);
  MoveBox(object, shift);
  Obj_RelayoutText(object, 1);
}

int32_t Caption_SwapWidthChange(int, const uint8_t* item) {
  if (Undo_ItemLength(item) < kWidthChangeBytes) return kErrDamaged;
  SketchObject* object = Undo_ItemObject(item, 0);
  TextPart* text = TextBox_Part(object);
  if (!text || !text->caption) return kErrDamaged;
  auto* body = const_cast<uint8_t*>(Undo_ItemBody(item)) + kPointer;
  Sketch_InvalidateObject(object);
  // Must be read before bounds.left is overwritten, since without a wrap width it is derived from
  // the box's edges.
  const int32_t width = CurrentWrapWidth(object, text->caption);
  const int16_t left = object->bounds.left;
  const int16_t top = object->bounds.top;
  // Only left and top are exchanged; TextBox_Measure below derives right and bottom from them and
  // the new width.
  object->bounds.left = Get16(body);
  object->bounds.top = Get16(body + 2);
  Markup_SetWrapWidth(&text->caption, Get32(body + 4), 1);
  Put16(body, left);
  Put16(body + 2, top);
  Put32(body + 4, width);
  TextBox_Measure(object);
  Sketch_InvalidateObject(object);
  return 0;
}
