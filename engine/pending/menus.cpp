#include "engine/pending/menus.h"

#include "engine/pending/stand_in.h"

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

void Menu_ShowCommandPopup(int32_t onEmptySpace, int32_t onObject) {
  StandIn_Note("Menu_ShowCommandPopup", nullptr, onObject * 2 + onEmptySpace);
}
