// Shared between the merge operations and their undo replays: the byte
// layout of the merge lists and undo items (object pointers pointer-sized,
// copied with memcpy since items are unaligned), and the single-pair replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/base/objlist.h"

struct SketchObject;

// Pair: {merged object, replacement (null: deleted), replacement's hidden
// state before the merge}.
constexpr size_t kMergePairSize = 2 * sizeof(void*) + 4;
// Saved parents: {object, list of its parents before the merge}.
constexpr size_t kMergeSavedSize = sizeof(void*) + 4;
// Flipped: {object}.
constexpr size_t kMergeFlipSize = sizeof(void*);
// Point to path: {point, path, x, y}.
constexpr size_t kMergeToPathSize = 2 * sizeof(void*) + 16;

struct MergePair {
  SketchObject* merged;
  SketchObject* replacement;
  int32_t hidden;
};

inline MergePair Merge_ReadPair(const uint8_t* p) {
  MergePair pair;
  std::memcpy(&pair.merged, p, sizeof(void*));
  std::memcpy(&pair.replacement, p + sizeof(void*), sizeof(void*));
  std::memcpy(&pair.hidden, p + 2 * sizeof(void*), 4);
  return pair;
}
inline void Merge_WritePair(uint8_t* p, const MergePair& pair) {
  std::memcpy(p, &pair.merged, sizeof(void*));
  std::memcpy(p + sizeof(void*), &pair.replacement, sizeof(void*));
  std::memcpy(p + 2 * sizeof(void*), &pair.hidden, 4);
}
inline void Merge_ReadSaved(const uint8_t* p, SketchObject** object, ObjList* list) {
  std::memcpy(object, p, sizeof(void*));
  std::memcpy(list, p + sizeof(void*), 4);
}
inline void Merge_WriteSaved(uint8_t* p, SketchObject* object, ObjList list) {
  std::memcpy(p, &object, sizeof(void*));
  std::memcpy(p + sizeof(void*), &list, 4);
}
inline SketchObject* Merge_ReadObject(const uint8_t* p) {
  SketchObject* o;
  std::memcpy(&o, p, sizeof(void*));
  return o;
}

// Carries out (undo 0) or reverses (undo 1) one pair. 0, or 100 when a
// children list could not grow (nothing changed then).
ErrorCode Merge_ReplayPair(int undo, const MergePair& pair, bool numbered);
// Overwrites the saved object's parents with its saved list (kept).
void Merge_RestoreSavedParents(const uint8_t* element);
// Reverses the type of an intersection choice or the parameter of a point
// on a path.
void Merge_FlipObject(SketchObject* object);
// Point to path, do or undo. 0, or 100.
int32_t Merge_ApplyPointToPath(int undo, SketchObject* point, SketchObject* path, double x,
                               double y);
// Recomputes everything in the sketch that depends on `focus`.
void Merge_RecomputeDependants(SketchObject* focus);
