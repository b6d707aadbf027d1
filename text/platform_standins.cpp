/*
 * Defines the print scale and drawing metrics that text reads, and puts their screen values back
 * so that each test starts alike.
 */
#include "text/platform_standins.h"

namespace {

constexpr int32_t kScreenMetrics[kMetricTextSlotCount] = {1, 2, 3};

}  // namespace

int32_t g_PrintScalesText = 0;
double g_PrintScale = 1.0;
int32_t g_TextDrawingMetrics[kMetricTextSlotCount] = {1, 2, 3};

void TextPlatform_ResetForTests() {
  g_PrintScalesText = 0;
  g_PrintScale = 1.0;
  for (int32_t i = 0; i < kMetricTextSlotCount; ++i) g_TextDrawingMetrics[i] = kScreenMetrics[i];
}
