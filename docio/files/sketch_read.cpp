// The sketch body reader.
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/files/doc_styles.h"
#include "docio/files/prefs_records.h"
#include "docio/files/sketch_file.h"

#include "docio/files/legacy_import.h"
#include "docio/record.h"
#include "docio/record_drivers.h"
#include "docio/stream_internal.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_destroy.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_record.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "engine/sketch/mark.h"
#include "engine/sketch/selection.h"
#include "platform/host.h"
#include "platform/progress.h"
#include "text/charset.h"
#include "text/labels.h"

namespace {

// Bounds of what one record may claim, by what it holds: a hostile length
// is refused before anything is allocated for it.
constexpr uint32_t kParentRecordLimit = 1u << 18;
constexpr uint32_t kStructureRecordLimit = 1u << 20;  // type and kind data, geometry
constexpr uint32_t kStringRecordLimit = 1u << 16;
constexpr int32_t kObjectCountLimit = 1 << 24;
constexpr int32_t kProgressStride = 63;  // progress is stepped every 64 objects
// The record that ends a document's item (docio/files/doc_file.h).
constexpr uint32_t kItemEndTag = 903;
// No record tag: the next record has not been looked at.
constexpr uint32_t kTagNotPeeked = UINT32_MAX;

enum : int32_t {
  kPhaseBefore = 0,
  kPhaseBetween = 1,
  kPhaseAfter = 2,
};

struct BodyReader {
  StreamHandle h;
  Sketch* sketch;
  int32_t isPage;
  RecContext context;
  uint32_t count;  // the objects the header announces
  // [1..] the objects read so far, grown as they are read: a header may
  // announce far more objects than its body holds.
  std::vector<SketchObject*> table;
  ProgressState* progress;
  int32_t* sourceEncoding;
};

SketchFileReportFn g_reportSink = nullptr;
void* g_reportContext = nullptr;
int32_t g_reportItem = 0;
// The end of the stream has been reported since the body began.
bool g_reportedCut = false;

bool Native(const BodyReader& r) {
  return r.context.itemVersion > 1;
}

// Stream_PeekRecordTag, answered here for a stream whose next header is in
// memory: the reader looks ahead several times for every object.
uint32_t PeekTag(StreamHandle h) {
  if (const uint8_t* header = Stream_PeekBytes(h, kRecordHeaderSize)) {
    return Codec_GetU32(header + 4);
  }
  return Stream_PeekRecordTag(h);
}

// Steps over the next record without reading its body.
ErrorCode SkipRecord(StreamHandle h) {
  uint32_t tag = 0, length = 0, padded = 0;
  const ErrorCode status = Stream_ReadRecordHeader(h, &tag, &length, &padded);
  if (status != kErrNone) return status;
  return Stream_Seek(h, padded, kStreamSeekRelative);
}

// The header of the next record, whose body must not exceed `limit` bytes;
// *padded is the body's length with its pad byte.
ErrorCode ReadBoundedHeader(StreamHandle h, uint32_t limit, uint32_t* tag, uint32_t* length,
                            uint32_t* padded) {
  *padded = 0;
  const ErrorCode status = Stream_ReadRecordHeader(h, tag, length, padded);
  if (status != kErrNone) return status;
  return *length > limit ? kErrDamaged : kErrNone;
}

// Reads the next record whose body must not exceed `limit` bytes; *body
// points into the stream's scratch buffer, for a converter to read.
ErrorCode ReadBoundedCopy(StreamHandle h, uint32_t limit, uint32_t* tag, uint32_t* length,
                          uint8_t** body) {
  *body = nullptr;
  uint32_t padded = 0;
  const ErrorCode status = ReadBoundedHeader(h, limit, tag, length, &padded);
  if (status != kErrNone || padded == 0) return status;
  // The pad byte comes along; the body is the first *length bytes.
  return Stream_ReadScratch(h, body, padded);
}

// ReadBoundedCopy of a body this reader only reads: an opened file's bytes
// are read where they stand.
[[gnu::always_inline]] inline ErrorCode ReadBounded(StreamHandle h, uint32_t limit, uint32_t* tag,
                                                    uint32_t* length, const uint8_t** body) {
  return Stream_ReadBoundedInPlace(h, limit, tag, length, body);
}

// The end of the stream where a record was expected.
ErrorCode Expected(StreamHandle h, uint32_t tag, uint32_t wanted) {
  if (tag == wanted) return kErrNone;
  if (tag == 0 && Stream_Status(h) != kErrNone) return Stream_Status(h);
  return kErrDamaged;
}

// The object read as that number; null when it was dropped or not read.
SketchObject* TableEntry(const BodyReader& r, uint32_t number) {
  return number < r.table.size() ? r.table[number] : nullptr;
}

// An object number of the file that links: 0 or beyond the objects read so
// far is damage; a dropped object's number drops the reader (9).
ErrorCode LinkedObject(const BodyReader& r, uint32_t number, uint32_t current, SketchObject** out) {
  *out = nullptr;
  if (number == 0 || number >= current || number > r.count) return kErrDamaged;
  *out = TableEntry(r, number);
  return *out ? kErrNone : kErrDroppedObject;
}

// An object number that only selects: out of range or dropped is ignored.
SketchObject* SelectedObject(const BodyReader& r, uint32_t number) {
  return number > 0 && number <= r.count ? TableEntry(r, number) : nullptr;
}

// A plain string ends at its NUL or at the record's end.
char* CopyString(const uint8_t* body, uint32_t length) {
  uint32_t n = 0;
  while (n < length && body[n]) ++n;
  char* text = static_cast<char*>(Mem_Alloc(n + 1, 0));
  if (!text) return nullptr;
  if (n) std::memcpy(text, body, n);
  text[n] = 0;
  return text;
}

bool Contains(const uint8_t* body, uint32_t length, const char* needle) {
  const size_t k = std::strlen(needle);
  for (uint32_t i = 0; i + k <= length; ++i) {
    if (std::memcmp(body + i, needle, k) == 0) return true;
  }
  return false;
}

ErrorCode ReadHeaderRecord(BodyReader& r, int32_t* count) {
  uint32_t tag = 0, length = 0;
  const uint8_t* b = nullptr;
  ErrorCode status = ReadBounded(r.h, kStructureRecordLimit, &tag, &length, &b);
  if (status != kErrNone) return status;
  if (tag != (r.isPage ? kTagPageHeader : kTagToolHeader)) return kErrDamaged;
  if (length < kSketchHeaderBytes) return kErrDamaged;
  if (length > kSketchHeaderBytes) status = kErrLongRecord;
  Sketch* s = r.sketch;
  const int16_t left = static_cast<int16_t>(Codec_GetU16(b + 4));
  const int16_t top = static_cast<int16_t>(Codec_GetU16(b + 6));
  int32_t distance = Codec_GetU16(b + 18);
  int32_t angle = Codec_GetU16(b + 16);
  s->prefs.distanceUnit = distance > 2 ? 1 : distance;
  s->prefs.angleUnit = angle > 2 ? 0 : angle;
  // Signed: fading switched off keeps its (negative) magnitude.
  const int32_t fading = static_cast<int16_t>(Codec_GetU16(b + 20));
  s->prefs.traceFading = fading > kPrefsFadingLimit ? kPrefsFadingLimit : fading;
  *count = Codec_GetI32(b + 24);
  DocContainer* owner = s->owner;
  if (Native(r)) {
    s->pageId = Codec_GetU16(b + 8);
    s->snapPoints = Codec_GetU16(b + 10) & 1;
    const int16_t width = owner ? owner->windowWidth : 0;
    const int16_t height = owner ? owner->windowHeight : 0;
    s->visibleRect = {left, top, static_cast<int16_t>(left + width),
                      static_cast<int16_t>(top + height)};
  } else {
    const int16_t right = static_cast<int16_t>(Codec_GetU16(b + 8));
    const int16_t bottom = static_cast<int16_t>(Codec_GetU16(b + 10));
    s->visibleRect = {left, top, right, bottom};
    if (owner && owner->windowWidth == 0 && owner->windowHeight == 0) {
      owner->windowWidth = static_cast<int16_t>(right - left);
      owner->windowHeight = static_cast<int16_t>(bottom - top);
    }
    s->pageId = 0;
    s->snapPoints = 0;
  }
  return status;
}

bool IsExtraRecord(uint32_t tag) {
  if (tag == 0) return false;
  return tag >= kTagExtraFirst || tag == kTagSketchName || tag == kTagSketchIgnored ||
         tag == kTagFontRef || tag == kTagTextStyle || tag == kTagHandheldLabelStates ||
         (tag >= kTagNineteenthSequence && tag <= kTagSequenceLast);
}

ErrorCode ReadLabelState(BodyReader& r, uint32_t tag) {
  int32_t sequence = -1;
  if (tag == kTagNineteenthSequence) {
    sequence = kKindCount;
  } else {
    const int32_t kind = Obj_KindFromFileCode(tag - kTagSequenceBase);
    if (Obj_KindValid(kind)) sequence = kind;
  }
  if (sequence < 0) return SkipRecord(r.h);
  return SketchFile_ReadConverted(Label_StreamSequenceState, kRecAddrAbsolute,
                                  reinterpret_cast<uintptr_t>(&r.sketch->labelCounters[sequence]),
                                  r.h, tag, 0);
}

ErrorCode ReadExtraRecord(BodyReader& r, uint32_t tag, int32_t phase) {
  Sketch* s = r.sketch;
  if (tag == kTagFontRef || tag == kTagTextStyle) {
    if (phase != kPhaseBefore) {
      ErrorCode status = SkipRecord(r.h);
      return status != kErrNone ? status : kErrLongRecord;
    }
    return tag == kTagFontRef ? DocRec_ReadFontNames(r.h) : DocRec_ReadStyles(r.h);
  }
  if (tag >= kTagDocPrefFirst && tag <= kTagDocPrefLast) return Prefs_ReadDocRecord(r.h, &s->prefs);
  if (tag >= kTagNineteenthSequence && tag <= kTagSequenceLast) return ReadLabelState(r, tag);
  if (tag >= kTagExtraFirst && tag <= kTagExtraLast) {
    ErrorCode status = SkipRecord(r.h);
    return status != kErrNone ? status : kErrLongRecord;
  }
  const bool handheldStates =
      tag == kTagHandheldLabelStates || (tag == kTagToolComment && r.isPage);
  if (handheldStates) {
    if (Native(r)) return kErrDamaged;
    return SketchFile_ReadConverted(Label_StreamSequenceStates, kRecAddrAbsolute,
                                    reinterpret_cast<uintptr_t>(s->labelCounters), r.h, tag, 0);
  }
  const bool known = tag == kTagSketchName || tag == kTagSelection || tag == kTagPageId ||
                     tag == kTagDefaultColour || tag == kTagBuildString || tag == kTagCoordSystem ||
                     tag == kTagToolComment;
  if (!known) return SkipRecord(r.h);
  uint32_t found = 0, length = 0;
  const uint8_t* b = nullptr;
  const uint32_t limit = tag == kTagSelection ? kStructureRecordLimit * 64 : kStringRecordLimit;
  ErrorCode status = ReadBounded(r.h, limit, &found, &length, &b);
  if (status != kErrNone) return status;
  switch (tag) {
    case kTagSketchName: {
      char* name = CopyString(b, length);
      if (!name) return kErrOutOfMemory;
      Mem_Free(s->name);
      s->name = name;
      break;
    }
    case kTagToolComment: {
      char* comment = CopyString(b, length);
      if (!comment) return kErrOutOfMemory;
      Mem_Free(s->toolComment);
      s->toolComment = comment;
      break;
    }
    case kTagSelection:
      if (!r.isPage) break;
      if (phase != kPhaseAfter) return kErrLongRecord;
      for (uint32_t i = 0; i + 4 <= length; i += 4) {
        SketchObject* o = SelectedObject(r, Codec_GetU32(b + i));
        if (o && !Sel_IsSelected(o)) Sel_Add(o);
      }
      break;
    case kTagPageId:
      if (r.isPage && length >= 2) {
        const uint16_t id = Codec_GetU16(b);
        s->pageId = id ? id : 0x8000;
      }
      break;
    case kTagDefaultColour:
      if (length >= 6) {
        const uint16_t index = Codec_GetU16(b);
        if (index < 9)
          s->prefs.colors[index] = b[2] | (uint32_t{b[3]} << 8) | (uint32_t{b[4]} << 16);
      }
      break;
    case kTagBuildString:
      if (r.sourceEncoding && *r.sourceEncoding == 0) {
        if (Contains(b, length, "_M_")) *r.sourceEncoding = 2;
        if (Contains(b, length, "_W_")) *r.sourceEncoding = 3;
      }
      break;
    case kTagCoordSystem: {
      if (!r.isPage) break;
      if (length != 4) return kErrDamaged;
      const uint32_t number = Codec_GetU32(b);
      if (number == 0 || number > r.count) return kErrDamaged;
      if (SketchObject* axes = TableEntry(r, number)) Mark_Set(kSketchCoordSysMark, axes, 0);
      break;
    }
    default:
      break;
  }
  return kErrNone;
}

ErrorCode ReadExtraRecords(BodyReader& r, int32_t phase) {
  ErrorCode status = kErrNone;
  uint32_t tag = 0;
  for (;;) {
    tag = PeekTag(r.h);
    const bool prefs = tag >= kTagDocPrefFirst && tag <= kTagDocPrefLast;
    if (!prefs && !IsExtraRecord(tag)) break;
    const ErrorCode code = ReadExtraRecord(r, tag, phase);
    SketchFile_Report(r.h, 0, tag, code);
    if (Rec_KeepWorstStatus(&status, code)) return status;
  }
  // A tag was seen only on a stream without a failure.
  if (tag == 0 && Stream_Status(r.h) != kErrNone) Rec_KeepWorstStatus(&status, Stream_Status(r.h));
  return status;
}

// Record 2002: the parents' list; 35 for a bad length or number, 9 when a
// parent was dropped.
ErrorCode ReadParents(BodyReader& r, uint32_t current, ObjList* list) {
  *list = 0;
  uint32_t tag = 0, length = 0;
  const uint8_t* b = nullptr;
  ErrorCode status = ReadBounded(r.h, kParentRecordLimit - 1, &tag, &length, &b);
  if (status != kErrNone) return status;
  if (tag != kTagParents) return kErrDamaged;
  if (length < 4 || length % 4 != 0) return kErrDamaged;
  const uint32_t room = length / 4 - 1;
  const uint32_t count = Codec_GetU32(b);
  if (count > room || count > kObjListMaxItems) return kErrDamaged;
  if (count < room) status = kErrLongRecord;
  if (count == 0) return status;
  // Every number is checked before the list is made; the objects are looked
  // up again then (the record stays in the scratch buffer).
  bool dropped = false;
  SketchObject* parent = nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    const ErrorCode code = LinkedObject(r, Codec_GetU32(b + 4 + 4 * i), current, &parent);
    if (code == kErrDamaged) return kErrDamaged;
    if (code == kErrDroppedObject) dropped = true;
  }
  if (dropped) return kErrDroppedObject;
  if (!ObjList_New(count, count, list)) return kErrOutOfMemory;
  uint16_t made = 0;
  void** items = ObjList_Items(*list, &made);
  for (uint32_t i = 0; i < count; ++i) items[i] = TableEntry(r, Codec_GetU32(b + 4 + 4 * i));
  return status;
}

// Record 2003 into a new data list by the type's converter.
ErrorCode ReadTypeData(BodyReader& r, int32_t type, ObjList* list) {
  *list = 0;
  uint32_t tag = 0, length = 0;
  uint8_t* b = nullptr;
  ErrorCode status = ReadBoundedCopy(r.h, kStructureRecordLimit, &tag, &length, &b);
  if (status != kErrNone) return status;
  const RecordConverterFn converter = ConstructionTypeTable[type].converter;
  const uint32_t minimum = Native(r) ? 2 : 1;
  if (!converter || length < minimum) return kErrDroppedObject;
  const int32_t code =
      Native(r) ? static_cast<int16_t>(Codec_GetU16(b)) : static_cast<int8_t>(b[0]);
  if (code < 0 || code > kCTypeFileCodeCount) return kErrDroppedObject;
  const int32_t stored = CType_FromFileCode(code);
  if (stored < 0 || stored >= kCTypeCount || !ConstructionTypeTable[stored].converter) {
    return kErrDroppedObject;
  }
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  Rec_SetBytesSide(&t.source, kRecSideFile, b, static_cast<int32_t>(length), &r.context);
  Rec_SetObjectSide(&t.destination, kRecAddrListOut, 0);
  status = converter(&t);
  *list = static_cast<ObjList>(t.destination.word);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) ObjList_Free(list);
  return status;
}

// Record 2300 + kind into a memory image (*image, from Mem_Alloc), which the
// kind's init then takes as its context.
ErrorCode ReadKindData(BodyReader& r, int32_t kind, uint8_t** image) {
  *image = nullptr;
  const ObjectKind& row = ObjectKindTable[kind];
  const uint32_t next = PeekTag(r.h);
  if (next == 0) return Stream_Status(r.h) != kErrNone ? Stream_Status(r.h) : kErrDamaged;
  if (next < kTagKindDataBase || next > kTagKindDataBase + 255) return kErrDamaged;
  uint32_t tag = 0, length = 0;
  uint8_t* b = nullptr;
  ErrorCode status = ReadBoundedCopy(r.h, kStructureRecordLimit, &tag, &length, &b);
  if (status != kErrNone) return status;
  if (Obj_KindFromFileCode(tag - kTagKindDataBase) != kind) return kErrDroppedObject;
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  Rec_SetBytesSide(&t.source, kRecSideFile, b, static_cast<int32_t>(length), &r.context);
  Rec_SetSide(&t.destination, kRecSideImage);
  status = row.variableRecord(&t);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) return status;
  const int32_t size = t.destination.length;
  if (size < 0 || static_cast<uint32_t>(size) > kStructureRecordLimit) return kErrDroppedObject;
  *image = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(size) + 8, kMemZero));
  if (!*image) return kErrOutOfMemory;
  t.mode = kRecModeTransfer;
  Rec_SetBytesSide(&t.source, kRecSideFile, b, static_cast<int32_t>(length), &r.context);
  Rec_SetBytesSide(&t.destination, kRecSideImage, *image, size, nullptr);
  status = row.variableRecord(&t);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject) {
    Mem_Free(*image);
    *image = nullptr;
  }
  return status;
}

// Records 8000 and above inside an object. *next: the tag of the record
// after them (kTagNotPeeked when the form has none). `seen`: the tag of the
// record the stream stands at when the caller has just looked at it, else
// kTagNotPeeked.
ErrorCode ReadObjectExtras(BodyReader& r, SketchObject* object, uint32_t* next,
                           uint32_t seen = kTagNotPeeked) {
  ErrorCode status = kErrNone;
  *next = kTagNotPeeked;
  if (r.context.itemVersion < 2) return status;
  for (;;) {
    const uint32_t tag = seen != kTagNotPeeked ? seen : PeekTag(r.h);
    seen = kTagNotPeeked;
    *next = tag;
    if (tag < kTagExtraFirst) break;
    ErrorCode code = kErrNone;
    if (tag >= kPictureFirstTag && tag <= kPictureLastTag && object->kind == kKindPicture) {
      code = Render_ReadPictureRecord(r.h, Picture_Of(object));
      // An image that cannot be read leaves the picture empty.
      if (code == kErrNotPossible) code = kErrLongRecord;
    } else if (tag == kTagNotSelectable) {
      code = SkipRecord(r.h);
      object->selectable = 0;
    } else {
      code = SkipRecord(r.h);
      if (code == kErrNone && tag < kTagSelection) code = kErrLongRecord;
    }
    if (Rec_KeepWorstStatus(&status, code)) return status;
  }
  // A tag was seen only on a stream without a failure.
  if (*next == 0 && Stream_Status(r.h) != kErrNone) {
    Rec_KeepWorstStatus(&status, Stream_Status(r.h));
  }
  return status;
}

// ReadObjectExtras, answered here when the next record is no extra (most
// objects have none).
[[gnu::always_inline]] inline ErrorCode ReadObjectExtrasIfAny(BodyReader& r, SketchObject* object,
                                                              uint32_t* next,
                                                              uint32_t seen = kTagNotPeeked) {
  if (r.context.itemVersion >= 2) {
    const uint32_t tag = seen != kTagNotPeeked ? seen : PeekTag(r.h);
    if (tag != 0 && tag < kTagExtraFirst) {
      *next = tag;
      return kErrNone;
    }
  }
  return ReadObjectExtras(r, object, next, seen);
}

// A free polygon's vertex arrays are sized by its geometry record's count.
ErrorCode FitPolygon(BodyReader& r, SketchObject* object) {
  uint32_t position = 0;
  ErrorCode status = Stream_Tell(r.h, &position);
  if (status != kErrNone) return status;
  uint32_t tag = 0, length = 0, padded = 0;
  uint8_t count[4] = {};
  status = Stream_ReadRecordHeader(r.h, &tag, &length, &padded);
  if (status == kErrNone && length >= 4) status = Stream_Read(r.h, count, 4);
  if (status != kErrNone) return status;
  status = Stream_Seek(r.h, position, kStreamSeekSet);
  if (status != kErrNone) return status;
  const uint32_t n = Native(r) ? Codec_GetU32(count) : Codec_GetU16(count);
  if (length < 4 || n > 0xFFFF || 16 * uint64_t{n} > length) return kErrDamaged;
  const ObjectKind& row = ObjectKindTable[object->kind];
  if (!row.init || !row.destroy) return kErrNone;
  row.destroy(object);
  return row.init(object, reinterpret_cast<void*>(uintptr_t{n})) ? kErrNone : kErrOutOfMemory;
}

// Drops the rest of an object that is not made.
ErrorCode SkipObject(BodyReader& r) {
  for (;;) {
    const uint32_t tag = PeekTag(r.h);
    if (tag == 0) return Stream_Status(r.h) != kErrNone ? Stream_Status(r.h) : kErrDamaged;
    if (!Native(r)) {
      if (tag == kTagObjectHeader || tag == kTagPageEnd || tag == kTagToolEnd ||
          tag >= kTagExtraFirst) {
        return kErrNone;
      }
    }
    const ErrorCode status = SkipRecord(r.h);
    if (status != kErrNone) return status;
    if (Native(r) && tag == kTagObjectEnd) return kErrNone;
  }
}

ErrorCode ReadObject(BodyReader& r, uint32_t number) {
  CreationDescriptor d{};
  ErrorCode status = kErrNone;
  {
    uint32_t tag = 0, length = 0;
    const uint8_t* b = nullptr;
    status = ReadBounded(r.h, kStructureRecordLimit, &tag, &length, &b);
    if (status != kErrNone) return status;
    if (tag != kTagObjectHeader) return kErrDamaged;
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    // The header's converter only reads the record (the stream's own bytes).
    Rec_SetBytesSide(&t.source, kRecSideFile, const_cast<uint8_t*>(b), static_cast<int32_t>(length),
                     &r.context);
    Rec_SetBytesSide(&t.destination, kRecSideImage, reinterpret_cast<uint8_t*>(&d),
                     static_cast<int32_t>(sizeof d), nullptr);
    status = Obj_TransferHeader(&t);
  }
  if (status == kErrShortRecord && r.context.itemVersion < 4) status = kErrNone;
  if (status == kErrDroppedObject) {
    const ErrorCode skip = SkipObject(r);
    return skip != kErrNone ? skip : kErrDroppedObject;
  }
  if (Rec_IsFatalStatus(status)) return status;
  if (d.type < 0 || d.type >= kCTypeCount || !Obj_KindValid(d.kind)) return kErrDamaged;

  ObjList parents = 0;
  ObjList data = 0;
  uint8_t* kindImage = nullptr;
  SketchObject* object = nullptr;
  // Until creation takes it, the kind data image holds what its kind's
  // init would take over (token strips, caption trees).
  bool imageTaken = false;
  auto drop = [&](ErrorCode code) {
    ObjList_Free(&parents);
    ObjList_Free(&data);
    if (kindImage && !imageTaken) {
      if (KindInitFn init = ObjectKindTable[d.kind].init) init(nullptr, kindImage);
    }
    Mem_Free(kindImage);
    if (object) Obj_Destroy(object, 1, 1);
    if (code != kErrDroppedObject) return code;
    const ErrorCode skip = SkipObject(r);
    return skip != kErrNone ? skip : kErrDroppedObject;
  };
  auto fails = [&](ErrorCode code) {
    Rec_KeepWorstStatus(&status, code);
    return code == kErrDroppedObject || Rec_IsFatalStatus(code);
  };

  // The tag of the next record while the stream stands still after a look.
  uint32_t ahead = kTagNotPeeked;
  if (d.type != kTypeFree) {
    const ErrorCode code = ReadParents(r, number, &parents);
    if (fails(code)) return drop(code);
    ahead = PeekTag(r.h);
    if (ahead == kTagTypeData) {
      ahead = kTagNotPeeked;
      const ErrorCode typed = ReadTypeData(r, d.type, &data);
      if (fails(typed)) return drop(typed);
    }
  }
  const ObjectKind& kind = ObjectKindTable[d.kind];
  if (kind.variableRecord) {
    ahead = kTagNotPeeked;
    const ErrorCode code = ReadKindData(r, d.kind, &kindImage);
    if (fails(code)) return drop(code);
  }
  // Cleared only for a label record: most objects have none.
  LabelBlock label;
  bool hasLabel = false;
  if (ahead == kTagNotPeeked) ahead = PeekTag(r.h);
  if (ahead == kTagLabel) {
    // The record sets every field; a new object's first label is not asked
    // for, as it would take a placeholder number of the sketch.
    label = LabelBlock{};
    const ErrorCode code =
        SketchFile_ReadConverted(Label_StreamLabelRecord, kRecAddrLabel,
                                 reinterpret_cast<uintptr_t>(&label), r.h, kTagLabel, 0);
    if (fails(code)) {
      Label_FreeBlock(&label);
      return drop(code);
    }
    hasLabel = true;
  }
  // The parents' classes, count and kinds must fit the type. With parents,
  // creation checks them against the same type again, and refuses what does
  // not fit; what only the stored header says (its class, and its kind being
  // the type's) is checked here, as the records after the header are read
  // by that kind. A free object is checked here in full, and creation is
  // told so.
  {
    uint16_t count = 0;
    void** items = parents ? ObjList_Items(parents, &count) : nullptr;
    auto* list = reinterpret_cast<SketchObject* const*>(items);
    const bool fits = count == 0 ? Obj_CheckStoredObject(&d, list, count, nullptr) == 0
                                 : Obj_ClassValid(d.objClass) && list[0] &&
                                       CType_KindOf(d.type, list[0]) == d.kind &&
                                       Obj_ClassFitsKind(d.objClass, d.kind);
    if (!fits) {
      if (hasLabel) Label_FreeBlock(&label);
      return drop(kErrDroppedObject);
    }
  }
  ObjCreationStatus created = 0;
  const uint64_t refusedBefore = Mem_RefusedCount();
  LabelBlock* given = hasLabel ? &label : nullptr;
  object = d.type == kTypeFree
               ? Obj_CreateCheckedFree(&d, kindImage, data, given, &created)
               : Obj_CreateFromDescriptor(&d, kindImage, parents, data, given, &created, 0);
  // The lists and the image's contents now belong to the object, or were
  // freed with a refusal.
  parents = 0;
  data = 0;
  imageTaken = true;
  if (!object) {
    if (hasLabel) Label_FreeBlock(&label);
    // Creation says only that it failed: lacking memory is not a bad record.
    return drop(Mem_RefusedCount() != refusedBefore ? kErrOutOfMemory : kErrDroppedObject);
  }
  object->colour = d.colour;
  // The tag of the next record, carried on while the stream stands still
  // (creation does not move it; a label record read did).
  uint32_t next = kTagNotPeeked;
  if (fails(ReadObjectExtrasIfAny(r, object, &next, hasLabel ? kTagNotPeeked : ahead))) {
    return drop(status);
  }

  // Without a style record the stream stays where it is: the extras after
  // it are the ones just read.
  const uint32_t styleTag = Native(r) ? kTagStyleIndex : kTagShortStyle;
  if (next == kTagNotPeeked || next == styleTag) {
    TextStyle style{};
    int32_t found = 0;
    const ErrorCode styled = Native(r) ? SketchFile_ReadStyleIndex(r.h, &r.context, &style, &found)
                                       : SketchFile_ReadShortStyle(r.h, &r.context, &style, &found);
    if (fails(styled)) return drop(styled);
    if (found) SketchFile_ApplyStyle(object, &style);
    if (fails(ReadObjectExtrasIfAny(r, object, &next))) return drop(status);
  }

  if (d.type == kTypeFree && kind.fixedRecord) {
    if (next == kTagNotPeeked) next = PeekTag(r.h);
    const uint32_t tag = kTagGeometryBase + static_cast<uint32_t>(kind.fileCode);
    if (next != tag && next != kTagGeometryAlternative) {
      return drop(next == 0 && Stream_Status(r.h) != kErrNone ? Stream_Status(r.h) : kErrDamaged);
    }
    if (d.kind == kKindPolygon) {
      const ErrorCode fitted = FitPolygon(r, object);
      if (fails(fitted)) return drop(fitted);
    }
    const ErrorCode code = SketchFile_ReadConverted(kind.fixedRecord, kRecAddrObject,
                                                    reinterpret_cast<uintptr_t>(object), r.h, tag,
                                                    kTagGeometryAlternative);
    if (fails(code)) return drop(code);
    object->exists = 1;
    if (fails(ReadObjectExtrasIfAny(r, object, &next))) return drop(status);
  }
  if (hasLabel && kind.layoutClass == kLayoutLabel) Label_UpdatePosition(object);
  if (r.context.itemVersion >= 2) {
    uint32_t tag = 0, length = 0;
    const uint8_t* b = nullptr;
    const ErrorCode code = ReadBounded(r.h, kStructureRecordLimit, &tag, &length, &b);
    if (code != kErrNone) return drop(code);
    if (tag != kTagObjectEnd) return drop(kErrDamaged);
  }
  if (kindImage) Mem_Free(kindImage);  // most kinds have none
  // Numbers come in order: the table mostly grows by this one entry.
  while (r.table.size() < number) r.table.push_back(nullptr);
  if (r.table.size() == number) {
    r.table.push_back(object);
  } else {
    r.table[number] = object;
  }
  return status;
}

ErrorCode ReadToolGivens(BodyReader& r) {
  Sketch* s = r.sketch;
  uint32_t tag = 0, length = 0;
  const uint8_t* b = nullptr;
  ErrorCode status = ReadBounded(r.h, kStructureRecordLimit * 64, &tag, &length, &b);
  if (status != kErrNone) return status;
  if (tag != kTagToolGivens || length < 4) return kErrDamaged;
  int32_t objects = 0, free = 0;
  for (SketchObject* o = s->firstObject; o; o = o->next) {
    ++objects;
    if (o->type == kTypeFree) ++free;
  }
  if (objects == 0 || free == 0) return kErrDamaged;
  const uint32_t count = Codec_GetU32(b);
  if (count < static_cast<uint32_t>(free) || uint64_t{count} * 4 > length) return kErrDamaged;
  s->toolObjects = static_cast<SketchObject**>(Mem_Alloc(sizeof(SketchObject*) * objects, 0));
  s->toolGivens = static_cast<SketchToolGiven*>(Mem_Alloc(sizeof(SketchToolGiven) * free, 0));
  if (!s->toolObjects || !s->toolGivens) return kErrOutOfMemory;
  int32_t i = 0;
  for (SketchObject* o = s->firstObject; o; o = o->next, ++i) {
    s->toolObjects[i] = o;
    o->givenIndex = i;
  }
  s->toolObjectCount = objects;
  int32_t givens = 0;
  for (uint32_t k = 0; k < count && 4 + 4 * uint64_t{k} + 4 <= length; ++k) {
    SketchObject* o = SelectedObject(r, Codec_GetU32(b + 4 + 4 * k));
    if (!o) continue;
    if (givens >= free) return kErrDamaged;
    s->toolGivens[givens++] = SketchToolGiven{o, o->objClass};
  }
  s->toolGivenCount = givens;
  return givens == free ? kErrNone : kErrDamaged;
}

void ConvertTexts(Sketch* s, int32_t from, int32_t to) {
  size_t length = 0;
  if (s->name) Charset_ConvertString(&s->name, std::strlen(s->name), 1, &length, from, to, 0);
  if (s->toolComment) {
    Charset_ConvertString(&s->toolComment, std::strlen(s->toolComment), 1, &length, from, to, 0);
  }
  for (SketchObject* o = s->firstObject; o; o = o->next) {
    if (!Obj_KindValid(o->kind)) continue;
    if (KindConvertTextsFn convert = ObjectKindTable[o->kind].convertTexts) convert(o, from, to);
  }
}

ErrorCode ReadBody(BodyReader& r, int32_t count) {
  ErrorCode status = SketchFile_BeginFontRefs(&r.context);
  auto fatal = [&](ErrorCode code) { return Rec_KeepWorstStatus(&status, code) != 0; };
  if (!fatal(ReadExtraRecords(r, kPhaseBefore))) {
    if (count < 0 || count > kObjectCountLimit) {
      Rec_KeepWorstStatus(&status, kErrDamaged);
    } else {
      r.count = static_cast<uint32_t>(count);
      for (int32_t i = 1; i <= count; ++i) {
        if (r.progress && (i & kProgressStride) == 0) Win_StepProgress(i, r.progress);
        const ErrorCode object = ReadObject(r, static_cast<uint32_t>(i));
        SketchFile_Report(r.h, i, 0, object);
        if (fatal(object)) break;
        // Most objects follow each other directly: no extra record to look for.
        if (i < count && PeekTag(r.h) != kTagObjectHeader &&
            fatal(ReadExtraRecords(r, kPhaseBetween))) {
          break;
        }
      }
    }
  }
  if (!Rec_IsFatalStatus(status) && !fatal(ReadExtraRecords(r, kPhaseAfter))) {
    if (!r.isPage && !fatal(ReadToolGivens(r))) fatal(ReadExtraRecords(r, kPhaseAfter));
    if (!Rec_IsFatalStatus(status)) {
      // A body that stops without its end record, at the end of its item or
      // of the stream, was cut short (a record of tag 0 is a record: only a
      // failed look is the end).
      const uint32_t next = PeekTag(r.h);
      const ErrorCode ended = next == 0 ? Stream_Status(r.h) : kErrNone;
      if (next == kItemEndTag || ended != kErrNone) {
        fatal(ended != kErrNone && ended != kErrEndOfStream ? ended : kErrEndOfStream);
      } else {
        uint32_t tag = 0, length = 0;
        const uint8_t* b = nullptr;
        const ErrorCode code = ReadBounded(r.h, kStructureRecordLimit, &tag, &length, &b);
        fatal(code != kErrNone ? code : Expected(r.h, tag, r.isPage ? kTagPageEnd : kTagToolEnd));
      }
    }
  }
  const int32_t target = Host_GetTextScriptCode();
  if (!Rec_IsFatalStatus(status) && r.sourceEncoding && *r.sourceEncoding != 0 &&
      *r.sourceEncoding != target && Charset_CanConvert(*r.sourceEncoding, target)) {
    ConvertTexts(r.sketch, *r.sourceEncoding, target);
  }
  SketchFile_EndFontRefs();
  return status;
}

// Room for the object lists of the objects the body's header announces (as
// many as its bytes can hold), so that a large sketch does not grow its
// pool step by step; 0 (the default) when the header cannot be seen.
uint32_t PoolWordsFor(StreamHandle h) {
  constexpr uint32_t kWordsPerObject = 12;
  constexpr uint32_t kSmallestObject = 28;  // an object header record and its end record
  constexpr uint32_t kPoolLimit = 1u << 24;
  uint32_t position = 0, size = 0, tag = 0, length = 0, padded = 0;
  if (Stream_Tell(h, &position) != kErrNone || Stream_Size(h, &size) != kErrNone) return 0;
  uint8_t b[kSketchHeaderBytes];
  const bool seen = Stream_ReadRecordHeader(h, &tag, &length, &padded) == kErrNone &&
                    length >= kSketchHeaderBytes &&
                    Stream_Read(h, b, kSketchHeaderBytes) == kErrNone;
  if (Stream_Seek(h, position, kStreamSeekSet) != kErrNone || !seen) return 0;
  const uint32_t count = Codec_GetU32(b + 24);
  const uint32_t fits = size > position ? (size - position) / kSmallestObject : 0;
  const uint64_t words = uint64_t{count < fits ? count : fits} * kWordsPerObject;
  return words > kPoolLimit ? kPoolLimit : static_cast<uint32_t>(words);
}

}  // namespace

void SketchFile_SetReportSink(SketchFileReportFn sink, void* context) {
  g_reportSink = sink;
  g_reportContext = context;
}

void SketchFile_SetReportItem(int32_t item) {
  g_reportItem = item;
}

void SketchFile_Report(StreamHandle h, int32_t object, uint32_t tag, ErrorCode status) {
  if (!g_reportSink || status == kErrNone) return;
  if (status == kErrEndOfStream) g_reportedCut = true;
  // The stream may hold the failure being reported: its position is still
  // where the reader stood.
  const SketchFileReport report{g_reportItem, object, tag, Stream_Position(h), status};
  g_reportSink(&report, g_reportContext);
}

ErrorCode SketchFile_Read(StreamHandle h, Sketch** out, DocContainer* container,
                          HostDoc* hostDocument, int32_t olderFormat, const RecContext* context,
                          ProgressState* progress, int32_t* sourceEncoding) {
  *out = nullptr;
  const bool recompute = olderFormat || context->itemKind == kSketchItemPage;
  Sketch* sketch =
      Sketch_Create(olderFormat ? kSketchDefaultPoolWords : PoolWordsFor(h), container);
  if (!sketch) return kErrOutOfMemory;
  sketch->hostDocument = hostDocument;
  Sketch* previous = nullptr;
  Doc_SetCurrentSketch(sketch, &previous);
  const int32_t activity = sketch->activity;
  sketch->activity = recompute ? kSketchActivityReading1 : kSketchActivityReading2;
  const RecContext savedContext = *SketchFile_ReadContext();
  SketchFile_SetReadContext(context);
  // Every object read without a label record is numbered.
  Label_BeginNumberingRun();

  BodyReader r{};
  r.h = h;
  r.sketch = sketch;
  r.isPage = context->itemKind == kSketchItemPage;
  r.context = *context;
  r.progress = progress;
  r.sourceEncoding = sourceEncoding;
  int32_t count = 0;
  g_reportedCut = false;
  ErrorCode status = kErrNone;
  if (olderFormat) {
    status = Legacy_ImportSketch(h, sketch, container, progress);
  } else {
    status = ReadHeaderRecord(r, &count);
    if (!Rec_IsFatalStatus(status)) Rec_KeepWorstStatus(&status, ReadBody(r, count));
  }
  // A body cut short keeps what was read before the cut, even when that is
  // no object at all: the file was cut, not written by a newer version.
  if (status == kErrEndOfStream) {
    if (!g_reportedCut) SketchFile_Report(h, 0, 0, status);  // in a header or between records
    status = kErrDroppedObject;
  }
  Label_EndNumberingRun();
  if (!Rec_IsFatalStatus(status) && recompute) Sketch_RecomputeAll(0);
  SketchFile_SetReadContext(&savedContext);
  // A tool read back is a built tool, as New Tool leaves one.
  sketch->activity = r.isPage || olderFormat ? activity : kSketchActivityBuiltTool;
  if (Rec_IsFatalStatus(status)) {
    Sel_Clear();
    Doc_SetCurrentSketch(previous == sketch ? nullptr : previous, nullptr);
    sketch->owner = nullptr;
    Sketch_Free(sketch);
    return status;
  }
  sketch->undoSavedDone = sketch->undoNewestDone;
  Doc_SetCurrentSketch(previous, nullptr);
  *out = sketch;
  return status;
}
