// The raster backend over QPainter.
#include "platform/gdi/gdi_raster_qt.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_pixels.h"
#include "platform/gdi/gdi_qt_font_qt.h"
#include "platform/gdi/raster_arc.h"

namespace {

// Dash and gap lengths of the styled cosmetic pens, in pixels along the line.
const QList<qreal> kDash = {18, 6};
const QList<qreal> kDot = {3, 3};
const QList<qreal> kDashDot = {9, 6, 3, 6};
const QList<qreal> kDashDotDot = {9, 3, 3, 3, 3, 3};

const QList<qreal>* DashesOf(int32_t style) {
  switch (style) {
    case kPsDash:
      return &kDash;
    case kPsDot:
      return &kDot;
    case kPsDashDot:
      return &kDashDot;
    case kPsDashDotDot:
      return &kDashDotDot;
    default:
      return nullptr;
  }
}

// The same pattern drawing the gaps: on where the dashes are off. Drawing
// it starts that many pixels into its cycle.
QList<qreal> GapsOf(const QList<qreal>& dashes, qreal* offset) {
  QList<qreal> gaps;
  for (qsizetype i = 1; i < dashes.size(); ++i) gaps.push_back(dashes[i]);
  gaps.push_back(dashes[0]);
  qreal total = 0;
  for (qreal v : dashes) total += v;
  *offset = total - dashes[0];
  return gaps;
}

QPainter::CompositionMode ModeOf(int32_t rop2) {
  switch (rop2) {
    case kR2Black:
      return QPainter::RasterOp_ClearDestination;
    case kR2NotMergePen:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case kR2MaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case kR2NotCopyPen:
      return QPainter::RasterOp_NotSource;
    case kR2MaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case kR2Not:
      return QPainter::RasterOp_NotDestination;
    case kR2XorPen:
      return QPainter::RasterOp_SourceXorDestination;
    case kR2NotMaskPen:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case kR2MaskPen:
      return QPainter::RasterOp_SourceAndDestination;
    case kR2NotXorPen:
      return QPainter::RasterOp_NotSourceXorDestination;
    case kR2Nop:
      return QPainter::CompositionMode_Destination;
    case kR2MergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    case kR2MergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case kR2MergePen:
      return QPainter::RasterOp_SourceOrDestination;
    case kR2White:
      return QPainter::RasterOp_SetDestination;
    default:
      return QPainter::CompositionMode_Source;
  }
}

// Whether f(P, D) does not depend on D, and whether f(P, f(P, D)) = f(P, D).
bool IgnoresDest(int32_t rop2) {
  const uint32_t t = static_cast<uint32_t>(rop2 - 1);
  return ((t >> 1) & 5) == (t & 5);
}

bool Idempotent(int32_t rop2) {
  const uint32_t t = static_cast<uint32_t>(rop2 - 1);
  auto f = [t](uint32_t p, uint32_t d) { return (t >> ((p << 1) | d)) & 1; };
  for (uint32_t p = 0; p < 2; ++p) {
    for (uint32_t d = 0; d < 2; ++d) {
      if (f(p, f(p, d)) != f(p, d)) return false;
    }
  }
  return true;
}

QColor ColorOf(ColorRef c) {
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

struct RasterData {
  QImage image;
  QPainter painter;
  GdiObject* target = nullptr;
  uint32_t targetSerial = 0;
  uint32_t clipSerial = 0;
  bool clipValid = false;
  bool clipEmpty = false;
  int composition = -1;
  // What the painter's pen and brush were set from.
  // Pens and brushes are matched by what they draw, not by identity: the
  // renderers make a new pen of the same colour for each object.
  bool penValid = false;
  int32_t penStyle = 0;
  ColorRef penColor = 0;
  int32_t penWidth = 0;
  int32_t penPass = 0;
  int32_t penPhase = 0;
  ColorRef penBk = 0;
  // Where the last cosmetic line ended (device pixels) and how far into its
  // pen's pattern: a line drawn on from there continues the pattern, as the
  // segments of a polyline do. A move starts the pattern again.
  bool chainValid = false;
  GdiPoint chainEnd{0, 0};
  uint32_t chainPen = 0;
  int32_t chainPhase = 0;
  bool brushValid = false;
  uint32_t brushSerial = 0;  // patterned brushes
  int32_t brushStyle = 0;
  ColorRef brushColor = 0;
  ColorRef brushText = 0;
  ColorRef brushBk = 0;
  int32_t brushMode = 0;
  GdiPoint brushOrigin{0, 0};
  // Antialiased drawing in logical coordinates, kept on between smoothed
  // calls and left at the next ordinary one.
  bool smooth = false;
  QTransform smoothTransform;
  // What the smoothed calls last set: the pen (width 0: none) and the brush.
  bool smoothPenValid = false;
  float smoothWidth = 0;
  ColorRef smoothPenColor = 0;
  int32_t smoothDashed = 0;
  bool smoothBrushValid = false;
  bool smoothBrush = false;
  ColorRef smoothBrushColor = 0;
  std::vector<int32_t> arcPixels;  // kept between arcs for its room
};

RasterData* Data(const GdiDc* dc) {
  return static_cast<RasterData*>(dc->backendData);
}

void Invalidate(RasterData* r) {
  r->clipValid = false;
  r->composition = -1;
  r->penValid = false;
  r->brushValid = false;
  r->smooth = false;
  r->smoothPenValid = false;
  r->smoothBrushValid = false;
}

void LeaveSmooth(RasterData* r) {
  if (!r->smooth) return;
  r->smoothPenValid = false;
  r->smoothBrushValid = false;
  r->painter.setRenderHint(QPainter::Antialiasing, false);
  r->painter.setTransform(QTransform());
  r->smooth = false;
}

void EndPainter(RasterData* r) {
  if (r->painter.isActive()) r->painter.end();
  r->target = nullptr;
  Invalidate(r);
}

// Opens the painter on the DC's target with its clip, for ordinary drawing
// or (smooth) for antialiased drawing; false when there is nothing to draw on.
bool Begin(GdiDc* dc, bool smooth = false) {
  RasterData* r = Data(dc);
  GdiObject* t = GdiBackend_Target(dc);
  if (!t || !t->pixels) return false;
  if (t != r->target || t->serial != r->targetSerial || !r->painter.isActive()) {
    EndPainter(r);
    r->image = QImage(reinterpret_cast<uchar*>(t->pixels), t->width, t->height,
                      qsizetype(t->width) * 4, QImage::Format_RGB32);
    if (!r->painter.begin(&r->image)) return false;
    r->target = t;
    r->targetSerial = t->serial;
  }
  GdiBitmap_BeginDraw(t);
  // The clip is given in device pixels: set it without a transform.
  const bool clipStale = !r->clipValid || r->clipSerial != dc->clipSerial;
  if (!smooth || clipStale) LeaveSmooth(r);
  if (clipStale) {
    r->clipValid = true;
    r->clipSerial = dc->clipSerial;
    r->clipEmpty = false;
    if (!dc->state.hasClip) {
      r->painter.setClipping(false);
    } else if (dc->state.clip.empty()) {
      r->clipEmpty = true;
    } else {
      QRegion region;
      for (const GdiRect& c : dc->state.clip) {
        region += QRect(c.left, c.top, c.right - c.left, c.bottom - c.top);
      }
      r->painter.setClipRegion(region);
    }
  }
  return !r->clipEmpty;
}

void End(GdiDc* dc) {
  GdiBitmap_EndDraw(Data(dc)->target);
}

void SetComposition(RasterData* r, QPainter::CompositionMode mode) {
  if (r->composition == int(mode)) return;
  r->painter.setCompositionMode(mode);
  r->composition = int(mode);
}

bool PenVisible(const GdiDc* dc) {
  return dc->state.pen && dc->state.pen->pen.style != kPsNull;
}

// A cosmetic styled pen draws its pattern; wider styled pens draw solid.
bool StyledPen(const GdiDc* dc) {
  return PenVisible(dc) && DashesOf(dc->state.pen->pen.style) && GdiBackend_PenDeviceWidth(dc) <= 1;
}

bool GapPass(const GdiDc* dc) {
  return StyledPen(dc) && dc->state.bkMode == kBkOpaque;
}

// The QPen of the DC's pen: pass 0 the pen itself, pass 1 the gaps of a
// styled pen in the background colour, its pattern started `phase` pixels
// in. `color` overrides the colour (masks).
QPen MakePen(const GdiDc* dc, int32_t pass, const QColor* color, int32_t phase = 0) {
  const GdiLogPen& p = dc->state.pen->pen;
  const int32_t width = GdiBackend_PenDeviceWidth(dc);
  const QColor c = color ? *color : ColorOf(pass ? dc->state.bkColor : p.color);
  if (width <= 1) {
    QPen pen(c, 0);
    pen.setCapStyle(Qt::FlatCap);
    if (const QList<qreal>* dashes = DashesOf(p.style)) {
      if (pass == 0) {
        pen.setDashPattern(*dashes);
        pen.setDashOffset(phase);
      } else {
        qreal offset = 0;
        pen.setDashPattern(GapsOf(*dashes, &offset));
        pen.setDashOffset(offset + phase);
      }
    }
    return pen;
  }
  QPen pen(c, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(p.style == kPsInsideFrame ? Qt::MiterJoin : Qt::RoundJoin);
  return pen;
}

void UsePen(GdiDc* dc, int32_t pass, int32_t phase = 0) {
  RasterData* r = Data(dc);
  const GdiObject* pen = dc->state.pen;
  const int32_t width = GdiBackend_PenDeviceWidth(dc);
  if (r->penValid && r->penStyle == pen->pen.style && r->penColor == pen->pen.color &&
      r->penWidth == width && r->penPass == pass && r->penPhase == phase &&
      (pass == 0 || r->penBk == dc->state.bkColor)) {
    return;
  }
  r->painter.setPen(MakePen(dc, pass, nullptr, phase));
  r->penValid = true;
  r->penStyle = pen->pen.style;
  r->penColor = pen->pen.color;
  r->penWidth = width;
  r->penPass = pass;
  r->penPhase = phase;
  r->penBk = dc->state.bkColor;
}

void NoPen(RasterData* r) {
  r->painter.setPen(Qt::NoPen);
  r->penValid = false;
}

bool BrushVisible(const GdiDc* dc) {
  return dc->state.brush && dc->state.brush->brush.style != kBsNull;
}

// Hatches in transparent mode leave their gaps alone, which QPainter's raster
// operations cannot do.
bool BrushSkips(const GdiDc* dc) {
  return BrushVisible(dc) && dc->state.brush->patternKind == kGdiPatternHatch &&
         dc->state.bkMode == kBkTransparent;
}

void UseBrush(GdiDc* dc) {
  RasterData* r = Data(dc);
  const GdiObject* brush = dc->state.brush;
  const GdiDcState& s = dc->state;
  const bool same = brush->patternKind == kGdiPatternNone
                        ? r->brushSerial == 0 && r->brushStyle == brush->brush.style &&
                              r->brushColor == brush->brush.color
                        : r->brushSerial == brush->serial;
  if (r->brushValid && same && r->brushText == s.textColor && r->brushBk == s.bkColor &&
      r->brushMode == s.bkMode && r->brushOrigin.x == s.brushOrg.x &&
      r->brushOrigin.y == s.brushOrg.y) {
    return;
  }
  if (brush->brush.style == kBsNull) {
    r->painter.setBrush(Qt::NoBrush);
  } else if (brush->patternKind == kGdiPatternNone) {
    r->painter.setBrush(ColorOf(brush->brush.color));
  } else {
    GdiBrushCells cells;
    GdiPix_ResolveBrush(dc, brush, &cells);
    QImage texture(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) texture.setPixel(x, y, cells.pixels[y * 8 + x]);
    }
    r->painter.setBrush(QBrush(texture));
    r->painter.setBrushOrigin(s.brushOrg.x, s.brushOrg.y);
  }
  r->brushValid = true;
  r->brushSerial = brush->patternKind == kGdiPatternNone ? 0 : brush->serial;
  r->brushStyle = brush->brush.style;
  r->brushColor = brush->brush.color;
  r->brushText = s.textColor;
  r->brushBk = s.bkColor;
  r->brushMode = s.bkMode;
  r->brushOrigin = s.brushOrg;
}

void NoBrush(RasterData* r) {
  r->painter.setBrush(Qt::NoBrush);
  r->brushValid = false;
}

// A shape in device coordinates, drawn with whatever pen and brush the
// painter has: the same call paints the direct drawing and each pass of the
// masks, so both cover the same pixels.
// Arcs, pies and chords are the ellipse of their box cut by a clip path
// (the sector, or the part beyond the chord), so that an arc lies exactly on
// the ellipse; pies and chords add their straight edges as lines.
struct Shape {
  int32_t kind;  // kShape*
  QRectF rect;
  const QPoint* points;
  int32_t count;
  Qt::FillRule rule;
  QPainterPath clip;          // ellipses: empty for none
  std::vector<QPoint> edges;  // a polyline drawn with the pen alone
};

enum : int32_t {
  kShapeEllipse = 0,
  kShapePolygon = 1,
  kShapeRect = 2,
};

void Paint(QPainter& p, const Shape& s) {
  switch (s.kind) {
    case kShapeEllipse:
      if (s.clip.isEmpty()) {
        p.drawEllipse(s.rect);
      } else {
        p.save();
        p.setClipPath(s.clip, Qt::IntersectClip);
        p.drawEllipse(s.rect);
        p.restore();
      }
      break;
    case kShapePolygon:
      p.drawPolygon(s.points, s.count, s.rule);
      break;
    default:
      p.drawRect(s.rect);
      break;
  }
  if (s.edges.size() >= 2 && p.pen().style() != Qt::NoPen) {
    p.drawPolyline(s.edges.data(), static_cast<int>(s.edges.size()));
  }
}

// Shapes whose pen and brush pixels must each be combined with the
// destination once, or whose brush skips pixels: the coverage of brush, pen
// and gaps is painted into a mask, then combined pixel by pixel.
void PaintMasked(GdiDc* dc, const Shape& shape, bool fills, QRect bounds) {
  RasterData* r = Data(dc);
  bounds = bounds.intersected(QRect(0, 0, r->image.width(), r->image.height()));
  if (bounds.isEmpty()) return;
  QImage mask(bounds.size(), QImage::Format_RGB32);
  mask.fill(0);
  {
    QPainter m(&mask);
    m.translate(-bounds.topLeft());
    m.setCompositionMode(QPainter::CompositionMode_Source);
    if (fills && BrushVisible(dc)) {
      m.setPen(Qt::NoPen);
      m.setBrush(QColor(0, 0, 1));
      Paint(m, shape);
    }
    m.setBrush(Qt::NoBrush);
    if (PenVisible(dc)) {
      if (GapPass(dc)) {
        const QColor gap(0, 0, 3);
        m.setPen(MakePen(dc, 1, &gap));
        Paint(m, shape);
      }
      const QColor dash(0, 0, 2);
      m.setPen(MakePen(dc, 0, &dash));
      Paint(m, shape);
    }
  }
  GdiBrushCells cells;
  GdiPix_ResolveBrush(dc, dc->state.brush, &cells);
  const uint32_t pen = Gdi_ColorToPixel(dc->state.pen->pen.color);
  const uint32_t gap = Gdi_ColorToPixel(dc->state.bkColor);
  const int32_t rop = dc->state.rop2;
  std::vector<GdiRect> clips;
  GdiBackend_ClipRects(dc, &clips);
  GdiObject* t = r->target;
  for (const GdiRect& c : clips) {
    const int32_t left = std::max(c.left, bounds.left());
    const int32_t right = std::min(c.right, bounds.right() + 1);
    const int32_t top = std::max(c.top, bounds.top());
    const int32_t bottom = std::min(c.bottom, bounds.bottom() + 1);
    for (int32_t y = top; y < bottom; ++y) {
      const auto* m = reinterpret_cast<const uint32_t*>(mask.constScanLine(y - bounds.top()));
      uint32_t* row = t->pixels + size_t(y) * t->width;
      for (int32_t x = left; x < right; ++x) {
        const uint32_t v = m[x - bounds.left()] & 0xFF;
        uint32_t source;
        if (v == 1) {
          const int32_t cell = ((y - cells.origin.y) & 7) * 8 + ((x - cells.origin.x) & 7);
          if (cells.skipped[cell]) continue;
          source = cells.pixels[cell];
        } else if (v == 2) {
          source = pen;
        } else if (v == 3) {
          source = gap;
        } else {
          continue;
        }
        row[x] = GdiPix_Rop2(rop, source, row[x]);
      }
    }
  }
}

// Draws a shape with the DC's pen (and brush when it fills), directly when
// QPainter's result is GDI's, else through a mask.
void DrawShape(GdiDc* dc, const Shape& shape, bool fills, QRect bounds) {
  RasterData* r = Data(dc);
  const bool pen = PenVisible(dc);
  const bool brush = fills && BrushVisible(dc);
  if (!pen && !brush) return;
  const int32_t rop = dc->state.rop2;
  bool masked = brush && BrushSkips(dc);
  if (!masked && pen && brush && !IgnoresDest(rop)) {
    const GdiObject* b = dc->state.brush;
    const bool sameColor = b->patternKind == kGdiPatternNone && !GapPass(dc) &&
                           b->brush.color == dc->state.pen->pen.color;
    masked = !(sameColor && Idempotent(rop));
  }
  if (masked) {
    const int32_t grow = std::max(2, GdiBackend_PenDeviceWidth(dc) + 2);
    PaintMasked(dc, shape, fills, bounds.adjusted(-grow, -grow, grow, grow));
    return;
  }
  SetComposition(r, ModeOf(rop));
  if (brush) {
    UseBrush(dc);
  } else {
    NoBrush(r);
  }
  if (pen) {
    UsePen(dc, 0);
  } else {
    NoPen(r);
  }
  Paint(r->painter, shape);
  if (pen && GapPass(dc)) {
    NoBrush(r);
    UsePen(dc, 1);
    Paint(r->painter, shape);
  }
}

// The ellipse rectangle of a box: an outline runs on the box's first and
// last pixels (a frame pen stays inside), and without a pen the fill of the
// same rectangle ends a pixel short of the right and bottom.
QRectF EllipseRect(const GdiDc* dc, const GdiRect& d) {
  QRectF rect(d.left, d.top, d.right - d.left - 1, d.bottom - d.top - 1);
  const int32_t width = GdiBackend_PenDeviceWidth(dc);
  if (PenVisible(dc) && dc->state.pen->pen.style == kPsInsideFrame && width > 1) {
    const qreal inset = (width - 1) / 2.0;
    rect.adjust(inset, inset, -inset, -inset);
  }
  return rect;
}

QRect Bounds(const GdiRect& d) {
  return QRect(d.left, d.top, d.right - d.left, d.bottom - d.top);
}

// ------------------------------------------------------------ the calls

GdiDc* NewRasterDc(int32_t kind, const char* name, const GdiDeviceCaps* caps,
                   const GdiFontEngine* engine);

GdiDc* CreateCompatible(GdiDc* dc) {
  return NewRasterDc(kGdiDcMemory, "memory", &dc->caps, dc->fontEngine);
}

void Destroy(GdiDc* dc) {
  RasterData* r = Data(dc);
  EndPainter(r);
  delete r;
  dc->backendData = nullptr;
}

void NoteCall(GdiDc* dc, const GdiCall* call) {
  RasterData* r = Data(dc);
  if (call->kind == kGdiCallMoveTo) r->chainValid = false;
  if (call->kind != kGdiCallSelectObject && call->kind != kGdiCallRestoreDC) return;
  if (r->target && GdiBackend_Target(dc) != r->target) EndPainter(r);
}

// QPainter's one-pixel lines cover their pixels from the lower end of the
// main axis up to, not including, the higher end, whichever way they run;
// GDI's start at the first point and leave out the last. A line running
// toward lower coordinates is therefore drawn moved one pixel along its
// main axis (and its other axis for a diagonal): exact for horizontal,
// vertical and diagonal lines, within a pixel for other slopes.
void GdiLine(GdiDc* dc, GdiPoint a, GdiPoint b) {
  RasterData* r = Data(dc);
  if (GdiBackend_PenDeviceWidth(dc) <= 1) {
    const int32_t dx = b.x - a.x, dy = b.y - a.y;
    const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    int32_t mx = 0, my = 0;
    if (ax >= ay && dx < 0) mx = 1;
    if (ay >= ax && dy < 0) my = 1;
    if (ax == ay) {
      mx = dx < 0 ? 1 : 0;
      my = dy < 0 ? 1 : 0;
      if (mx != my) {
        // A diagonal that rises or falls to the left: QPainter runs it by x.
        mx = dx < 0 ? 1 : 0;
        my = dx < 0 ? (dy < 0 ? 1 : -1) : 0;
      }
    }
    a = {a.x + mx, a.y + my};
    b = {b.x + mx, b.y + my};
  }
  r->painter.drawLine(a.x, a.y, b.x, b.y);
}

// The length of a styled pen's pattern in pixels; 0 for solid pens.
int32_t PatternLength(const GdiDc* dc) {
  const QList<qreal>* dashes = StyledPen(dc) ? DashesOf(dc->state.pen->pen.style) : nullptr;
  qreal total = 0;
  if (dashes) {
    for (qreal v : *dashes) total += v;
  }
  return static_cast<int32_t>(total);
}

// A cosmetic line from a to b (device pixels) by GDI's rule, its pattern
// going on from where the last line left it when it starts there; the
// pixels are counted along the main axis, as the pattern is.
void CosmeticLine(GdiDc* dc, GdiPoint a, GdiPoint b) {
  RasterData* r = Data(dc);
  const int32_t length = PatternLength(dc);
  const uint32_t pen = dc->state.pen->serial;
  int32_t phase = 0;
  if (length > 0 && r->chainValid && r->chainPen == pen && r->chainEnd.x == a.x &&
      r->chainEnd.y == a.y) {
    phase = r->chainPhase;
  }
  UsePen(dc, 0, phase);
  GdiLine(dc, a, b);
  if (GapPass(dc)) {
    UsePen(dc, 1, phase);
    GdiLine(dc, a, b);
  }
  const int32_t pixels = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
  r->chainValid = true;
  r->chainEnd = b;
  r->chainPen = pen;
  r->chainPhase = length > 0 ? (phase + pixels) % length : 0;
}

void LineTo(GdiDc* dc, GdiPoint from, GdiPoint to) {
  if (!PenVisible(dc) || !Begin(dc)) return;
  const GdiPoint a = GdiBackend_ToDevice(dc, from);
  const GdiPoint b = GdiBackend_ToDevice(dc, to);
  RasterData* r = Data(dc);
  SetComposition(r, ModeOf(dc->state.rop2));
  if (GdiBackend_PenDeviceWidth(dc) <= 1) {
    // A line leaves out its last pixel: one of no length draws nothing.
    if (a.x != b.x || a.y != b.y) CosmeticLine(dc, a, b);
  } else {
    UsePen(dc, 0);
    GdiLine(dc, a, b);
  }
  End(dc);
}

std::vector<QPoint> DevicePoints(const GdiDc* dc, const GdiPoint* points, int32_t count) {
  std::vector<QPoint> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    const GdiPoint p = GdiBackend_ToDevice(dc, points[i]);
    out[size_t(i)] = QPoint(p.x, p.y);
  }
  return out;
}

QRect BoundsOf(const std::vector<QPoint>& points) {
  int32_t l = points[0].x(), t = points[0].y(), r = l, b = t;
  for (const QPoint& p : points) {
    l = std::min(l, p.x());
    r = std::max(r, p.x());
    t = std::min(t, p.y());
    b = std::max(b, p.y());
  }
  return QRect(QPoint(l, t), QPoint(r, b));
}

// A cosmetic polyline is its segments drawn one after another as lines
// (each leaves out its last pixel, where the next begins), so that joints
// and reversals are combined with the destination once and its pixels are
// those of LineTo calls through the same points. Wider pens join their
// segments as one path.
void Polyline(GdiDc* dc, const GdiPoint* points, int32_t count) {
  if (!PenVisible(dc) || !Begin(dc)) return;
  RasterData* r = Data(dc);
  SetComposition(r, ModeOf(dc->state.rop2));
  if (GdiBackend_PenDeviceWidth(dc) <= 1) {
    r->chainValid = false;  // a polyline starts its pattern afresh
    // The points are mapped as they come: most polylines are one segment,
    // not worth a list.
    GdiPoint a = GdiBackend_ToDevice(dc, points[0]);
    for (int32_t i = 1; i < count; ++i) {
      const GdiPoint b = GdiBackend_ToDevice(dc, points[i]);
      if (a.x != b.x || a.y != b.y) CosmeticLine(dc, a, b);
      a = b;
    }
    return End(dc);
  }
  const std::vector<QPoint> device = DevicePoints(dc, points, count);
  if (count == 2) {
    UsePen(dc, 0);
    GdiLine(dc, {device[0].x(), device[0].y()}, {device[1].x(), device[1].y()});
  } else {
    UsePen(dc, 0);
    r->painter.drawPolyline(device.data(), count);
  }
  End(dc);
}

void Polygon(GdiDc* dc, const GdiPoint* points, int32_t count) {
  if (!Begin(dc)) return;
  const std::vector<QPoint> device = DevicePoints(dc, points, count);
  Shape shape{kShapePolygon, {}, device.data(), count, Qt::OddEvenFill, {}, {}};
  if (dc->state.polyFillMode == kFillWinding) shape.rule = Qt::WindingFill;
  DrawShape(dc, shape, true, BoundsOf(device));
  End(dc);
}

// Fills a device rectangle with the DC's brush through its raster operation.
void FillWithBrush(GdiDc* dc, const GdiRect& d) {
  if (d.right <= d.left || d.bottom <= d.top || !BrushVisible(dc)) return;
  RasterData* r = Data(dc);
  const GdiObject* brush = dc->state.brush;
  if (brush->patternKind == kGdiPatternNone) {
    SetComposition(r, ModeOf(dc->state.rop2));
    r->painter.fillRect(Bounds(d), ColorOf(brush->brush.color));
    return;
  }
  GdiBrushCells cells;
  GdiPix_ResolveBrush(dc, brush, &cells);
  std::vector<GdiRect> clips;
  GdiBackend_ClipRects(dc, &clips);
  GdiObject* t = r->target;
  for (const GdiRect& c : clips) {
    for (int32_t y = std::max(c.top, d.top); y < std::min(c.bottom, d.bottom); ++y) {
      uint32_t* row = t->pixels + size_t(y) * t->width;
      for (int32_t x = std::max(c.left, d.left); x < std::min(c.right, d.right); ++x) {
        const int32_t cell = ((y - cells.origin.y) & 7) * 8 + ((x - cells.origin.x) & 7);
        if (!cells.skipped[cell]) row[x] = GdiPix_Rop2(dc->state.rop2, cells.pixels[cell], row[x]);
      }
    }
  }
}

void Rectangle(GdiDc* dc, const GdiRect* box) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, box);
  if (d.right <= d.left || d.bottom <= d.top) return End(dc);
  RasterData* r = Data(dc);
  const int32_t width = GdiBackend_PenDeviceWidth(dc);
  if (!PenVisible(dc)) {
    // Without a pen the shape is one pixel smaller on the right and bottom.
    FillWithBrush(dc, {d.left, d.top, d.right - 1, d.bottom - 1});
  } else if (width <= 1) {
    // The pen on the border pixels, the brush on the pixels inside, each once.
    FillWithBrush(dc, {d.left + 1, d.top + 1, d.right - 1, d.bottom - 1});
    SetComposition(r, ModeOf(dc->state.rop2));
    const int32_t w = d.right - d.left, h = d.bottom - d.top;
    if (StyledPen(dc)) {
      // The pattern starts at the top-left corner and runs once round, as
      // the closed polyline along the border would draw it.
      r->chainValid = false;
      if (w > 1 && h > 1) {
        const GdiPoint ring[5] = {{d.left, d.top},
                                  {d.right - 1, d.top},
                                  {d.right - 1, d.bottom - 1},
                                  {d.left, d.bottom - 1},
                                  {d.left, d.top}};
        for (int32_t i = 1; i < 5; ++i) CosmeticLine(dc, ring[i - 1], ring[i]);
      } else if (h == 1) {
        CosmeticLine(dc, {d.left, d.top}, {d.right, d.top});
      } else {
        CosmeticLine(dc, {d.left, d.top}, {d.left, d.bottom});
      }
      r->chainValid = false;  // no line goes on from an outline
    } else {
      const QColor c = ColorOf(dc->state.pen->pen.color);
      r->painter.fillRect(QRect(d.left, d.top, w, 1), c);
      if (h > 1) r->painter.fillRect(QRect(d.left, d.bottom - 1, w, 1), c);
      if (h > 2) {
        r->painter.fillRect(QRect(d.left, d.top + 1, 1, h - 2), c);
        if (w > 1) r->painter.fillRect(QRect(d.right - 1, d.top + 1, 1, h - 2), c);
      }
    }
  } else {
    Shape shape{kShapeRect, EllipseRect(dc, d), nullptr, 0, Qt::OddEvenFill, {}, {}};
    DrawShape(dc, shape, true, Bounds(d));
  }
  End(dc);
}

void Ellipse(GdiDc* dc, const GdiRect* box) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, box);
  if (d.right > d.left && d.bottom > d.top) {
    Shape shape{kShapeEllipse, EllipseRect(dc, d), nullptr, 0, Qt::OddEvenFill, {}, {}};
    DrawShape(dc, shape, true, Bounds(d));
  }
  End(dc);
}

// The parametric angle (radians, counter-clockwise, 0 at 3 o'clock) at
// which the ray from the ellipse's centre through p meets the ellipse.
double AngleOf(const QRectF& rect, const GdiPoint& p) {
  const double rx = std::max(rect.width() / 2, 0.5);
  const double ry = std::max(rect.height() / 2, 0.5);
  const QPointF c = rect.center();
  return std::atan2(-(p.y - c.y()) / ry, (p.x - c.x()) / rx);
}

// Tests turn the shortcuts (stepped arcs, split level lines) off to draw
// the same shapes the general way, and count the shortcuts taken.
bool g_shortcuts = true;
int32_t g_shortcutsTaken = 0;

// A one-pixel solid arc copied onto the target by stepping its outline
// (raster_arc.h): the pixels the painter gives for the ellipse through the
// sector path from `apex` out to `first`, on to `last` in `steps` equal
// steps `far` times the radii out, and back (or the whole ellipse), for a
// fraction of its cost. False, having drawn nothing, where the stepping
// does not cover the case.
bool StepArc(GdiDc* dc, const QRectF& rect, bool whole, QPointF apex, QPointF first, QPointF last,
             double far, int32_t steps, double sweep) {
  if (!g_shortcuts || !PenVisible(dc) || GdiBackend_PenDeviceWidth(dc) > 1 || StyledPen(dc) ||
      dc->state.rop2 != kR2CopyPen) {
    return false;
  }
  const int32_t w = static_cast<int32_t>(rect.width()), h = static_cast<int32_t>(rect.height());
  if (!RasterArc_Fits(w, h)) return false;
  // The path's outer edges must stay well clear of every outline pixel.
  if (!whole && (far * std::cos(sweep / steps / 2) - 1) * std::min(w, h) / 2 <= 2) return false;
  RasterArcSector sector;
  sector.left = int32_t(rect.left());
  sector.top = int32_t(rect.top());
  sector.width = w;
  sector.height = h;
  sector.whole = whole ? 1 : 0;
  sector.apexX = RasterArc_Fixed(apex.x());
  sector.apexY = RasterArc_Fixed(apex.y());
  sector.startX = RasterArc_Fixed(first.x());
  sector.startY = RasterArc_Fixed(first.y());
  sector.endX = RasterArc_Fixed(last.x());
  sector.endY = RasterArc_Fixed(last.y());
  RasterData* r = Data(dc);
  std::vector<int32_t>& pixels = r->arcPixels;
  pixels.clear();
  if (!RasterArc_Pixels(&sector, &pixels)) return false;
  GdiObject* t = r->target;
  const uint32_t pen = Gdi_ColorToPixel(dc->state.pen->pen.color);
  const GdiDcState& s = dc->state;
  for (size_t i = 0; i < pixels.size(); i += 2) {
    const int32_t x = pixels[i], y = pixels[i + 1];
    if (x < 0 || y < 0 || x >= t->width || y >= t->height) continue;
    if (s.hasClip) {
      bool in = false;
      for (const GdiRect& c : s.clip) {
        if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
          in = true;
          break;
        }
      }
      if (!in) continue;
    }
    t->pixels[size_t(y) * size_t(t->width) + size_t(x)] = pen;
  }
  ++g_shortcutsTaken;
  return true;
}

void Arc(GdiDc* dc, int32_t kind, const GdiRect* box, GdiPoint start, GdiPoint end) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, box);
  if (d.right <= d.left || d.bottom <= d.top) return End(dc);
  const QRectF rect = EllipseRect(dc, d);
  const double a0 = AngleOf(rect, GdiBackend_ToDevice(dc, start));
  double sweep = std::fmod(AngleOf(rect, GdiBackend_ToDevice(dc, end)) - a0, 2 * M_PI);
  if (sweep <= 1e-12) sweep += 2 * M_PI;  // counter-clockwise; the same ray: all round
  const double rx = std::max(rect.width() / 2, 0.5), ry = std::max(rect.height() / 2, 0.5);
  const QPointF c = rect.center();
  // Clip paths sample pixel centres: pixel (x, y) is the point (x + 0.5, y + 0.5).
  const QPointF apex = c + QPointF(0.5, 0.5);
  auto on = [&](double a, double k) {
    return apex + QPointF(k * rx * std::cos(a), -k * ry * std::sin(a));
  };
  const bool whole = sweep >= 2 * M_PI - 1e-9;
  Shape shape{kShapeEllipse, rect, nullptr, 0, Qt::OddEvenFill, {}, {}};
  const int32_t steps = std::max(2, static_cast<int32_t>(std::ceil(sweep / (M_PI / 12))));
  // The path's outer edge is a polygon through points this many radii out:
  // its chords dip in by the cosine of half a step, so the points go out by
  // as much again, or a large ellipse would lose pixels midway along each.
  const double far = (std::max(rx, ry) + GdiBackend_PenDeviceWidth(dc) + 3) / std::min(rx, ry) /
                     std::cos(sweep / steps / 2);
  // The same far points as the path's first and last.
  if (kind == kGdiArc && StepArc(dc, rect, whole, apex, on(a0, far),
                                 on(a0 + sweep * steps / steps, far), far, steps, sweep)) {
    return End(dc);
  }
  if (!whole) {
    QPolygonF region;
    region << (kind == kGdiChord ? on(a0, 1) : apex);
    for (int32_t i = 0; i <= steps; ++i) region << on(a0 + sweep * i / steps, far);
    region << (kind == kGdiChord ? on(a0 + sweep, 1) : apex);
    shape.clip.addPolygon(region);
    shape.clip.closeSubpath();
  }
  auto pixel = [&](double a) {
    return QPoint(qRound(c.x() + rx * std::cos(a)), qRound(c.y() - ry * std::sin(a)));
  };
  if (kind == kGdiPie) {
    shape.edges = {pixel(a0), QPoint(qRound(c.x()), qRound(c.y())), pixel(a0 + sweep)};
  } else if (kind == kGdiChord && !whole) {
    shape.edges = {pixel(a0 + sweep), pixel(a0)};
  }
  DrawShape(dc, shape, kind != kGdiArc, Bounds(d));
  End(dc);
}

void FillRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, rect);
  GdiPix_PatBlt(dc, &d, brush, kRopPatCopy);
  End(dc);
}

void FrameRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, rect);
  if (d.right > d.left && d.bottom > d.top) {
    const GdiRect edges[4] = {{d.left, d.top, d.right, d.top + 1},
                              {d.left, d.bottom - 1, d.right, d.bottom},
                              {d.left, d.top + 1, d.left + 1, d.bottom - 1},
                              {d.right - 1, d.top + 1, d.right, d.bottom - 1}};
    for (const GdiRect& e : edges) GdiPix_PatBlt(dc, &e, brush, kRopPatCopy);
  }
  End(dc);
}

void PatBlt(GdiDc* dc, const GdiRect* rect, uint32_t rop) {
  if (!Begin(dc)) return;
  const GdiRect d = GdiBackend_BoxToDevice(dc, rect);
  GdiPix_PatBlt(dc, &d, dc->state.brush, rop);
  End(dc);
}

void StretchBlt(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                uint32_t rop, int32_t) {
  if (!Begin(dc)) return;
  GdiPix_StretchBlt(dc, rect, source, sourceRect, rop);
  End(dc);
}

void StretchDib(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect, const uint8_t* dib,
                size_t size, uint32_t rop) {
  if (!Begin(dc)) return;
  GdiPix_StretchDib(dc, rect, sourceRect, dib, size, rop);
  End(dc);
}

bool Contains(const GdiRect& outer, const GdiRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Whether clipping the runs to the layout's rectangle would change no pixel:
// their cells, underlines and glyphs all lie inside it. Clipping costs the
// painter a span list over the whole image, more than a short text.
bool ClipChangesNothing(const GdiTextLayout* layout) {
  const GdiFontEngine* engine = layout->font->engine;
  if (!engine->draw || !engine->inkInside) return false;
  for (const GdiTextRun& run : layout->runs) {
    if (layout->opaque && !Contains(layout->clip, run.cell)) return false;
    if (run.underline >= 0 && run.underline < run.length) {
      int32_t x = run.x;
      for (int32_t i = 0; i < run.underline; ++i) x += run.advances[i];
      const GdiRect line{x, run.baseline + 1, x + run.advances[run.underline], run.baseline + 2};
      if (!Contains(layout->clip, line)) return false;
    }
    if (!engine->inkInside(layout->font->handle, run.x, run.baseline, run.text, run.length,
                           &layout->clip)) {
      return false;
    }
  }
  return true;
}

void DrawRuns(GdiDc* dc, const GdiTextLayout* layout) {
  if (!layout->font || !Begin(dc)) return;
  RasterData* r = Data(dc);
  QPainter& p = r->painter;
  SetComposition(r, QPainter::CompositionMode_SourceOver);
  // A clip of the text's own is set inside a saved state. Without one the
  // text changes only the painter's pen and font: what the pen was set
  // from is forgotten instead, which costs less than saving the state.
  const bool clipped = layout->clipped && !ClipChangesNothing(layout);
  if (clipped) {
    p.save();
    const GdiRect& c = layout->clip;
    p.setClipRect(QRect(c.left, c.top, c.right - c.left, c.bottom - c.top), Qt::IntersectClip);
  }
  const QColor color = ColorOf(layout->color);
  const GdiFontEngine* engine = layout->font->engine;
  const GdiTextMetric& m = layout->font->metrics;
  for (const GdiTextRun& run : layout->runs) {
    if (layout->opaque) p.fillRect(Bounds(run.cell), ColorOf(layout->bkColor));
    if (engine->draw) {
      engine->draw(layout->font->handle, &p, run.x, run.baseline, run.text, run.length,
                   layout->color);
    } else {
      int32_t x = run.x;
      for (int32_t i = 0; i < run.length; ++i) {
        const int32_t a = run.advances[i];
        if (run.text[i] != ' ' && a > 1) {
          p.fillRect(QRect(x, run.baseline - m.ascent, a - 1, m.ascent), color);
        }
        x += a;
      }
      if (layout->underlined) {
        p.fillRect(QRect(run.x, run.baseline + 1, run.cell.right - run.cell.left, 1), color);
      }
    }
    if (run.underline >= 0 && run.underline < run.length) {
      int32_t x = run.x;
      for (int32_t i = 0; i < run.underline; ++i) x += run.advances[i];
      p.fillRect(QRect(x, run.baseline + 1, run.advances[run.underline], 1), color);
    }
  }
  if (clipped) {
    p.restore();
  } else {
    r->penValid = false;
  }
  End(dc);
}

void TextOut(GdiDc* dc, GdiPoint, const char*, int32_t, const GdiTextLayout* layout) {
  DrawRuns(dc, layout);
}

void DrawText(GdiDc* dc, const char*, int32_t, const GdiRect*, uint32_t,
              const GdiTextLayout* layout) {
  DrawRuns(dc, layout);
}

// ------------------------------------------------------------ smoothing

// Opens antialiased drawing in logical coordinates; false without a target.
// The painter's pen and brush are the smoothed call's own afterwards.
bool BeginSmooth(GdiDc* dc) {
  if (!Begin(dc, true)) return false;
  RasterData* r = Data(dc);
  const GdiDcState& s = dc->state;
  const double sx = GdiBackend_ScaleX(dc), sy = GdiBackend_ScaleY(dc);
  const QTransform transform(sx, 0, 0, sy, s.viewportOrg.x - s.windowOrg.x * sx,
                             s.viewportOrg.y - s.windowOrg.y * sy);
  if (!r->smooth) {
    r->painter.setRenderHint(QPainter::Antialiasing, true);
    r->smooth = true;
    r->smoothTransform = QTransform();
  }
  if (r->smoothTransform != transform) {
    r->painter.setTransform(transform);
    r->smoothTransform = transform;
  }
  SetComposition(r, QPainter::CompositionMode_SourceOver);
  r->penValid = false;
  r->brushValid = false;
  return true;
}

void EndSmooth(GdiDc* dc) {
  End(dc);
}

QPen SmoothPen(float width, ColorRef color, int32_t dashed) {
  QPen pen(ColorOf(color), width <= 0 ? 1.0 : width);
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::FlatCap);
  pen.setJoinStyle(Qt::MiterJoin);
  if (dashed) {
    pen.setDashPattern({6, 4});
    pen.setDashOffset(0);
  }
  return pen;
}

// The pen (width > 0) or no pen (width 0), and a brush of a colour or none,
// set only when they change between smoothed calls.
void UseSmooth(RasterData* r, float width, ColorRef penColor, int32_t dashed, bool brush,
               ColorRef brushColor) {
  if (!r->smoothPenValid || r->smoothWidth != width || r->smoothPenColor != penColor ||
      r->smoothDashed != dashed) {
    if (width > 0) {
      r->painter.setPen(SmoothPen(width, penColor, dashed));
    } else {
      r->painter.setPen(Qt::NoPen);
    }
    r->smoothPenValid = true;
    r->smoothWidth = width;
    r->smoothPenColor = penColor;
    r->smoothDashed = dashed;
  }
  if (!r->smoothBrushValid || r->smoothBrush != brush || r->smoothBrushColor != brushColor) {
    if (brush) {
      r->painter.setBrush(ColorOf(brushColor));
    } else {
      r->painter.setBrush(Qt::NoBrush);
    }
    r->smoothBrushValid = true;
    r->smoothBrush = brush;
    r->smoothBrushColor = brushColor;
  }
}

// The painter draws an anti-aliased one-pixel line that runs along a row
// of pixel centres pixel by pixel, its slowest way; the same pixels come
// from its two ends alone (each the partly covered pixel and the whole one
// after it) and the whole pixels between filled with the pen's colour, in
// a fraction of the time. False, having drawn nothing, for other lines.
bool SplitLevelLine(RasterData* r, const QLineF& line, float width, int32_t dashed) {
  const double x1 = line.x1(), x2 = line.x2(), y = line.y1();
  if (!g_shortcuts || (width > 0 && width != 1.0f) || dashed || line.y2() != y ||
      y - std::floor(y) != 0.5 || std::fabs(x2 - x1) < 4 || !r->smoothTransform.isIdentity() ||
      std::fabs(x1) > 1e6 || std::fabs(x2) > 1e6 || std::fabs(y) > 1e6) {
    return false;
  }
  const bool forward = x2 > x1;
  r->painter.drawLine(QLineF(x1, y, forward ? std::floor(x1) + 2 : std::ceil(x1) - 2, y));
  r->painter.drawLine(QLineF(forward ? std::ceil(x2) - 2 : std::floor(x2) + 2, y, x2, y));
  const int32_t left = static_cast<int32_t>(std::ceil(std::min(x1, x2)));
  const int32_t right = static_cast<int32_t>(std::floor(std::max(x1, x2)));
  r->painter.fillRect(QRect(left, static_cast<int32_t>(y - 0.5), right - left, 1),
                      r->painter.pen().color());
  ++g_shortcutsTaken;
  return true;
}

int32_t SmoothLines(GdiDc* dc, const GdiPointF* points, int32_t count, int32_t, float width,
                    ColorRef color, int32_t dashed) {
  if (!BeginSmooth(dc)) return 0;
  RasterData* r = Data(dc);
  UseSmooth(r, width <= 0 ? 1.0f : width, color, dashed, false, 0);
  if (count == 2) {
    const QLineF line(points[0].x, points[0].y, points[1].x, points[1].y);
    if (!SplitLevelLine(r, line, width, dashed)) r->painter.drawLine(line);
  } else {
    std::vector<QPointF> q(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) q[size_t(i)] = QPointF(points[i].x, points[i].y);
    r->painter.drawPolyline(q.data(), count);
  }
  EndSmooth(dc);
  return 1;
}

int32_t SmoothEllipse(GdiDc* dc, double x, double y, double w, double h, float width,
                      ColorRef color, int32_t dashed, int32_t fill) {
  if (!BeginSmooth(dc)) return 0;
  RasterData* r = Data(dc);
  if (fill) {
    UseSmooth(r, 0, 0, 0, true, color);
  } else {
    UseSmooth(r, width <= 0 ? 1.0f : width, color, dashed, false, 0);
  }
  r->painter.drawEllipse(QRectF(x, y, w, h));
  EndSmooth(dc);
  return 1;
}

// With both a pen and a brush QPainter fills the ellipse, then strokes the
// same path: the pixels of the two calls, without building the path twice
// or changing the pen and brush between them.
int32_t SmoothDisc(GdiDc* dc, double x, double y, double w, double h, ColorRef fill, float width,
                   ColorRef color) {
  if (!BeginSmooth(dc)) return 0;
  RasterData* r = Data(dc);
  UseSmooth(r, width <= 0 ? 1.0f : width, color, 0, true, fill);
  r->painter.drawEllipse(QRectF(x, y, w, h));
  EndSmooth(dc);
  return 1;
}

int32_t SmoothArc(GdiDc* dc, double x, double y, double w, double h, float start, float sweep,
                  float width, ColorRef color, int32_t dashed) {
  if (!BeginSmooth(dc)) return 0;
  QPainter& p = Data(dc)->painter;
  UseSmooth(Data(dc), width <= 0 ? 1.0f : width, color, dashed, false, 0);
  const QRectF rect(x, y, w, h);
  const qreal a0 = -start * 180 / M_PI, span = -sweep * 180 / M_PI;
  QPainterPath path;
  path.arcMoveTo(rect, a0);
  path.arcTo(rect, a0, span);
  p.drawPath(path);
  EndSmooth(dc);
  return 1;
}

int32_t SmoothFill(GdiDc* dc, const GdiPointF* points, int32_t count, ColorRef color) {
  if (!BeginSmooth(dc)) return 0;
  QPainter& p = Data(dc)->painter;
  UseSmooth(Data(dc), 0, 0, 0, true, color);
  std::vector<QPointF> q(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) q[size_t(i)] = QPointF(points[i].x, points[i].y);
  p.drawPolygon(q.data(), count, Qt::OddEvenFill);
  EndSmooth(dc);
  return 1;
}

// clang-format off
const GdiBackend kRasterBackend = {
    "raster",   CreateCompatible, Destroy,  NoteCall,    LineTo,        Polyline,  Polygon,
    Rectangle,  Ellipse,          Arc,      FillRect,    FrameRect,     PatBlt,    StretchBlt,
    StretchDib, TextOut,          DrawText, SmoothLines, SmoothEllipse, SmoothArc, SmoothFill,
    SmoothDisc,
};
// clang-format on

GdiDc* NewRasterDc(int32_t kind, const char* name, const GdiDeviceCaps* caps,
                   const GdiFontEngine* engine) {
  GdiDc* dc =
      GdiBackend_NewDc(&kRasterBackend, kind, name, caps, engine ? engine : GdiQtFont_Engine());
  if (!dc) return nullptr;
  dc->backendData = new RasterData;
  return dc;
}

GdiDc* NewDesktopDc() {
  GdiRasterOptions options = GdiRaster_DefaultOptions("desktop");
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    options.dpiX = std::max(1, qRound(screen->logicalDotsPerInchX()));
    options.dpiY = std::max(1, qRound(screen->logicalDotsPerInchY()));
  }
  return GdiRaster_CreateDc(nullptr, &options);
}

}  // namespace

GdiRasterOptions GdiRaster_DefaultOptions(const char* name) {
  GdiRasterOptions o{};
  o.name = name;
  o.kind = kGdiDcScreen;
  o.dpiX = 96;
  o.dpiY = 96;
  o.lineCaps = kLcStyled;
  o.rasterCaps = kRcBitBlt | kRcStretchBlt | kRcStretchDib | kRcDiBitmap;
  o.fontEngine = nullptr;
  return o;
}

GdiDc* GdiRaster_CreateDc(GdiObject* surface, const GdiRasterOptions* o) {
  if (!o) return nullptr;
  GdiDeviceCaps caps{};
  caps.technology = o->kind == kGdiDcPrinter ? kDtRasPrinter : kDtRasDisplay;
  caps.bitsPixel = 32;
  caps.logPixelsX = o->dpiX;
  caps.logPixelsY = o->dpiY;
  caps.lineCaps = o->lineCaps;
  caps.rasterCaps = o->rasterCaps;
  GdiDc* dc = NewRasterDc(o->kind == kGdiDcPrinter ? kGdiDcPrinter : kGdiDcScreen, o->name, &caps,
                          o->fontEngine);
  if (!dc) return nullptr;
  GdiRaster_SetSurface(dc, surface);
  if (!surface) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      dc->caps.widthPixels = screen->size().width();
      dc->caps.heightPixels = screen->size().height();
    }
  }
  return dc;
}

void GdiRaster_SetSurface(GdiDc* dc, GdiObject* surface) {
  if (!GdiRaster_IsRaster(dc) || dc->kind == kGdiDcMemory) return;
  if (surface && (surface->kind != kGdiObjBitmap || !surface->pixels)) surface = nullptr;
  EndPainter(Data(dc));
  dc->surface = surface;
  if (surface) {
    dc->caps.widthPixels = surface->width;
    dc->caps.heightPixels = surface->height;
    const int32_t dpiX = std::max(1, dc->caps.logPixelsX), dpiY = std::max(1, dc->caps.logPixelsY);
    dc->caps.widthMm = surface->width * 254 / (dpiX * 10);
    dc->caps.heightMm = surface->height * 254 / (dpiY * 10);
  }
}

int32_t GdiRaster_TestShortcuts(int32_t on) {
  g_shortcuts = on != 0;
  const int32_t taken = g_shortcutsTaken;
  g_shortcutsTaken = 0;
  return taken;
}

int32_t GdiRaster_IsRaster(const GdiDc* dc) {
  return dc && dc->backend == &kRasterBackend;
}

QImage GdiRaster_Image(GdiObject* bitmap) {
  if (!bitmap || bitmap->kind != kGdiObjBitmap || !bitmap->pixels) return QImage();
  GdiBitmap_BeginDraw(bitmap);
  return QImage(reinterpret_cast<uchar*>(bitmap->pixels), bitmap->width, bitmap->height,
                qsizetype(bitmap->width) * 4, QImage::Format_RGB32);
}

void GdiRaster_PaintCopy(QPainter* painter, const QRect& target, GdiObject* bitmap) {
  const QImage image = GdiRaster_Image(bitmap).copy();
  if (!painter || image.isNull()) return;
  painter->save();
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(target, image);
  painter->restore();
}

QPainter* GdiRaster_Painter(GdiDc* dc) {
  if (!GdiRaster_IsRaster(dc) || !Begin(dc)) return nullptr;
  RasterData* r = Data(dc);
  r->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  r->painter.setRenderHint(QPainter::Antialiasing, false);
  r->painter.setTransform(QTransform());
  Invalidate(r);
  return &r->painter;
}

void GdiRaster_UseDesktopScreen() {
  Gdi_SetScreenDcFactory(NewDesktopDc);
}
