// A new user's first session on the real main window, offscreen, step by
// step: every construction tool, switching tools and Esc in the middle of
// one, the rubber band, Delete, Undo and Redo, a second and a third
// document, Window > Cascade and Tile, Save, Close and opening the saved
// file again. After each step the screen must tell the truth: each view
// shows what its page holds, the status line says what the program says at
// that moment, the Undo and Redo items name their action, and every
// document window lies inside the visible area.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/model/current_sketch.h"
#include "interact/commands.h"
#include "interact/mode_bits.h"
#include "interact/mouse.h"
#include "tests/app/app_fixture_qt.h"

namespace {

using namespace fw;
using apptest::EndToEndTest;
using apptest::ViewPixelsEqualFreshRendering;
using trv::CScribbleDoc;
using trv::CTRVView;

class SessionTest : public EndToEndTest {
 protected:
  struct Step {
    const char* name;
    std::function<void()> act;
    const char* status;  // the status line afterwards
    // The Undo and Redo items' texts (before the shortcut); null: no
    // document, so no Edit menu.
    const char* undo;
    const char* redo;
  };

  QString Status() const { return Frame().m_statusBar.GetPaneText(0); }
  // The pointer away from every view, over the status bar.
  void MoveAway() {
    QWidget* bar = Frame().m_statusBar.m_hWnd;
    const QPoint at(bar->width() / 2, bar->height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton, {});
    QCoreApplication::sendEvent(bar, &move);
    RunUntilIdle();
  }
  // The pointer over a toolbox button, and off the toolbox again (the
  // window system tells the toolbox it has left).
  void OverToolbox(unsigned command) {
    CToolBar& bar = Frame().m_toolbox;
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(command), &r);
    const QPoint at = r.ToQRect().center();
    QMouseEvent move(QEvent::MouseMove, at, bar.m_hWnd->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     {});
    QCoreApplication::sendEvent(bar.m_hWnd, &move);
    RunUntilIdle();
  }
  void OffToolbox() {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(Frame().m_toolbox.m_hWnd, &leave);
    RunUntilIdle();
  }
  void Esc() {
    QTest::keyClick(ViewWidget(), Qt::Key_Escape);
    RunUntilIdle();
  }
  void ChooseTool(unsigned straightedgeVariant) {
    Command(kCmdStraightVariant0 + straightedgeVariant);
  }
  // A click where the pointer has come to, as the user clicks; two of them
  // for a tool's two givens.
  void ClickThere(QPoint at) {
    MoveTo(at);
    Click(at);
  }
  void ClickTwice(QPoint a, QPoint b) {
    ClickThere(a);
    ClickThere(b);
  }

  std::vector<CTRVView*> Views() const {
    std::vector<CTRVView*> views;
    for (CScribbleDoc* doc : m_app->Documents())
      if (CTRVView* view = doc->GetActiveView()) views.push_back(view);
    return views;
  }

  // What the screen shows after a step.
  void ExpectScreen(const Step& step) {
    SCOPED_TRACE(step.name);
    // (a) Each view shows what its page holds, nothing more or less.
    for (CTRVView* view : Views()) {
      SCOPED_TRACE(view->GetParentFrame()->GetWindowText().toStdString());
      EXPECT_TRUE(ViewPixelsEqualFreshRendering(view));
    }
    // (b) The status line.
    EXPECT_TRUE(Status().toStdString() == step.status)
        << "the status line reads \"" << Status().toStdString() << "\"";
    // (c) The Undo and Redo items as they stand (the menu not opened),
    // then as the menu shows them when it opens: the same full texts,
    // enabled exactly when they name an action. (Opening a menu ends a
    // construction tool's application, as it does for the user: not in the
    // middle of one.)
    if (!step.undo) {
      EXPECT_EQ(Front(), nullptr);
      EXPECT_EQ(MenuTitles(),
                (QStringList{QString::fromUtf8("&Αρχείο"), QString::fromUtf8("&Βοήθεια")}));
    } else {
      const bool toolInUse = (Mode_Bits() & kModeToolInUse) != 0;
      for (bool opened : {false, true}) {
        if (opened && toolInUse) continue;
        SCOPED_TRACE(opened ? "the Edit menu opened" : "as the items stand");
        if (opened) MenuItem("Αναίρεση");
        struct Item {
          int32_t row;
          const char* text;
          const char* bare;
          const char* shortcut;
        };
        for (const Item& item : {Item{kRowUndo, step.undo, "&Αναίρεση", "Ctrl+Z"},
                                 Item{kRowRedo, step.redo, "&Ακύρωση αναίρεσης", "Ctrl+R"}}) {
          const QString shown = BarText(item.row);
          EXPECT_TRUE(shown.section(u'\t', 0, 0).toStdString() == item.text)
              << "the item reads \"" << shown.toStdString() << "\", not \"" << item.text << "\"";
          EXPECT_EQ(shown.section(u'\t', 1).toStdString(), item.shortcut);
          EXPECT_FALSE(shown.contains(QStringLiteral("  "))) << shown.toStdString();
          EXPECT_EQ(BarEnabled(item.row), std::string(item.text) != item.bare) << item.text;
        }
      }
    }
    // (d) Every document window inside the visible part of the area.
    ExpectAllInside();
  }

  // With TRV_SESSION_DIR set, the main window after each step is saved
  // there as NN.png.
  void Run(const std::vector<Step>& steps) {
    int n = 0;
    for (const Step& step : steps) {
      if (step.act) step.act();
      ExpectScreen(step);
      if (const char* dir = std::getenv("TRV_SESSION_DIR")) {
        const QString name = QStringLiteral("%1.png").arg(++n, 2, 10, QLatin1Char('0'));
        EXPECT_TRUE(Frame().m_hWnd->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name)));
      }
      if (HasFatalFailure()) return;
    }
  }
};

TEST_F(SessionTest, ANewUsersFirstSessionTellsTheTruthAtEveryStep) {
  // A file from an earlier session, for the session to open.
  FreePoint(80, 60);
  FreePoint(200, 90);
  SaveAs(Path("earlier.trv"));
  Stop();
  Start();

  const QPoint a(60, 50), b(110, 50), empty(330, 300);
  const char* const undo = "&Αναίρεση";
  const char* const redo = "&Ακύρωση αναίρεσης";
  std::vector<int32_t> savedKinds;
  QImage savedView;
  CScribbleDoc* first = nullptr;

  Run({
      {"the program started", [&] { first = Front(); }, "", undo, redo},
      {"the point tool, the pointer on the page",
       [&] {
         ClickToolboxButton(kCmdPointTool);
         MoveTo(a + QPoint(20, 20));
       },
       "Κατασκευή σημείου...", undo, redo},
      // A click ends the tool's application; the next one starts when the
      // pointer moves on.
      {"a point where the pointer is", [&] { ClickThere(a); }, "", "&Αναίρεση κατασκευής σημείου",
       redo},
      {"the pointer moved on: the next point", [&] { MoveTo(a + QPoint(40, 30)); },
       "Κατασκευή σημείου...", "&Αναίρεση κατασκευής σημείου", redo},
      {"the compass over the point",
       [&] {
         ClickToolboxButton(kCmdCompassTool);
         MoveTo(a);
       },
       "...από σημείο...", "&Αναίρεση κατασκευής σημείου", redo},
      {"the circle's centre clicked",
       [&] {
         Click(a);
         MoveTo(b);
       },
       "Κατασκευή κύκλου...", "&Αναίρεση κατασκευής σημείου", redo},
      {"the circle", [&] { Click(b); }, "", "&Αναίρεση κατασκευής κύκλου", redo},
      {"the segment tool",
       [&] {
         ChooseTool(0);
         MoveTo(QPoint(160, 120));
       },
       "Κατασκευή ευθύγραμμου τμήματος...", "&Αναίρεση κατασκευής κύκλου", redo},
      {"a segment", [&] { ClickTwice(QPoint(160, 120), QPoint(260, 140)); }, "",
       "&Αναίρεση κατασκευής ευθύγραμμου τμήματος", redo},
      {"a ray",
       [&] {
         ChooseTool(1);
         ClickTwice(QPoint(160, 180), QPoint(260, 200));
       },
       "", "&Αναίρεση κατασκευής ημιευθείας", redo},
      {"a line begun",
       [&] {
         ChooseTool(2);
         ClickThere(QPoint(40, 250));
         MoveTo(QPoint(140, 270));
       },
       "Κατασκευή ευθείας...", "&Αναίρεση κατασκευής ημιευθείας", redo},
      {"another tool in the middle of it",
       [&] {
         ClickToolboxButton(kCmdPointTool);
         MoveTo(empty);
       },
       "Κατασκευή σημείου...", "&Αναίρεση κατασκευής ημιευθείας", redo},
      // Esc ends the application and goes back to the arrow.
      {"a line begun again and Esc",
       [&] {
         ChooseTool(2);
         ClickThere(QPoint(40, 250));
         MoveTo(QPoint(140, 270));
         Esc();
         EXPECT_EQ(Toolbox_ShellState().currentTool, kShellToolTranslate);
       },
       "", "&Αναίρεση κατασκευής ημιευθείας", redo},
      {"a line",
       [&] {
         ChooseTool(2);
         ClickTwice(QPoint(40, 250), QPoint(140, 270));
       },
       "", "&Αναίρεση κατασκευής ευθείας", redo},
      {"the text tool",
       [&] {
         ClickToolboxButton(kCmdTextTool);
         MoveTo(QPoint(300, 60));
       },
       "Κάντε κλικ και σύρετε για τη δημιουργία λεζάντας", "&Αναίρεση κατασκευής ευθείας", redo},
      {"the text tool over a point", [&] { MoveTo(a); },
       "Κάντε κλικ για εμφάνιση ή απόκρυψη της ετικέτας", "&Αναίρεση κατασκευής ευθείας", redo},
      {"the text tool's click on the point: its label", [&] { Click(a); },
       "Κάντε κλικ για εμφάνιση ή απόκρυψη της ετικέτας", "&Αναίρεση κατασκευής ευθείας", redo},
      {"a text box being drawn",
       [&] {
         Press(QPoint(290, 40));
         MoveTo(QPoint(310, 60));
         MoveTo(QPoint(350, 95));
       },
       "Κάντε κλικ και σύρετε για τη δημιουργία λεζάντας", "&Αναίρεση κατασκευής ευθείας", redo},
      // Releasing opens the new caption's editor (the selection cleared);
      // ending the edit (as Escape does) removes the empty caption.
      {"the text box released and its editing ended",
       [&] {
         Release(QPoint(350, 95));
         {
           DocSketchScope scope(g_ActiveSketch);
           Motion_CancelMode(kModeTextEditing);
         }
         QApplication::processEvents();
         MoveTo(QPoint(352, 97));
       },
       "Κάντε κλικ και σύρετε για τη δημιουργία λεζάντας", "&Αναίρεση κατασκευής ευθείας", redo},
      // Editing the caption cleared the selection: nothing is selected.
      {"the arrow", [&] { ClickToolboxButton(kCmdArrowTool); }, "", "&Αναίρεση κατασκευής ευθείας",
       redo},
      {"the arrow over the point with its label", [&] { MoveTo(a); },
       "Σύρετε ή επιλέξτε το σημείο Α", "&Αναίρεση κατασκευής ευθείας", redo},
      // The toolbox's buttons have no prompts of their own: over them the
      // line is empty, and off them it says again what the program says.
      {"the pointer over the toolbox",
       [&] {
         MoveTo(empty);
         OverToolbox(kCmdCompassTool);
       },
       "", "&Αναίρεση κατασκευής ευθείας", redo},
      {"the pointer off the toolbox", [&] { OffToolbox(); }, "", "&Αναίρεση κατασκευής ευθείας",
       redo},
      // The selection follows the band while it is dragged.
      {"a rubber band being dragged",
       [&] {
         Press(QPoint(140, 100));
         for (QPoint at : {QPoint(180, 130), QPoint(240, 180), QPoint(280, 215)}) MoveTo(at);
       },
       "Έχουν επιλεχθεί: 6 αντικείμενα", "&Αναίρεση κατασκευής ευθείας", redo},
      {"the rubber band released", [&] { Release(QPoint(280, 215)); },
       "Έχουν επιλεχθεί: 6 αντικείμενα", "&Αναίρεση κατασκευής ευθείας", redo},
      {"delete", [&] { Choose("Διαγραφή"); }, "", "&Αναίρεση διαγραφής αντικειμένων", redo},
      {"undo", [&] { Choose("Αναίρεση διαγραφής"); }, "Έχουν επιλεχθεί: 6 αντικείμενα",
       "&Αναίρεση κατασκευής ευθείας", "&Ακύρωση αναίρεσης διαγραφής αντικειμένων"},
      {"redo with its key",
       [&] {
         QTest::keyClick(ViewWidget(), Qt::Key_R, Qt::ControlModifier);
         RunUntilIdle();
       },
       "", "&Αναίρεση διαγραφής αντικειμένων", redo},
      {"undo with its key",
       [&] {
         QTest::keyClick(ViewWidget(), Qt::Key_Z, Qt::ControlModifier);
         RunUntilIdle();
       },
       "Έχουν επιλεχθεί: 6 αντικείμενα", "&Αναίρεση κατασκευής ευθείας",
       "&Ακύρωση αναίρεσης διαγραφής αντικειμένων"},
      {"a click on empty space", [&] { Click(empty); }, "", "&Αναίρεση κατασκευής ευθείας",
       "&Ακύρωση αναίρεσης διαγραφής αντικειμένων"},
      {"a second document", [&] { Choose("Νέο σχέδιο"); }, "", undo, redo},
      {"a point in it",
       [&] {
         ClickToolboxButton(kCmdPointTool);
         ClickThere(b);
         ClickToolboxButton(kCmdArrowTool);
         MoveAway();
       },
       "Έχουν επιλεχθεί: 1 σημείο", "&Αναίρεση κατασκευής σημείου", redo},
      {"a third, opened from its file",
       [&] {
         m_modal->fileAnswers.push_back({IDOK, {Path("earlier.trv")}, 0});
         Choose("Άνοιγμα");
       },
       "", undo, redo},
      // Cascaded on one diagonal, the front window last; tiled without
      // overlapping.
      {"Window > Cascade",
       [&] {
         Choose("Διαδοχικά");
         const std::vector<QMdiSubWindow*> stacked = Windows(QMdiArea::StackingOrder);
         ASSERT_EQ(stacked.size(), 3u);
         EXPECT_EQ(stacked.back(), SubOf(Front()));
         for (size_t i = 1; i < stacked.size(); ++i) {
           const QPoint step = stacked[i]->pos() - stacked[i - 1]->pos();
           EXPECT_GT(step.x(), 0);
           EXPECT_EQ(step.x(), step.y());
         }
       },
       "", undo, redo},
      {"Window > Tile",
       [&] {
         Choose("Παράθεση");
         const std::vector<QMdiSubWindow*> tiles = Windows(QMdiArea::CreationOrder);
         for (size_t i = 0; i < tiles.size(); ++i)
           for (size_t j = i + 1; j < tiles.size(); ++j)
             EXPECT_FALSE(tiles[i]->geometry().intersects(tiles[j]->geometry())) << i << ", " << j;
       },
       "", undo, redo},
      {"the toolbox hidden", [&] { Choose("Απόκρυψη Εργαλειοθήκης"); }, "", undo, redo},
      {"the toolbox shown again", [&] { Choose("Εμφάνιση Εργαλειοθήκης"); }, "", undo, redo},
      {"the first document brought to the front",
       [&] {
         Frame().MDIActivate(first->GetActiveView()->GetParentFrame());
         RunUntilIdle();
       },
       "", "&Αναίρεση κατασκευής ευθείας", "&Ακύρωση αναίρεσης διαγραφής αντικειμένων"},
      {"saved",
       [&] {
         m_modal->fileAnswers.push_back({IDOK, {Path("session.trv")}, 0});
         Choose("Αποθήκευση ως");
         EXPECT_EQ(Front()->GetTitle().toStdString(), "session.trv");
         for (SketchObject* o : Objects()) savedKinds.push_back(o->kind);
         savedView = View()->WindowSurface().copy();
       },
       "", "&Αναίρεση κατασκευής ευθείας", "&Ακύρωση αναίρεσης διαγραφής αντικειμένων"},
      {"closed from its window's own menu",
       [&] {
         QMdiSubWindow* sub = SubOf(Front());
         QAction* close = nullptr;
         for (QAction* item : sub->systemMenu()->actions())
           if (item->text() == QString::fromUtf8("&Κλείσιμο")) close = item;
         ASSERT_NE(close, nullptr);
         close->trigger();
         RunUntilIdle();
         EXPECT_EQ(Front()->GetTitle().toStdString(), "earlier.trv");
       },
       "", undo, redo},
      {"opened again",
       [&] {
         m_modal->fileAnswers.push_back({IDOK, {Path("session.trv")}, 0});
         Choose("Άνοιγμα");
         ASSERT_EQ(Front()->GetTitle().toStdString(), "session.trv");
         // What was saved, at the size it was saved with, drawn as it was.
         EXPECT_EQ(Kinds(), savedKinds);
         ASSERT_EQ(View()->WindowSurface().size(), savedView.size());
         EXPECT_TRUE(View()->WindowSurface() == savedView);
       },
       "", undo, redo},
      {"every document closed",
       [&] {
         m_app->CloseAllDocuments(false);
         RunUntilIdle();
       },
       "", nullptr, nullptr},
  });
}

}  // namespace
