// The calculator's two forms of an expression, shared by every layer that
// reads them: the editor's token strip (what calculations, functions and
// parameters store, what number fields are turned into, what typeset
// expressions walk) and the compiled postfix program with its constants and
// unit dimension. The compiler, the evaluator and the unit pass are the
// calculator's own (measure/calc.h); this header only names the codes.
//
// A token or a word is 16 bits: the top four bits are its class, the low
// twelve its index (a digit, an operator, a function, a constant, a parent).
#pragma once

#include <cstdint>

using CalcToken = uint16_t;

constexpr CalcToken kCalcClassMask = 0xF000;
constexpr CalcToken kCalcIndexMask = 0x0FFF;
constexpr int32_t kCalcMaxIndex = 0x0FFF;  // the largest index twelve bits hold

// ------------------------------------------------------------ editor tokens

// Tokens below 0x1000: digits, the point, parentheses, constants, the
// variable and the unit marks that follow a number.
enum : CalcToken {
  kCalcTokenDigit0 = 0,  // 0..9: the digit
  kCalcTokenDigit9 = 9,
  kCalcTokenPoint = 10,  // the decimal point
  kCalcTokenOpen = 11,   // "("
  kCalcTokenClose = 12,  // ")"
  kCalcTokenPi = 13,
  kCalcTokenE = 14,
  kCalcTokenVariable = 15,  // x, y, theta or r by the expression type
  kCalcTokenRadians = 256,
  kCalcTokenDegrees = 257,
  // Degrees as a program turned back into tokens writes them; read as 257.
  kCalcTokenDegreesWritten = 258,
  kCalcTokenPixels = 512,
  kCalcTokenCentimetres = 513,
  kCalcTokenInches = 514,
};

// The classes of the tokens and words at 0x1000 and above.
enum : CalcToken {
  kCalcTokenOperator = 0x1000,  // + operator index
  kCalcTokenFunction = 0x2000,  // + function index; carries its "("
  kCalcTokenValue = 0x6000,     // + reference index: the value of an object
  kCalcTokenCall = 0x7000,      // + reference index: a call of a function object; carries its "("
};

// Operators, the index of the operator class.
enum : int32_t {
  kCalcOpPlus = 0,
  kCalcOpMinus = 1,
  kCalcOpTimes = 2,
  kCalcOpDivide = 3,
  kCalcOpPower = 4,
  kCalcOpNegate = 5,  // unary minus
  kCalcOpCount = 6,
};

// The operator class also holds the compiler's markers, which are never
// stored in a strip: the end of the expression (the bottom of the operator
// stack), and the classes of the opening and the closing tokens.
enum : CalcToken {
  kCalcTokenEnd = kCalcTokenOperator + 6,
  kCalcClassOpen = kCalcTokenOperator + 7,   // "(", functions and calls
  kCalcClassClose = kCalcTokenOperator + 8,  // ")"
};

// The tokens (and words) of an operator and of a function.
constexpr CalcToken Calc_OperatorToken(int32_t op) {
  return static_cast<CalcToken>(kCalcTokenOperator + op);
}
constexpr CalcToken Calc_FunctionToken(int32_t function) {
  return static_cast<CalcToken>(kCalcTokenFunction + function);
}

// Functions, the index of the function class.
enum : int32_t {
  kCalcFnSin = 0,
  kCalcFnCos = 1,
  kCalcFnTan = 2,
  kCalcFnArcsin = 3,
  kCalcFnArccos = 4,
  kCalcFnArctan = 5,
  kCalcFnAbs = 6,
  kCalcFnSqrt = 7,
  kCalcFnLn = 8,
  kCalcFnLog = 9,
  kCalcFnSgn = 10,
  kCalcFnRound = 11,
  kCalcFnTrunc = 12,
  kCalcFunctionCount = 13,
};

// Expression types: the four function forms, whose variable is x, y, theta
// and r, and the calculation, which has none.
enum : int32_t {
  kCalcExprYofX = 0,
  kCalcExprXofY = 1,
  kCalcExprRofTheta = 2,
  kCalcExprThetaOfR = 3,
  kCalcExprCalculation = 4,
  kCalcExprTypeCount = 5,
};

// An expression as its owner keeps it: the type and the token strip (from
// the engine's allocator, owned by the caller). While the calculator edits
// it, the indices of value and call tokens are positions in the editor's
// reference list; once it belongs to an object they are the object's parent
// indices.
struct CalcExpression {
  int32_t type;
  int32_t count;
  CalcToken* tokens;
};

// ------------------------------------------------------------ postfix words

// Word classes of a program. Operators and functions are the token codes.
enum : CalcToken {
  kCalcWordOperator = kCalcTokenOperator,  // apply operator i
  kCalcWordFunction = kCalcTokenFunction,  // apply function i to the top
  kCalcWordConstant = 0x3000,              // push constant i
  kCalcWordAngle = 0x4000,                 // push constant i (radians) in the sketch's angle unit
  kCalcWordDistance = 0x5000,              // push constant i (pixels) in the sketch's distance unit
  kCalcWordValue = kCalcTokenValue,        // push the value of parent i
  kCalcWordCall = kCalcTokenCall,          // replace the top x by f(x), f being parent i
};

// Function 13, the derivative, exists only in the programs that symbolic
// rewriting works on; no strip holds it and it evaluates to undefined.
constexpr CalcToken kCalcWordDerivative = Calc_FunctionToken(kCalcFunctionCount);

// The unit dimension of a value: exponents of angle and length, and whether
// the units of the expression do not combine.
struct UnitTriple {
  int32_t angle;
  int32_t length;
  int32_t invalid;
};

// A compiled expression, owned by its object (Calc_FreeProgram). In a
// function form constant 0 is its variable, which the caller stores before
// the program runs; the word kCalcWordConstant + 0 then reads it.
struct CalcProgram {
  CalcToken* words;
  double* constants;  // null when there are none
  int32_t wordCount;
  int32_t constantCount;
  UnitTriple units;           // of the result (calculations, and functions as last called)
  int32_t reservedConstants;  // 1 in the function forms (constant 0 is the variable), else 0
};

// The number of words of the subexpression whose last word is at
// `position`: operators 0 to 4 take two operands, unary minus, functions
// (the derivative included) and calls one, every other word stands alone.
// 0 when the words below `position` do not hold a whole subexpression.
inline int32_t Simplify_SubexprLength(const CalcToken* words, int32_t position) {
  int32_t need = 1;
  int32_t at = position;
  while (need > 0) {
    if (at < 0) return 0;
    const CalcToken word = words[at--];
    const CalcToken cls = word & kCalcClassMask;
    --need;
    if (cls == kCalcWordOperator) {
      const int32_t op = word & kCalcIndexMask;
      need += op < kCalcOpNegate ? 2 : op == kCalcOpNegate ? 1 : 0;
    } else if (cls == kCalcWordFunction || cls == kCalcWordCall) {
      need += 1;
    }
  }
  return position - at;
}
