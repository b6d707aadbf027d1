// The Derivative command on the desktop: a function in the front page,
// selected, differentiated from the Graph menu; the function and its
// derivative typeset as their definitions read, as is the derivative's
// caption in the sketch. TRV_DERIVATIVE_PNG names a picture of the window
// with the two definitions (under Xvfb with QT_QPA_PLATFORM=xcb, the
// screen; otherwise the window's own grab).
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include <cstring>
#include <vector>

#include "dialogs/markup_display_qt.h"
#include "engine/base/mem.h"
#include "engine/model/kind_records.h"
#include "measure/calc.h"
#include "measure/calc_object.h"
#include "measure/calc_typeset.h"
#include "measure/values/measure.h"
#include "tests/app/app_fixture_qt.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_port.h"

namespace {

using apptest::AppTest;

constexpr int32_t kDerivativeRow = 103;

SketchObject* NewFunction(const std::vector<CalcToken>& tokens) {
  PendingExpression pending{};
  Measure_DefaultPendingValue(&pending.value, kMeasureCalculation);
  pending.expressionType = kCalcExprYofX;
  pending.tokenCount = static_cast<int32_t>(tokens.size());
  pending.tokens = static_cast<CalcToken*>(Mem_Alloc(sizeof(CalcToken) * tokens.size(), 0));
  std::memcpy(pending.tokens, tokens.data(), sizeof(CalcToken) * tokens.size());
  ObjCreationStatus status = 0;
  return Obj_Create(kTypeFunction, &pending, 0, 0, 1, 0, &status);
}

// The definition "name(x) = expression" of a function, typeset.
MarkupNode* Definition(SketchObject* f) {
  int32_t length = 0;
  const char* label = Label_GetText(f, 3, &length);
  std::string name(label ? label : "", static_cast<size_t>(length > 0 ? length : 0));
  const CalcObject* calc = Obj_KindRecord<CalcObject>(f);
  uint16_t n = 0;
  SketchObject** parents = Obj_Parents(f, &n);
  return Markup_TypesetExpression(calc->expressionType, parents, n, &calc->program, name.c_str(),
                                  nullptr);
}

class DerivativeAppTest : public AppTest {};

TEST_F(DerivativeAppTest, TheGraphMenuDifferentiatesTheSelectedFunction) {
  const CalcToken x = kCalcTokenVariable;
  // x^3 - 2x
  SketchObject* f = nullptr;
  {
    DocSketchScope scope(Page());
    f = NewFunction(
        {x, Calc_OperatorToken(kCalcOpPower), 3, Calc_OperatorToken(kCalcOpMinus), 2, x});
    Sel_Clear();
    if (f) Sel_Add(f);
  }
  ASSERT_NE(f, nullptr);
  RunUntilIdle();
  ASSERT_TRUE(BarEnabled(kDerivativeRow));
  unsigned position = 0;
  fw::CMenu* menu = BarMenuOf(kDerivativeRow, &position);
  ASSERT_NE(menu, nullptr);
  QMenu* qmenu = menu->GetSafeHmenu();
  ASSERT_LT(int(position), qmenu->actions().size());
  const std::vector<SketchObject*> before = Objects();
  qmenu->actions().at(int(position))->trigger();
  RunUntilIdle();
  const std::vector<SketchObject*> after = Objects();
  ASSERT_EQ(after.size(), before.size() + 1);
  SketchObject* d = after.back();
  DocSketchScope scope(Page());
  EXPECT_EQ(d->type, kTypeDerivative);
  EXPECT_EQ(d->objClass, kClassExactDerivative);
  EXPECT_EQ(Obj_Parent(d, 0), f);
  EXPECT_TRUE(m_alerts.empty());
  // The caption the sketch draws for f' holds its expression typeset, the
  // power and the dot operator, not the tokens' text.
  {
    MarkupNode* caption = Obj_KindRecord<CalcObject>(d)->value.text.caption;
    ASSERT_NE(caption, nullptr);
    size_t length = 0;
    char* text = Markup_SerialiseToHeap(caption, nullptr, &length);
    const std::string form = text ? std::string(text, length) : std::string();
    Mem_Free(text);
    EXPECT_NE(form.find("<+<T1xx><T1x2>>"), std::string::npos) << form;
    EXPECT_NE(form.find("<!D7>"), std::string::npos) << form;
  }

  QWidget window;
  window.setWindowTitle(QStringLiteral("f and f'"));
  auto* layout = new QVBoxLayout(&window);
  std::vector<CMarkupDisplay*> displays;
  for (SketchObject* o : {f, d}) {
    auto* display = new CMarkupDisplay(&window);
    display->setFont(QFont(QStringLiteral("DejaVu Sans"), 22));
    display->setMinimumSize(520, 70);
    QPalette pal = display->palette();
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    display->setPalette(pal);
    ASSERT_TRUE(display->SetMarkup(Definition(o)));
    layout->addWidget(display);
    displays.push_back(display);
  }
  // The expression of f' as the rules write it: 3·x² + -2.
  const QString caption = displays[1]->Caption();
  EXPECT_TRUE(caption.contains(QStringLiteral("<+<T1xx><T1x2>>"))) << caption.toStdString();
  EXPECT_TRUE(caption.contains(QStringLiteral("<!D7>"))) << caption.toStdString();
  window.move(40, 40);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  if (const char* png = std::getenv("TRV_DERIVATIVE_PNG")) {
    QTRY_VERIFY(window.isVisible());
    QImage shot;
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
      shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } else {
      shot = window.grab().toImage();
    }
    EXPECT_TRUE(shot.save(QString::fromUtf8(png)));
  }
}

}  // namespace
