// A drag step with 1,000 live value captions laid out on the desktop's
// screen with its fonts, as the program lays them out (bench/caption_drag.h),
// beside the same drag with the captions hidden; prints the time per
// caption.
#include <QGuiApplication>

#include <cstdlib>

#include "bench/caption_drag.h"
#include "engine/start/engine.h"
#include "platform/gdi/font_catalog_qt.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/gdi_raster_qt.h"

using namespace bench_captions;

BENCHMARK(BM_DragStepWithCaptionsShown);
BENCHMARK(BM_DragStepWithCaptionsHidden);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  // As the main frame starts: the screen, the font table, the engine.
  GdiRaster_UseDesktopScreen();
  Font_SetCatalog(Font_DesktopCatalog());
  if (!Font_BuildTable() || !Engine_Start()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PerCaptionReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  PrintPerCaption();
  benchmark::Shutdown();
  return 0;
}
