// Saving and opening a document of 100,000 objects (free points, the
// segments between them and the segments' midpoints), through file streams,
// beside a plain write and read of the same bytes in the same run. The rates
// are bytes per second of the document file and objects per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_objects.h"
#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/model/kind_records.h"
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
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeObjectsOnly)->Unit(benchmark::kMillisecond);
