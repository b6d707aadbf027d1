#include "engine/model/obj_class.h"

#include <atomic>
#include <initializer_list>

#include "engine/model/kind_records.h"

namespace {

int32_t WalkClassIsA(int32_t c, int32_t required) {
  if (!Obj_ClassValid(required) || !Obj_ClassValid(c)) return 0;
  if (required >= kClassFirstUnion) {
    const ObjectClass& u = ObjectClassTable[required];
    return WalkClassIsA(c, u.parent) || WalkClassIsA(c, u.shapeClass);
  }
  if (c >= kClassFirstUnion) return 0;
  while (c > required) c = ObjectClassTable[c].parent;
  return c == required;
}

// The answers for every pair of codes, walked once: every object made or
// read asks for each of its parents, and labels and tools ask all the time.
struct ClassIsAMatrix {
  static constexpr int32_t kWords = (kClassCount + 63) / 64;
  uint64_t bits[kClassCount][kWords];
};

ClassIsAMatrix ResolveClassIsA() {
  ClassIsAMatrix m{};
  for (int32_t c = 1; c < kClassCount; ++c) {
    for (int32_t r = 1; r < kClassCount; ++r) {
      if (WalkClassIsA(c, r)) m.bits[c][r >> 6] |= uint64_t{1} << (r & 63);
    }
  }
  return m;
}

}  // namespace

namespace {

std::atomic<const ClassIsAMatrix*> g_classIsA{nullptr};

// The first call makes the matrix and answers, out of line as
// FitsKindFirst below.
[[gnu::noinline]] int32_t IsAFirst(int32_t c, int32_t required) {
  static const ClassIsAMatrix matrix = ResolveClassIsA();
  g_classIsA.store(&matrix, std::memory_order_release);
  return (matrix.bits[c][required >> 6] >> (required & 63)) & 1;
}

}  // namespace

int32_t Obj_ClassIsA(int32_t c, int32_t required) {
  if (!Obj_ClassValid(required) || !Obj_ClassValid(c)) return 0;
  const ClassIsAMatrix* matrix = g_classIsA.load(std::memory_order_acquire);
  if (!matrix) [[unlikely]] {
    return IsAFirst(c, required);
  }
  return (matrix->bits[c][required >> 6] >> (required & 63)) & 1;
}

int32_t Obj_CommonClass(int32_t a, int32_t b) {
  const auto plain = [](int32_t c) { return c >= 0 && c < kClassFirstUnion; };
  if (!plain(a) || !plain(b)) return a == b ? a : kClassAny;
  if (b == kClassNone) return a;
  while (a != b) {
    if (a > b) {
      a = ObjectClassTable[a].parent;
    } else {
      b = ObjectClassTable[b].parent;
    }
  }
  return a;
}

int32_t Obj_ClassFromFileId(uint32_t id) {
  return id < static_cast<uint32_t>(kClassFileIdCount) ? Obj_ClassFileIdMap[id] : kClassUnknown;
}

int32_t Obj_GeneralClass(int32_t c) {
  while (Obj_ClassValid(c) && (ObjectClassTable[c].flags & kClassFlagSpecific)) {
    c = ObjectClassTable[c].parent;
  }
  return c;
}

namespace {

constexpr uint32_t Kinds(std::initializer_list<int32_t> kinds) {
  uint32_t mask = 0;
  for (int32_t k : kinds) mask |= 1u << k;
  return mask;
}

// The classes whose objects other objects read as one particular geometry,
// with the kinds that carry it. A class takes the entry of its nearest
// listed ancestor; a class with none (object, path object, curve, ...) fits
// every kind.
struct ClassKinds {
  int32_t objClass;
  uint32_t kinds;
};
constexpr ClassKinds kClassKinds[] = {
    {4, Kinds({kKindPoint})},
    {7, Kinds({kKindStraight, kKindAxis})},
    {33, Kinds({kKindAxis})},
    {15, Kinds({kKindPolygon})},
    {16, Kinds({kKindCircleInterior})},
    {22, Kinds({kKindCircle})},
    {23, Kinds({kKindArc, kKindArcInterior})},
    {24, Kinds({kKindArc})},
    {25, Kinds({kKindArcInterior})},
    {37, Kinds({kKindLocus})},
    {38, Kinds({kKindLocus})},
    {55, Kinds({kKindLocus})},
    {17, Kinds({kKindTextBox})},
    {18, Kinds({kKindMeasurement, kKindCalculation})},
    {54, Kinds({kKindCalculation})},
    {20, Kinds({kKindButton})},
    {34, Kinds({kKindCoordSys})},
    {51, Kinds({kKindIterRule})},
    {52, Kinds({kKindIterImage})},
    {60, Kinds({kKindPicture})},
    {65, Kinds({kKindTable})},
};

uint32_t KindsOfClass(int32_t c) {
  for (const ClassKinds& e : kClassKinds) {
    if (e.objClass == c) return e.kinds;
  }
  return 0;
}

constexpr uint32_t kEveryKind = (uint32_t{1} << kKindCount) - 1;
static_assert(kKindCount < 32, "a kind mask is 32 bits");

// The kinds each class fits, resolved along its ancestors once: every object
// made or read asks, for itself and for each of its parents.
struct ClassKindMasks {
  uint32_t kinds[kClassCount];
};

ClassKindMasks ResolveClassKinds() {
  ClassKindMasks m{};
  for (int32_t c = 0; c < kClassCount; ++c) {
    if (!Obj_ClassValid(c)) continue;
    m.kinds[c] = kEveryKind;
    if (c >= kClassFirstUnion) continue;
    for (int32_t a = c; a != kClassNone; a = ObjectClassTable[a].parent) {
      if (const uint32_t kinds = KindsOfClass(a)) {
        m.kinds[c] = kinds;
        break;
      }
    }
  }
  return m;
}

}  // namespace

namespace {

std::atomic<const ClassKindMasks*> g_classKinds{nullptr};

// The first call makes the table and answers; out of line, so that the
// calls after it need no registers saved for it.
[[gnu::noinline]] int32_t FitsKindFirst(int32_t c, int32_t kind) {
  static const ClassKindMasks masks = ResolveClassKinds();
  g_classKinds.store(&masks, std::memory_order_release);
  return (masks.kinds[c] >> kind) & 1u;
}

}  // namespace

int32_t Obj_ClassFitsKind(int32_t c, int32_t kind) {
  if (kind < 0 || kind >= kKindCount) return 0;
  if (!Obj_ClassValid(c)) return 0;
  const ClassKindMasks* masks = g_classKinds.load(std::memory_order_acquire);
  if (!masks) [[unlikely]] {
    return FitsKindFirst(c, kind);
  }
  return (masks->kinds[c] >> kind) & 1u;
}
