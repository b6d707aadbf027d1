// The drawing layer's cost over QPainter: 10,000 segments and 10,000 small
// circles (also as discs filled and outlined in one call) on a 1920 x 1080
// raster target, aliased and antialiased, through
// the layer and through QPainter directly in the same run. Prints the time
// per object of each and, at the end, the layer's time over the direct
// time for each pair (the layer should stay within 1.3 times). Steady
// figures on a busy machine:
//   bench_gdi_draw_qt --benchmark_repetitions=6
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/gdi_smooth.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;
constexpr int32_t kObjects = 10000;

struct Segment {
  int32_t x1, y1, x2, y2;
};
struct Circle {
  int32_t x, y, r;
};

// The same scene for every run: short segments and points of radius 2 to 6
// spread over the target.
struct Scene {
  std::vector<Segment> segments;
  std::vector<Circle> circles;
  // The seed is fixed and the unsigned arithmetic wraps modulo 2^32, so each process gets the same
  // scene. The braced lists below evaluate their calls from left to right, which fixes the order
  // of the draws too; plain function arguments would not.
  Scene() {
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
      seed = seed * 1103515245u + 12345u;
      // The low bits of a generator with a power-of-two modulus repeat in short cycles, so the
      // lowest eight are dropped before the remainder is taken.
      return (seed >> 8) % n;
    };
    for (int32_t i = 0; i < kObjects; ++i) {
      const int32_t x = int32_t(next(kWidth)), y = int32_t(next(kHeight));
      // next(121) gives 0 to 120, so the end lies within 60 pixels of the start on either axis. It
      // may leave the target: a start at x = 10 can end at x = -50.
      segments.push_back({x, y, x + int32_t(next(121)) - 60, y + int32_t(next(121)) - 60});
      circles.push_back({int32_t(next(kWidth)), int32_t(next(kHeight)), 2 + int32_t(next(5))});
    }
  }
};

const Scene& TheScene() {
  static const Scene scene;
  return scene;
}

// Red is in the low byte: this is red 32, green 64, blue 128.
constexpr ColorRef kInk = 0x00804020;
constexpr ColorRef kFill = 0x0040C0F0;

// Members initialise in declaration order, and the order matters: the surface must exist before
// the DC made on it, and the DC, pen and brush before the two selections.
struct LayerTarget {
  GdiObject* surface = Gdi_CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("bench");
  GdiDc* dc = GdiRaster_CreateDc(surface, &options);
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, kInk);
  GdiObject* brush = Gdi_CreateSolidBrush(kFill);
  GdiObject* oldPen = Gdi_SelectObject(dc, pen);
  GdiObject* oldBrush = Gdi_SelectObject(dc, brush);
  ~LayerTarget() {
    // The old pen and brush go back first, since GDI objects are not to be deleted while selected
    // into a DC.
    Gdi_SelectObject(dc, oldPen);
    Gdi_SelectObject(dc, oldBrush);
    Gdi_DeleteObject(pen);
    Gdi_DeleteObject(brush);
    Gdi_DeleteDC(dc);
    Gdi_DeleteObject(surface);
  }
};

// Unpacks a ColorRef for QPainter, so both sides draw the same colours. The function shares its
// name with the Qt namespace; Qt::FlatCap still works because lookup before :: ignores functions.
QColor Qt(ColorRef c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void Finish(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kObjects);
  // The rate is objects per second over all iterations, and kInvert turns it into seconds per
  // object. At 10 ms per iteration that is 10,000 / 0.01 = 1,000,000 per second, inverted to 1e-6
  // s.
  state.counters["ns_per_object"] = benchmark::Counter(
      double(kObjects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
      benchmark::Counter::kIs1000);
}

void BM_SegmentsLayer(benchmark::State& state) {
  LayerTarget t;
  for (auto _ : state) {
    for (const Segment& s : TheScene().segments) {
      // LineTo starts at the DC's current position, so each separate segment needs its own move;
      // nullptr discards the previous position.
      Gdi_MoveToEx(t.dc, s.x1, s.y1, nullptr);
      Gdi_LineTo(t.dc, s.x2, s.y2);
    }
  }
  Finish(state);
}

void BM_SegmentsDirect(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  // Declared after the image so that it is destroyed first: a painter must end before its paint
  // device goes.
  QPainter p(&image);
  QPen pen(Qt(kInk), 0);
  // A flat cap does not cover the end point, which matches the GDI rule that LineTo leaves out its
  // last pixel.
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  for (auto _ : state) {
    for (const Segment& s : TheScene().segments) p.drawLine(s.x1, s.y1, s.x2, s.y2);
  }
  Finish(state);
}

void BM_SegmentsLayerAntialiased(benchmark::State& state) {
  LayerTarget t;
  for (auto _ : state) {
    for (const Segment& s : TheScene().segments) {
      GdiSmooth_DrawLine(t.dc, s.x1, s.y1, s.x2, s.y2, 1.0f, kInk, 0);
    }
  }
  Finish(state);
}

void BM_SegmentsDirectAntialiased(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt(kInk), 1.0);
  // Width 0 is cosmetic by itself, but a pen of width 1.0 has to be marked so.
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  for (auto _ : state) {
    for (const Segment& s : TheScene().segments) {
      p.drawLine(QLineF(s.x1, s.y1, s.x2, s.y2));
    }
  }
  Finish(state);
}

void BM_CirclesLayer(benchmark::State& state) {
  LayerTarget t;
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      // The right and bottom edges of a GDI box are exclusive, hence the + 1. For x = 100 and r =
      // 3 the box runs from 97 to 104 and the last column drawn is 103.
      Gdi_Ellipse(t.dc, c.x - c.r, c.y - c.r, c.x + c.r + 1, c.y + c.r + 1);
    }
  }
  Finish(state);
}

void BM_CirclesDirect(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  QPen pen(Qt(kInk), 0);
  pen.setCapStyle(Qt::FlatCap);
  p.setPen(pen);
  p.setBrush(Qt(kFill));
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      // No + 1 here: QPainter's one-pixel outline adds a pixel to the rectangle's size, so a width
      // of 6 covers the same 7 columns.
      p.drawEllipse(QRectF(c.x - c.r, c.y - c.r, 2 * c.r, 2 * c.r));
    }
  }
  Finish(state);
}

void BM_CirclesLayerAntialiased(benchmark::State& state) {
  LayerTarget t;
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      const double d = 2.0 * c.r;
      // Fill first, then outline, or the fill would cover the inner part of the line.
      GdiSmooth_FillEllipse(t.dc, c.x - c.r, c.y - c.r, d, d, kFill);
      GdiSmooth_DrawEllipse(t.dc, c.x - c.r, c.y - c.r, d, d, 1.0f, kInk, 0);
    }
  }
  Finish(state);
}

void BM_CirclesDirectAntialiased(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt(kInk), 1.0);
  pen.setCosmetic(true);
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      const QRectF box(c.x - c.r, c.y - c.r, 2.0 * c.r, 2.0 * c.r);
      // Two passes mirror the layer's two calls, so the pen and brush changes are inside the
      // measured time.
      p.setPen(Qt::NoPen);
      p.setBrush(Qt(kFill));
      p.drawEllipse(box);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(box);
    }
  }
  Finish(state);
}

// The same circles filled and outlined in one call, as points are drawn,
// and QPainter with the pen and the brush both set.
void BM_DiscsLayerAntialiased(benchmark::State& state) {
  LayerTarget t;
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      const double d = 2.0 * c.r;
      GdiSmooth_DrawDisc(t.dc, c.x - c.r, c.y - c.r, d, d, kFill, 1.0f, kInk);
    }
  }
  Finish(state);
}

void BM_DiscsDirectAntialiased(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(Qt(kInk), 1.0);
  pen.setCosmetic(true);
  p.setPen(pen);
  p.setBrush(Qt(kFill));
  for (auto _ : state) {
    for (const Circle& c : TheScene().circles) {
      p.drawEllipse(QRectF(c.x - c.r, c.y - c.r, 2.0 * c.r, 2.0 * c.r));
    }
  }
  Finish(state);
}

// The names carry the pairing: PrintRatios swaps "Layer" for "Direct" to find the twin, so a
// rename on one side drops the pair from the summary. The unit matters too, as the summary takes
// the stored times to be milliseconds.
BENCHMARK(BM_SegmentsLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentsDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentsLayerAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SegmentsDirectAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CirclesLayer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CirclesDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CirclesLayerAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CirclesDirectAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscsLayerAntialiased)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiscsDirectAntialiased)->Unit(benchmark::kMillisecond);

// Prints the console table and keeps each run's time per object, then the
// ratio of every layer run to its direct twin.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      // A repeated name overwrites the earlier entry. Aggregates have a suffix in their name, such
      // as _median, and so keep entries of their own.
      times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
  }
  void PrintRatios() const {
    std::printf("\nlayer / direct (time per object)\n");
    for (const auto& [name, time] : times_) {
      const size_t at = name.find("Layer");
      if (at == std::string::npos) continue;
      if (name.find("_mean") != std::string::npos || name.find("_stddev") != std::string::npos ||
          name.find("_cv") != std::string::npos) {
        continue;  // with repetitions: medians only
      }
      std::string twin = name;
      // 5 is the length of "Layer"; any suffix survives, so a median is compared with a median.
      twin.replace(at, 5, "Direct");
      const auto it = times_.find(twin);
      // The twin can be absent, for instance when a filter selected only one side.
      if (it == times_.end() || it->second <= 0) continue;
      // Milliseconds to nanoseconds per object: 12 ms gives 12 * 1e6 / 10,000 = 1,200 ns.
      std::printf("  %-28s %8.1f ns  %-29s %8.1f ns  ratio %.2f\n", name.c_str(),
                  time * 1e6 / kObjects, twin.c_str(), it->second * 1e6 / kObjects,
                  time / it->second);
    }
  }

 private:
  std::map<std::string, double> times_;  // milliseconds per iteration
};

}  // namespace

int main(int argc, char** argv) {
  // Must precede QGuiApplication, which picks its platform plugin on construction. Offscreen needs
  // no display, and a value set by the user is kept.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
