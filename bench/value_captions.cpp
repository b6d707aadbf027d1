// A drag step with 1,000 live value captions on the console host's fixed
// fonts (bench/caption_drag.h), beside the same drag with the captions
// hidden; prints the time per caption.
#include "bench/caption_drag.h"

using namespace bench_captions;

BENCHMARK(BM_DragStepWithCaptionsShown);
BENCHMARK(BM_DragStepWithCaptionsHidden);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerCaptionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintPerCaption();
  benchmark::Shutdown();
  return 0;
}
