/*
 * Plain global state: each setter overwrites the last value with no nesting, so whoever sets one
 * for a drawing must reset it afterwards.
 */
#include "platform/gdi/draw_targets.h"

#include <cstring>

#include "engine/base/print_transform.h"

namespace {

GdiDc* g_measuringDc = nullptr;
int32_t g_wmf = 0;

}  // namespace

void DrawTarget_SetPrinting(int32_t printing, int32_t toDevice) {
  g_Printing = printing ? 1 : 0;
  // Depends on both arguments: (0, 1) stores 0.
  g_PrintToDevice = printing && toDevice ? 1 : 0;
}

int32_t DrawTarget_Printing() {
  return g_Printing;
}

int32_t DrawTarget_ToDevice() {
  return g_PrintToDevice;
}

void DrawTarget_SetPrintScale(double scale) {
  g_PrintScale = scale;
}

double DrawTarget_PrintScale() {
  return g_PrintScale;
}

void DrawTarget_SetTextMeasuringDc(GdiDc* dc) {
  // Only the pointer is kept; clear it before the DC goes away.
  g_measuringDc = dc;
}

GdiDc* DrawTarget_TextMeasuringDc() {
  return g_measuringDc;
}

void DrawTarget_SetWmf(int32_t drawing) {
  g_wmf = drawing ? 1 : 0;
}

int32_t DrawTarget_IsWmf() {
  return g_wmf;
}

GdiDc* DrawTarget_HolderDc(const void* holder) {
  if (!holder) return nullptr;
  GdiDc* dc;
  // Copying the leading pointer's bytes avoids needing the holder's real type.
  std::memcpy(&dc, holder, sizeof dc);
  return dc;
}
