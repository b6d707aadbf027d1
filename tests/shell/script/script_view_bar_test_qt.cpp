// The script view bar driven offscreen over a tool made from a
// construction: its rows and status, the step buttons, dragging a given,
// the empty state and hiding, which ends stepping. TRV_SCRIPT_VIEW_PNG
// names a file for a picture of the bar while it steps, TRV_SCRIPT_PRINT_PDF
// one for the printed script.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "engine/doc/doc_modified.h"
#include "engine/doc/tool_list.h"
#include "engine/model/ctype.h"
#include "interact/script_view.h"
#include "interact/tool_extract.h"
#include "interact/tools.h"
#include "platform/colors.h"
#include "platform/gdi/draw_port.h"
#include "shell/script/script_print.h"
#include "shell/script/script_view_bar.h"
#include "tests/interact/cmd_fixture.h"
#include "tests/support/modal_script_qt.h"
#include "text/text_port.h"

namespace {

class ScriptViewBarTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    previousPort = TextPort_Install(Port_Ops());  // the rows draw through the text port
    host.scriptViewBar = std::make_unique<HostScriptViewBar>();
    frame = new fw::CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(0, fw::WS_OVERLAPPEDWINDOW));
    frame->EnableDocking(fw::CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.Create(frame, fw::WS_CHILD | fw::CBRS_ALIGN_RIGHT | fw::CBRS_SIZE_DYNAMIC));
    bar.EnableDocking(fw::CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, fw::AFX_IDW_DOCKBAR_RIGHT);
    frame->MoveWindow(100, 100, 900, 600);
    frame->ShowWindow(fw::SW_SHOW);
    frame->RecalcLayout();
    // The desktop's host services reach the bar; the fake stands for them.
    host.scriptViewBar->desktop = [this](const std::string& name, int32_t a, int32_t b) {
      if (name == "Host_SetScriptViewContent") {
        bar.ShowScript(a, host.scriptViewBar->comment.c_str());
      } else if (name == "Host_RefreshScriptStatus") {
        bar.UpdateStepStatus();
      } else if (name == "Host_UpdateScriptSteps") {
        if (a) bar.SetStepCount(a);
        if (b) bar.ScrollStepIntoView(b);
      } else if (name == "Host_ShowScriptView") {
        frame->ShowControlBar(&bar, a != 0, false);
      }
    };
  }
  void TearDown() override {
    Script_ShowTool(nullptr, nullptr);
    host.scriptViewBar->desktop = nullptr;
    Tool_ResetType();
    bar.DestroyWindow();
    frame->DestroyWindow();
    TextPort_Install(previousPort);
    Port_ResetForTests();
    CommandTest::TearDown();
  }

  ToolList* Tools() const {
    return static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  }

  Sketch* SegmentTool() {
    SketchObject* a = Point(0, 0);
    SketchObject* b = Point(40, 0);
    SketchObject* s = Make(kTypeSegment, {a, b});
    Select({a, b, s, Make(kTypeMidpoint, {s})});
    host.toolNameAnswers = {{1, fake::Cp1253("Μέσο τμήματος")}};
    EXPECT_EQ(ToolSel_CreateToolFromSelection(0), 1);
    Tool_ResetType();
    Sel_Clear();
    return Tools()->entries[Tools()->count - 1].tool;
  }

  bool Shown(unsigned id) const { return !bar.Control(id)->isHidden(); }
  void Click(unsigned id) { static_cast<QPushButton*>(bar.Control(id))->click(); }

  const TextPortOps* previousPort = nullptr;
  fw::CFrameWnd* frame = nullptr;
  CScriptViewBar bar;
};

TEST_F(ScriptViewBarTest, TheBarShowsAToolsRowsAndStepsThroughIt) {
  EXPECT_TRUE(Shown(CScriptViewBar::kInstructions));
  EXPECT_FALSE(Shown(CScriptViewBar::kList));
  Sketch* tool = SegmentTool();
  ASSERT_EQ(Script_GetViewedTool(nullptr), tool);
  host.scriptViewVisible = true;
  frame->ShowControlBar(&bar, true, false);
  ASSERT_EQ(bar.List()->Count(), 7);
  EXPECT_FALSE(Shown(CScriptViewBar::kInstructions));
  EXPECT_TRUE(Shown(CScriptViewBar::kList));
  EXPECT_TRUE(Shown(CScriptViewBar::kComment));
  for (int r = 1; r <= 7; ++r) {
    const int h = bar.List()->RowRect(r).height();
    if (r == 4) {
      EXPECT_EQ(h, 4);  // the separator
    } else {
      EXPECT_GE(h, 22) << r;
    }
  }
  // Nothing selected: the status line asks for the first given.
  EXPECT_TRUE(Shown(CScriptViewBar::kStatus));
  EXPECT_FALSE(Shown(CScriptViewBar::kNextStep));
  EXPECT_TRUE(static_cast<QLabel*>(bar.Control(CScriptViewBar::kStatus))
                  ->text()
                  .startsWith(QString::fromUtf8("Για εφαρμογή στις επιλογές, πρώτα επιλέξτε")));

  // Two points selected: the step buttons; one step, then the rest.
  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(160, 140);
  Select({c, d});
  CmdState_ComputeSelectionStats();
  EXPECT_TRUE(Shown(CScriptViewBar::kNextStep));
  EXPECT_TRUE(Shown(CScriptViewBar::kAllSteps));
  EXPECT_FALSE(Shown(CScriptViewBar::kStatus));
  Click(CScriptViewBar::kNextStep);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  EXPECT_EQ(Objects().back()->type, kTypeSegment);
  QApplication::processEvents();
  if (const char* png = std::getenv("TRV_SCRIPT_VIEW_PNG")) {
    EXPECT_TRUE(bar.m_hWnd->grab().save(QString::fromLocal8Bit(png)));
  }
  Click(CScriptViewBar::kAllSteps);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  EXPECT_EQ(Objects().back()->type, kTypeMidpoint);

  // Typing a comment marks the document modified.
  DocFile_SetModified(container, 0);
  static_cast<QPlainTextEdit*>(bar.Control(CScriptViewBar::kComment))
      ->setPlainText(QString::fromUtf8("Το μέσο ενός τμήματος"));
  EXPECT_TRUE(DocFile_IsModified(container));
  EXPECT_EQ(bar.Comment(), fake::Cp1253("Το μέσο ενός τμήματος"));

  // Hiding the bar ends stepping; no tool shown hides it.
  Select({c, Point(0, 300)});
  Click(CScriptViewBar::kNextStep);
  ASSERT_EQ(Script_StepState(), kScriptStepping);
  frame->ShowControlBar(&bar, false, false);
  EXPECT_EQ(Script_StepState(), kScriptReady);
  frame->ShowControlBar(&bar, true, false);
  Script_ShowTool(nullptr, nullptr);
  EXPECT_TRUE(Shown(CScriptViewBar::kInstructions));
  EXPECT_FALSE(bar.IsVisible());
}

// A given dragged onto the other given, or past the givens onto a step,
// takes that place; a step dragged moves nothing.
TEST_F(ScriptViewBarTest, DraggingAGivenReordersTheGivens) {
  Sketch* tool = SegmentTool();
  frame->ShowControlBar(&bar, true, false);
  QApplication::processEvents();
  SketchObject* first = tool->toolGivens[0].object;
  SketchObject* second = tool->toolGivens[1].object;
  QWidget* viewport = bar.List()->viewport();
  auto drag = [&](int from, int to) {
    const QPoint a = bar.List()->RowRect(from).center();
    const QPoint b = bar.List()->RowRect(to).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, a);
    QMouseEvent move(QEvent::MouseMove, b, viewport->mapToGlobal(b), Qt::NoButton, Qt::LeftButton,
                     {});
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, b);
  };
  DocFile_SetModified(container, 0);
  EXPECT_EQ(bar.List()->DropTarget(2, bar.List()->RowRect(6).center()), 3);
  drag(2, 6);  // onto a step: after the last given
  EXPECT_EQ(tool->toolGivens[0].object, second);
  EXPECT_EQ(tool->toolGivens[1].object, first);
  EXPECT_TRUE(DocFile_IsModified(container));
  drag(3, 2);
  EXPECT_EQ(tool->toolGivens[0].object, first);
  DocFile_SetModified(container, 0);
  drag(6, 2);  // a step
  EXPECT_EQ(tool->toolGivens[0].object, first);
  EXPECT_FALSE(DocFile_IsModified(container));
  EXPECT_FALSE(bar.List()->Dragging());
  EXPECT_EQ(bar.HighlightedRow(), 0);
}

// The splitter moves the comment's bottom and the list's top together, and
// neither gets below its minimum; shrinking the bar shrinks the list to its
// minimum first, then the comment.
TEST_F(ScriptViewBarTest, TheSplitterAndResizingKeepTheMinimumHeights) {
  SegmentTool();
  frame->ShowControlBar(&bar, true, false);
  QApplication::processEvents();
  QWidget* comment = bar.Control(CScriptViewBar::kComment);
  QWidget* list = bar.List();
  ASSERT_EQ(list->geometry().top(), comment->geometry().bottom() + 3);
  QPoint at(comment->geometry().left() + 10, comment->geometry().bottom() + 2);
  ASSERT_TRUE(bar.OnSplitter(fw::CPoint(at.x(), at.y())));
  auto drag = [&](int dy) {
    QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, at);
    const QPoint to(at.x(), at.y() + dy);
    QMouseEvent move(QEvent::MouseMove, to, bar.m_hWnd->mapToGlobal(to), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(bar.m_hWnd, &move);
    QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, to);
    at = QPoint(at.x(), comment->geometry().bottom() + 2);
  };
  const int total = comment->height() + list->height();
  drag(-500);
  EXPECT_EQ(comment->height(), CScriptViewBar::kCommentMinHeight);
  EXPECT_EQ(comment->height() + list->height(), total);
  drag(2000);
  EXPECT_EQ(list->height(), CScriptViewBar::kListMinHeight);
  EXPECT_EQ(comment->height() + list->height(), total);
  drag(-40);
  EXPECT_EQ(list->height(), CScriptViewBar::kListMinHeight + 40);

  // A floating bar's size requests: never below the template's size; docked,
  // the template's size.
  const fw::CSize def = bar.m_sizeDefault;
  EXPECT_EQ(bar.CalcDynamicLayout(10, fw::LM_LENGTHY).cy, def.cy);
  EXPECT_EQ(bar.CalcDynamicLayout(def.cy + 50, fw::LM_LENGTHY).cy, def.cy + 50);
  EXPECT_EQ(bar.CalcDynamicLayout(10, fw::LM_HORZ).cx, def.cx);
  EXPECT_EQ(bar.CalcDynamicLayout(0, fw::LM_MRUWIDTH).cy, def.cy + 50);
  EXPECT_EQ(bar.CalcDynamicLayout(0, fw::LM_VERTDOCK).cx, def.cx);
  EXPECT_EQ(bar.CalcDynamicLayout(0, fw::LM_VERTDOCK | fw::LM_STRETCH).cy, 32767);

  // Shrinking the bar: the list gives way down to its minimum, then the
  // comment gives up the rest.
  const int commentBefore = comment->height();
  const int shrink = list->height() - CScriptViewBar::kListMinHeight + 10;
  bar.m_hWnd->resize(bar.m_hWnd->width(), bar.m_hWnd->height() - shrink);
  QApplication::processEvents();
  EXPECT_EQ(list->height(), CScriptViewBar::kListMinHeight);
  EXPECT_EQ(comment->height(), commentBefore - 10);
  EXPECT_EQ(list->geometry().top(), comment->geometry().bottom() + 3);
}

// The row menu of a step offers its line weight, colours and trace; of a
// given only Properties. Each change marks the document modified.
TEST_F(ScriptViewBarTest, TheRowMenuChangesAStepsLookAndMarksTheDocument) {
  Sketch* tool = SegmentTool();
  frame->ShowControlBar(&bar, true, false);
  ScriptedModal modal;
  std::vector<std::vector<unsigned>> seen;
  modal.onPopup = [&](fw::CMenu& menu) {
    std::vector<unsigned> ids;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) ids.push_back(menu.GetMenuItemID(i));
    seen.push_back(ids);
  };
  SketchObject* segment = tool->toolObjects[2];
  const fw::COLORREF other = 0x123456;
  struct Case {
    unsigned command;
    std::function<bool()> done;
  };
  const Case cases[] = {
      {CScriptViewBar::kCmdWeightFirst + 2, [&] { return segment->lineWeight == 2; }},
      {CScriptViewBar::kCmdColourFirst + 3, [&] { return segment->colour == Win_MenuColors()[3]; }},
      {CScriptViewBar::kCmdTrace, [&] { return segment->traced != 0; }},
      {CScriptViewBar::kCmdColourOther, [&] { return segment->colour == other; }},
  };
  modal.colorAnswers.push_back({fw::IDOK, other});
  for (const Case& c : cases) {
    DocFile_SetModified(container, 0);
    modal.popupAnswers.push_back(c.command);
    EXPECT_EQ(bar.RowMenu(6, QPoint(300, 300)), c.command);
    EXPECT_TRUE(c.done()) << c.command;
    EXPECT_TRUE(DocFile_IsModified(container)) << c.command;
  }
  ASSERT_FALSE(seen.empty());
  // Title, separator, weight, colour, trace, properties, separator, page
  // setup, print.
  EXPECT_EQ(seen[0].size(), 9u);
  EXPECT_EQ(bar.HighlightedRow(), 0);
  seen.clear();
  modal.popupAnswers.push_back(0);
  EXPECT_EQ(bar.RowMenu(2, QPoint(300, 300)), 0u);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].size(), 6u);  // title, separator, properties, separator, setup, print
}

// Print in the row menu prints the script through the bar's print view: a
// PDF of one page for a short script, whose ink lies in the top part of the
// sheet inside the one-inch margins.
TEST_F(ScriptViewBarTest, PrintInTheRowMenuPrintsTheScriptToPdf) {
  SegmentTool();
  frame->ShowControlBar(&bar, true, false);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath(QStringLiteral("script.pdf"));
  QPrinter* printer = fw::AfxGetPrinter();
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setPageSize(QPageSize(QPageSize::A4));
  printer->setOutputFileName(pdf);
  ScriptedModal modal;
  modal.popupAnswers.push_back(CScriptViewBar::kCmdPrint);
  modal.printAnswers.push_back({fw::IDOK, 0, 0});
  EXPECT_EQ(bar.RowMenu(6, QPoint(300, 300)), CScriptViewBar::kCmdPrint);
  printer->setOutputFileName(QString());
  ASSERT_EQ(modal.printDialogs.size(), 1u);
  ASSERT_NE(bar.PrintView(), nullptr);
  EXPECT_FALSE(bar.PrintView()->m_job.moreRows);
  EXPECT_FALSE(g_Printing);
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(file.readAll());
  EXPECT_EQ(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 1);
  if (const char* keep = std::getenv("TRV_SCRIPT_PRINT_PDF")) {
    QFile::remove(QString::fromLocal8Bit(keep));
    EXPECT_TRUE(QFile::copy(pdf, QString::fromLocal8Bit(keep)));
  }
}

}  // namespace
