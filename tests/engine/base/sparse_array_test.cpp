#include "engine/base/sparse_array.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/engine/base/mem_fixture.h"

namespace {

using SparseArrayTest = MemFixture;

TEST_F(SparseArrayTest, CreateRoundsSizesAndPlansTheDirectory) {
  struct Case {
    uint32_t elementSize, expected, hint;
    uint32_t storedSize, perChunk, slots;
  };
  const Case cases[] = {
      {3, 0, 5, 4, 8, 25},   // 100 expected, 200 / 8
      {8, 10, 9, 8, 16, 1},  // 20 / 16
      {1, 1, 0, 2, 8, 1},    // 2 / 8 is 0: at least one slot
      {6, 1000, 64, 6, 64, 31}, {2, 0, 0x80000000u, 2, 0x80000000u, 1}, {0, 5, 8, 0, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.elementSize << "/" << c.expected << "/" << c.hint);
    SparseArray* a = SparseArray_Create(c.elementSize, c.expected, c.hint, 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->elementSize, c.storedSize);
    EXPECT_EQ(a->chunkMask + 1, c.perChunk);
    EXPECT_EQ(uint32_t{1} << a->chunkShift, c.perChunk);
    EXPECT_EQ(a->directoryLength, c.slots);
    EXPECT_EQ(a->memFlags, 2);
    EXPECT_EQ(SparseArray_MaxIndex(a), -1);
    for (uint32_t k = 0; k < a->directoryLength; ++k) EXPECT_EQ(a->directory[k], nullptr);
    SparseArray_Free(a);
  }
  EXPECT_EQ(SparseArray_Create(UINT32_MAX, 0, 0, 0), nullptr);
}

TEST_F(SparseArrayTest, AtCreatesZeroedChunksOnDemand) {
  SparseArray* a = SparseArray_Create(6, 16, 8, 0);  // 8 per chunk, 4 slots
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(SparseArray_At(a, -1), nullptr);
  EXPECT_EQ(SparseArray_MaxIndex(a), -1);

  auto* e9 = static_cast<uint8_t*>(SparseArray_At(a, 9));
  ASSERT_NE(e9, nullptr);
  EXPECT_EQ(SparseArray_MaxIndex(a), 9);
  EXPECT_EQ(a->directory[0], nullptr);  // only the touched chunk
  EXPECT_EQ(e9, a->directory[1] + 1 * 6);
  for (int b = 0; b < 8 * 6; ++b) EXPECT_EQ(a->directory[1][b], 0) << b;
  std::memcpy(e9, "hello", 6);

  // Each access first, then the directory it may have just filled in.
  void* e15 = SparseArray_At(a, 15);
  EXPECT_EQ(e15, a->directory[1] + 7 * 6);
  void* e3 = SparseArray_At(a, 3);
  EXPECT_EQ(e3, a->directory[0] + 3 * 6);
  EXPECT_EQ(SparseArray_MaxIndex(a), 15);  // not lowered
  EXPECT_STREQ(static_cast<char*>(SparseArray_At(a, 9)), "hello");
  SparseArray_Free(a);
}

TEST_F(SparseArrayTest, DirectoryGrowsByAQuarterOrStraightToTheIndex) {
  struct Case {
    std::vector<int32_t> touched;
    uint32_t slots;
  };
  // 25 slots of 8 elements to begin with.
  const Case cases[] = {
      {{199}, 25},       {{200}, 31}, {{247}, 31}, {{248}, 32}, {{210, 248}, 38},  // 31 + 31 / 4
      {{100000}, 12501},  // one step to the index's slot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.touched));
    SparseArray* a = SparseArray_Create(2, 0, 0, 0);
    ASSERT_NE(a, nullptr);
    for (int32_t i : c.touched) ASSERT_NE(SparseArray_At(a, i), nullptr);
    EXPECT_EQ(a->directoryLength, c.slots);
    EXPECT_EQ(SparseArray_MaxIndex(a), c.touched.back());
    for (uint32_t k = 0; k < a->directoryLength; ++k) {
      bool touched = false;
      for (int32_t i : c.touched) touched |= uint32_t(i) >> 3 == k;
      EXPECT_EQ(a->directory[k] != nullptr, touched) << k;
    }
    SparseArray_Free(a);
  }
}

TEST_F(SparseArrayTest, TruncateFreesLaterChunks) {
  SparseArray* a = SparseArray_Create(4, 0, 8, 0);
  ASSERT_NE(a, nullptr);
  for (int32_t i = 0; i < 40; ++i) {
    auto* e = static_cast<int32_t*>(SparseArray_At(a, i));
    ASSERT_NE(e, nullptr);
    *e = i * 3;
  }
  SparseArray_Truncate(a, 10);
  EXPECT_EQ(SparseArray_MaxIndex(a), 10);
  EXPECT_NE(a->directory[1], nullptr);
  for (uint32_t k = 2; k < a->directoryLength; ++k) EXPECT_EQ(a->directory[k], nullptr) << k;
  EXPECT_EQ(*static_cast<int32_t*>(SparseArray_At(a, 10)), 30);
  EXPECT_EQ(*static_cast<int32_t*>(SparseArray_At(a, 20)), 0);  // a fresh chunk

  SparseArray_Truncate(a, -1);
  EXPECT_EQ(SparseArray_MaxIndex(a), -1);
  EXPECT_NE(a->directory[0], nullptr);  // the first chunk is kept
  EXPECT_EQ(a->directory[1], nullptr);
  EXPECT_EQ(*static_cast<int32_t*>(SparseArray_At(a, 2)), 6);
  SparseArray_Free(a);
  SparseArray_Free(nullptr);
}

TEST_F(SparseArrayTest, OutOfMemoryAnswersNullAndKeepsTheArray) {
  // Header refused, then the directory refused (the header is given back;
  // the leak checker would see it otherwise).
  for (int call : {1, 2}) {
    Mem_TestFailCalls(call, 1);
    EXPECT_EQ(SparseArray_Create(4, 0, 0, kMemNoReserve), nullptr) << call;
  }

  Mem_TestFailReset();
  SparseArray* a = SparseArray_Create(4, 16, 8, kMemNoReserve);  // 4 slots
  ASSERT_NE(a, nullptr);
  ASSERT_NE(SparseArray_At(a, 0), nullptr);

  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(SparseArray_At(a, 8), nullptr);    // chunk refused
  EXPECT_EQ(SparseArray_At(a, 100), nullptr);  // directory refused
  EXPECT_EQ(a->directoryLength, 4u);
  EXPECT_EQ(a->directory[1], nullptr);
  EXPECT_EQ(SparseArray_MaxIndex(a), 0);
  EXPECT_NE(SparseArray_At(a, 7), nullptr);  // an existing chunk needs no memory
  // The array was made with kMemNoReserve, so none of this gave up the reserve.
  EXPECT_TRUE(Mem_HasReserveA());
  EXPECT_TRUE(Mem_HasReserveB());
  SparseArray_Free(a);
}

TEST_F(SparseArrayTest, ArrayWithoutTheFlagUsesTheReserve) {
  SparseArray* a = SparseArray_Create(4, 16, 8, 0);
  ASSERT_NE(a, nullptr);
  Mem_TestFailCalls(1, 1);
  EXPECT_NE(SparseArray_At(a, 100), nullptr);  // directory growth gave up block B
  EXPECT_FALSE(Mem_HasReserveB());
  Mem_TestFailCalls(1, 1);
  EXPECT_NE(SparseArray_At(a, 30), nullptr);  // a chunk: block A
  EXPECT_FALSE(Mem_HasReserveA());
  SparseArray_Free(a);
}

}  // namespace
