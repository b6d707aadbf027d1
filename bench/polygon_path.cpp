// Cost of the polygon boundary operations a locus along a polygon and a
// point dragged on it make: sampling the whole boundary, a point at a
// parameter and the nearest point, on polygons of 6 and 200 vertices. The
// perimeter table is measured once per change, so sampling must not grow
// with the vertices beyond its walk.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/mem.h"
#include "engine/kinds/polygon.h"
#include "engine/model/kind_records.h"

namespace {

struct BenchPolygon {
  PolygonObject record{};
  explicit BenchPolygon(uint32_t n) {
    Mem_Init();
    record.header.kind = kKindPolygon;
    Poly_Init(&record.header, reinterpret_cast<void*>(uintptr_t{n}));
    for (uint32_t i = 0; i < n; ++i) {
      const double a = 6.283185307179586 * i / n;
      record.vertices[i] = {200 + 150 * std::cos(a), 200 + (100 + 10 * (i % 3)) * std::sin(a)};
    }
    record.header.changeCounter = 1;
    Poly_UpdatePixelGeometry(&record.header);
  }
  ~BenchPolygon() { Poly_Destroy(&record.header); }
  SketchObject* object() { return &record.header; }
};

void Sink(void* user, const double*, const double* point, int32_t) {
  *static_cast<double*>(user) += point[0];
}

void BM_SampleBoundary(benchmark::State& state) {
  BenchPolygon polygon(static_cast<uint32_t>(state.range(0)));
  double sum = 0;
  for (auto _ : state) {
    Poly_Sample(polygon.object(), 500, nullptr, Sink, &sum);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_SampleBoundary)->Arg(6)->Arg(200);

void BM_PointAt(benchmark::State& state) {
  BenchPolygon polygon(static_cast<uint32_t>(state.range(0)));
  double t = 0;
  double at[2];
  int32_t ok;
  for (auto _ : state) {
    t = t + 0.0137 > 1 ? 0 : t + 0.0137;
    Poly_PointAt(polygon.object(), &t, at, &ok);
    benchmark::DoNotOptimize(at);
  }
}
BENCHMARK(BM_PointAt)->Arg(6)->Arg(200);

void BM_Project(benchmark::State& state) {
  BenchPolygon polygon(static_cast<uint32_t>(state.range(0)));
  double point[2] = {0, 0};
  double foot[2];
  double t;
  uint32_t stored[4];
  int i = 0;
  for (auto _ : state) {
    point[0] = 50 + (i % 300);
    point[1] = 80 + (i * 7 % 250);
    ++i;
    Poly_Project(polygon.object(), point, foot, &t, stored);
    benchmark::DoNotOptimize(foot);
  }
}
BENCHMARK(BM_Project)->Arg(6)->Arg(200);

}  // namespace
