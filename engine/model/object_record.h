// The object model's side of record transfer: the stored header of an
// object (record 2000), blocks of an object's fields (kind geometry and the
// bounds record), the type data kept in an object's data list, and the
// object-model hooks that value blocks need.
//
// Sides of a header transfer: a live object (its leading header fields), a
// memory image (a CreationDescriptor, laid out as those fields) or a file
// record. A file record is in the handheld form (12 bytes, no colour, only
// what the handheld program knows) when its item version or its document
// version is 1; otherwise it is the 16-byte native form.
#pragma once

#include <cstdint>

#include "docio/record_transfer.h"
#include "docio/status.h"

struct SketchObject;

// Memory length of the header on a live object or in an image.
uint32_t Obj_HeaderImageSize();
// Stored length of the header for a file record side.
uint32_t Obj_HeaderRecordLength(const RecSide* recordSide);

// Converter of record 2000. Size query: the record's length towards a file
// record, the image size otherwise. Swap: the live header fields (destination)
// and the image (source) change places. Transfer: plain copies between object
// and image; through Obj_ConvertHeader to and from a file record, with
// warning 3 for a record shorter than its form and 4 for a longer one.
ErrorCode Obj_TransferHeader(RecordTransfer* transfer);
// The name the sketch writer and reader use for it.
inline ErrorCode Obj_StreamHeaderRecord(RecordTransfer* transfer) {
  return Obj_TransferHeader(transfer);
}

// Converts between the header fields in memory (a SketchObject or a
// CreationDescriptor image) and the bytes of a stored record in the form of
// `recordSide`. Reading: the record holds recordSide->length bytes (the
// form's length when that is -1); below 12 bytes is 35 and a type, class or
// kind that is not recognised is 9, both leaving the fields untouched; other
// statuses as Obj_ReadHeader gives them. A record without colour gives the
// default colour of the kind from the installed colour source (0 without).
// Writing: the record receives the form's length; 10 (nothing written) when
// the form cannot hold the object, 5 when a field was clamped for the
// handheld form.
ErrorCode Obj_ConvertHeader(void* fields, uint8_t* record, int32_t reading,
                            const RecSide* recordSide);

// Default colours by colour class (at least 11 entries) for stored headers
// without colour; null when there are none.
using ObjDefaultColoursFn = const uint32_t* (*)();
void Obj_SetDefaultColourSource(ObjDefaultColoursFn source);

// Moves the block of an object's fields at `offset` (memorySize bytes in
// memory, fileSize bytes in a file record) through `converter` (to and from
// a file record; plain copies and swaps otherwise). An image side holds only
// the block in memory form, so the size query answers memorySize towards an
// image or object and fileSize towards a file record. kErrNotPossible when
// the block does not lie inside the object's kind record.
ErrorCode Obj_TransferKindBlock(RecordTransfer* transfer, uint32_t offset, uint32_t fileSize,
                                uint32_t memorySize, RecFieldConverter converter);

// The live object whose fields a transfer has just written: the destination
// of a transfer into an object, or the object side of an undo swap; null for
// every other transfer. Kinds refresh their derived fields on it.
SketchObject* Obj_WrittenObject(RecordTransfer* transfer);

// Field converter of a ShortRect: {left, top, right, bottom} as signed
// 16-bit little-endian values, 8 bytes.
ErrorCode Obj_CopyShortRect(void* destination, const void* source, int32_t direction,
                            const RecSide* recordSide);

// A fixed geometry record of `bytes` bytes in file and memory alike, kept at
// `offset` of the kind record: the length check of a stored record, then the
// block through `converter`. *written (may be null) receives the object whose
// geometry changed, or null when none did or the status is fatal.
ErrorCode Obj_TransferFixedGeometry(RecordTransfer* transfer, uint32_t offset, uint32_t bytes,
                                    RecFieldConverter converter, SketchObject** written);

// Memory size of the object's fixed kind record (kind slot 11 asked for its
// size towards a memory image); 0 when the kind has none. Sizes undo
// snapshots and saved start geometry.
uint32_t Obj_KindDataSize(SketchObject* object);

// The object model's value-block hooks: construction types and first
// parents' classes from the objects, their file codes through the
// construction-type and class tables, data lists through the data-list
// helpers.
const RecValueHooks* Obj_RecordValueHooks();

// Installs those hooks in the record layer, and the current sketch's colour
// table as the source of default colours. Called once at engine start.
void Obj_InstallRecordHooks();

// ------------------------------------------------- slots of the static tables

// The type-data record of a data list streamed as elements of a fixed size.
int32_t CType_StreamDataList(RecordTransfer* transfer, uint32_t elementSize);
int32_t Obj_TransferBoundsRecord(RecordTransfer* transfer);

// Moves the object's fixed kind record (kind slot 11) between the object and
// a memory image of Obj_KindDataSize bytes: saved into the image
// (kRecModeTransfer, toObject 0), restored from it (toObject 1), or swapped
// with it (kRecModeSwap). kErrNone when the kind has no fixed record.
ErrorCode Obj_TransferKindImage(SketchObject* object, uint8_t* image, uint32_t size, int32_t mode,
                                int32_t toObject);
