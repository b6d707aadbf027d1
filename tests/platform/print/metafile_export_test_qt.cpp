// The metafile exports of a page: independent readers (emf2svg-conv for the
// enhanced metafile, wmf2svg for the placeable Windows metafile) convert
// them without error and find the page's shapes where they are; the enhanced
// metafile played back by our own player shows what the page prints.
//
// With TRV_METAFILE_EXPORT_PNG=path the test writes the page as printed and
// as played back side by side into one PNG, to look at.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "docio/codec.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/graph/obj_sketch.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi_font_engine.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/print/metafile_export.h"
#include "platform/print/print_layout.h"
#include "platform/render/render_state.h"
#include "platform/render/view_buffers.h"
#include "tests/support/fake_host.h"
#include "tests/support/obj_lists.h"
#include "text/labels.h"
#include "text/text_port.h"

namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 240;
constexpr ColorRef kSegmentColor = Win_Rgb(200, 0, 0);
constexpr ColorRef kCircleColor = Win_Rgb(0, 0, 200);
constexpr ColorRef kPointColor = Win_Rgb(0, 160, 0);

class MetafileExportTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Render_ResetState();
    ViewBuf_ResetForTests();
    Win_SetDrawingMetrics();
    Gdi_SetScreenDcFactory([] {
      GdiRasterOptions options = GdiRaster_DefaultOptions("desktop");
      options.fontEngine = GdiFixedFont_Engine();
      return GdiRaster_CreateDc(nullptr, &options);
    });
    saved = g_Prefs;
    g_Prefs.exportQuality = 1;
    g_Prefs.resolution = 96;
    sketch = Sketch_Create(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    sketch->visibleRect = {0, 0, kWidth, kHeight};
    Doc_SetCurrentSketch(sketch, nullptr);
    Colour(Make(kTypeSegment, {Point(40, 30), Point(200, 30)}), kSegmentColor);
    Colour(Make(kTypeCircleByCentreAndPoint, {Point(100, 130), Point(100, 90)}), kCircleColor);
    SketchObject* dot = Point(250, 150);
    dot->hiddenState = 0;
    Colour(dot, kPointColor);
    for (SketchObject* o : shapes) Sel_Add(o);
    // The view the export copies its drawing context from.
    surface = Gdi_CreateBitmap(kWidth, kHeight, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("view");
    options.fontEngine = GdiFixedFont_Engine();
    window = GdiRaster_CreateDc(surface, &options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = window;
    context.clientRect = {0, 0, kWidth, kHeight};
    context.paintArea = context.clientRect;
    context.lineClip = context.clientRect;
    Win_ChooseHighlightColors(sketch, &context);
    host.currentViewContext = &context;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());
  }
  void TearDown() override {
    host.currentViewContext = nullptr;
    Gdi_DeleteDC(window);
    Gdi_DeleteObject(surface);
    Doc_SetCurrentSketch(nullptr, nullptr);
    Sketch_Free(sketch);
    Gdi_SetScreenDcFactory(nullptr);
    g_Prefs = saved;
    ViewBuf_ResetForTests();
    HostTest::TearDown();
  }

  SketchObject* Make(int32_t type, std::vector<SketchObject*> parents) {
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    EXPECT_NE(o, nullptr) << type;
    if (o) Obj_Recompute(o, nullptr, 1);
    return o;
  }
  // Construction points stay hidden: only the shapes show.
  SketchObject* Point(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    p->hiddenState = kHiddenByUser;
    return p;
  }
  void Colour(SketchObject* o, ColorRef c) {
    if (!o) return;
    o->colour = c;
    shapes.push_back(o);
  }

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // Runs a converter; its standard output and whether it ended well.
  static bool Run(const QString& program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
      ADD_FAILURE() << program.toStdString() << " is not installed (scripts/install-deps.sh test)";
      return false;
    }
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return false;
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
  }
  static QString Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // The page as it prints at scale 1 onto a white tile of the rectangle.
  QImage Printed(const ShortRect& r) {
    const int32_t w = r.right - r.left, h = r.bottom - r.top;
    GdiObject* tile = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("tile");
    options.fontEngine = GdiFixedFont_Engine();
    GdiDc* dc = GdiRaster_CreateDc(tile, &options);
    const GdiRect all = {0, 0, w, h};
    Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    // The same path as the export, into pixels, the tile's origin at the
    // rectangle's corner.
    PrintLayout layout = sketch->printLayout;
    Print_InitLayout(&layout);
    layout.resolution = 96;
    layout.noMargin = 1;
    layout.printableWidth = int16_t(w);
    layout.printableHeight = int16_t(h);
    ViewContext c = context;
    c.currentDc = dc;
    c.paintArea = c.lineClip = {1, 1, w - 1, h - 1};
    Gdi_SetWindowOrgEx(dc, r.left, r.top, nullptr);
    c.paintArea = c.lineClip = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    Print_ComputeExtent(layout.clipLargePlots);
    Print_Begin(sketch, 0, &layout);
    g_PrintOriginX = g_PrintOriginY = 0;
    Sketch_ExportMetafile(&c);
    Print_End(sketch);
    Gdi_Flush();
    QImage image = GdiRaster_Image(tile).copy();
    Gdi_DeleteDC(dc);
    Gdi_DeleteObject(tile);
    return image;
  }
  // The metafile played onto a white bitmap of the size.
  static QImage Played(const std::vector<uint8_t>& emf, int32_t w, int32_t h) {
    GdiObject* bitmap = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
    GdiRasterOptions options = GdiRaster_DefaultOptions("played");
    options.fontEngine = GdiFixedFont_Engine();
    GdiDc* dc = GdiRaster_CreateDc(bitmap, &options);
    const GdiRect all = {0, 0, w, h};
    Gdi_FillRect(dc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    EXPECT_EQ(Emf_Play(dc, emf.data(), emf.size(), &all), 1);
    Gdi_Flush();
    QImage image = GdiRaster_Image(bitmap).copy();
    Gdi_DeleteDC(dc);
    Gdi_DeleteObject(bitmap);
    return image;
  }

  Preferences saved{};
  std::vector<SketchObject*> shapes;
  Sketch* sketch = nullptr;
  GdiObject* surface = nullptr;
  GdiDc* window = nullptr;
  ViewContext context{};
  QTemporaryDir dir;
  const ShortRect rect = {20, 10, 300, 220};
};

// The numbers of an SVG attribute list, e.g. the points of a polygon.
std::vector<double> Numbers(const QString& text) {
  std::vector<double> out;
  static const QRegularExpression number(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"));
  for (auto it = number.globalMatch(text); it.hasNext();)
    out.push_back(it.next().captured(0).toDouble());
  return out;
}

TEST_F(MetafileExportTest, Emf2SvgConvertsTheEnhancedMetafileToThePageShapes) {
  const QByteArray file = QFile::encodeName(Path("page.emf"));
  uint8_t* bytes = nullptr;
  size_t size = 0;
  ASSERT_EQ(Win_MakeEnhMetafile(&rect, file.constData(), &bytes, &size), kErrNone);
  const std::vector<uint8_t> emf(bytes, bytes + size);
  Mem_Free(bytes);
  EmfHeaderInfo info{};
  ASSERT_EQ(Emf_CheckBytes(emf.data(), emf.size(), &info), 1);
  EXPECT_EQ(QFile(Path("page.emf")).size(), qint64(size));
  if (const char* seeds = std::getenv("TRV_METAFILE_SEED_DIR")) {
    QFile::copy(Path("page.emf"), QDir(QString::fromLocal8Bit(seeds)).filePath("page.emf"));
  }

  ASSERT_TRUE(Run(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), Path("page.emf"),
                                                   QStringLiteral("-o"), Path("page.svg")}));
  const QString svg = Read(Path("page.svg"));
  ASSERT_FALSE(svg.isEmpty());
  // The segment, the circle and the point where the page has them, each in
  // its colour, in a group moved to the rectangle's corner.
  EXPECT_TRUE(svg.contains(QStringLiteral("translate(-20.0000, -10.0000)"))) << svg.toStdString();
  static const QRegularExpression segment(QStringLiteral("<path d=\"M ([^\"]*)\"[^>]*#C80000"));
  const QRegularExpressionMatch s = segment.match(svg);
  ASSERT_TRUE(s.hasMatch()) << svg.toStdString();
  EXPECT_EQ(Numbers(s.captured(1)), (std::vector<double>{40, 30, 200, 30}));
  std::vector<std::vector<double>> ellipses;
  static const QRegularExpression ellipse(QStringLiteral("<ellipse ([^>]*)>"));
  for (auto it = ellipse.globalMatch(svg); it.hasNext();) {
    const QString e = it.next().captured(1);
    std::vector<double> n = Numbers(e.left(e.indexOf(QStringLiteral("fill"))));
    n.push_back(e.contains(QStringLiteral("#0000C8")) ? 1 : e.contains(QStringLiteral("#00A000")));
    ellipses.push_back(n);
  }
  ASSERT_EQ(ellipses.size(), 2u) << svg.toStdString();
  // The circle of radius 40 about (100, 130), its box's right and bottom
  // edges left out; the point a filled dot about (250, 150).
  EXPECT_EQ(ellipses[0], (std::vector<double>{100.5, 130.5, 40.5, 40.5, 1})) << svg.toStdString();
  ASSERT_EQ(ellipses[1].size(), 5u);
  EXPECT_NEAR(ellipses[1][0], 250.5, 1);
  EXPECT_NEAR(ellipses[1][1], 150.5, 1);
  EXPECT_EQ(ellipses[1][4], 1);
  EXPECT_TRUE(svg.contains(QStringLiteral("fill=\"#00A000\""))) << svg.toStdString();
}

TEST_F(MetafileExportTest, Wmf2SvgConvertsThePlaceableMetafile) {
  const QByteArray file = QFile::encodeName(Path("page.wmf"));
  ASSERT_EQ(Win_WritePlaceableWmf(&rect, file.constData()), kErrNone);
  QFile f(Path("page.wmf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray wmf = f.readAll();
  ASSERT_GT(wmf.size(), 22 + 18);
  const auto* b = reinterpret_cast<const uint8_t*>(wmf.constData());
  EXPECT_EQ(Codec_GetU32(b), 0x9AC6CDD7u);
  EXPECT_EQ(Codec_GetU16(b + 10), rect.right - rect.left);
  EXPECT_EQ(Codec_GetU16(b + 12), rect.bottom - rect.top);
  // The size in the standard header is the file's, in 16-bit words.
  EXPECT_EQ(Codec_GetU32(b + 22 + 6) * 2, uint32_t(wmf.size() - 22));

  ASSERT_TRUE(
      Run(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), Path("page.svg"), Path("page.wmf")}));
  const QString svg = Read(Path("page.svg"));
  ASSERT_FALSE(svg.isEmpty());
  // The reader fits the drawing's own extent into the picture's size, one
  // scale per axis; the shapes keep their places relative to each other.
  static const QRegularExpression line(
      QStringLiteral("<polyline points=\"([^\"]*)\"[^>]*firebrick"));
  static const QRegularExpression circle(
      QStringLiteral("<ellipse cx=\"([^\"]*)\" cy=\"([^\"]*)\" rx=\"([^\"]*)\" "
                     "ry=\"([^\"]*)\"[^>]*\n?[^>]*mediumblue"));
  const QRegularExpressionMatch l = line.match(svg), c = circle.match(svg);
  ASSERT_TRUE(l.hasMatch()) << svg.toStdString();
  ASSERT_TRUE(c.hasMatch()) << svg.toStdString();
  const std::vector<double> p = Numbers(l.captured(1));
  ASSERT_EQ(p.size(), 4u);
  const double cx = c.captured(1).toDouble(), cy = c.captured(2).toDouble();
  const double rx = c.captured(3).toDouble(), ry = c.captured(4).toDouble();
  const double across = p[2] - p[0];
  ASSERT_GT(across, 0);
  EXPECT_NEAR((cx - p[0]) / across, (100.5 - 40) / 160, 0.01);  // along the segment
  EXPECT_NEAR(rx / across, 40.5 / 160, 0.01);
  EXPECT_NEAR(p[1], p[3], 0.01);                             // level
  EXPECT_NEAR((cy - p[1]) / ry, (130.5 - 30) / 40.5, 0.02);  // below it
  // The point a filled dot (the reader names the nearest colour).
  EXPECT_TRUE(svg.contains(QStringLiteral("fill:green"))) << svg.toStdString();
}

TEST_F(MetafileExportTest, ThePlayedMetafileShowsWhatThePagePrints) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  ASSERT_EQ(Win_MakeEnhMetafile(&rect, nullptr, &bytes, &size), kErrNone);
  const std::vector<uint8_t> emf(bytes, bytes + size);
  Mem_Free(bytes);
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  const QImage printed = Printed(rect);
  const QImage played = Played(emf, w, h);
  ASSERT_EQ(printed.size(), played.size());
  if (const char* out = std::getenv("TRV_METAFILE_EXPORT_PNG")) {
    QImage both(2 * w + 4, h, QImage::Format_RGB32);
    both.fill(Qt::gray);
    QPainter painter(&both);
    painter.drawImage(0, 0, printed);
    painter.drawImage(w + 4, 0, played);
    painter.end();
    both.save(QString::fromLocal8Bit(out));
  }
  // Every inked pixel of one has a pixel of nearly its colour within one
  // pixel in the other, both ways.
  auto near = [](QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <=
           48;
  };
  auto unmatched = [&](const QImage& from, const QImage& to) {
    int32_t inked = 0, missing = 0;
    for (int y = 0; y < from.height(); ++y) {
      for (int x = 0; x < from.width(); ++x) {
        const QRgb p = from.pixel(x, y);
        if ((p & 0xFFFFFF) == 0xFFFFFF) continue;
        ++inked;
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy) {
          for (int dx = -1; dx <= 1 && !found; ++dx) {
            const int xx = x + dx, yy = y + dy;
            if (xx >= 0 && yy >= 0 && xx < to.width() && yy < to.height() &&
                near(p, to.pixel(xx, yy))) {
              found = true;
            }
          }
        }
        if (!found) ++missing;
      }
    }
    EXPECT_GT(inked, 300);
    return missing;
  };
  EXPECT_LE(unmatched(printed, played), 5);
  EXPECT_LE(unmatched(played, printed), 5);
}

// A picture object holding the page's metafile is drawn on the screen from
// the metafile's records (it has no preview bitmap): placed over the
// rectangle it came from, it shows what the page prints there.
TEST_F(MetafileExportTest, AMetafilePictureIsDrawnFromItsRecords) {
  uint8_t* bytes = nullptr;
  size_t size = 0;
  ASSERT_EQ(Win_MakeEnhMetafile(&rect, nullptr, &bytes, &size), kErrNone);
  const std::vector<uint8_t> emf(bytes, bytes + size);
  Mem_Free(bytes);
  const QImage printed = Printed(rect);
  Sel_Clear();
  for (SketchObject* o : shapes) o->hiddenState = kHiddenByUser;
  const CreationDescriptor pd{kTypeFree, 0, 0, kKindPicture, 1, kClassPicture, 0};
  int16_t sizes[4] = {1, 1, 1, 1};
  ObjCreationStatus status;
  SketchObject* picture = Obj_CreateFromDescriptor(&pd, sizes, 0, 0, nullptr, &status, 0);
  ASSERT_NE(picture, nullptr);
  picture->bounds = rect;
  Picture_UpdateSize(picture);
  Picture_Of(picture)->metafile = PictureBlock_New(emf.data(), emf.size());
  ASSERT_EQ(Picture_Metafile(Picture_Of(picture))->preview, nullptr);

  ViewBuf_EnsureBuffers(&context);
  ASSERT_NE(context.backDc, nullptr);
  const ShortRect all = {0, 0, kWidth, kHeight};
  ViewBuf_BeginPaint(&context, &all, nullptr);
  Sketch_Draw(&context, &all);
  ViewBuf_EndPaint(&context, &all);
  const QImage view = GdiRaster_Image(Gdi_GetCurrentObject(context.backDc, kGdiObjBitmap)).copy();
  ViewBuf_DestroyBuffers(&context, nullptr, nullptr);
  const QImage shown =
      view.copy(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  if (const char* out = std::getenv("TRV_METAFILE_PICTURE_PNG"))
    view.save(QString::fromLocal8Bit(out));
  ASSERT_EQ(shown.size(), printed.size());
  // The segment's colour where the segment prints, and the circle's.
  EXPECT_EQ(shown.pixel(100 - rect.left, 30 - rect.top) & 0xFFFFFF,
            printed.pixel(80, 20) & 0xFFFFFF);
  EXPECT_EQ(QColor(shown.pixel(100 - rect.left, 30 - rect.top)), QColor(200, 0, 0));
  EXPECT_EQ(QColor(shown.pixel(60 - rect.left, 130 - rect.top)), QColor(0, 0, 200));
  // Inside the circle nothing is drawn.
  EXPECT_EQ(QColor(shown.pixel(100 - rect.left, 130 - rect.top)), QColor(255, 255, 255));
}

// The records of a placeable Windows metafile after its two headers: each
// record's function and its parameter words.
struct WmfRecord {
  uint16_t function;
  std::vector<uint16_t> words;
};
std::vector<WmfRecord> WmfRecords(const QByteArray& file) {
  std::vector<WmfRecord> out;
  const auto* b = reinterpret_cast<const uint8_t*>(file.constData());
  for (size_t at = 22 + 18; at + 6 <= size_t(file.size());) {
    const uint32_t words = Codec_GetU32(b + at);
    if (words < 3 || at + 2 * size_t(words) > size_t(file.size())) break;
    WmfRecord r{Codec_GetU16(b + at + 4), {}};
    for (uint32_t i = 3; i < words; ++i) r.words.push_back(Codec_GetU16(b + at + 2 * i));
    out.push_back(r);
    at += 2 * size_t(words);
  }
  return out;
}
constexpr uint16_t kWmfSetWindowExt = 0x020C;
constexpr uint16_t kWmfExtTextOut = 0x0A32;
constexpr uint32_t kEmfExtTextOutW = 84;
constexpr uint32_t kClippedText = 4;

// While the Windows metafile is drawn the drawing knows it: text goes out
// as plain text output at its place, not fitted into a clipping box as the
// enhanced metafile has it.
TEST_F(MetafileExportTest, TheWindowsMetafileWritesItsTextUnclipped) {
  SketchObject* dot = shapes.back();
  Label_SetUserText(dot, "A", 0);
  Label_SetShown(dot, 1, nullptr, 0);
  ASSERT_TRUE(Label_IsShown(dot));

  uint8_t* bytes = nullptr;
  size_t size = 0;
  ASSERT_EQ(Win_MakeEnhMetafile(&rect, nullptr, &bytes, &size), kErrNone);
  const std::vector<uint8_t> emf(bytes, bytes + size);
  Mem_Free(bytes);
  int32_t emfTexts = 0;
  for (size_t at = Codec_GetU32(emf.data() + 4); at + 8 <= emf.size();
       at += Codec_GetU32(emf.data() + at + 4)) {
    if (Codec_GetU32(emf.data() + at) != kEmfExtTextOutW) continue;
    ++emfTexts;
    EXPECT_EQ(Codec_GetU32(emf.data() + at + 52) & kClippedText, kClippedText);
  }
  EXPECT_GE(emfTexts, 1);
  if (const char* seeds = std::getenv("TRV_METAFILE_SEED_DIR")) {
    QFile seed(QDir(QString::fromLocal8Bit(seeds)).filePath(QStringLiteral("labelled_page.emf")));
    if (seed.open(QIODevice::WriteOnly))
      seed.write(reinterpret_cast<const char*>(emf.data()), qint64(emf.size()));
  }

  const QByteArray file = QFile::encodeName(Path("label.wmf"));
  ASSERT_EQ(Win_WritePlaceableWmf(&rect, file.constData()), kErrNone);
  QFile f(Path("label.wmf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  int32_t wmfTexts = 0;
  for (const WmfRecord& r : WmfRecords(f.readAll())) {
    if (r.function != kWmfExtTextOut) continue;
    ++wmfTexts;
    ASSERT_GE(r.words.size(), 4u);
    EXPECT_EQ(r.words[3] & kClippedText, 0u);  // the options word
  }
  EXPECT_EQ(wmfTexts, emfTexts);
}

// A desktop whose pixels are twice as high as wide: the placeable metafile's
// window is stretched to twice the picture's height, and wmf2svg still
// converts the file, with the shapes in order along the segment.
TEST_F(MetafileExportTest, ATallPixelStretchesTheWindowsMetafilesHeight) {
  static GdiObject* screen = nullptr;
  screen = Gdi_CreateBitmap(800, 600, 1, 32, nullptr);
  Gdi_SetScreenDcFactory([] {
    GdiRasterOptions options = GdiRaster_DefaultOptions("desktop");
    options.fontEngine = GdiFixedFont_Engine();
    options.dpiY = 48;
    return GdiRaster_CreateDc(screen, &options);
  });
  const QByteArray file = QFile::encodeName(Path("tall.wmf"));
  const ErrorCode status = Win_WritePlaceableWmf(&rect, file.constData());
  Gdi_SetScreenDcFactory(nullptr);
  Gdi_DeleteObject(screen);
  ASSERT_EQ(status, kErrNone);
  QFile f(Path("tall.wmf"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray wmf = f.readAll();
  const auto* b = reinterpret_cast<const uint8_t*>(wmf.constData());
  // The picture's own size stays; only the window is stretched.
  EXPECT_EQ(Codec_GetU16(b + 10), rect.right - rect.left);
  EXPECT_EQ(Codec_GetU16(b + 12), rect.bottom - rect.top);
  std::vector<std::vector<uint16_t>> extents;
  for (const WmfRecord& r : WmfRecords(wmf))
    if (r.function == kWmfSetWindowExt) extents.push_back(r.words);
  ASSERT_EQ(extents.size(), 1u);
  // Height first; 600 pixels of 317 mm against 800 of 211 mm.
  const int32_t h = rect.bottom - rect.top, w = rect.right - rect.left;
  EXPECT_EQ(extents[0],
            (std::vector<uint16_t>{uint16_t(std::lround(h * (800.0 * 317) / (600.0 * 211))),
                                   uint16_t(w)}));

  ASSERT_TRUE(
      Run(QStringLiteral("wmf2svg"), {QStringLiteral("-o"), Path("tall.svg"), Path("tall.wmf")}));
  const QString svg = Read(Path("tall.svg"));
  static const QRegularExpression line(
      QStringLiteral("<polyline points=\"([^\"]*)\"[^>]*firebrick"));
  static const QRegularExpression circle(QStringLiteral("<ellipse cx=\"([^\"]*)\""));
  const QRegularExpressionMatch l = line.match(svg), c = circle.match(svg);
  ASSERT_TRUE(l.hasMatch()) << svg.toStdString();
  ASSERT_TRUE(c.hasMatch()) << svg.toStdString();
  const std::vector<double> p = Numbers(l.captured(1));
  ASSERT_EQ(p.size(), 4u);
  EXPECT_NEAR((c.captured(1).toDouble() - p[0]) / (p[2] - p[0]), (100.5 - 40) / 160, 0.01);
}

TEST(MetafileHeaderTest, APixelThatIsNotSquareStretchesOneAxisOnly) {
  // A rectangle 100 x 50 units at export scale 2 on a 96-dpi screen.
  const ShortRect r = {10, 20, 110, 70};
  struct Case {
    const char* name;
    int32_t widthMm, heightMm, widthPixels, heightPixels;
    GdiRect frame;
    int32_t windowWidth, windowHeight;
  } cases[] = {
      // 0.01 mm: edge x 2 x 2540 / 96.
      {"square", 400, 300, 1600, 1200, {529, 1058, 5820, 3704}, 200, 100},
      // Pixels 3/2 as wide as high: the width, frame and window, x 1.5.
      {"wide", 600, 300, 1600, 1200, {529, 1058, 529 + 7937, 3704}, 300, 100},
      // Pixels twice as high as wide: the height x 2.
      {"tall", 400, 600, 1600, 1200, {529, 1058, 5820, 1058 + 5292}, 200, 200},
      // A device that gives no size is taken as square.
      {"unknown", 0, 0, 1600, 1200, {529, 1058, 5820, 3704}, 200, 100},
  };
  for (const Case& c : cases) {
    GdiDeviceCaps caps{};
    caps.widthMm = c.widthMm;
    caps.heightMm = c.heightMm;
    caps.widthPixels = c.widthPixels;
    caps.heightPixels = c.heightPixels;
    const WmfMapping m = Win_WmfMapping(&r, 2, 96, &caps);
    EXPECT_EQ(m.frame.left, c.frame.left) << c.name;
    EXPECT_EQ(m.frame.top, c.frame.top) << c.name;
    EXPECT_EQ(m.frame.right, c.frame.right) << c.name;
    EXPECT_EQ(m.frame.bottom, c.frame.bottom) << c.name;
    EXPECT_EQ(m.windowWidth, c.windowWidth) << c.name;
    EXPECT_EQ(m.windowHeight, c.windowHeight) << c.name;
  }
}

TEST(MetafileHeaderTest, PlaceableHeaderAndTheSixteenBitLimit) {
  uint8_t header[22];
  Win_PlaceableHeader(200, 100, 96, header);
  EXPECT_EQ(Codec_GetU32(header), 0x9AC6CDD7u);
  EXPECT_EQ(Codec_GetU16(header + 6), 0);
  EXPECT_EQ(Codec_GetU16(header + 8), 0);
  EXPECT_EQ(Codec_GetU16(header + 10), 200);
  EXPECT_EQ(Codec_GetU16(header + 12), 100);
  EXPECT_EQ(Codec_GetU16(header + 14), 96);
  uint16_t all = 0;
  for (int i = 0; i < 22; i += 2) all ^= Codec_GetU16(header + i);
  EXPECT_EQ(all, 0);

  struct Case {
    int32_t width, height, preferred, scale;
  } cases[] = {
      {100, 50, 2, 2},      // fits as asked
      {10000, 100, 5, 3},   // 5 and 4 would pass 32767
      {100, 16000, 10, 2},  // the height decides
      {32767, 10, 5, 1},    // only at scale 1
      {40000, 10, 5, 0},    // never: refused, not wrapped
      {100, 100, 0, 1},     // a scale below 1 counts as 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Win_WmfExportScale(c.width, c.height, c.preferred), c.scale)
        << c.width << " x " << c.height << " at " << c.preferred;
  }
}

}  // namespace
