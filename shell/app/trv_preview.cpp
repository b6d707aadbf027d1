/*
 * Draws a view's sheets in a Qt preview widget and turns the tool bar's controls into changes of
 * the page's print settings. When the widget asks for paint, Render drives the view's own print
 * handlers sheet by sheet. The control handlers write the page's printLayout first and then call
 * Relayout, which has the sheets rendered again; where the resulting scale is needed, it is read
 * from the view's Layout() only after that. The view can go away first: m_viewWindow is then null,
 * and the handlers that need the view do nothing.
 */
#include "shell/app/trv_preview.h"

#include <QCheckBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "platform/print/print_layout.h"
#include "shell/app/app_classes.h"
#include "shell/framework/print.h"

namespace trv {

using namespace fw;

namespace {

QString Utf8(const char* text) {
  return QString::fromUtf8(text);
}

}  // namespace

CTrvPreview::CTrvPreview(CTRVView* view, QWidget* parent)
    : QWidget(parent, Qt::Window), m_view(view), m_viewWindow(view ? view->m_hWnd : nullptr) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Utf8("Προεπισκόπηση εκτύπωσης"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QHBoxLayout;
  bar->setContentsMargins(4, 4, 4, 4);
  column->addLayout(bar);
  // Creates a button and records it under its command id, which is how Control finds it later. The
  // order of these calls is the order in the bar.
  auto button = [&](unsigned id, const char* text) {
    auto* b = new QPushButton(Utf8(text), this);
    bar->addWidget(b);
    m_controls.emplace_back(id, b);
    return b;
  };
  QPushButton* next = button(kNextPage, "&Next Page");
  QPushButton* prev = button(kPrevPage, "Pre&v Page");
  QPushButton* zoomIn = button(kZoomIn, "Zoom &In");
  QPushButton* zoomOut = button(kZoomOut, "Zoom &Out");
  QPushButton* fit = button(kFitToPage, "&Προσαρμογή στη σελίδα");
  bar->addWidget(new QLabel(Utf8("Κλίμακα:"), this));
  m_scale = new QLineEdit(this);
  m_scale->setMaximumWidth(60);
  bar->addWidget(m_scale);
  m_controls.emplace_back(kScaleField, m_scale);
  m_largeGraphs = new QCheckBox(Utf8("Εκτύπωση &μεγάλων γραφικών παραστάσεων"), this);
  bar->addWidget(m_largeGraphs);
  m_controls.emplace_back(kLargeGraphs, m_largeGraphs);
  QPushButton* print = button(kPrint, "&Εκτύπωση...");
  QPushButton* close = button(kClose, "&Κλείσιμο");
  bar->addStretch(1);

  // The preview's sheets are the application printer's.
  QPrinter* printer = AfxGetPrinter();
  m_pages = new QPrintPreviewWidget(printer, this);
  column->addWidget(m_pages, 1);
  QObject::connect(m_pages, &QPrintPreviewWidget::paintRequested,
                   [this](QPrinter* p) { Render(p); });
  QObject::connect(next, &QPushButton::clicked, [this]() {
    // Page numbers start at 1. With three sheets, Next on sheet 3 gives min(3, 4) = 3 and stays
    // there.
    m_pages->setCurrentPage(std::min(m_pageCount, m_pages->currentPage() + 1));
  });
  QObject::connect(prev, &QPushButton::clicked,
                   [this]() { m_pages->setCurrentPage(std::max(1, m_pages->currentPage() - 1)); });
  QObject::connect(zoomIn, &QPushButton::clicked, [this]() { ZoomBy(1); });
  QObject::connect(zoomOut, &QPushButton::clicked, [this]() { ZoomBy(-1); });
  QObject::connect(fit, &QPushButton::clicked, [this]() { FitToPage(); });
  QObject::connect(m_scale, &QLineEdit::textChanged, [this]() { ScaleChanged(); });
  QObject::connect(m_largeGraphs, &QCheckBox::clicked, [this]() { LargeGraphsClicked(); });
  QObject::connect(close, &QPushButton::clicked, [this]() { this->close(); });
  QObject::connect(print, &QPushButton::clicked, [this]() {
    // The view is read into a local before the preview closes, so that starting the print needs
    // nothing from this object. A view already gone gives null and no print.
    CTRVView* v = m_viewWindow ? m_view : nullptr;
    this->close();
    if (v) v->OnFilePrint();
  });

  // Whether the large-graphs choice changes anything.
  if (m_viewWindow) {
    if (Sketch* page = m_view->GetCurrentPage()) {
      ShortRect full;
      ShortRect clipped;
      m_largePlotsMatter = Print_CompareExtents(page, &full, &clipped) == 0;
    }
  }
  // Clicks on the sheets step the zoom.
  if (auto* sheets = m_pages->findChild<QGraphicsView*>())
    sheets->viewport()->installEventFilter(this);
  if (CTrvApp* app = App()) {
    // The earlier value is kept, not assumed to be 0, so that the destructor puts back what this
    // preview found.
    m_savedPreviewFlag = app->m_previewActive;
    app->m_previewActive = 1;
  }
  resize(900, 700);
  m_pages->updatePreview();
  ShowScale();
  UpdateControls();
}

CTrvPreview::~CTrvPreview() {
  if (CTrvApp* app = App()) app->m_previewActive = m_savedPreviewFlag;
}

bool CTrvPreview::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    auto* sheets = m_pages->findChild<QGraphicsView*>();
    // The clicked point is turned into scene coordinates before the zoom, because the zoom changes
    // how window positions map to the scene.
    const QPointF at =
        sheets ? sheets->mapToScene(static_cast<QMouseEvent*>(event)->position().toPoint())
               : QPointF();
    CycleZoom();
    if (sheets) CentreOn(sheets, at);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void CTrvPreview::CentreOn(QGraphicsView* sheets, QPointF at) {
  sheets->centerOn(at);
  // The preview lays its sheets out again after the zoom, and a scroll bar
  // that comes or goes then changes the window's middle: the point is
  // centred once more on the next turn of the event loop, after that.
  QPointer<QGraphicsView> view(sheets);
  // Giving this as the context drops the queued call if the preview is destroyed first; the
  // QPointer covers the sheets' own lifetime.
  QMetaObject::invokeMethod(
      this,
      [view, at]() {
        if (view) view->centerOn(at);
      },
      Qt::QueuedConnection);
}

void CTrvPreview::CycleZoom() {
  if (m_zoom < 2) {
    ZoomBy(1);
  } else {
    ZoomBy(-2);
  }
}

QWidget* CTrvPreview::Control(unsigned id) const {
  for (const auto& [controlId, widget] : m_controls) {
    if (controlId == id) return widget;
  }
  return nullptr;
}

void CTrvPreview::Render(QPrinter* printer) {
  if (!m_viewWindow) return;
  Sketch* page = m_view->GetCurrentPage();
  if (!page) return;
  QPainter painter(printer);
  CDC dc(&painter, printer, true);
  CPrintInfo info;
  info.m_bPreview = true;
  m_view->OnBeginPrinting(&dc, &info);
  // Counted after OnBeginPrinting, and at least 1, so that a page with nothing to print still
  // shows one sheet.
  m_pageCount = std::max(1, Print_PageCount(page, &m_view->Layout()));
  for (int n = 1; n <= m_pageCount; ++n) {
    // The printer starts on its first sheet, so three sheets need only two newPage calls.
    if (n > 1) printer->newPage();
    info.m_nCurPage = static_cast<unsigned>(n);
    m_view->OnPrint(&dc, &info);
  }
  m_view->OnEndPrinting(&dc, &info);
  // One sheet alone, more side by side from the first on (Qt's facing view
  // would set the first sheet alone on the right, as a book's cover).
  m_pages->setViewMode(m_pageCount > 1 ? QPrintPreviewWidget::AllPagesView
                                       : QPrintPreviewWidget::SinglePageView);
}

void CTrvPreview::Relayout() {
  m_pages->updatePreview();
  UpdateControls();
}

void CTrvPreview::ShowScale() {
  if (!m_viewWindow) return;
  // setText emits textChanged at once; the flag stops ScaleChanged from taking the shown value as
  // typed and writing it to the page.
  m_showingScale = true;
  m_scale->setText(QString::number(static_cast<int>(m_view->Layout().scalePercent)));
  m_showingScale = false;
}

void CTrvPreview::UpdateControls() {
  if (!m_viewWindow) return;
  // The box means "print in full", the opposite of clipLargePlots. setChecked does not emit
  // clicked, so LargeGraphsClicked does not run from here.
  m_largeGraphs->setChecked(!m_view->Layout().clipLargePlots);
  m_largeGraphs->setEnabled(m_largePlotsMatter);
}

void CTrvPreview::ScaleChanged() {
  if (m_showingScale || !m_viewWindow) return;
  Sketch* page = m_view->GetCurrentPage();
  if (!page) return;
  bool ok = false;
  int v = m_scale->text().trimmed().toInt(&ok);
  if (!ok || v <= 0 || v > 5000) {
    // Only a readable number above 5000 becomes 5000. Text, zero, negative values and numbers too
    // big for an int become 100: "9000" gives 5000, "abc" gives 100.
    v = ok && v > 5000 ? 5000 : 100;
    m_showingScale = true;
    m_scale->setText(QString::number(v));
    m_showingScale = false;
    MessageBeep(0xFFFFFFFF);
  }
  page->printLayout.fitToPage = 0;
  page->printLayout.noMargin = 0;
  page->printLayout.scalePercent = v;
  Relayout();
}

void CTrvPreview::FitToPage() {
  if (!m_viewWindow) return;
  Sketch* page = m_view->GetCurrentPage();
  if (!page) return;
  page->printLayout.fitToPage = 1;
  page->printLayout.noMargin = 0;
  // Must come before Layout() is read: updatePreview renders at once, with fitToPage already set.
  Relayout();
  // The page keeps the fitted scale as a whole per cent.
  page->printLayout.scalePercent = static_cast<int>(m_view->Layout().scalePercent);
  ShowScale();
}

void CTrvPreview::LargeGraphsClicked() {
  if (!m_viewWindow) return;
  Sketch* page = m_view->GetCurrentPage();
  if (!page) return;
  page->printLayout.clipLargePlots = m_largeGraphs->isChecked() ? 0 : 1;
  Relayout();
  // While the page is fitted, the stored scale is left alone.
  if (!page->printLayout.fitToPage)
    page->printLayout.scalePercent = static_cast<int>(m_view->Layout().scalePercent);
}

void CTrvPreview::ZoomBy(int step) {
  // The level stays within 0 to 2, and one Qt zoom by 1.5 is made for each level really crossed.
  // From 2, a step of -2 zooms out twice and ends at 0; a step of 1 changes nothing.
  const int zoom = std::clamp(m_zoom + step, 0, 2);
  for (; m_zoom < zoom; ++m_zoom) m_pages->zoomIn(1.5);
  for (; m_zoom > zoom; --m_zoom) m_pages->zoomOut(1.5);
}

}  // namespace trv
