#include "engine/model/obj_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "tests/engine/base/mem_fixture.h"

namespace {

struct Held {
  unsigned char* record;
  size_t size;
  unsigned char fill;
};

// Tests start and end with the store empty, so that its chunks come and go
// with them.
class ObjStore : public MemFixture {
 protected:
  void SetUp() override {
    MemFixture::SetUp();
    ASSERT_EQ(ObjStore_LiveCount(), 0u);
  }
  void TearDown() override {
    for (const Held& h : held_) ObjStore_Free(h.record, h.size);
    EXPECT_EQ(ObjStore_LiveCount(), 0u);
    EXPECT_EQ(ObjStore_ChunkCount(), 0u);
    MemFixture::TearDown();
  }

  unsigned char* Take(size_t size, unsigned char fill) {
    auto* record = static_cast<unsigned char*>(ObjStore_Alloc(size));
    if (record) {
      std::memset(record, fill, size);
      held_.push_back({record, size, fill});
    }
    return record;
  }
  void Give(size_t i) {
    ObjStore_Free(held_[i].record, held_[i].size);
    held_[i] = held_.back();
    held_.pop_back();
  }
  // Every record held still has its own bytes: none overlaps another.
  void ExpectIntact() {
    for (const Held& h : held_) {
      for (size_t b = 0; b < h.size; ++b) {
        if (h.record[b] != h.fill) {
          ADD_FAILURE() << "record of " << h.size << " bytes changed at " << b;
          return;
        }
      }
    }
  }

  std::vector<Held> held_;
};

TEST_F(ObjStore, RecordsLieOnLinesOneAfterAnotherWhateverTheirSizes) {
  struct Case {
    size_t size;
    size_t lines;
  };
  const Case cases[] = {{1, 1}, {63, 1}, {64, 1}, {65, 2}, {248, 4}, {304, 5}, {4096, 64}};
  unsigned char* previous = nullptr;
  size_t previousLines = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    unsigned char* record = Take(c.size, static_cast<unsigned char>(c.size));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % kObjStoreLine, 0u);
    EXPECT_TRUE(ObjStore_Owns(record));
    EXPECT_TRUE(ObjStore_Owns(record + c.size - 1));
    if (previous) EXPECT_EQ(record, previous + previousLines * kObjStoreLine);
    previous = record;
    previousLines = c.lines;
  }
  EXPECT_EQ(ObjStore_LiveCount(), std::size(cases));
  EXPECT_EQ(ObjStore_ChunkCount(), 1u);
  EXPECT_FALSE(ObjStore_Owns(previous + previousLines * kObjStoreLine));
  ExpectIntact();

  EXPECT_EQ(ObjStore_Alloc(0), nullptr);
  EXPECT_EQ(ObjStore_Alloc(kObjStoreMaxRecord + 1), nullptr);
  ObjStore_Free(nullptr, 64);
  EXPECT_EQ(ObjStore_LiveCount(), std::size(cases));
}

TEST_F(ObjStore, AGivenBackSlotIsTakenAgainByARecordOfAsManyLines) {
  unsigned char* a = Take(300, 1);
  Take(300, 2);
  unsigned char* c = Take(100, 3);
  Give(0);  // a
  unsigned char* shorter = Take(200, 4);
  EXPECT_NE(shorter, a);
  EXPECT_GT(shorter, c);
  unsigned char* same = Take(257, 5);  // 5 lines, as 300 is
  EXPECT_EQ(same, a);
  ExpectIntact();
}

TEST_F(ObjStore, ChunksGoBackAsTheyEmptyAndAllWithTheLastRecord) {
  // Enough 5-line records for several chunks.
  const size_t perChunk = (kObjStoreChunkBytes - kObjStoreLine) / (5 * kObjStoreLine);
  for (size_t i = 0; i < 4 * perChunk; ++i)
    ASSERT_NE(Take(320, static_cast<unsigned char>(i)), nullptr);
  EXPECT_EQ(ObjStore_ChunkCount(), 4u);
  // The first chunk's records, given back, free it; the rest stay.
  for (size_t i = 0; i < perChunk; ++i) {
    ObjStore_Free(held_[i].record, held_[i].size);
  }
  held_.erase(held_.begin(), held_.begin() + static_cast<ptrdiff_t>(perChunk));
  EXPECT_EQ(ObjStore_ChunkCount(), 3u);
  ExpectIntact();
  // Its slots are gone with it: the next record takes a slot given back in
  // a chunk still held.
  unsigned char* slot = held_[0].record;
  Give(0);
  EXPECT_EQ(Take(320, 9), slot);
  EXPECT_EQ(ObjStore_ChunkCount(), 3u);
  while (!held_.empty()) Give(held_.size() - 1);
  EXPECT_EQ(ObjStore_ChunkCount(), 0u);
}

// Against a model: random sizes taken and given back in random order over
// many chunks never overlap, and the counts follow.
TEST_F(ObjStore, RandomTakesAndGiveBacksKeepEveryRecordApart) {
  std::mt19937 random(12);
  std::uniform_int_distribution<size_t> size(1, 700);
  for (int step = 0; step < 6000; ++step) {
    const bool take = held_.empty() || random() % 5 < 3;
    if (take) {
      ASSERT_NE(Take(size(random), static_cast<unsigned char>(step)), nullptr);
    } else {
      Give(random() % held_.size());
    }
    ASSERT_EQ(ObjStore_LiveCount(), held_.size());
    if (step % 500 == 0) ExpectIntact();
  }
  ExpectIntact();
  EXPECT_GT(ObjStore_ChunkCount(), 1u);
}

TEST_F(ObjStore, ANewChunkRefusedByTheHeapFailsTheRecordAndKeepsTheRest) {
  const size_t perChunk = (kObjStoreChunkBytes - kObjStoreLine) / kObjStoreLine;
  for (size_t i = 0; i < perChunk; ++i) ASSERT_NE(Take(64, 7), nullptr);
  EXPECT_EQ(ObjStore_ChunkCount(), 1u);
  Mem_FreeReserve();
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(ObjStore_Alloc(64), nullptr);
  EXPECT_EQ(ObjStore_LiveCount(), perChunk);
  // A slot given back is there without the heap.
  Give(3);
  EXPECT_NE(Take(64, 8), nullptr);
  Mem_TestFailReset();
  Mem_AllocReserve();
  EXPECT_NE(Take(64, 9), nullptr);
  EXPECT_EQ(ObjStore_ChunkCount(), 2u);
  ExpectIntact();
}

TEST_F(ObjStore, EveryKindsRecordFits) {
  for (int32_t kind = 0; kind < kKindCount; ++kind) {
    SCOPED_TRACE(kind);
    EXPECT_LE(ObjectKindTable[kind].size, kObjStoreMaxRecord);
  }
}

}  // namespace
