/*
 * Packs group marks into small byte buffers and writes them as comment records to the context's
 * current DC. Each begin must be matched by an end on the same DC after the object's shapes, since
 * no state is kept here.
 */
#include "platform/render/metafile_group.h"

#include "docio/codec.h"
#include "platform/gdi/emf.h"
#include "platform/render/view_context.h"

namespace {

constexpr uint32_t kGdiCommentId = 0x43494447;  // "GDIC"
constexpr uint32_t kBeginGroup = 2;
constexpr uint32_t kEndGroup = 3;

}  // namespace

void Win_BeginMetafileGroup(ViewContext* context, int32_t, const ShortRect* bounds) {
  if (!context || !bounds) return;
  // Seven fields of four bytes: identifier, record type, four bounds widened from 16 bits, and the
  // description length.
  uint8_t data[28];
  Codec_PutU32(data, kGdiCommentId);
  Codec_PutU32(data + 4, kBeginGroup);
  Codec_PutI32(data + 8, bounds->left);
  Codec_PutI32(data + 12, bounds->top);
  Codec_PutI32(data + 16, bounds->right);
  Codec_PutI32(data + 20, bounds->bottom);
  Codec_PutU32(data + 24, 0);  // no description
  GdiEmf_Comment(context->currentDc, data, sizeof data);
}

void Win_EndMetafileGroup(ViewContext* context) {
  if (!context) return;
  uint8_t data[8];
  Codec_PutU32(data, kGdiCommentId);
  Codec_PutU32(data + 4, kEndGroup);
  GdiEmf_Comment(context->currentDc, data, sizeof data);
}
