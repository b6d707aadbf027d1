// The Properties sheet run for real on a point: its tabs and title, the
// Object page's description and empty Parents/Children menus, Hidden and
// Selectable clicked, the Label page's text typed and shown; OK stores it
// all, the saved document matches the same point built in code, and one
// undo shows the point again. A segment's Parents menu switches the sheet
// to a parent, applying what was edited. TRV_PROPS_OBJECT_PNG and
// TRV_PROPS_LABEL_PNG save pictures of the two tabs.
#include "dialogs/prop_dlg_qt.h"

#include "dialogs/menu_button_qt.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/sketch/undo.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "tests/dialogs/prop_dlg_fixture_qt.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "text/labels.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace {

using namespace fw;

TEST_F(PropDlgTest, APointsObjectAndLabelPagesApplyOnOK) {
  SketchObject* p = Point(120, 90);
  ASSERT_EQ(Label_IsShown(p), 0);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    EXPECT_EQ(Tabs(sheet), (QStringList{QStringLiteral("Αντικείμενο"), QStringLiteral("Ετικέτα")}));
    EXPECT_TRUE(sheet->m_hWnd->windowTitle().startsWith(QStringLiteral("Ιδιότητες ")))
        << sheet->m_hWnd->windowTitle().toStdString();
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    CTRVDialog* object = sheet->GetPage(0);
    EXPECT_FALSE(object->GetDlgItemText(kPropCtlDescription).isEmpty());
    auto* parents = dynamic_cast<CMenuButton*>(object->GetDlgItemWidget(kPropCtlParents));
    auto* children = dynamic_cast<CMenuButton*>(object->GetDlgItemWidget(kPropCtlChildren));
    ASSERT_TRUE(parents && children);
    EXPECT_EQ(parents->text(), QStringLiteral("Κανένα γονικό"));
    EXPECT_FALSE(parents->isEnabled());
    EXPECT_EQ(children->text(), QStringLiteral("Κανένα θυγατρικό"));
    EXPECT_EQ(object->IsDlgButtonChecked(kPropCtlHidden), 0);
    EXPECT_EQ(object->IsDlgButtonChecked(kPropCtlSelectable), 1);
    ClickControl(object, kPropCtlHidden);
    ClickControl(object, kPropCtlSelectable);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_OBJECT_PNG");
    ShowTab(sheet, 1);
    CTRVDialog* label = sheet->GetPage(1);
    EXPECT_EQ(label->GetDlgItemText(kPropCtlLabelUse),
              QStringLiteral("Χρήση ετικέτας σε προσαρμοσμένα εργαλεία"));
    EXPECT_FALSE(label->GetDlgItemWidget(kPropCtlLabelUse)->isEnabled());  // a free point
    EXPECT_TRUE(label->GetDlgItemWidget(kPropCtlLabelStyle)->isEnabled());
    Type(label, kPropCtlLabelText, QStringLiteral("Q"));
    ClickControl(label, kPropCtlLabelShown);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_LABEL_PNG");
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(p, kPropPageObject), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(p->hiddenState, kHiddenByUser);
  EXPECT_EQ(p->selectable, 0);
  EXPECT_EQ(LabelOf(p), "Q");
  EXPECT_EQ(Label_IsShown(p), 1);

  DocContainer* built = nullptr;
  const Bytes expected = SavedPointBuiltInCode(&built);
  opened.push_back(built);
  EXPECT_EQ(Saved(doc), expected);

  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(p->hiddenState, kHiddenShown);
}

// A distance's Value tab: the precision list and the three caption radios
// (no parameter's box); a precision and "no name" chosen are stored on OK
// and saved as the same distance built in code; a typed label switches the
// radios to the current label. TRV_PROPS_VALUE_PNG saves its picture.
TEST_F(PropDlgTest, ADistancesValuePageAppliesOnOK) {
  SketchObject* d = Make(kTypeDistance, {Point(10, 10), Point(60, 10)});
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(Measure_ValuePart(d)->captionMode, kCaptionModeGenerated);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    EXPECT_EQ(Tabs(sheet), (QStringList{QStringLiteral("Αντικείμενο"), QStringLiteral("Ετικέτα"),
                                        QStringLiteral("Τιμή")}));
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    CTRVDialog* value = sheet->GetPage(2);
    auto* precision = qobject_cast<QComboBox*>(value->GetDlgItemWidget(kPropCtlPrecision));
    ASSERT_NE(precision, nullptr);
    ASSERT_EQ(precision->count(), 6);
    // Closed, the list is as tall as a box, not as its open list.
    EXPECT_EQ(precision->height(), precision->sizeHint().height());
    EXPECT_EQ(precision->itemText(0), QStringLiteral("μονάδες"));
    EXPECT_EQ(value->GetDlgItemText(kPropCtlFirstName), QStringLiteral("Αρχικό όνομα"));
    EXPECT_EQ(value->IsDlgButtonChecked(kPropCtlFirstName), 1);
    EXPECT_FALSE(value->GetDlgItemWidget(kPropCtlParamValue)->isVisibleTo(value->m_hWnd));
    EXPECT_FALSE(value->GetDlgItemWidget(kPropCtlParamGroup)->isVisibleTo(value->m_hWnd));
    precision->setCurrentIndex(4);
    ClickControl(value, kPropCtlFirstName + 1);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_VALUE_PNG");
    // A label typed on the Label tab shows as the current-label radio.
    ShowTab(sheet, 1);
    Type(sheet->GetPage(1), kPropCtlLabelText, QStringLiteral("m"));
    ShowTab(sheet, 2);
    EXPECT_EQ(value->IsDlgButtonChecked(kPropCtlFirstName + 2), 1);
    ShowTab(sheet, 1);
    Type(sheet->GetPage(1), kPropCtlLabelText, QString());
    ShowTab(sheet, 2);
    EXPECT_EQ(value->IsDlgButtonChecked(kPropCtlFirstName + 1), 1);
    ClickControl(sheet, IDOK);
  });
  host.dialogAnswers.front().result = 1;
  ASSERT_EQ(PropSheet_Run(d, kPropPageValue), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(Measure_ValuePart(d)->precision, 4);
  EXPECT_EQ(Measure_ValuePart(d)->captionMode, kCaptionModeValueOnly);

  DocContainer* built = nullptr;
  const Bytes expected = SavedDistanceBuiltInCode(&built);
  opened.push_back(built);
  EXPECT_EQ(Saved(doc), expected);
}

// A Parents menu choice applies the edits made so far to the segment and
// shows the chosen parent on the Object tab, the sheet staying open.
TEST_F(PropDlgTest, AParentChosenFromTheMenuTakesTheSheetOver) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  ASSERT_NE(ab, nullptr);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    ShowTab(sheet, 1);
    Type(sheet->GetPage(1), kPropCtlLabelText, QStringLiteral("s"));
    ShowTab(sheet, 0);
    auto* parents =
        dynamic_cast<CMenuButton*>(sheet->GetPage(0)->GetDlgItemWidget(kPropCtlParents));
    ASSERT_NE(parents, nullptr);
    EXPECT_EQ(parents->text(), QStringLiteral("Γονικά"));
    ASSERT_EQ(parents->m_items.size(), 2);
    desktop.modal->popupAnswers.push_back(kPropParentsMenuFirst + 1);
    QTest::mouseClick(parents, Qt::LeftButton);
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->Record()->pages[kPropPageObject][kPropObjObject].value.p, b);
    EXPECT_EQ(Tabs(sheet).size(), 2);
    ClickControl(sheet, IDCANCEL);
  });
  int32_t cancelled = -1;
  EXPECT_EQ(PropSheet_Run(ab, kPropPageObject, &cancelled), 0);
  EXPECT_EQ(shown, IDCANCEL);
  EXPECT_EQ(cancelled, 0);  // the segment's edits were applied by the switch
  EXPECT_EQ(LabelOf(ab), "s");
}

// A pick in the sketch while the Label tab is shown keeps what was
// changed there (applied to the first object) and shows the picked object
// on the Object tab.
TEST_F(PropDlgTest, APickKeepsTheActiveTabsEditsAndSwitches) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  ASSERT_EQ(Label_IsShown(a), 0);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    ASSERT_EQ(sheet->GetActiveIndex(), 1);
    ClickControl(sheet->GetPage(1), kPropCtlLabelShown);
    PropSheet_PickFilter(b, sheet->Record());
    sheet->ApplyPickedObject(PropSheet_PickAccept(b, sheet->Record()));
    EXPECT_EQ(sheet->GetActiveIndex(), 0);
    EXPECT_EQ(sheet->Record()->pages[kPropPageObject][kPropObjObject].value.p, b);
    EXPECT_EQ(Label_IsShown(a), 1);
    ClickControl(sheet, IDCANCEL);
  });
  int32_t cancelled = -1;
  EXPECT_EQ(PropSheet_Run(a, kPropPageLabel, &cancelled), 0);
  EXPECT_EQ(shown, IDCANCEL);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(Label_IsShown(a), 1);
  EXPECT_EQ(Label_IsShown(b), 0);
}

}  // namespace
