// The program over the real desktop host, offscreen, for the tests of
// tests/app: a fresh application per test with its main window shown and a
// new document, scripted answers for its modal loops, files in a temporary
// folder (the preferences file among them, never the user's own), the
// pointer in the front view, and the check that a view shows what its sketch
// holds.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "dialogs/alert_box_qt.h"
#include "docio/files/doc_file.h"
#include "docio/files/prefs_file.h"
#include "engine/base/alert.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/dirty_area.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_exec.h"
#include "interact/toolbox.h"
#include "interact/ui_items.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_raster_qt.h"
#include "platform/render/view_buffers.h"
#include "platform/strings.h"
#include "shell/app/app_classes.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/support/modal_script_qt.h"

namespace apptest {

using namespace fw;
using trv::CScribbleDoc;
using trv::CTrvSplitter;
using trv::CTRVView;

// The alert box's message of a code, as the alert table gives it.
inline QString AlertText(int32_t code) {
  const AlertRow* row = Alert_Find(code);
  char text[kGroupStringSize];
  Win_LoadGroupString(9, row->messageItem, text);
  return trv::Text(text);
}

// The view's sketch rendered afresh, whole, into buffers of the view's
// size, mapping, scroll position and colours of its own (overlays that are
// up included; traces, which only the view keeps, not); the view's own
// state and its page's pending area are left as they were. Null without a
// page or a window DC.
inline QImage FreshRendering(CTRVView* view) {
  Sketch* page = view->GetCurrentPage();
  ViewContext* shown = view->Context();
  if (!page || !shown->windowDc) return QImage();
  const GdiRect client = shown->clientRect;
  GdiObject* surface =
      Gdi_CreateBitmap(client.right - client.left, client.bottom - client.top, 1, 32, nullptr);
  GdiRasterOptions options = GdiRaster_DefaultOptions("fresh");
  ViewContext c;
  ViewContext_Init(&c);
  c.windowDc = c.currentDc = GdiRaster_CreateDc(surface, &options);
  c.clientRect = client;
  c.scrollOrigin = shown->scrollOrigin;
  c.lineClip = shown->lineClip;
  ViewBuf_CopyMapping(c.windowDc, shown->windowDc, 1);
  QImage image;
  {
    DocSketchScope scope(page);
    const ShortRect pending = page->dirtyRect;
    Win_ChooseHighlightColors(page, &c);
    ViewBuf_EnsureBuffers(&c);
    ShortRect all;
    view->ClientRectToSketch(fw::CRect(client.left, client.top, client.right, client.bottom), &all);
    c.paintArea = {all.left, all.top, all.right, all.bottom};
    ViewBuf_BeginPaint(&c, &all, &client);
    Sketch_Draw(&c, &all);
    Gdi_SelectClipRgn(c.currentDc, nullptr);
    ViewBuf_EndPaint(&c, &all);
    if (c.backDc) image = GdiRaster_Image(Gdi_GetCurrentObject(c.backDc, kGdiObjBitmap)).copy();
    ViewBuf_DestroyBuffers(&c, nullptr, nullptr);
    page->dirtyRect = pending;
  }
  Gdi_DeleteDC(c.windowDc);
  Gdi_DeleteObject(surface);
  return image;
}

// Whether the view's pixels, once it has painted what is pending, equal a
// fresh rendering of what its sketch holds: nothing left on screen that the
// sketch no longer has, nothing missing. On a difference, tells how many
// pixels differ and where; with TRV_VIEW_DIFF_DIR set, saves both pictures
// there.
inline ::testing::AssertionResult ViewPixelsEqualFreshRendering(CTRVView* view) {
  view->m_hWnd->repaint();
  const QImage shown = view->WindowSurface().convertToFormat(QImage::Format_RGB32);
  const QImage fresh = FreshRendering(view).convertToFormat(QImage::Format_RGB32);
  if (fresh.isNull() || shown.size() != fresh.size()) {
    return ::testing::AssertionFailure() << "no rendering of the view's size";
  }
  int64_t differing = 0;
  QRect where;
  for (int y = 0; y < shown.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
    for (int x = 0; x < shown.width(); ++x) {
      if ((a[x] & 0xFFFFFF) == (b[x] & 0xFFFFFF)) continue;
      ++differing;
      where |= QRect(x, y, 1, 1);
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  if (const char* dir = std::getenv("TRV_VIEW_DIFF_DIR")) {
    shown.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("view-shown.png")));
    fresh.save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("view-fresh.png")));
  }
  return ::testing::AssertionFailure()
         << differing << " pixels of the view differ from a fresh rendering of its sketch, within ("
         << where.left() << ", " << where.top() << ") - (" << where.right() + 1 << ", "
         << where.bottom() + 1 << ")";
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    Start();
  }
  void TearDown() override {
    Stop();
    Prefs_SetFilePath(nullptr);
  }

  void Start() {
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->m_pMainWnd->m_hWnd));
    RunUntilIdle();
  }
  // The program's start as far as InitInstance: its answer (false: the
  // program ends, as when it was started only to print).
  bool Launch() {
    // Untitled documents count from 1 in every test.
    Doc_ResetForTests();
    m_modal = std::make_unique<ScriptedModal>();
    m_alerts.clear();
    m_modal->onDialog = [this](CDialog& dialog) {
      if (auto* alert = dynamic_cast<CAlertDialog*>(&dialog))
        m_alerts.push_back({alert->m_alertCaption, alert->m_text});
    };
    Prefs_SetFilePath(QFile::encodeName(Path("prefs.dat")).constData());
    m_app = std::make_unique<trv::CTrvApp>();
    m_app->m_strProfileFile = Path("profile.ini");
    m_app->m_singleInstance = false;
    m_app->m_showSplash = false;
    if (m_beforeStart) m_beforeStart(*m_app);
    return m_app->InitInstance();
  }
  void Stop() {
    if (m_app) {
      for (CScribbleDoc* doc : m_app->Documents()) {
        if (doc->Container()) DocFile_SetModified(doc->Container(), 0);
        for (int32_t i = 0; doc->Container() && i < Doc_PageCount(doc->Container()); ++i) {
          Sketch* page = Doc_GetPage(doc->Container(), i);
          page->undoSavedDone = page->undoNewestDone;
        }
      }
      if (m_app->m_pMainWnd) m_app->m_pMainWnd->DestroyWindow();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      m_app->SaveStdProfileSettings();
      m_app.reset();
    }
    // The next program starts as in a process of its own: the interaction
    // layer's state (the pointer the dispatcher saw last, the tool, the
    // modes) and the keys, buttons and pointer the framework noted go with
    // this one.
    Interact_Reset();
    InputState::Reset();
    m_buttonsHeld = Qt::NoButton;
    m_modal.reset();
    SetResourceProvider(nullptr);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void RunUntilIdle() {
    QCoreApplication::processEvents();
    for (int i = 0; i < 500 && m_app->IsIdleScheduled(); ++i) QCoreApplication::processEvents();
  }
  QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
  CScribbleDoc* Front() const {
    CMDIChildWnd* child = m_app->MainFrame()->MDIGetActive();
    return child ? dynamic_cast<CScribbleDoc*>(child->GetActiveDocument()) : nullptr;
  }
  CTrvSplitter* SplitterOf(CScribbleDoc* doc) const {
    CTRVView* view = doc ? doc->GetActiveView() : nullptr;
    return view ? dynamic_cast<CTrvSplitter*>(view->GetParent()) : nullptr;
  }
  // The document windows in the main window's area.
  QMdiArea* Area() const { return Frame().m_hWndMDIClient; }
  QRect Visible() const { return Area()->viewport()->rect(); }
  static QMdiSubWindow* SubOf(CScribbleDoc* doc) {
    return qobject_cast<QMdiSubWindow*>(doc->GetActiveView()->GetParentFrame()->m_hWnd);
  }
  std::vector<QMdiSubWindow*> Windows(QMdiArea::WindowOrder order) const {
    const QList<QMdiSubWindow*> list = Area()->subWindowList(order);
    return std::vector<QMdiSubWindow*>(list.begin(), list.end());
  }
  // Every window lies wholly inside the area's visible part.
  void ExpectAllInside() const {
    for (QMdiSubWindow* sub : Windows(QMdiArea::CreationOrder)) {
      SCOPED_TRACE(sub->windowTitle().toStdString());
      EXPECT_TRUE(Visible().contains(sub->geometry()))
          << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x"
          << sub->height() << " in " << Visible().width() << "x" << Visible().height();
    }
  }
  // The front document's page and objects made on it.
  Sketch* Page() const { return Front()->GetCurrentPage(); }
  trv::CMainFrame& Frame() const { return *m_app->MainFrame(); }
  std::vector<SketchObject*> Objects() const {
    std::vector<SketchObject*> all;
    for (SketchObject* o = Page()->firstObject; o; o = o->next) all.push_back(o);
    return all;
  }
  // Objects made as the program makes them: their area is repainted.
  SketchObject* Make(int32_t type, std::initializer_list<SketchObject*> parents) {
    DocSketchScope scope(Page());
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    if (o && type != kTypeFree) Obj_Recompute(o, nullptr, 1);
    Sketch_InvalidateObject(o);
    return o;
  }
  SketchObject* FreePoint(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    DocSketchScope scope(Page());
    Point_MoveTo(p, x, y, 1, nullptr, 0);
    Sketch_InvalidateObject(p);
    return p;
  }
  QString FrameTitle(CScribbleDoc* doc) const {
    return doc->GetActiveView()->GetParentFrame()->GetWindowText();
  }
  QStringList MenuTitles() const {
    QStringList out;
    for (QAction* a : m_app->MainFrame()->GetMenuBarWidget()->actions()) out << a->text();
    return out;
  }
  // The text the newest item of the command row shows, as it stands (the
  // menu not opened): the menu bar's, or while the popup is open its own;
  // and whether it is enabled there.
  static QString BarText(int32_t row) {
    unsigned position = 0;
    CMenu* menu = BarMenuOf(row, &position);
    return menu ? menu->GetMenuString(position, MF_BYPOSITION) : QString();
  }
  static bool BarEnabled(int32_t row) {
    unsigned position = 0;
    CMenu* menu = BarMenuOf(row, &position);
    return menu && !(menu->GetMenuState(position, MF_BYPOSITION) & MF_GRAYED);
  }
  static CMenu* BarMenuOf(int32_t row, unsigned* position) {
    int32_t item = 0;
    if (!Ui_FindItemOfCommand(row, &item)) return nullptr;
    const UiItem* ui = Ui_Item(item);
    *position = unsigned(ui->position);
    return CMenu::FromHandle(reinterpret_cast<QMenu*>(ui->handle));
  }
  void Command(unsigned id) {
    m_app->MainFrame()->SendCommand(id);
    RunUntilIdle();
  }
  void SaveAs(const QString& path) {
    m_modal->fileAnswers.push_back({IDOK, {path}, 0});
    Command(ID_FILE_SAVE_AS);
  }
  CScribbleDoc* Open(const QString& path) {
    m_modal->fileAnswers.push_back({IDOK, {path}, 0});
    const int before = m_app->m_pDocManager->GetOpenDocumentCount();
    Command(ID_FILE_OPEN);
    return m_app->m_pDocManager->GetOpenDocumentCount() > before ? Front() : nullptr;
  }
  void Write(const char* name, const QByteArray& bytes) {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The pointer in the front view, as the user moves it (client pixels).
  CTRVView* View() const { return Front()->GetActiveView(); }
  QWidget* ViewWidget() const { return View()->m_hWnd; }
  // A move carries the button held since Press, none after Release.
  void Press(QPoint at) {
    QTest::mousePress(ViewWidget(), Qt::LeftButton, {}, at);
    m_buttonsHeld = Qt::LeftButton;
    RunUntilIdle();
  }
  void MoveTo(QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, ViewWidget()->mapToGlobal(at), Qt::NoButton,
                     m_buttonsHeld, {});
    QCoreApplication::sendEvent(ViewWidget(), &move);
    RunUntilIdle();
  }
  void Release(QPoint at) {
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, {}, at);
    m_buttonsHeld = Qt::NoButton;
    RunUntilIdle();
  }
  void Click(QPoint at, Qt::KeyboardModifiers keys = {}) {
    QTest::mousePress(ViewWidget(), Qt::LeftButton, keys, at);
    RunUntilIdle();
    QTest::mouseRelease(ViewWidget(), Qt::LeftButton, keys, at);
    RunUntilIdle();
  }
  void Drag(QPoint from, QPoint to) {
    Press(from);
    for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4);
    Release(to);
  }
  // A click on the toolbox window's button of the command.
  void ClickToolboxButton(unsigned command) {
    CToolBar& bar = m_app->MainFrame()->m_toolbox;
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(command), &r);
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, at);
    RunUntilIdle();
    const int32_t tool = command == kCmdArrowTool   ? Toolbox_ShellState().lastArrow
                         : command == kCmdPointTool ? kShellToolPoint
                         : command == kCmdTextTool  ? kShellToolText
                                                    : kShellToolCompass;
    ASSERT_EQ(Toolbox_ShellState().currentTool, tool);
  }

  // Answers the next alert box with its button.
  void AnswerAlert() { m_modal->dialogAnswers.push_back(IDOK); }
  struct AlertSeen {
    QString caption;
    QString text;
  };

  QTemporaryDir m_dir;
  // Runs on each new application just before its start-up (scripts what
  // the start shows, or sets the application up).
  std::function<void(trv::CTrvApp&)> m_beforeStart;
  std::vector<AlertSeen> m_alerts;  // the alert boxes shown, in order
  std::unique_ptr<ScriptedModal> m_modal;
  std::unique_ptr<trv::CTrvApp> m_app;
  Qt::MouseButtons m_buttonsHeld = Qt::NoButton;  // by Press, until Release
};

// The main window driven as its user drives it: the menus brought up to
// date as opening them does, and what the page holds.
class EndToEndTest : public AppTest {
 protected:
  // The kinds of the page's objects in construction order.
  std::vector<int32_t> Kinds() const {
    std::vector<int32_t> kinds;
    for (SketchObject* o = Page()->firstObject; o; o = o->next) kinds.push_back(o->kind);
    return kinds;
  }
  // The first item of the menu bar's menus, in their order, whose text
  // starts with the prefix, after its menu was brought up to date as
  // opening it does. The shortcut letter's "&" is left out of the
  // comparison (it moves as the item's text changes).
  QAction* MenuItem(const char* prefix) const {
    for (QAction* title : m_app->MainFrame()->GetMenuBarWidget()->actions()) {
      QMenu* menu = title->menu();
      if (!menu) continue;
      emit menu->aboutToShow();
      // Closed again, so that no menu loop outlives the test.
      emit menu->aboutToHide();
      if (QAction* a = ItemOf(menu, prefix)) return a;
    }
    return nullptr;
  }
  // The item of the menu whose text starts with the prefix, as it stands.
  static QAction* ItemOf(QMenu* menu, const char* prefix) {
    const QString text = QString::fromUtf8(prefix);
    for (QAction* a : menu->actions())
      if (QString(a->text()).remove(QLatin1Char('&')).startsWith(text)) return a;
    return nullptr;
  }
  static constexpr int kFrameWaitMs = 5000;  // a bound, not a timing
  static constexpr int kEditMenu = 1;
  // The kinds of the selected objects in construction order.
  std::vector<int32_t> SelectedKinds() const {
    std::vector<int32_t> kinds;
    for (SketchObject* o = Page()->firstObject; o; o = o->next)
      if (Sel_IsSelected(o)) kinds.push_back(o->kind);
    return kinds;
  }
  bool Enabled(const char* prefix) const {
    QAction* a = MenuItem(prefix);
    return a && a->isEnabled();
  }
  void Choose(const char* prefix) {
    QAction* a = MenuItem(prefix);
    ASSERT_NE(a, nullptr) << prefix;
    ASSERT_TRUE(a->isEnabled()) << prefix;
    a->trigger();
    RunUntilIdle();
  }
};

}  // namespace apptest
