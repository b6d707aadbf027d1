// The object-record store: every sketch object's record comes from here and
// goes back here, never to the heap directly.
//
// Records are cut from chunks of the engine's heap, each a whole number of
// 64-byte cache lines and starting on a line; records made one after another
// lie one after another, whatever their kinds, without the heap's per-block
// header between them. So a record's first line holds the first 64 bytes of
// its header, and a walk in construction order reads memory in order, as
// the hardware's prefetch likes. A record given back is taken again first
// by the next record of as many lines. A chunk with no record left goes
// back to the heap, and every chunk when the store holds no record at all.
//
// Chunk layout (kObjStoreChunkBytes, from a 64-byte line):
//   offset  size  what
//   0       64    the chunk's header (heap block, end of the slots, count)
//   64      ...   slots of (lines * 64) bytes, back to back: records, and
//                 slots given back (on their size's list)
//
// The store is the process's, like the heap, and not for other threads.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kObjStoreLine = 64;
constexpr size_t kObjStoreChunkBytes = 65536;
// The largest record the store gives; every kind's record fits.
constexpr size_t kObjStoreMaxRecord = 4096;

// ------------------------------------------------------------ records

// A record of at least `size` bytes (1 to kObjStoreMaxRecord), starting on a
// line, its bytes not cleared; null when the size is out of range or when
// a new chunk (or room to list it) cannot be had from the engine's heap.
void* ObjStore_Alloc(size_t size);
// Gives a record back with the size it was asked for with; null is ignored.
// The record must come from ObjStore_Alloc and not have been given back.
void ObjStore_Free(void* record, size_t size);

// ------------------------------------------------------------ diagnostics

// Records given and not given back.
uint64_t ObjStore_LiveCount();
// Chunks held from the heap.
uint32_t ObjStore_ChunkCount();
// Whether `address` lies in a record slot of a chunk the store holds.
bool ObjStore_Owns(const void* address);
