// Invariants across the command tables: every rule program decodes into
// well-formed records that end with a result, names labels, executors,
// classes, flags and predicates that exist, and gives a disabled item a
// default label; every construct program a rule names decodes into a
// construction; the menu-code map reaches every row once; and the labels'
// placeholders agree with the variants that complete them.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "engine/base/codes.h"
#include "engine/model/ctype.h"
#include "engine/model/obj_class.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "platform/strings.h"
#include "tests/support/fake_host.h"

namespace {

struct Result {
  int32_t label;
  int32_t variant;
  int32_t enabled;
  int32_t executor;
  uint32_t argument;
  bool lineWeight;
};

struct Record {
  uint32_t start;
  uint8_t firstOp;
  Result result;
};

// Decodes the program at offset; failures are reported through gtest.
std::vector<Record> Decode(uint32_t offset, int32_t row) {
  std::vector<Record> records;
  uint32_t at = offset;
  for (int guard = 0; guard < 64; ++guard) {
    if (at >= kRuleProgramSize) {
      ADD_FAILURE() << "row " << row << ": program runs past the table";
      return records;
    }
    const uint32_t length = CmdRule_Programs[at];
    const uint32_t end = at + length;
    EXPECT_GE(length, 3u) << "row " << row << " at " << at;
    if (length < 3 || end > kRuleProgramSize) return records;
    Record record{at, CmdRule_Programs[at + 1], {}};
    uint32_t p = at + 1;
    bool ended = false;
    while (p < end && !ended) {
      const uint8_t op = CmdRule_Programs[p++];
      const uint8_t* o = &CmdRule_Programs[p];
      switch (op) {
        case kRuleResult:
          record.result = {o[0], o[1], o[2], o[3], static_cast<uint32_t>(o[4] << 8 | o[5]), false};
          p += 6;
          ended = true;
          break;
        case kRuleLineWeight:
          record.result = {0, 0, 1, kExecLineWeight, o[0], true};
          p += 1;
          ended = true;
          break;
        case kRuleCounts:
          for (uint8_t i = 0; i < o[0]; ++i) {
            EXPECT_LT(o[1 + 2 * i], kStatClassCount) << "row " << row;
            EXPECT_LT(o[2 + 2 * i] & 0x7F, 64) << "row " << row;
          }
          p += 1u + 2u * o[0];
          break;
        case kRuleCountSum:
          EXPECT_LT(o[0], kStatClassCount);
          EXPECT_LT(o[1], kStatClassCount);
          p += 3;
          break;
        case kRuleCountTerms:
          EXPECT_GE(o[1], 2) << "row " << row;
          for (uint8_t i = 0; i < o[1] + 1; ++i) {
            EXPECT_LT(o[i == 0 ? 0 : 1 + i], kStatClassCount);
          }
          p += 2u + o[1];
          break;
        case kRuleFlagSet:
        case kRuleFlagClear:
          // Flags 13 and 25..28 are read by code, never by the rules.
          EXPECT_LT(o[0], kConditionFlagCount);
          EXPECT_TRUE(o[0] != 13 && o[0] < 25) << "row " << row << " flag " << int{o[0]};
          p += 1;
          break;
        case kRuleIntersections:
          EXPECT_LE(o[0], 2);
          p += 1;
          break;
        case kRulePredicate:
        case kRuleNotPredicate:
          EXPECT_LT(o[0], kPredicateCount);
          p += 1;
          break;
        default:
          ADD_FAILURE() << "row " << row << ": unknown operation " << int{op} << " at " << p - 1;
          return records;
      }
    }
    EXPECT_TRUE(ended) << "row " << row << ": record at " << at << " has no result";
    EXPECT_EQ(p, end) << "row " << row << ": record at " << at << " is not its length";
    records.push_back(record);
    // The last record of a program has no condition before its result.
    if (record.firstOp == kRuleResult || record.firstOp == kRuleLineWeight) return records;
    at = end;
  }
  ADD_FAILURE() << "row " << row << ": no unconditional last record";
  return records;
}

std::string Label(int32_t item) {
  char text[256];
  Win_LoadGroupStringN(kCommandLabelGroup, item, text, sizeof text);
  return text;
}

bool CompletesSelection(int32_t variant) {
  return variant == 1 || variant == 2 || variant == 3 || variant == 5 || variant == 6 ||
         variant == 7;
}

// Decodes a construct program from offset up to its last operation; 1 when
// it ends in a construction of valid types, kinds and classes.
bool ConstructProgramIsSound(uint32_t offset) {
  uint32_t at = offset;
  for (int guard = 0; guard < 16 && at < kConstructProgramSize; ++guard) {
    const uint8_t op = CmdConstruct_Programs[at];
    if (op > kConstructOpLast) {
      ++at;
      continue;
    }
    const uint8_t* o = &CmdConstruct_Programs[at + 1];
    switch (op) {
      case kConstructCreate:
        return o[0] < kCTypeCount;
      case kConstructToFront:
        if (o[0] >= kKindCount) return false;
        at += 2;
        break;
      case kConstructPerKind:
        return o[0] < kKindCount && o[1] < kCTypeCount;
      case kConstructPerClass:
        return Obj_ClassValid(o[0]) && o[1] < kCTypeCount;
      default:
        ++at;
        break;
    }
  }
  return false;
}

TEST(CommandTables, EveryRuleProgramDecodesIntoSoundRecords) {
  int32_t ruleRows = 0;
  std::set<uint32_t> constructOffsets;
  for (int32_t row = 0; row < kCommandRowCount; ++row) {
    const CommandDescriptor& d = CommandDescriptorTable[row];
    EXPECT_LT(d.group, kUiGroupCount);
    EXPECT_LT(d.evaluator, kEvaluatorCount);
    EXPECT_NE(d.evaluator, kEvalUnused) << row;
    if (d.evaluator != kEvalRules) continue;
    ++ruleRows;
    SCOPED_TRACE(row);
    const std::vector<Record> records = Decode(d.argument, row);
    ASSERT_FALSE(records.empty());
    const bool lineWeightRow = row >= kRowLineWeightFirst && row <= kRowLineWeightLast;
    for (const Record& r : records) {
      EXPECT_EQ(r.result.lineWeight, lineWeightRow);
      if (r.result.lineWeight) continue;
      EXPECT_LT(r.result.label, kCommandLabelCount);
      EXPECT_FALSE(Label(r.result.label).empty()) << r.result.label;
      EXPECT_LE(r.result.variant, kVariantArcPopup);
      EXPECT_LE(r.result.enabled, 1);
      EXPECT_LT(r.result.executor, kExecutorCount);
      EXPECT_NE(r.result.executor, kExecUnused);
      // A construct program is addressed by the whole argument (rows 103
      // and 105 carry bit 14 without moving it: their executors read only
      // the low bits).
      if (r.result.enabled && r.result.executor == kExecConstruct) {
        EXPECT_LT(r.result.argument, kConstructProgramSize);
        constructOffsets.insert(r.result.argument);
      }
    }
    // What a disabled item falls back to: the last record, disabled unless
    // the row is always enabled where a sketch exists.
    const Record& last = records.back();
    if (!lineWeightRow) {
      EXPECT_FALSE(Label(last.result.label).empty());
    }
  }
  EXPECT_EQ(ruleRows, 85);
  for (uint32_t offset : constructOffsets) {
    EXPECT_TRUE(ConstructProgramIsSound(offset)) << "construct program " << offset;
  }
  // Besides those the rules name, the code runs programs 111, 123 and 126.
  for (uint32_t offset : {kProgramFunctionPlots, kProgramArcSectors, kProgramArcSegments}) {
    EXPECT_TRUE(ConstructProgramIsSound(offset)) << offset;
  }
}

// A label with ^A is completed by a variant that gives ^A, and the other way
// round; undo labels carry ^A^B ^C.
TEST(CommandTables, LabelsAndTheirVariantsAgree) {
  for (int32_t row = 0; row < kCommandRowCount; ++row) {
    const CommandDescriptor& d = CommandDescriptorTable[row];
    if (d.evaluator != kEvalRules || (row >= kRowLineWeightFirst && row <= kRowLineWeightLast)) {
      continue;
    }
    for (const Record& r : Decode(d.argument, row)) {
      const std::string text = Label(r.result.label);
      const bool placeholder = text.find("^A") != std::string::npos;
      EXPECT_EQ(placeholder, CompletesSelection(r.result.variant))
          << "row " << row << " label " << r.result.label << " variant " << r.result.variant;
    }
  }
  for (int32_t undo : {51, 53}) EXPECT_NE(Label(undo).find("^A^B ^C"), std::string::npos);
  // Every label exists and fits a menu item.
  for (int32_t item = 0; item < kCommandLabelCount; ++item) {
    const std::string text = Label(item);
    EXPECT_FALSE(text.empty()) << item;
    EXPECT_LT(text.size(), 128u) << item;
  }
}

TEST(CommandTables, MenuCodesReachEveryRowOnce) {
  std::vector<int> reached(kCommandRowCount, 0);
  int32_t unavailable = 0;
  for (int32_t code = 0; code < kMenuCodeCount; ++code) {
    int32_t row = -1;
    if (!CmdState_CommandOfMenuSlot(code, &row)) {
      ++unavailable;
      continue;
    }
    ASSERT_GE(row, 0);
    ASSERT_LT(row, kCommandRowCount);
    ++reached[row];
  }
  EXPECT_EQ(unavailable, 3);
  for (int32_t row = 0; row < kCommandRowCount; ++row) EXPECT_EQ(reached[row], 1) << row;
  int32_t row = -1;
  for (int32_t code : {84, 85, 86, 116, 200, -1}) {
    EXPECT_EQ(CmdState_CommandOfMenuSlot(code, &row), 0) << code;
  }
}

// The update groups of the rows, as the registry chains them.
TEST(CommandTables, RowsThatFollowTheSelectionAreInItsGroups) {
  for (int32_t row = 0; row < kCommandRowCount; ++row) {
    const CommandDescriptor& d = CommandDescriptorTable[row];
    // Fixed commands never change, so they are evaluated only once.
    if (d.evaluator == kEvalFixed) {
      EXPECT_EQ(d.group, 0) << row;
    }
    if (d.group == 0) {
      EXPECT_EQ(d.evaluator, kEvalFixed) << row;
    }
    if (d.evaluator == kEvalRules) {
      EXPECT_TRUE(d.group == 1 || d.group == 7 || d.group == 8 || d.group == 14) << row;
    }
  }
}

}  // namespace
