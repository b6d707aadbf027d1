// Stored object headers: the first byte picks the record version (bit 0:
// version 2, else 1) and the compatible form (bit 1); the rest is the record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/ctype.h"
#include "engine/obj_class.h"
#include "engine/object.h"
#include "engine/object_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const int32_t version = (data[0] & 1) ? 2 : 1;
  const int32_t compatible = (data[0] >> 1) & 1;
  const uint8_t* record = data + 1;
  const size_t length = size - 1;
  static const uint32_t colours[11] = {};

  CreationDescriptor d;
  const int32_t status = Obj_ReadHeader(record, length, version, colours, &d);
  if (status >= 9) return 0;
  if (Obj_CheckStoredObject(&d, nullptr, 0, nullptr) == 35) std::abort();

  SketchObject o;
  Obj_InitHeader(&o, d.kind, &d);
  o.objClass = d.objClass;
  uint8_t out[kObjHeaderRecordSize];
  size_t written = 0;
  const int32_t writeStatus = Obj_WriteHeader(&o, version, compatible, out, sizeof out, &written);
  if (writeStatus < 9 && written != ObjHeader_RecordSize(version > 1)) std::abort();

  // A clean record in its own form writes back byte for byte (the reserved
  // byte is written as 0).
  const size_t form = ObjHeader_RecordSize(version > 1);
  const uint16_t classId = static_cast<uint16_t>(record[8] | (record[9] << 8));
  if (status == 0 && length == form && Obj_ClassFromFileId(classId) != kClassUnknown &&
      writeStatus == 0) {
    if (std::memcmp(out, record, version > 1 ? 15 : 12) != 0) std::abort();
  }
  return 0;
}
