// Stand-ins for the table functions whose modules are not written yet. Each
// gives the safe answer of its slot: a compute function leaves its object
// undefined, a hit test misses, an init accepts with the kind's fields
// cleared, a record converter leaves the object unread, a parent rule
// accepts any object. Delete a stand-in when its real function lands.
#include <algorithm>
#include <cstring>

#include "engine/base/geom.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_slots.h"
#include "engine/model/obj_class.h"

namespace {

// Status of a record converter that cannot run yet: the object is skipped.
constexpr int32_t kStubRecordStatus = 9;

// Shared by the init functions below. The object's kind must be set before the call, since it
// picks the table entry that gives the object's full size. A null object is refused with 0.
int32_t Stub_AcceptInit(SketchObject* object) {
  if (!object) return 0;
  const uint32_t size = ObjectKindTable[object->kind].size;
  // Clears only what lies behind the common SketchObject part, so fields set there earlier
  // survive: a kind 40 bytes larger than SketchObject has just those 40 bytes cleared. The table
  // size must not be below sizeof(SketchObject), because the unsigned subtraction would wrap to a
  // huge count.
  std::memset(reinterpret_cast<char*>(object) + sizeof(SketchObject), 0,
              size - sizeof(SketchObject));
  return 1;
}

}  // namespace

// The entries are matched to the members of TextObjectOps by position, so their order must follow
// that type.
const TextObjectOps TextBox_TextOps = {TextBox_CaptionStyle, TextBox_SerialiseCaption,
                                       TextBox_SetCaptionStyle, TextBox_UsesLabels,
                                       TextBox_RefreshValues};
// Tables put Obj_MethodNothing in the slot where text boxes have their caption serialiser.
const TextObjectOps Table_TextOps = {Table_StyleField, Obj_MethodNothing, Table_SetTextStyle,
                                     Table_UsesLabels, Table_LabelsChanged};

// Changes the layer in place: 11 becomes 10 when drawn as points and 6 otherwise, 6 becomes 3, and
// other layers stay. The else matters, because an 11 just turned into 6 must not drop on to 3 in
// the same call.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints) {
  if (*layer == 11) {
    *layer = drawnAsPoints ? 10 : 6;
  } else if (*layer == 6) {
    *layer = 3;
  }
}

// Render_
void Render_DrawArc(ViewContext*, SketchObject*) {}
// The plain and the selected drawing functions of this group have empty bodies: they read neither
// the context nor the object and leave no mark in the view.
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
  // Points into the object itself, so a change through the pointer changes the object, and the
  // pointer is valid only as long as the object is.
  return &object->textStyle;
}
// The text keeps its bytes whatever the two encodings are.
void TextBox_ConvertCharset(SketchObject*, int32_t, int32_t) {}
// Has nothing to release, as TextBox_Init only clears fields and allocates nothing.
void TextBox_Destroy(SketchObject*) {}
void TextBox_DrawForPrint(ViewContext*, SketchObject*) {}
// The second argument is ignored, so the kind's fields start at zero whatever the caller passes.
int32_t TextBox_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
void TextBox_RefreshValues(SketchObject*) {}
void TextBox_RelayoutAfterPrint(SketchObject*) {}
int32_t TextBox_SerialiseCaption(SketchObject*, char*, const MarkupWriteOptions*) {
  // The buffer is left as it was, without even a NUL, so a caller must not read it as text after
  // this 0.
  return 0;
}
// The new style is dropped; TextBox_CaptionStyle goes on giving the object's old one.
void TextBox_SetCaptionStyle(SketchObject*, const TextStyle*) {}
int32_t TextBox_StreamCaption(RecordTransfer*) {
  // The same status answers every transfer mode, a size query included, and the transfer's fields
  // stay unchanged.
  return kStubRecordStatus;
}
int32_t TextBox_UsesLabels(SketchObject*, int32_t) {
  return 0;
}
// Callers must be ready for a null table.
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
void Straight_DrawForPrint(ViewContext*, SketchObject*) {}

// Circle_
void Circle_DrawForPrint(ViewContext*, SketchObject*) {}

// Poly_
void Poly_DrawForPrint(ViewContext*, SketchObject*) {}

// CircleInterior_
void CircleInterior_DrawForPrint(ViewContext*, SketchObject*) {}

// Locus_
void Locus_Compute(SketchObject* object, SketchObject**) {
  // Only the exists flag is cleared. The parents are not looked at, and the object's other fields
  // keep their former values, which must not be used while exists is 0.
  object->exists = 0;
}
void Locus_DestroyKindData(SketchObject*) {}
void Locus_Draw(ViewContext*, SketchObject*) {}
void Locus_DrawForPrint(ViewContext*, SketchObject*) {}
void Locus_DrawSelected(ViewContext*, SketchObject*) {}
// Answers a miss for every point, so a locus cannot be picked by a click; Locus_HitRect does the
// same for a selection rectangle.
int32_t Locus_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t Locus_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t Locus_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
int32_t Locus_TracesPoint(SketchObject*) {
  return 0;
}
int32_t Locus_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}

// Measure_
void Measure_Compute(SketchObject* object, SketchObject**) {
  // A measurement stays undefined even when all its parents exist.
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
// Misses for every point, like the hit tests of the locus.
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
void Axis_DrawForPrint(ViewContext*, SketchObject*) {}

// Button_
int32_t Button_ConvertTypeData(RecordTransfer*) {
  return kStubRecordStatus;
}
void Button_DestroyKindData(SketchObject*) {}
int32_t Button_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// Gives the same answer for every parent position, so this rule turns down no candidate.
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
// Neither object is changed: the target keeps the value it had before the call.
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
void Arc_DrawForPrint(ViewContext*, SketchObject*) {}

// Iter_
void Iter_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Leaves the object undefined just as Iter_Compute does, so it makes no difference which of the
// two is called.
void Iter_ComputeByValue(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Iter_DestroyRule(SketchObject*) {}
int32_t Iter_InitRule(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// Does not look at the object or the position, so any class passes as a parent.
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
// Neither this test nor IterImage_HitRect ever reports a hit, whatever the image's bounds are.
int32_t IterImage_HitPoint(ShortPoint, SketchObject*) {
  return 0;
}
int32_t IterImage_HitRect(const ShortRect*, SketchObject*) {
  return 0;
}
int32_t IterImage_Init(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}

// Table_
void Table_Compute(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
// Same result as Table_Compute: the table is marked undefined and no rows are built.
void Table_ComputeIteration(SketchObject* object, SketchObject**) {
  object->exists = 0;
}
void Table_ConvertCharset(SketchObject*, int32_t, int32_t) {}
void Table_DestroyKindData(SketchObject*) {}
void Table_DrawForPrint(ViewContext*, SketchObject*) {}
int32_t Table_InitKindData(SketchObject* object, void*) {
  return Stub_AcceptInit(object);
}
// Reached through Table_TextOps; a changed label causes no new layout here.
void Table_LabelsChanged(SketchObject*) {}
void Table_RelayoutAfterPrint(SketchObject*) {}
void Table_SetTextStyle(SketchObject*, const TextStyle*) {}
// The style field is part of the object, so the pointer stays valid only while the object does.
TextStyle* Table_StyleField(SketchObject* object) {
  return &object->textStyle;
}
int32_t Table_TransferKindData(RecordTransfer*) {
  return kStubRecordStatus;
}
int32_t Table_UsesLabels(SketchObject*, int32_t) {
  return 0;
}

// Xform_

// Coord_
void Coord_ComputeText(SketchObject* object, SketchObject**) {
  // The text is not touched; clearing exists marks it as undefined.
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
  // Both merged kinds become undefined regardless of the parents handed in.
  object->exists = 0;
}
void Merged_ComputeText(SketchObject* object, SketchObject**) {
  object->exists = 0;
}

// LocusPath_
int32_t LocusPath_EndKind(SketchObject*) {
  return 0;
}
// Sets the length to 0 without reading the range, so callers must not divide by it untested.
void LocusPath_Length(SketchObject*, const double*, double* length) {
  *length = 0;
}
// Answers the given point as its own nearest point: for (3, 4) it gives (3, 4) with t 0, so the
// distance comes out as 0 for any point.
void LocusPath_Nearest(SketchObject*, const double* point, double* nearestPoint, double* t,
                       uint32_t* stored) {
  nearestPoint[0] = point[0];
  nearestPoint[1] = point[1];
  *t = 0;
  // The stored position is optional and takes two 32-bit words, so an array passed here needs room
  // for both.
  if (stored) stored[0] = stored[1] = 0;
}
// Clears exists on the point, not on the path that it lies on.
void LocusPath_PlaceStored(SketchObject*, SketchObject* point) {
  point->exists = 0;
}
// The coordinates are set to the origin so that they are never left unset; with ok at 0 they do
// not stand for a point on the path.
void LocusPath_PointAt(SketchObject*, const double*, double* point, int32_t* ok) {
  point[0] = point[1] = 0;
  *ok = 0;
}
// Always gives the origin and ignores the rectangle, and unlike LocusPath_PointAt it has no flag
// to tell the caller that no point was found.
void LocusPath_RandomPoint(SketchObject*, int32_t, const ShortRect*, uint32_t* stored,
                           double* point) {
  point[0] = point[1] = 0;
  if (stored) stored[0] = stored[1] = 0;
}
// The callback is never called, so whatever it would collect stays as the caller set it up.
void LocusPath_Sample(SketchObject*, int32_t, const double*, PathSampleFn, void*) {}
// Reports success with a forward span of length 0. The fourth parameter is not written, so a
// caller must not rely on it after the 1. Both length and forward must point to valid storage.
int32_t LocusPath_Span(SketchObject*, const double*, const double*, double*, double* length,
                       int32_t* forward) {
  *length = 0;
  *forward = 1;
  return 1;
}
