/*
 * Connects the record-transfer layer to sketch objects. A header moves through Obj_TransferHeader,
 * which either reads it in place or hands HeaderField to Rec_TransferField as the converter;
 * blocks of a kind's fields move through Obj_TransferKindBlock, which points the object side at
 * the block for one field. Each kind's fixedRecord converter is run here both to move data and, in
 * size-query mode, to measure it. The value-block hooks give the transfer layer types, classes and
 * data lists without it knowing SketchObject. The default colour source is the one piece of
 * changeable state kept here.
 */
#include "engine/model/object_record.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "docio/codec.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/object_header.h"

namespace {

// The header fields of a live object and of an image lie alike, so the
// record layer copies and swaps them as plain bytes.
static_assert(std::is_standard_layout_v<SketchObject>);
static_assert(std::is_standard_layout_v<CreationDescriptor>);
// LoadHeader and StoreHeader copy a whole CreationDescriptor to or from the start of a live
// object. If a field moved in one struct and not in the other, those copies would put values in
// the wrong fields, so the build stops instead.
static_assert(offsetof(SketchObject, type) == offsetof(CreationDescriptor, type));
static_assert(offsetof(SketchObject, traced) == offsetof(CreationDescriptor, traced));
static_assert(offsetof(SketchObject, hiddenState) == offsetof(CreationDescriptor, hiddenState));
static_assert(offsetof(SketchObject, kind) == offsetof(CreationDescriptor, kind));
static_assert(offsetof(SketchObject, lineWeight) == offsetof(CreationDescriptor, lineWeight));
static_assert(offsetof(SketchObject, objClass) == offsetof(CreationDescriptor, objClass));
static_assert(offsetof(SketchObject, colour) == offsetof(CreationDescriptor, colour));
// The descriptor ends right after the colour: seven 4-byte fields, 28 bytes, no padding at the
// end. Copying it therefore leaves exists, the next field of a live object, untouched.
static_assert(offsetof(SketchObject, colour) + sizeof(uint32_t) == sizeof(CreationDescriptor));

// While this is null, a record stored without colour gets colour 0.
ObjDefaultColoursFn g_defaultColours = nullptr;

// File codes written for a type or class that has none; they read back as
// not recognised.
constexpr uint32_t kNoTypeFileCode = 94;
constexpr uint32_t kNoClassFileId = 86;

// Version 1 in either place is enough to choose the 12-byte form without colour and, on writing,
// the narrower ranges of codes.
bool IsHandheld(const RecSide* side) {
  return side->context.itemVersion == 1 || side->context.docVersion == 1;
}

// The destination wins when both sides are files; null means neither is.
const RecSide* FileSide(const RecordTransfer* t) {
  if (t->destination.kind == kRecSideFile) return &t->destination;
  if (t->source.kind == kRecSideFile) return &t->source;
  return nullptr;
}

ErrorCode LoadHeader(void* fields, const uint8_t* record, const RecSide* side) {
  const bool handheld = IsHandheld(side);
  // A negative length means the side gives none, and the length of the record's form is assumed:
  // 12 bytes for handheld, 16 otherwise.
  const size_t length =
      side->length < 0 ? ObjHeader_RecordSize(!handheld) : static_cast<size_t>(side->length);
  if (!record) return kObjHeaderDamaged;
  const uint32_t* colours = g_defaultColours ? g_defaultColours() : nullptr;
  // Reading goes into a local descriptor, so a record that is not recognised leaves the caller's
  // fields as they were. The byte copy also allows fields to lie unaligned in an image.
  CreationDescriptor d;
  const int32_t status = Obj_ReadHeader(record, length, handheld ? 1 : 2, colours, &d);
  if (status >= kObjHeaderUnknown) return status;
  std::memcpy(fields, &d, sizeof d);
  return status;
}

ErrorCode StoreHeader(const void* fields, uint8_t* record, const RecSide* side) {
  const bool handheld = IsHandheld(side);
  CreationDescriptor d;
  std::memcpy(&d, fields, sizeof d);
  ObjectHeaderRecord r;
  const int32_t status = Obj_HeaderRecordFromFields(&d, handheld, &r);
  if (status >= kObjHeaderUnknown) return status;
  const size_t form = ObjHeader_RecordSize(!handheld);
  // A given length is taken as the room for the record. With 12 bytes of room for the 16-byte form
  // the encoder writes nothing and the answer is kErrNotPossible.
  const size_t capacity = side->length < 0 ? form : static_cast<size_t>(side->length);
  if (!record || ObjHeader_Encode(&r, !handheld, record, capacity) == 0) return kErrNotPossible;
  return status;
}

ErrorCode HeaderField(void* destination, const void* source, int32_t direction,
                      const RecSide* recordSide) {
  // The record bytes are the source on loading and the destination on storing, so the pointers
  // change roles with the direction.
  if (direction == kRecLoad) {
    return LoadHeader(destination, static_cast<const uint8_t*>(source), recordSide);
  }
  return StoreHeader(source, static_cast<uint8_t*>(destination), recordSide);
}

// The object side of a transfer (the destination's when both are live).
RecSide* ObjectSide(RecordTransfer* t) {
  if (t->destination.kind == kRecSideObject) return &t->destination;
  if (t->source.kind == kRecSideObject) return &t->source;
  return nullptr;
}

// The sum is taken in 64 bits: in 32 bits, offset 0xFFFFFFFC plus size 8 would wrap to 4 and pass.
// The kind is checked first because it indexes the table.
bool BlockInsideKindRecord(const SketchObject* o, uint32_t offset, uint32_t size) {
  return Obj_KindValid(o->kind) &&
         uint64_t{offset} + size <= uint64_t{ObjectKindTable[o->kind].size};
}

// ---- value-block hooks

const SketchObject* AsObject(const void* o) {
  return static_cast<const SketchObject*>(o);
}

uint32_t HookConstructionType(const void* o) {
  return static_cast<uint32_t>(AsObject(o)->type);
}

// Answers 0 when the object has no parents.
uint32_t HookFirstParentClass(const void* o) {
  const auto* parent = static_cast<const SketchObject*>(ObjList_At(AsObject(o)->parents, 0));
  return parent ? static_cast<uint32_t>(parent->objClass) : 0;
}

uint32_t HookTypeToFile(uint32_t type) {
  // The type arrives unsigned, so a negative one shows up as a very large number and fails this
  // same test.
  if (type >= static_cast<uint32_t>(kCTypeCount)) return kNoTypeFileCode;
  return static_cast<uint32_t>(ConstructionTypeTable[type].fileCode);
}

// A negative code is answered as unknown without a lookup.
uint32_t HookTypeFromFile(int32_t code) {
  return static_cast<uint32_t>(code < 0 ? kCTypeUnknown : CType_FromFileCode(code));
}

uint32_t HookClassToFile(uint32_t c) {
  if (!Obj_ClassValid(static_cast<int32_t>(c))) return kNoClassFileId;
  return static_cast<uint32_t>(ObjectClassTable[c].fileId);
}

uint32_t HookClassFromFile(int32_t id) {
  return static_cast<uint32_t>(id < 0 ? kClassUnknown : Obj_ClassFromFileId(id));
}

uintptr_t HookDataList(const void* o) {
  return AsObject(o)->data;
}

// Each item counts as a 4-byte word: a list of 3 items is 12 bytes.
uint32_t HookDataListBytes(uintptr_t list) {
  uint16_t count = 0;
  ObjList_GetCount(static_cast<ObjList>(list), &count);
  return uint32_t{count} * 4;
}

// For 10 bytes, two whole words fill the first 8, then the third word is encoded apart and its
// first 2 bytes are copied. Going through the small buffer keeps the write inside the requested
// size.
void HookDataListToBytes(uintptr_t list, uint32_t bytes, uint8_t* out) {
  const ObjList handle = static_cast<ObjList>(list);
  const uint32_t whole = bytes / 4;
  ObjList_WordsToBytes(handle, whole, out);
  if (bytes % 4 == 0) return;
  uint8_t last[4];
  Codec_PutU32(last, ObjList_GetWord(handle, whole));
  std::memcpy(out + size_t{whole} * 4, last, bytes % 4);
}

uintptr_t HookDataListFromBytes(const uint8_t* bytes, uint32_t byteCount) {
  return ObjList_WordsFromBytes(bytes, byteCount);
}

// The entries are positional, and several hooks share a signature, such as HookTypeToFile and
// HookClassToFile. Two of them swapped would still compile, so the order has to be kept by hand.
const RecValueHooks kObjectModelHooks = {
    HookConstructionType, HookFirstParentClass,  HookTypeToFile, HookTypeFromFile,
    HookClassToFile,      HookClassFromFile,     HookDataList,   HookDataListBytes,
    HookDataListToBytes,  HookDataListFromBytes,
};

}  // namespace

uint32_t Obj_HeaderImageSize() {
  return sizeof(CreationDescriptor);
}

uint32_t Obj_HeaderRecordLength(const RecSide* recordSide) {
  return static_cast<uint32_t>(ObjHeader_RecordSize(!IsHandheld(recordSide)));
}

ErrorCode Obj_TransferHeader(RecordTransfer* t) {
  const RecSide* file = FileSide(t);
  // With no file on either side the full 16-byte form is assumed.
  const uint32_t fileLength = file ? Obj_HeaderRecordLength(file) : kObjHeaderRecordSize;
  const RecSide& to = t->destination;
  const RecSide& from = t->source;
  // What a reader does for every object: a record of its form's length into
  // a descriptor. Read in place, and put back when it is not recognised,
  // rather than through a copy: a copy of fields just stored one by one
  // would wait for those stores to reach memory.
  const bool plainRead = t->mode == kRecModeTransfer && !t->advance && from.kind == kRecSideFile &&
                         from.data && from.length == static_cast<int32_t>(fileLength) &&
                         to.kind == kRecSideImage && to.data &&
                         to.length >= static_cast<int32_t>(sizeof(CreationDescriptor)) &&
                         reinterpret_cast<uintptr_t>(to.data) % alignof(CreationDescriptor) == 0;
  if (plainRead) {
    auto* d = reinterpret_cast<CreationDescriptor*>(to.data);
    // Obj_ReadHeader clears or overwrites the descriptor even when it fails, so the old values are
    // kept for the way back.
    const CreationDescriptor before = *d;
    const uint32_t* colours = g_defaultColours ? g_defaultColours() : nullptr;
    const int32_t status =
        Obj_ReadHeader(from.data, fileLength, IsHandheld(&from) ? 1 : 2, colours, d);
    if (status >= kObjHeaderUnknown) *d = before;
    return status;
  }
  // Everything else comes this way, such as live objects, swaps, size queries, advancing transfers
  // and records of unusual length.
  return Rec_TransferField(t, nullptr, nullptr, Obj_HeaderImageSize(), fileLength, HeaderField);
}

// Converts without a transfer: reading goes from record to fields, otherwise from fields to
// record. The side supplies only the versions and the length.
ErrorCode Obj_ConvertHeader(void* fields, uint8_t* record, int32_t reading,
                            const RecSide* recordSide) {
  return reading ? LoadHeader(fields, record, recordSide) : StoreHeader(fields, record, recordSide);
}

// The source is asked again for each header read, so a changed table takes effect on the next one.
// Null removes the source.
void Obj_SetDefaultColourSource(ObjDefaultColoursFn source) {
  g_defaultColours = source;
}

ErrorCode Obj_TransferKindBlock(RecordTransfer* t, uint32_t offset, uint32_t fileSize,
                                uint32_t memorySize, RecFieldConverter converter) {
  // A size query needs no object, so it goes straight to the transfer layer, as does a transfer
  // with no live object.
  RecSide* side = t->mode == kRecModeSizeQuery ? nullptr : ObjectSide(t);
  if (!side) return Rec_TransferField(t, nullptr, nullptr, memorySize, fileSize, converter);
  auto* object = static_cast<SketchObject*>(Rec_FieldPointer(side, nullptr));
  // The block must end inside the kind's record: offset 40 with 8 bytes needs a record of at least
  // 48. Nothing in the side has been changed yet at this exit.
  if (!object || !BlockInsideKindRecord(object, offset, memorySize)) return kErrNotPossible;
  // Address the block itself for the one field, then give the side back.
  const int32_t addressing = side->addressing;
  // The side is shared with whatever is transferred next, so its addressing and word are put back
  // whatever the status.
  const uintptr_t word = side->word;
  side->addressing = kRecAddrAbsolute;
  side->word = reinterpret_cast<uintptr_t>(reinterpret_cast<uint8_t*>(object) + offset);
  const ErrorCode status = Rec_TransferField(t, nullptr, nullptr, memorySize, fileSize, converter);
  side->addressing = addressing;
  side->word = word;
  return status;
}

// Loading and storing are exact inverses: a left edge of -2 is stored as the 16-bit value 0xFFFE,
// and the cast to int16_t on loading makes it -2 again. The fields are coded one by one, so the
// record does not depend on the machine's byte order.
ErrorCode Obj_CopyShortRect(void* destination, const void* source, int32_t direction,
                            const RecSide*) {
  // The memory side may be an unaligned place in an image.
  ShortRect r;
  if (direction == kRecStore) {
    std::memcpy(&r, source, sizeof r);
    auto* b = static_cast<uint8_t*>(destination);
    Codec_PutU16(b, static_cast<uint16_t>(r.left));
    Codec_PutU16(b + 2, static_cast<uint16_t>(r.top));
    Codec_PutU16(b + 4, static_cast<uint16_t>(r.right));
    Codec_PutU16(b + 6, static_cast<uint16_t>(r.bottom));
  } else {
    const auto* b = static_cast<const uint8_t*>(source);
    r.left = static_cast<int16_t>(Codec_GetU16(b));
    r.top = static_cast<int16_t>(Codec_GetU16(b + 2));
    r.right = static_cast<int16_t>(Codec_GetU16(b + 4));
    r.bottom = static_cast<int16_t>(Codec_GetU16(b + 6));
    std::memcpy(destination, &r, sizeof r);
  }
  return kErrNone;
}

int32_t Obj_TransferBoundsRecord(RecordTransfer* t) {
  return Obj_TransferKindBlock(t, offsetof(SketchObject, bounds), 8, sizeof(ShortRect),
                               Obj_CopyShortRect);
}

ErrorCode Obj_TransferFixedGeometry(RecordTransfer* transfer, uint32_t offset, uint32_t bytes,
                                    RecFieldConverter converter, SketchObject** written) {
  if (written) *written = nullptr;
  ErrorCode status = kErrNone;
  // When the length check answers nonzero, its status is final and no data moves. Otherwise any
  // warning it left is merged with the status of the transfer.
  if (Rec_CheckLength(transfer, &status, bytes, bytes)) return status;
  Rec_KeepWorstStatus(&status, Obj_TransferKindBlock(transfer, offset, bytes, bytes, converter));
  // The object can still be found here because Obj_TransferKindBlock has restored the side's own
  // addressing.
  if (written && !Rec_IsFatalStatus(status)) *written = Obj_WrittenObject(transfer);
  return status;
}

// Runs the kind's converter in size-query mode and takes the size from the destination's length.
// An answer of 0 can mean no object, an unknown kind, a kind without a fixed record, or a failed
// query.
uint32_t Obj_KindDataSize(SketchObject* object) {
  if (!object || !Obj_KindValid(object->kind)) return 0;
  const RecordConverterFn fixedRecord = ObjectKindTable[object->kind].fixedRecord;
  if (!fixedRecord) return 0;
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
  t.destination = Rec_MakeSide(kRecSideImage);
  const ErrorCode status = fixedRecord(&t);
  if (Rec_IsFatalStatus(status) || t.destination.length < 0) return 0;
  return static_cast<uint32_t>(t.destination.length);
}

int32_t CType_StreamDataList(RecordTransfer* t, uint32_t elementSize) {
  // The remainder below would otherwise divide by zero.
  if (elementSize == 0) return kErrNotPossible;
  uint32_t length = 0;
  const ErrorCode code = Rec_ValueDataLength(t, &length);
  if (code != kErrNone) return code;
  // Whole elements only; what a record holds beyond them is reported long.
  length -= length % elementSize;
  // The list keeps one item per 4 bytes, so 22 bytes in elements of 8 are cut to 16 and need 4
  // items. Too many items are refused before anything is streamed into the object.
  if (t->destination.kind == kRecSideObject && length / 4 > kObjListMaxItems) return kErrDamaged;
  return Rec_StreamValueBlock(t, length, length, kRecValueParentClass, nullptr);
}

const RecValueHooks* Obj_RecordValueHooks() {
  return &kObjectModelHooks;
}

// A plain transfer writes an object only when it is the destination, while a swap writes both
// sides, so there an object on the source side counts too. Other modes, size queries among them,
// answer null.
SketchObject* Obj_WrittenObject(RecordTransfer* t) {
  const bool intoObject = t->destination.kind == kRecSideObject;
  const bool swap = t->mode == kRecModeSwap &&
                    (t->source.kind == kRecSideObject || t->destination.kind == kRecSideObject);
  if (!(t->mode == kRecModeTransfer && intoObject) && !swap) return nullptr;
  const RecSide* side = intoObject ? &t->destination : &t->source;
  return static_cast<SketchObject*>(Rec_FieldPointer(side, nullptr));
}

ErrorCode Obj_TransferKindImage(SketchObject* object, uint8_t* image, uint32_t size, int32_t mode,
                                int32_t toObject) {
  // A kind with nothing to move counts as success, so callers can run this over objects of mixed
  // kinds.
  if (!object || !Obj_KindValid(object->kind)) return kErrNone;
  const RecordConverterFn fixedRecord = ObjectKindTable[object->kind].fixedRecord;
  if (!fixedRecord || size == 0) return kErrNone;
  static constexpr RecContext kMemoryContext{1, 4, 4};
  RecordTransfer t{};
  t.mode = mode;
  const RecSide live = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(object));
  const RecSide bytes =
      Rec_MakeBytesSide(kRecSideImage, image, static_cast<int32_t>(size), &kMemoryContext);
  // A swap changes both sides, so toObject makes no difference to it; the live object is then the
  // destination.
  if (toObject || mode == kRecModeSwap) {
    t.source = bytes;
    t.destination = live;
  } else {
    t.source = live;
    t.destination = bytes;
  }
  return fixedRecord(&t);
}
