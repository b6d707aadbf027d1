// The print preview of a sketch view: the page's sheets as they will print,
// with a tool bar that sets the print scale in per cent, fits the page to
// the sheet and chooses whether large graphs are printed in full. Every
// change goes into the view's layout and the page's own print settings, from
// which the next print starts, and the sheets are counted and drawn again.
// More than one sheet shows them side by side. While a preview is open the
// program's idle time gives the engine no work.
#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include <utility>
#include <vector>

class QCheckBox;
class QGraphicsView;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace trv {

class CTRVView;

class CTrvPreview : public QWidget {
 public:
  explicit CTrvPreview(CTRVView* view, QWidget* parent = nullptr);
  ~CTrvPreview() override;

  // The tool bar's controls, by their command ids.
  enum : unsigned {
    kNextPage = 58114,
    kPrevPage = 58115,
    kPrint = 58116,
    kZoomIn = 58117,
    kZoomOut = 58118,
    kFitToPage = 58119,
    kClose = 58112,
    kScaleField = 1252,
    kLargeGraphs = 1261,
  };
  QWidget* Control(unsigned id) const;
  QPrintPreviewWidget* Pages() const { return m_pages; }
  int PageCount() const { return m_pageCount; }
  int Zoom() const { return m_zoom; }  // 0 zoomed out, 1 middle, 2 zoomed in

  // The tool bar's actions.
  void ScaleChanged();
  void FitToPage();
  void LargeGraphsClicked();
  void ZoomBy(int step);
  // A click on the sheets steps the zoom: out, middle, in, and out again,
  // and brings the clicked point to the middle of the sheets' window as far
  // as the sheets reach.
  void CycleZoom();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CentreOn(QGraphicsView* sheets, QPointF at);
  void Render(QPrinter* printer);
  void Relayout();
  void ShowScale();
  void UpdateControls();

  CTRVView* m_view;
  QPointer<QWidget> m_viewWindow;  // null once the view is gone
  QPrintPreviewWidget* m_pages = nullptr;
  QLineEdit* m_scale = nullptr;
  QCheckBox* m_largeGraphs = nullptr;
  std::vector<std::pair<unsigned, QWidget*>> m_controls;
  int m_pageCount = 1;
  int m_zoom = 0;
  bool m_largePlotsMatter = false;
  bool m_showingScale = false;
  int m_savedPreviewFlag = 0;  // the application's, restored on closing
};

}  // namespace trv
