#include "engine/base/objlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "tests/engine/base/mem_fixture.h"

namespace {

// A stand-in object pointer; never dereferenced.
void* P(uintptr_t n) {
  return reinterpret_cast<void*>(0x1000 + n * 16);
}

using Items = std::vector<void*>;

struct Segment {
  uint32_t offset;
  bool isFree;
  uint32_t size;  // capacity of a list, size of a free run
  uint32_t count;
  bool operator==(const Segment&) const = default;
};

// Walks the current pool cell by cell: lists and free runs must cover it
// without gaps or overlaps, the free chain must visit every run in address
// order, and no two runs may touch.
testing::AssertionResult PoolIsSound(std::vector<Segment>* segments = nullptr) {
  const ObjListCell* c = ObjListPool_Cells(ObjListPool_Current());
  if (!c) return testing::AssertionFailure() << "no current pool";
  const uint64_t total = c[1];
  std::vector<uint32_t> chain;
  for (uint64_t r = c[0]; r; r = c[r]) {
    if (r < kObjListPoolHeaderCells || r + 1 >= total)
      return testing::AssertionFailure() << "run outside the pool at " << r;
    if (!chain.empty() && r <= chain.back())
      return testing::AssertionFailure() << "chain out of address order at " << r;
    if (chain.size() > total) return testing::AssertionFailure() << "chain loops";
    chain.push_back(static_cast<uint32_t>(r));
  }
  std::vector<Segment> seen;
  size_t nextRun = 0;
  uint64_t pos = kObjListPoolHeaderCells;
  while (pos < total) {
    Segment s{static_cast<uint32_t>(pos), false, 0, 0};
    if (nextRun < chain.size() && chain[nextRun] == pos) {
      ++nextRun;
      s.isFree = true;
      s.size = static_cast<uint32_t>(c[pos + 1]);
      if (s.size < 2) return testing::AssertionFailure() << "run too small at " << pos;
      if (!seen.empty() && seen.back().isFree)
        return testing::AssertionFailure() << "adjacent free runs at " << pos;
    } else {
      const ObjListCell h = c[pos];
      s.size = h & 0xFFFF;
      s.count = (h >> 16) & 0xFFFF;
      if (h >> 32 || s.size < 2 || s.count > s.size)
        return testing::AssertionFailure() << "bad list header " << h << " at " << pos;
    }
    seen.push_back(s);
    pos += uint64_t{s.size} + 1;
  }
  if (pos != total) return testing::AssertionFailure() << "last segment overruns the pool";
  if (nextRun != chain.size()) return testing::AssertionFailure() << "chained run not in the walk";
  if (segments) *segments = seen;
  return testing::AssertionSuccess();
}

uint32_t PoolCells() {
  return static_cast<uint32_t>(ObjListPool_Cells(ObjListPool_Current())[1]);
}

Items Contents(ObjList h) {
  uint16_t n = 0;
  void** items = ObjList_Items(h, &n);
  return Items(items, items + n);
}

ObjList Make(const Items& items) {
  ObjList h = 0;
  EXPECT_EQ(
      ObjList_New(static_cast<uint32_t>(items.size()), static_cast<uint32_t>(items.size()), &h), 1);
  if (h && !items.empty()) std::memcpy(ObjList_Data(h), items.data(), items.size() * sizeof(void*));
  return h;
}

uint16_t CapacityOf(ObjList h) {
  return ObjList_GetCount(h, nullptr);
}

// A current pool of `words` cells, destroyed after the test.
class ObjListTest : public MemFixture {
 protected:
  void UsePool(uint32_t words) {
    if (ObjListPool_Current()) ObjListPool_Destroy();
    ObjListPool* pool = nullptr;
    ASSERT_EQ(ObjListPool_Create(&pool, words), 1);
    ObjListPool_Select(pool);
  }
  void SetUp() override {
    MemFixture::SetUp();
    UsePool(0);
  }
  void TearDown() override {
    ObjListPool_TestRefuseIndex(0);
    if (ObjListPool_Current()) ObjListPool_Destroy();
    MemFixture::TearDown();
  }
};

TEST_F(ObjListTest, NewPoolIsOneFreeRun) {
  struct Case {
    uint32_t words, cells, run;
  };
  for (const Case& c :
       {Case{0, 1026, 1023}, Case{3, 1026, 1023}, Case{4, 6, 3}, Case{100, 102, 99}}) {
    SCOPED_TRACE(c.words);
    UsePool(c.words);
    std::vector<Segment> s;
    ASSERT_TRUE(PoolIsSound(&s));
    EXPECT_EQ(PoolCells(), c.cells);
    EXPECT_EQ(s, (std::vector<Segment>{{2, true, c.run, 0}}));
  }
  ObjListPool* pool = reinterpret_cast<ObjListPool*>(P(1));
  EXPECT_EQ(ObjListPool_Create(&pool, UINT32_MAX), 0);  // handles could not reach it
  EXPECT_EQ(pool, nullptr);
}

TEST_F(ObjListTest, NewListTakesAtLeastTwoCellsAndRefusesImpossibleSizes) {
  ObjList a, b;
  ASSERT_EQ(ObjList_New(0, 0, &a), 1);
  ASSERT_EQ(ObjList_New(1, 1, &b), 1);
  uint16_t n;
  EXPECT_EQ(ObjList_GetCount(a, &n), 2);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ObjList_GetCount(b, &n), 2);
  EXPECT_EQ(n, 1);
  EXPECT_NE(a, 0u);
  EXPECT_NE(a, b);

  ObjList bad = 77;
  EXPECT_EQ(ObjList_New(kObjListMaxItems + 1, 0, &bad), 0);
  EXPECT_EQ(bad, 0u);
  bad = 77;
  EXPECT_EQ(ObjList_New(3, 4, &bad), 0);  // count past the capacity
  EXPECT_EQ(bad, 0u);
  EXPECT_TRUE(PoolIsSound());
}

// A run of size s serving a request of b is split only when the rest can
// be a run of its own (s >= b + 3).
TEST_F(ObjListTest, RunIsSplitOnlyWhenTheRestMakesARun) {
  struct Case {
    uint32_t run, request, capacity;
    std::vector<Segment> after;
  };
  const Case cases[] = {
      {12, 10, 12, {{2, false, 12, 0}}},
      {13, 10, 10, {{2, false, 10, 0}, {13, true, 2, 0}}},
      {20, 0, 2, {{2, false, 2, 0}, {5, true, 17, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    UsePool(c.run + 1);
    ObjList h;
    ASSERT_EQ(ObjList_New(c.request, 0, &h), 1);
    EXPECT_EQ(h, 2u);
    EXPECT_EQ(CapacityOf(h), c.capacity);
    std::vector<Segment> s;
    ASSERT_TRUE(PoolIsSound(&s));
    EXPECT_EQ(s, c.after);
    EXPECT_EQ(PoolCells(), c.run + 3);  // no growth
  }
}

TEST_F(ObjListTest, FreeingNeighboursLeavesOneMergedRunInEitherOrder) {
  const std::vector<std::vector<int>> orders = {{0, 1}, {1, 0}, {0, 2, 1}, {2, 0, 1}, {1, 2, 0}};
  for (const auto& order : orders) {
    SCOPED_TRACE(testing::PrintToString(order));
    UsePool(100);
    ObjList h[4];
    for (ObjList& x : h) ASSERT_EQ(ObjList_New(5, 0, &x), 1);  // 6 cells each from cell 2
    for (int i : order) {
      ObjList_Free(&h[i]);
      EXPECT_EQ(h[i], 0u);
      ASSERT_TRUE(PoolIsSound());
    }
    const uint32_t freed = static_cast<uint32_t>(order.size());
    std::vector<Segment> s;
    ASSERT_TRUE(PoolIsSound(&s));
    ASSERT_GE(s.size(), 2u);
    EXPECT_EQ(s[0], (Segment{2, true, 6 * freed - 1, 0}));
  }
}

TEST_F(ObjListTest, FirstFitTakesTheFirstRunInAddressOrderThatServes) {
  UsePool(200);
  ObjList small, guard1, big, guard2;
  ASSERT_EQ(ObjList_New(3, 0, &small), 1);
  ASSERT_EQ(ObjList_New(2, 0, &guard1), 1);
  ASSERT_EQ(ObjList_New(30, 0, &big), 1);
  ASSERT_EQ(ObjList_New(2, 0, &guard2), 1);
  const ObjList smallAt = small, bigAt = big;
  ObjList_Free(&big);
  ObjList_Free(&small);
  ObjList h;
  ASSERT_EQ(ObjList_New(10, 0, &h), 1);
  EXPECT_EQ(h, bigAt);  // the small run comes first but cannot serve
  ASSERT_EQ(ObjList_New(2, 0, &h), 1);
  EXPECT_EQ(h, smallAt);
  EXPECT_TRUE(PoolIsSound());
}

// A run of 65536 cells can neither be taken whole (capacities are 16-bit)
// nor split for a request within 2 cells of its size: first fit passes it
// over for the next run that serves, with the pool's index and without.
TEST_F(ObjListTest, RunTooLongToTakeWholeIsPassedOver) {
  for (const int refuse : {0, 1}) {
    for (const uint32_t request : {65533u, 65534u, 65535u}) {
      SCOPED_TRACE(testing::Message()
                   << "request " << request << (refuse ? " without" : " with") << " the index");
      ObjListPool_TestRefuseIndex(refuse);
      UsePool(3 * 65536);
      ObjList a, b, guard;
      ASSERT_EQ(ObjList_New(65000, 0, &a), 1);
      ASSERT_EQ(ObjList_New(535, 0, &b), 1);
      ASSERT_EQ(ObjList_New(2, 0, &guard), 1);
      ObjList_Free(&a);
      ObjList_Free(&b);
      std::vector<Segment> s;
      ASSERT_TRUE(PoolIsSound(&s));
      ASSERT_EQ(s[0], (Segment{2, true, 65536, 0}));
      ObjList h;
      ASSERT_EQ(ObjList_New(request, 0, &h), 1);
      EXPECT_EQ(h, request + 3 <= 65536 ? 2u : guard + 3);
      EXPECT_TRUE(PoolIsSound());
      ObjListPool_TestRefuseIndex(0);
    }
  }
}

TEST_F(ObjListTest, AppendGrowsByDoublingUpTo30ThenBy32) {
  struct Case {
    uint32_t from, to;
  };
  for (const Case& c : {Case{2, 4}, Case{30, 60}, Case{31, 63}, Case{60, 92}, Case{65500, 65532},
                        Case{65530, 65535}}) {
    SCOPED_TRACE(c.from);
    UsePool(0);
    ObjList pad;
    ASSERT_EQ(ObjList_New(5, 0, &pad), 1);  // so the list is not at the pool's start
    Items items;
    for (uint32_t i = 0; i < c.from; ++i) items.push_back(P(i));
    ObjList h = Make(items);
    ASSERT_EQ(CapacityOf(h), c.from);
    ASSERT_EQ(ObjList_Append(&h, P(999999)), 1);
    EXPECT_EQ(CapacityOf(h), c.to);
    items.push_back(P(999999));
    EXPECT_EQ(Contents(h), items);
    EXPECT_TRUE(PoolIsSound());
  }
}

TEST_F(ObjListTest, AppendRefusesPastTheLargestCount) {
  ObjList h;
  ASSERT_EQ(ObjList_New(kObjListMaxItems, kObjListMaxItems, &h), 1);
  ObjList_Data(h)[kObjListMaxItems - 1] = P(7);
  const ObjList before = h;
  EXPECT_EQ(ObjList_Append(&h, P(8)), 0);
  EXPECT_EQ(ObjList_AppendWord(&h, 8), 0);
  EXPECT_EQ(h, before);
  uint16_t n;
  EXPECT_EQ(ObjList_GetCount(h, &n), kObjListMaxItems);
  EXPECT_EQ(n, kObjListMaxItems);
  EXPECT_EQ(ObjList_At(h, kObjListMaxItems - 1), P(7));
  EXPECT_TRUE(PoolIsSound());
}

TEST_F(ObjListTest, AppendToNoListMakesOne) {
  ObjList h = 0;
  ASSERT_EQ(ObjList_Append(&h, P(1)), 1);
  EXPECT_NE(h, 0u);
  EXPECT_EQ(CapacityOf(h), 2);
  EXPECT_EQ(Contents(h), Items{P(1)});
}

TEST_F(ObjListTest, NothingWorksWithoutACurrentPool) {
  ObjListPool* mine = ObjListPool_Select(nullptr);
  ObjList h = 0;
  EXPECT_EQ(ObjList_New(4, 0, &h), 0);
  EXPECT_EQ(ObjList_Append(&h, P(1)), 0);
  EXPECT_EQ(h, 0u);
  ObjListPool_Trim(0);
  ObjListPool_Destroy();  // nothing to free
  ObjListPool_Select(mine);
}

TEST_F(ObjListTest, ReadersOnNoListAndPastTheCount) {
  ObjList h = Make({P(1), P(2)});
  EXPECT_EQ(ObjList_At(h, 1), P(2));
  EXPECT_EQ(ObjList_At(h, 2), nullptr);
  EXPECT_EQ(ObjList_At(0, 0), nullptr);
  EXPECT_EQ(ObjList_IndexOf(0, P(1)), -1);
  EXPECT_EQ(ObjList_IndexOf(h, P(3)), -1);
  EXPECT_EQ(ObjList_IndexOf(h, P(2)), 1);
  uint16_t n = 9;
  EXPECT_EQ(ObjList_Items(0, &n), nullptr);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ObjList_GetCount(0, &n), 0);
  ObjList_SetCount(h, 0);
  EXPECT_EQ(ObjList_IndexOf(h, P(1)), -1);
  ObjList_SetCount(h, 500);  // kept within the capacity
  EXPECT_EQ(ObjList_GetCount(h, &n), 2);
  EXPECT_EQ(n, 2);
  ObjList none = 0;
  ObjList_Free(&none);
  EXPECT_TRUE(PoolIsSound());
}

TEST_F(ObjListTest, RemoveTakesTheFirstOccurrence) {
  struct Case {
    Items list;
    uintptr_t remove;
    int keepOrder;
    Items after;
  };
  const Case cases[] = {
      {{P(1), P(2), P(3), P(4)}, 2, 1, {P(1), P(3), P(4)}},
      {{P(1), P(2), P(3), P(4)}, 2, 0, {P(1), P(4), P(3)}},
      {{P(1), P(2), P(3), P(4)}, 4, 0, {P(1), P(2), P(3)}},
      {{P(1), P(2), P(1)}, 1, 1, {P(2), P(1)}},
      {{P(1), P(2), P(1)}, 1, 0, {P(1), P(2)}},
      {{P(1), P(2)}, 9, 1, {P(1), P(2)}},
      {{P(5)}, 5, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.list.size() << " remove " << c.remove << " keep " << c.keepOrder);
    ObjList h = Make(c.list);
    ObjList_Remove(h, P(c.remove), c.keepOrder);
    EXPECT_EQ(Contents(h), c.after);
    ObjList_Free(&h);
  }
  ObjList_Remove(0, P(1), 1);
}

TEST_F(ObjListTest, EqualComparesForwardFirstThenReversed) {
  struct Case {
    Items a, b;
    int allowReverse, equal, reversed;
  };
  const Case cases[] = {
      {{}, {}, 0, 1, 0},
      {{P(1), P(2), P(3)}, {P(1), P(2), P(3)}, 1, 1, 0},
      {{P(1), P(2), P(3)}, {P(3), P(2), P(1)}, 1, 1, 1},
      {{P(1), P(2), P(3)}, {P(3), P(2), P(1)}, 0, 0, 0},
      {{P(1), P(2), P(1)}, {P(1), P(2), P(1)}, 1, 1, 0},
      {{P(1), P(2)}, {P(1), P(2), P(3)}, 1, 0, 0},
      {{P(1), P(2), P(3)}, {P(3), P(1), P(2)}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.size() << " " << c.b.size() << " " << c.allowReverse);
    ObjList a = Make(c.a), b = Make(c.b);
    int reversed = 9;
    EXPECT_EQ(ObjList_Equal(a, b, c.allowReverse, &reversed), c.equal);
    EXPECT_EQ(reversed, c.reversed);
    ObjList_Free(&a);
    ObjList_Free(&b);
  }
  ObjList empty = Make({});
  EXPECT_EQ(ObjList_Equal(0, empty, 0, nullptr), 1);
  EXPECT_EQ(ObjList_Equal(0, 0, 1, nullptr), 1);
}

TEST_F(ObjListTest, CountCyclicRuns) {
  struct Case {
    Items list;
    uint32_t runs;
  };
  const Case cases[] = {
      {{}, 0},
      {{P(1)}, 1},
      {{P(1), P(1), P(1)}, 1},
      {{P(1), P(2), P(1)}, 2},
      {{P(1), P(1), P(2), P(2)}, 2},
      {{P(1), P(2), P(3), P(1)}, 3},
  };
  for (const Case& c : cases) {
    ObjList h = Make(c.list);
    EXPECT_EQ(ObjList_CountCyclicRuns(h), c.runs) << testing::PrintToString(c.list);
    ObjList_Free(&h);
  }
  EXPECT_EQ(ObjList_CountCyclicRuns(0), 0u);
}

TEST_F(ObjListTest, CopyWithoutRepeats) {
  struct Case {
    Items list;
    int adjacentOnly;
    Items copy;
  };
  const Case cases[] = {
      {{P(1), P(1), P(2), P(2), P(1)}, 1, {P(1), P(2)}},
      {{P(1), P(2), P(1), P(3)}, 0, {P(1), P(2), P(3)}},
      {{P(1), P(2), P(3), P(1)}, 1, {P(1), P(2), P(3)}},
      {{P(1), P(2), P(1), P(2)}, 1, {P(1), P(2), P(1), P(2)}},
      {{P(1), P(1)}, 1, {P(1)}},
      {{P(4)}, 0, {P(4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.list));
    ObjList h = Make(c.list);
    uint16_t n = 0;
    ObjList copy = ObjList_CopyWithoutRepeats(h, c.adjacentOnly, &n);
    ASSERT_NE(copy, 0u);
    EXPECT_EQ(n, c.copy.size());
    EXPECT_EQ(Contents(copy), c.copy);
    EXPECT_EQ(Contents(h), c.list);
    ObjList_Free(&copy);
    ObjList_Free(&h);
  }
  uint16_t n = 9;
  ObjList empty = Make({});
  EXPECT_EQ(ObjList_CopyWithoutRepeats(empty, 1, &n), 0u);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(ObjList_CopyWithoutRepeats(0, 0, &n), 0u);
}

TEST_F(ObjListTest, TrimShrinksToCountPlusSpare) {
  struct Case {
    uint32_t capacity, count, spare, after;
  };
  const Case cases[] = {
      {20, 5, 4, 9},    // tail of 10 freed
      {20, 14, 4, 20},  // only 2 over: kept
      {20, 14, 3, 17},  // exactly 3 over
      {20, 0, 0, 2},    // never below 2
      {20, 5, UINT32_MAX, 20},
      {kObjListMaxItems, kObjListMaxItems, 4, kObjListMaxItems},  // no 16-bit wrap
      {kObjListMaxItems, 65500, 40, kObjListMaxItems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.capacity << "/" << c.count << "+" << c.spare);
    UsePool(0);
    ObjList h;
    ASSERT_EQ(ObjList_New(c.capacity, c.count, &h), 1);
    void** d = ObjList_Data(h);
    for (uint32_t i = 0; i < c.count; ++i) d[i] = P(i);
    ObjList guard;
    ASSERT_EQ(ObjList_New(2, 0, &guard), 1);
    ObjListPool_Trim(c.spare);
    uint16_t n;
    EXPECT_EQ(ObjList_GetCount(h, &n), c.after);
    EXPECT_EQ(n, c.count);
    if (c.count) {
      EXPECT_EQ(ObjList_At(h, c.count - 1), P(c.count - 1));
    }
    std::vector<Segment> s;
    ASSERT_TRUE(PoolIsSound(&s));
    if (c.after < c.capacity) {
      EXPECT_EQ(s[1], (Segment{h + c.after + 1, true, c.capacity - c.after - 1, 0}));
    }
  }
}

TEST_F(ObjListTest, TrimmedTailMergesWithTheRunAfterIt) {
  UsePool(100);
  ObjList a, b;
  ASSERT_EQ(ObjList_New(40, 1, &a), 1);  // cells 2..42
  ASSERT_EQ(ObjList_New(10, 0, &b), 1);  // cells 43..53
  ObjList_Free(&b);                      // one run from 43 to the end
  ObjListPool_Trim(1);
  std::vector<Segment> s;
  ASSERT_TRUE(PoolIsSound(&s));
  EXPECT_EQ(s, (std::vector<Segment>{{2, false, 2, 1}, {5, true, 96, 0}}));
}

// When first fit fails the pool is trimmed once; only when that is not
// enough does it grow, by as many whole steps as the list needs.
TEST_F(ObjListTest, AllocationTrimsBeforeItGrows) {
  UsePool(100);  // one run of 99
  ObjList a;
  ASSERT_EQ(ObjList_New(90, 0, &a), 1);  // rest: run of 8

  Mem_TestFailCalls(1, -1);  // any growth would fail
  ObjList b;
  ASSERT_EQ(ObjList_New(20, 20, &b), 1);  // full lists are never trimmed
  EXPECT_EQ(Mem_TestCallCount(), 0);
  EXPECT_EQ(CapacityOf(a), 4);  // trimmed to count + 4
  EXPECT_EQ(PoolCells(), 102u);
  ASSERT_TRUE(PoolIsSound());
  Mem_TestFailReset();

  ObjList c;
  ASSERT_EQ(ObjList_New(100, 100, &c), 1);
  EXPECT_EQ(PoolCells(), 102u + kObjListPoolGrowCells);
  EXPECT_EQ(Mem_TestCallCount(), 1);

  // The run at the end now absorbs the new cells, three steps at once.
  std::vector<Segment> s;
  ASSERT_TRUE(PoolIsSound(&s));
  const uint32_t endRun = s.back().size;
  ObjList d;
  ASSERT_EQ(ObjList_New(endRun + 2 * kObjListPoolGrowCells + 1, 0, &d), 1);
  EXPECT_EQ(PoolCells(), 102u + 4 * kObjListPoolGrowCells);
  EXPECT_EQ(Mem_TestCallCount(), 2);
  EXPECT_EQ(d, s.back().offset);
  EXPECT_TRUE(PoolIsSound());
}

TEST_F(ObjListTest, GrowthAfterALastRunThatDoesNotReachTheEnd) {
  UsePool(10);  // run of 9
  ObjList a, b;
  ASSERT_EQ(ObjList_New(2, 1, &a), 1);  // 2..4, run 5..11 of 6
  ASSERT_EQ(ObjList_New(6, 6, &b), 1);  // fills the run: pool full
  ObjList_Free(&a);                     // a run at the start only
  ObjList c;
  ASSERT_EQ(ObjList_New(50, 0, &c), 1);
  std::vector<Segment> s;
  ASSERT_TRUE(PoolIsSound(&s));
  EXPECT_EQ(c, 12u);  // the old end
  EXPECT_EQ(s, (std::vector<Segment>{{2, true, 2, 0},
                                     {5, false, 6, 6},
                                     {12, false, 50, 0},
                                     {63, true, kObjListPoolGrowCells - 52, 0}}));
}

class ObjListOutOfMemory : public ObjListTest {};

TEST_F(ObjListOutOfMemory, FailedGrowthLeavesListsAndPoolAsTheyWere) {
  UsePool(10);
  ObjList full = Make({P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9)});
  ASSERT_EQ(PoolCells(), 12u);
  ObjListPool* const before = ObjListPool_Current();
  const std::vector<ObjListCell> cells(ObjListPool_Cells(before), ObjListPool_Cells(before) + 12);

  Mem_TestFailCalls(1, -1);
  const ObjList h = full;
  EXPECT_EQ(ObjList_Append(&full, P(10)), 0);
  EXPECT_EQ(full, h);
  ObjList none = 5;
  EXPECT_EQ(ObjList_New(4, 0, &none), 0);
  EXPECT_EQ(none, 0u);
  ObjList nothing = 0;
  EXPECT_EQ(ObjList_AppendWord(&nothing, 1), 0);
  EXPECT_EQ(nothing, 0u);
  uint16_t n = 7;
  EXPECT_EQ(ObjList_CopyWithoutRepeats(full, 0, &n), 0u);
  EXPECT_EQ(n, 0);
  const uint8_t bytes[8] = {};
  EXPECT_EQ(ObjList_WordsFromBytes(bytes, 8), 0u);
  // Growth may give up the reserve before it fails.
  EXPECT_FALSE(Mem_HasReserveA());
  EXPECT_FALSE(Mem_HasReserveB());
  Mem_TestFailReset();

  EXPECT_EQ(ObjListPool_Current(), before);
  EXPECT_EQ(std::vector<ObjListCell>(ObjListPool_Cells(before), ObjListPool_Cells(before) + 12),
            cells);
  EXPECT_TRUE(PoolIsSound());

  ASSERT_EQ(ObjList_Append(&full, P(10)), 1);  // and works once memory is back
  EXPECT_EQ(Contents(full), (Items{P(1), P(2), P(3), P(4), P(5), P(6), P(7), P(8), P(9), P(10)}));
}

TEST_F(ObjListOutOfMemory, PoolCreationFails) {
  Mem_TestFailCalls(1, -1);
  ObjListPool* pool = ObjListPool_Current();
  EXPECT_EQ(ObjListPool_Create(&pool, 100), 0);
  EXPECT_EQ(pool, nullptr);
}

TEST_F(ObjListTest, DataListWordsAndDoubles) {
  ObjList h;
  ASSERT_EQ(ObjList_New(6, 6, &h), 1);
  ObjList_SetWord(h, 0, 0xFFFFFFFFu);
  EXPECT_EQ(reinterpret_cast<ObjListCell>(ObjList_Data(h)[0]),
            ObjListCell{0xFFFFFFFFu});  // zero-extended
  EXPECT_EQ(ObjList_GetWord(h, 0), 0xFFFFFFFFu);

  ObjList_SetDouble(h, 1, 1.0);
  EXPECT_EQ(ObjList_GetWord(h, 1), 0u);  // low word first
  EXPECT_EQ(ObjList_GetWord(h, 2), 0x3FF00000u);
  for (double v : {-0.0, 3.141592653589793, 1e-310, -1.5e300}) {
    ObjList_SetDouble(h, 3, v);
    const double back = ObjList_GetDouble(h, 3);
    EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
  }
  EXPECT_EQ(ObjList_GetWord(h, 1), 0u);  // neighbours untouched

  // Past the capacity nothing is read or written, not even half a double.
  ObjList_SetWord(h, 5, 0x55);
  ObjList_SetWord(h, 6, 5);
  ObjList_SetDouble(h, 5, 2.0);
  EXPECT_EQ(ObjList_GetWord(h, 5), 0x55u);
  ObjList_SetDouble(h, UINT32_MAX, 2.0);
  EXPECT_EQ(ObjList_GetWord(h, 6), 0u);
  EXPECT_EQ(ObjList_GetDouble(h, 5), 0.0);
  EXPECT_EQ(ObjList_GetWord(0, 0), 0u);
  EXPECT_TRUE(PoolIsSound());

  ObjList w = 0;
  for (uint32_t i = 0; i < 5; ++i) ASSERT_EQ(ObjList_AppendWord(&w, 0xA0000000u + i), 1);
  for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(ObjList_GetWord(w, i), 0xA0000000u + i);
}

TEST_F(ObjListTest, DataListBytesAreLittleEndianWords) {
  const uint8_t bytes[] = {1, 2, 3, 4, 0xF5, 0xF6, 0xF7, 0xF8, 9};
  ObjList h = ObjList_WordsFromBytes(bytes, sizeof bytes);
  ASSERT_NE(h, 0u);
  uint16_t n;
  ObjList_GetCount(h, &n);
  EXPECT_EQ(n, 2);  // the partial word is ignored
  EXPECT_EQ(ObjList_GetWord(h, 0), 0x04030201u);
  EXPECT_EQ(ObjList_GetWord(h, 1), 0xF8F7F6F5u);

  uint8_t out[12];
  std::memset(out, 0xEE, sizeof out);
  ObjList_WordsToBytes(h, 3, out);  // the third cell is past the capacity
  const uint8_t want[] = {1, 2, 3, 4, 0xF5, 0xF6, 0xF7, 0xF8, 0, 0, 0, 0};
  EXPECT_EQ(std::memcmp(out, want, sizeof want), 0);

  EXPECT_EQ(ObjList_WordsFromBytes(bytes, 3), 0u);
  std::vector<uint8_t> huge((kObjListMaxItems + 1) * 4);
  EXPECT_EQ(ObjList_WordsFromBytes(huge.data(), huge.size()), 0u);
  EXPECT_NE(ObjList_WordsFromBytes(huge.data(), huge.size() - 4), 0u);
  EXPECT_TRUE(PoolIsSound());
}

// Two sketches' pools, both made to grow (and so to move) while the other is
// away; every handle still names its list.
TEST_F(ObjListTest, TwoPoolsSwappedWhileBothGrow) {
  ObjListPool_Destroy();
  ObjListPool *one, *two;
  ASSERT_EQ(ObjListPool_Create(&one, 4), 1);
  ASSERT_EQ(ObjListPool_Create(&two, 4), 1);
  ObjList lists[2][3] = {};
  Items want[2][3];
  ObjListPool* pools[2] = {one, two};
  for (uint32_t round = 0; round < 3000; ++round) {
    const int p = round % 2;
    EXPECT_EQ(ObjListPool_Select(pools[p]), round ? pools[1 - p] : nullptr);
    for (int l = 0; l < 3; ++l) {
      void* item = P(round * 8 + p * 4 + l);
      if (l == 2 && round % 7 == 0 && !want[p][l].empty()) {
        ObjList_Remove(lists[p][l], want[p][l].front(), 1);
        want[p][l].erase(want[p][l].begin());
      }
      ASSERT_EQ(ObjList_Append(&lists[p][l], item), 1);
      want[p][l].push_back(item);
    }
    ASSERT_TRUE(PoolIsSound());
    pools[p] = ObjListPool_Select(nullptr);  // the block may have moved
    ObjListPool_Select(pools[p]);
  }
  for (int p = 0; p < 2; ++p) {
    ObjListPool_Select(pools[p]);
    EXPECT_GT(PoolCells(), 2 * kObjListPoolGrowCells);
    for (int l = 0; l < 3; ++l) EXPECT_EQ(Contents(lists[p][l]), want[p][l]);
    ObjListPool_Destroy();
  }
}

// Random work against a plain model, the pool checked after every step.
TEST_F(ObjListTest, RandomWorkKeepsThePoolSound) {
  UsePool(64);
  std::mt19937 rng(20240611);
  std::vector<ObjList> handles;
  std::vector<Items> model;
  uintptr_t next = 1;
  for (int step = 0; step < 4000; ++step) {
    const uint32_t op = rng() % 100;
    const size_t i = handles.empty() ? 0 : rng() % handles.size();
    if (op < 10 || handles.empty()) {
      const uint32_t cap = rng() % 40;
      ObjList h;
      ASSERT_EQ(ObjList_New(cap, 0, &h), 1);
      handles.push_back(h);
      model.emplace_back();
    } else if (op < 20) {
      ObjList_Free(&handles[i]);
      handles.erase(handles.begin() + i);
      model.erase(model.begin() + i);
    } else if (op < 70) {
      const int n = 1 + rng() % 12;
      for (int k = 0; k < n; ++k) {
        // Repeat items now and then, so that removal meets duplicates.
        void* item =
            (rng() % 4 == 0 && !model[i].empty()) ? model[i][rng() % model[i].size()] : P(next++);
        ASSERT_EQ(ObjList_Append(&handles[i], item), 1);
        model[i].push_back(item);
      }
    } else if (op < 85) {
      if (model[i].empty()) continue;
      void* item = model[i][rng() % model[i].size()];
      const int keep = rng() % 2;
      ObjList_Remove(handles[i], item, keep);
      auto it = std::find(model[i].begin(), model[i].end(), item);
      if (keep || it + 1 == model[i].end()) {
        model[i].erase(it);
      } else {
        *it = model[i].back();
        model[i].pop_back();
      }
    } else if (op < 92) {
      uint16_t n = 0;
      ObjList copy = ObjList_CopyWithoutRepeats(handles[i], 0, &n);
      Items unique;
      for (void* x : model[i])
        if (std::find(unique.begin(), unique.end(), x) == unique.end()) unique.push_back(x);
      EXPECT_EQ(Contents(copy), unique);
      ObjList_Free(&copy);
    } else {
      ObjListPool_Trim(rng() % 6);
    }
    ASSERT_TRUE(PoolIsSound()) << "step " << step;
    if (!handles.empty()) {
      const size_t j = std::min(i, handles.size() - 1);
      ASSERT_EQ(Contents(handles[j]), model[j]) << "step " << step;
    }
  }
  for (size_t i = 0; i < handles.size(); ++i) EXPECT_EQ(Contents(handles[i]), model[i]);
  for (ObjList& h : handles) ObjList_Free(&h);
  std::vector<Segment> s;
  ASSERT_TRUE(PoolIsSound(&s));
  EXPECT_EQ(s.size(), 1u);  // everything merged back into one run
}

}  // namespace

namespace {

// The first run in the chain that can serve b, walked cell by cell; 0 when
// none does.
uint32_t FirstFitByWalk(uint32_t b) {
  const ObjListCell* c = ObjListPool_Cells(ObjListPool_Current());
  for (uint64_t r = c[0]; r; r = c[r]) {
    const uint64_t s = c[r + 1];
    if (s >= uint64_t{b} + 3 || (s >= b && s <= kObjListMaxItems)) return static_cast<uint32_t>(r);
  }
  return 0;
}

// Many lists over a pool of many thousand cells, freed and grown at random:
// every new list lands where a walk of the chain says, trims and growth
// included, and the pool stays sound. The index is taken away for a stretch
// now and then (the walks answer, and it is rebuilt from the chain after),
// and every allocation that misses is run with the heap failing at each of
// its requests in turn: a failure leaves the pool sound and the handle 0.
TEST_F(ObjListTest, PlacesMatchAWalkOfTheChainInALargePool) {
  UsePool(64);
  std::mt19937 rng(77);
  std::vector<ObjList> handles;
  int64_t failedGrowths = 0;
  for (int step = 0; step < 20000; ++step) {
    if (step % 2500 == 0) ObjListPool_TestRefuseIndex(step % 10000 == 5000);
    const uint32_t op = rng() % 100;
    if (op < 45 || handles.size() < 8) {
      const uint32_t cap = rng() % 8 == 0 ? rng() % 300 : rng() % 12;
      const uint32_t b = cap < 2 ? 2 : cap;
      const uint32_t count = rng() % (b + 1);
      const uint32_t expected = FirstFitByWalk(b);
      ObjList h;
      if (expected) {
        ASSERT_EQ(ObjList_New(cap, count, &h), 1);
        ASSERT_EQ(h, expected) << "step " << step;
      } else {
        failedGrowths +=
            ForEachFailingAllocation([] {}, [&] { return ObjList_New(cap, count, &h) ? 0 : 1; },
                                     [&](int32_t) {
                                       ASSERT_EQ(h, 0u);
                                       ASSERT_TRUE(PoolIsSound());
                                     });
        ASSERT_NE(h, 0u) << "step " << step;
        // A miss: every other list was trimmed to its count + 4 first.
        std::vector<Segment> s;
        ASSERT_TRUE(PoolIsSound(&s));
        for (const Segment& g : s) {
          if (g.isFree || g.offset == h) continue;
          ASSERT_LT(g.size, std::max<uint32_t>(g.count + 4, 2) + 3) << "step " << step;
        }
      }
      handles.push_back(h);
    } else if (op < 75) {
      const size_t i = rng() % handles.size();
      ObjList_Free(&handles[i]);
      handles[i] = handles.back();
      handles.pop_back();
    } else if (op < 98) {
      const size_t i = rng() % handles.size();
      const int n = 1 + rng() % 20;
      for (int k = 0; k < n; ++k) ASSERT_EQ(ObjList_Append(&handles[i], P(k)), 1);
    } else {
      ObjList_SetCount(handles[rng() % handles.size()], 0);
    }
    if (step % 500 == 0) ASSERT_TRUE(PoolIsSound()) << "step " << step;
  }
  EXPECT_GT(PoolCells(), 8 * kObjListPoolGrowCells);
  EXPECT_GT(failedGrowths, 0);
  EXPECT_TRUE(PoolIsSound());
}

}  // namespace

namespace {

// A reader's way with lists: each new object's lists are made in address
// order and grown by appends (the old list freed just behind the new one),
// older lists are freed now and then, and at the end all are freed in
// order. What it does, as the handles it gets and the pool's segments.
struct ReaderWork {
  const char* name;
  uint32_t objects;
  uint32_t maxAppends;  // per list
  uint32_t freeOneIn;   // an older list freed after every so many objects; 0 never
};

struct ReaderTrace {
  std::vector<ObjList> handles;  // every handle, as it was got
  std::vector<Segment> segments;
};

ReaderTrace RunReaderWork(const ReaderWork& w, uint32_t seed) {
  ReaderTrace t;
  std::mt19937 rng(seed);
  std::vector<ObjList> lists;
  for (uint32_t o = 0; o < w.objects; ++o) {
    for (int l = 0; l < 2; ++l) {
      ObjList h = 0;
      EXPECT_EQ(ObjList_New(rng() % 3, 0, &h), 1);
      t.handles.push_back(h);
      const uint32_t n = rng() % (w.maxAppends + 1);
      for (uint32_t k = 0; k < n; ++k) {
        EXPECT_EQ(ObjList_Append(&h, P(k)), 1);
        t.handles.push_back(h);
      }
      lists.push_back(h);
    }
    if (w.freeOneIn && o % w.freeOneIn == w.freeOneIn - 1) {
      const size_t i = rng() % lists.size();
      ObjList_Free(&lists[i]);
      lists.erase(lists.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  EXPECT_TRUE(PoolIsSound(&t.segments));
  for (ObjList& h : lists) ObjList_Free(&h);
  std::vector<Segment> last;
  EXPECT_TRUE(PoolIsSound(&last));
  t.segments.insert(t.segments.end(), last.begin(), last.end());
  return t;
}

// The index answers every question about runs exactly as the walks of the
// chain do: the same sequence of lists gets the same places either way.
TEST_F(ObjListTest, ReaderOrderPlacesMatchThoseWithoutTheIndex) {
  const ReaderWork cases[] = {
      {"in order, none freed", 3000, 6, 0},
      {"in order, long lists", 800, 70, 0},
      {"older lists freed often", 3000, 6, 2},
      {"older lists freed now and then", 3000, 12, 9},
  };
  for (const ReaderWork& w : cases) {
    SCOPED_TRACE(w.name);
    ReaderTrace with, without;
    UsePool(64);
    with = RunReaderWork(w, 41);
    ObjListPool_TestRefuseIndex(1);
    UsePool(64);
    without = RunReaderWork(w, 41);
    ObjListPool_TestRefuseIndex(0);
    EXPECT_EQ(with.handles, without.handles);
    EXPECT_EQ(with.segments, without.segments);
    EXPECT_GT(with.segments.size(), 2u);
  }
}

}  // namespace
