// The program's popups over the real desktop, offscreen: the right-click
// popup of the sketch view on an object and on empty space (the chosen
// command runs), the arc-interior item's two choices, the colour items
// checked by the selection's colour and drawn as swatches, the Text
// submenu's font list.
#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "engine/base/codes.h"
#include "engine/base/text_style.h"
#include "engine/graph/obj_create.h"
#include "engine/graph/obj_recompute.h"
#include "engine/kinds/point.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "engine/sketch/selection.h"
#include "interact/commands.h"
#include "interact/mode_bits.h"
#include "interact/ui_items.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/menus/menu_build.h"
#include "shell/host/desktop_host.h"
#include "shell/toolbox/toolbox_commands.h"
#include "tests/app/app_fixture_qt.h"
#include "text/captions.h"
#include "text/markup.h"
#include "text/text_editor.h"

namespace {

using namespace fw;
using apptest::AppTest;
using trv::CScribbleDoc;

constexpr int32_t kRowHide = 20;
constexpr int32_t kRowPreferences = 74;
constexpr int32_t kRowInterior = 9;

class MenusTest : public AppTest {
 protected:
  void Select(std::initializer_list<SketchObject*> objects) {
    DocSketchScope scope(Page());
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
    Ui_FlushUpdates();
  }
  // The texts of a popup's items ("-" for separators, ">" + title for
  // submenus), as it showed them.
  static QStringList Texts(CMenu& menu) {
    QStringList out;
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      const unsigned id = menu.GetMenuItemID(i);
      if (menu.GetSubMenu(i))
        out << QStringLiteral(">") + menu.GetMenuString(unsigned(i), MF_BYPOSITION);
      else
        out << (id == 0 ? QStringLiteral("-") : menu.GetMenuString(unsigned(i), MF_BYPOSITION));
    }
    return out;
  }
  void RightClick(QPoint at) {
    QTest::mousePress(ViewWidget(), Qt::RightButton, {}, at);
    QTest::mouseRelease(ViewWidget(), Qt::RightButton, {}, at);
    RunUntilIdle();
  }
  // Each popup's texts, and the item answered by its text.
  QList<QStringList> m_popups;
  QString m_choose;
  int32_t m_chooseRow = -1;
  int m_colourItems = -1;
  void WatchPopups() {
    m_modal->onPopup = [this](CMenu& menu) {
      m_popups << Texts(menu);
      if (const char* png = std::getenv("TRV_POPUP_PNG")) {
        QMenu* shown = menu.GetSafeHmenu();
        shown->adjustSize();
        shown->grab().save(QString::fromLocal8Bit(png));
      }
      m_choose = m_chooseRow >= 0 ? BarText(m_chooseRow) : QString();
      for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        if (CMenu* sub = menu.GetSubMenu(i)) m_colourItems = sub->GetMenuItemCount();
        if (!m_choose.isEmpty() && menu.GetMenuString(unsigned(i), MF_BYPOSITION) == m_choose)
          m_modal->popupAnswers.push_back(menu.GetMenuItemID(i));
      }
      if (m_modal->popupAnswers.empty()) m_modal->popupAnswers.push_back(0);
    };
  }
};

TEST_F(MenusTest, TheRightButtonOnAPointOffersItsCommandsAndRunsTheChosenOne) {
  SketchObject* p = FreePoint(100, 100);
  FreePoint(300, 100);
  RunUntilIdle();
  WatchPopups();
  RightClick(QPoint(100, 100));
  ASSERT_EQ(m_popups.size(), 1);
  const QStringList onObject = m_popups[0];
  const QString hide = BarText(kRowHide);
  EXPECT_TRUE(onObject.contains(hide)) << onObject.join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(onObject.contains(BarText(kRowPreferences)));
  EXPECT_TRUE(onObject.contains(QStringLiteral(">") + QString::fromUtf8("&Χρώμα")));
  EXPECT_EQ(m_colourItems, int(kMenuColorCount));
  // Every item is one of the menu bar's, with its text.
  for (const QString& text : onObject) {
    if (text == QStringLiteral("-") || text.startsWith(QLatin1Char('>'))) continue;
    bool found = false;
    for (int32_t row = 0; row < kCommandRowCount && !found; ++row) found = BarText(row) == text;
    EXPECT_TRUE(found) << text.toStdString();
  }
  EXPECT_EQ(p->hiddenState, 0);  // nothing chosen

  // Chosen, Hide runs on the point the press selected.
  m_chooseRow = kRowHide;
  RightClick(QPoint(100, 100));
  ASSERT_EQ(m_popups.size(), 2);
  EXPECT_EQ(m_choose, hide);
  EXPECT_NE(p->hiddenState, 0);

  // On empty space: the sketch's commands, Preferences among them.
  m_chooseRow = -1;
  RightClick(QPoint(400, 300));
  ASSERT_EQ(m_popups.size(), 3);
  EXPECT_TRUE(m_popups[2].contains(BarText(kRowPreferences)))
      << m_popups[2].join(QLatin1Char('|')).toStdString();
  EXPECT_FALSE(m_popups[2].contains(hide));
  EXPECT_FALSE(m_popups[2].contains(QStringLiteral(">") + QString::fromUtf8("&Χρώμα")));
  // The popup is tracked with the right button too.
  EXPECT_TRUE(m_modal->popups[2].flags & TPM_RIGHTBUTTON);
}

TEST_F(MenusTest, AnArcMakesTheInteriorItemTwoChoicesThatConstructTheChosenInterior) {
  SketchObject* a = FreePoint(100, 200);
  SketchObject* b = FreePoint(160, 140);
  SketchObject* c = FreePoint(220, 200);
  SketchObject* arc = Make(kTypeArcThroughPoints, {a, b, c});
  ASSERT_NE(arc, nullptr);
  int32_t item = 0;
  ASSERT_TRUE(Ui_FindItemOfCommand(kRowInterior, &item));
  CMenu* construct = CMenu::FromHandle(reinterpret_cast<QMenu*>(Ui_Item(item)->handle));
  const int at = Ui_Item(item)->position;
  ASSERT_NE(construct->GetMenuItemID(at), 0u);
  Select({arc});
  CMenu* choices = construct->GetSubMenu(at);
  ASSERT_NE(choices, nullptr);
  ASSERT_EQ(choices->GetMenuItemCount(), 2);
  EXPECT_EQ(choices->GetMenuItemID(0), kMenuArcSectorId);
  EXPECT_EQ(choices->GetMenuItemID(1), kMenuArcSegmentId);
  EXPECT_EQ(choices->GetMenuString(0, MF_BYPOSITION), QString::fromUtf8("Τομέα τό&ξου\tCtrl+P"));
  EXPECT_EQ(choices->GetMenuString(1, MF_BYPOSITION), QString::fromUtf8("Τμήματος τό&ξου"));

  // The segment choice constructs a segment of the arc and is kept.
  const size_t before = Objects().size();
  Command(kMenuArcSegmentId);
  EXPECT_EQ(Host_ArcInteriorChoice(), 0);
  ASSERT_EQ(Objects().size(), before + 1);
  EXPECT_EQ(Objects().back()->kind, kKindArcInterior);
  EXPECT_EQ(Objects().back()->objClass, kClassArcSegment);
  Select({arc});
  Command(kMenuArcSectorId);
  EXPECT_EQ(Host_ArcInteriorChoice(), 1);
  EXPECT_EQ(Objects().back()->objClass, kClassSector);

  // Without an arc selected the plain item is back under its own id.
  Select({a});
  EXPECT_EQ(construct->GetSubMenu(at), nullptr);
  EXPECT_EQ(construct->GetMenuItemID(at), kUiCommandIdBase + unsigned(item));
}

TEST_F(MenusTest, TheColourItemOfTheSelectionsColourIsCheckedAndDrawnWithItsSwatch) {
  SketchObject* p = FreePoint(100, 100);
  CMenu* colours = CMenu::FromHandle(reinterpret_cast<QMenu*>(Menu_ColorMenu()));
  ASSERT_NE(colours, nullptr);
  // The point's colour is one of the menu colours.
  int marked = -1;
  for (uint32_t i = 0; i < kMenuColorCount; ++i)
    if (Win_SameColor(Win_MenuColors()[i], p->colour)) marked = int(i);
  ASSERT_GE(marked, 0);
  auto checked = [&] {
    std::vector<int> on;
    for (int i = 0; i < int(kMenuColorCount); ++i)
      if (colours->GetMenuState(unsigned(i), MF_BYPOSITION) & MF_CHECKED) on.push_back(i);
    return on;
  };
  Select({p});
  Frame().OnInitMenuPopup(colours, 0, false);
  EXPECT_EQ(checked(), std::vector<int>{marked});
  Select({});
  Frame().OnInitMenuPopup(colours, 0, false);
  EXPECT_TRUE(checked().empty());

  // Drawn: the swatch in its colour, the check mark only on the marked item.
  Select({p});
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_MENU;
  mis.itemID = kMenuColorFirstId;
  Frame().OnMeasureItem(0, &mis);
  EXPECT_EQ(mis.itemWidth, 40u);
  EXPECT_EQ(mis.itemHeight, 16u);
  QImage strip(40, 16 * 3, QImage::Format_RGB32);
  strip.fill(Qt::white);
  QPainter painter(&strip);
  CDC dc(&painter, &strip);
  const int shown[3] = {marked, (marked + 1) % 16, (marked + 2) % 16};
  for (int k = 0; k < 3; ++k) {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_MENU;
    dis.itemID = kMenuColorFirstId + unsigned(shown[k]);
    dis.itemState = k == 1 ? ODS_SELECTED : 0;
    dis.pDC = &dc;
    dis.rcItem = CRect(0, 16 * k, 40, 16 * k + 16);
    Frame().OnDrawItem(0, &dis);
  }
  painter.end();
  if (const char* png = std::getenv("TRV_COLOR_ITEMS_PNG")) strip.save(QString::fromLocal8Bit(png));
  auto dark = [&](int k) {
    for (int y = 16 * k + 3; y < 16 * k + 13; ++y)
      for (int x = 0; x < 11; ++x)
        if (qGray(strip.pixel(x, y)) < 80) return true;
    return false;
  };
  for (int k = 0; k < 3; ++k) {
    const ColorRef c = Win_MenuColors()[shown[k]];
    EXPECT_EQ(strip.pixel(26, 16 * k + 8) & 0xFFFFFF,
              qRgb(int(Win_Red(c)), int(Win_Green(c)), int(Win_Blue(c))) & 0xFFFFFF)
        << k;
  }
  EXPECT_TRUE(dark(0));
  EXPECT_FALSE(dark(1));
  EXPECT_FALSE(dark(2));
  // The selected item's frame is 3 pixels wide, the others' 1.
  EXPECT_LT(qGray(strip.pixel(13, 16 + 8)), 80);
  EXPECT_GT(qGray(strip.pixel(13, 32 + 8)), 80);
}

// While a caption is edited, a colour item colours the selected text and
// sets nothing else.
TEST_F(MenusTest, AColourItemAppliesItsColourAlone) {
  {
    DocSketchScope scope(Page());
    ASSERT_NE(Caption_CreateTextAt(ShortPoint{40, 40}, 0, 0), nullptr);
  }
  TextEditor* editor = Page()->captionEditor;
  ASSERT_NE(editor, nullptr);
  {
    DocSketchScope scope(Page());
    TextEd_InsertText(editor, "ab", 2);
    TextEd_SelectAll(editor);
  }
  Command(kMenuColorFirstId + 2);
  TextStyle style = {};
  editor = Page()->captionEditor;
  ASSERT_NE(editor, nullptr);
  TextEd_CurrentStyle(editor, &style);
  const ColorRef c = Win_MenuColors()[2];
  EXPECT_EQ(style.red, int16_t(Win_Red(c) + 1));
  EXPECT_EQ(style.green, int16_t(Win_Green(c) + 1));
  EXPECT_EQ(style.blue, int16_t(Win_Blue(c) + 1));
  ASSERT_EQ(editor->tree->kind, kMarkupStyle);  // one run over the text
  EXPECT_EQ(editor->tree->data.style.font, 0);  // nothing else set
  EXPECT_EQ(editor->tree->data.style.pointSize, 0);
  EXPECT_EQ(editor->tree->data.style.bold, 0);
  DocSketchScope scope(Page());
  Motion_CancelMode(kModeTextEditing);
}

TEST_F(MenusTest, TheTextSubmenuListsTheFontTable) {
  int32_t first = 0;
  CMenu* text = CMenu::FromHandle(reinterpret_cast<QMenu*>(Menu_FontMenu(&first)));
  ASSERT_NE(text, nullptr);
  ASSERT_GT(Font_Count(), 1);
  ASSERT_EQ(text->GetMenuItemCount() - first, std::min(Font_Count() - 1, 1000));
  for (int32_t i = 1; i < std::min<int32_t>(Font_Count(), 20); ++i) {
    EXPECT_EQ(text->GetMenuItemID(first + i - 1), kMenuFontFirstId + unsigned(i) - 1);
    EXPECT_EQ(text->GetMenuString(unsigned(first + i - 1), MF_BYPOSITION),
              trv::Text(Font_Record(i)->face));
  }
}

// Every item of the menu bar, the arc-interior choices and the font list
// among them, has an id of its own, and only the font list's ids lie in the
// range that the font commands are routed by.
TEST_F(MenusTest, NoTwoItemsShareAnIdAndOnlyTheFontsUseTheFontRange) {
  SketchObject* arc =
      Make(kTypeArcThroughPoints, {FreePoint(100, 200), FreePoint(160, 140), FreePoint(220, 200)});
  ASSERT_NE(arc, nullptr);
  Select({arc});
  int32_t first = 0;
  CMenu* fonts = CMenu::FromHandle(reinterpret_cast<QMenu*>(Menu_FontMenu(&first)));
  ASSERT_NE(fonts, nullptr);
  auto inFontRange = [](unsigned id) {
    return (id >= kMenuFontFirstId && id < kMenuFontEndId) ||
           (id >= kCmdFontFirst && id <= kCmdFontLast);
  };
  std::map<unsigned, QString> seen;  // id -> the item's text
  bool arcChoicesSeen = false;
  std::function<void(CMenu&)> walk = [&](CMenu& menu) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
      const QString text = menu.GetMenuString(unsigned(i), MF_BYPOSITION);
      if (CMenu* sub = menu.GetSubMenu(i)) {
        walk(*sub);
        continue;
      }
      const unsigned id = menu.GetMenuItemID(i);
      if (id == 0) continue;  // a separator
      EXPECT_TRUE(seen.emplace(id, text).second)
          << id << ": " << text.toStdString() << " and " << seen[id].toStdString();
      const bool font = &menu == fonts && i >= first;
      EXPECT_EQ(inFontRange(id), font) << id << ": " << text.toStdString();
      arcChoicesSeen = arcChoicesSeen || id == kMenuArcSegmentId;
    }
  };
  walk(*Frame().GetMenu());
  EXPECT_TRUE(arcChoicesSeen);
  EXPECT_TRUE(seen.count(kMenuArcSectorId));
  EXPECT_GT(seen.size(), 150u);
}

// What a command changes shows in the menus and the toolbox at the next
// idle time with no key or move after it: here the commands come as another
// window sends them, without input; at start nothing has come at all.
TEST_F(MenusTest, WhatACommandChangesShowsInMenusAndButtonsWithoutFurtherInput) {
  const std::string undo = "&Αναίρεση\tCtrl+Z";
  EXPECT_EQ(BarText(kRowUndo).toStdString(), undo);
  EXPECT_FALSE(BarEnabled(kRowUndo));
  ClickToolboxButton(kCmdPointTool);
  Click(QPoint(100, 100));
  ASSERT_TRUE(BarEnabled(kRowUndo));
  // A new document: nothing of it to undo.
  Command(ID_FILE_NEW);
  EXPECT_EQ(BarText(kRowUndo).toStdString(), undo);
  EXPECT_FALSE(BarEnabled(kRowUndo));
  // The ray from the straightedge's variants: its button shows it chosen.
  CToolBar& bar = Frame().m_toolbox;
  const int straightedge = bar.CommandToIndex(kCmdStraightedgeTool);
  ASSERT_FALSE(bar.GetButtonStyle(straightedge) & TBBS_CHECKED);
  Command(kCmdStraightVariant0 + 1);
  EXPECT_TRUE(bar.GetButtonStyle(straightedge) & TBBS_CHECKED);
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(kCmdPointTool)) & TBBS_CHECKED);
}

}  // namespace
