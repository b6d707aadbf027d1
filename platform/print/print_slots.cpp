/*
 * Draws single objects in print space by changing them in place for the length of one draw. A slot
 * saves the geometry, maps positions and scales lengths, refreshes derived pixel data where the
 * kind has any, calls the kind's ordinary draw slot and puts the saved values back. The object
 * holds print coordinates meanwhile, so a return between mapping and restoring would leave them in
 * the sketch. The print scale and origin must be set beforehand.
 */
#include "platform/print/print_slots.h"

#include <vector>

#include "engine/base/print_transform.h"
#include "engine/kinds/arc.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/point.h"
#include "engine/kinds/polygon.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/print/print_layout.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/text_objects.h"

namespace {

void Draw(ViewContext* context, SketchObject* object) {
  if (KindDrawFn draw = Sketch_Kind(object).draw) draw(context, object);
}

// What every slot puts back besides the kind's own fields: the derived
// refresh may end the object's existence far outside the +-30000 range.
struct HeaderScope {
  // Must be constructed before the first refresh, since it records the fields as they stand; the
  // destructor puts them back when the scope ends.
  explicit HeaderScope(SketchObject* o)
      : object(o), bounds(o->bounds), secondExtent(o->secondExtent), exists(o->exists) {}
  ~HeaderScope() {
    object->bounds = bounds;
    object->secondExtent = secondExtent;
    object->exists = exists;
  }
  SketchObject* object;
  ShortRect bounds;
  ShortRect secondExtent;
  int32_t exists;
};

void CircleForPrint(ViewContext* context, SketchObject* object) {
  CircleGeometry& c = reinterpret_cast<CircleObject*>(object)->circle;
  // The whole geometry is kept, not only centre and radius, so that whatever the refresh derives
  // from them is undone too.
  const CircleGeometry saved = c;
  HeaderScope header(object);
  c.cx = Print_MapX(c.cx);
  c.cy = Print_MapY(c.cy);
  c.radius *= g_PrintScale;
  Circle_UpdatePixelGeometry(object);
  // Tested after the refresh, which may just have cleared it for a circle that lands out of range.
  if (object->exists) Draw(context, object);
  c = saved;
}

// Reads from a separate saved line, so the live line can be overwritten without mapping a value
// twice.
void MapLine(LineGeometry* line, const LineGeometry& from) {
  line->x1 = Print_MapX(from.x1);
  line->y1 = Print_MapY(from.y1);
  line->x2 = Print_MapX(from.x2);
  line->y2 = Print_MapY(from.y2);
}

}  // namespace

void Point_DrawForPrint(ViewContext* context, SketchObject* point) {
  auto* p = reinterpret_cast<PointObject*>(point);
  const double x = p->x;
  const double y = p->y;
  HeaderScope header(point);
  p->x = Print_MapX(x);
  p->y = Print_MapY(y);
  // The pixel bounds must follow the mapped position before the draw slot runs.
  Point_UpdatePixelBounds(point);
  Draw(context, point);
  p->x = x;
  p->y = y;
}

void Straight_DrawForPrint(ViewContext* context, SketchObject* straight) {
  StraightGeometry& g = reinterpret_cast<StraightObject*>(straight)->geometry;
  const StraightGeometry saved = g;
  {
    HeaderScope header(straight);
    MapLine(&g.line, saved.line);
    Straight_UpdateGeometry(straight);
    if (straight->exists) Draw(context, straight);
  }
  // The header is already restored here; this brings back the line and the other geometry fields
  // that the update may have changed.
  g = saved;
}

void Circle_DrawForPrint(ViewContext* context, SketchObject* circle) {
  CircleForPrint(context, circle);
}

void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* interior) {
  CircleForPrint(context, interior);
}

void Poly_DrawForPrint(ViewContext* context, SketchObject* polygon) {
  auto* p = reinterpret_cast<PolygonObject*>(polygon);
  if (!p->vertices || !p->pixelVertices || p->count == 0) return;
  const size_t n = p->count;
  // The vertices lie behind pointers, so both arrays are copied element by element; a copy of the
  // object would share them and save nothing.
  const std::vector<PolyVertex> vertices(p->vertices, p->vertices + n);
  const std::vector<ShortPoint> pixels(p->pixelVertices, p->pixelVertices + n);
  const int32_t stamp = p->perimeterStamp;
  {
    HeaderScope header(polygon);
    for (size_t i = 0; i < n; ++i) {
      p->vertices[i] = {Print_MapX(vertices[i].x), Print_MapY(vertices[i].y)};
    }
    Poly_UpdatePixelGeometry(polygon);
    if (polygon->exists) Draw(context, polygon);
  }
  std::copy(vertices.begin(), vertices.end(), p->vertices);
  std::copy(pixels.begin(), pixels.end(), p->pixelVertices);
  // The vertices are as they were, so the perimeter table still holds.
  p->perimeterStamp = stamp;
}

void Arc_DrawForPrint(ViewContext* context, SketchObject* arc) {
  ArcGeometry& g = reinterpret_cast<ArcObject*>(arc)->arc;
  const ArcGeometry saved = g;
  {
    HeaderScope header(arc);
    if (g.orientation == kArcOrientationStraight) {
      // The two ends stand in the centre and radius fields.
      g.cx = Print_MapX(saved.cx);
      g.cy = Print_MapY(saved.cy);
      // Here radius and startAngle hold the x and y of the second end, so they are mapped as a
      // position instead of being scaled as a length.
      g.radius = Print_MapX(saved.radius);
      g.startAngle = Print_MapY(saved.startAngle);
      g.startEnd = {g.cx, g.cy};
      g.finishEnd = {g.radius, g.startAngle};
      Arc_UpdateScreenGeometry(arc, 0);
    } else {
      g.cx = Print_MapX(saved.cx);
      g.cy = Print_MapY(saved.cy);
      // Scale is the same in both directions, so a true arc keeps its angles and only its centre
      // and radius change.
      g.radius = saved.radius * g_PrintScale;
      Arc_UpdateScreenGeometry(arc, 1);
    }
    if (arc->exists) Draw(context, arc);
  }
  g = saved;
}

void Axis_DrawForPrint(ViewContext* context, SketchObject* axis) {
  auto* a = reinterpret_cast<AxisObject*>(axis);
  const AxisObject saved = *a;
  {
    HeaderScope header(axis);
    MapLine(&a->geometry.line, saved.geometry.line);
    a->originX = Print_MapX(saved.originX);
    a->originY = Print_MapY(saved.originY);
    a->unitLength = saved.unitLength * g_PrintScale;
    Straight_UpdateGeometry(axis);
    // The screen's tick spacing, so that paper shows the same ticks and
    // labels (a spacing chosen afresh for the longer unit would be denser).
    a->step = saved.step * g_PrintScale;
    a->stepsPerTick = saved.stepsPerTick;
    a->stepsPerLabel = saved.stepsPerLabel;
    if (axis->exists) Draw(context, axis);
  }
  // Only the fields changed above are put back, not the whole object; a field newly mapped here
  // needs its own line below.
  a->geometry = saved.geometry;
  a->originX = saved.originX;
  a->originY = saved.originY;
  a->unitLength = saved.unitLength;
  a->step = saved.step;
  a->stepsPerTick = saved.stepsPerTick;
  a->stepsPerLabel = saved.stepsPerLabel;
}

// The grid is drawn from its origin, units and spacings, so no pixel geometry is refreshed and the
// header stays untouched. The six fields mapped must match the six restored.
void Grid_DrawForPrint(ViewContext* context, SketchObject* grid) {
  auto* cs = reinterpret_cast<CoordSysObject*>(grid);
  const CoordSysObject saved = *cs;
  cs->originX = Print_MapX(saved.originX);
  cs->originY = Print_MapY(saved.originY);
  cs->unitX = saved.unitX * g_PrintScale;
  cs->unitY = saved.unitY * g_PrintScale;
  cs->spacingX = saved.spacingX * g_PrintScale;
  cs->spacingY = saved.spacingY * g_PrintScale;
  Draw(context, grid);
  cs->originX = saved.originX;
  cs->originY = saved.originY;
  cs->unitX = saved.unitX;
  cs->unitY = saved.unitY;
  cs->spacingX = saved.spacingX;
  cs->spacingY = saved.spacingY;
}

void TextBox_DrawForPrint(ViewContext* context, SketchObject* object) {
  const ShortRect bounds = object->bounds;
  TextPart* text = TextBox_Part(object);
  // Only the top left corner is mapped. Mapping the far corner as well would be pointless, as the
  // layout decides the size.
  object->bounds.left = Print_MapRoundX(bounds.left);
  object->bounds.top = Print_MapRoundY(bounds.top);
  // Laid out in the printer's sizes, the box grows from its mapped corner.
  if (text && text->caption) Markup_MarkSubtreeDirty(text->caption);
  // The caption must be marked dirty before this, or its screen layout could be kept.
  Obj_RelayoutText(object, 0);
  Draw(context, object);
  object->bounds = bounds;
  // The next screen drawing lays the text out for the screen again.
  if (text && text->caption) Markup_MarkSubtreeDirty(text->caption);
}

void Render_PrintPicture(ViewContext* context, SketchObject* picture) {
  Print_DrawObjectScaled(context, picture);
}
