// The recording backend.
#include "platform/gdi/gdi_recording.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_objects_internal.h"
#include "platform/gdi/gdi_pixels.h"

namespace {

using Log = std::vector<std::string>;

// What the backend hangs on a DC through backendData. The logs are shared pointers because a
// mirror belongs to another DC: it stays valid for writing even after that DC is destroyed. mirror
// is null until CreateCompatible or GdiRec_ShareLog sets it, and prefix is used only together with
// it.
struct RecData {
  std::shared_ptr<Log> log;
  std::shared_ptr<Log> mirror;  // another DC's log this one also writes into
  std::string prefix;
  // The bitmap GdiRec_CreateDc made for a DC with pixels, deleted by Destroy. It stays null for
  // memory DCs and for DCs that only log.
  GdiObject* ownSurface = nullptr;
};

// An unchecked cast, so the DC must be of this backend. Backend entries get such DCs through their
// table; the public functions that take a DC from outside ask GdiRec_IsRecording first.
RecData* Data(const GdiDc* dc) {
  return static_cast<RecData*>(dc->backendData);
}

// clang-format off
const char* const kRop2Names[kR2Count] = {
    "?", "BLACK", "NOTMERGEPEN", "MASKNOTPEN", "NOTCOPYPEN", "MASKPENNOT", "NOT", "XORPEN",
    "NOTMASKPEN", "MASKPEN", "NOTXORPEN", "NOP", "MERGENOTPEN", "COPYPEN", "MERGEPENNOT",
    "MERGEPEN", "WHITE"};
// Indexed directly by the pen's style, so the order must follow the kPs constants. The same holds
// for the hatch names and the kHs constants.
const char* const kPenStyles[kPsStyleCount] = {
    "SOLID", "DASH", "DOT", "DASHDOT", "DASHDOTDOT", "NULL", "INSIDEFRAME"};
const char* const kHatchNames[kHsStyleCount] = {
    "HORIZONTAL", "VERTICAL", "FDIAGONAL", "BDIAGONAL", "CROSS", "DIAGCROSS"};
// Indexed by stock object number. The "?" entries keep the later names at their places:
// SYSTEM_FONT at 13, DEFAULT_GUI_FONT at 17.
const char* const kStockNames[kStockObjectCount] = {
    "WHITE_BRUSH", "LTGRAY_BRUSH", "GRAY_BRUSH", "DKGRAY_BRUSH", "BLACK_BRUSH", "NULL_BRUSH",
    "WHITE_PEN", "BLACK_PEN", "NULL_PEN", "?", "?", "?", "?", "SYSTEM_FONT", "?", "?", "?",
    "DEFAULT_GUI_FONT"};
// clang-format on

struct FlagName {
  uint32_t flag;
  const char* name;
};
// Flags writes the words in the order of these rows, so moving a row changes the text of logged
// DrawText lines.
const FlagName kDrawTextFlags[] = {
    {kDtCenter, "CENTER"},         {kDtRight, "RIGHT"},         {kDtVCenter, "VCENTER"},
    {kDtBottom, "BOTTOM"},         {kDtWordBreak, "WORDBREAK"}, {kDtSingleLine, "SINGLELINE"},
    {kDtExpandTabs, "EXPANDTABS"}, {kDtNoClip, "NOCLIP"},       {kDtCalcRect, "CALCRECT"},
    {kDtNoPrefix, "NOPREFIX"},
};

// A ColorRef keeps red in its lowest byte, so the bytes are taken from the bottom up to read as
// rrggbb: 0x0000FF gives "ff0000". The top byte is dropped.
std::string Hex(ColorRef c) {
  char b[8];
  std::snprintf(b, sizeof b, "%02x%02x%02x", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
  return b;
}

std::string Num(int32_t v) {
  return std::to_string(v);
}

// Writes the four edges, not a size. PatBlt and StretchBlt write width and height for their boxes
// instead, so the numbers of the two kinds of line don't compare directly.
std::string Rect(const GdiRect* r) {
  return Num(r->left) + "," + Num(r->top) + "," + Num(r->right) + "," + Num(r->bottom);
}

// Joins the names of the set flags, such as "CENTER|VCENTER|SINGLELINE". Bits without a row in the
// table are left out, so "0" means that no named flag is set.
std::string Flags(uint32_t flags) {
  std::string s;
  for (const FlagName& f : kDrawTextFlags) {
    if (!(flags & f.flag)) continue;
    if (!s.empty()) s += "|";
    s += f.name;
  }
  return s.empty() ? "0" : s;
}

// Takes exactly length bytes, so the text needs no terminating zero. Null text or a length of 0 or
// less gives an empty pair of quotes.
std::string Quote(const char* text, int32_t length) {
  std::string s(1, '"');
  if (text && length > 0) s.append(text, static_cast<size_t>(length));
  s.push_back('"');
  return s;
}

// A solid red pen of width 1 reads "SOLID/1/ff0000". A null pen drops width and colour, which have
// no effect on what it draws.
std::string PenText(const GdiObject* pen) {
  if (!pen) return "none";
  const GdiLogPen& p = pen->pen;
  if (p.style == kPsNull) return "NULL";
  return std::string(kPenStyles[p.style]) + "/" + Num(p.width) + "/" + Hex(p.color);
}

// Pattern brushes are told apart only as mono or colour; their pixels are not logged, so two
// different colour patterns read the same.
std::string BrushText(const GdiObject* brush) {
  if (!brush) return "none";
  const GdiLogBrush& b = brush->brush;
  switch (b.style) {
    case kBsNull:
      return "NULL";
    case kBsHatched:
      return std::string("HATCHED/") + kHatchNames[b.hatch] + "/" + Hex(b.color);
    case kBsPattern:
      return brush->patternKind == kGdiPatternMono ? "PATTERN/MONO" : "PATTERN/COLOR";
    default:
      return "SOLID/" + Hex(b.color);
  }
}

// The weight is reduced to one word: whatever lies above kFwNormal reads as bold.
std::string FontText(const GdiObject* font) {
  if (!font) return "none";
  const GdiLogFont& f = font->font;
  std::string s = std::string(f.faceName) + "/" + Num(f.height);
  if (f.weight > kFwNormal) s += "/bold";
  if (f.italic) s += "/italic";
  if (f.underline) s += "/underline";
  return s;
}

std::string BkText(const GdiDc* dc) {
  if (dc->state.bkMode == kBkTransparent) return "TRANSPARENT";
  return "OPAQUE/" + Hex(dc->state.bkColor);
}

// True when the pen leaves gaps that the background mode and colour fill. GDI draws dashed pens
// wider than one device pixel solid, so those don't count. The range test relies on the dash
// styles being numbered in a row from kPsDash to kPsDashDotDot.
bool StyledPen(const GdiDc* dc) {
  const GdiObject* pen = dc->state.pen;
  return pen && pen->pen.style >= kPsDash && pen->pen.style <= kPsDashDotDot &&
         GdiBackend_PenDeviceWidth(dc) <= 1;
}

// The background is added only for a styled pen, since a solid line comes out the same whatever it
// is. This keeps unrelated background changes out of the logged lines.
std::string WithPen(const GdiDc* dc) {
  std::string s = " pen=" + PenText(dc->state.pen) + " rop=" + kRop2Names[dc->state.rop2];
  if (StyledPen(dc)) s += " bk=" + BkText(dc);
  return s;
}

// rop is false for fills and blits, which don't use the DC's ROP2 mode, and true for shapes, which
// do.
std::string WithBrush(const GdiDc* dc, const GdiObject* brush, bool rop) {
  std::string s = " brush=" + BrushText(brush);
  if (brush && brush->brush.style == kBsHatched && !StyledPen(dc)) s += " bk=" + BkText(dc);
  // The brush origin shifts only patterns, so it is written for them alone, and only when it is
  // not 0,0.
  if (brush && brush->patternKind != kGdiPatternNone &&
      (dc->state.brushOrg.x != 0 || dc->state.brushOrg.y != 0)) {
    s += " org=" + Num(dc->state.brushOrg.x) + "," + Num(dc->state.brushOrg.y);
  }
  if (rop) s += " rop=" + std::string(kRop2Names[dc->state.rop2]);
  return s;
}

// With a styled pen WithBrush leaves the background to this function, so a shape with both a
// dashed pen and a hatched brush shows bk= once, at the end.
std::string WithShape(const GdiDc* dc) {
  std::string s = " pen=" + PenText(dc->state.pen);
  s += WithBrush(dc, dc->state.brush, true);
  if (StyledPen(dc)) s += " bk=" + BkText(dc);
  return s;
}

std::string WithText(const GdiDc* dc) {
  return " font=" + FontText(dc->state.font) + " color=" + Hex(dc->state.textColor) +
         " bk=" + BkText(dc);
}

std::string Points(const GdiPoint* points, int32_t count) {
  std::string s;
  for (int32_t i = 0; i < count; ++i) {
    if (i) s += " ";
    s += Num(points[i].x) + "," + Num(points[i].y);
  }
  return s;
}

// %g keeps six significant digits and drops trailing zeros: 2.0 gives "2", 1.5 gives "1.5".
std::string Float(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}

// The DC's own log gets the plain line; the mirror gets it with the prefix. It goes one step only:
// the mirror is a log, not a DC, so the line is not passed on to a mirror of the DC that owns that
// log.
void Write(GdiDc* dc, const std::string& line) {
  RecData* d = Data(dc);
  d->log->push_back(line);
  if (d->mirror) d->mirror->push_back(d->prefix + line);
}

// Calls that do not draw begin with these words (GdiRec_Drawing leaves them out).
const char* const kStateWords[] = {"SaveDC",  "RestoreDC",         "Select",
                                   "Set",     "IntersectClipRect", "MoveToEx",
                                   "GetText", "MeasureText"};

// Logs the calls that change state or measure; drawing arrives through the other entries of the
// backend table. The meaning of args depends on the kind. The words a line starts with matter,
// because GdiRec_Drawing sorts lines by them: a new state call must begin with one of kStateWords.
void NoteCall(GdiDc* dc, const GdiCall* c) {
  const int32_t* a = c->args;
  std::string line;
  switch (c->kind) {
    case kGdiCallSaveDC:
      // The call brings no argument to print, so the depth is read from the DC at this moment.
      line = "SaveDC -> " + Num(Gdi_SaveDepth(dc));
      break;
    case kGdiCallRestoreDC:
      line = "RestoreDC(" + Num(a[0]) + ")";
      break;
    case kGdiCallSelectObject:
      line = "SelectObject(" + GdiRec_Describe(c->object) + ")";
      break;
    case kGdiCallSetTextColor:
      line = "SetTextColor(" + Hex(static_cast<ColorRef>(a[0])) + ")";
      break;
    case kGdiCallSetBkColor:
      line = "SetBkColor(" + Hex(static_cast<ColorRef>(a[0])) + ")";
      break;
    case kGdiCallSetBkMode:
      line = std::string("SetBkMode(") + (a[0] == kBkOpaque ? "OPAQUE" : "TRANSPARENT") + ")";
      break;
    case kGdiCallSetROP2:
      line = std::string("SetROP2(") + kRop2Names[a[0]] + ")";
      break;
    case kGdiCallSetPolyFillMode:
      line =
          std::string("SetPolyFillMode(") + (a[0] == kFillWinding ? "WINDING" : "ALTERNATE") + ")";
      break;
    case kGdiCallSetStretchBltMode:
      line = "SetStretchBltMode(" + Num(a[0]) + ")";
      break;
    case kGdiCallSetTextAlign:
      line = "SetTextAlign(" + Num(a[0]) + ")";
      break;
    case kGdiCallSetBrushOrg:
      line = "SetBrushOrgEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    case kGdiCallSetMapMode:
      line = "SetMapMode(" + Num(a[0]) + ")";
      break;
    case kGdiCallSetWindowOrg:
      line = "SetWindowOrgEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    case kGdiCallSetViewportOrg:
      line = "SetViewportOrgEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    case kGdiCallSetWindowExt:
      line = "SetWindowExtEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    case kGdiCallSetViewportExt:
      line = "SetViewportExtEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    case kGdiCallSelectClipRgn:
      line =
          "SelectClipRgn(" + (c->object ? GdiRec_Describe(c->object) : std::string("null")) + ")";
      break;
    case kGdiCallIntersectClipRect:
      line = "IntersectClipRect(" + Num(a[0]) + "," + Num(a[1]) + "," + Num(a[2]) + "," +
             Num(a[3]) + ")";
      break;
    case kGdiCallMoveTo:
      line = "MoveToEx(" + Num(a[0]) + "," + Num(a[1]) + ")";
      break;
    // Measuring lines carry the font because their result depends on the one selected.
    case kGdiCallGetTextExtent:
      line =
          "GetTextExtent(" + Quote(c->text, c->length) + ")" + " font=" + FontText(dc->state.font);
      break;
    case kGdiCallGetTextExtentEx:
      line = "GetTextExtentEx(" + Quote(c->text, c->length) + "," + Num(a[0]) + ")" +
             " font=" + FontText(dc->state.font);
      break;
    case kGdiCallGetTextMetrics:
      line = "GetTextMetrics font=" + FontText(dc->state.font);
      break;
    case kGdiCallMeasureText:
      line = "MeasureText(" + Quote(c->text, c->length) + "," + Flags(uint32_t(a[0])) + ")" +
             " font=" + FontText(dc->state.font);
      break;
    // A kind without a case still leaves a line. As "?" is no state word, GdiRec_Drawing keeps it
    // too, which makes it show up.
    default:
      line = "?";
      break;
  }
  Write(dc, line);
}

// Declared ahead for CreateCompatible. The backend is a parameter so that CreateCompatible can
// pass on dc->backend without naming the table, which is defined further down and itself refers to
// CreateCompatible.
GdiDc* NewRecDc(const GdiBackend* backend, int32_t kind, const char* name,
                const GdiDeviceCaps* caps, const GdiFontEngine* engine);

// The memory DC takes over the capabilities and font engine of its source, so text measures with
// the same engine. It has its own log and also reports to that of its source.
GdiDc* CreateCompatible(GdiDc* dc) {
  GdiDc* memory = NewRecDc(dc->backend, kGdiDcMemory, "memory", &dc->caps, dc->fontEngine);
  if (!memory) return nullptr;
  RecData* d = Data(dc);
  // When the source already mirrors, its mirror is taken rather than its log, so chains stay flat.
  // If a screen DC makes memory DC A and A makes B, B writes to the screen's log with a single
  // "memory: ", and nothing to A's.
  Data(memory)->mirror = d->mirror ? d->mirror : d->log;
  Data(memory)->prefix = "memory: ";
  return memory;
}

void Destroy(GdiDc* dc) {
  RecData* d = Data(dc);
  // Cleared first so the DC never points at a freed bitmap. Only ownSurface is deleted; a bitmap
  // selected into a memory DC is left alone.
  dc->surface = nullptr;
  if (d->ownSurface) Gdi_DeleteObject(d->ownSurface);
  delete d;
  dc->backendData = nullptr;
}

// Lines, shapes, text and the smooth calls are only logged, even when the DC has pixels. FillRect,
// FrameRect, PatBlt and the two stretch calls also change the target's pixels. Coordinates are
// logged as logical units, before mapping.
void LineTo(GdiDc* dc, GdiPoint from, GdiPoint to) {
  Write(dc, "LineTo(" + Num(from.x) + "," + Num(from.y) + "->" + Num(to.x) + "," + Num(to.y) + ")" +
                WithPen(dc));
}

void Polyline(GdiDc* dc, const GdiPoint* points, int32_t count) {
  Write(dc, "Polyline(" + Points(points, count) + ")" + WithPen(dc));
}

void Polygon(GdiDc* dc, const GdiPoint* points, int32_t count) {
  // Only winding fill is mentioned; a line without fill= means alternate.
  Write(dc, "Polygon(" + Points(points, count) + ")" + WithShape(dc) +
                (dc->state.polyFillMode == kFillWinding ? " fill=WINDING" : ""));
}

void Rectangle(GdiDc* dc, const GdiRect* box) {
  Write(dc, "Rectangle(" + Rect(box) + ")" + WithShape(dc));
}

void Ellipse(GdiDc* dc, const GdiRect* box) {
  Write(dc, "Ellipse(" + Rect(box) + ")" + WithShape(dc));
}

void Arc(GdiDc* dc, int32_t shape, const GdiRect* box, GdiPoint start, GdiPoint end) {
  // Indexed by shape, so the order must follow the kGdiArc constants.
  static const char* const kNames[kGdiArcShapeCount] = {"Arc", "Pie", "Chord"};
  const std::string args =
      Rect(box) + "," + Num(start.x) + "," + Num(start.y) + "," + Num(end.x) + "," + Num(end.y);
  // An open arc has no interior, so its line names the pen alone; pie and chord name the brush as
  // well.
  Write(dc, std::string(kNames[shape]) + "(" + args + ")" +
                (shape == kGdiArc ? WithPen(dc) : WithShape(dc)));
}

// The log shows the logical rectangle, while the pixel code gets it mapped to device pixels.
void FillRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  Write(dc, "FillRect(" + Rect(rect) + ")" + WithBrush(dc, brush, false));
  const GdiRect device = GdiBackend_BoxToDevice(dc, rect);
  GdiPix_PatBlt(dc, &device, brush, kRopPatCopy);
}

void FrameRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  Write(dc, "FrameRect(" + Rect(rect) + ")" + WithBrush(dc, brush, false));
  const GdiRect d = GdiBackend_BoxToDevice(dc, rect);
  // An empty frame is logged but paints nothing; without this check the edges below would be built
  // from inverted boxes.
  if (d.right <= d.left || d.bottom <= d.top) return;
  // Top and bottom take the full width and the sides leave out those two rows, so no corner is
  // painted twice. For 0,0,10,5: top 0,0,10,1, bottom 0,4,10,5, left 0,1,1,4, right 9,1,10,4. The
  // edges are cut after mapping, so the frame is one device pixel thick at any scale.
  const GdiRect edges[4] = {{d.left, d.top, d.right, d.top + 1},
                            {d.left, d.bottom - 1, d.right, d.bottom},
                            {d.left, d.top + 1, d.left + 1, d.bottom - 1},
                            {d.right - 1, d.top + 1, d.right, d.bottom - 1}};
  for (const GdiRect& e : edges) GdiPix_PatBlt(dc, &e, brush, kRopPatCopy);
}

// Eight digits with leading zeros, the way raster operations are usually written: PATCOPY gives
// "00f00021".
std::string RopHex(uint32_t rop) {
  char b[12];
  std::snprintf(b, sizeof b, "%08x", rop);
  return b;
}

void PatBlt(GdiDc* dc, const GdiRect* rect, uint32_t rop) {
  Write(dc, "PatBlt(" + Num(rect->left) + "," + Num(rect->top) + "," +
                Num(rect->right - rect->left) + "," + Num(rect->bottom - rect->top) + "," +
                RopHex(rop) + ")" + WithBrush(dc, dc->state.brush, false));
  const GdiRect device = GdiBackend_BoxToDevice(dc, rect);
  GdiPix_PatBlt(dc, &device, dc->state.brush, rop);
}

// Serves both BitBlt and StretchBlt; stretched picks the name and whether the source size is
// written, which for BitBlt would only repeat the destination's.
void StretchBlt(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                uint32_t rop, int32_t stretched) {
  std::string line = std::string(stretched ? "StretchBlt(" : "BitBlt(") + Num(rect->left) + "," +
                     Num(rect->top) + "," + Num(rect->right - rect->left) + "," +
                     Num(rect->bottom - rect->top) + ",";
  if (source && sourceRect) {
    line += std::string(Gdi_DcName(source)) + "," + Num(sourceRect->left) + "," +
            Num(sourceRect->top) + ",";
    if (stretched) {
      line += Num(sourceRect->right - sourceRect->left) + "," +
              Num(sourceRect->bottom - sourceRect->top) + ",";
    }
  } else {
    // Operations that need no source, such as BLACKNESS, can come without one.
    line += "null,";
  }
  line += RopHex(rop) + ")";
  // The brush is logged only when the operation reads it: a SRCCOPY line has none, a PATPAINT line
  // does.
  if (GdiPix_Rop3UsesPattern(Gdi_Rop3Index(rop))) line += WithBrush(dc, dc->state.brush, false);
  Write(dc, line);
  // Both rectangles are passed on unmapped, unlike in FillRect and PatBlt, which convert to device
  // pixels first.
  GdiPix_StretchBlt(dc, rect, source, sourceRect, rop);
}

void StretchDib(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect, const uint8_t* dib,
                size_t size, uint32_t rop) {
  // Zeroed so that fields Dib_Validate leaves alone print as 0. The result serves the log line
  // only; the pixel code gets the raw bytes and their size.
  DibInfo info{};
  Dib_Validate(dib, size, &info);
  Write(dc, "StretchDIBits(" + Rect(rect) + "," + Rect(sourceRect) + "," + Num(info.width) + "x" +
                Num(info.height) + "x" + Num(info.bitCount) + "," + RopHex(rop) + ")");
  GdiPix_StretchDib(dc, rect, sourceRect, dib, size, rop);
}

// The layout is ignored: the line holds the text and position asked for, not where glyphs land, so
// it doesn't depend on how the font engine measures.
void TextOut(GdiDc* dc, GdiPoint at, const char* text, int32_t length, const GdiTextLayout*) {
  Write(dc,
        "TextOut(" + Num(at.x) + "," + Num(at.y) + "," + Quote(text, length) + ")" + WithText(dc));
}

void DrawText(GdiDc* dc, const char* text, int32_t length, const GdiRect* rect, uint32_t flags,
              const GdiTextLayout*) {
  Write(dc, "DrawText(" + Quote(text, length) + "," + Rect(rect) + "," + Flags(flags) + ")" +
                WithText(dc));
}

// The common tail of the smooth outline calls. They bring their own width and colour, so the DC's
// selected pen is not mentioned.
std::string Pen(float width, ColorRef color, int32_t dashed) {
  return " width=" + Float(width) + " color=" + Hex(color) + (dashed ? " dashed" : "");
}

// The unnamed parameter is not logged, so calls that differ only in it write the same line. The
// answer is 1 whatever the points; a count of 0 gives "SmoothLines()".
int32_t SmoothLines(GdiDc* dc, const GdiPointF* points, int32_t count, int32_t, float width,
                    ColorRef color, int32_t dashed) {
  std::string s = "SmoothLines(";
  for (int32_t i = 0; i < count; ++i) {
    if (i) s += " ";
    s += Float(points[i].x) + "," + Float(points[i].y);
  }
  Write(dc, s + ")" + Pen(width, color, dashed));
  return 1;
}

int32_t SmoothEllipse(GdiDc* dc, double x, double y, double w, double h, float width,
                      ColorRef color, int32_t dashed, int32_t fill) {
  const std::string box = Float(x) + "," + Float(y) + "," + Float(w) + "," + Float(h);
  // A filled ellipse has no outline, so width and dashes are left out even if they were passed.
  if (fill) {
    Write(dc, "SmoothFillEllipse(" + box + ") color=" + Hex(color));
  } else {
    Write(dc, "SmoothEllipse(" + box + ")" + Pen(width, color, dashed));
  }
  return 1;
}

int32_t SmoothArc(GdiDc* dc, double x, double y, double w, double h, float start, float sweep,
                  float width, ColorRef color, int32_t dashed) {
  Write(dc, "SmoothArc(" + Float(x) + "," + Float(y) + "," + Float(w) + "," + Float(h) + "," +
                Float(start) + "," + Float(sweep) + ")" + Pen(width, color, dashed));
  return 1;
}

int32_t SmoothFill(GdiDc* dc, const GdiPointF* points, int32_t count, ColorRef color) {
  std::string s = "SmoothFill(";
  for (int32_t i = 0; i < count; ++i) {
    if (i) s += " ";
    s += Float(points[i].x) + "," + Float(points[i].y);
  }
  Write(dc, s + ") color=" + Hex(color));
  return 1;
}

// clang-format off
const GdiBackend kRecordingBackend = {
    "recording", CreateCompatible, Destroy,  NoteCall,    LineTo,        Polyline,  Polygon,
    Rectangle,   Ellipse,          Arc,      FillRect,    FrameRect,     PatBlt,    StretchBlt,
    StretchDib,  TextOut,          DrawText, SmoothLines, SmoothEllipse, SmoothArc, SmoothFill,
    nullptr,
};
// clang-format on

GdiDc* NewRecDc(const GdiBackend* backend, int32_t kind, const char* name,
                const GdiDeviceCaps* caps, const GdiFontEngine* engine) {
  GdiDc* dc = GdiBackend_NewDc(backend, kind, name, caps, engine);
  if (!dc) return nullptr;
  // Memory DCs and those of GdiRec_CreateDc both come through here, so each has a log before its
  // first call is noted. mirror, prefix and ownSurface are left to the callers.
  auto* d = new RecData;
  d->log = std::make_shared<Log>();
  dc->backendData = d;
  return dc;
}

}  // namespace

GdiRecOptions GdiRec_DefaultOptions(const char* name) {
  GdiRecOptions o{};
  o.name = name;
  o.kind = kGdiDcScreen;
  o.width = 640;
  o.height = 480;
  o.dpi = 96;
  // Log only by default: GdiRec_Pixel has something to read only after the caller sets this to 1.
  o.pixels = 0;
  o.lineCaps = kLcStyled;
  o.rasterCaps = kRcBitBlt | kRcStretchBlt | kRcStretchDib | kRcDiBitmap;
  o.fontEngine = nullptr;
  return o;
}

// Null for null options or when the DC or its bitmap can't be made. The mapping of kinds sends
// whatever is neither printer nor metafile, memory DCs included, to the raster display technology.
GdiDc* GdiRec_CreateDc(const GdiRecOptions* o) {
  if (!o) return nullptr;
  GdiDeviceCaps caps{};
  caps.technology = o->kind == kGdiDcPrinter    ? kDtRasPrinter
                    : o->kind == kGdiDcMetafile ? kDtMetafile
                                                : kDtRasDisplay;
  caps.widthPixels = o->width;
  caps.heightPixels = o->height;
  caps.logPixelsX = o->dpi;
  caps.logPixelsY = o->dpi;
  // An inch is 25.4 mm; both sides are multiplied by 10 to stay with integers, and the result is
  // rounded down. 640 pixels at 96 dpi: 162560 / 960 = 169 mm; 480 pixels give 127 mm. A dpi of 0
  // or less gives 0 instead of a division by zero.
  caps.widthMm = o->dpi > 0 ? o->width * 254 / (o->dpi * 10) : 0;
  caps.heightMm = o->dpi > 0 ? o->height * 254 / (o->dpi * 10) : 0;
  caps.bitsPixel = 32;
  caps.lineCaps = o->lineCaps;
  caps.rasterCaps = o->rasterCaps;
  GdiDc* dc = NewRecDc(&kRecordingBackend, o->kind == kGdiDcMemory ? kGdiDcMemory : o->kind,
                       o->name, &caps, o->fontEngine);
  if (!dc) return nullptr;
  // A memory DC draws on the bitmap selected into it, so it gets no surface of its own even when
  // pixels are asked for.
  if (o->pixels && dc->kind != kGdiDcMemory) {
    GdiObject* surface = GdiObj_NewBitmap(o->width, o->height, 32);
    if (!surface) {
      // ownSurface is still null here, so deleting the DC has no bitmap to free.
      Gdi_DeleteDC(dc);
      return nullptr;
    }
    // The cast comes first so that the product is computed as size_t and not as a 32-bit int.
    const size_t n = size_t(o->width) * o->height;
    for (size_t i = 0; i < n; ++i) surface->pixels[i] = 0xFFFFFFFF;
    // Both pointers are needed: surface is what gets drawn on, ownSurface records that Destroy
    // must delete it.
    Data(dc)->ownSurface = surface;
    dc->surface = surface;
  }
  return dc;
}

// A reference to the live log, not a copy: later calls on the DC add to it, and it must not be
// used after the DC is gone. DCs of other backends get a shared empty list.
const std::vector<std::string>& GdiRec_Log(const GdiDc* dc) {
  static const std::vector<std::string> kEmpty;
  if (!GdiRec_IsRecording(dc)) return kEmpty;
  return *Data(dc)->log;
}

// Empties the log in place, so DCs that mirror into it go on doing so. Lines they had written here
// vanish as well; copies this DC sent to its own mirror remain.
void GdiRec_ClearLog(GdiDc* dc) {
  if (GdiRec_IsRecording(dc)) Data(dc)->log->clear();
}

// Works from now on: earlier lines are not copied, and a previous mirror is replaced. The DC keeps
// its own log as well. Memory DCs made from it before keep writing to its log; those made
// afterwards write to the new target.
void GdiRec_ShareLog(GdiDc* dc, GdiDc* into) {
  if (!GdiRec_IsRecording(dc) || !GdiRec_IsRecording(into)) return;
  Data(dc)->mirror = Data(into)->log;
  Data(dc)->prefix = std::string(Gdi_DcName(dc)) + ": ";
}

// Returns copies of the lines that draw, in order and with their prefixes, so a test can compare
// output without the state changes around it.
std::vector<std::string> GdiRec_Drawing(const GdiDc* dc) {
  std::vector<std::string> out;
  for (const std::string& line : GdiRec_Log(dc)) {
    // Lines of other DCs carry their names ("memory: "), perhaps nested.
    size_t at = 0;
    // Steps past each "name: " at the front, leaving at on the first letter of the call. For
    // "memory: FillRect(..." at becomes 8.
    for (size_t colon; (colon = line.find(": ", at)) != std::string::npos; at = colon + 2) {
      const std::string name = line.substr(at, colon - at);
      // A "(" or a space means the colon lies inside the call, as in TextOut(0,0,"a: b"), so the
      // prefixes have ended. DC names must therefore hold neither for their prefix to be
      // recognised.
      if (name.empty() || name.find_first_of("( ") != std::string::npos) break;
    }
    bool state = false;
    for (const char* word : kStateWords) {
      // Compares beginnings, so "Select" covers SelectObject and SelectClipRgn, and "Set" covers
      // the whole family of setters. A drawing call whose name began with one of these words would
      // be left out.
      if (line.compare(at, std::strlen(word), word) == 0) state = true;
    }
    if (!state) out.push_back(line);
  }
  return out;
}

int32_t GdiRec_IsRecording(const GdiDc* dc) {
  // The address of the table identifies the backend, so its name plays no part. A null DC answers
  // 0.
  return dc && dc->backend == &kRecordingBackend;
}

// Takes device pixels, not logical units. Without a target with pixels, or outside it, the answer
// is 0xFFFFFFFF, the value GDI calls CLR_INVALID.
uint32_t GdiRec_Pixel(const GdiDc* dc, int32_t x, int32_t y) {
  const GdiObject* target = GdiBackend_Target(dc);
  if (!target || !target->pixels || x < 0 || y < 0 || x >= target->width || y >= target->height) {
    return 0xFFFFFFFF;
  }
  return Gdi_PixelToColor(target->pixels[size_t(y) * target->width + x]);
}

std::string GdiRec_Describe(const GdiObject* object) {
  if (!object) return "null";
  // Stock objects are found by address, not by content: an ordinary white solid brush reads "brush
  // SOLID/ffffff", the stock one "WHITE_BRUSH". A stock object that has no number is taken for the
  // bitmap a memory DC starts with.
  if (object->stock) {
    for (int32_t i = 0; i < kStockObjectCount; ++i) {
      if (Gdi_GetStockObject(i) == object) return kStockNames[i];
    }
    return "memory bitmap";
  }
  switch (object->kind) {
    case kGdiObjPen:
      return "pen " + PenText(object);
    case kGdiObjBrush:
      return "brush " + BrushText(object);
    case kGdiObjFont:
      return "font " + FontText(object);
    case kGdiObjBitmap:
      return "bitmap " + Num(object->width) + "x" + Num(object->height) + "x" +
             Num(object->bitsPixel);
    case kGdiObjRegion: {
      std::string s = "region";
      // Lists the region's rectangles by their edges; an empty region is just "region".
      for (const GdiRect& r : object->rects) s += " " + Rect(&r);
      return s;
    }
    default:
      return "?";
  }
}

const char* GdiRec_Rop2Name(int32_t rop2) {
  // Numbers outside the range give "?" instead of reading past the table. Codes start at 1, which
  // is why entry 0 is a filler; 13 gives "COPYPEN".
  return rop2 >= kR2Black && rop2 < kR2Count ? kRop2Names[rop2] : "?";
}
