/*
 * Answers the tracking-state query with whatever StandIn_Note returns for its name.
 */
#include "engine/mouse_standins.h"

#include "engine/sketch_standins.h"

int32_t Mouse_GetTrackingState() {
  return StandIn_Note("Mouse_GetTrackingState", nullptr, 0);
}
