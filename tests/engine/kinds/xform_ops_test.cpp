// The point operations of transformations on points, lengths and angles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/geom.h"
#include "engine/kinds/xform.h"

namespace {

// Parameters of an angle entered counter-clockwise, as images store them.
XformParams Rotation(double degrees, double cx, double cy) {
  // Value initialisation zeroes the fields not set below, here the translation and the mirror
  // points.
  XformParams p{};
  const double a = degrees * kGeomRadiansPerDegree;
  // The minus turns a counter-clockwise entry into a screen rotation with y down. Rotation(90,
  // ...) holds sine -1, which carries the offset (3, 0) to (0, -3).
  p.sine = -std::sin(a);
  p.cosine = std::cos(a);
  p.centreX = cx;
  p.centreY = cy;
  p.ratio = 1;
  return p;
}

XformParams Translation(double dx, double dy) {
  XformParams p{};
  p.dx = dx;
  p.dy = dy;
  // Cosine 1 with the zeroed sine, and ratio 1, are the neutral values, so the parameters describe
  // a shift and nothing else.
  p.cosine = 1;
  p.ratio = 1;
  return p;
}

XformParams Dilation(double ratio, double cx, double cy) {
  XformParams p{};
  p.ratio = ratio;
  p.centreX = cx;
  p.centreY = cy;
  p.cosine = 1;
  return p;
}

// The mirror is given by two points on its line, which have to differ for it to have a direction.
XformParams Mirror(double x1, double y1, double x2, double y2) {
  XformParams p{};
  p.mirrorX1 = x1;
  p.mirrorY1 = y1;
  p.mirrorX2 = x2;
  p.mirrorY2 = y2;
  p.cosine = 1;
  p.ratio = 1;
  return p;
}

struct PointCase {
  const char* name;
  int32_t op;
  XformParams params;
  double x, y;
  double ex, ey;
  // Chooses between exact comparison and a tolerance of 1e-12. In the table only the 30 degree
  // turn is inexact.
  bool exact;
};

TEST(XformOps, PointsMapByEveryOperation) {
  // Worked values: the half turn takes the offset (3, 7) from (10, 20) to (-3, -7), giving (7,
  // 13). Ratio -2 takes the offset (1, 2) from (1, 1) to (-2, -4), giving (-1, -3).
  const PointCase cases[] = {
      {"translate", kXformOpTranslate, Translation(3, -4), 1, 2, 4, -2, true},
      // Positive entered angles turn counter-clockwise: with y down, a point
      // right of the centre goes up.
      {"rotate +90", kXformOpRotate, Rotation(90, 10, 20), 13, 20, 10, 17, true},
      {"rotate -90", kXformOpRotate, Rotation(-90, 10, 20), 13, 20, 10, 23, true},
      {"rotate 180 is 2c - p", kXformOpRotate, Rotation(180, 10, 20), 13, 27, 7, 13, true},
      {"rotate 0 copies", kXformOpRotate, Rotation(0, 10, 20), 13.25, 27.5, 13.25, 27.5, true},
      {"rotate +30", kXformOpRotate, Rotation(30, 0, 0), 10, 0, 10 * std::cos(kGeomPi / 6),
       -10 * std::sin(kGeomPi / 6), false},
      {"dilate", kXformOpDilate, Dilation(-2, 1, 1), 2, 3, -1, -3, true},
      {"dilate by 0 lands on the centre", kXformOpDilate, Dilation(0, 5, 6), 2, 3, 5, 6, true},
      {"reflect in y = x", kXformOpReflect, Mirror(0, 0, 1, 1), 3, 1, 1, 3, true},
      {"reflect in a vertical", kXformOpReflect, Mirror(10, 0, 10, 5), 13, 7, 7, 7, true},
      {"copy", kXformOpCopy, XformParams{}, 3, 1, 3, 1, true},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double from[2] = {c.x, c.y};
    double to[2] = {};
    // The table is indexed by the operation code. The count is in points, so 1 stands for two
    // doubles.
    XformOpTable[c.op](from, to, 1, &c.params);
    if (c.exact) {
      EXPECT_EQ(to[0], c.ex);
      EXPECT_EQ(to[1], c.ey);
    } else {
      EXPECT_NEAR(to[0], c.ex, 1e-12);
      EXPECT_NEAR(to[1], c.ey, 1e-12);
    }
  }
}

TEST(XformOps, QuarterTurnsOfIntegerPointsStayExactInPlace) {
  std::vector<double> pts;
  // Fifteen points with i from -50 to 48, on both sides of the centre (7, -3).
  for (int i = -50; i <= 50; i += 7) {
    pts.push_back(i);
    pts.push_back(3 * i - 11);
  }
  const std::vector<double> original = pts;
  const XformParams quarter = Rotation(90, 7, -3);
  const int32_t n = static_cast<int32_t>(pts.size() / 2);
  // Source and destination are the same array, so the rotation has to read both coordinates of a
  // point before writing either. Four quarter turns make a full one, and the exact comparison
  // allows no rounding to creep in.
  for (int turn = 0; turn < 4; ++turn) Xform_Rotate(pts.data(), pts.data(), n, &quarter);
  EXPECT_EQ(pts, original);
}

struct ScalarCase {
  const char* name;
  int32_t op;
  int32_t count;  // 0 a length, -1 an angle
  XformParams params;
  double value;
  double expected;
};

TEST(XformOps, LengthsAndAngles) {
  // Angles are measured with y down, so a counter-clockwise turn lowers them. Turning 0.5 by 180
  // degrees gives 0.5 + pi, brought back into range as 0.5 - pi. A mirror at 45 degrees maps t to
  // pi/2 - t.
  const ScalarCase cases[] = {
      {"translate keeps a length", kXformOpTranslate, 0, Translation(5, 5), 7, 7},
      {"translate keeps an angle", kXformOpTranslate, -1, Translation(5, 5), 1, 1},
      {"rotate keeps a length", kXformOpRotate, 0, Rotation(33, 0, 0), 7, 7},
      {"rotate +90 turns an angle back by pi/2", kXformOpRotate, -1, Rotation(90, 0, 0), 0,
       -kGeomHalfPi},
      {"rotate -90", kXformOpRotate, -1, Rotation(-90, 0, 0), 0, kGeomHalfPi},
      {"rotate 180 wraps into (-pi, pi]", kXformOpRotate, -1, Rotation(180, 0, 0), 0.5,
       0.5 + kGeomPi - kGeomTwoPi},
      {"rotate +135 through the negative cosine", kXformOpRotate, -1, Rotation(135, 0, 0), 0,
       -0.75 * kGeomPi},
      {"rotate 0 copies", kXformOpRotate, -1, Rotation(0, 0, 0), 3, 3},
      {"dilate scales a length, sign and all", kXformOpDilate, 0, Dilation(-2, 0, 0), 3, -6},
      {"dilate keeps an angle", kXformOpDilate, -1, Dilation(-2, 0, 0), 1, 1},
      {"reflect at 45 degrees turns 0 into pi/2", kXformOpReflect, -1, Mirror(0, 0, 1, 1), 0,
       kGeomHalfPi},
      {"reflect keeps a length", kXformOpReflect, 0, Mirror(0, 0, 1, 1), 4, 4},
      {"copy", kXformOpCopy, -1, XformParams{}, 2, 2},
  };
  for (const ScalarCase& c : cases) {
    SCOPED_TRACE(c.name);
    double out = 0;
    // A count of 0 or -1 makes the operation read one number instead of points, so a single double
    // on each side is enough.
    XformOpTable[c.op](&c.value, &out, c.count, &c.params);
    EXPECT_NEAR(out, c.expected, 1e-12);
    if (c.count == -1) {
      // Mapped angles belong in (-pi, pi]. The margin of 1e-15 allows for rounding at the ends.
      EXPECT_GT(out, -kGeomPi - 1e-15);
      EXPECT_LE(out, kGeomPi + 1e-15);
    }
  }
}

// The angle a kind maps must follow its mapped points: the direction of a
// mapped pair of points equals the mapped direction.
TEST(XformOps, AnglesAgreeWithMappedPoints) {
  const XformParams all[] = {Rotation(90, 3, 4),  Rotation(-37, 3, 4), Rotation(150, 0, 0),
                             Rotation(180, 1, 1), Mirror(0, 0, 3, 1),  Mirror(2, 2, 2, 9)};
  // Runs parallel to the parameters above: entry i names the operation for all[i], so both arrays
  // have to change together.
  const int32_t ops[] = {kXformOpRotate, kXformOpRotate,  kXformOpRotate,
                         kXformOpRotate, kXformOpReflect, kXformOpReflect};
  for (int i = 0; i < 6; ++i) {
    // Nine directions from -3 to 2.6, which cover all four quadrants.
    for (double theta = -3; theta < 3.1; theta += 0.7) {
      // The two points lie one unit apart in direction theta, so the direction between their
      // images is what theta has to map to.
      const double pts[4] = {1, 2, 1 + std::cos(theta), 2 + std::sin(theta)};
      double out[4];
      XformOpTable[ops[i]](pts, out, 2, &all[i]);
      const double expected = std::atan2(out[3] - out[1], out[2] - out[0]);
      double angle = 0;
      XformOpTable[ops[i]](&theta, &angle, -1, &all[i]);
      // The remainder takes the difference to the nearest multiple of a full turn, so -pi and pi
      // count as the same direction.
      double diff = std::remainder(angle - expected, 2 * M_PI);
      EXPECT_NEAR(diff, 0, 1e-9) << "case " << i << " theta " << theta;
    }
  }
}

}  // namespace
