/*
 * Each call hands its own name, its table or null, and its integer argument to StandIn_Note and
 * returns the answer unchanged. No table is changed by the code here, so the result rests wholly
 * on that answer.
 */
#include "engine/pending/table_standins.h"

#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/labels.h"
#include "engine/pending/printing.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/loci.h"
#include "engine/pending/renderers.h"
#include "engine/pending/view_buffers.h"

int32_t Table_AddDataCommand(int32_t argument) {
  return StandIn_Note("Table_AddDataCommand", nullptr, argument);
}

int32_t Table_RemoveDataCommand(int32_t argument) {
  return StandIn_Note("Table_RemoveDataCommand", nullptr, argument);
}

int32_t Table_PlotDataCommand(int32_t argument) {
  return StandIn_Note("Table_PlotDataCommand", nullptr, argument);
}

int32_t Table_HasRemovableEntry(SketchObject* table) {
  return StandIn_Note("Table_HasRemovableEntry", table, 0);
}
