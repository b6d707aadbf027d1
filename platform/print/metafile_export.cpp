/*
 * Draws the selection of the current sketch into an enhanced metafile in memory, which is then
 * handed to the caller, written to a file, or converted to a placeable Windows metafile. Both
 * exports go through Record, which redraws the sketch under a temporary print set-up with a copy
 * of the current view context. The Windows metafile path first looks for a scale at which the
 * sizes fit 16 bits, then records, converts and writes a header with the result. Scale and
 * resolution come from g_Prefs.
 */
#include "platform/print/metafile_export.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "docio/codec.h"
#include "docio/status.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/base/print_transform.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_backend.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/wmf.h"
#include "platform/host.h"
#include "platform/print/print_layout.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_context.h"

namespace {

// Application name and picture name, each ended by a NUL, and a NUL.
constexpr char kDescription[] = "Trivarium\0Clip\0";
// Nine letters and a NUL, four letters and a NUL, and the literal's own closing NUL make 16.
constexpr int32_t kDescriptionLength = 16;
// The largest signed 16-bit value; window sizes and the header's box must stay within it.
constexpr int32_t kWmfLimit = 32767;

int32_t ScreenDpi() {
  return g_Prefs.resolution > 0 ? g_Prefs.resolution : 96;
}

int32_t Trunc(double v) {
  return static_cast<int32_t>(std::trunc(v));
}

// The reference device: the desktop, with its size in millimetres taken
// from the screen resolution when the desktop does not say.
GdiDeviceCaps Reference(const GdiFontEngine** engine) {
  // Without a desktop, caps stays zero and *engine untouched, so callers set their engine pointer
  // to null beforehand.
  GdiDeviceCaps caps{};
  GdiDc* desktop = Gdi_GetDesktopDC();
  if (desktop) {
    caps = desktop->caps;
    *engine = desktop->fontEngine;
    Gdi_ReleaseDesktopDC(desktop);
  }
  const int32_t dpi = ScreenDpi();
  if (caps.widthPixels <= 0 || caps.heightPixels <= 0) {
    caps.widthPixels = 1920;
    caps.heightPixels = 1080;
  }
  // The fallback size of 1920 x 1080 at 96 dpi gives 508 x 286 mm (285.75 rounded).
  if (caps.widthMm <= 0 || caps.heightMm <= 0) {
    caps.widthMm = Trunc(caps.widthPixels * 25.4 / dpi + 0.5);
    caps.heightMm = Trunc(caps.heightPixels * 25.4 / dpi + 0.5);
  }
  // The resolution preference replaces whatever the desktop reported.
  caps.logPixelsX = caps.logPixelsY = dpi;
  return caps;
}

// Draws the selection within the rectangle at the scale into a new
// metafile; its bytes in *bytes. For a Windows metafile the drawing knows it
// (text is then measured on the desktop and written as plain text output).
ErrorCode Record(const ShortRect& r, int32_t a, bool wmf, uint8_t** bytes, size_t* size) {
  *bytes = nullptr;
  *size = 0;
  Sketch* page = g_CurrentSketch;
  ViewContext* view = nullptr;
  if (!page || !Host_GetCurrentViewContext(&view) || !view) return kErrNotPossible;
  const double p = 100.0;
  PrintLayout layout = page->printLayout;
  Print_InitLayout(&layout);
  // The scale acts as a higher print resolution: scale 4 at 96 dpi lays the page out at 384 dpi.
  layout.resolution = a * ScreenDpi();
  layout.noMargin = 1;
  // The fields hold 16 bits, so larger products are held at 32767 instead of wrapping.
  layout.printableWidth = static_cast<int16_t>(std::clamp((r.right - r.left) * a, 0, 32767));
  layout.printableHeight = static_cast<int16_t>(std::clamp((r.bottom - r.top) * a, 0, 32767));

  const GdiFontEngine* engine = nullptr;
  const GdiDeviceCaps caps = Reference(&engine);
  const double hs = caps.widthMm, vs = caps.heightMm;
  const double hr = caps.widthPixels, vr = caps.heightPixels;
  EmfWriterSetup setup{};
  setup.reference = caps;
  setup.fontEngine = engine;
  // The frame is in hundredths of a millimetre. On a device of 1920 pixels and 508 mm, an edge at
  // 100 with scale 1 becomes 100 * 508 * 100 / 1920, rounded to 2646, or 26.46 mm.
  setup.frame = {Trunc(r.left * hs * a * p / hr + 0.5), Trunc(r.top * vs * a * p / vr + 0.5),
                 Trunc(r.right * hs * a * p / hr + 0.5), Trunc(r.bottom * vs * a * p / vr + 0.5)};
  // The bounds include their last pixel, hence the - 1: edges 0 and 100 at scale 2 give 0 to 199.
  setup.bounds = {r.left * a, r.top * a, r.right * a - 1, r.bottom * a - 1};
  setup.description = kDescription;
  setup.descriptionLength = kDescriptionLength;
  GdiDc* dc = GdiEmf_CreateDc(&setup);
  if (!dc) return kErrOutOfMemory;

  // A copy, so that the metafile's device context and clip areas never reach the view on the
  // screen.
  ViewContext c = *view;
  c.currentDc = dc;
  c.smooth = nullptr;
  c.smoothTrace = nullptr;
  // Each edge moves inward by one unit before scaling: left 10 and right 110 at scale 2 give 22
  // and 218.
  const GdiRect area = {Trunc(a * (r.left * p * 0.01 + 1)), Trunc(a * (r.top * p * 0.01 + 1)),
                        Trunc(a * (r.right * p * 0.01 - 1)), Trunc(a * (r.bottom * p * 0.01 - 1))};
  c.lineClip = area;
  c.paintArea = area;

  // The print fonts, Print_Begin and the Windows metafile switch change state outside this
  // function. There is no return between here and Win_RestoreNumberFonts, so each is undone; an
  // early exit added in between would have to undo them too.
  Win_UsePrintNumberFonts(layout.resolution);
  Print_ComputeExtent(layout.clipLargePlots);
  Print_Begin(page, 0, &layout);
  g_PrintOriginX = 0;
  g_PrintOriginY = 0;
  ViewBuf_BeginOutputArea(&c, page, &layout);
  if (wmf) DrawTarget_SetWmf(1);
  Sketch_ExportMetafile(&c);
  DrawTarget_SetWmf(0);
  Print_End(page);
  Win_RestoreNumberFonts();
  return GdiEmf_Close(dc, bytes, size) ? kErrNone : kErrNotPossible;
}

ErrorCode WriteFile(const char* path, const uint8_t* head, size_t headSize, const uint8_t* body,
                    size_t bodySize) {
  // Stream_Write is given 32-bit lengths, so a larger total is refused before the file is opened.
  if (headSize + bodySize > UINT32_MAX) return kErrNotPossible;
  StreamHandle stream = 0;
  ErrorCode status = Stream_OpenFileWrite(path, &stream);
  if (status != kErrNone) return status;
  if (headSize) Rec_KeepWorstStatus(&status, Stream_Write(stream, head, uint32_t(headSize)));
  if (status == kErrNone && bodySize) {
    Rec_KeepWorstStatus(&status, Stream_Write(stream, body, uint32_t(bodySize)));
  }
  // The stream is closed after a failed write as well, and a failure to close counts in the
  // result.
  Rec_KeepWorstStatus(&status, Stream_Close(stream, nullptr));
  return status;
}

// Windows' MulDiv: a * b / c rounded half away from zero, held to 32 bits.
int32_t MulDiv(int32_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  // The product of a 32-bit and a 64-bit value can exceed 64 bits, so the work is done in 128.
  const __int128 n = static_cast<__int128>(a) * b;
  const __int128 d = c < 0 ? -static_cast<__int128>(c) : c;
  // Half the divisor is added to the magnitude and the sign is put back afterwards: 7 / 2 gives 4
  // and -7 / 2 gives -4.
  const __int128 q = ((n < 0 ? -n : n) + d / 2) / d;
  const __int128 v = (n < 0) != (c < 0) ? -q : q;
  return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

int32_t ExportScale() {
  return std::max(1, g_Prefs.exportQuality);
}

}  // namespace

// Path and bytes are both optional. When bytes is given, the caller owns the buffer; after any
// failure, a failed write included, it stays null.
ErrorCode Win_MakeEnhMetafile(const ShortRect* rect, const char* path, uint8_t** bytes,
                              size_t* size) {
  if (bytes) *bytes = nullptr;
  if (size) *size = 0;
  if (!rect || Geom_RectIsEmpty(rect)) return kErrNotPossible;
  uint8_t* emf = nullptr;
  size_t n = 0;
  ErrorCode status = Record(*rect, ExportScale(), false, &emf, &n);
  if (status == kErrNone && path) status = WriteFile(path, nullptr, 0, emf, n);
  if (status == kErrNone && bytes) {
    *bytes = emf;
    if (size) *size = n;
    // Ownership has passed to the caller, so the Mem_Free below must not see the buffer.
    emf = nullptr;
  }
  Mem_Free(emf);
  return status;
}

// Answers the largest scale up to the preferred one at which both sides fit. For 10000 x 5000 and
// a preferred 4, 40000 is too wide and 3 is the answer; 0 means that even scale 1 is too large.
// The products are 64-bit so that they cannot overflow.
int32_t Win_WmfExportScale(int32_t width, int32_t height, int32_t preferred) {
  for (int32_t a = std::max(1, preferred); a >= 1; --a) {
    if (int64_t{width} * a <= kWmfLimit && int64_t{height} * a <= kWmfLimit) return a;
  }
  return 0;
}

WmfMapping Win_WmfMapping(const ShortRect* rect, int32_t scale, int32_t screenDpi,
                          const GdiDeviceCaps* reference) {
  const double a = scale, d = screenDpi > 0 ? screenDpi : 96;
  // Hundredths of a millimetre, cut off rather than rounded: an edge at 100 with scale 1 and 96
  // dpi is 2645.83 and becomes 2645.
  auto edge = [&](int32_t v) { return Trunc(v * a * 100.0 * 25.4 / d); };
  WmfMapping m{};
  m.frame = {edge(rect->left), edge(rect->top), edge(rect->right), edge(rect->bottom)};
  m.windowWidth = (rect->right - rect->left) * scale;
  m.windowHeight = (rect->bottom - rect->top) * scale;
  // A pixel of the reference device that is not square: the longer side
  // of a pixel stretches its axis.
  const int64_t n1 = int64_t{reference->heightPixels} * reference->widthMm;
  const int64_t n2 = int64_t{reference->widthPixels} * reference->heightMm;
  // Square pixels or a missing device size leave the mapping unstretched.
  if (n1 <= 0 || n2 <= 0 || n1 == n2) return m;
  if (n1 > n2) {
    m.frame.right = m.frame.left + MulDiv(m.frame.right - m.frame.left, n1, n2);
    m.windowWidth = MulDiv(m.windowWidth, n1, n2);
  } else {
    m.frame.bottom = m.frame.top + MulDiv(m.frame.bottom - m.frame.top, n2, n1);
    m.windowHeight = MulDiv(m.windowHeight, n2, n1);
  }
  return m;
}

void Win_PlaceableHeader(int16_t width, int16_t height, uint16_t unitsPerInch, uint8_t out[22]) {
  // The bytes not set below must be zero before the sum is taken, since it covers them; the box's
  // left and top stay 0 this way.
  std::memset(out, 0, 22);
  Codec_PutU32(out, 0x9AC6CDD7u);
  Codec_PutU16(out + 10, static_cast<uint16_t>(width));
  Codec_PutU16(out + 12, static_cast<uint16_t>(height));
  Codec_PutU16(out + 14, unitsPerInch);
  uint16_t sum = 0;
  // The checksum is the exclusive or of the ten words before it, so it has to be computed after
  // the other fields are in place.
  for (int i = 0; i < 20; i += 2) sum ^= Codec_GetU16(out + i);
  Codec_PutU16(out + 20, sum);
}

ErrorCode Win_WritePlaceableWmf(const ShortRect* rect, const char* path) {
  if (!rect || !path || Geom_RectIsEmpty(rect)) return kErrNotPossible;
  const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  const GdiFontEngine* engine = nullptr;
  const GdiDeviceCaps caps = Reference(&engine);
  // The window, stretched for the reference device's pixels, must fit 16
  // bits as well.
  int32_t a = Win_WmfExportScale(w, h, ExportScale());
  WmfMapping mapping{};
  // The starting scale fits only the unstretched size, so the scale goes down further until the
  // stretched window fits too. A width of 32000 at scale 1, stretched by a tenth to 35200, ends
  // the loop with a = 0.
  for (; a >= 1; --a) {
    mapping = Win_WmfMapping(rect, a, ScreenDpi(), &caps);
    if (mapping.windowWidth <= kWmfLimit && mapping.windowHeight <= kWmfLimit) break;
  }
  // Too large for 16-bit sizes even at scale 1: refused, never wrapped.
  if (a < 1) return kErrNotPossible;
  uint8_t* emf = nullptr;
  size_t n = 0;
  ErrorCode status = Record(*rect, a, true, &emf, &n);
  uint8_t* wmf = nullptr;
  size_t wmfSize = 0;
  if (status == kErrNone) {
    status = Wmf_FromEmf(emf, n, rect->left * a, rect->top * a, mapping.windowWidth,
                         mapping.windowHeight, &wmf, &wmfSize);
  }
  Mem_Free(emf);
  if (status == kErrNone) {
    uint8_t header[22];
    // The header takes the unstretched size, while the conversion above got the stretched window.
    // The casts lose nothing, as a is never above the scale Win_WmfExportScale found to fit.
    Win_PlaceableHeader(static_cast<int16_t>(w * a), static_cast<int16_t>(h * a),
                        static_cast<uint16_t>(ScreenDpi()), header);
    // The file is opened only after recording and conversion have worked, so a failure in either
    // leaves an existing file as it was.
    status = WriteFile(path, header, sizeof header, wmf, wmfSize);
  }
  Mem_Free(wmf);
  return status;
}
