// The stored header of an object (the body of an object record in a
// document, little-endian):
//   0  u16 file construction-type code     6  u16 file kind code
//   2  u16 hidden state                     8  u16 file class id
//   4  u16 traced flag                     10  u16 line weight
//   12 3 bytes colour (red, green, blue)   15  reserved, not read
// 16 bytes; 12 (no colour) in documents of record version 1.
//
// The byte codec and the mapping to and from an object are separate so that
// the record-transfer glue only moves bytes.
#pragma once

#include <cstddef>
#include <cstdint>

struct SketchObject;
struct CreationDescriptor;

constexpr size_t kObjHeaderRecordSize = 16;
constexpr size_t kObjHeaderRecordSizeNoColour = 12;

// Statuses of header conversion (values up to 16 are warnings).
enum : int32_t {
  kObjHeaderShort = 3,    // warning: record shorter than its form
  kObjHeaderLong = 4,     // warning: record longer, or a field clamped on reading
  kObjHeaderClamped = 5,  // warning: a field clamped for the compatible form
  kObjHeaderUnknown = 9,  // type, class or kind not recognised: object left unread
  kObjHeaderNotStorable = 10,
  kObjHeaderDamaged = 35,
};

// The stored fields as they are in the record.
struct ObjectHeaderRecord {
  uint16_t typeCode;
  uint16_t hiddenState;
  uint16_t traced;
  uint16_t kindCode;
  uint16_t classId;
  uint16_t lineWeight;
  uint8_t red;
  uint8_t green;
  uint8_t blue;
  int32_t hasColour;  // the colour bytes were read (or are to be written)
};

// Size of the record form: with colour (record version above 1) or without.
size_t ObjHeader_RecordSize(int32_t withColour);

// Reads a stored record of `length` bytes. Shorter than 12 bytes: 35 and
// nothing read. Longer than its form: warning 4, read as far as 16 bytes.
// Shorter than its form: warning 3, and the colour is read only when its
// three bytes are there. Answers the worst status.
int32_t ObjHeader_Decode(const uint8_t* bytes, size_t length, int32_t withColour,
                         ObjectHeaderRecord* record);

// Writes the record's form (16 bytes with colour and a zero reserved byte,
// else 12); answers the bytes written, 0 when `capacity` is too small.
size_t ObjHeader_Encode(const ObjectHeaderRecord* record, int32_t withColour, uint8_t* out,
                        size_t capacity);

// Maps the stored codes to a descriptor. An unrecognised class of a known
// type takes the type's default class when that is a plain class. Answers 9
// when the type, class or kind is not recognised; hidden states of 5 and up
// and line weights of 3 and up read as 1 with warning 4. Without stored
// colour the object takes `colourTable` entry of its kind's colour class
// (0 when no table is given).
int32_t Obj_DescriptorFromHeaderRecord(const ObjectHeaderRecord* record,
                                       const uint32_t* colourTable, CreationDescriptor* descriptor);

// Fills the record for an object. Answers 10 when its type, class or kind
// has no stored code. In the compatible (handheld) form, type codes above
// 74, class ids above 63 and kind codes above 11 give 10, and a line weight
// above 2 or a hidden state above 4 is written as 1 with warning 5.
int32_t Obj_HeaderRecordFromObject(const SketchObject* object, int32_t compatible,
                                   ObjectHeaderRecord* record);
// The same from the header fields alone (type, traced, hidden state, kind,
// line weight, class and colour, as a descriptor holds them).
int32_t Obj_HeaderRecordFromFields(const CreationDescriptor* fields, int32_t compatible,
                                   ObjectHeaderRecord* record);

// Both steps of reading: bytes of a record of `recordVersion` to a
// descriptor. Answers the worst status; at 9 or above the descriptor is
// not to be used.
int32_t Obj_ReadHeader(const uint8_t* bytes, size_t length, int32_t recordVersion,
                       const uint32_t* colourTable, CreationDescriptor* descriptor);

// Both steps of writing. *written is the record's size, or 0 when the status
// is 10 or the buffer too small.
int32_t Obj_WriteHeader(const SketchObject* object, int32_t recordVersion, int32_t compatible,
                        uint8_t* out, size_t capacity, size_t* written);
