// The renderers of the geometric kinds: the draw slot (3) and selected-look
// slot (4) of points, straight objects, axes, circles, arcs, the three
// interiors and pictures, and the helpers they share (the segment clippers,
// the arrowheads, the strokes of circles and arcs, the interior shapes).
// The kind tables point at the slots. Shared rules are those of
// render_state.h; the arc stepper is arc_stepper.h.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "platform/colors.h"
#include "platform/gdi/gdi.h"
#include "platform/render/arc_stepper.h"
#include "platform/render/view_context.h"

struct SketchObject;

// A segment of 16-bit pixels and one of floats.
struct RenderSegment {
  int16_t x1;
  int16_t y1;
  int16_t x2;
  int16_t y2;
};
struct RenderSegmentF {
  float x1;
  float y1;
  float x2;
  float y2;
};

// ---------------------------------------------------------------- the slots

void Render_DrawPoint(ViewContext* context, SketchObject* object);
// Emphasised for the call (colour-state bit 6), then the point.
void Render_DrawPointSelected(ViewContext* context, SketchObject* object);
void Render_DrawStraight(ViewContext* context, SketchObject* object);
// Two thin highlight-coloured copies beside the object.
void Render_DrawStraightSelected(ViewContext* context, SketchObject* object);
// The line across the view, ticks, and their labels; into the trace layer
// only the line.
void Render_DrawAxis(ViewContext* context, SketchObject* object);
void Render_DrawAxisSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircle(ViewContext* context, SketchObject* object);
// Two thin highlight-coloured circles, inside and outside.
void Render_DrawCircleSelected(ViewContext* context, SketchObject* object);
void Render_DrawArc(ViewContext* context, SketchObject* object);
void Render_DrawArcSelected(ViewContext* context, SketchObject* object);
// Interiors: filled with the context's interior raster operation; while the
// underlay is drawn (kR2CopyPen) only the bare shape in the DC's brush and pen.
void Render_DrawPolygonInterior(ViewContext* context, SketchObject* object);
void Render_DrawPolygonInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircleInterior(ViewContext* context, SketchObject* object);
void Render_DrawCircleInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawArcInterior(ViewContext* context, SketchObject* object);
void Render_DrawArcInteriorSelected(ViewContext* context, SketchObject* object);
// Pictures: the image (dimmed or faded through the dither mask) and, when
// hot, the frame; selected, always the frame and the handles.
void Render_DrawPicture(ViewContext* context, SketchObject* object);
void Render_DrawPictureSelected(ViewContext* context, SketchObject* object);

// --------------------------------------------------- segments and arrowheads

// The segment with the DC's pen, clipped to the line clip rectangle grown by
// 2 pixels; a Polyline of the truncated ends (the last pixel left out).
void Render_DrawClippedSegment(ViewContext* context, RenderSegment segment);
// The same anti-aliased in the state's pen colour, width and dash, clipped
// to the line clip rectangle; exact verticals and horizontals on whole pixels.
void Render_SmoothClippedSegment(ViewContext* context, RenderSegmentF segment);
// The segment of a straight object to draw anti-aliased: lines and axes
// their visible segment, rays from their exact start, segments exactly.
void Render_StraightSegmentF(const SketchObject* object, RenderSegmentF* out);
// Two thin highlight-coloured copies of a segment, offset by w across it
// (vertically when it runs flatter than 45 degrees, else horizontally).
void Render_DrawTwinSegments(ViewContext* context, int32_t w, RenderSegment segment);
// The same anti-aliased, offset perpendicularly.
void Render_SmoothTwinSegments(ViewContext* context, int32_t w, RenderSegmentF segment);
// An open arrowhead at the tip pointing along theta, with the DC's pen.
void Render_DrawArrowhead(ViewContext* context, ShortPoint tip, double theta);

// ----------------------------------------------------------- circles, arcs

// Strokes the elliptic arc (or the full ellipse) of the stepper with an
// object pen of the colour, state and style.
void Render_StrokeEllipseArc(ViewContext* context, ArcStepper* s, ColorRef color, uint32_t state,
                             int32_t style, int32_t lighten);
// A full circle through Render_StrokeEllipseArc.
void Render_CircleToEllipse(ViewContext* context, double cx, double cy, double radius,
                            ColorRef color, uint32_t state, int32_t style, int32_t lighten);
// The stepper of an arc's circle with both radii radius + change, over the
// arc's angles.
ArcStepper Render_ArcToStepper(const SketchObject* arc, double change);

// ------------------------------------------------------------- interiors

// The polygon of the pixel vertices with the DC's brush and pen, alternate
// fill; hot adds a 3-pixel outline in the hot colour.
void Render_PolygonShape(ViewContext* context, int32_t count, const ShortPoint* vertices,
                         int32_t hot);
// The disc with the DC's brush and pen; hot adds a 5-pixel outline.
void Render_FillDisc(ViewContext* context, const SketchObject* disc, int32_t hot);
void Render_DiscShape(ViewContext* context, double cx, double cy, double radius);
// Pie (sector) or Chord (segment) in the box, from the end point back to the
// start point; hot adds a 7-pixel outline.
void Render_PieOrChord(GdiDc* dc, ColorRef hotColor, const ShortRect* box, ShortPoint start,
                       ShortPoint end, int32_t sector, int32_t hot);
// The polygon through the arc's points, from the pixel centre for sectors;
// with outline a 7-pixel outline in the colour.
void Render_StepperPolygon(GdiDc* dc, ColorRef color, ArcStepper* s, const ShortPoint* centre,
                           int32_t outline);
// A 7-pixel outline through the points; closing repeats the first point.
void Render_StepperOutline(GdiDc* dc, ColorRef color, const GdiPoint* points, int32_t count,
                           int32_t includeFirst, int32_t closing);
