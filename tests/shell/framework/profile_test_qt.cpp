// The profile over QSettings, the recent files and the command line.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QSettings>

namespace fwtest {
namespace {

using namespace fw;

class FwProfileTest : public AppTest {
 protected:
  std::vector<QString> Recent() const {
    std::vector<QString> names;
    for (int i = 0; i < m_app->m_pRecentFileList->GetCount(); ++i)
      names.push_back((*m_app->m_pRecentFileList)[i]);
    return names;
  }
  // Puts a comment of the user's at the top of the profile file: QSettings
  // drops it whenever it writes the file, so Rewritten() tells whether it did.
  void MarkProfile() {
    // Pending changes are written out before the file is marked. Left pending, they would be
    // written by the sync in Rewritten() and be taken for a change made by the step under test.
    m_app->Profile()->sync();
    QFile file(Path("profile.ini"));
    // A failed ASSERT returns from this helper only, and the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exact bytes are kept, mark included, for Rewritten() to compare with.
    m_marked = "; kept unless rewritten\n" + file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(m_marked);
  }
  bool Rewritten() {
    // QSettings may hold a change back, so it is made to write before the file is read. A file
    // that cannot be opened counts as rewritten.
    m_app->Profile()->sync();
    QFile file(Path("profile.ini"));
    return !file.open(QIODevice::ReadOnly) || file.readAll() != m_marked;
  }
  QByteArray m_marked;
};

TEST_F(FwProfileTest, RecentFilesAreMostRecentFirstWithoutRepeatsAndPersist) {
  // Six calls with five different names. After e.tst the list is e, d, c, b, with a.tst pushed out
  // as the fifth, and adding b.tst again moves it to the front: b, e, d, c.
  for (const char* name : {"a.tst", "b.tst", "c.tst", "d.tst", "e.tst", "b.tst"})
    m_app->AddToRecentFileList(Path(QString::fromLatin1(name)));
  const std::vector<QString> expected = {Path("b.tst"), Path("e.tst"), Path("d.tst"),
                                         Path("c.tst")};
  EXPECT_EQ(Recent(), expected);

  // What the next run of the program reads from the profile.
  QSettings profile(Path("profile.ini"), QSettings::IniFormat);
  // Keys count from 1, with File1 the most recent. File5 must be absent because the list holds
  // four names.
  EXPECT_EQ(profile.value("Recent File List/File1").toString(), Path("b.tst"));
  EXPECT_FALSE(profile.contains("Recent File List/File5"));
  // A separate list with the same section, key pattern and size. Reading it back must give the
  // same names in the same order.
  CRecentFileList next(0, QStringLiteral("Recent File List"), QStringLiteral("File%1"), 4);
  next.ReadList(profile);
  std::vector<QString> read;
  for (int i = 0; i < next.GetCount(); ++i) read.push_back(next[i]);
  EXPECT_EQ(read, expected);
}

TEST_F(FwProfileTest, OnlyAChangedRecentListRewritesTheProfileFile) {
  struct Row {
    const char* added;  // after the list c, b, a
    bool rewritten;
  };
  const Row rows[] = {
      {"c.tst", false},  // already first
      {"", false},       // nothing to add
      {"b.tst", true},   // moves to the front
      {"a.tst", true},   // the last moves to the front
      {"d.tst", true},   // a new name
  };
  for (const Row& row : rows) {
    // Puts the list back to c, b, a at the start of each row, whatever order the row before it
    // left.
    for (const char* name : {"a.tst", "b.tst", "c.tst"})
      m_app->AddToRecentFileList(Path(QString::fromLatin1(name)));
    // Marked only after the three names are in, so that a rewrite can come only from the one call
    // that follows.
    MarkProfile();
    // The row without a name passes a null string itself, not a path built from an empty name.
    const QString added = *row.added ? Path(QString::fromLatin1(row.added)) : QString();
    m_app->AddToRecentFileList(added);
    EXPECT_EQ(Rewritten(), row.rewritten) << row.added;
    // Whether written or not, the next run reads the list as it stands.
    QSettings profile(Path("profile.ini"), QSettings::IniFormat);
    EXPECT_EQ(profile.value("Recent File List/File1").toString(),
              *row.added ? added : Path("c.tst"))
        << row.added;
  }
}

// Leaving the program writes the recent files only where the profile holds
// another list (edited meanwhile by another copy, say).
TEST_F(FwProfileTest, LeavingWritesTheRecentListOnlyWhenTheProfileDiffers) {
  for (const char* name : {"a.tst", "b.tst"})
    m_app->AddToRecentFileList(Path(QString::fromLatin1(name)));
  // The profile already holds b, a at this point, so saving the same list must leave the mark in
  // place.
  MarkProfile();
  m_app->SaveStdProfileSettings();
  EXPECT_FALSE(Rewritten());

  // Stands in for the other copy's edit: a third entry that the list in memory does not have.
  m_app->Profile()->setValue("Recent File List/File3", Path("other.tst"));
  m_app->Profile()->sync();
  // Marked again after the edit, so that the edit itself is part of the text compared and only the
  // save can change it.
  MarkProfile();
  m_app->SaveStdProfileSettings();
  EXPECT_TRUE(Rewritten());
  QSettings profile(Path("profile.ini"), QSettings::IniFormat);
  // The list in memory wins: its two names are written, and the extra File3 is removed, not merged
  // in.
  EXPECT_EQ(profile.value("Recent File List/File1").toString(), Path("b.tst"));
  EXPECT_FALSE(profile.contains("Recent File List/File3"));
}

TEST_F(FwProfileTest, ARecentFileThatCannotOpenLeavesTheList) {
  m_app->AddToRecentFileList(Path("gone.tst"));
  m_app->AddToRecentFileList(Path("also-gone.tst"));
  // Queued for the message box that the failed opening shows.
  m_modal->messageBoxAnswers.push_back(IDOK);
  // The second entry is gone.tst, as also-gone.tst was added after it. Only the entry that was
  // picked may leave the list, although the other file does not exist either.
  m_app->Main()->SendCommand(ID_FILE_MRU_FILE1 + 1);
  EXPECT_EQ(Recent(), (std::vector<QString>{Path("also-gone.tst")}));
}

TEST_F(FwProfileTest, TheFileMenuListsTheRecentFiles) {
  QMenu* file = m_app->Main()->GetMenu()->GetSubMenu(0)->GetSafeHmenu();
  // Reads the actions afresh at each call, because opening the menu changes its items.
  auto texts = [file]() {
    std::vector<QString> t;
    for (QAction* a : file->actions())
      t.push_back(a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
  };
  // Opening the menu is what brings its items up to date, so it is shown and hidden again at once
  // before the texts are read.
  file->popup(QPoint(20, 20));
  file->hide();
  // No recent files: the placeholder stays, disabled.
  EXPECT_FALSE(file->actions()[3]->isEnabled());
  EXPECT_EQ(texts()[3], QString::fromUtf8("Πρόσφατο αρχείο"));
  // The ampersand in the name must come out doubled, or Qt would take it for a shortcut mark. The
  // one before the item's number is meant as such a mark.
  m_app->AddToRecentFileList(Path("a&b.tst"));
  m_app->AddToRecentFileList(Path("c.tst"));
  file->popup(QPoint(20, 20));
  file->hide();
  // The placeholder at index 3 gives way to one item per file, most recent first, and the
  // separator and the exit item move down.
  const std::vector<QString> expected = {QString::fromUtf8("&Νέο\tCtrl+N"),
                                         QString::fromUtf8("Άν&οιγμα..."),
                                         QStringLiteral("-"),
                                         QStringLiteral("&1 ") + Path("c.tst"),
                                         QStringLiteral("&2 ") + Path("a&&b.tst"),
                                         QStringLiteral("-"),
                                         QString::fromUtf8("Έ&ξοδος")};
  EXPECT_EQ(texts(), expected);
  EXPECT_TRUE(file->actions()[3]->isEnabled());
  // The items' commands follow on from ID_FILE_MRU_FILE1, so + 1 is the second file. State 0 means
  // neither grayed nor checked.
  EXPECT_EQ(m_app->Main()->GetMenu()->GetMenuState(ID_FILE_MRU_FILE1 + 1, MF_BYCOMMAND), 0u);
}

TEST_F(FwProfileTest, ProfileStringsAndNumbers) {
  EXPECT_TRUE(m_app->WriteProfileString("Settings", "Name", QString::fromUtf8("Τιμή")));
  EXPECT_EQ(m_app->GetProfileString("Settings", "Name"), QString::fromUtf8("Τιμή"));
  EXPECT_EQ(m_app->GetProfileInt("Settings", "Name", 5), 5);  // not a number
  EXPECT_EQ(m_app->GetProfileInt("Settings", "Missing", -3), -3);
  m_app->WriteProfileInt("Settings", "Count", 42);
  EXPECT_EQ(m_app->GetProfileInt("Settings", "Count", 0), 42);
  // A null value removes the entry, so the next read falls back to the caller's default.
  m_app->WriteProfileString("Settings", "Name", QString());
  EXPECT_EQ(m_app->GetProfileString("Settings", "Name", "default"), QStringLiteral("default"));
  // A null entry name removes the whole section: Count, which was 42, now reads as the default 0.
  m_app->WriteProfileString("Settings", QString(), QString());
  EXPECT_EQ(m_app->GetProfileInt("Settings", "Count", 0), 0);
}

TEST_F(FwProfileTest, TheCommandLineAsTheFrameworkReadsIt) {
  struct Row {
    QStringList args;
    CCommandLineInfo::ShellCommand command;
    QString file;
    bool splash;
    bool embedded;
  };
  const QString existing = m_dir.path();  // an absolute path that exists
  // A slash can begin an option or an absolute path, so "/p" must be read as an option and
  // "/home/someone/a.trv" as a file. An option not known here, "-ma", changes nothing, and of two
  // file names the first is kept.
  const Row rows[] = {
      {{}, CCommandLineInfo::FileNew, {}, true, false},
      {{"/home/someone/a.trv"}, CCommandLineInfo::FileOpen, "/home/someone/a.trv", true, false},
      {{existing}, CCommandLineInfo::FileOpen, existing, true, false},
      {{"-p", "f.trv"}, CCommandLineInfo::FilePrint, "f.trv", true, false},
      {{"/p", "f.trv"}, CCommandLineInfo::FilePrint, "f.trv", true, false},
      {{"/Embedding"}, CCommandLineInfo::FileNew, {}, false, true},
      {{"-ma", "f.trv"}, CCommandLineInfo::FileOpen, "f.trv", true, false},
      {{"f.trv", "g.trv"}, CCommandLineInfo::FileOpen, "f.trv", true, false},
  };
  for (const Row& row : rows) {
    // The program's own name comes first, as in a real argument list, and must not be taken for a
    // file to open.
    m_app->m_arguments = QStringList{"program"} + row.args;
    // Made anew for each row, since parsing stores its results in it.
    CCommandLineInfo info;
    m_app->ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, row.command) << row.args.join(' ').toStdString();
    EXPECT_EQ(info.m_strFileName, row.file) << row.args.join(' ').toStdString();
    EXPECT_EQ(info.m_bShowSplash, row.splash) << row.args.join(' ').toStdString();
    EXPECT_EQ(info.m_bRunEmbedded, row.embedded) << row.args.join(' ').toStdString();
  }
}

TEST_F(FwProfileTest, TheShellCommandOpensOrRefuses) {
  CCommandLineInfo open;
  open.m_nShellCommand = CCommandLineInfo::FileOpen;
  open.m_strFileName = Path("missing.tst");
  // Opening the missing file shows a message box, which takes this answer.
  m_modal->messageBoxAnswers.push_back(IDOK);
  EXPECT_FALSE(m_app->ProcessShellCommand(open));
  CCommandLineInfo dde;
  dde.m_nShellCommand = CCommandLineInfo::FileDDE;
  EXPECT_FALSE(m_app->ProcessShellCommand(dde));
  CCommandLineInfo fresh;
  EXPECT_TRUE(m_app->ProcessShellCommand(fresh));
  // One document in all: the new one. The two refused commands must leave none behind.
  EXPECT_EQ(OpenDocuments(), 1);
}

}  // namespace
}  // namespace fwtest
