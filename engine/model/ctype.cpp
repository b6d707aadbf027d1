/*
 * Answers questions about a construction type from its static row: whether given parents suit it,
 * what kind the object gets and how its type data is streamed. A row either points into
 * ParentRequirementList, a flat run of codes walked one entry per parent, or carries a rule
 * function that names the class instead. Obj_CheckStoredObject ties these answers together for a
 * stored object, testing ranges and pointers before the steps that rely on them. The functions
 * keep no state of their own between calls.
 */
#include "engine/model/ctype.h"

#include <algorithm>

#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"

namespace {

constexpr int32_t kStatusSkip = 9;
constexpr int32_t kStatusDamaged = 35;

bool TypeValid(int32_t type) {
  return type >= 0 && type < kCTypeCount;
}

// An index outside the list reads as 0, so a walk that runs off the end finds no class instead of
// foreign memory.
int32_t Entry(int32_t index) {
  return index >= 0 && index < kParentRequirementCount ? ParentRequirementList[index] : 0;
}

// The class an entry (a code, or the triple 83, A, B) gives a parent of
// class `parentClass`; 0 when the entry names no class.
int32_t EvaluateEntry(int32_t index, int32_t parentClass) {
  const int32_t code = Entry(index);
  if (code == kReqEitherClass) {
    const int32_t a = Entry(index + 1);
    // With 83, A, B a parent that is an A is asked for A and so qualifies; any other is asked for
    // B and may still fail.
    return Obj_ClassIsA(parentClass, a) ? a : Entry(index + 2);
  }
  if (code == kReqAny) {
    return Obj_ClassValid(parentClass) ? ObjectClassTable[parentClass].shapeClass : 0;
  }
  return Obj_ClassValid(code) ? code : 0;
}

int32_t PairwiseDistinct(SketchObject* const* parents, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t j = i + 1; j < count; ++j) {
      if (parents[i] == parents[j]) return 0;
    }
  }
  return 1;
}

int32_t ThreeDifferent(SketchObject* const* parents, uint32_t count) {
  SketchObject* seen[2] = {nullptr, nullptr};
  uint32_t seenCount = 0;
  for (uint32_t i = 0; i < count; ++i) {
    SketchObject* p = parents[i];
    if (std::find(seen, seen + seenCount, p) != seen + seenCount) continue;
    // Two different objects are held and this one is neither, so it is the third: A, B, A, C
    // answers 1 at C, while A, B, A runs out and answers 0.
    if (seenCount == 2) return 1;
    seen[seenCount++] = p;
  }
  return 0;
}

// The parents named by the bits of one mask byte (bit k+1 for parent k)
// must be pairwise different.
int32_t GroupDistinct(uint32_t bits, SketchObject* const* parents, uint32_t count) {
  // A mask byte has no bit for parent 7 or later, so the cap loses nothing, and it keeps a huge
  // count from turning negative in the cast. With bits 0x06 only parents 0 and 1 are compared.
  const int32_t n = static_cast<int32_t>(std::min<uint32_t>(count, 8));
  for (int32_t i = 0; i < std::min(n - 1, 7); ++i) {
    if (!(bits & (1u << (i + 1)))) continue;
    for (int32_t j = i + 1; j < n; ++j) {
      if ((bits & (1u << (j + 1))) && parents[i] == parents[j]) return 0;
    }
  }
  return 1;
}

}  // namespace

int32_t CType_FromFileCode(uint32_t code) {
  return code < static_cast<uint32_t>(kCTypeFileCodeCount) ? CType_FileCodeMap[code]
                                                           : kCTypeUnknown;
}

int32_t CType_ParentsDistinct(int32_t type, SketchObject* const* parents, uint32_t count) {
  if (!TypeValid(type)) return 0;
  const uint32_t mask = static_cast<uint32_t>(ConstructionTypeTable[type].distinctMask);
  if (mask == 0) return 1;
  // 255 and 1 are codes for the whole mask and must be tested before the group reading: as a
  // group, 255 would cover only parents 0 to 6, and 1 would name no parent.
  if (mask == 255) return PairwiseDistinct(parents, count);
  if (mask == 1) return ThreeDifferent(parents, count);
  // Mask 0x1806 asks that parent 0 differ from parent 1 and parent 2 from parent 3, yet parents 0
  // and 2 may be the same object. An empty high byte passes by itself.
  return GroupDistinct(mask & 0xFF, parents, count) &&
         GroupDistinct((mask >> 8) & 0xFF, parents, count);
}

ParentClassRuleFn Obj_VariableParentRule(const SketchObject* object) {
  if (!object || !TypeValid(object->type)) return nullptr;
  const ConstructionType& row = ConstructionTypeTable[object->type];
  // A parentRule in a row that starts in the requirement list is ignored.
  return row.requirementIndex == kRequirementVariable ? row.parentRule : nullptr;
}

int32_t CType_RequiredClass(int32_t type, uint32_t count, uint32_t i, int32_t parentClass,
                            const SketchObject* object) {
  if (!TypeValid(type)) return 0;
  const ConstructionType& row = ConstructionTypeTable[type];
  if (row.requirementIndex == kRequirementVariable) {
    if (!row.parentRule) return 0;
    return object ? row.parentRule(object, static_cast<int32_t>(i)) : kClassAny;
  }
  int32_t pos = row.requirementIndex;
  if (Entry(pos) == kReqByCount) {
    const uint32_t m = static_cast<uint32_t>(Entry(pos + 1));
    // Steps over the three leading codes, and over the k entries too when count is not m. With 81,
    // 2, 2, A, B, C two parents start at A and any other count starts at C.
    pos += 3 + (count == m ? 0 : Entry(pos + 2));
  }
  // Walk one entry per parent; a repeat marker fixes the entry for the rest.
  for (uint32_t j = 0; j < i; ++j) {
    const int32_t code = Entry(pos);
    // For A, 79, B parent 1 reaches the marker after one step and parent 2 breaks on it, so both
    // are asked for B.
    if (code == kReqRepeat) break;
    if (pos >= kParentRequirementCount) return 0;
    pos += code == kReqEitherClass ? 3 : 1;
  }
  if (Entry(pos) == kReqRepeat) ++pos;
  return EvaluateEntry(pos, parentClass);
}

int32_t CType_ParentsQualify(int32_t type, SketchObject* const* parents, uint32_t count,
                             const SketchObject* object) {
  if (!TypeValid(type)) return 0;
  const ConstructionType& row = ConstructionTypeTable[type];
  if (row.requirementIndex == kRequirementVariable) {
    if (!object) return 1;
    for (uint32_t i = 0; i < count; ++i) {
      const int32_t parentClass = parents[i]->objClass;
      const int32_t required = CType_RequiredClass(type, count, i, parentClass, object);
      if (!Obj_ClassIsA(parentClass, required)) return 0;
    }
    return 1;
  }
  // CType_RequiredClass for each parent in turn: its walk to parent i is
  // the walk to parent i - 1 and one step more, so it is walked once.
  int32_t pos = row.requirementIndex;
  if (Entry(pos) == kReqByCount) {
    const uint32_t m = static_cast<uint32_t>(Entry(pos + 1));
    pos += 3 + (count == m ? 0 : Entry(pos + 2));
  }
  for (uint32_t i = 0; i < count; ++i) {
    // A repeat marker holds the walk where it stands.
    const int32_t code = Entry(pos);
    // Parent 0 uses the starting entry; a later parent first moves past the entry used before it,
    // unless that is the marker.
    if (i > 0 && code != kReqRepeat) {
      if (pos >= kParentRequirementCount) return 0;  // no class required: none qualifies
      pos += code == kReqEitherClass ? 3 : 1;
    }
    const int32_t parentClass = parents[i]->objClass;
    // Only the lookup goes behind the marker. Moving pos itself would let the next parent step
    // past the repeated code.
    const int32_t at = Entry(pos) == kReqRepeat ? pos + 1 : pos;
    if (!Obj_ClassIsA(parentClass, EvaluateEntry(at, parentClass))) return 0;
  }
  return 1;
}

int32_t CType_KindOf(int32_t type, const SketchObject* firstParent) {
  if (!TypeValid(type)) return -1;
  const int32_t kind = ConstructionTypeTable[type].kind;
  if (kind != kCTypeKindOfImage) return kind;
  if (!firstParent || !Obj_KindValid(firstParent->kind)) return -1;
  return ObjectKindTable[firstParent->kind].imageKind;
}

int32_t Obj_CheckStoredObject(const CreationDescriptor* d, SketchObject* const* parents,
                              uint32_t count, const SketchObject* object) {
  if (!TypeValid(d->type) || !Obj_KindValid(d->kind) || !Obj_ClassValid(d->objClass)) {
    return kStatusDamaged;
  }
  if (count > 0 && !parents) return kStatusDamaged;
  // The checks below read class and kind through these pointers, so the null test has to come
  // first.
  for (uint32_t i = 0; i < count; ++i) {
    if (!parents[i]) return kStatusDamaged;
  }
  // A parent is read as the geometry its class promises.
  for (uint32_t i = 0; i < count; ++i) {
    if (!Obj_ClassFitsKind(parents[i]->objClass, parents[i]->kind)) return kStatusSkip;
  }
  const ConstructionType& row = ConstructionTypeTable[d->type];
  const int32_t start = row.requirementIndex;
  // The kRequirementVariable test must come first: 108 is also a position inside the 115-entry
  // list, so Entry would return an unrelated code. A count equal to m passes even below
  // minParents, as one parent does for 81, 1 in a row whose minParents is 2.
  const bool countByRule = start != kRequirementVariable && Entry(start) == kReqByCount &&
                           count == static_cast<uint32_t>(Entry(start + 1));
  if (count < static_cast<uint32_t>(row.minParents) && !countByRule) return kStatusSkip;
  if (d->type != kTypeFree && CType_KindOf(d->type, count ? parents[0] : nullptr) != d->kind) {
    return kStatusSkip;
  }
  if (!Obj_ClassFitsKind(d->objClass, d->kind)) return kStatusSkip;
  if (!CType_ParentsQualify(d->type, parents, count, object)) return kStatusSkip;
  return 0;
}

int32_t CType_ConvertDoubles(RecordTransfer* transfer) {
  return CType_StreamDataList(transfer, kCTypeDoubleElementSize);
}

int32_t CType_ConvertDoublePairs(RecordTransfer* transfer) {
  return CType_StreamDataList(transfer, kCTypeDoublePairElementSize);
}

void Obj_ComputeFree(SketchObject* object, SketchObject** parents) {
  // The kind is tested before the record is read as a CalcObject below.
  if (object->kind != kKindCalculation) return;
  // A free calculation or function computes as the types that build them
  // with parents do.
  const bool calculation =
      Obj_KindRecord<CalcObject>(object)->expressionType == kCalcExprCalculation;
  ConstructionTypeTable[calculation ? kTypeCalculation : kTypeFunction].compute(object, parents);
}
