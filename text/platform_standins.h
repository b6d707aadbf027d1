// What formatted text reads of the platform layer's printing and drawing
// metrics, until that layer exists: the printing code will keep the text
// scale and the metrics block, and scale the metrics while printing. Tests
// set these directly.
#pragma once

#include <cstdint>

// While set, point sizes are multiplied by g_PrintScale (rounded by adding
// 0.5 and truncating). Set and reset by the printing code.
extern int32_t g_PrintScalesText;
extern double g_PrintScale;

// Integer slots of the drawing metrics that text reads, with their screen
// values.
enum : int32_t {
  kMetricThinLine = 0,        // 1 pixel
  kMetricFractionMargin = 1,  // 2 pixels beside a fraction bar
  kMetricFractionGap = 2,     // 3 pixels between a bar and its parts
  kMetricTextSlotCount,
};
extern int32_t g_TextDrawingMetrics[kMetricTextSlotCount];
inline int32_t DrawingMetrics_Int(int32_t slot) {
  return slot >= 0 && slot < kMetricTextSlotCount ? g_TextDrawingMetrics[slot] : 0;
}
// Puts the screen values back and turns text scaling off (test isolation).
void TextPlatform_ResetForTests();
