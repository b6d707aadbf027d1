/*
 * Each call answers through the observer, which can override the default: 0 for the command, 1
 * (OK) for running the sheet, and a computed answer for whether a page applies.
 */
#include "engine/pending/properties_sheet.h"

#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "engine/pending/stand_in.h"

int32_t PropSheet_RunCommand(int32_t argument) {
  return StandIn_Note("PropSheet_RunCommand", nullptr, argument);
}

int32_t PropSheet_Run(SketchObject* object, int32_t page) {
  // Until the sheet exists it accepts what the object holds.
  return StandIn_Note("PropSheet_Run", object, page, 1);
}

int32_t PropSheet_PageApplies(SketchObject* object, int32_t pageType) {
  const KindPredicateFn hasLabel = ObjectKindTable[object->kind].hasLabel;
  // By default only page type 1 can apply; a kind may leave the hasLabel slot null, so it is
  // tested before the call.
  const int32_t applies = pageType == 1 && hasLabel && hasLabel(object) ? 1 : 0;
  return StandIn_Note("PropSheet_PageApplies", object, pageType, applies);
}
