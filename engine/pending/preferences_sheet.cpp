/*
 * Remembers the last reopen request, starting from -1 for none, until another overwrites it;
 * running the sheet only reports to the observer.
 */
#include "engine/pending/preferences_sheet.h"

#include "engine/pending/stand_in.h"
namespace {

int32_t g_reopen = -1;

}  // namespace

void PlatformStandIn_PrefSheetReopenLater(int32_t withAlert) {
  g_reopen = withAlert;
}

int32_t PlatformStandIn_PrefSheetReopenRequest() {
  return g_reopen;
}

int32_t PrefSheet_Run(int32_t advanced) {
  return StandIn_Note("PrefSheet_Run", nullptr, advanced);
}
