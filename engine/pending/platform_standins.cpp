/*
 * Three file-level variables remember what the platform layer last asked for, so that the query
 * functions can report it and PlatformStandIn_Reset can put all three back. Fading and the point
 * size are computed from their inputs and store nothing here.
 */
#include "engine/pending/platform_standins.h"

#include "engine/model/current_sketch.h"

namespace {

int32_t g_smooth = 0;
int32_t g_menus = 0;
// With -1 for no request, a request made with withAlert 0 can still be told apart.
int32_t g_reopen = -1;
constexpr int kBackgroundColorClass = 7;

}  // namespace

void PlatformStandIn_SmoothStart() {
  g_smooth = 1;
}

void PlatformStandIn_SmoothStop() {
  g_smooth = 0;
}

int32_t PlatformStandIn_SmoothStarted() {
  return g_smooth;
}

int32_t PlatformStandIn_MenuInit() {
  g_menus = 1;
  return 1;
}

void PlatformStandIn_MenuShutdown() {
  g_menus = 0;
}

int32_t PlatformStandIn_MenusStarted() {
  return g_menus;
}

void PlatformStandIn_PortReleaseCaches() {}

int32_t PlatformStandIn_StylePointSize(const TextStyle* style) {
  // A null style and a size of zero or less both give 12.
  return style && style->pointSize > 0 ? style->pointSize : 12;
}

void PlatformStandIn_FadeDimmed(ColorRef* color) {
  const ColorRef b = g_CurrentSketch ? g_CurrentSketch->prefs.colors[kBackgroundColorClass]
                                     : Win_Rgb(255, 255, 255);
  constexpr uint32_t kLevel = 15;
  // Background and colour weigh 15 to 5: background 255 over channel 0 gives 3825 / 20 = 191, the
  // fraction being dropped.
  auto fade = [](uint32_t bg, uint32_t c) { return (kLevel * bg + (20 - kLevel) * c) / 20; };
  *color = Win_Rgb(fade(Win_Red(b), Win_Red(*color)), fade(Win_Green(b), Win_Green(*color)),
                   fade(Win_Blue(b), Win_Blue(*color)));
}

void PlatformStandIn_PrefSheetReopenLater(int32_t withAlert) {
  g_reopen = withAlert;
}

int32_t PlatformStandIn_PrefSheetReopenRequest() {
  return g_reopen;
}

void PlatformStandIn_Reset() {
  g_smooth = 0;
  g_menus = 0;
  g_reopen = -1;
}
