#include "platform/gdi/draw_targets.h"

#include <cstring>

namespace {

int32_t g_printing = 0;
int32_t g_toDevice = 0;
GdiDc* g_measuringDc = nullptr;
int32_t g_wmf = 0;

}  // namespace

void DrawTarget_SetPrinting(int32_t printing, int32_t toDevice) {
  g_printing = printing ? 1 : 0;
  g_toDevice = printing && toDevice ? 1 : 0;
}

int32_t DrawTarget_Printing() {
  return g_printing;
}

int32_t DrawTarget_ToDevice() {
  return g_toDevice;
}

void DrawTarget_SetTextMeasuringDc(GdiDc* dc) {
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
  std::memcpy(&dc, holder, sizeof dc);
  return dc;
}
