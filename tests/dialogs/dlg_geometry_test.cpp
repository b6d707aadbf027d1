// Dialog geometry without windows: dialog units, where dialogs open, and the
// arithmetic of the alert box and the progress window.
#include "dialogs/dlg_geometry.h"

#include <gtest/gtest.h>

namespace {

TEST(DlgGeometryTest, DialogUnitsScaleByTheFontsBaseUnits) {
  // 52 letters 312 pixels wide: (312 + 26) / 52 = 6; a font 13 high.
  const DlgSize base = Dlg_BaseUnits(312, 13);
  EXPECT_EQ(base.cx, 6);
  EXPECT_EQ(base.cy, 13);
  // x by 6/4, y by 13/8, rounded to the nearest.
  EXPECT_EQ(Dlg_MapDialogRect(DlgRect{8, 8, 212, 42}, base), (DlgRect{12, 13, 318, 68}));
  EXPECT_EQ(Dlg_MapDialogRect(DlgRect{1, 1, 3, 5}, base), (DlgRect{2, 2, 5, 8}));
  EXPECT_EQ(Dlg_MulDiv(-3, 13, 8), -5);  // halves away from zero
  EXPECT_EQ(Dlg_MulDiv(5, 1, 0), -1);
}

TEST(DlgGeometryTest, ADialogOpensCentredAtAThirdOfTheMainWindow) {
  const DlgPoint p = Dlg_CentreOnMainWindow(DlgRect{100, 50, 901, 650}, DlgSize{300, 200});
  EXPECT_EQ(p.x, 100 + (801 - 300) / 2);
  EXPECT_EQ(p.y, 50 + (600 - 200) / 3);
  // A dialog wider than the main window: truncated toward zero.
  const DlgPoint q = Dlg_CentreOnMainWindow(DlgRect{0, 0, 100, 100}, DlgSize{301, 401});
  EXPECT_EQ(q.x, -100);
  EXPECT_EQ(q.y, -100);
}

TEST(DlgGeometryTest, DialogsAreKeptInsideTheDesktop) {
  const DlgRect desktop = {0, 0, 1024, 768};
  struct Case {
    DlgPoint at;
    DlgSize size;
    DlgPoint want;
  };
  const Case cases[] = {
      {{100, 100}, {300, 200}, {100, 100}},  // inside: unchanged
      {{-40, -5}, {300, 200}, {0, 0}},       // off the left and top
      {{900, 700}, {300, 200}, {724, 568}},  // off the right and bottom
      {{-10, -10}, {2000, 1000}, {0, 0}},    // larger: left and top win
      {{500, 400}, {2000, 1000}, {0, 0}},    // larger, pulled from the far side
  };
  for (const Case& c : cases) {
    const DlgPoint p = Dlg_MoveInsideDesktop(c.at, c.size, desktop);
    EXPECT_EQ(p.x, c.want.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(p.y, c.want.y) << c.at.x << "," << c.at.y;
  }
}

TEST(DlgGeometryTest, ARememberedPositionIsValidOnceStored) {
  DlgSavedPosition pair = {0, 0, 0};
  DlgPoint p = {7, 8};
  EXPECT_EQ(Dlg_ExchangeSavedPosition(0, &p, &pair), 0);
  p = {120, 40};
  EXPECT_EQ(Dlg_ExchangeSavedPosition(1, &p, &pair), 1);
  DlgPoint back = {0, 0};
  EXPECT_EQ(Dlg_ExchangeSavedPosition(0, &back, &pair), 1);
  EXPECT_EQ(back.x, 120);
  EXPECT_EQ(back.y, 40);
}

AlertLayout Designed() {
  AlertLayout l;
  l.window = {330, 117};
  l.text = {12, 13, 318, 68};
  l.ok = {249, 81, 321, 104};
  l.yes = l.ok;
  l.no = {93, 81, 165, 104};
  l.cancel = {171, 81, 243, 104};
  l.help = {12, 81, 84, 104};
  l.shown = 0;
  return l;
}

TEST(DlgGeometryTest, TheAlertBoxGrowsWithItsMessage) {
  // A message that fits leaves the box as designed, also when it is
  // narrower than the text's place.
  AlertLayout l = Designed();
  Alert_FitText(&l, DlgRect{12, 13, 100, 30}, kAlertOk, 0);
  EXPECT_EQ(l.window.cx, 330);
  EXPECT_EQ(l.window.cy, 117);
  EXPECT_EQ(l.ok, Designed().ok);
  // A taller message: everything below moves down by the difference.
  l = Designed();
  Alert_FitText(&l, DlgRect{12, 13, 318, 148}, kAlertOk | kAlertCancel, 0);
  EXPECT_EQ(l.window.cy, 117 + 80);
  EXPECT_EQ(l.text.bottom, 148);
  EXPECT_EQ(l.ok.top, 81 + 80);
  EXPECT_EQ(l.cancel.top, 81 + 80);
  EXPECT_EQ(l.help.top, 81 + 80);
  // A wide word: OK and Yes move by the width change, No and Cancel by
  // half of it (toward zero), Help stays at the left.
  l = Designed();
  Alert_FitText(&l, DlgRect{12, 13, 349, 68}, kAlertYes | kAlertNo, 0);
  EXPECT_EQ(l.window.cx, 330 + 31);
  EXPECT_EQ(l.yes.left, 249 + 31);
  EXPECT_EQ(l.no.left, 93 + 15);
  EXPECT_EQ(l.cancel.left, 171 + 15);
  EXPECT_EQ(l.help.left, 12);
}

TEST(DlgGeometryTest, TheAlertBoxShowsTheButtonsOfItsFlags) {
  struct Case {
    int32_t buttons;
    int32_t help;
    int32_t shown;
  };
  const Case cases[] = {
      {kAlertOk, 0, kAlertOk},
      {kAlertOk | kAlertCancel, 0, kAlertOk | kAlertCancel},
      {kAlertYes | kAlertNo | kAlertCancel, 0, kAlertYes | kAlertNo | kAlertCancel},
      {kAlertOk, 12, kAlertOk | kAlertHelpShown},
      {0, 0, kAlertOk},  // no flags: OK, so the box can be closed
  };
  for (const Case& c : cases) {
    AlertLayout l = Designed();
    Alert_FitText(&l, l.text, c.buttons, c.help);
    EXPECT_EQ(l.shown, c.shown) << c.buttons;
    EXPECT_EQ(l.cancel, Designed().cancel) << c.buttons;
  }
  // Cancel alone stands where OK would.
  AlertLayout l = Designed();
  Alert_FitText(&l, l.text, kAlertCancel, 0);
  EXPECT_EQ(l.shown, kAlertCancel);
  EXPECT_EQ(l.cancel, Designed().ok);
}

TEST(DlgGeometryTest, TheProgressWindowDropsWhatTheOperationLacks) {
  ProgressLayout base;
  base.client = {300, 68};
  base.bar = {12, 11, 288, 28};
  base.cancel = {112, 36, 187, 59};
  // Everything.
  ProgressLayout l = base;
  Progress_Arrange(&l, 100, 1);
  EXPECT_TRUE(l.barShown && l.cancelShown);
  EXPECT_EQ(l.client.cy, 68);
  EXPECT_EQ(l.cancel, base.cancel);
  // No bar: Cancel centred in the client area.
  l = base;
  Progress_Arrange(&l, 0, 1);
  EXPECT_FALSE(l.barShown);
  EXPECT_EQ(l.cancel, (DlgRect{112, 22, 187, 45}));
  EXPECT_EQ(l.client.cy, 68);
  // Neither: only the title bar and a client area 36 pixels shorter.
  l = base;
  Progress_Arrange(&l, -1, 0);
  EXPECT_FALSE(l.barShown || l.cancelShown);
  EXPECT_EQ(l.client.cy, 68 - kProgressNoCancelShrink);
}

}  // namespace
