// The program over the real desktop host, offscreen, for the tests of
// tests/app: a fresh application per test with its main window shown and a
// new document, scripted answers for its modal loops, files in a temporary
// folder, the preferences file among them (never the user's own).
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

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
#include "platform/strings.h"
#include "shell/app/app_classes.h"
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
    // Untitled documents count from 1 in every test.
    Doc_ResetForTests();
    m_modal = std::make_unique<ScriptedModal>();
    m_alerts.clear();
    m_modal->onDialog = [this](CDialog& dialog) {
      if (auto* alert = dynamic_cast<CAlertDialog*>(&dialog))
        m_alerts.push_back({alert->m_alertCaption, alert->m_text});
    };
    if (m_beforeStart) m_beforeStart();
    Prefs_SetFilePath(QFile::encodeName(Path("prefs.dat")).constData());
    m_app = std::make_unique<trv::CTrvApp>();
    m_app->m_strProfileFile = Path("profile.ini");
    m_app->m_singleInstance = false;
    m_app->m_showSplash = false;
    ASSERT_TRUE(m_app->InitInstance());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_app->m_pMainWnd->m_hWnd));
    RunUntilIdle();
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
  // The front document's page and objects made on it.
  Sketch* Page() const { return Front()->GetCurrentPage(); }
  trv::CMainFrame& Frame() const { return *m_app->MainFrame(); }
  std::vector<SketchObject*> Objects() const {
    std::vector<SketchObject*> all;
    for (SketchObject* o = Page()->firstObject; o; o = o->next) all.push_back(o);
    return all;
  }
  SketchObject* Make(int32_t type, std::initializer_list<SketchObject*> parents) {
    DocSketchScope scope(Page());
    ObjList list = 0;
    for (SketchObject* p : parents) ObjList_Append(&list, p);
    ObjCreationStatus status;
    SketchObject* o = Obj_Create(type, nullptr, list, 0, 1, 0, &status);
    if (o && type != kTypeFree) Obj_Recompute(o, nullptr, 1);
    return o;
  }
  SketchObject* FreePoint(double x, double y) {
    SketchObject* p = Make(kTypeFree, {});
    DocSketchScope scope(Page());
    Point_MoveTo(p, x, y, 1, nullptr, 0);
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

  // Answers the next alert box with its button.
  void AnswerAlert() { m_modal->dialogAnswers.push_back(IDOK); }
  struct AlertSeen {
    QString caption;
    QString text;
  };

  QTemporaryDir m_dir;
  std::function<void()> m_beforeStart;  // scripts what the start shows
  std::vector<AlertSeen> m_alerts;      // the alert boxes shown, in order
  std::unique_ptr<ScriptedModal> m_modal;
  std::unique_ptr<trv::CTrvApp> m_app;
};

}  // namespace apptest
