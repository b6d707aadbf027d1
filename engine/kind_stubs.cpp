// Stand-ins for the table functions whose modules are not written yet. Each
// gives the safe answer of its slot: a compute function leaves its object
// undefined, a hit test misses, an init accepts with the kind's fields
// cleared, a record converter leaves the object unread, a parent rule
// accepts any object. Delete a stand-in when its real function lands.
//
// The straights through two points compute for real, in their plainest
// form, so that constructions can be built and recomputed before the
// straight module replaces them.
#include <algorithm>
#include <cstring>

#include "engine/geom.h"
#include "engine/kind_records.h"
#include "engine/kind_slots.h"
#include "engine/obj_class.h"

namespace {

// Status of a record converter that cannot run yet: the object is skipped.
constexpr int32_t kStubRecordStatus = 9;

// Straight objects are clipped to this box for their visible ends.
constexpr ShortRect kStraightClip = {-20000, -20000, 20000, 20000};

ShortPoint PixelOf(double x, double y) { return ShortPoint{Geom_ToPixel(x), Geom_ToPixel(y)}; }

// The corners may come in either order, as a straight can run in any direction: (10, 4) and (2, 9)
// give left 2, top 4, right 10, bottom 9.
ShortRect BoxOf(ShortPoint a, ShortPoint b) {
  return ShortRect{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                   std::max(a.y, b.y)};
}

// The sum is formed in 32 bits and clamped before narrowing. 32767 grown by 2 stays 32767, where a
// plain cast would wrap to -32767 and turn the box inside out.
int16_t Grow(int16_t v, int32_t by) {
  return static_cast<int16_t>(std::clamp<int32_t>(v + by, -32768, 32767));
}

// Shared by the init functions below. It clears only the bytes after the common SketchObject
// header, so the fields set up there, such as kind and type, survive. Null answers 0, and any
// other object answers 1.
int32_t Stub_AcceptInit(SketchObject* object) {
  if (!object) return 0;
  // The kind must be set before the init runs, because it picks the record size. The block must be
  // at least that large, and the size must be no smaller than the header, or the unsigned
  // subtraction below would wrap to a huge length.
  const uint32_t size = ObjectKindTable[object->kind].size;
  std::memset(reinterpret_cast<char*>(object) + sizeof(SketchObject), 0,
              size - sizeof(SketchObject));
  return 1;
}

}  // namespace

// The entries are matched by position, so they must keep the field order of TextObjectOps: get the
// style, serialise, set the style, ask about labels, refresh.
const TextObjectOps TextBox_TextOps = {TextBox_CaptionStyle, TextBox_SerialiseCaption,
                                       TextBox_SetCaptionStyle, TextBox_UsesLabels,
                                       TextBox_RefreshValues};
// Same slot order as the text box's table, but the serialise slot holds Obj_MethodNothing, as this
// file defines no serialiser for tables.
const TextObjectOps Table_TextOps = {Table_StyleField, Obj_MethodNothing, Table_SetTextStyle,
                                     Table_UsesLabels, Table_LabelsChanged};

int32_t Xform_TransferParams(RecordTransfer*, int32_t) {
  return kStubRecordStatus;
}

// Rewrites *layer in place. Layer 11 becomes 10 when drawn as points and 6 otherwise, layer 6
// becomes 3, and every other number stays as it is.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints) {
  // The branches must stay exclusive: an 11 that has just become 6 must not go on to become 3, as
  // two separate tests would make it.
  if (*layer == 11) {
    *layer = drawnAsPoints ? 10 : 6;
  } else if (*layer == 6) {
    *layer = 3;
  }
}

// Render_
void Render_DrawArc(ViewContext*, SketchObject*) {}
// The draw functions of this group have empty bodies so that their slots can be called without a
// null test. Neither the view context nor the object is touched.
void Render_DrawArcInterior(ViewContext*, SketchObject*) {}
void Render_DrawArcInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawArcSelected(ViewContext*, SketchObject*) {}
void Render_DrawAxis(ViewContext*, SketchObject*) {}
void Render_DrawAxisSelected(ViewContext*, SketchObject*) {}
void Render_DrawButton(ViewContext*, SketchObject*) {}
void Render_DrawButtonSelected(ViewContext*, SketchObject*) {}
void Render_DrawCircle(ViewContext*, SketchObject*) {}
void Render_DrawCircleInterior(ViewContext*, SketchObject*) {}
void Render_DrawCircleInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawCircleSelected(ViewContext*, SketchObject*) {}
void Render_DrawGrid(ViewContext*, SketchObject*) {}
void Render_DrawGridSelected(ViewContext*, SketchObject*) {}
void Render_DrawPicture(ViewContext*, SketchObject*) {}
void Render_DrawPictureSelected(ViewContext*, SketchObject*) {}
void Render_DrawPoint(ViewContext*, SketchObject*) {}
void Render_DrawPointSelected(ViewContext*, SketchObject*) {}
void Render_DrawPolygonInterior(ViewContext*, SketchObject*) {}
void Render_DrawPolygonInteriorSelected(ViewContext*, SketchObject*) {}
void Render_DrawStraight(ViewContext*, SketchObject*) {}
void Render_DrawStraightSelected(ViewContext*, SketchObject*) {}
void Render_DrawTable(ViewContext*, SketchObject*) {}
void Render_DrawTableSelected(ViewContext*, SketchObject*) {}
void Render_DrawTextBox(ViewContext*, SketchObject*) {}
void Render_DrawTextBoxSelected(ViewContext*, SketchObject*) {}
void Render_PrintPicture(ViewContext*, SketchObject*) {}

// TextBox_
TextStyle* TextBox_CaptionStyle(SketchObject* object) {
  // Hands out the object's own field, not a copy, so a write through the pointer changes the
  // object, and the pointer is good only as long as the object is.
  return &object->textStyle;
}
void TextBox_ConvertCharset(SketchObject*, int32_t, int32_t) {}
void TextBox_Destroy(SketchObject*) {}
void TextBox_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t TextBox_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
void TextBox_RefreshValues(SketchObject*) {}
void TextBox_RelayoutAfterPrint(SketchObject*) {}
// The buffer is not written at all, not even a terminator, so a caller must go by the returned 0
// and not read the text.
int32_t TextBox_SerialiseCaption(SketchObject*, char*, const MarkupWriteOptions*) {
  return 0;
}
void TextBox_SetCaptionStyle(SketchObject*, const TextStyle*) {}
int32_t TextBox_StreamCaption(RecordTransfer*) {
  return kStubRecordStatus;
}
int32_t TextBox_UsesLabels(SketchObject*, int32_t) {
  return 0;
}
// Null stands for having no table of value texts, so a caller has to test the result before using
// it.
const ValueTextTable* TextBox_ValueTextProvider(SketchObject*) {
  return nullptr;
}

// Obj_
void Obj_RelayoutAfterPrint(SketchObject*) {}

// Point_
void Point_DrawForPrint(ViewContext*, SketchObject*) {}

// Label_
void Label_ConvertCharset(SketchObject*, int32_t, int32_t) {}
const ValueTextTable* Label_ValueTextProvider(SketchObject*) {
  return nullptr;
}

// Straight_
void Straight_ComputeBisector(SketchObject* object, SketchObject**) {
  // Only the flag is cleared. Geometry and bounds keep whatever they held before, so readers must
  // test exists first. The same holds for the other compute functions here that do nothing else.
  object->exists = 0;
}
void Straight_ComputeParallel(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Straight_ComputePerpendicular(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Computes segments, rays and full lines alike. It stores the two defining points, derives
// direction and slope, finds the visible ends in pixels, and takes the bounds from those ends.
// Both parents are read as point records without a test of their kind or of null, so the caller
// must guarantee two points.
void Straight_ComputeThroughPoints(SketchObject* object, SketchObject** parents) {
  auto* s = Obj_KindRecord<StraightObject>(object);
  LineGeometry& line = s->geometry.line;
  const auto* a = Obj_KindRecord<PointObject>(parents[0]);
  const auto* b = Obj_KindRecord<PointObject>(parents[1]);
  // The end points are stored before the coincidence test, so an object that turns out not to
  // exist has new end points beside the direction, slope and bounds of its last good compute.
  line.x1 = a->x;
  line.y1 = a->y;
  line.x2 = b->x;
  line.y2 = b->y;
  const double dx = line.x2 - line.x1;
  const double dy = line.y2 - line.y1;
  // The comparison is exact: only identical points have no direction. Points a tiny distance apart
  // still define a straight.
  if (dx == 0 && dy == 0) {
    // This function clears exists but never sets it, so the flag must already be nonzero on entry
    // for the straight to count as existing.
    object->exists = 0;
    return;
  }
  line.dx = dx;
  line.dy = dy;
  // A vertical straight has dx 0 and, in IEEE arithmetic, an infinite slope: (3, 0) to (3, 5)
  // gives 5 / 0. The undefined 0 / 0 cannot arise, because coincident points have already
  // returned.
  line.slope = dy / dx;
  // This is the square of four times the distance between the points, so it grows with the
  // construction: (0, 0) to (3, 4) gives 16 * 25 = 400, which is 20 squared.
  s->geometry.nearThreshold = 16 * (dx * dx + dy * dy);
  const GeomPoint p1 = {line.x1, line.y1};
  const GeomPoint p2 = {line.x2, line.y2};
  ShortPoint* ends = s->geometry.visibleEnds;
  // Both ends start at the defining points. A segment keeps them, a ray has ends[1] replaced
  // below, and a full line has both replaced.
  ends[0] = PixelOf(line.x1, line.y1);
  ends[1] = PixelOf(line.x2, line.y2);
  // The shape comes from the object's class, not its construction type, which lets one compute
  // function serve all three shapes.
  const int32_t shape = ObjectClassTable[object->objClass].shapeClass;
  if (shape != kGeomShapeSegment) {
    // The ray from the first point through the second is followed to the edge of the clip box, so
    // the far end stays within what a 16-bit pixel coordinate can hold.
    Geom_RayExitPoint(&p1, &p2, line.slope, &kStraightClip, &ends[1]);
    // Swapping the points follows the line the other way and moves ends[0]. The slope needs no
    // change, since reversing the direction negates both dx and dy.
    if (shape != kGeomShapeRay) Geom_RayExitPoint(&p2, &p1, line.slope, &kStraightClip, &ends[0]);
  }
  // Must come after the clipping above, or the box of a ray or line would cover only the stretch
  // between its defining points.
  const ShortRect box = BoxOf(ends[0], ends[1]);
  if (shape == kGeomShapeSegment) {
    object->secondExtent = box;
  } else {
    // Unlike bounds, this box spans only the two defining points, not the clipped ends. A ray's
    // ends[0] was never replaced, so it is still the pixel of the first point and both choices
    // give the same corner.
    object->secondExtent =
        BoxOf(shape == kGeomShapeRay ? ends[0] : PixelOf(line.x1, line.y1), PixelOf(line.x2, line.y2));
  }
  // The margin of 2 on each side keeps the box of a horizontal or vertical straight from having no
  // height or width: ends (0, 0) and (10, 0) give -2, -2, 12, 2.
  object->bounds = {Grow(box.left, -2), Grow(box.top, -2), Grow(box.right, 2),
                    Grow(box.bottom, 2)};
}
void Straight_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Straight_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Straight_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
// The length is written whatever the parameters, so the caller never reads an unset value, but it
// must not divide by the result.
void Straight_LengthBetween(SketchObject*, const double*, double* length) {
  *length = 0;
}
// The mapping function is never called, and neither object is changed.
void Straight_MapGeometry(SketchObject*, SketchObject*, const XformParams*, PointMappingFn) {}
// All outputs are written even on failure. The coordinates are then a plain (0, 0), so ok has to
// be tested before they are taken as a place on the path.
void Straight_PointAt(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
// Answers the query point itself as its nearest point, at parameter 0, so a distance worked out
// from the result is zero. The two arrays may be the same one.
void Straight_Project(SketchObject*, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  // A caller that does not want the stored form passes null; otherwise both words are written.
  if (stored) stored[0] = stored[1] = 0;
}
// Nothing random is drawn: the answer is the origin on every call, and the rectangle is not
// consulted.
void Straight_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored,
                          double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
// The callback is never called, so whatever the caller gathers through its context pointer stays
// as it was before the call.
void Straight_Sample(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
int32_t Straight_TransferGeometry(RecordTransfer*) {
  return kStubRecordStatus;
}

// Circle_
void Circle_DrawForPrint(ViewContext*, SketchObject*) {}

// Poly_
void Poly_Destroy(SketchObject*) {}
void Poly_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Poly_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Poly_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t Poly_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
void Poly_LengthBetween(SketchObject*, const double*, double* length) {
  *length = 0;
}
void Poly_MapGeometry(SketchObject*, SketchObject*, const XformParams*, PointMappingFn) {}
void Poly_PointAt(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
// The second argument is the point to place, and it is that point's flag that is cleared. The path
// itself keeps its own.
void Poly_PointFromStored(SketchObject*, SketchObject* point) {
  point->exists = 0;
}
void Poly_Project(SketchObject*, const double* point, double* nearestPoint, double* t,
                  uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void Poly_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored, double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void Poly_Sample(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
// Unlike the projection functions, this one writes both words without a null test, so stored must
// point to two of them.
void Poly_StoredFromParameter(SketchObject*, const double*, uint32_t* stored) {
  stored[0] = stored[1] = 0;
}
int32_t Poly_StreamStored(RecordTransfer*) {
  return kStubRecordStatus;
}
int32_t Poly_TransferGeometry(RecordTransfer*) {
  return kStubRecordStatus;
}

// CircleInterior_
void CircleInterior_DrawForPrint(ViewContext*, SketchObject*) {}

// Locus_
void Locus_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Nothing is freed because Locus_InitKindData only zeroes the record and allocates nothing. An
// init that takes memory needs a matching destroy; the other kinds' pairs here work the same way.
void Locus_DestroyKindData(SketchObject*) {}
void Locus_Draw(ViewContext*, SketchObject*) {}
void Locus_DrawForPrint(ViewContext*, SketchObject*) {}
void Locus_DrawSelected(ViewContext*, SketchObject*) {}
int32_t Locus_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Locus_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t Locus_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// Answers 0 for every locus without looking at the object.
int32_t Locus_TracesPoint(SketchObject*) {
  return 0;
}
int32_t Locus_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}

// Measure_
void Measure_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Measure_DestroyKindData(SketchObject*) {}
int32_t Measure_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Measure_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}
const ValueTextTable* Measure_ValueTextProvider(SketchObject*) {
  return nullptr;
}

// Grid_
void Grid_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Grid_HitTest(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Grid_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Grid_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}

// Axis_
void Axis_ComputeFromPointAndUnit(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Axis_ComputeFromPoints(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Axis_ComputeFromUnitCircle(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Axis_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Axis_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Axis_TransferOrientation(RecordTransfer*) {
  return kStubRecordStatus;
}

// Button_
int32_t Button_ConvertTypeData(RecordTransfer*) {
  return kStubRecordStatus;
}
void Button_DestroyKindData(SketchObject*) {}
int32_t Button_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// The same answer is given for every parent index, and the button is not read, so no parent is
// turned down by its class.
int32_t Button_ParentClassRule(const SketchObject*, int32_t) {
  return kClassAny;
}
void Button_PrintDraw(ViewContext*, SketchObject*) {}
int32_t Button_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}

// Calc_
void Calc_ComputeFunction(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Neither calculation is changed, so the receiving one keeps the value it had.
void Calc_CopyValue(SketchObject*, SketchObject*) {}
void Calc_DestroyKindData(SketchObject*) {}
int32_t Calc_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Calc_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}
const ValueTextTable* Calc_ValueTextProvider(SketchObject*) {
  return nullptr;
}

// Arc_
void Arc_ApplyPointMapping(SketchObject*, SketchObject*, const XformParams*, PointMappingFn) {}
void Arc_ComputeOnCircle(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Arc_ComputeThroughPoints(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Arc_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Arc_HitTestPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Arc_HitTestRect(const ShortRect*, SketchObject*) {
  return 0;
}
// A constant answer: the arc's geometry is not looked at.
int32_t Arc_IsOpenPath(SketchObject*) {
  return 0;
}
void Arc_LengthBetween(SketchObject*, const double*, double* length) {
  *length = 0;
}
// Same contract as Straight_Project: the query point comes back as the nearest one, the parameter
// is 0, and stored may be null.
void Arc_NearestPoint(SketchObject*, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void Arc_PointAtParameter(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
// Failure is reported through the point's flag, as this function has no result and no ok argument.
void Arc_PointFromStoredParameter(SketchObject*, SketchObject* point) {
  point->exists = 0;
}
void Arc_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored, double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void Arc_SamplePoints(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
// Reports success with a length of 0 and forward set, so the returned 1 does not promise a length
// fit to divide by. The writable array before length is left untouched, and a caller must not read
// it unless it filled it itself.
int32_t Arc_Span(SketchObject*, const double*, const double*, double*, double* length,
                 int32_t* forward) {
  *length = 0;
  *forward = 1;
  return 1;
}
// Both words are written without a null test, as in Poly_StoredFromParameter.
void Arc_StoreParameter(SketchObject*, const double*, uint32_t* stored) {
  stored[0] = stored[1] = 0;
}
int32_t Arc_TransferGeometry(RecordTransfer*) {
  return kStubRecordStatus;
}

// ArcInterior_
void ArcInterior_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
int32_t ArcInterior_HitTestPoint(ShortPoint, SketchObject*) {
  return 0;
}

// Iter_
void Iter_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Clears the same flag as Iter_Compute, so both ways of computing an iteration leave the object
// undefined.
void Iter_ComputeByValue(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Iter_DestroyRule(SketchObject*) {}
int32_t Iter_InitRule(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// Like the button's rule, it ignores both the object and the parent index.
int32_t Iter_ParentClass(const SketchObject*, int32_t) {
  return kClassAny;
}
int32_t Iter_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}

// IterImage_
void IterImage_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void IterImage_Destroy(SketchObject*) {}
void IterImage_Draw(ViewContext*, SketchObject*) {}
void IterImage_DrawForPrint(ViewContext*, SketchObject*) {}
void IterImage_DrawSelected(ViewContext*, SketchObject*) {}
int32_t IterImage_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t IterImage_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
// The image's fields start out zeroed, which suits IterImage_Destroy, as it releases nothing.
int32_t IterImage_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}

// Picture_
void Picture_ComputeAnchored(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Picture_ComputeBetweenPoints(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Picture_Destroy(SketchObject*) {}
int32_t Picture_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Picture_TransferSize(RecordTransfer*) {
  return kStubRecordStatus;
}

// Table_
void Table_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Table_ComputeIteration(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Table_ConvertCharset(SketchObject*, int32_t, int32_t) {}
void Table_DestroyKindData(SketchObject*) {}
void Table_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Table_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
void Table_LabelsChanged(SketchObject*) {}
void Table_RelayoutAfterPrint(SketchObject*) {}
void Table_SetTextStyle(SketchObject*, const TextStyle*) {}
// Returns the same header field as TextBox_CaptionStyle, so code going through either operations
// table edits the object's textStyle directly.
TextStyle* Table_StyleField(SketchObject* object) {
  return &object->textStyle;
}
int32_t Table_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}
// The answer does not depend on the second argument: no table counts as using labels.
int32_t Table_UsesLabels(SketchObject*, int32_t) {
  return 0;
}

// Polygon_
void Polygon_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// Xform_
void Xform_ComputeImage(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// What is cleared is the whole object's existence, not just its colour, so anything that requires
// this object as an existing parent is undefined too.
void Xform_ComputeParametricColour(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
int32_t Xform_ConvertColourData(RecordTransfer*) {
  return kStubRecordStatus;
}

// Coord_
void Coord_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// CoordSys_
void CoordSys_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// Plot_
void Plot_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// Merged_
void Merged_ComputeAtPoint(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Merged_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// Segment_
void Segment_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored,
                         double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}

// Ray_
void Ray_ParameterRange(SketchObject*, const ShortRect*, double* interval) {
  // The interval is written low end first. It has a width of 1, so a caller stepping through it in
  // n parts gets steps of 1/n rather than zero. The rectangle has no influence.
  interval[0] = 0;
  interval[1] = 1;
}

// Line_
void Line_ParameterRange(SketchObject*, const ShortRect*, double* interval) {
  // The same interval as for a ray; it does not extend below 0 although a line runs both ways.
  interval[0] = 0;
  interval[1] = 1;
}

// LocusPath_
int32_t LocusPath_EndKind(SketchObject*) {
  return 0;
}
void LocusPath_Length(SketchObject*, const double*, double* length) {
  *length = 0;
}
// Follows the pattern of the straight, polygon and arc projections, so a path of any of these
// kinds can be queried alike.
void LocusPath_Nearest(SketchObject*, const double* point, double* nearestPoint, double* t,
                       uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void LocusPath_PlaceStored(SketchObject*, SketchObject* point) {
  // Only the point being placed is marked undefined; its coordinates are left as they were.
  point->exists = 0;
}
void LocusPath_PointAt(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
void LocusPath_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored,
                           double* point) {
  // The point is always the origin, and the stored words, when asked for, are zeroed to go with
  // it.
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
void LocusPath_Sample(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
// Same outcome as Arc_Span: success, zero length, forward direction, and the array before length
// not written.
int32_t LocusPath_Span(SketchObject*, const double*, const double*, double*, double* length,
                       int32_t* forward) {
  *length = 0;
  *forward = 1;
  return 1;
}
