// Fixed parameters of transformed images read from file records. The first
// byte is the reading context (fuzz/fuzz_input.h: item version 1 is the
// compact form); the second picks the variant (low nibble, over the
// variants with stored parameters) and the destination (bit 5: a memory
// image, else a new data list); the rest is the record. Whatever reads
// cleanly must write back in its context and in both forms and give
// parameters that are finite or refused.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "docio/record_transfer.h"
#include "engine/base/objlist.h"
#include "engine/kinds/xform.h"
#include "engine/model/kind_records.h"
#include "engine/model/object_record.h"
#include "fuzz/fuzz_input.h"

namespace {

constexpr int32_t kVariants[] = {1, 2, 3, 5, 6, 7, 8, 11, 14};

bool Setup() {
  ObjListPool* pool = nullptr;
  if (!ObjListPool_Create(&pool, 1024)) return false;
  ObjListPool_Select(pool);
  Rec_SetValueHooks(Obj_RecordValueHooks());
  return true;
}

void WriteBack(SketchObject* o, int32_t variant, const RecContext& context) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(o));
  t.destination = Rec_MakeSide(kRecSideFile);
  t.destination.context = context;
  if (Xform_TransferParams(&t, variant) != kErrNone || t.destination.length < 4) std::abort();
  std::vector<uint8_t> out(static_cast<size_t>(t.destination.length));
  t.mode = kRecModeTransfer;
  t.destination.data = out.data();
  if (Xform_TransferParams(&t, variant) != kErrNone) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = Setup();
  if (!ready || size > 65536) return 0;
  FuzzInput in{data, size};
  const RecContext context = Fuzz_Context(Fuzz_TakeByte(&in));
  const uint8_t choice = Fuzz_TakeByte(&in);
  const int32_t variant = kVariants[(choice & 0xF) % 9];
  const bool toImage = (choice >> 5) & 1;
  std::vector<uint8_t> record(in.data, in.data + in.size);
  const uint32_t memory = Xform_VariantMemoryWords(XformVariantTable[variant]) * 4;

  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, record.data(), static_cast<int32_t>(record.size()), &context);
  std::vector<uint8_t> image(memory + 4, 0xEE);
  t.destination = toImage ? Rec_MakeBytesSide(kRecSideImage, image.data(), -1, nullptr)
                          : Rec_MakeObjectSide(kRecAddrListOut, 0);
  const ErrorCode status = Xform_TransferParams(&t, variant);
  if (Rec_IsFatalStatus(status) || status == kErrDroppedObject || toImage) {
    ObjList list = toImage ? 0 : static_cast<ObjList>(t.destination.word);
    ObjList_Free(&list);
    return 0;
  }

  PointObject pre{};
  pre.header.kind = kKindPoint;
  pre.header.exists = 1;
  PointObject centre = pre;
  centre.x = 3;
  PointObject img = pre;
  img.header.type = variant + 20;
  img.header.data = static_cast<ObjList>(t.destination.word);
  if (!img.header.data) std::abort();
  SketchObject* parents[2] = {&pre.header, &centre.header};
  ObjList list = 0;
  ObjList_Append(&list, parents[0]);
  ObjList_Append(&list, parents[1]);
  img.header.parents = list;
  XformParams params;
  if (Xform_BuildParams(&img.header, parents, &params)) {
    const double all[] = {params.dx, params.dy, params.sine, params.cosine, params.ratio};
    for (double v : all) {
      if (!std::isfinite(v)) std::abort();
    }
  }
  WriteBack(&img.header, variant, context);
  WriteBack(&img.header, variant, RecContext{1, 1, 1});
  WriteBack(&img.header, variant, RecContext{1, 4, 4});
  ObjList_Free(&img.header.parents);
  ObjList_Free(&img.header.data);
  return 0;
}
