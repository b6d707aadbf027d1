// Record transfer: one converter call moves one structure between two sides
// (a field of a live object, a flat memory image, or a file record), either
// measuring the size it will take on the destination, or transferring it, or
// swapping it with a saved copy for undo. The same converters serve the
// document writer and reader, undo snapshots and the preferences file, so a
// structure defines its stored form once.
#pragma once

#include <cstdint>

#include "docio/status.h"

enum : int32_t {
  kRecModeTransfer = 0,
  kRecModeSizeQuery = 1,
  kRecModeSwap = 2,  // exchange the live field with the saved copy (undo)
};

enum : int32_t {
  kRecSideObject = 0,  // a field of a live object
  kRecSideImage = 1,   // a flat memory image
  kRecSideFile = 2,    // a file record (the stored form)
};

// Addressing codes of a live-object side. Codes 0 and 1 address base + the
// side's word (an offset); codes 2, 5, 7 and 8 take the word as the address;
// codes 3, 4 and 6 address the base itself.
enum : int32_t {
  kRecAddrObject = 0,    // a field of an object: base + offset
  kRecAddrSketch = 1,    // a field of a sketch: base + offset
  kRecAddrAbsolute = 2,  // the word is the address
  kRecAddrListIn = 3,    // the word carries an object-list handle to read from
  kRecAddrListOut = 4,   // the word receives a newly made list handle
  kRecAddrString = 7,    // the word is a string's address
  kRecAddrLabel = 8,     // the word points at a label block
};

// Direction of a field converter.
enum : int32_t {
  kRecStore = 0,  // object or image to record
  kRecLoad = 1,   // record to object or image
};

// The context words of a record side.
struct RecContext {
  int32_t itemKind;     // 1 page, 2 custom tool
  int32_t itemVersion;  // 1: the compact (handheld) form
  int32_t docVersion;   // the writer's, or the one read from the file
};

struct RecSide {
  int32_t kind;  // kRecSideObject, kRecSideImage or kRecSideFile
  // Image and file sides: the body length of a side being read, or what the
  // size query reports on the destination; -1 until known. While the advance
  // flag moves a side being read on, it counts the bytes left.
  int32_t length;
  uint8_t* data;       // image and file sides: the bytes
  RecContext context;  // image and file sides
  int32_t addressing;  // object side: kRecAddr*
  uintptr_t word;      // object side: offset, address or list handle
};

struct RecordTransfer {
  int32_t mode;     // kRecMode*
  int32_t advance;  // move image and file sides on after each field
  RecSide source;
  RecSide destination;  // its length is the size query's answer
};

// A structure's converter.
using RecConverter = ErrorCode (*)(RecordTransfer* transfer);
// A field converter: stores (kRecStore: source in memory form, destination
// the record bytes) or loads (kRecLoad: source the record bytes, destination
// in memory form) one field. recordSide gives the stored length and context.
using RecFieldConverter = ErrorCode (*)(void* destination, const void* source, int32_t direction,
                                        const RecSide* recordSide);

// An empty side of that kind (length -1, everything else 0). Inline: the
// readers make several for every object they read.
inline RecSide Rec_MakeSide(int32_t kind) {
  RecSide side{};
  side.kind = kind;
  side.length = -1;
  return side;
}
// A side for the bytes of a record or image of `length` bytes.
inline RecSide Rec_MakeBytesSide(int32_t kind, uint8_t* data, int32_t length,
                                 const RecContext* context) {
  RecSide side = Rec_MakeSide(kind);
  side.data = data;
  side.length = length;
  if (context) side.context = *context;
  return side;
}
// A live-object side.
inline RecSide Rec_MakeObjectSide(int32_t addressing, uintptr_t word) {
  RecSide side = Rec_MakeSide(kRecSideObject);
  side.addressing = addressing;
  side.word = word;
  return side;
}

// Address of a live-object field by the side's addressing code; null for an
// unknown code.
void* Rec_FieldPointer(const RecSide* side, void* base);
// The field of the descriptor's live-object side (the destination's when
// both are live), with base 0: the drivers put the object's address in the
// word.
void* Rec_FieldPointer(const RecordTransfer* transfer);
// Nonzero when the side is an image or file record in the compact form.
bool Rec_IsCompactForm(const RecSide* side);

// Moves one field of memoryLength bytes in memory and fileLength bytes on
// file (base: the object whose fields the object side addresses; temporary:
// at least memoryLength bytes for a swap, or null).
// - Size query: the destination's length becomes the field's length on the
//   destination (added to what is there with the advance flag).
// - Swap: the object field and the saved copy (the source's bytes) change
//   places; kErrNotPossible when either side is a file record.
// - Transfer: plain copies between object and image; through the converter
//   to and from a file record. Loading a record shorter than the field adds
//   kErrShortRecord and leaves the missing part of the field as it was; a
//   longer one adds kErrLongRecord (without the advance flag, where the
//   record holds more fields).
// With the advance flag, image and file sides then move on by the field.
ErrorCode Rec_TransferField(RecordTransfer* transfer, void* temporary, void* base,
                            uint32_t memoryLength, uint32_t fileLength,
                            RecFieldConverter converter);

// Only when the source is a file record: a body shorter than `minimum` raises
// *status to kErrDamaged and answers 1 (stop); longer than a nonzero
// `expected` raises it to kErrLongRecord. Otherwise answers 0.
int Rec_CheckLength(const RecordTransfer* transfer, ErrorCode* status, uint32_t minimum,
                    uint32_t expected);

struct RecTaggedWord {
  uint32_t tag;
  uint32_t word;
};
// *word := the pair's word when its tag is the expected one (kErrNone), else
// 0 and kErrDamaged.
ErrorCode Rec_ExpectTag(const RecTaggedWord* pair, uint32_t expectedTag, uint32_t* word);
// The same; the flag is not needed.
ErrorCode Rec_ExpectTag(const RecTaggedWord* pair, uint32_t expectedTag, int32_t flag,
                        uint32_t* word);

// Two-part block: {tag (4), total length (4) = 12 + fixed + variable, fixed
// length (4), fixed part, variable part}, little-endian.
constexpr uint32_t kRecTwoPartHeader = 12;
// Checks the block in block[0..available): kErrDamaged when it is shorter
// than its header, its tag differs, its total exceeds what is available or
// its fixed part exceeds its total. Any output may be null.
ErrorCode Rec_ParseTwoPart(const uint8_t* block, uint32_t available, uint32_t expectedTag,
                           const uint8_t** fixedPart, uint32_t* fixedLength,
                           const uint8_t** variablePart, uint32_t* variableLength);
// Writes the 12-byte header at *cursor and moves the cursor past it.
void Rec_InitTwoPart(uint8_t** cursor, uint32_t tag, uint32_t fixedLength, uint32_t variableLength);
// The same; the header is the same on file and in memory.
void Rec_InitTwoPart(uint8_t** cursor, uint32_t tag, int32_t isFileRecord, uint32_t fixedLength,
                     uint32_t variableLength);

// ---- value blocks: an object's extra data list with a leading type word

// What value blocks need of the object model; the engine installs it at start.
// Codes are internal unless named file codes.
struct RecValueHooks {
  uint32_t (*constructionType)(const void* object);
  uint32_t (*firstParentClass)(const void* object);  // 0 when none
  uint32_t (*typeToFile)(uint32_t type);
  uint32_t (*typeFromFile)(int32_t fileCode);
  uint32_t (*classToFile)(uint32_t classCode);
  uint32_t (*classFromFile)(int32_t fileId);
  uintptr_t (*dataList)(const void* object);  // 0 when the object has none
  uint32_t (*dataListBytes)(uintptr_t list);  // 4 bytes per cell
  // Up to `bytes` bytes of the list, 4 little-endian bytes per cell.
  void (*dataListToBytes)(uintptr_t list, uint32_t bytes, uint8_t* out);
  // A new list of byteCount / 4 cells (byteCount a multiple of 4); 0 when out
  // of memory.
  uintptr_t (*dataListFromBytes)(const uint8_t* bytes, uint32_t byteCount);
};
void Rec_SetValueHooks(const RecValueHooks* hooks);

// Moves an image or file side on by n bytes (an object side stays); a side
// being read also counts down the bytes it has left.
void Rec_AdvanceSide(RecSide* side, uint32_t n, bool beingRead);

enum : uint32_t { kRecValueParentClass = 1 };

// Value block: type word (4 bytes), then the data (memoryLength bytes in an
// image or object, fileLength bytes in a file record). The type word holds the
// construction type (16 bits) and, with kRecValueParentClass, the class of
// the object's first parent (16 bits), as file codes in a file record; in the
// compact form {type (8 bits), block length clamped to 255, class (8 bits),
// 0}. The live object is Rec_FieldPointer(side, null); read into a live
// object, the data becomes a new data list whose handle is placed in the
// destination's word. `converter` converts the data when one side is a file
// record; null copies it.
ErrorCode Rec_StreamValueBlock(RecordTransfer* transfer, uint32_t memoryLength, uint32_t fileLength,
                               uint32_t flags, RecFieldConverter converter);
// The data length of a value block's source: the bytes of the live object's
// data list (kErrNotPossible when it has none or no hooks are installed), or
// an image's or record's bytes after the type word (kErrNotPossible when the
// length is not known, kErrDamaged when shorter than the type word).
ErrorCode Rec_ValueDataLength(const RecordTransfer* transfer, uint32_t* length);
// A value block of the data list's bytes, without the parent's class.
ErrorCode Rec_StreamValueBytes(RecordTransfer* transfer);
// A value block of whole doubles, with the parent's class.
ErrorCode Rec_StreamDoubles(RecordTransfer* transfer);
// A point-on-path's stored parameter: Rec_StreamDoubles.
ErrorCode Rec_StreamStoredParameter(RecordTransfer* transfer);
