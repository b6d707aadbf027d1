// Command routing and command-UI updates on the test program.
#include "tests/shell/framework/fw_testapp_qt.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>

namespace fwtest {
namespace {

using namespace fw;
using Strings = std::vector<std::string>;

class FwRoutingTest : public AppTest {};

unsigned Probe(std::initializer_list<int> levels) {
  unsigned mask = 0;
  for (int level : levels) mask |= 1u << level;
  return ID_ROUTE_FIRST + mask;
}

// A command sent to the main frame, as a menu item sends it.
TEST_F(FwRoutingTest, MenuCommandVisitsTheLevelsInTheFrameworksOrder) {
  ASSERT_NE(NewDocument(), nullptr);
  struct Row {
    std::initializer_list<int> handlers;
    Strings visited;
  };
  const Row rows[] = {
      // handlers            visited, the last one took it
      {{kView}, {"view"}},
      {{kDoc}, {"view", "doc"}},
      {{kTemplate}, {"view", "doc", "template"}},
      {{kChild}, {"view", "doc", "template", "child"}},
      {{kApp}, {"view", "doc", "template", "child", "app"}},
      // The child frame's route comes twice before the main frame's own map
      // (the MDI frame hands the command to its child, then routes it itself).
      {{kMain},
       {"view", "doc", "template", "child", "app", "view", "doc", "template", "child", "app",
        "main"}},
      {{kDoc, kApp}, {"view", "doc"}},
      {{kChild, kMain}, {"view", "doc", "template", "child"}},
      {{},
       {"view", "doc", "template", "child", "app", "view", "doc", "template", "child", "app",
        "main", "app"}},
  };
  for (const Row& row : rows) {
    Log().clear();
    const bool handled = m_app->Main()->SendCommand(Probe(row.handlers));
    EXPECT_EQ(Log(), row.visited) << "handlers " << Hex(Probe(row.handlers));
    EXPECT_EQ(handled, row.handlers.size() != 0);
  }
}

TEST_F(FwRoutingTest, WithoutADocumentTheMainFrameAndTheApplicationRemain) {
  Log().clear();
  EXPECT_FALSE(m_app->Main()->SendCommand(Probe({})));
  EXPECT_EQ(Log(), (Strings{"main", "app"}));
}

TEST_F(FwRoutingTest, AnUpdateHandlerThatDisablesACommandKeepsItFromRunning) {
  TestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  Log().clear();
  doc->m_enableUpdated = false;
  m_app->Main()->SendCommand(ID_CMD_UPDATED);
  EXPECT_TRUE(Log().empty());
  doc->m_enableUpdated = true;
  m_app->Main()->SendCommand(ID_CMD_UPDATED);
  EXPECT_EQ(Log(), (Strings{"doc:updated"}));
}

struct ItemState {
  bool enabled;
  bool checked;
};

ItemState StateOf(CMenu* menu, unsigned id) {
  const unsigned state = menu->GetMenuState(id, MF_BYCOMMAND);
  return {!(state & MF_GRAYED), (state & MF_CHECKED) != 0};
}

// The Test menu of the document's menu bar, opened as the user opens it.
TEST_F(FwRoutingTest, MenuUpdatesWithAndWithoutAutoDisable) {
  TestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  CMenu* bar = m_app->Main()->GetMenu();
  ASSERT_NE(bar, nullptr);
  CMenu* test = bar->GetSubMenu(1);
  ASSERT_NE(test, nullptr);
  struct Row {
    bool autoEnable;
    bool docEnables;
    ItemState updated, viewOnly, none, continued;
  };
  const Row rows[] = {
      // auto   doc    updated        view only      none           continue
      {true, true, {true, false}, {true, false}, {false, false}, {false, true}},
      {true, false, {false, false}, {true, false}, {false, false}, {false, true}},
      // Without auto-disable an item without handler keeps what it had
      // (enabled, as inserted). "Continue" is checked by the document's
      // handler after the view's routed on, and, having no command handler,
      // is disabled only with auto-disable.
      {false, true, {true, false}, {true, false}, {true, false}, {true, true}},
  };
  for (const Row& row : rows) {
    test->EnableMenuItem(ID_CMD_NONE, MF_BYCOMMAND | MF_ENABLED);
    test->EnableMenuItem(ID_CMD_CONTINUE, MF_BYCOMMAND | MF_ENABLED);
    m_app->Main()->m_bAutoMenuEnable = row.autoEnable;
    doc->m_enableUpdated = row.docEnables;
    test->GetSafeHmenu()->popup(QPoint(100, 100));
    test->GetSafeHmenu()->hide();
    RunUntilIdle();
    const auto check = [&](unsigned id, ItemState want, const char* name) {
      const ItemState got = StateOf(test, id);
      EXPECT_EQ(got.enabled, want.enabled) << name << " auto " << row.autoEnable;
      EXPECT_EQ(got.checked, want.checked) << name << " auto " << row.autoEnable;
    };
    check(ID_CMD_UPDATED, row.updated, "updated");
    check(ID_CMD_VIEW_ONLY, row.viewOnly, "view only");
    check(ID_CMD_NONE, row.none, "none");
    check(ID_CMD_CONTINUE, row.continued, "continue");
  }
}

// Bars are brought up to date in idle time, disabling buttons without a
// handler anywhere on the route.
TEST_F(FwRoutingTest, ToolBarButtonsFollowTheRouteInIdleTime) {
  CToolBar& bar = m_app->Main()->m_toolBar;
  auto disabled = [&](unsigned id) {
    return (bar.GetButtonStyle(bar.CommandToIndex(id)) & TBBS_DISABLED) != 0;
  };
  m_app->KickIdle();
  RunUntilIdle();
  // No document: its handlers are not on the route.
  EXPECT_TRUE(disabled(ID_CMD_UPDATED));
  EXPECT_TRUE(disabled(ID_CMD_DOC_TOOL));
  EXPECT_TRUE(disabled(ID_CMD_NONE));
  TestDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  m_app->KickIdle();
  RunUntilIdle();
  EXPECT_FALSE(disabled(ID_CMD_UPDATED));
  EXPECT_FALSE(disabled(ID_CMD_DOC_TOOL));
  EXPECT_FALSE(disabled(ID_CMD_VIEW_ONLY));
  EXPECT_TRUE(disabled(ID_CMD_NONE));
  doc->m_enableUpdated = false;
  m_app->KickIdle();
  RunUntilIdle();
  EXPECT_TRUE(disabled(ID_CMD_UPDATED));
}

TEST_F(FwRoutingTest, DialogBarDisablesOnlyPushButtonsWithoutHandler) {
  CDialogBar& bar = m_app->Main()->m_dialogBar;
  ASSERT_NE(NewDocument(), nullptr);
  m_app->KickIdle();
  RunUntilIdle();
  EXPECT_FALSE(bar.GetDlgItemWidget(IDC_BAR_BUTTON)->isEnabled());
  EXPECT_TRUE(bar.GetDlgItemWidget(IDC_BAR_EDIT)->isEnabled());
  EXPECT_TRUE(bar.GetDlgItemWidget(IDC_BAR_HANDLED)->isEnabled());
  // Its controls' commands go to the owner's route.
  Log().clear();
  static_cast<QAbstractButton*>(bar.GetDlgItemWidget(IDC_BAR_HANDLED))->click();
  EXPECT_EQ(Log(), (Strings{"doc:bar-handled"}));
}

TEST_F(FwRoutingTest, ToolBarClickSendsItsCommandThroughTheRoute) {
  ASSERT_NE(NewDocument(), nullptr);
  m_app->KickIdle();
  RunUntilIdle();
  CToolBar& bar = m_app->Main()->m_toolBar;
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(ID_CMD_DOC_TOOL), &r);
  Log().clear();
  const QPoint at = r.ToQRect().center();
  QTest::mousePress(bar.m_hWnd, Qt::LeftButton, {}, at);
  QTest::mouseRelease(bar.m_hWnd, Qt::LeftButton, {}, at);
  EXPECT_EQ(Log(), (Strings{"doc:tool"}));
}

}  // namespace
}  // namespace fwtest
