// The Properties sheet run for real (through Dialogs_RunDialog) on action
// buttons: each action's tab, its controls enabled and shown as its choices
// allow, every field changed by the user's clicks and typing, and OK: the
// button holds the choices, the saved document equals the same button built
// in code, and one undo takes back the sheet's step (a new button's
// creation, which redo brings back as edited; on a button that existed, the
// label typed with it). TRV_PROPS_<PAGE>_PNG (HIDESHOW, MOVE, SCROLL, LINK,
// PRESENT, ANIMATION) saves a picture of the action's tab.
#include "dialogs/prop_button_pages_qt.h"

#include "dialogs/anim_page_qt.h"
#include "dialogs/engine_dialogs_qt.h"
#include "dialogs/menu_button_qt.h"
#include "engine/base/geom_packed.h"
#include "engine/base/mem.h"
#include "engine/graph/obj_destroy.h"
#include "engine/model/object.h"
#include "engine/sketch/undo.h"
#include "interact/anim_settings.h"
#include "interact/buttons.h"
#include "interact/motion.h"
#include "shell/framework/menu.h"
#include "tests/dialogs/prop_dlg_fixture_qt.h"
#include "text/labels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cstring>

namespace {

using namespace fw;

class PropButtonPagesTest : public PropDlgTest {
 protected:
  // The next Properties sheet is the real one, run as the engine's dialog,
  // which act works in; the engine sees it answer result.
  void Drive(int* shown, const std::function<void(CPropDlg*)>& act, int32_t result = 1) {
    fake::DialogAnswer answer;
    answer.result = result;
    answer.edit = [=](void* record, HostApplyCallback apply) {
      *shown = DriveModal(
          [&]() {
            return Dialogs_RunDialog(kDialogProperties, record, apply, 6, 1) ? IDOK : IDCANCEL;
          },
          [&](CTRVDialog* d) {
            auto* sheet = dynamic_cast<CPropDlg*>(d);
            ASSERT_NE(sheet, nullptr);
            act(sheet);
          });
    };
    host.dialogAnswers.push_back(answer);
  }
  // The sheet shows Object, Label and the action's tab, that one active.
  static CTRVDialog* ActionTab(CPropDlg* sheet, const char* title) {
    QTabBar* tabs = sheet->GetTabControl();
    EXPECT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Αντικείμενο"));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Ετικέτα"));
    EXPECT_EQ(tabs->tabText(2), QString::fromUtf8(title));
    EXPECT_EQ(sheet->GetActiveIndex(), 2);
    return sheet->GetPage(2);
  }
  static void Type(CTRVDialog* page, unsigned id, const QString& text) {
    auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItemWidget(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    // Key clicks know ASCII only; other text goes in as typed at once.
    bool ascii = true;
    for (QChar c : text) ascii = ascii && c.unicode() < 128;
    if (ascii) {
      QTest::keyClicks(edit, text);
    } else {
      edit->insert(text);
    }
  }
  static bool Shows(CTRVDialog* page, unsigned id) {
    QWidget* w = page->GetDlgItemWidget(id);
    return w && w->isVisibleTo(page->m_hWnd);
  }
  static bool Enabled(CTRVDialog* page, unsigned id) {
    QWidget* w = page->GetDlgItemWidget(id);
    return w && w->isEnabled();
  }
  static QString Caption(CTRVDialog* page, unsigned id) {
    auto* b = dynamic_cast<CMenuButton*>(page->GetDlgItemWidget(id));
    return b ? b->text() : QString();
  }
  // Row k of a menu button's own menu, or the command of a page's menu.
  void Choose(CTRVDialog* page, unsigned id, unsigned command) {
    desktop.modal->popupAnswers.push_back(command);
    QTest::mouseClick(page->GetDlgItemWidget(id), Qt::LeftButton);
  }
  static ButtonObject* B(SketchObject* o) { return reinterpret_cast<ButtonObject*>(o); }
  SketchObject* Button(int32_t action, std::initializer_list<SketchObject*> targets = {}) {
    ButtonKindData d{action, 0, 0, 0, nullptr, 10, 10};
    ObjCreationStatus st = -1;
    SketchObject* b = Obj_Create(kTypeActionButton, &d, List(targets), 0, 1, 0, &st);
    EXPECT_NE(b, nullptr);
    return b;
  }
  bool InSketch(SketchObject* o) const {
    const auto all = Objects(page);
    return std::find(all.begin(), all.end(), o) != all.end();
  }

  // A new button of the action over the selection, its own sheet answered
  // with OK as it stands.
  SketchObject* NewButton(int32_t action, std::initializer_list<SketchObject*> targets,
                          bool sheet) {
    Sel_Clear();
    for (SketchObject* t : targets) Sel_Add(t);
    if (sheet) {
      fake::DialogAnswer ok;
      ok.result = 1;
      host.dialogAnswers.push_back(ok);
    }
    EXPECT_EQ(Cmd_CreateActionButton(action), 1);
    SketchObject* button = g_CurrentSketch->lastObject;
    EXPECT_EQ(button->kind, kKindButton);
    return button;
  }
  // The saved bytes of a document built in code: its first page has the
  // front page's id, and build makes what the sheet should have left.
  Bytes BuiltInCode(int32_t pages, const std::function<void(DocContainer*)>& build) {
    DocContainer* other = nullptr;
    EXPECT_EQ(Doc_CreateContainer(&other, nullptr), 0);
    opened.push_back(other);
    other->windowWidth = 640;
    other->windowHeight = 480;
    for (int32_t i = 0; i < pages; ++i) {
      EXPECT_EQ(Doc_AddNewPage(other, nullptr, kDocCollectionPages, nullptr), 0);
      Sketch* s = Doc_GetPage(other, i);
      s->visibleRect = {0, 0, 640, 480};
      s->pageId = Doc_GetPage(doc, i)->pageId;  // drawn at random for each new page
    }
    DocContainer* active = g_ActiveContainer;
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(Doc_GetPage(other, 0), &previous);
    g_ActiveContainer = other;
    build(other);
    Bytes bytes;
    EXPECT_EQ(Save(other, 0, &bytes), kErrNone);
    g_ActiveContainer = active;
    Doc_SetCurrentSketch(previous, nullptr);
    return bytes;
  }
};

// An existing hide button: its toggle and both options shown; "always
// hide" disables selecting, "always show" enables it again. Show, no
// options, a typed label and Hidden are stored; one undo shows the button
// again (labels and actions are not undone).
TEST_F(PropButtonPagesTest, AHideButtonBecomesAPlainShowButton) {
  SketchObject* p = Point(120, 90);
  SketchObject* button = NewButton(kButtonHide, {p}, false);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Απόκρυψη/Εμφάνιση");
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlHideShowFirst + 2), 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlHideShowSelect), 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlHideShowFade), 1);
    ClickControl(tab, kPropCtlHideShowFirst + 1);
    EXPECT_FALSE(Enabled(tab, kPropCtlHideShowSelect));
    ClickControl(tab, kPropCtlHideShowFirst);
    EXPECT_TRUE(Enabled(tab, kPropCtlHideShowSelect));
    ClickControl(tab, kPropCtlHideShowSelect);
    ClickControl(tab, kPropCtlHideShowFade);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_HIDESHOW_PNG");
    ShowTab(sheet, 1);
    Type(sheet->GetPage(1), kPropCtlLabelText, QStringLiteral("Δείξε το"));
    ShowTab(sheet, 0);
    ClickControl(sheet->GetPage(0), kPropCtlHidden);
    ClickControl(sheet, IDOK);
  });
  ASSERT_EQ(PropSheet_Run(button, PropSheet_ButtonPageIndex(button)), 1);
  EXPECT_EQ(button->hiddenState, kHiddenByUser);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(B(button)->actionKind, kButtonShow);
  EXPECT_EQ(B(button)->option, 0);
  EXPECT_EQ(LabelOf(button), "Δείξε το");

  const Bytes expected = BuiltInCode(1, [&](DocContainer*) {
    SketchObject* b = NewButton(kButtonHide, {Point(120, 90)}, false);
    Button_SetHideShowKind(b, 1);
    B(b)->option = 0;
    Obj_ApplyHidden(b, kHiddenByUser, 0);                      // the Object page applies first
    Label_SetUserText(b, "\xc4\xe5\xdf\xee\xe5 \xf4\xef", 1);  // "Δείξε το"
    Sel_Clear();  // a hidden object is not left selected
  });
  EXPECT_EQ(Saved(doc), expected);

  // The sheet's one undoable step: hiding the button.
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_EQ(button->hiddenState, kHiddenShown);
  EXPECT_TRUE(InSketch(button));
  EXPECT_EQ(B(button)->actionKind, kButtonShow);
}

// A new move button opens on its Move tab: "at once" disables both radios,
// another speed enables them; fast and "towards the first place" are
// stored; undo takes the new button away and redo brings it back as edited.
TEST_F(PropButtonPagesTest, ANewMoveButtonStoresItsSpeedAndTarget) {
  SketchObject* p = Point(100, 100);
  SketchObject* q = Point(200, 150);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Μετακίνηση");
    auto* speed = qobject_cast<QComboBox*>(tab->GetDlgItemWidget(kPropCtlMoveSpeed));
    ASSERT_NE(speed, nullptr);
    ASSERT_EQ(speed->count(), 4);
    EXPECT_EQ(speed->itemText(3), QStringLiteral("άμεσα"));
    EXPECT_EQ(speed->currentIndex(), 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlMoveFollow), 1);
    speed->setFocus();
    QTest::keyClick(speed, Qt::Key_End);
    ASSERT_EQ(speed->currentIndex(), 3);
    EXPECT_FALSE(Enabled(tab, kPropCtlMoveFollow));
    EXPECT_FALSE(Enabled(tab, kPropCtlMoveFollow + 1));
    QTest::keyClick(speed, Qt::Key_Up);
    ASSERT_EQ(speed->currentIndex(), 2);
    EXPECT_TRUE(Enabled(tab, kPropCtlMoveFollow + 1));
    ClickControl(tab, kPropCtlMoveFollow + 1);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_MOVE_PNG");
    ClickControl(sheet, IDOK);
  });
  Sel_Clear();
  Sel_Add(p);
  Sel_Add(q);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonMove), 1);
  EXPECT_EQ(shown, IDOK);
  SketchObject* button = page->lastObject;
  ASSERT_EQ(button->kind, kKindButton);
  EXPECT_EQ(B(button)->option, 2);
  EXPECT_EQ(B(button)->second, kButtonMoveToFirstPlace);

  const Bytes expected = BuiltInCode(1, [&](DocContainer*) {
    SketchObject* b = NewButton(kButtonMove, {Point(100, 100), Point(200, 150)}, true);
    B(b)->option = 2;
    B(b)->second = kButtonMoveToFirstPlace;
  });
  EXPECT_EQ(Saved(doc), expected);

  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_FALSE(InSketch(button));
  ASSERT_EQ(Undo_Replay(0), kErrNone);
  ASSERT_TRUE(InSketch(button));
  EXPECT_EQ(B(button)->option, 2);
}

// A new scroll button: the top left is chosen at first; the centre is
// stored.
TEST_F(PropButtonPagesTest, ANewScrollButtonStoresItsPlace) {
  SketchObject* p = Point(300, 200);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Κύλιση");
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlScrollTopLeft), 1);
    ClickControl(tab, kPropCtlScrollTopLeft + 1);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_SCROLL_PNG");
    ClickControl(sheet, IDOK);
  });
  Sel_Clear();
  Sel_Add(p);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonScroll), 1);
  EXPECT_EQ(shown, IDOK);
  SketchObject* button = page->lastObject;
  EXPECT_EQ(B(button)->option, 1);

  const Bytes expected = BuiltInCode(
      1, [&](DocContainer*) { B(NewButton(kButtonScroll, {Point(300, 200)}, true))->option = 1; });
  EXPECT_EQ(Saved(doc), expected);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_FALSE(InSketch(button));
}

// A new link in a two-page document opens on the second page, no target
// button; while its menus run the pages they name show and the target
// under the pointer looks hot; a target chosen from the menu gets the
// page's first id; the URL
// radio enables the address box, and going back to the page keeps the
// typed address.
TEST_F(PropButtonPagesTest, ANewLinkChoosesAButtonOnTheOtherPage) {
  ASSERT_EQ(Doc_AddNewPage(doc, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch* second = Doc_GetPage(doc, 1);
  second->visibleRect = {0, 0, 640, 480};
  Sketch* front = nullptr;
  Doc_SetCurrentSketch(second, &front);
  SketchObject* target = Button(kButtonScroll);
  Doc_SetCurrentSketch(front, nullptr);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Σύνδεσμος");
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlLinkToPage), 1);
    EXPECT_FALSE(Shows(tab, kPropCtlLinkOnePage));
    EXPECT_EQ(Caption(tab, kPropCtlLinkPage), QStringLiteral("Σελίδα 2"));
    EXPECT_EQ(Caption(tab, kPropCtlLinkTarget), QStringLiteral("(Κανένα)"));
    EXPECT_FALSE(Enabled(tab, kPropCtlLinkUrl));
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlLinkUrl), QString::fromUtf8(kPropLinkDefaultUrl));
    // While the target menu runs the other page is current and the
    // highlighted button looks hot; afterwards the front page is back.
    bool hot = false;
    Sketch* during = nullptr;
    int items = 0;
    desktop.modal->onPopup = [&](CMenu& menu) {
      items = menu.GetMenuItemCount();
      tab->OnMenuSelect(1, MF_HILITE, &menu);
      hot = (target->colourState & kColourStateHighlighted) != 0;
      during = g_CurrentSketch;
    };
    Choose(tab, kPropCtlLinkTarget, 1);
    EXPECT_EQ(items, 2);  // "(Κανένα)" and the one button
    EXPECT_TRUE(hot);
    EXPECT_EQ(during, second);
    EXPECT_EQ(target->colourState & kColourStateHighlighted, 0);
    EXPECT_EQ(g_CurrentSketch, page);
    EXPECT_EQ(Caption(tab, kPropCtlLinkTarget), QString::fromUtf8(LabelOf(target).c_str()));
    // The page menu shows the highlighted page at once; nothing chosen
    // keeps the page and its target, and the front page comes back.
    host.pageSwitches.clear();
    desktop.modal->onPopup = [&](CMenu& menu) {
      items = menu.GetMenuItemCount();
      tab->OnMenuSelect(2, MF_HILITE, &menu);
    };
    Choose(tab, kPropCtlLinkPage, 0);
    desktop.modal->onPopup = nullptr;
    EXPECT_EQ(items, 1);  // every page but the front one
    ASSERT_FALSE(host.pageSwitches.empty());
    EXPECT_EQ(host.pageSwitches.front().newPage, 1);
    EXPECT_EQ(host.pageSwitches.back().newPage, 0);
    EXPECT_EQ(Doc_CurrentPageIndex(doc), 0);
    EXPECT_EQ(Caption(tab, kPropCtlLinkTarget), QString::fromUtf8(LabelOf(target).c_str()));
    ClickControl(tab, kPropCtlLinkToUrl);
    EXPECT_FALSE(Enabled(tab, kPropCtlLinkPage));
    EXPECT_FALSE(Enabled(tab, kPropCtlLinkTarget));
    auto* url = qobject_cast<QLineEdit*>(tab->GetDlgItemWidget(kPropCtlLinkUrl));
    ASSERT_NE(url, nullptr);
    ASSERT_TRUE(url->isEnabled());
    url->setFocus();
    url->end(false);
    QTest::keyClicks(url, QStringLiteral("example.org/"));
    ClickControl(tab, kPropCtlLinkToPage);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlLinkToUrl), 0);
    EXPECT_TRUE(Enabled(tab, kPropCtlLinkTarget));
    EXPECT_FALSE(Enabled(tab, kPropCtlLinkUrl));
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_LINK_PNG");
    ClickControl(sheet, IDOK);
  });
  ASSERT_EQ(Cmd_CreateActionButton(kButtonCommandLink), 1);
  EXPECT_EQ(shown, IDOK);
  SketchObject* link = page->lastObject;
  ASSERT_EQ(link->kind, kKindButton);
  EXPECT_EQ(B(link)->actionKind, kButtonLinkPage);
  EXPECT_EQ(B(link)->targetPage, static_cast<int16_t>(second->pageId));
  EXPECT_EQ(B(target)->buttonId, 1);
  EXPECT_EQ(B(link)->second, 1);
  ASSERT_NE(B(link)->url, nullptr);
  EXPECT_STREQ(B(link)->url, "https://example.org/");

  const Bytes expected = BuiltInCode(2, [&](DocContainer* other) {
    Sketch* next = Doc_GetPage(other, 1);
    Sketch* previous = nullptr;
    Doc_SetCurrentSketch(next, &previous);
    SketchObject* t = Button(kButtonScroll);
    B(t)->buttonId = 1;
    Doc_SetCurrentSketch(previous, nullptr);
    SketchObject* b = NewButton(kButtonCommandLink, {}, true);
    B(b)->second = 1;
    const char text[] = "https://example.org/";
    B(b)->url = static_cast<char*>(Mem_Alloc(sizeof text, 0));
    std::memcpy(B(b)->url, text, sizeof text);
  });
  EXPECT_EQ(Saved(doc), expected);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_FALSE(InSketch(link));
}

// In a one-page document a link shows that there is one page and cannot
// be switched to the page radio.
TEST_F(PropButtonPagesTest, ALinkInAOnePageDocumentOffersNoPage) {
  SketchObject* link = Button(kButtonLinkUrl);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Σύνδεσμος");
    EXPECT_TRUE(Shows(tab, kPropCtlLinkOnePage));
    EXPECT_EQ(tab->GetDlgItemText(kPropCtlLinkOnePage),
              QStringLiteral("Το έγγραφο αυτό έχει μόνο μία σελίδα."));
    for (unsigned id : {unsigned{kPropCtlLinkPage}, unsigned{kPropCtlLinkTarget},
                        unsigned{kPropCtlLinkTargetCaption}}) {
      EXPECT_FALSE(Shows(tab, id)) << id;
    }
    EXPECT_FALSE(Enabled(tab, kPropCtlLinkToPage));
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlLinkToUrl), 1);
    EXPECT_TRUE(Enabled(tab, kPropCtlLinkUrl));
    ClickControl(sheet, IDOK);
  });
  ASSERT_EQ(PropSheet_Run(link, kPropPageLink), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(B(link)->actionKind, kButtonLinkUrl);
}

// A new presentation of two buttons, all at once: "after a time" shows the
// time box; 400 seconds are stored as 300 with the three options. Shown
// again, "in sequence" swaps the end group for the pause, whose 1.26 s are
// stored as 13 tenths. A single target shows its note instead of the
// sequence choice.
TEST_F(PropButtonPagesTest, ANewPresentationStoresItsOptionsAndTimes) {
  SketchObject* a = Button(kButtonScroll);
  SketchObject* b = Button(kButtonScroll);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Παρουσίαση");
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlPresentAtOnce), 1);
    EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlPresentEndLast), 1);
    EXPECT_TRUE(Enabled(tab, kPropCtlPresentEndLast));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentSingle));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentEndSeconds));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentPauseGroup));
    ClickControl(tab, kPropCtlPresentEndLast + 2);
    EXPECT_TRUE(Shows(tab, kPropCtlPresentEndSeconds));
    EXPECT_TRUE(Shows(tab, kPropCtlPresentEndUnit));
    Type(tab, kPropCtlPresentEndSeconds, QStringLiteral("400"));
    ClickControl(tab, kPropCtlPresentDeselect);
    ClickControl(tab, kPropCtlPresentStop);
    ClickControl(tab, kPropCtlPresentErase);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_PRESENT_PNG");
    ClickControl(sheet, IDOK);
  });
  Sel_Clear();
  Sel_Add(a);
  Sel_Add(b);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonPresentation), 1);
  EXPECT_EQ(shown, IDOK);
  SketchObject* show = page->lastObject;
  constexpr int16_t kOptions = kPresentDeselect | kPresentStopMotions | kPresentEraseTraces;
  EXPECT_EQ(B(show)->option, kPresentEndAfterTime | kOptions);
  EXPECT_EQ(B(show)->second, 3000);

  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Παρουσίαση");
    ClickControl(tab, kPropCtlPresentAtOnce + 1);
    EXPECT_TRUE(Shows(tab, kPropCtlPresentPauseGroup));
    EXPECT_TRUE(Shows(tab, kPropCtlPresentPauseSeconds));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentEndGroup));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentEndLast));
    EXPECT_FALSE(Shows(tab, kPropCtlPresentEndSeconds));
    Type(tab, kPropCtlPresentPauseSeconds, QStringLiteral("1.26"));
    ClickControl(sheet, IDOK);
  });
  ASSERT_EQ(PropSheet_Run(show, kPropPagePresentation), 1);
  EXPECT_EQ(B(show)->option, kPresentInSequence | kOptions);
  EXPECT_EQ(B(show)->second, 13);

  const Bytes expected = BuiltInCode(1, [&](DocContainer*) {
    SketchObject* b1 = Button(kButtonScroll);
    SketchObject* b2 = Button(kButtonScroll);
    SketchObject* made = NewButton(kButtonPresentation, {b1, b2}, true);
    B(made)->option = kPresentInSequence | kOptions;
    B(made)->second = 13;
  });
  EXPECT_EQ(Saved(doc), expected);
  // The second sheet recorded nothing: one undo takes the button away.
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_FALSE(InSketch(show));

  SketchObject* single = Button(kButtonPresentation, {a});
  Drive(
      &shown,
      [&](CPropDlg* sheet) {
        CTRVDialog* tab = ActionTab(sheet, "Παρουσίαση");
        EXPECT_TRUE(Shows(tab, kPropCtlPresentSingle));
        EXPECT_FALSE(Shows(tab, kPropCtlPresentAtOnce));
        EXPECT_FALSE(Shows(tab, kPropCtlPresentAtOnce + 1));
        EXPECT_FALSE(Enabled(tab, kPropCtlPresentEndLast));
        EXPECT_EQ(tab->IsDlgButtonChecked(kPropCtlPresentEndLast + 1), 1);
        ClickControl(sheet, IDCANCEL);
      },
      0);
  EXPECT_EQ(PropSheet_Run(single, kPropPagePresentation), 0);
  EXPECT_EQ(shown, IDCANCEL);
}

// A new animate button over a point on a segment opens on its Animation
// tab, the point hot in the sketch while the tab is active, back and forth (once only disabled);
// backwards, once only and a typed speed are stored in the target's record.
TEST_F(PropButtonPagesTest, ANewAnimateButtonStoresItsTargetsSettings) {
  SketchObject* ab = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
  SketchObject* on = Make(kTypePointOnPath, {ab}, Doubles({0.5}));
  ASSERT_NE(on, nullptr);
  int shown = -1;
  Drive(&shown, [&](CPropDlg* sheet) {
    CTRVDialog* tab = ActionTab(sheet, "Προσθήκη κίνησης");
    // The selected target shows hot while the tab is active.
    EXPECT_NE(on->colourState & kColourStateHighlighted, 0);
    ShowTab(sheet, 1);
    EXPECT_EQ(on->colourState & kColourStateHighlighted, 0);
    ShowTab(sheet, 2);
    EXPECT_NE(on->colourState & kColourStateHighlighted, 0);
    EXPECT_EQ(Caption(tab, kAnimCtlDirection), QStringLiteral("αμφίδρομα"));  // on a segment
    EXPECT_EQ(Caption(tab, kAnimCtlSpeedPreset), QStringLiteral("μέτρια"));
    EXPECT_FALSE(Enabled(tab, kAnimCtlOnce));
    Choose(tab, kAnimCtlSpeedPreset, kAnimSpeedMenuFirst + 2 + 3);
    EXPECT_TRUE(Shows(tab, kAnimCtlSpeedValue));
    Type(tab, kAnimCtlSpeedValue, QStringLiteral("2.5"));
    Choose(tab, kAnimCtlDirection, kAnimDirectionMenuFirst + 2 + kAnimBackward);
    EXPECT_EQ(Caption(tab, kAnimCtlDirection), QStringLiteral("προς τα πίσω"));
    ClickControl(tab, kAnimCtlOnce);
    SavePngOnRequest(sheet->m_hWnd, "TRV_PROPS_ANIMATION_PNG");
    ClickControl(sheet, IDOK);
  });
  Sel_Clear();
  Sel_Add(on);
  ASSERT_EQ(Cmd_CreateActionButton(kButtonAnimate), 1);
  EXPECT_EQ(shown, IDOK);
  EXPECT_EQ(on->colourState & kColourStateHighlighted, 0);
  SketchObject* button = page->lastObject;
  ASSERT_EQ(button->kind, kKindButton);
  const uint32_t flags = kAnimOnceOnly | kAnimCustomSpeed |
                         (static_cast<uint32_t>(kAnimBackward) << kAnimDirectionShift);
  EXPECT_EQ(ObjList_GetWord(button->data, 0), flags);
  EXPECT_EQ(Geom_UnpackFloat32(ObjList_GetWord(button->data, 1)), 7.5);

  const Bytes expected = BuiltInCode(1, [&](DocContainer*) {
    SketchObject* s = Make(kTypeSegment, {Point(100, 100), Point(200, 100)});
    SketchObject* made =
        NewButton(kButtonAnimate, {Make(kTypePointOnPath, {s}, Doubles({0.5}))}, true);
    ObjList_SetWord(made->data, 0, flags);
    ObjList_SetWord(made->data, 1, Geom_PackFloat32(7.5));
  });
  EXPECT_EQ(Saved(doc), expected);
  ASSERT_EQ(Undo_Replay(1), kErrNone);
  EXPECT_FALSE(InSketch(button));
}

}  // namespace
