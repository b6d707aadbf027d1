// Polygon interiors: the vertex arrays, their pixel rounding, the perimeter
// table the boundary path walks, and the class a polygon takes by its
// number of distinct vertices.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

struct SketchObject;
struct PolygonObject;

// 47..50 for 3..6 vertices, else 15.
int32_t Poly_ClassForCount(uint32_t count);

// The vertex count that decides the polygon's class: distinct cyclic runs
// of a type-8 polygon's parents; an image takes the count of the type-8
// polygon its first parents lead to; any other its own count.
uint32_t Poly_ClassCount(const SketchObject* polygon);

// Pixel vertices from the vertices; exists when some vertex differs from
// vertex 0; marks the perimeter table stale; bounds = pixel box grown by 2.
void Poly_UpdatePixelGeometry(SketchObject* polygon);

// Rebuilds the edge lengths, cumulative fractions and perimeter unless the
// table was built at the object's current change counter.
void Poly_UpdatePerimeter(SketchObject* polygon);

// Even-odd test of a pixel against n pixel vertices; a pixel on a left edge
// is inside, one on a right edge outside.
int32_t Poly_PixelInPolygon(ShortPoint pixel, const ShortPoint* vertices, uint32_t n);

// 1 when the pixel is near one of the edges, the closing edge included: an
// interior hit on its outline.
int32_t Poly_HitTestOutline(ShortPoint pixel, SketchObject* polygon);

// Sets the class by vertex count.
void Poly_UpdateClassFromCount(SketchObject* polygon);

// Every polygon interior among the object's descendants takes its class by
// its vertex count (its parents' runs for type 8, else the count passed
// down from the level above).
void Poly_ReclassifyDependants(SketchObject* object);

// Signed area of the vertices (positive when they run counter-clockwise in
// the sketch's y-down frame, i.e. clockwise on screen), by the shoelace sum.
double Poly_SignedArea(const SketchObject* polygon);

// ------------------------------------------------- slots of the static tables

void Poly_Destroy(SketchObject* object);
int32_t Poly_HitPoint(ShortPoint point, SketchObject* object);
int32_t Poly_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Poly_Init(SketchObject* object, void* context);
void Poly_LengthBetween(SketchObject* path, const double* interval, double* length);
void Poly_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                      PointMappingFn mapping);
void Poly_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Poly_PointFromStored(SketchObject* path, SketchObject* point);
void Poly_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                  uint32_t* stored);
void Poly_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                      double* point);
void Poly_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                 void* user);
void Poly_StoredFromParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Poly_StreamStored(RecordTransfer* transfer);
int32_t Poly_TransferGeometry(RecordTransfer* transfer);
void Polygon_Compute(SketchObject* object, SketchObject** parents);
