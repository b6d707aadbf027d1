// Families of straights, circles, polygons and arcs: the frame of their draw
// slots, their highlights and one callback per member shape.
#include "platform/render/shape_family_render.h"

#include <cmath>
#include <cstring>

#include "engine/base/codes.h"
#include "engine/kinds/locus.h"
#include "engine/model/kind_records.h"
#include "engine/model/path_class.h"
#include "platform/render/render_state.h"
#include "platform/render/renderers.h"
#include "platform/smooth/smooth.h"

namespace {

constexpr double kPi = 3.141592653589793;
// Stroked loci show about this many highlighted members.
constexpr double kHighlightShare = 1.0 / 16;
// Box sides from -29999 to 29999 still go to the GDI arc calls; a side of 30000 switches the
// member to the stepper.
constexpr int32_t kStepperLimit = 29999;

// Member fields read here.
constexpr size_t kStraightEndsAt = 0;
constexpr size_t kStraightPixelsAt = 16;
// The four float ends fill bytes 0 to 15 and the pixel ends bytes 16 to 23, so this word follows
// them directly.
constexpr size_t kStraightExistsAt = 24;
constexpr size_t kStraightColourAt = 28;
constexpr size_t kCircleCentreAt = 0;
constexpr size_t kCircleRadiusAt = 8;
constexpr size_t kCircleBoxAt = 12;
constexpr size_t kCircleExistsAt = 20;
constexpr size_t kCircleColourAt = 24;
// The exists word comes first, then 4 bytes per vertex, then the colour, whose offset therefore
// depends on the vertex count; see ColourOffset.
constexpr size_t kPolygonVerticesAt = 4;
constexpr size_t kArcExistsAt = 8;
constexpr size_t kArcFlagAt = 12;
constexpr size_t kArcPixelCentreAt = 16;
constexpr size_t kArcPixelRadiusAt = 20;
// Shares its offset with the pixel centre. The byte at kArcFlagAt decides the reading: 0 means a
// float segment starts here, anything else means the pixel centre and radius do.
constexpr size_t kArcSegmentAt = 16;
constexpr size_t kArcStartAt = 40;
constexpr size_t kArcEndAt = 48;
constexpr size_t kArcCentreAt = 56;
constexpr size_t kArcRadiusAt = 64;
constexpr size_t kArcAnglesAt = 68;
constexpr size_t kArcColourAt = 80;

enum Shape : int32_t {
  kShapeStraight,
  kShapeCircle,
  kShapeDisc,
  kShapePolygon,
  kShapeArc,
  kShapeSector,
  kShapeArcSegment,
};

// Copies the bytes out, so the offset need not be aligned for T. Nothing checks the range: the
// caller must pick an offset that fits the record of the current shape.
template <typename T>
T At(const uint8_t* sample, size_t offset) {
  T v;
  std::memcpy(&v, sample + offset, sizeof v);
  return v;
}

// Null data reads as 0, which makes the circle row draw circles and gives the polygon row no
// vertices.
int32_t Word(const uint8_t* data) {
  return data ? At<int32_t>(data, 0) : 0;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. The result has to fit 16 bits.
int16_t Round16(float v) {
  return static_cast<int16_t>(std::floor(v + 0.5));
}

// The row alone does not settle the shape: the circle and arc rows also need the first info word.
// An arc row with any class other than the two tested draws plain arcs, and an unlisted row counts
// as straight.
Shape ShapeOf(int32_t row, const uint8_t* data) {
  switch (row) {
    case kLocusOpsCircle:
      return Word(data) ? kShapeDisc : kShapeCircle;
    case kLocusOpsPolygon:
      return kShapePolygon;
    case kLocusOpsArc:
      return Word(data) == kClassSector       ? kShapeSector
             : Word(data) == kClassArcSegment ? kShapeArcSegment
                                              : kShapeArc;
    default:
      return kShapeStraight;
  }
}

// Decides more than the brush: filled shapes lose member colours in the underlay, are highlighted
// with a hatch and have no spacing between highlighted members.
bool Filled(Shape s) {
  return s == kShapeDisc || s == kShapePolygon || s == kShapeSector || s == kShapeArcSegment;
}

// What a member callback works with.
struct FamilyDraw {
  ViewContext* context;
  Shape shape;
  // Copied from the first info word for every row, so it is a vertex count only when shape is
  // kShapePolygon; for the arc row the same word is the class.
  int32_t vertices;   // polygons
  int32_t smooth;     // drawn anti-aliased
  int32_t highlight;  // the highlight is drawn
  int32_t twinWidth;  // straights' highlight
  // Changes with each member while highlighting, so one FamilyDraw serves exactly one walk.
  FamilyHighlightStep step;
};

ColorRef MemberColour(const uint8_t* sample, size_t at) {
  // The mask keeps the 24 colour bits and drops the top byte. Fading depends on fadingObject,
  // which DrawFamily sets before the walk and clears after it.
  ColorRef c = At<ColorRef>(sample, at) & 0xFFFFFF;
  if (g_RenderState.fadingObject) Render_FadeColor(&c);
  return c;
}

size_t ColourOffset(const FamilyDraw& d) {
  switch (d.shape) {
    case kShapeStraight:
      return kStraightColourAt;
    case kShapeCircle:
    case kShapeDisc:
      return kCircleColourAt;
    case kShapePolygon:
      // With 5 vertices the colour lies at 4 + 4 * 5 = 24. A wrong vertex count would read a
      // vertex or foreign bytes as the colour.
      return kPolygonVerticesAt + 4 * static_cast<size_t>(d.vertices);
    default:
      return kArcColourAt;
  }
}

int32_t Exists(const FamilyDraw& d, const uint8_t* sample) {
  switch (d.shape) {
    case kShapeStraight:
      return At<int32_t>(sample, kStraightExistsAt);
    case kShapeCircle:
    case kShapeDisc:
      return At<int32_t>(sample, kCircleExistsAt);
    case kShapePolygon:
      return At<int32_t>(sample, 0);
    default:
      return At<int32_t>(sample, kArcExistsAt);
  }
}

void SmoothArc(ViewContext* context, const uint8_t* sample, ColorRef colour) {
  const float cx = At<float>(sample, kArcCentreAt);
  const float cy = At<float>(sample, kArcCentreAt + 4);
  const float r = At<float>(sample, kArcRadiusAt);
  const float start = At<float>(sample, kArcAnglesAt);
  // The angles are in radians and the sweep must not be negative. A start of 3.0 and an end of
  // -3.0 give -6.0, which becomes about 0.283 after adding a full turn. Equal angles give a sweep
  // of 0, not a full circle.
  float sweep = At<float>(sample, kArcAnglesAt + 4) - start;
  if (sweep < 0) sweep += static_cast<float>(2 * kPi);
  Smooth_DrawArc(Render_GetSmoothGraphics(context), cx - r, cy - r, 2 * r, 2 * r, start, sweep,
                 g_RenderState.penWidthF, colour, g_RenderState.penDashed);
}

// One member in the DC's pen and brush (or the given colour when smooth).
void DrawShape(FamilyDraw& d, const uint8_t* sample, ColorRef smoothColour) {
  GdiDc* dc = d.context->currentDc;
  switch (d.shape) {
    case kShapeStraight: {
      const RenderSegmentF f = At<RenderSegmentF>(sample, kStraightEndsAt);
      const RenderSegment p = At<RenderSegment>(sample, kStraightPixelsAt);
      // Only straights look at the highlight flag here: they get a line on either side instead of
      // being drawn over. The other shapes are drawn as usual, and the look comes from what the DC
      // holds.
      if (d.highlight) {
        if (d.smooth) {
          Render_SmoothTwinSegments(d.context, d.twinWidth, f);
        } else {
          Render_DrawTwinSegments(d.context, d.twinWidth, p);
        }
      } else if (d.smooth) {
        // No colour is passed on: the smooth clipper reads penColor from g_RenderState. That is
        // why Member changes penColor around its call.
        Render_SmoothClippedSegment(d.context, f);
      } else {
        Render_DrawClippedSegment(d.context, p);
      }
      return;
    }
    case kShapeCircle:
    case kShapeDisc: {
      const ShortRect box = At<ShortRect>(sample, kCircleBoxAt);
      // Only the outline has a smooth version. A disc goes through the GDI path even when
      // smoothing is on.
      if (d.shape == kShapeCircle && d.smooth) {
        const float x = At<float>(sample, kCircleCentreAt);
        const float y = At<float>(sample, kCircleCentreAt + 4);
        const float r = At<float>(sample, kCircleRadiusAt);
        Smooth_DrawEllipse(Render_GetSmoothGraphics(d.context), x - r, y - r, 2 * r, 2 * r,
                           g_RenderState.penWidthF, smoothColour, g_RenderState.penDashed);
      } else {
        Render_EllipseInRect(dc, &box, d.shape == kShapeDisc ? 1 : 0);
      }
      return;
    }
    case kShapePolygon: {
      // The vertices lie 2-aligned in the sample, as ShortPoints.
      const auto* points = reinterpret_cast<const ShortPoint*>(sample + kPolygonVerticesAt);
      Render_PolygonShape(d.context, d.vertices, points, 0);
      return;
    }
    default:
      break;
  }
  const float* start = reinterpret_cast<const float*>(sample + kArcStartAt);
  const float* end = reinterpret_cast<const float*>(sample + kArcEndAt);
  float s[2], e[2];
  std::memcpy(s, start, sizeof s);
  std::memcpy(e, end, sizeof e);
  // This test must come before the centre and radius are read, because a shrunk arc keeps its
  // float segment in those bytes. Shrunk sectors and arc segments draw nothing.
  if (At<uint8_t>(sample, kArcFlagAt) == 0) {
    // Shrunk to a straight piece.
    const RenderSegmentF f = At<RenderSegmentF>(sample, kArcSegmentAt);
    if (d.shape != kShapeArc) return;
    if (d.smooth) {
      Render_SmoothClippedSegment(d.context, f);
    } else {
      // The GDI clipper takes whole 16-bit pixels, so the float ends are rounded here, while the
      // smooth one keeps their fractions.
      Render_DrawClippedSegment(d.context,
                                {Round16(f.x1), Round16(f.y1), Round16(f.x2), Round16(f.y2)});
    }
    return;
  }
  const ShortPoint centre = At<ShortPoint>(sample, kArcPixelCentreAt);
  const int16_t r = At<int16_t>(sample, kArcPixelRadiusAt);
  switch (d.shape) {
    case kShapeSector:
      Render_PieShape(dc, centre, r, s, e);
      break;
    case kShapeArcSegment:
      Render_ChordShape(dc, centre, r, s, e);
      break;
    default:
      // Smoothing applies to plain arcs only; sectors and arc segments have left through their own
      // cases above.
      if (d.smooth) {
        SmoothArc(d.context, sample, smoothColour);
      } else {
        Render_ArcShape(dc, centre, r, s, e);
      }
      break;
  }
}

int32_t Member(void* data, const uint8_t* sample, int32_t) {
  auto* d = static_cast<FamilyDraw*>(data);
  const int32_t exists = Exists(*d, sample);
  if (d->highlight) {
    // Missing members are passed in too, since the counter has to advance for them. Member colours
    // play no part in the highlight.
    if (!Render_FamilyHighlightTakes(&d->step, exists)) return 1;
    DrawShape(*d, sample, g_RenderState.penColor);
    return 1;
  }
  if (!exists) return 1;
  // Without member colours the pen and brush selected by the caller of the walk serve every
  // member, so nothing is created here.
  if (!g_RenderState.memberColors) {
    DrawShape(*d, sample, g_RenderState.penColor);
    return 1;
  }
  // A pen (and for filled shapes a brush) of the member's own colour.
  const ColorRef colour = MemberColour(sample, ColourOffset(*d));
  GdiDc* dc = d->context->currentDc;
  Gdi_SaveDC(dc);
  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  if (Filled(d->shape)) {
    brush = Gdi_CreateSolidBrush(colour);
    if (brush) Gdi_SelectObject(dc, brush);
    // A polygon keeps the pen DrawFamily selected, which is the hot outline or the null pen. The
    // other filled shapes get an outline in their own colour, so that it matches the fill.
    if (d->shape != kShapePolygon) pen = Gdi_CreatePen(kPsSolid, 0, colour);
  } else {
    pen = Gdi_CreatePen(Render_GetMemberPenStyle(), Render_GetPenWidth(), colour);
  }
  if (pen) Gdi_SelectObject(dc, pen);
  // Smooth segments take their colour from the state and not from the DC, so the member's colour
  // has to stand there too. The old value is put back for whatever reads the state after this
  // member.
  const ColorRef saved = g_RenderState.penColor;
  g_RenderState.penColor = colour;
  DrawShape(*d, sample, colour);
  g_RenderState.penColor = saved;
  // Restoring first takes the pen and brush out of the DC; GDI does not delete an object that is
  // still selected.
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(brush);
  return 1;
}

// Sets up the DC and the shared render state, lets the iterator call Member for the members, then
// undoes both. After the DC check there is no early return, so the saved DC state, fade level and
// fadingObject are always put back.
void DrawFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                FamilyIteratorFn iterate, void* iteratorData, int32_t row) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  const int32_t level = Render_GetFadeLevel();
  FamilyDraw d{};
  d.context = context;
  d.shape = ShapeOf(row, data);
  d.vertices = Word(data);
  d.smooth = Render_Smoothing(context);
  const bool underlay = context->interiorRop == kR2CopyPen;
  Gdi_SaveDC(dc);
  // The underlay of a filled family must appear in the brush and pen already in the DC, so member
  // colours are switched off and neither branch below selects anything.
  if (underlay && Filled(d.shape)) {
    Render_SetMemberColors(0);
  } else {
    Render_InitMemberColors(object);
  }
  const uint32_t state = object->colourState;
  const bool arcs = row == kLocusOpsArc;
  // Only the arc row handles dimming, by lowering the fade level. The other rows set fadingObject
  // just for fading families with member colours, where MemberColour applies the fade to each
  // member.
  if (arcs && (state & kRenderDimmed)) {
    g_RenderState.fadingObject = object;
    Render_SetFadeLevel(kRenderDimmedLevel);
  } else if ((state & kRenderFading) && (arcs || g_RenderState.memberColors)) {
    g_RenderState.fadingObject = object;
  }
  GdiObject* pen = nullptr;
  GdiObject* brush = nullptr;
  if (!Filled(d.shape)) {
    // Stored in the state because Member builds its own pens later and reads the style back
    // through Render_GetMemberPenStyle.
    Render_SetMemberPenStyle(object->lineWeight == kRenderDotted ? kPsDot : kPsSolid);
    pen = Render_CreateObjectPen(context, Render_ObjectColor(object), state, object->lineWeight, 1);
    if (pen) Gdi_SelectObject(dc, pen);
    // Circles and arcs are outlines here, so whatever brush the DC came with must not fill them.
    if (d.shape != kShapeStraight) Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullBrush));
  } else if (!underlay) {
    ColorRef colour = d.shape == kShapePolygon ? object->colour : Render_ObjectColor(object);
    int32_t rop = context->interiorRop;
    // Colour and raster operation both go in by address and may come back changed, so the brush,
    // the pen and the ROP2 mode are set only afterwards.
    Render_FillColor(&colour, d.shape == kShapePolygon && object->type == kTypeParametricColour,
                     state, &rop);
    Gdi_SetROP2(dc, rop);
    // Polygons with member colours need no shared brush, since Member selects one for each of
    // them.
    if (d.shape != kShapePolygon || !g_RenderState.memberColors) {
      brush = Gdi_CreateSolidBrush(colour);
      if (brush) Gdi_SelectObject(dc, brush);
    }
    if (state & kRenderHot) {
      pen = Gdi_CreatePen(kPsSolid, 2, context->hotColor);
    } else if (d.shape != kShapePolygon) {
      pen = Gdi_CreatePen(kPsSolid, 0, colour);
    }
    if (pen) {
      Gdi_SelectObject(dc, pen);
    } else {
      // Reached by polygons that are not hot, which have no outline, and whenever no pen could be
      // made.
      Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullPen));
    }
  }
  // The walk gets the address of a local, so it must be finished when iterate returns.
  iterate(iteratorData, Member, &d);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(pen);
  Gdi_DeleteObject(brush);
  g_RenderState.fadingObject = nullptr;
  Render_SetFadeLevel(level);
}

// Uses the same Member callback as DrawFamily with highlight set, which turns on the spacing and
// the twin lines. Circles and arcs that are not filled get no pen here and are drawn with the one
// the caller left in the DC.
void DrawFamilySelected(ViewContext* context, SketchObject* object, const uint8_t* data,
                        FamilyIteratorFn iterate, void* iteratorData, int32_t row) {
  GdiDc* dc = context ? context->currentDc : nullptr;
  if (!dc) return;
  RenderFpuGuard guard;
  FamilyDraw d{};
  d.context = context;
  d.shape = ShapeOf(row, data);
  d.vertices = Word(data);
  d.smooth = Render_Smoothing(context);
  d.highlight = 1;
  d.twinWidth = object->lineWeight == kRenderThick ? 3 : 2;
  d.step = Render_FamilyHighlightStep(object, Filled(d.shape) ? 0 : 1);
  Gdi_SaveDC(dc);
  GdiObject* made = nullptr;
  if (Filled(d.shape)) {
    Render_SelectionHatch(dc, Render_ObjectColor(object), &made);
    // GDI applies a new brush origin to the next brush selected, so this has to precede the
    // selection. One fixed origin lets the hatch lines run on evenly from member to member.
    Gdi_SetBrushOrgEx(dc, 0, 0, nullptr);
    if (made) Gdi_SelectObject(dc, made);
    Gdi_SelectObject(dc, Gdi_GetStockObject(kStockNullPen));
    if (d.shape == kShapePolygon) Render_SetMemberColors(0);
  } else if (d.shape == kShapeStraight) {
    made = Render_CreateObjectPen(context, Render_ObjectColor(object), object->colourState,
                                  kRenderThin, object->type != kTypeParametricColour);
    if (made) Gdi_SelectObject(dc, made);
  }
  iterate(iteratorData, Member, &d);
  Gdi_RestoreDC(dc, -1);
  Gdi_DeleteObject(made);
}

// Arc, Chord or Pie of the box from the end point back to the start, or the
// stepper's points.
void MemberArc(GdiDc* dc, ShortPoint centre, int16_t r, const float* start, const float* end,
               Shape shape) {
  const ShortPoint ps{Round16(start[0]), Round16(start[1])};
  const ShortPoint pe{Round16(end[0]), Round16(end[1])};
  ArcStepper s{};
  ShortRect box;
  // Fills the centre and radii of s as well as the box, whatever it returns; the stepper below is
  // built from them. The angles come from the rounded end points, so both paths start from the
  // same pixels.
  if (Render_MemberArcBox(&s, &box, centre, r)) {
    s = Arc_Stepper(s.cx, s.cy, s.rx, s.ry, std::atan2(ps.y - centre.y, ps.x - centre.x),
                    std::atan2(pe.y - centre.y, pe.x - centre.x));
    if (shape == kShapeArc) {
      Render_StepperPolyline(dc, &s, 0);
    } else {
      // Only the sector hands over its centre, which the outline has to pass through; an arc
      // segment is closed by its chord.
      Render_StepperPolygon(dc, 0, &s, shape == kShapeSector ? &centre : nullptr, 0);
    }
    return;
  }
  // GDI leaves out the right and bottom edges of the box, hence the extra pixel: centre 100 and
  // radius 20 give a box from 80 to 120, passed as 80 and 121.
  const int32_t l = box.left, t = box.top, rr = box.right + 1, b = box.bottom + 1;
  switch (shape) {
    case kShapeSector:
      Gdi_Pie(dc, l, t, rr, b, pe.x, pe.y, ps.x, ps.y);
      break;
    case kShapeArcSegment:
      Gdi_Chord(dc, l, t, rr, b, pe.x, pe.y, ps.x, ps.y);
      break;
    default:
      Gdi_Arc(dc, l, t, rr, b, pe.x, pe.y, ps.x, ps.y);
      break;
  }
}

}  // namespace

// A step of 0 makes Render_FamilyHighlightTakes accept every member that exists. An open locus
// with 33 samples has 32 members by this count, so step is 2 and the counter starts at 2.5.
FamilyHighlightStep Render_FamilyHighlightStep(const SketchObject* object, int32_t stroked) {
  FamilyHighlightStep h{0, 0};
  if (stroked && object->kind == kKindLocus) {
    const LocusObject* L = Obj_KindRecord<LocusObject>(object);
    const int32_t members = L->endKind == kPathClosed ? L->sampleCount : L->sampleCount - 1;
    h.step = members * kHighlightShare;
  }
  h.counter = h.step + 0.5;
  return h;
}

// With step 2 and counter 2.5 the first member brings 3.5 and is taken, leaving 1.5; the second
// brings 2.5 and leaves 0.5; the third brings 1.5 and is passed over; the fourth is taken again,
// then every second one. Missing members leave their count behind, so several existing ones may be
// taken in a row after a gap.
int32_t Render_FamilyHighlightTakes(FamilyHighlightStep* h, int32_t exists) {
  h->counter += 1;
  if (!exists || h->counter <= h->step) return 0;
  h->counter -= h->step;
  return 1;
}

int32_t Render_MemberArcBox(ArcStepper* stepper, ShortRect* box, ShortPoint centre, int16_t r) {
  stepper->cx = centre.x;
  stepper->cy = centre.y;
  stepper->rx = r;
  stepper->ry = r;
  box->left = static_cast<int16_t>(centre.x - r);
  box->top = static_cast<int16_t>(centre.y - r);
  box->right = static_cast<int16_t>(centre.x + r);
  box->bottom = static_cast<int16_t>(centre.y + r);
  return r >= kArcStepperRadius || box->left < -kStepperLimit || box->right > kStepperLimit ||
                 box->top < -kStepperLimit || box->bottom > kStepperLimit
             ? 1
             : 0;
}

void Render_ArcShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start,
                     const float* end) {
  MemberArc(dc, centre, r, start, end, kShapeArc);
}

void Render_ChordShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start,
                       const float* end) {
  MemberArc(dc, centre, r, start, end, kShapeArcSegment);
}

void Render_PieShape(GdiDc* dc, ShortPoint centre, int16_t r, const float* start,
                     const float* end) {
  MemberArc(dc, centre, r, start, end, kShapeSector);
}

// The row passed on fixes which record layout the samples are read with, so the iterator has to
// deliver members of this same row.
void Render_DrawStraightFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                               FamilyIteratorFn iterate, void* iteratorData) {
  DrawFamily(context, object, data, iterate, iteratorData, kLocusOpsStraight);
}
void Render_DrawStraightFamilySelected(ViewContext* context, SketchObject* object,
                                       const uint8_t* data, FamilyIteratorFn iterate,
                                       void* iteratorData) {
  DrawFamilySelected(context, object, data, iterate, iteratorData, kLocusOpsStraight);
}
void Render_DrawCircleFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                             FamilyIteratorFn iterate, void* iteratorData) {
  DrawFamily(context, object, data, iterate, iteratorData, kLocusOpsCircle);
}
void Render_DrawCircleFamilySelected(ViewContext* context, SketchObject* object,
                                     const uint8_t* data, FamilyIteratorFn iterate,
                                     void* iteratorData) {
  DrawFamilySelected(context, object, data, iterate, iteratorData, kLocusOpsCircle);
}
void Render_DrawPolygonFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                              FamilyIteratorFn iterate, void* iteratorData) {
  DrawFamily(context, object, data, iterate, iteratorData, kLocusOpsPolygon);
}
void Render_DrawPolygonFamilySelected(ViewContext* context, SketchObject* object,
                                      const uint8_t* data, FamilyIteratorFn iterate,
                                      void* iteratorData) {
  DrawFamilySelected(context, object, data, iterate, iteratorData, kLocusOpsPolygon);
}
void Render_DrawArcFamily(ViewContext* context, SketchObject* object, const uint8_t* data,
                          FamilyIteratorFn iterate, void* iteratorData) {
  DrawFamily(context, object, data, iterate, iteratorData, kLocusOpsArc);
}
void Render_DrawArcFamilySelected(ViewContext* context, SketchObject* object, const uint8_t* data,
                                  FamilyIteratorFn iterate, void* iteratorData) {
  DrawFamilySelected(context, object, data, iterate, iteratorData, kLocusOpsArc);
}
