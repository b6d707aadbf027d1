// The compiler: operator-precedence parsing of a token strip into postfix
// words, with the constants of its numbers and the objects it refers to.
#include <cassert>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "measure/calc.h"

namespace {

// What an incoming token does against the top of the operator stack.
enum : uint8_t {
  kPrecPop = 0,   // pop the top (emit it) and compare again
  kPrecPair = 1,  // pop a partner or a top of equal precedence
  kPrecPush = 2,  // push the incoming token
};

constexpr uint8_t Pop = kPrecPop;
constexpr uint8_t Pair = kPrecPair;
constexpr uint8_t Push = kPrecPush;

// Rows: the low bits of the incoming token's class; columns: those of the
// top's (0..5 operators, 6 the bottom marker, 7 the open class). "^" pushes
// over everything, so it is right-associative and binds more tightly than
// unary minus. The rows of unary minus and of the open class are read only by
// Calc_NeedsParens: the compiler pushes both directly.
constexpr int32_t kPrecRows = 9;
constexpr int32_t kPrecColumns = 8;
// clang-format off
constexpr uint8_t kPrecedence[kPrecRows][kPrecColumns] = {
    //  +     -     *     /     ^     neg   bottom open
    {Pair, Pair, Pop,  Pop,  Pop,  Pop,  Push, Push},  // +
    {Pair, Pair, Pop,  Pop,  Pop,  Pop,  Push, Push},  // -
    {Push, Push, Pair, Pair, Pop,  Pop,  Push, Push},  // *
    {Push, Push, Pair, Pair, Pop,  Pop,  Push, Push},  // /
    {Push, Push, Push, Push, Push, Push, Push, Push},  // ^
    {Push, Push, Push, Push, Pop,  Pair, Push, Push},  // neg
    {Pop,  Pop,  Pop,  Pop,  Pop,  Pop,  Pair, Pop},   // end
    {Pop,  Pop,  Pop,  Pop,  Pop,  Pop,  Push, Pair},  // open
    {Pop,  Pop,  Pop,  Pop,  Pop,  Pop,  Push, Pair},  // close
};
// clang-format on

constexpr CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);
constexpr CalcToken kNegate = Calc_OperatorToken(kCalcOpNegate);
constexpr CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);

bool IsValueObject(const SketchObject* object) {
  if (object->kind == kKindMeasurement) return true;
  return object->kind == kKindCalculation &&
         Obj_KindRecord<CalcObject>(object)->expressionType == kCalcExprCalculation;
}

bool IsFunctionObject(const SketchObject* object) {
  if (object->kind != kKindCalculation) return false;
  const int32_t type = Obj_KindRecord<CalcObject>(object)->expressionType;
  return type >= 0 && type < kCalcExprCalculation;
}

// What an operator step reads from the strip: the binary operators and ")".
bool IsStripOperator(CalcToken token) {
  return (token >= kCalcTokenOperator && token < kNegate) || token == kCalcTokenClose;
}

// "(", the functions the evaluator knows, and calls.
bool IsStripOpening(CalcToken token) {
  const CalcToken cls = token & kCalcClassMask;
  return token == kCalcTokenOpen || cls == kCalcTokenCall ||
         (cls == kCalcTokenFunction && (token & kCalcIndexMask) < kCalcFunctionCount);
}

int32_t CountNumberRuns(const CalcToken* tokens, int32_t count) {
  int32_t runs = 0;
  bool inRun = false;
  for (int32_t i = 0; i < count; ++i) {
    const bool numeric = tokens[i] <= kCalcTokenPoint;
    if (numeric && !inRun) ++runs;
    inRun = numeric;
  }
  return runs;
}

struct Compiler {
  const CalcToken* tokens;
  int32_t count;
  int32_t type;
  bool building;
  // Building: the sketch whose stamps number the parents, the stamp of
  // parent 0, the next parent index, and what is being built.
  Sketch* sketch;
  uint32_t base;
  uint32_t nextIndex;
  ObjList references;
  uint16_t referenceCount;
  CalcToken* words;
  int32_t wordCount;
  int32_t wordCapacity;
  double* constants;
  int32_t constantCount;
  int32_t constantCapacity;
  int32_t reserved;
  CalcToken stack[kCalcStackSize];
  int32_t depth;
};

void Emit(Compiler& c, CalcToken word) {
  if (!c.building) return;
  assert(c.wordCount < c.wordCapacity);
  c.words[c.wordCount++] = word;
}

// The parent index of the object a value or call token names, numbered at
// its first use through the object's visit stamp; an error code when the
// token names nothing it may.
int32_t ParentIndex(Compiler& c, CalcToken token, uint32_t* index) {
  const uint32_t i = token & kCalcIndexMask;
  if (!c.sketch || i >= c.referenceCount) return kCalcErrMisplaced;
  auto* object = static_cast<SketchObject*>(ObjList_At(c.references, i));
  if (!object) return kCalcErrMisplaced;
  const bool call = (token & kCalcClassMask) == kCalcTokenCall;
  if (call ? !IsFunctionObject(object) : !IsValueObject(object)) return kCalcErrMisplaced;
  if (object->visitStamp < c.base) {
    if (c.nextIndex > static_cast<uint32_t>(kCalcMaxIndex)) return kCalcErrTooDeep;
    object->visitStamp = c.base + c.nextIndex++;
  }
  *index = object->visitStamp - c.base;
  return kCalcErrNone;
}

// The index of the constant, added at the end unless an equal one is there.
int32_t ConstantIndex(Compiler& c, double value, int32_t* index) {
  for (int32_t i = c.reserved; i < c.constantCount; ++i) {
    if (c.constants[i] == value) {
      *index = i;
      return kCalcErrNone;
    }
  }
  if (c.constantCount > kCalcMaxIndex) return kCalcErrTooDeep;
  assert(c.constantCount < c.constantCapacity);
  c.constants[c.constantCount] = value;
  *index = c.constantCount++;
  return kCalcErrNone;
}

// One step with an operand expected: *at moves past what was read.
int32_t OperandStep(Compiler& c, int32_t* at, bool* operand, bool* implicitTimes) {
  const bool inStrip = *at < c.count;
  const CalcToken token = inStrip ? c.tokens[*at] : CalcToken{kCalcTokenEnd};
  const CalcToken cls = token & kCalcClassMask;
  if (inStrip && cls == kCalcTokenValue) {
    uint32_t k = 0;
    if (c.building) {
      if (const int32_t error = ParentIndex(c, token, &k)) return error;
    }
    Emit(c, static_cast<CalcToken>(kCalcWordValue + k));
    ++*at;
    *operand = false;
    return kCalcErrNone;
  }
  if (inStrip && token == kCalcTokenVariable) {
    if (c.type == kCalcExprCalculation) return kCalcErrMisplaced;
    Emit(c, kCalcWordConstant);
    ++*at;
    *operand = false;
    return kCalcErrNone;
  }
  if (inStrip && (token == kMinus || token == kNegate)) {
    c.stack[c.depth++] = kNegate;
    ++*at;
    return kCalcErrNone;
  }
  int32_t used;
  CalcToken kind;
  double value;
  int32_t isConstant;
  if (inStrip &&
      Calc_ReadNumber(c.tokens + *at, c.count - *at, &used, &kind, &value, &isConstant)) {
    int32_t index = 0;
    if (c.building) {
      if (const int32_t error = ConstantIndex(c, value, &index)) return error;
    }
    Emit(c, static_cast<CalcToken>(kind + index));
    *at += used;
    *implicitTimes = !isConstant && *at < c.count && Calc_StartsOperand(c.tokens[*at]);
    *operand = false;
    return kCalcErrNone;
  }
  if (inStrip && IsStripOpening(token)) {
    CalcToken pushed = token;
    if (c.building && cls == kCalcTokenCall) {
      uint32_t k = 0;
      if (const int32_t error = ParentIndex(c, token, &k)) return error;
      pushed = static_cast<CalcToken>(kCalcTokenCall + k);
    }
    c.stack[c.depth++] = pushed;
    ++*at;
    return kCalcErrNone;
  }
  if (!inStrip) {
    return Calc_TokenClass(c.stack[c.depth - 1]) == kCalcClassOpen ? kCalcErrUnclosed
                                                                   : kCalcErrMissingOperand;
  }
  if (token == kCalcTokenPoint && *at == c.count - 1) return kCalcErrMissingOperand;
  return kCalcErrMisplaced;
}

// One step with an operator expected.
int32_t OperatorStep(Compiler& c, int32_t* at, bool* operand, bool* implicitTimes) {
  CalcToken incoming = kCalcTokenEnd;
  if (*implicitTimes) {
    incoming = kTimes;
  } else if (*at < c.count) {
    incoming = c.tokens[*at];
    if (!IsStripOperator(incoming)) return kCalcErrMisplaced;
  }
  const CalcToken top = c.stack[c.depth - 1];
  const bool topOpens = Calc_TokenClass(top) == kCalcClassOpen;
  switch (kPrecedence[Calc_TokenClass(incoming) & kCalcIndexMask]
                     [Calc_TokenClass(top) & kCalcIndexMask]) {
    case kPrecPop:
      if (topOpens) return kCalcErrUnclosed;
      --c.depth;
      Emit(c, top);
      return kCalcErrNone;
    case kPrecPair:
      --c.depth;
      if (topOpens) {
        // A ")" meets its partner; functions and calls follow their argument.
        if (top != kCalcTokenOpen) Emit(c, top);
        ++*at;
      } else if (top != kCalcTokenEnd) {
        Emit(c, top);
      }
      return kCalcErrNone;
    default:
      if (incoming == kCalcTokenClose) return kCalcErrNoPartner;
      c.stack[c.depth++] = incoming;
      *operand = true;
      if (*implicitTimes) {
        *implicitTimes = false;
      } else {
        ++*at;
      }
      return kCalcErrNone;
  }
}

// The parse proper, from the bottom marker to its pop.
int32_t Parse(Compiler& c, int32_t* at) {
  c.stack[0] = kCalcTokenEnd;
  c.depth = 1;
  bool operand = true;
  bool implicitTimes = false;
  while (c.depth > 0) {
    if (c.depth >= kCalcStackSize) return kCalcErrTooDeep;
    const int32_t error = operand ? OperandStep(c, at, &operand, &implicitTimes)
                                  : OperatorStep(c, at, &operand, &implicitTimes);
    if (error) return error;
  }
  return kCalcErrNone;
}

// Shrinks a block to `count` elements; 0 frees it. False when it cannot.
template <typename T>
bool ShrinkTo(T** block, int32_t count) {
  if (count == 0) {
    Mem_Free(*block);
    *block = nullptr;
    return true;
  }
  void* p = *block;
  if (!Mem_Realloc(&p, static_cast<size_t>(count) * sizeof(T), 1)) return false;
  *block = static_cast<T*>(p);
  return true;
}

// The parent list of a successful parse: the first parent, then each
// referenced object at the index its stamp gives.
int32_t BuildParents(Compiler& c, SketchObject* firstParent, ObjList* parents) {
  if (c.nextIndex == 0) return kCalcErrNone;
  ObjList list = 0;
  if (!ObjList_New(c.nextIndex, c.nextIndex, &list)) return kCalcErrOutOfMemory;
  void** items = ObjList_Data(list);
  if (firstParent) items[0] = firstParent;
  for (uint16_t i = 0; i < c.referenceCount; ++i) {
    auto* object = static_cast<SketchObject*>(ObjList_At(c.references, i));
    if (object && object->visitStamp >= c.base && object->visitStamp - c.base < c.nextIndex) {
      items[object->visitStamp - c.base] = object;
    }
  }
  *parents = list;
  return kCalcErrNone;
}

// Value and call tokens from reference indices to parent indices.
void RenumberTokens(Compiler& c, CalcToken* tokens) {
  for (int32_t i = 0; i < c.count; ++i) {
    const CalcToken cls = tokens[i] & kCalcClassMask;
    if (cls != kCalcTokenValue && cls != kCalcTokenCall) continue;
    auto* object = static_cast<SketchObject*>(ObjList_At(c.references, tokens[i] & kCalcIndexMask));
    tokens[i] = static_cast<CalcToken>(cls + (object->visitStamp - c.base));
  }
}

}  // namespace

int32_t Calc_NeedsParens(CalcToken child, CalcToken parent) {
  if (child == parent) return 0;
  if (child == 0) return 1;
  if (parent == 0) return 0;
  const CalcToken row = Calc_TokenClass(child);
  const CalcToken column = Calc_TokenClass(parent);
  if (row < kCalcTokenOperator || row >= kCalcTokenOperator + kPrecRows) return 0;
  if (column < kCalcTokenOperator || column >= kCalcTokenOperator + kPrecColumns) return 0;
  return kPrecedence[row & kCalcIndexMask][column & kCalcIndexMask] != kPrecPush;
}

int32_t Calc_Compile(CalcExpression* expression, ObjList references, SketchObject* firstParent,
                     CalcProgram* program, ObjList* parents, int32_t* errorPosition) {
  *errorPosition = 0;
  Compiler c{};
  c.tokens = expression->tokens;
  c.count = expression->count;
  c.type = expression->type;
  c.building = program && parents;
  if (c.building) {
    *program = {};
    *parents = 0;
  }
  if (c.type < 0 || c.type >= kCalcExprTypeCount) return kCalcErrMisplaced;
  if (c.count <= 0) return kCalcErrEmpty;
  c.reserved = c.type == kCalcExprCalculation ? 0 : 1;

  int32_t error = kCalcErrNone;
  int32_t at = 0;
  if (c.building) {
    c.sketch = g_CurrentSketch;
    if (c.sketch) {
      c.base = ++c.sketch->visitCounter;
      c.references = references;
      ObjList_GetCount(references, &c.referenceCount);
      if (firstParent) {
        firstParent->visitStamp = c.base;
        c.nextIndex = 1;
      }
    } else if (firstParent) {
      error = kCalcErrMisplaced;
    }
    const int32_t runs = CountNumberRuns(c.tokens, c.count);
    c.wordCapacity = c.count + runs;
    c.constantCapacity = c.count / 2 + c.reserved + runs + 1;
    c.words = static_cast<CalcToken*>(
        Mem_Alloc(static_cast<size_t>(c.wordCapacity) * sizeof(CalcToken), 0));
    c.constants = static_cast<double*>(
        Mem_Alloc(static_cast<size_t>(c.constantCapacity) * sizeof(double), 0));
    if (!error && (!c.words || !c.constants)) error = kCalcErrOutOfMemory;
    // The variable's place; its caller stores it before each run.
    if (c.constants) c.constants[0] = 0;
    c.constantCount = c.reserved;
  }
  if (!error) error = Parse(c, &at);
  if (!c.building) {
    *errorPosition = at;
    return error;
  }

  ObjList list = 0;
  if (!error) error = BuildParents(c, firstParent, &list);
  if (!error && (!ShrinkTo(&c.constants, c.constantCount) || !ShrinkTo(&c.words, c.wordCount))) {
    error = kCalcErrOutOfMemory;
  }
  if (!error) RenumberTokens(c, expression->tokens);
  // Later walks take their stamps above every index handed out here.
  if (c.sketch) c.sketch->visitCounter = c.base + c.nextIndex;
  if (error) {
    ObjList_Free(&list);
    Mem_Free(c.words);
    Mem_Free(c.constants);
    *errorPosition = at;
    return error;
  }
  *errorPosition = at;
  program->words = c.words;
  program->constants = c.constants;
  program->wordCount = c.wordCount;
  program->constantCount = c.constantCount;
  program->reservedConstants = c.reserved;
  *parents = list;
  if (c.type == kCalcExprCalculation) {
    uint16_t n = 0;
    auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(list, &n));
    Calc_ComputeUnits(program, items, n, nullptr);
  }
  return kCalcErrNone;
}

void Calc_FreeProgram(CalcProgram* program) {
  Mem_Free(program->words);
  Mem_Free(program->constants);
  *program = {};
}
