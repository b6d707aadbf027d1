// The rules of symbolic rewriting, one a line: phase, pattern, "->",
// replacement. Patterns read from the top operand down (the right operand
// of the usual infix reading first); see measure/derive.h for the codes.
#include "measure/derive.h"

namespace {

// Phases: A all, P after the operands and at leaves, L leaves only.
constexpr CalcToken A = kDeriveMaskAll;
// Rules that look for numbers or compare neighbours need operands already in final form. In 2 + (1
// + 2) the inner sum is folded to 3 first, so that N0s then finds a number. The rules under A can
// also apply earlier, so 0 * u may go to 0 before work is spent on u.
constexpr CalcToken P = kDeriveMaskAfterOrLeaf;
constexpr CalcToken L = kDeriveMaskLeaf;
// The tables at the end of the file hand a list over without its length, so the closing pair None,
// End is what marks where it stops. A new rule has to go above that pair.
constexpr CalcToken None = 0;  // the mask before the end of a list

// Left of To the pattern reads from the top down; right of it the words stand in program order,
// operands before their operator. For a*(b+c) the pattern Plus, S1, S2, S0 binds S1 = c, S2 = b
// and S0 = a, and the replacement gives c*a + b*a.
constexpr CalcToken To = kDeriveTo;
constexpr CalcToken End = kDeriveEnd;

// An S code binds a whole subexpression of any length to its slot. Slots are numbered in no fixed
// direction, so check which operand a rule binds first: S0 is often, but not always, the right
// one.
constexpr CalcToken S0 = kDeriveS0, S1 = kDeriveS1, S2 = kDeriveS2;
// These do two jobs. In a pattern EqS0 demands the same subexpression that S0 bound earlier, as in
// u - u; in a replacement it writes a copy of it. The slot must therefore be bound before its
// first use.
constexpr CalcToken EqS0 = kDeriveEqS0, EqS1 = kDeriveEqS1, EqS2 = kDeriveEqS2;
constexpr CalcToken N0 = kDeriveN0, N2 = kDeriveN2;
// In a replacement these write the bound number back, also when the pattern bound it through N0 or
// N2. In 3 + 1/2 the pattern binds N0 = 3, N1 = 2 and N2 = 1, and the replacement writes (3*2 +
// 1)/2.
constexpr CalcToken N0s = kDeriveN0s, N1s = kDeriveN1s, N2s = kDeriveN2s;
// Takes an operand without binding it, for rules whose result does not depend on it: 0*u becomes
// 0, and u^0 and 1^u become 1.
constexpr CalcToken Any = kDeriveAny;
constexpr CalcToken C0 = kDeriveC0, C1 = kDeriveC1, C2 = kDeriveC2, C10 = kDeriveC10,
                    Ce = kDeriveCe, Cm1 = kDeriveCm1;
// Binds a negative number to N0, and NegateN0 then writes its positive counterpart: u^(-2) becomes
// 1/u^2, and a/(-3) becomes (-a)/3. Since the number written is positive, the rule does not match
// its own result.
constexpr CalcToken NegN0 = kDeriveNegN0;
// These are conditions and take no operand themselves. IntConst and OddInt stand before the code
// that binds the operand they test; SmallInt stands after N0s and limits the exponent for which a
// power of a sum is multiplied out.
constexpr CalcToken SmallInt = kDeriveSmallInt, IntConst = kDeriveIntConst, OddInt = kDeriveOddInt;
// NotPlus and NotTimes keep the swap rules to single terms and factors, so a whole chain is not
// moved as if it were one element. NotZero keeps 0/0 from being turned into 0.
constexpr CalcToken NotPlus = kDeriveNotPlus, NotTimes = kDeriveNotTimes, NotZero = kDeriveNotZero;
constexpr CalcToken Value = kDeriveValue, Dist = kDeriveDist, Angle = kDeriveAngle;
// These let one rule serve both a bare pair and the end of a longer chain. In rest + 2 + 3, N0s
// takes 3, OptPlus the inner plus and N1s 2; rest is not bound and stays in place, and Opt writes
// the plus that joins it to the 5. Without Opt the replacement would leave rest unjoined.
constexpr CalcToken OptPlus = kDeriveOptPlus, OptTimes = kDeriveOptTimes, Opt = kDeriveOpt;
constexpr CalcToken Call = kDeriveCall, Inline = kDeriveInline;
// The tests behind these are strict: equal neighbours are not out of order, and a swapped pair
// does not test as out of order again. A test that held both ways would make the swap rules undo
// each other without end. For sums the lower degree goes first, so x^2 + x becomes x + x^2.
constexpr CalcToken SumOrder = kDeriveSumOrder, ProductOrder = kDeriveProductOrder;
constexpr CalcToken Poly0 = kDerivePoly0, Poly1 = kDerivePoly1;
constexpr CalcToken Term0 = kDeriveTerm0, Term1 = kDeriveTerm1;
// CommonBase finds one shared base at a time, and it need occur in just one term of the numerator.
// For (a + x)/x the search from the top meets x in term 1, factor 0, and in denominator factor 0,
// with both exponents 1. Cancel has to write the entire quotient, as nothing follows it in the
// rule.
constexpr CalcToken CommonBase = kDeriveCommonBase, Cancel = kDeriveCancel;
// Gcd and Recip change the bound numbers as well as testing them: the replacement writes the same
// slots back. With 6/4, N0 = 4 and N1 = 6 come out as 2 and 3, giving 3/2; 0.5 comes out as 1/2.
constexpr CalcToken Gcd = kDeriveGcd, Recip = kDeriveRecip, Binom = kDeriveBinom;
// The top operand is bound first, so N0 is the right one and N1 the left. That is why the two
// operations that depend on order read N1 first: 5 - 3 gives 2 and 2^3 gives 8.
constexpr CalcToken SumN0N1 = kDeriveSumN0N1, ProdN0N1 = kDeriveProdN0N1,
                    DiffN1N0 = kDeriveDiffN1N0, PowN1N0 = kDerivePowN1N0, IncN0 = kDeriveIncN0,
                    NegateN0 = kDeriveNegateN0;

// Literal words.
constexpr CalcToken Plus = Calc_OperatorToken(kCalcOpPlus);
// The derivative list has no rule for Minus. It relies on the minus list, whose last rule accepts
// any two operands, having turned a - b into a sum before D meets it.
constexpr CalcToken Minus = Calc_OperatorToken(kCalcOpMinus);
constexpr CalcToken Times = Calc_OperatorToken(kCalcOpTimes);
constexpr CalcToken Over = Calc_OperatorToken(kCalcOpDivide);
constexpr CalcToken Power = Calc_OperatorToken(kCalcOpPower);
constexpr CalcToken Neg = Calc_OperatorToken(kCalcOpNegate);
// A replacement may write D again on smaller pieces, which are then differentiated in turn. The
// rule for x to a number stands before the general power rule: x^3 gives 3*x^(3-1), while the
// general form would bring in a division by x and ln(x).
constexpr CalcToken D = kCalcWordDerivative;
// Derive_IsNumber rejects constant 0, so x is not mistaken for a number although it shares the
// class of the constants.
constexpr CalcToken X = kCalcWordConstant;  // constant 0: the variable
constexpr CalcToken Sin = Calc_FunctionToken(kCalcFnSin);
constexpr CalcToken Cos = Calc_FunctionToken(kCalcFnCos);
constexpr CalcToken Tan = Calc_FunctionToken(kCalcFnTan);
constexpr CalcToken Arcsin = Calc_FunctionToken(kCalcFnArcsin);
constexpr CalcToken Arccos = Calc_FunctionToken(kCalcFnArccos);
constexpr CalcToken Arctan = Calc_FunctionToken(kCalcFnArctan);
constexpr CalcToken Abs = Calc_FunctionToken(kCalcFnAbs);
// The default list turns sqrt(x) into x^(1/2). That exponent is a quotient of three words, not a
// single number, so the sum order gives the power the symbolic degree 0.000001 and places it
// between constants and x.
constexpr CalcToken Sqrt = Calc_FunctionToken(kCalcFnSqrt);
constexpr CalcToken Ln = Calc_FunctionToken(kCalcFnLn);
constexpr CalcToken Log = Calc_FunctionToken(kCalcFnLog);
constexpr CalcToken Sgn = Calc_FunctionToken(kCalcFnSgn);
constexpr CalcToken Round = Calc_FunctionToken(kCalcFnRound);
constexpr CalcToken Trunc = Calc_FunctionToken(kCalcFnTrunc);

// clang-format off
constexpr CalcToken kPlusRules[] = {
    P, N0s, OptPlus, N1s,                                   To, SumN0N1, Opt, End,
    P, S0, C0,                                              To, EqS0, End,
    P, C0,                                                  To, End,
    P, S0, OptPlus, EqS0,                                   To, EqS0, C2, Times, Opt, End,
    P, S0, OptPlus, Times, N0s, EqS0,                       To, EqS0, IncN0, Times, Opt, End,
    P, Times, N0s, S0, OptPlus, EqS0,                       To, EqS0, IncN0, Times, Opt, End,
    P, Times, N0s, S0, OptPlus, Times, N1s, EqS0,           To, EqS0, SumN0N1, Times, Opt, End,
    P, IntConst, N0s, OptPlus, Over, IntConst, N1s, IntConst, N2,
                                                            To, ProdN0N1, N2s, Plus, N1s, Over, Opt, End,
    P, Over, IntConst, N0s, IntConst, N2, OptPlus, Over, IntConst, N1s, IntConst,
                                                            To, N0s, Times, N2s, N1s, Times, Plus, ProdN0N1, Over, Opt, End,
    P, Plus, S0, S1,                                        To, EqS1, Plus, EqS0, Plus, End,
    P, Over, S0, S1, OptPlus, Over, EqS0, S2,               To, EqS2, EqS1, Plus, EqS0, Over, Opt, End,
    P, Poly1, OptPlus, NotPlus, Poly0, SumOrder,            To, EqS1, Opt, EqS0, Plus, End,
    None, End,
};

// The rule Times, S0, S1 turns a*(b*c) into (a*b)*c. The chain walks of the order tests and of
// CommonBase descend through the left operand only, so a product nested on the right would count
// as one factor. The same holds for the matching rule in the plus list.
constexpr CalcToken kTimesRules[] = {
    P, N0s, OptTimes, N1s,                                  To, ProdN0N1, Opt, End,
    A, C0, Any,                                             To, C0, End,
    A, Any, C0,                                             To, C0, End,
    P, C1, S0,                                              To, EqS0, End,
    P, Times, S0, S1,                                       To, EqS1, Times, EqS0, Times, End,
    P, S0, OptTimes, EqS0,                                  To, EqS0, C2, Power, Opt, End,
    P, S0, OptTimes, Power, N0s, EqS0,                      To, EqS0, IncN0, Power, Opt, End,
    P, Power, S1, S0, OptTimes, Power, S2, EqS0,            To, EqS0, EqS1, EqS2, Plus, Power, Opt, End,
    P, Power, N0s, S0, OptTimes, EqS0,                      To, EqS0, IncN0, Power, Opt, End,
    P, Plus, S1, S2, S0,                                    To, EqS1, EqS0, Times, EqS2, EqS0, Times, Plus, End,
    P, S0, Plus, S1, S2,                                    To, EqS1, EqS0, Times, EqS2, EqS0, Times, Plus, End,
    P, S0, Over, S1,                                        To, EqS0, Times, EqS1, Over, End,
    P, Over, S1, S0,                                        To, EqS0, Times, EqS1, Over, End,
    P, Term1, OptTimes, NotTimes, Term0, ProductOrder,      To, EqS1, Opt, EqS0, Times, End,
    None, End,
};

// (u*v)^n and (u^a)^n are split only for an integer n: for other exponents
// they differ where the base is negative (sqrt(x^2) is |x|, not x).
constexpr CalcToken kPowerRules[] = {
    A, NegN0, S0,                                           To, C1, EqS0, NegateN0, Power, Over, End,
    P, N0s, N1s,                                            To, PowN1N0, End,
    P, C1, S0,                                              To, EqS0, End,
    A, C0, Any,                                             To, C1, End,
    A, Any, C1,                                             To, C1, End,
    P, IntConst, S0, Times, S1, S2,                         To, EqS2, EqS0, Power, EqS1, EqS0, Power, Times, End,
    P, IntConst, S0, Power, S1, S2,                         To, EqS2, EqS1, EqS0, Times, Power, End,
    P, Times, NegN0, S0, S1,                                To, C1, EqS1, EqS0, NegateN0, Times, Power, Over, End,
    P, N0s, SmallInt, Plus, S0, S1,                         To, Binom, End,
    None, End,
};

// Differentiation: D applied to its operand. round, sgn and trunc are
// taken piecewise (derivative 0), abs as u'*sgn(u).
constexpr CalcToken kDerivativeRules[] = {
    P, Plus, S0, S1,                                        To, EqS1, D, EqS0, D, Plus, End,
    P, Times, S0, S1,                                       To, EqS0, EqS1, D, Times, EqS1, EqS0, D, Times, Plus, End,
    P, Power, N0s, X,                                       To, N0s, X, N0s, C1, Minus, Power, Times, End,
    P, Power, S0, S1,                                       To, EqS1, D, EqS1, Over, EqS0, Times, EqS1, Ln, EqS0, D, Times, Plus, EqS1, EqS0, Power, Times, End,
    P, Over, N0,                                            To, D, N0s, Over, End,
    P, Over, S1, S0,                                        To, EqS1, EqS0, D, Times, EqS1, D, EqS0, Times, Neg, Plus, EqS1, C2, Power, Over, End,
    P, X,                                                   To, C1, End,
    P, N0,                                                  To, C0, End,
    P, Dist,                                                To, C0, End,
    P, Angle,                                               To, C0, End,
    P, Value, Any,                                          To, C0, End,
    P, Cos, S0,                                             To, EqS0, D, EqS0, Sin, Neg, Times, End,
    P, Sin, S0,                                             To, EqS0, D, EqS0, Cos, Times, End,
    P, Tan, S0,                                             To, EqS0, D, EqS0, Cos, C2, Power, Over, End,
    P, Abs, S0,                                             To, EqS0, D, EqS0, Sgn, Times, End,
    P, Ln, S0,                                              To, EqS0, D, EqS0, Over, End,
    P, Log, S0,                                             To, EqS0, D, EqS0, C10, Ln, Times, Over, End,
    P, Neg, S0,                                             To, EqS0, D, Neg, End,
    P, Arcsin, S0,                                          To, EqS0, D, C1, EqS0, C2, Power, Minus, Sqrt, Over, End,
    P, Arccos, S0,                                          To, EqS0, D, C1, EqS0, C2, Power, Minus, Sqrt, Over, Neg, End,
    P, Arctan, S0,                                          To, EqS0, D, C1, EqS0, C2, Power, Plus, Over, End,
    P, Sqrt, S0,                                            To, EqS0, D, EqS0, Sqrt, C2, Times, Over, End,
    A, Round, S0,                                           To, C0, End,
    A, Sgn, S0,                                             To, C0, End,
    A, Trunc, S0,                                           To, C0, End,
    None, End,
};

// A quotient of two constants is never folded: it stays a fraction, reduced.
constexpr CalcToken kDivideRules[] = {
    P, C1, S0,                                              To, EqS0, End,
    P, NotZero, S0, C0,                                     To, C0, End,
    P, S2, Over,                                            To, EqS2, Times, Over, End,
    P, Over, S2, S1,                                        To, EqS2, Times, EqS1, Over, End,
    P, NegN0,                                               To, Neg, NegateN0, Over, End,
    P, Times, NegN0, S0,                                    To, Neg, EqS0, NegateN0, Times, Over, End,
    P, N0s, N1s, Gcd,                                       To, N1s, N0s, Over, End,
    P, Times, N0s, S0, N1s, Gcd,                            To, N1s, EqS0, N0s, Times, Over, End,
    P, Times, N0s, S0, Times, N1s, Gcd,                     To, N1s, Times, EqS0, N0s, Times, Over, End,
    P, N0s, Times, N1s, Gcd,                                To, N1s, Times, N0s, Over, End,
    P, S0, S1, CommonBase,                                  To, Cancel, End,
    None, End,
};

// Every "-" goes: a - b is a + (-1)*b in the other rules' terms.
constexpr CalcToken kMinusRules[] = {
    P, N0s, N1s,                                            To, DiffN1N0, End,
    P, C0, S0,                                              To, EqS0, End,
    A, S0, EqS0,                                            To, C0, End,
    P, S0, C0,                                              To, EqS0, Neg, End,
    P, S0, S1,                                              To, EqS1, EqS0, Neg, Plus, End,
    None, End,
};

// In the rule for a sum only the right term is bound; the left one stays in the program, and the
// Neg that opens the replacement applies to it, so -(a+b) becomes (-a)+(-b). The last rule accepts
// any operand and must stay last. It turns the sign into a factor -1 that the times rules can
// merge with other numbers.
constexpr CalcToken kNegateRules[] = {
    P, Neg, S0,                                             To, EqS0, End,
    P, N0s,                                                 To, NegateN0, End,
    P, Plus, S0,                                            To, Neg, EqS0, Neg, Plus, End,
    P, S0,                                                  To, EqS0, Cm1, Times, End,
    None, End,
};

// The cursor starts at the position's own word. ln(u^n) is n*ln(u) only for
// an odd integer n: for others the two differ where u is negative.
constexpr CalcToken kDefaultRules[] = {
    P, Call,                                                To, Inline, End,
    P, Ln, Power, OddInt, S0, S1,                           To, EqS1, Ln, EqS0, Times, End,
    P, Log, C10,                                            To, C1, End,
    P, Ln, Ce,                                              To, C1, End,
    P, Abs, NegN0,                                          To, NegateN0, End,
    P, Abs, N0s,                                            To, N0s, End,
    P, Sqrt, S0,                                            To, EqS0, C1, C2, Over, Power, End,
    L, N0s, Recip,                                          To, C1, N0s, Over, End,
    None, End,
};
// clang-format on

}  // namespace

// The key word is already matched when a list is chosen, so its patterns begin at the top operand:
// u + 0 is just C0 in the plus list. A replacement stands for the whole expression, operator
// included, and must write the operator again where it is still wanted.
const DeriveRuleList kDeriveKeyedLists[kDeriveKeyedListCount] = {
    {Plus, kPlusRules},   {Times, kTimesRules}, {Power, kPowerRules}, {D, kDerivativeRules},
    {Over, kDivideRules}, {Minus, kMinusRules}, {Neg, kNegateRules},
};

const CalcToken* const kDeriveDefaultList = kDefaultRules;
