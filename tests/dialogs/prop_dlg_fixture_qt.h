// What the Properties sheet's desktop tests share: a document to build in,
// the real sheet run through the modal script, its tabs, typing into its
// edits, and the same objects built in code in a document of their own to
// compare saved bytes with.
#pragma once

#include "dialogs/prop_dlg_qt.h"

#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "text/labels.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <functional>
#include <string>

class PropDlgTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {0, 0, 640, 480};
    Doc_ActivateSketch();
    desktop.Start();
  }
  void TearDown() override {
    desktop.Stop();
    DocFileTest::TearDown();
  }
  // The next Properties sheet is the real one, which act works in.
  void Drive(int* shown, const std::function<void(CPropDlg*)>& act) {
    fake::DialogAnswer answer;
    answer.edit = [=](void* record, HostApplyCallback apply) {
      *shown =
          DriveModal([&]() { return PropDlg_Run(record, apply, 6, 1) ? fw::IDOK : fw::IDCANCEL; },
                     [&](CTRVDialog* d) {
                       auto* sheet = dynamic_cast<CPropDlg*>(d);
                       ASSERT_NE(sheet, nullptr);
                       act(sheet);
                     });
    };
    host.dialogAnswers.push_back(answer);
  }
  static void ShowTab(CPropDlg* sheet, int index) {
    QTabBar* tabs = sheet->GetTabControl();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    ASSERT_EQ(sheet->GetActiveIndex(), index);
  }
  static void Type(CTRVDialog* page, unsigned id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    edit->insert(text);
  }
  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    const char* text = Label_GetText(o, 0, &n);
    return fake::Utf8(text ? std::string(text, static_cast<size_t>(n)) : "");
  }
  static QStringList Tabs(CPropDlg* sheet) {
    QStringList names;
    for (int i = 0; i < sheet->GetTabControl()->count(); ++i)
      names << sheet->GetTabControl()->tabText(i);
    return names;
  }

  // The point as the sheet leaves it, built in code in a document of its own.
  Bytes SavedPointBuiltInCode(DocContainer** container) {
    EXPECT_EQ(Doc_CreateContainer(container, nullptr), 0);
    (*container)->windowWidth = 640;
    (*container)->windowHeight = 480;
    EXPECT_EQ(Doc_AddNewPage(*container, nullptr, kDocCollectionPages, nullptr), 0);
    Sketch* other = Doc_GetPage(*container, 0);
    other->visibleRect = {0, 0, 640, 480};
    other->pageId = page->pageId;  // drawn at random for each new page
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(other, &previous);
    SketchObject* p = Point(120, 90);
    // Hidden first, as the Object page applies before the Label page.
    Obj_ApplyHidden(p, kHiddenByUser, 0);
    p->selectable = 0;
    Label_SetUserText(p, "Q", 1);
    Label_SetShown(p, 1, nullptr, 1);
    Bytes bytes;
    EXPECT_EQ(Save(*container, 0, &bytes), kErrNone);
    Doc_SetCurrentSketch(previous, nullptr);
    return bytes;
  }

  // A distance between two points, in a document of its own, with the
  // precision and caption form the sheet gives it.
  Bytes SavedDistanceBuiltInCode(DocContainer** container) {
    EXPECT_EQ(Doc_CreateContainer(container, nullptr), 0);
    (*container)->windowWidth = 640;
    (*container)->windowHeight = 480;
    EXPECT_EQ(Doc_AddNewPage(*container, nullptr, kDocCollectionPages, nullptr), 0);
    Sketch* other = Doc_GetPage(*container, 0);
    other->visibleRect = {0, 0, 640, 480};
    other->pageId = page->pageId;
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(other, &previous);
    SketchObject* d = Make(kTypeDistance, {Point(10, 10), Point(60, 10)});
    Measure_ValuePart(d)->precision = 4;
    Measure_ShowValueOnly(d);
    Obj_RecomputeAndInvalidate(d);
    Sel_Add(d);  // the sheet leaves its object selected
    Bytes bytes;
    EXPECT_EQ(Save(*container, 0, &bytes), kErrNone);
    Doc_SetCurrentSketch(previous, nullptr);
    return bytes;
  }

  // The bytes of a document of its own in which build made its objects
  // (the same window and page id as the test's document).
  Bytes SavedBuiltInCode(const std::function<void()>& build) {
    DocContainer* container = nullptr;
    EXPECT_EQ(Doc_CreateContainer(&container, nullptr), 0);
    opened.push_back(container);
    container->windowWidth = 640;
    container->windowHeight = 480;
    EXPECT_EQ(Doc_AddNewPage(container, nullptr, kDocCollectionPages, nullptr), 0);
    Sketch* other = Doc_GetPage(container, 0);
    other->visibleRect = {0, 0, 640, 480};
    other->pageId = page->pageId;
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(other, &previous);
    build();
    Bytes bytes;
    EXPECT_EQ(Save(container, 0, &bytes), kErrNone);
    Doc_SetCurrentSketch(previous, nullptr);
    return bytes;
  }

  TestDesktop desktop;
};
