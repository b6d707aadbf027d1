// Picture record 8002: a packed device-independent bitmap stored among the
// records of its picture object. The body, after the record header:
//   offset 0   4  tag word: the bytes 0x20 0x44 0x49 0x42 (" DIB")
//   offset 4   4  version, big-endian: 2
//   offset 8   4  n, the packed bitmap's byte count, big-endian
//   offset 12  n  the packed bitmap, byte for byte (header, masks, colour
//                 table, pixel rows)
// n is what the bitmap's header says it takes: the header, bit-field masks,
// colour table and rows (the stored image size of a compressed bitmap).
// Reading validates the bitmap before anyone uses it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/stream.h"
#include "engine/base/codes.h"

constexpr uint32_t kDibRecordTag = 8002;
constexpr uint32_t kDibRecordTagWord = 0x20444942;
constexpr uint32_t kDibRecordVersion = 2;
constexpr uint32_t kDibRecordHeader = 12;

// n of a valid bitmap in dib[0..size): its byte count by its header; 0 when
// the bitmap is not valid or the block is smaller than its header says.
size_t Dib_CheckBlock(const uint8_t* dib, size_t size);
// The record's body length (n + 12), 0 for a bitmap that cannot be stored.
size_t Dib_RecordSize(const uint8_t* dib, size_t size);

// Writes the bitmap as record 8002: kErrNone, a stream status, or
// kErrNotPossible (nothing written) for a bitmap that cannot be stored.
ErrorCode Dib_WriteRecord(StreamHandle h, const uint8_t* dib, size_t size);
// Reads the body of a record 8002 of `length` bytes (its header read by the
// caller) into a new Mem_Alloc block (*dib, *size), or none: kErrNone (also
// for a record of another version, which is passed over), kErrLongRecord
// when the bitmap was skipped (a count that does not fit the record, a
// bitmap that is not valid), or the stream's status.
ErrorCode Dib_ReadRecord(StreamHandle h, uint32_t length, void** dib, size_t* size);
