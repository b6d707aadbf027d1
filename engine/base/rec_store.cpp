#include "engine/base/rec_store.h"

#include <cstring>
#include <functional>
#include <utility>

#include "engine/base/mem.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRV_REC_STORE_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TRV_REC_STORE_ASAN 1
#endif
#ifdef TRV_REC_STORE_ASAN
#include <sanitizer/asan_interface.h>
// Slots not handed out are poisoned, so that a record used after its free
// is still caught.
#define POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define POISON(p, n) ((void)(p), (void)(n))
#define UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// A chunk: this header, the start bits (one per grain of the slot area: set
// at each slot's start and at the end of what is cut), then the slots.
struct RecStoreChunk {
  RecStore* store;
  RecStoreChunk* older;
  char* slots;   // the slot area
  size_t used;   // bytes cut from its start
  size_t bytes;  // of the slot area
  size_t total;  // of the whole block
  uint64_t starts[1];
};

namespace {

// Every chunk of every store, by address, to find a slot's chunk.
RecStoreChunk** g_chunks = nullptr;
size_t g_chunkCount = 0;
size_t g_chunkCapacity = 0;

// Released chunks of the last size, linked through `older`.
RecStoreChunk* g_spares = nullptr;
size_t g_spareBytes = 0;

size_t Rounded(size_t size) {
  return (size + kRecStoreGrain - 1) / kRecStoreGrain * kRecStoreGrain;
}

// Index of the first chunk whose start is above p.
size_t UpperBound(const void* p) {
  size_t lo = 0, hi = g_chunkCount;
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (reinterpret_cast<const char*>(g_chunks[mid]) <= static_cast<const char*>(p)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// The chunk found last: records are mostly freed near each other.
RecStoreChunk* g_lastFound = nullptr;

RecStoreChunk* ChunkOf(const void* p) {
  if (!p || g_chunkCount == 0) return nullptr;
  const char* q = static_cast<const char*>(p);
  if (RecStoreChunk* c = g_lastFound; c && q >= c->slots && q < c->slots + c->used) return c;
  const size_t at = UpperBound(p);
  if (at == 0) return nullptr;
  RecStoreChunk* c = g_chunks[at - 1];
  if (q < c->slots || q >= c->slots + c->used) return nullptr;
  g_lastFound = c;
  return c;
}

void SetStart(RecStoreChunk* c, size_t offset) {
  const size_t bit = offset / kRecStoreGrain;
  c->starts[bit / 64] |= uint64_t{1} << (bit % 64);
}

// Bytes from the slot at `offset` to the next start bit.
size_t SizeAt(const RecStoreChunk* c, size_t offset) {
  size_t bit = offset / kRecStoreGrain + 1;
  const size_t last = c->used / kRecStoreGrain;
  while (bit <= last) {
    const uint64_t word = c->starts[bit / 64] >> (bit % 64);
    if (word) return (bit + static_cast<size_t>(__builtin_ctzll(word))) * kRecStoreGrain - offset;
    bit = (bit / 64 + 1) * 64;
  }
  return c->used - offset;
}

RecStoreChunk* NewChunk(RecStore* store, size_t atLeast) {
  if (g_chunkCount == g_chunkCapacity) {
    const size_t grown = g_chunkCapacity ? g_chunkCapacity * 2 : 64;
    void* block = g_chunks;
    if (!block) {
      block = Mem_Alloc(grown * sizeof *g_chunks, 0);
      if (!block) return nullptr;
    } else if (!Mem_Realloc(&block, grown * sizeof *g_chunks, 0)) {
      return nullptr;
    }
    g_chunks = static_cast<RecStoreChunk**>(block);
    g_chunkCapacity = grown;
  }
  size_t total = kRecStoreFirstChunk;
  if (store->newest) total = store->newest->total * 2;
  if (total > kRecStoreLastChunk) total = kRecStoreLastChunk;
  // Header and start bits (a bit per grain of the whole block, the end's
  // included) take about a 64th; the slot area follows at 16.
  size_t bytes = 0, head = 0;
  for (;;) {
    const size_t words = total / kRecStoreGrain / 64 + 1;
    head = (offsetof(RecStoreChunk, starts) + words * sizeof(uint64_t) + 15) / 16 * 16;
    bytes = (total - head) / kRecStoreGrain * kRecStoreGrain;
    if (bytes >= atLeast) break;
    total *= 2;
  }
  RecStoreChunk* c = nullptr;
  if (total == kRecStoreLastChunk && g_spares) {
    c = g_spares;
    g_spares = c->older;
    g_spareBytes -= total;
  } else {
    c = static_cast<RecStoreChunk*>(Mem_Alloc(total, 0));
    if (!c) return nullptr;
  }
  std::memset(c, 0, head);
  c->store = store;
  c->older = store->newest;
  c->slots = reinterpret_cast<char*>(c) + head;
  c->bytes = bytes;
  c->total = total;
  SetStart(c, 0);
  POISON(c->slots, bytes);
  const size_t at = UpperBound(c);
  std::memmove(g_chunks + at + 1, g_chunks + at, (g_chunkCount - at) * sizeof *g_chunks);
  g_chunks[at] = c;
  ++g_chunkCount;
  store->newest = c;
  store->heldBytes += total;
  ++store->chunkCount;
  return c;
}

// Freed slots of a size wait in a pairing heap ordered by address, so that
// the lowest is cut again first: after scattered deletions new records still
// lie forward, in the order they are made. A waiting slot holds its links,
// its first child and its next sibling, in its first two words (poisoned
// with the rest of it); the smallest size has room for one word and is kept
// as a plain list.
struct FreeLinks {
  void* child;
  void* sibling;
};
constexpr size_t kHeapedSlot = sizeof(FreeLinks);

FreeLinks LinksOf(void* slot) {
  FreeLinks links;
  UNPOISON(slot, sizeof links);
  std::memcpy(&links, slot, sizeof links);
  POISON(slot, sizeof links);
  return links;
}

void SetLinks(void* slot, FreeLinks links) {
  UNPOISON(slot, sizeof links);
  std::memcpy(slot, &links, sizeof links);
  POISON(slot, sizeof links);
}

// Two heaps (roots without siblings) as one; the higher root becomes the
// lower one's first child.
void* Meld(void* a, void* b) {
  if (!a) return b;
  if (!b) return a;
  if (std::less<void*>()(b, a)) std::swap(a, b);  // total across chunks
  FreeLinks top = LinksOf(a);
  SetLinks(b, FreeLinks{LinksOf(b).child, top.child});
  top.child = b;
  SetLinks(a, top);
  return a;
}

// The heap of the root's children: melded in pairs left to right, then the
// pairs right to left.
void* WithoutRoot(void* root) {
  void* pairs = nullptr;  // linked through their siblings, the last pair first
  for (void* c = LinksOf(root).child; c;) {
    const FreeLinks first = LinksOf(c);
    void* second = first.sibling;
    void* rest = nullptr;
    SetLinks(c, FreeLinks{first.child, nullptr});
    if (second) {
      const FreeLinks links = LinksOf(second);
      rest = links.sibling;
      SetLinks(second, FreeLinks{links.child, nullptr});
    }
    void* pair = Meld(c, second);
    SetLinks(pair, FreeLinks{LinksOf(pair).child, pairs});
    pairs = pair;
    c = rest;
  }
  void* heap = nullptr;
  while (pairs) {
    const FreeLinks links = LinksOf(pairs);
    void* next = links.sibling;
    SetLinks(pairs, FreeLinks{links.child, nullptr});
    heap = Meld(heap, pairs);
    pairs = next;
  }
  return heap;
}

void Unlist(RecStoreChunk* c) {
  if (g_lastFound == c) g_lastFound = nullptr;
  const size_t at = UpperBound(c) - 1;
  std::memmove(g_chunks + at, g_chunks + at + 1, (g_chunkCount - at - 1) * sizeof *g_chunks);
  --g_chunkCount;
  if (g_chunkCount == 0) {
    Mem_Free(g_chunks);
    g_chunks = nullptr;
    g_chunkCapacity = 0;
  }
}

}  // namespace

void* RecStore_Alloc(RecStore* store, size_t size) {
  size = Rounded(size ? size : 1);
  if (size > kRecStoreLargestSlot) return Mem_Alloc(size, 0);
  void** reuse = &store->freeSlots[size / kRecStoreGrain];
  if (void* slot = *reuse) {
    if (size >= kHeapedSlot) {
      *reuse = WithoutRoot(slot);
      UNPOISON(slot, size);
    } else {
      UNPOISON(slot, size);
      std::memcpy(reuse, slot, sizeof(void*));
    }
    store->inUseBytes += size;
    if (store->inUseBytes > store->peakInUseBytes) store->peakInUseBytes = store->inUseBytes;
    return slot;
  }
  RecStoreChunk* c = store->newest;
  if (!c || c->bytes - c->used < size) {
    // The tail of the old chunk too small for this record waits for
    // smaller ones.
    if (c && c->bytes - c->used >= kRecStoreGrain) {
      const size_t tail = c->bytes - c->used;
      void* slot = c->slots + c->used;
      c->used = c->bytes;
      store->inUseBytes += tail;
      UNPOISON(slot, tail);
      RecStore_Free(slot);
    }
    c = NewChunk(store, size);
    if (!c) return nullptr;
  }
  char* slot = c->slots + c->used;
  c->used += size;
  if (c->used < c->bytes) SetStart(c, c->used);
  UNPOISON(slot, size);
  store->inUseBytes += size;
  if (store->inUseBytes > store->peakInUseBytes) store->peakInUseBytes = store->inUseBytes;
  return slot;
}

void RecStore_Free(void* slot) {
  if (!slot) return;
  RecStoreChunk* c = ChunkOf(slot);
  if (!c) {
    Mem_Free(slot);
    return;
  }
  RecStore* store = c->store;
  if (store->releasing) return;
  const size_t size = SizeAt(c, static_cast<size_t>(static_cast<char*>(slot) - c->slots));
  store->inUseBytes -= size;
  void** list = &store->freeSlots[size / kRecStoreGrain];
  if (size >= kHeapedSlot) {
    std::memset(slot, 0, sizeof(FreeLinks));
    POISON(slot, size);
    *list = Meld(*list, slot);
    return;
  }
  std::memcpy(slot, list, sizeof(void*));
  *list = slot;
  POISON(slot, size);
}

size_t RecStore_SlotSize(const void* slot) {
  const RecStoreChunk* c = ChunkOf(slot);
  return c ? SizeAt(c, static_cast<size_t>(static_cast<const char*>(slot) - c->slots)) : 0;
}

RecStore* RecStore_Of(const void* slot) {
  const RecStoreChunk* c = ChunkOf(slot);
  return c ? c->store : nullptr;
}

void RecStore_Release(RecStore* store) {
  store->releasing = 1;
  for (RecStoreChunk* c = store->newest; c;) {
    RecStoreChunk* older = c->older;
    Unlist(c);
    UNPOISON(c->slots, c->bytes);
    if (c->total == kRecStoreLastChunk && g_spareBytes + c->total <= kRecStoreSpareBytes) {
      c->older = g_spares;
      g_spares = c;
      g_spareBytes += c->total;
    } else {
      Mem_Free(c);
    }
    c = older;
  }
  *store = RecStore{};
}

size_t RecStore_SpareBytes() {
  return g_spareBytes;
}

void RecStore_FreeSpares() {
  while (RecStoreChunk* c = g_spares) {
    g_spares = c->older;
    Mem_Free(c);
  }
  g_spareBytes = 0;
}
