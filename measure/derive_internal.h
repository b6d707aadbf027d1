// What the matcher of symbolic rewriting shares with its order and
// cancellation tests: word ranges of a program and how sums, products and
// powers are read from them.
#pragma once

#include <cstdint>

#include "engine/model/calc_format.h"

// A subexpression: its first word and its length.
struct DerivePiece {
  int32_t start;
  int32_t length;
  int32_t End() const { return start + length - 1; }
};

// The calculator's own pi and e, which rewriting never folds.
constexpr double kDerivePi = 3.1415926535898;
constexpr double kDeriveE = 2.7182818284591;

// The subexpression ending at `end` (length 0 when there is none).
DerivePiece Derive_PieceAt(const CalcProgram* program, int32_t end);
// A constant word (not the variable) and its value.
bool Derive_IsNumber(const CalcProgram* program, CalcToken word, double* value);
// Word for word equal.
bool Derive_SameWords(const CalcProgram* program, DerivePiece a, DerivePiece b);

// The elements of a chain of the operator (a left chain such as
// ((a + b) + c) gives a, b, c; anything else is a chain of one), in program
// order, into an array from Mem_Alloc (*pieces, freed by the caller). False
// when out of memory.
bool Derive_ChainPieces(const CalcProgram* program, DerivePiece whole, CalcToken op,
                        DerivePiece** pieces, int32_t* count);

// SUMORDER: the term t0 (earlier in the program) and t1 are out of order.
bool Derive_SumOutOfOrder(const CalcProgram* program, DerivePiece t0, DerivePiece t1);
// PRODUCTORDER: the factor f0 (earlier) and f1 are out of order.
bool Derive_ProductOutOfOrder(const CalcProgram* program, DerivePiece f0, DerivePiece f1);

// COMMONBASE: where a numerator term's factor and a denominator factor have
// word for word the same base (plain constants never count), searched from
// the top down; the exponents are those of the two factors (1 for a factor
// that is no power of a constant). False when none, or out of memory.
struct DeriveCommonBase {
  int32_t term;        // index among the numerator's terms (program order)
  int32_t termFactor;  // index among that term's factors
  int32_t denominatorFactor;
  DerivePiece base;  // the numerator factor's base
  double numeratorExponent;
  double denominatorExponent;
};
bool Derive_FindCommonBase(const CalcProgram* program, DerivePiece numerator,
                           DerivePiece denominator, DeriveCommonBase* found);
