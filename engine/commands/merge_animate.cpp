// The slide of a point onto its merge target.
#include "engine/commands/merge.h"
#include "engine/commands/merge_internal.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/kinds/point.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/pending/view_buffers.h"
#include "platform/host.h"

namespace {
constexpr int32_t kSteps = 25;
constexpr uint64_t kFrameMs = 20;
}  // namespace

void Merge_AnimateMove(SketchObject* point, double targetX, double targetY) {
  const auto* record = reinterpret_cast<PointObject*>(point);
  // The start is copied once because the point itself moves each frame, while every step
  // interpolates from the same origin.
  const double startX = record->x;
  const double startY = record->y;
  uint64_t late = 0;
  for (int32_t c = 1;;) {
    const bool last = c >= kSteps;
    // Each late frame makes every later frame longer.
    const uint64_t deadline = Host_GetTickCount() + kFrameMs * (1 + late);
    const double f = c * 0.04;
    // The last step takes the target itself, since start + f * (target - start) can round to a
    // neighbouring value.
    const double x = last ? targetX : startX + f * (targetX - startX);
    const double y = last ? targetY : startY + f * (targetY - startY);
    // Invalidated on both sides of the move, so that the old place and the new one are redrawn.
    Sketch_InvalidateObject(point);
    Point_MoveTo(point, x, y, point->exists, nullptr, 0);
    Sketch_InvalidateObject(point);
    Merge_RecomputeDependants(point);
    Sketch_RunIdleStep();
    ViewBuf_RedrawDirty(1);
    if (last) break;
    if (Host_PollInterrupt(kHostInterruptKey | kHostInterruptClick)) {
      // One more pass runs as the last step, landing the point and updating its dependants.
      c = kSteps;
      continue;
    }
    // After one late frame at c = 5, c becomes 7 and later frames take 40 ms for two steps,
    // keeping the pace.
    if (Host_GetTickCount() > deadline) {
      ++late;
    } else {
      while (Host_GetTickCount() < deadline) {
      }
    }
    // Late frames are made up by skipping steps, never the last.
    c += 1 + static_cast<int32_t>(late < kSteps ? late : kSteps);
    if (c > kSteps) c = kSteps;
  }
}
