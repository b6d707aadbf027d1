// Families of straight objects, circles and discs, polygon interiors and
// arcs, sectors and arc segments: loci and iteration images of them, drawn
// through the straight, circle, polygon and arc rows of the family table.
// Every member is drawn on its own, in the family's pen and brush or, when
// the family carries member colours, in a pen and brush of its own colour.
//
// Rules:
// - The member records are the engine's (engine/kinds/straight.h,
//   circle_family.h, polygon_family.h, arc_family.h); only the fields named
//   in the .cpp are read. A member whose exists flag is 0 is skipped (it
//   still counts for the highlight's spacing).
// - The family info's first word says what the circle row draws (0
//   circles, else discs), what the arc row draws (the traced class: arcs,
//   sectors or arc segments) and the polygon row's vertex count.
// - While the underlay is drawn (kR2CopyPen) filled families draw their
//   bare shapes in the DC's brush and pen, without member colours.
// - A stroked locus highlights about 16 of its members, evenly spread; an
//   iteration image and a filled family every member.
// - The member callbacks always answer 1.
#pragma once

#include <cstdint>

#include "engine/base/geom.h"
#include "engine/model/locus_ops.h"
#include "platform/gdi/gdi.h"
#include "platform/render/arc_stepper.h"
#include "platform/render/view_context.h"

struct SketchObject;

void Render_DrawStraightFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                               FamilyIteratorFn iterate, void* iteratorData);
void Render_DrawStraightFamilySelected(ViewContext* context, SketchObject* object,
                                       const uint8_t* data, FamilyIteratorFn iterate,
                                       void* iteratorData);
void Render_DrawCircleFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                             FamilyIteratorFn iterate, void* iteratorData);
void Render_DrawCircleFamilySelected(ViewContext* context, SketchObject* object,
                                     const uint8_t* data, FamilyIteratorFn iterate,
                                     void* iteratorData);
void Render_DrawPolygonFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                              FamilyIteratorFn iterate, void* iteratorData);
void Render_DrawPolygonFamilySelected(ViewContext* context, SketchObject* object,
                                      const uint8_t* data, FamilyIteratorFn iterate,
                                      void* iteratorData);
void Render_DrawArcFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                          FamilyIteratorFn iterate, void* iteratorData);
void Render_DrawArcFamilySelected(ViewContext* context, SketchObject* object, const uint8_t* data,
                                  FamilyIteratorFn iterate, void* iteratorData);

// The stepper (centre, both radii r) and the box of a member arc; 1 when
// the stepper must be used: r >= 1000 or a side of the box beyond 29999.
int32_t Render_MemberArcBox(ArcStepper* stepper, ShortRect* box, ShortPoint centre, int16_t r);
// Arc, Chord or Pie of a member from the rounded end points, or its
// stepper polyline or polygon.
void Render_ArcShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start, const float* end);
void Render_ChordShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start,
                       const float* end);
void Render_PieShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start, const float* end);

// The highlight's spacing: members drawn, counted as the highlight walks.
struct FamilyHighlightStep {
  double counter;
  double step;
};
// step = (members - 1 for an open locus, members for a closed one) / 16
// for a stroked locus, else 0; the counter starts at step + 0.5.
FamilyHighlightStep Render_FamilyHighlightStep(const SketchObject* object, int32_t stroked);
// Counts a member: 1 when it is drawn (it exists and the counter passed the
// step).
int32_t Render_FamilyHighlightTakes(FamilyHighlightStep* h, int32_t exists);
