// Picture record 8002: a packed device-independent bitmap stored among the
// records of its picture object, written and read by the document files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "docio/stream.h"
#include "engine/base/codes.h"

// Writes the bitmap as record 8002: kErrNone, a stream status, or
// kErrNotPossible (nothing written).
ErrorCode Dib_WriteRecord(StreamHandle h, const uint8_t* dib, size_t size);
// Reads the body of a record 8002 of `length` bytes (its header read by the
// caller) into a new Mem_Alloc block (*dib, *size), or none: kErrNone, or
// kErrLongRecord when the bitmap was skipped.
ErrorCode Dib_ReadRecord(StreamHandle h, uint32_t length, void** dib, size_t* size);
