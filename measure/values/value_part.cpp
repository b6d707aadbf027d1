// The value part of value objects: its creation record, initialisation,
// destruction and stored form.
#include <cstring>

#include "docio/codec.h"
#include "engine/base/prefs.h"
#include "engine/model/calc_format.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "measure/values/measure.h"
#include "text/markup.h"
#include "text/markup_leaf.h"

// Both value kinds must keep this member at the same offset, so that code reaching it without
// asking the kind finds the right bytes; moving it in one record alone stops the build here.
static_assert(offsetof(MeasureObject, value) == offsetof(CalcObject, value));

namespace {

// Tails of the stored value part, in bytes.
constexpr uint32_t kTailBytes = 6;         // version 3 on: length, mode, precision
// This tail carries no length word of its own, so Measure_ValueRecordEnd has to take its size from
// here.
constexpr uint32_t kCompactTailBytes = 8;  // version 1: four fields
constexpr int32_t kCompactVersion = 1;
constexpr int32_t kFieldsVersion = 2;  // the last with the five fields
constexpr int32_t kCompactPrecisionLimit = 4;
// Read precisions lie in [-1, 5].
constexpr int32_t kGeneralPrecision = -1;
constexpr int32_t kReadPrecisionLimit = 5;

uint32_t RoundUp4(uint32_t n) {
  return (n + 3) & ~3u;
}

// The row a new value initialises with: a free object is a calculation
// when its expression is one, else it measures nothing.
int32_t RowForInit(const SketchObject* object) {
  // The type indexes ConstructionTypeTable below, so one outside the table must leave first.
  if (object->type < 0 || object->type >= kCTypeCount) return kMeasureNone;
  const int32_t row = ConstructionTypeTable[object->type].measureRow;
  if (row != kMeasureIndexFree) return row;
  // The kind is tested before the record is read as a CalcObject; the order of the two conditions
  // matters.
  const bool calculation =
      object->kind == kKindCalculation &&
      Obj_KindRecord<CalcObject>(object)->expressionType == kCalcExprCalculation;
  return calculation ? kMeasureCalculation : kMeasureNone;
}

uint16_t ParentCount(const SketchObject* object) {
  uint16_t count = 0;
  ObjList_GetCount(object->parents, &count);
  return count;
}

// ------------------------------------------------------------- writing

// What the stored form keeps of a value part, from a live object or from a
// PendingValue image.
struct StoredValue {
  // Borrowed from the object or the image; WriteValue must not free it.
  MarkupNode* customCaption;
  int32_t captionMode;
  int32_t precision;
  int32_t x;
  int32_t y;
};

// Fills the fields from either source and returns false when there is no value part or the image
// is too small. The image is copied out before its fields are read, so the source bytes need no
// alignment.
bool StoredValueOf(RecordTransfer* t, StoredValue* stored) {
  const RecSide& source = t->source;
  if (source.kind == kRecSideObject) {
    auto* object = static_cast<SketchObject*>(Rec_FieldPointer(t));
    const ValuePart* v = object ? Measure_ValuePart(object) : nullptr;
    if (!v) return false;
    *stored = {v->customCaption, v->captionMode, v->precision, object->bounds.left,
               object->bounds.top};
    return true;
  }
  if (source.kind != kRecSideImage || !source.data ||
      source.length < static_cast<int32_t>(sizeof(PendingValue))) {
    return false;
  }
  PendingValue pending;
  std::memcpy(&pending, source.data, sizeof pending);
  *stored = {pending.customCaption, pending.captionMode, pending.precision, pending.caption.x,
             pending.caption.y};
  return true;
}

// Runs once to report the size and once to write, and both passes compute the same size from the
// same caption. The own caption is stored only in custom mode and from kCaptionMarkupVersion on;
// otherwise an empty node takes its place in the record.
ErrorCode WriteValue(RecordTransfer* t) {
  StoredValue v{};
  if (!StoredValueOf(t, &v)) return kErrNotPossible;
  RecSide* file = &t->destination;
  const int32_t version = TextBox_RecordVersion(file);
  // The record carries the value's own caption and nothing else: a
  // generated caption is built again from the value when it is read.
  const bool own =
      v.captionMode == kCaptionModeCustom && v.customCaption && version >= kCaptionMarkupVersion;
  MarkupNode* empty = nullptr;
  if (!own) {
    empty = Markup_NewNode(kMarkupEmpty, nullptr, 0);
    if (!empty) return kErrOutOfMemory;
  }
  MarkupNode* stored = own ? v.customCaption : empty;
  uint32_t caption = 0;
  ErrorCode status = TextBox_CaptionRecordSize(stored, file, &caption);
  const uint32_t tail = version == kCompactVersion ? kCompactTailBytes : kTailBytes;
  // The record is padded to a multiple of 4: a 20-byte caption with the 6-byte tail gives 26,
  // stored as 28.
  const uint32_t size = RoundUp4(caption + tail);
  if (status == kErrNone && t->mode == kRecModeSizeQuery) {
    file->length = static_cast<int32_t>(size);
  } else if (status == kErrNone) {
    if (!file->data || file->length < static_cast<int32_t>(size)) {
      status = kErrNotPossible;
    } else {
      TextBox_WriteCaptionRecord(stored, v.x, v.y, file, file->data, caption);
      uint8_t* p = file->data + caption;
      // Clears the padding and, in the compact form, the first two fields, which are not written
      // below: the text length reads back as 0.
      std::memset(p, 0, size - caption);
      if (version == kCompactVersion) {
        // The compact form has no caption modes: always the generated name.
        const int32_t precision =
            v.precision > kCompactPrecisionLimit ? kCompactPrecisionLimit : v.precision;
        // Byte 4 is the flag ReadValue tests for a generated name; any nonzero value makes it
        // ignore the text.
        Codec_PutU16(p + 4, 1);
        // Only the upper end is limited: 5 is stored as 4, while -1 goes out as 0xFFFF and comes
        // back as -1 through the signed cast in ReadValue.
        Codec_PutU16(p + 6, static_cast<uint16_t>(precision));
      } else {
        // The tail opens with its own length, by which ReadValue limits its fields and
        // Measure_ValueRecordEnd finds the end.
        Codec_PutU16(p, static_cast<uint16_t>(kTailBytes));
        Codec_PutU16(p + 2, static_cast<uint16_t>(v.captionMode));
        Codec_PutU16(p + 4, static_cast<uint16_t>(v.precision));
      }
    }
  }
  // Only the substitute node is freed; it is null when the own caption was written, which still
  // belongs to its source.
  Markup_Destroy(empty);
  return status;
}

// A live value part as the pending value a new object is made from (a tool
// copying its source): an empty caption, which the value builds again, at
// the object's place in its caption style, and a copy of its own caption.
ErrorCode CopyValue(RecordTransfer* t) {
  RecSide& image = t->destination;
  if (t->mode == kRecModeSizeQuery) {
    image.length = static_cast<int32_t>(sizeof(PendingValue));
    return kErrNone;
  }
  auto* object = static_cast<SketchObject*>(Rec_FieldPointer(&t->source, nullptr));
  const ValuePart* v = object ? Measure_ValuePart(object) : nullptr;
  if (!v || !image.data || image.length < static_cast<int32_t>(sizeof(PendingValue))) {
    return kErrNotPossible;
  }
  PendingValue pending{};
  if (!TextBox_NewCaptionRecord(&pending.caption, &v->text.captionStyle, object->bounds.left,
                                object->bounds.top)) {
    return kErrOutOfMemory;
  }
  pending.precision = v->precision;
  pending.captionMode = v->captionMode;
  // The new value gets its own tree, since each value part destroys its custom caption with
  // itself.
  if (v->customCaption) {
    pending.customCaption = Markup_Clone(v->customCaption);
    if (!pending.customCaption) {
      Measure_ReleasePendingValue(&pending);
      return kErrOutOfMemory;
    }
  }
  // The byte copy hands both trees to the image, so pending must not be released after this.
  std::memcpy(image.data, &pending, sizeof pending);
  return kErrNone;
}

// ------------------------------------------------------------- reading

// The 16-bit fields of a tail: those the record holds read, the others 0.
struct TailFields {
  // Five is the most asked for: version 2 has a tail length and four fields.
  uint16_t field[5];
  int32_t count;  // fields present
};

// A half field at the end is dropped: 7 bytes with 4 wanted give 3 fields and a 0. With no bytes
// left the tail pointer is never read, so it may then lie past the record.
TailFields ReadFields(const uint8_t* tail, uint32_t bytes, int32_t wanted) {
  TailFields fields{};
  fields.count =
      static_cast<int32_t>(bytes / 2) < wanted ? static_cast<int32_t>(bytes / 2) : wanted;
  for (int32_t i = 0; i < fields.count; ++i) fields.field[i] = Codec_GetU16(tail + 2 * i);
  return fields;
}

// The own caption of an older record: its name text, without the blanks
// and "=" that led to the value.
MarkupNode* OlderOwnCaption(const char* text, int32_t length) {
  return Markup_NewText(nullptr, text, length);
}

// Turns a stored record of any version into a PendingValue. Defaults are set first and replaced
// only by fields that are present, so a short record still yields a usable value, together with a
// status that tells of the damage.
ErrorCode ReadValue(RecordTransfer* t) {
  if (t->mode == kRecModeSizeQuery) {
    t->destination.length = static_cast<int32_t>(sizeof(PendingValue));
    return kErrNone;
  }
  if (t->destination.kind != kRecSideImage || !t->destination.data ||
      t->destination.length < static_cast<int32_t>(sizeof(PendingValue))) {
    return kErrNotPossible;
  }
  const RecSide* file = &t->source;
  PendingValue pending{};
  uint32_t end = 0;
  ErrorCode status = TextBox_ReadCaptionRecord(file, &pending.caption, &end);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
  pending.caption.style = g_Prefs.defaultTextStyles[kLayoutValueCaption];
  pending.captionMode = kCaptionModeGenerated;
  pending.precision = Measure_DefaultPrecision(0, 0, 1);
  const uint32_t length = static_cast<uint32_t>(file->length);
  const uint8_t* tail = file->data + end;
  // The subtraction is unsigned: without the test, an end of 40 in a record of 36 bytes would wrap
  // to a huge remainder.
  const uint32_t left = end < length ? length - end : 0;
  const int32_t version = TextBox_RecordVersion(file);
  auto fail = [&](ErrorCode code) {
    Measure_ReleasePendingValue(&pending);
    return code;
  };
  if (version <= kFieldsVersion) {
    // {text length, -, generated-name flag, precision}, after a tail
    // length in version 2.
    const int32_t first = version == kCompactVersion ? 0 : 1;
    const TailFields f = ReadFields(tail, left, first + 4);
    // A missing field is noted but does not stop the read; the worst status so far is returned at
    // the end.
    if (f.count < first + 4) Rec_KeepWorstStatus(&status, kErrShortRecord);
    if (f.count > first + 3) pending.precision = static_cast<int16_t>(f.field[first + 3]);
    // A record too short to hold the flag counts as generated, the mode that needs no stored text.
    const bool generated = f.count <= first + 2 || f.field[first + 2] != 0;
    int32_t textLength = f.field[first];
    const char* text = nullptr;
    // The call also updates textLength. Text that trims to nothing means the value stands alone;
    // if no text can be read, the generated mode stays.
    if (!generated && TextBox_ReadTrimmedText(file, &textLength, &text)) {
      pending.captionMode = textLength == 0 ? kCaptionModeValueOnly : kCaptionModeCustom;
    }
    // The stored text is plain, not a caption of ours: it is built again.
    Markup_Destroy(pending.caption.tree);
    pending.caption.tree = Markup_NewNode(kMarkupEmpty, nullptr, 0);
    if (!pending.caption.tree) return fail(kErrOutOfMemory);
    if (pending.captionMode == kCaptionModeCustom) {
      pending.customCaption = OlderOwnCaption(text, textLength);
      if (!pending.customCaption) return fail(kErrOutOfMemory);
    }
  } else {
    const TailFields f = ReadFields(tail, left, 3);
    const uint32_t stored = f.count > 0 ? f.field[0] : 0;
    // The fields must lie within both the declared tail and the bytes that remain. A declared 6
    // with 8 left uses 6, the rest being padding; a declared 6 with 4 left uses 4, which gives the
    // mode but keeps the default precision.
    const uint32_t usable = stored < left ? stored : left;
    if (usable < kTailBytes) Rec_KeepWorstStatus(&status, kErrShortRecord);
    // A longer tail is reported, yet its first three fields are still read.
    if (stored > kTailBytes) Rec_KeepWorstStatus(&status, kErrLongRecord);
    if (usable >= 4) pending.captionMode = f.field[1];
    if (usable >= kTailBytes) pending.precision = static_cast<int16_t>(f.field[2]);
    // The field is read unsigned, so only the upper end needs a limit; an unknown mode such as 9
    // becomes the label mode.
    if (pending.captionMode > kCaptionModeLabel) pending.captionMode = kCaptionModeLabel;
    if (pending.captionMode == kCaptionModeCustom) {
      // The stored tree changes owner instead of being cloned. The caption slot gets a new empty
      // node, so the two members never hold the same tree and a release frees it once.
      pending.customCaption = pending.caption.tree;
      pending.caption.tree = Markup_NewNode(kMarkupEmpty, nullptr, 0);
      if (!pending.caption.tree) return fail(kErrOutOfMemory);
    }
  }
  // Applies to both layouts: 7 becomes 5 and -3 becomes -1.
  if (pending.precision > kReadPrecisionLimit) pending.precision = kReadPrecisionLimit;
  if (pending.precision < kGeneralPrecision) pending.precision = kGeneralPrecision;
  std::memcpy(t->destination.data, &pending, sizeof pending);
  return status;
}

}  // namespace

// ------------------------------------------------------ the value part

int32_t Measure_DefaultPendingValue(PendingValue* pending, int32_t row) {
  *pending = PendingValue{};
  ShortPoint at{};
  Obj_AutoPlacePosition(&at, kKindMeasurement);
  if (!TextBox_NewCaptionRecord(&pending->caption, &g_Prefs.defaultTextStyles[kLayoutValueCaption],
                                at.x, at.y)) {
    return 0;
  }
  // A row outside MeasureTable takes zero exponents for the default precision instead of indexing
  // the table.
  const bool measured = row >= 0 && row < kMeasureCount;
  pending->precision = Measure_DefaultPrecision(measured ? MeasureTable[row].lengthExponent : 0,
                                                measured ? MeasureTable[row].angleExponent : 0, 0);
  pending->captionMode = kCaptionModeGenerated;
  pending->customCaption = nullptr;
  return 1;
}

// Frees what a pending value owns when no object takes it over. The null object tells TextBox_Init
// to drop the caption record, as it does in Measure_InitKindData; clearing the pointer keeps a
// second call from freeing the custom caption again.
void Measure_ReleasePendingValue(PendingValue* pending) {
  TextBox_Init(nullptr, &pending->caption);
  Markup_Destroy(pending->customCaption);
  pending->customCaption = nullptr;
}

// Takes over the pending value on success and failure alike, so the caller must not release its
// trees afterwards. A null object means release only and returns 1; a null context makes a default
// value for the object's row.
int32_t Measure_InitKindData(SketchObject* object, void* context) {
  auto* pending = static_cast<PendingValue*>(context);
  if (!object) {
    if (pending) Measure_ReleasePendingValue(pending);
    return 1;
  }
  ValuePart* v = Measure_ValuePart(object);
  if (!v) {
    if (pending) Measure_ReleasePendingValue(pending);
    return 0;
  }
  const int32_t row = RowForInit(object);
  PendingValue made;
  if (pending) {
    // While a tool is applied, the recorded place and style give way to an automatic place and the
    // new object's own style.
    if (g_CurrentSketch && g_CurrentSketch->activity == kSketchActivityToolApply) {
      ShortPoint at{};
      Obj_AutoPlacePosition(&at, kKindMeasurement);
      pending->caption.x = at.x;
      pending->caption.y = at.y;
      pending->caption.style = object->textStyle;
    }
  } else {
    if (!Measure_DefaultPendingValue(&made, row)) return 0;
    // Creation gave the object the default style with the sketch's colour.
    made.caption.style = object->textStyle;
    // made is declared outside this branch because pending points to it until the end of the
    // function.
    pending = &made;
  }
  // The custom caption is detached before TextBox_Init, leaving it a single owner: it is destroyed
  // here if that call fails, or handed to the value part below.
  MarkupNode* own = pending->customCaption;
  pending->customCaption = nullptr;
  if (!TextBox_Init(object, &pending->caption)) {
    Markup_Destroy(own);
    return 0;
  }
  v->value = 0;
  v->captionItem =
      static_cast<int16_t>(Measure_CaptionItem(row, object->type, ParentCount(object)));
  v->precision = pending->precision;
  v->captionMode = pending->captionMode;
  v->customCaption = own;
  return 1;
}

void Measure_DestroyKindData(SketchObject* object) {
  ValuePart* v = Measure_ValuePart(object);
  if (!v) return;
  Markup_Destroy(v->customCaption);
  v->customCaption = nullptr;
  TextBox_Destroy(object);
}

// ------------------------------------------------------ the stored form

ErrorCode Measure_TransferKindData(RecordTransfer* t) {
  // Any source but a file can be written to a file, and a file can be read into an image. An
  // object is never filled directly from a record: it is made from the image by
  // Measure_InitKindData.
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  const int32_t from = t->source.kind;
  const int32_t to = t->destination.kind;
  if (from != kRecSideFile && to == kRecSideFile) return WriteValue(t);
  if (from == kRecSideFile && to != kRecSideFile) return ReadValue(t);
  if (from == kRecSideObject && to == kRecSideImage) return CopyValue(t);
  return kErrNotPossible;
}

// Finds where the value part ends in a record, so that what follows can be located. For a
// truncated record the end is set to the record's length with kErrShortRecord; if the caption
// itself cannot be measured, the end is left unset.
ErrorCode Measure_ValueRecordEnd(const RecSide* side, uint32_t* end) {
  if (side->kind != kRecSideFile) {
    *end = sizeof(PendingValue);
    return kErrNone;
  }
  uint32_t caption = 0;
  const ErrorCode status = TextBox_TextRecordSize(side, &caption);
  if (status != kErrNone) return status;
  const uint32_t length = side->length > 0 ? static_cast<uint32_t>(side->length) : 0;
  uint32_t tail = kCompactTailBytes;
  if (TextBox_RecordVersion(side) != kCompactVersion) {
    // The two bytes of the length word must be present before they are read.
    if (caption + 2 > length) {
      *end = length;
      return kErrShortRecord;
    }
    tail = Codec_GetU16(side->data + caption);
  }
  *end = RoundUp4(caption + tail);
  // Checked after rounding, so missing padding also counts as short: a 20-byte caption and a
  // 6-byte tail need 28 bytes, not 26.
  if (*end > length) {
    *end = length;
    return kErrShortRecord;
  }
  return kErrNone;
}
