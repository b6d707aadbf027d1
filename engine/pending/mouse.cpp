#include "engine/pending/mouse.h"

#include "engine/pending/stand_in.h"

int32_t Mouse_GetTrackingState() {
  return StandIn_Note("Mouse_GetTrackingState", nullptr, 0);
}
void Mouse_Move(int32_t modifiers, ShortPoint, int32_t) {
  StandIn_Note("Mouse_Move", nullptr, modifiers);
}
void Mouse_ButtonDown(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonDown", nullptr, modifiers);
}
void Mouse_ButtonUp(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_ButtonUp", nullptr, modifiers);
}
void Mouse_DoubleClick(int32_t modifiers, ShortPoint) {
  StandIn_Note("Mouse_DoubleClick", nullptr, modifiers);
}
void Mouse_ForgetLastPoint() {
  StandIn_Note("Mouse_ForgetLastPoint", nullptr, 0);
}
int32_t Key_HandleAction(int32_t key, int32_t modifier) {
  return StandIn_Note("Key_HandleAction", nullptr, key * 16 + modifier);
}
