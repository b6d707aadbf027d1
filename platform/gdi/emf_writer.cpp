// The metafile DC: drawing calls as EMF records in the reference device's
// pixels, the drawing objects each call needs written just before it.
#include <uemf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/base/mem.h"
#include "platform/cp1253.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/gdi_charset.h"
#include "platform/gdi/gdi_dib.h"

namespace {

// What the metafile has selected and set now, so that a record is written
// only when the DC's state differs.
struct EmfPen {
  int32_t style;
  // In device pixels, so the same logical pen under another mapping can count as a different one.
  int32_t width;
  ColorRef color;
  bool operator==(const EmfPen&) const = default;
};
// Fields that do not apply to a style stay zero, so that the memberwise comparison does not see
// differences that mean nothing.
struct EmfBrush {
  int32_t style;
  ColorRef color;
  int32_t hatch;
  int32_t patternKind;
  uint8_t bits[8];
  // Eight rows of eight pixels, row after row: the pixel x, y is at y * 8 + x.
  uint32_t colors[64];
  ColorRef text;  // a mono pattern's colours
  ColorRef back;
  bool operator==(const EmfBrush&) const = default;
};
struct EmfFont {
  GdiLogFont font;  // height in device pixels
  // Compares the bytes, those after the end of the face name included. A difference without
  // meaning costs one more font record and nothing else.
  bool operator==(const EmfFont& o) const { return std::memcmp(&font, &o.font, sizeof font) == 0; }
};

// One per metafile DC, kept in its backendData from GdiEmf_CreateDc until Destroy. The cached
// values describe what a player would have at this point of the records, so a record that changes
// such a state must update them too.
struct EmfWriter {
  std::vector<char> bytes;  // the records so far
  uint32_t records = 0;
  // The library's table of object handles; Destroy frees it.
  EMFHANDLES* handles = nullptr;
  // Once set it stays set. The drawing calls return nothing, so a lost record shows up when
  // GdiEmf_Close refuses to give out the bytes.
  int32_t failed = 0;
  bool hasPen = false, hasBrush = false, hasFont = false;
  EmfPen pen{};
  EmfBrush brush{};
  EmfFont font{};
  // Zero until the first object of the kind is written; afterwards the one selected now, needed to
  // delete it when another takes its place.
  uint32_t penHandle = 0, brushHandle = 0, fontHandle = 0;
  // -1: not written yet.
  int64_t textColor = -1, bkColor = -1, bkMode = -1, rop2 = -1, fillMode = -1, align = -1;
  uint32_t clipSerial = 0;
  // Tells a clip not yet written from one written with serial 0.
  bool clipWritten = false;
};

EmfWriter* W(GdiDc* dc) {
  return static_cast<EmfWriter*>(dc->backendData);
}

// Writes the low byte first whatever the machine's order: 0x01020304 becomes 04 03 02 01.
void PutU32(char* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = char(v >> (8 * i));
}

// Takes over a record made with malloc and frees it once copied. Null is allowed and marks the
// metafile as failed, so callers can pass a library result straight in.
void Append(EmfWriter* w, char* record) {
  if (!record) {
    w->failed = 1;
    return;
  }
  uint32_t size = 0;
  // Every record holds its own length at byte 4, so no length has to be passed along.
  std::memcpy(&size, record + 4, 4);
  w->bytes.insert(w->bytes.end(), record, record + size);
  ++w->records;
  std::free(record);
}

U_POINTL Pt(GdiPoint p) {
  return point32_set(p.x, p.y);
}
U_RECTL Rc(const GdiRect& r) {
  U_RECTL out;
  out.left = r.left;
  out.top = r.top;
  out.right = r.right;
  out.bottom = r.bottom;
  return out;
}
GdiPoint Dev(GdiDc* dc, GdiPoint p) {
  return GdiBackend_ToDevice(dc, p);
}
GdiRect DevBox(GdiDc* dc, const GdiRect* box) {
  return GdiBackend_BoxToDevice(dc, box);
}
// Needs at least one point, since the box starts from the first and grows.
U_RECTL BoundsOf(const std::vector<U_POINTL>& points) {
  U_RECTL r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const U_POINTL& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  return r;
}

// The cache is 64 bits wide so that its starting value of -1 differs from any 32-bit colour, and
// the first use therefore writes a record.
void SetMode(EmfWriter* w, int64_t* cached, int64_t value, char* (*make)(uint32_t)) {
  if (*cached == value) return;
  *cached = value;
  Append(w, make(static_cast<uint32_t>(value)));
}
char* MakeBkMode(uint32_t v) {
  return U_EMRSETBKMODE_set(v);
}
char* MakeRop2(uint32_t v) {
  return U_EMRSETROP2_set(v);
}
char* MakeFillMode(uint32_t v) {
  return U_EMRSETPOLYFILLMODE_set(v);
}
char* MakeAlign(uint32_t v) {
  return U_EMRSETTEXTALIGN_set(v);
}
char* MakeTextColor(uint32_t v) {
  // A colour holds red in its low byte, then green, then blue: 0x00102030 is red 0x30, green 0x20,
  // blue 0x10.
  return U_EMRSETTEXTCOLOR_set(colorref3_set(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
}
char* MakeBkColor(uint32_t v) {
  return U_EMRSETBKCOLOR_set(colorref3_set(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
}

U_COLORREF Color(ColorRef c) {
  return colorref3_set(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Creates and selects the new object before deleting the old one, which is still selected until
// then. Pen, brush and font with one being replaced make at most four live objects. If the
// creation failed, the old object and its handle stay as they were.
void Replace(EmfWriter* w, uint32_t* handle, bool* has, char* create, uint32_t made) {
  if (!create) {
    w->failed = 1;
    return;
  }
  Append(w, create);
  Append(w, selectobject_set(made, w->handles));
  if (*has) {
    // The library call gets an address, so it is handed a copy and not the handle kept in the
    // writer.
    uint32_t old = *handle;
    Append(w, deleteobject_set(&old, w->handles));
  }
  *handle = made;
  *has = true;
}

// Brings the recorded pen in line with the DC's, or with no pen at all if asked. It writes nothing
// when the last pen written is equal.
void SyncPen(GdiDc* dc, EmfWriter* w, bool none) {
  EmfPen want{kPsNull, 0, 0};
  if (!none && dc->state.pen) {
    want = {dc->state.pen->pen.style, GdiBackend_PenDeviceWidth(dc), dc->state.pen->pen.color};
    // Null pens draw nothing whatever their colour and width, so they are made equal and switching
    // between them writes no record.
    if (want.style == kPsNull) want = {kPsNull, 0, 0};
  }
  if (w->hasPen && w->pen == want) return;
  U_POINT width;
  width.x = want.width;
  width.y = 0;
  uint32_t made = 0;
  // The library picks a free slot and reports it in made, which Replace then selects.
  char* create =
      createpen_set(&made, w->handles, logpen_set(uint32_t(want.style), width, Color(want.color)));
  Replace(w, &w->penHandle, &w->hasPen, create, made);
  w->pen = want;
}

// An 8 x 8 pattern as a DIB: a bitmap info and its bits.
std::vector<uint8_t> PatternDib(const EmfBrush& b, bool mono, size_t* bitsOffset) {
  // A mono pattern needs a two-colour table and rows of one byte padded to four; a coloured one
  // has no table and rows of 8 * 4 bytes. That makes 40 + 8 + 32 = 80 bytes against 40 + 256 =
  // 296.
  const size_t colors = mono ? 2 : 0;
  const size_t stride = mono ? 4 : 32;
  std::vector<uint8_t> dib(40 + colors * 4 + stride * 8, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, 8);
  put32(8, 8);
  dib[12] = 1;
  dib[14] = mono ? 1 : 32;
  put32(20, uint32_t(stride * 8));
  put32(32, uint32_t(colors));
  if (mono) {
    // Bit 0 the text colour, bit 1 the background, as the brush was made.
    const ColorRef c[2] = {b.text, b.back};
    for (int i = 0; i < 2; ++i) {
      // Colour tables store blue first, while a ColorRef has red in its low byte, so the bytes are
      // swapped.
      dib[40 + 4 * i] = uint8_t((c[i] >> 16) & 0xFF);
      dib[41 + 4 * i] = uint8_t((c[i] >> 8) & 0xFF);
      dib[42 + 4 * i] = uint8_t(c[i] & 0xFF);
    }
  }
  *bitsOffset = 40 + colors * 4;
  for (int y = 0; y < 8; ++y) {
    // Bottom-up rows.
    uint8_t* row = &dib[*bitsOffset + (7 - y) * stride];
    if (mono) {
      row[0] = b.bits[y];
    } else {
      // Written without swapping: the pattern's colours must already be in DIB pixel order, with
      // blue in the low byte, unlike the two mono colours above.
      for (int x = 0; x < 8; ++x) put32(size_t(row - dib.data()) + 4 * x, b.colors[y * 8 + x]);
    }
  }
  return dib;
}

// A null object stands for no filling and is recorded as a null brush.
void SyncBrush(GdiDc* dc, EmfWriter* w, const GdiObject* object) {
  EmfBrush want{};
  want.style = kBsNull;
  if (object) {
    want.style = object->brush.style;
    want.color = object->brush.color;
    want.hatch = object->brush.hatch;
    want.patternKind = object->patternKind;
    // The pattern arrays are copied for pattern brushes only; for others they stay zero and cannot
    // upset the comparison.
    if (want.style == kBsPattern) {
      std::memcpy(want.bits, object->patternBits, sizeof want.bits);
      std::memcpy(want.colors, object->patternColors, sizeof want.colors);
      // A mono pattern takes its colours from the DC at the time of drawing. They are part of the
      // comparison, so a new text colour leads to a new brush record for the same brush.
      if (object->patternKind == kGdiPatternMono) {
        want.text = dc->state.textColor;
        want.back = dc->state.bkColor;
      }
    }
  }
  if (w->hasBrush && w->brush == want) return;
  uint32_t made = 0;
  char* create = nullptr;
  if (want.style == kBsPattern) {
    const bool mono = want.patternKind == kGdiPatternMono;
    size_t bitsOffset = 0;
    std::vector<uint8_t> dib = PatternDib(want, mono, &bitsOffset);
    const uint32_t cbPx = uint32_t(dib.size() - bitsOffset);
    auto* bmi = reinterpret_cast<PU_BITMAPINFO>(dib.data());
    // The info and the bits lie in the same buffer, which must live until the library has built
    // the record.
    create = createdibpatternbrushpt_set(&made, w->handles, U_DIB_RGB_COLORS, bmi, cbPx,
                                         reinterpret_cast<const char*>(dib.data() + bitsOffset));
  } else {
    const uint32_t style = want.style == kBsHatched ? U_BS_HATCHED
                           : want.style == kBsNull  ? U_BS_NULL
                                                    : U_BS_SOLID;
    create = createbrushindirect_set(&made, w->handles,
                                     logbrush_set(style, Color(want.color), want.hatch));
  }
  Replace(w, &w->brushHandle, &w->hasBrush, create, made);
  w->brush = want;
}

void SyncClip(GdiDc* dc, EmfWriter* w) {
  // The clip can be long, so its serial number is compared and not its rectangles. Code that
  // changes the DC's clip has to change the serial, or the metafile keeps the old one.
  if (w->clipWritten && w->clipSerial == dc->clipSerial) return;
  w->clipWritten = true;
  w->clipSerial = dc->clipSerial;
  if (!dc->state.hasClip) {
    // No region: the default clip. libUEMF makes no record without region
    // data, so this one is built here: type, size, no data, the mode.
    auto* reset = static_cast<char*>(std::malloc(16));
    if (reset) {
      for (int i = 0; i < 4; ++i) {
        const uint32_t v[4] = {U_EMR_EXTSELECTCLIPRGN, 16, 0, U_RGN_COPY};
        PutU32(reset + 4 * i, v[i]);
      }
    }
    Append(w, reset);
    return;
  }
  std::vector<U_RECTL> rects;
  for (const GdiRect& r : dc->state.clip) rects.push_back(Rc(r));
  // A clip that lets nothing through is written as one empty rectangle. Writing no rectangles
  // would mean the opposite, the default clip.
  if (rects.empty()) rects.push_back(U_RECTL{0, 0, 0, 0});
  U_RECTL bound = rects[0];
  for (const U_RECTL& r : rects) {
    bound.left = std::min(bound.left, r.left);
    bound.top = std::min(bound.top, r.top);
    bound.right = std::max(bound.right, r.right);
    bound.bottom = std::max(bound.bottom, r.bottom);
  }
  // The region header carries the box around all the rectangles, hence the loop above.
  PU_RGNDATA data = rgndata_set(rgndataheader_set(uint32_t(rects.size()), bound), rects.data());
  if (!data) {
    w->failed = 1;
    return;
  }
  // The record is handed over to Append, but the region data stays ours and is freed below.
  Append(w, U_EMREXTSELECTCLIPRGN_set(U_RGN_COPY, data));
  std::free(data);
}

// The state a shape draws with: pen, brush, raster operation, fill mode,
// background for styled pens and hatches.
void SyncShape(GdiDc* dc, EmfWriter* w, bool brush) {
  SyncClip(dc, w);
  SyncPen(dc, w, false);
  // Lines and open arcs leave no area to fill, so for them neither the brush nor the fill mode is
  // written.
  if (brush) SyncBrush(dc, w, dc->state.brush);
  SetMode(w, &w->rop2, dc->state.rop2, MakeRop2);
  SetMode(w, &w->bkMode, dc->state.bkMode, MakeBkMode);
  SetMode(w, &w->bkColor, dc->state.bkColor, MakeBkColor);
  if (brush) SetMode(w, &w->fillMode, dc->state.polyFillMode, MakeFillMode);
  // The text colour matters to a shape only through a mono pattern; otherwise its record waits
  // until text is drawn.
  if (brush && dc->state.brush && dc->state.brush->patternKind == kGdiPatternMono) {
    SetMode(w, &w->textColor, dc->state.textColor, MakeTextColor);
  }
}

// A filled rectangle in device pixels with the brush, no pen, copying.
void FillDevice(GdiDc* dc, EmfWriter* w, const GdiRect& r, const GdiObject* brush) {
  // Rectangles without area are dropped here. The edge added below would otherwise turn a width of
  // 0 into 1.
  if (r.right <= r.left || r.bottom <= r.top) return;
  SyncClip(dc, w);
  // This leaves the null pen and the copying operation as the recorded state. The next shape puts
  // back its own, because SyncShape compares against the caches.
  SyncPen(dc, w, true);
  SyncBrush(dc, w, brush);
  SetMode(w, &w->rop2, kR2CopyPen, MakeRop2);
  // Without a pen a rectangle leaves out its right column and bottom row.
  Append(w, U_EMRRECTANGLE_set(U_RECTL{r.left, r.top, r.right + 1, r.bottom + 1}));
}

// ------------------------------------------------------------- the backend

GdiDc* CreateCompatible(GdiDc*) {
  // Bitmaps are drawn by the desktop's backend and copied in as images.
  GdiDc* desktop = Gdi_GetDesktopDC();
  // Without a desktop DC there is no memory DC; callers get null.
  if (!desktop) return nullptr;
  GdiDc* memory = desktop->backend->createCompatible(desktop);
  // The desktop DC is needed just for the creation and goes back whether or not that worked.
  Gdi_ReleaseDesktopDC(desktop);
  return memory;
}

void Destroy(GdiDc* dc) {
  EmfWriter* w = W(dc);
  // The writer may be missing, and the pointer is cleared afterwards, so a second call does
  // nothing.
  if (!w) return;
  emf_htable_free(&w->handles);
  delete w;
  dc->backendData = nullptr;
}

// The start point is written before every line, so the recorded line does not depend on a position
// left by an earlier record.
void LineTo(GdiDc* dc, GdiPoint from, GdiPoint to) {
  EmfWriter* w = W(dc);
  SyncShape(dc, w, false);
  Append(w, U_EMRMOVETOEX_set(Pt(Dev(dc, from))));
  Append(w, U_EMRLINETO_set(Pt(Dev(dc, to))));
}

// The records carry device pixels. Converting here with the DC's present mapping is what lets the
// metafile do without mapping records.
std::vector<U_POINTL> DevPoints(GdiDc* dc, const GdiPoint* points, int32_t count) {
  std::vector<U_POINTL> out(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out[size_t(i)] = Pt(Dev(dc, points[i]));
  return out;
}

void Polyline(GdiDc* dc, const GdiPoint* points, int32_t count) {
  EmfWriter* w = W(dc);
  SyncShape(dc, w, false);
  const std::vector<U_POINTL> p = DevPoints(dc, points, count);
  // The bounds need at least one point, so a count of zero must not get this far.
  Append(w, U_EMRPOLYLINE_set(BoundsOf(p), uint32_t(count), p.data()));
}

void Polygon(GdiDc* dc, const GdiPoint* points, int32_t count) {
  EmfWriter* w = W(dc);
  SyncShape(dc, w, true);
  const std::vector<U_POINTL> p = DevPoints(dc, points, count);
  Append(w, U_EMRPOLYGON_set(BoundsOf(p), uint32_t(count), p.data()));
}

void Rectangle(GdiDc* dc, const GdiRect* box) {
  EmfWriter* w = W(dc);
  SyncShape(dc, w, true);
  Append(w, U_EMRRECTANGLE_set(Rc(DevBox(dc, box))));
}

void Ellipse(GdiDc* dc, const GdiRect* box) {
  EmfWriter* w = W(dc);
  SyncShape(dc, w, true);
  Append(w, U_EMRELLIPSE_set(Rc(DevBox(dc, box))));
}

void Arc(GdiDc* dc, int32_t shape, const GdiRect* box, GdiPoint start, GdiPoint end) {
  EmfWriter* w = W(dc);
  // Pies and chords are closed and use the brush; a plain arc uses the pen alone.
  SyncShape(dc, w, shape != kGdiArc);
  const U_RECTL b = Rc(DevBox(dc, box));
  const U_POINTL s = Pt(Dev(dc, start)), e = Pt(Dev(dc, end));
  Append(w, shape == kGdiPie     ? U_EMRPIE_set(b, s, e)
            : shape == kGdiChord ? U_EMRCHORD_set(b, s, e)
                                 : U_EMRARC_set(b, s, e));
}

void FillRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  FillDevice(dc, W(dc), DevBox(dc, rect), brush);
}

// Draws four strips one pixel thick. For 10 to 20 both ways, the top is row 10, the bottom row 19,
// the left column 10 and the right column 19. The min and max keep a strip inside a rectangle that
// is itself just one pixel high or wide. Corners are filled twice, which changes nothing when
// copying.
void FrameRect(GdiDc* dc, const GdiRect* rect, GdiObject* brush) {
  const GdiRect r = DevBox(dc, rect);
  EmfWriter* w = W(dc);
  FillDevice(dc, w, {r.left, r.top, r.right, std::min(r.bottom, r.top + 1)}, brush);
  FillDevice(dc, w, {r.left, std::max(r.top, r.bottom - 1), r.right, r.bottom}, brush);
  FillDevice(dc, w, {r.left, r.top, std::min(r.right, r.left + 1), r.bottom}, brush);
  FillDevice(dc, w, {std::max(r.left, r.right - 1), r.top, r.right, r.bottom}, brush);
}

U_XFORM Identity() {
  return xform_set(1, 0, 0, 1, 0, 0);
}

void PatBlt(GdiDc* dc, const GdiRect* rect, uint32_t rop) {
  EmfWriter* w = W(dc);
  const GdiRect r = DevBox(dc, rect);
  // Plain filling with the brush becomes a rectangle record. Other operations have to combine with
  // what is already there and need the block transfer with its operation code.
  if (rop == kRopPatCopy) {
    FillDevice(dc, w, r, dc->state.brush);
    return;
  }
  SyncShape(dc, w, true);
  // No bitmap goes in, so the reader finds an info length of zero and plays it as a pattern
  // operation.
  Append(w, U_EMRBITBLT_set(Rc(r), point32_set(r.left, r.top),
                            point32_set(r.right - r.left, r.bottom - r.top), point32_set(0, 0),
                            Identity(), Color(0), U_DIB_RGB_COLORS, rop, nullptr, 0, nullptr));
}

// An image record of a packed DIB's rectangle onto the device rectangle.
void WriteDib(GdiDc* dc, EmfWriter* w, const GdiRect& r, const GdiRect& source, const uint8_t* dib,
              size_t size, uint32_t rop) {
  DibInfo info{};
  // An invalid DIB is left out without marking the metafile as failed.
  if (Dib_Validate(dib, size, &info) != kDibOk) return;
  // The brush is synchronised as well, because a raster operation may combine the image with the
  // pattern.
  SyncShape(dc, w, true);
  // Image records count source rows from the bottom of the picture.
  const int32_t ySource = info.height - source.bottom;
  // The library's parameters are not const, which is the reason for the casts.
  auto* bmi = reinterpret_cast<PU_BITMAPINFO>(const_cast<uint8_t*>(dib));
  char* px = reinterpret_cast<char*>(const_cast<uint8_t*>(dib + info.bitsOffset));
  // For a height of 100 and source rows 10 to 30, ySource is 70. The reader turns that back for a
  // bottom-up DIB: 100 - 70 - 20 = 10.
  Append(w, U_EMRSTRETCHDIBITS_set(
                Rc(r), point32_set(r.left, r.top), point32_set(r.right - r.left, r.bottom - r.top),
                point32_set(source.left, ySource),
                point32_set(source.right - source.left, source.bottom - source.top),
                U_DIB_RGB_COLORS, rop, bmi, uint32_t(size - info.bitsOffset), px));
}

void StretchBlt(GdiDc* dc, const GdiRect* rect, GdiDc* source, const GdiRect* sourceRect,
                uint32_t rop, int32_t) {
  EmfWriter* w = W(dc);
  // Without a source bitmap only the brush and the destination are left, which is what PatBlt
  // handles.
  GdiObject* bitmap = source ? GdiBackend_Target(source) : nullptr;
  if (!bitmap) {
    PatBlt(dc, rect, rop);
    return;
  }
  // Must come before the pixels are read below.
  GdiBitmap_BeginDraw(bitmap);
  const GdiRect s = GdiBackend_BoxToDevice(source, sourceRect);
  // Cut to the bitmap, since the pixel loop below indexes it directly. The destination is reduced
  // to match further down.
  const GdiRect clipped = {std::max(0, s.left), std::max(0, s.top),
                           std::min(bitmap->width, s.right), std::min(bitmap->height, s.bottom)};
  if (clipped.right <= clipped.left || clipped.bottom <= clipped.top) return;
  const int32_t cw = clipped.right - clipped.left, ch = clipped.bottom - clipped.top;
  // The source rectangle as a 32-bit bottom-up DIB; a monochrome source in
  // the destination's text (0) and background (1) colours.
  std::vector<uint8_t> dib(40 + size_t(cw) * size_t(ch) * 4, 0);
  auto put32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) dib[at + i] = uint8_t(v >> (8 * i));
  };
  put32(0, 40);
  put32(4, uint32_t(cw));
  put32(8, uint32_t(ch));
  dib[12] = 1;
  dib[14] = 32;
  put32(20, uint32_t(cw * ch * 4));
  const bool mono = bitmap->bitsPixel == 1;
  const uint32_t zero = Gdi_ColorToPixel(dc->state.textColor);
  const uint32_t one = Gdi_ColorToPixel(dc->state.bkColor);
  for (int32_t y = 0; y < ch; ++y) {
    const uint32_t* row = bitmap->pixels + size_t(clipped.top + y) * size_t(bitmap->width);
    for (int32_t x = 0; x < cw; ++x) {
      uint32_t p = row[clipped.left + x];
      // In a monochrome source any colour other than black counts as 1 and takes the background
      // colour.
      if (mono) p = (p & 0xFFFFFF) ? one : zero;
      // Rows go in from the bottom up: with 3 rows, y = 0 is written to row 2. The mask clears the
      // unused top byte.
      put32(40 + (size_t(ch - 1 - y) * size_t(cw) + size_t(x)) * 4, p & 0xFFFFFF);
    }
  }
  // The part of the destination the clipped source covers.
  const GdiRect d = DevBox(dc, rect);
  // Destination pixels per source pixel, measured on the uncut source, so that cutting does not
  // change the scale.
  const double sx = double(d.right - d.left) / std::max(1, s.right - s.left);
  const double sy = double(d.bottom - d.top) / std::max(1, s.bottom - s.top);
  // If the source runs from -20 to 80 on a destination 200 wide, the scale is 2 and the cut part
  // begins at 0, so the image starts (0 + 20) * 2 = 40 pixels from the left. Adding 0.5 rounds to
  // the nearest pixel.
  const GdiRect target = {d.left + int32_t((clipped.left - s.left) * sx + 0.5),
                          d.top + int32_t((clipped.top - s.top) * sy + 0.5),
                          d.left + int32_t((clipped.right - s.left) * sx + 0.5),
                          d.top + int32_t((clipped.bottom - s.top) * sy + 0.5)};
  WriteDib(dc, w, target, {0, 0, cw, ch}, dib.data(), dib.size(), rop);
}

void StretchDib(GdiDc* dc, const GdiRect* rect, const GdiRect* sourceRect, const uint8_t* dib,
                size_t size, uint32_t rop) {
  WriteDib(dc, W(dc), DevBox(dc, rect), *sourceRect, dib, size, rop);
}

void SyncFont(GdiDc* dc, EmfWriter* w, const GdiRealizedFont* realized) {
  EmfFont want{};
  if (dc->state.font) want.font = dc->state.font->font;
  // Records are in device pixels, so the logical size gives way to the realized one. The sign is
  // kept because it has a meaning: a positive height is that of the cell, a negative one that of
  // the characters.
  if (realized) {
    want.font.height = want.font.height > 0 ? realized->deviceHeight : -realized->deviceHeight;
    want.font.width = realized->deviceWidth;
  }
  if (w->hasFont && w->font == want) return;
  U_LOGFONT lf{};
  lf.lfHeight = want.font.height;
  lf.lfWidth = want.font.width;
  lf.lfEscapement = want.font.escapement;
  lf.lfOrientation = want.font.orientation;
  lf.lfWeight = want.font.weight;
  lf.lfItalic = want.font.italic;
  lf.lfUnderline = want.font.underline;
  lf.lfStrikeOut = want.font.strikeOut;
  lf.lfCharSet = want.font.charSet;
  lf.lfOutPrecision = want.font.outPrecision;
  lf.lfClipPrecision = want.font.clipPrecision;
  lf.lfQuality = want.font.quality;
  lf.lfPitchAndFamily = want.font.pitchAndFamily;
  // Stops one place before the end, so the zeroed structure always closes the name.
  for (int i = 0; i < kLfFaceSize - 1 && want.font.faceName[i]; ++i) {
    lf.lfFaceName[i] = uint16_t(Cp1253_ToUnicode(uint8_t(want.font.faceName[i])));
  }
  uint32_t made = 0;
  char* create =
      extcreatefontindirectw_set(&made, w->handles, nullptr, reinterpret_cast<const char*>(&lf));
  Replace(w, &w->fontHandle, &w->hasFont, create, made);
  w->font = want;
}

// The layout is in device pixels already, so nothing is converted here. For each run the
// background comes first, then the text, then the underline, so that the ink lies on top.
void WriteRuns(GdiDc* dc, const GdiTextLayout* layout) {
  EmfWriter* w = W(dc);
  SyncClip(dc, w);
  SyncFont(dc, w, layout->font);
  SetMode(w, &w->textColor, layout->color, MakeTextColor);
  // Opaque backgrounds are drawn as rectangles of their own, so the text itself is always recorded
  // as transparent.
  SetMode(w, &w->bkMode, kBkTransparent, MakeBkMode);
  // The reference point written below is the run's left end on the baseline, and it is right only
  // with this alignment.
  SetMode(w, &w->align, U_TA_BASELINE, MakeAlign);
  const uint8_t charSet = dc->state.font ? dc->state.font->font.charSet : kDefaultCharset;
  GdiObject* back = layout->opaque ? Gdi_CreateSolidBrush(layout->bkColor) : nullptr;
  for (const GdiTextRun& run : layout->runs) {
    if (back) FillDevice(dc, w, run.cell, back);
    if (run.length <= 0) continue;
    // One unit longer than the run, so the text ends with a zero.
    std::vector<uint16_t> text(size_t(run.length) + 1, 0);
    std::vector<uint32_t> dx(size_t(run.length), 0);
    for (int32_t i = 0; i < run.length; ++i) {
      // Characters outside the basic plane cannot occur in either encoding.
      text[size_t(i)] = uint16_t(Gdi_CharToUnicode(uint8_t(run.text[i]), charSet));
      // The advances are stored unsigned. A negative one would turn into a huge width, so it is
      // held at zero.
      dx[size_t(i)] = uint32_t(std::max(0, run.advances[i]));
    }
    int32_t width = 0;
    for (uint32_t d : dx) width += int32_t(d);
    const U_RECTL cell = Rc(run.cell);
    // Without clipping the run's cell fills the rectangle field, and the options tell the player
    // not to clip.
    U_RECTL clip = layout->clipped ? Rc(layout->clip) : cell;
    const uint32_t options = layout->clipped ? U_ETO_CLIPPED : U_ETO_NONE;
    char* emrtext = emrtext_set(point32_set(run.x, run.baseline), uint32_t(run.length), 2,
                                text.data(), options, clip, dx.data());
    // A run that cannot be built is skipped and marks the metafile as failed; the remaining runs
    // are still written.
    if (!emrtext) {
      w->failed = 1;
      continue;
    }
    U_RECTL bounds{run.x, cell.top, run.x + width, cell.bottom};
    Append(w, U_EMREXTTEXTOUTW_set(bounds, U_GM_COMPATIBLE, 1.0f, 1.0f,
                                   reinterpret_cast<PU_EMRTEXT>(emrtext)));
    // The text block is separate from the record made from it and has to be freed here.
    std::free(emrtext);
    // The underline is an index into the run, and a value outside it means none.
    if (run.underline >= 0 && run.underline < run.length && layout->font) {
      // The prefix underline: a line of one pixel under the character.
      int32_t x = run.x;
      // With advances 6, 7 and 5 and the index 2, the line starts 13 pixels after the run's start
      // and is 5 wide.
      for (int32_t i = 0; i < run.underline; ++i) x += run.advances[i];
      GdiObject* ink = Gdi_CreateSolidBrush(layout->color);
      if (ink) {
        const int32_t y = run.baseline + 1;
        FillDevice(dc, w, {x, y, x + run.advances[run.underline], y + 1}, ink);
        Gdi_DeleteObject(ink);
      }
    }
  }
  if (back) Gdi_DeleteObject(back);
}

// The layout already holds the placed runs, so the point and the string are not needed.
void TextOut(GdiDc* dc, GdiPoint, const char*, int32_t, const GdiTextLayout* layout) {
  WriteRuns(dc, layout);
}

void DrawText(GdiDc* dc, const char*, int32_t, const GdiRect*, uint32_t,
              const GdiTextLayout* layout) {
  WriteRuns(dc, layout);
}

// Anti-aliased drawing is not recorded: the renderers draw plainly instead.
int32_t SmoothLines(GdiDc*, const GdiPointF*, int32_t, int32_t, float, ColorRef, int32_t) {
  return 0;
}
int32_t SmoothEllipse(GdiDc*, double, double, double, double, float, ColorRef, int32_t, int32_t) {
  return 0;
}
int32_t SmoothArc(GdiDc*, double, double, double, double, float, float, float, ColorRef, int32_t) {
  return 0;
}
int32_t SmoothFill(GdiDc*, const GdiPointF*, int32_t, ColorRef) {
  return 0;
}

// clang-format off
const GdiBackend kEmfBackend = {
    "metafile", CreateCompatible, Destroy,  nullptr,     LineTo,        Polyline,  Polygon,
    Rectangle,  Ellipse,          Arc,      FillRect,    FrameRect,     PatBlt,    StretchBlt,
    StretchDib, TextOut,          DrawText, SmoothLines, SmoothEllipse, SmoothArc, SmoothFill,
    nullptr,
};
// clang-format on

}  // namespace

// Builds the DC with its writer and puts the header first, before anything can be drawn. The
// header's totals are filled in by GdiEmf_Close. Null is returned if the DC, the writer or the
// handle table cannot be made.
GdiDc* GdiEmf_CreateDc(const EmfWriterSetup* setup) {
  // A copy, so that changing the technology does not touch the caller's setup.
  GdiDeviceCaps caps = setup->reference;
  caps.technology = kDtMetafile;
  GdiDc* dc = GdiBackend_NewDc(&kEmfBackend, kGdiDcMetafile, "metafile", &caps, setup->fontEngine);
  if (!dc) return nullptr;
  auto* w = new (std::nothrow) EmfWriter;
  if (!w || emf_htable_create(128, 128, &w->handles) != 0) {
    // The handle table may be missing or half made at this point, while the DC exists but does not
    // own the writer yet, so each part is released separately.
    if (w) emf_htable_free(&w->handles);
    delete w;
    GdiBackend_FreeDc(dc);
    return nullptr;
  }
  dc->backendData = w;
  std::vector<uint16_t> description;
  // The description is taken by its length and not up to a zero, so zeros inside it are kept.
  for (int32_t i = 0; i < setup->descriptionLength; ++i) {
    description.push_back(uint16_t(Cp1253_ToUnicode(uint8_t(setup->description[i]))));
  }
  // The reader derives its pixels per millimetre from these two sizes, so both must describe the
  // same reference device.
  const U_SIZEL device = sizel_set(caps.widthPixels, caps.heightPixels);
  const U_SIZEL millimetres = sizel_set(caps.widthMm, caps.heightMm);
  Append(w, U_EMRHEADER_set(
                Rc(setup->bounds), Rc(setup->frame), nullptr, uint32_t(description.size()),
                description.empty() ? nullptr : description.data(), device, millimetres, 0));
  return dc;
}

// A DC is recognised by its backend table and not by its name, and null gives 0.
int32_t GdiEmf_IsMetafile(const GdiDc* dc) {
  return dc && dc->backend == &kEmfBackend;
}

int32_t GdiEmf_Comment(GdiDc* dc, const uint8_t* data, uint32_t size) {
  if (!GdiEmf_IsMetafile(dc)) return 0;
  EmfWriter* w = W(dc);
  // Comparing the flag before and after keeps an older failure from being reported as one of this
  // comment.
  const int32_t before = w->failed;
  Append(w, U_EMRCOMMENT_set(size, reinterpret_cast<const char*>(data)));
  return w->failed == before;
}

const uint8_t* GdiEmf_Records(const GdiDc* dc, size_t* size) {
  *size = 0;
  if (!GdiEmf_IsMetafile(dc)) return nullptr;
  // The pointer leads into the writer's own buffer and is good until the next record is added or
  // the DC is closed. Until then the header still lacks its final totals.
  const EmfWriter* w = static_cast<const EmfWriter*>(dc->backendData);
  *size = w->bytes.size();
  return reinterpret_cast<const uint8_t*>(w->bytes.data());
}

size_t GdiEmf_RecordCount(const GdiDc* dc) {
  return GdiEmf_IsMetafile(dc) ? static_cast<const EmfWriter*>(dc->backendData)->records : 0;
}

// Ends the metafile and hands out a copy that the caller owns. A metafile DC is deleted on success
// and on failure alike, so it must not be used afterwards; any other DC is refused and left alone.
int32_t GdiEmf_Close(GdiDc* dc, uint8_t** bytes, size_t* size) {
  *bytes = nullptr;
  *size = 0;
  if (!GdiEmf_IsMetafile(dc)) return 0;
  EmfWriter* w = W(dc);
  // Stock objects are selected first, so that the picture's own are no longer in use when their
  // delete records are played.
  if (w->hasPen) Append(w, selectobject_set(U_BLACK_PEN, w->handles));
  if (w->hasBrush) Append(w, selectobject_set(U_WHITE_BRUSH, w->handles));
  if (w->hasFont) Append(w, selectobject_set(U_SYSTEM_FONT, w->handles));
  for (uint32_t* h : {&w->penHandle, &w->brushHandle, &w->fontHandle}) {
    // Zero means that no object of this kind was ever written.
    if (*h) {
      uint32_t old = *h;
      Append(w, deleteobject_set(&old, w->handles));
    }
  }
  EMFTRACK track{};
  // The end record must be the last, since Emf_CheckBytes refuses anything after it. It is also
  // counted in the totals below.
  Append(w, U_EMREOF_set(0, nullptr, &track));
  const size_t used = w->bytes.size();
  // At least the 88 bytes of the header must be there before its fields are patched, and the
  // length has to fit its 32-bit field.
  int32_t ok = !w->failed && used >= 88 && used <= UINT32_MAX;
  if (ok) {
    // The header's totals, known only now.
    char* header = w->bytes.data();
    PutU32(header + 48, uint32_t(used));
    PutU32(header + 52, w->records);
    // One more than the peak, because slot 0 is reserved and the reader wants indexes below this
    // number: a peak of 4 gives 5. The field has 16 bits, hence the limit.
    const uint16_t handles = uint16_t(std::min<uint32_t>(0xFFFF, w->handles->peak + 1));
    header[56] = char(handles & 0xFF);
    header[57] = char(handles >> 8);
    auto* out = static_cast<uint8_t*>(Mem_Alloc(used, kMemNoReserve));
    if (out) {
      // The copy has to be made before the DC is deleted, because the writer and its buffer go
      // with it.
      std::memcpy(out, w->bytes.data(), used);
      *bytes = out;
      *size = used;
    } else {
      ok = 0;
    }
  }
  Gdi_DeleteDC(dc);
  return ok;
}
