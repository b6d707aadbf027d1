// The path slots shared by several rows of the path-class table.
#include "engine/model/path_class.h"

#include <cstring>

int32_t Path_EndKindClosed(SketchObject*) {
  return kPathClosed;
}
int32_t Path_EndKindTwoEnds(SketchObject*) {
  return kPathTwoEnds;
}
int32_t Path_EndKindRay(SketchObject*) {
  return kPathOneEnd;
}
int32_t Path_EndKindLine(SketchObject*) {
  return kPathNoEnd;
}

void Path_WholeRange(SketchObject*, const ShortRect*, double* interval) {
  interval[0] = 0;
  interval[1] = 1;
}

// For these paths the stored parameter is the parameter itself: one double
// in two words, low word first.
void Path_CopyStored(SketchObject*, const double* t, uint32_t* stored) {
  uint64_t bits;
  std::memcpy(&bits, t, sizeof bits);
  stored[0] = static_cast<uint32_t>(bits);
  stored[1] = static_cast<uint32_t>(bits >> 32);
}
