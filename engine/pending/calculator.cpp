#include "engine/pending/calculator.h"

#include <cmath>

#include "engine/model/object.h"
#include "engine/pending/stand_in.h"
void Calc_ComputeFunction(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Calc_CopyValue(SketchObject*, SketchObject*) {}
void Calc_DestroyKindData(SketchObject*) {}
int32_t Calc_InitKindData(SketchObject* object, void*) {
  return StandIn_AcceptInit(object);
}
int32_t Calc_TransferKindData(RecordTransfer*) {
  return kStandInRecordStatus;
}
const ValueTextTable* Calc_ValueTextProvider(SketchObject*) {
  return nullptr;
}
int32_t Calc_ExpressionEquals(void*, SketchObject*) {
  return 0;
}
int32_t Func_ApplyRedefineRecord(int, const uint8_t*) {
  return 0;
}
void Func_FreeRedefineRecord(const uint8_t*, int) {}

namespace {

constexpr double kPi = 3.1415926535898;
constexpr double kE = 2.718281828459045;

enum : uint16_t {
  kPlus = kCalcTokenOperator + 0,
  kMinus = kCalcTokenOperator + 1,
  kTimes = kCalcTokenOperator + 2,
  kDivide = kCalcTokenOperator + 3,
  kPower = kCalcTokenOperator + 4,
  kNegate = kCalcTokenOperator + 5,
};

// Recursive descent over the tokens: sum, product, unary, power, primary.
// Nesting is bounded so that hostile input cannot exhaust the stack.
struct Parser {
  const uint16_t* tokens;
  int32_t count;
  int32_t at;
  int32_t depth;
  bool failed;
  bool undefined;

  uint16_t Peek() const { return at < count ? tokens[at] : 0xFFFF; }

  double Sum() {
    double value = Product();
    while (!failed && (Peek() == kPlus || Peek() == kMinus)) {
      const uint16_t op = tokens[at++];
      const double right = Product();
      value = op == kPlus ? value + right : value - right;
    }
    return value;
  }

  double Product() {
    double value = Unary();
    while (!failed && (Peek() == kTimes || Peek() == kDivide)) {
      const uint16_t op = tokens[at++];
      const double right = Unary();
      if (op == kDivide && right == 0) undefined = true;
      value = op == kTimes ? value * right : value / right;
    }
    return value;
  }

  double Unary() {
    if (Peek() == kMinus || Peek() == kNegate) {
      ++at;
      if (++depth > 64) {
        failed = true;
        return 0;
      }
      const double value = -Unary();
      --depth;
      return value;
    }
    return Power();
  }

  double Power() {
    const double base = Primary();
    if (failed || Peek() != kPower) return base;
    ++at;
    if (++depth > 64) {
      failed = true;
      return 0;
    }
    const double exponent = Unary();
    --depth;
    const double value = std::pow(base, exponent);
    if (std::isnan(value)) undefined = true;
    return value;
  }

  double Primary() {
    const uint16_t token = Peek();
    if (token <= 9 || token == kCalcTokenPoint) return Number();
    if (token == kCalcTokenPi || token == kCalcTokenE) {
      ++at;
      return token == kCalcTokenPi ? kPi : kE;
    }
    if (token == kCalcTokenOpen) {
      ++at;
      if (++depth > 64) {
        failed = true;
        return 0;
      }
      const double value = Sum();
      --depth;
      if (Peek() != kCalcTokenClose) failed = true;
      ++at;
      return value;
    }
    failed = true;
    return 0;
  }

  double Number() {
    double value = 0;
    double scale = 0;
    int32_t digits = 0;
    while (Peek() <= 9 || Peek() == kCalcTokenPoint) {
      const uint16_t token = tokens[at++];
      if (token == kCalcTokenPoint) {
        if (scale != 0) {
          failed = true;
          return 0;
        }
        scale = 1;
        continue;
      }
      ++digits;
      if (scale != 0) {
        scale /= 10;
        value += token * scale;
      } else {
        value = value * 10 + token;
      }
    }
    if (digits == 0) failed = true;
    return value;
  }
};

}  // namespace

int32_t Calc_EvaluateTypedTokens(const uint16_t* tokens, int32_t count, double* value) {
  Parser parser = {tokens, count, 0, 0, false, false};
  const double result = parser.Sum();
  if (parser.failed || parser.at != count) return 0;
  if (parser.undefined || std::isnan(result)) return 2;
  *value = result;
  return 1;
}

int32_t Calc_ExpressionText(SketchObject*, char* buffer, int32_t capacity) {
  if (buffer && capacity > 0) buffer[0] = 0;
  return 0;
}

int32_t Param_IsParameter(SketchObject* object) {
  return StandIn_Note("Param_IsParameter", object, 0);
}

void Param_StepSelected(int32_t up) {
  StandIn_Note("Param_StepSelected", nullptr, up);
}

int32_t Calc_ComputeCalculation(SketchObject* object, SketchObject**) {
  return StandIn_Note("Calc_ComputeCalculation", object, 0);
}

void Calc_GetUnits(const SketchObject* object, int32_t* length, int32_t* angle, int32_t* invalid) {
  *length = 0;
  *angle = 0;
  *invalid = 1;
  StandIn_Note("Calc_GetUnits", object, 0);
}
