// Cost of hitting a family of circles or discs, as a click over a locus or
// iteration image of thousands of members makes it, and of sampling one
// member per step of a locus.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/base/codes.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/circle_family.h"
#include "engine/model/kind_records.h"

namespace {

// The samples packed end to end, each taking sizeof(CircleFamilySample) bytes.
struct Family {
  std::vector<uint8_t> bytes;
};

// Hands each sample and its index to the callback, in order. It stops with 0 as soon as the
// callback returns 0, and returns 1 after the last sample, or at once for an empty family.
int32_t Walk(void* data, FamilySampleFn callback, void* context) {
  const auto* f = static_cast<const Family*>(data);
  const size_t n = f->bytes.size() / sizeof(CircleFamilySample);
  for (size_t i = 0; i < n; ++i) {
    if (!callback(context, f->bytes.data() + i * sizeof(CircleFamilySample),
                  static_cast<int32_t>(i))) {
      return 0;
    }
  }
  return 1;
}

// n members along a diagonal, growing, none of them under the probe pixel.
Family MakeFamily(int32_t kind, int64_t n, uint8_t* info) {
  // One circle serves as the template for all members: it is changed, then sampled, n times. The
  // info block filled here must go with the samples to the hit test.
  CircleObject c{};
  c.header.kind = kind;
  c.header.exists = 1;
  FamilySamplerFn sampler = CircleFamily_GetSampler(&c.header, 0, info);
  Family f;
  // Sized in full before the cursor is taken, because a later resize could move the bytes under
  // it.
  f.bytes.resize(static_cast<size_t>(n) * sizeof(CircleFamilySample));
  uint8_t* cursor = f.bytes.data();
  for (int64_t i = 0; i < n; ++i) {
    // Member 1234, for example, has its centre at (234, 234) and radius 5 + 34 = 39.
    c.circle = {static_cast<double>(i % 1000),
                static_cast<double>(i % 1000),
                5.0 + static_cast<double>(i % 50),
                {},
                0};
    Circle_UpdatePixelGeometry(&c.header);
    const double t = static_cast<double>(i);
    cursor = sampler(&c.header, info, cursor, &t);
  }
  return f;
}

void BM_HitFamily(benchmark::State& state, int32_t kind) {
  uint8_t info[kFamilyInfoBytes] = {};
  Family f = MakeFamily(kind, state.range(0), info);
  // The members reach no further right than 999 + 54 = 1053, so x = 2000 misses them all and no
  // hit can end the walk early.
  const ShortPoint probe = {2000, 0};
  for (auto _ : state) {
    benchmark::DoNotOptimize(CircleFamily_HitPoint(probe, nullptr, info, Walk, &f));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_HitCircles(benchmark::State& state) {
  BM_HitFamily(state, kKindCircle);
}
void BM_HitDiscs(benchmark::State& state) {
  BM_HitFamily(state, kKindCircleInterior);
}

void BM_SampleMember(benchmark::State& state) {
  CircleObject c{};
  c.header.kind = kKindCircle;
  c.header.exists = 1;
  c.circle = {120.5, 80.25, 33, {}, 0};
  uint8_t info[kFamilyInfoBytes] = {};
  FamilySamplerFn sampler = CircleFamily_GetSampler(&c.header, 0, info);
  uint8_t buffer[sizeof(CircleFamilySample)];
  double t = 0;
  for (auto _ : state) {
    // A slightly larger radius each time keeps the pixel update from repeating the same input;
    // that update is timed along with the sampling.
    c.circle.radius += 0.001;
    Circle_UpdatePixelGeometry(&c.header);
    // The returned cursor is not kept, so each sample overwrites the last in a buffer that holds
    // just one.
    benchmark::DoNotOptimize(sampler(&c.header, info, buffer, &t));
  }
}

}  // namespace

// Centres repeat every 1,000 members and radii every 50, so the family of 10,000 is the family of
// 1,000 ten times over.
BENCHMARK(BM_HitCircles)->Arg(1000)->Arg(10000);
BENCHMARK(BM_HitDiscs)->Arg(1000)->Arg(10000);
BENCHMARK(BM_SampleMember);
