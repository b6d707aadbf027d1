// The rule programs of the command rows, one byte table. Each row's
// descriptor argument is the offset of its program; rows 81 to 83 share one.
// Transcribed once from the rule lists; edit records by hand (a record's
// first byte is its length, itself included).
#include "interact/commands.h"

// clang-format off
const uint8_t CmdRule_Programs[kRuleProgramSize] = {
    // 0: row 5
    16, kRuleCounts, 3, 1, 2, 4, 1, 7, 1, kRuleResult, 0, 0, 1, 0, 0x00, 0x00,
    18, kRuleCounts, 2, 4, 1, 7, kAtLeast | 1, kRuleCountSum, 1, 7, 1, kRuleResult, 1, 0, 1, 0, 0x00, 0x00,
    18, kRuleCounts, 2, 4, kAtLeast | 1, 7, 1, kRuleCountSum, 1, 4, 1, kRuleResult, 1, 0, 1, 0, 0x00, 0x05,
    8, kRuleResult, 0, 0, 0, 0, 0x00, 0x00,
    // 60: row 4
    16, kRuleCounts, 3, 1, 2, 4, 1, 7, 1, kRuleResult, 2, 0, 1, 0, 0x00, 0x19,
    18, kRuleCounts, 2, 4, 1, 7, kAtLeast | 1, kRuleCountSum, 1, 7, 1, kRuleResult, 3, 0, 1, 0, 0x00, 0x19,
    18, kRuleCounts, 2, 4, kAtLeast | 1, 7, 1, kRuleCountSum, 1, 4, 1, kRuleResult, 3, 0, 1, 0, 0x00, 0x1E,
    8, kRuleResult, 2, 0, 0, 0, 0x00, 0x00,
    // 120: row 1
    14, kRuleCounts, 2, 1, 1, 14, 1, kRuleResult, 4, 0, 1, 0, 0x00, 0x0A,
    16, kRuleCounts, 1, 14, kAtLeast | 1, kRuleCountSum, 1, 14, 0, kRuleResult, 5, 0, 1, 0, 0x00, 0x0A,
    8, kRuleResult, 4, 0, 0, 0, 0x00, 0x00,
    // 158: row 7
    10, kRuleFlagSet, 6, kRuleResult, 6, 0, 1, 0, 0x00, 0x0D,
    8, kRuleResult, 6, 0, 0, 0, 0x00, 0x00,
    // 176: row 8
    22, kRuleCounts, 2, 1, 2, 4, 1, kRuleCountTerms, 1, 3, 4, 14, 43, kRuleFlagSet, 9, kRuleResult, 7, 0, 1, 0, 0x00, 0x0F,
    22, kRuleCounts, 2, 1, kAtLeast | 2, 4, 1, kRuleCountTerms, 1, 3, 4, 14, 43, kRuleFlagSet, 9, kRuleResult, 9, 0, 1, 0, 0x00, 0x0F,
    18, kRuleCounts, 2, 4, kAtLeast | 1, 14, 1, kRuleCountSum, 1, 4, 1, kRuleResult, 8, 0, 1, 0, 0x00, 0x14,
    20, kRuleCounts, 2, 4, kAtLeast | 1, 43, 1, kRuleCountSum, 1, 4, 1, kRuleFlagSet, 9, kRuleResult, 8, 0, 1, 0, 0x00, 0x14,
    8, kRuleResult, 7, 0, 0, 0, 0x00, 0x00,
    // 266: row 6
    16, kRuleCounts, 2, 1, 3, 4, 3, kRuleNotPredicate, 3, kRuleResult, 10, 0, 1, 0, 0x00, 0x23,
    8, kRuleResult, 10, 0, 0, 0, 0x00, 0x00,
    // 290: row 3
    10, kRuleFlagSet, 6, kRuleResult, 11, 0, 1, 1, 0x00, 0x02,
    16, kRuleCounts, 1, 4, kAtLeast | 3, kRuleCountSum, 1, 4, 0, kRuleResult, 12, 0, 1, 1, 0x00, 0x02,
    8, kRuleResult, 11, 0, 0, 0, 0x00, 0x00,
    // 324: row 9
    16, kRuleCountSum, 1, 4, 0, kRuleCounts, 1, 4, kAtLeast | 7, kRuleResult, 14, 0, 1, 0, 0x00, 0x25,
    16, kRuleCountSum, 1, 4, 0, kRuleCounts, 1, 4, kAtLeast | 3, kRuleResult, 125, 7, 1, 0, 0x00, 0x25,
    14, kRuleCounts, 2, 22, 1, 1, 1, kRuleResult, 15, 0, 1, 0, 0x00, 0x29,
    16, kRuleCountSum, 1, 22, 0, kRuleCounts, 1, 22, kAtLeast | 2, kRuleResult, 16, 0, 1, 0, 0x00, 0x29,
    14, kRuleCounts, 2, 24, 1, 1, 1, kRuleResult, 17, 11, 1, 51, 0x00, 0x00,
    16, kRuleCountSum, 1, 24, 0, kRuleCounts, 1, 24, kAtLeast | 2, kRuleResult, 18, 11, 1, 51, 0x00, 0x00,
    8, kRuleResult, 13, 0, 0, 0, 0x00, 0x00,
    // 424: row 2
    16, kRuleCounts, 2, 1, 2, 7, 2, kRulePredicate, 4, kRuleResult, 19, 0, 1, 0, 0x00, 0x27,
    22, kRuleCounts, 2, 1, 2, 8, kAtLeast | 1, kRuleCountTerms, 1, 3, 7, 22, 24, kRuleIntersections, 1, kRuleResult, 19, 0, 1, 2, 0x00, 0x00,
    22, kRuleCounts, 2, 1, 2, 8, kAtLeast | 1, kRuleCountTerms, 1, 3, 7, 22, 24, kRuleIntersections, 2, kRuleResult, 20, 0, 1, 2, 0x00, 0x00,
    8, kRuleResult, 19, 0, 0, 0, 0x00, 0x00,
    // 492: row 0
    14, kRuleCounts, 2, 1, 1, 5, 1, kRuleResult, 22, 1, 1, 3, 0x00, 0x00,
    16, kRuleCounts, 1, 5, kAtLeast | 2, kRuleCountSum, 1, 5, 0, kRuleResult, 23, 1, 1, 3, 0x00, 0x00,
    8, kRuleResult, 21, 0, 0, 0, 0x00, 0x00,
    // 530: row 10
    10, kRuleFlagSet, 15, kRuleResult, 24, 0, 1, 4, 0x00, 0x00,
    8, kRuleResult, 24, 0, 0, 0, 0x00, 0x00,
    // 548: row 11
    10, kRuleFlagSet, 15, kRuleResult, 25, 0, 1, 4, 0x00, 0x01,
    8, kRuleResult, 25, 0, 0, 0, 0x00, 0x00,
    // 566: row 12
    10, kRuleFlagSet, 15, kRuleResult, 26, 0, 1, 4, 0x00, 0x02,
    8, kRuleResult, 26, 0, 0, 0, 0x00, 0x00,
    // 584: row 13
    10, kRuleFlagSet, 15, kRuleResult, 27, 0, 1, 4, 0x00, 0x03,
    8, kRuleResult, 27, 0, 0, 0, 0x00, 0x00,
    // 602: row 14
    14, kRuleCounts, 2, 1, 2, 4, 2, kRuleResult, 34, 0, 1, 5, 0x00, 0x03,
    14, kRuleCounts, 2, 1, 2, 14, 2, kRuleResult, 30, 0, 1, 5, 0x00, 0x0C,
    16, kRuleCounts, 2, 4, 3, 1, 3, kRulePredicate, 1, kRuleResult, 31, 0, 1, 5, 0x00, 0x0F,
    14, kRuleCounts, 2, 4, 3, 1, 3, kRuleResult, 33, 0, 1, 5, 0x00, 0x06,
    12, kRuleCounts, 1, 4, kAtLeast | 1, kRuleResult, 32, 0, 1, 5, 0x00, 0x00,
    12, kRuleCounts, 1, 7, kAtLeast | 1, kRuleResult, 29, 0, 1, 5, 0x00, 0x01,
    14, kRuleCounts, 1, 46, 1, kRuleFlagSet, 9, kRuleResult, 36, 0, 1, 5, 0x00, 0x0A,
    14, kRuleCounts, 1, 43, 1, kRuleFlagSet, 9, kRuleResult, 37, 0, 1, 5, 0x00, 0x13,
    14, kRuleCounts, 1, 44, 1, kRuleFlagSet, 9, kRuleResult, 38, 0, 1, 5, 0x00, 0x09,
    8, kRuleResult, 28, 0, 0, 0, 0x00, 0x00,
    // 734: row 19
    18, kRuleCounts, 3, 1, 2, 2, 2, 10, kAtLeast | 1, kRulePredicate, 0, kRuleResult, 45, 0, 1, 9, 0x00, 0x00,
    20, kRuleCounts, 4, 1, 3, 2, 3, 4, kAtLeast | 1, 5, kAtLeast | 1, kRulePredicate, 0, kRuleResult, 45, 0, 1, 9, 0x00, 0x00,
    16, kRuleCounts, 2, 1, 1, 4, 1, kRulePredicate, 16, kRuleResult, 45, 0, 1, 9, 0x00, 0x01,
    8, kRuleResult, 45, 0, 0, 0, 0x00, 0x00,
    // 796: row 20
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 47, 1, 1, 10, 0x00, 0x00,
    8, kRuleResult, 46, 0, 0, 0, 0x00, 0x00,
    // 816: row 26
    10, kRuleFlagSet, 8, kRuleResult, 124, 0, 1, 33, 0x80, 0x01,
    14, kRuleFlagSet, 7, kRuleCounts, 1, 1, 0, kRuleResult, 123, 0, 1, 33, 0x80, 0x00,
    12, kRuleFlagSet, 19, kRuleFlagClear, 18, kRuleResult, 63, 1, 1, 18, 0x40, 0x00,
    8, kRuleResult, 62, 0, 0, 0, 0x00, 0x00,
    // 860: row 27
    10, kRuleFlagClear, 23, kRuleResult, 64, 0, 0, 0, 0x00, 0x00,
    12, kRuleFlagSet, 24, kRuleFlagClear, 2, kRuleResult, 64, 0, 1, 19, 0x00, 0x00,
    12, kRuleFlagSet, 24, kRuleFlagClear, 1, kRuleResult, 64, 9, 1, 19, 0x00, 0x00,
    10, kRuleFlagSet, 24, kRuleResult, 64, 8, 1, 19, 0x00, 0x00,
    10, kRuleFlagClear, 2, kRuleResult, 65, 1, 1, 19, 0x00, 0x00,
    10, kRuleFlagClear, 1, kRuleResult, 65, 3, 1, 19, 0x00, 0x00,
    12, kRuleCounts, 1, 2, kAtLeast | 1, kRuleResult, 65, 2, 1, 19, 0x00, 0x00,
    8, kRuleResult, 64, 0, 0, 0, 0x00, 0x00,
    // 944: row 30
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 69, 1, 1, 21, 0x00, 0x00,
    8, kRuleResult, 68, 0, 0, 0, 0x00, 0x00,
    // 964: row 32
    16, kRuleCounts, 1, 14, kAtLeast | 1, kRuleCountSum, 1, 14, 0, kRuleResult, 71, 0, 1, 0, 0x00, 0x2C,
    8, kRuleResult, 71, 0, 0, 0, 0x00, 0x00,
    // 988: row 33
    14, kRuleCounts, 2, 1, 2, 4, 2, kRuleResult, 72, 0, 1, 0, 0x00, 0x5F,
    16, kRuleCounts, 3, 1, 2, 4, 1, 7, 1, kRuleResult, 72, 0, 1, 0, 0x00, 0x2F,
    8, kRuleResult, 72, 0, 0, 0, 0x00, 0x00,
    // 1026: row 34
    17, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 2, 15, 25, kRuleResult, 73, 0, 1, 0, 0x00, 0x33,
    8, kRuleResult, 73, 0, 0, 0, 0x00, 0x00,
    // 1051: row 35
    17, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 2, 22, 16, kRuleResult, 74, 0, 1, 0, 0x00, 0x36,
    8, kRuleResult, 74, 0, 0, 0, 0x00, 0x00,
    // 1076: row 36
    14, kRuleCounts, 2, 1, 3, 4, 3, kRuleResult, 75, 0, 1, 0, 0x00, 0x39,
    8, kRuleResult, 75, 0, 0, 0, 0x00, 0x00,
    // 1098: row 37
    18, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 3, 9, 25, 22, kRuleResult, 76, 0, 1, 0, 0x00, 0x3B,
    8, kRuleResult, 76, 0, 0, 0, 0x00, 0x00,
    // 1124: row 38
    16, kRuleCounts, 1, 23, kAtLeast | 1, kRuleCountSum, 1, 23, 0, kRuleResult, 77, 0, 1, 0, 0x00, 0x3E,
    18, kRuleCounts, 3, 1, 3, 22, 1, 4, 2, kRulePredicate, 2, kRuleResult, 77, 0, 1, 0, 0x00, 0x41,
    18, kRuleCounts, 3, 1, 4, 22, 1, 4, 3, kRulePredicate, 2, kRuleResult, 77, 0, 1, 0, 0x00, 0x41,
    8, kRuleResult, 77, 0, 0, 0, 0x00, 0x00,
    // 1184: row 39
    16, kRuleCounts, 1, 23, kAtLeast | 1, kRuleCountSum, 1, 23, 0, kRuleResult, 78, 0, 1, 0, 0x00, 0x45,
    18, kRuleCounts, 3, 1, 3, 22, 1, 4, 2, kRulePredicate, 2, kRuleResult, 78, 0, 1, 0, 0x00, 0x48,
    18, kRuleCounts, 3, 1, 4, 22, 1, 4, 3, kRulePredicate, 2, kRuleResult, 78, 0, 1, 0, 0x00, 0x48,
    8, kRuleResult, 78, 0, 0, 0, 0x00, 0x00,
    // 1244: row 40
    16, kRuleCounts, 1, 7, kAtLeast | 1, kRuleCountSum, 1, 7, 0, kRuleResult, 79, 0, 1, 0, 0x00, 0x4C,
    8, kRuleResult, 79, 0, 0, 0, 0x00, 0x00,
    // 1268: row 41
    18, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 3, 22, 16, 23, kRuleResult, 80, 0, 1, 0, 0x00, 0x4F,
    8, kRuleResult, 80, 0, 0, 0, 0x00, 0x00,
    // 1294: row 42
    14, kRuleCounts, 2, 1, 2, 14, 2, kRuleResult, 81, 0, 1, 0, 0x00, 0x52,
    16, kRuleCounts, 2, 1, 3, 4, 3, kRulePredicate, 1, kRuleResult, 81, 0, 1, 0, 0x00, 0x52,
    8, kRuleResult, 81, 0, 0, 0, 0x00, 0x00,
    // 1332: row 43
    8, kRuleResult, 82, 0, 1, 39, 0x80, 0x00,
    // 1340: row 44
    18, kRuleCounts, 1, 4, kAtLeast | 1, kRuleCountSum, 1, 4, 0, kRulePredicate, 5, kRuleResult, 83, 0, 1, 0, 0x00, 0x61,
    16, kRuleCounts, 1, 4, kAtLeast | 1, kRuleCountSum, 1, 4, 0, kRuleResult, 83, 0, 1, 0, 0x00, 0x6B,
    8, kRuleResult, 83, 0, 0, 0, 0x00, 0x00,
    // 1382: row 45
    17, kRuleCounts, 1, 1, 1, kRuleCountTerms, 1, 2, 12, 22, kRuleResult, 84, 0, 1, 40, 0x00, 0x00,
    17, kRuleCounts, 1, 1, kAtLeast | 2, kRuleCountTerms, 1, 2, 12, 22, kRuleResult, 85, 0, 1, 40, 0x00, 0x00,
    8, kRuleResult, 84, 0, 0, 0, 0x00, 0x00,
    // 1424: row 47
    10, kRuleFlagSet, 10, kRuleResult, 93, 0, 1, 24, 0x00, 0x00,
    8, kRuleResult, 93, 0, 0, 0, 0x00, 0x00,
    // 1442: row 48
    10, kRuleFlagSet, 11, kRuleResult, 94, 0, 1, 24, 0x00, 0x01,
    8, kRuleResult, 94, 0, 0, 0, 0x00, 0x00,
    // 1460: row 49
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 95, 0, 1, 25, 0x00, 0x00,
    8, kRuleResult, 95, 0, 0, 0, 0x00, 0x00,
    // 1480: row 50
    10, kRuleFlagSet, 19, kRuleResult, 96, 0, 1, 25, 0x00, 0x02,
    8, kRuleResult, 96, 0, 0, 0, 0x00, 0x00,
    // 1498: row 88
    16, kRuleCounts, 1, 20, kAtLeast | 1, kRuleCountSum, 1, 20, 0, kRuleResult, 153, 0, 1, 25, 0x00, 0x07,
    8, kRuleResult, 153, 0, 0, 0, 0x00, 0x00,
    // 1522: row 51
    18, kRuleCountSum, 1, 4, 0, kRuleCounts, 1, 4, kAtLeast | 2, kRulePredicate, 7, kRuleResult, 97, 0, 1, 25, 0x00, 0x03,
    8, kRuleResult, 97, 0, 0, 0, 0x00, 0x00,
    // 1548: row 53
    16, kRuleCountSum, 1, 4, 0, kRuleCounts, 1, 4, 1, kRuleResult, 147, 0, 1, 25, 0x00, 0x04,
    8, kRuleResult, 147, 0, 0, 0, 0x00, 0x00,
    // 1572: row 54
    14, kRuleCounts, 2, 4, 1, 1, 1, kRuleResult, 113, 0, 1, 26, 0x00, 0x01,
    14, kRuleCounts, 2, 1, 1, 22, 1, kRuleResult, 114, 0, 1, 26, 0x00, 0x08,
    19, kRuleCounts, 1, 1, 1, kRuleCountTerms, 1, 2, 14, 43, kRuleFlagSet, 9, kRuleResult, 115, 0, 1, 26, 0x00, 0x02,
    22, kRuleCounts, 2, 1, 2, 4, 1, kRuleCountTerms, 1, 3, 14, 43, 4, kRuleFlagSet, 9, kRuleResult, 115, 0, 1, 26, 0x00, 0x03,
    19, kRuleCounts, 1, 1, 2, kRuleCountTerms, 1, 2, 14, 43, kRuleFlagSet, 9, kRuleResult, 116, 0, 1, 26, 0x00, 0x06,
    22, kRuleCounts, 2, 1, 3, 4, 1, kRuleCountTerms, 1, 3, 14, 43, 4, kRuleFlagSet, 9, kRuleResult, 116, 0, 1, 26, 0x00, 0x07,
    10, kRuleNotPredicate, 11, kRuleResult, 98, 0, 1, 26, 0x00, 0x00,
    8, kRuleResult, 98, 0, 0, 26, 0x00, 0x00,
    // 1700: row 55
    21, kRuleCounts, 1, 1, 1, kRuleCountTerms, 1, 4, 33, 4, 34, 22, kRulePredicate, 12, kRuleResult, 99, 0, 1, 5, 0x00, 0x14,
    8, kRuleResult, 99, 0, 0, 0, 0x00, 0x00,
    // 1729: row 58
    18, kRuleCounts, 2, 28, 2, 1, 2, kRulePredicate, 5, kRuleFlagSet, 9, kRuleResult, 107, 0, 1, 0, 0x00, 0x65,
    16, kRuleCounts, 2, 28, 2, 1, 2, kRuleFlagSet, 9, kRuleResult, 108, 0, 1, 0, 0x00, 0x68,
    14, kRuleCounts, 2, 65, 1, 1, 1, kRuleResult, 197, 0, 1, 63, 0x40, 0x00,
    8, kRuleResult, 105, 0, 1, 29, 0x80, 0x00,
    // 1785: row 59
    14, kRuleCounts, 2, 54, 1, 1, 1, kRuleResult, 158, 0, 1, 49, 0x40, 0x00,
    16, kRuleCounts, 1, 54, kAtLeast | 2, kRuleCountSum, 1, 54, 0, kRuleResult, 159, 0, 1, 49, 0x40, 0x00,
    12, kRuleCounts, 1, 54, 0, kRuleResult, 109, 0, 1, 39, 0x80, 0x05,
    8, kRuleResult, 109, 0, 0, 39, 0x80, 0x05,
    // 1835: row 63
    10, kRuleFlagSet, 6, kRuleResult, 117, 0, 1, 1, 0x00, 0x43,
    16, kRuleCounts, 1, 4, kAtLeast | 3, kRuleCountSum, 1, 4, 0, kRuleResult, 118, 0, 1, 1, 0x00, 0x43,
    8, kRuleResult, 117, 0, 0, 0, 0x00, 0x00,
    // 1869: row 64
    10, kRuleFlagSet, 6, kRuleResult, 119, 0, 1, 1, 0x00, 0x44,
    16, kRuleCounts, 1, 4, kAtLeast | 3, kRuleCountSum, 1, 4, 0, kRuleResult, 120, 0, 1, 1, 0x00, 0x44,
    8, kRuleResult, 119, 0, 0, 0, 0x00, 0x00,
    // 1903: row 67
    16, kRuleFlagSet, 4, kRuleFlagSet, 3, kRuleCounts, 1, 2, kAtLeast | 2, kRuleResult, 130, 0, 1, 34, 0x00, 0x00,
    12, kRuleFlagSet, 4, kRuleFlagSet, 3, kRuleResult, 131, 0, 1, 34, 0x00, 0x00,
    14, kRuleFlagSet, 4, kRuleCounts, 1, 2, kAtLeast | 2, kRuleResult, 128, 0, 1, 34, 0x00, 0x01,
    10, kRuleFlagSet, 4, kRuleResult, 129, 0, 1, 34, 0x00, 0x01,
    8, kRuleResult, 128, 0, 0, 0, 0x00, 0x00,
    // 1963: row 68
    12, kRuleCounts, 1, 4, kAtLeast | 1, kRuleResult, 32, 0, 1, 5, 0x00, 0x00,
    8, kRuleResult, 32, 0, 0, 0, 0x00, 0x00,
    // 1983: row 69
    12, kRuleCounts, 1, 7, kAtLeast | 1, kRuleResult, 29, 0, 1, 5, 0x00, 0x01,
    8, kRuleResult, 29, 0, 0, 0, 0x00, 0x00,
    // 2003: row 70
    12, kRuleCounts, 1, 4, kAtLeast | 3, kRuleResult, 33, 0, 1, 5, 0x00, 0x06,
    14, kRuleCounts, 1, 44, kAtLeast | 1, kRuleFlagSet, 9, kRuleResult, 38, 0, 1, 5, 0x00, 0x09,
    8, kRuleResult, 33, 0, 0, 0, 0x00, 0x00,
    // 2037: row 71
    12, kRuleCounts, 1, 14, kAtLeast | 2, kRuleResult, 30, 0, 1, 5, 0x00, 0x0C,
    16, kRuleCounts, 2, 4, 3, 1, 3, kRulePredicate, 1, kRuleResult, 31, 0, 1, 5, 0x00, 0x0F,
    14, kRuleCounts, 1, 46, kAtLeast | 1, kRuleFlagSet, 9, kRuleResult, 36, 0, 1, 5, 0x00, 0x0A,
    8, kRuleResult, 35, 0, 0, 0, 0x00, 0x00,
    // 2087: row 72
    14, kRuleCounts, 1, 43, kAtLeast | 1, kRuleFlagSet, 9, kRuleResult, 37, 0, 1, 5, 0x00, 0x13,
    8, kRuleResult, 37, 0, 0, 0, 0x00, 0x00,
    // 2109: row 73
    12, kRuleCounts, 1, 4, kAtLeast | 2, kRuleResult, 34, 0, 1, 5, 0x00, 0x03,
    8, kRuleResult, 34, 0, 0, 0, 0x00, 0x00,
    // 2129: row 77
    16, kRuleCounts, 1, 4, kAtLeast | 1, kRuleCountSum, 1, 4, 0, kRuleResult, 132, 0, 1, 0, 0x00, 0x54,
    8, kRuleResult, 132, 0, 0, 0, 0x00, 0x00,
    // 2153: row 78
    16, kRuleCounts, 1, 4, kAtLeast | 1, kRuleCountSum, 1, 4, 0, kRuleResult, 133, 0, 1, 0, 0x00, 0x59,
    8, kRuleResult, 133, 0, 0, 0, 0x00, 0x00,
    // 2177: row 75
    12, kRuleCounts, 1, 1, 1, kRuleResult, 134, 0, 1, 36, 0x00, 0x00,
    8, kRuleResult, 134, 0, 0, 0, 0x00, 0x00,
    // 2197: row 84
    12, kRuleFlagSet, 0, kRuleFlagSet, 14, kRuleResult, 142, 10, 1, 42, 0x00, 0x01,
    10, kRuleFlagSet, 14, kRuleResult, 142, 10, 1, 42, 0x00, 0x00,
    10, kRulePredicate, 9, kRuleResult, 142, 10, 1, 42, 0x00, 0x00,
    8, kRuleResult, 142, 0, 0, 0, 0x00, 0x00,
    // 2237: row 79
    14, kRuleCounts, 2, 1, 2, 4, 2, kRuleResult, 72, 0, 1, 0, 0x00, 0x5F,
    16, kRuleCounts, 3, 1, 2, 4, 1, 7, 1, kRuleResult, 72, 0, 1, 0, 0x00, 0x2F,
    16, kRuleCounts, 1, 14, kAtLeast | 1, kRuleCountSum, 1, 14, 0, kRuleResult, 71, 0, 1, 0, 0x00, 0x2C,
    18, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 3, 22, 16, 23, kRuleResult, 80, 0, 1, 0, 0x00, 0x4F,
    18, kRuleCounts, 3, 1, 3, 22, 1, 4, 2, kRulePredicate, 2, kRuleResult, 78, 0, 1, 0, 0x00, 0x48,
    18, kRuleCounts, 3, 1, 4, 22, 1, 4, 3, kRulePredicate, 2, kRuleResult, 78, 0, 1, 0, 0x00, 0x48,
    8, kRuleResult, 137, 0, 0, 0, 0x00, 0x00,
    // 2345: row 80
    16, kRuleCounts, 1, 15, kAtLeast | 1, kRuleCountSum, 1, 15, 0, kRuleResult, 73, 0, 1, 0, 0x00, 0x33,
    17, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 2, 22, 16, kRuleResult, 74, 0, 1, 0, 0x00, 0x36,
    8, kRuleResult, 73, 0, 0, 0, 0x00, 0x00,
    // 2386: row 86
    14, kRuleCounts, 2, 1, 3, 4, 3, kRuleResult, 75, 0, 1, 0, 0x00, 0x39,
    18, kRuleCounts, 3, 1, 3, 22, 1, 4, 2, kRulePredicate, 2, kRuleResult, 77, 0, 1, 0, 0x00, 0x41,
    18, kRuleCounts, 3, 1, 4, 22, 1, 4, 3, kRulePredicate, 2, kRuleResult, 77, 0, 1, 0, 0x00, 0x41,
    8, kRuleResult, 75, 0, 0, 0, 0x00, 0x00,
    // 2444: rows 81, 82, 83
    5, kRuleFlagSet, 0, kRuleLineWeight, 1,
    3, kRuleLineWeight, 0,
    // 2452: row 89
    16, kRuleCounts, 2, 28, 1, 17, 1, kRuleFlagSet, 16, kRuleResult, 156, 0, 1, 46, 0x00, 0x00,
    16, kRuleCounts, 2, 28, 3, 17, 3, kRuleFlagSet, 16, kRuleResult, 156, 0, 1, 46, 0x00, 0x01,
    8, kRuleResult, 156, 0, 0, 0, 0x00, 0x00,
    // 2492: row 90
    14, kRuleFlagSet, 0, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 157, 0, 1, 47, 0x00, 0x01,
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 157, 0, 1, 47, 0x00, 0x00,
    10, kRulePredicate, 9, kRuleResult, 157, 0, 1, 47, 0x00, 0x01,
    8, kRuleResult, 157, 0, 0, 0, 0x00, 0x00,
    // 2536: row 92
    8, kRuleResult, 160, 0, 1, 39, 0x80, 0x01,
    // 2544: row 28
    12, kRuleFlagClear, 8, kRuleFlagSet, 17, kRuleResult, 66, 0, 1, 20, 0x40, 0x03,
    16, kRuleFlagClear, 8, kRuleFlagSet, 7, kRuleCounts, 1, 1, 0, kRuleResult, 161, 0, 1, 20, 0x80, 0x02,
    8, kRuleResult, 66, 0, 0, 0, 0x00, 0x00,
    // 2580: row 29
    12, kRuleFlagClear, 8, kRuleFlagSet, 17, kRuleResult, 67, 0, 1, 20, 0x40, 0x01,
    16, kRuleFlagClear, 8, kRuleFlagSet, 7, kRuleCounts, 1, 1, 0, kRuleResult, 162, 0, 1, 20, 0x80, 0x00,
    8, kRuleResult, 67, 0, 0, 0, 0x00, 0x00,
    // 2616: row 66
    12, kRuleFlagSet, 0, kRuleFlagSet, 20, kRuleResult, 150, 0, 1, 44, 0x00, 0x00,
    12, kRuleFlagClear, 8, kRuleFlagSet, 17, kRuleResult, 122, 0, 1, 32, 0x40, 0x02,
    16, kRuleFlagClear, 8, kRuleFlagSet, 7, kRuleCounts, 1, 1, 0, kRuleResult, 163, 0, 1, 32, 0x80, 0x00,
    8, kRuleResult, 122, 0, 0, 0, 0x00, 0x00,
    // 2664: row 91
    12, kRuleFlagSet, 21, kRulePredicate, 8, kRuleResult, 155, 0, 1, 48, 0x00, 0x00,
    8, kRuleResult, 154, 0, 1, 48, 0x00, 0x01,
    // 2684: row 100
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 179, 1, 1, 21, 0x00, 0x00,
    10, kRulePredicate, 10, kRuleResult, 180, 0, 1, 21, 0x00, 0x00,
    8, kRuleResult, 180, 0, 0, 0, 0x00, 0x00,
    // 2714: row 97
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 168, 0, 1, 52, 0x00, 0x00,
    10, kRulePredicate, 10, kRuleResult, 168, 0, 1, 52, 0x00, 0x00,
    8, kRuleResult, 168, 0, 0, 0, 0x00, 0x00,
    // 2744: row 98
    12, kRuleCounts, 1, 1, kAtLeast | 1, kRuleResult, 169, 0, 1, 53, 0x00, 0x00,
    10, kRulePredicate, 10, kRuleResult, 169, 0, 1, 53, 0x00, 0x00,
    8, kRuleResult, 169, 0, 0, 0, 0x00, 0x00,
    // 2774: row 103
    14, kRuleCounts, 2, 54, 1, 1, 1, kRuleResult, 173, 0, 1, 50, 0x40, 0x00,
    16, kRuleCounts, 1, 54, kAtLeast | 2, kRuleCountSum, 1, 54, 0, kRuleResult, 174, 0, 1, 50, 0x40, 0x00,
    8, kRuleResult, 173, 0, 0, 0, 0x00, 0x00,
    // 2812: row 101
    18, kRuleCounts, 3, 22, 1, 4, 2, 1, 3, kRulePredicate, 2, kRuleResult, 171, 0, 1, 0, 0x00, 0x73,
    16, kRuleCounts, 2, 4, 3, 1, 3, kRulePredicate, 2, kRuleResult, 171, 0, 1, 0, 0x00, 0x77,
    8, kRuleResult, 171, 0, 0, 0, 0x00, 0x00,
    // 2854: row 102
    16, kRuleCounts, 2, 4, 3, 1, 3, kRuleNotPredicate, 1, kRuleResult, 172, 0, 1, 0, 0x00, 0x79,
    8, kRuleResult, 172, 0, 0, 0, 0x00, 0x00,
    // 2878: row 105
    14, kRuleCounts, 1, 62, 1, kRuleFlagSet, 12, kRuleResult, 145, 0, 1, 39, 0x40, 0x0A,
    14, kRuleCounts, 1, 64, 1, kRuleFlagSet, 12, kRuleResult, 145, 0, 1, 39, 0x40, 0x0A,
    14, kRuleCounts, 1, 63, 1, kRuleFlagSet, 12, kRuleResult, 145, 0, 1, 39, 0x40, 0x0A,
    16, kRuleCounts, 2, 28, 1, 1, 1, kRuleFlagSet, 12, kRuleResult, 143, 0, 1, 39, 0x40, 0x02,
    16, kRuleCounts, 3, 54, 1, 1, 1, 57, 0, kRuleResult, 144, 0, 1, 39, 0x40, 0x03,
    16, kRuleCounts, 2, 53, 1, 1, 1, kRulePredicate, 6, kRuleResult, 106, 0, 1, 29, 0x40, 0x01,
    8, kRuleResult, 185, 0, 0, 0, 0x00, 0x00,
    // 2976: row 106
    14, kRuleCounts, 2, 1, 2, 4, 2, kRuleResult, 191, 0, 1, 0, 0x00, 0x81,
    8, kRuleResult, 191, 0, 0, 0, 0x00, 0x00,
    // 2998: row 107
    16, kRuleCounts, 1, 7, kAtLeast | 1, kRuleCountSum, 1, 7, 0, kRuleResult, 192, 0, 1, 0, 0x00, 0x84,
    8, kRuleResult, 192, 0, 0, 0, 0x00, 0x00,
    // 3022: row 104
    18, kRuleFlagSet, 0, kRuleCounts, 2, 28, kAtLeast | 1, 1, kAtLeast | 2, kRulePredicate, 14, kRuleResult, 176, 0, 1, 60, 0x01, 0x00,
    10, kRuleFlagSet, 22, kRuleResult, 175, 0, 1, 60, 0x00, 0x00,
    16, kRuleCounts, 2, 52, 1, 1, 1, kRulePredicate, 13, kRuleResult, 177, 0, 1, 0, 0x00, 0x88,
    18, kRuleCounts, 1, 52, kAtLeast | 1, kRuleCountSum, 1, 52, 0, kRulePredicate, 13, kRuleResult, 178, 0, 1, 0, 0x00, 0x88,
    10, kRuleFlagSet, 0, kRuleResult, 176, 0, 0, 0, 0x00, 0x00,
    8, kRuleResult, 175, 0, 0, 0, 0x00, 0x00,
    // 3102: row 110
    18, kRuleCounts, 1, 1, kAtLeast | 1, kRuleCountTerms, 1, 3, 28, 21, 56, kRuleResult, 194, 0, 1, 0, 0x00, 0x8B,
    8, kRuleResult, 194, 0, 0, 0, 0x00, 0x00,
    // 3128: row 111
    14, kRuleCounts, 2, 66, 1, 1, 1, kRuleResult, 195, 0, 1, 61, 0x00, 0x00,
    8, kRuleResult, 195, 0, 0, 0, 0x00, 0x00,
    // 3150: row 112
    16, kRuleCounts, 2, 66, 1, 1, 1, kRulePredicate, 15, kRuleResult, 196, 0, 1, 62, 0x00, 0x00,
    8, kRuleResult, 196, 0, 0, 0, 0x00, 0x00,
    // 3174: row 109
    14, kRuleCounts, 1, 1, kAtLeast | 1, kRuleFlagSet, 5, kRuleResult, 198, 1, 1, 64, 0x00, 0x00,
    8, kRuleResult, 199, 0, 0, 0, 0x00, 0x00,
};
// clang-format on
