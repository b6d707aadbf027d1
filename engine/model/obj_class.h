// Object classes: the user-facing type of an object, in a single-inheritance
// hierarchy in which a parent always has a smaller code (the codes are in
// engine/base/codes.h). Codes from kClassFirstUnion on are unions of two
// classes, used only in parent requirements.
#pragma once

#include <cstdint>

#include "engine/base/codes.h"

constexpr int32_t kClassFirstUnion = kClassSegmentOrDistance;
constexpr int32_t kClassLast = kClassCount - 1;
constexpr int32_t kClassFileIdCount = 85;
constexpr int32_t kPathClassNone = -1;

// Class flag: construction-specific; an image or derived object takes the
// nearest ancestor without it.
constexpr int32_t kClassFlagSpecific = 0x1;

struct ObjectClass {
  int32_t fileId;
  int32_t parent;      // for a union: its first member
  int32_t shapeClass;  // for a union: its second member
  int32_t pathClass;   // kPathClassNone, or a row of PathClassTable
  int32_t toolPathKind;
  int32_t flags;
};

// Indexed by class code 0..74; row 0 (none) is all zero.
extern const ObjectClass ObjectClassTable[kClassCount];
// File class id -> class code, kClassUnknown for ids no class carries.
extern const uint8_t Obj_ClassFileIdMap[kClassFileIdCount];

inline bool Obj_ClassValid(int32_t c) {
  return c >= 1 && c <= kClassLast;
}

// 1 when `c` is `required` or descends from it; for a union `required`,
// when `c` is an instance of either member. A union `c` is never an
// instance of a plain class. Codes out of range answer 0.
int32_t Obj_ClassIsA(int32_t c, int32_t required);

// Nearest common ancestor; `a` when b is 0; for union codes the code when
// both are equal, else 1.
int32_t Obj_CommonClass(int32_t a, int32_t b);

// The class of a stored file class id, or kClassUnknown.
int32_t Obj_ClassFromFileId(uint32_t id);

// The class stepped up to its first ancestor without kClassFlagSpecific.
int32_t Obj_GeneralClass(int32_t c);

// 1 when an object of class `c` may be of object kind `kind`: the classes
// that the compute functions read as a particular geometry belong to the
// kinds that carry it. Abstract and union classes fit any kind.
int32_t Obj_ClassFitsKind(int32_t c, int32_t kind);
