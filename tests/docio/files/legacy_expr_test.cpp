// Old calculation expressions become the calculator's tokens; codes that
// are unknown, cut short or refer past the parents drop the calculation.
#include "docio/files/legacy_expr.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/mem.h"
#include "tests/engine/base/mem_fixture.h"

namespace {

using Codes = std::vector<uint16_t>;
using Tokens = std::vector<CalcToken>;

// The float's two halves, high first, as the old program stored them.
Codes Float(uint16_t code, float f) {
  uint32_t bits;
  // Copying the bytes gives the bit pattern itself, where a cast to an integer would convert the
  // value. For example 1.25f is 0x3FA00000, so the codes after the first are 0x3FA0 and 0.
  std::memcpy(&bits, &f, 4);
  return {code, static_cast<uint16_t>(bits >> 16), static_cast<uint16_t>(bits & 0xFFFF)};
}
// In the expected lists below a digit stands for itself, 10 is the decimal point, 11 and 12 are
// the parentheses, 13 is pi and 14 is e.
constexpr CalcToken kTimes = 0x1002, kPower = 0x1004, kNegate = 0x1005;

struct Case {
  const char* name;
  Codes codes;
  // The unit closes a distance as 0x200 plus distanceUnit and an angle as 0x100 plus angleUnit, so
  // centimetres (1) give 0x201 and degrees (1) give 0x101. Constants carry a unit code of their
  // own instead: code 0 gives 0x202 though the row's distanceUnit is 1.
  int32_t angleUnit, distanceUnit;
  // Pixels to an inch for stored distances: 72 pixels at 72 are one inch, which in centimetres is
  // written 2.54.
  double resolution;
  ErrorCode status;
  // Rows with a failing status leave this empty, since a dropped calculation must hand back no
  // tokens at all.
  Tokens tokens;
};

TEST(LegacyExpression, CodesBecomeTokens) {
  // A number with an exponent is spelt out as a product: 1.5e10 becomes ( 1 . 5 * 1 0 ^ 1 0 ),
  // thirteen characters' worth of meaning kept as one operand by its parentheses.
  const Case cases[] = {
      {"whole numbers, one digit each", {0, 1907}, 1, 1, 96, kErrNone, {0, 1, 9, 0, 7}},
      {"a plain number with an exponent in parentheses",
       Float(kLegacyExprNumber, 1.5e10f),
       1,
       1,
       96,
       kErrNone,
       {11, 1, 10, 5, kTimes, 1, 0, kPower, 1, 0, 12}},
      {"a negative exponent leaves out its leading zero",
       Float(kLegacyExprNumber, 2e-5f),
       1,
       1,
       96,
       kErrNone,
       {11, 2, kTimes, 1, 0, kPower, kNegate, 5, 12}},
      {"96 Windows pixels are an inch",
       Float(kLegacyExprDistance, 96),
       1,
       2,
       96,
       kErrNone,
       {1, 0x202}},
      {"72 pixels of the other platform in centimetres",
       Float(kLegacyExprDistance, 72),
       1,
       1,
       72,
       kErrNone,
       {2, 10, 5, 4, 0x201}},
      {"a distance with an exponent takes its unit before the power",
       Float(kLegacyExprDistance, 3e9f),
       1,
       0,
       96,
       kErrNone,
       {11, 3, 0x200, kTimes, 1, 0, kPower, 9, 12}},
      {"an angle in degrees",
       Float(kLegacyExprAngle, 0.5f),
       1,
       1,
       96,
       kErrNone,
       {2, 8, 10, 6, 4, 7, 8, 9, 0x101}},
      {"an angle in radians is kept",
       Float(kLegacyExprAngle, -0.5f),
       0,
       1,
       96,
       kErrNone,
       {kNegate, 0, 10, 5, 0x100}},
      {"operators, functions and parentheses",
       {0xFF38, 0xFFF7, 0xFF9C, 0xFFFF, 0xFF9B, 0xFFF9, 0xFFFA, 2, 0xFFFB, 0xFF2C},
       1,
       1,
       96,
       kErrNone,
       {0x2000, 11, 0x6000, 0x1000, 0x6001, 12, kPower, 2, kNegate, 0x200A}},
      {"pi and e", {0xFFF8, 0xFFFD, 0xFFE5}, 1, 1, 96, kErrNone, {13, kTimes, 14}},
      {"a constant with a distance unit",
       {kLegacyExprUnit, 0xFFF8, 0},
       1,
       1,
       96,
       kErrNone,
       {13, 0x202}},
      {"a constant with an angle unit",
       {kLegacyExprUnit, 0xFFF5, 0x82},
       1,
       1,
       96,
       kErrNone,
       {14, 0x100}},
      {"an empty expression", {}, 1, 1, 96, kErrNone, {}},
      // Damage: the calculation is dropped (or the document is damaged).
      {"a parent past the calculation's two", {0xFF9A}, 1, 1, 96, kErrDroppedObject, {}},
      {"the lowest parent reference", {kLegacyExprParentFirst}, 1, 1, 96, kErrDroppedObject, {}},
      {"a float cut short", {kLegacyExprNumber, 0x4000}, 1, 1, 96, kErrDroppedObject, {}},
      {"an infinite float", {kLegacyExprNumber, 0x7F80, 0}, 1, 1, 96, kErrDroppedObject, {}},
      {"a unit code out of range", {kLegacyExprUnit, 0xFFF8, 3}, 1, 1, 96, kErrDroppedObject, {}},
      {"an angle unit code out of range",
       {kLegacyExprUnit, 0xFFF8, 0x83},
       1,
       1,
       96,
       kErrDroppedObject,
       {}},
      {"a unit after no constant", {kLegacyExprUnit, 0xFFFF, 0}, 1, 1, 96, kErrDroppedObject, {}},
      {"an operator code not in the table", {0xFFF0}, 1, 1, 96, kErrDroppedObject, {}},
      {"a code below the operators", {0x9000}, 1, 1, 96, kErrDroppedObject, {}},
      {"a coordinate readout without a way to make it",
       {kLegacyExprCoordX, 0xFF9C},
       1,
       1,
       96,
       kErrDroppedObject,
       {}},
      {"a coordinate readout of no parent reference",
       {kLegacyExprCoordY, 5},
       1,
       1,
       96,
       kErrDroppedObject,
       {}},
      {"more than 40 codes", Codes(41, 1), 1, 1, 96, kErrDamaged, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Two parents make 0xFF9C and 0xFF9B valid references and 0xFF9A one too many. With no maker
    // given, the coordinate readout rows must fail.
    LegacyExprContext context{c.angleUnit, c.distanceUnit, c.resolution, 2, nullptr, nullptr};
    // Both results start with values a conversion must overwrite: a failure that left them alone
    // would be caught by the null check, and a count still at -1 would make no valid range.
    CalcToken* tokens = reinterpret_cast<CalcToken*>(1);
    int32_t count = -1;
    EXPECT_EQ(Legacy_ConvertExpression(c.codes.data(), static_cast<int32_t>(c.codes.size()),
                                       &context, &tokens, &count),
              c.status);
    EXPECT_EQ(Tokens(tokens, tokens + count), c.tokens);
    // Success is left out because the empty expression also succeeds, and its pointer is not
    // pinned down here.
    if (c.status != kErrNone) EXPECT_EQ(tokens, nullptr);
    Mem_Free(tokens);
  }
}

// A coordinate readout takes the parent index its maker answers; a failure
// of the maker is the conversion's.
TEST(LegacyExpression, CoordinateReadoutsAreMadeForTheirParent) {
  struct Maker {
    std::vector<std::pair<int32_t, int32_t>> asked;
    ErrorCode answer = kErrNone;
    static ErrorCode Make(void* user, int32_t index, int32_t which, int32_t* added) {
      auto* m = static_cast<Maker*>(user);
      // Recording the request first lets the size give the new index: the first call answers 2,
      // just past the two parents, and the second answers 3.
      m->asked.push_back({index, which});
      *added = 2 + static_cast<int32_t>(m->asked.size()) - 1;
      return m->answer;
    }
  };
  for (ErrorCode answer : {kErrNone, kErrDamaged}) {
    Maker maker;
    maker.answer = answer;
    LegacyExprContext context{1, 1, 96, 2, &Maker::Make, &maker};
    // X of parent 1, an operator, then Y of parent 0. The differing parents show that the index is
    // passed on, and the order of the requests follows the codes.
    const Codes codes = {kLegacyExprCoordX, 0xFF9B, 0xFFFF, kLegacyExprCoordY, 0xFF9C};
    CalcToken* tokens = nullptr;
    int32_t count = 0;
    EXPECT_EQ(Legacy_ConvertExpression(codes.data(), 5, &context, &tokens, &count), answer);
    if (answer == kErrNone) {
      // A made readout is referred to like any parent, as 0x6000 plus its index, so indices 2 and
      // 3 give 0x6002 and 0x6003.
      EXPECT_EQ(Tokens(tokens, tokens + count), (Tokens{0x6002, 0x1000, 0x6003}));
      EXPECT_EQ(maker.asked, (std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {0, 1}}));
      EXPECT_EQ(context.parentCount, 4);  // the two made count as parents
    } else {
      EXPECT_EQ(tokens, nullptr);
    }
    Mem_Free(tokens);
  }
}

// An empty fixture under its own name, because GoogleTest does not let TEST and TEST_F share one
// suite name.
class LegacyExpressionMemory : public MemFixture {};

TEST_F(LegacyExpressionMemory, RunningOutOfMemoryLeavesNothing) {
  const Codes codes = Float(kLegacyExprNumber, 1.25f);
  // Declared outside the lambdas so that the tokens of the final, successful run are still there
  // to compare and free.
  CalcToken* tokens = nullptr;
  int32_t count = 0;
  const int64_t failed =
      ForEachFailingAllocation([] {},
                               [&] {
                                 // Built anew for every attempt, since a conversion can raise the
                                 // context's parentCount.
                                 LegacyExprContext context{1, 1, 96, 0, nullptr, nullptr};
                                 return static_cast<int32_t>(Legacy_ConvertExpression(
                                     codes.data(), 3, &context, &tokens, &count));
                               },
                               [&](int32_t status) {
                                 EXPECT_EQ(status, kErrOutOfMemory);
                                 EXPECT_EQ(tokens, nullptr);
                               });
  // Without a failed allocation the checks in the callback would not have run, and the test would
  // pass having shown nothing.
  EXPECT_GT(failed, 0);
  EXPECT_EQ(Tokens(tokens, tokens + count), (Tokens{1, 10, 2, 5}));
  Mem_Free(tokens);
}

}  // namespace
