// The script view bar: a custom tool's comment, the list of its givens and
// steps, the stepping status line and the two step buttons, or, while no
// tool is shown, the instructions. The rows, the status and every change to
// the tool come from the script view (interact/script_view.h); the bar
// draws them and turns the user's input into its calls. Hiding the bar in
// any way ends step-by-step application.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QPoint>
#include <string>
#include <vector>

#include "shell/framework/fw.h"

class CScriptViewBar;
class ScriptPrint;
struct Sketch;
struct SketchObject;

// The step list: owner-drawn rows of measured heights. Givens are dragged
// up and down to reorder them; pressing on a step highlights what it made
// while stepping; a double click opens the row's object's properties.
class CScriptStepListBox : public QAbstractScrollArea {
 public:
  explicit CScriptStepListBox(CScriptViewBar* bar, QWidget* parent);
  void SetCount(int count);  // empty rows, measured again
  int Count() const { return static_cast<int>(m_heights.size()); }
  // 1-based row under a point of the viewport, 0 none.
  int RowAt(QPoint point) const;
  QRect RowRect(int row) const;  // in viewport coordinates
  void ScrollStepIntoView(int row);
  // Where a given dragged from `source` would go for a drop at the point:
  // the row of the given it would take the place of, 0 none.
  int DropTarget(int source, QPoint point) const;
  int InsertBand() const { return m_insertRow; }
  bool Dragging() const { return m_dragging; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void Measure();
  void UpdateScrollBars();
  void Dropped(QPoint point);
  void CancelDrag();

  CScriptViewBar* m_bar;
  std::vector<int> m_heights;
  int m_widest = 0;
  bool m_dragging = false;
  bool m_pressed = false;
  int m_source = 0;
  int m_insertRow = 0;  // 0 none
};

class CScriptViewBar : public fw::CDialogBar {
 public:
  // Control ids of the bar.
  enum : unsigned {
    kComment = 1253,
    kList = 1293,
    kStatus = 1354,
    kApplyLabel = 1355,
    kNextStep = 1346,
    kAllSteps = 1356,
    kInstructions = 1361,
    kBarId = 259,
  };
  static constexpr int kCommentMinHeight = 18;
  static constexpr int kListMinHeight = 36;

  CScriptViewBar();
  ~CScriptViewBar() override;

  // Creates the bar from its template with its step list and row font, and
  // shows the empty state.
  bool Create(fw::CWnd* parent, uint32_t style);
  // Shows `rows` rows and the comment (1253 text), or the instructions for
  // 0 rows; a bar that showed a script and now shows none hides.
  void ShowScript(int rows, const char* comment);
  void SetStepCount(int count);
  // The status line or the step buttons, as the stepping state says.
  void UpdateStepStatus();
  void HighlightRow(int row, bool on);
  // The context menu of a row that shows an object, at a screen point:
  // line weight, colour and trace of a step's object, its properties, page
  // setup and printing. Answers the command chosen (0 none).
  unsigned RowMenu(int row, QPoint screen);
  // What a command of the row menu does to the object.
  void RunRowCommand(SketchObject* object, unsigned command);
  // Prints the shown script through the bar's hidden print view (made on
  // first use), with the rows, the comment and the bar's title.
  void PrintScript();
  ScriptPrint* PrintView() const { return m_print; }
  enum : unsigned {
    kCmdWeightFirst = 1000,  // dashed, thin, thick
    kCmdTrace = 1003,
    kCmdProperties = 1004,
    kCmdPageSetup = 1005,
    kCmdPrint = 1006,
    kCmdColourFirst = 32859,  // the 16 colours of the colour menu
    kCmdColourOther = 32875,
  };
  int HighlightedRow() const { return m_highlightedRow; }
  void ScrollStepIntoView(int row) { m_list->ScrollStepIntoView(row); }
  // The comment as the engine keeps it (1253 bytes).
  std::string Comment() const;
  CScriptStepListBox* List() const { return m_list; }
  QWidget* Control(unsigned id) const { return GetDlgItemWidget(id); }

  fw::CSize CalcDynamicLayout(int length, uint32_t mode) override;
  bool OnCommand(fw::WPARAM wParam, fw::LPARAM lParam) override;
  void OnShowWindow(bool show, unsigned status) override;
  void OnSize(unsigned type, int cx, int cy) override;
  // The splitter between the comment and the list: the strip between them
  // moves both edges, keeping each its minimum height.
  void OnLButtonDown(unsigned flags, fw::CPoint point) override;
  void OnMouseMove(unsigned flags, fw::CPoint point) override;
  void OnLButtonUp(unsigned flags, fw::CPoint point) override;
  bool OnSplitter(fw::CPoint point) const;

  // The sketch the rows are drawn with current: the viewed tool.
  Sketch* RowSketch() const { return m_rowSketch; }
  const QFont& RowFont() const { return m_rowFont; }

 protected:
  QWidget* CreateControl(const fw::DialogItem& item, QWidget* parent) override;

 private:
  void Layout(int width, int height);
  void StepCommand(int all);

  CScriptStepListBox* m_list = nullptr;
  QFont m_rowFont;
  fw::CSize m_minimumSize;
  fw::CSize m_floatingSize;
  fw::CSize m_lastLayout;
  Sketch* m_rowSketch = nullptr;
  int m_rows = 0;
  int m_highlightedRow = 0;
  bool m_showing = false;
  bool m_splitting = false;
  int m_splitY = 0;
  bool m_filling = false;
  ScriptPrint* m_print = nullptr;  // a child window: goes with the bar
};

// The main window's script view bar (null before it exists).
CScriptViewBar* ScriptViewBar();
void SetScriptViewBar(CScriptViewBar* bar);
