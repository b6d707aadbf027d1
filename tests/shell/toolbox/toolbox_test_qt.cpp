// The toolbox window driven offscreen: its buttons and images, the
// commands of the plain buttons and their checked states, press and hold on
// the group buttons (a click, a hold that opens the strip of variants, a
// release outside), the strip's geometry and choice, the text-style toggles
// and the characters a view passes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "engine/base/text_style.h"
#include "engine/doc/tool_list.h"
#include "interact/keys.h"
#include "interact/tool_extract.h"
#include "interact/tools.h"
#include "shell/toolbox/tool_variant_popup.h"
#include "shell/toolbox/toolbox_bar.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/engine/kinds/iteration_test_util.h"
#include "tests/interact/mouse_fixture.h"
#include "tests/support/modal_script_qt.h"
#include "tests/support/test_editor.h"

namespace {

class ToolboxWindowTest : public MouseTest {
 protected:
  void SetUp() override {
    MouseTest::SetUp();
    Toolbox_ShellState() = ToolboxShellState{};
    frame = new fw::CFrameWnd;
    ASSERT_TRUE(frame->LoadFrame(0, fw::WS_OVERLAPPEDWINDOW));
    frame->EnableDocking(fw::CBRS_ALIGN_ANY);
    ASSERT_TRUE(bar.CreateToolbox(frame));
    frame->DockControlBar(&bar, fw::AFX_IDW_DOCKBAR_LEFT);
    frame->MoveWindow(100, 100, 640, 480);
    frame->ShowWindow(fw::SW_SHOW);
    frame->RecalcLayout();
  }
  void TearDown() override {
    CToolVariantPopup::SetShownHook(nullptr);
    host.onTrackPopup = nullptr;
    Tool_ResetType();
    ToolSel_ReleaseCurrentTool();
    bar.DestroyWindow();
    frame->DestroyWindow();
    Toolbox_ShellState() = ToolboxShellState{};
    MouseTest::TearDown();
  }

  // The middle of a cell of the strip, whichever way it opens.
  static QPoint CellCentre(CToolVariantPopup* popup, int cell) {
    const int w = CToolVariantPopup::kCellWidth;
    switch (popup->Orientation()) {
      case CToolVariantPopup::kOpensRight:
        return {w * cell + 10, 12};
      case CToolVariantPopup::kOpensLeft:
        return {w * (popup->VariantCount() - cell) + 10, 12};
      default:
        return {12, CToolVariantPopup::kCellHeight * cell + 10};
    }
  }

  QPoint Centre(unsigned command) {
    fw::CRect r;
    bar.GetItemRect(bar.CommandToIndex(command), &r);
    return r.ToQRect().center();
  }
  bool Checked(unsigned command) {
    bool enabled = false;
    bool checked = false;
    EXPECT_TRUE(ShellDoc_UpdateToolboxCommand(command, &enabled, &checked));
    return checked;
  }
  int ImageOf(unsigned command) {
    unsigned id = 0;
    unsigned style = 0;
    int image = -1;
    bar.GetButtonInfo(bar.CommandToIndex(command), id, style, image);
    return image;
  }

  fw::CFrameWnd* frame = nullptr;
  CToolboxBar bar;
};

TEST_F(ToolboxWindowTest, SixButtonsWithTheirImagesAndTheGroupsPressAndHold) {
  ASSERT_EQ(bar.GetCount(), 6);
  const unsigned expected[6][3] = {
      {kCmdArrowTool, fw::TBBS_DROPDOWN, 0}, {kCmdPointTool, fw::TBBS_BUTTON, 3},
      {kCmdCompassTool, fw::TBBS_BUTTON, 4}, {kCmdStraightedgeTool, fw::TBBS_DROPDOWN, 5},
      {kCmdTextTool, fw::TBBS_BUTTON, 9},    {kCmdCustomTools, fw::TBBS_DROPDOWN, 10},
  };
  for (int i = 0; i < 6; ++i) {
    unsigned id = 0;
    unsigned style = 0;
    int image = 0;
    bar.GetButtonInfo(i, id, style, image);
    EXPECT_EQ(id, expected[i][0]);
    EXPECT_EQ(style & fw::TBBS_DROPDOWN, expected[i][1]);
    EXPECT_EQ(image, static_cast<int>(expected[i][2]));
  }
  const QImage images = CToolboxBar::Images();
  EXPECT_EQ(images.width(), 11 * 20);
  EXPECT_EQ(images.height(), 20);
  fw::CRect custom;
  bar.GetItemRect(5, &custom);
  EXPECT_EQ(custom.Width(), static_cast<int>(CToolboxBar::kCustomButtonWidth));
}

TEST_F(ToolboxWindowTest, ThePlainButtonsChooseTheirToolAndShowItChecked) {
  EXPECT_TRUE(Checked(kCmdArrowTool));
  struct Case {
    unsigned command;
    int32_t tool;
  };
  for (const Case& c : {Case{kCmdPointTool, kToolPoint}, Case{kCmdCompassTool, kToolCompass},
                        Case{kCmdTextTool, kToolText}, Case{kCmdArrowTool, kToolTranslate}}) {
    ASSERT_TRUE(ShellDoc_ToolboxCommand(c.command));
    EXPECT_EQ(Tool_GetType(), c.tool);
    EXPECT_TRUE(Checked(c.command));
  }
  EXPECT_FALSE(Checked(kCmdPointTool));
  EXPECT_FALSE(ShellDoc_ToolboxCommand(1234));
}

TEST_F(ToolboxWindowTest, AClickOnAGroupButtonChoosesItsLastVariantAndAHoldOpensTheStrip) {
  ShellDoc_ToolboxCommand(kCmdPointTool);
  // A click: the last straightedge (the segment).
  QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdStraightedgeTool));
  EXPECT_EQ(Tool_GetType(), kToolSegment);
  EXPECT_TRUE(Checked(kCmdStraightedgeTool));
  EXPECT_EQ(bar.HeldButton(), 0u);

  // Released outside the button: nothing, and the button is drawn released.
  ShellDoc_ToolboxCommand(kCmdPointTool);
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdStraightedgeTool));
  EXPECT_TRUE(bar.IsButtonPressed(kCmdStraightedgeTool));
  QTest::mouseMove(bar.m_hWnd, Centre(kCmdStraightedgeTool) + QPoint(200, 0));
  EXPECT_FALSE(bar.IsButtonPressed(kCmdStraightedgeTool));
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {},
                      Centre(kCmdStraightedgeTool) + QPoint(200, 0));
  EXPECT_EQ(Tool_GetType(), kToolPoint);

  // Held: after 400 ms the strip opens; choosing the line from it.
  int shown = 0;
  int variants = 0;
  CToolVariantPopup::SetShownHook([&](CToolVariantPopup* popup) {
    ++shown;
    variants = popup->VariantCount();
    const QPoint cell3 = CellCentre(popup, 3);
    QTest::mouseMove(popup, cell3);
    EXPECT_EQ(popup->HotCell(), 3);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, cell3);
  });
  Watchdog watchdog(5000, [] { QApplication::exit(1); });
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdStraightedgeTool));
  EXPECT_EQ(shown, 0);  // held: the hold timer counts
  ASSERT_TRUE(bar.IsTimerSet(CToolboxBar::kHoldTimerId));
  ASSERT_TRUE(bar.ExpireTimer(CToolboxBar::kHoldTimerId));  // 400 ms on
  ASSERT_EQ(shown, 1);
  EXPECT_EQ(variants, 3);
  EXPECT_EQ(Tool_GetType(), kToolLine);
  EXPECT_EQ(ImageOf(kCmdStraightedgeTool), 7);
  EXPECT_EQ(Toolbox_ShellState().lastStraightedge, 7);
  EXPECT_FALSE(bar.IsButtonPressed(kCmdStraightedgeTool));
  // Later clicks choose the line.
  ShellDoc_ToolboxCommand(kCmdPointTool);
  QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdStraightedgeTool));
  EXPECT_EQ(Tool_GetType(), kToolLine);
}

// The custom tools button: with no custom tool in use a press opens the
// Custom Tools menu at once beside the button, and a tool chosen there
// becomes the toolbox's tool; later a click applies it again.
TEST_F(ToolboxWindowTest, TheCustomToolsButtonOpensTheMenuAndAppliesTheChosenTool) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(40, 0);
  Select({a, b, Make(kTypeSegment, {a, b})});
  ASSERT_EQ(ToolSel_CreateToolFromSelection(0), 1);
  ToolList* tools = static_cast<ToolList*>(container->collections[kDocCollectionTools].items);
  ASSERT_EQ(Script_SetToolName(tools, 0, fake::Cp1253("Τμήμα").c_str()), kErrNone);
  ToolSel_ReleaseCurrentTool();
  Sel_Clear();
  ShellDoc_ToolboxCommand(kCmdPointTool);

  // The tracked menu's item of the tool is chosen.
  std::string choose = "Τμήμα";
  host.trackedPopups.clear();
  host.onTrackPopup = [&](HostMenu* menu) {
    for (const HostMenu::Item& item : menu->items)
      if (!choose.empty() && fake::Utf8(item.text) == choose)
        host.popupAnswers.push_back(item.commandId);
  };
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  ASSERT_EQ(host.trackedPopups.size(), 1u);  // on the press itself
  EXPECT_FALSE(bar.IsTimerSet(CToolboxBar::kHoldTimerId));
  std::vector<std::string> texts;
  for (const HostMenu::Item& item : host.trackedPopups[0].items)
    texts.push_back(fake::Utf8(item.text));
  EXPECT_EQ(texts,
            (std::vector<std::string>{"Δημιουργία νέου εργαλείου...", "Επιλογές εργαλείων...",
                                      "Εμφάνιση Προβολής αρχείου εντολών", "",
                                      "-- Σε αυτό το έγγραφο --", "Τμήμα"}));
  // Beside the button: to its right, level with its top, for an upright
  // toolbox; else under it.
  fw::CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdCustomTools), &r);
  bar.ClientToScreen(&r);
  fw::CRect client;
  bar.GetClientRect(&client);
  const QPoint expected = client.Width() < 40 ? QPoint(r.right, r.top) : QPoint(r.left, r.bottom);
  EXPECT_EQ(QPoint(host.trackedPopups[0].at.x, host.trackedPopups[0].at.y), expected);
  EXPECT_EQ(host.trackedPopups[0].flags & kHostTrackRightAlign, 0);
  EXPECT_EQ(Tool_GetType(), kToolSlotId);
  EXPECT_TRUE(Checked(kCmdCustomTools));
  EXPECT_EQ(bar.HeldButton(), 0u);
  EXPECT_FALSE(bar.IsButtonPressed(kCmdCustomTools));
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));

  // With a tool in use a click applies it again, and no menu opens.
  ShellDoc_ToolboxCommand(kCmdPointTool);
  EXPECT_EQ(Tool_GetType(), kToolPoint);
  QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  EXPECT_EQ(host.trackedPopups.size(), 1u);
  EXPECT_EQ(Tool_GetType(), kToolSlotId);
  EXPECT_TRUE(Checked(kCmdCustomTools));
  EXPECT_FALSE(bar.IsTimerSet(CToolboxBar::kHoldTimerId));
  // Held, the menu opens when the hold timer runs out (nothing chosen).
  choose.clear();
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  EXPECT_EQ(host.trackedPopups.size(), 1u);
  ASSERT_TRUE(bar.ExpireTimer(CToolboxBar::kHoldTimerId));
  EXPECT_EQ(host.trackedPopups.size(), 2u);
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  EXPECT_EQ(Tool_GetType(), kToolSlotId);

  // Nothing chosen: the tool stays as it was.
  ShellDoc_ToolboxCommand(kCmdPointTool);
  choose.clear();
  ToolSel_ReleaseCurrentTool();
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdCustomTools));
  EXPECT_EQ(host.trackedPopups.size(), 3u);
  EXPECT_EQ(Tool_GetType(), kToolPoint);
}

TEST_F(ToolboxWindowTest, PressingTheArrowsWhileAnArrowIsChosenOpensTheStripAtOnce) {
  int shown = 0;
  CToolVariantPopup::SetShownHook([&](CToolVariantPopup* popup) {
    ++shown;
    // Back over the toolbox button: no cell is hot, nothing is chosen.
    QTest::mouseMove(popup, QPoint(-20, 10));
    EXPECT_EQ(popup->HotCell(), -1);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(-20, 10));
  });
  Watchdog watchdog(5000, [] { QApplication::exit(1); });
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdArrowTool));
  EXPECT_EQ(shown, 1);  // on the press itself
  EXPECT_EQ(Tool_GetType(), kToolTranslate);

  // Choosing the rotate arrow changes the button's image and later clicks.
  CToolVariantPopup::SetShownHook([&](CToolVariantPopup* popup) {
    const QPoint cell2 = CellCentre(popup, 2);
    QTest::mouseMove(popup, cell2);
    QTest::mouseRelease(popup, Qt::LeftButton, {}, cell2);
  });
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, Centre(kCmdArrowTool));
  EXPECT_EQ(Tool_GetType(), kToolRotate);
  EXPECT_EQ(ImageOf(kCmdArrowTool), 1);
  ShellDoc_ToolboxCommand(kCmdPointTool);
  ShellDoc_ToolboxCommand(kCmdArrowTool);
  EXPECT_EQ(Tool_GetType(), kToolRotate);
}

TEST_F(ToolboxWindowTest, TheStripsGeometryFollowsItsOrientation) {
  const QImage images = CToolboxBar::Images();
  struct Case {
    int orientation;
    QRect expected;  // for an anchor of (300, 200) and three variants
  };
  const int frameHeight = 2 * CToolVariantPopup::kFrame + 30;
  for (const Case& c :
       {Case{CToolVariantPopup::kOpensRight, QRect(303, 200, 119, frameHeight)},
        Case{CToolVariantPopup::kOpensLeft, QRect(301 - 119 + 37, 200, 119, frameHeight)},
        Case{CToolVariantPopup::kOpensDown,
             QRect(303, 201, 2 * CToolVariantPopup::kFrame + 29, 29 * 3 + 36)}}) {
    SCOPED_TRACE(c.orientation);
    CToolVariantPopup popup(nullptr, 4, QPoint(300, 200), c.orientation, images);
    popup.ShowAt();
    EXPECT_EQ(popup.geometry(), c.expected);
    EXPECT_EQ(popup.HotCell(), 0);
    // Escape hides it and leaves the hot cell.
    QTest::keyClick(&popup, Qt::Key_Escape);
    EXPECT_FALSE(popup.isVisible());
    EXPECT_EQ(popup.HotCell(), 0);
  }
  // Near the bottom of the work area a downward strip opens higher.
  const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
  CToolVariantPopup low(nullptr, 4, QPoint(300, work.bottom() - 20), CToolVariantPopup::kOpensDown,
                        images);
  low.ShowAt();
  EXPECT_EQ(low.geometry().bottom(), work.bottom() + 1);
  QTest::keyClick(&low, Qt::Key_Escape);
}

// The toolbox as drawn, with the strip of straightedges open beside it and
// the line hot; TRV_TOOLBOX_PNG names a file to keep the picture in.
TEST_F(ToolboxWindowTest, TheToolboxAndAnOpenStripAsDrawn) {
  ShellDoc_ToolboxCommand(kCmdStraightVariant0 + 2);
  const QImage toolbox = bar.m_hWnd->grab().toImage();
  ASSERT_FALSE(toolbox.isNull());
  CToolVariantPopup popup(nullptr, 4, QPoint(300, 200), CToolVariantPopup::kOpensDown,
                          CToolboxBar::Images());
  popup.ShowAt();
  QTest::mouseMove(&popup, CellCentre(&popup, 3));
  ASSERT_EQ(popup.HotCell(), 3);
  const QImage strip = popup.grab().toImage();
  QTest::keyClick(&popup, Qt::Key_Escape);
  // The line's picture is on the straightedge button now: some dark pixels
  // where the button's image sits.
  fw::CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdStraightedgeTool), &r);
  int dark = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) dark += qGray(toolbox.pixel(x, y)) < 80;
  }
  EXPECT_GT(dark, 10);
  if (const char* png = std::getenv("TRV_TOOLBOX_PNG")) {
    QImage sheet(toolbox.width() + strip.width() + 30,
                 std::max(toolbox.height(), strip.height()) + 20, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.drawImage(10, 10, toolbox);
    p.drawImage(toolbox.width() + 20, 10, strip);
    p.end();
    EXPECT_TRUE(sheet.scaled(sheet.size() * 3).save(QString::fromUtf8(png)));
  }
}

TEST_F(ToolboxWindowTest, BoldTogglesAndTypedCharactersBecomeKeys) {
  // The editor's plain text: Bold turns the next typing's style bold.
  TextEditor* editor = TestEditor_New();
  ASSERT_NE(editor, nullptr);
  sketch->captionEditor = editor;
  ASSERT_TRUE(ShellDoc_ToolboxCommand(kCmdTextStyleBold));
  EXPECT_EQ(editor->pendingStyle.bold, kStyleOn);
  bool enabled = false;
  bool checked = true;
  ASSERT_TRUE(ShellDoc_UpdateToolboxCommand(kCmdTextStyleBold, &enabled, &checked));
  EXPECT_TRUE(enabled);
  EXPECT_TRUE(checked);  // what is typed next is bold
  sketch->captionEditor = nullptr;
  TestEditor_Free(editor);
  // Without an editor or a text selection the style commands are off.
  ASSERT_TRUE(ShellDoc_UpdateToolboxCommand(kCmdTextStyleItalic, &enabled, &checked));
  EXPECT_FALSE(enabled);

  ShellDoc_ToolboxCommand(kCmdCompassTool);
  ShellDoc_OnTypedChar(27);  // Esc: back to the default tool
  EXPECT_EQ(Tool_GetType(), kToolTranslate);
  // '!' reaches the iteration behind the selected image.
  SketchObject* image = IterTest_RandomIteration();
  ASSERT_NE(image, nullptr);
  Sel_Clear();
  Sel_Add(image);
  ShellDoc_OnTypedChar('!');
  EXPECT_EQ(Obj_KindRecord<IterRuleObject>(Obj_Parent(image, 1))->randomPositions, 1);
}

}  // namespace
