// The Document Options dialog run for real over a document of three pages
// and two tools: renaming through the name field, Add, Remove and a drop in
// the list change the document at once; the tools view switches the list.
// TRV_DOC_OPTIONS_PNG and TRV_DOC_OPTIONS_LINKS_PNG name files for pictures
// of the dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "dialogs/doc_options_dialog_qt.h"
#include "docio/stream.h"
#include "engine/doc/doc.h"
#include "engine/doc/doc_modified.h"
#include "engine/doc/tool_list.h"
#include "engine/graph/obj_create.h"
#include "engine/model/kind_records.h"
#include "engine/sketch/selection.h"
#include "interact/buttons.h"
#include "interact/doc_options.h"
#include "platform/qt_text_qt.h"
#include "tests/dialogs/dialog_fixture_qt.h"

namespace {

class DocOptionsDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());  // copies go through a stream
    ASSERT_EQ(Doc_CreateContainer(&container, nullptr), 0);
    for (const char* name : {"Αρχή", "", "Τέλος"}) {
      void* page = nullptr;
      ASSERT_EQ(Doc_AddNewPage(container, &page, kDocCollectionPages, nullptr), 0);
      if (*name) Sketch_SetName(static_cast<Sketch*>(page), fake::Cp1253(name).c_str());
    }
    Doc_GoToPage(container, 0);
    Doc_SetCurrentSketch(Doc_GetPage(container, 0), nullptr);
    Doc_ActivateSketch();
    DocFile_SetModified(container, 0);
  }
  void TearDown() override {
    Doc_SetCurrentSketch(nullptr, nullptr);
    Doc_FreeContainer(container);
    Doc_ResetForTests();
    DialogTest::TearDown();
  }
  std::vector<QString> Rows(CTRVDialog* d) const {
    auto* list = qobject_cast<QListWidget*>(d->GetDlgItemWidget(CDocOptionsDialog::kList));
    std::vector<QString> rows;
    for (int i = 0; i < list->count(); ++i) rows.push_back(list->item(i)->text());
    return rows;
  }
  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    char buffer[kDocOptsNameSize];
    for (int32_t i = 0; i < Doc_PageCount(container); ++i) {
      DocOpts_PageName(container, i, buffer);
      names.push_back(fake::Utf8(buffer));
    }
    return names;
  }
  int32_t Run(int32_t view, const std::function<void(CDocOptionsDialog*)>& act) {
    EXPECT_EQ(DocOpts_SnapshotPages(), 1);
    EXPECT_EQ(DocOpts_SnapshotTools(), 1);
    int32_t record[6] = {0, 0, view == 1 ? 0 : 1, 0, 0, 0};
    const int32_t result =
        DriveModal([&]() { return DocOptionsDialog_Run(record, 40); },
                   [&](CTRVDialog* d) { act(static_cast<CDocOptionsDialog*>(d)); });
    DocOpts_FinishPages(result);
    DocOpts_FinishTools(result);
    return result;
  }
  DocContainer* container = nullptr;
};

TEST_F(DocOptionsDialogTest, PagesAreRenamedAddedMovedAndRemovedFromTheDialog) {
  std::vector<QString> shown;
  std::string named;
  host.questionAnswers = {1};
  const int32_t result = Run(1, [&](CDocOptionsDialog* d) {
    shown = Rows(d);
    auto* list = qobject_cast<QListWidget*>(d->GetDlgItemWidget(CDocOptionsDialog::kList));
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(CDocOptionsDialog::kName));
    list->setCurrentRow(1);
    EXPECT_EQ(container->currentPage, Doc_GetPage(container, 1));  // the document follows
    edit->setFocus();
    edit->setText(QString::fromUtf8("Μέση"));
    list->setFocus();  // leaving the field names the page
    QApplication::processEvents();
    named = PageNames()[1];
    desktop.modal->popupAnswers.push_back(1);  // a blank page
    ClickControl(d, CDocOptionsDialog::kAdd);
    EXPECT_EQ(list->currentRow(), 3);
    d->MoveEntry(3, 0);
    list->setCurrentRow(3);  // "Τέλος"
    ClickControl(d, CDocOptionsDialog::kRemove);
    desktop.modal->popupAnswers.push_back(3);  // a copy of the second page
    ClickControl(d, CDocOptionsDialog::kAdd);
    EXPECT_EQ(list->currentRow(), 3);
    SavePngOnRequest(d->m_hWnd, "TRV_DOC_OPTIONS_PNG");
    ClickControl(d, fw::IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown,
            (std::vector<QString>{QString::fromUtf8("Αρχή"), "2", QString::fromUtf8("Τέλος")}));
  EXPECT_EQ(named, "Μέση");
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"1", "Αρχή", "Μέση", "Αρχή"}));
  ASSERT_FALSE(desktop.modal->popups.empty());
  EXPECT_TRUE(DocFile_IsModified(container));
}

TEST_F(DocOptionsDialogTest, TheToolsViewShowsItsNoteWithoutToolsAndCancelUndoesPages) {
  bool note = false, listShown = true;
  const int32_t result = Run(1, [&](CDocOptionsDialog* d) {
    desktop.modal->popupAnswers.push_back(2);  // a copy of the first page
    ClickControl(d, CDocOptionsDialog::kAdd);
    ClickControl(d, CDocOptionsDialog::kTools);
    note = !d->GetDlgItemWidget(CDocOptionsDialog::kNoTools)->isHidden();
    listShown = !d->GetDlgItemWidget(CDocOptionsDialog::kList)->isHidden();
    ClickControl(d, CDocOptionsDialog::kPages);
    EXPECT_EQ(Rows(d).size(), 4u);
    ClickControl(d, fw::IDCANCEL);
  });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(note);
  EXPECT_FALSE(listShown);
  EXPECT_EQ(PageNames(), (std::vector<std::string>{"Αρχή", "2", "Τέλος"}));
  EXPECT_FALSE(DocFile_IsModified(container));
}

// The broken-links group shows for a page whose link buttons point at a
// removed page, and only there; without it the window ends above the group.
// Its button selects the broken links; OK then asks about both the removed
// page and the broken links.
TEST_F(DocOptionsDialogTest, TheBrokenLinksGroupShowsForAPageThatLinksToARemovedPage) {
  Sketch* first = Doc_GetPage(container, 0);
  Sketch* last = Doc_GetPage(container, 2);
  ButtonKindData data{kButtonLinkPage, 0, 0, 0, nullptr, 10, 10};
  ObjCreationStatus status = -1;
  SketchObject* link = Obj_Create(kTypeActionButton, &data, 0, 0, 1, 0, &status);
  ASSERT_NE(link, nullptr);
  Obj_KindRecord<ButtonObject>(link)->targetPage = static_cast<int16_t>(last->pageId);
  struct Seen {
    bool group, text, button, enabled;
    int height;
  };
  std::vector<Seen> seen;
  bool selected = false;
  host.questionAnswers = {1, 1};
  const int32_t result = Run(1, [&](CDocOptionsDialog* d) {
    auto* list = qobject_cast<QListWidget*>(d->GetDlgItemWidget(CDocOptionsDialog::kList));
    auto look = [&] {
      QWidget* button = d->GetDlgItemWidget(CDocOptionsDialog::kSelectBrokenLinks);
      seen.push_back({!d->GetDlgItemWidget(CDocOptionsDialog::kBrokenLinksGroup)->isHidden(),
                      !d->GetDlgItemWidget(CDocOptionsDialog::kBrokenLinksText)->isHidden(),
                      !button->isHidden(), button->isEnabled(), d->m_hWnd->height()});
    };
    look();  // the link works
    list->setCurrentRow(2);
    ClickControl(d, CDocOptionsDialog::kRemove);
    look();  // the second page is shown: it has no links
    list->setCurrentRow(0);
    look();  // the first page's link is broken now
    ClickControl(d, CDocOptionsDialog::kSelectBrokenLinks);
    selected = Sel_IsSelected(link) && Sel_Count() == 1;
    SavePngOnRequest(d->m_hWnd, "TRV_DOC_OPTIONS_LINKS_PNG");
    ClickControl(d, CDocOptionsDialog::kTools);
    look();  // the tools view has no such group
    ClickControl(d, fw::IDOK);
  });
  EXPECT_EQ(result, 1);
  ASSERT_EQ(seen.size(), 4u);
  for (size_t i : {0u, 1u, 3u}) {
    EXPECT_FALSE(seen[i].group || seen[i].text || seen[i].button) << i;
  }
  EXPECT_TRUE(seen[2].group && seen[2].text && seen[2].button && seen[2].enabled);
  EXPECT_GT(seen[2].height, seen[0].height);
  EXPECT_EQ(seen[1].height, seen[0].height);
  EXPECT_EQ(seen[3].height, seen[0].height);
  EXPECT_TRUE(selected);
  ASSERT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(fake::Utf8(host.questions[1].caption), "Ο δεσμός έχει καταργηθεί");
  EXPECT_EQ(Doc_PageCount(container), 2);
  EXPECT_EQ(DocOpts_CountBrokenLinks(container, first, 0), 1);
}

}  // namespace
