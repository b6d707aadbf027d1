// Stored object headers. The first byte is the reading context
// (fuzz/fuzz_input.h) in which record transfer reads the record; the second
// picks the record version the byte codec reads it in (bit 0: version 2,
// else 1) and the compatible form (bit 1); the rest is the record. Record
// transfer and the codec must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/model/ctype.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/object_header.h"
#include "engine/model/object_record.h"
#include "fuzz/fuzz_input.h"

namespace {

const uint32_t kColours[11] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};

bool SameFields(const CreationDescriptor& a, const CreationDescriptor& b) {
  return a.type == b.type && a.traced == b.traced && a.hiddenState == b.hiddenState &&
         a.kind == b.kind && a.lineWeight == b.lineWeight && a.objClass == b.objClass &&
         a.colour == b.colour;
}

SketchObject ObjectFrom(const CreationDescriptor& d) {
  SketchObject o;
  Obj_InitHeader(&o, d.kind, &d);
  o.objClass = d.objClass;
  return o;
}

// The record through the transfer layer into an image, then back into a
// record of the same form, checked against the codec. A record read in the
// handheld form's item version or document version is in that form. There
// is no current sketch, so a record without colour gives colour 0.
void ThroughTransfer(const uint8_t* record, size_t length, const RecContext& context) {
  const bool handheld = context.itemVersion == 1 || context.docVersion == 1;
  std::vector<uint8_t> stored(record, record + length);  // exactly its length, for ASan
  CreationDescriptor image{};
  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, stored.data(), static_cast<int32_t>(length), &context);
  t.destination =
      Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&image), sizeof image, nullptr);
  const ErrorCode status = Obj_TransferHeader(&t);

  CreationDescriptor codec;
  const int32_t codecStatus = Obj_ReadHeader(record, length, handheld ? 1 : 2, nullptr, &codec);
  if (status != codecStatus) std::abort();
  if (status >= 9) return;
  if (!SameFields(image, codec)) std::abort();

  RecordTransfer w{};
  w.mode = kRecModeSizeQuery;
  w.source =
      Rec_MakeBytesSide(kRecSideImage, reinterpret_cast<uint8_t*>(&image), sizeof image, nullptr);
  w.destination = Rec_MakeSide(kRecSideFile);
  w.destination.context = context;
  if (Obj_TransferHeader(&w) != kErrNone) std::abort();
  const int32_t size = w.destination.length;
  if (size != (handheld ? 12 : 16)) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(size));
  w.mode = kRecModeTransfer;
  w.destination.data = out.data();
  const ErrorCode writeStatus = Obj_TransferHeader(&w);

  const SketchObject o = ObjectFrom(codec);
  uint8_t expected[kObjHeaderRecordSize];
  size_t written = 0;
  const int32_t codecWrite =
      Obj_WriteHeader(&o, handheld ? 1 : 2, handheld, expected, sizeof expected, &written);
  if (writeStatus != codecWrite) std::abort();
  if (writeStatus < 9 && std::memcmp(out.data(), expected, written) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const int32_t version = (choice & 1) ? 2 : 1;
  const int32_t compatible = (choice >> 1) & 1;
  const uint8_t* record = in.data;
  const size_t length = in.size;
  ThroughTransfer(record, length, context);

  CreationDescriptor d;
  const int32_t status = Obj_ReadHeader(record, length, version, kColours, &d);
  if (status >= 9) return 0;
  if (Obj_CheckStoredObject(&d, nullptr, 0, nullptr) == 35) std::abort();

  const SketchObject o = ObjectFrom(d);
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
