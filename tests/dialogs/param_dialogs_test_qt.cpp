// The Parameter and Parametric Color dialogs run for real by their
// commands: a new parameter's name, value and unit typed, the unit static
// following the radios; an existing parameter edited in the shorter window
// with its value selected; the one-value colour dialog's ramps, labels and
// repetition radios; the three-value dialog's plural caption. Environment
// variables TRV_PARAMETER_PNG and TRV_PARAM_COLOR_PNG save pictures of the
// dialogs.
#include "dialogs/param_dialogs_qt.h"

#include "dialogs/param_color_ramp.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/commands/param_color_command.h"
#include "engine/sketch/selection.h"
#include "interact/func_commands.h"
#include "interact/param_commands.h"
#include "measure/param_color.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/measure/calc_fixture.h"
#include "text/labels.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

using namespace fw;

class ParamDialogsTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    page->visibleRect = {0, 0, 640, 480};
    page->prefs.angleUnit = kGeomAngleDegrees;
    page->prefs.distanceUnit = kGeomDistancePixels;
    desktop.Start();
  }
  void TearDown() override {
    desktop.Stop();
    DocFileTest::TearDown();
  }
  // The command's next dialog is the real one, which act works in; answers
  // what the dialog closed with (the command sees `result`).
  void Drive(int* shown, int32_t result, const std::function<int(void*, int32_t)>& run,
             const std::function<void(CTRVDialog*)>& act) {
    fake::DialogAnswer answer;
    answer.result = result;
    answer.edit = [=](void* record, HostApplyCallback) {
      *shown = DriveModal([&]() { return run(record, 0); }, act);
    };
    host.dialogAnswers.push_back(answer);
  }
  static void Type(CTRVDialog* d, unsigned id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    const QString typed = QString::fromUtf8(text);
    // Greek letters as an input method gives them: the test keyboard has
    // only ASCII keys.
    if (typed.isEmpty() || typed.at(0).unicode() > 0x7F) {
      edit->insert(typed);
    } else {
      QTest::keyClicks(edit, typed);
    }
  }
  static QString Text(CTRVDialog* d, unsigned id) { return d->GetDlgItemText(id); }
  static bool Shown(CTRVDialog* d, unsigned id) {
    QWidget* w = d->GetDlgItemWidget(id);
    return w && w->isVisible();
  }
  static std::string LabelOf(SketchObject* o) {
    int32_t n = 0;
    const char* text = Label_GetText(o, 0, &n);
    return text ? std::string(text, static_cast<size_t>(n)) : "";
  }
  SketchObject* Value(double v) {
    ObjCreationStatus status = -1;
    SketchObject* o =
        calc_test::Create(kTypeCalculation, calc_test::Number(v), 0, kCalcExprCalculation, &status);
    EXPECT_NE(o, nullptr);
    return o;
  }
  SketchObject* Triangle() {
    return Make(kTypePolygon, {Point(100, 100), Point(200, 100), Point(150, 180)});
  }
  // The colour of the ramp's column in the middle row, as drawn.
  static QColor Drawn(CTRVDialog* d, unsigned ramp, int column) {
    QWidget* w = d->GetDlgItemWidget(ramp);
    const QImage image = w->grab().toImage();
    return image.pixelColor(column, image.height() / 2);
  }
  static QColor Expected(CTRVDialog* d, unsigned ramp, int column, int32_t mode, int32_t spectrum) {
    const ParamColorRamp layout = ParamColorRamp_Layout(d->GetDlgItemWidget(ramp)->width());
    uint8_t rgb[3];
    ParamColorRamp_Column(layout, column, mode, spectrum, rgb);
    return QColor(rgb[0], rgb[1], rgb[2]);
  }

  TestDesktop desktop;
};

int RunParameter(void* record, int32_t) {
  return ParameterDialog_Run(record, kHelpNewParameter);
}

// New Parameter: the unit radios name the sketch's units and the unit
// static follows them; an empty value keeps the dialog open; OK makes the
// parameter. Editing it shows the shorter window with the value selected,
// and a new value is set.
TEST_F(ParamDialogsTest, NewThenEditedParameter) {
  int shown = -1;
  int newHeight = 0;
  Drive(&shown, 1, RunParameter, [&](CTRVDialog* d) {
    EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Νέα παράμετρος"));
    EXPECT_EQ(Text(d, 1267), QStringLiteral("μοίρες"));
    EXPECT_EQ(Text(d, 1268), QStringLiteral("εικονοστοιχεία"));
    EXPECT_TRUE(Shown(d, 1305));
    EXPECT_EQ(d->IsDlgButtonChecked(1266), 1);
    EXPECT_TRUE(Text(d, 1306).isEmpty());
    ClickControl(d, 1268);
    EXPECT_EQ(Text(d, 1306), QStringLiteral("εικονοστοιχεία"));
    ClickControl(d, 1266);
    EXPECT_TRUE(Text(d, 1306).isEmpty());
    ClickControl(d, 1267);
    EXPECT_EQ(Text(d, 1306), QStringLiteral("μοίρες"));
    Type(d, 1255, "ω");
    Type(d, 1252, "");
    ClickControl(d, IDOK);  // refused: the value is required
    EXPECT_TRUE(d->m_hWnd->isVisible());
    Type(d, 1252, "22.5");
    newHeight = d->m_hWnd->height();
    SavePngOnRequest(d->m_hWnd, "TRV_PARAMETER_PNG");
    ClickControl(d, IDOK);
  });
  const std::vector<SketchObject*> before = Objects(page);
  EXPECT_EQ(Func_NewOrEdit(kFuncFlagParameter), 1);
  EXPECT_EQ(shown, IDOK);
  ASSERT_EQ(Objects(page).size(), before.size() + 1);
  SketchObject* p = page->lastObject;
  EXPECT_EQ(p->objClass, kClassAngleParameter);
  EXPECT_DOUBLE_EQ(Param_GetValue(p), 22.5);
  EXPECT_EQ(LabelOf(p), fake::Cp1253("ω"));

  Drive(&shown, 1, RunParameter, [&](CTRVDialog* d) {
    EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Επεξεργασία τιμής παραμέτρου"));
    for (unsigned id : {1266u, 1267u, 1268u, 1305u}) EXPECT_FALSE(Shown(d, id)) << id;
    EXPECT_LT(d->m_hWnd->height(), newHeight);
    // The buttons moved up with the bottom.
    EXPECT_LE(d->GetDlgItemWidget(IDOK)->geometry().bottom(), d->m_hWnd->height());
    auto* value = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1252));
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->hasFocus());
    EXPECT_EQ(value->selectedText(), value->text());
    EXPECT_EQ(Text(d, 1306), QStringLiteral("μοίρες"));
    EXPECT_EQ(Text(d, 1255), QStringLiteral("ω"));
    QTest::keyClicks(value, QStringLiteral("45"));
    QTest::keyClick(value, Qt::Key_Return);
  });
  EXPECT_EQ(Param_RunDialog(p, nullptr, nullptr, 0), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_DOUBLE_EQ(Param_GetValue(p), 45);
  EXPECT_EQ(p->objClass, kClassAngleParameter);
}

int RunColor(void* record, int32_t) {
  return ParamColorDialog_Run(kDialogParamColor, record, kHelpParamColor);
}
int RunColor3(void* record, int32_t) {
  return ParamColorDialog_Run(kDialogParamColor3, record, kHelpParamColor3);
}

// One value and one object: the singular caption, the ramps of the three
// modes with black marks at the range, labels that follow the typed range
// at once without an alert for a half-typed number, the grey scale
// repainting the ramps, and a click on a ramp choosing its mode.
TEST_F(ParamDialogsTest, OneValueRampsAndLabels) {
  SketchObject* t = Value(3);
  SketchObject* triangle = Triangle();
  Sel_Clear();
  Sel_Add(t);
  Sel_Add(triangle);
  int shown = -1;
  Drive(&shown, 1, RunColor, [&](CTRVDialog* d) {
    EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Παραμετρικό χρώμα"));
    EXPECT_TRUE(Shown(d, 1224));
    EXPECT_FALSE(Shown(d, 1223));
    EXPECT_EQ(d->IsDlgButtonChecked(1168), 1);
    EXPECT_EQ(d->IsDlgButtonChecked(1173), 1);
    EXPECT_EQ(Text(d, 1219), Text(d, 1154));
    EXPECT_EQ(Text(d, 1226), Text(d, 1170));
    const int32_t modes[] = {0, 1, 2};
    const unsigned ramps[] = {1218, 1217, 1216};
    for (int32_t m : modes) {
      SCOPED_TRACE(m);
      const ParamColorRamp layout = ParamColorRamp_Layout(d->GetDlgItemWidget(ramps[m])->width());
      EXPECT_EQ(Drawn(d, ramps[m], layout.startPixel), QColor(Qt::black));
      EXPECT_EQ(Drawn(d, ramps[m], layout.endPixel), QColor(Qt::black));
      for (int column : {2, layout.startPixel + 5, layout.endPixel + 9, layout.width - 3}) {
        EXPECT_EQ(Drawn(d, ramps[m], column), Expected(d, ramps[m], column, m, 1)) << column;
      }
    }
    Type(d, 1154, "-");
    EXPECT_TRUE(fake::Fake().alerts.empty());
    QTest::keyClicks(d->GetDlgItemWidget(1154), QStringLiteral("5"));
    for (unsigned id : {1219u, 1221u, 1225u}) EXPECT_EQ(Text(d, id), QStringLiteral("-5")) << id;
    Type(d, 1170, "10");
    for (unsigned id : {1220u, 1222u, 1226u}) EXPECT_EQ(Text(d, id), QStringLiteral("10")) << id;
    ClickControl(d, 1169);
    const int column = ParamColorRamp_Layout(d->GetDlgItemWidget(1216)->width()).startPixel + 7;
    EXPECT_EQ(Drawn(d, 1216, column), Expected(d, 1216, column, 2, 0));
    ClickControl(d, 1217);
    EXPECT_EQ(d->IsDlgButtonChecked(1172), 1);
    EXPECT_EQ(d->IsDlgButtonChecked(1173), 0);
    ClickControl(d, 1168);
    SavePngOnRequest(d->m_hWnd, "TRV_PARAM_COLOR_PNG");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(ParamColor_Command(0), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_TRUE(fake::Fake().alerts.empty());
  SketchObject* copy = page->lastObject;
  ASSERT_EQ(copy->type, kTypeParametricColour);
  EXPECT_EQ(ObjList_GetWord(copy->data, 0), kParamColorSpectrum | kParamColorWrap);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(copy->data, 1), -5);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(copy->data, 3), 10);
}

// Three values and two objects: the plural caption; HSV chosen with the
// repetition in one direction.
TEST_F(ParamDialogsTest, ThreeValuesPluralCaption) {
  SketchObject* h = Value(0.2);
  SketchObject* s = Value(0.5);
  SketchObject* v = Value(1);
  SketchObject* first = Triangle();
  SketchObject* second = Point(300, 300);
  Sel_Clear();
  for (SketchObject* o : {h, s, v, first, second}) Sel_Add(o);
  int shown = -1;
  Drive(&shown, 1, RunColor3, [&](CTRVDialog* d) {
    EXPECT_NE(dynamic_cast<CParamColor3Dialog*>(d), nullptr);
    EXPECT_TRUE(Shown(d, 1223));
    EXPECT_FALSE(Shown(d, 1224));
    EXPECT_EQ(d->IsDlgButtonChecked(1168), 1);
    ClickControl(d, 1169);
    ClickControl(d, 1172);
    Type(d, 1170, "2");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(ParamColor_Command(0), 1);
  EXPECT_EQ(shown, IDOK);
  SketchObject* copy = page->lastObject;
  ASSERT_EQ(copy->type, kTypeParametricColour);
  EXPECT_EQ(ObjList_GetWord(copy->data, 0), kParamColorHsv | kParamColorWrap);
  EXPECT_DOUBLE_EQ(ObjList_GetDouble(copy->data, 3), 2);
}

}  // namespace
