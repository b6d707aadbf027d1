// One frame of a sketch of 10,000 objects (points, segments, circles, discs,
// triangle interiors and arcs, every one of them shown) painted
// through the view buffers and the renderers into a 1920 x 1080 back buffer,
// beside the same shapes drawn by direct QPainter calls in the same run
// (background fill, one pen and brush per object, interiors masked).
// Aliased and anti-aliased. Prints the time per object and, at the end, the
// renderers' time over the direct time (target: a frame within 4 ms and 1.5
// times the direct drawing). Steady figures on a busy machine:
//   bench_render_frame_qt --benchmark_repetitions=6
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_objects.h"
#include "engine/base/codes.h"
#include "engine/base/prefs.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "platform/smooth/smooth.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
// The sketch is made of clusters of ten objects: four points on a circle's
// centre and rim, two segments, the circle and its disc, a triangle and an
// arc through three of the points. A sketch of one kind keeps the points as
// hidden parents and draws only that kind.
constexpr int32_t kClusters = 1000;
constexpr int32_t kObjects = 10 * kClusters;

enum Kinds : uint32_t {
  kPoints = 1,
  kSegments = 2,
  kCircles = 4,
  kDiscs = 8,
  kTriangles = 16,
  kArcs = 32,
  kAllKinds = 63,
};
const char* const kKindNames[] = {"points", "segments", "circles", "discs", "triangles", "arcs"};

struct Shapes {
  std::vector<QPointF> points;
  std::vector<QLineF> segments;
  std::vector<QRectF> circles;  // boxes
  std::vector<QRectF> discs;
  std::vector<std::vector<QPointF>> triangles;
  struct Arc {
    QRectF box;
    double start, sweep;  // degrees, Qt's sense
  };
  std::vector<Arc> arcs;
};

// The sketch, made once for each choice of kinds, and the shapes it draws.
struct Scene {
  Sketch* sketch = nullptr;
  Shapes shapes;
  int32_t drawn = 0;
  uint32_t seed = 12345;
  int32_t Next(int32_t n) {
    seed = seed * 1103515245u + 12345u;
    return int32_t((seed >> 8) % uint32_t(n));
  }
  SketchObject* Point(double x, double y, bool shown) {
    SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    if (!shown) p->hiddenState = kHiddenByUser;
    return p;
  }
  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }
  explicit Scene(uint32_t kinds) {
    Win_SetDrawingMetrics();
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    const bool points = kinds & kPoints;
    for (int32_t i = 0; i < kClusters; ++i) {
      const double x = 30 + Next(kWidth - 60), y = 30 + Next(kHeight - 60), r = 8 + Next(23);
      SketchObject* a = Point(x, y, points);
      SketchObject* b = Point(x + r, y, points);
      SketchObject* c = Point(x, y + r, points);
      SketchObject* d = Point(x - r, y, points);
      if (points) {
        for (const QPointF& p :
             {QPointF(x, y), QPointF(x + r, y), QPointF(x, y + r), QPointF(x - r, y)})
          shapes.points.push_back(p);
      }
      if (kinds & kSegments) {
        Make(kBenchTypeSegment, {a, b});
        Make(kBenchTypeSegment, {c, d});
        shapes.segments.push_back({x, y, x + r, y});
        shapes.segments.push_back({x, y + r, x - r, y});
      }
      if (kinds & (kCircles | kDiscs)) {
        SketchObject* circle = Make(kTypeCircleByCentreAndPoint, {a, b});
        if (kinds & kCircles) {
          shapes.circles.push_back({x - r, y - r, 2 * r, 2 * r});
        } else {
          circle->hiddenState = kHiddenByUser;
        }
        if (kinds & kDiscs) {
          Make(kTypeCircleInterior, {circle});
          shapes.discs.push_back({x - r, y - r, 2 * r, 2 * r});
        }
      }
      if (kinds & kTriangles) {
        Make(kTypePolygon, {a, b, c});
        shapes.triangles.push_back({{x, y}, {x + r, y}, {x, y + r}});
      }
      if (kinds & kArcs) {
        // The lower half of the circle, from its right end to its left end.
        Make(kTypeArcThroughPoints, {b, c, d});
        shapes.arcs.push_back({{x - r, y - r, 2 * r, 2 * r}, 0, -180});
      }
    }
    drawn = int32_t(shapes.points.size() + shapes.segments.size() + shapes.circles.size() +
                    shapes.discs.size() + shapes.triangles.size() + shapes.arcs.size());
  }
};

Scene& SceneOf(uint32_t kinds) {
  static std::map<uint32_t, Scene*> scenes;
  Scene*& scene = scenes[kinds];
  if (!scene) scene = new Scene(kinds);
  return *scene;
}

void Finish(benchmark::State& state, const Scene& scene) {
  state.SetItemsProcessed(state.iterations() * scene.drawn);
  state.counters["ns_per_object"] = benchmark::Counter(
      double(scene.drawn),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

void Renderers(benchmark::State& state, uint32_t kinds, int32_t smooth) {
  Scene& scene = SceneOf(kinds);
  Doc_SetCurrentSketch(scene.sketch, nullptr);
  GdiObject* surface = Gdi_CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("bench");
  GdiDc* window = GdiRaster_CreateDc(surface, &options);
  ViewContext context;
  ViewContext_Init(&context);
  context.windowDc = context.currentDc = window;
  context.clientRect = context.paintArea = {0, 0, kWidth, kHeight};
  context.lineClip = {-kWidth, -kHeight, 2 * kWidth, 2 * kHeight};
  Win_ChooseHighlightColors(scene.sketch, &context);
  g_Prefs.smoothGraphics = smooth ? 2 : 0;
  if (smooth) Smooth_Start();
  ViewBuf_EnsureBuffers(&context);
  const ShortRect area = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    ViewBuf_BeginPaint(&context, &area, nullptr);
    Sketch_Draw(&context, &area);
    ViewBuf_EndPaint(&context, &area);
  }
  Finish(state, scene);
  // TRV_FRAME_PNG=PREFIX keeps each frame (PREFIX-KINDS-SMOOTH.png), to
  // compare two builds' pixels byte for byte.
  if (const char* prefix = std::getenv("TRV_FRAME_PNG")) {
    GdiObject* back =
        context.backDc ? Gdi_GetCurrentObject(context.backDc, kGdiObjBitmap) : surface;
    GdiRaster_Image(back).save(QString::asprintf("%s-%u-%d.png", prefix, kinds, smooth));
  }
  ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
  Gdi_DeleteDC(window);
  Gdi_DeleteObject(surface);
  Smooth_Stop();
}

QColor Qt(ColorRef c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// The same shapes with QPainter, layer by layer as the sketch draws them:
// interiors masked (aliased), then circles, segments and arcs, then points,
// each with its own pen and brush.
void Direct(benchmark::State& state, uint32_t kinds, int32_t smooth) {
  const Scene& scene = SceneOf(kinds);
  const Shapes& s = scene.shapes;
  const ColorRef* colors = scene.sketch->prefs.colors;
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  auto pen = [&](ColorRef c) {
    QPen q(Qt(c), smooth ? 1.0 : 0.0);
    q.setCosmetic(true);
    q.setCapStyle(Qt::FlatCap);
    return q;
  };
  for (auto _ : state) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(0, 0, kWidth, kHeight, Qt::white);
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    for (const QRectF& d : s.discs) {
      p.setPen(pen(colors[3]));
      p.setBrush(Qt(colors[3]));
      p.drawEllipse(d);
    }
    for (const std::vector<QPointF>& t : s.triangles) {
      p.setPen(pen(colors[3]));
      p.setBrush(Qt(colors[3]));
      p.drawPolygon(t.data(), int(t.size()), Qt::OddEvenFill);
    }
    // Interiors are never anti-aliased; lines, curves and points are when
    // asked.
    p.setRenderHint(QPainter::Antialiasing, smooth != 0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setBrush(Qt::NoBrush);
    for (const QLineF& l : s.segments) {
      p.setPen(pen(colors[1]));
      p.drawLine(l);
    }
    for (const QRectF& c : s.circles) {
      p.setPen(pen(colors[2]));
      p.drawEllipse(c);
    }
    for (const Shapes::Arc& a : s.arcs) {
      p.setPen(pen(colors[2]));
      p.drawArc(a.box, int(a.start * 16), int(a.sweep * 16));
    }
    for (const QPointF& c : s.points) {
      p.setPen(pen(0));
      p.setBrush(Qt(colors[0]));
      p.drawEllipse(QRectF(c.x() - 2, c.y() - 2, 4, 4));
    }
  }
  Finish(state, scene);
}

void BM_FrameRenderers(benchmark::State& state) {
  Renderers(state, kAllKinds, 0);
}
void BM_FrameDirect(benchmark::State& state) {
  Direct(state, kAllKinds, 0);
}
void BM_FrameRenderersAntialiased(benchmark::State& state) {
  Renderers(state, kAllKinds, 1);
}
void BM_FrameDirectAntialiased(benchmark::State& state) {
  Direct(state, kAllKinds, 1);
}
// One kind at a time (argument: its bit's index), aliased.
void BM_KindRenderers(benchmark::State& state) {
  state.SetLabel(kKindNames[state.range(0)]);
  Renderers(state, 1u << state.range(0), 0);
}
void BM_KindDirect(benchmark::State& state) {
  state.SetLabel(kKindNames[state.range(0)]);
  Direct(state, 1u << state.range(0), 0);
}
// The same, anti-aliased.
void BM_KindRenderersAntialiased(benchmark::State& state) {
  state.SetLabel(kKindNames[state.range(0)]);
  Renderers(state, 1u << state.range(0), 1);
}
void BM_KindDirectAntialiased(benchmark::State& state) {
  state.SetLabel(kKindNames[state.range(0)]);
  Direct(state, 1u << state.range(0), 1);
}

}  // namespace

BENCHMARK(BM_FrameRenderers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameRenderersAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameDirectAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindRenderers)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindDirect)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindRenderersAntialiased)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KindDirectAntialiased)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

namespace {

// Prints the console table and keeps each run's time, then the ratio of
// every renderers run to its direct twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    std::printf(
        "\nrenderers / direct (the frames of one kind: points 4,000, segments 2,000,\n"
        "the others 1,000 objects; the whole frame %d)\n",
        kObjects);
    for (const auto& [name, time] : times_) {
      const size_t at = name.find("Renderers");
      if (at == std::string::npos) continue;
      if (name.find("_mean") != std::string::npos || name.find("_stddev") != std::string::npos ||
          name.find("_cv") != std::string::npos) {
        continue;  // with repetitions: medians only
      }
      std::string twin = name;
      twin.replace(at, 9, "Direct");
      const auto it = times_.find(twin);
      if (it == times_.end() || it->second <= 0) continue;
      std::printf("  %-36s %6.2f ms   %-32s %6.2f ms   ratio %.2f\n", name.c_str(), time,
                  twin.c_str(), it->second, time / it->second);
    }
  }

 private:
  std::map<std::string, double> times_;  // milliseconds per iteration
};

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
