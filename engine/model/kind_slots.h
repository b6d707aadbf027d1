// Every function the static tables (construction types, object kinds, path
// classes) point to, by module. Those not written yet have stand-ins in
// engine/kind_stubs.cpp.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/kind_table.h"
#include "engine/model/path_class.h"

// Text operations of the text-like kinds (0, 7, 11) and of tables.
extern const TextObjectOps TextBox_TextOps;
// Tables need a set of their own because TableObject does not begin with a TextPart. Its header is
// followed by rowsInUse and rowsAllocated, so code that cast a table to TextBoxObject would read
// row counts as the start of valueNodes.
extern const TextObjectOps Table_TextOps;

// The transformation-parameter converter, with the type's variant.
int32_t Xform_TransferParams(RecordTransfer* transfer, int32_t variant);
// The type-data record of a data list streamed as elements of a fixed size.
int32_t CType_StreamDataList(RecordTransfer* transfer, uint32_t elementSize);
// Layer of a locus or iteration image from its source's layer.
void ViewBuf_DerivedLayer(int32_t* layer, int32_t drawnAsPoints);

// Render_
void Render_DrawArc(ViewContext* context, SketchObject* object);
// Kinds 12 and 13 share ArcObject, so no field after the header tells an arc from its interior.
// The object's kind has to select the right function.
void Render_DrawArcInterior(ViewContext* context, SketchObject* object);
void Render_DrawArcInteriorSelected(ViewContext* context, SketchObject* object);
// The plain and selected drawing functions have the same signature, so the compiler cannot notice
// if the two are swapped in a table row.
void Render_DrawArcSelected(ViewContext* context, SketchObject* object);
// AxisObject starts with the same StraightGeometry as StraightObject, so straight-line code can
// read an axis. The reverse does not hold: unitLength, step and the tick counts lie past the end
// of a StraightObject.
void Render_DrawAxis(ViewContext* context, SketchObject* object);
void Render_DrawAxisSelected(ViewContext* context, SketchObject* object);
void Render_DrawButton(ViewContext* context, SketchObject* object);
void Render_DrawButtonSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircle(ViewContext* context, SketchObject* object);
void Render_DrawCircleInterior(ViewContext* context, SketchObject* object);
void Render_DrawCircleInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawCircleSelected(ViewContext* context, SketchObject* object);
void Render_DrawGrid(ViewContext* context, SketchObject* object);
void Render_DrawGridSelected(ViewContext* context, SketchObject* object);
void Render_DrawPicture(ViewContext* context, SketchObject* object);
void Render_DrawPictureSelected(ViewContext* context, SketchObject* object);
void Render_DrawPoint(ViewContext* context, SketchObject* object);
void Render_DrawPointSelected(ViewContext* context, SketchObject* object);
void Render_DrawPolygonInterior(ViewContext* context, SketchObject* object);
void Render_DrawPolygonInteriorSelected(ViewContext* context, SketchObject* object);
void Render_DrawStraight(ViewContext* context, SketchObject* object);
void Render_DrawStraightSelected(ViewContext* context, SketchObject* object);
void Render_DrawTable(ViewContext* context, SketchObject* object);
void Render_DrawTableSelected(ViewContext* context, SketchObject* object);
void Render_DrawTextBox(ViewContext* context, SketchObject* object);
void Render_DrawTextBoxSelected(ViewContext* context, SketchObject* object);
void Render_PrintPicture(ViewContext* context, SketchObject* object);

// TextBox_
TextStyle* TextBox_CaptionStyle(SketchObject* object);
// Both encodings are plain int32_t values, so a call with them reversed still compiles. The source
// encoding comes first.
void TextBox_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
// TextPart holds its caption as a bare pointer, which C++ does not release when the record's
// memory goes. Freeing the record alone would not free the markup tree.
void TextBox_Destroy(SketchObject* object);
void TextBox_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t TextBox_Init(SketchObject* object, void* context);
// Obj_DeferValueText is the test for putting text work off. A shown object at sample depth 0 gets
// 0, so the work is done now. A hidden one at depth 0 or 1 with no shown reader gets 1 and is
// marked stale. At depth 2 the answer is 1 with stale left at 0, whether or not the object is
// shown.
void TextBox_RefreshValues(SketchObject* object);
void TextBox_RelayoutAfterPrint(SketchObject* object);
// The Obj_MethodNothing overload with these parameters returns 0 without writing to the buffer, so
// a caller that may reach either one must not read the buffer after a 0.
int32_t TextBox_SerialiseCaption(SketchObject* object, char* buffer,
                                 const MarkupWriteOptions* options);
void TextBox_SetCaptionStyle(SketchObject* object, const TextStyle* style);
int32_t TextBox_StreamCaption(RecordTransfer* transfer);
int32_t TextBox_UsesLabels(SketchObject* object, int32_t mode);
const ValueTextTable* TextBox_ValueTextProvider(SketchObject* object);

// Obj_
void Obj_RelayoutAfterPrint(SketchObject* object);
// A field added to an in-memory record is not stored until a converter handles it, and reordering
// the fields does not by itself change the stored form.
int32_t Obj_TransferBoundsRecord(RecordTransfer* transfer);

// Point_
void Point_ComputeAxisUnitPoint(SketchObject* object, SketchObject** parents);
// The parents come as an array with no count beside it, so how many to read has to follow from the
// object or its construction type.
void Point_ComputeCurveCurveIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeIterationTerminal(SketchObject* object, SketchObject** parents);
void Point_ComputeLineCurveIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeLineLineIntersection(SketchObject* object, SketchObject** parents);
void Point_ComputeMidpoint(SketchObject* object, SketchObject** parents);
void Point_ComputeOnPath(SketchObject* object, SketchObject** parents);
void Point_ComputePlotted(SketchObject* object, SketchObject** parents);
void Point_ComputeUnitPoint(SketchObject* object, SketchObject** parents);
int32_t Point_ConvertPathParameter(RecordTransfer* transfer);
void Point_CopyGeometry(SketchObject* object, SketchObject* other);
void Point_DrawForPrint(ViewContext* context, SketchObject* object);
// Obj_MapTextBoxPosition has the same parameters and shows the pattern: read the source, call
// mapping(in, out, count, params), write to the image. There a source box spanning 0 to 10 has
// centre 5; if that maps to 105 and the image spans 20 to 30, the image moves by 80 to 100 to 110
// and keeps its own size.
void Point_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                       PointMappingFn mapping);
int32_t Point_TransferGeometry(RecordTransfer* transfer);

// Label_
void Label_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
const ValueTextTable* Label_ValueTextProvider(SketchObject* object);

// Straight_
void Straight_ComputeBisector(SketchObject* object, SketchObject** parents);
void Straight_ComputeParallel(SketchObject* object, SketchObject** parents);
void Straight_ComputePerpendicular(SketchObject* object, SketchObject** parents);
// nearThreshold is derived from the line, so whatever changes the line's ends must bring it up to
// date too, or hit tests would work with the old length.
void Straight_ComputeThroughPoints(SketchObject* object, SketchObject** parents);
void Straight_DrawForPrint(ViewContext* context, SketchObject* object);
// With dx 3 and dy 4, nearThreshold is 16 * 25 = 400, the square of 4 times the length 5.
// Comparing it with a squared cross product tests for a distance of 4 pixels without a square root
// or a division.
int32_t Straight_HitPoint(ShortPoint point, SketchObject* object);
int32_t Straight_HitRect(const ShortRect* rect, SketchObject* object);
void Straight_LengthBetween(SketchObject* path, const double* interval, double* length);
void Straight_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                          PointMappingFn mapping);
// The function returns void and reports through ok, so check ok before using point.
void Straight_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Straight_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored);
void Straight_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                          uint32_t* stored, double* point);
// The user pointer lets a callback reach its own state. VisitPossibleReader, whose signature has
// no such pointer, has to go through the statics s_reached and s_readerFound instead, which limits
// it to one search at a time.
void Straight_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                     void* user);
int32_t Straight_TransferGeometry(RecordTransfer* transfer);

// Circle_
void Circle_ComputeByCentreAndPoint(SketchObject* object, SketchObject** parents);
void Circle_ComputeByCentreAndRadius(SketchObject* object, SketchObject** parents);
void Circle_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Circle_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Circle_HitTestOutline(ShortPoint point, SketchObject* object);
void Circle_LengthBetween(SketchObject* path, const double* interval, double* length);
void Circle_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                        PointMappingFn mapping);
// Two points on a closed curve bound two different pieces, so t1 and t2 alone do not say which one
// is meant. That is why the result includes an interval and a direction as well as a length.
int32_t Circle_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                           double* length, int32_t* forward);
void Circle_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);
void Circle_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Circle_PointFromStored(SketchObject* path, SketchObject* point);
void Circle_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                    uint32_t* stored);
void Circle_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                        double* point);
void Circle_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                   void* user);
// A stored position is held in uint32_t form, not as a double, so it has to be converted here;
// casting the pointer would give meaningless bits.
void Circle_StoredFromParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Circle_TransferGeometry(RecordTransfer* transfer);

// Poly_
void Poly_Destroy(SketchObject* object);
void Poly_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Poly_HitPoint(ShortPoint point, SketchObject* object);
int32_t Poly_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Poly_Init(SketchObject* object, void* context);
// PolyEdge keeps lengths beside fractions of the perimeter. For sides 3, 4 and 5 the perimeter is
// 12 and the sides take up 0.25, 0.333 and 0.417 of it, so equal steps in the fraction are equal
// distances along the outline.
void Poly_LengthBetween(SketchObject* path, const double* interval, double* length);
void Poly_MapGeometry(SketchObject* source, SketchObject* image, const XformParams* params,
                      PointMappingFn mapping);
void Poly_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void Poly_PointFromStored(SketchObject* path, SketchObject* point);
void Poly_Project(SketchObject* path, const double* point, double* nearestPoint, double* t,
                  uint32_t* stored);
void Poly_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                      double* point);
void Poly_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                 void* user);
void Poly_StoredFromParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Poly_StreamStored(RecordTransfer* transfer);
// The vertex count is a uint16_t, so a polygon can hold at most 65535 vertices, and vertices must
// point to room for that many entries before they are filled in.
int32_t Poly_TransferGeometry(RecordTransfer* transfer);

// CircleInterior_
void CircleInterior_Compute(SketchObject* object, SketchObject** parents);
void CircleInterior_DrawForPrint(ViewContext* context, SketchObject* object);
// An interior shares CircleObject with the outline but needs its own test, since a point near the
// centre is inside the disc yet far from the circle.
int32_t CircleInterior_HitPoint(ShortPoint point, SketchObject* object);

// Locus_
void Locus_Compute(SketchObject* object, SketchObject** parents);
// The samples are a byte buffer whose element size is known only at run time, in sampleSize. With
// 500 samples of 16 bytes the buffer is 8000 bytes, and sample 3 starts at byte 48.
void Locus_DestroyKindData(SketchObject* object);
// When the kind table gives kLayerDerived, Obj_GetLayer takes the layer from the locus record.
// ViewBuf_DerivedLayer turns 11 into 10 for points or 6 otherwise, turns 6 into 3 and leaves other
// layers alone. Its else-if matters: without it, an 11 that became 6 would go on to 3.
void Locus_Draw(ViewContext* context, SketchObject* object);
void Locus_DrawForPrint(ViewContext* context, SketchObject* object);
void Locus_DrawSelected(ViewContext* context, SketchObject* object);
int32_t Locus_HitPoint(ShortPoint point, SketchObject* object);
int32_t Locus_HitRect(const ShortRect* rect, SketchObject* object);
int32_t Locus_InitKindData(SketchObject* object, void* context);
int32_t Locus_TracesPoint(SketchObject* object);
int32_t Locus_TransferKindData(RecordTransfer* transfer);

// Measure_
void Measure_Compute(SketchObject* object, SketchObject** parents);
void Measure_DestroyKindData(SketchObject* object);
int32_t Measure_InitKindData(SketchObject* object, void* context);
int32_t Measure_TransferKindData(RecordTransfer* transfer);
const ValueTextTable* Measure_ValueTextProvider(SketchObject* object);

// Grid_
void Grid_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Grid_HitTest(ShortPoint point, SketchObject* object);
int32_t Grid_InitKindData(SketchObject* object, void* context);
int32_t Grid_TransferKindData(RecordTransfer* transfer);

// Axis_
void Axis_ComputeFromPointAndUnit(SketchObject* object, SketchObject** parents);
// Steps are in pixels, not axis units. With unitLength 40 and step 20, neighbouring tick positions
// are half a unit apart, and a stepsPerLabel of 4 puts labels 80 pixels, or 2 units, apart.
void Axis_ComputeFromPoints(SketchObject* object, SketchObject** parents);
void Axis_ComputeFromUnitCircle(SketchObject* object, SketchObject** parents);
void Axis_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Axis_Init(SketchObject* object, void* context);
int32_t Axis_TransferOrientation(RecordTransfer* transfer);

// Button_
int32_t Button_ConvertTypeData(RecordTransfer* transfer);
// Buttons are linked through nextQueued and caller. A button freed while another still points to
// it leaves that pointer dangling, so it must be out of the queue first.
void Button_DestroyKindData(SketchObject* object);
int32_t Button_InitKindData(SketchObject* object, void* context);
int32_t Button_ParentClassRule(const SketchObject* object, int32_t i);
void Button_PrintDraw(ViewContext* context, SketchObject* object);
int32_t Button_TransferKindData(RecordTransfer* transfer);

// Calc_
void Calc_ComputeFunction(SketchObject* object, SketchObject** parents);
// Obj_ValueOf gives out a value only if the object exists, defined is set and the number is
// finite; otherwise it returns 0 and leaves the caller's variable untouched. The defined flag
// therefore has to stay in step with value.
void Calc_CopyValue(SketchObject* object, SketchObject* other);
void Calc_DestroyKindData(SketchObject* object);
int32_t Calc_InitKindData(SketchObject* object, void* context);
// The call cache is keyed by lastArgument alone. Once the tokens or parameter values are replaced,
// valid must not stay set, because the same argument would then yield the old function's result.
int32_t Calc_TransferKindData(RecordTransfer* transfer);
const ValueTextTable* Calc_ValueTextProvider(SketchObject* object);

// Arc_
void Arc_ApplyPointMapping(SketchObject* source, SketchObject* image, const XformParams* params,
                           PointMappingFn mapping);
void Arc_ComputeOnCircle(SketchObject* object, SketchObject** parents);
void Arc_ComputeThroughPoints(SketchObject* object, SketchObject** parents);
void Arc_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Arc_HitTestPoint(ShortPoint point, SketchObject* object);
int32_t Arc_HitTestRect(const ShortRect* rect, SketchObject* object);
int32_t Arc_IsOpenPath(SketchObject* object);
void Arc_LengthBetween(SketchObject* path, const double* interval, double* length);
void Arc_NearestPoint(SketchObject* path, const double* point, double* nearestPoint, double* t,
                      uint32_t* stored);
void Arc_PointAtParameter(SketchObject* path, const double* t, double* point, int32_t* ok);
void Arc_PointFromStoredParameter(SketchObject* path, SketchObject* point);
void Arc_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect, uint32_t* stored,
                     double* point);
void Arc_SamplePoints(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                      void* user);
int32_t Arc_Span(SketchObject* path, const double* t1, const double* t2, double* interval,
                 double* length, int32_t* forward);
void Arc_StoreParameter(SketchObject* path, const double* t, uint32_t* stored);
int32_t Arc_TransferGeometry(RecordTransfer* transfer);

// ArcInterior_
void ArcInterior_Compute(SketchObject* object, SketchObject** parents);
int32_t ArcInterior_HitTestPoint(ShortPoint point, SketchObject* object);

// Iter_
void Iter_Compute(SketchObject* object, SketchObject** parents);
void Iter_ComputeByValue(SketchObject* object, SketchObject** parents);
void Iter_DestroyRule(SketchObject* object);
int32_t Iter_InitRule(SketchObject* object, void* context);
int32_t Iter_ParentClass(const SketchObject* object, int32_t i);
int32_t Iter_TransferKindData(RecordTransfer* transfer);

// IterImage_
void IterImage_Compute(SketchObject* object, SketchObject** parents);
// sampler and cursor are void pointers, so they must be cast back to their real types before
// release; C++ cannot run a destructor through void*.
void IterImage_Destroy(SketchObject* object);
// Obj_GetLayer follows first parents until it finds a source that is not an iteration image, and
// returns 0 if a parent is absent. An image of a point on layer 11 therefore draws on layer 10.
void IterImage_Draw(ViewContext* context, SketchObject* object);
void IterImage_DrawForPrint(ViewContext* context, SketchObject* object);
void IterImage_DrawSelected(ViewContext* context, SketchObject* object);
int32_t IterImage_HitPoint(ShortPoint point, SketchObject* object);
int32_t IterImage_HitRect(const ShortRect* rect, SketchObject* object);
int32_t IterImage_Init(SketchObject* object, void* context);

// Picture_
void Picture_ComputeAnchored(SketchObject* object, SketchObject** parents);
void Picture_ComputeBetweenPoints(SketchObject* object, SketchObject** parents);
void Picture_Destroy(SketchObject* object);
int32_t Picture_Init(SketchObject* object, void* context);
int32_t Picture_TransferSize(RecordTransfer* transfer);

// Table_
void Table_Compute(SketchObject* object, SketchObject** parents);
void Table_ComputeIteration(SketchObject* object, SketchObject** parents);
void Table_ConvertCharset(SketchObject* object, int32_t fromEncoding, int32_t toEncoding);
void Table_DestroyKindData(SketchObject* object);
void Table_DrawForPrint(ViewContext* context, SketchObject* object);
int32_t Table_InitKindData(SketchObject* object, void* context);
void Table_LabelsChanged(SketchObject* object);
void Table_RelayoutAfterPrint(SketchObject* object);
void Table_SetTextStyle(SketchObject* object, const TextStyle* style);
TextStyle* Table_StyleField(SketchObject* object);
// rowsAllocated may exceed rowsInUse, so loops over table contents should stop at rowsInUse; the
// spare rows are room for growth.
int32_t Table_TransferKindData(RecordTransfer* transfer);
int32_t Table_UsesLabels(SketchObject* object, int32_t mode);

// Polygon_
void Polygon_Compute(SketchObject* object, SketchObject** parents);

// Xform_
void Xform_ComputeImage(SketchObject* object, SketchObject** parents);
void Xform_ComputeParametricColour(SketchObject* object, SketchObject** parents);
int32_t Xform_ConvertColourData(RecordTransfer* transfer);

// Coord_
void Coord_ComputeText(SketchObject* object, SketchObject** parents);

// CoordSys_
void CoordSys_Compute(SketchObject* object, SketchObject** parents);

// Plot_
void Plot_Compute(SketchObject* object, SketchObject** parents);

// Merged_
void Merged_ComputeAtPoint(SketchObject* object, SketchObject** parents);
// Merged texts can feed further merged texts, so a search may reach one hidden reader by several
// paths and skips it after the first. The set of reached readers starts with 64 slots and doubles
// when the 33rd is added, since 2 * 33 exceeds 64. Staying at most half full guarantees that
// probing meets an empty slot.
void Merged_ComputeText(SketchObject* object, SketchObject** parents);

// Path_
int32_t Path_OrderedSpan(SketchObject* path, const double* t1, const double* t2, double* interval,
                         double* length, int32_t* forward);
void Path_PointFromStored(SketchObject* path, SketchObject* point);

// Segment_
void Segment_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                         uint32_t* stored, double* point);

// Ray_
void Ray_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);

// Line_
void Line_ParameterRange(SketchObject* path, const ShortRect* rect, double* interval);


// LocusPath_
int32_t LocusPath_EndKind(SketchObject* object);
void LocusPath_Length(SketchObject* path, const double* interval, double* length);
void LocusPath_Nearest(SketchObject* path, const double* point, double* nearestPoint, double* t,
                       uint32_t* stored);
// The path and the point have the same pointer type, so reversed arguments compile; the path comes
// first.
void LocusPath_PlaceStored(SketchObject* path, SketchObject* point);
void LocusPath_PointAt(SketchObject* path, const double* t, double* point, int32_t* ok);
void LocusPath_RandomPoint(SketchObject* path, int32_t inside, const ShortRect* rect,
                           uint32_t* stored, double* point);
void LocusPath_Sample(SketchObject* path, int32_t n, const double* interval, PathSampleFn callback,
                      void* user);
// Path_OrderedSpan, Circle_OrderedSpan and Arc_Span have this same signature, so a change to the
// parameters must be made in all four together.
int32_t LocusPath_Span(SketchObject* path, const double* t1, const double* t2, double* interval,
                       double* length, int32_t* forward);
