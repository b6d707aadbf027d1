#include "engine/base/rec_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "engine/base/mem.h"
#include "tests/engine/base/mem_fixture.h"

namespace {

class RecStoreTest : public MemFixture {
 protected:
  void TearDown() override {
    RecStore_Release(&store);
    MemFixture::TearDown();
  }
  RecStore store{};
};

// Records made one after another lie one after another: each next slot is
// the one right after it, except where a new chunk begins.
TEST_F(RecStoreTest, SlotsFollowEachOtherInMakingOrder) {
  const size_t sizes[] = {248, 304, 8, 1, 2048, 250};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    RecStore_Release(&store);
    const size_t cut = (size + kRecStoreGrain - 1) / kRecStoreGrain * kRecStoreGrain;
    char* previous = static_cast<char*>(RecStore_Alloc(&store, size));
    ASSERT_NE(previous, nullptr);
    int jumps = 0;
    for (int i = 0; i < 5000; ++i) {
      char* slot = static_cast<char*>(RecStore_Alloc(&store, size));
      ASSERT_NE(slot, nullptr);
      std::memset(slot, 0x5A, size);
      if (slot != previous + cut) ++jumps;
      previous = slot;
    }
    EXPECT_EQ(jumps + 1, static_cast<int>(store.chunkCount));
    EXPECT_EQ(store.inUseBytes, 5001 * cut);
    // Chunks grow: a few cover the lot.
    EXPECT_LE(store.chunkCount, 30u);
  }
}

// The store's map gives back the size a slot was cut at, whatever its
// bytes have become, and a freed slot is cut again only for its own size.
TEST_F(RecStoreTest, FreedSlotsAreReusedBySizeAsCut) {
  void* a = RecStore_Alloc(&store, 248);
  void* b = RecStore_Alloc(&store, 304);
  void* c = RecStore_Alloc(&store, 300);  // cut at 304 too
  ASSERT_TRUE(a && b && c);
  std::memset(a, 0xFF, 248);
  std::memset(b, 0x00, 304);
  EXPECT_EQ(RecStore_SlotSize(a), 248u);
  EXPECT_EQ(RecStore_SlotSize(b), 304u);
  EXPECT_EQ(RecStore_SlotSize(c), 304u);
  EXPECT_EQ(RecStore_Of(a), &store);
  RecStore_Free(a);
  RecStore_Free(b);
  const size_t inUse = store.inUseBytes;
  EXPECT_EQ(inUse, 304u);
  void* other = RecStore_Alloc(&store, 200);
  EXPECT_NE(other, a);
  EXPECT_NE(other, b);
  EXPECT_EQ(RecStore_Alloc(&store, 297), b);  // any size that rounds to 304
  EXPECT_EQ(RecStore_Alloc(&store, 248), a);
  EXPECT_NE(RecStore_Alloc(&store, 248), a);
}

// Freed slots are cut again lowest address first, whatever order they were
// freed in, so that records made after scattered deletions lie forward:
// frees and cuts mixed at random over slots of several chunks, each cut
// checked against the lowest free slot of its size (a sorted set), for the
// smallest size kept so and for record sizes.
TEST_F(RecStoreTest, FreedSlotsComeBackLowestAddressFirst) {
  const size_t sizes[] = {16, 248, 304, 2048};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    RecStore_Release(&store);
    std::vector<char*> used;
    for (int i = 0; i < 3000; ++i) used.push_back(static_cast<char*>(RecStore_Alloc(&store, size)));
    ASSERT_GE(store.chunkCount, 3u);
    std::set<char*> free;
    uint64_t seed = 0x2545F4914F6CDD1Du + size;
    auto below = [&seed](size_t n) {
      seed = seed * 6364136223846793005u + 1442695040888963407u;
      return static_cast<size_t>((seed >> 33) % n);
    };
    for (int step = 0; step < 20000; ++step) {
      // Mostly frees at first, then mostly cuts.
      const bool freeOne =
          !used.empty() && (free.empty() || below(20000) > static_cast<size_t>(step));
      if (freeOne) {
        const size_t at = below(used.size());
        char* slot = used[at];
        used[at] = used.back();
        used.pop_back();
        RecStore_Free(slot);
        free.insert(slot);
        continue;
      }
      char* slot = static_cast<char*>(RecStore_Alloc(&store, size));
      ASSERT_EQ(slot, *free.begin()) << "step " << step;
      std::memset(slot, 0xA5, size);
      free.erase(free.begin());
      used.push_back(slot);
    }
    while (!free.empty()) {
      ASSERT_EQ(RecStore_Alloc(&store, size), *free.begin());
      free.erase(free.begin());
    }
  }
}

// A store holds its peak: deleting half of its records keeps every chunk,
// and making as many again takes no new chunk. Releasing returns them all.
TEST_F(RecStoreTest, HoldsItsPeakAndReleasesWhole) {
  std::vector<void*> slots;
  for (int i = 0; i < 20000; ++i) slots.push_back(RecStore_Alloc(&store, i % 2 ? 248 : 304));
  const size_t held = store.heldBytes;
  const uint32_t chunks = store.chunkCount;
  const size_t peak = store.inUseBytes;
  EXPECT_EQ(store.peakInUseBytes, peak);
  EXPECT_GE(held, peak);
  EXPECT_LE(held, peak + peak / 8 + kRecStoreLastChunk);  // the start bits and one chunk's tail
  for (size_t i = 0; i < slots.size(); i += 2) RecStore_Free(slots[i]);
  EXPECT_EQ(store.heldBytes, held);
  EXPECT_EQ(store.inUseBytes, 10000u * 248);
  for (size_t i = 0; i < slots.size(); i += 2) slots[i] = RecStore_Alloc(&store, 304);
  EXPECT_EQ(store.chunkCount, chunks);
  EXPECT_EQ(store.peakInUseBytes, peak);
  RecStore_Release(&store);
  EXPECT_EQ(store.heldBytes, 0u);
  EXPECT_EQ(store.chunkCount, 0u);
  EXPECT_EQ(RecStore_Of(slots[1]), nullptr);
}

// The largest chunks of a released store wait for the next store, a
// bounded few, and go back to the heap on request.
TEST_F(RecStoreTest, ReleasedLargestChunksServeTheNextStore) {
  RecStore_FreeSpares();
  const auto fill = [](RecStore* s, size_t bytes) {
    while (s->heldBytes < bytes) ASSERT_NE(RecStore_Alloc(s, 1024), nullptr);
  };
  fill(&store, 4 * kRecStoreLastChunk);
  const size_t largest = store.heldBytes - (kRecStoreLastChunk - kRecStoreFirstChunk);
  RecStore_Release(&store);
  EXPECT_EQ(RecStore_SpareBytes(), largest);
  const int64_t calls = Mem_TestCallCount();
  fill(&store, 4 * kRecStoreLastChunk);
  EXPECT_EQ(RecStore_SpareBytes(), 0u);
  // Only the chunks below the largest size came from the heap (and the
  // index of chunks, when it went with the last chunk).
  const int64_t growth = static_cast<int64_t>(store.chunkCount - largest / kRecStoreLastChunk);
  EXPECT_GE(Mem_TestCallCount() - calls, growth);
  EXPECT_LE(Mem_TestCallCount() - calls, growth + 1);
  RecStore big{};
  fill(&big, kRecStoreSpareBytes + 4 * kRecStoreLastChunk);
  RecStore_Release(&big);
  EXPECT_EQ(RecStore_SpareBytes(), kRecStoreSpareBytes);
  RecStore_FreeSpares();
  EXPECT_EQ(RecStore_SpareBytes(), 0u);
}

// What no store cut goes to the heap: slots past the largest, and blocks
// of Mem_Alloc handed to RecStore_Free (the leak check sees them freed).
TEST_F(RecStoreTest, LargeSlotsAndHeapBlocksGoToTheHeap) {
  void* large = RecStore_Alloc(&store, kRecStoreLargestSlot + 1);
  void* heap = Mem_Alloc(100, 0);
  ASSERT_TRUE(large && heap);
  EXPECT_EQ(RecStore_SlotSize(large), 0u);
  EXPECT_EQ(RecStore_Of(heap), nullptr);
  EXPECT_EQ(store.chunkCount, 0u);
  RecStore_Free(large);
  RecStore_Free(heap);
  RecStore_Free(nullptr);
}

// A refused chunk is a refused record; the store goes on after.
TEST_F(RecStoreTest, RefusedChunkIsARefusedRecord) {
  Mem_FreeReserve();
  void* first = RecStore_Alloc(&store, 2048);
  ASSERT_NE(first, nullptr);
  Mem_TestFailCalls(1, -1);
  int made = 0;
  while (made < 100 && RecStore_Alloc(&store, 2048)) ++made;
  EXPECT_LT(made, 4);  // what the first chunk still held
  EXPECT_EQ(store.chunkCount, 1u);
  Mem_TestFailReset();
  EXPECT_NE(RecStore_Alloc(&store, 2048), nullptr);
  EXPECT_EQ(store.chunkCount, 2u);
  Mem_AllocReserve();
}

// Two stores side by side: each slot is found in its own, and freeing into
// one never feeds the other.
TEST_F(RecStoreTest, StoresKeepTheirOwnSlots) {
  RecStore other{};
  std::vector<void*> mine, theirs;
  for (int i = 0; i < 3000; ++i) {
    mine.push_back(RecStore_Alloc(&store, 248));
    theirs.push_back(RecStore_Alloc(&other, 248));
  }
  for (int i = 0; i < 3000; i += 97) {
    EXPECT_EQ(RecStore_Of(mine[i]), &store);
    EXPECT_EQ(RecStore_Of(theirs[i]), &other);
  }
  RecStore_Free(theirs[5]);
  EXPECT_NE(RecStore_Alloc(&store, 248), theirs[5]);
  EXPECT_EQ(RecStore_Alloc(&other, 248), theirs[5]);
  RecStore_Release(&other);
  EXPECT_EQ(RecStore_Of(mine[7]), &store);
}

}  // namespace
