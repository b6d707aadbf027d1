// Symbolic derivatives: the Derivative command re-derives a function of
// about 200 tokens through the rewriting rules; the counters give the rule
// applications and passes of one derivation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc.h"
#include "measure/derivative.h"

namespace {

const CalcToken kPlus = Calc_OperatorToken(kCalcOpPlus);
const CalcToken kMinus = Calc_OperatorToken(kCalcOpMinus);
const CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
const CalcToken kOver = Calc_OperatorToken(kCalcOpDivide);
const CalcToken kPower = Calc_OperatorToken(kCalcOpPower);

// The sum over k = 1..8 of k*x^3 - sin(k*x)*x^2 + ln(x+k)/x, less cos(x)^2:
// 197 tokens.
std::vector<CalcToken> Function() {
  std::vector<CalcToken> t;
  const CalcToken x = kCalcTokenVariable;
  // k is used directly as a digit token, which works only while it is a single digit; 10 would
  // need two tokens.
  for (CalcToken k = 1; k <= 8; ++k) {
    // The plus goes between terms only. Eight terms of 23 tokens make 184, the seven joins 191,
    // and the tail of six 197.
    if (k > 1) t.push_back(kPlus);
    const std::vector<CalcToken> term = {k,
                                         kTimes,
                                         x,
                                         kPower,
                                         3,
                                         kMinus,
                                         Calc_FunctionToken(kCalcFnSin),
                                         k,
                                         kTimes,
                                         x,
                                         kCalcTokenClose,
                                         kTimes,
                                         x,
                                         kPower,
                                         2,
                                         kPlus,
                                         Calc_FunctionToken(kCalcFnLn),
                                         x,
                                         kPlus,
                                         k,
                                         kCalcTokenClose,
                                         kOver,
                                         x};
    t.insert(t.end(), term.begin(), term.end());
  }
  const std::vector<CalcToken> tail = {
      kMinus, Calc_FunctionToken(kCalcFnCos), x, kCalcTokenClose, kPower, 2};
  t.insert(t.end(), tail.begin(), tail.end());
  return t;
}

// The set-up builds a function object and compiles the expression straight into its record,
// because the derivation starts from an object and not from a token list. Only the derivation and
// the freeing of its results are timed.
void BM_DeriveFunctionOf200Tokens(benchmark::State& state) {
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  // The object is created without parents, data or an expression; its type and program are filled
  // in below.
  const CreationDescriptor d = {kTypeFree, 0, 0, kKindCalculation, 1, kClassFunction, 0};
  ObjCreationStatus status = 0;
  SketchObject* f = Obj_CreateFromDescriptor(&d, nullptr, 0, 0, nullptr, &status, 0);
  std::vector<CalcToken> tokens = Function();
  CalcObject* calc = Obj_KindRecord<CalcObject>(f);
  calc->expressionType = kCalcExprYofX;
  CalcExpression e = {kCalcExprYofX, static_cast<int32_t>(tokens.size()), tokens.data()};
  ObjList parents = 0;
  int32_t position = 0;
  // After an error reported here the timed loop runs no iteration, but control still passes
  // through the counters and the clean-up at the end, so nothing has to be released at this point.
  if (Calc_Compile(&e, 0, nullptr, &calc->program, &parents, &position) != kCalcErrNone) {
    state.SkipWithError("the function does not compile");
  }
  // Both live outside the loop because the counters are read from them after it.
  DeriveStats stats{};
  int32_t resultTokens = 0;
  for (auto _ : state) {
    CalcExpression derived{};
    ObjList references = 0;
    if (Calc_DeriveExpression(&derived, &references, f, 1, nullptr, &stats) != 0) {
      state.SkipWithError("the derivation failed");
      // SkipWithError does not leave the loop by itself. Breaking out, rather than returning,
      // still reaches the clean-up below.
      break;
    }
    // Copied out because derived ends with the iteration; the count belongs to the latest
    // derivation.
    resultTokens = derived.count;
    // The token array and the reference list belong to the caller, so both are released in every
    // iteration; otherwise memory would grow with the iteration count.
    Mem_Free(derived.tokens);
    ObjList_Free(&references);
  }
  // The size of the source beside that of the derivative shows how much the expression grows, and
  // a change in the number of rule applications or passes can explain a change in the time.
  state.counters["source_tokens"] = static_cast<double>(tokens.size());
  state.counters["derivative_tokens"] = resultTokens;
  state.counters["rule_applications"] = static_cast<double>(stats.rewrites);
  state.counters["passes"] = stats.passes;
  // The program is reached through the function's record, so it is freed while the sketch still
  // stands. The sketch is then made no longer current, and freed last.
  Calc_FreeProgram(&calc->program);
  Doc_SetCurrentSketch(nullptr, nullptr);
  Sketch_Free(sketch);
}
BENCHMARK(BM_DeriveFunctionOf200Tokens)->Unit(benchmark::kMillisecond);

}  // namespace
