// Defining, showing and hiding coordinate systems, and the Graph menu's
// commands on them: Define Coordinate System with its variants (from an
// origin, a unit distance or two, a unit circle), Show and Hide Grid or the
// whole system, Snap Points and the grid forms. A new system is one batch of
// origin, unit points, axes and the system, recorded as one change group and
// marked as the sketch's coordinate system (mark slot 20), which the other
// commands use next.
#pragma once

#include <cstdint>

struct SketchObject;

// Bits of the definition flags.
enum : int32_t {
  kCoordFromOrigin = 0x1,      // the first selected point is the origin
  kCoordFromDistance = 0x2,    // the first axis is made from the origin and a distance
  kCoordSecondDistance = 0x4,  // the first selected non-point is the second unit
  kCoordFromUnitCircle = 0x8,  // both axes from the selected circle
  kCoordFromUnitPoint = 0x10,  // the second selected point is the first unit point
};

// Builds a coordinate system of the grid form from the selection as the
// flags say, selecting what it made when asked and recording one change
// group when asked. The extents (may be null) are the coordinates that must
// be visible: with flags 0 and a view, units shrink to show them, and a
// grid whose two ranges differ more than tenfold becomes rectangular. The
// new system, or null (nothing made).
SketchObject* Coord_DefineCoordSystem(int32_t flags, int32_t select, int32_t recordUndo,
                                      int32_t form, const double* xExtent, const double* yExtent);

// 1 when the grid or both axes are shown.
int32_t Coord_IsShown(const SketchObject* system);
// Shows or hides the system with its axes, and its origin and unit points
// unless other objects use them, as one change group; the selection stays.
void Coord_SetShown(SketchObject* system, int32_t show);
// 1 when every child of the point is an axis, hidden, or a unit point.
int32_t Coord_OnlyAxisChildren(const SketchObject* point);
// The sketch's marked, existing coordinate system, or null.
SketchObject* Coord_CurrentSystem();

// Executors.
int32_t Coord_DefineCommand(int32_t flags);
// Bit value 1 hides (else shows), 2 the whole system (else the grid alone).
int32_t Coord_ShowHideCommand(int32_t flags);
int32_t Grid_ToggleSnap(int32_t argument);
int32_t Grid_FormCommand(int32_t form);

// The definition the marks use when they need a new system (mark slot 20).
SketchObject* Coord_DefineForMarks(double form, double x, double y);
// Installs the marks' coordinate-system services (engine/sketch/mark.h) and
// the older-format import's.
void Coord_InstallMarkHooks();
