// The canonical order of terms and factors, and the common base of a
// quotient: the tests SUMORDER, PRODUCTORDER and COMMONBASE of rewriting.
#include <cstring>

#include "engine/base/mem.h"
#include "measure/derive_internal.h"

namespace {

constexpr CalcToken kPlus = Calc_OperatorToken(kCalcOpPlus);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
constexpr CalcToken kOver = Calc_OperatorToken(kCalcOpDivide);
constexpr CalcToken kPower = Calc_OperatorToken(kCalcOpPower);
constexpr CalcToken kVariable = kCalcWordConstant;

// The degree of x to a power that is no constant: above every constant
// term, below x itself.
constexpr double kSymbolicDegree = 0.000001;

// Base ranks of factors: lower ranks come first in the program.
enum : int32_t {
  kRankOther = 0,
  kRankFunction = 1,
  kRankVariable = 2,
  kRankValue = 3,
  kRankAngle = 4,
  kRankDistance = 5,
  kRankE = 6,
  kRankPi = 7,
  kRankConstant = 8,
};

const CalcToken* Words(const CalcProgram* program) {
  return program->words;
}

CalcToken Last(const CalcProgram* program, DerivePiece piece) {
  return program->words[piece.End()];
}

// The operands of a binary operator piece: top (right) and lower (left).
DerivePiece TopOperand(const CalcProgram* program, DerivePiece piece) {
  return Derive_PieceAt(program, piece.End() - 1);
}
DerivePiece LowerOperand(const CalcProgram* program, DerivePiece piece) {
  const DerivePiece top = TopOperand(program, piece);
  return Derive_PieceAt(program, top.start - 1);
}

bool IsSingle(const CalcProgram* program, DerivePiece piece, CalcToken word) {
  return piece.length == 1 && Words(program)[piece.start] == word;
}

// The word comparison: a is out of order when it is shorter, or, as long,
// when at the first difference from the end its word is the smaller.
bool WordsOutOfOrder(const CalcProgram* program, DerivePiece a, DerivePiece b) {
  if (a.length != b.length) return a.length < b.length;
  for (int32_t k = a.length - 1; k >= 0; --k) {
    const CalcToken wa = Words(program)[a.start + k];
    const CalcToken wb = Words(program)[b.start + k];
    if (wa != wb) return wa < wb;
  }
  return false;
}

// The degree of one factor when it is x or a power of x.
bool FactorDegree(const CalcProgram* program, DerivePiece factor, double* degree) {
  if (IsSingle(program, factor, kVariable)) {
    *degree = 1;
    return true;
  }
  if (Last(program, factor) != kPower) return false;
  const DerivePiece exponent = TopOperand(program, factor);
  const DerivePiece base = LowerOperand(program, factor);
  if (!IsSingle(program, base, kVariable)) return false;
  double value = 0;
  const bool constant =
      exponent.length == 1 && Derive_IsNumber(program, Words(program)[exponent.start], &value);
  *degree = constant ? value : kSymbolicDegree;
  return true;
}

// The degree of the first factor of a product chain, from the top down,
// that is x or a power of x; 0 when there is none.
double ProductDegree(const CalcProgram* program, DerivePiece product) {
  DerivePiece node = product;
  while (node.length > 0) {
    const bool chain = Last(program, node) == kTimes;
    const DerivePiece factor = chain ? TopOperand(program, node) : node;
    double degree = 0;
    if (FactorDegree(program, factor, &degree)) return degree;
    if (!chain) break;
    node = LowerOperand(program, node);
  }
  return 0;
}

double TermDegree(const CalcProgram* program, DerivePiece term) {
  if (Last(program, term) == kOver) {
    return ProductDegree(program, LowerOperand(program, term)) -
           ProductDegree(program, TopOperand(program, term));
  }
  return ProductDegree(program, term);
}

bool SingleNumber(const CalcProgram* program, DerivePiece piece, double* value) {
  return piece.length == 1 && Derive_IsNumber(program, Words(program)[piece.start], value);
}

// A factor read as base and exponent: b^c with c a constant has the
// constant exponent c, b^e the exponent e, anything else is its own base
// with the exponent 1.
struct FactorKey {
  DerivePiece base;
  DerivePiece exponent;  // when the exponent is no constant
  bool constantExponent;
  double exponentValue;
  int32_t rank;
};

int32_t RankOf(const CalcProgram* program, DerivePiece base) {
  const CalcToken word = Last(program, base);
  const CalcToken cls = word & kCalcClassMask;
  if (base.length == 1) {
    if (word == kVariable) return kRankVariable;
    double value = 0;
    if (Derive_IsNumber(program, word, &value)) {
      return value == kDerivePi ? kRankPi : value == kDeriveE ? kRankE : kRankConstant;
    }
    if (cls == kCalcWordDistance) return kRankDistance;
    if (cls == kCalcWordAngle) return kRankAngle;
    if (cls == kCalcWordValue) return kRankValue;
  }
  if (cls == kCalcWordFunction || cls == kCalcWordCall) return kRankFunction;
  return kRankOther;
}

FactorKey KeyOf(const CalcProgram* program, DerivePiece factor) {
  FactorKey key{factor, {0, 0}, true, 1, 0};
  if (Last(program, factor) == kPower) {
    key.base = LowerOperand(program, factor);
    const DerivePiece exponent = TopOperand(program, factor);
    double value = 0;
    if (SingleNumber(program, exponent, &value)) {
      key.exponentValue = value;
    } else {
      key.constantExponent = false;
      key.exponent = exponent;
    }
  }
  key.rank = RankOf(program, key.base);
  return key;
}

// The argument of a function or call base: all of it but its last word.
DerivePiece ArgumentOf(DerivePiece base) {
  return {base.start, base.length - 1};
}

// A factor as COMMONBASE reads it: only constant exponents split off; a
// plain constant has no base at all.
bool BaseOf(const CalcProgram* program, DerivePiece factor, DerivePiece* base, double* exponent) {
  *base = factor;
  *exponent = 1;
  if (Last(program, factor) == kPower) {
    double value = 0;
    if (SingleNumber(program, TopOperand(program, factor), &value)) {
      *base = LowerOperand(program, factor);
      *exponent = value;
    }
  }
  double ignored = 0;
  return !SingleNumber(program, *base, &ignored);
}

// The number of elements of a chain of the operator.
int32_t ChainLength(const CalcProgram* program, DerivePiece whole, CalcToken op) {
  int32_t n = 1;
  for (DerivePiece node = whole; Last(program, node) == op; node = LowerOperand(program, node)) {
    ++n;
  }
  return n;
}

// The elements of a chain from the top down.
struct ChainWalk {
  const CalcProgram* program;
  CalcToken op;
  DerivePiece node;
  bool done = false;

  bool Next(DerivePiece* element) {
    if (done) return false;
    if (Last(program, node) == op) {
      *element = TopOperand(program, node);
      node = LowerOperand(program, node);
    } else {
      *element = node;
      done = true;
    }
    return true;
  }
};

}  // namespace

DerivePiece Derive_PieceAt(const CalcProgram* program, int32_t end) {
  if (end < 0 || end >= program->wordCount) return {end + 1, 0};
  const int32_t length = Simplify_SubexprLength(program->words, end);
  return {end - length + 1, length};
}

bool Derive_IsNumber(const CalcProgram* program, CalcToken word, double* value) {
  if ((word & kCalcClassMask) != kCalcWordConstant) return false;
  const int32_t index = word & kCalcIndexMask;
  // Constant 0 is the variable.
  if (index == 0 || index >= program->constantCount) return false;
  *value = program->constants[index];
  return true;
}

bool Derive_SameWords(const CalcProgram* program, DerivePiece a, DerivePiece b) {
  return a.length == b.length &&
         std::memcmp(program->words + a.start, program->words + b.start,
                     sizeof(CalcToken) * static_cast<size_t>(a.length)) == 0;
}

bool Derive_ChainPieces(const CalcProgram* program, DerivePiece whole, CalcToken op,
                        DerivePiece** pieces, int32_t* count) {
  const int32_t n = ChainLength(program, whole, op);
  auto* out = static_cast<DerivePiece*>(Mem_Alloc(sizeof(DerivePiece) * static_cast<size_t>(n), 0));
  if (!out) return false;
  int32_t i = n;
  DerivePiece node = whole;
  while (Last(program, node) == op) {
    out[--i] = TopOperand(program, node);
    node = LowerOperand(program, node);
  }
  out[--i] = node;
  *pieces = out;
  *count = n;
  return true;
}

bool Derive_SumOutOfOrder(const CalcProgram* program, DerivePiece t0, DerivePiece t1) {
  const double d0 = TermDegree(program, t0);
  const double d1 = TermDegree(program, t1);
  if (d0 != d1) return d0 > d1;
  const bool q0 = Last(program, t0) == kOver;
  const bool q1 = Last(program, t1) == kOver;
  if (q0 != q1) return q1;
  if (q0) {
    const DerivePiece den0 = TopOperand(program, t0);
    const DerivePiece den1 = TopOperand(program, t1);
    double v0 = 0, v1 = 0;
    const bool constants = SingleNumber(program, den0, &v0) && SingleNumber(program, den1, &v1);
    if (constants && v0 != v1) return v0 < v1;
    if (!constants && !Derive_SameWords(program, den0, den1)) {
      return WordsOutOfOrder(program, den0, den1);
    }
    return WordsOutOfOrder(program, LowerOperand(program, t0), LowerOperand(program, t1));
  }
  return WordsOutOfOrder(program, t0, t1);
}

bool Derive_ProductOutOfOrder(const CalcProgram* program, DerivePiece f0, DerivePiece f1) {
  const FactorKey k0 = KeyOf(program, f0);
  const FactorKey k1 = KeyOf(program, f1);
  if (k0.rank != k1.rank) return k1.rank < k0.rank;
  switch (k0.rank) {
    case kRankFunction: {
      const CalcToken w0 = Last(program, k0.base);
      const CalcToken w1 = Last(program, k1.base);
      if (w0 != w1) return w0 < w1;
      const DerivePiece a0 = ArgumentOf(k0.base);
      const DerivePiece a1 = ArgumentOf(k1.base);
      if (!Derive_SameWords(program, a0, a1)) return WordsOutOfOrder(program, a0, a1);
      break;
    }
    case kRankValue: {
      const CalcToken w0 = Last(program, k0.base);
      const CalcToken w1 = Last(program, k1.base);
      if (w0 != w1) return w0 < w1;
      break;
    }
    case kRankOther:
      if (!Derive_SameWords(program, k0.base, k1.base)) {
        return WordsOutOfOrder(program, k0.base, k1.base);
      }
      break;
    default:
      break;
  }
  if (k0.constantExponent != k1.constantExponent) return k0.constantExponent;
  if (k0.constantExponent) return k0.exponentValue > k1.exponentValue;
  return WordsOutOfOrder(program, k0.exponent, k1.exponent);
}

bool Derive_FindCommonBase(const CalcProgram* program, DerivePiece numerator,
                           DerivePiece denominator, DeriveCommonBase* found) {
  const int32_t termCount = ChainLength(program, numerator, kPlus);
  const int32_t denominatorCount = ChainLength(program, denominator, kTimes);
  ChainWalk denominators{program, kTimes, denominator};
  DerivePiece g;
  for (int32_t gi = denominatorCount - 1; denominators.Next(&g); --gi) {
    DerivePiece denominatorBase;
    double n = 1;
    if (!BaseOf(program, g, &denominatorBase, &n)) continue;
    ChainWalk terms{program, kPlus, numerator};
    DerivePiece term;
    for (int32_t ti = termCount - 1; terms.Next(&term); --ti) {
      const int32_t factorCount = ChainLength(program, term, kTimes);
      ChainWalk factors{program, kTimes, term};
      DerivePiece factor;
      for (int32_t fi = factorCount - 1; factors.Next(&factor); --fi) {
        DerivePiece base;
        double m = 1;
        if (!BaseOf(program, factor, &base, &m)) continue;
        if (!Derive_SameWords(program, base, denominatorBase)) continue;
        *found = {ti, fi, gi, base, m, n};
        return true;
      }
    }
  }
  return false;
}
