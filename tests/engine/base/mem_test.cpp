/*
 * Checks how the heap wrapper spends and rebuilds its two-block emergency reserve when requests
 * are refused. Each test starts from a full reserve set up by the fixture, scripts refusals with
 * Mem_TestFailCalls, then compares the result, the blocks still held and the number of requests
 * made. Setting or resetting the script also restarts that request count, so each count covers
 * only the calls after it.
 */
#include "engine/base/mem.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/base/mem_fixture.h"

namespace {

using Mem = MemFixture;

TEST_F(Mem, InitHoldsBothReserveBlocksAndFreeReserveGivesThemBack) {
  EXPECT_TRUE(Mem_HasReserveA());
  EXPECT_TRUE(Mem_HasReserveB());
  EXPECT_EQ(Mem_IsLow(), 0);
  Mem_FreeReserve();
  EXPECT_FALSE(Mem_HasReserveA());
  EXPECT_FALSE(Mem_HasReserveB());
  EXPECT_EQ(Mem_Init(), 1);
  EXPECT_TRUE(Mem_HasReserveA());
  EXPECT_TRUE(Mem_HasReserveB());
}

// Each refused request gives up one reserve block, B first, then A.
TEST_F(Mem, AllocGivesUpBlockBThenBlockA) {
  struct Case {
    int refusals;
    bool succeeds;
    bool keepsA, keepsB;
    int64_t calls;
  };
  const Case cases[] = {
      {0, true, true, true, 1},
      {1, true, true, false, 2},
      {2, true, false, false, 3},
      {3, false, false, false, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusals);
    // The previous case may have spent blocks, so the reserve is rebuilt before refusals are
    // scripted; otherwise the rebuild itself would meet them.
    Mem_FreeReserve();
    Mem_Init();
    // With 2 refusals, request 1 costs B, request 2 costs A and request 3 succeeds, giving 3
    // calls. With 3 refusals the count is still 3, because no block is left to pay for a fourth
    // try.
    Mem_TestFailCalls(1, c.refusals);
    void* p = Mem_Alloc(64, 2);  // stray flag bits are ignored
    EXPECT_EQ(p != nullptr, c.succeeds);
    EXPECT_EQ(Mem_HasReserveA(), c.keepsA);
    EXPECT_EQ(Mem_HasReserveB(), c.keepsB);
    EXPECT_EQ(Mem_TestCallCount(), c.calls);
    Mem_Free(p);
  }
}

TEST_F(Mem, WithBothBlocksGoneAllocFailsAtOnceAndMemoryStaysLow) {
  // Two refusals cost both blocks; the third request succeeds and its block is freed at once.
  Mem_TestFailCalls(1, 2);
  Mem_Free(Mem_Alloc(16, 0));
  ASSERT_FALSE(Mem_HasReserveA());
  ASSERT_FALSE(Mem_HasReserveB());

  // One refusal is now final, since a retry happens only after a block is given up.
  Mem_TestFailCalls(1, 1);
  EXPECT_EQ(Mem_Alloc(16, 0), nullptr);
  EXPECT_EQ(Mem_TestCallCount(), 1);

  Mem_TestFailReset();
  for (int i = 0; i < 3; ++i) EXPECT_NE(Mem_IsLow(), 0);
  EXPECT_EQ(Mem_TestCallCount(), 0);  // no attempt to rebuild
  EXPECT_FALSE(Mem_HasReserveB());
}

TEST_F(Mem, NoReserveFlagFailsWithoutTouchingTheReserve) {
  Mem_TestFailCalls(1, 1);
  EXPECT_EQ(Mem_Alloc(16, kMemNoReserve | kMemZero), nullptr);
  EXPECT_EQ(Mem_TestCallCount(), 1);
  EXPECT_TRUE(Mem_HasReserveA());
  EXPECT_TRUE(Mem_HasReserveB());
}

TEST_F(Mem, ZeroFlagClearsTheBlock) {
  // The sanitizer's allocator fills new blocks with a nonzero pattern, so
  // this sees a missing clear.
  const size_t size = 3000;
  auto* p = static_cast<unsigned char*>(Mem_Alloc(size, kMemZero | 2));
  ASSERT_NE(p, nullptr);
  for (size_t i = 0; i < size; ++i) ASSERT_EQ(p[i], 0) << i;
  Mem_Free(p);
}

TEST_F(Mem, ReallocKeepsPointerAndDataOnFailure) {
  struct Case {
    int allowReserve;
    int refusals;
    int result;
    bool keepsA, keepsB;
  };
  const Case cases[] = {
      {0, 1, 0, true, true},    // the reserve is left alone
      {1, 1, 1, true, false},   // B given up, then the heap says yes
      {1, 2, 1, false, false},  // B, then A
      {1, 3, 0, false, false},  // nothing left to give
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.allowReserve << "/" << c.refusals);
    Mem_FreeReserve();
    Mem_Init();
    void* p = Mem_Alloc(8, 0);
    ASSERT_NE(p, nullptr);
    // The 8 bytes include the terminator, so the string comparison below stays within the block.
    std::memcpy(p, "abcdefg", 8);
    void* const before = p;
    Mem_TestFailCalls(1, c.refusals);
    EXPECT_EQ(Mem_Realloc(&p, 100000, c.allowReserve), c.result);
    Mem_TestFailReset();
    // A successful realloc may move the block, so the address is compared only after a failure.
    if (!c.result) {
      EXPECT_EQ(p, before);
    }
    EXPECT_STREQ(static_cast<char*>(p), "abcdefg");
    EXPECT_EQ(Mem_HasReserveA(), c.keepsA);
    EXPECT_EQ(Mem_HasReserveB(), c.keepsB);
    Mem_Free(p);
  }
}

TEST_F(Mem, IsLowRebuildsBlockBWhileBlockAIsLeft) {
  Mem_TestFailCalls(1, 1);
  Mem_Free(Mem_Alloc(16, 0));
  ASSERT_TRUE(Mem_HasReserveA());
  ASSERT_FALSE(Mem_HasReserveB());

  Mem_TestFailCalls(1, 1);  // the heap refuses the rebuild
  EXPECT_NE(Mem_IsLow(), 0);
  EXPECT_FALSE(Mem_HasReserveB());

  Mem_TestFailReset();
  // Mem_IsLow itself makes the single request counted below, the one that brings B back.
  EXPECT_EQ(Mem_IsLow(), 0);
  EXPECT_TRUE(Mem_HasReserveB());
  EXPECT_EQ(Mem_TestCallCount(), 1);
  EXPECT_EQ(Mem_IsLow(), 0);
  EXPECT_EQ(Mem_TestCallCount(), 1);  // nothing to rebuild
}

}  // namespace
