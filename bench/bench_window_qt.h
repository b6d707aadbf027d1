// A raster window of the drag benchmarks: a 1920 x 1080 surface with the
// view's back buffers, and the paint of a sketch's dirty area through the
// renderers, as a view paints it after a drag step; and the steps of a
// pointer drag timed on it.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/bench_drag.h"
#include "engine/base/geom.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "interact/motion.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"

constexpr int32_t kBenchWindowWidth = 1920;
constexpr int32_t kBenchWindowHeight = 1080;

struct BenchWindow {
  GdiObject* surface = nullptr;
  GdiDc* dc = nullptr;
  ViewContext context;
  explicit BenchWindow(Sketch* sketch) {
    surface = Gdi_CreateBitmap(kBenchWindowWidth, kBenchWindowHeight, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("bench");
    dc = GdiRaster_CreateDc(surface, &options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = dc;
    context.clientRect = context.paintArea = {0, 0, kBenchWindowWidth, kBenchWindowHeight};
    context.lineClip = {-kBenchWindowWidth, -kBenchWindowHeight, 2 * kBenchWindowWidth,
                        2 * kBenchWindowHeight};
    Win_ChooseHighlightColors(sketch, &context);
    ViewBuf_EnsureBuffers(&context);
  }
  ~BenchWindow() {
    ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
    Gdi_DeleteDC(dc);
    Gdi_DeleteObject(surface);
  }
  BenchWindow(const BenchWindow&) = delete;
  BenchWindow& operator=(const BenchWindow&) = delete;
  // Paints the sketch's dirty area (clipped to the window) and empties it.
  void PaintDirty(Sketch* sketch) {
    ShortRect area = sketch->dirtyRect;
    const ShortRect window = {0, 0, kBenchWindowWidth, kBenchWindowHeight};
    if (Geom_RectIntersect(&window, &area)) {
      ViewBuf_BeginPaint(&context, &area, nullptr);
      Sketch_Draw(&context, &area);
      ViewBuf_EndPaint(&context, &area);
    }
    Geom_RectSetEmpty(&sketch->dirtyRect);
  }
};

// Steps of a pointer drag of `dragged` in its sketch, one per iteration, as
// the program runs them: the plan made at the press, then the pointer moves,
// the motion engine's tick moves the object and recomputes its update list,
// and (with `paint`) the dirty area is painted into the window; without, it
// is only emptied (the engine's share). False when the drag did not start.
inline bool Bench_RunDragSteps(benchmark::State& state, Sketch* sketch, SketchObject* dragged,
                               bool paint) {
  Doc_SetCurrentSketch(sketch, nullptr);
  Doc_ActivateSketch();
  BenchWindow window(sketch);
  const ShortRect box = dragged->bounds;
  const int16_t x = static_cast<int16_t>((box.left + box.right) / 2);
  const int16_t y = static_cast<int16_t>((box.top + box.bottom) / 2);
  if (!Bench_BeginPointerDrag(dragged, ShortPoint{x, y})) {
    state.SkipWithError("the drag did not start");
    return false;
  }
  sketch->dirtyRect = {0, 0, kBenchWindowWidth, kBenchWindowHeight};
  window.PaintDirty(sketch);
  int16_t offset = 0;
  for (auto _ : state) {
    offset = static_cast<int16_t>((offset + 7) % 60);
    Motion_TrackPointer(ShortPoint{static_cast<int16_t>(x + offset - 30), y});
    Motion_Tick();
    if (paint) {
      window.PaintDirty(sketch);
    } else {
      Geom_RectSetEmpty(&sketch->dirtyRect);
    }
  }
  Motion_EndDrag();
  return true;
}
