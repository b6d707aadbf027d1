/*
 * Draws nothing for a grid in print.
 */
#include "engine/pending/coordinates.h"

void Grid_DrawForPrint(ViewContext*, SketchObject*) {}
