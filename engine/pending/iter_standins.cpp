/*
 * Passes the Iterate command and the query on iteration images to StandIn_Note and returns its
 * result; the object is only handed on, its fields are not read here.
 */
#include "engine/pending/iter_standins.h"

#include "engine/pending/stand_in.h"
#include "engine/pending/motions.h"
#include "engine/pending/labels.h"
#include "engine/pending/printing.h"
#include "engine/pending/text_styles.h"
#include "engine/pending/captions.h"
#include "engine/pending/loci.h"
#include "engine/pending/renderers.h"
#include "engine/pending/view_buffers.h"

int32_t Iter_IterateCommand(int32_t argument) {
  return StandIn_Note("Iter_IterateCommand", nullptr, argument);
}

int32_t Iter_IsSingleMapPointImage(SketchObject* object) {
  return StandIn_Note("Iter_IsSingleMapPointImage", object, 0);
}
