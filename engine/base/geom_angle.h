// Angles, projections, directions and unit conversions in sketch
// coordinates (y grows downward, so a growing angle turns clockwise on the
// screen).
#pragma once

#include <cstdint>

#include "engine/base/geom.h"

// Angle units.
constexpr int32_t kGeomAngleRadians = 0;
constexpr int32_t kGeomAngleDegrees = 1;          // shown without sign
constexpr int32_t kGeomAngleDirectedDegrees = 2;  // shown with sign

// Distance units and the size of the pixels-per-unit table indexed by them.
constexpr int32_t kGeomDistancePixels = 0;
constexpr int32_t kGeomDistanceCentimetres = 1;
constexpr int32_t kGeomDistanceInches = 2;
constexpr int32_t kGeomDistanceUnitCount = 3;

constexpr double kGeomInchesPerCentimetre = 0.39370078740157477;
constexpr double kGeomDefaultResolution = 100;  // pixels per inch

// The angle at `vertex` from the ray to p1 to the ray to p2. Every output may
// be null. orientation: the sign of the cross product, 0 when it is within
// 0.0004 of zero; written first, before any degenerate test. factor: the
// parameter of p2's projection along vertex -> p1. cosine and sine: of the
// angle. angle: in [-pi, pi]. Answers 0 for a degenerate case (p1 on the
// vertex; with the orientation asked for, also p2 collinear and on the vertex
// or on p1); the outputs not yet written then stay unchanged.
int Geom_AngleOfThreePoints(const GeomPoint* p1, const GeomPoint* vertex, const GeomPoint* p2,
                            double* angle, double* factor, double* cosine, double* sine,
                            int32_t* orientation);

// The foot of the perpendicular from point onto the line through base with
// direction (dx, dy) and slope dy / dx, and its parameter t along the line.
// With clampBelow and t < 0 the out point is base and the answer 0; with
// clampAbove and t > 1 it is base + (dx, dy) and the answer 1. Rays clamp
// below, segments both.
double Geom_ProjectOntoLine(const GeomPoint* point, GeomPoint* out, const GeomPoint* base,
                            double dx, double dy, double slope, int clampBelow, int clampAbove);

// A cheap measure of the direction from origin to point in [0, 8): 0 along
// +x, 2 along +y, 4 along -x, 6 along -y; it orders directions as their
// angles do. Not a number when the points coincide.
double Geom_PseudoAngle(const GeomPoint* origin, const GeomPoint* point);

// Turns the direction from origin to point to the nearest multiple of 15
// degrees, keeping the distance. Nothing changes when the points coincide.
void Geom_SnapDirection15(const GeomPoint* origin, GeomPoint* point);

// Angle units: 0 radians, 1 degrees, 2 directed degrees; any other unit gives 0.
double Geom_AngleToRadians(double value, int32_t unit);
// The sketch's angle unit is passed by the caller. Degrees are shown as
// absolute values unless forceDirected is set.
double Geom_ToSketchAngleUnit(double radians, int32_t forceDirected, int32_t sketchAngleUnit);

// Distance units. pixelsPerUnit is the preferences' table of
// kGeomDistanceUnitCount factors indexed by unit. Unit 0 leaves the value as
// it is; units outside the table give 0.
void Geom_PixelsPerUnit(double resolution, double pixelsPerUnit[kGeomDistanceUnitCount]);
double Geom_ToDistanceUnit(double pixels, int32_t unit, const double* pixelsPerUnit);
double Geom_FromDistanceUnit(double value, int32_t unit, const double* pixelsPerUnit);
// The same in the sketch's distance unit, which the caller passes.
double Geom_ToSketchDistanceUnit(double pixels, int32_t sketchDistanceUnit,
                                 const double* pixelsPerUnit);
