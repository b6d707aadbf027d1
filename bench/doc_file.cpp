// Saving and opening a document of 100,000 objects (free points, the
// segments between them and the segments' midpoints), through file streams,
// beside a plain write and read of the same bytes in the same run. The rates
// are bytes per second of the document file and objects per second. At the
// end a summary gives opening's rate and its ratio to the plain read, per
// repetition and as medians (run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true), beside the targets: at
// least 200 MB/s, within 3 times the plain read.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_objects.h"
#include "bench/bench_summary.h"
#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/start/engine.h"

namespace {

constexpr int64_t kObjects = 100000;

struct Fixture {
  DocContainer* doc = nullptr;
  std::string path;
  size_t bytes = 0;
};

void PlacePoint(SketchObject* o, double x, double y) {
  auto* p = reinterpret_cast<PointObject*>(o);
  p->x = x;
  p->y = y;
  o->exists = 1;
}

// The document's file goes with the process.
struct FileRemover {
  std::string path;
  ~FileRemover() {
    if (!path.empty()) std::filesystem::remove(path);
  }
};
FileRemover g_documentFile;

Fixture& Document() {
  static Fixture f = [] {
    Fixture made;
    Prefs_SetFilePath("");
    Engine_Start();
    Doc_CreateContainer(&made.doc, nullptr);
    made.doc->windowWidth = 800;
    made.doc->windowHeight = 600;
    Doc_AddNewPage(made.doc, nullptr, kDocCollectionPages, nullptr);
    Sketch* page = Doc_GetPage(made.doc, 0);
    Doc_SetCurrentSketch(page, nullptr);
    SketchObject* last = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    PlacePoint(last, 0, 0);
    for (int64_t n = 1; n < kObjects; n += 3) {
      SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
      PlacePoint(p, static_cast<double>(n % 997), static_cast<double>(n % 631));
      SketchObject* s = Bench_Make(kBenchTypeSegment, last, p);
      Bench_Make(kBenchTypeMidpoint, s, nullptr);
      last = p;
    }
    Doc_SetCurrentSketch(nullptr, nullptr);
    // One file per process: two runs at once must not read each other's.
    made.path = (std::filesystem::temp_directory_path() /
                 ("trv-bench-doc-" + std::to_string(getpid()) + ".trv"))
                    .string();
    g_documentFile.path = made.path;
    StreamHandle h = 0;
    Stream_OpenFileWrite(made.path.c_str(), &h);
    DocFile_Write(h, made.doc, 0);
    Stream_Close(h, nullptr);
    made.bytes = std::filesystem::file_size(made.path);
    return made;
  }();
  return f;
}

int64_t ObjectCount(DocContainer* doc) {
  int64_t n = 0;
  for (SketchObject* o = Doc_GetPage(doc, 0)->firstObject; o; o = o->next) ++n;
  return n;
}

void Report(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(f.bytes));
  state.counters["objects_per_s"] = benchmark::Counter(
      static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["file_bytes"] = static_cast<double>(f.bytes);
}

void BM_SaveDocument(benchmark::State& state) {
  Fixture& f = Document();
  const std::string path = f.path + ".save";
  for (auto _ : state) {
    StreamHandle h = 0;
    Stream_OpenFileWrite(path.c_str(), &h);
    const ErrorCode status = DocFile_Write(h, f.doc, 0);
    Stream_Close(h, nullptr);
    if (status != kErrNone) state.SkipWithError("save failed");
  }
  Report(state, f);
  std::filesystem::remove(path);
}

void BM_OpenDocument(benchmark::State& state) {
  Fixture& f = Document();
  // With an argument of 1 the records come from the heap one by one, as
  // before the sketch's record store (its share, in the same run).
  Obj_TestRecordsFromHeap(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    DocContainer* doc = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    const ErrorCode status = DocFile_OpenFile(f.path.c_str(), &doc, &copy, nullptr, &message, 0);
    // Checking what was read walks every object: that is not opening.
    state.PauseTiming();
    Mem_Free(message);
    const bool failed = status != kErrNone || ObjectCount(doc) != kObjects;
    Doc_FreeContainer(doc);
    if (failed) {
      // A skipped run's timer must not be resumed.
      state.SkipWithError("open failed");
      break;
    }
    state.ResumeTiming();
  }
  Obj_TestRecordsFromHeap(0);
  Report(state, f);
}

// What opening cannot go below: making the same 100,000 objects in a new
// page without any file, with the recompute an opened page gets.
void BM_MakeObjectsOnly(benchmark::State& state) {
  Fixture& f = Document();
  for (auto _ : state) {
    DocContainer* doc = nullptr;
    Doc_CreateContainer(&doc, nullptr);
    Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr);
    Sketch* page = Doc_GetPage(doc, 0);
    Doc_SetCurrentSketch(page, nullptr);
    SketchObject* last = Bench_Make(kBenchTypeFree, nullptr, nullptr);
    for (int64_t n = 1; n < kObjects; n += 3) {
      SketchObject* p = Bench_Make(kBenchTypeFree, nullptr, nullptr);
      PlacePoint(p, static_cast<double>(n % 997), static_cast<double>(n % 631));
      Bench_Make(kBenchTypeMidpoint, Bench_Make(kBenchTypeSegment, last, p), nullptr);
      last = p;
    }
    Sketch_RecomputeAll(0);
    Doc_SetCurrentSketch(nullptr, nullptr);
    state.PauseTiming();
    Doc_FreeContainer(doc);
    state.ResumeTiming();
  }
  Report(state, f);
}

// The baselines: the same bytes written and read with the C library.
void BM_PlainWrite(benchmark::State& state) {
  Fixture& f = Document();
  const std::vector<char> bytes(f.bytes, 1);
  const std::string path = f.path + ".plain";
  for (auto _ : state) {
    FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  Report(state, f);
  std::filesystem::remove(path);
}

void BM_PlainRead(benchmark::State& state) {
  Fixture& f = Document();
  std::vector<char> bytes(f.bytes);
  for (auto _ : state) {
    FILE* file = std::fopen(f.path.c_str(), "rb");
    const size_t n = std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    benchmark::DoNotOptimize(n);
  }
  Report(state, f);
}

}  // namespace

BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeObjectsOnly)->Unit(benchmark::kMillisecond);

namespace {

void PrintSummary(const SummaryReporter& r) {
  const auto samples = [&](const char* name, const char* arg = "") {
    std::vector<double> ns;
    if (auto it = r.runs.find(std::string(name) + "/" + arg); it != r.runs.end())
      for (const SummaryReporter::Sample& s : it->second) ns.push_back(s.ns);
    return ns;
  };
  const std::vector<double> open = samples("BM_OpenDocument", "0");
  const std::vector<double> read = samples("BM_PlainRead");
  const double bytes = r.Median("BM_OpenDocument/0", "file_bytes");
  std::printf("\nSummary: opening a document of %lld objects, %.2f MB\n",
              static_cast<long long>(kObjects), bytes / 1e6);
  std::printf("  repetition  open ms  MB/s  plain read ms  ratio\n");
  int met = 0;
  const size_t n = std::min(open.size(), read.size());
  for (size_t i = 0; i < n; ++i) {
    const double rate = bytes / (open[i] / 1e9) / 1e6;
    const double ratio = open[i] / read[i];
    met += rate >= 200 && ratio <= 3;
    std::printf("  %10zu  %7.2f  %4.0f  %13.3f  %5.1f\n", i + 1, open[i] / 1e6, rate, read[i] / 1e6,
                ratio);
  }
  const double openMs = r.Median("BM_OpenDocument/0") / 1e6;
  std::printf(
      "  medians: open %.2f ms (%.0f MB/s), plain read %.3f ms, ratio %.1f; making the objects "
      "without a file %.2f ms\n",
      openMs, bytes / (openMs / 1e3) / 1e6, r.Median("BM_PlainRead/") / 1e6,
      r.Median("BM_OpenDocument/0") / r.Median("BM_PlainRead/"),
      r.Median("BM_MakeObjectsOnly/") / 1e6);
  std::printf("  with the records from the heap (before the store): open %.2f ms\n",
              r.Median("BM_OpenDocument/1") / 1e6);
  std::printf(
      "  %d of %zu repetitions met the targets (at least 200 MB/s, within 3x the plain read)\n",
      met, n);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintSummary(reporter);
  benchmark::Shutdown();
  return 0;
}
