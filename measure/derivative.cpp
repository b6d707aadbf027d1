// Derivative expressions: the two templates, programs written back as
// tokens, and numbers as tokens.
#include "measure/derivative.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "measure/calc.h"

namespace {

// Makes the expression for a function's derivative and writes programs back as the tokens of
// calculator input. Calc_DeriveExpression copies one of two small template programs, lets
// Derive_Run work on the symbolic one, and passes the result to Calc_ProgramToTokens. From there
// Write descends from the root word, turning postfix order into infix with parentheses, while
// numbers go through NumberWithUnit to get digits that read back as the same value. Errors are
// returned as codes and stop the writing at once, and tokens already pushed stay in the list for
// its owner to free.
constexpr CalcToken kPlus = Calc_OperatorToken(kCalcOpPlus);
constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
constexpr CalcToken kOver = Calc_OperatorToken(kCalcOpDivide);
constexpr CalcToken kPower = Calc_OperatorToken(kCalcOpPower);
constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);

// Write compares constants with these by ==, so a value that differs in the last bit is written
// out in digits.
constexpr double kCalcPi = 3.1415926535898;
constexpr double kCalcE = 2.7182818284591;

// The low bits of these words index the template's constants: slot 0 is the variable, and slots 1
// and 2 exist only in the approximate template.
constexpr CalcToken kX = kCalcWordConstant;
constexpr CalcToken kHalfStep = kCalcWordConstant | 1;  // 0.005
constexpr CalcToken kStep = kCalcWordConstant | 2;      // 0.01

// D(f(x)): x, a call of parent 0, the derivative.
constexpr CalcToken kSymbolicWords[] = {kX, kCalcWordCall, kCalcWordDerivative};
// Slot 0 only holds the variable's place. CopyTemplate reserves it, so its value is not written as
// a number.
constexpr double kSymbolicConstants[] = {0.0};
// (f(x+0.005)-f(x-0.005))/0.01, its operands in the evaluator's order: the
// program itself is the difference quotient.
constexpr CalcToken kApproximateWords[] = {
    kHalfStep, kX, kPlus, kCalcWordCall, kX, kHalfStep, kMinus, kCalcWordCall, kMinus, kStep, kOver,
};
// The order must match the indices in kHalfStep and kStep.
constexpr double kApproximateConstants[] = {0.0, 0.005, 0.01};

// Digits of the shortest text that reads back as the same value, and the
// most that a double needs.
constexpr int32_t kFewestDigits = 7;
// Seventeen significant digits identify any double, so this length serves as the fallback without
// a test.
constexpr int32_t kMostDigits = 17;

// Appends one token and grows the block when it is full: an empty list goes to 16 places, then 48,
// then 112. The list's fields change only after the growth has succeeded.
int32_t Push(CalcTokenList* list, CalcToken token) {
  if (list->count >= list->capacity) {
    const int32_t capacity = list->capacity * 2 + 16;
    void* block = list->tokens;
    if (!Mem_Realloc(&block, sizeof(CalcToken) * static_cast<size_t>(capacity), 1)) {
      return kErrOutOfMemory;
    }
    list->tokens = static_cast<CalcToken*>(block);
    list->capacity = capacity;
  }
  list->tokens[list->count++] = token;
  return kErrNone;
}

// Expects a digit, a point or a minus sign; '7' gives kCalcTokenDigit0 + 7. The minus becomes the
// negation, not the subtraction, because it stands in front of a number.
CalcToken DigitToken(char c) {
  return c == '.'   ? kCalcTokenPoint
         : c == '-' ? kNegate
                    : static_cast<CalcToken>(kCalcTokenDigit0 + (c - '0'));
}

int32_t PushDigits(CalcTokenList* list, const char* text, int32_t length) {
  for (int32_t i = 0; i < length; ++i) {
    if (int32_t error = Push(list, DigitToken(text[i]))) return error;
  }
  return kErrNone;
}

// A number in text, as general format with the digits: mantissa and
// exponent (0 when the text has none).
struct NumberText {
  // Long enough for 17 digits with a sign, a point and leading zeros: general format keeps at most
  // four zeros in front, as in 0.0001.
  char mantissa[32];
  int32_t mantissaLength;
  int32_t exponent;
  bool hasExponent;
};

// Splits the formatted text at its 'e'. The value must be finite, which NumberWithUnit checks
// first.
NumberText FormatNumber(double value, int32_t digits) {
  char text[48];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
  const auto length = static_cast<int32_t>(result.ptr - text);
  NumberText n{};
  const char* e = static_cast<const char*>(std::memchr(text, 'e', static_cast<size_t>(length)));
  const auto mantissaLength = static_cast<int32_t>(e ? e - text : length);
  std::memcpy(n.mantissa, text, static_cast<size_t>(mantissaLength));
  n.mantissaLength = mantissaLength;
  if (e) {
    n.hasExponent = true;
    // std::from_chars takes no plus sign, so "1.5e+20" is read from the 2, while "1.5e-07" keeps
    // its minus and gives -7.
    std::from_chars(e + (e[1] == '+' ? 2 : 1), result.ptr, n.exponent);
  }
  return n;
}

// Whether the text gives the value back: read as the calculator reads the
// digits (times the power of ten as it evaluates powers), or as the double
// the text names (correctly rounded), which keeps "0.005" for the
// template's 0.005 although the calculator's digit-by-digit reading of it
// differs in the last bit.
bool ReadsBack(const NumberText& n, double value) {
  // One token for each character, so the mantissa's size is enough.
  CalcToken tokens[sizeof n.mantissa];
  for (int32_t i = 0; i < n.mantissaLength; ++i) tokens[i] = DigitToken(n.mantissa[i]);
  double calculator = 0;
  int32_t used = 0;
  CalcToken kind = 0;
  int32_t constant = 0;
  if (Calc_ReadNumber(tokens, n.mantissaLength, &used, &kind, &calculator, &constant)) {
    // The exponent is not part of the tokens read above, so it is applied here the way the written
    // "*10^e" will be evaluated.
    if (n.hasExponent) calculator = calculator * std::pow(10.0, n.exponent);
    if (calculator == value) return true;
  }
  char text[48];
  std::memcpy(text, n.mantissa, static_cast<size_t>(n.mantissaLength));
  int32_t length = n.mantissaLength;
  if (n.hasExponent) {
    // Joins the number again without plus sign or padding, for example "1.5e-7", which
    // std::from_chars accepts.
    text[length++] = 'e';
    length = static_cast<int32_t>(std::to_chars(text + length, text + sizeof text, n.exponent).ptr -
                                  text);
  }
  // NaN equals nothing, so a text that cannot be read makes the comparison below false.
  double named = NAN;
  std::from_chars(text, text + length, named);
  return named == value;
}

// The number's tokens, with the unit token after the mantissa (0: none),
// so that "(m unit * 10^e)" keeps the unit on the constant.
int32_t NumberWithUnit(double value, CalcToken unit, CalcTokenList* list) {
  // Infinities and NaN have no digits to write.
  if (!std::isfinite(value)) return kErrDeriveTooComplex;
  NumberText n = FormatNumber(value, kMostDigits);
  for (int32_t digits = kFewestDigits; digits < kMostDigits; ++digits) {
    const NumberText shorter = FormatNumber(value, digits);
    if (ReadsBack(shorter, value)) {
      n = shorter;
      break;
    }
  }
  int32_t error = kErrNone;
  // Keeps the first error and turns later pushes into no-ops, so the steps below can follow each
  // other without checks.
  auto push = [&](CalcToken token) {
    if (error == kErrNone) error = Push(list, token);
  };
  // 1.5e+20 is written (1.5*10^20). The parentheses make a neighbouring operator apply to the
  // whole number instead of only its last factor.
  if (n.hasExponent) push(kCalcTokenOpen);
  if (error == kErrNone) error = PushDigits(list, n.mantissa, n.mantissaLength);
  if (unit) push(unit);
  if (n.hasExponent) {
    push(kTimes);
    push(static_cast<CalcToken>(kCalcTokenDigit0 + 1));
    push(kCalcTokenDigit0);
    push(kPower);
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, n.exponent);
    if (error == kErrNone) {
      // A negative exponent begins with the negation token, giving 10^-7.
      error = PushDigits(list, digits, static_cast<int32_t>(result.ptr - digits));
    }
    push(kCalcTokenClose);
  }
  return error;
}

// The program, the list receiving its tokens, and the display units read once at the start, so
// that all numbers of one run are written in the same units. The program and list are borrowed.
struct Writer {
  const CalcProgram* program;
  CalcTokenList* list;
  int32_t angleUnit;
  int32_t distanceUnit;
  double pixelsPerUnit[kGeomDistanceUnitCount];
};

// Whether a child written under the enclosing operator needs parentheses:
// by precedence, and for an operator under itself where its operands do
// not associate (the top of "-" and "/", the lower operand of "^").
bool ChildNeedsParens(CalcToken child, CalcToken enclosing, bool top) {
  // Zero stands for the root and for arguments, which have no operator directly above them.
  if (enclosing == 0) return false;
  if (Calc_NeedsParens(child, enclosing)) return true;
  if (child != enclosing) return false;
  // The top operand is the one ending just before the operator, here what is subtracted or divided
  // by: a-(b-c) keeps its parentheses, (a-b)-c does not.
  if (enclosing == kMinus || enclosing == kOver) return top;
  // For powers it is the base: (a^b)^c keeps them.
  return enclosing == kPower && !top;
}

int32_t WriteNumber(Writer& w, double value, CalcToken unit, CalcToken enclosing, bool top) {
  // A negative number reads like a unary minus.
  const bool parens = value < 0 && ChildNeedsParens(kNegate, enclosing, top);
  // This pair goes around everything NumberWithUnit writes, including the unit and the power of
  // ten.
  int32_t error = parens ? Push(w.list, kCalcTokenOpen) : kErrNone;
  if (error == kErrNone) error = NumberWithUnit(value, unit, w.list);
  if (error == kErrNone && parens) error = Push(w.list, kCalcTokenClose);
  return error;
}

// Writes the subexpression that ends at the given word, calling itself for the operands. The
// enclosing operator and the top flag serve only to decide on parentheses.
int32_t Write(Writer& w, int32_t end, CalcToken enclosing, bool top) {
  const CalcProgram* p = w.program;
  // Catches a program whose operands run out, since the end then falls below zero.
  if (end < 0 || end >= p->wordCount) return kErrDeriveTooComplex;
  const CalcToken word = p->words[end];
  const CalcToken cls = word & kCalcClassMask;
  const int32_t index = word & kCalcIndexMask;
  switch (cls) {
    case kCalcWordConstant:
    case kCalcWordAngle:
    case kCalcWordDistance: {
      // Constants in the reserved slots are the variable. This comes before the range check and
      // the value is never read.
      if (cls == kCalcWordConstant && index < p->reservedConstants) {
        return Push(w.list, kCalcTokenVariable);
      }
      if (index >= p->constantCount) return kErrDeriveTooComplex;
      double value = p->constants[index];
      if (cls == kCalcWordAngle) {
        // Converted to the current angle unit and followed by that unit's token, so the written
        // angle means the same when it is read again.
        value = Geom_ToSketchAngleUnit(value, 1, w.angleUnit);
        const CalcToken unit =
            w.angleUnit == kGeomAngleRadians ? kCalcTokenRadians : kCalcTokenDegreesWritten;
        return WriteNumber(w, value, unit, enclosing, top);
      }
      if (cls == kCalcWordDistance) {
        value = Geom_ToSketchDistanceUnit(value, w.distanceUnit, w.pixelsPerUnit);
        // The unit tokens must follow kCalcTokenPixels in the order of the distance units.
        return WriteNumber(w, value, static_cast<CalcToken>(kCalcTokenPixels + w.distanceUnit),
                           enclosing, top);
      }
      // Tested only for plain constants; an angle whose value happens to be pi has already been
      // written with its unit.
      if (value == kCalcPi) return Push(w.list, kCalcTokenPi);
      if (value == kCalcE) return Push(w.list, kCalcTokenE);
      return WriteNumber(w, value, 0, enclosing, top);
    }
    case kCalcWordValue:
      return Push(w.list, word);
    case kCalcWordFunction:
    case kCalcWordCall: {
      // The word itself stands for the name and the opening parenthesis, which is why only a
      // closing one is pushed after the argument.
      int32_t error = Push(w.list, word);
      // The argument has parentheses of its own from the call, so nothing encloses it.
      if (error == kErrNone) error = Write(w, end - 1, 0, false);
      if (error == kErrNone) error = Push(w.list, kCalcTokenClose);
      return error;
    }
    case kCalcWordOperator:
      break;
    default:
      return kErrDeriveTooComplex;
  }
  const bool parens = ChildNeedsParens(word, enclosing, top);
  int32_t error = parens ? Push(w.list, kCalcTokenOpen) : kErrNone;
  if (word == kNegate) {
    if (error == kErrNone) error = Push(w.list, kNegate);
    // The operand ends one word lower; the top flag makes no difference under a negation.
    if (error == kErrNone) error = Write(w, end - 1, kNegate, true);
  } else if (index < kCalcOpNegate) {
    const int32_t topEnd = end - 1;
    // Skipping the length of the top operand leads to the end of the lower one.
    const int32_t lowerEnd = topEnd - Simplify_SubexprLength(p->words, topEnd);
    // "+" and "*" write the operand that the ordering rules put on top first.
    const bool topFirst = word == kPlus || word == kTimes;
    // For a b - the lower operand comes first, giving a-b; for a b + the top one does, giving b+a.
    // The last argument tells where the operand lay in the program, not on which side it is
    // written, so ChildNeedsParens still judges it correctly.
    if (error == kErrNone) error = Write(w, topFirst ? topEnd : lowerEnd, word, topFirst);
    if (error == kErrNone) error = Push(w.list, word);
    if (error == kErrNone) error = Write(w, topFirst ? lowerEnd : topEnd, word, !topFirst);
  } else {
    error = kErrDeriveTooComplex;
  }
  if (error == kErrNone && parens) error = Push(w.list, kCalcTokenClose);
  return error;
}

// Copies a template to the heap, because the program is later released by Calc_FreeProgram and the
// symbolic one is handed to Derive_Run to be changed. It starts out empty so that a failed
// allocation can be cleaned up.
int32_t CopyTemplate(CalcProgram* program, const CalcToken* words, int32_t wordCount,
                     const double* constants, int32_t constantCount) {
  *program = CalcProgram{};
  program->words =
      static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * static_cast<size_t>(wordCount), 0));
  program->constants =
      static_cast<double*>(Mem_Alloc(sizeof(double) * static_cast<size_t>(constantCount), 0));
  if (!program->words || !program->constants) {
    // One of the two blocks may have been allocated, so the program is freed as a whole.
    Calc_FreeProgram(program);
    return kErrOutOfMemory;
  }
  std::memcpy(program->words, words, sizeof(CalcToken) * static_cast<size_t>(wordCount));
  std::memcpy(program->constants, constants, sizeof(double) * static_cast<size_t>(constantCount));
  program->wordCount = wordCount;
  program->constantCount = constantCount;
  // Marks slot 0 as the variable, which Write checks against.
  program->reservedConstants = 1;
  return kErrNone;
}

// A function is stored as the same kind as a calculation; only an expression type from 0 up to but
// not including kCalcExprCalculation sets it apart.
bool IsFunction(const SketchObject* object) {
  if (!object || object->kind != kKindCalculation) return false;
  const int32_t type = Obj_KindRecord<CalcObject>(object)->expressionType;
  return type >= 0 && type < kCalcExprCalculation;
}

}  // namespace

int32_t Calc_NumberToTokens(double value, CalcTokenList* list) {
  // Appends to what the list already holds. After an error the list may end in part of a number.
  return NumberWithUnit(value, 0, list);
}

int32_t Calc_ProgramToTokens(CalcTokenList* list, const CalcProgram* program) {
  if (program->wordCount <= 0) return kErrDeriveTooComplex;
  // Uses the sketch's own units when one is current, so the text matches what that sketch shows.
  const DisplayPrefs& display = g_CurrentSketch ? g_CurrentSketch->prefs : g_Prefs.display;
  Writer w{program, list, display.angleUnit, display.distanceUnit, {}};
  // Must come before Write, which converts distances with these factors.
  Geom_PixelsPerUnit(g_Prefs.resolution, w.pixelsPerUnit);
  return Write(w, program->wordCount - 1, 0, false);
}

// On success the caller receives the token block in the expression and the object list in the
// parents. On failure both outputs stay empty and everything made here is freed.
int32_t Calc_DeriveExpression(CalcExpression* expression, ObjList* parents, SketchObject* source,
                              int32_t symbolic, ProgressState* progress, DeriveStats* stats) {
  *parents = 0;
  *expression = CalcExpression{Obj_KindRecord<CalcObject>(source)->expressionType, 0, nullptr};
  ObjList list = 0;
  // The source becomes entry 0 of the list, which is the parent that the call word in both
  // templates names.
  if (!ObjList_New(2, 0, &list) || !ObjList_Append(&list, source)) {
    ObjList_Free(&list);
    return kErrOutOfMemory;
  }
  CalcProgram program{};
  int32_t error = symbolic ? CopyTemplate(&program, kSymbolicWords, std::size(kSymbolicWords),
                                          kSymbolicConstants, std::size(kSymbolicConstants))
                           : CopyTemplate(&program, kApproximateWords, std::size(kApproximateWords),
                                          kApproximateConstants, std::size(kApproximateConstants));
  // Only the symbolic template holds a derivative word to work out; the approximate one is already
  // the finished quotient. The list goes along because the program's words refer to its entries.
  if (error == kErrNone && symbolic) error = Derive_Run(&program, &list, progress, stats);
  CalcTokenList tokens{};
  if (error == kErrNone) error = Calc_ProgramToTokens(&tokens, &program);
  // Freed on both paths, since the tokens are a separate copy in a list of their own.
  Calc_FreeProgram(&program);
  if (error != kErrNone) {
    // Writing may have stopped halfway, leaving a block with some tokens in it.
    Mem_Free(tokens.tokens);
    ObjList_Free(&list);
    return error;
  }
  // The block changes owner here, so the local list must not be freed after this point.
  expression->tokens = tokens.tokens;
  expression->count = tokens.count;
  *parents = list;
  return kErrNone;
}

// Answers 1 when the function, or one it calls at any depth, contains an angle function. Null and
// objects that are not functions give 0.
int32_t Calc_UsesAngleFunctions(const SketchObject* function) {
  if (!IsFunction(function)) return 0;
  const CalcProgram& program = Obj_KindRecord<CalcObject>(function)->program;
  for (int32_t i = 0; i < program.wordCount; ++i) {
    const CalcToken word = program.words[i];
    const CalcToken cls = word & kCalcClassMask;
    // Relies on the angle functions having the lowest indices, with arctangent as the last of
    // them.
    if (cls == kCalcWordFunction && (word & kCalcIndexMask) <= kCalcFnArctan) return 1;
    // Called functions come before the caller, so this ends.
    if (cls == kCalcWordCall &&
        Calc_UsesAngleFunctions(Obj_Parent(function, word & kCalcIndexMask))) {
      return 1;
    }
  }
  return 0;
}
