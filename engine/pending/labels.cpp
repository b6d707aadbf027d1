/*
 * Stores, converts and formats object labels and moves the label counters to and from records. A
 * label's text lies inline in its block while length is 0, and on the heap, owned by the block,
 * once length is positive. Label_GetText hides that difference and serves both the charset
 * conversion and the type-and-label text. The two sequence-state functions share StreamCounters
 * and differ only in the map from record entries to counters.
 */
#include "engine/pending/labels.h"

#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
#include "text/charset.h"
#include "text/desc.h"
namespace {

// Converted label texts are kept below this many bytes; up to
// kInlineLabelLength characters stay inline.
constexpr size_t kConvertedLabelLimit = 80;
constexpr size_t kInlineLabelLength = 4;

// Offsets of a new label from its anchor.
constexpr int16_t kLabelFirstOffsetX = 8;
constexpr int16_t kLabelFirstOffsetY = 5;

}  // namespace

void Label_InitCounters(LabelCounter* counters) {
  for (int i = 0; i < kLabelCounterCount; ++i) counters[i] = LabelCounter{0, 0, 1};
}
void Label_InitOnCreate(SketchObject* object, const char*) {
  double noAnchor;
  static_assert(sizeof noAnchor == sizeof kLabelNoAnchorBits);
  // Copied as bytes to keep the exact bit pattern, which a numeric conversion would change.
  std::memcpy(&noAnchor, &kLabelNoAnchorBits, sizeof noAnchor);
  object->label.anchor = noAnchor;
  object->label.offsetX = kLabelFirstOffsetX;
  object->label.offsetY = kLabelFirstOffsetY;
}
void Label_Free(SketchObject* object) {
  Label_FreeBlock(&object->label);
}
void Label_FreeBlock(LabelBlock* block) {
  // Only a positive length means heap text. Clearing it afterwards makes a second call free
  // nothing.
  if (block->length > 0) Mem_Free(block->text.heapText);
  block->length = 0;
  block->text.inlineText[0] = 0;
  block->shown = 0;
}
void Label_UpdatePosition(SketchObject*) {}
int Label_GetRect(SketchObject* object, ShortRect* rect) {
  // A hidden label or a negative box width leaves rect untouched.
  if (!object->label.shown || object->labelBox.width < 0) return 0;
  const LabelBox& box = object->labelBox;
  // The box is relative to the object's bounds: left 100, x 8 and width 30 give 108 to 138.
  rect->left = static_cast<int16_t>(object->bounds.left + box.x);
  rect->top = static_cast<int16_t>(object->bounds.top + box.y);
  rect->right = static_cast<int16_t>(rect->left + box.width);
  rect->bottom = static_cast<int16_t>(rect->top + box.height);
  return 1;
}
void Label_Draw(ViewContext*, SketchObject* object) {
  StandIn_Note("Label_Draw", object, 0);
}
// A label's text converted between text encodings; a text that changed is
// kept when it stays under kConvertedLabelLimit bytes, inline when it is
// short enough.
void Label_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding) {
  LabelBlock& label = object->label;
  if (label.state <= 0) return;
  int32_t length = 0;
  const char* text = Label_GetText(object, 0, &length);
  int32_t changed = 0;
  // The call without a buffer only measures and tells whether anything changes, so a result of 80
  // bytes or more is refused before the label is touched.
  const size_t converted = Charset_Convert(nullptr, toEncoding, text, static_cast<size_t>(length),
                                           fromEncoding, &changed);
  if (!changed || converted >= kConvertedLabelLimit) return;
  if (label.length > 0) {
    size_t newLength = 0;
    if (Charset_ConvertString(&label.text.heapText, static_cast<size_t>(label.length), 1,
                              &newLength, fromEncoding, toEncoding, 0)) {
      // newLength counts the closing NUL, the stored length does not.
      label.length = static_cast<int16_t>(newLength - 1);
    }
    return;
  }
  // The source still lies in the label's own inline bytes, so the result is built aside first.
  char out[kConvertedLabelLimit];
  Charset_Convert(out, toEncoding, text, static_cast<size_t>(length), fromEncoding, &changed);
  if (converted <= kInlineLabelLength) {
    std::memcpy(label.text.inlineText, out, converted);
    label.text.inlineText[converted] = 0;
    return;
  }
  auto* heap = static_cast<char*>(Mem_Alloc(converted + 1, 0));
  // Without memory the label keeps its old inline text.
  if (!heap) return;
  std::memcpy(heap, out, converted);
  heap[converted] = 0;
  label.text.heapText = heap;
  // A positive length switches the label to heap text: 6 converted bytes take a block of 7 and
  // give length 6.
  label.length = static_cast<int16_t>(converted);
}
const ValueTextTable* Label_ValueTextProvider(SketchObject*) {
  return nullptr;
}
void Label_AutoLabelNewPoint(SketchObject* object) {
  StandIn_Note("Label_AutoLabelNewPoint", object, 0);
}

int32_t Label_IsShown(const SketchObject* object) {
  return StandIn_Note("Label_IsShown", object, 0, object->label.shown != 0);
}

void Label_SetShown(SketchObject* object, int32_t show) {
  StandIn_Note("Label_SetShown", object, show);
  // Nothing is redrawn when the state stays the same. Otherwise the object is invalidated under
  // both the old and the new flag.
  if ((object->label.shown != 0) == (show != 0)) return;
  Sketch_InvalidateObject(object);
  object->label.shown = show ? 1 : 0;
  Sketch_InvalidateObject(object);
}

void Label_ShowParentLabels(SketchObject* object) {
  StandIn_Note("Label_ShowParentLabels", object, 0);
}

const char* Label_GetText(SketchObject* object, int32_t, int32_t* length) {
  const LabelBlock& label = object->label;
  if (label.length > 0) {
    *length = label.length;
    return label.text.heapText;
  }
  // Inline text may fill its array without a NUL, so the search is bounded and the caller must go
  // by length.
  const void* end = std::memchr(label.text.inlineText, 0, sizeof label.text.inlineText);
  *length = end ? static_cast<int32_t>(static_cast<const char*>(end) - label.text.inlineText)
                : static_cast<int32_t>(sizeof label.text.inlineText);
  return label.text.inlineText;
}

int32_t Label_FormatTypeAndLabel(SketchObject* object, int32_t caseForm, int32_t level,
                                 char* buffer, int32_t capacity, int32_t terminate) {
  char name[256];
  Desc_GetTypeName(Sketch_GetGivenClass(object), 0, caseForm, name, sizeof name);
  int32_t labelLength = 0;
  const char* label = Label_GetText(object, level, &labelLength);
  const int32_t nameLength = static_cast<int32_t>(std::strlen(name));
  // Point with label A needs 5 + 1 + 1 = 7 bytes, or 8 with the NUL. That is returned even when
  // less fits, so a null buffer can be used to ask for the size.
  const int32_t full = nameLength + 1 + labelLength;
  if (buffer && capacity > 0) {
    const int32_t room = terminate ? capacity - 1 : capacity;
    int32_t written = 0;
    auto put = [&](const char* bytes, int32_t count) {
      // Cuts each piece to the room left: capacity 6 with a NUL holds Point and no label.
      const int32_t n = count < room - written ? count : room - written;
      if (n > 0) std::memcpy(buffer + written, bytes, static_cast<size_t>(n));
      if (n > 0) written += n;
    };
    put(name, nameLength);
    put(" ", 1);
    put(label, labelLength);
    if (terminate) buffer[written] = 0;
  }
  return full + (terminate ? 1 : 0);
}

namespace {

constexpr int32_t kSequenceStateBytes = 6;
constexpr int32_t kHandheldSequenceEntries = 13;
constexpr int32_t kHandheldNineteenthEntry = 11;
constexpr int32_t kNineteenthSequence = 18;

// The counters of `count` entries between a record and memory; entry i of
// the record is counter map[i] (-1: none, written as zeros).
int32_t StreamCounters(RecordTransfer* t, const int32_t* map, int32_t count) {
  const int32_t bytes = kSequenceStateBytes * count;
  if (t->mode == kRecModeSizeQuery) {
    t->destination.length = bytes;
    return kErrNone;
  }
  if (t->mode != kRecModeTransfer) return kErrNotPossible;
  // A file on the source side means reading; otherwise the record is the destination and is filled
  // from memory.
  const bool reading = t->source.kind == kRecSideFile;
  RecSide* record = reading ? &t->source : &t->destination;
  RecSide* live = reading ? &t->destination : &t->source;
  auto* counters = static_cast<LabelCounter*>(Rec_FieldPointer(live, nullptr));
  if (!counters || !record->data) return kErrNotPossible;
  if (!reading) {
    // A negative length skips this check, so the caller must then provide 6 bytes for each entry.
    if (record->length >= 0 && record->length < bytes) return kErrNotPossible;
    for (int32_t i = 0; i < count; ++i) {
      uint8_t* b = record->data + kSequenceStateBytes * i;
      const LabelCounter c = map[i] >= 0 ? counters[map[i]] : LabelCounter{0, 0, 0};
      Codec_PutU16(b, static_cast<uint16_t>(c.position));
      Codec_PutU16(b + 2, static_cast<uint16_t>(c.round));
      // The last two bytes of an entry are written as 0 and ignored when reading.
      Codec_PutU16(b + 4, 0);
    }
    return kErrNone;
  }
  const int32_t length = record->length < 0 ? 0 : record->length;
  // Only whole entries are taken: of 13 entries, a record of 20 bytes fills the first three, and
  // the short record is reported with those counters already changed.
  for (int32_t i = 0; i < count && kSequenceStateBytes * (i + 1) <= length; ++i) {
    if (map[i] < 0) continue;
    const uint8_t* b = record->data + kSequenceStateBytes * i;
    counters[map[i]].position = Codec_GetU16(b);
    counters[map[i]].round = Codec_GetU16(b + 2);
  }
  if (length < bytes) return kErrShortRecord;
  return length > bytes ? kErrLongRecord : kErrNone;
}

}  // namespace

int32_t Label_StreamLabelRecord(RecordTransfer* t) {
  if (t->mode == kRecModeSizeQuery) {
    // A label record has no content, so its size is 0 and a file record with bytes in it counts as
    // too long.
    t->destination.length = 0;
    return kErrNone;
  }
  if (t->source.kind == kRecSideFile) return t->source.length > 0 ? kErrLongRecord : kErrNone;
  return kErrNone;
}

int32_t Label_StreamSequenceState(RecordTransfer* t) {
  const int32_t map[1] = {0};
  return StreamCounters(t, map, 1);
}

int32_t Label_StreamSequenceStates(RecordTransfer* t) {
  int32_t map[kHandheldSequenceEntries];
  for (int32_t i = 0; i < kHandheldSequenceEntries; ++i) map[i] = i;
  // Entry 11 belongs to counter 18 instead of 11; the other entries keep their own number.
  map[kHandheldNineteenthEntry] = kNineteenthSequence;
  return StreamCounters(t, map, kHandheldSequenceEntries);
}

void Label_BeginDrag(SketchObject* object, ShortPoint point) {
  StandIn_Note("Label_BeginDrag", object, point.x);
}

void Label_DragTo(ShortPoint point) {
  StandIn_Note("Label_DragTo", nullptr, point.x);
}

void Label_EndDrag() {
  StandIn_Note("Label_EndDrag", nullptr, 0);
}
