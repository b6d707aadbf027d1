// A picture's records as the sketch reader meets them: its size record (the
// kind data: four sizes) and its bounds record (the fixed geometry). The
// first byte is the reading context (fuzz/fuzz_input.h); the second byte
// splits the rest: its low 5 bits, doubled, are the length of the size
// record (up to 62 bytes); the bounds record is what follows, or with bit 5
// only its 8 bytes, the rest then probing the picture as a sketch uses it
// (fuzz/fuzz_probe.h).
// The size record is read as the reader reads it, into a memory image that
// then initialises the picture, and also straight into a picture and as a
// memory image: every read answers a status, reads nothing beyond the bytes
// and writes nothing beyond the sizes. A whole record read writes back the
// same sizes in the context, or is refused for a form without pictures.
// The bounds give the picture its size and its handles, which stay inside
// it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/kinds/picture.h"
#include "engine/model/kind_records.h"
#include "engine/model/object_record.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/fuzz_probe.h"

namespace {

constexpr uint32_t kSizeImageBytes = 4 * sizeof(int16_t);

PictureObject NewPicture(const void* size) {
  PictureObject picture{};
  picture.header.kind = kKindPicture;
  picture.header.objClass = kClassPicture;
  if (!Picture_Init(&picture.header, const_cast<void*>(size))) std::abort();
  return picture;
}

// The stored sizes' low 16 bits, as a picture keeps them.
bool SameSizes(const PictureObject& p, const uint8_t* stored) {
  const int16_t kept[4] = {p.width, p.height, p.naturalWidth, p.naturalHeight};
  for (int i = 0; i < 4; ++i) {
    if (kept[i] != static_cast<int16_t>(Codec_GetU32(stored + 4 * i) & 0xFFFF)) return false;
  }
  return true;
}

// As the sketch reader reads kind data: its size on an image, then the image,
// which the new object's initialisation takes.
void ReadAsTheReader(std::vector<uint8_t>& record, const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeSide(kRecSideImage);
  ErrorCode status = Picture_TransferSize(&t);
  if (Rec_IsFatalStatus(status)) return;
  if (t.destination.length != static_cast<int32_t>(kSizeImageBytes)) std::abort();
  std::vector<uint8_t> image(kSizeImageBytes);
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination =
      Rec_MakeBytesSide(kRecSideImage, image.data(), static_cast<int32_t>(image.size()), nullptr);
  status = Picture_TransferSize(&t);
  if (Rec_IsFatalStatus(status)) return;
  PictureObject picture = NewPicture(image.data());
  if (!SameSizes(picture, record.data())) std::abort();

  // Written back in the context: the same sizes, or none for a form that
  // has no pictures (documents before version 3).
  RecordTransfer w{};
  w.mode = kRecModeSizeQuery;
  w.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&picture));
  w.destination = Rec_MakeSide(kRecSideFile);
  w.destination.context = context;
  if (Picture_TransferSize(&w) != kErrNone ||
      w.destination.length != static_cast<int32_t>(kPictureSizeRecordBytes)) {
    std::abort();
  }
  std::vector<uint8_t> back(kPictureSizeRecordBytes);
  w.mode = kRecModeTransfer;
  w.destination =
      Rec_MakeBytesSide(kRecSideFile, back.data(), static_cast<int32_t>(back.size()), &context);
  const ErrorCode written = Picture_TransferSize(&w);
  const bool stores = context.docVersion <= 0 || context.docVersion >= 3;
  if (written != (stores ? kErrNone : kErrCannotStore)) std::abort();
  if (stores && !SameSizes(picture, back.data())) std::abort();
}

void ReadBounds(PictureObject* picture, std::vector<uint8_t>& record, const RecContext& context,
                FuzzInput* probes) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(picture));
  if (Rec_IsFatalStatus(Obj_TransferBoundsRecord(&t))) return;
  SketchObject* o = &picture->header;
  Picture_UpdateSize(o);
  const ShortRect& b = o->bounds;
  if (picture->width != std::clamp(int32_t{b.right} - b.left, -32768, 32767)) std::abort();
  ShortRect handle{};
  for (int (*find)(SketchObject*, ShortRect*) :
       {Picture_TopLeftHandle, Picture_BottomRightHandle}) {
    if (!find(o, &handle)) continue;
    if (handle.left < b.left || handle.left > handle.right ||
        handle.right > std::max(b.left, b.right) || handle.top < b.top ||
        handle.top > handle.bottom || handle.bottom > std::max(b.top, b.bottom)) {
      std::abort();
    }
  }
  Fuzz_ProbeGeometry(o, probes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 16)) return 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const size_t split = std::min<size_t>(in.size, (choice & 31) * 2u);
  const size_t end = (choice & 32) ? std::min(in.size, split + 8) : in.size;
  // Exact copies: reads past the bytes are caught.
  std::vector<uint8_t> sizes(in.data, in.data + split);
  std::vector<uint8_t> bounds(in.data + split, in.data + end);
  FuzzInput probes{in.data + end, in.size - end};

  for (int32_t kind : {kRecSideFile, kRecSideImage}) {
    PictureObject picture = NewPicture(nullptr);
    std::vector<uint8_t> bytes = sizes;
    RecordTransfer t{};
    t.mode = kRecModeTransfer;
    t.source = Rec_MakeBytesSide(kind, bytes.data(), static_cast<int32_t>(bytes.size()), &context);
    t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(&picture));
    const int32_t status = Picture_TransferSize(&t);
    const size_t whole = kind == kRecSideFile ? kPictureSizeRecordBytes : kSizeImageBytes;
    if (status == kErrNone && bytes.size() < whole) std::abort();
    if (picture.metafile || picture.dib) std::abort();
    if (kind == kRecSideFile && status == kErrNone && !SameSizes(picture, bytes.data())) {
      std::abort();
    }
    if (kind == kRecSideFile) {
      ReadAsTheReader(bytes, context);
      ReadBounds(&picture, bounds, context, &probes);
    }
  }
  return 0;
}
