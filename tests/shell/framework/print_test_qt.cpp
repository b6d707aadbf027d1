// The print loop, printing to a PDF file.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QAbstractButton>
#include <QFile>
#include <QPrinter>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTest>

#include <cfenv>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

// Counts page objects by their "/Type /Page" entry. The character after "Page" must not be an s,
// which leaves out the "/Type /Pages" node that groups them. A file that cannot be opened gives
// -1, so it cannot match a row's page count.
int PdfPages(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return -1;
  const QString text = QString::fromLatin1(file.readAll());
  return static_cast<int>(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

class FwPrintTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    m_doc = NewDocument();
    ASSERT_NE(m_doc, nullptr);
    m_view = ViewOf(m_doc);
    QPrinter* printer = AfxGetPrinter();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(Path("out.pdf"));
    // Cleared last, so that the entries made while the document was created don't show up in a
    // test's expected log.
    Log().clear();
  }
  void TearDown() override {
    AfxGetPrinter()->setOutputFileName(QString());
    AppTest::TearDown();
  }
  std::vector<unsigned> Printed() const {
    std::vector<unsigned> pages;
    for (const std::string& e : Log()) {
      // rfind with position 0 is a starts-with test. "print " is six characters with its space, so
      // "print 12" gives 12, while "prepare 1" and "prepare-printing" are passed over.
      if (e.rfind("print ", 0) == 0) pages.push_back(unsigned(std::stoul(e.substr(6))));
    }
    return pages;
  }

  TestDoc* m_doc = nullptr;
  TestView* m_view = nullptr;
};

TEST_F(FwPrintTest, ThePagesOfTheChosenRangeAreMadeInOrder) {
  struct Row {
    unsigned maxPage;
    unsigned from, to;  // 0: all pages
    unsigned stopAfter;
    std::vector<unsigned> pages;
  };
  const Row rows[] = {
      {5, 0, 0, 0, {1, 2, 3, 4, 5}}, {5, 2, 4, 0, {2, 3, 4}},
      {5, 4, 9, 0, {4, 5}},    // clamped to the view's pages
      {5, 0, 0, 2, {1, 2}},    // the view ends printing
      {0xFFFF, 0, 0, 0, {1}},  // pages not known: one
  };
  for (const Row& row : rows) {
    // The file goes before each row, or PdfPages() could count the pages the row before it left.
    QFile::remove(Path("out.pdf"));
    Log().clear();
    m_modal->printDialogs.clear();
    m_view->m_maxPage = row.maxPage;
    m_view->m_stopAfter = row.stopAfter;
    // Queues the answer the print dialog will give. The range 4 to 9 on a view of five pages, for
    // example, must print only 4 and 5.
    m_modal->printAnswers.push_back({IDOK, row.from, row.to});
    m_view->OnFilePrint();
    EXPECT_EQ(Printed(), row.pages) << "from " << row.from << " to " << row.to;
    ASSERT_EQ(m_modal->printDialogs.size(), 1u);
    // The dialog offers every page of the view.
    EXPECT_EQ(m_modal->printDialogs[0].fromPage, 1u);
    // The dialog gets the view's own maximum even when it is 0xFFFF, the row where a single page
    // is then printed.
    EXPECT_EQ(m_modal->printDialogs[0].toPage, row.maxPage);
    EXPECT_EQ(PdfPages(Path("out.pdf")), int(row.pages.size())) << "from " << row.from;
    EXPECT_EQ(Log().front(), "prepare-printing");
    EXPECT_EQ(Log()[1], "begin-printing device");
    EXPECT_EQ(Log().back(), "end-printing");
  }
}

TEST_F(FwPrintTest, EachPageIsPreparedBeforeAndOnItsNewPage) {
  m_view->m_maxPage = 2;
  m_modal->printAnswers.push_back({IDOK, 0, 0});
  m_view->OnFilePrint();
  // The order and the word "page" are both compared: each page has two prepare entries ahead of
  // its print entry, and only the very first of them is made without a page.
  const Strings expected = {
      "prepare-printing", "begin-printing device", "prepare 1", "prepare 1 page", "print 1",
      "prepare 2 page",   "prepare 2 page",        "print 2",   "end-printing"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(FwPrintTest, CancellingThePrintDialogPrintsNothing) {
  // Removed first, so that its absence at the end shows that this run wrote nothing.
  QFile::remove(Path("out.pdf"));
  m_view->m_maxPage = 3;
  m_modal->printAnswers.push_back({IDCANCEL, 0, 0});
  m_view->OnFilePrint();
  // The view is asked to prepare before the dialog opens, so that entry remains. Neither
  // "begin-printing" nor "end-printing" may follow a cancelled dialog.
  EXPECT_EQ(Log(), (Strings{"prepare-printing"}));
  EXPECT_FALSE(QFile::exists(Path("out.pdf")));
}

TEST_F(FwPrintTest, CancelInTheAbortDialogStopsAfterThePageBeingMade) {
  m_view->m_maxPage = 5;
  bool dialogShown = false;
  m_view->m_onPrint = [&](CDC*, CPrintInfo* info) {
    // With no abort dialog the callback returns early, dialogShown stays false and the check after
    // printing fails.
    if (info->m_nCurPage != 2 || info->m_pAbortDialog == nullptr) return;
    dialogShown = info->m_pAbortDialog->isVisible();
    auto* cancel = info->m_pAbortDialog->findChild<QAbstractButton*>();
    // A failed ASSERT here leaves only the lambda, and the print loop goes on.
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
  };
  m_modal->printAnswers.push_back({IDOK, 0, 0});
  m_view->OnFilePrint();
  EXPECT_TRUE(dialogShown);
  EXPECT_EQ(Printed(), (std::vector<unsigned>{1, 2}));
  EXPECT_EQ(Log().back(), "end-printing");
  EXPECT_FALSE(QFile::exists(Path("out.pdf")));  // the job was dropped
}

TEST_F(FwPrintTest, PagesComeAtThePrintersResolutionAndTheFloatingPointStateIsKept) {
  m_view->m_maxPage = 1;
  int dpi = 0;
  CRect drawn;
  m_view->m_onPrint = [&](CDC* dc, CPrintInfo* info) {
    dpi = dc->GetDeviceCaps(LOGPIXELSX);
    drawn = info->m_rectDraw;
    // The changed mode must be undone by OnFilePrint(), or it would alter the rounding of whatever
    // runs afterwards.
    std::fesetround(FE_UPWARD);  // as a printer driver might
  };
  const int before = std::fegetround();
  m_modal->printAnswers.push_back({IDOK, 0, 0});
  m_view->OnFilePrint();
  EXPECT_EQ(std::fegetround(), before);
  EXPECT_GT(dpi, 0);
  EXPECT_LE(dpi, kMaxPrintDpi);
  EXPECT_EQ(drawn.left, 0);
  // Measured in printer dots: at 600 dpi the drawing area must be wider than 3000, that is five
  // inches.
  EXPECT_GT(drawn.Width(), dpi * 5);  // an A4 or Letter page, margins off
}

}  // namespace
}  // namespace fwtest
