// Type data of construction types (record 2003) read by the data-list
// converters. The first byte is the reading context (fuzz/fuzz_input.h: item
// version 1 is the handheld form, whose type word is packed); the second
// picks the converter (bit 0: pairs of doubles, else doubles) and the
// destination (bit 2: a memory image, else a new data list); the rest is the
// record. Whatever reads cleanly writes back to the same data bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/objlist.h"
#include "engine/model/ctype.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr uint32_t kBlockTypeWordBytes = 4;

bool Setup() {
  ObjListPool* pool = nullptr;
  if (!ObjListPool_Create(&pool, 1024)) return false;
  ObjListPool_Select(pool);
  Rec_SetValueHooks(Obj_RecordValueHooks());
  return true;
}

// Writes the object's type data through the converter; the data bytes
// after the type word.
std::vector<uint8_t> WriteBack(RecConverter converter, SketchObject* o, const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = context;
  if (converter(&t) != kErrNone ||
      t.destination.length < static_cast<int32_t>(kBlockTypeWordBytes)) {
    std::abort();
  }
  std::vector<uint8_t> out(static_cast<size_t>(t.destination.length));
  t.mode = kRecModeTransfer;
  t.destination.data = out.data();
  if (converter(&t) != kErrNone) std::abort();
  return std::vector<uint8_t>(out.begin() + kBlockTypeWordBytes, out.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  if (!ready || size > 65536) return 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const bool pairs = choice & 1;
  const bool toImage = (choice >> 2) & 1;
  const RecConverter converter = pairs ? CType_ConvertDoublePairs : CType_ConvertDoubles;
  const uint32_t element = pairs ? 16 : 8;
  std::vector<uint8_t> record(in.data, in.data + in.size);
  const uint32_t length = static_cast<uint32_t>(record.size());
  const uint32_t kept =
      length < kBlockTypeWordBytes ? 0 : (length - kBlockTypeWordBytes) / element * element;

  RecordTransfer t{};
  t.source = Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(length), &context);
  std::vector<uint8_t> image(length, 0xEE);
  t.destination = toImage ? Rec_MakeBytesSide(kRecSideImage, image.data(), -1, nullptr)
                          : Rec_MakeObjectSide(kRecAddrListOut, 0);
  const ErrorCode status = converter(&t);
  if (length < kBlockTypeWordBytes) {
    if (status != kErrDamaged) std::abort();
    return 0;
  }
  if (Rec_IsFatalStatus(status)) {
    if (toImage || t.destination.word != 0) std::abort();
    return 0;
  }

  // The data kept reads back as it was stored.
  SketchObject o{};
  o.type = kTypeHorizontalUnitPoint;
  o.kind = kKindPoint;
  if (toImage) {
    if (std::memcmp(image.data() + kBlockTypeWordBytes, record.data() + kBlockTypeWordBytes,
                    kept) != 0)
      std::abort();
    o.data = ObjList_WordsFromBytes(image.data() + kBlockTypeWordBytes, kept);
  } else {
    o.data = static_cast<ObjList>(t.destination.word);
  }
  if (kept > 0) {
    if (!o.data) std::abort();
    if (WriteBack(converter, &o, context) !=
        std::vector<uint8_t>(record.begin() + kBlockTypeWordBytes,
                             record.begin() + kBlockTypeWordBytes + kept)) {
      std::abort();
    }
  }
  ObjList_Free(&o.data);
  return 0;
}
