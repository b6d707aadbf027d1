// Coordinates and equations as readouts: the rectangular or polar
// coordinates of a point, the equation of a straight and of a circle, in the
// units of a coordinate system. A readout is a text box whose caption holds
// every form of its group as one alternative (for example y = m x + b and
// x = c for a line), so that a change of form only switches the shown
// alternative and rewrites the numbers; the caption is built again only
// when its value nodes were cleared or, for polar coordinates, when the
// sketch's angle unit changed.
//
// The value-node list of a readout: word 0 the caption (the alternatives
// node), then the ValueSlot of each letter a to l at word 1 + 3 (letter -
// 'a'); for polar coordinates word 7 the angle unit the caption was built
// for.
#pragma once

#include <cstddef>
#include <cstdint>

struct MarkupNode;
struct MarkupReadOptions;
struct SketchObject;

// One form of a readout.
struct CoordReadoutRow {
  uint16_t item;         // string group 6: the template
  int32_t contexts[4];   // value contexts (text/fmt.h); kReadoutHidden: not shown
  int32_t alternative;   // 1-based place among the forms of its group
  uint8_t slotWords[4];  // where each value's ValueSlot starts; 0 not shown
};
constexpr int32_t kReadoutHidden = 4;
constexpr int32_t kReadoutRowCount = 10;
// The rows and a terminating row of zeros. Groups: {0} rectangular
// coordinates, {1} polar, {2, 3, 4} line equations, {5..9} circle equations.
extern const CoordReadoutRow CoordReadoutTable[kReadoutRowCount + 1];

enum : int32_t {
  kReadoutRectangular = 0,
  kReadoutPolar = 1,
  kReadoutLine = 2,        // y = m x + b
  kReadoutVertical = 3,    // x = c
  kReadoutHorizontal = 4,  // y = d
  kReadoutCircle = 5,      // (x - h)^2 + (y - k)^2 = r^2
  kReadoutCircleY = 6,     // centre on the y axis
  kReadoutCircleX = 7,     // centre on the x axis
  kReadoutCircleOrigin = 8,
  kReadoutEllipse = 9,  // unequal units
};
// The word of the polar caption's angle unit.
constexpr uint32_t kReadoutAngleUnitWord = 7;

// The working record of one compute.
struct CoordReadout {
  double values[4];
  int32_t precisions[4];
  SketchObject* measured;
  SketchObject* system;
  int32_t form;  // row of CoordReadoutTable
  SketchObject* object;
};

// Sketch pixels to the system's units (y grows upwards); a y of -0 is
// answered as 0, so that the negative x axis reads as a half turn.
void Coord_ToSystem(const SketchObject* system, double x, double y, double* sx, double* sy);

// The numbers and the form of a readout of the construction type (53, 54,
// 55 or 78) on the measured object in the system, in the current sketch's
// units and precisions. 0 when the type or the object is not one to read.
int32_t Coord_ReadoutValues(int32_t type, SketchObject* measured, SketchObject* system,
                            CoordReadout* out);

// Compute function of construction types 53, 54, 55 and 78: parent 0 the
// point, straight or circle, parent 1 the coordinate system.
void Coord_ComputeText(SketchObject* object, SketchObject** parents);
// Builds the caption of every form of the readout's group; a failing
// template keeps the previous caption.
void Coord_BuildReadoutCaption(CoordReadout* readout);
// Shows the readout's form and writes its numbers.
void Coord_UpdateReadout(CoordReadout* readout);
// One template of string group 6 as a tree, or null.
MarkupNode* Coord_ParseReadoutItem(CoordReadout* readout, int32_t item);
// The resolver of the templates (the read options' user value is the
// CoordReadout): "a".."l" a number node in its ValueSlot, "A" the measured
// object's label, "U" the angle unit, "X" and "Y" the axes' labels. 0 ok,
// 2 out of memory, 3 not recognised.
int32_t Coord_ResolveReadoutPart(MarkupNode** out, const char* payload, size_t length,
                                 MarkupNode* parent, const MarkupReadOptions* options);
