// Printing a page from the sketch view through the print loop to a PDF file:
// the sheets the layout counts are the sheets made, and what is printed is
// what the screen shows at the same scale.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdlib>

#include "engine/base/codes.h"
#include "engine/model/sketch_record.h"
#include "platform/print/print_layout.h"
#include "shell/app/trv_preview.h"
#include "shell/framework/print.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::AppTest;

int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(file.readAll());
  return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// A printer's thin line is one device pixel: at 96 dpi a faint trace.
bool Ink(QRgb c) {
  return qGray(c) < 235;
}

// Ink pixels of `a` (inside `region`) that have no ink of `b` within
// `reach` pixels, b's pixel being a's moved by `shift`; also counts a's ink.
int Unmatched(const QImage& a, const QImage& b, const QRect& region, QPoint shift, int reach,
              int* ink) {
  int missing = 0;
  *ink = 0;
  for (int y = region.top(); y <= region.bottom(); ++y) {
    for (int x = region.left(); x <= region.right(); ++x) {
      if (!a.valid(x, y) || !Ink(a.pixel(x, y))) continue;
      ++*ink;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy) {
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const QPoint p(x + shift.x() + dx, y + shift.y() + dy);
          found = b.valid(p) && Ink(b.pixel(p));
        }
      }
      missing += !found;
    }
  }
  return missing;
}

class PrintAppTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QPrinter* printer = AfxGetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setOutputFileName(Path("out.pdf"));
  }
  void TearDown() override {
    AfxGetPrinter()->setOutputFileName(QString());
    AppTest::TearDown();
  }
  void Print() {
    m_modal->printAnswers.push_back({IDOK, 0, 0});
    View()->OnFilePrint();
    RunUntilIdle();
  }
};

// Started only to print a file (its command line "/p FILE"): the program
// prints it on the current printer and ends, its window gone.
TEST_F(PrintAppTest, StartedToPrintAFileItPrintsItAndEnds) {
  Make(kTypeSegment, {FreePoint(40, 100), FreePoint(300, 200)});
  const QString file = Path("printed.trv");
  SaveAs(file);
  ASSERT_TRUE(QFile::exists(file));
  Stop();
  m_beforeStart = [&](trv::CTrvApp& app) {
    app.m_arguments = QStringList{QStringLiteral("trivarium"), QStringLiteral("/p"), file};
  };
  EXPECT_FALSE(Launch());
  m_beforeStart = nullptr;
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(m_modal->printDialogs.empty());
  EXPECT_EQ(PdfPages(Path("out.pdf")), 1);
}

// A printer that cannot be opened (here a file in a folder that does not
// exist) is reported, from the dialog and when printing directly.
TEST_F(PrintAppTest, APrinterThatCannotBeOpenedIsReported) {
  Make(kTypeSegment, {FreePoint(40, 100), FreePoint(300, 200)});
  const QString file = Path("missing-folder/out.pdf");
  AfxGetPrinter()->setOutputFileName(file);
  for (const bool direct : {false, true}) {
    m_modal->messageBoxes.clear();
    m_modal->messageBoxAnswers.push_back(IDOK);
    if (direct) {
      View()->OnFilePrintDirect();
    } else {
      m_modal->printAnswers.push_back({IDOK, 0, 0});
      View()->OnFilePrint();
    }
    RunUntilIdle();
    ASSERT_EQ(m_modal->messageBoxes.size(), 1u) << direct;
    EXPECT_EQ(m_modal->messageBoxes[0].text,
              QString::fromUtf8("Δεν είναι δυνατή η εκτύπωση αυτού του εγγράφου."));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(Print_IsPrinting(), 0);
  }
}

TEST_F(PrintAppTest, APageTwoSheetsWideComesOutAsTwoPdfPagesAndAnEmptyPageAsNone) {
  // Nothing printable: the alert, and no print dialog.
  AnswerAlert();
  View()->OnFilePrint();
  RunUntilIdle();
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(m_alerts[0].text, apptest::AlertText(415));
  EXPECT_TRUE(m_modal->printDialogs.empty());
  EXPECT_FALSE(QFile::exists(Path("out.pdf")));

  // A4 at 300 dpi is about 750 sketch units wide and 1070 high at 100 %:
  // a segment 1000 units long needs two sheets side by side.
  SketchObject* a = FreePoint(40, 100);
  SketchObject* b = FreePoint(1040, 200);
  Make(kTypeSegment, {a, b});
  Print();
  ASSERT_EQ(m_modal->printDialogs.size(), 1u);
  EXPECT_EQ(PdfPages(Path("out.pdf")), 2);
  EXPECT_EQ(Print_PageCount(Page(), &View()->Layout()), 2);
  // Printing leaves the program drawing for the screen.
  EXPECT_EQ(Print_IsPrinting(), 0);
  EXPECT_DOUBLE_EQ(g_PrintScale, 1.0);

  // Fitted to the sheet, the same page takes one.
  Page()->printLayout.fitToPage = 1;
  Print();
  EXPECT_EQ(PdfPages(Path("out.pdf")), 1);
  EXPECT_EQ(View()->Layout().fitToPage, 1);
  EXPECT_EQ(Print_PageCount(Page(), &View()->Layout()), 1);
}

TEST_F(PrintAppTest, ThePrintedSheetShowsWhatTheScreenShowsAtTheSameScale) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  SketchObject* a = FreePoint(120, 100);
  SketchObject* b = FreePoint(420, 260);
  SketchObject* c = FreePoint(260, 330);
  Make(kTypeSegment, {a, b});
  Make(kTypeSegment, {b, c});
  Make(kTypeCircleByCentreAndPoint, {c, a});
  RunUntilIdle();
  const QImage screen = apptest::FreshRendering(View()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(screen.isNull());
  Print();
  ASSERT_EQ(PdfPages(Path("out.pdf")), 1);

  // At 96 dpi one sketch unit of the sheet is one pixel, as on the screen.
  QProcess render;
  render.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                          QStringLiteral("-singlefile"), Path("out.pdf"), Path("sheet")});
  ASSERT_TRUE(render.waitForFinished(60000));
  ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
  const QImage sheet = QImage(Path("sheet.png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(sheet.isNull());
  sheet.save(Path("sheet-copy.png"));
  if (const char* dir = std::getenv("TRV_PRINT_SHOT_DIR")) {
    sheet.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("print-sheet.png")));
    screen.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("print-screen.png")));
  }

  // Where a sketch point lands on each: the sheet's printable area starts at
  // the printer's margins, and its first tile at the page area's corner less
  // the centring offset.
  const PrintLayout& layout = View()->Layout();
  const ShortRect& e = Page()->extents;
  const QRectF paint = AfxGetPrinter()->pageRect(QPrinter::Inch);
  const QPoint sheetOrigin(qRound(paint.left() * 96) + layout.offsetX - (e.left - layout.margin),
                           qRound(paint.top() * 96) + layout.offsetY - (e.top - layout.margin));
  const CPoint s0 = View()->SketchToDevice({0, 0});
  const QPoint shift = sheetOrigin - QPoint(s0.x, s0.y);
  const CPoint lo = View()->SketchToDevice({100, 80});
  const CPoint hi = View()->SketchToDevice({440, 420});
  const QRect region = QRect(QPoint(lo.x, lo.y), QPoint(hi.x, hi.y)) & screen.rect();

  int screenInk = 0;
  int sheetInk = 0;
  const int missingOnSheet = Unmatched(screen, sheet, region, shift, 2, &screenInk);
  const int missingOnScreen =
      Unmatched(sheet, screen, region.translated(shift), -shift, 2, &sheetInk);
  EXPECT_GT(screenInk, 500);
  EXPECT_GT(sheetInk, 500);
  EXPECT_LE(missingOnSheet, screenInk / 50) << "screen ink not on the sheet";
  EXPECT_LE(missingOnScreen, sheetInk / 50) << "sheet ink not on the screen";
}

}  // namespace

namespace {

trv::CTrvPreview* OpenPreview() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = dynamic_cast<trv::CTrvPreview*>(w); p && p->isVisible()) return p;
  }
  return nullptr;
}

TEST_F(PrintAppTest, ThePreviewsScaleFitAndZoomSetThePagesPrintSettingsAndItsSheets) {
  SketchObject* a = FreePoint(100, 100);
  SketchObject* b = FreePoint(300, 160);
  Make(kTypeSegment, {a, b});
  View()->OnFilePrintPreview();
  trv::CTrvPreview* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  auto* scale = static_cast<QLineEdit*>(preview->Control(trv::CTrvPreview::kScaleField));
  auto* large = static_cast<QCheckBox*>(preview->Control(trv::CTrvPreview::kLargeGraphs));
  ASSERT_NE(scale, nullptr);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(scale->text(), QStringLiteral("100"));
  EXPECT_EQ(preview->PageCount(), 1);
  EXPECT_EQ(preview->Pages()->pageCount(), 1);
  // No graph is larger than the clipping limit: the choice cannot matter.
  EXPECT_FALSE(large->isEnabled());
  EXPECT_FALSE(large->isChecked());

  struct Typed {
    const char* text;
    const char* shown;
    double percent;
  };
  const Typed typed[] = {{"250", "250", 250}, {"0", "100", 100},      {"-3", "100", 100},
                         {"abc", "100", 100}, {"9000", "5000", 5000}, {"1000", "1000", 1000}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.text);
    Page()->printLayout.fitToPage = 1;
    scale->setText(QString::fromUtf8(t.text));
    EXPECT_EQ(scale->text(), QString::fromUtf8(t.shown));
    EXPECT_DOUBLE_EQ(Page()->printLayout.scalePercent, t.percent);
    EXPECT_EQ(Page()->printLayout.fitToPage, 0);
    EXPECT_EQ(preview->Pages()->pageCount(), preview->PageCount());
  }
  // At ten times the size the page (some 250 x 110 units with its margin)
  // is wider than a sheet of some 750 x 1070 units.
  EXPECT_GE(preview->PageCount(), 3);
  EXPECT_EQ(Print_PageCount(Page(), &View()->Layout()), preview->PageCount());

  QTest::mouseClick(preview->Control(trv::CTrvPreview::kFitToPage), Qt::LeftButton);
  EXPECT_EQ(Page()->printLayout.fitToPage, 1);
  EXPECT_EQ(preview->PageCount(), 1);
  const int fitted = static_cast<int>(View()->Layout().scalePercent);
  EXPECT_GT(fitted, 250);
  EXPECT_LT(fitted, 400);
  EXPECT_EQ(scale->text(), QString::number(fitted));
  EXPECT_DOUBLE_EQ(Page()->printLayout.scalePercent, fitted);

  // Zoom In stops at zoomed in, Zoom Out at zoomed out.
  QWidget* in = preview->Control(trv::CTrvPreview::kZoomIn);
  QWidget* out = preview->Control(trv::CTrvPreview::kZoomOut);
  const double zoomedOut = preview->Pages()->zoomFactor();
  for (int i = 0; i < 3; ++i) QTest::mouseClick(in, Qt::LeftButton);
  EXPECT_EQ(preview->Zoom(), 2);
  EXPECT_GT(preview->Pages()->zoomFactor(), zoomedOut);
  for (int i = 0; i < 3; ++i) QTest::mouseClick(out, Qt::LeftButton);
  EXPECT_EQ(preview->Zoom(), 0);
  EXPECT_NEAR(preview->Pages()->zoomFactor(), zoomedOut, 1e-9);

  // The preview leaves the program drawing for the screen.
  EXPECT_EQ(Print_IsPrinting(), 0);
  if (const char* dir = std::getenv("TRV_PRINT_SHOT_DIR")) {
    scale->setText(QStringLiteral("800"));
    QApplication::processEvents();
    preview->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("preview.png")));
  }
  QTest::mouseClick(preview->Control(trv::CTrvPreview::kClose), Qt::LeftButton);
  QTRY_VERIFY(OpenPreview() == nullptr);
}

// While a preview is open the program's idle time gives the engine no work
// (until it closes; asking again brings it forward); a click on the sheets
// steps the zoom out, middle, in and out again, zooming in about the clicked
// point; more than one sheet shows them side by side.
TEST_F(PrintAppTest, APreviewHoldsBackIdleWorkAndClicksStepTheZoom) {
  Make(kTypeSegment, {FreePoint(100, 100), FreePoint(300, 160)});
  ASSERT_EQ(trv::App()->m_previewActive, 0);
  View()->OnFilePrintPreview();
  trv::CTrvPreview* preview = OpenPreview();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
  EXPECT_EQ(trv::App()->m_previewActive, 1);
  EXPECT_FALSE(trv::App()->OnIdle(1));
  EXPECT_EQ(preview->Pages()->viewMode(), QPrintPreviewWidget::SinglePageView);

  auto* sheets = preview->Pages()->findChild<QGraphicsView*>();
  ASSERT_NE(sheets, nullptr);
  const double zoomedOut = preview->Pages()->zoomFactor();
  const QPoint middle = sheets->viewport()->rect().center();
  for (int expected : {1, 2, 0}) {
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, {}, middle);
    EXPECT_EQ(preview->Zoom(), expected);
  }
  EXPECT_NEAR(preview->Pages()->zoomFactor(), zoomedOut, 1e-9);
  // Zooming in, the clicked point of the sheet comes to the middle of the
  // window, also after the preview has laid its sheets out again.
  for (const QPoint offset : {QPoint(0, -60), QPoint(0, 50)}) {
    SCOPED_TRACE(offset.y());
    for (int expected : {1, 2}) {
      const QPoint click = middle + offset;
      const QPointF at = sheets->mapToScene(click);
      QTest::mouseClick(sheets->viewport(), Qt::LeftButton, {}, click);
      ASSERT_EQ(preview->Zoom(), expected);
      // Whatever the preview still has queued runs first.
      for (int turn = 0; turn < 20; ++turn) QApplication::processEvents();
      // The window's middle now (a scroll bar may have come).
      const int y = sheets->viewport()->rect().center().y();
      EXPECT_LE(std::abs(sheets->mapFromScene(at).y() - y), 1) << expected;
    }
    QTest::mouseClick(sheets->viewport(), Qt::LeftButton, {}, middle);
    ASSERT_EQ(preview->Zoom(), 0);
  }

  static_cast<QLineEdit*>(preview->Control(trv::CTrvPreview::kScaleField))
      ->setText(QStringLiteral("1000"));
  EXPECT_GE(preview->PageCount(), 3);
  EXPECT_EQ(preview->Pages()->viewMode(), QPrintPreviewWidget::AllPagesView);
  if (const char* dir = std::getenv("TRV_PRINT_SHOT_DIR")) {
    QApplication::processEvents();
    preview->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("facing.png")));
  }

  // Print Preview again brings the open preview forward: a second one would
  // take the first one's sheets from the printer they share.
  View()->OnFilePrintPreview();
  int previews = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* p = dynamic_cast<trv::CTrvPreview*>(w); p && p->isVisible()) ++previews;
  }
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(trv::App()->m_previewActive, 1);
  QTest::mouseClick(preview->Control(trv::CTrvPreview::kClose), Qt::LeftButton);
  QTRY_VERIFY(OpenPreview() == nullptr);
  QTRY_COMPARE(trv::App()->m_previewActive, 0);
}

}  // namespace
