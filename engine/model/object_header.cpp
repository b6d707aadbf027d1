/*
 * Converts an object's stored header between record bytes and header fields in two separate steps,
 * with ObjectHeaderRecord between them. Reading decodes the bytes and then maps file codes to
 * table rows; writing maps rows to file codes and then encodes. Statuses rise with severity, so
 * both steps can be merged by taking the larger, and from kObjHeaderUnknown up the conversion
 * stops.
 */
#include "engine/model/object_header.h"

#include <algorithm>

#include "engine/model/ctype.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"

namespace {

constexpr size_t kColourOffset = 12;
constexpr size_t kColourEnd = 15;  // the reserved byte is not needed

uint16_t GetU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void PutU16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// Statuses compare as plain numbers: after a long record (4), a short one's 3 would change
// nothing, while an unrecognised code (9) replaces it.
void KeepWorst(int32_t* status, int32_t code) {
  *status = std::max(*status, code);
}

}  // namespace

size_t ObjHeader_RecordSize(int32_t withColour) {
  return withColour ? kObjHeaderRecordSize : kObjHeaderRecordSizeNoColour;
}

int32_t ObjHeader_Decode(const uint8_t* bytes, size_t length, int32_t withColour,
                         ObjectHeaderRecord* r) {
  *r = {};
  // Twelve bytes hold all six codes, so past this test the reads of the codes need no further
  // length check.
  if (length < kObjHeaderRecordSizeNoColour) return kObjHeaderDamaged;
  const size_t form = ObjHeader_RecordSize(withColour);
  int32_t status = 0;
  if (length > form) KeepWorst(&status, kObjHeaderLong);
  if (length < form) KeepWorst(&status, kObjHeaderShort);
  r->typeCode = GetU16(bytes + 0);
  r->hiddenState = GetU16(bytes + 2);
  r->traced = GetU16(bytes + 4);
  r->kindCode = GetU16(bytes + 6);
  r->classId = GetU16(bytes + 8);
  r->lineWeight = GetU16(bytes + 10);
  // With colour expected, 15 bytes give warning 3 and still a colour; 14 bytes give warning 3 and
  // leave hasColour 0, so the mapping falls back to the colour table. A 16-byte record read
  // without colour gives warning 4 and its colour bytes are ignored.
  if (withColour && length >= kColourEnd) {
    r->red = bytes[kColourOffset];
    r->green = bytes[kColourOffset + 1];
    r->blue = bytes[kColourOffset + 2];
    r->hasColour = 1;
  }
  return status;
}

size_t ObjHeader_Encode(const ObjectHeaderRecord* r, int32_t withColour, uint8_t* out,
                        size_t capacity) {
  const size_t size = ObjHeader_RecordSize(withColour);
  if (capacity < size) return 0;
  PutU16(out + 0, r->typeCode);
  PutU16(out + 2, r->hiddenState);
  PutU16(out + 4, r->traced);
  PutU16(out + 6, r->kindCode);
  PutU16(out + 8, r->classId);
  PutU16(out + 10, r->lineWeight);
  // The requested form alone decides whether colour is written; hasColour is not consulted.
  if (withColour) {
    out[kColourOffset] = r->red;
    out[kColourOffset + 1] = r->green;
    out[kColourOffset + 2] = r->blue;
    out[kColourEnd] = 0;
  }
  return size;
}

int32_t Obj_DescriptorFromHeaderRecord(const ObjectHeaderRecord* r, const uint32_t* colourTable,
                                       CreationDescriptor* d) {
  *d = {};
  const int32_t type = CType_FromFileCode(r->typeCode);
  int32_t objClass = Obj_ClassFromFileId(r->classId);
  const int32_t kind = Obj_KindFromFileCode(r->kindCode);
  // The type is tested before it indexes the table. A default class from kClassFirstUnion up is
  // not taken, and the record then counts as unrecognised.
  if (objClass == kClassUnknown && type != kCTypeUnknown &&
      ConstructionTypeTable[type].defaultClass < kClassFirstUnion) {
    objClass = ConstructionTypeTable[type].defaultClass;
  }
  // Leaving before any field is set keeps the descriptor all zero on this path.
  if (type == kCTypeUnknown || objClass == kClassUnknown || kind == kKindUnknown) {
    return kObjHeaderUnknown;
  }
  int32_t status = 0;
  d->type = type;
  d->objClass = objClass;
  d->kind = kind;
  d->traced = r->traced;
  d->hiddenState = r->hiddenState;
  // The stored value is an unsigned 16-bit number, so only the upper end needs a test: 4 is kept,
  // 7 becomes kHiddenByUser with warning 4.
  if (d->hiddenState >= 5) {
    d->hiddenState = kHiddenByUser;
    KeepWorst(&status, kObjHeaderLong);
  }
  d->lineWeight = r->lineWeight;
  if (d->lineWeight >= 3) {
    d->lineWeight = 1;
    KeepWorst(&status, kObjHeaderLong);
  }
  if (r->hasColour) {
    // Red 0x10, green 0x20 and blue 0x30 give 0x00302010.
    d->colour = r->red | (r->green << 8) | (static_cast<uint32_t>(r->blue) << 16);
  } else if (colourTable) {
    d->colour = colourTable[ObjectKindTable[kind].colourClass];
  }
  return status;
}

int32_t Obj_HeaderRecordFromFields(const CreationDescriptor* o, int32_t compatible,
                                   ObjectHeaderRecord* r) {
  *r = {};
  // All three values index tables below, so each range is checked first.
  if (o->type < 0 || o->type >= kCTypeCount || !Obj_ClassValid(o->objClass) ||
      !Obj_KindValid(o->kind)) {
    return kObjHeaderNotStorable;
  }
  const int32_t typeCode = ConstructionTypeTable[o->type].fileCode;
  const int32_t classId = ObjectClassTable[o->objClass].fileId;
  const int32_t kindCode = ObjectKindTable[o->kind].fileCode;
  int32_t hidden = o->hiddenState;
  int32_t weight = o->lineWeight;
  int32_t status = 0;
  if (compatible) {
    // The handheld form knows fewer types, classes and kinds.
    if (typeCode > 74 || classId > 63 || kindCode > 11) return kObjHeaderNotStorable;
    if (weight > 2) {
      weight = 1;
      KeepWorst(&status, kObjHeaderClamped);
    }
    if (hidden > 4) {
      hidden = kHiddenByUser;
      KeepWorst(&status, kObjHeaderClamped);
    }
  }
  // Outside the compatible form the hidden state and line weight are stored without clamping; it
  // is the reading side that turns values too large into 1.
  r->typeCode = static_cast<uint16_t>(typeCode);
  r->hiddenState = static_cast<uint16_t>(hidden);
  r->traced = static_cast<uint16_t>(o->traced);
  r->kindCode = static_cast<uint16_t>(kindCode);
  r->classId = static_cast<uint16_t>(classId);
  r->lineWeight = static_cast<uint16_t>(weight);
  r->red = static_cast<uint8_t>(o->colour);
  r->green = static_cast<uint8_t>(o->colour >> 8);
  r->blue = static_cast<uint8_t>(o->colour >> 16);
  r->hasColour = 1;
  return status;
}

int32_t Obj_HeaderRecordFromObject(const SketchObject* o, int32_t compatible,
                                   ObjectHeaderRecord* r) {
  // The initialisers are positional and must follow the field order of CreationDescriptor; most
  // fields share one type, so a swapped pair would still compile.
  const CreationDescriptor fields = {o->type,       o->traced,   o->hiddenState, o->kind,
                                     o->lineWeight, o->objClass, o->colour};
  return Obj_HeaderRecordFromFields(&fields, compatible, r);
}

int32_t Obj_ReadHeader(const uint8_t* bytes, size_t length, int32_t recordVersion,
                       const uint32_t* colourTable, CreationDescriptor* d) {
  ObjectHeaderRecord record;
  int32_t status = ObjHeader_Decode(bytes, length, recordVersion > 1, &record);
  // Warnings 3 and 4 go on to the mapping, which may raise them to 9. A damaged record stops here,
  // with the descriptor cleared as the mapping would leave it.
  if (status >= kObjHeaderUnknown) {
    *d = {};
    return status;
  }
  const int32_t mapped = Obj_DescriptorFromHeaderRecord(&record, colourTable, d);
  KeepWorst(&status, mapped);
  return status;
}

int32_t Obj_WriteHeader(const SketchObject* object, int32_t recordVersion, int32_t compatible,
                        uint8_t* out, size_t capacity, size_t* written) {
  *written = 0;
  ObjectHeaderRecord record;
  const int32_t status = Obj_HeaderRecordFromObject(object, compatible, &record);
  // Past this point a buffer that is too small shows only as *written being 0, with the status
  // still 0 or a warning, so callers need to look at both.
  if (status >= kObjHeaderUnknown) return status;
  *written = ObjHeader_Encode(&record, recordVersion > 1, out, capacity);
  return status;
}
