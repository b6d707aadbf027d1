#include "engine/pending/tools.h"

#include "engine/pending/stand_in.h"
#include "interact/mode_bits.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/host.h"

namespace {

int32_t g_toolType = kToolTranslate;

}  // namespace

int32_t Tool_SetType(int32_t type) {
  const bool usable = type >= kToolTranslate && type <= kToolText && type != kToolInformation;
  if (!usable) return StandIn_Note("Tool_SetType", nullptr, type, 0);
  if (type != g_toolType) {
    g_toolType = type;
    Ui_InvalidateGroup(10);
  }
  return StandIn_Note("Tool_SetType", nullptr, type, 1);
}

int32_t Tool_GetType() {
  return g_toolType;
}

void Tool_End(int32_t cancel) {
  StandIn_Note("Tool_End", nullptr, cancel);
  Mode_Clear(kModeToolInUse);
}

void Tool_ResetType() {
  g_toolType = kToolTranslate;
}
