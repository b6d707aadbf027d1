#include "engine/model/obj_store.h"

#include <cassert>
#include <cstring>

#include "engine/base/mem.h"

#if defined(__SANITIZE_ADDRESS__)
#define TRV_STORE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRV_STORE_ASAN 1
#endif
#endif

#ifdef TRV_STORE_ASAN
#include <sanitizer/asan_interface.h>
// A slot given back, or never given, is poisoned, so that a record read
// after it was freed is caught as it would be in the heap.
#define STORE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define STORE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define STORE_POISON(p, n) ((void)(p), (void)(n))
#define STORE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr uint32_t kClassCount = kObjStoreMaxRecord / kObjStoreLine;

struct Chunk {
  void* block;    // as the heap gave it
  char* bump;     // past the last slot given
  char* end;      // past the last byte for slots
  uint64_t live;  // slots given and not given back
};
static_assert(sizeof(Chunk) <= kObjStoreLine);

// A slot given back, on its class's list; a chunk with no record left is
// walked slot by slot through these to take its slots off their lists.
struct FreeSlot {
  FreeSlot* prev;
  FreeSlot* next;
  uint32_t lines;
};

FreeSlot* g_free[kClassCount];  // the latest given back first
Chunk* g_current = nullptr;     // the chunk new slots are cut from
// Every chunk held, by address, to find a slot's chunk.
Chunk** g_chunks = nullptr;
uint32_t g_chunkCount = 0;
uint32_t g_chunkCapacity = 0;
uint64_t g_live = 0;

char* FirstSlot(Chunk* c) {
  return reinterpret_cast<char*>(c) + kObjStoreLine;
}

uint32_t LinesFor(size_t size) {
  return static_cast<uint32_t>((size + kObjStoreLine - 1) / kObjStoreLine);
}

// The index in g_chunks of the first chunk at a higher address than p.
uint32_t UpperBound(const void* p) {
  uint32_t lo = 0;
  uint32_t hi = g_chunkCount;
  while (lo < hi) {
    const uint32_t mid = lo + (hi - lo) / 2;
    if (reinterpret_cast<const char*>(g_chunks[mid]) <= static_cast<const char*>(p)) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

Chunk* ChunkOf(const void* p) {
  const uint32_t at = UpperBound(p);
  if (at == 0) return nullptr;
  Chunk* c = g_chunks[at - 1];
  const char* address = static_cast<const char*>(p);
  if (address < FirstSlot(c) || address >= c->bump) return nullptr;
  return c;
}

void PushFree(FreeSlot* slot) {
  FreeSlot*& head = g_free[slot->lines - 1];
  slot->prev = nullptr;
  slot->next = head;
  if (head) {
    STORE_UNPOISON(head, sizeof(FreeSlot));
    head->prev = slot;
    STORE_POISON(head, sizeof(FreeSlot));
  }
  head = slot;
}

void UnlinkFree(FreeSlot* slot) {
  if (slot->prev) {
    STORE_UNPOISON(slot->prev, sizeof(FreeSlot));
    slot->prev->next = slot->next;
    STORE_POISON(slot->prev, sizeof(FreeSlot));
  } else {
    g_free[slot->lines - 1] = slot->next;
  }
  if (slot->next) {
    STORE_UNPOISON(slot->next, sizeof(FreeSlot));
    slot->next->prev = slot->prev;
    STORE_POISON(slot->next, sizeof(FreeSlot));
  }
}

// Takes every slot of a chunk with no record left off its list; the chunk
// is then as new.
void EmptyChunk(Chunk* c) {
  for (char* at = FirstSlot(c); at < c->bump;) {
    auto* slot = reinterpret_cast<FreeSlot*>(at);
    STORE_UNPOISON(slot, sizeof(FreeSlot));
    UnlinkFree(slot);
    at += size_t{slot->lines} * kObjStoreLine;
  }
  STORE_POISON(FirstSlot(c), size_t(c->end - FirstSlot(c)));
  c->bump = FirstSlot(c);
}

Chunk* NewChunk() {
  if (g_chunkCount == g_chunkCapacity) {
    const uint32_t grown = g_chunkCapacity ? g_chunkCapacity * 2 : 64;
    void* table = g_chunks;
    if (!table) {
      table = Mem_Alloc(size_t{grown} * sizeof(Chunk*), 0);
      if (!table) return nullptr;
    } else if (!Mem_Realloc(&table, size_t{grown} * sizeof(Chunk*), 1)) {
      return nullptr;
    }
    g_chunks = static_cast<Chunk**>(table);
    g_chunkCapacity = grown;
  }
  // The heap's blocks start on 16 bytes at least; the slack puts the chunk
  // on a line.
  void* block = Mem_Alloc(kObjStoreChunkBytes + kObjStoreLine, 0);
  if (!block) return nullptr;
  const uintptr_t start =
      (reinterpret_cast<uintptr_t>(block) + kObjStoreLine - 1) & ~uintptr_t{kObjStoreLine - 1};
  auto* c = reinterpret_cast<Chunk*>(start);
  c->block = block;
  c->bump = FirstSlot(c);
  c->end = reinterpret_cast<char*>(c) + kObjStoreChunkBytes;
  c->live = 0;
  STORE_POISON(c->bump, size_t(c->end - c->bump));
  const uint32_t at = UpperBound(c);
  std::memmove(g_chunks + at + 1, g_chunks + at, (g_chunkCount - at) * sizeof(Chunk*));
  g_chunks[at] = c;
  ++g_chunkCount;
  return c;
}

void ReleaseChunk(Chunk* c) {
  const uint32_t at = UpperBound(c) - 1;
  assert(g_chunks[at] == c);
  std::memmove(g_chunks + at, g_chunks + at + 1, (g_chunkCount - at - 1) * sizeof(Chunk*));
  --g_chunkCount;
  if (g_current == c) g_current = nullptr;
  STORE_UNPOISON(FirstSlot(c), size_t(c->end - FirstSlot(c)));
  Mem_Free(c->block);
}

// With no record left anywhere, every chunk and the table go back.
void ReleaseAll() {
  while (g_chunkCount) ReleaseChunk(g_chunks[g_chunkCount - 1]);
  for (FreeSlot*& head : g_free) head = nullptr;
  Mem_Free(g_chunks);
  g_chunks = nullptr;
  g_chunkCapacity = 0;
}

}  // namespace

void* ObjStore_Alloc(size_t size) {
  if (size == 0 || size > kObjStoreMaxRecord) return nullptr;
  const uint32_t lines = LinesFor(size);
  char* slot;
  Chunk* c;
  if (FreeSlot* reused = g_free[lines - 1]) {
    STORE_UNPOISON(reused, sizeof(FreeSlot));
    UnlinkFree(reused);
    slot = reinterpret_cast<char*>(reused);
    c = ChunkOf(slot);
  } else {
    const size_t bytes = size_t{lines} * kObjStoreLine;
    c = g_current;
    if (!c || size_t(c->end - c->bump) < bytes) {
      c = NewChunk();
      if (!c) return nullptr;
      g_current = c;
    }
    slot = c->bump;
    c->bump += bytes;
  }
  ++c->live;
  ++g_live;
  STORE_UNPOISON(slot, size);
  return slot;
}

void ObjStore_Free(void* record, size_t size) {
  if (!record) return;
  Chunk* c = ChunkOf(record);
  assert(c && size > 0 && size <= kObjStoreMaxRecord);
  if (!c) return;
  const uint32_t lines = LinesFor(size);
  STORE_POISON(record, size_t{lines} * kObjStoreLine);
  auto* slot = static_cast<FreeSlot*>(record);
  STORE_UNPOISON(slot, sizeof(FreeSlot));
  slot->lines = lines;
  PushFree(slot);
  STORE_POISON(slot, sizeof(FreeSlot));
  --c->live;
  if (--g_live == 0) {
    ReleaseAll();
  } else if (c->live == 0) {
    EmptyChunk(c);
    if (c != g_current) ReleaseChunk(c);
  }
}

uint64_t ObjStore_LiveCount() {
  return g_live;
}

uint32_t ObjStore_ChunkCount() {
  return g_chunkCount;
}

bool ObjStore_Owns(const void* address) {
  return ChunkOf(address) != nullptr;
}
