// Labels of objects: their automatic sequences, creating, freeing, placing,
// measuring, drawing, showing and hiding them, their texts and the
// type-and-label text.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
struct SketchObject;
struct LabelBlock;
struct ViewContext;
struct ValueTextTable;

// One automatic label sequence of a sketch.
struct LabelCounter {
  int32_t position;  // index of the next letter
  int32_t round;
  int32_t number;  // next placeholder number
};
constexpr int kLabelCounterCount = 19;

void Label_InitCounters(LabelCounter* counters);
void Label_InitOnCreate(SketchObject* object, const char* text);
void Label_Free(SketchObject* object);    // hides the label, frees its text
void Label_FreeBlock(LabelBlock* block);  // frees a label block's heap text
void Label_UpdatePosition(SketchObject* object);
// 1 and the label's rectangle when the label is shown, else 0.
int Label_GetRect(SketchObject* object, ShortRect* rect);
void Label_Draw(ViewContext* context, SketchObject* object);
void Label_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
const ValueTextTable* Label_ValueTextProvider(SketchObject* object);
// The automatic label of a point a transformation command made.
void Label_AutoLabelNewPoint(SketchObject* object);

// Calls of the commands into the object labels, which are not written yet:
// a label is shown or not by its block's flag alone.

// 1 when the object's label is shown.
int32_t Label_IsShown(const SketchObject* object);
// Shows (1) or hides (0) the object's label and redraws it.
void Label_SetShown(SketchObject* object, int32_t show);
// Shows the labels of a new measurement's parents.
void Label_ShowParentLabels(SketchObject* object);

// What the text layer asks of object labels, until the label module
// exists: the label text as stored in the object's label block (no label is
// assigned by rule yet, so an object without one shows nothing), and the
// object's type name with its label. The label module replaces these.

// The label text (not terminated past *length) at the level asked for.
const char* Label_GetText(SketchObject* object, int32_t level, int32_t* length);
// The object's type name (singular, in the case form), a blank and the
// label, cut to capacity (one less with a terminator); answers the full
// length, plus 1 with a terminator. Without a buffer it only asks for the
// label at the level (Undo gives a label produced for a state of the object
// back that way); the stand-in assigns none.
int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate);

// Moving a label with the mouse; labels are not placed by the user yet.
void Label_BeginDrag(SketchObject* object, ShortPoint point);
void Label_DragTo(ShortPoint point);
void Label_EndDrag();

// What the document files ask of object labels, until the label module
// exists. Converters of the label record (2005) and of the label-sequence
// states (2400 + kind, 2399; the handheld form's 1200).
struct RecordTransfer;
// The label block addressed by the transfer's live side (kRecAddrLabel)
// to or from record 2005. The stand-in stores an empty record and, reading,
// keeps the block as it is: a record with bytes reports them skipped (4).
int32_t Label_StreamLabelRecord(RecordTransfer* transfer);
// One sequence state (a LabelCounter addressed absolutely) as 6 bytes:
// position and round (16 bits each), 0.
int32_t Label_StreamSequenceState(RecordTransfer* transfer);
// Every sequence of the sketch (the LabelCounter array addressed
// absolutely) as the handheld form's 78 bytes: 13 entries of 6 bytes for
// kind file codes 0 to 12, entry 11 holding the nineteenth sequence.
int32_t Label_StreamSequenceStates(RecordTransfer* transfer);
