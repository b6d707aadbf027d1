// Path classes: the operations a point on a path needs, for the seven kinds
// of path (segment, ray, line, polygon boundary, circle, locus, arc).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/ctype.h"

struct SketchObject;

enum : int32_t {
  kPathSegment = 0,
  kPathRay = 1,
  kPathLine = 2,
  kPathPolygon = 3,
  kPathCircle = 4,
  kPathLocus = 5,
  kPathArc = 6,
  kPathClassCount = 7,
};

// End kinds (slot 8).
enum : int32_t {
  kPathClosed = 0,
  kPathTwoEnds = 1,
  kPathOneEnd = 2,
  kPathNoEnd = 3,
};

// callback(user data, &t, &point, defined) once per sample.
using PathSampleFn = void (*)(void* user, const double* t, const double* point, int32_t defined);

// A point's stored parameter is kept as 32-bit words (slot 0 says how many).
struct PathClass {
  int32_t storedWords;                                                               // 0
  void (*pointAt)(SketchObject* path, const double* t, double* point, int32_t* ok);  // 1
  void (*placePoint)(SketchObject* path, SketchObject* point);                       // 2
  void (*randomPoint)(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                      double* point);  // 3
  void (*nearest)(SketchObject* path, const double* point, double* nearestPoint, double* t,
                  uint32_t* stored);                                           // 4
  void (*range)(SketchObject* path, const ShortRect* rect, double* interval);  // 5
  void (*sample)(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                 void* user);                                                         // 6
  RecordConverterFn streamStored;                                                     // 7
  int32_t (*endKind)(SketchObject* path);                                             // 8
  void (*lengthBetween)(SketchObject* path, const double* interval, double* length);  // 9
  void (*storedFrom)(SketchObject* path, const double* t, uint32_t* stored);          // 10
  int32_t (*span)(SketchObject* path, const double* t1, const double* t2, double* interval,
                  double* length, int32_t* forward);  // 11
};

extern const PathClass PathClassTable[kPathClassCount];

// End-kind slots of the paths whose end kind is fixed.
int32_t Path_EndKindClosed(SketchObject* path);
int32_t Path_EndKindTwoEnds(SketchObject* path);
int32_t Path_EndKindRay(SketchObject* path);
int32_t Path_EndKindLine(SketchObject* path);
// Slot 5 of the paths whose parameter runs over [0, 1].
void Path_WholeRange(SketchObject* path, const ShortRect* rect, double* interval);
// Slot 10 of the paths whose stored parameter is the parameter itself.
void Path_CopyStored(SketchObject* path, const double* t, uint32_t* stored);
