// Tests that make the heap refuse start from a full reserve and always take
// the failure hook away again, so no later test inherits it; the reserve is
// left as the test found it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/mem.h"

class MemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Mem_TestFailReset();
    reserveWasHeld_ = Mem_HasReserveA() || Mem_HasReserveB();
    Mem_FreeReserve();
    Mem_Init();
  }
  void TearDown() override {
    Mem_TestFailReset();
    if (reserveWasHeld_) {
      Mem_AllocReserve();
    } else {
      Mem_FreeReserve();
    }
  }

 private:
  bool reserveWasHeld_ = false;
};

// Runs `operation` with allocation request k and every later one failing,
// for k = 1, 2, ... until a run in which it succeeds (answers 0), and answers
// how many runs failed. Before each run `prepare` runs with allocation
// working; after each failed run `failed(result)` checks what the failure
// left. With freeReserve the memory reserve is freed while the operation runs
// (so it cannot rescue a request) and taken back after. Each run is traced
// with its k; a run that still fails after `limit` requests is a failure.
template <class Prepare, class Operation, class Failed>
int64_t ForEachFailingAllocation(Prepare&& prepare, Operation&& operation, Failed&& failed,
                                 bool freeReserve = true, int64_t limit = 10000) {
  for (int64_t k = 1;; ++k) {
    SCOPED_TRACE(testing::Message() << "allocation request " << k << " and later fail");
    Mem_TestFailReset();
    prepare();
    if (freeReserve) Mem_FreeReserve();
    Mem_TestFailCalls(k, -1);
    const int32_t result = operation();
    Mem_TestFailReset();
    if (freeReserve) Mem_AllocReserve();
    if (result == 0) return k - 1;
    failed(result);
    if (testing::Test::HasFatalFailure()) return k;
    if (k >= limit) {
      ADD_FAILURE() << "still failing after " << limit << " requests";
      return k;
    }
  }
}
