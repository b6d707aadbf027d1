#include "platform/print/print_slots.h"

#include "engine/base/print_transform.h"
#include "engine/kinds/circle.h"
#include "engine/kinds/point.h"
#include "engine/kinds/straight.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/sketch_internal.h"
#include "platform/print/print_layout.h"

namespace {

void Draw(ViewContext* context, SketchObject* object) {
  if (KindDrawFn draw = Sketch_Kind(object).draw) draw(context, object);
}

void CircleForPrint(ViewContext* context, SketchObject* object) {
  CircleGeometry& c = reinterpret_cast<CircleObject*>(object)->circle;
  const CircleGeometry saved = c;
  const ShortRect bounds = object->bounds;
  c.cx = Print_MapX(c.cx);
  c.cy = Print_MapY(c.cy);
  c.radius *= g_PrintScale;
  Circle_UpdatePixelGeometry(object);
  Draw(context, object);
  c = saved;
  Circle_UpdatePixelGeometry(object);
  object->bounds = bounds;
}

}  // namespace

void Point_DrawForPrint(ViewContext* context, SketchObject* point) {
  auto* p = reinterpret_cast<PointObject*>(point);
  const double x = p->x;
  const double y = p->y;
  const ShortRect bounds = point->bounds;
  p->x = Print_MapX(x);
  p->y = Print_MapY(y);
  Point_UpdatePixelBounds(point);
  Draw(context, point);
  p->x = x;
  p->y = y;
  point->bounds = bounds;
}

void Straight_DrawForPrint(ViewContext* context, SketchObject* straight) {
  LineGeometry& line = reinterpret_cast<StraightObject*>(straight)->geometry.line;
  const LineGeometry saved = line;
  const ShortRect bounds = straight->bounds;
  line.x1 = Print_MapX(saved.x1);
  line.y1 = Print_MapY(saved.y1);
  line.x2 = Print_MapX(saved.x2);
  line.y2 = Print_MapY(saved.y2);
  Straight_UpdateGeometry(straight);
  Draw(context, straight);
  line = saved;
  Straight_UpdateGeometry(straight);
  straight->bounds = bounds;
}

void Circle_DrawForPrint(ViewContext* context, SketchObject* circle) {
  CircleForPrint(context, circle);
}

void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* interior) {
  CircleForPrint(context, interior);
}

void Render_PrintPicture(ViewContext* context, SketchObject* picture) {
  Print_DrawObjectScaled(context, picture);
}
