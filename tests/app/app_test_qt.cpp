// The program's classes over the real desktop host, offscreen: documents
// made, opened, saved and closed on real files in a temporary folder with
// scripted answers, the menus, page tabs, titles and the alert box.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "docio/codec.h"
#include "docio/files/doc_file.h"
#include "docio/stream.h"
#include "engine/base/alert.h"
#include "engine/base/codes.h"
#include "engine/base/geom.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/model/sketch_record.h"
#include "engine/sketch/selection.h"
#include "interact/cmd_exec.h"
#include "interact/commands.h"
#include "interact/ui_items.h"
#include "platform/qt_text_qt.h"
#include "platform/strings.h"
#include "text/markup_para.h"
#include "text/text_objects.h"

#include <QDir>
#include <QRegularExpression>
#include "dialogs/alert_box_qt.h"
#include "dialogs/markup_display_qt.h"
#include "dialogs/pick_filter_qt.h"
#include "dialogs/progress_window_qt.h"
#include "dialogs/xform_dialogs_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/base/prefs.h"
#include "engine/commands/xform_command.h"
#include "engine/doc/picking.h"
#include "engine/doc/tool_list.h"
#include "engine/sketch/mark.h"
#include "interact/mode_bits.h"
#include "interact/tool_menu.h"
#include "platform/host.h"
#include "platform/menus/menu_build.h"
#include "platform/tool_folder.h"
#include "shell/app/app_classes.h"
#include "shell/app/splash.h"
#include "shell/host/desktop_host.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/app/app_fixture_qt.h"
#include "tests/support/modal_script_qt.h"
#include "text/labels.h"

namespace {

using namespace fw;
using apptest::AlertText;
using apptest::AppTest;
using trv::CScribbleDoc;
using trv::CTrvSplitter;
using trv::CTRVView;

TEST_F(AppTest, StartsWithANewDocumentUnderTheGreekMenus) {
  CScribbleDoc* doc = Front();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetTitle(), QString::fromUtf8("Ανώνυμο1"));
  EXPECT_TRUE(FrameTitle(doc).startsWith(QString::fromUtf8("Ανώνυμο1")));
  EXPECT_EQ(MenuTitles(),
            (QStringList{QString::fromUtf8("&Αρχείο"), QString::fromUtf8("&Επεξεργασία"),
                         QString::fromUtf8("&Προβολή"), QString::fromUtf8("&Κατασκευή"),
                         QString::fromUtf8("&Μετασχηματισμός"), QString::fromUtf8("&Μέτρηση"),
                         QString::fromUtf8("&Γράφημα"), QString::fromUtf8("&Παράθυρο"),
                         QString::fromUtf8("&Βοήθεια")}));
  // One page: one tab, named by its number, the strip closed.
  CTrvSplitter* splitter = SplitterOf(doc);
  ASSERT_NE(splitter, nullptr);
  ASSERT_EQ(splitter->Tabs()->GetItemCount(), 1);
  TCITEM item;
  item.mask = TCIF_TEXT;
  splitter->Tabs()->GetItem(0, &item);
  EXPECT_EQ(item.pszText, QStringLiteral("1"));
  // File New makes the next untitled document.
  Command(ID_FILE_NEW);
  EXPECT_EQ(Front()->GetTitle(), QString::fromUtf8("Ανώνυμο2"));
  EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 2);
}

TEST_F(AppTest, SaveAsWritesTheFileAndOpeningItAgainGivesACopy) {
  CScribbleDoc* doc = Front();
  const QString path = Path("τρίγωνο.trv");
  SaveAs(path);
  ASSERT_TRUE(QFile::exists(path));
  EXPECT_TRUE(Read(path).startsWith("TRV4"));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), QString::fromUtf8("τρίγωνο.trv"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_TRUE(doc->IsPathWritable());
  EXPECT_TRUE(m_modal->messageBoxes.empty());

  // The same file a second time: alert 6, a modified copy under a new name.
  AnswerAlert();
  CScribbleDoc* copy = Open(path);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, doc);
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(m_alerts[0].text, AlertText(kErrSameTitleOpen));
  EXPECT_TRUE(copy->IsModified());
  EXPECT_FALSE(copy->IsPathWritable());
  EXPECT_NE(copy->GetPathName(), path);
  EXPECT_EQ(Read(path).left(4), QByteArray("TRV4"));
}

TEST_F(AppTest, OpenReportsEachStatusOfTheStatusTable) {
  // A document as the program writes it, then spoilt in its header record:
  // the tag (file offset 8) and the page count (offset 14).
  SaveAs(Path("good.trv"));
  const QByteArray good = Read(Path("good.trv"));
  ASSERT_GT(good.size(), 20);
  QByteArray badTag = good;
  badTag[8] = static_cast<char>(badTag[8] ^ 0x55);
  QByteArray noPages = good;
  noPages[14] = 0;
  noPages[15] = 0;
  Write("damaged.trv", badTag);
  Write("damaged.txt", badTag);
  Write("old.trs", badTag);
  Write("nopages.trv", noPages);
  // Files that do not start as documents, refused from their first bytes.
  const QByteArray archive("PK\x03\x04 not a document", 20);
  Write("archive.trv", archive);
  Write("script.trs", archive);
  // A damaged document of the program's own extensions reports the reader's
  // own status.
  int32_t readerStatus = 0;
  {
    StreamHandle h = 0;
    ASSERT_EQ(Stream_OpenFileRead(QFile::encodeName(Path("damaged.trv")).constData(), &h), 0);
    DocContainer* none = nullptr;
    int32_t copy = 0;
    char* message = nullptr;
    readerStatus = DocFile_Read(h, &none, &copy, nullptr, &message, 0);
    Stream_Close(h, nullptr);
    ASSERT_EQ(none, nullptr);
    ASSERT_GT(readerStatus, kErrLastWarning);
  }
  struct Case {
    const char* file;
    int32_t alert;  // 0: the framework's open failure
  };
  for (const Case& c : {Case{"damaged.trv", readerStatus}, Case{"damaged.txt", kErrNotDocument},
                        Case{"old.trs", kErrOldScript}, Case{"nopages.trv", kErrNoPages},
                        Case{"archive.trv", kErrNotDocument}, Case{"script.trs", kErrOldScript},
                        Case{"missing.trv", 0}}) {
    SCOPED_TRACE(c.file);
    m_modal->messageBoxes.clear();
    m_alerts.clear();
    if (c.alert) {
      AnswerAlert();
    } else {
      m_modal->messageBoxAnswers.push_back(IDOK);
    }
    EXPECT_EQ(Open(Path(c.file)), nullptr);
    if (c.alert) {
      ASSERT_EQ(m_alerts.size(), 1u);
      EXPECT_EQ(m_alerts[0].text, AlertText(c.alert)) << m_alerts[0].text.toStdString();
    } else {
      ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
      EXPECT_TRUE(m_modal->messageBoxes[0].text.contains(QStringLiteral("missing.trv")))
          << m_modal->messageBoxes[0].text.toStdString();
    }
    EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 1);
  }
}

// Our own document cut short opens as a copy with the objects read before
// the cut and the warning of a cut (9), never the newer-version warning; its
// Save asks for a new name, so the damaged file is never written over.
TEST_F(AppTest, ACutDocumentOpensAsACopyOfWhatWasReadBeforeTheCut) {
  SketchObject* a = FreePoint(10, 20);
  SketchObject* b = FreePoint(110, 220);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  Make(kTypeMidpoint, {ab});
  Make(kTypeCircleByCentreAndPoint, {a, b});
  SaveAs(Path("whole.trv"));
  const QByteArray whole = Read(Path("whole.trv"));
  // Where each object's records end (its record 2007), walking the records
  // as the file holds them (odd bodies padded).
  std::vector<int> objectEnds;
  for (int at = 4; at + 8 <= whole.size();) {
    const auto* bytes = reinterpret_cast<const uchar*>(whole.constData() + at);
    const quint32 length = qFromLittleEndian<quint32>(bytes);
    const quint32 tag = qFromLittleEndian<quint32>(bytes + 4);
    at += 8 + static_cast<int>(length + (length & 1));
    if (tag == 2007) objectEnds.push_back(at);
  }
  ASSERT_EQ(objectEnds.size(), 5u);
  struct Case {
    int cut;
    size_t objects;
  } cases[] = {
      {700, 0},                                 // among the page's settings
      {objectEnds[2] + 5, 3},                   // inside the fourth object
      {static_cast<int>(whole.size()) - 9, 5},  // at the page's last record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut);
    ASSERT_LT(c.cut, whole.size());
    Write("cut.trv", whole.left(c.cut));
    m_alerts.clear();
    m_modal->messageBoxes.clear();
    AnswerAlert();
    CScribbleDoc* doc = Open(Path("cut.trv"));
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(m_alerts.size(), 1u);
    EXPECT_EQ(m_alerts[0].text.toStdString(), AlertText(kErrDroppedObject).toStdString());
    EXPECT_TRUE(m_modal->messageBoxes.empty());  // no prologue's message
    EXPECT_EQ(Objects().size(), c.objects);
    EXPECT_NE(doc->GetPathName(), Path("cut.trv"));
    EXPECT_FALSE(doc->IsPathWritable());
    EXPECT_TRUE(doc->IsModified());
    if (const char* png = std::getenv("TRV_CUT_COPY_PNG"); png && c.objects == 3) {
      RunUntilIdle();
      CWnd* frame = doc->GetActiveView()->GetParentFrame();
      EXPECT_TRUE(frame->m_hWnd->grab().save(QString::fromLocal8Bit(png)));
    }
    // Save asks where to; cancelled, nothing is written.
    const size_t asked = m_modal->fileDialogs.size();
    m_modal->fileAnswers.push_back({IDCANCEL, {}, 0});
    Command(ID_FILE_SAVE);
    EXPECT_EQ(m_modal->fileDialogs.size(), asked + 1);
    EXPECT_EQ(Read(Path("cut.trv")), whole.left(c.cut));
  }
}

TEST_F(AppTest, AFailedSaveLeavesTheTargetUntouched) {
  const QString path = Path("kept.trv");
  Write("kept.trv", QByteArray("an older file that must survive"));
  const QByteArray before = Read(path);
  // Every write fails (the disk is full).
  Stream_TestFailFileOps(kFileOpWrite | kFileOpFlush | kFileOpSync, 1, -1, ENOSPC);
  AnswerAlert();
  SaveAs(path);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(Read(path), before);
  EXPECT_NE(Front()->GetPathName(), path);  // path and title unchanged
  QDir dir(m_dir.path());
  EXPECT_EQ(dir.entryList(QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".TMP")).size(),
            0);
}

TEST_F(AppTest, RecentFilesPersistInOrder) {
  SaveAs(Path("a.trv"));
  Command(ID_FILE_NEW);
  SaveAs(Path("b.trv"));
  Stop();
  Start();
  ASSERT_NE(m_app->m_pRecentFileList, nullptr);
  ASSERT_GE(m_app->m_pRecentFileList->GetCount(), 2);
  EXPECT_EQ((*m_app->m_pRecentFileList)[0], Path("b.trv"));
  EXPECT_EQ((*m_app->m_pRecentFileList)[1], Path("a.trv"));
}

TEST_F(AppTest, PageTabsAndWindowTitlesFollowThePages) {
  CScribbleDoc* doc = Front();
  DocContainer* c = doc->Container();
  void* second = nullptr;
  void* third = nullptr;
  ASSERT_EQ(Doc_AddNewPage(c, &second, 1, doc->Host()), 0);
  ASSERT_EQ(Doc_AddNewPage(c, &third, 1, doc->Host()), 0);
  Sketch_SetName(static_cast<Sketch*>(second),
                 Cp1253_FromQString(QString::fromUtf8("Σελίδα & Β")).c_str());
  doc->RebuildPageTabs();
  CTrvSplitter* splitter = SplitterOf(doc);
  ASSERT_EQ(splitter->Tabs()->GetItemCount(), 3);
  EXPECT_TRUE(splitter->Tabs()->IsWindowVisible());
  TCITEM item;
  item.mask = TCIF_TEXT;
  splitter->Tabs()->GetItem(1, &item);
  EXPECT_EQ(item.pszText, QString::fromUtf8("Σελίδα & Β"));
  EXPECT_EQ(splitter->Tabs()->GetCurSel(), 0);

  // The named page's title carries its name, the unnamed third its number.
  {
    DocSketchScope scope(doc->GetCurrentPage());
    Doc_GoToPage(c, 1);
  }
  RunUntilIdle();
  EXPECT_EQ(splitter->Tabs()->GetCurSel(), 1);
  EXPECT_EQ(FrameTitle(doc), QString::fromUtf8("Ανώνυμο1 - Σελίδα & Β"));
  {
    DocSketchScope scope(doc->GetCurrentPage());
    Doc_GoToPage(c, 2);
  }
  RunUntilIdle();
  EXPECT_EQ(FrameTitle(doc), QString::fromUtf8("Ανώνυμο1 - 3"));
}

TEST_F(AppTest, AnEngineAlertShowsInTheAlertBoxWithItsGreekText) {
  AnswerAlert();
  Alert_Show(kErrNotDocument, 1);
  ASSERT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(m_modal->dialogs.back(), "CAlertDialog");
  const QString text = m_alerts[0].text;
  EXPECT_EQ(text, AlertText(kErrNotDocument));
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("[\\x{0370}-\\x{03FF}]"))));
  EXPECT_FALSE(m_alerts[0].caption.isEmpty());
}

TEST_F(AppTest, CloseAsksForAModifiedDocumentAndExitEndsTheProgram) {
  CScribbleDoc* doc = Front();
  DocFile_SetModified(doc->Container(), 1);
  m_modal->messageBoxAnswers.push_back(IDCANCEL);
  doc->GetActiveView()->GetParentFrame()->SendCommand(ID_FILE_CLOSE);
  RunUntilIdle();
  ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
  EXPECT_TRUE(m_modal->messageBoxes[0].text.contains(QString::fromUtf8("Ανώνυμο1")));
  EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 1);  // cancelled
  m_modal->messageBoxAnswers.push_back(IDNO);
  doc->GetActiveView()->GetParentFrame()->SendCommand(ID_FILE_CLOSE);
  RunUntilIdle();
  EXPECT_EQ(m_app->m_pDocManager->GetOpenDocumentCount(), 0);
}

// The Quit command's exit request closes the program and has the engine's
// exit write the preferences; when they cannot be written the user is told,
// in the framework's message box, as the main window has gone.
TEST_F(AppTest, QuitWritesThePreferencesAndAFailedWriteIsTold) {
  const QString prefs = Path("prefs.dat");
  auto quit = [this] {
    int32_t item = 0;
    ASSERT_TRUE(Ui_FindItemOfCommand(kRowExit, &item));
    Command(kUiCommandIdBase + unsigned(item));
    m_app->KickIdle();  // as the click on the item does
    RunUntilIdle();
  };
  QFile::remove(prefs);
  quit();
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(QFile::exists(prefs));
  EXPECT_TRUE(m_modal->messageBoxes.empty());

  Stop();
  Start();
  const QByteArray before = Read(prefs);
  // The temporary file beside it cannot be made (a read-only folder).
  Stream_TestFailFileOps(kFileOpOpen, 1, -1, EACCES);
  m_modal->messageBoxAnswers.push_back(IDOK);
  quit();
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
  EXPECT_EQ(m_modal->messageBoxes[0].text, AlertText(kErrPrefsNotSaved));
  EXPECT_EQ(m_modal->messageBoxes[0].caption, QString::fromUtf8("Προτιμήσεις"));
  EXPECT_EQ(Read(prefs), before);
}

// The preferences are read while the main window is being made; a file that
// is damaged, or there but unreadable, is told in the framework's message
// box, each with its own text.
TEST_F(AppTest, APreferencesFileThatCannotBeUsedIsToldAtStart) {
  const QString prefs = Path("prefs.dat");
  struct Case {
    bool folder;  // a folder of the file's name: there, but not to be read
    int32_t code;
  };
  for (const Case& c : {Case{false, kErrPrefsReset}, Case{true, kErrPrefsUnreadable}}) {
    SCOPED_TRACE(c.code);
    Stop();
    QFile::remove(prefs);
    QDir(m_dir.path()).rmdir(QStringLiteral("prefs.dat"));
    if (c.folder) {
      ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("prefs.dat")));
    } else {
      Write("prefs.dat", QByteArray("not a preferences file"));
    }
    m_beforeStart = [this](trv::CTrvApp&) { m_modal->messageBoxAnswers.push_back(IDOK); };
    Start();
    m_beforeStart = nullptr;
    ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
    EXPECT_EQ(m_modal->messageBoxes[0].text, AlertText(c.code));
    EXPECT_EQ(m_modal->messageBoxes[0].caption, QString::fromUtf8("Προτιμήσεις"));
    EXPECT_TRUE(m_alerts.empty());
  }
}

}  // namespace

namespace {

std::vector<QUrl>& Opened() {
  static std::vector<QUrl> opened;
  return opened;
}

bool SeeUrl(const QUrl& url) {
  Opened().push_back(url);
  return true;
}

TEST_F(AppTest, HelpOpensLocalPagesOfTheHelpFolderOnly) {
  Opened().clear();
  Host_SetUrlOpenerForTests(SeeUrl);
  const QString program = Path("program");
  ASSERT_TRUE(QDir().mkpath(program));
  Win_SetProgramFolder(QFile::encodeName(program).constData());
  // No help folder yet: the topic cannot be opened, and the user is told.
  AnswerAlert();
  Host_ShowHelpTopic(1);
  EXPECT_EQ(m_alerts.size(), 1u);
  EXPECT_TRUE(Opened().empty());
  // The help folder beside the program holds the page.
  ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/help")));
  Write("program/help/trv_eisagogi.htm", QByteArray("<html></html>"));
  m_app->MainFrame()->SendCommand(ID_HELP_FINDER);
  ASSERT_EQ(Opened().size(), 1u);
  EXPECT_EQ(Opened()[0], QUrl::fromLocalFile(program + QStringLiteral("/help/trv_eisagogi.htm")));
  // Other links: the web and mail open, local files only when they exist,
  // anything else and pages outside the folder never.
  struct Case {
    const char* link;
    int32_t result;
  };
  for (const Case& c : {Case{"https://example.org/", 0}, Case{"mailto:a@example.org", 0},
                        Case{"help://../profile.ini", 403}, Case{"help://missing.htm", 403},
                        Case{"file:///nonexistent/x.htm", 403}, Case{"ftp://example.org/", 403},
                        Case{"/usr/bin/env", 403}}) {
    SCOPED_TRACE(c.link);
    EXPECT_EQ(Host_OpenLink(c.link), c.result);
  }
  EXPECT_EQ(Opened().size(), 3u);
  Host_SetUrlOpenerForTests(nullptr);
  Win_SetProgramFolder("");
}

// The help folder found once is not kept beyond the program folder it was
// found beside.
TEST_F(AppTest, TheHelpFolderIsFoundAfreshForAnotherProgramFolder) {
  Opened().clear();
  Host_SetUrlOpenerForTests(SeeUrl);
  for (const char* program : {"first", "second"}) {
    SCOPED_TRACE(program);
    ASSERT_TRUE(QDir().mkpath(Path(program) + QStringLiteral("/help")));
    Write((std::string(program) + "/help/trv_eisagogi.htm").c_str(), QByteArray("<html/>"));
    Win_SetProgramFolder(QFile::encodeName(Path(program)).constData());
    Opened().clear();
    EXPECT_EQ(Host_OpenLink("help://trv_eisagogi.htm"), 0);
    ASSERT_EQ(Opened().size(), 1u);
    EXPECT_EQ(Opened()[0],
              QUrl::fromLocalFile(Path(program) + QStringLiteral("/help/trv_eisagogi.htm")));
  }
  Host_SetUrlOpenerForTests(nullptr);
  Win_SetProgramFolder("");
}

TEST(CommandLine, SwitchesTakeTheirValuesAndPassFileNamesOn) {
  struct Case {
    QStringList args;
    const char* name;
    const char* value;  // null: not given
    const char* file;
  };
  const Case cases[] = {
      {{"-t", "/opt/tools", "doc.trv"}, "t", "/opt/tools", "doc.trv"},
      {{"-pref", "prefs.dat"}, "pref", "prefs.dat", ""},
      // A file after a switch without a value is both its value and the file.
      {{"-ma", "doc.trv"}, "ma", "doc.trv", "doc.trv"},
      {{"-MA"}, "ma", nullptr, ""},
      {{"-md"}, "md", "TRUE", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
    trv::CAppCommandLineInfo info;
    for (int i = 0; i < c.args.size(); ++i) {
      QString name;
      const bool flag = IsCommandLineSwitch(c.args[i], &name);
      info.ParseParam(flag ? name : c.args[i], flag, i + 1 == c.args.size());
    }
    QString value;
    EXPECT_EQ(info.GetSwitch(QString::fromUtf8(c.name), &value), c.value != nullptr);
    if (c.value) EXPECT_EQ(value, QString::fromUtf8(c.value));
    EXPECT_EQ(info.m_strFileName, QString::fromUtf8(c.file));
  }
}

TEST_F(AppTest, ALongOperationShowsTheProgressWindow) {
  HostProgressWindow* window = nullptr;
  Host_BeginProgress(&window,
                     Cp1253_FromQString(QString::fromUtf8("Εκτελείται άνοιγμα αρχείου...")).c_str(),
                     10, 1);
  ASSERT_NE(window, nullptr);
  auto* dialog = reinterpret_cast<CProgressDialog*>(window);
  ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(dialog->GetSafeHwnd()->isVisible());
  EXPECT_FALSE(m_app->MainFrame()->IsWindowEnabled());  // the main frame waits
  Host_SetProgress(window, 7);
  QProgressBar* bar = dialog->Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->value(), 7);
  Host_EndProgress(window);
  EXPECT_TRUE(m_app->MainFrame()->IsWindowEnabled());
}

TEST_F(AppTest, TheAboutWindowScrollsItsPagesUntilAKeyCloses) {
  trv::Splash_Enable(true);
  trv::Splash_SetTimesForTests(15000, 300, 1);
  m_app->MainFrame()->SendCommand(ID_APP_ABOUT);
  QWidget* about = trv::Splash_Window();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->objectName(), QStringLiteral("AboutWindow"));
  EXPECT_TRUE(about->isVisible());
  EXPECT_FALSE(trv::Splash_IsScrolling());
  if (const char* png = std::getenv("TRV_ABOUT_PNG"))
    about->grab().save(QString::fromLocal8Bit(png));
  // A second About while one is open opens nothing more.
  m_app->MainFrame()->SendCommand(ID_APP_ABOUT);
  EXPECT_EQ(trv::Splash_Window(), about);
  // After its still time the pages scroll, one after the other.
  QTRY_VERIFY_WITH_TIMEOUT(trv::Splash_IsScrolling(), 5000);
  QTRY_VERIFY_WITH_TIMEOUT(trv::Splash_PageShown() == 1, 5000);
  // A key closes it and does not reach the program.
  QTest::keyClick(m_app->MainFrame()->m_hWnd, Qt::Key_A);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(trv::Splash_Window(), nullptr);
  trv::Splash_Enable(false);
  trv::Splash_SetTimesForTests(15000, 6000, 30);
}

// The web page and the picture exports write their files and leave the
// document's path and kind as they were; a page with nothing to draw gives
// no picture file but an alert.
TEST_F(AppTest, ExportsWriteTheirFilesAndNeverChangeTheDocumentsPath) {
  CScribbleDoc* doc = Front();
  const QString title = doc->GetTitle();
  struct Case {
    const char* file;
    unsigned filter;  // of the save dialog
    uint32_t magic;   // of a picture file
  };
  const Case cases[] = {{"page.htm", 3, 0},
                        {"picture.emf", 4, 1},
                        {"picture.wmf", 5, 0x9AC6CDD7u},
                        {"picture.png", 6, 0x474E5089u}};
  auto save = [&](const Case& c) {
    m_alerts.clear();
    AnswerAlert();
    m_modal->fileAnswers.push_back({IDOK, {Path(c.file)}, c.filter});
    Command(ID_FILE_SAVE_AS);
    EXPECT_EQ(doc->GetTitle(), title);
    EXPECT_EQ(doc->m_saveKind, trv::kSaveNative);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    save(c);
    ASSERT_EQ(m_alerts.size(), 1u);
    if (c.magic == 0) {
      // The web page is written; without the applet beside it, that is told
      // (15).
      EXPECT_EQ(m_alerts[0].text, AlertText(15));
      EXPECT_TRUE(QFile::exists(Path(c.file)));
    } else {
      // An empty page has no picture: its alert, no file.
      EXPECT_EQ(m_alerts[0].text, AlertText(kErrNotPossible));
      EXPECT_FALSE(QFile::exists(Path(c.file)));
    }
  }
  // With something on the page the pictures are written.
  SketchObject* s = Make(kTypeSegment, {FreePoint(100, 100), FreePoint(200, 160)});
  ASSERT_NE(s, nullptr);
  for (const Case& c : cases) {
    if (c.magic == 0) continue;
    SCOPED_TRACE(c.file);
    save(c);
    EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? "" : m_alerts[0].text.toStdString());
    QFile f(Path(c.file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.read(4);
    ASSERT_EQ(bytes.size(), 4);
    EXPECT_EQ(Codec_GetU32(reinterpret_cast<const uint8_t*>(bytes.constData())), c.magic);
  }
  // The save dialog offers the program's six kinds of file.
  ASSERT_FALSE(m_modal->fileDialogs.empty());
  EXPECT_EQ(m_modal->fileDialogs.back().filters.size(), 6u);
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral(".TMP")).size(), 0);
}

// The PNG export is the page as the program draws it in the view, around
// every visible object, without the selected look; the selection stays. A
// write that fails leaves no file behind and is told.
TEST_F(AppTest, APngExportIsThePageAsTheViewDrawsIt) {
  CScribbleDoc* doc = Front();
  SketchObject* s = Make(kTypeSegment, {FreePoint(100, 100), FreePoint(220, 160)});
  SketchObject* c = Make(kTypeCircleByCentreAndPoint, {FreePoint(300, 120), FreePoint(300, 80)});
  ASSERT_NE(s, nullptr);
  ASSERT_NE(c, nullptr);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(s);
  }
  RunUntilIdle();
  auto save = [&](const QString& path) {
    m_alerts.clear();
    AnswerAlert();
    m_modal->fileAnswers.push_back({IDOK, {path}, 6});
    Command(ID_FILE_SAVE_AS);
  };
  const QString path = Path("page.png");
  save(path);
  EXPECT_TRUE(m_alerts.empty()) << (m_alerts.empty() ? "" : m_alerts[0].text.toStdString());
  QImage png(path, "PNG");
  ASSERT_FALSE(png.isNull());
  // With TRV_PNG_EXPORT_SHOT=path: the main window and the exported picture
  // side by side, to look at.
  if (const char* out = std::getenv("TRV_PNG_EXPORT_SHOT")) {
    const QImage window = m_app->MainFrame()->m_hWnd->grab().toImage();
    QImage both(window.width() + png.width() + 8, std::max(window.height(), png.height()),
                QImage::Format_RGB32);
    both.fill(Qt::gray);
    QPainter painter(&both);
    painter.drawImage(0, 0, window);
    painter.drawImage(window.width() + 8, 0, png);
    painter.end();
    both.save(QString::fromLocal8Bit(out));
  }
  ShortRect rect;
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Sel_Count(), 1u);  // as it was
    EXPECT_TRUE(Sel_IsSelected(s));
    // Every visible object's bounds, 10 units more on each side.
    Cmd_SelectAllOfClass(kClassAny);
    Sketch_GetSelectionBounds(&rect, 1, 0);
    Geom_RectInset(&rect, -10, -10);
    Sel_Clear();
  }
  EXPECT_LE(rect.left, 90);
  EXPECT_GE(rect.right, 350);
  RunUntilIdle();
  const QRect area = View()->SketchRectToClient(rect).ToQRect();
  const QImage shown =
      apptest::FreshRendering(View()).copy(area).convertToFormat(QImage::Format_RGB32);
  png = png.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(png.size(), shown.size());
  EXPECT_EQ(png, shown);
  EXPECT_EQ(doc->GetPathName(), QString());  // the document's path unchanged

  // The disk is full: the alert, and neither the picture nor a temporary
  // file.
  const QString failed = Path("full.png");
  Stream_TestFailFileOps(kFileOpWrite | kFileOpFlush | kFileOpSync, 1, -1, ENOSPC);
  save(failed);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(m_alerts.size(), 1u);
  EXPECT_FALSE(QFile::exists(failed));
  EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral(".TMP")).size(), 0);
  // An earlier picture under the name survives a failed export over it.
  const QByteArray before = Read(path);
  Stream_TestFailFileOps(kFileOpWrite | kFileOpFlush | kFileOpSync, 1, -1, ENOSPC);
  save(path);
  Stream_TestFailFileOpsReset();
  EXPECT_EQ(m_alerts.size(), 1u);
  EXPECT_EQ(Read(path), before);
}

TEST_F(AppTest, TheViewsCursorFollowsThePointerShape) {
  struct Case {
    int32_t shape;
    Qt::CursorShape cursor;
  };
  for (const Case& c :
       {Case{0, Qt::ArrowCursor}, Case{3, Qt::PointingHandCursor}, Case{13, Qt::CrossCursor},
        Case{14, Qt::OpenHandCursor}, Case{15, Qt::ClosedHandCursor}, Case{16, Qt::SizeAllCursor},
        Case{17, Qt::ForbiddenCursor}, Case{18, Qt::ArrowCursor}, Case{-1, Qt::ArrowCursor}})
    EXPECT_EQ(CTRVView::CursorOfShape(c.shape), c.cursor) << c.shape;
  // The active page's view shows the shape's cursor.
  CTRVView* view = Front()->GetActiveView();
  view->SetToolCursor();
  EXPECT_EQ(view->m_hWnd->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(AppTest, AnOpenMenuKeepsTheIdleWorkGoingUntilTheProgramsLoopIsBack) {
  CMenu* bar = m_app->MainFrame()->GetMenu();
  ASSERT_NE(bar, nullptr);
  m_app->MainFrame()->OnInitMenu(bar);
  EXPECT_TRUE(trv::MainFrame_MenuTimerRunning());
  // A tick pumps (and a slow one would skip the next).
  trv::MainFrame_MenuTimerProc(0, GetTickCount());
  // The first key of the program's own loop ends it.
  QTest::keyClick(m_app->MainFrame()->m_hWnd, Qt::Key_Shift);
  RunUntilIdle();
  EXPECT_FALSE(trv::MainFrame_MenuTimerRunning());
}

}  // namespace

// ------------------------------------------------ the main window end to end

using apptest::EndToEndTest;

TEST_F(EndToEndTest, ToolsMenusUndoAndRedoThroughTheMainWindow) {
  using Kinds_ = std::vector<int32_t>;
  ASSERT_NE(Front(), nullptr);
  EXPECT_TRUE(Kinds().empty());
  EXPECT_FALSE(Enabled("Αναίρεση"));
  EXPECT_FALSE(Enabled("Διαγραφή"));

  // Three free points with the point tool's button in the toolbox.
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(220, 110), c(160, 220);
  for (QPoint at : {a, b, c}) Click(at);
  EXPECT_EQ(Kinds(), (Kinds_{kKindPoint, kKindPoint, kKindPoint}));
  EXPECT_TRUE(Enabled("Αναίρεση"));
  EXPECT_FALSE(Enabled("Ακύρωση αναίρεσης"));

  // A segment from a to b with the straightedge, a circle about c through a
  // with the compass, a line through b and c.
  Command(kCmdStraightVariant0);
  Drag(a, b);
  EXPECT_EQ(Kinds(), (Kinds_{kKindPoint, kKindPoint, kKindPoint, kKindStraight}));
  ClickToolboxButton(kCmdCompassTool);
  Drag(c, a);
  Command(kCmdStraightVariant0 + 2);
  Drag(b, c);
  ASSERT_EQ(Kinds(), (Kinds_{kKindPoint, kKindPoint, kKindPoint, kKindStraight, kKindCircle,
                             kKindStraight}));
  EXPECT_EQ(Page()->lastObject->objClass, kClassLine);

  // The new line is selected. The arrow's click on empty space clears the
  // selection; clicks on the line and the circle (away from everything
  // else) add them; Construct > Intersection gives their two points.
  EXPECT_EQ(SelectedKinds(), (Kinds_{kKindStraight}));
  ClickToolboxButton(kCmdArrowTool);
  Click(QPoint(400, 60));
  EXPECT_TRUE(SelectedKinds().empty());
  EXPECT_FALSE(Enabled("Διαγραφή"));
  Click(QPoint(130, 275));
  EXPECT_EQ(SelectedKinds(), (Kinds_{kKindStraight}));
  Click(QPoint(294, 220));
  EXPECT_EQ(SelectedKinds(), (Kinds_{kKindCircle, kKindStraight}));
  EXPECT_TRUE(Enabled("Διαγραφή"));
  Choose("Τομών");
  Kinds_ all{kKindPoint,  kKindPoint,    kKindPoint, kKindStraight,
             kKindCircle, kKindStraight, kKindPoint, kKindPoint};
  EXPECT_EQ(Kinds(), all);

  // The new points are selected: Delete takes them away, Undo brings them
  // back, Redo takes them again.
  Choose("Διαγραφή");
  EXPECT_EQ(Kinds().size(), 6u);
  EXPECT_FALSE(Enabled("Ακύρωση αναίρεσης"));
  Choose("Αναίρεση");
  EXPECT_EQ(Kinds(), all);
  EXPECT_TRUE(Enabled("Ακύρωση αναίρεσης"));
  Choose("Ακύρωση αναίρεσης");
  EXPECT_EQ(Kinds().size(), 6u);
  EXPECT_FALSE(Enabled("Ακύρωση αναίρεσης"));
  EXPECT_TRUE(Enabled("Αναίρεση"));

  if (const char* png = std::getenv("TRV_E2E_PNG"))
    EXPECT_TRUE(m_app->m_pMainWnd->m_hWnd->grab().save(QString::fromLocal8Bit(png)));
}

TEST_F(EndToEndTest, TheArrowDragsAPointItsDependantsFollowAndUndoPutsThemBack) {
  auto x = [](SketchObject* o) { return reinterpret_cast<PointObject*>(o)->x; };
  auto y = [](SketchObject* o) { return reinterpret_cast<PointObject*>(o)->y; };
  // Points a, b, c; the segment ab and its midpoint; a circle about c
  // through a.
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(260, 120), c(180, 240);
  for (QPoint at : {a, b, c}) Click(at);
  Command(kCmdStraightVariant0);
  Drag(a, b);
  Choose("Μέσου σημείου");
  ClickToolboxButton(kCmdCompassTool);
  Drag(c, a);
  std::vector<SketchObject*> objects;
  for (SketchObject* o = Page()->firstObject; o; o = o->next) objects.push_back(o);
  ASSERT_EQ(objects.size(), 6u);
  SketchObject* pa = objects[0];
  SketchObject* pb = objects[1];
  SketchObject* pc = objects[2];
  SketchObject* mid = objects[4];
  SketchObject* circle = objects[5];
  ASSERT_EQ(mid->kind, kKindPoint);
  ASSERT_EQ(circle->kind, kKindCircle);
  const std::vector<SketchObject*> points = {pa, pb, pc, mid};
  std::vector<std::pair<double, double>> before;
  for (SketchObject* o : points) before.push_back({x(o), y(o)});

  // The arrow presses on a (nothing selected) and moves in steps: a
  // follows the pointer, the midpoint stays halfway, b and c stay.
  ClickToolboxButton(kCmdArrowTool);
  Click(QPoint(420, 60));
  ASSERT_TRUE(SelectedKinds().empty());
  Press(a);
  for (QPoint step : {QPoint(10, 8), QPoint(30, 20), QPoint(45, -10), QPoint(70, 40)}) {
    SCOPED_TRACE(step.x());
    MoveTo(a + step);
    // The drag moves the point at the sketch's next frame.
    EXPECT_TRUE(QTest::qWaitFor([&] { return x(pa) == before[0].first + step.x(); }, kFrameWaitMs));
    EXPECT_DOUBLE_EQ(x(pa), before[0].first + step.x());
    EXPECT_DOUBLE_EQ(y(pa), before[0].second + step.y());
    EXPECT_DOUBLE_EQ(x(pb), before[1].first);
    EXPECT_DOUBLE_EQ(x(pc), before[2].first);
    EXPECT_DOUBLE_EQ(x(mid), (x(pa) + x(pb)) / 2);
    EXPECT_DOUBLE_EQ(y(mid), (y(pa) + y(pb)) / 2);
    // The circle keeps its centre on c and passes through a.
    const CircleGeometry& g = reinterpret_cast<CircleObject*>(circle)->circle;
    EXPECT_DOUBLE_EQ(g.cx, x(pc));
    EXPECT_NEAR(g.radius, std::hypot(x(pa) - x(pc), y(pa) - y(pc)), 1e-9);
  }
  Release(a + QPoint(70, 40));
  EXPECT_TRUE(Enabled("Αναίρεση"));

  // One Undo puts every point back.
  Choose("Αναίρεση");
  for (size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(x(points[i]), before[i].first);
    EXPECT_EQ(y(points[i]), before[i].second);
  }
  EXPECT_EQ(Kinds().size(), 6u);
}

// The Rotate dialog picks its centre in the sketch view while it stays
// open: moving over a point highlights it as the candidate, a click makes it
// the centre and the dialog's caption names it; moving onto the dialog takes
// the highlight away; clicks elsewhere in the main window do nothing.
TEST_F(EndToEndTest, ARotateDialogPicksItsCentreInTheSketchView) {
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(260, 120), c(180, 240);
  for (QPoint at : {a, b, c}) Click(at);
  std::vector<SketchObject*> points;
  for (SketchObject* o = Page()->firstObject; o; o = o->next) points.push_back(o);
  ASSERT_EQ(points.size(), 3u);
  {
    DocSketchScope scope(Page());
    ASSERT_EQ(Mark_Set(kMarkCentre, points[0], 0), 1);
    Sel_Clear();
    Sel_Add(points[2]);
  }
  ClickToolboxButton(kCmdArrowTool);
  const int32_t toolBefore = Toolbox_ShellState().currentTool;

  m_modal->passDialogs = true;
  auto send = [](QWidget* to, QEvent::Type type, QPoint at) {
    const bool move = type == QEvent::MouseMove;
    QMouseEvent e(type, at, to->mapToGlobal(at), move ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, {});
    QCoreApplication::sendEvent(to, &e);
  };
  bool acted = false;
  SketchObject* hovered = nullptr;
  bool drawnHot = false;
  SketchObject* afterPaper = points[0];
  SketchObject* afterLeaving = points[0];
  Qt::CursorShape overPoint = Qt::ArrowCursor, overPaper = Qt::ArrowCursor;
  QString captionBefore, captionAfter;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    CTRVDialog* d = Dlg_InnermostModal();
    if (acted || !d || !d->m_hWnd || !d->m_hWnd->isVisible()) return;
    acted = true;
    poll.stop();
    EXPECT_TRUE(Dlg_PickFilterActive());
    CMarkupDisplay* display = static_cast<CXformDialog*>(d)->Display(1035);
    captionBefore = display->Caption();
    // Out of the way of the points, for the picture.
    d->m_hWnd->move(m_app->m_pMainWnd->m_hWnd->geometry().topLeft() + QPoint(280, 300));
    QWidget* view = ViewWidget();
    send(view, QEvent::MouseMove, b);
    hovered = Pick_Candidate();
    overPoint = view->cursor().shape();
    drawnHot = (points[1]->colourState & 1) != 0;
    if (const char* png = std::getenv("TRV_PICK_PNG")) {
      QPixmap shot = m_app->m_pMainWnd->m_hWnd->grab();
      QPainter painter(&shot);
      // The dialog is a window of its own: drawn over the main window's
      // picture where it stands.
      const QPoint at =
          d->m_hWnd->geometry().topLeft() - m_app->m_pMainWnd->m_hWnd->geometry().topLeft();
      painter.drawPixmap(at, d->m_hWnd->grab());
      painter.end();
      EXPECT_TRUE(shot.save(QString::fromLocal8Bit(png)));
    }
    send(view, QEvent::MouseMove, QPoint(400, 300));
    afterPaper = Pick_Candidate();
    overPaper = view->cursor().shape();
    // A click on the toolbox is swallowed.
    CToolBar& bar = m_app->MainFrame()->m_toolbox;
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(kCmdPointTool), &r);
    send(bar.m_hWnd, QEvent::MouseButtonPress, r.ToQRect().center());
    send(bar.m_hWnd, QEvent::MouseButtonRelease, r.ToQRect().center());
    // The pick.
    send(view, QEvent::MouseMove, b);
    send(view, QEvent::MouseButtonPress, b);
    send(view, QEvent::MouseButtonRelease, b);
    captionAfter = display->Caption();
    // Onto the dialog: the highlight goes.
    send(view, QEvent::MouseMove, c);
    send(d->m_hWnd, QEvent::MouseMove, QPoint(5, 5));
    afterLeaving = Pick_Candidate();
    d->EndDialog(IDCANCEL);
  });
  poll.start();
  Watchdog bound(5000, [] {
    if (CTRVDialog* d = Dlg_InnermostModal()) d->EndDialog(-2);
  });
  {
    DocSketchScope scope(Page());
    Xform_TransformCommand(1);
  }
  RunUntilIdle();
  ASSERT_TRUE(acted) << "the dialog never showed";
  EXPECT_EQ(hovered, points[1]);
  EXPECT_TRUE(drawnHot);
  EXPECT_EQ(overPoint, Qt::PointingHandCursor);
  EXPECT_EQ(afterPaper, nullptr);
  EXPECT_EQ(overPaper, Qt::ForbiddenCursor);
  EXPECT_EQ(Toolbox_ShellState().currentTool, toolBefore);
  EXPECT_TRUE(captionBefore.contains(QString::fromUtf8("Α"))) << captionBefore.toStdString();
  EXPECT_TRUE(captionAfter.contains(QString::fromUtf8("Β"))) << captionAfter.toStdString();
  EXPECT_EQ(afterLeaving, nullptr);
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Mark_SetObject(kMarkCentre), points[1]);
  }
  EXPECT_EQ(points[2]->colourState & 1, 0);
  EXPECT_FALSE(Dlg_PickFilterActive());
  EXPECT_EQ(Kinds().size(), 3u);  // cancelled: no image
}

// The Custom Tools menu from the toolbox's button in the real window: New
// Tool makes a tool of the selected segment and its points, the button then
// shows the tool in use, and two clicks in the view build its segment anew;
// the menu lists the tool the next time it opens.
TEST_F(EndToEndTest, TheCustomToolsButtonMakesAToolThatTheViewApplies) {
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(220, 110);
  for (QPoint at : {a, b}) Click(at);
  Command(kCmdStraightVariant0);
  Drag(a, b);
  ASSERT_EQ(Kinds().size(), 3u);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o = Page()->firstObject; o; o = o->next) Sel_Add(o);
  }
  CToolBar& bar = m_app->MainFrame()->m_toolbox;
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdCustomTools), &r);
  const QPoint button((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // No tool in use: the menu opens as soon as the button is pressed; its
  // first item (New Tool) is chosen.
  m_modal->popupAnswers.push_back(kMenuToolFirstId);
  m_modal->dialogAnswers.push_back(IDOK);  // New Tool keeps the name it proposes
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, button);
  EXPECT_EQ(m_modal->popups.size(), 1u);  // on the press, whatever the machine's load
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, button);
  RunUntilIdle();
  ASSERT_EQ(m_modal->popups.size(), 1u);
  EXPECT_EQ(m_modal->popups[0].items, 3);  // the three fixed commands
  EXPECT_EQ(Toolbox_ShellState().currentTool, kShellToolCustom);
  bool enabled = false, checked = false;
  ASSERT_TRUE(ShellDoc_UpdateToolboxCommand(kCmdCustomTools, &enabled, &checked));
  EXPECT_TRUE(checked);

  // Applied by two clicks in empty space (the release of a click is no
  // second click): two points and their segment.
  Click(QPoint(120, 260));
  Click(QPoint(300, 240));
  EXPECT_TRUE(m_alerts.empty());
  EXPECT_EQ(Kinds(), (std::vector<int32_t>{kKindPoint, kKindPoint, kKindStraight, kKindPoint,
                                           kKindPoint, kKindStraight}));

  // The main window with the script view shown, on request.
  if (const char* png = std::getenv("TRV_SCRIPT_VIEW_APP_PNG")) {
    Host_ShowScriptView(1);
    RunUntilIdle();
    EXPECT_TRUE(Host_IsScriptViewVisible());
    EXPECT_TRUE(m_app->MainFrame()->m_hWnd->grab().save(QString::fromLocal8Bit(png)));
  }

  // The menu lists the document's tool now: nothing chosen this time.
  m_modal->popupAnswers.push_back(0);
  ShellDoc_ToolboxCommand(kCmdPointTool);
  {
    DocSketchScope scope(Page());
    ToolSel_ReleaseCurrentTool();
  }
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, button);
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, button);
  RunUntilIdle();
  ASSERT_EQ(m_modal->popups.size(), 2u);
  EXPECT_EQ(m_modal->popups[1].items, 6);  // a separator, the heading and the tool
  EXPECT_EQ(Toolbox_ShellState().currentTool, kShellToolPoint);

  // The menu as the desktop shows it, on request.
  if (const char* png = std::getenv("TRV_TOOL_MENU_PNG")) {
    DocSketchScope scope(Page());
    HostMenu* menu = Host_CreatePopupMenu();
    ToolMenuData data = {kToolMenuApply, nullptr, 0, 0};
    ASSERT_EQ(ToolMenu_Build(menu, &data, 1), 1);
    auto* shown = reinterpret_cast<QMenu*>(menu);
    shown->popup(bar.m_hWnd->mapToGlobal(QPoint(r.right, r.top)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
    EXPECT_TRUE(shown->grab().save(QString::fromLocal8Bit(png)));
    shown->hide();
    ToolMenu_FreeMenuData(&data);
    Host_DestroyMenu(menu);
  }
}

// The status line prompts what a click of the construction tool would do
// where the pointer is (TRV_TOOL_PROMPT_PNG saves the window with the
// prompt over an existing point).
TEST_F(EndToEndTest, TheStatusLinePromptsWhatTheToolWouldDoUnderThePointer) {
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100);
  Click(a);
  Command(kCmdStraightVariant0);
  auto status = [&]() { return m_app->MainFrame()->m_statusBar.GetPaneText(0); };
  // The prompt reaches the status line at idle time.
  auto shows = [&](const char* text) {
    return QTest::qWaitFor([&] { return status() == QString::fromUtf8(text); }, kFrameWaitMs);
  };
  MoveTo(QPoint(300, 220));
  EXPECT_TRUE(shows("Κατασκευή ευθύγραμμου τμήματος...")) << status().toStdString();
  MoveTo(a);
  EXPECT_TRUE(shows("...από σημείο...")) << status().toStdString();
  if (const char* png = std::getenv("TRV_TOOL_PROMPT_PNG"))
    m_app->MainFrame()->m_hWnd->grab().save(QString::fromLocal8Bit(png));
  // After the first point the segment's other end is still to come.
  Click(a);
  MoveTo(QPoint(300, 220));
  EXPECT_TRUE(shows("Κατασκευή ευθύγραμμου τμήματος...")) << status().toStdString();
  Click(QPoint(300, 220));
  EXPECT_EQ(Kinds().size(), 3u);  // the existing point, the new one, the segment
}

// The status line from start to end of a session: the tool's prompt, the
// object under the arrow, the selection, the prompt of the menu item under
// the pointer while a menu is open and the hint again once it closes, and
// nothing once no document is left.
TEST_F(EndToEndTest, TheStatusLineFollowsToolsObjectsSelectionAndMenus) {
  auto status = [&]() { return m_app->MainFrame()->m_statusBar.GetPaneText(0); };
  // Hints reach the status line at idle time.
  auto shows = [&](const char* text) {
    return QTest::qWaitFor([&] { return status() == QString::fromUtf8(text); }, kFrameWaitMs);
  };
  const QPoint a(100, 100), b(220, 110), empty(300, 270);
  ClickToolboxButton(kCmdPointTool);
  MoveTo(empty);
  EXPECT_TRUE(shows("Κατασκευή σημείου...")) << status().toStdString();

  // A menu opened with a tool in use ends the tool: once it closes the line
  // shows what is true now, not the prompt the menu covered.
  QMenu* edit = m_app->MainFrame()->GetMenuBarWidget()->actions()[kEditMenu]->menu();
  edit->popup(QPoint(40, 40));
  RunUntilIdle();
  // The idle work goes on under the menu, as its 20 ms timer runs it.
  trv::MainFrame_MenuTimerProc(0, GetTickCount());
  EXPECT_EQ(status().toStdString(), "Κατασκευή σημείου...");  // under the menu
  edit->hide();
  RunUntilIdle();
  EXPECT_EQ(status().toStdString(), "");
  MoveTo(empty + QPoint(20, 0));
  EXPECT_TRUE(shows("Κατασκευή σημείου...")) << status().toStdString();

  Click(a);
  Click(b);
  {
    DocSketchScope scope(Page());
    Label_SetUserText(Page()->firstObject, "\xC1", 0);  // Α
  }
  // The arrow: the selection (the last point made), the objects under it.
  ClickToolboxButton(kCmdArrowTool);
  EXPECT_TRUE(shows("Έχουν επιλεχθεί: 1 σημείο")) << status().toStdString();
  MoveTo(a);
  EXPECT_TRUE(shows("Σύρετε ή επιλέξτε το σημείο Α")) << status().toStdString();
  MoveTo(b);
  EXPECT_TRUE(shows("Σύρετε ή αναιρέστε την επιλογή του σημείου")) << status().toStdString();
  Click(empty);
  EXPECT_TRUE(shows("")) << status().toStdString();
  Click(a);
  EXPECT_TRUE(shows("Σύρετε ή αναιρέστε την επιλογή του σημείου Α")) << status().toStdString();
  MoveTo(empty);
  EXPECT_TRUE(shows("Έχει επιλεχθεί: το σημείο Α")) << status().toStdString();

  // The Edit menu: each item's description while the pointer is on it;
  // the hint again when the menu closes.
  edit->popup(QPoint(40, 40));
  RunUntilIdle();
  QAction* undo = ItemOf(edit, "Αναίρεση");
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->text().section(u'\t', 0, 0).toStdString(), "&Αναίρεση κατασκευής σημείου");
  edit->setActiveAction(undo);
  EXPECT_EQ(status().toStdString(),
            "Αναίρεση της τελευταίας αλλαγής (με το Shift, όλων των αλλαγών)");
  edit->setActiveAction(ItemOf(edit, "Διαγραφή"));
  EXPECT_EQ(status().toStdString(),
            "Διαγραφή των επιλεγμένων αντικειμένων ή του επιλεγμένου κειμένου");
  // On request, the window with the item's prompt and the open menu
  // (TRV_STATUS_PNG names the window's file; the menu's gets "-menu").
  if (const char* png = std::getenv("TRV_STATUS_PNG")) {
    const QString path = QString::fromLocal8Bit(png);
    EXPECT_TRUE(m_app->MainFrame()->m_hWnd->grab().save(path));
    EXPECT_TRUE(edit->grab().save(
        QString(path).replace(QStringLiteral(".png"), QStringLiteral("-menu.png"))));
  }
  edit->hide();
  RunUntilIdle();
  EXPECT_TRUE(shows("Έχει επιλεχθεί: το σημείο Α")) << status().toStdString();

  // Without a document nothing is left to speak of.
  m_app->CloseAllDocuments(false);
  RunUntilIdle();
  EXPECT_TRUE(shows("")) << status().toStdString();
}

// Measure > Distance of two points selected with the arrow: the measurement
// holds their distance in the page's unit and shows it in its box; dragging
// one of the points with the arrow changes the value as the point moves
// (TRV_MEASURE_PNG saves the window after the drag).
// The Text tool in the view: a drag shows the dotted frame from the press
// to the pointer, and the release makes a caption box at the
// frame's corner that wraps at the frame's width less its insets.
TEST_F(EndToEndTest, TheTextToolDragsACaptionBox) {
  ClickToolboxButton(kCmdTextTool);
  const QPoint from(100, 100), to(220, 160);
  Press(from);
  for (int i = 1; i <= 4; ++i) MoveTo(from + (to - from) * i / 4);
  const QImage during = ViewWidget()->grab().toImage();
  auto colour = [](const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; };
  // The frame's edges dotted in the contrast colour (black on the white
  // page), the inside of the frame the page's.
  int dots = 0;
  for (int x = from.x(); x < to.x(); ++x) dots += colour(during, x, from.y()) == 0x000000u;
  EXPECT_GT(dots, (to.x() - from.x()) / 3);
  EXPECT_LT(dots, to.x() - from.x());
  EXPECT_EQ(colour(during, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2), 0xFFFFFFu);
  Release(to);
  SketchObject* box = Page()->lastObject;
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->kind, kKindTextBox);
  EXPECT_EQ(box->bounds.left, from.x() - 3);
  EXPECT_EQ(box->bounds.top, from.y() - 1);
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Markup_GetWrapWidth(TextBox_Part(box)->caption, nullptr), to.x() - from.x() - 11);
  }
  // The new caption is being edited; ending the edit with nothing typed
  // removes it. The frame is gone and nothing is drawn there.
  EXPECT_NE(Page()->captionEditor, nullptr);
  {
    DocSketchScope scope(Page());
    Motion_CancelMode(kModeTextEditing);
  }
  EXPECT_EQ(Page()->captionEditor, nullptr);
  EXPECT_NE(Page()->lastObject, box);
  QApplication::processEvents();
  const QImage after = ViewWidget()->grab().toImage();
  for (int x = from.x(); x < to.x(); ++x) EXPECT_EQ(colour(after, x, from.y()), 0xFFFFFFu) << x;
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
}

TEST_F(EndToEndTest, MeasuringTwoPointsFollowsTheirDrag) {
  ClickToolboxButton(kCmdPointTool);
  const QPoint a(100, 100), b(220, 100);
  for (QPoint at : {a, b}) Click(at);
  ClickToolboxButton(kCmdArrowTool);
  Click(QPoint(400, 60));
  EXPECT_FALSE(Enabled("Απόστασης"));
  Click(a);
  Click(b);
  ASSERT_EQ(SelectedKinds(), (std::vector<int32_t>{kKindPoint, kKindPoint}));
  Choose("Απόστασης");
  SketchObject* m = Page()->lastObject;
  ASSERT_EQ(m->kind, kKindMeasurement);
  ASSERT_EQ(m->type, kTypeDistance);
  SketchObject* p = Page()->firstObject;
  SketchObject* q = p->next;
  {
    DocSketchScope scope(Page());
    EXPECT_EQ(Obj_Parent(m, 0), p);
    EXPECT_EQ(Obj_Parent(m, 1), q);
  }
  const ValuePart& v = reinterpret_cast<MeasureObject*>(m)->value;
  auto distance = [&] {
    const auto* s = reinterpret_cast<PointObject*>(p);
    const auto* t = reinterpret_cast<PointObject*>(q);
    return Geom_ToSketchDistanceUnit(std::hypot(t->x - s->x, t->y - s->y),
                                     Page()->prefs.distanceUnit, g_Prefs.pixelsPerUnit);
  };
  ASSERT_EQ(v.defined, 1);
  const double before = v.value;
  EXPECT_DOUBLE_EQ(before, distance());
  EXPECT_GT(before, 0);
  // The box has the size of its text.
  EXPECT_GT(m->bounds.right, m->bounds.left);
  EXPECT_GT(m->bounds.bottom, m->bounds.top);

  Drag(b, QPoint(220, 190));
  EXPECT_NE(reinterpret_cast<PointObject*>(q)->y, 100);
  EXPECT_GT(v.value, before);
  EXPECT_DOUBLE_EQ(v.value, distance());
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));
  if (const char* png = std::getenv("TRV_MEASURE_PNG"))
    m_app->MainFrame()->m_hWnd->grab().save(QString::fromLocal8Bit(png));
}
