#include "engine/pending/menus.h"

#include "engine/pending/stand_in.h"
namespace {

// Stand-in menu descriptions: the builder does not read them.
constexpr uint8_t kProgramMenu[1] = {1};
constexpr uint8_t kBuiltInMenu[1] = {0};

int32_t g_menus = 0;

}  // namespace

const uint8_t* Menu_ProgramDescription(uint32_t* length) {
  const int loaded = StandIn_Note("Menu_ProgramDescription", nullptr, 0);
  *length = loaded ? sizeof kProgramMenu : 0;
  return loaded ? kProgramMenu : nullptr;
}
const uint8_t* Menu_BuiltInDescription(uint32_t* length) {
  *length = sizeof kBuiltInMenu;
  return kBuiltInMenu;
}
int32_t Menu_BuildMenuBar(const uint8_t* description, uint32_t length) {
  return StandIn_Note("Menu_BuildMenuBar", description, static_cast<int32_t>(length));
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

void Menu_ShortcutLabel(int32_t commandId, char* text) {
  StandIn_Note("Menu_ShortcutLabel", text, commandId);
}

void Menu_SetArcInteriorPopup(UiItem* item, int32_t label, int32_t on) {
  StandIn_Note("Menu_SetArcInteriorPopup", item, label * 2 + on);
}

void Menu_ShowCommandPopup(int32_t onEmptySpace, int32_t onObject) {
  StandIn_Note("Menu_ShowCommandPopup", nullptr, onObject * 2 + onEmptySpace);
}
