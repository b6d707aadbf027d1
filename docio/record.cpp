#include "docio/record.h"

#include "docio/codec.h"
#include "docio/stream_internal.h"

namespace {

uint64_t Padded(const StreamSlot* s, uint32_t length) {
  const bool padded = s->kind == kStreamFile || s->fileForm;
  return padded ? (static_cast<uint64_t>(length) + 1) & ~uint64_t{1} : length;
}

uint32_t Saturate(uint64_t v) {
  return v > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(v);
}

void RaiseLargest(StreamSlot* s, uint32_t padded) {
  if (padded > s->largestRecord) s->largestRecord = padded;
}

// A body that cannot be in the stream: go to the end, status end of stream.
ErrorCode BodyBeyondEnd(StreamSlot* s) {
  Stream_Rollback(s, s->size, s->size);
  s->status = kErrEndOfStream;
  return s->status;
}

bool BodyFits(const StreamSlot* s, uint64_t padded) {
  return s->position <= s->size && padded <= s->size - s->position;
}

// Reads a record header and checks that the body is in the stream; *padded
// is the body to read next.
ErrorCode StartBody(StreamHandle h, uint32_t* tag, uint32_t* length, uint64_t* padded) {
  uint32_t n = 0;
  const ErrorCode code = Stream_ReadRecordHeader(h, tag, &n, nullptr);
  if (length) *length = n;
  if (code != kErrNone) return code;
  StreamSlot* s = Stream_Slot(h);
  *padded = Padded(s, n);
  if (!BodyFits(s, *padded)) return BodyBeyondEnd(s);
  RaiseLargest(s, static_cast<uint32_t>(*padded));
  return kErrNone;
}

}  // namespace

uint32_t Stream_PaddedLength(StreamHandle h, uint32_t length) {
  const StreamSlot* s = Stream_Slot(h);
  return s ? Saturate(Padded(s, length)) : length;
}

ErrorCode Stream_WriteRecordHeader(StreamHandle h, uint32_t length, uint32_t* paddedLength,
                                   uint32_t tag) {
  if (paddedLength) *paddedLength = Stream_PaddedLength(h, length);
  uint8_t header[kRecordHeaderSize];
  Codec_PutU32(header, length);
  Codec_PutU32(header + 4, tag);
  return Stream_Write(h, header, kRecordHeaderSize);
}

ErrorCode Stream_WriteRecord(StreamHandle h, uint32_t length, uint32_t tag, const void* body) {
  StreamSlot* s = Stream_Slot(h);
  if (!s) return kErrBadHandle;
  if (s->status != kErrNone) return s->status;
  if (length != 0 && !body) return kErrNotPossible;
  const uint32_t start = s->position;
  const uint32_t size = s->size;
  const uint64_t padded = Padded(s, length);
  ErrorCode code = Stream_WriteRecordHeader(h, length, nullptr, tag);
  if (code == kErrNone) code = Stream_Write(h, body, length);
  if (code == kErrNone && padded > length) {
    static const uint8_t kPad = 0;
    code = Stream_Write(h, &kPad, 1);
  }
  if (code != kErrNone) {
    Stream_Rollback(s, start, size);
    return code;
  }
  RaiseLargest(s, static_cast<uint32_t>(padded));
  return kErrNone;
}

uint32_t Stream_PeekRecordTag(StreamHandle h) {
  if (const uint8_t* header = Stream_PeekBytes(h, kRecordHeaderSize)) {
    return Codec_GetU32(header + 4);
  }
  StreamSlot* s = Stream_Slot(h);
  if (!s) return 0;
  const uint32_t start = s->position;
  uint8_t header[kRecordHeaderSize];
  if (Stream_Read(h, header, kRecordHeaderSize) != kErrNone) return 0;
  // A stream left after the header would read the body as the next header.
  if (Stream_Seek(h, start, kStreamSeekSet) != kErrNone) return 0;
  return Codec_GetU32(header + 4);
}

ErrorCode Stream_ReadRecordHeader(StreamHandle h, uint32_t* tag, uint32_t* length,
                                  uint32_t* paddedLength) {
  uint8_t copy[kRecordHeaderSize];
  const uint8_t* header = Stream_PeekBytes(h, kRecordHeaderSize);
  StreamSlot* s = nullptr;
  if (header) {
    // In memory: taken where it stands.
    s = Stream_Slot(h);
    s->position += kRecordHeaderSize;
  } else {
    const ErrorCode code = Stream_Read(h, copy, kRecordHeaderSize);
    if (code != kErrNone) return code;
    header = copy;
    s = Stream_Slot(h);
  }
  const uint32_t n = Codec_GetU32(header);
  if (tag) *tag = Codec_GetU32(header + 4);
  if (length) *length = n;
  if (paddedLength) *paddedLength = Saturate(Padded(s, n));
  return kErrNone;
}

namespace {

// Stream_ReadBoundedInPlace on any stream, by the general reads. Out of
// line, so that the look at memory needs no registers saved.
[[gnu::noinline]] ErrorCode ReadBoundedInPlaceGeneral(StreamHandle h, uint32_t limit, uint32_t* tag,
                                                      uint32_t* length, const uint8_t** body) {
  uint32_t padded = 0;
  const ErrorCode status = Stream_ReadRecordHeader(h, tag, length, &padded);
  if (status != kErrNone) return status;
  if (*length > limit) return kErrDamaged;
  if (padded == 0) return kErrNone;
  return Stream_ReadInPlace(h, body, padded);
}

}  // namespace

ErrorCode Stream_ReadBoundedInPlace(StreamHandle h, uint32_t limit, uint32_t* tag, uint32_t* length,
                                    const uint8_t** body) {
  *body = nullptr;
  StreamSlot* s = Stream_Slot(h);
  // A memory stream holding the header and the body in its first chunk
  // answers here; anything else takes the general path.
  if (s && s->status == kErrNone && s->kind == kStreamMemory) {
    const uint64_t at = s->position;
    const uint64_t end = s->size < s->firstChunkSize ? s->size : s->firstChunkSize;
    if (at + kRecordHeaderSize <= end) {
      const uint8_t* header = s->first + at;
      const uint32_t n = Codec_GetU32(header);
      const uint64_t padded = Padded(s, n);
      if (n > limit) {
        *tag = Codec_GetU32(header + 4);
        *length = n;
        s->position += kRecordHeaderSize;
        return kErrDamaged;
      }
      if (at + kRecordHeaderSize + padded <= end) {
        *tag = Codec_GetU32(header + 4);
        *length = n;
        s->position += kRecordHeaderSize + static_cast<uint32_t>(padded);
        if (padded > 0) *body = header + kRecordHeaderSize;
        return kErrNone;
      }
    }
  }
  return ReadBoundedInPlaceGeneral(h, limit, tag, length, body);
}

ErrorCode Stream_ReadRecord(StreamHandle h, uint32_t* tag, uint32_t* length, uint8_t** body) {
  *body = nullptr;
  uint64_t padded = 0;
  const ErrorCode code = StartBody(h, tag, length, &padded);
  if (code != kErrNone || padded == 0) return code;
  uint8_t* bytes = nullptr;
  const ErrorCode read = Stream_ReadScratch(h, &bytes, static_cast<uint32_t>(padded));
  if (read == kErrNone) *body = bytes;
  return read;
}

ErrorCode Stream_ReadRecordInto(StreamHandle h, uint32_t* tag, uint32_t* length, void* buffer,
                                uint32_t bufferSize) {
  uint32_t n = 0;
  uint64_t padded = 0;
  ErrorCode code = StartBody(h, tag, &n, &padded);
  if (length) *length = n;
  if (code != kErrNone) return code;
  // The body length, not the padded one, is compared with the buffer, so an
  // odd-length record read into a buffer of its size does not count as
  // longer, and the pad byte never lands in the buffer.
  const uint32_t take = n < bufferSize ? n : bufferSize;
  ErrorCode result = kErrNone;
  if (n > bufferSize) result = kErrLongRecord;
  if (n != 0 && n < bufferSize) result = kErrShortRecord;
  code = Stream_Read(h, buffer, take);
  if (code == kErrNone && padded > take) {
    code = Stream_Seek(h, static_cast<int64_t>(padded - take), kStreamSeekRelative);
  }
  return code != kErrNone ? code : result;
}
