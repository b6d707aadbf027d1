// Property sheets with pages of bound fields, run for real: pages made on
// their first activation, reloaded on each later one, a page that does not
// validate keeps its tab, OK saves the active page, pages never shown keep
// their fields, the apply callback and the order Help, Cancel, OK. Also a
// resizable dialog that lays its controls out by its table.
#include "dialogs/prop_sheet_qt.h"

#include "tests/dialogs/dialog_fixture_qt.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace fw;

// clang-format off
const DlgControl kNumberPage[] = {
    // id   kind          style           x   y   cx  cy  text
    {100, kDlgStatic,    0,              7,  7,  60, 10, "Πλήθος:"},
    {101, kDlgEdit,      kDlgStyleGroup, 70, 6,  60, 13, ""},
};
const DlgControl kChoicePage[] = {
    {200, kDlgCheckBox,  kDlgStyleGroup, 7,  7,  120, 10, "Ίχνος"},
    {201, kDlgAutoRadio, kDlgStyleGroup, 7,  22, 120, 10, "Πρώτο"},
    {202, kDlgAutoRadio, 0,              7,  36, 120, 10, "Δεύτερο"},
};
const DlgControl kResizable[] = {
    {300, kDlgListBox,   kDlgStyleGroup, 7,  7,  136, 60, ""},
    {301, kDlgPushButton, 0,             93, 74, 50,  14, "Κλείσιμο"},
};
// clang-format on
const DlgTemplate kNumberTemplate = {
    9001, 0, 200, 80, "Sans Serif", 8, "Αριθμός", kNumberPage, int32_t(std::size(kNumberPage))};
const DlgTemplate kChoiceTemplate = {
    9002, 0, 160, 100, "Sans Serif", 8, "Επιλογή", kChoicePage, int32_t(std::size(kChoicePage))};
const DlgTemplate kResizableTemplate = {9003,    kDlgResizable, 150,
                                        95,      "Sans Serif",  8,
                                        "Λίστα", kResizable,    int32_t(std::size(kResizable))};

// Fields of the two pages: page 0 field 0 the number; page 1 fields 1, 2.
uint16_t FieldControl(int32_t page, int32_t field) {
  if (page == 0 && field == 0) return 101;
  if (page == 1 && field == 1) return 200;
  if (page == 1 && field == 2) return 201;
  return 0;
}

int g_applied = 0;
int32_t CountApply(void*) {
  ++g_applied;
  return 0;
}

class PropSheetTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    fields[0] = BoundField{kFieldInteger, kFieldEnabled | kFieldShown, {}, 500, 1};
    fields[0].value.i = 12;
    fields[1] = BoundField{kFieldCheckBox, kFieldEnabled | kFieldShown, {}, 0, 0};
    fields[1].value.i = 1;
    fields[2] = BoundField{kFieldRadioGroup, kFieldEnabled | kFieldShown, {}, 1, 0};
    fields[2].value.i = 1;
    g_applied = 0;
  }
  BoundField fields[3];
};

QLineEdit* Edit(CPropertyPage* page, unsigned id) {
  return qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
}

TEST_F(PropSheetTest, PagesAreMadeWhenFirstShownAndRefuseToBeLeftInvalid) {
  TRVPropPage number(&kNumberTemplate, fields, nullptr, FieldControl, 0, 3);
  TRVPropPage choice(&kChoiceTemplate, fields, nullptr, FieldControl, 1, 3);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, fields, true, CountApply);
  sheet.AddPageWithId(&number, 11);
  sheet.AddPageWithId(&choice, 12);
  desktop.modal->messageBoxAnswers.push_back(IDOK);
  const int result = DriveModal([&]() { return sheet.DoModal(); },
                                [&](CTRVDialog*) {
                                  // Only the first page exists yet, loaded from its field.
                                  ASSERT_NE(number.m_hWnd, nullptr);
                                  EXPECT_EQ(choice.m_hWnd, nullptr);
                                  EXPECT_EQ(Edit(&number, 101)->text(), QStringLiteral("12"));
                                  // Help, Cancel, OK from left to right.
                                  DlgRect help, cancel, ok;
                                  sheet.GetControlRect(IDHELP, &help);
                                  sheet.GetControlRect(IDCANCEL, &cancel);
                                  sheet.GetControlRect(IDOK, &ok);
                                  EXPECT_LT(help.left, cancel.left);
                                  EXPECT_LT(cancel.left, ok.left);
                                  // Out of range: the message, the tab stays, the field keeps the
                                  // bound.
                                  Edit(&number, 101)->setText(QStringLiteral("900"));
                                  sheet.GetTabControl()->setCurrentIndex(1);
                                  EXPECT_EQ(sheet.GetTabControl()->currentIndex(), 0);
                                  EXPECT_EQ(sheet.GetActiveIndex(), 0);
                                  EXPECT_EQ(choice.m_hWnd, nullptr);
                                  EXPECT_EQ(Edit(&number, 101)->text(), QStringLiteral("500"));
                                  // Now valid: the page is left, the second made and loaded.
                                  Edit(&number, 101)->setText(QStringLiteral("30"));
                                  sheet.GetTabControl()->setCurrentIndex(1);
                                  EXPECT_EQ(sheet.GetActiveIndex(), 1);
                                  ASSERT_NE(choice.m_hWnd, nullptr);
                                  EXPECT_EQ(choice.IsDlgButtonChecked(200), 1);
                                  EXPECT_EQ(choice.IsDlgButtonChecked(202), 1);
                                  // Back: the first page shows the record again.
                                  fields[0].value.i = 44;
                                  sheet.GetTabControl()->setCurrentIndex(0);
                                  EXPECT_EQ(Edit(&number, 101)->text(), QStringLiteral("44"));
                                  Edit(&number, 101)->setText(QStringLiteral("45"));
                                  ClickControl(&sheet, IDOK);
                                });
  EXPECT_EQ(result, IDOK);
  ASSERT_EQ(desktop.modal->messageBoxes.size(), 1u);
  EXPECT_EQ(desktop.modal->messageBoxes[0].text,
            QString::fromUtf8("Πληκτρολογήστε μία τιμή μεταξύ 1 και 500."));
  EXPECT_EQ(fields[0].value.i, 45);  // OK saved the active page
  EXPECT_EQ(Dlg_LastExchangedPageType(), 0);
  EXPECT_GT(g_applied, 0);  // every saved page previews
}

TEST_F(PropSheetTest, PagesNeverShownKeepTheirFieldsAndCancelSavesNothing) {
  TRVPropPage number(&kNumberTemplate, fields, nullptr, FieldControl, 0, 3);
  TRVPropPage choice(&kChoiceTemplate, fields, nullptr, FieldControl, 1, 3);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, fields, false, CountApply);
  sheet.AddPage(&number);
  sheet.AddPage(&choice);
  int32_t check = -1;
  const int result =
      DriveModal([&]() { return sheet.DoModal(); },
                 [&](CTRVDialog*) {
                   EXPECT_EQ(sheet.m_hWnd->windowTitle(), QString::fromUtf8("Ιδιότητες"));
                   // A page removed while the sheet is open goes with its tab.
                   sheet.RemovePage(&choice);
                   EXPECT_EQ(sheet.GetTabControl()->count(), 1);
                   sheet.AddPage(&choice);
                   EXPECT_EQ(sheet.GetTabControl()->count(), 2);
                   Edit(&number, 101)->setText(QStringLiteral("77"));
                   ClickControl(&sheet, IDOK);
                   check = fields[1].value.i;
                 });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(fields[0].value.i, 77);
  EXPECT_EQ(check, 1);
  EXPECT_EQ(fields[1].value.i, 1);  // the page never shown was never read
  // The pages preview on their own save even when the sheet's apply is off.
  EXPECT_EQ(g_applied, 1);
  // Cancel keeps what was typed out of the fields, even when it is invalid.
  const int cancelled = DriveModal([&]() { return sheet.DoModal(); },
                                   [&](CTRVDialog*) {
                                     Edit(&number, 101)->setText(QStringLiteral("abc"));
                                     ClickControl(&sheet, IDCANCEL);
                                   });
  EXPECT_EQ(cancelled, IDCANCEL);
  EXPECT_EQ(fields[0].value.i, 77);
  EXPECT_TRUE(desktop.modal->messageBoxes.empty());
}

TEST_F(PropSheetTest, ARealFieldInANumericEntryKeepsItsPageWhenInvalid) {
  fields[0] = BoundField{kFieldReal, kFieldEnabled | kFieldShown, {}, 0, 0};
  fields[0].value.d = 0.5;
  TRVPropPage number(&kNumberTemplate, fields, nullptr, FieldControl, 0, 3);
  number.SetNumericEntries({101});
  TRVPropPage choice(&kChoiceTemplate, fields, nullptr, FieldControl, 1, 3);
  CTRVPropSheet sheet(QString::fromUtf8("Ιδιότητες"), false, fields, false, nullptr);
  sheet.AddPage(&number);
  sheet.AddPage(&choice);
  int activeAfterBad = -1;
  size_t alerts = 0;
  const int result = DriveModal([&]() { return sheet.DoModal(); },
                                [&](CTRVDialog*) {
                                  EXPECT_EQ(Edit(&number, 101)->text(), QStringLiteral("0.5"));
                                  Edit(&number, 101)->setText(QStringLiteral("2*("));
                                  sheet.GetTabControl()->setCurrentIndex(1);
                                  activeAfterBad = sheet.GetActiveIndex();
                                  alerts = fake::Fake().alerts.size();
                                  Edit(&number, 101)->setText(QStringLiteral("3/4"));
                                  ClickControl(&sheet, IDOK);
                                });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(activeAfterBad, 0);
  EXPECT_EQ(alerts, 1u);
  EXPECT_EQ(fake::Utf8(fake::Fake().alerts.back().text), "Εισαγάγετε έγκυρη έκφραση.");
  EXPECT_EQ(fields[0].value.d, 0.75);
}

TEST_F(PropSheetTest, AResizableDialogLaysItsControlsOutByItsTable) {
  CTRVDialog dialog(&kResizableTemplate);
  const ResizeLayoutRow rows[] = {
      {300, kResizeStretchRight | kResizeStretchDown, 0},
      {301, kResizeMoveRight | kResizeMoveDown, 0},
      {0, 0, 0},
  };
  dialog.SetResizeLayout(rows, true);
  DlgRect listBefore, listAfter, buttonBefore, buttonAfter;
  QSize minimum;
  DriveModal([&]() { return dialog.DoModal(); },
             [&](CTRVDialog* d) {
               d->GetControlRect(300, &listBefore);
               d->GetControlRect(301, &buttonBefore);
               minimum = d->m_hWnd->minimumSize();
               d->m_hWnd->resize(d->m_hWnd->width() + 40, d->m_hWnd->height() + 25);
               QCoreApplication::processEvents();
               d->GetControlRect(300, &listAfter);
               d->GetControlRect(301, &buttonAfter);
               d->EndDialog(IDOK);
             });
  EXPECT_EQ(listAfter, (DlgRect{listBefore.left, listBefore.top, listBefore.right + 40,
                                listBefore.bottom + 25}));
  EXPECT_EQ(buttonAfter, (DlgRect{buttonBefore.left + 40, buttonBefore.top + 25,
                                  buttonBefore.right + 40, buttonBefore.bottom + 25}));
  // It cannot be made smaller than it opened.
  const DlgRect client = Dlg_MapDialogRect(DlgRect{0, 0, 150, 95}, dialog.BaseUnits());
  EXPECT_EQ(minimum, QSize(client.Width(), client.Height()));
}

}  // namespace

namespace {

// A sheet that records how a pick rebuilds its pages.
class RecordingSheet : public CTRVPropSheet {
 public:
  RecordingSheet(bool picking, std::vector<std::string>* log)
      : CTRVPropSheet(QString::fromUtf8("Ιδιότητες"), picking, log, false, nullptr), m_log(log) {}
  void RebuildPages(bool destroy) override {
    m_log->push_back(destroy ? "store" : "build");
    EXPECT_TRUE(SkipValidation());  // a pick never complains about a field
  }
  std::vector<std::string>* m_log;
};

int32_t ApplyAndReload(void* record) {
  static_cast<std::vector<std::string>*>(record)->push_back("apply, reload");
  return 1;
}
int32_t ApplyOnly(void* record) {
  static_cast<std::vector<std::string>*>(record)->push_back("apply");
  return 0;
}

TEST_F(PropSheetTest, APickStoresThePagesRunsItsFunctionAndBuildsThemAgainWhenAsked) {
  std::vector<std::string> log;
  RecordingSheet sheet(true, &log);
  EXPECT_TRUE(sheet.IsPickingDialog());
  EXPECT_TRUE(sheet.IsPickingEnabled());
  sheet.ApplyPickedObject(ApplyAndReload);
  EXPECT_EQ(log, (std::vector<std::string>{"store", "apply, reload", "build"}));
  log.clear();
  sheet.ApplyPickedObject(ApplyOnly);
  EXPECT_EQ(log, (std::vector<std::string>{"store", "apply"}));
  EXPECT_FALSE(sheet.SkipValidation());
  RecordingSheet plain(false, &log);
  EXPECT_FALSE(plain.IsPickingDialog());
}

}  // namespace
