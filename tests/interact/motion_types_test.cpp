// The motion types on the fake clock: paths bounce, loop and go once around
// (back exactly where they started), speeds step and clamp, random walks
// steer back into the window, jumps keep their rate, unit points oscillate,
// moves arrive together, parameters change at their intervals and keep
// their real speed across a change of unit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/base/prefs.h"
#include "engine/base/rand.h"
#include "engine/doc/undo_replay.h"
#include "interact/anim.h"
#include "interact/mode_bits.h"
#include "measure/parameters.h"
#include "tests/interact/motion_fixture.h"
#include "tests/measure/calc_fixture.h"

namespace {

class MotionTypesTest : public MotionTest {
 protected:
  static double Unit() { return Motion_SpeedUnit(); }
  static SketchObject* Parameter(int32_t cls, double value, const ParamAnimationRange& range) {
    SketchObject* p = calc_test::Parameter(cls, value, range);
    EXPECT_NE(p, nullptr);
    return p;
  }
};

// A point animated along a segment bounces at both ends or loops; one step
// is the speed in pixels along the path (30 here, a tenth of the segment's
// parameter range per 10 pixels).
TEST_F(MotionTypesTest, PathMotionsBounceAndLoop) {
  struct Case {
    const char* what;
    int32_t mode;
    int32_t direction;
    std::vector<double> xs;
  };
  const Case cases[] = {
      {"back and forth", kMotionBackAndForth, 1, {180, 190, 160, 130, 100, 130, 160}},
      {"loop", kMotionLoop, 1, {180, 110, 140, 170, 200, 130, 160}},
      {"loop backwards", kMotionLoop, 0, {120, 190, 160, 130, 100, 170, 140}},
  };
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
    ASSERT_EQ(X(on), 150);
    ASSERT_NE(Start(on, ab, kMotionAlongPath, k.mode, k.direction, 30), nullptr);
    for (double x : k.xs) {
      EXPECT_EQ(Tick(), 1);
      EXPECT_NEAR(X(on), x, 1e-9);
      EXPECT_EQ(Y(on), 100);
    }
    Motion_Stop(0);
    EXPECT_EQ(MotionCount(), 0);
    Obj_Destroy(on, 1, 1);
  }
}

// Once around stops exactly where it started, bit for bit, on a circle and
// on a polygon, after one turn's worth of ticks.
TEST_F(MotionTypesTest, OnceAroundReturnsBitForBit) {
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(300, 300), Point(400, 300)});
  SketchObject* square =
      Make(kTypePolygon, {Point(0, 0), Point(90, 0), Point(90, 70), Point(0, 70)});
  ASSERT_TRUE(circle && square);
  struct Case {
    const char* what;
    SketchObject* path;
    ObjList data;
    double length;
  };
  const Case cases[] = {
      {"circle", circle, Doubles({0.6, 0.8}), 2 * 3.14159265358979323846 * 100},
      {"polygon", square, Doubles({0.3}), 320},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SketchObject* on = Make(kTypePointOnPath, {k.path}, k.data);
    ASSERT_TRUE(on && on->exists);
    const double x0 = X(on);
    const double y0 = Y(on);
    uint16_t words = 0;
    ObjList_GetCount(on->data, &words);
    std::vector<uint32_t> stored;
    for (uint16_t i = 0; i < words; ++i) stored.push_back(ObjList_GetWord(on->data, i));
    const double speed = 7.3;
    ASSERT_NE(Start(on, k.path, kMotionAlongPath, kMotionOnce, 1, speed), nullptr);
    int ticks = 0;
    bool moved = false;
    while (MotionCount() > 0 && ticks < 1000) {
      Tick();
      ++ticks;
      moved = moved || X(on) != x0 || Y(on) != y0;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(ticks, static_cast<int>(std::ceil(k.length / speed)));
    EXPECT_EQ(X(on), x0);
    EXPECT_EQ(Y(on), y0);
    for (uint16_t i = 0; i < words; ++i) EXPECT_EQ(ObjList_GetWord(on->data, i), stored[i]);
    EXPECT_EQ(Mode_Bits() & kModeMotionsRun, 0);
    Obj_Destroy(on, 1, 1);
  }
}

// Faster three times and Slower three times come back to the speed; speeds
// never leave [unit x 0.00003, unit x 30000]; the range is reported in user
// units.
TEST_F(MotionTypesTest, SpeedsStepAndClamp) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  Motion* m = Start(on, ab, kMotionAlongPath, kMotionLoop, 1, Unit() * 3);
  ASSERT_NE(m, nullptr);
  for (int i = 0; i < 3; ++i) Motion_SetSpeed(&kMotionFaster, 0, 1);
  EXPECT_DOUBLE_EQ(m->data.path.speed, Unit() * 3 * 2);
  for (int i = 0; i < 3; ++i) Motion_SetSpeed(&kMotionSlower, 0, 1);
  EXPECT_DOUBLE_EQ(m->data.path.speed, Unit() * 3);
  double low = 0, high = 0;
  int32_t reversible = 0;
  ASSERT_EQ(Motion_GetSpeedRange(0, &low, &high, &reversible), 1);
  EXPECT_DOUBLE_EQ(low, 1);
  EXPECT_DOUBLE_EQ(high, 1);
  EXPECT_EQ(reversible, 1);
  struct Case {
    double user;
    double internal;
  };
  for (const Case& k : {Case{1e9, Unit() * kMotionSpeedMax}, Case{1e-12, Unit() * kMotionSpeedMin},
                        Case{2, Unit() * 6}}) {
    Motion_SetSpeed(&k.user, 0, 0);
    EXPECT_DOUBLE_EQ(m->data.path.speed, k.internal);
  }
  // The step follows the speed: 6 x 0.6 pixels of a 100-pixel segment.
  EXPECT_DOUBLE_EQ(m->data.path.step, 0.036);
  Motion_Reverse(0);
  EXPECT_DOUBLE_EQ(m->data.path.step, -0.036);
}

// A random walk turns by up to an eighth of a turn a tick and is pushed back
// when within 20% of the window's edge: at 10% outside by the full speed.
TEST_F(MotionTypesTest, RandomWalksSteerBackIntoTheWindow) {
  sketch->visibleRect = {0, 0, 1000, 1000};
  const double s = 5;
  struct Case {
    double x;
    double push;  // in speeds
  };
  const Case cases[] = {{-100, 1},       {100, 1.0 / 3}, {500, 0},
                        {900, -1.0 / 3}, {1100, -1},     {-300, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.x);
    SketchObject* p = Point(k.x, 500);
    // The generator's numbers the walk will draw: its start, then one a tick.
    Rand_SetSeed(77);
    std::vector<int32_t> r;
    for (int i = 0; i < 4; ++i) r.push_back(Rand_Next());
    Rand_SetSeed(77);
    double heading = r[0] * 6.2831853071796 / 32767;
    ASSERT_NE(Start(p, nullptr, kMotionRandomWalk, kMotionLoop, 1, s), nullptr);
    const double x = X(p);
    const double y = Y(p);
    heading += r[1] * 1.5707963267949 / 32767 - 0.78539816339745;
    Tick();
    EXPECT_NEAR(X(p) - x, std::cos(heading) * s + k.push * s, 1e-9);
    EXPECT_NEAR(Y(p) - y, std::sin(heading) * s, 1e-9);
    Motion_Stop(0);
  }
}

// A random position jumps when due: every tick at 200 jumps a second or
// more, every 500 ms at two a second; one jump only ends after its tick.
TEST_F(MotionTypesTest, JumpsKeepTheirRate) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(900, 100)});
  struct Case {
    double rate;
    int32_t mode;
    std::vector<int> jumps;  // ticks of 100 ms that move the point
    int ticks;
  };
  const Case cases[] = {{250, kMotionLoop, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 10},
                        {2, kMotionLoop, {1, 6}, 10},
                        {2, kMotionOnce, {1}, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rate);
    SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
    ASSERT_NE(Start(on, ab, kMotionRandomOnPath, k.mode, 1, k.rate * Unit() * 3), nullptr);
    std::vector<int> jumps;
    int ticks = 0;
    for (int t = 1; t <= 10 && MotionCount() > 0; ++t) {
      const double x = X(on);
      fake::AdvanceClock(84);
      Tick();
      ticks = t;
      if (X(on) != x) jumps.push_back(t);
      EXPECT_EQ(Y(on), 100);
    }
    EXPECT_EQ(jumps, k.jumps);
    EXPECT_EQ(ticks, k.ticks);
    Motion_Stop(0);
    Obj_Destroy(on, 1, 1);
  }
}

// A unit point's distance oscillates between lo and lo + 150, reflecting at
// both, and never falls below 1 pixel.
TEST_F(MotionTypesTest, UnitPointsOscillate) {
  SketchObject* origin = Point(100, 100);
  SketchObject* unit = Make(kTypeHorizontalUnitPoint, {origin}, Doubles({40}));
  ASSERT_TRUE(unit && unit->exists);
  ASSERT_NE(Start(unit, origin, kMotionUnitScale, 0, 1, -30), nullptr);
  std::vector<double> values;
  for (int i = 0; i < 8; ++i) {
    Tick();
    values.push_back(ObjList_GetDouble(unit->data, 0));
  }
  EXPECT_EQ(values, (std::vector<double>{10, 22, 52, 82, 112, 142, 130, 100}));
  EXPECT_EQ(X(unit), 200);  // recomputed from the distance
}

// Moves: a destination on the target moves nothing (107); speed 0 waits a
// tick and jumps on the second, which ends it; a move button's points at
// 10, 20 and 40 from their destinations arrive on the same tick.
TEST_F(MotionTypesTest, MovesArriveTogether) {
  SketchObject* p = Point(10, 10);
  SketchObject* same = Point(10, 10);
  double speed = 3;
  Motion* m = Motion_Create(p, same, kMotionMoveTo, kMoveCaptureOnce, 1, &speed);
  int32_t newTarget = 0;
  EXPECT_EQ(Motion_Start(m, nullptr, &newTarget), kErrNothingToMove);
  EXPECT_EQ(MotionCount(), 0);

  SketchObject* far = Point(300, 10);
  ASSERT_NE(Start(p, far, kMotionMoveTo, kMoveCaptureOnce, 1, 0), nullptr);
  EXPECT_EQ(Tick(), 1);
  EXPECT_EQ(X(p), 10);
  Tick();
  EXPECT_EQ(X(p), 300);
  EXPECT_EQ(MotionCount(), 0);

  SketchObject* points[3] = {Point(0, 100), Point(0, 200), Point(0, 300)};
  SketchObject* goals[3] = {Point(10, 100), Point(0, 220), Point(40, 300)};
  ASSERT_EQ(Move_StartMotions(points, goals, 3, 1, nullptr, 0), kErrNone);
  EXPECT_EQ(MotionCount(), 3);
  std::vector<int> arrived(3, 0);
  for (int t = 1; t <= 100 && MotionCount() > 0; ++t) {
    Tick();
    for (int i = 0; i < 3; ++i) {
      if (!arrived[i] && X(points[i]) == X(goals[i]) && Y(points[i]) == Y(goals[i])) arrived[i] = t;
    }
  }
  EXPECT_GT(arrived[0], 1);
  EXPECT_EQ(arrived[1], arrived[0]);
  EXPECT_EQ(arrived[2], arrived[0]);
  EXPECT_EQ(MotionCount(), 0);
}

// A parameter in steps of 1 every 0.5 s changes exactly every 500 ms; after
// the angle unit changes from degrees to radians it keeps its real speed.
TEST_F(MotionTypesTest, ParametersChangeAtTheirIntervals) {
  SketchObject* p = Parameter(kClassParameter, 0, {0, 10, 1, 0.5, 1, 0, kAnimForward});
  ASSERT_NE(Start(p, nullptr, kMotionParameter, 0, 1, 1), nullptr);
  std::vector<uint64_t> changes;
  double last = Param_GetValue(p);
  for (int t = 0; t < 60; ++t) {
    Tick();
    if (Param_GetValue(p) != last) changes.push_back(host.now);
    last = Param_GetValue(p);
  }
  ASSERT_GE(changes.size(), 2u);
  for (size_t i = 1; i < changes.size(); ++i) EXPECT_EQ(changes[i] - changes[i - 1], 512u);
  EXPECT_EQ(Param_GetValue(p), static_cast<double>(changes.size()));
  Motion_Stop(0);

  sketch->prefs.angleUnit = 1;  // degrees
  SketchObject* angle = Parameter(kClassAngleParameter, 0, {0, 360, 10, 0.016, 1, 0, kAnimForward});
  ASSERT_NE(Start(angle, nullptr, kMotionParameter, 0, 1, 1), nullptr);
  Tick();
  EXPECT_DOUBLE_EQ(Param_GetValue(angle), 10);
  sketch->prefs.angleUnit = 0;  // radians: the value now reads in radians
  ASSERT_EQ(Param_SetValue(angle, 10 * 3.14159265358979323846 / 180, 0), 0);
  Tick();
  EXPECT_DOUBLE_EQ(Param_GetValue(angle), 20 * 3.14159265358979323846 / 180);
  EXPECT_DOUBLE_EQ(angle->objClass == kClassAngleParameter ? 1 : 0, 1);
}

// A period or a slowed speed that asks for a wait beyond 32 bits of
// milliseconds waits the longest instead: the first change comes at once,
// the next one not within the ticks that follow.
TEST_F(MotionTypesTest, LongParameterWaitsClampToTheLongest) {
  struct Case {
    const char* what;
    double period;
    double speed;  // 0: keep the speed
  };
  const Case cases[] = {
      {"long period", 1e12, 0},
      {"slowest speed", 1e4, kMotionSpeedMin},
      {"no period", 0, kMotionSpeedMin},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    SketchObject* p = Parameter(kClassParameter, 0, {0, 10, 1, k.period, 1, 0, kAnimForward});
    Motion* m = Start(p, nullptr, kMotionParameter, 0, 1, 1);
    ASSERT_NE(m, nullptr);
    if (k.speed > 0) Motion_SetSpeed(&k.speed, 0, 0);
    EXPECT_GE(m->data.param.intervalMs, 0);
    for (int t = 0; t < 20; ++t) Tick();
    EXPECT_EQ(Param_GetValue(p), 1);
    Motion_Stop(0);
  }
}

// Undoing while a parameter animates stops its motion and puts its value
// back; redo sets the animated value again.
TEST_F(MotionTypesTest, UndoWhileAParameterAnimatesStopsIt) {
  SketchObject* p = Parameter(kClassParameter, 2, {0, 10, 1, 0.016, 1, 1, kAnimForward});
  ASSERT_NE(Start(p, nullptr, kMotionParameter, 0, 1, 1), nullptr);
  const UndoHeader label{kUndoLabelMotion, kUndoFormNone, 0, nullptr};
  ASSERT_EQ(Motion_SaveUndoSnapshot(&label, nullptr), kErrNone);
  EXPECT_EQ(NewestItems(), (std::vector<uint32_t>{kUndoItemStatesMoves, kUndoItemKindGeometry,
                                                  kUndoItemParameterValues}));
  for (int i = 0; i < 5; ++i) Tick();
  const double animated = Param_GetValue(p);
  EXPECT_GT(animated, 2);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(MotionCount(), 0);
  EXPECT_EQ(Param_GetValue(p), 2);
  ASSERT_EQ(Undo_Replay(0), kErrNone);
  EXPECT_EQ(Param_GetValue(p), animated);
}

// Animating a free point, a point on a circle and a segment starts random
// walks (the segment's free endpoints) and a looping path motion; one undo
// stops them all and puts the points back.
TEST_F(MotionTypesTest, AnimateStartsTheDefaultMotionsAndUndoesAsOne) {
  SketchObject* free = Point(50, 50);
  SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {Point(300, 300), Point(400, 300)});
  SketchObject* on = Make(kTypePointOnPath, {circle}, Doubles({1, 0}));
  SketchObject* a = Point(500, 500);
  SketchObject* b = Point(600, 500);
  SketchObject* s = Make(kTypeSegment, {a, b});
  Select({free, on, s});
  EXPECT_EQ(Cmd_Animate(0), 0);
  std::vector<std::pair<SketchObject*, int32_t>> motions;
  for (Motion* m = sketch->redraw.motion.motionHead; m; m = m->next)
    motions.emplace_back(m->target, m->type);
  EXPECT_EQ(motions.size(), 4u);
  auto has = [&](SketchObject* o, int32_t type) {
    for (const auto& m : motions)
      if (m.first == o && m.second == type) return true;
    return false;
  };
  EXPECT_TRUE(has(free, kMotionRandomWalk));
  EXPECT_TRUE(has(on, kMotionAlongPath));
  EXPECT_TRUE(has(a, kMotionRandomWalk));
  EXPECT_TRUE(has(b, kMotionRandomWalk));
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_NE(X(free), 50);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(MotionCount(), 0);
  EXPECT_EQ(X(free), 50);
  EXPECT_EQ(Y(free), 50);
  EXPECT_EQ(X(on), 400);
  EXPECT_EQ(X(a), 500);
  EXPECT_EQ(Y(b), 500);
}

}  // namespace
