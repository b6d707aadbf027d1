// Cost of one intersection call of each kind, as recompute and the tools'
// previews make them on every drag step. The inputs rotate through a small
// table so that no call sees constant arguments.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "engine/base/geom_isect.h"

namespace {

constexpr int kCases = 64;

LineGeometry MakeLine(double x1, double y1, double x2, double y2) {
  const GeomPoint a = {x1, y1}, b = {x2, y2};
  LineGeometry line;
  Geom_SetLine(&line, &a, &b);
  return line;
}

struct Inputs {
  std::array<LineGeometry, kCases> lines;
  std::array<LineGeometry, kCases> crossing;
  std::array<CircleGeometry, kCases> circles;
  std::array<CircleGeometry, kCases> others;
};

const Inputs& MakeInputs() {
  // Built once and shared by the three benchmarks, so the pointers taken into it stay valid for
  // the whole run.
  static const Inputs inputs = [] {
    Inputs in{};
    for (int i = 0; i < kCases; ++i) {
      const double a = i * 0.1;
      // The line turns as i grows: it is vertical at i = 55, where both ends have x = 5, and leans
      // the other way after that.
      in.lines[i] = MakeLine(-50 + i, -40, 60 - i, 45 + 0.5 * i);
      in.crossing[i] = MakeLine(-50, 30 + std::sin(a), 55, -35 + i);
      in.circles[i] = {3 + 0.1 * i, -2, 20 + 0.3 * i, {}, 0};
      // The pairs cover two outcomes. At i = 0 the centres are about 13.4 apart with radii 20 and
      // 18, so the circles cross; at i = 63 they are about 19.3 apart with radii 38.9 and 11.7, so
      // one lies inside the other.
      in.others[i] = {15 + 0.2 * i, 4, 18 - 0.1 * i, {}, 0};
    }
    return in;
  }();
  return inputs;
}

void BM_LineLine(benchmark::State& state) {
  const Inputs& in = MakeInputs();
  int i = 0;
  GeomPoint p;
  for (auto _ : state) {
    // Both the result and the point are kept alive, or the compiler could drop work whose output
    // goes unused.
    benchmark::DoNotOptimize(
        Isect_LineLine(&in.lines[i], kGeomShapeSegment, &in.crossing[i], kGeomShapeSegment, &p));
    benchmark::DoNotOptimize(p);
    i = (i + 1) % kCases;
  }
}
BENCHMARK(BM_LineLine);

void BM_LineCircle(benchmark::State& state) {
  const Inputs& in = MakeInputs();
  int i = 0;
  GeomPoint p;
  for (auto _ : state) {
    // Built inside the loop, so its small cost is part of the figure.
    const IsectObject round = {kKindCircle, 0, &in.circles[i]};
    benchmark::DoNotOptimize(
        Isect_LineCircle(&in.lines[i], kGeomShapeSegment, &round, (i & 1) ? 1 : -1, &p));
    benchmark::DoNotOptimize(p);
    i = (i + 1) % kCases;
  }
}
BENCHMARK(BM_LineCircle);

void BM_CircleCircle(benchmark::State& state) {
  const Inputs& in = MakeInputs();
  int i = 0;
  GeomPoint p;
  for (auto _ : state) {
    const IsectObject a = {kKindCircle, 0, &in.circles[i]};
    const IsectObject b = {kKindCircle, 0, &in.others[i]};
    // The sign follows the parity of i; as kCases is even, each entry keeps its sign on every
    // round.
    benchmark::DoNotOptimize(Isect_CircleCircle(&a, &b, (i & 1) ? 1 : -1, &p));
    benchmark::DoNotOptimize(p);
    i = (i + 1) % kCases;
  }
}
BENCHMARK(BM_CircleCircle);

}  // namespace
