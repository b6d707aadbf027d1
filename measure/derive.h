// Symbolic rewriting of postfix programs: the engine behind exact
// derivatives. A program D(f(x)) is rewritten with a fixed set of rules
// until no rule applies: calls of functions are inlined, the derivative
// word is pushed inwards by the differentiation rules, and the result is
// simplified (constants folded, fractions reduced, like terms and factors
// collected, small integer powers of sums expanded, terms and factors put
// in one canonical order).
//
// Rules:
// - The rules are data: lists of codes in derive_rules.cpp, one rule a
//   line, read by the matcher (derive_match.cpp). A rule is a phase mask,
//   a pattern, kDeriveTo, a replacement and kDeriveEnd; a list ends with a
//   mask followed directly by kDeriveEnd. The word at a position chooses
//   the list: "+", "*", "^", the derivative, "/", "-" and unary minus have
//   lists of their own, every other word the default list.
// - The program is that of a function: constant 0 is its variable x and is
//   never read as a number. Its value and call words name entries of the
//   working parent list, which inlined functions' parents are appended to.
// - A pattern is read from the word below the position downwards (from the
//   position itself in the default list): its first code matches the top
//   operand, its next codes the lower one. The matched words, from above
//   where the pattern stopped up to the position, are replaced.
// - A run is bounded: at most 20001 passes over the program, 301 rewrites
//   at one position in one visit and 4095 constants. A fold whose result is
//   not a finite number (or, for powers, undefined by the evaluator's rule)
//   is refused and the rule does not apply.
// - One run at a time on the one thread; the progress record lets the user
//   cancel it.
#pragma once

#include <cstdint>

#include "engine/base/objlist.h"
#include "engine/model/calc_format.h"

struct ProgressState;

// Results of a run besides 0 and kErrOutOfMemory (100).
enum : int32_t {
  kErrDeriveTooComplex = 132,  // too many passes or rewrites, or the constant table full
  kErrDeriveInterrupted = 134,
};

// The limits of a run.
constexpr int32_t kDeriveMaxPasses = 20001;
constexpr int32_t kDeriveMaxRewritesAtPosition = 301;
constexpr int32_t kDeriveMaxConstants = 4095;

// What a run did, for benchmarks and tests.
struct DeriveStats {
  int64_t rewrites;  // rules applied
  int32_t passes;
};

// Rewrites the program (words and constants from Mem_Alloc, owned by the
// caller; the derivative word allowed) until no rule applies. 0 with the
// program rewritten and its unused constants removed (constant 0 stays);
// otherwise kErrDeriveTooComplex, kErrDeriveInterrupted or kErrOutOfMemory
// with the program freed and cleared. The parent list may have grown in
// either case. `progress` may be null (the run cannot be cancelled then).
int32_t Derive_Run(CalcProgram* program, ObjList* parents, ProgressState* progress,
                   DeriveStats* stats = nullptr);

// ------------------------------------------------------------ rule codes

// Codes from 0x8000 on in patterns and replacements; below it, literal
// words. Some codes serve in both (=S0, N0*, the small constants).
enum : CalcToken {
  // patterns
  kDeriveS0 = 0x8000,  // S0-S2: any subexpression, captured
  kDeriveS1 = 0x8001,
  kDeriveS2 = 0x8002,
  kDeriveEqS0 = 0x8003,  // =S0-=S2: word for word the captured one (a copy of it)
  kDeriveEqS1 = 0x8004,
  kDeriveEqS2 = 0x8005,
  kDeriveN0 = 0x8009,  // N0-N2: a constant, its value captured
  kDeriveN1 = 0x800A,
  kDeriveN2 = 0x800B,
  kDeriveN0s = 0x800C,  // N0*-N2*: a constant that is not pi or e (the slot as a constant)
  kDeriveN1s = 0x800D,
  kDeriveN2s = 0x800E,
  kDeriveAny = 0x8014,  // any subexpression, not captured
  kDeriveC0 = 0x8016,   // the constants 0, 1, 2, 10 and e
  kDeriveC1 = 0x8017,
  kDeriveC2 = 0x8018,
  kDeriveC10 = 0x8019,
  kDeriveCe = 0x801A,
  kDeriveNegN0 = 0x801E,     // a negative constant into slot 0
  kDeriveSmallInt = 0x8020,  // test: slot 0 an integer n, 1 < n < 15
  kDeriveIntConst = 0x8021,  // test: an integral constant of magnitude at most 9999999
  kDeriveOddInt = 0x8022,    // test: the same, odd
  kDeriveNotPlus = 0x8023,
  kDeriveNotZero = 0x8024,  // test: not the constant 0, and no rule of its own list applies
  kDeriveNotTimes = 0x8025,
  kDeriveValue = 0x8026,    // test: a value word
  kDeriveOptPlus = 0x8027,  // "+" (or "*") consumed and remembered when it is there
  kDeriveOptTimes = 0x8028,
  kDeriveCall = 0x8029,          // a call: its argument into slot 0, the called function remembered
  kDeriveSumOrder = 0x802B,      // test: the terms of POLY0 and POLY1 out of order
  kDeriveProductOrder = 0x802C,  // test: the factors of TERM0 and TERM1 out of order
  kDeriveCommonBase = 0x802D,    // test: a numerator term and the denominator share a base
  kDeriveGcd = 0x802F,           // test: slots 0 and 1 have a common divisor; divided by it
  kDeriveRecip = 0x8030,         // test: slot 0 is 1/n for an integer n; becomes n
  kDeriveTerm0 = 0x8031,         // a product factor into slot 0 (TERM1: slot 1)
  kDeriveTerm1 = 0x8032,
  kDerivePoly0 = 0x8033,  // a sum term into slot 0 (POLY1: slot 1)
  kDerivePoly1 = 0x8034,
  kDeriveDist = 0x8038,   // a distance constant
  kDeriveAngle = 0x8039,  // an angle constant
  // replacements
  kDeriveSumN0N1 = 0x800F,   // the constant N0 + N1
  kDeriveProdN0N1 = 0x8010,  // N0 * N1
  kDeriveDiffN1N0 = 0x8011,  // N1 - N0
  kDerivePowN1N0 = 0x8013,   // N1 ^ N0
  kDeriveCm1 = 0x8015,       // the constant -1 (and 0x8016 on: 0, 1, 2, 10, e)
  kDeriveIncN0 = 0x801C,     // N0 + 1
  kDeriveNegateN0 = 0x801D,  // -N0
  kDeriveOpt = 0x8035,       // the operator OPT+ or OPT* remembered, if any
  kDeriveInline = 0x802A,    // the called function's program, its argument substituted
  kDeriveBinom = 0x8036,     // the binomial expansion of (S1 + S0)^N0
  kDeriveCancel = 0x8037,    // the quotient split at its common base
  // framing
  kDeriveEnd = 0x803A,
  kDeriveTo = 0x803B,
};

// Phase masks: the phase word is kDerivePhaseAlways, with kDerivePhaseBefore
// while a node is visited before its operands and kDerivePhaseAfter after
// them (a leaf has neither). A rule is tried when its mask holds every bit
// of the phase word.
enum : CalcToken {
  kDerivePhaseAlways = 1,
  kDerivePhaseBefore = 4,
  kDerivePhaseAfter = 8,
  kDeriveMaskAll = kDerivePhaseAlways | kDerivePhaseBefore | kDerivePhaseAfter,  // A
  kDeriveMaskAfterOrLeaf = kDerivePhaseAlways | kDerivePhaseAfter,               // P
  kDeriveMaskLeaf = kDerivePhaseAlways,                                          // L
};

// The rule lists: by key word, and the default list.
struct DeriveRuleList {
  CalcToken key;
  const CalcToken* codes;
};
constexpr int32_t kDeriveKeyedListCount = 7;
extern const DeriveRuleList kDeriveKeyedLists[kDeriveKeyedListCount];
extern const CalcToken* const kDeriveDefaultList;
