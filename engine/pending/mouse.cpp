#include "engine/pending/mouse.h"

#include "engine/pending/stand_in.h"

int32_t Mouse_GetTrackingState() {
  return StandIn_Note("Mouse_GetTrackingState", nullptr, 0);
}
