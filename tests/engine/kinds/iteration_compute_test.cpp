// Iteration rules computed: image counts and depth limits, the positions of
// the images of a spiral (one map of a rotation and dilation) and of a tree
// (two maps) against positions computed here by applying the maps to the
// pre-images, the order of the samples, final-only walks, maps that need
// staging, and what a compute leaves of the construction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "engine/kinds/locus_internal.h"
#include "engine/kinds/straight.h"
#include "tests/engine/kinds/iteration_test_util.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTolerance = 1e-3;  // samples are floats

struct Pt {
  double x, y;
};

// About c by the angle, counter-clockwise on the screen (y grows down),
// scaled by r.
Pt Turn(Pt p, Pt c, double angle, double r) {
  const double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + r * (dx * std::cos(angle) + dy * std::sin(angle)),
          c.y + r * (-dx * std::sin(angle) + dy * std::cos(angle))};
}

}  // namespace

class IterComputeTest : public IterTest {};

// Counts are n + n^2 + ... + n^D in 64 bits, D for one map, and saturate
// instead of wrapping.
TEST_F(IterComputeTest, ImageCountsDoNotWrap) {
  struct Case {
    uint32_t depth, maps;
    int64_t count;
  } cases[] = {
      {5, 1, 5},
      {0, 2, 0},
      {3, 2, 14},
      {3, 3, 39},
      {20, 3, 5230176600},  // 32-bit arithmetic gave 935209304
      {4000000000u, 1, 4000000000},
      {70, 2, std::numeric_limits<int64_t>::max()},
      {4000000000u, 65535, std::numeric_limits<int64_t>::max()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Iter_ImageCount(c.depth, c.maps), c.count) << c.depth << " levels, " << c.maps;
  }
}

// The preference bounds the count, twenty levels bound several maps, and a
// depth that cannot fit drops level by level.
TEST_F(IterComputeTest, DepthsAreBoundedByTheImageLimit) {
  g_Prefs.maxIterationSamples = 100;
  EXPECT_EQ(Iter_BoundDepth(5, 3), 3u);  // 39 fits, 120 does not
  EXPECT_EQ(Iter_BoundDepth(500, 1), 100u);
  EXPECT_EQ(Iter_BoundDepth(20, 3), 3u);
  g_Prefs.maxIterationSamples = 200000000;
  EXPECT_EQ(Iter_BoundDepth(4000000000u, 2), 20u);
  EXPECT_EQ(Iter_BoundDepth(20, 3), 17u);  // 193710243; one level more passes the preference
  EXPECT_GT(Iter_ImageCount(18, 3), 200000000);
}

// One map: P goes to its image turned by 20 degrees about O and scaled by
// 0.8. Sample k of the image of P' is P' as it stands once P has been
// given the image k + 1 times: P turned k + 2 times. The terminal
// point is the last; the pre-image and the construction are back where they
// were after the compute.
TEST_F(IterComputeTest, SpiralImagesFollowTheMap) {
  const double angle = 20 * kPi / 180;
  const Pt o{200, 200}, p0{300, 200};
  SketchObject* O = Point(o.x, o.y);
  SketchObject* P = Point(p0.x, p0.y);
  SketchObject* turned = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(angle));
  SketchObject* image = Make(kTypeDilateByFixedRatio, {turned, O}, Doubles({0.8}));
  SketchObject* spoke = Make(kTypeSegment, {O, image});
  ASSERT_TRUE(turned && image && spoke);
  SketchObject* rule = Rule(1, 1, 5, {P, image, turned, image, spoke});
  SketchObject* points = Image(image, rule);
  SketchObject* spokes = Image(spoke, rule);
  ASSERT_TRUE(rule && points && spokes);

  EXPECT_EQ(Obj_KindRecord<IterRuleObject>(rule)->imageCount, 5);
  const std::vector<PointFamilySample> s = PointSamples(points);
  ASSERT_EQ(s.size(), 5u);
  Pt at = Turn(p0, o, angle, 0.8);
  for (size_t k = 0; k < s.size(); ++k) {
    at = Turn(at, o, angle, 0.8);
    EXPECT_EQ(s[k].exists, 1);
    EXPECT_NEAR(s[k].x, at.x, kTolerance) << k;
    EXPECT_NEAR(s[k].y, at.y, kTolerance) << k;
  }
  EXPECT_EQ(Of(points)->terminalExists, 1);
  EXPECT_NEAR(Of(points)->terminalX, s[4].x, kTolerance);
  EXPECT_NEAR(Of(points)->terminalY, s[4].y, kTolerance);
  EXPECT_EQ(points->exists, 1);
  EXPECT_EQ(rule->exists, 0);

  // The spokes run from O to the same places.
  ASSERT_EQ(Of(spokes)->sampleSize, kStraightSampleSize);
  for (int32_t k = 0; k < 5; ++k) {
    float end[4];
    std::memcpy(end, Of(spokes)->samples + k * kStraightSampleSize, sizeof end);
    EXPECT_NEAR(end[0], o.x, kTolerance);
    EXPECT_NEAR(end[2], s[k].x, kTolerance) << k;
    EXPECT_NEAR(end[3], s[k].y, kTolerance) << k;
  }

  EXPECT_EQ(X(P), p0.x);
  EXPECT_EQ(Y(P), p0.y);
  const Pt first = Turn(p0, o, angle, 0.8);
  EXPECT_NEAR(X(image), first.x, 1e-9);
  EXPECT_NEAR(Y(image), first.y, 1e-9);

  // A deeper rule grows the buffer; depth 0 records nothing.
  Obj_KindRecord<IterRuleObject>(rule)->depth = 12;
  Recompute(rule);
  EXPECT_EQ(Of(points)->sampleCount, 12);
  EXPECT_NEAR(PointSamples(points)[4].x, s[4].x, kTolerance);
  Obj_KindRecord<IterRuleObject>(rule)->depth = 0;
  Recompute(rule);
  EXPECT_EQ(Of(points)->sampleCount, 0);
  EXPECT_EQ(points->exists, 0);
  CheckGraph();
}

// Two maps of a tree: the trunk AB goes to the two branches from B, turned
// by +30 and -30 degrees and scaled by 0.7. The branch tips recorded follow
// the depth-first pre-order of the map choices; with final only the walk
// visits the last level's samples only.
TEST_F(IterComputeTest, TreeImagesFollowBothMapsInPreOrder) {
  const double spread = 30 * kPi / 180;
  const Pt a0{300, 400}, b0{300, 300};
  SketchObject* A = Point(a0.x, a0.y);
  SketchObject* B = Point(b0.x, b0.y);
  SketchObject* trunk = Make(kTypeSegment, {A, B});
  // A turned about B by 180 -/+ 30 degrees and scaled: B + 0.7 (B - A) turned.
  SketchObject* r1 = Make(kTypeRotateByFixedAngle, {A, B}, RotationData(kPi - spread));
  SketchObject* c1 = Make(kTypeDilateByFixedRatio, {r1, B}, Doubles({0.7}));
  SketchObject* r2 = Make(kTypeRotateByFixedAngle, {A, B}, RotationData(kPi + spread));
  SketchObject* c2 = Make(kTypeDilateByFixedRatio, {r2, B}, Doubles({0.7}));
  ASSERT_TRUE(trunk && r1 && c1 && r2 && c2);
  SketchObject* rule = Rule(2, 2, 3, {A, B, B, c1, B, c2, trunk, r1, c1, r2, c2});
  SketchObject* tips = Image(c1, rule);
  SketchObject* branches = Image(trunk, rule);
  ASSERT_TRUE(rule && tips && branches);

  // The tip c1 of the state reached by each sequence of maps, in pre-order.
  struct State {
    Pt a, b;
  };
  auto apply = [&](State s, int map) {
    const double turn = map == 1 ? kPi - spread : kPi + spread;
    return State{s.b, Turn(s.a, s.b, turn, 0.7)};
  };
  std::vector<State> expected;
  std::function<void(State, int)> walk = [&](State s, int level) {
    for (int map = 1; map <= 2; ++map) {
      const State next = apply(s, map);
      expected.push_back(next);
      if (level + 1 < 3) walk(next, level + 1);
    }
  };
  walk(State{a0, b0}, 0);
  ASSERT_EQ(expected.size(), 14u);

  const std::vector<PointFamilySample> s = PointSamples(tips);
  ASSERT_EQ(s.size(), 14u);
  for (size_t k = 0; k < s.size(); ++k) {
    const Pt tip = Turn(expected[k].a, expected[k].b, kPi - spread, 0.7);
    EXPECT_NEAR(s[k].x, tip.x, kTolerance) << k;
    EXPECT_NEAR(s[k].y, tip.y, kTolerance) << k;
  }
  // The branches are the trunks of the states.
  for (size_t k = 0; k < 14; ++k) {
    float end[4];
    std::memcpy(end, Of(branches)->samples + k * kStraightSampleSize, sizeof end);
    EXPECT_NEAR(end[0], expected[k].a.x, kTolerance) << k;
    EXPECT_NEAR(end[1], expected[k].a.y, kTolerance) << k;
    EXPECT_NEAR(end[2], expected[k].b.x, kTolerance) << k;
    EXPECT_NEAR(end[3], expected[k].b.y, kTolerance) << k;
  }

  std::vector<int32_t> all(14);
  for (int32_t i = 0; i < 14; ++i) all[i] = i;
  EXPECT_EQ(Visited(tips), all);
  Obj_KindRecord<IterRuleObject>(rule)->finalOnly = 1;
  std::vector<int32_t> numbers;
  EXPECT_EQ(Visited(tips, &numbers), (std::vector<int32_t>{2, 3, 5, 6, 9, 10, 12, 13}));
  EXPECT_EQ(numbers, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  Obj_KindRecord<IterRuleObject>(rule)->mapCount = 1;
  EXPECT_EQ(Visited(tips), (std::vector<int32_t>{13}));
  Obj_KindRecord<IterRuleObject>(rule)->mapCount = 2;

  // Everything is back in place.
  EXPECT_EQ(X(A), a0.x);
  EXPECT_EQ(Y(B), b0.y);
  const Pt c1Now = Turn(a0, b0, kPi - spread, 0.7);
  EXPECT_NEAR(X(c1), c1Now.x, 1e-9);
  EXPECT_NEAR(Y(c1), c1Now.y, 1e-9);
  CheckGraph();
}

// A map that swaps two points goes through the staging stack: copied in
// order it would put P2 in both places.
TEST_F(IterComputeTest, SwappingMapIsStaged) {
  const Pt p1{100, 100}, p2{200, 100};
  SketchObject* P1 = Point(p1.x, p1.y);
  SketchObject* P2 = Point(p2.x, p2.y);
  // P1 turned a quarter about P2.
  SketchObject* q = Make(kTypeRotateByFixedAngle, {P1, P2}, RotationData(kPi / 2));
  ASSERT_NE(q, nullptr);
  SketchObject* rule = Rule(2, 1, 4, {P1, P2, P2, P1, q});
  SketchObject* image = Image(q, rule);
  ASSERT_TRUE(rule && image);
  EXPECT_EQ(Iter_MapNeedsStaging(rule, 1), 1);
  const std::vector<PointFamilySample> s = PointSamples(image);
  ASSERT_EQ(s.size(), 4u);
  const Pt odd = Turn(p2, p1, kPi / 2, 1);   // after one swap
  const Pt even = Turn(p1, p2, kPi / 2, 1);  // after two
  for (size_t k = 0; k < 4; ++k) {
    const Pt want = k % 2 == 0 ? odd : even;
    EXPECT_NEAR(s[k].x, want.x, kTolerance) << k;
    EXPECT_NEAR(s[k].y, want.y, kTolerance) << k;
  }
}

// A source that does not exist at some application records that sample as
// missing; the image exists when the source existed once.
TEST_F(IterComputeTest, MissingMembersAreRecordedAsMissing) {
  // The midpoint of P and a point that runs away: P' = P + 60 to the right;
  // the intersection-free way to lose it is a dilation by 0 of a segment.
  SketchObject* O = Point(0, 0);
  SketchObject* P = Point(100, 0);
  SketchObject* image = Make(kTypeDilateByFixedRatio, {P, O}, Doubles({0}));
  SketchObject* s = Make(kTypeSegment, {O, P});
  ASSERT_TRUE(image && s);
  // Once P sits on O the segment from O to P no longer exists.
  SketchObject* rule = Rule(1, 1, 3, {P, image, image, s});
  SketchObject* segments = Image(s, rule);
  ASSERT_TRUE(rule && segments);
  for (int32_t k = 0; k < 3; ++k) {
    int32_t exists = -1;
    std::memcpy(&exists, Of(segments)->samples + k * kStraightSampleSize + 24, sizeof exists);
    EXPECT_EQ(exists, 0) << k;
  }
  EXPECT_EQ(segments->exists, 0);
  // Moved apart from O, P's segment exists in the pre-image's own state only.
  EXPECT_EQ(s->exists, 1);
}

// An arc through P, P turned by 15 degrees and by 30 about O, iterated as P
// goes to its 30-degree turn: every member is a true arc about O with the
// radius |OP|, starting where P has been turned 30 degrees more each time.
TEST_F(IterComputeTest, ArcsAreSampledAsArcMembers) {
  const Pt o{200, 200}, p0{300, 200};
  SketchObject* O = Point(o.x, o.y);
  SketchObject* P = Point(p0.x, p0.y);
  SketchObject* mid = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(kPi / 12));
  SketchObject* end = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(kPi / 6));
  SketchObject* arc = Make(kTypeArcThroughPoints, {P, mid, end});
  ASSERT_TRUE(mid && end && arc);
  SketchObject* rule = Rule(1, 1, 4, {P, end, mid, end, arc});
  SketchObject* arcs = Image(arc, rule);
  ASSERT_TRUE(rule && arcs);
  ASSERT_EQ(Of(arcs)->sampleSize, 80);
  for (int32_t k = 0; k < 4; ++k) {
    const uint8_t* s = Of(arcs)->samples + k * 80;
    int32_t valid = 0;
    float centre[2], radius, start[2];
    std::memcpy(&valid, s + 8, 4);
    std::memcpy(start, s + 40, 8);
    std::memcpy(centre, s + 56, 8);
    std::memcpy(&radius, s + 64, 4);
    EXPECT_EQ(valid, 1) << k;
    EXPECT_EQ(s[12] != 0, true) << "a true arc, " << k;
    EXPECT_NEAR(centre[0], o.x, kTolerance) << k;
    EXPECT_NEAR(centre[1], o.y, kTolerance) << k;
    EXPECT_NEAR(radius, 100, kTolerance) << k;
    const Pt first = Turn(p0, o, (k + 1) * kPi / 6, 1);
    const bool atFirst =
        std::fabs(start[0] - first.x) < 0.01 && std::fabs(start[1] - first.y) < 0.01;
    const Pt last = Turn(p0, o, (k + 2) * kPi / 6, 1);
    const bool atLast = std::fabs(start[0] - last.x) < 0.01 && std::fabs(start[1] - last.y) < 0.01;
    EXPECT_TRUE(atFirst || atLast) << k << ": " << start[0] << "," << start[1];
  }
  EXPECT_EQ(arcs->exists, 1);
}

// Every sample is exactly what the construction itself gives when P is put
// on its image and the dependants are recomputed in order, one application
// after another, whether the maps' other sources stay fixed through the
// compute (a centre, segments of a ratio, an angle of three points that is
// undefined), or move with P (a centre on a segment from P, a centre that is
// another image of P).
TEST_F(IterComputeTest, SamplesAreWhatTheConstructionGivesStepByStep) {
  struct Built {
    SketchObject* P;
    SketchObject* image;
    std::vector<SketchObject*> dependants;  // in construction order, the image among them
  };
  struct Case {
    const char* name;
    std::function<Built()> build;
    bool imageExists;
  };
  const Case cases[] = {
      {"spiral about a fixed centre",
       [&] {
         SketchObject* O = Point(200, 200);
         SketchObject* P = Point(300, 210);
         SketchObject* t = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(0.3));
         SketchObject* d = Make(kTypeDilateByFixedRatio, {t, O}, Doubles({0.93}));
         return Built{P, d, {t, d}};
       },
       true},
      {"ratio of two fixed segments",
       [&] {
         SketchObject* O = Point(100, 100);
         SketchObject* s1 = Make(kTypeSegment, {O, Point(130, 140)});
         SketchObject* s2 = Make(kTypeSegment, {O, Point(160, 180)});
         SketchObject* P = Point(300, 250);
         SketchObject* t = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(1.1));
         SketchObject* d = Make(kTypeDilateBySegmentRatio, {t, O, s1, s2});
         return Built{P, d, {t, d}};
       },
       true},
      {"undefined angle of three fixed points",
       [&] {
         SketchObject* O = Point(100, 100);
         // Three points in one place.
         SketchObject* F = Point(150, 100);
         SketchObject* G = Point(150, 100);
         SketchObject* H = Point(150, 100);
         SketchObject* P = Point(300, 250);
         SketchObject* r = Make(kTypeRotateByAngle3, {P, O, F, G, H});
         return Built{P, r, {r}};
       },
       false},
      {"centre that moves with P",
       [&] {
         SketchObject* P = Point(300, 200);
         SketchObject* s = Make(kTypeSegment, {P, Point(100, 120)});
         SketchObject* M = Make(kTypeMidpoint, {s});
         SketchObject* r = Make(kTypeRotateByFixedAngle, {P, M}, RotationData(2.0));
         SketchObject* d = Make(kTypeDilateByFixedRatio, {r, M}, Doubles({1.2}));
         return Built{P, d, {s, M, r, d}};
       },
       true},
      {"centre that is another image of P",
       [&] {
         SketchObject* O = Point(200, 200);
         SketchObject* P = Point(260, 200);
         SketchObject* t = Make(kTypeRotateByFixedAngle, {P, O}, RotationData(0.5));
         SketchObject* u = Make(kTypeRotateByFixedAngle, {P, t}, RotationData(0.25));
         return Built{P, u, {t, u}};
       },
       true},
  };
  constexpr int32_t kDepth = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Built b = c.build();
    ASSERT_TRUE(b.P && b.image);
    std::vector<SketchObject*> parents{b.P, b.image};
    parents.insert(parents.end(), b.dependants.begin(), b.dependants.end());
    IterKindImage kind{1, 1, kDepth, 0, 0, 1};
    status = -1;
    ObjList list = 0;
    ASSERT_EQ(ObjList_New(static_cast<uint32_t>(parents.size()), 0, &list), 1);
    for (SketchObject* o : parents) ObjList_Append(&list, o);
    SketchObject* rule = Obj_Create(kTypeIterationRule, &kind, list, 0, 1, 0, &status);
    ASSERT_NE(rule, nullptr);
    SketchObject* images = Image(b.image, rule);
    ASSERT_NE(images, nullptr);
    const std::vector<PointFamilySample> s = PointSamples(images);
    ASSERT_EQ(s.size(), size_t{kDepth});

    IterSavedValue start;
    Iter_SaveValue(b.P, &start);
    for (int32_t k = 0; k < kDepth; ++k) {
      IterSavedValue v;
      Iter_SaveValue(b.image, &v);
      Iter_RestoreValue(&v, b.P);
      for (SketchObject* d : b.dependants) Locus_RecomputeObject(d, 0);
      EXPECT_EQ(s[k].exists, b.image->exists) << k;
      if (!b.image->exists) continue;
      EXPECT_EQ(s[k].x, static_cast<float>(X(b.image))) << k;
      EXPECT_EQ(s[k].y, static_cast<float>(Y(b.image))) << k;
    }
    EXPECT_EQ(images->exists, c.imageExists ? 1 : 0);
    Iter_RestoreValue(&start, b.P);
    for (SketchObject* d : b.dependants) Locus_RecomputeObject(d, 0);
  }
  CheckGraph();
}
