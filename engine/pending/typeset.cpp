/*
 * Reports the object and returns a new empty markup node without a parent, whatever the object is.
 */
#include "engine/pending/typeset.h"

#include "engine/pending/stand_in.h"
#include "text/markup.h"

MarkupNode* Markup_TypesetExpression(SketchObject* object) {
  StandIn_Note("Markup_TypesetExpression", object, 0);
  return Markup_NewNode(kMarkupEmpty, nullptr, 0);
}
