/*
 * Both calls only report to the observer; the filter and accept callbacks are neither kept nor
 * run.
 */
#include "engine/pending/picking.h"

#include "engine/pending/stand_in.h"

void Pick_Begin(PickFilterFn, PickAcceptFn, void* record) {
  StandIn_Note("Pick_Begin", record, 0);
}
void Pick_End() {
  StandIn_Note("Pick_End", nullptr, 0);
}
