/*
 * Passes the axis and step index of each requested tick label to StandIn_Note; the context, the
 * tick position and the last argument go unused, and nothing is drawn here.
 */
#include "engine/pending/tick_labels.h"

#include "engine/pending/stand_in.h"

void Render_DrawVerticalTickLabel(ViewContext*, SketchObject* axis, int32_t step, int32_t, int32_t,
                                  int32_t) {
  StandIn_Note("Render_DrawVerticalTickLabel", axis, step);
}

void Render_DrawHorizontalTickLabel(ViewContext*, SketchObject* axis, int32_t step, int32_t,
                                    int32_t, int32_t) {
  StandIn_Note("Render_DrawHorizontalTickLabel", axis, step);
}
