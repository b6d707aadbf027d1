// Object labels: the label block of every sketch object (engine/model/
// label_block.h) - assigning a label by rule (the label states), the
// automatic label sequences of the object kinds with their per-sketch
// counters, labels composed from the parents' labels, storing texts with
// their trailing "[...]" subscript, measuring, placing a label along its
// object's path, dragging, showing and drawing it, keeping dependent labels
// and texts up to date when a label changes, and the stored forms of labels
// and counters.
//
// Rules:
// - A label text is at most 255 characters; up to 7 stay inline (with their
//   NUL), longer ones live on the heap (`length` > 0).
// - A request for a level does nothing when the state is at that level or
//   above; state 8 (kLabelStateBusy) marks an object in the middle of a
//   composition or propagation, so that a cycle of composed labels ends.
// - Counters belong to the current sketch; without one no label is handed
//   out.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/status.h"
#include "engine/base/geom.h"
#include "engine/model/label_block.h"

struct SketchObject;
struct ViewContext;
struct ValueTextTable;

// Longest label text (a buffer of kLabelTextCapacity bytes holds one).
constexpr int32_t kLabelMaxLength = 255;
constexpr int32_t kLabelTextCapacity = 256;
// Sequence of the "#%d" placeholders.
constexpr int32_t kLabelSequencePlaceholder = 18;

// ------------------------------------------------------- sequences, counters

// Position 0, number 1, round 1 for sequences of fewer than 2 characters
// (they run μ[1], μ[2], ...), else 0.
void Label_InitCounters(LabelCounter* counters);
void Label_CopyCounters(LabelCounter* to, const LabelCounter* from);
// The object's sequence: its kind, except calculations (functions 11,
// parameters 0, others 7).
int32_t Label_SequenceOf(const SketchObject* object);
// The next label of a sequence of the current sketch into text (at least
// kLabelTextCapacity bytes, terminated); advances the counter. Answers the
// length. A position at or past the sequence's length counts as 0; an empty
// sequence gives "[round]", round at least 1.
int32_t Label_NextFromSequence(int32_t sequence, char* text);
// A numbering run: while one is open, the "#%d" placeholder format every
// new object's label is made from is the one loaded when the outermost run
// began, not loaded again for each object. Readers of many objects open one;
// the host's resources must not change during it. Runs nest.
void Label_BeginNumberingRun();
void Label_EndNumberingRun();

// ------------------------------------------------------------ assignment

// At creation: level 1 for kinds with a text layout class below 5 that are
// not hidden by the system, no anchor yet, offsets 8 and 5.
void Label_InitOnCreate(SketchObject* object, const char* text);
// Assigns a label by rule at `level` (text: the user's text for level 7).
void Label_AssignByRule(SketchObject* object, int32_t level, const char* text, int32_t propagate,
                        int32_t preferSequence);
// 1 and the composed text when composition applies to the object, else 0.
int32_t Label_TryCompose(SketchObject* object, char* text, int32_t preferSequence);
// The parents a composed label is made of: *first, *last (answered) and
// whether the label is composite.
int32_t Label_ComposeRange(SketchObject* object, int32_t* first, int32_t* last, int32_t* composite);
// The parents' labels one after the other (text: kLabelTextCapacity bytes);
// prime: "'" after them (derivatives). Answers 1.
int32_t Label_ComposeFromParents(SketchObject* object, char* text, int32_t prime);

// ------------------------------------------------------------------- texts

// Requests `level` (with propagation), then answers the terminated text and
// its length.
const char* Label_GetText(SketchObject* object, int32_t level, int32_t* length);
// Stores a text (cut to 255 characters). 0, or kErrOutOfMemory with the label
// left empty. Storing the text the label has changes nothing.
ErrorCode Label_StoreText(SketchObject* object, const char* text, int32_t propagate);
// A text the user typed: state 7, stored with propagation; with
// invalidateFirst the old label area is redrawn first when shown. Answers 0.
int32_t Label_SetUserText(SketchObject* object, const char* text, int32_t invalidateFirst);
// The object's type name (singular, in the case form), a blank and the
// label at `level`, cut to capacity (one less with a terminator); answers the
// full length, plus 1 with a terminator. Without a buffer it only asks for
// the label at the level.
int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate);
// Index of the "[" opening a trailing "[...]" subscript, 0 when there is
// none (texts of 3 characters or fewer, empty brackets, unbalanced ones).
void Label_FindSubscript(int16_t* position, int32_t length, const char* text);
void Label_Free(SketchObject* object);    // hides the label, frees its text
void Label_FreeBlock(LabelBlock* block);  // frees a label block's heap text
// Kind slot 25 of the geometric kinds: their label as the value other
// texts show (Caption_LabelValueTexts).
const ValueTextTable* Label_ValueTextProvider(SketchObject* object);
// Converts the label text between text encodings (kind slot 28).
void Label_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
// After a label changed: the labels composed from it and the texts that
// show it follow.
void Label_PropagateToDependants(SketchObject* object);

// -------------------------------------------------------- showing, geometry

int32_t Label_IsShown(const SketchObject* object);
// Shows or hides the label; with a click point a shown label is placed with
// its bottom-right corner just above and left of it. Answers 1.
int32_t Label_SetShown(SketchObject* object, int32_t show, const ShortPoint* click, int32_t redraw);
// Shows the labels of a new object's parents (descending into composed
// parents).
void Label_ShowParentLabels(SketchObject* object);
// Shows a new visible point's label when the sketch labels new points.
void Label_AutoLabelNewPoint(SketchObject* object);
// Measures the label into the object's label box (and the main width).
void Label_Measure(SketchObject* object);
// Measures and places a shown label of a visible, existing object; width -1
// otherwise.
void Label_UpdateExtent(SketchObject* object);
// Places the label box at its anchor on the object's path plus the offsets.
void Label_UpdatePosition(SketchObject* object);
// Places the label's top-left at the point; the document is modified when
// the box moved.
void Label_PlaceAt(SketchObject* object, ShortPoint point);
// Keeps the anchor within 8 pixels across and 5 down of the label box.
void Label_ClampOffset(SketchObject* object);
// 1 and the rectangle of a shown label (measured first when needed), else 0.
int Label_GetRect(SketchObject* object, ShortRect* rect);
void Label_Invalidate(SketchObject* object);
int32_t Label_HitTest(ShortPoint point, SketchObject* object);  // edges included
// Draws the label at its box in the object's text style, a subscript
// lowered by a third of the box and at 0.8 of the size.
void Label_Draw(ViewContext* context, SketchObject* object);

// Label drags of the mouse code.
void Label_BeginDrag(SketchObject* object, ShortPoint pointer);
void Label_DragTo(ShortPoint pointer);
void Label_EndDrag(ShortPoint pointer);
// Ends a drag whose last move was made.
void Label_EndDrag();

// ------------------------------------------------------------ stored forms

// Label record (2005), little-endian:
//   offset size field
//   0      2    label state (0..8)
//   2      2    shown
//   4      2    automatically-matched flag
//   6      2    offset x (signed)
//   8      2    offset y (signed)
//   10     4    0
//   14     8    anchor parameter (double)
//   22     n    text as a counted string: 16-bit length, bytes, NUL, padded
//               to an even size
// Its size is 22 + (length rounded down to even) + 4. The live side
// addresses a label block (kRecAddrLabel) or an object (kRecAddrObject);
// the image side is the LabelBlock followed by the text and its NUL.
// Reading: a state above 8 is 9 (the object is dropped); a text longer than
// 255 characters or than the record is 35; out of memory is 100. The
// destination's previous heap text is freed. Writing refuses a state above
// 8 with 10. Swaps are not possible (kErrNotPossible).
ErrorCode Label_StreamLabelRecord(RecordTransfer* transfer);
// Size of a label's memory image.
uint32_t Label_ImageSize(const LabelBlock* block);

// Counter record (2400 + kind, 2399 for sequence 18), 6 bytes: position,
// round, 0 (16-bit each). The live side addresses a LabelCounter. Shorter
// is 35, longer 4; the placeholder number restarts at 1. A position or
// round past 16 bits is written as 65535 with 5.
ErrorCode Label_StreamCounter(RecordTransfer* transfer);
// The handheld form (record 1200, 78 bytes): 13 entries as above for
// sequences 0..12, entry 11 holding sequence 18. The live side addresses the
// 19 counters. A record with a position above 512 or a round above 32768 is
// ignored whole.
ErrorCode Label_StreamCountersCompat(RecordTransfer* transfer);
// The names the document file uses for them.
inline ErrorCode Label_StreamSequenceState(RecordTransfer* transfer) {
  return Label_StreamCounter(transfer);
}
inline ErrorCode Label_StreamSequenceStates(RecordTransfer* transfer) {
  return Label_StreamCountersCompat(transfer);
}
constexpr uint32_t kLabelRecordTag = 2005;
constexpr uint32_t kLabelCounterTagBase = 2400;
constexpr uint32_t kLabelPlaceholderCounterTag = 2399;
constexpr uint32_t kLabelCountersCompatTag = 1200;
constexpr uint32_t kLabelCounterRecordSize = 6;
constexpr uint32_t kLabelCountersCompatSize = 78;

// What marks the current document modified when a label is shown, hidden
// or moved (the document layer's; null: nothing).
void Label_InstallModifiedHook(void (*markModified)());

// Test isolation: no drag in progress, no propagation or numbering run.
void Label_ResetForTests();
