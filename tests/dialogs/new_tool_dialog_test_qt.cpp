// The New Tool dialog run for real: the proposed name comes in, OK hands the
// typed one back cut to the caller's buffer, Cancel keeps the proposal, and
// the check box shows or hides the script view at once.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <cstring>

#include "dialogs/new_tool_dialog_qt.h"
#include "platform/qt_text_qt.h"
#include "tests/dialogs/dialog_fixture_qt.h"

namespace {

// The base SetUp runs first, and only then does the host get its script view bar. Edit and Box
// find their controls by dialog id and give null if the widget is of another type; the tests use
// the pointer without a check.
class NewToolDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    host.scriptViewBar = std::make_unique<HostScriptViewBar>();
  }
  static QLineEdit* Edit(CTRVDialog* d) {
    return qobject_cast<QLineEdit*>(d->GetDlgItemWidget(CNewToolDialog::kName));
  }
  static QCheckBox* Box(CTRVDialog* d) {
    return qobject_cast<QCheckBox*>(d->GetDlgItemWidget(CNewToolDialog::kScriptView));
  }
};

TEST_F(NewToolDialogTest, OkTakesTheTypedNameAndCancelKeepsTheProposal) {
  struct Case {
    bool ok;
    QString typed;
    size_t capacity;
    std::string expected;  // UTF-8
  };
  const Case cases[] = {
      {true, QString::fromUtf8("Μέσο τμήματος"), 256, "Μέσο τμήματος"},
      {false, QString::fromUtf8("Άλλο"), 256, "Εργαλείο #1"},
      {true, QString::fromUtf8("Διχοτόμος"), 5, "Διχο"},  // what the buffer holds
  };
  for (const Case& c : cases) {
    char buffer[256];
    // The array is always 256 bytes, so the proposal fits even in the case that tells the dialog a
    // capacity of 5. In code page 1253 a Greek letter takes one byte, so 5 bytes hold four letters
    // and the closing zero: "Διχοτόμος" comes back as "Διχο".
    std::strcpy(buffer, fake::Cp1253("Εργαλείο #1").c_str());
    QString shown;
    const int result = DriveModal([&]() { return NewToolDialog_Ask(buffer, c.capacity); },
                                  [&](CTRVDialog* d) {
                                    shown = Edit(d)->text();
                                    Edit(d)->setText(c.typed);
                                    ClickControl(d, c.ok ? fw::IDOK : fw::IDCANCEL);
                                  });
    EXPECT_EQ(result, c.ok ? 1 : 0);
    EXPECT_EQ(fake::Utf8(buffer), c.expected);
    // The capacity also limits what comes in: with 5 the entry opens on "Εργα", four letters of
    // the proposal.
    EXPECT_EQ(shown,
              c.capacity == 256 ? QString::fromUtf8("Εργαλείο #1") : QString::fromUtf8("Εργα"));
  }
}

TEST_F(NewToolDialogTest, TheCheckBoxShowsTheScriptViewAtOnce) {
  host.scriptViewVisible = false;
  char buffer[256] = "T";
  // Both start at the opposite of what is expected, so the checks fail if the callback never runs.
  bool ticked = true, shownWhileOpen = false;
  DriveModal([&]() { return NewToolDialog_Ask(buffer, sizeof buffer); },
             [&](CTRVDialog* d) {
               ticked = Box(d)->isChecked();
               ClickControl(d, CNewToolDialog::kScriptView);
               shownWhileOpen = host.scriptViewVisible;
               ClickControl(d, fw::IDCANCEL);
             });
  EXPECT_FALSE(ticked);
  EXPECT_TRUE(shownWhileOpen);
  EXPECT_TRUE(host.scriptViewVisible);  // Cancel leaves it shown
  // The picture needs a second run of the dialog, made only when the variable is set, so the
  // checks above never depend on it.
  if (const char* png = std::getenv("TRV_NEW_TOOL_PNG")) {
    DriveModal([&]() { return NewToolDialog_Ask(buffer, sizeof buffer); },
               [&](CTRVDialog* d) {
                 SavePngOnRequest(d->m_hWnd, "TRV_NEW_TOOL_PNG");
                 ClickControl(d, fw::IDCANCEL);
               });
  }
}

}  // namespace
