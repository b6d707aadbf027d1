/*
 * Keeps a flag and not a count, so one shutdown ends any number of inits.
 */
#include "engine/pending/menus.h"

namespace {

int32_t g_menus = 0;

}  // namespace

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
