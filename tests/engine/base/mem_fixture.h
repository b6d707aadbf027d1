// Tests that make the heap refuse start from a full reserve and always take
// the failure hook away again, so no later test inherits it; the reserve is
// left as the test found it.
#pragma once

#include <gtest/gtest.h>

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
