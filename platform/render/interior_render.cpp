// Polygon, circle and arc interiors: filled in their colour through the
// context's interior raster operation so that overlapping interiors mix;
// during the underlay only their bare shape in the DC's brush and pen.
#include <vector>

#include "engine/base/codes.h"
#include "engine/model/kind_records.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Keeps box edges within what 16-bit pixel values can hold; discs reaching farther are drawn as
// stepper polygons.
constexpr double kCoordinateLimit = 30000;
constexpr int32_t kPolygonHotWidth = 3;
constexpr int32_t kDiscHotWidth = 5;
constexpr int32_t kArcHotWidth = 7;

enum Shape { kShapePolygon, kShapeDisc, kShapeArc };

// Every kind other than the two tested counts as an arc interior, and its record is then read as
// an ArcObject.
Shape ShapeOf(const SketchObject* object) {
  if (object->kind == kKindPolygon) return kShapePolygon;
  if (object->kind == kKindCircleInterior) return kShapeDisc;
  return kShapeArc;
}

const CircleGeometry& Circle(const SketchObject* object) {
  return Obj_KindRecord<CircleObject>(object)->circle;
}

const ArcGeometry& Arc(const SketchObject* object) {
  return Obj_KindRecord<ArcObject>(object)->arc;
}

// The sector or segment of an arc interior.
void ArcShape(ViewContext* context, const SketchObject* object, int32_t hot) {
  ArcStepper s = Render_ArcToStepper(object, 0);
  // A sector includes the centre, while the other class is cut off along the chord between the
  // arc's ends.
  const bool sector = object->objClass == kClassSector;
  ShortRect box;
  ShortPoint ps, pe;
  if (Render_ArcBoxAndEnds(&s, &box, &ps, &pe)) {
    Render_PieOrChord(context->currentDc, context->hotColor, &box, ps, pe, sector, hot);
  } else {
    const ShortPoint centre = Arc(object).pixelCentre;
    // The centre becomes the polygon's first vertex for a sector. Without it, closing the polygon
    // draws the chord.
    Render_StepperPolygon(context->currentDc, context->hotColor, &s, sector ? &centre : nullptr,
                          hot);
  }
}

// Fills with the brush, pen and raster operation the caller has put in the DC, so the underlay,
// the normal look and the selected look share one geometry. A nonzero hot value adds an outline
// that overrides these for itself.
void DrawShape(ViewContext* context, SketchObject* object, int32_t hot) {
  switch (ShapeOf(object)) {
    case kShapePolygon: {
      const PolygonObject* p = Obj_KindRecord<PolygonObject>(object);
      Render_PolygonShape(context, p->count, p->pixelVertices, hot);
      break;
    }
    case kShapeDisc:
      Render_FillDisc(context, object, hot);
      break;
    case kShapeArc:
      ArcShape(context, object, hot);
      break;
  }
}

// A solid pen of the width in the colour selected with the hollow brush and
// the copying operation, for a hot outline; null when it cannot be made.
GdiObject* SelectOutline(GdiDc* dc, int32_t width, ColorRef color) {
  GdiObject* pen = Gdi_CreatePen(kPsSolid, width, color);
  if (!pen) return nullptr;
  // The caller must save the DC beforehand, restore it afterwards and only then delete the
  // returned pen, since nothing selected here is put back.
  Gdi_SelectObject(dc, pen);
  Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  Gdi_SetROP2(dc, kR2CopyPen);
  return pen;
}

void DrawInterior(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  ColorRef color =
      ShapeOf(object) == kShapePolygon ? object->colour & 0xFFFFFF : Render_ObjectColor(object);
  int32_t rop = context->interiorRop;
  // The copying operation doubles as the mark of the underlay pass. The object's colour and hot
  // state play no part there, and the DC is left as the pass prepared it.
  if (rop == kR2CopyPen) {
    // The underlay: the shape in the brush and pen the pass selected.
    DrawShape(context, object, 0);
    return;
  }
  // Receives the colour and the operation by address, so it has to run before the brush and pen
  // are made and the operation is set.
  Render_FillColor(&color, object->type == kTypeParametricColour, object->colourState, &rop);
  GdiObject* brush = Gdi_CreateSolidBrush(color);
  // The border pen has the fill's colour, so the edge does not stand out from the inside.
  GdiObject* pen = Gdi_CreatePen(kPsSolid, 0, color);
  if (brush && pen) {
    Gdi_SaveDC(dc);
    Gdi_SetROP2(dc, rop);
    Gdi_SelectObject(dc, brush);
    Gdi_SelectObject(dc, pen);
    DrawShape(context, object, object->colourState & kRenderHot);
    Gdi_RestoreDC(dc, -1);
  }
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(pen);
}

void DrawInteriorSelected(ViewContext* context, SketchObject* object) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const Shape shape = ShapeOf(object);
  const ColorRef color = Render_ObjectColor(object);
  // Saved before Render_SelectionHatch gets the DC, so that the restore below also undoes what is
  // changed there.
  Gdi_SaveDC(dc);
  GdiObject* brush = nullptr;
  Render_SelectionHatch(dc, color, &brush);
  GdiObject* pen = nullptr;
  // Only a disc gets a border in its own colour; polygons and arc interiors use the null pen.
  if (shape == kShapeDisc) pen = Gdi_CreatePen(kPsSolid, 0, color);
  if (brush && (shape != kShapeDisc || pen)) {
    // The hatch moves with the object.
    ShortPoint reference;
    if (shape == kShapePolygon) {
      const PolygonObject* p = Obj_KindRecord<PolygonObject>(object);
      // A polygon without vertices falls back to the point 0, 0 so that no missing array is read.
      reference = p->count > 0 && p->pixelVertices ? p->pixelVertices[0] : ShortPoint{0, 0};
    } else if (shape == kShapeDisc) {
      reference = Circle(object).pixelCentre;
    } else {
      reference = Arc(object).pixelCentre;
    }
    // GDI gives the origin to the next brush selected, so this must come before the brush is
    // selected. Subtracting the scroll origin places the pattern relative to the object: a
    // reference at 120, 80 with a scroll origin of 100, 0 gives 20, 80.
    Gdi_SetBrushOrgEx(dc, reference.x - context->scrollOrigin.x,
                      reference.y - context->scrollOrigin.y, nullptr);
    Gdi_SelectObject(dc, brush);
    Gdi_SelectObject(dc, pen ? pen : Gdi_GetStockObject(kStockNullPen));
    DrawShape(context, object, object->colourState & kRenderHot);
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(brush);
  Gdi_DeleteObject(pen);
}

}  // namespace

// ----------------------------------------------------------------- shapes

void Render_PolygonShape(ViewContext* context, int32_t count, const ShortPoint* vertices,
                         int32_t hot) {
  // GDI needs at least two points for a polygon, so smaller counts draw nothing.
  if (count < 2 || !vertices) return;
  GdiDc* dc = context->currentDc;
  std::vector<GdiPoint> points(static_cast<size_t>(count));
  // The stored vertices are 16-bit and GDI takes 32-bit points, hence the copy.
  for (int32_t i = 0; i < count; ++i) points[size_t(i)] = {vertices[i].x, vertices[i].y};
  Gdi_SaveDC(dc);
  // Alternate filling leaves areas covered an even number of times empty: the middle of a
  // five-pointed star drawn in one stroke stays open.
  Gdi_SetPolyFillMode(dc, kFillAlternate);
  Gdi_Polygon(dc, points.data(), count);
  GdiObject* pen = nullptr;
  // The second polygon is hollow and drawn in copy mode, so the hot outline has its true colour
  // whatever operation filled the shape.
  if (hot && (pen = SelectOutline(dc, kPolygonHotWidth, context->hotColor))) {
    Gdi_Polygon(dc, points.data(), count);
  }
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

// The hot outline is made by drawing the same disc again with a hollow brush and a wide pen, so it
// follows the filled edge on both the ellipse and the stepper path.
void Render_FillDisc(ViewContext* context, const SketchObject* disc, int32_t hot) {
  const CircleGeometry& c = Circle(disc);
  Render_DiscShape(context, c.cx, c.cy, c.radius);
  if (!hot) return;
  GdiDc* dc = context->currentDc;
  Gdi_SaveDC(dc);
  GdiObject* pen = SelectOutline(dc, kDiscHotWidth, context->hotColor);
  if (pen) Render_DiscShape(context, c.cx, c.cy, c.radius);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

void Render_DiscShape(ViewContext* context, double cx, double cy, double r) {
  GdiDc* dc = context->currentDc;
  // The plain ellipse is used only for a radius below the stepper limit and a box inside the
  // coordinate limit on all four sides. A centre of 100 and radius 20 then give edges 80 and 121,
  // the added 1 making up for the edge GDI leaves out.
  if (r < kArcStepperRadius && cx - r > -kCoordinateLimit && cx + r < kCoordinateLimit &&
      cy - r > -kCoordinateLimit && cy + r < kCoordinateLimit) {
    Gdi_Ellipse(dc, Geom_ToPixel(cx - r), Geom_ToPixel(cy - r), Geom_ToPixel(cx + r) + 1,
                Geom_ToPixel(cy + r) + 1);
    return;
  }
  ArcStepper s = Arc_Stepper(cx, cy, r, r, 0, kTwoPi);
  // No outline is asked for here, because Render_FillDisc draws the hot one by calling this
  // function again with its pen selected.
  Render_StepperPolygon(dc, context->hotColor, &s, nullptr, 0);
}

void Render_PieOrChord(GdiDc* dc, ColorRef hotColor, const ShortRect* box, ShortPoint start,
                       ShortPoint end, int32_t sector, int32_t hot) {
  // The same box as the full circle's, so that the arc lies on it.
  auto shape = [&] {
    // By default GDI runs counter-clockwise from the first radial point to the second, so the end
    // is passed before the start, as for stroked arcs.
    if (sector) {
      Gdi_Pie(dc, box->left, box->top, box->right + 1, box->bottom + 1, end.x, end.y, start.x,
              start.y);
    } else {
      Gdi_Chord(dc, box->left, box->top, box->right + 1, box->bottom + 1, end.x, end.y, start.x,
                start.y);
    }
  };
  shape();
  if (!hot) return;
  Gdi_SaveDC(dc);
  GdiObject* pen = SelectOutline(dc, kArcHotWidth, hotColor);
  // The same call with the hollow brush traces the whole border, straight edges included.
  if (pen) shape();
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

void Render_StepperPolygon(GdiDc* dc, ColorRef color, ArcStepper* s, const ShortPoint* centre,
                           int32_t outline) {
  Arc_BeginSteps(s);
  std::vector<GdiPoint> points;
  points.reserve(kArcMaxSteps + 3);
  if (centre) points.push_back({centre->x, centre->y});
  // The size test ends the walk even if the stepper never reports its end. At most kArcMaxSteps +
  // 2 points are stored, centre included, which stays within the reserved space.
  while (!Arc_StepsDone(s) && points.size() <= size_t(kArcMaxSteps) + 1) {
    points.push_back({Geom_ToPixel(s->x), Geom_ToPixel(s->y)});
    Arc_NextStep(s);
  }
  const int32_t count = static_cast<int32_t>(points.size());
  if (count < 2) return;
  Gdi_Polygon(dc, points.data(), count);
  if (outline) Render_StepperOutline(dc, color, points.data(), count, 1, 1);
}

// With points A, B and C, includeFirst and closing both 1 give the line A B C A. Without
// includeFirst it is B C A, which leaves out the edge from A to B but still returns to A.
void Render_StepperOutline(GdiDc* dc, ColorRef color, const GdiPoint* points, int32_t count,
                           int32_t includeFirst, int32_t closing) {
  if (count < 1) return;
  std::vector<GdiPoint> line(points + (includeFirst ? 0 : 1), points + count);
  if (closing) line.push_back(points[0]);
  // A single point makes no line, so no pen is created for it.
  if (line.size() < 2) return;
  Gdi_SaveDC(dc);
  GdiObject* pen = SelectOutline(dc, kArcHotWidth, color);
  if (pen) Gdi_Polyline(dc, line.data(), static_cast<int32_t>(line.size()));
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
}

// -------------------------------------------------------------------- slots

void Render_DrawPolygonInterior(ViewContext* context, SketchObject* object) {
  DrawInterior(context, object);
}

void Render_DrawPolygonInteriorSelected(ViewContext* context, SketchObject* object) {
  DrawInteriorSelected(context, object);
}

// The slots of all three kinds share DrawInterior and DrawInteriorSelected, which find the shape
// from the object's kind.
void Render_DrawCircleInterior(ViewContext* context, SketchObject* object) {
  DrawInterior(context, object);
}

void Render_DrawCircleInteriorSelected(ViewContext* context, SketchObject* object) {
  DrawInteriorSelected(context, object);
}

void Render_DrawArcInterior(ViewContext* context, SketchObject* object) {
  DrawInterior(context, object);
}

void Render_DrawArcInteriorSelected(ViewContext* context, SketchObject* object) {
  DrawInteriorSelected(context, object);
}
