// Caption and text objects: what text boxes, measurements and calculations
// (kinds 0, 7 and 11) do as objects of a sketch beyond their kind data and
// stored caption (text/text_objects.h). This module owns the text operations
// the label code and the commands reach through the kind table, laying an
// object's text out by its layout class, the value-text providers through
// which other texts show an object's value or label, making a new caption at
// a point, changing a caption's text and its wrap width with their undo
// items (15 and 20), and the width handle of a selected caption.
//
// Rules:
// - A caption tree handed to a change belongs to the change from then on:
//   to the object, to the undo item that holds the text not shown, or
//   destroyed when the change cannot be recorded.
// - A box keeps its left and top; laying its text out sets its right and
//   bottom from the tree's size and the kind's margins.
// - Nothing here refreshes a text while its object is a given of a custom
//   tool being built, while a document is read, or while its rebuild guard
//   is set.
// - One width drag at a time (the mouse's); its state is global.
//
// Undo item 15 (caption text), in memory, P the size of a pointer:
//
// | offset | size | field                                        |
// |--------|------|----------------------------------------------|
// | 0      | P    | the text box                                 |
// | P      | P    | the caption tree not shown (owned)           |
// | 2P     | 4    | the horizontal shift the next replay applies |
//
// Undo item 20 (text width):
//
// | offset | size | field                          |
// |--------|------|--------------------------------|
// | 0      | P    | the text box                   |
// | P      | 2    | box left the next replay sets  |
// | P + 2  | 2    | box top                        |
// | P + 4  | 4    | wrap width                     |
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/base/text_style.h"
#include "engine/model/kind_table.h"

struct MarkupNode;
struct SketchObject;
struct ValueTextTable;

// ------------------------------------------------------ text operations

// Slot 26 of kinds 0, 7 and 11: caption style, the stored caption's text,
// setting the style, whether labels matter, refreshing the values.
extern const TextObjectOps TextBox_TextOps;
// Whether the object's text must be built again when labels change (mode
// 0 the object's own label, 1 a parent's, 2 an ancestor's further up).
int32_t TextBox_UsesLabels(SketchObject* object, int32_t mode);
// The value texts are built again: the value nodes cleared, the object
// recomputed with its area dirtied.
void TextBox_RefreshValues(SketchObject* object);

// --------------------------------------------------------------- layout

// Lays the object's text out by its kind's layout class (TextLayoutTable);
// with `invalidate` its area (its label's for class 0) is dirtied before and
// after.
void Obj_RelayoutText(SketchObject* object, int32_t invalidate);
// Merges a style change into the object's text style (text boxes and value
// captions: into their caption's style too, and their colour follows the
// style's); step moves the point size one step up or down. The object is
// laid out again and its area dirtied before and after.
void Obj_ApplyTextStyleChange(SketchObject* object, const TextStyle* change, int32_t step);
// Layout class 1: the caption laid out when it is dirty, in the caption
// style; the box takes its size inside the text-box margins.
void TextBox_Measure(SketchObject* object);
// Kind slot 6 of kinds 0, 7 and 11: the text laid out for the screen again.
void TextBox_RelayoutAfterPrint(SketchObject* object);
// Kind slot 6 of the geometric kinds and of buttons: what printing laid out
// at print scale (labels, the button's face) laid out for the screen again.
void Obj_RelayoutAfterPrint(SketchObject* object);
// The style every text run and symbol of the tree is drawn in, starting
// from `base` (the style the tree is laid out in): fields in which they
// differ are 0 (the colour as a unit), and a colour with any channel 0 is
// cleared whole. `base` itself for a tree without such leaves.
void Caption_CommonStyle(MarkupNode* tree, const TextStyle* base, TextStyle* out);

// ---------------------------------------------------------- value texts

// Kind slot 25 of text boxes: a text-like object's caption (value 0 without
// fonts and sizes, its paragraphs as one row; value 1 in the object's
// style), handed over unowned, after a pending refresh is done.
const ValueTextTable* TextBox_ValueTextProvider(SketchObject* object);
// The provider of the geometric kinds: the object's label markup, owned by
// the caller, rebuilt only when the references are reset.
extern const ValueTextTable Caption_LabelValueTexts;

// -------------------------------------------------------- a new caption

// A free text box (class 19) at the point in the default text-box style,
// its paragraph wrapping at `width` (0: a third of the sketch's visible
// width, kept inside its right edge, at least 20), its in-place editor
// asked to start; null when out of memory. It records no undo: ending the
// edit does (Caption_CommitNewText).
SketchObject* Caption_CreateTextAt(ShortPoint at, int32_t width, int32_t height);
// What ending the edit of a new caption with text does: one change group
// (construct, the caption's type name) with the object created; the object
// takes the tree, its box moves by `shift`, is measured and selected. 0, or
// 100 when the group cannot be had (the object is destroyed with the tree).
int32_t Caption_CommitNewText(SketchObject* object, MarkupNode* tree, int32_t shift);

// ------------------------------------------------------ a text change

// The object takes the new tree as one undoable change (undo item 15), its
// box moved by `shift`, what depends on it recomputed. 0, or 100 when the
// change cannot be recorded (the tree is destroyed, nothing changes).
int32_t Caption_CommitTextChange(SketchObject* object, MarkupNode* tree, int32_t shift);
// Replay of item 15 in both directions: the object's tree and the item's
// change places, the box moves by the item's shift, which is negated.
int32_t Caption_SwapTextChange(int undo, const uint8_t* item);
// Frees the tree an item 15 holds.
void Caption_FreeTextChange(const uint8_t* item, int redoSide);

// ------------------------------------------------------ the width handle

// 1 when the caption shows its width handle and the point lies on it (the
// 7 x 7 square ending at the box's bottom-right corner).
int32_t Caption_HitWidthHandle(SketchObject* object, ShortPoint point);
// A press on the handle starts a width drag, recorded as one change (undo
// item 20); 1 when the drag starts.
int32_t Caption_BeginWidthDrag(SketchObject* object, ShortPoint point);
// The wrap width follows the pointer (at least 10).
void Caption_DragWidth(ShortPoint point);
// The paragraph shrinks to its widest line, the box moving so that its
// alignment edge stays; the drag ends.
void Caption_EndWidthDrag();
// Replay of item 20 in both directions: the box's left, top and wrap width
// and the item's change places.
int32_t Caption_SwapWidthChange(int undo, const uint8_t* item);
