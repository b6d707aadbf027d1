/*
 * Prints a script page by page, drawing each page into an off-screen bitmap and painting that
 * bitmap over the sheet. PrintScript fills m_job and enters the print loop, where OnPrint derives
 * the bitmap's size from the device and stores it in m_layout for OnDraw. OnDraw therefore depends
 * on OnPrint having run for the same device and page. After each page, m_job.moreRows decides
 * whether the loop goes on.
 */
#include "shell/script/script_print.h"

#include <QPainter>

#include <algorithm>

#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/print/print_layout.h"

namespace {

constexpr int kScreenDpi = 96;
// Tiles at most three times the screen's resolution keep a sheet within
// memory; a whole multiple keeps the print ratio exact.
constexpr int kMostRatio = 3;

}  // namespace

ScriptPrint::ScriptPrint(Sketch* rowSketch) : m_rowSketch(rowSketch) {}

void ScriptPrint::PrintScript(int rows, const std::string& comment, const std::string& title) {
  m_job.rowCount = rows;
  m_job.comment = comment;
  m_job.title = title;
  OnFilePrint();
}

bool ScriptPrint::OnPreparePrinting(fw::CPrintInfo* info) {
  const bool ok = DoPreparePrinting(info);
  ScriptPrint_Start(&m_job);
  return ok;
}

void ScriptPrint::OnPrepareDC(fw::CDC* dc, fw::CPrintInfo* info) {
  CView::OnPrepareDC(dc, info);
  if (info) info->m_bContinuePrinting = m_job.moreRows;
}

void ScriptPrint::OnPrint(fw::CDC* dc, fw::CPrintInfo* info) {
  info->m_nNumPreviewPages = 2;
  const int dpi = std::max(1, dc->GetDeviceCaps(fw::LOGPIXELSX));
  // A 600 dpi printer gives 600 / 96 = 6, cut to 3, so 288 dpi; a 72 dpi device gives 0, raised to
  // 1, so 96.
  const int tileDpi = kScreenDpi * std::clamp(dpi / kScreenDpi, 1, kMostRatio);
  Print_InitLayout(&m_layout);
  m_layout.resolution = tileDpi;
  // Device pixels become tile pixels: 4800 across at 600 dpi are 4800 * 288 / 600 = 2304. The
  // upper bound keeps the result within int16_t.
  m_layout.printableWidth =
      static_cast<int16_t>(std::clamp(dc->GetDeviceCaps(fw::HORZRES) * tileDpi / dpi, 0, 30000));
  m_layout.printableHeight =
      static_cast<int16_t>(std::clamp(dc->GetDeviceCaps(fw::VERTRES) * tileDpi / dpi, 0, 30000));
  m_layout.scalePercent = 100.0;
  m_layout.fitToPage = 0;
  Print_SetupScriptLayout(&m_layout);
  m_currentPage = static_cast<int>(info->m_nCurPage);
  OnDraw(dc);
  Print_SetupScriptLayout(nullptr);
}

void ScriptPrint::OnDraw(fw::CDC* dc) {
  QPainter* painter = dc ? dc->GetPainter() : nullptr;
  const int w = m_layout.printableWidth;
  const int h = m_layout.printableHeight;
  if (!painter || w <= 0 || h <= 0) return;
  GdiObject* tile = Gdi_CreateBitmap(w, h, 1, 32, nullptr);
  if (!tile) return;
  GdiRasterOptions options = GdiRaster_DefaultOptions("script page");
  options.kind = kGdiDcPrinter;
  options.dpiX = options.dpiY = m_layout.resolution;
  if (GdiDc* tileDc = GdiRaster_CreateDc(tile, &options)) {
    const GdiRect all = {0, 0, w, h};
    Gdi_FillRect(tileDc, &all, Gdi_GetStockObject(kStockWhiteBrush));
    {
      DocSketchScope scope(m_rowSketch);
      ScriptPrint_Page(&m_job, tileDc, m_currentPage, w, h, m_layout.resolution);
    }
    // Pending drawing has to reach the bitmap before its pixels are copied.
    Gdi_Flush();
    GdiRaster_PaintCopy(
        painter, QRect(0, 0, dc->GetDeviceCaps(fw::HORZRES), dc->GetDeviceCaps(fw::VERTRES)), tile);
    Gdi_DeleteDC(tileDc);
  }
  Gdi_DeleteObject(tile);
}
