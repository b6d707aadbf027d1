// Creating, opening, saving and closing documents on the test program, with
// the prompts answered by the script.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

namespace fwtest {
namespace {

using namespace fw;

// The stored form: a four-byte tag, the text's length in four bytes with the lowest first, then
// the text. "abc" becomes TST1, 03 00 00 00, abc: eleven bytes. It is put together by hand rather
// than by TestDoc::Serialize, so a mistake in Serialize can't hide on both sides of a comparison.
QByteArray Stored(const QByteArray& text) {
  QByteArray bytes("TST1");
  const uint32_t n = static_cast<uint32_t>(text.size());
  for (int i = 0; i < 4; ++i) bytes.append(char((n >> (8 * i)) & 0xFF));
  return bytes + text;
}

// The marker keeps a file that can't be opened apart from an empty one, and shows up readably when
// an expectation fails.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves this helper but not the test that called it. The file is flushed and
// closed when the QFile goes out of scope, so the caller can open it straight away.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class FwDocumentTest : public AppTest {
 protected:
  // The cast holds because the one template the program registers makes TestDoc objects. Gives
  // null when no child window is open.
  TestDoc* ActiveDoc() const {
    CMDIChildWnd* child = m_app->Main()->MDIGetActive();
    return child ? static_cast<TestDoc*>(child->GetActiveDocument()) : nullptr;
  }
  // A document saved once under path, then changed.
  TestDoc* SavedThenChanged(const QString& path) {
    TestDoc* doc = NewDocument();
    doc->m_text = "v1";
    // The answer has to be queued before the command is sent, because the dialog is run and
    // answered inside SendCommand.
    m_modal->fileAnswers.push_back({IDOK, {path}});
    m_app->Main()->SendCommand(ID_FILE_SAVE);
    // From here the disk holds v1 and memory v2, so a test can tell from the file alone whether a
    // later save took place.
    doc->m_text = "v2";
    doc->SetModifiedFlag();
    return doc;
  }
};

TEST_F(FwDocumentTest, NewDocumentsAreNamedFromTheTemplateAndTitleTheirWindows) {
  TestDoc* first = NewDocument();
  TestDoc* second = NewDocument();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetTitle(), QStringLiteral("Test1"));
  EXPECT_EQ(second->GetTitle(), QStringLiteral("Test2"));
  EXPECT_EQ(OpenDocuments(), 2);
  EXPECT_EQ(FrameOf(second)->GetWindowText(), QStringLiteral("Test2"));
  EXPECT_EQ(m_app->Main()->GetWindowText(), QStringLiteral("Test - Test2"));
  // The document's own menu bar while one is open.
  EXPECT_EQ(m_app->Main()->GetMenu()->GetMenuItemCount(), 2);
}

TEST_F(FwDocumentTest, SaveAsksForANameOnceThenSavesInPlace) {
  TestDoc* doc = NewDocument();
  // The text is set directly, which does not mark the document as changed; the flag has to be
  // raised separately.
  doc->m_text = "hello";
  doc->SetModifiedFlag();
  const QString path = Path(QStringLiteral("one.tst"));
  m_modal->fileAnswers.push_back({IDOK, {path}});
  m_app->Main()->SendCommand(ID_FILE_SAVE);
  // An ASSERT, because the next line takes a reference to the first entry.
  ASSERT_EQ(m_modal->fileDialogs.size(), 1u);
  const ScriptedModal::FileCall& call = m_modal->fileDialogs[0];
  EXPECT_FALSE(call.open);
  EXPECT_EQ(call.title, QString::fromUtf8("Αποθήκευση ως"));
  // The proposed name is the document's title with the template's extension added: Test1 and .tst.
  EXPECT_EQ(call.file, QStringLiteral("Test1.tst"));
  EXPECT_EQ(call.defExt, QStringLiteral("tst"));
  const std::vector<std::pair<QString, QString>> filters = {
      {QStringLiteral("Test files (*.tst)"), QStringLiteral("*.tst")},
      {QString::fromUtf8("Όλα τα αρχεία (*.*)"), QStringLiteral("*")}};
  EXPECT_EQ(call.filters, filters);
  EXPECT_EQ(ReadFile(path), Stored("hello"));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("one.tst"));
  EXPECT_FALSE(doc->IsModified());
  EXPECT_EQ(FrameOf(doc)->GetWindowText(), QStringLiteral("one.tst"));

  doc->m_text = "again";
  doc->SetModifiedFlag();
  m_app->Main()->SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(m_modal->fileDialogs.size(), 1u);  // in place
  EXPECT_EQ(ReadFile(path), Stored("again"));

  // A file that has gone is saved under a name asked for again.
  QFile::remove(path);
  // The text has not changed since the last save, so it is the missing file that makes the command
  // ask again.
  const QString other = Path(QStringLiteral("two.tst"));
  m_modal->fileAnswers.push_back({IDOK, {other}});
  m_app->Main()->SendCommand(ID_FILE_SAVE);
  EXPECT_EQ(m_modal->fileDialogs.size(), 2u);
  EXPECT_EQ(ReadFile(other), Stored("again"));
  EXPECT_EQ(doc->GetPathName(), other);
}

TEST_F(FwDocumentTest, CancellingTheSaveDialogSavesNothing) {
  TestDoc* doc = NewDocument();
  doc->SetModifiedFlag();
  m_modal->fileAnswers.push_back({IDCANCEL, {}});
  m_app->Main()->SendCommand(ID_FILE_SAVE_AS);
  EXPECT_TRUE(doc->IsModified());
  EXPECT_TRUE(doc->GetPathName().isEmpty());
  // The listing is limited to *.tst because the fixture's profile file gets its place from the
  // same Path helper as the documents.
  EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.tst")}).isEmpty());
}

TEST_F(FwDocumentTest, AFailedSaveKeepsTheOldFileAndTheName) {
  const QString path = Path(QStringLiteral("kept.tst"));
  TestDoc* doc = SavedThenChanged(path);
  // The folder does not exist, so the file can't be created there. Two answers are needed: one for
  // the file dialog and one for the error message that follows.
  m_modal->fileAnswers.push_back({IDOK, {Path(QStringLiteral("no/such/folder/x.tst"))}});
  m_modal->messageBoxAnswers.push_back(IDOK);
  m_app->Main()->SendCommand(ID_FILE_SAVE_AS);
  ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
  EXPECT_TRUE(m_modal->messageBoxes[0].text.startsWith(
      QString::fromUtf8("Το έγγραφο δεν ήταν δυνατό να αποθηκευτεί.")));
  EXPECT_EQ(doc->GetPathName(), path);
  EXPECT_TRUE(doc->IsModified());
  // Memory holds v2 by now, so finding v1 shows that the failed save did not touch the earlier
  // file.
  EXPECT_EQ(ReadFile(path), Stored("v1"));
}

TEST_F(FwDocumentTest, OpeningAFileTwiceBringsTheOpenOneToTheFront) {
  const QString path = Path(QStringLiteral("a.tst"));
  WriteFile(path, Stored("abc"));
  m_modal->fileAnswers.push_back({IDOK, {path}});
  m_app->Main()->SendCommand(ID_FILE_OPEN);
  ASSERT_EQ(m_modal->fileDialogs.size(), 1u);
  EXPECT_TRUE(m_modal->fileDialogs[0].open);
  EXPECT_TRUE(m_modal->fileDialogs[0].flags & OFN_FILEMUSTEXIST);
  EXPECT_EQ(m_modal->fileDialogs[0].title, QString::fromUtf8("Άνοιγμα"));
  TestDoc* doc = ActiveDoc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->m_text, QByteArray("abc"));
  EXPECT_EQ(doc->GetTitle(), QStringLiteral("a.tst"));
  EXPECT_FALSE(doc->IsModified());

  // Another document takes the front first; otherwise the last check would hold even if reopening
  // activated nothing.
  TestDoc* other = NewDocument();
  EXPECT_EQ(ActiveDoc(), other);
  // Opening by path gives back the same object, and the count stays at two: a.tst and the new
  // document.
  EXPECT_EQ(m_app->OpenDocumentFile(path), doc);
  EXPECT_EQ(OpenDocuments(), 2);
  EXPECT_EQ(ActiveDoc(), doc);
}

TEST_F(FwDocumentTest, DamagedOrMissingFilesDoNotOpen) {
  struct Row {
    const char* name;
    QByteArray bytes;  // empty: no file at all
  };
  // Each row stops at a different point: no file, a wrong tag, an end of file inside the tag, and
  // a length of 5 with two bytes after it. The last literal is split because \x00 would otherwise
  // take in the hex digits a and b, and its size of 4 + 4 + 2 = 10 is given because the text
  // contains zero bytes.
  const Row rows[] = {
      {"missing.tst", QByteArray()},
      {"garbage.tst", QByteArray("XXXXXXXXXX")},
      {"short.tst", QByteArray("TS")},
      {"long.tst", QByteArray("TST1\x05\x00\x00\x00"
                              "ab",
                              10)},
  };
  for (const Row& row : rows) {
    const QString path = Path(QString::fromLatin1(row.name));
    if (!row.bytes.isEmpty()) WriteFile(path, row.bytes);
    // Boxes from the row before are dropped, so that index 0 below belongs to this row.
    m_modal->messageBoxes.clear();
    m_modal->messageBoxAnswers.push_back(IDOK);
    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr) << row.name;
    ASSERT_EQ(m_modal->messageBoxes.size(), 1u) << row.name;
    EXPECT_TRUE(m_modal->messageBoxes[0].text.contains(path)) << row.name;
    EXPECT_EQ(OpenDocuments(), 0) << row.name;
  }
}

TEST_F(FwDocumentTest, ClosingAChangedDocumentAsksFirst) {
  struct Row {
    int answer;
    bool closed;
    QByteArray onDisk;
  };
  // The file tells the answers apart: cancel and no both leave v1 on disk, but cancel keeps the
  // document open, while yes writes v2.
  const Row rows[] = {
      {IDCANCEL, false, Stored("v1")},
      {IDNO, true, Stored("v1")},
      {IDYES, true, Stored("v2")},
  };
  for (const Row& row : rows) {
    const QString path = Path(QStringLiteral("close.tst"));
    // The rows share one path, so the file of the row before is removed and SavedThenChanged
    // starts without it.
    QFile::remove(path);
    TestDoc* doc = SavedThenChanged(path);
    m_modal->messageBoxes.clear();
    m_modal->messageBoxAnswers.push_back(row.answer);
    m_app->Main()->SendCommand(ID_FILE_CLOSE);
    ASSERT_EQ(m_modal->messageBoxes.size(), 1u);
    EXPECT_EQ(m_modal->messageBoxes[0].text,
              QString::fromUtf8("Αποθήκευση αλλαγών στο close.tst;"));
    EXPECT_EQ(m_modal->messageBoxes[0].type, unsigned(MB_YESNOCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ(OpenDocuments(), row.closed ? 0 : 1) << row.answer;
    EXPECT_EQ(ReadFile(path), row.onDisk) << row.answer;
    // After a cancel the document is still open. Its flag is cleared so that this close brings no
    // prompt, for which no answer is queued, and the next row starts with no documents. In the
    // other rows doc must not be used any more, as its document has been closed.
    if (!row.closed) {
      doc->SetModifiedFlag(false);
      m_app->Main()->SendCommand(ID_FILE_CLOSE);
    }
    // Deletions put off by the close are carried out now, before the next row makes new windows.
    FlushDeletes();
  }
}

TEST_F(FwDocumentTest, TheCloseBoxOfADocumentWindowClosesThroughTheDocument) {
  TestDoc* doc = NewDocument();
  doc->SetModifiedFlag();
  m_modal->messageBoxAnswers.push_back(IDNO);
  // Closing the Qt widget takes the path of a user's click on the close box, not that of the menu
  // command.
  FrameOf(doc)->m_hWnd->close();
  EXPECT_EQ(m_modal->messageBoxes.size(), 1u);
  EXPECT_EQ(OpenDocuments(), 0);
  EXPECT_EQ(m_app->Main()->MDIGetActive(), nullptr);
  // Back to the main frame's own menu bar.
  EXPECT_EQ(m_app->Main()->GetMenu()->GetMenuItemCount(), 1);
}

TEST_F(FwDocumentTest, ClosingTheMainWindowAsksForEveryChangedDocument) {
  TestDoc* first = NewDocument();
  TestDoc* second = NewDocument();
  first->SetModifiedFlag();
  second->SetModifiedFlag();
  // Assigning replaces the queue instead of adding to it. The single cancel ends the closing at
  // the first prompt, so both documents stay.
  m_modal->messageBoxAnswers = {IDCANCEL};
  m_app->Main()->m_hWnd->close();
  EXPECT_EQ(OpenDocuments(), 2);
  ASSERT_NE(m_app->m_pMainWnd, nullptr);

  m_modal->messageBoxAnswers = {IDNO, IDNO};
  m_app->Main()->m_hWnd->close();
  // The boxes add up over both attempts: one from the cancelled close and two from this one.
  EXPECT_EQ(m_modal->messageBoxes.size(), 3u);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
}

TEST_F(FwDocumentTest, ASecondWindowOnADocumentNumbersBothTitles) {
  TestDoc* doc = NewDocument();
  CFrameWnd* second = doc->GetDocTemplate()->CreateNewFrame(doc, nullptr);
  ASSERT_NE(second, nullptr);
  // CreateNewFrame attaches a second view to the same document; this call completes the new
  // window, after which both titles carry a number.
  doc->GetDocTemplate()->InitialUpdateFrame(second, doc);
  EXPECT_EQ(doc->GetViews().size(), 2u);
  EXPECT_EQ(FrameOf(doc)->GetWindowText(), QStringLiteral("Test1:1"));
  EXPECT_EQ(second->GetWindowText(), QStringLiteral("Test1:2"));
  // Closing one window leaves the document; the other keeps it.
  doc->SetModifiedFlag();
  // The document is marked as changed, so a prompt would show up here if closing one of two
  // windows asked for a save.
  second->OnClose();
  EXPECT_TRUE(m_modal->messageBoxes.empty());
  EXPECT_EQ(OpenDocuments(), 1);
  // With one window left, the number goes from the title again.
  EXPECT_EQ(FrameOf(doc)->GetWindowText(), QStringLiteral("Test1"));
}

// Files dropped on a main window that accepts them open as documents;
// other drops and windows that do not accept files open nothing.
TEST_F(FwDocumentTest, FilesDroppedOnTheMainWindowOpen) {
  const QString path = Path(QStringLiteral("dropped.tst"));
  WriteFile(path, Stored("dropped"));
  QWidget* main = m_app->Main()->m_hWnd;
  // A drag comes in, then drops: true when the window took the drop.
  auto drop = [&](const QList<QUrl>& urls) {
    // The data stays on the stack until both events have been sent, since they hold just a pointer
    // to it.
    QMimeData data;
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main, &enter);
    // A window that refuses the drag gets no drop event, as in a real drag, so the refusal counts
    // as the result.
    if (!enter.isAccepted()) return false;
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(main, &event);
    return event.isAccepted();
  };
  EXPECT_FALSE(drop({QUrl::fromLocalFile(path)}));  // not accepting files yet
  EXPECT_EQ(OpenDocuments(), 0);

  m_app->Main()->DragAcceptFiles();
  EXPECT_TRUE(main->acceptDrops());
  // The window accepts drops by now, so the refusal comes from the address not being a local file.
  EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/x.tst"))}));
  EXPECT_EQ(OpenDocuments(), 0);
  EXPECT_TRUE(drop({QUrl::fromLocalFile(path)}));
  ASSERT_EQ(OpenDocuments(), 1);
  EXPECT_EQ(ActiveDoc()->m_text, QByteArray("dropped"));
  EXPECT_EQ(ActiveDoc()->GetPathName(), path);
}

// The server document's reduced part: never in place, zoom 1/1, no menu of
// its own, its item made once on request and deleted with it.
TEST(FwServerDocumentTest, ZoomIsOneToOneAndTheItemIsMadeOnce) {
  // Counts its living objects through a pointer to the test's own counter, which makes the
  // deletion visible from outside.
  struct Item : COleServerItem {
    explicit Item(COleServerDoc* doc, int* alive) : COleServerItem(doc), m_alive(alive) {
      ++*m_alive;
    }
    ~Item() override { --*m_alive; }
    int* m_alive;
  };
  struct Doc : COleServerDoc {
    int made = 0;
    int* alive = nullptr;
    COleServerItem* OnGetEmbeddedItem() override {
      ++made;
      return new Item(this, alive);
    }
  };
  // Declared outside the block because the item's destructor still writes to it while the document
  // is being destroyed.
  int alive = 0;
  {
    Doc doc;
    doc.alive = &alive;
    // The values start at 5 so that the 1/1 below has to come from the call, which fills them in
    // although it returns false.
    CSize num(5, 5), den(5, 5);
    EXPECT_FALSE(doc.GetZoomFactor(&num, &den));
    EXPECT_EQ(num, CSize(1, 1));
    EXPECT_EQ(den, CSize(1, 1));
    EXPECT_FALSE(doc.IsInPlaceActive());
    EXPECT_EQ(doc.GetDefaultMenu(), nullptr);
    COleServerItem* item = doc.GetEmbeddedItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetDocument(), &doc);
    // A second request gives the same pointer and leaves made at 1, so the item is kept and not
    // built anew.
    EXPECT_EQ(doc.GetEmbeddedItem(), item);
    EXPECT_EQ(doc.made, 1);
    EXPECT_EQ(alive, 1);
  }
  EXPECT_EQ(alive, 0);
}

}  // namespace
}  // namespace fwtest
