// A record store: the slots of one owner's records (a sketch's objects),
// cut one after another from large chunks, so that records made one after
// another lie one after another in memory and a walk in making order reads
// forward. The store keeps its own map of slot sizes (a bit at each slot's
// start in its chunk), so a slot is freed by the size it was cut at, whatever
// the record in it has become since; freed slots are kept by size and cut
// again first, the lowest address first, so that records made after
// scattered deletions still lie in making order. Chunks stay with the store until RecStore_Release,
// which returns them whole: a store holds its peak for its life, and the largest chunks wait, a
// bounded few, for the next store. Slots larger than kRecStoreLargestSlot come from the heap one by
// one; RecStore_Free also frees any block of Mem_Alloc that no store cut. Chunks come from
// Mem_Alloc, so a refused chunk is a refused record. One thread only.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kRecStoreGrain = 8;  // slot sizes are multiples of it
constexpr size_t kRecStoreLargestSlot = 2048;
constexpr size_t kRecStoreSizeClasses = kRecStoreLargestSlot / kRecStoreGrain + 1;
constexpr size_t kRecStoreFirstChunk = 8192;  // chunk sizes double up to the last
constexpr size_t kRecStoreLastChunk = 512 * 1024;
// Released chunks of the last size kept for the next store, up to this
// much, so that opening a document after closing one does not fault its
// pages in afresh.
constexpr size_t kRecStoreSpareBytes = 32 * 1024 * 1024;

struct RecStoreChunk;

// Plain data, zero-initialised ({}) before first use.
struct RecStore {
  RecStoreChunk* newest;                  // slots are cut from its free tail
  void* freeSlots[kRecStoreSizeClasses];  // freed slots by size, held in the slots themselves
  size_t heldBytes;                       // the chunks' bytes
  size_t inUseBytes;                      // slots handed out and not freed (chunked ones)
  size_t peakInUseBytes;
  uint32_t chunkCount;
  uint8_t releasing;  // frees while releasing are not kept
};

// A slot of at least `size` bytes (contents undefined), or null when out of
// memory.
void* RecStore_Alloc(RecStore* store, size_t size);
// Frees a slot of any store (found by its address) or, when no store cut it,
// a block of Mem_Alloc. Null is ignored.
void RecStore_Free(void* slot);
// The size the slot was cut at; 0 when no store cut it.
size_t RecStore_SlotSize(const void* slot);
// The store that cut the slot, or null.
RecStore* RecStore_Of(const void* slot);
// Returns every chunk whole (to the spares, up to kRecStoreSpareBytes, or
// the heap); the store is empty and reusable after.
void RecStore_Release(RecStore* store);
// Bytes of the spare chunks, and handing them back to the heap.
size_t RecStore_SpareBytes();
void RecStore_FreeSpares();
