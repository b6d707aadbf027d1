// The stream slot and the helpers the record layer and safe saves share.
// Internal to docio.
#pragma once

#include <cstdint>
#include <cstdio>

#include "docio/stream.h"

// A memory chunk after the first: this header, then `capacity` data bytes.
struct StreamChunk {
  uint32_t capacity;
  StreamChunk* next;
};

struct StreamSlot {
  int32_t kind;              // kStreamFree, kStreamFile, kStreamMemory
  FILE* file;                // file streams
  uint8_t* first;            // memory streams: the first chunk's bytes (owned)
  uint8_t* scratch;          // record bodies (owned, null until needed)
  uint32_t scratchSize;      // bytes asked for at the last (re)allocation
  uint32_t scratchCapacity;  // bytes the scratch buffer holds
  uint32_t position;
  uint32_t largestRecord;  // largest padded record body written or read
  // File read stream: length at open; file write stream: furthest byte
  // written; memory stream: bytes it holds.
  uint32_t size;
  ErrorCode status;  // sticky
  int32_t reserved;
  StreamChunk* chunks;  // memory streams: further chunks
  uint32_t firstChunkSize;
  uint32_t capacity;  // memory streams: bytes of all chunks
  StreamChunk* lastChunk;
  StreamChunk* cacheChunk;  // chunk of the last access (null: the first)
  uint32_t cacheStart;      // stream offset of its first byte
  uint8_t writing;          // file opened for writing
  uint8_t syncOnClose;      // forced to disk before close (safe saves)
  uint8_t closed;           // memory stream after Stream_Close
  uint8_t fileForm;         // memory stream holding a file's bytes: records are padded
};

// The slot table, indexed by handle (slot 0 unused); stream.cpp keeps it.
extern StreamSlot* g_StreamSlots;
extern int32_t g_StreamSlotCount;

// The slot of an open stream, or null. Inline, as are the looks below: the
// readers ask for every record.
inline StreamSlot* Stream_Slot(StreamHandle h) {
  if (!g_StreamSlots || h < 1 || h >= g_StreamSlotCount) return nullptr;
  StreamSlot* s = &g_StreamSlots[h];
  return s->kind == kStreamFree ? nullptr : s;
}
// Puts a stream back to `position` and `size` after a failed write of a
// record, whatever its status.
void Stream_Rollback(StreamSlot* slot, uint32_t position, uint32_t size);
// The next n bytes of a memory stream in its first chunk, where the stream
// stands and holds no failure; null otherwise (read them instead).
inline const uint8_t* Stream_PeekBytes(StreamHandle h, uint32_t n) {
  StreamSlot* s = Stream_Slot(h);
  if (!s || s->status != kErrNone || s->kind != kStreamMemory) return nullptr;
  if (uint64_t{s->position} + n > s->size || uint64_t{s->position} + n > s->firstChunkSize) {
    return nullptr;
  }
  return s->first + s->position;
}
// Opens `file` (already opened for writing) as a file write stream.
ErrorCode Stream_AdoptWriteFile(FILE* file, bool syncOnClose, StreamHandle* h);
