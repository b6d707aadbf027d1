/*
 * Moves fields and value blocks between live objects, memory images and file records as a
 * descriptor directs. Each mover answers a size query first, without touching any bytes; otherwise
 * it resolves both sides to addresses, checks lengths, copies or converts, and finally steps the
 * sides on if the advance flag is set. Short and long records are reported as statuses while the
 * data is still moved. Value blocks also need the hook table, which must be installed before any
 * transfer of them, to translate type codes and to read or build data lists.
 */
#include "docio/record_transfer.h"

#include <cstring>

#include "docio/codec.h"
#include "engine/base/mem.h"

namespace {

// Null until hooks are installed; value block transfers refuse to run without them.
const RecValueHooks* g_valueHooks = nullptr;

uint32_t Min(uint32_t a, uint32_t b) {
  return a < b ? a : b;
}

// The bytes a side of that kind addresses: a live field, or the image or
// record pointer.
uint8_t* SideBytes(const RecSide* side, void* base) {
  // The base matters only to a live side. A null result, for example from an unknown addressing
  // code, makes the callers refuse the transfer.
  if (side->kind == kRecSideObject) return static_cast<uint8_t*>(Rec_FieldPointer(side, base));
  return side->data;
}

// The size query's answer on the destination; with the advance flag the
// fields of one record add up. Lengths are signed 32-bit in the descriptor:
// a size beyond that is refused rather than wrapped into a small one that
// the transfer would then overrun.
ErrorCode ReportLength(RecordTransfer* t, uint64_t length) {
  RecSide* d = &t->destination;
  // The sum is taken in 64 bits so that it cannot wrap before the check. With the advance flag,
  // fields of 4 and 8 bytes take the length from -1 to 4 and then to 12; the initial -1 is not
  // added in.
  uint64_t total = length;
  if (t->advance && d->length > 0) total += static_cast<uint32_t>(d->length);
  if (total > INT32_MAX) return kErrNotPossible;
  d->length = static_cast<int32_t>(total);
  return kErrNone;
}

// Bytes a record or image source holds (assumed `fallback` when unknown).
uint32_t SourceLength(const RecSide* side, uint32_t fallback) {
  return side->length < 0 ? fallback : static_cast<uint32_t>(side->length);
}

// Loads a file field of f bytes through the converter. A record shorter than
// the field is completed with the field's current value in stored form
// first, so the missing part keeps its default and nothing beyond the record
// is read.
ErrorCode LoadField(uint8_t* target, const RecSide* record, uint32_t m, uint32_t f,
                    RecFieldConverter converter) {
  // An unknown length counts as exactly f, so it is reported as neither short nor long.
  const uint32_t stored = SourceLength(record, f);
  if (stored >= f) {
    if (converter) return converter(target, record->data, kRecLoad, record);
    // Without a converter only the common part is copied: with m 8 and f 4, the last four bytes of
    // the target stay as they were.
    if (Min(m, f) > 0) std::memcpy(target, record->data, Min(m, f));
    return kErrNone;
  }
  // With m and f both 8 and a record of 3 bytes, the copy starts as the field's 8 bytes, its first
  // 3 are replaced from the record, and all 8 go back, leaving the last 5 unchanged. If f exceeds
  // m, a plain copy leaves the extra bytes zero.
  auto* full = static_cast<uint8_t*>(Mem_Alloc(f, kMemZero));
  if (!full) return kErrOutOfMemory;
  // The short record is reported even when loading succeeds; the converter's own status is merged
  // in below.
  ErrorCode status = kErrShortRecord;
  if (converter) {
    converter(full, target, kRecStore, record);
  } else {
    std::memcpy(full, target, Min(m, f));
  }
  if (stored > 0) std::memcpy(full, record->data, stored);
  if (converter) {
    Rec_KeepWorstStatus(&status, converter(target, full, kRecLoad, record));
  } else {
    std::memcpy(target, full, Min(m, f));
  }
  Mem_Free(full);
  return status;
}

ErrorCode StoreField(uint8_t* record, const uint8_t* field, const RecSide* side, uint32_t m,
                     uint32_t f, RecFieldConverter converter) {
  if (converter) return converter(record, field, kRecStore, side);
  std::memcpy(record, field, Min(m, f));
  // With m 2 and f 4, two bytes are copied and two zeros follow. With m 4 and f 2, the last two
  // bytes of the field are not stored.
  if (f > m) std::memset(record + m, 0, f - m);
  return kErrNone;
}

// Exchanges n bytes of two areas that must not overlap. The temporary, when given, must hold n
// bytes; without it the bytes are exchanged one at a time.
void SwapBytes(uint8_t* a, uint8_t* b, uint32_t n, uint8_t* temporary) {
  if (temporary) {
    std::memcpy(temporary, a, n);
    std::memcpy(a, b, n);
    std::memcpy(b, temporary, n);
    return;
  }
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t x = a[i];
    a[i] = b[i];
    b[i] = x;
  }
}

}  // namespace

void* Rec_FieldPointer(const RecSide* side, void* base) {
  switch (side->addressing) {
    case 0:
    case 1:
      // Without a base the word is already the full address: base 0x1000 with word 0x20 and a null
      // base with word 0x1020 both give 0x1020.
      if (!base) return reinterpret_cast<void*>(side->word);
      return static_cast<uint8_t*>(base) + side->word;
    case 2:
    case 5:
    case 7:
    case 8:
      return reinterpret_cast<void*>(side->word);
    case 3:
    case 4:
    case 6:
      // The word is ignored here, so a null base gives null and Rec_TransferField refuses such a
      // side unless its caller passes a base.
      return base;
    default:
      return nullptr;
  }
}

void* Rec_FieldPointer(const RecordTransfer* transfer) {
  const RecSide* side =
      transfer->destination.kind == kRecSideObject ? &transfer->destination : &transfer->source;
  // Null when neither side is live, as in a transfer from image to record.
  return side->kind == kRecSideObject ? Rec_FieldPointer(side, nullptr) : nullptr;
}

bool Rec_IsCompactForm(const RecSide* side) {
  // A live side is never compact, whatever its context words hold.
  return side->kind != kRecSideObject && side->context.itemVersion == 1 ? 1 : 0;
}

ErrorCode Rec_TransferField(RecordTransfer* t, void* temporary, void* base, uint32_t m, uint32_t f,
                            RecFieldConverter converter) {
  RecSide* src = &t->source;
  RecSide* dst = &t->destination;
  // Answered before any pointer is looked at, since a size query may come with no destination
  // buffer yet.
  if (t->mode == kRecModeSizeQuery) return ReportLength(t, dst->kind == kRecSideFile ? f : m);
  ErrorCode status = kErrNone;
  // An image of known length must hold the whole field: a short one as a
  // source is damage, as a destination there is no room.
  if (src->kind == kRecSideImage && src->length >= 0 && static_cast<uint32_t>(src->length) < m)
    return kErrDamaged;
  if (dst->kind == kRecSideImage && dst->length >= 0 && static_cast<uint32_t>(dst->length) < m)
    return kErrNotPossible;
  if (t->mode == kRecModeSwap) {
    // The saved copy is in memory form; a record's bytes would be overrun.
    if (src->kind == kRecSideFile || dst->kind == kRecSideFile) return kErrNotPossible;
    uint8_t* field = SideBytes(dst, base);
    uint8_t* saved = SideBytes(src, base);
    if (!field || !saved) return kErrNotPossible;
    // Both sides are in memory form here, so m bytes are exchanged and the file length plays no
    // part.
    SwapBytes(field, saved, m, static_cast<uint8_t*>(temporary));
  } else {
    uint8_t* from = SideBytes(src, base);
    uint8_t* to = SideBytes(dst, base);
    // A null source is accepted only for an empty file record, where LoadField reads nothing from
    // it and the field keeps its value.
    if (!from && !(src->kind == kRecSideFile && SourceLength(src, f) == 0)) return kErrNotPossible;
    if (!to) return kErrNotPossible;
    // Source and destination kinds make one number: object to file is 0 * 3 + 2 = 2, and file to
    // object is 2 * 3 + 0 = 6. Object to object (0) and file to file (8) have no case and are
    // refused.
    const int32_t kinds = src->kind * 3 + dst->kind;
    switch (kinds) {
      case kRecSideObject * 3 + kRecSideImage:
      case kRecSideImage * 3 + kRecSideObject:
      case kRecSideImage * 3 + kRecSideImage:
        std::memcpy(to, from, m);
        break;
      case kRecSideObject * 3 + kRecSideFile:
      case kRecSideImage * 3 + kRecSideFile:
        status = StoreField(to, from, dst, m, f, converter);
        break;
      case kRecSideFile * 3 + kRecSideObject:
      case kRecSideFile * 3 + kRecSideImage: {
        status = LoadField(to, src, m, f, converter);
        // With the advance flag a longer record holds the next fields.
        if (!t->advance && SourceLength(src, f) > f) Rec_KeepWorstStatus(&status, kErrLongRecord);
        break;
      }
      default:
        return kErrNotPossible;
    }
  }
  // The sides move on even after a short record or a failed conversion, so the next field is
  // looked for at its proper offset. A file side moves by f and an image by m, as the two forms
  // may differ in size.
  if (t->advance) {
    Rec_AdvanceSide(src, src->kind == kRecSideFile ? f : m, true);
    Rec_AdvanceSide(dst, dst->kind == kRecSideFile ? f : m, false);
  }
  return status;
}

int Rec_CheckLength(const RecordTransfer* transfer, ErrorCode* status, uint32_t minimum,
                    uint32_t expected) {
  const RecSide* src = &transfer->source;
  if (src->kind != kRecSideFile) return 0;
  // An unknown length counts as 0 and so fails any nonzero minimum. With minimum 8 and expected
  // 12, a body of 6 stops the caller, while one of 16 is only marked as long.
  const uint32_t length = src->length < 0 ? 0 : static_cast<uint32_t>(src->length);
  if (length < minimum) {
    Rec_KeepWorstStatus(status, kErrDamaged);
    return 1;
  }
  if (expected != 0 && length > expected) Rec_KeepWorstStatus(status, kErrLongRecord);
  return 0;
}

ErrorCode Rec_ExpectTag(const RecTaggedWord* pair, uint32_t expectedTag, uint32_t* word) {
  if (pair->tag != expectedTag) {
    *word = 0;
    return kErrDamaged;
  }
  *word = pair->word;
  return kErrNone;
}

ErrorCode Rec_ExpectTag(const RecTaggedWord* pair, uint32_t expectedTag, int32_t, uint32_t* word) {
  return Rec_ExpectTag(pair, expectedTag, word);
}

// The parts returned point into the block and live only as long as it does. A total of 40 with a
// fixed length of 20 puts the variable part at offset 32 with 8 bytes. Bytes beyond the total are
// ignored.
ErrorCode Rec_ParseTwoPart(const uint8_t* block, uint32_t available, uint32_t expectedTag,
                           const uint8_t** fixedPart, uint32_t* fixedLength,
                           const uint8_t** variablePart, uint32_t* variableLength) {
  if (!block || available < kRecTwoPartHeader) return kErrDamaged;
  const uint32_t tag = Codec_GetU32(block);
  const uint32_t total = Codec_GetU32(block + 4);
  const uint32_t fixed = Codec_GetU32(block + 8);
  // The total is compared with the header size before the header is subtracted from it, so the
  // subtraction cannot wrap. Testing the fixed length against that remainder avoids a sum that
  // could overflow.
  if (tag != expectedTag || total < kRecTwoPartHeader || total > available ||
      fixed > total - kRecTwoPartHeader) {
    return kErrDamaged;
  }
  if (fixedPart) *fixedPart = block + kRecTwoPartHeader;
  if (fixedLength) *fixedLength = fixed;
  if (variablePart) *variablePart = block + kRecTwoPartHeader + fixed;
  if (variableLength) *variableLength = total - kRecTwoPartHeader - fixed;
  return kErrNone;
}

// Only the header is written: the caller needs room for it and then puts the fixed part and the
// variable part at the moved cursor. Lengths 20 and 8 give a total of 40.
void Rec_InitTwoPart(uint8_t** cursor, uint32_t tag, uint32_t fixedLength,
                     uint32_t variableLength) {
  uint8_t* p = *cursor;
  Codec_PutU32(p, tag);
  Codec_PutU32(p + 4, kRecTwoPartHeader + fixedLength + variableLength);
  Codec_PutU32(p + 8, fixedLength);
  *cursor = p + kRecTwoPartHeader;
}

void Rec_InitTwoPart(uint8_t** cursor, uint32_t tag, int32_t, uint32_t fixedLength,
                     uint32_t variableLength) {
  Rec_InitTwoPart(cursor, tag, fixedLength, variableLength);
}

// ---- value blocks

namespace {

constexpr uint32_t kBlockTypeWordBytes = 4;
// Data of a block whose length, type word included, fits the descriptor.
constexpr uint32_t kMaxBlockData = INT32_MAX - kBlockTypeWordBytes;

// A live object has no type word. With m 10 and f 8, the block takes 12 bytes in a record, 14 in
// an image and 10 in an object.
uint32_t BlockLength(const RecSide* side, uint32_t m, uint32_t f) {
  if (side->kind == kRecSideFile) return f + kBlockTypeWordBytes;
  if (side->kind == kRecSideImage) return m + kBlockTypeWordBytes;
  return m;
}

// Type and class (internal codes) from the type word of an image or record.
void ReadTypeWord(const RecSide* side, const uint8_t* b, uint32_t* type, uint32_t* cls) {
  // Images hold internal codes as they are; only file records go through the hooks' translation.
  if (side->kind == kRecSideImage) {
    *type = Codec_GetU16(b);
    *cls = Codec_GetU16(b + 2);
    return;
  }
  int32_t fileType;
  int32_t fileClass;
  if (Rec_IsCompactForm(side)) {
    // Compact codes are signed bytes, so 0xFF reaches the hook as -1, while the wide form gives
    // values from 0 to 65535. The bytes at 1 and 3 are not read.
    fileType = static_cast<int8_t>(b[0]);
    fileClass = static_cast<int8_t>(b[2]);
  } else {
    fileType = Codec_GetU16(b);
    fileClass = Codec_GetU16(b + 2);
  }
  *type = g_valueHooks->typeFromFile(fileType);
  *cls = fileClass != 0 ? g_valueHooks->classFromFile(fileClass) : 0;
}

void WriteTypeWord(const RecSide* side, uint8_t* b, uint32_t type, uint32_t cls, uint32_t f) {
  if (side->kind == kRecSideImage) {
    Codec_PutU16(b, static_cast<uint16_t>(type));
    Codec_PutU16(b + 2, static_cast<uint16_t>(cls));
    return;
  }
  const uint32_t fileType = g_valueHooks->typeToFile(type);
  // Class 0 stands for no parent class and bypasses the translation, here as in ReadTypeWord.
  const uint32_t fileClass = cls != 0 ? g_valueHooks->classToFile(cls) : 0;
  if (Rec_IsCompactForm(side)) {
    // The compact length counts the type word as well: 16 data bytes give 20, while 300 give 304,
    // which is stored as 255.
    const uint32_t block = f + kBlockTypeWordBytes;
    b[0] = static_cast<uint8_t>(fileType);
    b[1] = static_cast<uint8_t>(block > 255 ? 255 : block);
    b[2] = static_cast<uint8_t>(fileClass);
    b[3] = 0;
  } else {
    Codec_PutU16(b, static_cast<uint16_t>(fileType));
    Codec_PutU16(b + 2, static_cast<uint16_t>(fileClass));
  }
}

}  // namespace

ErrorCode Rec_ValueDataLength(const RecordTransfer* t, uint32_t* length) {
  const RecSide* src = &t->source;
  *length = 0;
  if (src->kind == kRecSideObject) {
    const void* object = Rec_FieldPointer(src, nullptr);
    if (!g_valueHooks || !object) return kErrNotPossible;
    const uintptr_t list = g_valueHooks->dataList(object);
    if (!list) return kErrNotPossible;
    *length = g_valueHooks->dataListBytes(list);
    return kErrNone;
  }
  // There is no fallback here, because this length is itself what the caller wants to know. A
  // record of 20 bytes answers 16.
  if (src->length < 0) return kErrNotPossible;
  if (src->length < static_cast<int32_t>(kBlockTypeWordBytes)) return kErrDamaged;
  *length = static_cast<uint32_t>(src->length) - kBlockTypeWordBytes;
  return kErrNone;
}

void Rec_AdvanceSide(RecSide* side, uint32_t n, bool beingRead) {
  if (side->kind == kRecSideObject) return;
  side->data += n;
  // Only a known length counts down, and it stops at 0: with 3 bytes left, moving on by 4 leaves
  // 0, so later fields see an empty record. A destination keeps its length, which is the total
  // size rather than the room left.
  if (beingRead && side->length >= 0) {
    side->length =
        side->length > static_cast<int32_t>(n) ? side->length - static_cast<int32_t>(n) : 0;
  }
}

void Rec_SetValueHooks(const RecValueHooks* hooks) {
  // The pointer is kept and the table is not copied, so the table must stay in place as long as
  // value blocks are transferred.
  g_valueHooks = hooks;
}

// Brings the source's type, class and data into local form, pads or cuts the data to the expected
// length, then writes a block or builds a new list. The temporary buffers belong to this call, so
// each early return after an allocation must free them.
ErrorCode Rec_StreamValueBlock(RecordTransfer* t, uint32_t m, uint32_t f, uint32_t flags,
                               RecFieldConverter converter) {
  RecSide* src = &t->source;
  RecSide* dst = &t->destination;
  // Block lengths below then cannot wrap around.
  if (m > kMaxBlockData || f > kMaxBlockData) return kErrNotPossible;
  if (t->mode == kRecModeSizeQuery) return ReportLength(t, BlockLength(dst, m, f));
  // Value blocks pass only between sides of different kinds and cannot be swapped. This check also
  // protects the hook calls below, which do not test the table themselves.
  if (t->mode != kRecModeTransfer || src->kind == dst->kind || !g_valueHooks) {
    return kErrNotPossible;
  }

  ErrorCode status = kErrNone;
  uint32_t type = 0;
  uint32_t cls = 0;
  const uint8_t* data = nullptr;
  uint32_t available = 0;
  uint8_t* objectBytes = nullptr;  // the source object's data list as bytes
  if (src->kind == kRecSideObject) {
    const void* object = Rec_FieldPointer(src, nullptr);
    if (!object) return kErrNotPossible;
    const uintptr_t list = g_valueHooks->dataList(object);
    if (!list) return kErrNotPossible;
    type = g_valueHooks->constructionType(object);
    if (flags & kRecValueParentClass) cls = g_valueHooks->firstParentClass(object);
    objectBytes = static_cast<uint8_t*>(Mem_Alloc(m, kMemZero));
    if (!objectBytes) return kErrOutOfMemory;
    // A list shorter than m leaves zeros at the end of the buffer. As the available length is then
    // set to m, this is not reported as a short record.
    g_valueHooks->dataListToBytes(list, Min(g_valueHooks->dataListBytes(list), m), objectBytes);
    data = objectBytes;
    available = m;
  } else {
    // An unknown length is taken as the exact block length, so the data counts as neither short
    // nor long.
    const uint32_t total = SourceLength(src, BlockLength(src, m, f));
    if (!src->data || total < kBlockTypeWordBytes) return kErrDamaged;
    ReadTypeWord(src, src->data, &type, &cls);
    if (!(flags & kRecValueParentClass)) cls = 0;
    data = src->data + kBlockTypeWordBytes;
    available = total - kBlockTypeWordBytes;
  }

  // Never read beyond the source: a short block is completed with zeros.
  const uint32_t need = src->kind == kRecSideFile ? f : m;
  uint8_t* padded = nullptr;
  if (available < need) {
    padded = static_cast<uint8_t*>(Mem_Alloc(need, kMemZero));
    if (!padded) {
      Mem_Free(objectBytes);
      return kErrOutOfMemory;
    }
    if (available > 0) std::memcpy(padded, data, available);
    data = padded;
    status = kErrShortRecord;
  } else if (available > need) {
    status = kErrLongRecord;  // only the expected bytes are taken
  }

  const uint32_t give = dst->kind == kRecSideFile ? f : m;
  // A destination of known length takes no more than it holds.
  if (dst->kind != kRecSideObject && dst->length >= 0 &&
      static_cast<uint32_t>(dst->length) < kBlockTypeWordBytes + give) {
    Mem_Free(objectBytes);
    Mem_Free(padded);
    return kErrNotPossible;
  }
  // Rounded up to whole 4-byte cells, as dataListFromBytes requires: 10 becomes 12 and 8 stays 8.
  // The buffer is zeroed, so the added bytes are zeros.
  const uint32_t listBytes = (m + 3) & ~uint32_t{3};
  uint8_t* out = nullptr;
  uint8_t* listBuffer = nullptr;
  if (dst->kind == kRecSideObject) {
    listBuffer = static_cast<uint8_t*>(Mem_Alloc(listBytes, kMemZero));
    out = listBuffer;
  } else if (dst->data) {
    WriteTypeWord(dst, dst->data, type, cls, f);
    out = dst->data + kBlockTypeWordBytes;
  }
  if (!out) {
    Mem_Free(objectBytes);
    Mem_Free(padded);
    return dst->kind == kRecSideObject ? kErrOutOfMemory : kErrNotPossible;
  }

  if (converter && (src->kind == kRecSideFile || dst->kind == kRecSideFile)) {
    // The converter is always given the record side, which is the source when loading and the
    // destination when storing, because the stored length and context are there.
    const bool load = src->kind == kRecSideFile;
    Rec_KeepWorstStatus(&status,
                        converter(out, data, load ? kRecLoad : kRecStore, load ? src : dst));
  } else {
    // The two lengths differ when a record is copied without a converter and m is not f: with f 4
    // and m 8, four bytes are copied and four zeros follow.
    const uint32_t n = Min(need, give);
    if (n > 0) std::memcpy(out, data, n);
    if (give > n) std::memset(out + n, 0, give - n);
  }

  if (dst->kind == kRecSideObject) {
    uintptr_t handle = 0;
    // No data means no list, and the handle stays 0 without an error; a 0 handle for a list with
    // bytes means memory ran out.
    if (listBytes > 0) {
      handle = g_valueHooks->dataListFromBytes(listBuffer, listBytes);
      if (!handle) Rec_KeepWorstStatus(&status, kErrOutOfMemory);
    }
    // The new handle replaces the address or offset in the descriptor, and the object itself is
    // not changed here. The caller must take the handle from the word, even when the status
    // carries a warning.
    dst->word = handle;
  }
  Mem_Free(objectBytes);
  Mem_Free(padded);
  Mem_Free(listBuffer);
  if (t->advance) {
    // The step includes the type word for images and records; a live side stays where it is.
    Rec_AdvanceSide(src, BlockLength(src, m, f), true);
    Rec_AdvanceSide(dst, BlockLength(dst, m, f), false);
  }
  return status;
}

ErrorCode Rec_StreamValueBytes(RecordTransfer* t) {
  uint32_t length;
  // The length comes from the source even for a size query, so the source must be set up by then.
  // All that is left of a record or image counts as data, so such a block must come last in it.
  const ErrorCode code = Rec_ValueDataLength(t, &length);
  if (code != kErrNone) return code;
  return Rec_StreamValueBlock(t, length, length, 0, nullptr);
}

ErrorCode Rec_StreamDoubles(RecordTransfer* t) {
  uint32_t length;
  const ErrorCode code = Rec_ValueDataLength(t, &length);
  if (code != kErrNone) return code;
  // A source of 20 data bytes gives 16, dropping the incomplete double. From a record or image the
  // 4 bytes left over bring kErrLongRecord; from a live object they are cut without a status.
  length -= length % 8;
  return Rec_StreamValueBlock(t, length, length, kRecValueParentClass, nullptr);
}

ErrorCode Rec_StreamStoredParameter(RecordTransfer* t) {
  return Rec_StreamDoubles(t);
}
