// The drag step with live value captions that bench_value_captions (the
// console host's fixed fonts) and bench_value_captions_qt (the desktop's
// screen and fonts) both run: a free point dragged while 1,000 distances
// from it to fixed points show their captions, and the same drag with the
// captions hidden (their texts wait), the yardstick. The "rebuilds" counter
// (caption trees built during the steps) must be 0: only the numbers in the
// value nodes change.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_drag.h"
#include "bench/bench_objects.h"
#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/sketch_record.h"
#include "measure/values/value_caption.h"

namespace bench_captions {

constexpr int64_t kCaptions = 1000;

inline void PlacePoint(SketchObject* o, double x, double y) {
  auto* p = reinterpret_cast<PointObject*>(o);
  p->x = x;
  p->y = y;
  o->exists = 1;
}

inline double g_perStep[2] = {};  // shown, hidden

inline void DragWithCaptions(benchmark::State& state, bool hidden) {
  Sketch* sketch = Sketch_Create(0, nullptr);
  Doc_SetCurrentSketch(sketch, nullptr);
  SketchObject* dragged = Bench_Make(kBenchTypeFree, nullptr, nullptr);
  PlacePoint(dragged, 0, 0);
  for (int64_t i = 0; i < kCaptions; ++i) {
    SketchObject* fixed = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    PlacePoint(fixed, 50.0 + static_cast<double>(i % 40) * 10,
               30.0 + static_cast<double>(i / 40) * 7);
    SketchObject* distance = Bench_Make(kTypeDistance, dragged, fixed);
    if (!distance) {
      state.SkipWithError("a distance was not made");
      Sketch_Free(sketch);
      Doc_SetCurrentSketch(nullptr, nullptr);
      return;
    }
    if (hidden) Obj_ApplyHidden(distance, kHiddenByUser, 0);
  }
  Doc_ActivateSketch();
  if (!Bench_BeginPointerDrag(dragged, ShortPoint{0, 0})) {
    state.SkipWithError("the drag did not start");
    Sketch_Free(sketch);
    Doc_SetCurrentSketch(nullptr, nullptr);
    return;
  }
  const int64_t rebuildsBefore = Measure_TestRebuildCount();
  int16_t offset = 0;
  for (auto _ : state) {
    offset = static_cast<int16_t>((offset + 7) % 60);
    Motion_TrackPointer(ShortPoint{offset, static_cast<int16_t>(-offset)});
    Motion_Tick();
    Geom_RectSetEmpty(&sketch->dirtyRect);
  }
  state.counters["rebuilds"] = static_cast<double>(Measure_TestRebuildCount() - rebuildsBefore);
  state.counters["captions"] = hidden ? 0 : static_cast<double>(kCaptions);
  Motion_EndDrag();
  Sketch_Free(sketch);
  Doc_SetCurrentSketch(nullptr, nullptr);
}

inline void BM_DragStepWithCaptionsShown(benchmark::State& state) {
  DragWithCaptions(state, false);
}
inline void BM_DragStepWithCaptionsHidden(benchmark::State& state) {
  DragWithCaptions(state, true);
}

// Prints the time per caption: the shown step less the hidden one, over the
// captions.
class PerCaptionReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // A single run, or the median of the repetitions.
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!median && (run.run_type != Run::RT_Iteration || run.repetitions > 1)) continue;
      const double perStep = run.GetAdjustedRealTime();  // in the run's unit (ns)
      if (run.benchmark_name().find("Shown") != std::string::npos) g_perStep[0] = perStep;
      if (run.benchmark_name().find("Hidden") != std::string::npos) g_perStep[1] = perStep;
    }
  }
};

inline void PrintPerCaption() {
  if (g_perStep[0] > 0 && g_perStep[1] > 0) {
    std::printf(
        "drag step: %.1f us with %lld captions shown, %.1f us hidden; %.0f ns per caption\n",
        g_perStep[0] / 1000, static_cast<long long>(kCaptions), g_perStep[1] / 1000,
        (g_perStep[0] - g_perStep[1]) / static_cast<double>(kCaptions));
  }
}

}  // namespace bench_captions
