// Tests that make the heap refuse start from a full reserve and always take
// the failure hook away again, so no later test inherits it.
#pragma once

#include <gtest/gtest.h>

#include "engine/base/mem.h"

class MemFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Mem_TestFailReset();
    Mem_FreeReserve();
    Mem_Init();
  }
  void TearDown() override {
    Mem_TestFailReset();
    Mem_AllocReserve();
  }
};
