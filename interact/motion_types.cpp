// The motion types: points along paths, random walks, random positions on
// paths, unit-point oscillations, moves to destinations and parameter
// sweeps - how each is set up, started, stepped once per tick, re-speeded,
// reversed, held during a drag and asked for its targets.
#include <cmath>
#include <cstring>

#include "engine/base/mem.h"
#include "engine/base/objlist.h"
#include "engine/base/prefs.h"
#include "engine/base/rand.h"
#include "engine/kinds/point.h"
#include "engine/kinds/xform.h"
#include "engine/model/ctype.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/obj_class.h"
#include "engine/model/object.h"
#include "engine/model/path_class.h"
#include "engine/model/sketch_record.h"
#include "interact/motion.h"
#include "interact/motion_types.h"
#include "measure/parameters.h"
#include "platform/services.h"

namespace {

// Implements the operations behind MotionTypeTable, through which the engine creates, starts,
// steps and steers motions without knowing their type. Init fills the type's member of the data
// union, start checks the objects and fixes the starting state, and step advances one tick and
// answers 0 when finished. Only the union member that matches the motion's type may be touched.
// Path motions and parameter sweeps share Motion_WrapInRange at the ends of their range, while
// moves to a destination plan their steps and plan again when a change counter shows that the path
// or destination changed.
constexpr double kRandScale = 1.0 / 32767;
constexpr double kTwoPi = 6.2831853071796;
constexpr double kQuarterTurn = 1.5707963267949;
constexpr double kEighthTurn = 0.78539816339745;
// In sketch pixels, measured separately in x and y.
constexpr double kArrivedTolerance = 0.05;
// Matches the shortest time between two redraw ticks, 16 ms.
constexpr double kTickSeconds = 0.016;
constexpr double kDegree = 3.14159265358979323846 / 180;
constexpr double kCentimetreInches = 0.39370078740157477;

const PointObject* Pt(const SketchObject* o) {
  return Obj_KindRecord<PointObject>(o);
}

// Dividing an internal speed by this gives the user speed, which jumps and parameter sweeps use as
// a plain rate.
double SpeedScale() {
  return Motion_SpeedUnit() * 3;
}

// With relative set, *speed is a factor on the current speed; otherwise it replaces it. Clamping
// comes last, so repeated Faster or Slower commands stay within the limits.
double NewSpeed(double current, const double* speed, int32_t relative) {
  return Motion_ClampSpeed(relative ? current * *speed : *speed);
}

// Seconds as whole milliseconds for a deadline: a slow speed or a long
// period can ask for more than 32 bits hold, and NaN for nothing.
int32_t MillisOf(double seconds) {
  const double ms = seconds * 1000;
  // Written as a negated test so that NaN is caught here too.
  if (!(ms > 0)) return 0;
  // Converting a double that does not fit into an int32_t is undefined, so the cap must come
  // before the cast.
  if (ms >= 2147483647.0) return 2147483647;
  return static_cast<int32_t>(ms);
}

// Null when the sketch has no host document; the path's range is then asked for without a window.
const ShortRect* WindowRect() {
  return g_CurrentSketch && g_CurrentSketch->hostDocument ? &g_CurrentSketch->visibleRect : nullptr;
}

// Falls back to 0..1 when the path, its class row or the range function is missing, so both
// results are always set.
void PathRange(SketchObject* path, const PathClass* row, double* lo, double* hi) {
  double interval[2] = {0, 1};
  if (path && row && row->range) row->range(path, WindowRect(), interval);
  *lo = interval[0];
  *hi = interval[1];
}

// Callers must have checked the row, and the target needs a point record. The stored words that
// the path class reports are dropped; only the parameter is wanted.
double NearestParameter(SketchObject* path, const PathClass* row, SketchObject* target) {
  double point[2] = {Pt(target)->x, Pt(target)->y};
  double nearest[2] = {0, 0};
  double t = 0;
  uint32_t stored[4] = {};
  row->nearest(path, point, nearest, &t, stored);
  return t;
}

// Places the target at parameter t of the path (undefined without it).
void PlaceOnPath(SketchObject* target, SketchObject* path, const PathClass* row, int32_t onPath,
                 double t) {
  // Starts from the present position, so when the path yields no point the target keeps its
  // coordinates and merely becomes undefined.
  double at[2] = {Pt(target)->x, Pt(target)->y};
  int32_t found = 0;
  if (path && path->exists && row) row->pointAt(path, &t, at, &found);
  Point_MoveTo(target, at[0], at[1], found ? 1 : 0, onPath ? &t : nullptr, 0);
}

int32_t TargetOnly(Motion* m, int32_t index, SketchObject** object, int32_t* driven) {
  *object = index == 0 ? m->target : nullptr;
  if (driven) *driven = 0;
  return 0;
}

// Reports the target as driven by value, which is why HoldMotionsOf passes over parameter sweeps.
int32_t TargetDriven(Motion* m, int32_t index, SketchObject** object, int32_t* driven) {
  *object = index == 0 ? m->target : nullptr;
  if (driven) *driven = 1;
  return 0;
}

int32_t InvolvesTarget(Motion* m, SketchObject* object) {
  return m->target == object;
}

// Serves two motion types that keep the path in different union members, so the type must be
// tested before the path is read.
int32_t InvolvesPath(Motion* m, SketchObject* object) {
  SketchObject* path = m->type == kMotionAlongPath ? m->data.path.path : m->data.jump.path;
  return m->target == object || path == object;
}

}  // namespace

// ---------------------------------------------------------------- ranges

int32_t Motion_WrapInRange(double* v, double previous, double lo, double hi, int32_t mode,
                           double end, double* step, double* baseStep) {
  // Brings the stepped value *v back into the range; the answer is 1 only when a once-around sweep
  // has reached its end.
  const double span = hi - lo;
  const bool up = *step > 0;
  if (mode == kMotionBackAndForth) {
    // A value outside the range but already heading back is set to the limit. Reflecting it would
    // turn the motion around and send it out again.
    if (up && *v < lo) *v = lo;
    if (!up && *v > hi) *v = hi;
    bool goingUp = up;
    // Reflects at the limits. In 0..10, a rising 13 becomes 7 and the step turns negative. For
    // very large steps the third round first removes whole there-and-back trips: 95 goes to -75,
    // then 75, then 15, and ends at 5.
    for (int r = 0; r < 4; ++r) {
      if (goingUp && *v > hi) {
        if (r == 2) *v = hi + std::fmod(*v - hi, 2 * span);
        *v = 2 * hi - *v;
      } else if (!goingUp && *v < lo) {
        if (r == 2) *v = lo - std::fmod(lo - *v, 2 * span);
        *v = 2 * lo - *v;
      } else {
        break;
      }
      goingUp = !goingUp;
      *step = -*step;
      // The base step turns along with the step, because a later speed change computes the step
      // from it.
      if (baseStep) *baseStep = -*baseStep;
    }
    return 0;
  }
  if (mode == kMotionOnce) {
    // The end is also the start, so the strict test on the previous value keeps the first step
    // from finishing at once. The second condition catches a step that crosses the limit and the
    // end together: in 0..10 with the end at 0.2, going from 9.8 to 10.3 wraps to 0.3 and
    // finishes.
    if (up) {
      if ((*v >= end && previous < end) || (*v > hi && *v - span >= end)) {
        *v = end;
        return 1;
      }
    } else if ((*v <= end && previous > end) || (*v < lo && *v + span <= end)) {
      *v = end;
      return 1;
    }
  }
  // An empty range has nothing to wrap into, and fmod by zero would give NaN.
  if (!(span > 0)) return 0;
  if (up) {
    // A few subtractions cover ordinary steps and fmod the rest. In 0..10, 95 drops to 55 after
    // four rounds, and the remainder puts it at 5.
    for (int k = 0; k < 4 && *v > hi; ++k) *v -= span;
    if (*v > hi) *v = lo + std::fmod(*v - hi, span);
  } else {
    for (int k = 0; k < 4 && *v < lo; ++k) *v += span;
    if (*v < lo) *v = hi + std::fmod(*v - lo, span);
  }
  return 0;
}

// ---------------------------------------------------------------- type 0

namespace {

// Converts the speed from path length per tick into parameter per tick. With the range 0..1, a
// length of 500 and speed 2, the step is 0.004. The direction comes in as an argument because the
// step is computed afresh without a sign.
void PathComputeStep(Motion* m, int32_t down) {
  PathMotionData& d = m->data.path;
  // Recorded before the early returns, so a path that is undefined or has no length is not
  // measured again until it changes.
  d.pathChange = d.path ? d.path->changeCounter : 0;
  if (!d.path || !d.path->exists || !d.row) return;
  double interval[2] = {d.lo, d.hi};
  double length = 0;
  d.row->lengthBetween(d.path, interval, &length);
  if (length == 0) return;
  d.step = (d.hi - d.lo) * d.speed / length;
  if (down) d.step = -d.step;
}

void PathMotion_Init(Motion* m, SketchObject* driver, int32_t, int32_t mode, int32_t direction,
                     const double* speed) {
  PathMotionData& d = m->data.path;
  d = PathMotionData{};
  d.speed = Motion_ClampSpeed(*speed);
  d.mode = mode;
  d.path = driver;
  d.row = driver ? Point_PathClassOf(driver) : nullptr;
  d.onPath =
      m->target && m->target->type == kTypePointOnPath && Point_ParentAt(m->target, 0) == driver;
  PathRange(d.path, d.row, &d.lo, &d.hi);
  d.backward = direction == 0;
}

// An existing target starts from the path position nearest to it, an undefined one from the middle
// of the range.
double PathStartParameter(Motion* m) {
  PathMotionData& d = m->data.path;
  return m->target && m->target->exists ? NearestParameter(d.path, d.row, m->target)
                                        : (d.lo + d.hi) * 0.5;
}

ErrorCode PathMotion_Start(Motion* m) {
  PathMotionData& d = m->data.path;
  if (!d.path || !d.path->exists || !d.row) return kErrPathMissing;
  // Read again because the range can depend on the visible window, which may have changed since
  // init.
  PathRange(d.path, d.row, &d.lo, &d.hi);
  d.p = PathStartParameter(m);
  // Once around ends where it began, so the exact coordinates and the stored words are kept for
  // the last step.
  if (d.mode == kMotionOnce) {
    d.end = d.p;
    d.hasStart = m->target->exists;
    d.startX = Pt(m->target)->x;
    d.startY = Pt(m->target)->y;
    for (uint32_t i = 0; i < 4; ++i) d.startWords[i] = ObjList_GetWord(m->target->data, i);
  }
  // Cleared first, because PathComputeStep leaves the step alone when the path has no length.
  d.step = 0;
  PathComputeStep(m, d.backward);
  return kErrNone;
}

int32_t PathMotion_Step(Motion* m) {
  PathMotionData& d = m->data.path;
  const bool up = d.step > 0;
  // A changed path may have another length, so the step is recomputed to keep the visible speed,
  // with its direction preserved.
  if (d.path && d.path->changeCounter != d.pathChange) PathComputeStep(m, !up);
  double v = d.p + d.step;
  const int32_t finished = Motion_WrapInRange(&v, d.p, d.lo, d.hi, d.mode, d.end, &d.step, nullptr);
  d.p = v;
  if (finished && d.hasStart) {
    // Exactly where it started, not where the path's parameter puts it.
    Point_MoveTo(m->target, d.startX, d.startY, 1, d.onPath ? &d.end : nullptr, 0);
    // The stored words go back after the move, since the move itself is given the end parameter.
    if (d.onPath) {
      uint16_t count = 0;
      ObjList_GetCount(m->target->data, &count);
      for (uint32_t i = 0; i < count && i < 4; ++i)
        ObjList_SetWord(m->target->data, i, d.startWords[i]);
    }
    Point_UpdatePixelBounds(m->target);
    return 0;
  }
  PlaceOnPath(m->target, d.path, d.row, d.onPath, d.p);
  return finished ? 0 : 1;
}

void PathMotion_SetSpeed(Motion* m, const double* speed, int32_t relative) {
  PathMotionData& d = m->data.path;
  d.speed = NewSpeed(d.speed, speed, relative);
  // The running step tells the direction; the backward flag decides only while the step is zero.
  PathComputeStep(m, d.step < 0 || (d.step == 0 && d.backward));
}

void PathMotion_Reverse(Motion* m) {
  PathMotionData& d = m->data.path;
  d.backward = !d.backward;
  PathComputeStep(m, !(d.step < 0));
}

// On release the parameter is taken from where the drag left the target, so the motion goes on
// from there instead of jumping back.
void PathMotion_Hold(Motion* m, int32_t held) {
  if (held) return;
  PathMotionData& d = m->data.path;
  if (!d.path || !d.row) return;
  d.p = PathStartParameter(m);
}

// ---------------------------------------------------------------- type 1

void WalkMotion_Init(Motion* m, SketchObject*, int32_t, int32_t mode, int32_t,
                     const double* speed) {
  WalkMotionData& d = m->data.walk;
  d = WalkMotionData{};
  d.speed = Motion_ClampSpeed(std::fabs(*speed));
  // The step answers this value, so a once walk ends after a single step.
  d.repeat = mode != kMotionOnce;
}

ErrorCode WalkMotion_Start(Motion* m) {
  m->data.walk.heading = Rand_Next() * kTwoPi * kRandScale;
  return kErrNone;
}

// Pushes the walk back inside when it enters the outer fifth of the window, more strongly the
// farther out it is. In a window from 0 to 1000, x = 50 gives f = 0.05 and k = 0.15, a push of
// half the speed. From a tenth of the width outside the edge, the push is the full speed.
double Steer(double coordinate, int16_t low, int16_t high, double speed) {
  // An empty window gives no push, which also avoids dividing by zero.
  if (high <= low) return 0;
  const double f = (coordinate - low) / (high - low);
  if (f < 0.2) {
    const double k = 0.2 - f;
    return k >= 0.3 ? speed : k * 3.3333333333333335 * speed;
  }
  if (f > 0.8) {
    const double k = f - 0.8;
    return -(k >= 0.3 ? speed : k * 3.3333333333333335 * speed);
  }
  return 0;
}

int32_t WalkMotion_Step(Motion* m) {
  WalkMotionData& d = m->data.walk;
  // Turns by a random amount of up to an eighth of a turn to either side, so the walk bends
  // instead of jittering.
  d.heading += Rand_Next() * kQuarterTurn * kRandScale - kEighthTurn;
  double dx = std::cos(d.heading) * d.speed;
  double dy = std::sin(d.heading) * d.speed;
  SketchObject* t = m->target;
  if (t->exists && g_CurrentSketch) {
    const ShortRect& w = g_CurrentSketch->visibleRect;
    dx += Steer(Pt(t)->x, w.left, w.right, d.speed);
    dy += Steer(Pt(t)->y, w.top, w.bottom, d.speed);
  }
  XformParams x{};
  x.dx = dx;
  x.dy = dy;
  const KindMapFn map = ObjectKindTable[t->kind].map;
  if (map) map(t, t, &x, Xform_Translate);
  return d.repeat;
}

// ---------------------------------------------------------------- type 2

void JumpMotion_Init(Motion* m, SketchObject* driver, int32_t, int32_t mode, int32_t,
                     const double* speed) {
  JumpMotionData& d = m->data.jump;
  d = JumpMotionData{};
  d.path = driver;
  d.row = driver ? Point_PathClassOf(driver) : nullptr;
  d.onPath =
      m->target && m->target->type == kTypePointOnPath && Point_ParentAt(m->target, 0) == driver;
  double hi = 1;
  PathRange(d.path, d.row, &d.lo, &hi);
  d.span = hi - d.lo;
  d.repeat = mode != kMotionOnce;
  d.speed = Motion_ClampSpeed(*speed);
}

ErrorCode JumpMotion_Start(Motion* m) {
  JumpMotionData& d = m->data.jump;
  if (!d.path || !d.path->exists || !d.row) return kErrPathMissing;
  // A zero wait, so that the first jump does not have to sit out a whole period.
  Win_SetDeadline(&d.due, 0);
  return kErrNone;
}

// The user speed counts as jumps per second: speed 1 waits 1000 ms and speed 4 waits 250 ms. From
// 200 upward there is no wait, so the target jumps on each tick.
void ScheduleJump(JumpMotionData& d) {
  const double rate = d.speed / SpeedScale();
  const uint32_t wait = rate < 200 ? static_cast<uint32_t>(MillisOf(1 / rate)) : 0;
  Win_SetDeadline(&d.due, wait);
}

int32_t JumpMotion_Step(Motion* m) {
  JumpMotionData& d = m->data.jump;
  // Drawn before the deadline is tested, so the random sequence also advances on ticks that only
  // wait.
  const double t = d.lo + d.span * Rand_Next() * kRandScale;
  if (Win_DeadlinePassed(d.due)) {
    ScheduleJump(d);
    PlaceOnPath(m->target, d.path, d.row, d.onPath, t);
  }
  return d.repeat;
}

void JumpMotion_SetSpeed(Motion* m, const double* speed, int32_t relative) {
  JumpMotionData& d = m->data.jump;
  d.speed = NewSpeed(d.speed, speed, relative);
  // The wait starts again at once, so a faster speed does not first have to sit out a long old
  // period.
  ScheduleJump(d);
}

// ---------------------------------------------------------------- type 3

double UnitDistance(const SketchObject* t) {
  return ObjList_GetDouble(t->data, 0);
}

void UnitMotion_Init(Motion* m, SketchObject*, int32_t, int32_t, int32_t, const double* speed) {
  UnitMotionData& d = m->data.unit;
  d = UnitMotionData{};
  d.speed = Motion_ClampSpeed(*speed);
  // The swing is 150 wide around the starting distance, but begins no lower than 1: distance 100
  // gives 25..175, and distance 40 gives 1..151.
  d.lo = m->target ? UnitDistance(m->target) - 75 : 1;
  if (d.lo < 1) d.lo = 1;
  d.hi = d.lo + 150;
}

ErrorCode UnitMotion_Start(Motion*) {
  return kErrNone;
}

int32_t UnitMotion_Step(Motion* m) {
  UnitMotionData& d = m->data.unit;
  double value = UnitDistance(m->target) + d.speed;
  // Turns only when moving outward, so a distance left outside the range can come back in. With
  // the upper limit at 175, speed 3 takes 174 to 177, which is reflected to 173 with speed -3.
  if (value < d.lo && d.speed <= 0) {
    value = 2 * d.lo - value;
    d.speed = -d.speed;
  } else if (value > d.hi && d.speed > 0) {
    value = 2 * d.hi - value;
    d.speed = -d.speed;
  }
  // Keeps the distance at 1 or more even when a large speed overshoots in the reflection.
  if (value < 1) value = 1;
  ObjList_SetDouble(m->target->data, 0, value);
  return 1;
}

void UnitMotion_Hold(Motion* m, int32_t held) {
  if (held) return;
  UnitMotionData& d = m->data.unit;
  const double value = UnitDistance(m->target);
  // A drag may have left the distance outside the range; a motion still heading away is turned
  // around here.
  if ((value < d.lo && d.speed <= 0) || (value > d.hi && d.speed > 0)) d.speed = -d.speed;
}

}  // namespace

// Shared by random walks and unit-point motions, so the type selects the union member. The sign of
// the old speed is its direction and is kept: setting 5 on a speed of -2 gives -5.
void Motion_SetPlainSpeed(Motion* m, const double* speed, int32_t relative) {
  double* field = m->type == kMotionRandomWalk ? &m->data.walk.speed : &m->data.unit.speed;
  const double value = std::fabs(NewSpeed(*field, speed, relative));
  *field = *field < 0 ? -value : value;
}

// ---------------------------------------------------------------- type 4

namespace {

bool ExistsAt(const SketchObject* o) {
  return o && o->exists;
}

ErrorCode MovePlanOnPath(Motion* m) {
  MoveMotionData& d = m->data.move;
  const PathClass* row = d.path ? Point_PathClassOf(d.path) : nullptr;
  if (!ExistsAt(d.path) || !row || !ExistsAt(m->target)) return kErrDestinationMissing;
  // The two resync flags tell which end is stale; an end that is still valid keeps its parameter.
  if (d.resyncTarget) {
    d.current = NearestParameter(d.path, row, m->target);
    d.resyncTarget = 0;
  }
  if (d.resyncDestination) {
    // The destination may lie off the path, so the point heads for the nearest place on it.
    double point[2] = {d.destX, d.destY};
    double nearest[2] = {0, 0};
    uint32_t stored[4] = {};
    row->nearest(d.path, point, nearest, &d.destParam, stored);
    d.resyncDestination = 0;
    if (d.destination) d.destChange = d.destination->changeCounter;
  }
  d.pathChange = d.path->changeCounter;
  // At speed 0 the progress is already complete, so the next step goes straight to the destination
  // parameter.
  if (d.speed == 0) {
    d.fraction = 0;
    d.progress = 1;
    return kErrNone;
  }
  if (d.current == d.destParam) {
    d.progress = 1;
    d.fraction = 1;
    return kErrNothingToMove;
  }
  double interval[2] = {0, 1};
  double length = 0;
  int32_t forward = 1;
  row->span(d.path, &d.current, &d.destParam, interval, &length, &forward);
  d.lo = interval[0];
  d.hi = interval[1];
  if (length == 0) return kErrNothingToMove;
  // Signed parameter distance in the direction the path class chose, passing over the range's ends
  // where needed. In 0..1 from 0.9 to 0.1, forward gives 0.1 + 0.1 = 0.2 and backward gives -0.8.
  double delta;
  if (d.current < d.destParam) {
    delta = forward ? d.destParam - d.current : -((d.hi - d.destParam) + (d.current - d.lo));
  } else {
    delta = forward ? (d.hi - d.current) + (d.destParam - d.lo) : -(d.current - d.destParam);
  }
  if (delta == 0) return kErrNothingToMove;
  // Rounded down to whole steps, at least one: length 100 at speed 30 takes three steps, each a
  // third of the way.
  double n = std::trunc(length / d.speed);
  if (n < 1) n = 1;
  d.fraction = 1 / n;
  d.paramStep = delta / n;
  d.progress = 0;
  return kErrNone;
}

// Works out the step from the target's present position. It runs at the start and again whenever a
// resync flag is set, so progress restarts from zero for the distance that is left.
ErrorCode MovePlan(Motion* m) {
  MoveMotionData& d = m->data.move;
  if (d.mode != kMoveCaptured && !ExistsAt(d.destination)) return kErrDestinationMissing;
  // The position is copied once and the object dropped, so later changes to it no longer matter.
  if (d.mode == kMoveCaptureOnce) {
    d.destX = Pt(d.destination)->x;
    d.destY = Pt(d.destination)->y;
    d.mode = kMoveCaptured;
    d.destination = nullptr;
  } else if (d.mode == kMoveFollow) {
    d.destX = Pt(d.destination)->x;
    d.destY = Pt(d.destination)->y;
  }
  if (d.path) return MovePlanOnPath(m);
  if (!ExistsAt(m->target)) return kErrDestinationMissing;
  const double ex = d.destX - Pt(m->target)->x;
  const double ey = d.destY - Pt(m->target)->y;
  const double d2 = ex * ex + ey * ey;
  if (d2 == 0) {
    d.progress = 1;
    return kErrNothingToMove;
  }
  if (d.speed == 0) {
    d.fraction = 0;
    d.progress = 1;
  } else {
    d.progress = 0;
    // The share of the way covered in one tick. For an offset of (30, 40) at speed 5 it is 0.1,
    // and the step is (3, 4).
    d.fraction = d.speed / std::sqrt(d2);
    d.stepX = d.fraction * ex;
    d.stepY = d.fraction * ey;
    d.moving = 1;
  }
  if (d.destination) d.destChange = d.destination->changeCounter;
  d.resyncDestination = 0;
  // A target bound to its parent may not land where it was sent, so the move is planned anew on
  // the next tick from where it really is.
  d.resyncTarget = (ConstructionTypeTable[m->target->type].flags & kCTypeDraggedOnParent) ? 1 : 0;
  return kErrNone;
}

void MoveMotion_Init(Motion* m, SketchObject* driver, int32_t, int32_t mode, int32_t,
                     const double* speed) {
  MoveMotionData& d = m->data.move;
  d = MoveMotionData{};
  // Zero or less means an instant jump and must bypass the clamp, which would raise it to the
  // lowest speed.
  d.speed = *speed > 0 ? Motion_ClampSpeed(*speed) : 0;
  d.destination = driver;
  d.mode = mode;
}

ErrorCode MoveMotion_Start(Motion* m) {
  MoveMotionData& d = m->data.move;
  if (d.mode != kMoveFollow && !ExistsAt(d.destination)) return kErrDestinationMissing;
  d.instant = d.speed == 0;
  d.moving = d.speed != 0;
  d.path = nullptr;
  d.dragList = nullptr;
  SketchObject* t = m->target;
  // A free point is moved directly. A point on a path travels along that path, and a target not
  // dragged on its parent needs a drag plan to find which objects must move for it.
  if (t->type != kTypeFree) {
    if (ConstructionTypeTable[t->type].flags & kCTypeDraggedOnParent) {
      if (t->type == kTypePointOnPath) {
        d.resyncTarget = 1;
        d.resyncDestination = 1;
        d.path = Point_ParentAt(t, 0);
      }
    } else {
      SketchObject* link = t->scratch;
      // The scratch link is lent to the planner and restored, also when planning fails.
      t->scratch = nullptr;
      DragPlanEntry* plan = nullptr;
      const int planned = DepGraph_PlanDrag(t, kDragModeTranslate, &d.dragList, &plan);
      t->scratch = link;
      if (!planned) return kErrOutOfMemory;
      Mem_Free(plan);
    }
  }
  const ErrorCode code = MovePlan(m);
  if (d.path) {
    // Equal parameters are not enough to refuse the start: the target must also lie within the
    // tolerance of the destination itself.
    if (code == kErrNothingToMove) {
      if (std::fabs(Pt(t)->x - d.destX) < kArrivedTolerance &&
          std::fabs(Pt(t)->y - d.destY) < kArrivedTolerance)
        return kErrNothingToMove;
    }
    return kErrNone;
  }
  // A following move may start before its destination exists, and then waits in MoveMotion_Step.
  if (d.mode == kMoveFollow && code == kErrDestinationMissing) return kErrNone;
  if (code != kErrNone) {
    Mem_Free(d.dragList);
    // Cleared so that MoveMotion_Destroy does not free the list a second time.
    d.dragList = nullptr;
  }
  return code;
}

// Moves the target (or its planned steps) to (x, y).
void MoveApply(Motion* m, double x, double y) {
  MoveMotionData& d = m->data.move;
  SketchObject* t = m->target;
  if (!d.dragList) {
    Point_MoveTo(t, x, y, 1, nullptr, 0);
    return;
  }
  // The shift is measured from the target's present position, so unlike a pointer drag these steps
  // build on one another.
  const double own[kDragParamDoubles] = {x - Pt(t)->x, y - Pt(t)->y};
  for (DragEntry* e = d.dragList; e->object; ++e) {
    double p[kDragParamDoubles] = {};
    const DragEntry* leader = e->leaderStep >= 0 ? &d.dragList[e->leaderStep] : nullptr;
    if ((e->flags & kDragPointer) || !leader) {
      std::memcpy(p, own, sizeof p);
    } else {
      std::memcpy(p, leader->params, sizeof p);
      if (e->through) {
        uint16_t n = 0;
        Xform_InverseMapPoints(kDragModeTranslate, leader->object, Obj_Parents(leader->object, &n),
                               p);
      }
    }
    std::memcpy(e->params, p, sizeof p);
    if (!(e->flags & kDragMoved)) continue;
    XformParams xp{};
    std::memcpy(&xp, p, sizeof xp);
    const KindMapFn map = ObjectKindTable[e->object->kind].map;
    if (map) map(e->object, e->object, &xp, Xform_Translate);
    // An object riding on its parent may end up elsewhere than planned, so the next tick plans
    // again.
    if (ConstructionTypeTable[e->object->type].flags & kCTypeDraggedOnParent) d.resyncTarget = 1;
  }
}

int32_t MoveMotion_Step(Motion* m) {
  MoveMotionData& d = m->data.move;
  SketchObject* t = m->target;
  if (d.mode != kMoveCaptured && d.destination && d.destination->changeCounter != d.destChange)
    d.resyncDestination = 1;
  // A changed path makes both parameters stale, the target's as well as the destination's.
  if (d.path && d.path->changeCounter != d.pathChange) d.resyncTarget = d.resyncDestination = 1;
  if (d.resyncTarget || d.resyncDestination) {
    const ErrorCode code = MovePlan(m);
    if (code == kErrNothingToMove && !d.path) return 0;
    // A missing destination or path keeps the motion alive without moving anything until it exists
    // again.
    if (code == kErrDestinationMissing) return 1;
  } else if (d.mode != kMoveCaptured && !ExistsAt(d.destination)) {
    return 1;
  }
  d.progress += d.fraction;
  if (!d.path) {
    if (d.progress < 1) {
      MoveApply(m, Pt(t)->x + d.stepX, Pt(t)->y + d.stepY);
      return 1;
    }
    // An instant move lets its first tick pass and jumps on the second.
    if (d.instant) {
      d.instant = 0;
      return 1;
    }
    // Lands on the stored coordinates, so rounding from the added steps does not remain.
    MoveApply(m, d.destX, d.destY);
    if (!d.moving) return 0;
    // After arriving, a move with a speed runs one more tick before it answers that it is
    // finished.
    d.moving = 0;
    return 1;
  }
  const PathClass* row = Point_PathClassOf(d.path);
  if (d.progress >= 1) {
    d.current = d.destParam;
  } else {
    d.current += d.paramStep;
    const int32_t closed = row && row->endKind(d.path) == kPathClosed;
    const double span = d.hi - d.lo;
    if (d.paramStep > 0 && d.current > d.hi) {
      // On a closed path the parameter wraps to the other end; on an open one it stops at the
      // limit and counts as arrived.
      if (closed && span > 0) {
        while (d.current > d.hi) d.current -= span;
      } else {
        d.current = d.hi;
        d.progress = 1;
      }
    } else if (d.paramStep < 0 && d.current < d.lo) {
      if (closed && span > 0) {
        while (d.current < d.lo) d.current += span;
      } else {
        d.current = d.lo;
        d.progress = 1;
      }
    }
  }
  if (d.instant) {
    d.instant = 0;
    return 1;
  }
  double at[2] = {Pt(t)->x, Pt(t)->y};
  int32_t found = 0;
  if (row) row->pointAt(d.path, &d.current, at, &found);
  Point_MoveTo(t, at[0], at[1], 1, &d.current, 0);
  if (d.progress < 1) return 1;
  // The destination may lie off the path. While the point stays outside the tolerance the motion
  // keeps running, ready to follow a change of the path or destination.
  if (d.speed != 0 && (std::fabs(Pt(t)->x - d.destX) > kArrivedTolerance ||
                       std::fabs(Pt(t)->y - d.destY) > kArrivedTolerance)) {
    return 1;
  }
  if (!d.moving) return 0;
  d.moving = 0;
  return 1;
}

void MoveMotion_SetSpeed(Motion* m, const double* speed, int32_t relative) {
  MoveMotionData& d = m->data.move;
  d.speed = NewSpeed(d.speed, speed, relative);
  // The planned step depends on the speed, so the next tick must plan again.
  d.resyncTarget = 1;
}

// Set on holding and on release alike, since the target may have been dragged in between.
void MoveMotion_Hold(Motion* m, int32_t) {
  m->data.move.resyncTarget = 1;
}

void MoveMotion_Destroy(Motion* m) {
  Mem_Free(m->data.move.dragList);
  m->data.move.dragList = nullptr;
}

// Numbers the moved entries of the plan and announces another once it meets a later one. With A
// and B moved, index 0 gives A and 1, index 1 gives B and 0, and index 2 gives null and 0.
int32_t MoveMotion_Target(Motion* m, int32_t index, SketchObject** object, int32_t* driven) {
  if (driven) *driven = 0;
  MoveMotionData& d = m->data.move;
  if (!d.dragList) {
    *object = index == 0 ? m->target : nullptr;
    return 0;
  }
  *object = nullptr;
  int32_t seen = 0;
  for (DragEntry* e = d.dragList; e->object; ++e) {
    if (!(e->flags & kDragMoved)) continue;
    if (seen == index) {
      *object = e->object;
    } else if (seen > index) {
      return 1;
    }
    ++seen;
  }
  return 0;
}

int32_t MoveMotion_Involves(Motion* m, SketchObject* object) {
  MoveMotionData& d = m->data.move;
  if (object == m->target || object == d.destination || object == d.path) return 1;
  if (!d.dragList) return 0;
  for (DragEntry* e = d.dragList; e->object; ++e) {
    if (!(e->flags & kDragMoved)) continue;
    if (e->object == object) return 1;
    // The path under a point that the plan carries along counts as involved too.
    if (e->object->type == kTypePointOnPath && Point_ParentAt(e->object, 0) == object) return 1;
  }
  return 0;
}

// ---------------------------------------------------------------- type 5

// The unit index in force for a parameter class, and its size in internal
// units (radians, pixels).
int32_t UnitIndexFor(int32_t paramClass) {
  if (!g_CurrentSketch) return 0;
  if (paramClass == kClassAngleParameter) return g_CurrentSketch->prefs.angleUnit;
  if (paramClass == kClassDistanceParameter) return g_CurrentSketch->prefs.distanceUnit;
  return 0;
}

double UnitSize(int32_t paramClass, int32_t unit) {
  if (paramClass == kClassAngleParameter) return unit == 0 ? 1 : kDegree;
  if (paramClass == kClassDistanceParameter) {
    // A resolution that is not positive falls back to 100 pixels per inch; a centimetre is then
    // about 39.37 pixels.
    const double inch = g_Prefs.resolution > 0 ? g_Prefs.resolution : 100;
    return unit == 1 ? inch * kCentimetreInches : unit == 2 ? inch : 1;
  }
  return 1;
}

// The class recorded at setup must still be the target's class, so a target that has become
// another kind of value ends the sweep. Class 0 means the motion was never configured.
bool ParamValid(Motion* m) {
  const ParamMotionData& d = m->data.param;
  SketchObject* t = m->target;
  return d.paramClass != 0 && t && t->objClass == d.paramClass && t->exists &&
         std::isfinite(Param_GetValue(t));
}

void ParamMotion_Init(Motion* m, SketchObject*, int32_t, int32_t, int32_t, const double*) {
  ParamMotionData& d = m->data.param;
  d = ParamMotionData{};
  // Leaves the class at zero, which makes ParamMotion_Start refuse the motion.
  if (!Param_IsParameter(m->target)) return;
  double lo, hi, amount, time, increment;
  int32_t continuous, kind;
  Param_GetAnimationRange(m->target, &lo, &hi, &amount, &time, &increment, &continuous, &kind, 0);
  Anim_ConfigureParameter(m, lo, hi, amount, time, continuous, 0, kind, m->target->objClass);
}

ErrorCode ParamMotion_Start(Motion* m) {
  ParamMotionData& d = m->data.param;
  if (!ParamValid(m)) return kErrParameterChanged;
  d.first = 1;
  // A once-around sweep ends at the value it started from.
  if (d.mode == kMotionOnce) d.end = Param_GetValue(m->target);
  Win_SetDeadline(&d.due, 0);
  // The configured step ignores the direction; this is the one place that applies a backward
  // setting to it.
  if (d.backward) {
    d.step = -d.step;
    d.baseStep = -d.baseStep;
  }
  return kErrNone;
}

int32_t ParamMotion_Step(Motion* m) {
  ParamMotionData& d = m->data.param;
  if (!ParamValid(m)) return 0;
  const int32_t unit = UnitIndexFor(d.paramClass);
  if (unit != d.unit) {
    // When the unit preference changes during a sweep, its numbers are converted to the new unit.
    // From radians to degrees the factor is about 57.3, so a range of 0..1 becomes 0..57.3.
    const double f = UnitSize(d.paramClass, d.unit) / UnitSize(d.paramClass, unit);
    d.step *= f;
    d.end *= f;
    d.lo *= f;
    d.hi *= f;
    d.baseStep *= f;
    d.unit = unit;
  }
  const double value = Param_GetValue(m->target);
  double v = value + d.step;
  int32_t goOn = 1;
  if (!d.continuous) {
    // A sweep in separate steps leaves the value alone until its interval has passed; a continuous
    // one moves on each tick.
    if (!Win_DeadlinePassed(d.due)) return 1;
    Win_SetDeadline(&d.due, static_cast<uint32_t>(d.intervalMs));
  }
  if (d.random) {
    v = d.lo + (d.hi - d.lo) * Rand_Next() * kRandScale;
    if (d.mode == kMotionOnce) goOn = 0;
  } else if (Motion_WrapInRange(&v, value, d.lo, d.hi, d.mode, d.end, &d.step, &d.baseStep)) {
    goOn = 0;
  }
  d.first = 0;
  // A refused value ends the motion.
  if (Param_SetValue(m->target, v, 0) != 0) return 0;
  return goOn;
}

void ParamMotion_SetSpeed(Motion* m, const double* speed, int32_t relative) {
  ParamMotionData& d = m->data.param;
  d.speed = NewSpeed(d.speed, speed, relative);
  // The speed as a multiple of the configured pace. A continuous sweep takes larger steps and a
  // stepped one shortens its wait: at twice the pace, 1 second becomes 500 ms.
  const double s = d.speed / SpeedScale();
  if (d.continuous) {
    d.step = s * d.baseStep;
  } else {
    d.intervalMs = MillisOf(d.interval / s);
  }
}

void ParamMotion_Reverse(Motion* m) {
  ParamMotionData& d = m->data.param;
  d.step = -d.step;
  // Both are negated, or the next speed change would restore the old direction.
  d.baseStep = -d.baseStep;
  d.backward = !d.backward;
}

}  // namespace

void Anim_ConfigureParameter(Motion* m, double lo, double hi, double amount, double time,
                             int32_t continuous, int32_t once, int32_t kind, int32_t paramClass) {
  ParamMotionData& d = m->data.param;
  d.random = kind == kAnimRandom;
  // Random values come at intervals, never continuously.
  d.continuous = d.random ? 0 : continuous;
  // Also replaces NaN, and keeps the division below from failing.
  if (!(time > 0)) time = 1;
  if (d.continuous) {
    // Spreads the amount over the ticks: 10 per 2 seconds makes 0.08 per tick.
    d.step = d.baseStep = amount / time * kTickSeconds;
    d.intervalMs = 0;
  } else {
    d.step = d.baseStep = amount;
    d.interval = time;
    d.intervalMs = MillisOf(time);
  }
  d.interval = time;
  // Starts at user speed 1, so the configured amount and time count as the normal pace.
  d.speed = SpeedScale();
  d.backward = kind == kAnimBackward;
  // Back and forth takes precedence over once, so such a sweep does not end by itself.
  d.mode = kind == kAnimBackAndForth ? kMotionBackAndForth : once ? kMotionOnce : kMotionLoop;
  d.lo = lo;
  d.hi = hi;
  d.paramClass = paramClass;
  // Remembered so that ParamMotion_Step can detect a later change of unit.
  d.unit = UnitIndexFor(paramClass);
}

double Anim_DisplayUnitSize(int32_t paramClass) {
  return UnitSize(paramClass, UnitIndexFor(paramClass));
}

// {init, start, setSpeed, reverse, destroy, hold, step, target, involves}
const MotionTypeOps MotionTypeTable[kMotionTypeCount] = {
    {PathMotion_Init, PathMotion_Start, PathMotion_SetSpeed, PathMotion_Reverse, nullptr,
     PathMotion_Hold, PathMotion_Step, TargetOnly, InvolvesPath},  // kMotionAlongPath
    {WalkMotion_Init, WalkMotion_Start, Motion_SetPlainSpeed, nullptr, nullptr, nullptr,
     WalkMotion_Step, TargetOnly, InvolvesTarget},  // kMotionRandomWalk
    {JumpMotion_Init, JumpMotion_Start, JumpMotion_SetSpeed, nullptr, nullptr, nullptr,
     JumpMotion_Step, TargetOnly, InvolvesPath},  // kMotionRandomOnPath
    {UnitMotion_Init, UnitMotion_Start, Motion_SetPlainSpeed, nullptr, nullptr, UnitMotion_Hold,
     UnitMotion_Step, TargetOnly, InvolvesTarget},  // kMotionUnitScale
    {MoveMotion_Init, MoveMotion_Start, MoveMotion_SetSpeed, nullptr, MoveMotion_Destroy,
     MoveMotion_Hold, MoveMotion_Step, MoveMotion_Target, MoveMotion_Involves},  // kMotionMoveTo
    {ParamMotion_Init, ParamMotion_Start, ParamMotion_SetSpeed, ParamMotion_Reverse, nullptr,
     nullptr, ParamMotion_Step, TargetDriven, InvolvesTarget},  // kMotionParameter
};
