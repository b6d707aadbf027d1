// A bitmap drawn onto a print preview's page: the preview records its pages
// and paints them later, after the printing code has freed its tile.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"

namespace {

// Each tile is painted green, drawn onto the page, painted magenta and
// freed, as the print path does; the preview must show the green it was
// given (before, it showed whatever the freed pixels held, or crashed
// scaling them on the image pool's threads).
TEST(RasterPaintCopyTest, APreviewShowsTheTileAsItWasDrawn) {
  QPrinter printer(QPrinter::ScreenResolution);
  QPrintPreviewWidget preview(&printer);
  preview.resize(400, 500);
  int32_t pages = 0;
  QObject::connect(&preview, &QPrintPreviewWidget::paintRequested, [&](QPrinter* p) {
    QPainter painter(p);
    const QRect page = p->pageLayout().paintRectPixels(p->resolution());
    GdiObject* tile = Gdi_CreateBitmap(page.width(), page.height(), 1, 32, nullptr);
    ASSERT_NE(tile, nullptr);
    GdiRaster_Image(tile).fill(QColor(0, 200, 0));
    GdiRaster_PaintCopy(&painter, QRect(QPoint(0, 0), page.size()), tile);
    GdiRaster_Image(tile).fill(QColor(255, 0, 255));
    Gdi_DeleteObject(tile);
    ++pages;
  });
  preview.fitToWidth();
  preview.show();
  preview.updatePreview();
  ASSERT_GE(pages, 1);
  const QImage shown = preview.grab().toImage();
  int32_t green = 0, magenta = 0;
  for (int32_t y = 0; y < shown.height(); ++y) {
    for (int32_t x = 0; x < shown.width(); ++x) {
      const QColor c = shown.pixelColor(x, y);
      green += c.red() < 40 && c.green() > 160 && c.blue() < 40;
      magenta += c.red() > 200 && c.green() < 60 && c.blue() > 200;
    }
  }
  EXPECT_GT(green, shown.width() * shown.height() / 4);
  EXPECT_EQ(magenta, 0);
}

}  // namespace
