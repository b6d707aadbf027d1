// Stored forms of labels and of the label counters.
#include <cstring>

#include "docio/codec.h"
#include "engine/base/mem.h"
#include "engine/model/object.h"
#include "text/labels.h"

namespace {

// Label record offsets.
constexpr uint32_t kAtState = 0;
// The offsets are fixed byte positions, read and written one by one through the codec, so the
// layout of LabelBlock in memory does not affect file records.
constexpr uint32_t kAtShown = 2;
constexpr uint32_t kAtMatched = 4;
constexpr uint32_t kAtOffsetX = 6;
constexpr uint32_t kAtOffsetY = 8;
// The anchor is an 8-byte double, so it ends at 22, where the text begins. Bytes 10 to 13 belong
// to no field: WriteSide leaves them zero and ReadSide skips them.
constexpr uint32_t kAtAnchor = 14;
constexpr uint32_t kAtText = 22;
constexpr uint32_t kCountedHeader = 2;
// Texts this long or shorter stay inline in a live block, with their NUL.
constexpr size_t kInlineLabelLength = sizeof(LabelBlock{}.text.inlineText) - 1;
// An inline text without its NUL counts as its first 4 bytes.
constexpr size_t kUnterminatedInlineLength = 4;
// A memory image's block gives the length of texts longer than this (as it
// always has; the text itself follows the block either way).
constexpr size_t kImageInlineLength = 4;

// Handheld counter record: 13 entries, entry 11 holding the placeholder
// sequence; entries beyond these bounds mean the record is not ours.
constexpr int32_t kCompatEntries = 13;
constexpr int32_t kCompatPlaceholderEntry = 11;
// Both limits are inclusive: GetCompat accepts a position of 512 and refuses 513.
constexpr uint32_t kCompatMaxPosition = 512;
constexpr uint32_t kCompatMaxRound = 32768;

// A label apart from where it is kept.
struct FlatLabel {
  // A copy taken from a live block also carries that block's text pointer. It is not owned here
  // and must not be followed or freed.
  LabelBlock fields;  // text fields unused
  char text[kLabelTextCapacity];
  int32_t length;
};

// A label side may address the block itself or the object that contains it. Any other addressing,
// or a missing field pointer, gives null, which ReadSide and WriteSide turn into kErrNotPossible.
LabelBlock* LiveBlock(const RecSide* side) {
  void* p = Rec_FieldPointer(side, nullptr);
  if (!p) return nullptr;
  if (side->addressing == kRecAddrLabel) return static_cast<LabelBlock*>(p);
  if (side->addressing == kRecAddrObject) return &static_cast<SketchObject*>(p)->label;
  return nullptr;
}

// A positive length field means the text is on the heap; zero means it is inline and its length
// must be found. The pointer returned still belongs to the block, so it must be copied before the
// block is changed.
const char* BlockText(const LabelBlock* b, int32_t* length) {
  if (b->length > 0) {
    *length = b->length;
    return b->text.heapText;
  }
  // The search stops at the end of the array, so an inline text without a NUL cannot run into the
  // fields behind it.
  const void* end = std::memchr(b->text.inlineText, 0, sizeof b->text.inlineText);
  *length = end ? static_cast<int32_t>(static_cast<const char*>(end) - b->text.inlineText)
                : static_cast<int32_t>(kUnterminatedInlineLength);
  return b->text.inlineText;
}

// Cuts the length to the range 0 to kLabelMaxLength and adds the NUL. StoreBlockText and the image
// branch of WriteSide rely on that NUL, because they copy length + 1 bytes.
void SetFlatText(FlatLabel* flat, const char* text, int32_t length) {
  if (length > kLabelMaxLength) length = kLabelMaxLength;
  if (length < 0) length = 0;
  if (length) std::memcpy(flat->text, text, static_cast<size_t>(length));
  flat->text[length] = 0;
  flat->length = length;
}

uint32_t FileSize(int32_t length) {
  // The counted string: its length, the bytes and a NUL, padded to even.
  const auto n = static_cast<uint32_t>(length);
  // The last term adds a pad byte when the text and its NUL make an odd count. Length 3 gives 22 +
  // 2 + 3 + 1 + 0 = 28; length 4 gives 22 + 2 + 4 + 1 + 1 = 30.
  return kAtText + kCountedHeader + n + 1 + ((n + 1) & 1);
}

// An image has no padding: the block, the text and its NUL follow each other directly.
uint32_t ImageSize(int32_t length) {
  return static_cast<uint32_t>(sizeof(LabelBlock)) + static_cast<uint32_t>(length) + 1;
}

// Reads the source side into flat; consumed: the bytes it took.
ErrorCode ReadSide(const RecSide* side, FlatLabel* flat, uint32_t* consumed) {
  // Fields that a file record does not carry stay zero, so an image made from such a record has
  // defined contents.
  std::memset(flat, 0, sizeof *flat);
  *consumed = 0;
  if (side->kind == kRecSideObject) {
    const LabelBlock* b = LiveBlock(side);
    if (!b) return kErrNotPossible;
    // Copies the whole block, text pointer included; the text itself is copied separately below,
    // so flat stays valid even if this block is the destination and its heap text is freed.
    flat->fields = *b;
    int32_t length = 0;
    const char* text = BlockText(b, &length);
    SetFlatText(flat, text, length);
    return kErrNone;
  }
  const uint8_t* d = side->data;
  // The comparison is signed, so a negative length is damaged too. For a file side this comes
  // before the null test: a short record without data answers kErrDamaged, not kErrNotPossible.
  if (side->kind == kRecSideFile && side->length < static_cast<int32_t>(kAtText + kCountedHeader)) {
    return kErrDamaged;
  }
  if (!d) return kErrNotPossible;
  if (side->kind == kRecSideImage) {
    // A negative length means that the size of the image is not known. It becomes the largest
    // value, and the text search below is then bounded by kLabelTextCapacity alone.
    const uint32_t have = side->length < 0 ? UINT32_MAX : static_cast<uint32_t>(side->length);
    // The smallest image is a block followed by the NUL of an empty text.
    if (have < sizeof(LabelBlock) + 1) return kErrDamaged;
    std::memcpy(&flat->fields, d, sizeof(LabelBlock));
    const char* text = reinterpret_cast<const char*>(d + sizeof(LabelBlock));
    const size_t room = have - sizeof(LabelBlock);
    // With 10 bytes left after the block, at most 10 are searched (fewer if the capacity is
    // smaller), so the search stays inside the image.
    const size_t bound = room < static_cast<size_t>(kLabelTextCapacity) ? room : kLabelTextCapacity;
    const void* end = std::memchr(text, 0, bound);
    if (!end) return kErrDamaged;
    // The NUL decides the length. The block's own length field is not consulted, since it is 0 for
    // short texts.
    SetFlatText(flat, text, static_cast<int32_t>(static_cast<const char*>(end) - text));
    *consumed = ImageSize(flat->length);
    return kErrNone;
  }
  // A file record.
  if (side->length < 0) return kErrDamaged;
  const auto have = static_cast<uint32_t>(side->length);
  if (have < kAtText + kCountedHeader) return kErrDamaged;
  const uint32_t length = Codec_GetU16(d + kAtText);
  // Only the counted bytes must be present, not the NUL or the pad byte. A text of length 3 is
  // accepted from 27 bytes on, although FileSize gives 28.
  if (length > static_cast<uint32_t>(kLabelMaxLength) || kAtText + kCountedHeader + length > have) {
    return kErrDamaged;
  }
  const uint16_t state = Codec_GetU16(d + kAtState);
  // An unknown state drops the label instead of failing as damaged. Nothing has been consumed at
  // this point, and Label_StreamLabelRecord returns without writing or advancing.
  if (state >= kLabelStateCount) return kErrDroppedObject;
  flat->fields.state = state;
  flat->fields.shown = Codec_GetU16(d + kAtShown) != 0 ? 1 : 0;
  flat->fields.autoMatched = Codec_GetU16(d + kAtMatched);
  // The cast through int16_t restores the sign: a stored 0xFFFE is read as -2.
  flat->fields.offsetX = static_cast<int16_t>(Codec_GetU16(d + kAtOffsetX));
  flat->fields.offsetY = static_cast<int16_t>(Codec_GetU16(d + kAtOffsetY));
  flat->fields.anchor = Codec_GetF64(d + kAtAnchor);
  // A label is a C string: it ends at its first NUL.
  const char* text = reinterpret_cast<const char*>(d + kAtText + kCountedHeader);
  SetFlatText(flat, text, static_cast<int32_t>(strnlen(text, length)));
  *consumed = have;
  // A longer record is still usable and is only reported. The whole record counts as consumed, so
  // advancing passes the surplus as well.
  return have > FileSize(flat->length) ? kErrLongRecord : kErrNone;
}

// Stores the text into a live block (inline or on the heap) with its
// subscript; the block's previous heap text is freed.
ErrorCode StoreBlockText(LabelBlock* b, const FlatLabel* flat) {
  // Must come before the inline bytes are cleared and the length is reset, because the length is
  // what tells that the block owns a heap text.
  if (b->length > 0) Mem_Free(b->text.heapText);
  // Resetting the length before allocating leaves the block with an empty inline text if memory
  // runs out, not with a pointer to freed memory.
  b->length = 0;
  std::memset(b->text.inlineText, 0, sizeof b->text.inlineText);
  b->subscriptPos = 0;
  if (static_cast<size_t>(flat->length) <= kInlineLabelLength) {
    // The NUL is not copied here; the cleared array supplies it, since the text is at least one
    // byte shorter than the array.
    std::memcpy(b->text.inlineText, flat->text, static_cast<size_t>(flat->length));
  } else {
    auto* heap = static_cast<char*>(Mem_Alloc(static_cast<size_t>(flat->length) + 1, 0));
    if (!heap) return kErrOutOfMemory;
    std::memcpy(heap, flat->text, static_cast<size_t>(flat->length) + 1);
    b->text.heapText = heap;
    b->length = static_cast<int16_t>(flat->length);
  }
  // The subscript position is worked out again from the flat text, so it fits the stored text
  // whichever source it came from.
  Label_FindSubscript(&b->subscriptPos, flat->length, flat->text);
  return kErrNone;
}

// Writes flat in the form the side asks for. For data sides the buffer must already hold the size
// that a size query answers; the side's length is not tested here. A live block reports 0 bytes
// produced.
ErrorCode WriteSide(RecSide* side, const FlatLabel* flat, int32_t fromKind, uint32_t* produced) {
  *produced = 0;
  if (side->kind == kRecSideObject) {
    LabelBlock* b = LiveBlock(side);
    if (!b) return kErrNotPossible;
    // Every field after the text, its subscript and its measured width.
    b->state = flat->fields.state;
    b->shown = flat->fields.shown;
    b->autoMatched = flat->fields.autoMatched;
    b->anchor = flat->fields.anchor;
    b->offsetX = flat->fields.offsetX;
    b->offsetY = flat->fields.offsetY;
    // A file record carries no measured width, so the width left in the block would belong to its
    // previous text.
    if (fromKind == kRecSideFile) b->mainWidth = 0;
    return StoreBlockText(b, flat);
  }
  uint8_t* d = side->data;
  if (!d) return kErrNotPossible;
  if (side->kind == kRecSideImage) {
    LabelBlock copy = flat->fields;
    // Clears the text member so that no pointer of a live block gets into the image.
    std::memset(&copy.text, 0, sizeof copy.text);
    // Length 4 is stored as 0 and length 5 as 5. Readers find the text behind the block in both
    // cases.
    copy.length = static_cast<size_t>(flat->length) > kImageInlineLength
                      ? static_cast<int16_t>(flat->length)
                      : 0;
    std::memcpy(d, &copy, sizeof copy);
    std::memcpy(d + sizeof copy, flat->text, static_cast<size_t>(flat->length) + 1);
    *produced = ImageSize(flat->length);
    return kErrNone;
  }
  // Live blocks and images are not checked for their state when read. Refusing here avoids writing
  // a record that ReadSide would drop.
  if (flat->fields.state < 0 || flat->fields.state >= kLabelStateCount) return kErrCannotStore;
  const uint32_t size = FileSize(flat->length);
  // Clearing the full size first also sets the unused bytes 10 to 13, the NUL and the pad byte.
  std::memset(d, 0, size);
  Codec_PutU16(d + kAtState, static_cast<uint16_t>(flat->fields.state));
  Codec_PutU16(d + kAtShown, flat->fields.shown ? 1 : 0);
  Codec_PutU16(d + kAtMatched, flat->fields.autoMatched);
  Codec_PutU16(d + kAtOffsetX, static_cast<uint16_t>(flat->fields.offsetX));
  Codec_PutU16(d + kAtOffsetY, static_cast<uint16_t>(flat->fields.offsetY));
  Codec_PutF64(d + kAtAnchor, flat->fields.anchor);
  Codec_PutU16(d + kAtText, static_cast<uint16_t>(flat->length));
  std::memcpy(d + kAtText + kCountedHeader, flat->text, static_cast<size_t>(flat->length));
  *produced = size;
  return kErrNone;
}

// Does nothing unless the transfer asks for advancing. A live side passes 0 bytes here.
void Advance(RecordTransfer* t, uint32_t consumed, uint32_t produced) {
  if (!t->advance) return;
  Rec_AdvanceSide(&t->source, consumed, true);
  Rec_AdvanceSide(&t->destination, produced, false);
}

// The live counter of a counter transfer's side.
LabelCounter* LiveCounter(const RecSide* side) {
  return static_cast<LabelCounter*>(Rec_FieldPointer(side, nullptr));
}

// Out-of-range values are stored at the nearest limit and noted in the status: -5 becomes 0 and
// 70000 becomes 65535, both with kErrClamped.
uint16_t Clamp16(int32_t v, ErrorCode* status) {
  if (v < 0) {
    Rec_KeepWorstStatus(status, kErrClamped);
    return 0;
  }
  if (v > 0xFFFF) {
    Rec_KeepWorstStatus(status, kErrClamped);
    return 0xFFFF;
  }
  return static_cast<uint16_t>(v);
}

// An entry is three 16-bit words: position, round and a zero. The counter's number is not stored,
// which is why the readers set it to 1.
void PutCounter(uint8_t* d, const LabelCounter& c, ErrorCode* status) {
  Codec_PutU16(d, Clamp16(c.position, status));
  Codec_PutU16(d + 2, Clamp16(c.round, status));
  Codec_PutU16(d + 4, 0);
}

// Memory or file size of `count` counters.
uint32_t CounterSize(const RecSide* side, int32_t count, uint32_t fileSize) {
  return side->kind == kRecSideFile
             ? fileSize
             : static_cast<uint32_t>(sizeof(LabelCounter)) * static_cast<uint32_t>(count);
}

// Moves counters between two sides: a live array, an image of them, or a
// file record written by put/read by get.
ErrorCode TransferCounters(RecordTransfer* t, int32_t count, uint32_t fileSize,
                           void (*put)(uint8_t*, const LabelCounter*, ErrorCode*),
                           ErrorCode (*get)(const uint8_t*, uint32_t, LabelCounter*)) {
  if (t->mode == kRecModeSizeQuery) {
    // A size query depends only on the destination's kind and the count, so the source is not
    // looked at.
    t->destination.length = static_cast<int32_t>(CounterSize(&t->destination, count, fileSize));
    return kErrNone;
  }
  if (t->mode != kRecModeTransfer) return kErrNotPossible;
  // Everything passes through this local array, so a source that fails leaves the destination
  // untouched. The count must not exceed kLabelCounterCount.
  LabelCounter counters[kLabelCounterCount];
  const size_t bytes = sizeof(LabelCounter) * static_cast<size_t>(count);
  ErrorCode status = kErrNone;
  const RecSide& s = t->source;
  if (s.kind == kRecSideObject) {
    const LabelCounter* live = LiveCounter(&s);
    if (!live) return kErrNotPossible;
    std::memcpy(counters, live, bytes);
  } else if (!s.data) {
    return kErrNotPossible;
  } else if (s.kind == kRecSideImage) {
    // An image of negative length is taken as being of unknown size and accepted. A file record,
    // below, must have a known length because get checks it.
    if (s.length >= 0 && static_cast<size_t>(s.length) < bytes) return kErrDamaged;
    std::memcpy(counters, s.data, bytes);
  } else {
    if (s.length < 0) return kErrDamaged;
    RecSide& d = t->destination;
    // Counters a record does not carry keep their values.
    if (d.kind == kRecSideObject && LiveCounter(&d)) {
      std::memcpy(counters, LiveCounter(&d), bytes);
    } else if (d.kind == kRecSideImage && d.data) {
      std::memcpy(counters, d.data, bytes);
    }
    status = get(s.data, static_cast<uint32_t>(s.length), counters);
    // A status that is not fatal, such as one for a long record, goes on and is returned after the
    // counters are stored.
    if (Rec_IsFatalStatus(status)) return status;
  }
  RecSide& d = t->destination;
  if (d.kind == kRecSideObject) {
    LabelCounter* live = LiveCounter(&d);
    if (!live) return kErrNotPossible;
    std::memcpy(live, counters, bytes);
  } else if (!d.data) {
    return kErrNotPossible;
  } else if (d.kind == kRecSideImage) {
    std::memcpy(d.data, counters, bytes);
  } else {
    // Clamping may worsen the status, but the record is complete and the sides still advance.
    put(d.data, counters, &status);
  }
  const uint32_t consumed = CounterSize(&s, count, fileSize);
  const uint32_t produced = CounterSize(&d, count, fileSize);
  if (t->advance) {
    Rec_AdvanceSide(&t->source, consumed, true);
    Rec_AdvanceSide(&t->destination, produced, false);
  }
  return status;
}

void PutOne(uint8_t* d, const LabelCounter* c, ErrorCode* status) {
  PutCounter(d, *c, status);
}

ErrorCode GetOne(const uint8_t* d, uint32_t length, LabelCounter* c) {
  if (length < kLabelCounterRecordSize) return kErrDamaged;
  c->position = Codec_GetU16(d);
  c->round = Codec_GetU16(d + 2);
  c->number = 1;
  return length > kLabelCounterRecordSize ? kErrLongRecord : kErrNone;
}

// Entry 11 stands for the placeholder sequence; each other entry has the same index as its
// sequence. PutCompat and GetCompat share this mapping, which keeps writing and reading in step.
int32_t CompatSequence(int32_t entry) {
  return entry == kCompatPlaceholderEntry ? kLabelSequencePlaceholder : entry;
}

void PutCompat(uint8_t* d, const LabelCounter* c, ErrorCode* status) {
  for (int32_t e = 0; e < kCompatEntries; ++e) {
    PutCounter(d + e * kLabelCounterRecordSize, c[CompatSequence(e)], status);
  }
}

ErrorCode GetCompat(const uint8_t* d, uint32_t length, LabelCounter* c) {
  if (length < kLabelCountersCompatSize) return kErrDamaged;
  // All entries are checked before the first is stored, so one value out of bounds leaves every
  // counter as it was. The answer is then kErrNone, and TransferCounters writes the preloaded
  // values back.
  for (int32_t e = 0; e < kCompatEntries; ++e) {
    const uint8_t* at = d + e * kLabelCounterRecordSize;
    if (Codec_GetU16(at) > kCompatMaxPosition || Codec_GetU16(at + 2) > kCompatMaxRound) {
      return kErrNone;  // not counters this program wrote: ignored
    }
  }
  for (int32_t e = 0; e < kCompatEntries; ++e) {
    LabelCounter& counter = c[CompatSequence(e)];
    counter.position = Codec_GetU16(d + e * kLabelCounterRecordSize);
    counter.round = Codec_GetU16(d + e * kLabelCounterRecordSize + 2);
    counter.number = 1;
  }
  return length > kLabelCountersCompatSize ? kErrLongRecord : kErrNone;
}

}  // namespace

// Counts the text as BlockText finds it, so a short inline text is included although the block's
// length field is 0.
uint32_t Label_ImageSize(const LabelBlock* block) {
  int32_t length = 0;
  BlockText(block, &length);
  return ImageSize(length);
}

// Reads the source into a flat label, then either answers the size or writes the destination. A
// size query also needs the read, because the size depends on the text.
ErrorCode Label_StreamLabelRecord(RecordTransfer* t) {
  if (t->mode == kRecModeSwap) return kErrNotPossible;
  FlatLabel flat;
  uint32_t consumed = 0;
  const ErrorCode read = ReadSide(&t->source, &flat, &consumed);
  if (Rec_IsFatalStatus(read) || read == kErrDroppedObject) return read;
  if (t->mode == kRecModeSizeQuery) {
    RecSide& d = t->destination;
    const uint32_t size = d.kind == kRecSideFile    ? FileSize(flat.length)
                          : d.kind == kRecSideImage ? ImageSize(flat.length)
                                                    : static_cast<uint32_t>(sizeof(LabelBlock));
    // When advancing, sizes add up over successive queries: 30 already there and a label of 28
    // give 58. Otherwise the old length is replaced.
    d.length = static_cast<int32_t>(size) + (t->advance && d.length > 0 ? d.length : 0);
    return read;
  }
  if (t->mode != kRecModeTransfer) return kErrNotPossible;
  uint32_t produced = 0;
  ErrorCode status = read;
  Rec_KeepWorstStatus(&status, WriteSide(&t->destination, &flat, t->source.kind, &produced));
  // After a fatal status both sides stay where they were.
  if (!Rec_IsFatalStatus(status)) Advance(t, consumed, produced);
  return status;
}

ErrorCode Label_StreamCounter(RecordTransfer* transfer) {
  return TransferCounters(transfer, 1, kLabelCounterRecordSize, PutOne, GetOne);
}

// Live and image sides hold all kLabelCounterCount counters, while the file record carries only
// its 13 entries.
ErrorCode Label_StreamCountersCompat(RecordTransfer* transfer) {
  return TransferCounters(transfer, kLabelCounterCount, kLabelCountersCompatSize, PutCompat,
                          GetCompat);
}
