// The interpreter of the rewriting rules: the matcher of patterns, the
// writer of replacements, the visit of a program and the driver with its
// limits.
#include <cmath>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/derive.h"
#include "measure/derive_internal.h"
#include "platform/progress.h"

namespace {

// Status of a run.
enum : int32_t {
  // Order carries meaning: Fail keeps the highest status, and the visit goes on only while the
  // status is at most kStatusChanged, so a new failure must be numbered above 1.
  kStatusUnchanged = 0,
  kStatusChanged = 1,
  kStatusTooComplex = 2,
  kStatusConstantsFull = 5,
  kStatusCancelled = 6,
  kStatusNoMemory = 7,
};

constexpr CalcToken kPlus = Calc_OperatorToken(kCalcOpPlus);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
constexpr CalcToken kOver = Calc_OperatorToken(kCalcOpDivide);
constexpr CalcToken kPower = Calc_OperatorToken(kCalcOpPower);

// Integers the GCD, RECIP and INTCONST tests accept.
constexpr double kMaxInteger = 9999999;
// SMALLINT: the exponents BINOM expands.
constexpr double kSmallIntAbove = 1;
// Both bounds are exclusive, so BINOM sees exponents 2 to 14 and its result has at most 15 terms.
constexpr double kSmallIntBelow = 15;

constexpr int32_t kSlotCount = 3;

// What a pattern captured.
struct Match {
  // Slots and numbers are separate arrays under the same index: a subexpression code fills
  // slot[i], a constant code number[i]. The arithmetic tests and folds read only the numbers, the
  // copying codes only the slots.
  DerivePiece slot[kSlotCount];
  double number[kSlotCount];
  // Stays 0 when the optional operator was not there, and the replacement then writes no operator
  // either.
  CalcToken opt;  // the operator OPT+ or OPT* consumed, or 0
  SketchObject* called;
  int32_t low;     // the first word of the position's subexpression
  int32_t cursor;  // the next word to match
};

// The state one run shares between matching, writing and visiting. The program is edited in place;
// a replacement is first built in `out`, whose block is reused from one rewrite to the next and
// freed by Derive_Run.
struct Run {
  CalcProgram* program;
  int32_t wordCapacity;
  int32_t constantCapacity;
  ObjList* parents;
  ProgressState* progress;
  // Read by FindRule, including the nested search of NOTZERO, so that search uses the same phase
  // as the rule that asked for it.
  CalcToken phase;
  int32_t status;
  int32_t pass;
  DeriveStats stats;
  // The replacement being written.
  CalcToken* out;
  int32_t outCount;
  int32_t outCapacity;
};

void Fail(Run& r, int32_t status) {
  // A status never goes down. Rewrite reports kStatusTooComplex after any failed write, and a
  // kStatusNoMemory set deeper down survives that.
  if (r.status < status) r.status = status;
}

bool IsRuleCode(CalcToken code) {
  return code >= 0x8000;
}

bool IsFunctionObject(const SketchObject* object) {
  // Objects of other kinds, and calculations without a compiled program, cannot be inlined, so a
  // call of one does not match the CALL code and stays in the program.
  if (!object || object->kind != kKindCalculation) return false;
  const CalcObject* calc = Obj_KindRecord<CalcObject>(object);
  return calc->expressionType >= 0 && calc->expressionType < kCalcExprCalculation &&
         calc->program.wordCount > 0 && calc->program.words;
}

bool IsInteger(double v) {
  // The finite test comes first because infinity equals its own floor and would pass as an
  // integer.
  return std::isfinite(v) && v == std::floor(v);
}

bool IsPiOrE(double v) {
  // The comparison is exact, so it recognises the constants as spelled in derive_internal.h and
  // not a pi that differs in a later digit.
  return v == kDerivePi || v == kDeriveE;
}

// The evaluator's power: b^p for b >= 0 or an integer p, an odd root
// otherwise; false when undefined.
bool Power(double base, double exponent, double* result) {
  // pow can still give an infinity here, as for 0 to the power -1; FoldedValue turns that away
  // with its finite test.
  if (base >= 0 || IsInteger(exponent)) {
    *result = std::pow(base, exponent);
    return true;
  }
  return Calc_PowerOddRoot(base, exponent, result) != 0;
}

double SmallConstant(CalcToken code) {
  switch (code) {
    case kDeriveCm1:
      return -1;
    case kDeriveC0:
      return 0;
    case kDeriveC1:
      return 1;
    case kDeriveC2:
      return 2;
    case kDeriveC10:
      return 10;
    // Reached for kDeriveCe; callers pass only codes of the small constant range.
    default:
      return kDeriveE;
  }
}

bool IsSmallConstantCode(CalcToken code) {
  // Relies on the codes from -1 to e being consecutive, 0x8015 to 0x801A.
  return code >= kDeriveCm1 && code <= kDeriveCe;
}

// The value a constant-writing replacement code gives; false when the code
// writes none, or for a fold that is undefined or not finite.
bool FoldedValue(CalcToken code, const Match& m, double* value, bool* folds) {
  *folds = true;
  double v = 0;
  switch (code) {
    case kDeriveN0s:
    case kDeriveN1s:
    case kDeriveN2s:
      v = m.number[code - kDeriveN0s];
      break;
    case kDeriveSumN0N1:
      v = m.number[0] + m.number[1];
      break;
    case kDeriveProdN0N1:
      v = m.number[0] * m.number[1];
      break;
    case kDeriveDiffN1N0:
      v = m.number[1] - m.number[0];
      break;
    case kDerivePowN1N0:
      // The exponent is the top operand and so is captured first, as number 0. For "2 3 ^" number
      // 1 is 2 and number 0 is 3, which folds to 8.
      if (!Power(m.number[1], m.number[0], &v)) return false;
      break;
    case kDeriveIncN0:
      v = m.number[0] + 1;
      break;
    case kDeriveNegateN0:
      v = -m.number[0];
      break;
    default:
      if (!IsSmallConstantCode(code)) {
        *folds = false;
        return true;
      }
      v = SmallConstant(code);
      break;
  }
  *value = v;
  // An overflowing sum or product is refused here, so no infinity or NaN from a fold enters the
  // constant table.
  return std::isfinite(v);
}

// ------------------------------------------------------------ matching

const CalcToken* ListFor(CalcToken word, bool* keyed) {
  // *keyed tells FindRule that the word at the position has already been matched by the choice of
  // list.
  for (const DeriveRuleList& list : kDeriveKeyedLists) {
    if (list.key == word) {
      *keyed = true;
      return list.codes;
    }
  }
  *keyed = false;
  return kDeriveDefaultList;
}

const CalcToken* SkipPast(const CalcToken* codes, CalcToken stop) {
  while (*codes != stop) ++codes;
  return codes + 1;
}

bool ValidReplacement(const CalcToken* replacement, const Match& m) {
  // A trial run of the folds before the rule is accepted. A fold that fails makes FindRule go on
  // to the next rule, instead of failing the whole run in the middle of a rewrite.
  for (const CalcToken* code = replacement; *code != kDeriveEnd; ++code) {
    double v;
    bool folds;
    if (!FoldedValue(*code, m, &v, &folds)) return false;
  }
  return true;
}

const CalcToken* FindRule(Run& r, int32_t position, Match* found);

// A subexpression at the cursor, within the position's subexpression.
bool TakePiece(Run& r, Match& m, DerivePiece* piece) {
  // The lower bound keeps a pattern inside the position's own subexpression, so it cannot take
  // words that belong to a neighbouring operand. On failure the cursor stays where it was.
  if (m.cursor < m.low) return false;
  const DerivePiece p = Derive_PieceAt(r.program, m.cursor);
  if (p.length == 0 || p.start < m.low) return false;
  *piece = p;
  m.cursor = p.start - 1;
  return true;
}

bool NumberAtCursor(Run& r, const Match& m, double* value) {
  // Only looks at the word; callers that consume it move the cursor themselves.
  return m.cursor >= m.low && Derive_IsNumber(r.program, r.program->words[m.cursor], value);
}

// Matches one code. Capturing codes and literals move the cursor down past what they took, while
// tests leave it in place. After a failure the Match may be half filled, and FindRule drops it.
bool MatchCode(Run& r, CalcToken code, Match& m) {
  const CalcToken* words = r.program->words;
  const bool inside = m.cursor >= m.low;
  const CalcToken word = inside ? words[m.cursor] : 0;
  double v = 0;
  if (!IsRuleCode(code)) {
    if (!inside || word != code) return false;
    --m.cursor;
    return true;
  }
  switch (code) {
    case kDeriveS0:
    case kDeriveS1:
    case kDeriveS2:
      return TakePiece(r, m, &m.slot[code - kDeriveS0]);
    case kDeriveTerm0:
    case kDeriveTerm1:
      // TERM and POLY codes capture just as S codes do and share their slots, so a pattern using
      // S0 and TERM0 together would overwrite the first capture.
      return TakePiece(r, m, &m.slot[code - kDeriveTerm0]);
    case kDerivePoly0:
    case kDerivePoly1:
      return TakePiece(r, m, &m.slot[code - kDerivePoly0]);
    case kDeriveAny: {
      DerivePiece ignored;
      return TakePiece(r, m, &ignored);
    }
    case kDeriveEqS0:
    case kDeriveEqS1:
    case kDeriveEqS2: {
      DerivePiece p;
      if (!TakePiece(r, m, &p)) return false;
      // Compares with a slot filled earlier in the same pattern, so the capturing code has to come
      // before this one.
      return Derive_SameWords(r.program, p, m.slot[code - kDeriveEqS0]);
    }
    case kDeriveN0:
    case kDeriveN1:
    case kDeriveN2:
    case kDeriveN0s:
    case kDeriveN1s:
    case kDeriveN2s: {
      // The starred codes are numbered above the plain ones, so this one comparison tells the two
      // groups apart.
      const bool plain = code >= kDeriveN0s;
      if (!NumberAtCursor(r, m, &v) || (plain && IsPiOrE(v))) return false;
      m.number[plain ? code - kDeriveN0s : code - kDeriveN0] = v;
      --m.cursor;
      return true;
    }
    case kDeriveC0:
    case kDeriveC1:
    case kDeriveC2:
    case kDeriveC10:
    case kDeriveCe:
      if (!NumberAtCursor(r, m, &v) || v != SmallConstant(code)) return false;
      --m.cursor;
      return true;
    case kDeriveNegN0:
      // Written as a negation so that a NaN fails too.
      if (!NumberAtCursor(r, m, &v) || !(v < 0)) return false;
      m.number[0] = v;
      --m.cursor;
      return true;
    case kDeriveSmallInt:
      // Tests the captured number and not the word at the cursor, so an N0 code must come earlier
      // in the pattern.
      return IsInteger(m.number[0]) && m.number[0] > kSmallIntAbove && m.number[0] < kSmallIntBelow;
    case kDeriveIntConst:
      return NumberAtCursor(r, m, &v) && IsInteger(v) && std::fabs(v) <= kMaxInteger;
    case kDeriveOddInt:
      // fmod keeps the sign, giving -1 for -3, so the test is against 0 and odd negative numbers
      // pass.
      return NumberAtCursor(r, m, &v) && IsInteger(v) && std::fabs(v) <= kMaxInteger &&
             std::fmod(v, 2) != 0;
    case kDeriveNotPlus:
      return inside && word != kPlus;
    case kDeriveNotTimes:
      return inside && word != kTimes;
    case kDeriveNotZero: {
      if (!inside || (Derive_IsNumber(r.program, word, &v) && v == 0)) return false;
      // A full rule search on the operand at the cursor, which makes the outer rule wait until the
      // operand has settled. It captures into a Match of its own, so the outer captures are
      // untouched.
      Match nested{};
      return FindRule(r, m.cursor, &nested) == nullptr;
    }
    case kDeriveValue:
      return inside && (word & kCalcClassMask) == kCalcWordValue;
    case kDeriveDist:
    case kDeriveAngle: {
      const CalcToken cls = code == kDeriveDist ? kCalcWordDistance : kCalcWordAngle;
      if (!inside || (word & kCalcClassMask) != cls) return false;
      --m.cursor;
      return true;
    }
    case kDeriveOptPlus:
    case kDeriveOptTimes: {
      const CalcToken op = code == kDeriveOptPlus ? kPlus : kTimes;
      // A missing operator is no failure: the cursor stays and the pattern goes on with the same
      // word.
      if (inside && word == op) {
        m.opt = op;
        --m.cursor;
      }
      return true;
    }
    case kDeriveCall: {
      if (!inside || (word & kCalcClassMask) != kCalcWordCall) return false;
      auto* called = static_cast<SketchObject*>(ObjList_At(*r.parents, word & kCalcIndexMask));
      if (!IsFunctionObject(called)) return false;
      // In postfix the call word stands above its argument, so it is passed first and the argument
      // then ends at the cursor.
      --m.cursor;
      if (!TakePiece(r, m, &m.slot[0])) return false;
      m.called = called;
      return true;
    }
    case kDeriveSumOrder:
      return Derive_SumOutOfOrder(r.program, m.slot[0], m.slot[1]);
    case kDeriveProductOrder:
      return Derive_ProductOutOfOrder(r.program, m.slot[0], m.slot[1]);
    case kDeriveCommonBase: {
      DeriveCommonBase found;
      // Only asks whether there is one. EmitCancel repeats the search with the same operands,
      // since Match has no room for the result. Slot 1 is the numerator because the divisor is the
      // top operand.
      return Derive_FindCommonBase(r.program, m.slot[1], m.slot[0], &found);
    }
    case kDeriveGcd: {
      const double a = m.number[0];
      const double b = m.number[1];
      if (!IsInteger(a) || !IsInteger(b) || std::fabs(a) > kMaxInteger ||
          std::fabs(b) > kMaxInteger) {
        return false;
      }
      auto x = static_cast<int64_t>(std::fabs(a));
      auto y = static_cast<int64_t>(std::fabs(b));
      // Euclid's algorithm on the magnitudes. For 12 and 18 the pair runs 18, 12, then 12, 6, then
      // 6, 0, so the divisor is 6 and the numbers become 2 and 3; signs are kept by dividing the
      // originals.
      while (y != 0) {
        const int64_t t = x % y;
        x = y;
        y = t;
      }
      // A divisor of 1 would change nothing and let the rule apply again and again; 0 comes from
      // two zeros and cannot be divided by.
      if (x == 0 || x == 1) return false;
      m.number[0] = a / static_cast<double>(x);
      m.number[1] = b / static_cast<double>(x);
      return true;
    }
    case kDeriveRecip: {
      const double n = m.number[0];
      // The magnitude must be below 1, which leaves out 1 and -1, their own reciprocals. 0.25
      // becomes 4 and -0.5 becomes -2, while 0.3 fails because 1 / 0.3 is no integer.
      if (n == 0 || !(std::fabs(n) < 1)) return false;
      const double reciprocal = 1 / n;
      if (!IsInteger(reciprocal) || std::fabs(reciprocal) > kMaxInteger) return false;
      m.number[0] = reciprocal;
      return true;
    }
    default:
      return false;
  }
}

// The first rule of the position's list that applies in the current phase;
// its replacement codes, with what it captured in *found.
const CalcToken* FindRule(Run& r, int32_t position, Match* found) {
  bool keyed = false;
  const CalcToken word = r.program->words[position];
  const CalcToken* code = ListFor(word, &keyed);
  const DerivePiece whole = Derive_PieceAt(r.program, position);
  // A mask directly followed by kDeriveEnd closes the list, so the next code is looked at before a
  // rule is read.
  while (code[1] != kDeriveEnd) {
    const CalcToken mask = *code++;
    const CalcToken* rule = code;
    // Moves to the next rule before this one is tried, so each `continue` below lands on a mask.
    code = SkipPast(SkipPast(rule, kDeriveTo), kDeriveEnd);
    // Every bit of the phase must be in the mask. Mask P is 9: in the before phase (5) it shares
    // only bit 1 and is skipped, while in the after phase (9) and the leaf phase (1) it is tried.
    if ((mask & r.phase) != r.phase) continue;
    // A fresh Match for each rule keeps the captures of a failed pattern out of the next one.
    Match m{};
    m.low = whole.start;
    // In a keyed list the operator itself is already matched, so reading starts at its top
    // operand; the default list starts at the word itself.
    m.cursor = keyed ? position - 1 : position;
    const CalcToken* c = rule;
    bool matched = true;
    for (; *c != kDeriveTo; ++c) {
      if (!MatchCode(r, *c, m)) {
        matched = false;
        break;
      }
    }
    if (!matched || !ValidReplacement(c + 1, m)) continue;
    *found = m;
    return c + 1;
  }
  return nullptr;
}

// ------------------------------------------------------------ constants

// Removes the constants no word of the program or of the replacement being
// written refers to; constant 0, the variable, stays. False when out of
// memory.
bool CompactConstants(Run& r) {
  CalcProgram* p = r.program;
  if (p->constantCount <= 1) return true;
  auto* map = static_cast<int32_t*>(
      Mem_Alloc(sizeof(int32_t) * static_cast<size_t>(p->constantCount), kMemZero));
  if (!map) return false;
  auto usesConstant = [](CalcToken word) {
    // Angle and distance words index the same constant table, so they have to be marked and
    // renumbered with the plain ones.
    const CalcToken cls = word & kCalcClassMask;
    return cls == kCalcWordConstant || cls == kCalcWordAngle || cls == kCalcWordDistance;
  };
  auto mark = [&](const CalcToken* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      if (usesConstant(words[i]) && (words[i] & kCalcIndexMask) < p->constantCount) {
        map[words[i] & kCalcIndexMask] = 1;
      }
    }
  };
  map[0] = 1;
  mark(p->words, p->wordCount);
  // AddConstant can call this in the middle of a rewrite. The words already written to `out` are
  // not in the program yet, and without this mark their constants would be dropped.
  mark(r.out, r.outCount);
  int32_t kept = 0;
  for (int32_t i = 0; i < p->constantCount; ++i) {
    if (!map[i]) {
      map[i] = -1;
      continue;
    }
    // Compacts in place, which works because `kept` never passes i. The map changes from marks to
    // new indices: with the third of four constants unused, 1 1 0 1 becomes 0 1 -1 2.
    p->constants[kept] = p->constants[i];
    map[i] = kept++;
  }
  auto renumber = [&](CalcToken* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      const CalcToken w = words[i];
      if (usesConstant(w) && (w & kCalcIndexMask) < p->constantCount) {
        words[i] = static_cast<CalcToken>((w & kCalcClassMask) | map[w & kCalcIndexMask]);
      }
    }
  };
  renumber(p->words, p->wordCount);
  renumber(r.out, r.outCount);
  p->constantCount = kept;
  Mem_Free(map);
  return true;
}

// The index of a constant of that value (an equal one is reused); -1 with
// the status set when the table is full or out of memory.
int32_t AddConstant(Run& r, double value) {
  CalcProgram* p = r.program;
  // Starts at 1 because entry 0 stands for the variable; reusing it for an equal number would turn
  // that number into x.
  for (int32_t i = 1; i < p->constantCount; ++i) {
    if (p->constants[i] == value) return i;
  }
  if (p->constantCount >= kDeriveMaxConstants) {
    // Rewrites leave unused constants behind, so a full table is first compacted, and the run
    // fails only when all entries are in use.
    if (!CompactConstants(r)) {
      Fail(r, kStatusNoMemory);
      return -1;
    }
    if (p->constantCount >= kDeriveMaxConstants) {
      Fail(r, kStatusConstantsFull);
      return -1;
    }
  }
  if (p->constantCount >= r.constantCapacity) {
    // The added 8 lets the table grow from a capacity of 0.
    const int32_t capacity = r.constantCapacity * 2 + 8;
    void* block = p->constants;
    if (!Mem_Realloc(&block, sizeof(double) * static_cast<size_t>(capacity), 1)) {
      Fail(r, kStatusNoMemory);
      return -1;
    }
    p->constants = static_cast<double*>(block);
    r.constantCapacity = capacity;
  }
  p->constants[p->constantCount] = value;
  // The index holds only until the next constant is added, as compaction may renumber the table
  // and drops what no word refers to. Callers therefore emit the word at once.
  return p->constantCount++;
}

// ------------------------------------------------------------ writing

bool Reserve(Run& r, CalcToken** block, int32_t* capacity, int32_t needed) {
  if (needed <= *capacity) return true;
  // Grows by half beyond the need to keep reallocations rare: a need of 10 words reserves 31. The
  // program's words and the replacement buffer both grow this way.
  const int32_t grown = needed + needed / 2 + 16;
  void* b = *block;
  if (!Mem_Realloc(&b, sizeof(CalcToken) * static_cast<size_t>(grown), 1)) {
    Fail(r, kStatusNoMemory);
    return false;
  }
  *block = static_cast<CalcToken*>(b);
  *capacity = grown;
  return true;
}

bool Emit(Run& r, CalcToken word) {
  if (!Reserve(r, &r.out, &r.outCapacity, r.outCount + 1)) return false;
  r.out[r.outCount++] = word;
  return true;
}

bool EmitPiece(Run& r, DerivePiece piece) {
  if (!Reserve(r, &r.out, &r.outCapacity, r.outCount + piece.length)) return false;
  // Copies from the program, which Rewrite leaves unchanged until the replacement is complete, so
  // captured ranges stay valid and may be written more than once.
  std::memcpy(r.out + r.outCount, r.program->words + piece.start,
              sizeof(CalcToken) * static_cast<size_t>(piece.length));
  r.outCount += piece.length;
  return true;
}

bool EmitConstant(Run& r, double value) {
  const int32_t index = AddConstant(r, value);
  return index >= 0 && Emit(r, static_cast<CalcToken>(kCalcWordConstant | index));
}

// The called function's program with its variable replaced by the argument
// in slot 0, its constants added and its parents found in (or added to)
// the working parent list.
bool EmitInline(Run& r, const Match& m) {
  const CalcObject* f = Obj_KindRecord<CalcObject>(m.called);
  const CalcProgram& program = f->program;
  uint16_t parentCount = 0;
  SketchObject** parents = Obj_Parents(m.called, &parentCount);
  for (int32_t w = 0; w < program.wordCount; ++w) {
    const CalcToken word = program.words[w];
    const CalcToken cls = word & kCalcClassMask;
    const int32_t index = word & kCalcIndexMask;
    bool ok = true;
    // Each use of the variable becomes a copy of the whole argument. Postfix needs no parentheses
    // for it: "x 2 ^" called with "x 1 +" gives "x 1 + 2 ^".
    if (cls == kCalcWordConstant && index < program.reservedConstants) {
      ok = EmitPiece(r, m.slot[0]);
    } else if (cls == kCalcWordConstant || cls == kCalcWordAngle || cls == kCalcWordDistance) {
      const int32_t k =
          index < program.constantCount ? AddConstant(r, program.constants[index]) : -1;
      if (k < 0) {
        Fail(r, kStatusTooComplex);
        return false;
      }
      ok = Emit(r, static_cast<CalcToken>(cls | k));
    } else if (cls == kCalcWordValue || cls == kCalcWordCall) {
      if (index >= parentCount) {
        Fail(r, kStatusTooComplex);
        return false;
      }
      int32_t k = ObjList_IndexOf(*r.parents, parents[index]);
      // Value and call words index the called function's own parents. The object is looked up in
      // the working list and its index there is written instead.
      if (k < 0) {
        if (!ObjList_Append(r.parents, parents[index])) {
          Fail(r, kStatusNoMemory);
          return false;
        }
        // Appending may move the pool; the called function's list too.
        parents = Obj_Parents(m.called, &parentCount);
        uint16_t count = 0;
        ObjList_GetCount(*r.parents, &count);
        k = count - 1;
      }
      // The index shares the word with the class bits, so one beyond the maximum could not be
      // encoded.
      if (k > kCalcMaxIndex) {
        Fail(r, kStatusTooComplex);
        return false;
      }
      ok = Emit(r, static_cast<CalcToken>(cls | k));
    } else {
      ok = Emit(r, word);
    }
    if (!ok) return false;
  }
  return true;
}

// (S1 + S0)^n as the sum over i of C(n, i) * S1^(n - i) * S0^i.
bool EmitBinom(Run& r, const Match& m) {
  const auto n = static_cast<int32_t>(m.number[0]);
  double coefficient = 1;
  for (int32_t i = 0; i <= n; ++i) {
    // Each coefficient comes from the one before. Multiplying before dividing keeps every step a
    // whole number: for n = 3 it runs 1, 3, 3, 1.
    if (i > 0) coefficient = coefficient * (n - i + 1) / i;
    int32_t factors = 0;
    // Writes one power, leaving out exponent 0 and the "^ 1", and joins it to earlier factors with
    // a times. For n = 2 the whole output is S1 2 ^, 2 S1 * S0 * +, S0 2 ^ +.
    auto power = [&](DerivePiece base, int32_t exponent) {
      if (exponent == 0) return true;
      if (!EmitPiece(r, base)) return false;
      if (exponent > 1 && (!EmitConstant(r, exponent) || !Emit(r, kPower))) return false;
      return factors++ == 0 || Emit(r, kTimes);
    };
    if (coefficient != 1) {
      if (!EmitConstant(r, coefficient)) return false;
      ++factors;
    }
    if (!power(m.slot[1], n - i) || !power(m.slot[0], i)) return false;
    if (i > 0 && !Emit(r, kPlus)) return false;
  }
  return true;
}

// Writes the pieces other than `skip` joined by the operator; answers how
// many were written (-1 when out of memory).
int32_t EmitChainWithout(Run& r, const DerivePiece* pieces, int32_t count, int32_t skip,
                         CalcToken op) {
  int32_t written = 0;
  for (int32_t i = 0; i < count; ++i) {
    if (i == skip) continue;
    if (!EmitPiece(r, pieces[i])) return -1;
    // The operator follows every piece but the first written one, which rebuilds a left chain even
    // when piece 0 is the one skipped.
    if (written++ > 0 && !Emit(r, op)) return -1;
  }
  return written;
}

// The quotient S1 / S0 split at the common base: the matched term with the
// base's power reduced, over the rest of the denominator, plus the other
// terms over the whole denominator.
bool EmitCancel(Run& r, const Match& m) {
  const DerivePiece numerator = m.slot[1];
  const DerivePiece denominator = m.slot[0];
  DeriveCommonBase c;
  // The program has not changed since the pattern matched, so this finds the same base that the
  // COMMONBASE test found.
  if (!Derive_FindCommonBase(r.program, numerator, denominator, &c)) return false;
  DerivePiece* terms = nullptr;
  DerivePiece* factors = nullptr;
  DerivePiece* denominators = nullptr;
  int32_t termCount = 0, factorCount = 0, denominatorCount = 0;
  bool ok = Derive_ChainPieces(r.program, numerator, kPlus, &terms, &termCount) &&
            Derive_ChainPieces(r.program, terms[c.term], kTimes, &factors, &factorCount) &&
            Derive_ChainPieces(r.program, denominator, kTimes, &denominators, &denominatorCount);
  if (!ok) Fail(r, kStatusNoMemory);
  for (int32_t f = 0; ok && f < factorCount; ++f) {
    if (f == c.termFactor) {
      // x^3 over x leaves exponent 2, and x over x^3 leaves -2. Equal exponents write the constant
      // 1, so the product still has an operand in this place.
      const double d = c.numeratorExponent - c.denominatorExponent;
      if (d == 0) {
        ok = EmitConstant(r, 1);
      } else {
        ok = EmitPiece(r, c.base) && (d == 1 || (EmitConstant(r, d) && Emit(r, kPower)));
      }
    } else {
      ok = EmitPiece(r, factors[f]);
    }
    ok = ok && (f == 0 || Emit(r, kTimes));
  }
  if (ok) {
    const int32_t rest =
        EmitChainWithout(r, denominators, denominatorCount, c.denominatorFactor, kTimes);
    // When the common base was the whole denominator nothing is left to divide by, and the
    // operator is left out.
    ok = rest >= 0 && (rest == 0 || Emit(r, kOver));
  }
  // The remaining terms keep the whole denominator. (x^2 + 3) / x first writes x for the matched
  // term, then 3 x / and +, giving x + 3/x.
  if (ok && termCount > 1) {
    ok = EmitChainWithout(r, terms, termCount, c.term, kPlus) > 0 && EmitPiece(r, denominator) &&
         Emit(r, kOver) && Emit(r, kPlus);
  }
  Mem_Free(terms);
  Mem_Free(factors);
  Mem_Free(denominators);
  return ok;
}

// Writes the replacement over the matched words; the position of the word
// that now ends them, or -1 (status set) when it could not be written.
int32_t Rewrite(Run& r, int32_t position, const Match& m, const CalcToken* replacement) {
  // The replacement is built apart from the program because its codes copy from the very words it
  // will replace.
  r.outCount = 0;
  for (const CalcToken* code = replacement; *code != kDeriveEnd; ++code) {
    const CalcToken c = *code;
    bool ok = true;
    double value = 0;
    bool folds = false;
    if (!IsRuleCode(c)) {
      ok = Emit(r, c);
    } else if (c >= kDeriveEqS0 && c <= kDeriveEqS2) {
      ok = EmitPiece(r, m.slot[c - kDeriveEqS0]);
    } else if (c == kDeriveOpt) {
      ok = m.opt == 0 || Emit(r, m.opt);
    } else if (c == kDeriveInline) {
      ok = EmitInline(r, m);
    } else if (c == kDeriveBinom) {
      ok = EmitBinom(r, m);
    } else if (c == kDeriveCancel) {
      ok = EmitCancel(r, m);
    } else if (FoldedValue(c, m, &value, &folds) && folds) {
      ok = EmitConstant(r, value);
    } else {
      ok = false;
    }
    if (!ok) {
      // Takes effect only when the failed write set no higher status of its own.
      Fail(r, kStatusTooComplex);
      return -1;
    }
  }
  CalcProgram* p = r.program;
  // Words the pattern did not reach stay in place. With the position at 9 and the cursor at 4,
  // words 5 to 9 go; a replacement of 3 words then ends at 7, and the program is 2 words shorter.
  const int32_t start = m.cursor + 1;
  const int32_t removed = position - start + 1;
  const int32_t count = p->wordCount - removed + r.outCount;
  // May move the word block, so the copies below read p->words afresh.
  if (!Reserve(r, &p->words, &r.wordCapacity, count)) return -1;
  // The tail moves first, before a longer replacement could overwrite it, and with memmove because
  // the old and new places may overlap.
  std::memmove(p->words + start + r.outCount, p->words + position + 1,
               sizeof(CalcToken) * static_cast<size_t>(p->wordCount - position - 1));
  std::memcpy(p->words + start, r.out, sizeof(CalcToken) * static_cast<size_t>(r.outCount));
  p->wordCount = count;
  ++r.stats.rewrites;
  return start + r.outCount - 1;
}

// ------------------------------------------------------------ visiting

bool IsUnary(CalcToken word) {
  const CalcToken cls = word & kCalcClassMask;
  return word == Calc_OperatorToken(kCalcOpNegate) || cls == kCalcWordFunction ||
         cls == kCalcWordCall;
}

bool IsBinary(CalcToken word) {
  // Relies on the binary operators being numbered below the unary minus.
  return (word & kCalcClassMask) == kCalcWordOperator && (word & kCalcIndexMask) < kCalcOpNegate;
}

// Applies the first matching rule at the position again and again in one
// phase; answers where the position's subexpression now ends.
int32_t ApplyRules(Run& r, int32_t position, CalcToken phase) {
  r.phase = phase;
  int32_t rewrites = 0;
  while (r.status <= kStatusChanged) {
    // Asked before every rule search, so a cancel takes effect within a pass; the pass number is
    // what is reported as progress.
    if (r.progress && !Win_StepProgress(r.pass, r.progress)) {
      Fail(r, kStatusCancelled);
      break;
    }
    Match m{};
    const CalcToken* replacement = FindRule(r, position, &m);
    if (!replacement) break;
    // 301 rewrites are allowed in this phase, and the next match ends the run. This stops rules
    // that keep undoing each other at one place.
    if (++rewrites > kDeriveMaxRewritesAtPosition) {
      Fail(r, kStatusTooComplex);
      break;
    }
    if (r.status == kStatusUnchanged) r.status = kStatusChanged;
    const int32_t end = Rewrite(r, position, m, replacement);
    if (end < 0) break;
    position = end;
    r.phase = phase;
  }
  return position;
}

// The visit of the subexpression ending at the position: rules before its
// operands, the operands (top first), rules after them; answers where it
// now ends.
int32_t Visit(Run& r, int32_t position) {
  position = ApplyRules(r, position, kDerivePhaseAlways | kDerivePhaseBefore);
  if (r.status > kStatusChanged) return position;
  // Read only now, since the rules before the operands may have put another operator here.
  const CalcToken word = r.program->words[position];
  if (IsUnary(word)) {
    const int32_t operand = position - 1;
    // A visit returns the operand's new end, and the difference moves this position along: an
    // operand that ended at 6 and now ends at 8 moves the operator from 7 to 9.
    position += Visit(r, operand) - operand;
  } else if (IsBinary(word)) {
    const int32_t top = position - 1;
    // Taken before the top operand is visited. Its rewrites never reach below its first word, so
    // the lower operand still ends at topStart - 1 afterwards.
    const int32_t topStart = Derive_PieceAt(r.program, top).start;
    position += Visit(r, top) - top;
    if (r.status > kStatusChanged) return position;
    const int32_t lower = topStart - 1;
    position += Visit(r, lower) - lower;
  } else {
    // Without operands there is no after phase. The bare phase bit is in every mask, so rules of
    // all three kinds are tried here, the leaf-only ones among them.
    return ApplyRules(r, position, kDerivePhaseAlways);
  }
  if (r.status > kStatusChanged) return position;
  return ApplyRules(r, position, kDerivePhaseAlways | kDerivePhaseAfter);
}

}  // namespace

int32_t Derive_Run(CalcProgram* program, ObjList* parents, ProgressState* progress,
                   DeriveStats* stats) {
  Run r{};
  r.program = program;
  // The true sizes of the caller's blocks are not known, so the counts serve as capacities and the
  // first growth reallocates.
  r.wordCapacity = program->wordCount;
  r.constantCapacity = program->constantCount;
  r.parents = parents;
  r.progress = progress;
  // Each pass visits the whole program from its last word, because a rewrite in one place can make
  // a rule apply in another. The run is done after a pass that changes nothing, and that pass is
  // counted too.
  for (r.pass = 0; r.pass < kDeriveMaxPasses && program->wordCount > 0; ++r.pass) {
    r.status = kStatusUnchanged;
    Visit(r, program->wordCount - 1);
    ++r.stats.passes;
    if (r.status != kStatusChanged) break;
  }
  // Still marked changed after the loop means that the passes ran out before the program settled.
  if (r.status == kStatusChanged) r.status = kStatusTooComplex;
  Mem_Free(r.out);
  r.out = nullptr;
  // CompactConstants below reads the replacement buffer by this count, so it must be 0 once the
  // buffer is freed.
  r.outCount = 0;
  if (stats) *stats = r.stats;
  if (r.status == kStatusUnchanged) {
    if (CompactConstants(r)) return kErrNone;
    r.status = kStatusNoMemory;
  }
  Calc_FreeProgram(program);
  switch (r.status) {
    case kStatusCancelled:
      return kErrDeriveInterrupted;
    case kStatusNoMemory:
      return kErrOutOfMemory;
    // A full constant table is reported as too complex as well.
    default:
      return kErrDeriveTooComplex;
  }
}
