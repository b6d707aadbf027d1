// The Object tab's Parents menu while it is open: the object under the
// pointer is highlighted in the sketch (shown for the moment when hidden),
// the caption row highlights nothing, and closing the menu takes the
// highlight back. The sheet built again for a chosen parent keeps its
// buttons in place.
#include "dialogs/menu_button_qt.h"
#include "engine/doc/picking.h"
#include "tests/dialogs/prop_dlg_fixture_qt.h"

#include <vector>

namespace {

using namespace fw;

class PropObjectMenuTest : public PropDlgTest {
 protected:
  void TearDown() override {
    Pick_Reset();
    PropDlgTest::TearDown();
  }
  static bool Hot(const SketchObject* o) { return (o->colourState & kColourStateHighlighted) != 0; }
};

TEST_F(PropObjectMenuTest, TheHoveredParentIsHighlightedUntilTheMenuCloses) {
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(60, 10);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  ASSERT_NE(ab, nullptr);
  Obj_ApplyHidden(b, kHiddenByUser, 0);
  struct Step {
    unsigned item;  // 0xFFFF: the menu closed
    SketchObject* hot;
  };
  const Step steps[] = {
      {kPropParentsMenuFirst, a},
      {kPropParentsMenuFirst + 1, b},        // hidden, shown while it is hot
      {kPropParentsMenuFirst - 2, nullptr},  // the caption row
      {kPropParentsMenuFirst + 1, b},
      {0xFFFF, nullptr},
  };
  int shown = -1;
  size_t hovered = 0;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* object = sheet->GetPage(0);
    ShowTab(sheet, 0);
    auto* parents = dynamic_cast<CMenuButton*>(object->GetDlgItemWidget(kPropCtlParents));
    ASSERT_NE(parents, nullptr);
    desktop.modal->onPopup = [&](CMenu& menu) {
      for (const Step& step : steps) {
        SCOPED_TRACE(step.item);
        ++hovered;
        object->OnMenuSelect(step.item, MF_HILITE, step.item == 0xFFFF ? nullptr : &menu);
        for (SketchObject* o : {a, b}) EXPECT_EQ(Hot(o), o == step.hot);
        EXPECT_EQ(b->hiddenState, step.hot == b ? kHiddenShown : kHiddenByUser);
      }
    };
    desktop.modal->popupAnswers.push_back(0);
    QTest::mouseClick(parents, Qt::LeftButton);
    desktop.modal->onPopup = nullptr;
    ClickControl(sheet, IDCANCEL);
  });
  PropSheet_Run(ab, kPropPageObject);
  EXPECT_EQ(shown, IDCANCEL);
  EXPECT_EQ(hovered, std::size(steps));
  EXPECT_FALSE(Hot(a) || Hot(b));
  EXPECT_EQ(b->hiddenState, kHiddenByUser);
}

// Choosing a parent builds the tabs again; the buttons stay Help, Cancel,
// OK from left to right.
TEST_F(PropObjectMenuTest, AChosenParentKeepsTheButtonsOrder) {
  SketchObject* a = Point(10, 10);
  SketchObject* ab = Make(kTypeSegment, {a, Point(60, 10)});
  ASSERT_NE(ab, nullptr);
  int shown = -1;
  std::vector<int> before;
  std::vector<int> after;
  Drive(&shown, [&](CPropDlg* sheet) {
    auto lefts = [&]() {
      std::vector<int> x;
      for (unsigned id : {IDHELP, IDCANCEL, IDOK}) x.push_back(sheet->GetDlgItemWidget(id)->x());
      return x;
    };
    before = lefts();
    desktop.modal->popupAnswers.push_back(kPropParentsMenuFirst);
    QTest::mouseClick(sheet->GetPage(0)->GetDlgItemWidget(kPropCtlParents), Qt::LeftButton);
    ASSERT_EQ(sheet->Record()->pages[kPropPageObject][kPropObjObject].value.p, a);
    after = lefts();
    ClickControl(sheet, IDCANCEL);
  });
  PropSheet_Run(ab, kPropPageObject);
  ASSERT_EQ(before.size(), 3u);
  EXPECT_TRUE(before[0] < before[1] && before[1] < before[2]);
  EXPECT_EQ(after, before);
}

}  // namespace
