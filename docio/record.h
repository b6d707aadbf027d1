// Tagged records: every stored structure is one, little-endian on the stream:
//   body length (4 bytes, not counting the pad byte), tag (4 bytes), body,
//   one zero pad byte after an odd-length body on file streams only (memory
//   streams never pad).
// The stream remembers the largest padded body written or read.
#pragma once

#include <cstdint>

#include "docio/status.h"
#include "docio/stream.h"

constexpr uint32_t kRecordHeaderSize = 8;

// The length rounded up to even on a file stream, the length itself on a
// memory stream (saturating at UINT32_MAX).
uint32_t Stream_PaddedLength(StreamHandle h, uint32_t length);

// Writes length and tag; *paddedLength (may be null) receives the padded
// body length the caller then writes. On failure the stream is back where it
// was.
ErrorCode Stream_WriteRecordHeader(StreamHandle h, uint32_t length, uint32_t* paddedLength,
                                   uint32_t tag);
// Header, body (may be null when length is 0) and pad byte; on failure the
// stream is back at the record's start and the failure is sticky.
ErrorCode Stream_WriteRecord(StreamHandle h, uint32_t length, uint32_t tag, const void* body);

// Tag of the next record, the position unchanged; 0 at the end or on a
// failure, which stays the stream's status.
uint32_t Stream_PeekRecordTag(StreamHandle h);
// Reads the 8-byte header. The length is not checked against the stream.
ErrorCode Stream_ReadRecordHeader(StreamHandle h, uint32_t* tag, uint32_t* length,
                                  uint32_t* paddedLength);
// Stream_ReadRecordHeader, then, when the body is at most `limit` bytes, the
// body and its pad byte as Stream_ReadInPlace reads them (*body null when
// the length is 0). A longer body: kErrDamaged, the stream after the
// header. One call for both, with no look-up repeated: readers ask for
// several records of every object.
ErrorCode Stream_ReadBoundedInPlace(StreamHandle h, uint32_t limit, uint32_t* tag, uint32_t* length,
                                    const uint8_t** body);
// Reads a record; *body points into the stream's scratch buffer (valid until
// the next scratch use or close), null when the length is 0. A body that does
// not fit in what is left of the stream puts the stream at its end and gives
// kErrEndOfStream, before anything is allocated.
ErrorCode Stream_ReadRecord(StreamHandle h, uint32_t* tag, uint32_t* length, uint8_t** body);
// Reads the next record into buffer[0..bufferSize). A body of exactly
// bufferSize bytes, or an empty one: kErrNone. Longer: bufferSize bytes are read, the rest is
// skipped, kErrLongRecord. Shorter: its bytes are read, the rest of the
// buffer is left as it was, kErrShortRecord. Either way the stream then
// stands after the record (pad byte included); tag and length (may be null)
// are reported. A failing header read leaves the stream at the record.
ErrorCode Stream_ReadRecordInto(StreamHandle h, uint32_t* tag, uint32_t* length, void* buffer,
                                uint32_t bufferSize);
