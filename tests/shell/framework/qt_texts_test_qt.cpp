// Qt's own dialogs as the program opens them, offscreen: every text they
// show (labels, buttons and their tips, group and tab titles, list entries,
// column heads, the window title) is Greek, apart from file names and
// filter patterns; so is a document window's own menu. TRV_FILE_DIALOG_PNG, TRV_COLOUR_DIALOG_PNG
// and TRV_PRINT_DIALOG_PNG (=file.png) save pictures of the open dialog, the colour chooser and the
// print dialog with its options open.
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace fwtest {
namespace {

using namespace fw;

// Every text the window shows, each with the kind of widget it is on.
QStringList ShownTexts(QWidget* window) {
  QStringList texts{QStringLiteral("title: ") + window->windowTitle()};
  for (QWidget* w : window->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(window)) continue;
    const QString kind = QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(": ");
    auto add = [&](const QString& text) {
      if (!text.isEmpty()) texts << kind + text;
    };
    add(w->toolTip());
    if (auto* label = qobject_cast<QLabel*>(w)) add(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) add(button->text());
    if (auto* box = qobject_cast<QGroupBox*>(w)) add(box->title());
    if (auto* edit = qobject_cast<QLineEdit*>(w)) add(edit->placeholderText());
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) add(tabs->tabText(i));
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      for (int i = 0; i < combo->count(); ++i) add(combo->itemText(i));
    }
    if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model()) {
      for (int i = 0; i < header->count(); ++i) {
        if (!header->isSectionHidden(i))
          add(header->model()->headerData(i, header->orientation()).toString());
      }
    }
  }
  return texts;
}

// The texts that hold a Latin letter once file names (every part of the
// given paths) and filter patterns are taken out.
QStringList LatinTexts(QWidget* window, const QStringList& paths) {
  QStringList names;
  for (const QString& path : paths) names << path.split(u'/', Qt::SkipEmptyParts);
  std::sort(names.begin(), names.end(),
            [](const QString& a, const QString& b) { return a.size() > b.size(); });
  static const QRegularExpression patterns(QStringLiteral("\\([^)]*\\*[^)]*\\)"));
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  QStringList found;
  for (const QString& text : ShownTexts(window)) {
    QString rest = text.mid(text.indexOf(u':') + 1);
    rest.remove(patterns);
    for (const QString& name : names) rest.remove(name);
    if (rest.contains(latin)) found << text;
  }
  return found;
}

// The texts one to a line, for a readable failure.
std::string Lines(const QStringList& texts) {
  return texts.join(QLatin1Char('\n')).toStdString();
}

class QtDialogTextsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QString::fromUtf8("Σχέδια")));
    QFile file(Path(QString::fromUtf8("τρίγωνο.trv")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("TRV4");
  }
  QStringList Paths() const { return {m_dir.path(), QDir::homePath()}; }
};

TEST_F(QtDialogTextsTest, TheFileDialogsAreGreek) {
  m_modal->passFileDialogs = true;
  for (const bool open : {true, false}) {
    CFileDialog dialog(open, open ? QString() : QStringLiteral("trv"), QString(),
                       open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT,
                       QString::fromUtf8("Σχέδια (*.trv)|*.trv|Όλα τα αρχεία (*)|*||"));
    dialog.m_ofn.lpstrTitle = QString::fromUtf8(open ? "Άνοιγμα" : "Αποθήκευση ως");
    dialog.m_ofn.lpstrInitialDir = m_dir.path();
    QStringList list, detail;
    DriveQtModal([&]() { return dialog.DoModal(); },
                 [&](QWidget* w) {
                   auto* fd = qobject_cast<QFileDialog*>(w);
                   ASSERT_NE(fd, nullptr);
                   list = LatinTexts(fd, Paths());
                   fd->setViewMode(QFileDialog::Detail);
                   detail = LatinTexts(fd, Paths());
                   if (open) SavePngOnRequest(fd, "TRV_FILE_DIALOG_PNG");
                   fd->reject();
                 });
    EXPECT_EQ(Lines(list), "") << (open ? "open" : "save");
    EXPECT_EQ(Lines(detail), "") << (open ? "open" : "save");
  }
}

TEST_F(QtDialogTextsTest, TheColourChooserIsGreek) {
  m_modal->passColorDialogs = true;
  CColorDialog dialog(0x00FF0000, CC_RGBINIT | CC_FULLOPEN);
  QStringList found;
  DriveQtModal([&]() { return dialog.DoModal(); },
               [&](QWidget* w) {
                 found = LatinTexts(w, Paths());
                 SavePngOnRequest(w, "TRV_COLOUR_DIALOG_PNG");
                 qobject_cast<QDialog*>(w)->reject();
               });
  EXPECT_EQ(Lines(found), "");
}

TEST_F(QtDialogTextsTest, ThePrintDialogIsGreekWithItsOptionsOpenToo) {
  m_modal->passPrintDialogs = true;
  QStringList paths = Paths();
  for (const QString& printer : QPrinterInfo::availablePrinterNames()) paths << printer;
  CPrintDialog dialog(false, PD_ALLPAGES);
  QStringList closed, opened;
  DriveQtModal([&]() { return dialog.DoModal(); },
               [&](QWidget* w) {
                 closed = LatinTexts(w, paths);
                 // The options below: the copies and the options tabs.
                 for (QPushButton* b : w->findChildren<QPushButton*>()) {
                   if (b->text().contains(u">>")) b->click();
                 }
                 SavePngOnRequest(w, "TRV_PRINT_DIALOG_PNG");
                 for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
                   for (int i = 0; i < tabs->count(); ++i) {
                     tabs->setCurrentIndex(i);
                     opened << LatinTexts(w, paths);
                   }
                 }
                 qobject_cast<QDialog*>(w)->reject();
               });
  EXPECT_EQ(Lines(closed), "");
  EXPECT_EQ(Lines(opened), "");
}

TEST_F(QtDialogTextsTest, TheFrameworksMessageBoxAndQtsButtonBoxesAreGreek) {
  m_modal->passMessageBoxes = true;
  QStringList found;
  DriveQtModal(
      [&]() {
        return ShowMessageBox(nullptr, QString::fromUtf8("Συνέχεια;"), QString::fromUtf8("Ερώτηση"),
                              MB_OKCANCEL);
      },
      [&](QWidget* w) {
        found = LatinTexts(w, Paths());
        qobject_cast<QDialog*>(w)->reject();
      });
  EXPECT_EQ(Lines(found), "");
  // Qt's standard buttons, as any of Qt's boxes makes them.
  QMessageBox box(QMessageBox::Question, QString::fromUtf8("Ερώτηση"),
                  QString::fromUtf8("Συνέχεια;"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel |
                      QMessageBox::Save | QMessageBox::Discard | QMessageBox::Close);
  box.setDetailedText(QString::fromUtf8("Λεπτομέρειες."));
  EXPECT_EQ(Lines(LatinTexts(&box, Paths())), "");
}

// A document window's own menu (its icon's, and the window system's menu
// of it): every item Greek. TRV_SYSTEM_MENU_PNG saves a picture of it open.
TEST_F(QtDialogTextsTest, TheDocumentWindowsOwnMenuIsGreek) {
  TestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(FrameOf(doc)->m_hWnd);
  ASSERT_NE(sub, nullptr);
  QMenu* menu = sub->systemMenu();
  ASSERT_NE(menu, nullptr);
  static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  QStringList items, found;
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) continue;
    items << a->text();
    if (a->text().contains(latin)) found << a->text();
  }
  EXPECT_EQ(items.size(), 7) << Lines(items);
  EXPECT_EQ(Lines(found), "");
  EXPECT_TRUE(items.contains(QString::fromUtf8("&Κλείσιμο"))) << Lines(items);
  if (std::getenv("TRV_SYSTEM_MENU_PNG")) {
    menu->popup(sub->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
    SavePngOnRequest(menu, "TRV_SYSTEM_MENU_PNG");
    menu->hide();
  }
}

}  // namespace
}  // namespace fwtest
