/*
 * Shows a custom tool's script in a dialog bar and turns mouse, menu and button input into calls
 * on the script engine. ShowScript is the entry: it picks the sketch the rows are read from, has
 * the list measure its rows, fills in the comment and switches between the script controls and the
 * instructions. The list paints from the measured heights and asks the engine for a row's object
 * when it is clicked or dropped. Edits made by dragging, by the row menu or in the comment end in
 * Script_SaveToolDocument. Rows count from 1 throughout, and 0 means no row.
 */
#include "shell/script/script_view_bar.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <algorithm>

#include "dialogs/markup_display_qt.h"
#include "dialogs/resize_layout.h"
#include "dialogs/script_rows.h"
#include "engine/model/current_sketch.h"
#include "engine/model/object.h"
#include "interact/mode_bits.h"
#include "interact/script_view.h"
#include "platform/colors.h"
#include "platform/host.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "shell/script/script_print.h"
#include "text/labels.h"

namespace {

// Not owned: SetScriptViewBar stores the pointer and the bar's destructor clears it.
CScriptViewBar* g_bar = nullptr;

// The bar's template: 176 x 169 dialog units.
fw::DialogTemplate BarTemplate() {
  using K = fw::DialogItem;
  fw::DialogTemplate t;
  t.fontFace = "Sans Serif";
  t.pointSize = 8;
  t.size = fw::CSize(176, 169);
  // Rectangles overlap on purpose. The instructions cover the whole bar, and the status line lies
  // over the label and both buttons, so ShowScript and UpdateStepStatus must keep overlapping
  // controls from being visible together.
  t.items = {
      {CScriptViewBar::kComment, K::Edit, 0, fw::CRect(4, 4, 172, 34), ""},
      {CScriptViewBar::kList, K::ListBox, 0, fw::CRect(4, 36, 172, 128), ""},
      {CScriptViewBar::kStatus, K::Static, 0, fw::CRect(4, 131, 172, 165), ""},
      {CScriptViewBar::kApplyLabel, K::Static, 0, fw::CRect(4, 133, 172, 143),
       QString::fromUtf8("Εφαρμογή σε:")},
      {CScriptViewBar::kNextStep, K::Button, 0, fw::CRect(4, 146, 86, 162),
       QString::fromUtf8("Επόμενο βήμα")},
      {CScriptViewBar::kAllSteps, K::Button, 0, fw::CRect(90, 146, 172, 162),
       QString::fromUtf8("Όλα τα βήματα")},
      {CScriptViewBar::kInstructions, K::Static, 0, fw::CRect(4, 4, 172, 165),
       QString::fromUtf8(
           "Επιλέξτε ένα προσαρμοσμένο εργαλείο για Προβολή του αρχείου εντολών του.\n"
           "Κατά την προβολή του αρχείου εντολών--\n"
           "Κάντε διπλό κλικ στα Βήματα ή στα Αντικείμενα-Παραμέτρους για αλλαγή στις "
           "Ιδιότητες.\n"
           "Σύρετε προς τα πάνω ή κάτω τα Αντικείμενα-Παραμέτρους  για αλλαγή της σειράς "
           "τους.\n"
           "Κάντε δεξί κλικ στα Βήματα ή στα Αντικείμενα-Παραμέτρους για τα μενού "
           "περιβάλλοντος.\n"
           "Πληκτρολογήστε σχόλια για το σχολιασμό του εργαλείου.")},
  };
  return t;
}

// The resize layout: the list stretches; the comment gives up its height
// once the list is down to its minimum.
const ResizeLayoutRow kLayout[] = {
    {CScriptViewBar::kComment, kResizeStretchRight | kResizeGroup1,
     CScriptViewBar::kCommentMinHeight},
    {CScriptViewBar::kList, kResizeStretchRight | kResizeStretchDown | kResizeGroup2,
     CScriptViewBar::kListMinHeight},
    {CScriptViewBar::kStatus, kResizeStretchRight | kResizeMoveDown, 0},
    {CScriptViewBar::kApplyLabel, kResizeCentreX | kResizeMoveDown, 0},
    {CScriptViewBar::kNextStep, kResizeCentreX | kResizeMoveDown, 0},
    {CScriptViewBar::kAllSteps, kResizeCentreX | kResizeMoveDown, 0},
    {CScriptViewBar::kInstructions, kResizeStretchRight | kResizeStretchDown, 0},
    {0, 0, 0},
};

// ShowScript shows or hides these as one set; UpdateStepStatus then chooses between the status
// line and the step buttons.
const unsigned kStepControls[] = {CScriptViewBar::kStatus,  CScriptViewBar::kApplyLabel,
                                  CScriptViewBar::kComment, CScriptViewBar::kAllSteps,
                                  CScriptViewBar::kList,    CScriptViewBar::kNextStep};

// DlgRect has exclusive right and bottom edges while QRect's are inclusive, hence the + 1: a
// control at left 4 with width 168 has right() 171 and is reported as 172. SetRect can then get
// the width back by plain subtraction. A missing control answers 0 and leaves the rectangle
// untouched.
int32_t GetRect(void* window, uint16_t id, DlgRect* rect) {
  QWidget* w = static_cast<CScriptViewBar*>(window)->Control(id);
  if (!w) return 0;
  const QRect g = w->geometry();
  *rect = DlgRect{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
  return 1;
}

void SetRect(void* window, uint16_t id, const DlgRect* rect) {
  if (QWidget* w = static_cast<CScriptViewBar*>(window)->Control(id)) {
    w->setGeometry(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
  }
}

// Engine calls of the bar run with the active sketch current.
struct ActiveScope : DocSketchScope {
  ActiveScope() : DocSketchScope(g_ActiveSketch) {}
};

}  // namespace

CScriptViewBar* ScriptViewBar() {
  return g_bar;
}

void SetScriptViewBar(CScriptViewBar* bar) {
  g_bar = bar;
}

// ------------------------------------------------------------ the list

CScriptStepListBox::CScriptStepListBox(CScriptViewBar* bar, QWidget* parent)
    : QAbstractScrollArea(parent), m_bar(bar) {
  viewport()->setMouseTracking(true);
  setFrameShape(QFrame::StyledPanel);
}

// Each row gets a placeholder height of 1 until Measure replaces it. The widest width is reset
// here because Measure only lets it grow. A negative count is taken as an empty list.
void CScriptStepListBox::SetCount(int count) {
  m_heights.assign(static_cast<size_t>(std::max(count, 0)), 1);
  m_widest = 0;
  Measure();
}

void CScriptStepListBox::Measure() {
  if (m_heights.empty()) {
    UpdateScrollBars();
    viewport()->update();
    return;
  }
  // The render callback takes a plain user pointer and captures nothing, so its outputs travel in
  // this struct.
  struct Job {
    std::vector<int>* heights;
    int* widest;
  } job{&m_heights, &m_widest};
  DocSketchScope scope(m_bar->RowSketch());
  // Only the drawing context matters here, set up with the row font so that text measures as it
  // will paint; the 1 x 1 image is thrown away.
  MarkupQt_RenderOnDc(
      QSize(1, 1), m_bar->RowFont(), Qt::white, Qt::black,
      [](GdiDc* dc, void* user) {
        auto* j = static_cast<Job*>(user);
        for (size_t r = 0; r < j->heights->size(); ++r) {
          int32_t w = 0, h = 0;
          // The engine numbers rows from 1, the height vector from 0. The 20 added to the width
          // below leaves room to the right of the text.
          ScriptRows_Measure(dc, static_cast<int32_t>(r + 1), &w, &h);
          (*j->heights)[r] = h;
          *j->widest = std::max(*j->widest, static_cast<int>(w) + 20);
        }
      },
      &job);
  UpdateScrollBars();
  viewport()->update();
}

// The scroll range is the part that does not fit: rows totalling 500 pixels in a 300 pixel
// viewport scroll from 0 to 200. It must be worked out again when either the heights or the
// viewport change.
void CScriptStepListBox::UpdateScrollBars() {
  int total = 0;
  for (int h : m_heights) total += h;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, m_widest - viewport()->width()));
}

void CScriptStepListBox::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

// Sums the heights above the row, less the scroll offset. With heights 20, 30 and 20 scrolled by
// 10, row 3 starts at -10 + 20 + 30 = 40. A row outside the list gets a rectangle of zero height.
QRect CScriptStepListBox::RowRect(int row) const {
  int top = -verticalScrollBar()->value();
  for (int r = 1; r < row && r <= Count(); ++r) top += m_heights[r - 1];
  const int h = row >= 1 && row <= Count() ? m_heights[row - 1] : 0;
  return QRect(0, top, viewport()->width(), h);
}

int CScriptStepListBox::RowAt(QPoint point) const {
  int top = -verticalScrollBar()->value();
  for (int r = 1; r <= Count(); ++r) {
    const int h = m_heights[r - 1];
    // The lower edge is excluded, so a point on the boundary of two rows belongs to the lower one.
    if (point.y() >= top && point.y() < top + h) return r;
    top += h;
  }
  return 0;
}

// Leaves the scroll position alone when the row is already in view. Rows outside 1 to Count() are
// ignored.
void CScriptStepListBox::ScrollStepIntoView(int row) {
  if (row < 1 || row > Count()) return;
  const QRect r = RowRect(row);
  const int view = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  if (r.top() < 0) {
    const int absolute = r.top() + bar->value();
    // A row above the view scrolls to the very top if it fits in the first viewful, otherwise to
    // the middle: at offset 600, 20 high in a view of 200, the bar goes to 600 - 90 = 510.
    bar->setValue(absolute + r.height() <= view ? 0 : absolute - (view - r.height()) / 2);
  } else if (r.bottom() >= view) {
    const int absolute = r.top() + bar->value();
    // A row below the view is centred while kModeToolInUse is set; otherwise it is brought just up
    // to the bottom edge, 600 + 20 - 200 = 420 with the same numbers.
    bar->setValue(((Mode_Bits() & kModeToolInUse) ? absolute - (view - r.height()) / 2
                                                  : absolute + r.height() - view));
  }
}

void CScriptStepListBox::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  const QColor window = palette().color(QPalette::Base);
  painter.fillRect(viewport()->rect(), window);
  if (Count() == 0) return;
  // The row image is drawn shifted left by the scroll offset, so that offset is added to its width
  // to keep the row's background reaching the right edge.
  const int width = std::max(viewport()->width(), m_widest) + horizontalScrollBar()->value();
  DocSketchScope scope(m_bar->RowSketch());
  for (int r = 1; r <= Count(); ++r) {
    const QRect rect = RowRect(r);
    // Rows outside the viewport are skipped before the costly step of rendering an image for each.
    if (rect.bottom() < 0 || rect.top() > viewport()->height()) continue;
    // The colour is packed with red in the low byte: red 255, green 128, blue 0 becomes 0x0080FF.
    struct Job {
      int row;
      int width, height;
      bool bold;
      ColorRef window;
    } job{r, width, rect.height(), m_bar->HighlightedRow() == r,
          static_cast<ColorRef>(window.red() | (window.green() << 8) | (window.blue() << 16))};
    const QImage image = MarkupQt_RenderOnDc(
        QSize(width, rect.height()), m_bar->RowFont(), window, palette().color(QPalette::Text),
        [](GdiDc* dc, void* user) {
          auto* j = static_cast<Job*>(user);
          const GdiRect item{0, 0, j->width, j->height};
          ScriptRows_Draw(dc, j->row, &item, j->window, j->bold);
        },
        &job);
    painter.drawImage(QPoint(-horizontalScrollBar()->value(), rect.top()), image);
  }
  // m_insertRow runs from 1 to Count() + 1 during a drag with a valid target, the last value
  // meaning below the final row.
  if (m_insertRow > 0) {
    // The insert band: 4 pixels across the boundary above the row (below
    // the last row past the end).
    const int y =
        m_insertRow > Count() ? RowRect(Count()).bottom() + 1 : RowRect(m_insertRow).top();
    // XOR mixes the band with the pixels under it, so the row contents still show through.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(QRect(0, y - 2, viewport()->width(), 4), Qt::Dense4Pattern);
  }
}

// Finds the given nearest to the point, looking upwards first and then down from the top. If rows
// 2 and 3 are givens, a point on row 5 yields 3 and a point on row 1 yields 2. Points above or
// below all rows count as the first or last row. The answer is 0 when there is no given or when
// the result is the source itself.
int CScriptStepListBox::DropTarget(int source, QPoint point) const {
  if (Count() == 0) return 0;
  int row = RowAt(point);
  if (row == 0) row = point.y() < 0 ? 1 : Count();
  int given = -1;
  Script_DescribeRow(row, nullptr, &given, nullptr, nullptr, nullptr, nullptr);
  // Not on a given: the nearest given above, or the first given below the
  // headers at the top.
  for (int r = row; given < 0 && r >= 1; --r) {
    Script_DescribeRow(r, nullptr, &given, nullptr, nullptr, nullptr, nullptr);
    if (given >= 0) row = r;
  }
  for (int r = 1; given < 0 && r <= Count(); ++r) {
    Script_DescribeRow(r, nullptr, &given, nullptr, nullptr, nullptr, nullptr);
    if (given >= 0) row = r;
  }
  return given >= 0 && row != source ? row : 0;
}

// The right button only opens the row menu and never starts a drag. A left press on a row without
// an object is ignored, so the release that follows does nothing either.
void CScriptStepListBox::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::RightButton) {
    const int row = RowAt(e->pos());
    if (row) m_bar->RowMenu(row, viewport()->mapToGlobal(e->pos()));
    return;
  }
  if (e->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(e);
    return;
  }
  const int row = RowAt(e->pos());
  int32_t draggable = 0;
  SketchObject* object = row ? Script_GetRowInfo(row, &draggable) : nullptr;
  if (!object) return;
  m_pressed = true;
  m_source = row;
  // The highlight lasts while the button is down; Dropped removes it by passing null.
  Script_HighlightStepObject(object);
  if (draggable) {
    m_dragging = true;
    m_bar->HighlightRow(row, true);
    viewport()->setCursor(Qt::SizeVerCursor);
  }
}

void CScriptStepListBox::mouseMoveEvent(QMouseEvent* e) {
  if (!m_dragging) return;
  const int target = DropTarget(m_source, e->pos());
  int band = 0;
  // A given moved down ends up after its target, so the band goes below it: from row 2 to row 4
  // the band is at 5. Moved up from 4 to 2, it lies above row 2.
  if (target) band = target > m_source ? target + 1 : target;
  if (band != m_insertRow) {
    m_insertRow = band;
    viewport()->update();
  }
  viewport()->setCursor(target ? Qt::SizeVerCursor : Qt::ForbiddenCursor);
}

void CScriptStepListBox::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !m_pressed) return;
  Dropped(e->pos());
}

// Ends both a plain press and a drag. A press on a row that cannot be dragged only needs its
// highlight removed and returns early.
void CScriptStepListBox::Dropped(QPoint point) {
  m_pressed = false;
  Script_HighlightStepObject(nullptr);
  if (!m_dragging) return;
  const int target = DropTarget(m_source, point);
  // CancelDrag clears the drag state but keeps m_source, which the move below still needs.
  CancelDrag();
  if (!target) return;
  ActiveScope scope;
  SketchObject* source = Script_GetRowInfo(m_source, nullptr);
  SketchObject* goal = Script_GetRowInfo(target, nullptr);
  Sketch* tool = Script_GetViewedTool(nullptr);
  if (!source || !goal || !tool) return;
  // Gives an object's position among the tool's givens, or -1 if it is not one of them.
  auto indexOf = [tool](SketchObject* o) {
    for (int32_t k = 0; k < tool->toolGivenCount; ++k) {
      if (tool->toolGivens[k].object == o) return k;
    }
    return -1;
  };
  // The place is fixed before anything moves, because the goal itself shifts: with the source at 0
  // and the goal at 2, the source finishes at 2 and the goal at 1.
  const int32_t place = indexOf(goal);
  bool moved = false;
  int32_t rows = Count();
  // One place at a time; crossing into the other group of givens takes a
  // step of its own.
  for (int32_t guard = 0; guard < 2 * tool->toolGivenCount + 2 && indexOf(source) != place;
       ++guard) {
    // A refused move ends the loop. The guard bounds it as well: three givens allow at most 8
    // attempts.
    if (!Script_MoveGiven(source, goal, &rows)) break;
    moved = true;
  }
  if (rows != Count()) SetCount(rows);
  // Even with an unchanged count the rows have changed places, and their heights may differ, so
  // they are measured again.
  Measure();
  if (moved) Script_SaveToolDocument();
}

void CScriptStepListBox::CancelDrag() {
  m_dragging = false;
  m_insertRow = 0;
  m_bar->HighlightRow(m_source, false);
  viewport()->unsetCursor();
  viewport()->update();
}

void CScriptStepListBox::mouseDoubleClickEvent(QMouseEvent* e) {
  const int row = RowAt(e->pos());
  SketchObject* object = row ? Script_GetRowInfo(row, nullptr) : nullptr;
  if (!object) return;
  ActiveScope scope;
  Script_ShowObjectProperties(object);
}

// ------------------------------------------------------------ the bar

CScriptViewBar::CScriptViewBar() = default;

CScriptViewBar::~CScriptViewBar() {
  // The check keeps a bar that has been replaced from clearing the pointer to its successor.
  if (g_bar == this) g_bar = nullptr;
}

// Swaps in the bar's own widgets for two template items and leaves the rest to the base class. It
// runs during Create, which is how m_list gets set.
QWidget* CScriptViewBar::CreateControl(const fw::DialogItem& item, QWidget* parent) {
  if (item.id == kList) {
    m_list = new CScriptStepListBox(this, parent);
    return m_list;
  }
  if (item.id == kComment) {
    auto* edit = new QPlainTextEdit(parent);
    QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit]() {
      // Text set by the program also fires textChanged. m_filling holds that back, so filling in
      // or clearing the comment does not save the tool as if the user had typed.
      if (!m_filling)
        OnCommand(fw::MakeWParam(kComment, fw::EN_CHANGE), reinterpret_cast<fw::LPARAM>(edit));
    });
    return edit;
  }
  return fw::CDialogBar::CreateControl(item, parent);
}

bool CScriptViewBar::Create(fw::CWnd* parent, uint32_t style) {
  if (!fw::CDialogBar::Create(parent, BarTemplate(), style, kBarId)) return false;
  // The template's size serves as the smallest size, the first floating size and the starting
  // point for Layout. The last must be in place before the resize below, since Layout works from
  // the previous size to the new one.
  m_minimumSize = m_sizeDefault;
  m_floatingSize = m_sizeDefault;
  m_lastLayout = m_sizeDefault;
  m_rowFont = m_hWnd->font();
  m_rowFont.setPointSize(9);
  m_rowFont.setStyleHint(QFont::SansSerif);
  m_hWnd->resize(m_sizeDefault.cx, m_sizeDefault.cy);
  if (auto* label = qobject_cast<QLabel*>(Control(kStatus))) label->setWordWrap(true);
  // The list starts 2 pixels below the comment: the splitter's strip.
  if (QWidget* comment = Control(kComment)) {
    QRect l = m_list->geometry();
    // bottom() is inclusive, so a comment ending at 59 puts the list's top at 62 and leaves 60 and
    // 61 for the splitter. setTop keeps the list's lower edge where it was.
    l.setTop(comment->geometry().bottom() + 1 + 2);
    m_list->setGeometry(l);
  }
  // m_showing is still false here, so this sets up the empty state without asking the host to hide
  // the view.
  ShowScript(0, nullptr);
  return true;
}

// Emptying the list also clears the comment, with m_filling set so that this does not count as an
// edit.
void CScriptViewBar::SetStepCount(int count) {
  m_rows = count;
  if (count == 0) {
    m_filling = true;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Control(kComment))) edit->clear();
    m_filling = false;
  }
  m_list->SetCount(count);
}

void CScriptViewBar::ShowScript(int rows, const char* comment) {
  // The rows are drawn from the viewed tool's objects, read with the tool
  // current.
  m_rowSketch = rows ? Script_GetViewedTool(nullptr) : nullptr;
  // Measuring makes m_rowSketch current, so this has to come after the assignment above.
  SetStepCount(rows);
  if (rows) {
    m_filling = true;
    if (auto* edit = qobject_cast<QPlainTextEdit*>(Control(kComment))) {
      edit->setPlainText(Cp1253_ToQString(comment ? comment : ""));
    }
    m_filling = false;
  }
  for (unsigned id : kStepControls) {
    if (QWidget* w = Control(id)) w->setVisible(rows != 0);
  }
  if (QWidget* w = Control(kInstructions)) w->setVisible(rows == 0);
  const bool wasShowing = m_showing;
  m_showing = rows != 0;
  // Only the change from showing to empty hides the view; repeated calls with 0 rows just repaint.
  if (wasShowing && !m_showing) {
    Host_ShowScriptView(0);
  } else if (m_hWnd) {
    m_hWnd->update();
  }
  // Must follow the update of m_showing, without which UpdateStepStatus returns at once. It also
  // hides whichever of the status line and the buttons the loop above should not have left
  // visible.
  if (rows) UpdateStepStatus();
}

// A nonzero show reveals the label and both buttons; zero reveals the message in their place.
void CScriptViewBar::UpdateStepStatus() {
  if (!m_showing) return;
  int32_t show = 0;
  char message[kScriptMessageSize];
  {
    // The scope ends before the widgets are touched, so the active sketch is current for the
    // engine call alone.
    ActiveScope scope;
    Script_DescribeStepState(&show, message);
  }
  if (auto* status = qobject_cast<QLabel*>(Control(kStatus))) {
    status->setText(Cp1253_ToQString(message));
    status->setVisible(!show);
  }
  for (unsigned id : {kApplyLabel, kNextStep, kAllSteps}) {
    if (QWidget* w = Control(id)) w->setVisible(show != 0);
  }
  m_list->viewport()->update();
  if (m_hWnd) m_hWnd->update();
}

// Row 0 stands for no highlight, so switching off ignores the row given.
void CScriptViewBar::HighlightRow(int row, bool on) {
  m_highlightedRow = on ? row : 0;
  m_list->viewport()->update();
}

// Builds the menu from what the engine says applies to the object, runs the choice at once and
// returns it. A row without an object gets no menu.
unsigned CScriptViewBar::RowMenu(int row, QPoint screen) {
  SketchObject* object = Script_GetRowInfo(row, nullptr);
  Sketch* tool = Script_GetViewedTool(nullptr);
  if (!object || !tool) return 0;
  char title[41] = "";
  {
    // The object belongs to the tool, so its label is formatted with the tool current.
    DocSketchScope scope(tool);
    Label_FormatTypeAndLabel(object, 0, 0, title, sizeof title, 1);
  }
  int32_t colour = 0, weight = 0, trace = 0, properties = 0;
  Script_RowMenuInfo(object, &colour, &weight, &trace, &properties);
  auto group = [](int32_t g, int32_t item) {
    char text[kGroupStringSize];
    Win_LoadGroupStringN(g, item, text, sizeof text);
    return Cp1253_ToQString(text);
  };
  fw::CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(fw::MF_STRING | fw::MF_GRAYED, 0, Cp1253_ToQString(title));
  menu.AppendMenu(fw::MF_SEPARATOR);
  if (weight) {
    fw::CMenu sub;
    sub.CreatePopupMenu();
    for (unsigned k = 0; k < 3; ++k) {
      sub.AppendMenu(
          fw::MF_STRING | (object->lineWeight == static_cast<int32_t>(k) ? fw::MF_CHECKED : 0),
          kCmdWeightFirst + k, group(1, 139 + static_cast<int32_t>(k)));
    }
    // Detach releases the submenu from the local object, which would otherwise still hold it on
    // leaving this block.
    menu.AppendMenu(fw::MF_POPUP, reinterpret_cast<uintptr_t>(sub.Detach()), group(2, 13));
  }
  if (colour) {
    fw::CMenu sub;
    sub.CreatePopupMenu();
    for (unsigned k = 0; k < 16; ++k) {
      // Owner-drawn items have no text; each carries its command id as item data to identify its
      // colour.
      sub.AppendMenu(fw::MF_OWNERDRAW, kCmdColourFirst + k, fw::MenuItemData{kCmdColourFirst + k});
    }
    sub.AppendMenu(fw::MF_SEPARATOR);
    sub.AppendMenu(fw::MF_STRING, kCmdColourOther, group(1, 157));
    menu.AppendMenu(fw::MF_POPUP, reinterpret_cast<uintptr_t>(sub.Detach()), group(2, 19));
  }
  if (trace) {
    menu.AppendMenu(fw::MF_STRING | (object->traced ? fw::MF_CHECKED : 0), kCmdTrace, group(1, 64));
  }
  if (properties) {
    menu.AppendMenu(fw::MF_STRING, kCmdProperties, group(1, 134));
    menu.AppendMenu(fw::MF_SEPARATOR);
  } else if (weight || colour) {
    menu.AppendMenu(fw::MF_SEPARATOR);
  }
  menu.AppendMenu(fw::MF_STRING, kCmdPageSetup, group(1, 165));
  menu.AppendMenu(fw::MF_STRING, kCmdPrint, group(1, 167));
  // The row stays highlighted while the menu is open and the command runs, including any dialog it
  // opens.
  HighlightRow(row, true);
  fw::CWnd* owner = fw::AfxGetMainWnd() ? fw::AfxGetMainWnd() : this;
  // With TPM_RETURNCMD the choice comes back as the result, and 0 means the menu was dismissed.
  const unsigned command =
      menu.TrackPopupMenu(fw::TPM_RETURNCMD | fw::TPM_RIGHTBUTTON, screen.x(), screen.y(), owner);
  menu.DestroyMenu();
  if (command) RunRowCommand(object, command);
  HighlightRow(row, false);
  return command;
}

// Applies one command and notes whether the object really changed. Choosing the colour or weight
// it already has saves nothing, and neither do the properties, page setup and print commands here.
void CScriptViewBar::RunRowCommand(SketchObject* object, unsigned command) {
  bool changed = false;
  if (command >= kCmdColourFirst && command < kCmdColourFirst + 16) {
    // The command's offset is the palette index: 32864 - 32859 picks entry 5. The range ends at
    // 32874, just before kCmdColourOther.
    const ColorRef c = Win_MenuColors()[command - kCmdColourFirst];
    changed = object->colour != c;
    object->colour = c;
  } else if (command >= kCmdWeightFirst && command < kCmdWeightFirst + 3) {
    const int32_t w = static_cast<int32_t>(command - kCmdWeightFirst);
    changed = object->lineWeight != w;
    object->lineWeight = w;
  } else if (command == kCmdColourOther) {
    fw::CColorDialog chooser(object->colour, 0, this);
    if (chooser.DoModal() == fw::IDOK && chooser.GetColor() != object->colour) {
      object->colour = chooser.GetColor();
      changed = true;
    }
  } else if (command == kCmdTrace) {
    object->traced = !object->traced;
    changed = true;
  } else if (command == kCmdProperties) {
    ActiveScope scope;
    Script_ShowObjectProperties(object);
  } else if (command == kCmdPageSetup) {
    if (fw::CWnd* main = fw::AfxGetMainWnd()) main->SendCommand(fw::ID_FILE_PRINT_SETUP);
  } else if (command == kCmdPrint) {
    PrintScript();
  }
  if (changed) {
    Script_SaveToolDocument();
    m_list->viewport()->update();
  }
}

void CScriptViewBar::PrintScript() {
  if (!m_print) {
    auto* view = new ScriptPrint(m_rowSketch);
    if (!view->Create(QString(), QStringLiteral("ScriptPrint"), 0, fw::CRect(0, 0, 1, 1), this, 0,
                      nullptr)) {
      return;
    }
    // Stored only once Create has succeeded, so after a failure the next print tries again.
    m_print = view;
  }
  m_print->PrintScript(m_list ? m_list->Count() : 0, Comment(),
                       Cp1253_FromQString(GetWindowText()));
}

std::string CScriptViewBar::Comment() const {
  auto* edit = qobject_cast<QPlainTextEdit*>(Control(kComment));
  return edit ? Cp1253_FromQString(edit->toPlainText()) : std::string();
}

void CScriptViewBar::StepCommand(int all) {
  ActiveScope scope;
  Script_StepCommand(all);
}

bool CScriptViewBar::OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) {
  const unsigned id = fw::LowWord(wParam);
  const unsigned code = fw::HighWord(wParam);
  if (id == kNextStep && code == fw::BN_CLICKED) {
    StepCommand(0);
    return true;
  }
  if (id == kAllSteps && code == fw::BN_CLICKED) {
    StepCommand(1);
    return true;
  }
  // Reached only for the user's typing, and each change saves the tool document.
  if (id == kComment && code == fw::EN_CHANGE) {
    Script_SaveToolDocument();
    return true;
  }
  return fw::CDialogBar::OnCommand(wParam, lParam);
}

void CScriptViewBar::OnShowWindow(bool show, unsigned status) {
  if (!show) {
    // Stepping is stopped with the active sketch current, before the base class handles the
    // hiding.
    ActiveScope scope;
    Script_StopStepping();
  }
  fw::CDialogBar::OnShowWindow(show, status);
}

// The previous size goes in and is read back afterwards, so the next resize starts from whatever
// Dlg_ApplyResizeLayout left there.
void CScriptViewBar::Layout(int width, int height) {
  DlgSize previous{m_lastLayout.cx, m_lastLayout.cy};
  const DlgControlRects controls{this, GetRect, SetRect};
  Dlg_ApplyResizeLayout(&controls, kLayout, &previous, width, height);
  m_lastLayout = fw::CSize(previous.cx, previous.cy);
}

void CScriptViewBar::OnSize(unsigned type, int cx, int cy) {
  fw::CDialogBar::OnSize(type, cx, cy);
  // Empty sizes are skipped so that the controls are not laid out in no space at all.
  if (cx > 0 && cy > 0) Layout(cx, cy);
}

// Tests the strip between the comment and the list. With the comment ending at 59 and the list
// starting at 62 it covers y 60 and 61; it is at least one pixel high even if the two touch.
bool CScriptViewBar::OnSplitter(fw::CPoint point) const {
  QWidget* comment = Control(kComment);
  if (!m_showing || !comment || !m_list) return false;
  const QRect c = comment->geometry();
  const int top = c.bottom() + 1;
  const int bottom = std::max(m_list->geometry().top(), top + 1);
  return point.x >= c.left() && point.x <= c.right() && point.y >= top && point.y < bottom;
}

void CScriptViewBar::OnLButtonDown(unsigned flags, fw::CPoint point) {
  if (!OnSplitter(point)) {
    fw::CDialogBar::OnLButtonDown(flags, point);
    return;
  }
  m_splitting = true;
  m_splitY = point.y;
  // Capture keeps the moves and the release coming to the bar when the pointer leaves the narrow
  // strip.
  SetCapture();
}

void CScriptViewBar::OnMouseMove(unsigned flags, fw::CPoint point) {
  if (m_hWnd && !m_splitting) {
    if (OnSplitter(point)) {
      m_hWnd->setCursor(Qt::SizeVerCursor);
    } else {
      m_hWnd->unsetCursor();
    }
  }
  if (!m_splitting) {
    fw::CDialogBar::OnMouseMove(flags, point);
    return;
  }
  QWidget* comment = Control(kComment);
  QRect c = comment->geometry();
  QRect l = m_list->geometry();
  int dy = point.y - m_splitY;
  // Limits the move so neither side drops below its minimum: a comment 30 high may lose 12, and a
  // list 92 high may give up 56.
  dy = std::max(dy, kCommentMinHeight - c.height());
  dy = std::min(dy, l.height() - kListMinHeight);
  if (dy == 0) return;
  c.setBottom(c.bottom() + dy);
  l.setTop(l.top() + dy);
  comment->setGeometry(c);
  m_list->setGeometry(l);
  // Advances by the distance applied, not by the pointer's travel. After hitting a limit, the edge
  // waits until the pointer comes back to it.
  m_splitY += dy;
  m_hWnd->update();
}

void CScriptViewBar::OnLButtonUp(unsigned flags, fw::CPoint point) {
  if (!m_splitting) {
    fw::CDialogBar::OnLButtonUp(flags, point);
    return;
  }
  m_splitting = false;
  ReleaseCapture();
}

// Docked bars use the template's size, stretched along the dock when LM_STRETCH is set. Floating
// bars use m_floatingSize, which the two resizing branches update and LM_MRUWIDTH returns
// unchanged.
fw::CSize CScriptViewBar::CalcDynamicLayout(int length, uint32_t mode) {
  fw::CSize size = m_floatingSize;
  if (mode & (fw::LM_HORZDOCK | fw::LM_VERTDOCK)) {
    if (mode & fw::LM_STRETCH) {
      size = (mode & fw::LM_HORZ) ? fw::CSize(32767, m_sizeDefault.cy)
                                  : fw::CSize(m_sizeDefault.cx, 32767);
    } else {
      size = m_sizeDefault;
    }
  } else if (mode & fw::LM_MRUWIDTH) {
    size = m_floatingSize;
  } else if (mode & fw::LM_LENGTHY) {
    // With LM_LENGTHY the length is a height, otherwise a width. Either is raised to the minimum:
    // 150 asked against a minimum of 200 gives 200.
    m_floatingSize.cy = std::max(length, m_minimumSize.cy);
    size = m_floatingSize;
  } else {
    m_floatingSize.cx = std::max(length, m_minimumSize.cx);
    size = m_floatingSize;
  }
  return size;
}
