// Coordinate systems: compute, spacing, hit test, snapping, the system of an
// object, and the kind's init and stored record.
#include "engine/kinds/coord_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "docio/codec.h"
#include "docio/record_transfer.h"
#include "engine/base/objlist.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/object_record.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/mark.h"
#include "platform/gdi/metrics.h"

namespace {

// The largest spacing of the square forms, as a multiple of the smallest.
constexpr double kSpacingRange = 2.5;
// Pixels a hit may miss a grid line or circle by.
constexpr double kHitTolerance = 2;
// No fit moves a spacing further than this many rungs (degenerate metrics).
constexpr int32_t kMaxRungMoves = 400;
// The rays of a polar grid, every 15 degrees within an octant: (sin, cos).
constexpr double kRayPairs[4][2] = {{0, 1},
                                    {0.25881904510252074, 0.96592582628906831},
                                    {0.5, 0.86602540378443865},
                                    {0.70710678118654757, 0.70710678118654757}};
// Twelve steps per half turn, and back.
constexpr double kRaysPerRadian = 3.8197186342054796;
constexpr double kRadiansPerRay = 0.26179938779915;

CoordSysObject* CS(SketchObject* o) {
  return Obj_KindRecord<CoordSysObject>(o);
}
const CoordSysObject* CS(const SketchObject* o) {
  return Obj_KindRecord<CoordSysObject>(o);
}

double StepUp(int32_t* rung) {
  const double f = *rung == 1 ? 2.5 : 2;
  *rung = (*rung + 1) % 3;
  return f;
}
double StepDown(int32_t* rung) {
  *rung = (*rung + 2) % 3;
  return *rung == 1 ? 0.4 : 0.5;
}

bool Usable(double v) {
  return std::isfinite(v) && v > 0;
}

// Within the tolerance of a multiple of the step.
bool NearMultiple(double d, double step) {
  if (!Usable(step)) return false;
  const double r = std::fmod(d, step);
  return r <= kHitTolerance || step - r <= kHitTolerance;
}

void Collect(SketchObject* object, SketchObject** found, bool* several, int depth) {
  uint16_t n = 0;
  ObjList_GetCount(object->children, &n);
  for (uint16_t i = 0; i < n && !*several; ++i) {
    auto* c = static_cast<SketchObject*>(ObjList_At(object->children, i));
    if (c->kind == kKindCoordSys) {
      if (*found && *found != c) *several = true;
      *found = c;
    } else if (c->kind == kKindAxis && depth < 2) {
      Collect(c, found, several, depth + 1);
    }
  }
}

ErrorCode ConvertForm(void* destination, const void* source, int32_t direction,
                      const RecSide* recordSide) {
  if (direction == kRecStore) {
    int32_t form;
    std::memcpy(&form, source, sizeof form);
    if (form > kGridRectangular && recordSide && recordSide->context.itemVersion == 1) {
      return kErrCannotStore;
    }
    Codec_PutU16(static_cast<uint8_t*>(destination), static_cast<uint16_t>(form));
    return kErrNone;
  }
  const int32_t form = Codec_GetU16(static_cast<const uint8_t*>(source));
  if (form > kGridRectangular) return kErrDroppedObject;
  std::memcpy(destination, &form, sizeof form);
  return kErrNone;
}

}  // namespace

void CoordSys_Compute(SketchObject* object, SketchObject** parents) {
  CoordSysObject* cs = CS(object);
  SketchObject* a = parents[0];
  SketchObject* b = parents[1];
  object->exists =
      a && b && a->exists && b->exists && a->kind == kKindAxis && b->kind == kKindAxis ? 1 : 0;
  if (object->exists) {
    const auto* first = Obj_KindRecord<AxisObject>(a);
    const auto* second = Obj_KindRecord<AxisObject>(b);
    cs->originX = first->originX;
    cs->originY = first->originY;
    cs->unitX = first->horizontal ? first->unitLength : second->unitLength;
    cs->unitY = first->horizontal ? second->unitLength : first->unitLength;
    Grid_ComputeSpacing(object);
  }
  if (object->exists != cs->existsMemory) {
    cs->existsMemory = object->exists;
    if (g_CurrentSketch && g_CurrentSketch->marks[kMarkCoordSys].object == object) {
      Doc_InvalidateGroup(11);
      Doc_InvalidateGroup(1);
      Doc_InvalidateGroup(12);
    }
  }
}

void Grid_FitSpacing(double* spacing, int32_t* rung, double minimum, double maximum) {
  // Without metrics (not filled yet) the lines stay at whole units.
  if (!Usable(*spacing) || !Usable(minimum) || !(maximum >= minimum)) return;
  for (int32_t i = 0; i < kMaxRungMoves && *spacing < minimum; ++i) *spacing *= StepUp(rung);
  for (int32_t i = 0; i<kMaxRungMoves&& * spacing> maximum; ++i) *spacing *= StepDown(rung);
}

void Grid_ComputeSpacing(SketchObject* system) {
  CoordSysObject* cs = CS(system);
  cs->spacingX = cs->unitX;
  cs->spacingY = cs->unitY;
  if (cs->gridForm != kGridPolar) {
    const double minimum = Win_MetricDouble(kMetricGridSpacing);
    int32_t rung = 0;
    Grid_FitSpacing(&cs->spacingX, &rung, minimum, kSpacingRange * minimum);
    rung = 0;
    Grid_FitSpacing(&cs->spacingY, &rung, minimum, kSpacingRange * minimum);
    return;
  }
  const double area = Win_MetricDouble(kMetricGridArea);
  const double step = Win_MetricDouble(kMetricGridStep);
  if (!Usable(area) || !Usable(step)) return;
  int32_t rung = 0;
  for (int32_t i = 0; i < kMaxRungMoves && cs->spacingX * cs->spacingY > area; ++i) {
    const double f = StepDown(&rung);
    cs->spacingX *= f;
    cs->spacingY *= f;
  }
  if (!Usable(cs->spacingX) || !Usable(cs->spacingY)) return;
  for (int32_t i = 0; i < kMaxRungMoves && (cs->spacingX * cs->spacingY < area ||
                                            cs->spacingX < step || cs->spacingY < step);
       ++i) {
    const double f = StepUp(&rung);
    cs->spacingX *= f;
    cs->spacingY *= f;
  }
}

int32_t Grid_HitTest(ShortPoint point, SketchObject* system) {
  const CoordSysObject* cs = CS(system);
  double d = std::fabs(point.x - cs->originX);
  const double e = std::fabs(point.y - cs->originY);
  if (cs->gridForm != kGridPolar) {
    return NearMultiple(d, cs->spacingX) && NearMultiple(e, cs->spacingY) ? 1 : 0;
  }
  if (!Usable(cs->spacingX) || !Usable(cs->spacingY)) return 0;
  double u = kHitTolerance;
  if (cs->spacingX != cs->spacingY) {
    const double q = cs->spacingY / cs->spacingX;
    d *= q;
    u = kHitTolerance * q;
  }
  const double t = std::max(u, kHitTolerance);
  const double distance = std::sqrt(d * d + e * e);
  const double k = std::max(1.0, std::ceil((distance - t) / cs->spacingY));
  const double r = k * cs->spacingY;
  if (r - t > distance) return 0;
  const bool dSmaller = d <= e;
  const double small = dSmaller ? d : e;
  const double large = dSmaller ? e : d;
  const double smallTolerance = dSmaller ? u : kHitTolerance;
  const double largeTolerance = dSmaller ? kHitTolerance : u;
  for (const auto& pair : kRayPairs) {
    if (std::fabs(small - r * pair[0]) <= smallTolerance &&
        std::fabs(large - r * pair[1]) <= largeTolerance) {
      return 1;
    }
  }
  return 0;
}

void Grid_SnapPoint(double* x, double* y, const SketchObject* system) {
  const CoordSysObject* cs = CS(system);
  if (!Usable(cs->unitX) || !Usable(cs->unitY)) return;
  const double u = (*x - cs->originX) / cs->unitX;
  const double v = (*y - cs->originY) / cs->unitY;
  if (u == 0 && v == 0) return;
  if (cs->gridForm != kGridPolar) {
    *x = cs->originX + std::floor(u + 0.5) * cs->unitX;
    *y = cs->originY + std::floor(v + 0.5) * cs->unitY;
    return;
  }
  const double r = std::floor(std::sqrt(u * u + v * v) + 0.5);
  double theta = 0;
  if (r != 0) theta = std::floor(std::atan2(-v, u) * kRaysPerRadian + 0.5) * kRadiansPerRay;
  *x = cs->originX + r * std::cos(theta) * cs->unitX;
  *y = cs->originY - r * std::sin(theta) * cs->unitY;
}

SketchObject* Grid_CoordSystemOf(SketchObject* object) {
  if (!object) return nullptr;
  if (object->kind == kKindCoordSys) return object;
  SketchObject* found = nullptr;
  bool several = false;
  Collect(object, &found, &several, 0);
  return several ? nullptr : found;
}

int32_t Grid_InitKindData(SketchObject* object, void* context) {
  if (!object) return 1;  // nothing of the context is kept
  CoordSysObject* cs = CS(object);
  int32_t form = kGridSquare;
  if (context) std::memcpy(&form, context, sizeof form);
  cs->gridForm = form >= 0 && form < kGridFormCount ? form : kGridSquare;
  cs->cleared = 0;
  cs->existsMemory = 0;
  object->bounds = kGridBounds;
  object->secondExtent = kShortRectEmpty;
  return 1;
}

int32_t Grid_TransferKindData(RecordTransfer* transfer) {
  ErrorCode status = kErrNone;
  if (Rec_CheckLength(transfer, &status, 2, 2)) return status;
  Rec_KeepWorstStatus(&status, Obj_TransferKindBlock(transfer, offsetof(CoordSysObject, gridForm),
                                                     2, sizeof(int32_t), ConvertForm));
  return status;
}
