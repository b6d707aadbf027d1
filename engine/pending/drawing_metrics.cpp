/*
 * Answers 1 without setting any metrics.
 */
#include "engine/pending/drawing_metrics.h"

int32_t EngineStub_SetDrawingMetrics() {
  return 1;
}
