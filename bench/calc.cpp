// Calculator programs: a function plot evaluates its function once per
// sample, and a calculation that calls a function does so through the
// function's call cache; compiling runs once per accepted expression.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "measure/calc.h"

namespace {

const CalcToken kPlus = Calc_OperatorToken(kCalcOpPlus);
const CalcToken kTimes = Calc_OperatorToken(kCalcOpTimes);
const CalcToken kPower = Calc_OperatorToken(kCalcOpPower);

// 3x^2 + 2sin(x) + 1.5
std::vector<CalcToken> Polynomial() {
  // Digits stand as tokens of their own value, so 1.5 is the three tokens 1, point, 5. The
  // function token opens its own argument, which is why one closing token follows the variable.
  // The products 3x^2 and 2sin(x) have no times token between their factors.
  return {3,
          kCalcTokenVariable,
          kPower,
          2,
          kPlus,
          2,
          Calc_FunctionToken(kCalcFnSin),
          kCalcTokenVariable,
          kCalcTokenClose,
          kPlus,
          1,
          kCalcTokenPoint,
          5};
}

// A program with the sketch it was compiled in; Release gives both back.
struct Compiled {
  Sketch* sketch;
  CalcProgram program;
};

// Leaves the new sketch current, so that what a benchmark makes next has a current sketch, until
// Release clears it.
Compiled Compile(std::vector<CalcToken> tokens) {
  Compiled c{Sketch_Create(0, nullptr), {}};
  Doc_SetCurrentSketch(c.sketch, nullptr);
  // The expression only borrows the vector's storage, so tokens must live until Calc_Compile
  // returns.
  CalcExpression e = {kCalcExprYofX, static_cast<int32_t>(tokens.size()), tokens.data()};
  ObjList parents = 0;
  int32_t position = 0;
  Calc_Compile(&e, 0, nullptr, &c.program, &parents, &position);
  return c;
}

// The sketch stops being the current one before it is freed, so that the current sketch never
// points at freed memory.
void Release(Compiled* c) {
  Calc_FreeProgram(&c->program);
  Doc_SetCurrentSketch(nullptr, nullptr);
  Sketch_Free(c->sketch);
}

void BM_EvaluatePlotSamples(benchmark::State& state) {
  Compiled c = Compile(Polynomial());
  double x = 0;
  for (auto _ : state) {
    // Writing the sample position into constant slot 0 lets one compiled program serve for each
    // sample. The step of 0.01 gives each evaluation a new argument.
    c.program.constants[0] = x;
    x += 0.01;
    double value = 0;
    benchmark::DoNotOptimize(Calc_Evaluate(&c.program, nullptr, 0, &value));
    benchmark::DoNotOptimize(value);
  }
  state.SetItemsProcessed(state.iterations());
  Release(&c);
}
BENCHMARK(BM_EvaluatePlotSamples);

void BM_CompileExpression(benchmark::State& state) {
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  const std::vector<CalcToken> tokens = Polynomial();
  for (auto _ : state) {
    // The expression needs a writable token array, so each iteration compiles a fresh copy; the
    // copying and the freeing below are part of the measured time.
    std::vector<CalcToken> copy = tokens;
    CalcExpression e = {kCalcExprYofX, static_cast<int32_t>(copy.size()), copy.data()};
    CalcProgram program{};
    ObjList parents = 0;
    int32_t position = 0;
    benchmark::DoNotOptimize(Calc_Compile(&e, 0, nullptr, &program, &parents, &position));
    Calc_FreeProgram(&program);
  }
  Doc_SetCurrentSketch(nullptr, nullptr);
  Sketch_Free(sketch);
}
BENCHMARK(BM_CompileExpression);

// A calculation that calls the same function twice with one argument: the
// second call is answered by the cache.
void BM_CachedFunctionCalls(benchmark::State& state) {
  Compiled f = Compile(Polynomial());
  CreationDescriptor d = {};
  d.kind = kKindCalculation;
  SketchObject* function = Obj_AllocHeader(kKindCalculation, &d);
  // Zeroes only what follows the common header, which keeps what Obj_AllocHeader put there.
  std::memset(reinterpret_cast<char*>(function) + sizeof(SketchObject), 0,
              sizeof(CalcObject) - sizeof(SketchObject));
  function->exists = 1;
  CalcObject* calc = Obj_KindRecord<CalcObject>(function);
  calc->expressionType = kCalcExprYofX;
  // A shallow copy: the function and f now share the program's arrays, and only Release(&f) frees
  // them.
  calc->program = f.program;
  // @0(2) * @0(2)
  CalcToken words[] = {kCalcWordConstant, kCalcWordCall, kCalcWordConstant, kCalcWordCall, kTimes};
  // The words are in postfix order, and both constant words read the single slot holding 2: push
  // 2, call, push 2, call, multiply. The result is f(2) squared, with f(2) = 12 + 2sin(2) + 1.5.
  double constants[] = {2};
  const CalcProgram caller = {words, constants, 5, 1, {}, 0};
  SketchObject* parents[] = {function};
  for (auto _ : state) {
    // Emptied in each iteration so that the first call computes and only the second is answered
    // from the cache; otherwise both would be from the second iteration on.
    calc->callCache = {};
    double value = 0;
    benchmark::DoNotOptimize(Calc_Evaluate(&caller, parents, 1, &value));
  }
  // Frees the record alone; its program goes with f on the next line.
  Mem_Free(function);
  Release(&f);
}
BENCHMARK(BM_CachedFunctionCalls);

}  // namespace
