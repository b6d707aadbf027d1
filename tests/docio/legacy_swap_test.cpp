/*
 * Checks the reversal of a record's multi-byte fields by a layout table, first directly and then
 * behind the big-endian flag, which is global state shared by the Legacy_ calls.
 */
#include "docio/legacy_swap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A header of a 4-byte field, two 2-byte fields, one byte, one 8-byte field.
const uint8_t kLayout[] = {1, 4, 2, 2, 1, 1, 1, 8, 0};

std::vector<uint8_t> Record() {
  return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
}

TEST(LegacySwap, FieldsAreReversedWhereTheLayoutSays) {
  std::vector<uint8_t> r = Record();
  Legacy_SwapFields(kLayout, r.data(), static_cast<uint32_t>(r.size()));
  EXPECT_EQ(r,
            (std::vector<uint8_t>{4, 3, 2, 1, 6, 5, 8, 7, 9, 17, 16, 15, 14, 13, 12, 11, 10, 18}));
}

TEST(LegacySwap, OnlyWholeFieldsInsideTheRecordAreTouched) {
  std::vector<uint8_t> r = Record();
  // The four smaller fields take 4 + 2 + 2 + 1 = 9 bytes; the next one needs bytes 9 to 16, and a
  // length of 12 ends before that.
  Legacy_SwapFields(kLayout, r.data(), 12);  // the 8-byte field does not fit
  EXPECT_EQ(r,
            (std::vector<uint8_t>{4, 3, 2, 1, 6, 5, 8, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}));
  r = Record();
  Legacy_SwapFields(kLayout, r.data(), 0);
  EXPECT_EQ(r, Record());
}

TEST(LegacySwap, OnlyBigEndianDocumentsAreSwapped) {
  std::vector<uint8_t> r = Record();
  Legacy_SetBigEndian(0);
  Legacy_SwapIfBigEndian(kLayout, r.data(), static_cast<uint32_t>(r.size()));
  EXPECT_EQ(r, Record());
  Legacy_SetBigEndian(1);
  EXPECT_EQ(Legacy_IsBigEndian(), 1);
  Legacy_SwapIfBigEndian(kLayout, r.data(), static_cast<uint32_t>(r.size()));
  EXPECT_EQ(r[0], 4);
  // The flag outlives the test, so it goes back to 0.
  Legacy_SetBigEndian(0);
}

}  // namespace
