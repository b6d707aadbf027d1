/*
 * Carries one record at a time between a stream and memory by running a converter over a transfer
 * descriptor. Writing runs the converter twice, first to learn the size and then to fill a zeroed
 * buffer, and puts the record out only if no fatal status came up. Reading checks the header,
 * fetches the body and runs the converter once with the body as source. Two pieces of static state
 * are shared: the small write buffer, kept until it is freed explicitly, and the read context,
 * which must be set before records are read into live structures.
 */
#include "docio/record_drivers.h"

#include <cstring>

#include "docio/record.h"
#include "engine/base/mem.h"

namespace {

// Allocated by the first small write and reused by later ones. A converter must not write another
// record through these drivers during its transfer, as that would zero the bytes it is filling.
uint8_t* g_transferBuffer = nullptr;
RecContext g_readContext{};

ErrorCode WriteAddressed(RecConverter converter, int32_t addressing, uintptr_t word, StreamHandle h,
                         uint32_t tag, const RecContext* context) {
  RecordTransfer t{};
  t.source = Rec_MakeObjectSide(addressing, word);
  return SketchFile_WriteConverted(converter, &t, h, tag, context);
}

// Reads the record into the transfer's destination (set by the caller).
ErrorCode ReadRecordInto(RecConverter converter, RecordTransfer* t, const RecContext* context,
                         StreamHandle h, uint32_t tag, uint32_t alternativeTag) {
  // A tag mismatch is reported only after the body has been fetched.
  uint32_t found = 0;
  uint32_t length = 0;
  uint32_t padded = 0;
  // The length is judged before anything is allocated for the body.
  ErrorCode code = Stream_ReadRecordHeader(h, &found, &length, &padded);
  if (code != kErrNone) return code;
  if (length > kSketchFileRecordLimit) return kErrDamaged;
  uint8_t* body = nullptr;
  if (padded > 0) code = Stream_ReadScratch(h, &body, padded);
  if (code != kErrNone) return code;
  // An empty record reaches the converter as a null pointer with length 0, which Rec_TransferField
  // accepts for a file source and answers by leaving the field at its current value.
  if (length == 0) body = nullptr;
  if (found != tag && (alternativeTag == 0 || found != alternativeTag)) return kErrDamaged;
  // Positions and lengths are 32-bit signed in the descriptor.
  if (length > INT32_MAX) return kErrDamaged;
  t->mode = kRecModeTransfer;
  t->advance = 0;
  Rec_SetBytesSide(&t->source, kRecSideFile, body, static_cast<int32_t>(length), context);
  return converter(t);
}

}  // namespace

ErrorCode SketchFile_WriteConverted(RecConverter converter, RecordTransfer* t, StreamHandle h,
                                    uint32_t tag, const RecContext* context) {
  t->destination = Rec_MakeSide(kRecSideFile);
  if (context) t->destination.context = *context;
  // The source is forced to a live object of unknown length, whatever the caller left there; only
  // its addressing code and word matter.
  t->source.kind = kRecSideObject;
  t->source.length = -1;
  t->mode = kRecModeSizeQuery;
  ErrorCode status = converter(t);
  // A status that is not fatal is kept and merged with those of the transfer and the write, so a
  // warning from the size query still reaches the caller.
  if (Rec_IsFatalStatus(status)) return status;
  const int32_t size = t->destination.length;
  if (size < 0) return kErrNotPossible;  // the converter told no size

  uint8_t* buffer = nullptr;
  bool own = false;
  // A size of 1024 still uses the shared buffer, while 1025 gets its own allocation, freed below.
  // The negative case has already returned, so the cast keeps the value.
  if (static_cast<uint32_t>(size) <= kSketchFileTransferBuffer) {
    if (!g_transferBuffer) {
      g_transferBuffer = static_cast<uint8_t*>(Mem_Alloc(kSketchFileTransferBuffer, 0));
    }
    buffer = g_transferBuffer;
  } else {
    buffer = static_cast<uint8_t*>(Mem_Alloc(static_cast<size_t>(size), 0));
    own = true;
  }
  if (!buffer) return kErrOutOfMemory;
  // Bytes a converter leaves alone (reserved fields) are written as zeros, not
  // as what the previous record or the heap left there.
  std::memset(buffer, 0, static_cast<size_t>(size));

  // The destination keeps the length from the size query, and value blocks check their room
  // against it. The converter must write no more than it reported, because the buffer may be
  // exactly that long.
  t->mode = kRecModeTransfer;
  t->destination.data = buffer;
  const ErrorCode converted = converter(t);
  if (!Rec_KeepWorstStatus(&status, converted)) {
    Rec_KeepWorstStatus(&status, Stream_WriteRecord(h, static_cast<uint32_t>(size), tag, buffer));
  }
  if (own) Mem_Free(buffer);
  return status;
}

ErrorCode SketchFile_WriteSketchRecord(RecConverter converter, void* sketch, StreamHandle h,
                                       uint32_t tag, const RecContext* context) {
  return WriteAddressed(converter, kRecAddrSketch, reinterpret_cast<uintptr_t>(sketch), h, tag,
                        context);
}

ErrorCode SketchFile_WriteObjectRecord(RecConverter converter, void* object, StreamHandle h,
                                       uint32_t tag, const RecContext* context) {
  return WriteAddressed(converter, kRecAddrObject, reinterpret_cast<uintptr_t>(object), h, tag,
                        context);
}

ErrorCode SketchFile_WriteParents(RecConverter converter, uintptr_t parentList, StreamHandle h,
                                  uint32_t tag, const RecContext* context) {
  return WriteAddressed(converter, kRecAddrListIn, parentList, h, tag, context);
}

ErrorCode SketchFile_WriteStringRecord(RecConverter converter, const char* string, StreamHandle h,
                                       uint32_t tag, const RecContext* context) {
  return WriteAddressed(converter, kRecAddrString, reinterpret_cast<uintptr_t>(string), h, tag,
                        context);
}

void SketchFile_FreeTransferBuffer() {
  Mem_Free(g_transferBuffer);
  // With the pointer cleared, the next small write allocates a new buffer instead of using freed
  // memory.
  g_transferBuffer = nullptr;
}

void SketchFile_SetReadContext(const RecContext* context) {
  // The three words are copied, so the caller's structure need not outlive the call; the pointer
  // must not be null.
  g_readContext = *context;
}

const RecContext* SketchFile_ReadContext() {
  return &g_readContext;
}

ErrorCode SketchFile_ReadConverted(RecConverter converter, int32_t addressing, uintptr_t address,
                                   StreamHandle h, uint32_t tag, uint32_t alternativeTag) {
  RecordTransfer t;
  Rec_SetObjectSide(&t.destination, addressing, address);
  return ReadRecordInto(converter, &t, &g_readContext, h, tag, alternativeTag);
}

ErrorCode SketchFile_ReadIntoImage(RecConverter converter, const RecContext* context,
                                   uint8_t* image, StreamHandle h, uint32_t tag) {
  RecordTransfer t;
  // Length -1 turns off the room checks for the image, so the caller must supply enough bytes for
  // everything the converter writes.
  Rec_SetBytesSide(&t.destination, kRecSideImage, image, -1, nullptr);
  return ReadRecordInto(converter, &t, context, h, tag, 0);
}
