// The table commands' dialogs run for real by their commands: Add Table
// Data proposes ten entries, enables its entries only for timed adding and
// keeps a count out of range from closing; Remove Table Data removes one or
// every entry; Plot Table Data names its columns x and y or r and θ, lists
// the table's headers greyed where they hold no number, shows the pair and
// plots it. TRV_TABLE_DIALOGS_PNG=prefix saves pictures of the three.
#include "dialogs/table_dialogs_qt.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "dialogs/smart_edit_qt.h"
#include "engine/base/geom_angle.h"
#include "engine/commands/table_commands.h"
#include "interact/cmd_exec.h"
#include "measure/table.h"
#include "platform/gdi/draw_port.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/engine/graph/obj_fixture.h"
#include "text/markup_format.h"
#include "text/text_port.h"

namespace {

using namespace fw;

class TableDialogsTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    fake::Reset();
    Interact_InstallHooks();
    sketch->prefs.distanceUnit = kGeomDistancePixels;
    previousPort = TextPort_Install(Port_Ops());
    desktop.Start();
    a = Point(100, 100);
    b = Point(200, 100);
    c = Point(100, 160);
    ab = Make(kTypeDistance, {a, b});
    ac = Make(kTypeDistance, {a, c});
    table = Make(kTypeTable, {ab, ac});
    ASSERT_TRUE(ab && ac && table);
    Sel_Clear();
    Sel_Add(table);
  }
  void TearDown() override {
    desktop.Stop();
    TextPort_Install(previousPort);
    Port_ResetForTests();
    ObjTest::TearDown();
  }

  // The command's dialog call opens the real dialog, which act works in.
  int Run(int32_t (*command)(int32_t), int32_t kind, const std::function<void(CTRVDialog*)>& act) {
    int shown = -1;
    fake::Fake().dialogRuns.push_back([&](void* record, HostApplyCallback) {
      shown = DriveModal([&]() { return TableDialogs_Run(kind, record, kHelpTableData); }, act);
      return shown;
    });
    command(0);
    return shown;
  }

  static void Type(CTRVDialog* d, unsigned id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }

  static void Save(CTRVDialog* d, const char* name) {
    const char* prefix = std::getenv("TRV_TABLE_DIALOGS_PNG");
    if (!prefix) return;
    const std::string path = std::string(prefix) + name + ".png";
    d->m_hWnd->grab().save(QString::fromStdString(path));
  }

  static std::string Plain(MarkupNode* tree) {
    MarkupWriteOptions options{};
    options.flags = kMarkupWritePlain;
    std::string s(Markup_Serialise(tree, nullptr, &options), '\0');
    Markup_Serialise(tree, s.data(), &options);
    return s;
  }

  TableObject* T() const { return Table_Of(table); }

  const TextPortOps* previousPort = nullptr;
  TestDesktop desktop;
  SketchObject* a = nullptr;
  SketchObject* b = nullptr;
  SketchObject* c = nullptr;
  SketchObject* ab = nullptr;
  SketchObject* ac = nullptr;
  SketchObject* table = nullptr;
};

TEST_F(TableDialogsTest, AddTableDataOneNowOrAtIntervals) {
  // One entry now: the entries stay disabled.
  int result = Run(Table_AddDataCommand, kDialogAddTableData, [&](CTRVDialog* d) {
    EXPECT_EQ(d->IsDlgButtonChecked(1266), 1);
    EXPECT_EQ(d->GetDlgItemText(1252), "10");
    double seconds = 0;
    ASSERT_TRUE(dynamic_cast<SmartEdit*>(d->GetDlgItemWidget(1253))->GetValue(&seconds, nullptr));
    EXPECT_EQ(seconds, 1);
    EXPECT_FALSE(d->GetDlgItemWidget(1252)->isEnabled());
    EXPECT_FALSE(d->GetDlgItemWidget(1253)->isEnabled());
    Save(d, "add");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(T()->rowsInUse, 4);

  // Timed: the entries come alive; 30 is refused and shows 25, then OK.
  result = Run(Table_AddDataCommand, kDialogAddTableData, [&](CTRVDialog* d) {
    ClickControl(d, 1267);
    EXPECT_TRUE(d->GetDlgItemWidget(1252)->isEnabled());
    EXPECT_TRUE(d->GetDlgItemWidget(1253)->isEnabled());
    Type(d, 1252, "30");
    Type(d, 1253, "0.5");
    desktop.modal->messageBoxAnswers.push_back(IDOK);
    ClickControl(d, IDOK);
    EXPECT_TRUE(d->m_hWnd->isVisible());
    EXPECT_EQ(d->GetDlgItemText(1252), "25");
    ClickControl(d, 1266);
    EXPECT_FALSE(d->GetDlgItemWidget(1252)->isEnabled());
    ClickControl(d, 1267);
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(T()->entriesLeft, 25);
  EXPECT_EQ(T()->delayMs, 500);
  EXPECT_EQ(T()->rowsInUse, 4);
}

TEST_F(TableDialogsTest, RemoveTableDataLastOrAll) {
  for (int i = 0; i < 3; ++i) Table_AddEntry(table);
  ASSERT_EQ(T()->rowsInUse, 6);
  int result = Run(Table_RemoveDataCommand, kDialogRemoveTableData, [&](CTRVDialog* d) {
    EXPECT_EQ(d->IsDlgButtonChecked(1366), 1);
    Save(d, "remove");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(T()->rowsInUse, 5);
  result = Run(Table_RemoveDataCommand, kDialogRemoveTableData, [&](CTRVDialog* d) {
    ClickControl(d, 1367);
    EXPECT_EQ(d->IsDlgButtonChecked(1366), 0);
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(T()->rowsInUse, 3);
  // Cancel removes nothing.
  Table_AddEntry(table);
  Run(Table_RemoveDataCommand, kDialogRemoveTableData,
      [&](CTRVDialog* d) { ClickControl(d, IDCANCEL); });
  EXPECT_EQ(T()->rowsInUse, 4);
}

TEST_F(TableDialogsTest, PlotTableDataChoosesColumnsAndForm) {
  Table_AddEntry(table);
  MovePoint(b, 250, 100);
  SketchObject* first = b;
  if (Obj_CollectAffected(&first, 1) > 0) Obj_RecomputeChain(first, 1, nullptr);
  const int result = Run(Table_PlotDataCommand, kDialogPlotTableData, [&](CTRVDialog* d) {
    auto* plot = dynamic_cast<CPlotTableDialog*>(d);
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(d->GetDlgItemText(1369), "x");
    EXPECT_EQ(d->GetDlgItemText(1370), "y");
    auto* sample = dynamic_cast<CMarkupDisplay*>(d->GetDlgItemWidget(1368));
    ASSERT_NE(sample, nullptr);
    ASSERT_NE(sample->Markup(), nullptr);
    const std::string pair = Plain(sample->Markup());
    EXPECT_EQ(pair.front(), '(');
    EXPECT_NE(pair.find(", "), std::string::npos);
    // The columns' menu: the caption greyed, then each column, the current
    // one checked.
    CMarkupMenu menu;
    plot->BuildColumnMenu(kPlotTableFieldY, &menu);
    ASSERT_EQ(menu.Items().size(), 3u);
    EXPECT_TRUE(menu.Items()[0].greyed);
    EXPECT_FALSE(menu.Items()[1].greyed);
    EXPECT_FALSE(menu.Items()[1].checked);
    EXPECT_TRUE(menu.Items()[2].checked);
    for (const CMarkupMenu::Item& item : menu.Items()) Markup_Destroy(item.tree);
    // Both on the first column, then the form: polar renames the buttons
    // and keeps the columns.
    plot->ChooseColumn(kPlotTableFieldY, 2);
    EXPECT_EQ(plot->Record()->fields[kPlotTableFieldY].value.i, 2);
    ClickControl(d, 1267);
    EXPECT_EQ(d->GetDlgItemText(1369), "r");
    EXPECT_EQ(d->GetDlgItemText(1370), QString::fromUtf8("θ"));
    EXPECT_EQ(plot->Record()->fields[kPlotTableFieldX].value.i, 2);
    ClickControl(d, 1266);
    EXPECT_EQ(d->GetDlgItemText(1369), "x");
    plot->ChooseColumn(kPlotTableFieldY, 3);
    Save(d, "plot");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(result, 1);
  std::vector<std::pair<double, double>> plotted;
  for (SketchObject* o : Objects()) {
    if (o->type == kTypePlottedXY) {
      plotted.emplace_back(ObjList_GetDouble(o->data, 0), ObjList_GetDouble(o->data, 2));
    }
  }
  EXPECT_EQ(plotted, (std::vector<std::pair<double, double>>{{100, 60}, {150, 60}}));
}

}  // namespace
