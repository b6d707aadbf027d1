// The sketch view's printing: the page laid out on the printer's sheets, one
// tile per sheet, each drawn by the renderers on a raster tile at the tile
// resolution and placed on the sheet.
#include <QApplication>
#include <QPainter>

#include <algorithm>

#include "engine/base/alert.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/gdi/metrics.h"
#include "platform/print/print_layout.h"
#include "shell/app/app_classes.h"
#include "shell/app/trv_preview.h"

namespace trv {

using namespace fw;

namespace {

// Tiles are drawn at the printer's resolution up to this, so that a sheet's
// pixels stay within memory (a Letter page at 300 dpi is 33 MB). A preview
// keeps every sheet: its tiles are drawn at the screen's resolution.
constexpr int kPrintTileDpi = 300;
constexpr int kPreviewTileDpi = 96;

// The tile's resolution and its printable size in tile pixels.
void FillDevice(CDC* dc, const CPrintInfo* info, PrintLayout* layout) {
  const int dpi = std::max(1, dc->GetDeviceCaps(LOGPIXELSX));
  const int tileDpi = std::min(dpi, info && info->m_bPreview ? kPreviewTileDpi : kPrintTileDpi);
  layout->resolution = tileDpi;
  layout->printableWidth =
      static_cast<int16_t>(std::clamp(dc->GetDeviceCaps(HORZRES) * tileDpi / dpi, 0, 30000));
  layout->printableHeight =
      static_cast<int16_t>(std::clamp(dc->GetDeviceCaps(VERTRES) * tileDpi / dpi, 0, 30000));
}

}  // namespace

bool CTRVView::HasPrintableContent() {
  Sketch* page = GetCurrentPage();
  if (!page) return false;
  DocSketchScope scope(page);
  return Print_ComputeExtent(0) != 0;
}

void CTRVView::OnFilePrint() {
  if (!HasPrintableContent()) {
    Alert_Show(415, 0);
    return;
  }
  // OnPrepareDC falls back to the defaults when OnBeginPrinting did not run.
  m_layout.scalePercent = 0;
  CView::OnFilePrint();
}

void CTRVView::OnFilePrintDirect() {
  if (!HasPrintableContent()) {
    Alert_Show(415, 0);
    return;
  }
  m_layout.scalePercent = 0;
  CView::OnFilePrintDirect();
}

void CTRVView::OnFilePrintPreview() {
  if (!HasPrintableContent()) {
    Alert_Show(415, 0);
    return;
  }
  // One preview at a time: every preview draws through the application's
  // printer, and a second one would take the first one's sheets from it.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* open = dynamic_cast<CTrvPreview*>(w); open && !open->isHidden()) {
      open->raise();
      open->activateWindow();
      return;
    }
  }
  m_layout.scalePercent = 0;
  QWidget* top = m_hWnd ? m_hWnd->window() : nullptr;
  auto* preview = new CTrvPreview(this, top);
  preview->show();
}

bool CTRVView::OnPreparePrinting(CPrintInfo* info) {
  const bool ok = DoPreparePrinting(info);
  info->m_nNumPreviewPages = 2;
  return ok;
}

void CTRVView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  Sketch* page = GetCurrentPage();
  if (!page) return;
  DocSketchScope scope(page);
  Print_InitLayout(&m_layout);
  FillDevice(dc, info, &m_layout);
  m_layout.scalePercent = page->printLayout.scalePercent;
  m_layout.fitToPage = page->printLayout.fitToPage;
  m_layout.clipLargePlots = page->printLayout.clipLargePlots;
  Print_ComputeExtent(m_layout.clipLargePlots);
  Print_Begin(page, 1, &m_layout);
  info->SetMaxPage(static_cast<unsigned>(std::max(1, Print_PageCount(page, &m_layout))));
  Win_UsePrintNumberFonts(m_layout.resolution);
}

void CTRVView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  if (!info) return;
  Sketch* page = GetCurrentPage();
  if (!page) return;
  if (m_layout.scalePercent == 0) {
    FillDevice(dc, info, &m_layout);
    m_layout.scalePercent = 100.0;
    m_layout.fitToPage = 0;
    m_layout.noMargin = 0;
    Print_SetupLayout(page, &m_layout);
  }
  if (int64_t(info->m_nCurPage) > Print_PageCount(page, &m_layout))
    info->m_bContinuePrinting = false;
}

void CTRVView::OnPrint(CDC* dc, CPrintInfo* info) {
  m_layout.pageNumber = static_cast<int32_t>(info->m_nCurPage);
  PrintPage(dc);
}

void CTRVView::PrintPage(CDC* dc) {
  Sketch* page = GetCurrentPage();
  QPainter* painter = dc->GetPainter();
  if (!page || !painter) return;
  if (m_layout.pageNumber > Print_PageCount(page, &m_layout)) return;
  const int w = m_layout.printableWidth;
  const int h = m_layout.printableHeight;
  if (w <= 0 || h <= 0) return;
  GdiObject* tile = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
  if (!tile) return;
  GdiRasterOptions options = GdiRaster_DefaultOptions("print tile");
  options.kind = kGdiDcPrinter;
  options.dpiX = options.dpiY = m_layout.resolution;
  GdiDc* tileDc = GdiRaster_CreateDc(tile, &options);
  if (tileDc) {
    const GdiRect all = {0, 0, w, h};
    Gdi_FillRect(tileDc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    ViewContext copy = m_context;
    copy.currentDc = tileDc;
    copy.smooth = nullptr;
    copy.smoothTrace = nullptr;
    {
      DocSketchScope scope(page);
      Print_DrawPage(page, &copy, &m_layout);
    }
    Gdi_Flush();
    GdiRaster_PaintCopy(painter,
                        QRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES)), tile);
    Gdi_DeleteDC(tileDc);
  }
  Gdi_DeleteObject(tile);
}

void CTRVView::OnEndPrinting(CDC*, CPrintInfo*) {
  Win_RestoreNumberFonts();
  if (Sketch* page = GetCurrentPage()) Print_End(page);
}

}  // namespace trv
