// Families of points: loci of points, function plots and iteration images of
// points, drawn through the point row of the family table. A family is drawn
// either as dots (a small square per member) or as a curve: the members
// joined by polylines cut at gaps and new pieces, trimmed where they run
// beyond the view, drawn in runs of at most kCurveRunPoints points and, when
// the members carry their own colours, segment by segment. Plots also get
// their end marks (arrowheads or squares at the ends of the domain).
//
// Rules:
// - The member records are the engine's (engine/kinds/point_family.h):
//   a locus member has its state at byte 16 (0 gap, 1 a new piece, else
//   joined) and its colour at byte 24; an iteration image member its exists
//   flag at byte 8 and its colour at byte 12. Nothing else is read.
// - Members beyond the same side of the view (more than kCurveOutsideMargin
//   pixels out) collapse into one point, so nothing is drawn far outside.
// - The member callbacks always answer 1.
// - Shared rules are those of render_state.h.
#pragma once

#include <cstdint>

#include "engine/model/locus_ops.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_smooth.h"
#include "platform/render/view_context.h"

struct SketchObject;

constexpr int32_t kCurveRunPoints = 400;
constexpr int32_t kCurveOutsideMargin = 5;

// The working record of one family draw.
struct CurveRun {
  ViewContext* context;
  GdiPoint points[kCurveRunPoints];   // without smoothing
  int32_t count;                      // points in the current run
  GdiPointF floats[kCurveRunPoints];  // with smoothing
  ColorRef colour;                    // of smoothed runs: the pen colour, or the hot colour
  float width;                        // of smoothed runs
  int32_t dashed;                     // a dotted family that is not hot
  int32_t highlight;                  // the family's highlight is being drawn
  int32_t startOpen;                  // the curve's start is open (cleared on first use)
  int32_t endOpen;                    // the curve's end is open
  int32_t highlightWidth;             // 3 for thick curves, else 2
  int32_t dotSize;                    // side of a dot in pixels
  int32_t image;                      // 1 for iteration image members
  int32_t smooth;                     // drawn anti-aliased
};

// The point row's draw and highlight slots.
void Render_DrawPointFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                            FamilyIteratorFn iterate, void* iteratorData);
void Render_DrawPointFamilySelected(ViewContext* context, SketchObject* object, const uint8_t* data,
                                    FamilyIteratorFn iterate, void* iteratorData);
// The dots or the curve (and a plot's end marks unless highlighting), with
// the pen the caller selected.
void Render_PointFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                        FamilyIteratorFn iterate, void* iteratorData, int32_t highlight);

// Appends the member's point (without smoothing, a point on the pixel of the
// last one adds nothing); with member colours draws the segment to it in
// the colour and restarts the run at it.
void Render_AppendCurvePoint(CurveRun* run, const uint8_t* member, ColorRef colour);
// Draws the run (or its highlight) and empties it.
void Render_FlushCurveRun(CurveRun* run);
// The points as one polyline; runs along one row or column as one line
// covering the same pixels. Nothing for fewer than 2 points.
void Render_PolylineRun(GdiDc* dc, const GdiPoint* points, int32_t count);
// The highlight of a run: two copies of its polyline displaced to either
// side by the highlight width, trimmed at the curve's open ends.
void Render_OutlineCurveRun(CurveRun* run);
// One end mark of a plot (kCurveEnd*) at the member. *direction is the
// curve's at that end, from beyond the end into the curve (radians, y
// down); an arrowhead points the opposite way, out of the curve.
void Render_PlotEndMark(ViewContext* context, const uint8_t* member, int32_t kind,
                        const double* direction, ColorRef fill, int32_t thick);
