// Memory streams: writing many small records (as a document written into
// memory for the clipboard or a custom tool) and reading them back.
#include <benchmark/benchmark.h>

#include <vector>

#include "docio/record.h"
#include "docio/stream.h"
#include "engine/base/mem.h"

namespace {

// Tags cycle from 2000 to 2007 over equal 24-byte bodies. The stream is closed before its memory
// is taken, and the taken block belongs to this loop, which frees it in every iteration so that
// memory does not pile up over a run.
void WriteAndTake(benchmark::State& state) {
  Stream_InitSlots();
  const uint32_t records = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t> body(24, 7);
  for (auto _ : state) {
    StreamHandle h = 0;
    Stream_OpenMemory(0, &h);
    for (uint32_t i = 0; i < records; ++i) Stream_WriteRecord(h, 24, 2000 + i % 8, body.data());
    Stream_Close(h, nullptr);
    uint32_t length = 0;
    void* block = Stream_TakeMemory(h, &length);
    benchmark::DoNotOptimize(block);
    Mem_Free(block);
  }
  // A record counts as 32 bytes, the 24 of its body plus 8 more, so 1000 records make 32000 bytes
  // per iteration. Change it together with the body size.
  state.SetBytesProcessed(state.iterations() * records * 32);
  Stream_FreeSlots();
}
BENCHMARK(WriteAndTake)->Arg(1000)->Arg(100000);

void ReadBack(benchmark::State& state) {
  Stream_InitSlots();
  const uint32_t records = static_cast<uint32_t>(state.range(0));
  const std::vector<uint8_t> body(24, 7);
  StreamHandle h = 0;
  Stream_OpenMemory(0, &h);
  for (uint32_t i = 0; i < records; ++i) Stream_WriteRecord(h, 24, 2000, body.data());
  for (auto _ : state) {
    // The records are written once, outside the timed loop, so each pass has to go back to the
    // start.
    Stream_Seek(h, 0, kStreamSeekSet);
    uint32_t tag = 0;
    uint32_t length = 0;
    uint8_t* read = nullptr;
    for (uint32_t i = 0; i < records; ++i) Stream_ReadRecord(h, &tag, &length, &read);
    benchmark::DoNotOptimize(read);
  }
  state.SetBytesProcessed(state.iterations() * records * 32);
  Stream_Close(h, nullptr);
  Stream_FreeMemory(h);
  Stream_FreeSlots();
}
BENCHMARK(ReadBack)->Arg(1000)->Arg(100000);

}  // namespace
