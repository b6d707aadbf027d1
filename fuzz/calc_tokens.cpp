// Token strips come from documents and from programs turned back into
// tokens: any strip must compile or be refused without fault, over a small
// sketch of value objects, functions and a point to refer to. Whatever
// compiles must evaluate and derive its units without fault, compile again
// to the same program from its renumbered tokens and its parent list, and
// compile to the same program once its multiplications are written out; a
// refused strip leaves nothing behind and its tokens as they were.
//
// Byte 0 chooses the expression type and the sketch's angle and distance
// units; byte 1 the length of the reference list, whose entries the next
// bytes choose among the objects. Each further byte below 0xE0 is a token
// of a table of the common ones (index byte % 32; the last entry takes a
// reference token from the next byte), each byte from 0xE0 on a raw 16-bit
// token from the next two bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/base/geom_angle.h"
#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "measure/calc.h"

namespace {

constexpr CalcToken kCommonTokens[32] = {
    0,
    1,
    2,
    3,
    4,
    5,
    6,
    7,
    8,
    9,
    kCalcTokenPoint,
    kCalcTokenOpen,
    kCalcTokenClose,
    kCalcTokenPi,
    kCalcTokenE,
    kCalcTokenVariable,
    Calc_OperatorToken(kCalcOpPlus),
    Calc_OperatorToken(kCalcOpMinus),
    Calc_OperatorToken(kCalcOpTimes),
    Calc_OperatorToken(kCalcOpDivide),
    Calc_OperatorToken(kCalcOpPower),
    Calc_OperatorToken(kCalcOpNegate),
    Calc_FunctionToken(kCalcFnSin),
    Calc_FunctionToken(kCalcFnSqrt),
    Calc_FunctionToken(kCalcFnLn),
    Calc_FunctionToken(kCalcFnArcsin),
    kCalcTokenDegrees,
    kCalcTokenCentimetres,
    kCalcTokenValue + 0,
    kCalcTokenValue + 1,
    kCalcTokenCall + 0,
    0,  // a reference token from the next byte
};
constexpr uint8_t kRawTokenByte = 0xE0;
constexpr int32_t kReferenceEntry = 31;
constexpr int32_t kMaxReferences = 8;

struct World {
  Sketch* sketch;
  std::vector<SketchObject*> objects;  // what reference lists choose from
  std::vector<SketchObject*> functions;
};

SketchObject* NewObject(int32_t kind) {
  CreationDescriptor d = {};
  d.kind = kind;
  SketchObject* o = Obj_AllocHeader(kind, &d);
  if (!o) std::abort();
  std::memset(reinterpret_cast<char*>(o) + sizeof(SketchObject), 0,
              ObjectKindTable[kind].size - sizeof(SketchObject));
  o->exists = 1;
  return o;
}

SketchObject* NewValue(int32_t kind, double value, int32_t defined) {
  SketchObject* o = NewObject(kind);
  ValuePart& part = kind == kKindMeasurement ? Obj_KindRecord<MeasureObject>(o)->value
                                             : Obj_KindRecord<CalcObject>(o)->value;
  part.value = value;
  part.defined = defined;
  return o;
}

// Compiles the tokens into the object's program and parents; aborts when
// they do not compile.
void Define(SketchObject* o, int32_t type, std::vector<CalcToken> tokens,
            std::vector<SketchObject*> references) {
  CalcObject* calc = Obj_KindRecord<CalcObject>(o);
  calc->expressionType = type;
  ObjList refs = 0;
  for (SketchObject* r : references) {
    if (!ObjList_Append(&refs, r)) std::abort();
  }
  CalcExpression e = {type, static_cast<int32_t>(tokens.size()), tokens.data()};
  int32_t position = 0;
  if (Calc_Compile(&e, refs, nullptr, &calc->program, &o->parents, &position) != kCalcErrNone) {
    std::abort();
  }
  ObjList_Free(&refs);
}

World Setup() {
  World w{};
  w.sketch = Sketch_Create(0, nullptr);
  if (!w.sketch) std::abort();
  Doc_SetCurrentSketch(w.sketch, nullptr);
  const CalcToken plus = Calc_OperatorToken(kCalcOpPlus);
  const CalcToken power = Calc_OperatorToken(kCalcOpPower);
  const CalcToken divide = Calc_OperatorToken(kCalcOpDivide);
  SketchObject* m0 = NewValue(kKindMeasurement, 2, 1);
  SketchObject* m1 = NewValue(kKindMeasurement, 5, 0);
  SketchObject* c0 = NewValue(kKindCalculation, -3, 1);
  Define(c0, kCalcExprCalculation, {1, kCalcTokenCentimetres}, {});
  SketchObject* c1 = NewValue(kKindCalculation, INFINITY, 1);
  Define(c1, kCalcExprCalculation, {1, kCalcTokenDegrees}, {});
  // f0(x) = x^2 + m0; f1(theta) = f0(theta)/2 + sin(theta).
  SketchObject* f0 = NewObject(kKindCalculation);
  Define(f0, kCalcExprYofX, {kCalcTokenVariable, power, 2, plus, kCalcTokenValue + 0}, {m0});
  SketchObject* f1 = NewObject(kKindCalculation);
  Define(f1, kCalcExprRofTheta,
         {kCalcTokenCall + 0, kCalcTokenVariable, kCalcTokenClose, divide, 2, plus,
          Calc_FunctionToken(kCalcFnSin), kCalcTokenVariable, kCalcTokenClose},
         {f0});
  SketchObject* point = NewObject(kKindPoint);
  w.objects = {m0, m1, c0, c1, f0, f1, point};
  w.functions = {f0, f1};
  return w;
}

std::vector<CalcToken> ReadTokens(const uint8_t* data, size_t size) {
  std::vector<CalcToken> tokens;
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = data[i];
    if (b >= kRawTokenByte) {
      if (i + 2 >= size) break;
      tokens.push_back(static_cast<CalcToken>(data[i + 1] | data[i + 2] << 8));
      i += 2;
    } else if (b % 32 == kReferenceEntry) {
      if (i + 1 >= size) break;
      const uint8_t r = data[++i];
      tokens.push_back(
          static_cast<CalcToken>((r & 8 ? kCalcTokenCall : kCalcTokenValue) + (r & 7)));
    } else {
      tokens.push_back(kCommonTokens[b % 32]);
    }
  }
  return tokens;
}

bool SamePrograms(const CalcProgram& a, const CalcProgram& b) {
  if (a.wordCount != b.wordCount || a.constantCount != b.constantCount) return false;
  if (std::memcmp(a.words, b.words, sizeof(CalcToken) * static_cast<size_t>(a.wordCount))) {
    return false;
  }
  for (int32_t i = a.reservedConstants; i < a.constantCount; ++i) {
    if (std::memcmp(&a.constants[i], &b.constants[i], sizeof(double))) return false;
  }
  return true;
}

std::vector<SketchObject*> Items(ObjList list) {
  uint16_t n = 0;
  auto* items = reinterpret_cast<SketchObject**>(ObjList_Items(list, &n));
  return std::vector<SketchObject*>(items, items + n);
}

struct Build {
  int32_t error;
  int32_t position;
  CalcProgram program;
  ObjList parents;
};

Build Compile(CalcExpression* e, ObjList references) {
  Build b{};
  b.error = Calc_Compile(e, references, nullptr, &b.program, &b.parents, &b.position);
  return b;
}

void Free(Build* b) {
  Calc_FreeProgram(&b->program);
  ObjList_Free(&b->parents);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Kept for the whole run (and reachable at its end).
  static World& world = *new World(Setup());
  if (size < 2 || size > 65536) return 0;
  const int32_t type = data[0] % kCalcExprTypeCount;
  world.sketch->prefs.angleUnit = data[0] / kCalcExprTypeCount % 3;
  world.sketch->prefs.distanceUnit = data[0] / 15 % kGeomDistanceUnitCount;
  const size_t referenceCount = std::min<size_t>(data[1] % (kMaxReferences + 1), size - 2);
  std::vector<SketchObject*> chosen;
  ObjList references = 0;
  for (size_t i = 0; i < referenceCount; ++i) {
    chosen.push_back(world.objects[data[2 + i] % world.objects.size()]);
    if (!ObjList_Append(&references, chosen.back())) std::abort();
  }
  const size_t start = 2 + referenceCount;
  const std::vector<CalcToken> original = ReadTokens(data + start, size - start);
  for (SketchObject* f : world.functions) Obj_KindRecord<CalcObject>(f)->callCache = {};

  // The syntax check, then building.
  std::vector<CalcToken> tokens = original;
  CalcExpression e = {type, static_cast<int32_t>(tokens.size()), tokens.data()};
  int32_t checkPosition = -1;
  const int32_t checked = Calc_Compile(&e, 0, nullptr, nullptr, nullptr, &checkPosition);
  if (tokens != original) std::abort();
  Build built = Compile(&e, references);
  for (SketchObject* o : world.objects) {
    if (o->visitStamp > world.sketch->visitCounter) std::abort();
  }
  if (built.error != checked || built.position != checkPosition) {
    // Only references, which the check does not read, refuse more, and
    // earlier.
    const bool byReference = built.error == kCalcErrMisplaced || built.error == kCalcErrTooDeep;
    if (!byReference || built.position >= checkPosition) std::abort();
  }
  if (built.error != kCalcErrNone) {
    if (built.program.words || built.program.constants || built.parents) std::abort();
    if (tokens != original) std::abort();
    ObjList_Free(&references);
    return 0;
  }

  // The renumbered tokens name the same objects through the parent list.
  const std::vector<SketchObject*> parents = Items(built.parents);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const CalcToken cls = tokens[i] & kCalcClassMask;
    if (cls != kCalcTokenValue && cls != kCalcTokenCall) continue;
    const size_t k = tokens[i] & kCalcIndexMask;
    if (k >= parents.size() || parents[k] != chosen[original[i] & kCalcIndexMask]) std::abort();
  }
  for (size_t i = 0; i < parents.size(); ++i) {
    for (size_t j = i + 1; j < parents.size(); ++j) {
      if (parents[i] == parents[j]) std::abort();
    }
  }

  double value = 0;
  if (Calc_Evaluate(&built.program, parents.data(), static_cast<uint32_t>(parents.size()),
                    &value) &&
      std::isnan(value)) {
    std::abort();
  }
  if (type != kCalcExprCalculation) {
    const UnitTriple variable = {data[0] & 1, 1, 0};
    built.program.constants[0] = value;
    Calc_ComputeUnits(&built.program, parents.data(), static_cast<uint32_t>(parents.size()),
                      &variable);
    Calc_Evaluate(&built.program, parents.data(), static_cast<uint32_t>(parents.size()), &value);
  }

  // Compiled again from what building left, the program is the same.
  std::vector<CalcToken> again = tokens;
  CalcExpression e2 = {type, static_cast<int32_t>(again.size()), again.data()};
  Build rebuilt = Compile(&e2, built.parents);
  if (rebuilt.error != kCalcErrNone || !SamePrograms(rebuilt.program, built.program) ||
      Items(rebuilt.parents) != parents || again != tokens) {
    std::abort();
  }
  Free(&rebuilt);

  // Written-out multiplications compile to the same program.
  auto* owned = static_cast<CalcToken*>(Mem_Alloc(original.size() * sizeof(CalcToken), 0));
  if (!owned) std::abort();
  std::memcpy(owned, original.data(), original.size() * sizeof(CalcToken));
  CalcExpression e3 = {type, static_cast<int32_t>(original.size()), owned};
  if (!Calc_MakeMultiplicationExplicit(&e3)) std::abort();
  Build expanded = Compile(&e3, references);
  if (expanded.error != kCalcErrNone || !SamePrograms(expanded.program, built.program) ||
      Items(expanded.parents) != parents) {
    std::abort();
  }
  Free(&expanded);
  Mem_Free(e3.tokens);

  Free(&built);
  ObjList_Free(&references);
  return 0;
}
