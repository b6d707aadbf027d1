/*
 * Moves copied and pasted data between the engine's byte blocks and Qt's clipboard. A write
 * gathers its items in one QMimeData and hands it over at the end, while a read fetches a single
 * format into a new block. Pictures pass through the converters here: metafiles and DIBs become a
 * QImage on the way out, and on the way in an image becomes a DIB if no valid metafile is found.
 * When the items yield no image, the current page is drawn off screen instead. A watcher on the
 * clipboard's change signal reports the available formats to the engine.
 */
#include "shell/app/main_frame_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/base/mem.h"
#include "engine/doc/sketch.h"
#include "engine/kinds/picture_data.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "interact/cmd_exec.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_dib.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/print/metafile_export.h"
#include "platform/qt_text_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/render/view_context.h"
#include "shell/app/app_classes.h"

namespace trv {

namespace {

constexpr int kDibHeaderSize = 40;
// A picture's image for programs that paste bitmaps is at most this large a
// side.
constexpr int kPlayedLimit = 4096;

QClipboard* Clipboard() {
  // Qt has a clipboard only under a QGuiApplication; with a plain QCoreApplication or no
  // application at all this gives null, which the callers check.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                      : nullptr;
}

void PutU32(QByteArray* out, int offset, uint32_t v) {
  // Writes the low byte first, as a DIB header needs it: 40 becomes 28 00 00 00 in hex. The array
  // must already reach to offset + 4.
  for (int i = 0; i < 4; ++i) (*out)[offset + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

// Repeats a normal paint in a view context of its own, over a bitmap the size of the view's client
// area. Mapping, scroll origin and line clip are taken from the shown context, so the result
// matches the screen without touching the window.
QImage Clip_PagePicture(const ShortRect& rect) {
  Sketch* page = g_CurrentSketch;
  CScribbleDoc* doc =
      page && page->hostDocument ? CScribbleDoc::FromHost(page->hostDocument) : nullptr;
  CTRVView* view = doc ? doc->GetActiveView() : nullptr;
  ViewContext* shown = view ? view->Context() : nullptr;
  // The view must be showing this very page, since its scale and scroll position are borrowed.
  if (!shown || !shown->windowDc || view->GetCurrentPage() != page) return {};
  const GdiRect client = shown->clientRect;
  GdiObject* surface =
      Gdi_CreateBitmap(client.right - client.left, client.bottom - client.top, 1, 32, nullptr);
  if (!surface) return {};
  GdiRasterOptions options = GdiRaster_DefaultOptions("picture");
  ViewContext c;
  ViewContext_Init(&c);
  c.windowDc = c.currentDc = GdiRaster_CreateDc(surface, &options);
  QImage image;
  if (c.windowDc) {
    c.clientRect = client;
    c.scrollOrigin = shown->scrollOrigin;
    c.lineClip = shown->lineClip;
    ViewBuf_CopyMapping(c.windowDc, shown->windowDc, 1);
    // Painting works on the page itself, so its pending dirty area and its selection are kept here
    // and put back afterwards. Without that, the next real paint could miss an area or the user
    // would lose the selection.
    const ShortRect pending = page->dirtyRect;
    SketchObject* selection = page->selection;
    page->selection = nullptr;
    Win_ChooseHighlightColors(page, &c);
    ViewBuf_EnsureBuffers(&c);
    ShortRect all;
    view->ClientRectToSketch(fw::CRect(client.left, client.top, client.right, client.bottom), &all);
    c.paintArea = {all.left, all.top, all.right, all.bottom};
    ViewBuf_BeginPaint(&c, &all, &client);
    Sketch_Draw(&c, &all);
    Gdi_SelectClipRgn(c.currentDc, nullptr);
    ViewBuf_EndPaint(&c, &all);
    // The finished drawing is in the back buffer. copy() gives the image its own pixels before the
    // buffers are destroyed in the next step.
    if (c.backDc) image = GdiRaster_Image(Gdi_GetCurrentObject(c.backDc, kGdiObjBitmap)).copy();
    ViewBuf_DestroyBuffers(&c, nullptr, nullptr);
    page->selection = selection;
    page->dirtyRect = pending;
    Gdi_DeleteDC(c.windowDc);
  }
  Gdi_DeleteObject(surface);
  const QRect area = view->SketchRectToClient(rect).ToQRect();
  return image.copy(area.intersected(image.rect()));
}

namespace {

// The enhanced metafile on the clipboard that passes the metafile check,
// under either name programs give it; empty without one.
QByteArray ClipboardMetafile(const QMimeData* data) {
  // Bytes that fail the check under the first name do not end the search; the second name still
  // gets its turn.
  for (const char* type : {kMimeEmf, kMimeEmfOld}) {
    if (!data->hasFormat(QLatin1String(type))) continue;
    const QByteArray emf = data->data(QLatin1String(type));
    if (Emf_CheckBytes(reinterpret_cast<const uint8_t*>(emf.constData()), size_t(emf.size()),
                       nullptr)) {
      return emf;
    }
  }
  return {};
}

void PutMetafile(QMimeData* data, const QByteArray& emf) {
  data->setData(QLatin1String(kMimeEmf), emf);
  data->setData(QLatin1String(kMimeEmfOld), emf);
}

// The block belongs to the caller. At least one byte is allocated, so an empty format still gives
// a pointer, with size 0; when memory runs out, the outputs are left as they were.
int32_t Hand(const QByteArray& data, void** bytes, uint32_t* size) {
  void* copy = Mem_Alloc(data.isEmpty() ? 1 : static_cast<size_t>(data.size()), 0);
  if (!copy) return kErrOutOfMemory;
  if (!data.isEmpty()) std::memcpy(copy, data.constData(), static_cast<size_t>(data.size()));
  *bytes = copy;
  *size = static_cast<uint32_t>(data.size());
  return 0;
}

}  // namespace

QByteArray Clip_ImageToDib(const QImage& source) {
  // RGB32 has four bytes a pixel, so a row is w * 4 bytes without padding. A 3 x 2 image gives a
  // stride of 12 and a DIB of 40 + 24 = 64 bytes. Header fields not written below stay 0, which
  // for the compression field means uncompressed.
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  if (image.isNull()) return {};
  const int w = image.width(), h = image.height();
  const int stride = w * 4;
  QByteArray dib(kDibHeaderSize + stride * h, 0);
  PutU32(&dib, 0, kDibHeaderSize);
  PutU32(&dib, 4, static_cast<uint32_t>(w));
  // A positive height is what tells readers that the bottom row comes first.
  PutU32(&dib, 8, static_cast<uint32_t>(h));
  dib[12] = 1;   // planes
  dib[14] = 32;  // bits per pixel
  PutU32(&dib, 20, static_cast<uint32_t>(stride * h));
  for (int y = 0; y < h; ++y) {
    // Bottom row first; RGB32 lies in memory as blue, green, red, 0xFF.
    char* row = dib.data() + kDibHeaderSize + (h - 1 - y) * stride;
    std::memcpy(row, image.constScanLine(y), static_cast<size_t>(stride));
    // The fourth byte is reserved in this kind of DIB, so Qt's 0xFF filler is cleared.
    for (int x = 0; x < w; ++x) row[4 * x + 3] = 0;
  }
  return dib;
}

QImage Clip_EmfToImage(const uint8_t* emf, size_t size) {
  EmfHeaderInfo info{};
  if (!Emf_CheckBytes(emf, size, &info)) return {};
  // The frame is in hundredths of a millimetre. An empty or reversed frame still gives one pixel a
  // side, and the upper limit holds the bitmap to 4096 x 4096 x 4 bytes, 64 MB.
  const int w =
      std::clamp(Render_HimetricToPixels(info.frameRight - info.frameLeft), 1, kPlayedLimit);
  const int h =
      std::clamp(Render_HimetricToPixels(info.frameBottom - info.frameTop), 1, kPlayedLimit);
  GdiObject* bitmap = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
  if (!bitmap) return {};
  GdiRasterOptions options = GdiRaster_DefaultOptions("clipboard picture");
  GdiDc* dc = GdiRaster_CreateDc(bitmap, &options);
  QImage image;
  if (dc) {
    const GdiRect all = {0, 0, w, h};
    // A metafile paints only its own marks, so the ground has to be laid first.
    Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    Emf_Play(dc, emf, size, &all);
    // GDI calls may be queued, so they are flushed before the pixels are read; the copy is needed
    // because the bitmap is deleted below.
    Gdi_Flush();
    image = GdiRaster_Image(bitmap).copy();
    Gdi_DeleteDC(dc);
  }
  Gdi_DeleteObject(bitmap);
  return image;
}

QImage Clip_DibToImage(const uint8_t* dib, size_t size) {
  GdiObject* bitmap = Dib_ToBitmap(dib, size);
  if (!bitmap) return {};
  QImage image = GdiRaster_Image(bitmap).copy();
  Gdi_DeleteObject(bitmap);
  return image;
}

int32_t MainFrame_WriteClipboard(const HostClipItem* items, int32_t count,
                                 const ShortRect* pictureRect) {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return kErrNotPossible;
  // Everything goes into one object because setMimeData replaces the whole clipboard; handing over
  // format by format would keep only the last.
  auto* data = new QMimeData;
  bool hasPicture = false;
  for (int32_t i = 0; i < count; ++i) {
    const auto* bytes = static_cast<const char*>(items[i].bytes);
    const qsizetype n = static_cast<qsizetype>(items[i].size);
    switch (items[i].format) {
      case kHostClipScript:
        data->setData(kMimeScriptFormat, QByteArray(bytes, n));
        break;
      case kHostClipText:
        // The text ends at its first NUL or at the item's size, whichever comes first: "abc" with
        // its NUL has size 4 and gives three characters.
        data->setText(Cp1253_ToQString(std::string_view(bytes, strnlen(bytes, size_t(n)))));
        break;
      case kHostClipMarkup: {
        // Ended with a NUL, as every reader expects.
        QByteArray markup(bytes, n);
        if (markup.isEmpty() || markup.back() != '\0') markup.append('\0');
        data->setData(kMimeMfsFormat, markup);
        break;
      }
      case kHostClipPicture: {
        const auto* picture = static_cast<const uint8_t*>(items[i].bytes);
        // Both kinds of picture arrive under one format; the metafile check tells them apart, and
        // what fails it is tried as a DIB.
        const bool metafile = Emf_CheckBytes(picture, size_t(n), nullptr) != 0;
        if (metafile) PutMetafile(data, QByteArray(bytes, n));
        const QImage image =
            metafile ? Clip_EmfToImage(picture, size_t(n)) : Clip_DibToImage(picture, size_t(n));
        // Only an image counts as a picture. A metafile that could not be drawn leaves hasPicture
        // false, so the page's own picture below can still step in.
        if (!image.isNull()) {
          data->setImageData(image);
          hasPicture = true;
        }
        break;
      }
      default:
        break;
    }
  }
  if (!hasPicture && pictureRect && !Geom_RectIsEmpty(pictureRect)) {
    const QImage image = Clip_PagePicture(*pictureRect);
    if (!image.isNull()) data->setImageData(image);
    // The same rectangle as an enhanced metafile, for programs that read it.
    uint8_t* emf = nullptr;
    size_t emfSize = 0;
    if (Win_MakeEnhMetafile(pictureRect, nullptr, &emf, &emfSize) == kErrNone && emf) {
      PutMetafile(data, QByteArray(reinterpret_cast<const char*>(emf), qsizetype(emfSize)));
    }
    Mem_Free(emf);
  }
  // The clipboard takes ownership of data, so it is not deleted here.
  clipboard->setMimeData(data);
  return 0;
}

int32_t MainFrame_ReadClipboard(int32_t format, void** bytes, uint32_t* size) {
  *bytes = nullptr;
  *size = 0;
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return kErrNotPossible;
  switch (format) {
    case kHostClipScript:
      if (!data->hasFormat(kMimeScriptFormat)) return kErrNotPossible;
      return Hand(data->data(kMimeScriptFormat), bytes, size);
    case kHostClipMarkup: {
      if (!data->hasFormat(kMimeMfsFormat)) return kErrNotPossible;
      QByteArray markup = data->data(kMimeMfsFormat);
      if (markup.isEmpty() || markup.back() != '\0') markup.append('\0');
      return Hand(markup, bytes, size);
    }
    case kHostClipText: {
      if (!data->hasText()) return kErrNotPossible;
      const std::string text = Cp1253_FromQString(data->text());
      // The terminating NUL is handed over and counted: "abc" gives 4 bytes.
      return Hand(QByteArray(text.c_str(), static_cast<qsizetype>(text.size() + 1)), bytes, size);
    }
    case kHostClipPicture: {
      // A metafile is preferred to an image. The caller gets either one under the same format and
      // has to tell them apart by the bytes.
      const QByteArray emf = ClipboardMetafile(data);
      if (!emf.isEmpty()) return Hand(emf, bytes, size);
      if (!data->hasImage()) return kErrNotPossible;
      const QByteArray dib = Clip_ImageToDib(qvariant_cast<QImage>(data->imageData()));
      if (dib.isEmpty()) return kErrNotPossible;
      return Hand(dib, bytes, size);
    }
    default:
      return kErrNotPossible;
  }
}

void MainFrame_GetClipboardFormats(int32_t flags[kHostClipFormatCount]) {
  for (int32_t i = 0; i < kHostClipFormatCount; ++i) flags[i] = 0;
  QClipboard* clipboard = Clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data) return;
  flags[kHostClipScript] = data->hasFormat(kMimeScriptFormat) ? 1 : 0;
  flags[kHostClipText] = data->hasText() ? 1 : 0;
  flags[kHostClipMarkup] = data->hasFormat(kMimeMfsFormat) ? 1 : 0;
  // The image is asked for first, so the metafile is fetched and checked only when there is none.
  flags[kHostClipPicture] = data->hasImage() || !ClipboardMetafile(data).isEmpty() ? 1 : 0;
}

void MainFrame_ReportClipboardFormats() {
  int32_t flags[kHostClipFormatCount];
  MainFrame_GetClipboardFormats(flags);
  EditCmd_SetClipboardState(flags);
}

void MainFrame_WatchClipboard() {
  QClipboard* clipboard = Clipboard();
  if (!clipboard) return;
  // Kept across calls so that a second call connects nothing; two connections would report each
  // change twice.
  static QMetaObject::Connection connection;
  if (connection) return;
  connection = QObject::connect(clipboard, &QClipboard::dataChanged,
                                [] { MainFrame_ReportClipboardFormats(); });
  // The signal tells only of later changes, so what the clipboard already holds is reported at
  // once.
  MainFrame_ReportClipboardFormats();
}

}  // namespace trv
