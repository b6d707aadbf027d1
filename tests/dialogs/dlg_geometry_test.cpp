// Dialog geometry without windows: dialog units, where dialogs open, and the
// arithmetic of the alert box and the progress window.
#include "dialogs/dlg_geometry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The box never shrinks: the width and the height each grow only by what
// the message needs beyond the designed text, on their own.
TEST(DlgGeometryTest, TheAlertBoxGrowsEachWayOnItsOwnAndNeverShrinks) {
  struct Case {
    const char* what;
    DlgRect measured;
    int32_t dx, dy;  // the growth expected
  };
  const Case cases[] = {
      {"fits", {12, 13, 100, 30}, 0, 0},
      {"exactly as designed", {12, 13, 318, 68}, 0, 0},
      {"more lines", {12, 13, 200, 148}, 0, 80},
      {"one wide word on one line", {12, 13, 349, 30}, 31, 0},
      {"wide and tall", {12, 13, 349, 90}, 31, 22},
      {"narrow and tall", {12, 13, 40, 90}, 0, 22},
  };
  for (const Case& c : cases) {
    AlertLayout l = Designed();
    Alert_FitText(&l, c.measured, kAlertOk | kAlertCancel, 7);
    const AlertLayout d = Designed();
    EXPECT_EQ(l.window.cx, d.window.cx + c.dx) << c.what;
    EXPECT_EQ(l.window.cy, d.window.cy + c.dy) << c.what;
    EXPECT_EQ(l.text.right, d.text.right + c.dx) << c.what;
    EXPECT_EQ(l.text.bottom, d.text.bottom + c.dy) << c.what;
    EXPECT_EQ(l.ok.left, d.ok.left + c.dx) << c.what;
    EXPECT_EQ(l.cancel.left, d.cancel.left + c.dx / 2) << c.what;
    EXPECT_EQ(l.help.left, d.help.left) << c.what;
    for (const DlgRect& b : {l.ok, l.cancel, l.help}) EXPECT_EQ(b.top, d.ok.top + c.dy) << c.what;
  }
}

// Every combination of buttons, with and without Help and with messages that
// leave, widen or heighten the box: the flags' buttons show (none: OK), no
// two of them lie on each other and all stay inside the box; Yes stands in
// OK's place, Cancel moves there only when OK and Yes are both hidden.
TEST(DlgGeometryTest, NoTwoButtonsOfTheAlertBoxEverLieOnEachOther) {
  const DlgRect texts[] = {{12, 13, 100, 30}, {12, 13, 349, 30}, {12, 13, 318, 148}};
  auto overlap = [](const DlgRect& a, const DlgRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  for (int32_t flags = 0; flags < 16; ++flags) {
    for (int32_t help : {0, 7}) {
      for (const DlgRect& text : texts) {
        AlertLayout grown = Designed();
        Alert_FitText(&grown, text, 0, 0);  // where the buttons stand after the growth
        AlertLayout l = Designed();
        Alert_FitText(&l, text, flags, help);
        const std::string at = "flags " + std::to_string(flags) + " help " + std::to_string(help) +
                               " text " + std::to_string(text.right) + "x" +
                               std::to_string(text.bottom);
        const int32_t want = flags == 0 ? kAlertOk : flags;
        EXPECT_EQ(l.shown & 15, want) << at;
        EXPECT_EQ((l.shown & kAlertHelpShown) != 0, help != 0) << at;
        std::vector<DlgRect> shown;
        if (l.shown & kAlertOk) shown.push_back(l.ok);
        if (l.shown & kAlertCancel) shown.push_back(l.cancel);
        if (l.shown & kAlertYes) shown.push_back(l.yes);
        if (l.shown & kAlertNo) shown.push_back(l.no);
        if (l.shown & kAlertHelpShown) shown.push_back(l.help);
        for (size_t i = 0; i < shown.size(); ++i) {
          EXPECT_GE(shown[i].left, 0) << at;
          EXPECT_LE(shown[i].right, l.window.cx) << at;
          EXPECT_LE(shown[i].bottom, l.window.cy) << at;
          EXPECT_GE(shown[i].top, l.text.bottom) << at;
          for (size_t j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(overlap(shown[i], shown[j])) << at << " buttons " << i << " " << j;
        }
        // (All four buttons need a place more: the box grows by one, below.)
        const bool all = want == (kAlertOk | kAlertCancel | kAlertYes | kAlertNo);
        const bool cancelMoves = (want & kAlertCancel) && !(want & (kAlertOk | kAlertYes));
        if ((want & kAlertCancel) && !all)
          EXPECT_EQ(l.cancel, cancelMoves ? grown.ok : grown.cancel) << at;
        if ((want & kAlertYes) && !all) EXPECT_EQ(l.yes, grown.ok) << at;
        EXPECT_EQ(l.window.cx, grown.window.cx + (all ? grown.cancel.left - grown.no.left : 0))
            << at;
        if ((want & kAlertOk) && !(want & kAlertYes)) EXPECT_EQ(l.ok, grown.ok) << at;
      }
    }
  }
  // Yes, No and Cancel: Cancel keeps its own place.
  AlertLayout l = Designed();
  Alert_FitText(&l, l.text, kAlertYes | kAlertNo | kAlertCancel, 0);
  EXPECT_EQ(l.cancel, Designed().cancel);
  EXPECT_EQ(l.yes, Designed().ok);
  EXPECT_EQ(l.window.cx, Designed().window.cx);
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
