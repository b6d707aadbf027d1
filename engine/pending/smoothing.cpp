/*
 * One flag records whether smoothing was last started or stopped; starts are not counted, so a
 * single stop undoes several.
 */
#include "engine/pending/smoothing.h"

namespace {

int32_t g_smooth = 0;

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
