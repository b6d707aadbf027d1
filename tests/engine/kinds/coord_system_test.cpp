#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/kinds/coord_system.h"
#include "engine/kinds/point.h"
#include "engine/sketch/mark.h"
#include "measure/values/coord_readout.h"
#include "tests/engine/kinds/coord_system_fixture.h"

namespace {

class CoordSystemTest : public CoordSysFixture {};

// The system takes origin and units from its axes; it stops existing with
// an axis and comes back with it.
TEST_F(CoordSystemTest, ComputesFromItsAxes) {
  const Built b = Build(200, 150, 40, 25, kGridRectangular);
  ASSERT_NE(b.system, nullptr);
  EXPECT_EQ(b.system->exists, 1);
  EXPECT_EQ(CS(b.system)->originX, 200);
  EXPECT_EQ(CS(b.system)->originY, 150);
  EXPECT_EQ(CS(b.system)->unitX, 40);
  EXPECT_EQ(CS(b.system)->unitY, 25);
  EXPECT_EQ(CS(b.system)->gridForm, kGridRectangular);
  EXPECT_EQ(b.system->bounds.left, -20000);
  EXPECT_EQ(b.system->bounds.bottom, 20000);
  // Axes given in the other order still give x its own unit.
  SketchObject* swapped = Make(kTypeCoordSystem, {b.axisY, b.axisX});
  ASSERT_NE(swapped, nullptr);
  EXPECT_EQ(CS(swapped)->unitX, 40);
  EXPECT_EQ(CS(swapped)->unitY, 25);

  b.axisX->exists = 0;
  Obj_Recompute(b.system, nullptr, 1);
  EXPECT_EQ(b.system->exists, 0);
  EXPECT_EQ(CS(b.system)->existsMemory, 0);
  b.axisX->exists = 1;
  Obj_Recompute(b.system, nullptr, 1);
  EXPECT_EQ(b.system->exists, 1);
  EXPECT_EQ(CS(b.system)->existsMemory, 1);
}

// Unit length and form give the spacing of the grid lines: square forms
// keep each spacing within [35, 87.5] pixels on the 1-2-5 ladder, the
// polar form a cell area of at least 500 with each spacing at least 15.
TEST_F(CoordSystemTest, SpacingForUnitsAndZooms) {
  struct Case {
    int32_t form;
    double unitX, unitY;
    double spacingX, spacingY;
  };
  const Case cases[] = {
      {kGridSquare, 100, 100, 50, 50},        // half units
      {kGridSquare, 10, 10, 50, 50},          // five units
      {kGridSquare, 37.8, 37.8, 37.8, 37.8},  // one centimetre: whole units
      {kGridSquare, 1, 1, 50, 50},            // 1, 2, 5, 10, 20, 50
      {kGridSquare, 3000, 3000, 60, 60},      // down to 1/50 of a unit
      {kGridRectangular, 10, 200, 50, 40},    // each axis on its own
      {kGridRectangular, 30, 40, 60, 40},
      {kGridPolar, 100, 100, 50, 50},  // 10000 -> 2500 -> 400, then up to 2500
      {kGridPolar, 10, 10, 50, 50},    // 10, 20, 50
      {kGridPolar, 22, 22, 44, 44},    // 484 < 500
      {kGridPolar, 25, 25, 25, 25},    // 625 fits
      {kGridPolar, 5, 200, 25, 1000},  // the product fits but 5 < 15
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "form " << c.form << " units " << c.unitX << ", " << c.unitY);
    SketchObject* system = Build(0, 0, c.unitX, c.unitY, c.form).system;
    ASSERT_NE(system, nullptr);
    ASSERT_EQ(system->exists, 1);
    EXPECT_DOUBLE_EQ(CS(system)->spacingX, c.spacingX);
    EXPECT_DOUBLE_EQ(CS(system)->spacingY, c.spacingY);
  }
}

// The ladder moves by 2, 2.5, 2 upwards and 0.5, 0.4, 0.5 downwards, from
// wherever it stands; without metrics the spacing stays at the unit.
TEST_F(CoordSystemTest, FitSpacingKeepsItsRung) {
  double s = 1;
  int32_t rung = 0;
  Grid_FitSpacing(&s, &rung, 6, 15);
  EXPECT_DOUBLE_EQ(s, 10);
  EXPECT_EQ(rung, 0);
  Grid_FitSpacing(&s, &rung, 0.1, 0.3);
  EXPECT_DOUBLE_EQ(s, 0.2);
  EXPECT_EQ(rung, 1);
  Grid_FitSpacing(&s, &rung, 0.3, 1);
  EXPECT_DOUBLE_EQ(s, 0.5);
  double zero = 0;
  Grid_FitSpacing(&zero, &rung, 35, 87.5);
  EXPECT_EQ(zero, 0);
  s = 200;
  Grid_FitSpacing(&s, &rung, 0, 0);
  EXPECT_EQ(s, 200);
}

// Only positions near grid points hit: within 2 pixels of a crossing in the
// square forms; near a circle and a 15-degree ray in the polar form.
TEST_F(CoordSystemTest, HitTestNearGridPoints) {
  struct Case {
    int32_t form;
    int16_t x, y;
    int32_t hit;
  };
  // Origin (200, 100), unit 50: square spacing 50, polar spacing 25.
  const Case cases[] = {
      {kGridSquare, 200, 100, 1},                              // the origin
      {kGridSquare, 252, 148, 1},                              // 2 pixels off each way
      {kGridSquare, 253, 150, 0}, {kGridSquare, 250, 125, 0},  // on a line, between crossings
      {kGridSquare, 98, -2, 1},                                // far side, negative
      {kGridPolar, 250, 100, 1},                               // radius 1 on the x axis
      {kGridPolar, 200, 0, 1},                                 // radius 2 straight up
      {kGridPolar, 243, 75, 1},                                // radius 1 at 30 degrees: (43.3, 25)
      {kGridPolar, 235, 65, 1},   // radius 1 at 45 degrees: (35.4, 35.4)
      {kGridPolar, 225, 100, 1},  // the first circle, 25 pixels out
      {kGridPolar, 237, 100, 0},  // between circles
      {kGridPolar, 240, 70, 0},   // on a circle between rays
      {kGridPolar, 245, 80, 0},   // near a circle, 24 degrees
      {kGridPolar, 152, 113, 1},  // radius 50 at 195 degrees: (-48.3, -12.9)
  };
  const Built square = Build(200, 100, 50, 50, kGridSquare);
  const Built polar = Build(200, 100, 50, 50, kGridPolar);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " at " << c.x << ", " << c.y);
    SketchObject* system = c.form == kGridPolar ? polar.system : square.system;
    EXPECT_EQ(Grid_HitTest(ShortPoint{c.x, c.y}, system), c.hit);
  }
}

// Snapping moves a position to whole units (square forms) or to a whole
// radius at a multiple of 15 degrees (polar); within half a unit of the
// origin it lands on the origin, and the origin itself stays.
TEST_F(CoordSystemTest, SnapToTheGrid) {
  struct Case {
    int32_t form;
    double x, y;
    double sx, sy;
  };
  const double c15 = 100 * std::cos(3.14159265358979323846 / 12);
  const double s15 = 100 * std::sin(3.14159265358979323846 / 12);
  // Origin (200, 100), unit 100 pixels (spacing 50: snapping keeps units).
  const Case cases[] = {
      {kGridSquare, 226, 149, 200, 100},
      {kGridSquare, 251, 151, 300, 200},
      {kGridSquare, 149, 40, 100, 0},
      {kGridSquare, 200, 100, 200, 100},
      {kGridPolar, 296, 74, 200 + c15, 100 - s15},          // r 0.99 at 15.1 degrees
      {kGridPolar, 330, 100, 300, 100},                     // r 1.3 on the x axis
      {kGridPolar, 240, 70, 200 + 86.602540378443862, 50},  // r 0.5 rounds up; 36.9 -> 30
      {kGridPolar, 230, 80, 200, 100},                      // r 0.36: the origin
      {kGridPolar, 60, 102, 100, 100},                      // r 1.4 at -179.2 degrees: 180
      {kGridPolar, 200, 310, 200, 300},                     // straight down, r 2.1
  };
  const Built square = Build(200, 100, 100, 100, kGridSquare);
  const Built polar = Build(200, 100, 100, 100, kGridPolar);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << c.form << " at " << c.x << ", " << c.y);
    double x = c.x, y = c.y;
    Grid_SnapPoint(&x, &y, c.form == kGridPolar ? polar.system : square.system);
    EXPECT_NEAR(x, c.sx, 1e-9);
    EXPECT_NEAR(y, c.sy, 1e-9);
  }
}

// Sketch pixels in the system's units: y grows upwards, and y of -0 reads
// as 0 (so that a half turn is +180 degrees).
TEST_F(CoordSystemTest, ToSystemUnits) {
  const Built b = Build(200, 100, 40, 25, kGridRectangular);
  double x, y;
  Coord_ToSystem(b.system, 280, 50, &x, &y);
  EXPECT_EQ(x, 2);
  EXPECT_EQ(y, 2);
  Coord_ToSystem(b.system, 120, 100, &x, &y);
  EXPECT_EQ(x, -2);
  EXPECT_FALSE(std::signbit(y));
  EXPECT_DOUBLE_EQ(std::atan2(y, x), 3.14159265358979323846);
}

// The system of an object: its own, the one on an axis, the one on an
// origin through its axes; null for an object with none or with two.
TEST_F(CoordSystemTest, CoordSystemOfAnObject) {
  const Built b = Build(200, 100, 40, 40, kGridSquare);
  EXPECT_EQ(Grid_CoordSystemOf(b.system), b.system);
  EXPECT_EQ(Grid_CoordSystemOf(b.axisX), b.system);
  EXPECT_EQ(Grid_CoordSystemOf(b.origin), b.system);
  EXPECT_EQ(Grid_CoordSystemOf(Point(5, 5)), nullptr);
  EXPECT_EQ(Grid_CoordSystemOf(nullptr), nullptr);
  // A second system on the same axes: the origin no longer names one.
  SketchObject* second = Make(kTypeCoordSystem, {b.axisY, b.axisX});
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second, b.system);
  EXPECT_EQ(Grid_CoordSystemOf(b.origin), nullptr);
  EXPECT_EQ(Grid_CoordSystemOf(second), second);
}

// A dragged free point snaps when within the tolerance of a grid point of
// the marked system; unit points and points beyond the tolerance stay.
TEST_F(CoordSystemTest, PointSnapsToTheMarkedGrid) {
  const Built b = Build(200, 100, 100, 100, kGridSquare);
  SketchObject* p = Point(304.9, 196);
  Point_SnapToGrid(p, 5);
  EXPECT_EQ(X(p), 304.9);  // no marked system yet
  Mark_Set(kMarkCoordSys, b.system, 0);
  Point_SnapToGrid(p, 5);
  EXPECT_EQ(X(p), 300);
  EXPECT_EQ(Y(p), 200);
  MovePoint(p, 305, 200);
  Point_SnapToGrid(p, 5);
  EXPECT_EQ(X(p), 305);
  const double ux = X(b.unitX);
  MovePoint(b.unitX, ux + 1, Y(b.unitX));
  Point_SnapToGrid(b.unitX, 5);
  EXPECT_EQ(X(b.unitX), ux + 1);
}

// Record 2308 holds the form as one 16-bit word. A longer record is read
// with warning 4, a shorter one is damage; a form above 2 drops the object
// when read, and cannot be written in the compact form.
TEST_F(CoordSystemTest, FormRecord) {
  const RecContext native{1, 4, 4};
  const RecContext compact{1, 1, 4};
  const Built b = Build(0, 0, 40, 40, kGridRectangular);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(b.system));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Grid_TransferKindData(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 2);
  uint8_t bytes[4] = {0xAA, 0xAA, 0xAA, 0xAA};
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 2, &native);
  ASSERT_EQ(Grid_TransferKindData(&t), kErrNone);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);
  EXPECT_EQ(bytes[2], 0xAA);

  struct Case {
    int32_t length;
    uint16_t form;
    ErrorCode status;
    int32_t read;  // the form in memory afterwards
  };
  const Case cases[] = {
      {2, 0, kErrNone, 0},
      {2, 1, kErrNone, 1},
      {4, 0, kErrLongRecord, 0},
      {1, 0, kErrDamaged, 2},
      {0, 0, kErrDamaged, 2},
      {2, 3, kErrDroppedObject, 2},
      {2, 0xFFFF, kErrDroppedObject, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " bytes, form " << c.form);
    CS(b.system)->gridForm = kGridRectangular;
    Codec_PutU16(bytes, c.form);
    RecordTransfer r{};
    r.mode = kRecModeTransfer;
    r.source = Rec_MakeBytesSide(kRecSideFile, bytes, c.length, &native);
    r.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(b.system));
    EXPECT_EQ(Grid_TransferKindData(&r), c.status);
    EXPECT_EQ(CS(b.system)->gridForm, c.read);
  }

  CS(b.system)->gridForm = 3;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 2, &compact);
  EXPECT_EQ(Grid_TransferKindData(&t), kErrCannotStore);
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes, 2, &native);
  EXPECT_EQ(Grid_TransferKindData(&t), kErrNone);
}

}  // namespace
