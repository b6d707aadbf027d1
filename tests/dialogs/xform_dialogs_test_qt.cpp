// The Translate, Rotate and Dilate dialogs run for real by the commands
// (the fake host's dialog call opens them): controls at their template
// places, a typed angle that previews and makes the image, an invalid
// number that keeps the dialog open, a missing centre, and Translate's
// controls for each form. TRV_ROTATE_PNG=file.png saves a picture of the
// Rotate dialog.
#include "dialogs/xform_dialogs_qt.h"

#include "dialogs/alert_box_qt.h"
#include "dialogs/engine_dialogs_qt.h"
#include "dialogs/smart_edit_qt.h"
#include "engine/commands/xform_command.h"
#include "platform/gdi/draw_port.h"
#include "platform/qt_text_qt.h"
#include "tests/dialogs/dialog_fixture_qt.h"
#include "tests/engine/sketch/mark_test_util.h"
#include "text/text_port.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

namespace {

using namespace fw;

enum : int32_t { kTranslate = 0, kRotate = 1, kDilate = 2 };

class XformDialogTest : public MarkTest {
 protected:
  const TextPortOps* previousPort = nullptr;
  void SetUp() override {
    MarkTest::SetUp();
    fake::Reset();
    sketch->prefs.angleUnit = 1;     // degrees
    sketch->prefs.distanceUnit = 0;  // pixels
    previousPort = TextPort_Install(Port_Ops());
    desktop.Start();
  }
  void TearDown() override {
    desktop.Stop();
    TextPort_Install(previousPort);
    Port_ResetForTests();
    MarkTest::TearDown();
  }

  // The command's dialog call opens the real dialog; act works in it and
  // closes it with OK when ok is set (the fake host then answers OK).
  int RunCommand(int32_t command, const std::function<void(CTRVDialog*)>& act, bool ok = true) {
    int shown = -1;
    fake::DialogAnswer answer;
    answer.result = ok ? 1 : 0;
    answer.edit = [&](void* record, HostApplyCallback apply) {
      shown =
          DriveModal([&]() { return XformDialog_Run(command, record, apply, 2 + command); }, act);
    };
    fake::Fake().dialogAnswers.push_back(answer);
    EXPECT_EQ(Xform_TransformCommand(command), 0);
    EXPECT_EQ(shown, ok ? 1 : 0);
    return shown;
  }

  static void Type(CTRVDialog* d, unsigned id, const char* text) {
    auto* edit = qobject_cast<QLineEdit*>(d->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromUtf8(text));
  }

  std::vector<SketchObject*> Added(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> added;
    for (SketchObject* o : Objects()) {
      if (std::find(before.begin(), before.end(), o) == before.end()) added.push_back(o);
    }
    return added;
  }

  TestDesktop desktop;
};

TEST_F(XformDialogTest, TheControlsStandWhereTheTemplatePutsThem) {
  SketchObject* c = Point(0, 0);
  Mark_Set(kMarkCentre, c, 0);
  Sel_Clear();
  Sel_Add(Point(10, 0));
  for (const int32_t command : {kTranslate, kRotate, kDilate}) {
    RunCommand(
        command,
        [](CTRVDialog* d) {
          const DlgTemplate* t = d->Template();
          ASSERT_NE(t, nullptr);
          const DlgRect client = Dlg_MapDialogRect(DlgRect{0, 0, t->cx, t->cy}, d->BaseUnits());
          EXPECT_EQ(d->m_hWnd->size(), QSize(client.Width(), client.Height()));
          for (int32_t i = 0; i < t->count; ++i) {
            const DlgControl& c = t->controls[i];
            const DlgRect r =
                Dlg_MapDialogRect(DlgRect{c.x, c.y, c.x + c.cx, c.y + c.cy}, d->BaseUnits());
            DlgRect at;
            ASSERT_TRUE(d->GetControlRect(c.id, &at)) << c.id;
            if (c.id != 0xFFFF) EXPECT_EQ(at, r) << t->id << " " << c.id;
          }
          EXPECT_EQ(d->m_hWnd->windowTitle(), QString::fromUtf8(t->title));
          ClickControl(d, IDCANCEL);
        },
        false);
  }
}

TEST_F(XformDialogTest, RotateWithATypedAngleMakesTheImage) {
  SketchObject* p = Point(10, 0);
  SketchObject* c = Point(0, 0);
  ASSERT_EQ(Mark_Set(kMarkCentre, c, 0), 1);
  Sel_Clear();
  Sel_Add(p);
  const std::vector<SketchObject*> before = Objects();
  size_t previewed = 0;
  QString unit, centre;
  int centreInk = 0;
  const int shown = RunCommand(kRotate, [&](CTRVDialog* d) {
    // The block's 90 degrees, in the sketch's unit.
    EXPECT_EQ(d->GetDlgItemText(1032), QStringLiteral("90.0"));
    unit = d->GetDlgItemText(1033);
    EXPECT_EQ(d->GetDlgItemWidget(1034)->isHidden(), true);
    EXPECT_FALSE(d->GetDlgItemWidget(1031)->isEnabled());  // no angle marked
    Type(d, 1032, "45");
    // Every change previews the image, dimmed.
    previewed = Added(before).size();
    CMarkupDisplay* display = static_cast<CXformDialog*>(d)->Display(1035);
    centre = display->Caption();
    const QImage drawn = display->Render();
    for (int y = 0; y < drawn.height(); ++y) {
      for (int x = 0; x < drawn.width(); ++x) centreInk += qGray(drawn.pixel(x, y)) < 128;
    }
    SavePngOnRequest(d->m_hWnd, "TRV_ROTATE_PNG");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(previewed, 1u);
  // The marked centre is named by its label in the display's caption.
  EXPECT_TRUE(centre.contains(QString::fromUtf8("κέντρο")) &&
              centre.contains(QString::fromUtf8("Α")))
      << centre.toStdString();
  EXPECT_GT(centreInk, 20);
  EXPECT_EQ(unit, QString::fromUtf8("μοίρες"));
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, kTypeRotateByFixedAngle);
  EXPECT_NEAR(X(added[0]), 10 * std::cos(M_PI / 4), 1e-9);
  EXPECT_NEAR(Y(added[0]), -10 * std::sin(M_PI / 4), 1e-9);
  EXPECT_EQ(added[0]->colourState & kXformPreviewColourBit, 0);
  EXPECT_NEAR(Xform_FieldNumber(&sketch->xform.fields[kXformFieldRotationAngle]), M_PI / 4, 1e-12);
}

TEST_F(XformDialogTest, AnInvalidNumberKeepsTheDialogOpenAndFocusesTheField) {
  SketchObject* p = Point(10, 0);
  Mark_Set(kMarkCentre, Point(0, 0), 0);
  Sel_Clear();
  Sel_Add(p);
  const std::vector<SketchObject*> before = Objects();
  bool stayed = false;
  bool focused = false;
  size_t alerts = 0;
  std::string caption, text;
  const int shown = RunCommand(
      kRotate,
      [&](CTRVDialog* d) {
        Type(d, 1032, "2*");
        ClickControl(d, IDOK);
        stayed = d->m_hWnd->isVisible();
        focused = d->m_hWnd->focusWidget() == d->GetDlgItemWidget(1032);
        alerts = fake::Fake().alerts.size();
        if (alerts) {
          caption = fake::Utf8(fake::Fake().alerts.back().caption);
          text = fake::Utf8(fake::Fake().alerts.back().text);
        }
        // Cancel with the bad text closes without another message.
        ClickControl(d, IDCANCEL);
      },
      false);
  EXPECT_EQ(shown, 0);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_EQ(alerts, 1u);
  EXPECT_EQ(fake::Fake().alerts.size(), 1u);
  EXPECT_EQ(caption, "Απαιτείται τιμή");
  EXPECT_EQ(text, "Εισαγάγετε έγκυρη έκφραση.");
  EXPECT_EQ(Added(before).size(), 0u);  // the preview went with Cancel
}

TEST_F(XformDialogTest, RotateWithoutACentreRefusesOk) {
  Xform_InitParamBlock(&sketch->xform);
  desktop.modal->messageBoxAnswers.push_back(IDOK);
  QString message;
  bool stayed = false;
  const int result =
      DriveModal([&]() { return XformDialog_Run(kRotate, &sketch->xform, nullptr, 3); },
                 [&](CTRVDialog* d) {
                   ClickControl(d, IDOK);
                   stayed = d->m_hWnd->isVisible();
                   ClickControl(d, IDCANCEL);
                 });
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(stayed);
  ASSERT_EQ(desktop.modal->messageBoxes.size(), 1u);
  EXPECT_EQ(desktop.modal->messageBoxes[0].text,
            QString::fromUtf8("Πρέπει να ορίσετε κέντρο πριν κάνετε κλικ στο OK."));
}

TEST_F(XformDialogTest, TranslateShowsTheControlsOfEachForm) {
  SketchObject* p = Point(10, 0);
  Sel_Clear();
  Sel_Add(p);
  struct Look {
    bool shown(CTRVDialog* d, unsigned id) const { return !d->GetDlgItemWidget(id)->isHidden(); }
  } look;
  const std::vector<SketchObject*> before = Objects();
  const int shown = RunCommand(kTranslate, [&](CTRVDialog* d) {
    SavePngOnRequest(d->m_hWnd, "TRV_TRANSLATE_PNG");
    // Polar: "Κατά:" with the distance, "Με:" with the angle.
    EXPECT_TRUE(look.shown(d, 1056) && look.shown(d, 1051));
    EXPECT_FALSE(look.shown(d, 1055) || look.shown(d, 1050) || look.shown(d, 1053));
    EXPECT_TRUE(look.shown(d, 1019) && look.shown(d, 1032));
    EXPECT_FALSE(look.shown(d, 1030));
    EXPECT_FALSE(d->GetDlgItemWidget(1018)->isEnabled());  // no vector marked
    EXPECT_FALSE(d->GetDlgItemWidget(1042)->isEnabled());  // no distance marked
    // Rectangular: "Οριζόντια:" and "Κατακόρυφα:" with two distances.
    ClickControl(d, 1017);
    EXPECT_TRUE(look.shown(d, 1055) && look.shown(d, 1050));
    EXPECT_FALSE(look.shown(d, 1056) || look.shown(d, 1051));
    EXPECT_TRUE(look.shown(d, 1019) && look.shown(d, 1030));
    EXPECT_FALSE(look.shown(d, 1032));
    SavePngOnRequest(d->m_hWnd, "TRV_TRANSLATE_XY_PNG");
    // An arrow key moves within the form's radios and chooses.
    QTest::keyClick(d->GetDlgItemWidget(1017), Qt::Key_Left);
    EXPECT_EQ(d->GetCheckedRadioButton(1016, 1018), 1016u);
    EXPECT_TRUE(look.shown(d, 1056));  // the choice went through its handler
    QTest::keyClick(d->GetDlgItemWidget(1016), Qt::Key_Left);  // wraps past the disabled one
    EXPECT_EQ(d->GetCheckedRadioButton(1016, 1018), 1017u);
    // Text left in the hidden angle edit cannot fail the save.
    qobject_cast<QLineEdit*>(d->GetDlgItemWidget(1032))->setText(QStringLiteral("1+"));
    Type(d, 1019, "30");
    Type(d, 1030, "40");
    ClickControl(d, IDOK);
  });
  EXPECT_EQ(shown, 1);
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NEAR(X(added[0]), 40, 1e-9);
  EXPECT_NEAR(Y(added[0]), -40, 1e-9);  // up the screen
  EXPECT_EQ(Xform_FieldChoice(&sketch->xform.fields[kXformFieldTranslationMode]), 1);
}

TEST_F(XformDialogTest, DilateByATypedFractionAndTheSharedPlace) {
  SketchObject* p = Point(30, 0);
  Mark_Set(kMarkCentre, Point(0, 0), 0);
  Sel_Clear();
  Sel_Add(p);
  const std::vector<SketchObject*> before = Objects();
  QPoint left;
  RunCommand(kDilate, [&](CTRVDialog* d) {
    EXPECT_TRUE(d->GetDlgItemWidget(1039)->isHidden());    // a fixed ratio: the edits show
    EXPECT_FALSE(d->GetDlgItemWidget(1037)->isEnabled());  // no ratio marked
    EXPECT_FALSE(d->GetDlgItemWidget(1283)->isHidden());   // the fraction bar
    Type(d, 1038, "1");
    Type(d, 1042, "3");
    SavePngOnRequest(d->m_hWnd, "TRV_DILATE_PNG");
    d->m_hWnd->move(60, 50);
    left = d->m_hWnd->pos();
    ClickControl(d, IDOK);
  });
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_NEAR(X(added[0]), 10, 1e-9);
  EXPECT_NEAR(Y(added[0]), 0, 1e-9);
  // Rotate opens where Dilate was left: the three share one place.
  QPoint opened;
  RunCommand(
      kRotate,
      [&](CTRVDialog* d) {
        opened = d->m_hWnd->pos();
        ClickControl(d, IDCANCEL);
      },
      false);
  EXPECT_EQ(opened, left);
  EXPECT_TRUE(Dialogs_HasDialog(kDialogDilate));
  EXPECT_FALSE(Dialogs_HasDialog(3));  // a kind without a dialog
}

TEST_F(XformDialogTest, TranslateByTheMarkedVectorShowsItsEnds) {
  SketchObject* p = Point(10, 10);
  SketchObject* head = Point(5, 0);
  SketchObject* tail = Point(0, 0);
  Mark_Set(3, head, 0);
  Mark_Set(4, tail, 0);
  Sel_Clear();
  Sel_Add(p);
  struct Seen {
    bool markedUsable = false, fromShown = false, toShown = false, polarHidden = false;
    QString start, end;
  } seen;
  const std::vector<SketchObject*> before = Objects();
  RunCommand(kTranslate, [&](CTRVDialog* d) {
    seen.markedUsable = d->GetDlgItemWidget(1018)->isEnabled();
    ClickControl(d, 1018);
    seen.fromShown = !d->GetDlgItemWidget(1053)->isHidden();
    seen.toShown = !d->GetDlgItemWidget(1054)->isHidden();
    seen.polarHidden =
        d->GetDlgItemWidget(1019)->isHidden() && d->GetDlgItemWidget(1056)->isHidden();
    auto* xd = static_cast<CXformDialog*>(d);
    seen.start = xd->Display(1029)->Caption();
    seen.end = xd->Display(1028)->Caption();
    ClickControl(d, IDOK);
  });
  EXPECT_TRUE(seen.markedUsable);
  EXPECT_TRUE(seen.fromShown && seen.toShown && seen.polarHidden);
  // The displays show the ends' labels (the head was labelled first).
  EXPECT_EQ(seen.start, QString::fromUtf8("<T1xΒ>"));
  EXPECT_EQ(seen.end, QString::fromUtf8("<T1xΑ>"));
  const std::vector<SketchObject*> added = Added(before);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0]->type, kTypeTranslateByVector);
  EXPECT_NEAR(X(added[0]), 15, 1e-9);
  EXPECT_NEAR(Y(added[0]), 10, 1e-9);
}

TEST_F(XformDialogTest, TheRealAlertOverTheDialogReportsOnceAndGivesTheFieldBack) {
  Mark_Set(kMarkCentre, Point(0, 0), 0);
  Sel_Clear();
  Sel_Add(Point(10, 0));
  // The fake host's alert opens the program's alert box, as the desktop's
  // does, and presses its OK.
  int boxes = 0;
  bool ownerDisabled = false;
  fake::Fake().onCall = [&](const std::string& name) {
    if (name != "Host_ShowAlert") return;
    ++boxes;
    CTRVDialog* owner = Dlg_InnermostModal();
    DriveModal([&]() { return AlertBox_Run("", "", kAlertOk, 0, 1); },
               [&](CTRVDialog* box) {
                 ownerDisabled = owner && IsInputDisabled(owner->m_hWnd);
                 ClickControl(box, IDOK);
               });
  };
  bool stayed = false;
  bool focused = false;
  RunCommand(kRotate, [&](CTRVDialog* d) {
    Type(d, 1032, "1/");
    ClickControl(d, IDOK);
    // The field gets the focus back once the alert has gone.
    focused = QTest::qWaitFor(
        [&] { return QApplication::focusWidget() == d->GetDlgItemWidget(1032); }, 5000);
    stayed = d->m_hWnd->isVisible();
    Type(d, 1032, "30");
    ClickControl(d, IDOK);
  });
  fake::Fake().onCall = nullptr;
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(stayed);
  EXPECT_TRUE(focused);
  EXPECT_NEAR(Xform_FieldNumber(&sketch->xform.fields[kXformFieldRotationAngle]), M_PI / 6, 1e-12);
}

}  // namespace
