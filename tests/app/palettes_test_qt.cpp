// The palettes in the program's window: the Text palette that comes up with
// a caption's edit styles the edited text (font, size, bold, colour from the
// colour popup and the chooser), refuses sizes out of range and hides from
// the View menu; the symbolic palette inserts structures and symbols; the
// Text Style dialog changes the document's default style; the Motion
// Controller starts, reverses and slows a motion, and its controls follow
// the motions' state. TRV_PALETTES_PNG saves the window with the palettes
// docked, TRV_PALETTES_FLOAT_PNG floating, TRV_MOTION_PNG with the Motion
// Controller.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <string>

#include "dialogs/text_style_dialog_qt.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "interact/caption_editing.h"
#include "interact/cmd_state.h"
#include "interact/mode_bits.h"
#include "interact/motion.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/menus/menu_build.h"
#include "platform/qt_text_qt.h"
#include "tests/app/app_fixture_qt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace {

using apptest::EndToEndTest;
using trv::CMainFrame;
using namespace fw;

std::string Markup(MarkupNode* tree) {
  MarkupWriteOptions options{};
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(tree, &options, &length);
  std::string out(text ? text : "", length);
  Mem_Free(text);
  return out;
}

// The window, or under a real display the screen, so that floating
// palettes show too.
void SaveWindow(QWidget* window, const char* variable) {
  if (const char* png = std::getenv(variable)) {
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool real = QGuiApplication::platformName() != QLatin1String("offscreen");
    const QPixmap shot = real && screen ? screen->grabWindow(0) : window->grab();
    shot.save(QString::fromLocal8Bit(png));
  }
}

class PalettesTest : public EndToEndTest {
 protected:
  // A new caption holding the text, edited, with all of it selected.
  TextEditor* EditCaption(const char* text) {
    ClickToolboxButton(kCmdTextTool);
    const QPoint at(120, 100);
    Drag(at, at + QPoint(120, 30));
    TextEditor* editor = Page()->captionEditor;
    if (!editor) return nullptr;
    DocSketchScope scope(Page());
    TextEd_InsertText(editor, text, static_cast<int32_t>(std::strlen(text)));
    TextEd_SetSelection(editor, 0, static_cast<int32_t>(std::strlen(text)));
    RunUntilIdle();
    return editor;
  }
  TextStyle Current() {
    TextStyle style{};
    DocSketchScope scope(Page());
    CapEdit_GetCurrentStyle(&style);
    return style;
  }
  // A click on the bar's button of the command.
  void ClickBarButton(CToolBar& bar, unsigned command) {
    CRect r;
    const int index = bar.CommandToIndex(command);
    ASSERT_GE(index, 0) << command;
    bar.GetItemRect(index, &r);
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QTest::mouseClick(bar.m_hWnd, Qt::LeftButton, {}, at);
    RunUntilIdle();
  }
  bool ButtonEnabled(CToolBar& bar, unsigned command) {
    const int index = bar.CommandToIndex(command);
    return index >= 0 && !(bar.GetButtonStyle(index) & TBBS_DISABLED);
  }
  bool ButtonChecked(CToolBar& bar, unsigned command) {
    const int index = bar.CommandToIndex(command);
    return index >= 0 && (bar.GetButtonStyle(index) & TBBS_CHECKED);
  }
  // The size text typed and the combo left, as the user leaves it.
  void TypeSize(CTextPalette& palette, const char* text) {
    QLineEdit* edit = palette.SizeCombo()->lineEdit();
    edit->clear();
    QTest::keyClicks(edit, QString::fromUtf8(text));
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(edit, &out);
    RunUntilIdle();
  }
  // An entry chosen from the combo's open list, as a click on it does.
  void ChooseFromList(QComboBox* combo, int index) {
    combo->showPopup();
    RunUntilIdle();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible());
    list->setCurrentIndex(combo->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    RunUntilIdle();
  }
  void EndEdit() {
    Click(QPoint(500, 340));
    ASSERT_EQ(Page()->captionEditor, nullptr);
  }
};

// Listing every installed face waits until the palette first shows, and the
// list then shows the style the palette was given before.
TEST_F(PalettesTest, TheTextPalettesFontListIsFilledWhenItFirstShows) {
  CTextPalette& palette = Frame().m_textPalette;
  auto* combo = palette.m_hWnd->findChild<QComboBox*>(QStringLiteral("font"));
  ASSERT_NE(combo, nullptr);
  ASSERT_FALSE(CMainFrame::IsBarVisible(palette));
  EXPECT_EQ(combo->count(), 0);
  ASSERT_NE(EditCaption("abc"), nullptr);
  ASSERT_TRUE(CMainFrame::IsBarVisible(palette));
  EXPECT_EQ(combo->count(), Font_Count() - 1);
  TextStyle style{};
  ASSERT_NE(CapEdit_GetCurrentStyle(&style), 0);
  const int32_t record = style.font == 1 ? Font_DefaultRecord() : style.font - 1;
  ASSERT_NE(Font_Record(record), nullptr);
  EXPECT_EQ(combo->currentText(), trv::Text(Font_Record(record)->face));
  EXPECT_EQ(combo->currentIndex(), record - 1);
}

TEST_F(PalettesTest, TheTextPaletteStylesTheEditedCaption) {
  CTextPalette& palette = Frame().m_textPalette;
  EXPECT_FALSE(CMainFrame::IsBarVisible(palette));
  EXPECT_FALSE(palette.IsShowingStyle());
  // The Text menu's fonts follow the Text Style command.
  auto fontsEnabled = [] {
    int32_t first = 0;
    CMenu* fonts = CMenu::FromHandle(reinterpret_cast<QMenu*>(Menu_FontMenu(&first)));
    if (!fonts || first < 0 || first >= fonts->GetMenuItemCount()) return -1;
    return (fonts->GetMenuState(unsigned(first), MF_BYPOSITION) & MF_GRAYED) ? 0 : 1;
  };
  TextEditor* editor = EditCaption("abc");
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(fontsEnabled(), 1);
  // The edit brought the palette up, docked, showing the edited style.
  EXPECT_TRUE(CMainFrame::IsBarVisible(palette));
  EXPECT_FALSE(palette.IsFloating());
  EXPECT_TRUE(palette.IsShowingStyle());
  EXPECT_TRUE(palette.FontCombo()->isEnabled());
  ASSERT_GE(palette.FontCombo()->count(), 2);
  EXPECT_EQ(palette.FontCombo()->count(), Font_Count() - 1);

  // A font chosen from the list, without Shift: the edited text and, with
  // all of it selected, the default style of captions take it.
  const TextStyle before = g_Prefs.defaultTextStyles[kLayoutTextBox];
  ChooseFromList(palette.FontCombo(), 1);
  EXPECT_EQ(Current().font, 3);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].font, 3);
  // A name typed that is not installed gives the default font.
  palette.FontCombo()->setEditText(QStringLiteral("No Such Face Anywhere"));
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(palette.FontCombo()->lineEdit(), &out);
  RunUntilIdle();
  EXPECT_EQ(Current().font, 1);

  // A size typed and left (the focus loss applies it without touching the
  // default); a typed point is dropped; out of range and empty sizes.
  TypeSize(palette, "18");
  EXPECT_EQ(Current().pointSize, 18);
  EXPECT_EQ(g_Prefs.defaultTextStyles[kLayoutTextBox].pointSize, before.pointSize);
  TypeSize(palette, "1a0.5");
  EXPECT_EQ(palette.SizeCombo()->currentText(), QStringLiteral("105"));
  EXPECT_EQ(Current().pointSize, 105);
  for (const char* refused : {"0", "2000"}) {
    SCOPED_TRACE(refused);
    m_modal->messageBoxAnswers.push_back(IDOK);
    const size_t boxes = m_modal->messageBoxes.size();
    TypeSize(palette, refused);
    ASSERT_EQ(m_modal->messageBoxes.size(), boxes + 1);
    EXPECT_EQ(m_modal->messageBoxes.back().text,
              QStringLiteral("Ο αριθμός πρέπει να είναι μεταξύ 1 και 1638."));
    EXPECT_EQ(Current().pointSize, 105);
  }
  const size_t boxes = m_modal->messageBoxes.size();
  TypeSize(palette, "");
  EXPECT_EQ(m_modal->messageBoxes.size(), boxes);
  EXPECT_EQ(Current().pointSize, 105);
  // Down opens the closed list; Escape puts the last size back and leaves.
  QTest::keyClick(palette.SizeCombo()->lineEdit(), Qt::Key_Down);
  EXPECT_TRUE(palette.SizeCombo()->view()->isVisible());
  palette.SizeCombo()->hidePopup();
  palette.SizeCombo()->lineEdit()->setText(QStringLiteral("77"));
  QTest::keyClick(palette.SizeCombo()->lineEdit(), Qt::Key_Escape);
  RunUntilIdle();
  EXPECT_EQ(palette.SizeCombo()->currentText(), QStringLiteral("105"));
  EXPECT_EQ(Current().pointSize, 105);
  // A size chosen from the list.
  const int twelve = palette.SizeCombo()->findText(QStringLiteral("12"));
  ChooseFromList(palette.SizeCombo(), twelve);
  EXPECT_EQ(Current().pointSize, 12);
  EXPECT_EQ(palette.LastValidSize(), 240);

  // Bold from the palette's button, which then shows checked.
  ClickBarButton(palette, 32882);
  EXPECT_EQ(Current().bold, kStyleOn);
  EXPECT_TRUE(ButtonChecked(palette, 32882));

  // The colour popup: the second menu colour; then the chooser.
  m_modal->popupAnswers.push_back(kMenuColorFirstId + 1);
  QTest::mouseClick(palette.ColorButton(), Qt::LeftButton);
  RunUntilIdle();
  const ColorRef red = Win_GetColorPalette()->colors[1];
  TextStyle style = Current();
  EXPECT_EQ(Win_StyleChannelsToColor(style.red, style.green, style.blue), red);
  m_modal->colorAnswers.push_back({IDOK, Win_Rgb(0, 128, 0)});
  QTest::mouseClick(palette.CustomColorButton(), Qt::LeftButton);
  RunUntilIdle();
  style = Current();
  EXPECT_EQ(Win_StyleChannelsToColor(style.red, style.green, style.blue), Win_Rgb(0, 128, 0));

  // The edit ends; the caption keeps what the palette gave it.
  SketchObject* caption = CapEdit_Object();
  ASSERT_NE(caption, nullptr);
  (void)editor;
  EndEdit();
  const std::string markup = Markup(TextBox_Part(caption)->caption);
  EXPECT_NE(markup.find("W2"), std::string::npos) << markup;
  // Nothing edited, nothing selected: the controls are off.
  {
    DocSketchScope scope(Page());
    Sel_Clear();
  }
  Click(QPoint(520, 360));
  EXPECT_FALSE(palette.IsShowingStyle());
  EXPECT_FALSE(palette.FontCombo()->isEnabled());
  EXPECT_FALSE(palette.CustomColorButton()->isEnabled());
  EXPECT_EQ(fontsEnabled(), 0);

  // The View menu hides it.
  ASSERT_TRUE(CMainFrame::IsBarVisible(palette));
  Choose("Απόκρυψη Παλέτας κειμένου");
  EXPECT_FALSE(CMainFrame::IsBarVisible(palette));
  EXPECT_TRUE(Enabled("Εμφάνιση Παλέτας κειμένου"));
}

// Where the user left the palettes comes back at the next start: the Text
// palette floating where it was, the Motion Controller docked, and the
// symbolic palette left open (with the Text palette visible at the end).
TEST_F(PalettesTest, TheProfileKeepsThePalettesPlaces) {
  CMainFrame& frame = Frame();
  EXPECT_FALSE(frame.m_textPalette.IsFloating());
  EXPECT_TRUE(frame.m_motionController.IsFloating());
  frame.FloatControlBar(&frame.m_textPalette, CPoint(210, 330));
  frame.DockControlBar(&frame.m_motionController, AFX_IDW_DOCKBAR_TOP);
  frame.m_symbolPaletteRemembered = true;
  RunUntilIdle();
  ASSERT_NE(frame.m_textPalette.m_pMiniFrame, nullptr);
  const QPoint at = frame.m_textPalette.m_pMiniFrame->m_hWnd->pos();
  Stop();
  Start();
  CMainFrame& again = Frame();
  EXPECT_FALSE(CMainFrame::IsBarVisible(again.m_textPalette));  // shown by an edit
  ASSERT_TRUE(again.m_textPalette.IsFloating());
  EXPECT_EQ(again.m_textPalette.m_pMiniFrame->m_hWnd->pos(), at);
  EXPECT_FALSE(again.m_motionController.IsFloating());
  EXPECT_TRUE(again.m_symbolPaletteRemembered);
}

TEST_F(PalettesTest, SizesShowAsPointsAndHalfPoints) {
  struct Case {
    const char* text;
    int32_t twentieths;
  };
  for (const Case& c : {Case{"", -1}, Case{" \t", -1}, Case{"12", 240}, Case{" 9 \t", 180},
                        Case{"10.5", 210}, Case{"12pt", -2}, Case{"-3", 0}, Case{"abc", -2}})
    EXPECT_EQ(TextPalette_ParseSize(QString::fromUtf8(c.text)), c.twentieths) << c.text;
  for (const Case& c :
       {Case{"", -20}, Case{"12", 240}, Case{"10.5", 210}, Case{"10.5", 205}, Case{"10", 204}})
    EXPECT_EQ(TextPalette_FormatSize(c.twentieths), QString::fromUtf8(c.text)) << c.twentieths;
}

TEST_F(PalettesTest, TheSymbolicPaletteInsertsNotation) {
  CTextPalette& text = Frame().m_textPalette;
  CSymbolPalette& symbols = Frame().m_symbolPalette;
  TextEditor* editor = EditCaption("x");
  ASSERT_NE(editor, nullptr);
  EXPECT_FALSE(CMainFrame::IsBarVisible(symbols));
  ClickBarButton(text, kCmdToggleSymbolPalette);
  ASSERT_TRUE(CMainFrame::IsBarVisible(symbols));
  EXPECT_TRUE(ButtonChecked(text, kCmdToggleSymbolPalette));
  // Placed beside the Text palette in its row, not moved by the user.
  EXPECT_FALSE(symbols.IsFloating());
  EXPECT_FALSE(symbols.UserMoved());
  EXPECT_TRUE(ButtonEnabled(symbols, 32804));
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_PALETTES_PNG");

  {
    DocSketchScope scope(Page());
    TextEd_HandleKey(editor, kEdKeyEnd, 0);
  }
  ClickBarButton(symbols, 32804);  // a fraction
  EXPECT_NE(Markup(editor->tree).find("</"), std::string::npos) << Markup(editor->tree);
  // Pi from the palette; the circled dot from the other symbols' menu,
  // which opens on the press.
  ClickBarButton(symbols, 32813);
  m_modal->popupAnswers.push_back(2000 + 256);
  const size_t popups = m_modal->popups.size();
  CRect r;
  symbols.GetItemRect(symbols.CommandToIndex(kCmdOtherSymbol), &r);
  QTest::mousePress(symbols.m_hWnd, Qt::LeftButton, {}, QPoint(r.left + 3, r.top + 3));
  RunUntilIdle();
  QTest::mouseRelease(symbols.m_hWnd, Qt::LeftButton, {}, QPoint(r.left + 3, r.top + 3));
  RunUntilIdle();
  ASSERT_EQ(m_modal->popups.size(), popups + 1);
  EXPECT_EQ(m_modal->popups.back().items, 31);
  const std::string withSymbols = Markup(editor->tree);
  EXPECT_NE(withSymbols.find("<!70>"), std::string::npos) << withSymbols;   // pi
  EXPECT_NE(withSymbols.find("<!100>"), std::string::npos) << withSymbols;  // the circled dot
  // The segment mark over the selected text, twice: on, then off again.
  {
    DocSketchScope scope(Page());
    TextEd_SetSelection(editor, 0, 1);
  }
  ClickBarButton(symbols, 32800);
  EXPECT_EQ(Current().decoration, 2);
  ClickBarButton(symbols, 32800);
  EXPECT_NE(Current().decoration, 2);

  // Leaving the edit hides the palette; the next edit brings it back, as
  // the user left it open.
  EndEdit();
  EXPECT_FALSE(CMainFrame::IsBarVisible(symbols));
  ASSERT_NE(EditCaption("y"), nullptr);
  EXPECT_TRUE(CMainFrame::IsBarVisible(symbols));
  // Both float when the user floats them; the screenshot shows them so.
  Frame().FloatControlBar(&text, CPoint(140, 420));
  Frame().FloatControlBar(&symbols, CPoint(140, 480));
  RunUntilIdle();
  EXPECT_TRUE(text.IsFloating());
  EXPECT_TRUE(symbols.UserMoved());
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_PALETTES_FLOAT_PNG");
  // Hiding the Text palette forgets that the symbols were open.
  Choose("Απόκρυψη Παλέτας κειμένου");
  EXPECT_FALSE(CMainFrame::IsBarVisible(symbols));
  EXPECT_FALSE(Frame().m_symbolPaletteRemembered);
}

TEST_F(PalettesTest, TheTextStyleDialogChangesTheDefaultStyle) {
  // The whole edited text selected: the dialog's style becomes the default
  // of captions too.
  TextEditor* editor = EditCaption("abc");
  ASSERT_NE(editor, nullptr);
  const TextStyle before = Current();
  m_modal->passDialogs = true;
  QString firstFace;
  DriveModal(
      [&]() {
        DocSketchScope scope(Page());
        return Cmd_TextStyleDialog(0);
      },
      [&](CTRVDialog* dialog) {
        auto* d = dynamic_cast<CTextStyleDialog*>(dialog);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_hWnd->windowTitle(), QStringLiteral("Στυλ κειμένου"));
        QComboBox* size = d->SizeCombo();
        ASSERT_NE(size, nullptr);
        EXPECT_EQ(size->count(), before.pointSize == 12 ? 9 : 10);
        EXPECT_EQ(size->currentText(), QString::number(before.pointSize));
        // Typing "14pt" leaves "14".
        size->lineEdit()->clear();
        QTest::keyClicks(size->lineEdit(), QStringLiteral("14pt"));
        EXPECT_EQ(size->currentText(), QStringLiteral("14"));
        // Bold has a value of its own: two states only.
        QCheckBox* bold = d->StyleBox(1123);
        ASSERT_NE(bold, nullptr);
        ASSERT_NE(bold->checkState(), Qt::PartiallyChecked);
        const bool wasOn = bold->checkState() == Qt::Checked;
        for (int i = 0; i < 3; ++i) QTest::mouseClick(bold, Qt::LeftButton);
        EXPECT_EQ(bold->checkState(), wasOn ? Qt::Unchecked : Qt::Checked);
        d->FontCombo()->setCurrentIndex(0);
        firstFace = d->FontCombo()->currentText();
        QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
      });
  RunUntilIdle();
  ASSERT_EQ(Page()->captionEditor, editor);
  const TextStyle after = Current();
  EXPECT_EQ(after.pointSize, 14);
  EXPECT_NE(after.bold, before.bold);
  const std::string face = Cp1253_FromQString(firstFace);
  EXPECT_EQ(after.font, Font_FindByName(face.c_str()) + 1);
  const TextStyle& defaults = g_Prefs.defaultTextStyles[kLayoutTextBox];
  EXPECT_EQ(defaults.pointSize, 14);
  EXPECT_EQ(defaults.bold, after.bold);
  EXPECT_EQ(defaults.font, after.font);
}

// The dialog alone, over a style with inherited fields: an inherited box
// cycles through three states until the sample records it; a size of its
// own stands between the standard ones; a palette colour changes only the
// colour; an invalid size keeps the dialog open.
TEST_F(PalettesTest, TheTextStyleDialogShowsInheritedFields) {
  TextStyle style{};
  style.pointSize = 11;
  style.italic = kStyleOn;
  m_modal->passDialogs = true;
  m_modal->messageBoxAnswers.push_back(IDOK);
  int result = DriveModal([&]() { return TextStyleDialog_Run(&style, 28); },
                          [&](CTRVDialog* dialog) {
                            auto* d = dynamic_cast<CTextStyleDialog*>(dialog);
                            ASSERT_NE(d, nullptr);
                            QComboBox* size = d->SizeCombo();
                            EXPECT_EQ(size->count(), 10);
                            EXPECT_EQ(size->itemText(2), QStringLiteral("11"));
                            EXPECT_EQ(size->currentIndex(), 2);
                            EXPECT_EQ(d->FontCombo()->currentIndex(), -1);
                            QCheckBox* bold = d->StyleBox(1123);
                            EXPECT_EQ(bold->checkState(), Qt::PartiallyChecked);
                            EXPECT_EQ(d->StyleBox(1124)->checkState(), Qt::Checked);
                            d->Style()->bold = 0;
                            // Cycling before a repaint saves it: unchecked,
                            // checked, indeterminate.
                            bold->setCheckState(Qt::Unchecked);
                            d->OnStyleCheck(1123);
                            EXPECT_EQ(bold->checkState(), Qt::Checked);
                            d->OnStyleCheck(1123);
                            EXPECT_EQ(bold->checkState(), Qt::PartiallyChecked);
                            d->OnStyleCheck(1123);
                            EXPECT_EQ(bold->checkState(), Qt::Unchecked);
                            // The repaint saves it (1, explicitly plain);
                            // two states from then on.
                            d->SampleStyle();
                            EXPECT_EQ(d->Style()->bold, kStyleOff);
                            d->OnStyleCheck(1123);
                            d->OnStyleCheck(1123);
                            EXPECT_EQ(bold->checkState(), Qt::Unchecked);
                            // The fourth palette colour, nothing else.
                            m_modal->popupAnswers.push_back(kMenuColorFirstId + 3);
                            d->OnColorButton();
                            size->setEditText(QStringLiteral("x"));
                            QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
                            // Still open: the size is no number.
                            EXPECT_TRUE(d->m_hWnd->isVisible());
                            size->setEditText(QString());
                            QTest::mouseClick(d->GetDlgItemWidget(IDOK), Qt::LeftButton);
                          });
  EXPECT_EQ(result, 1);
  const ColorRef fourth = Win_GetColorPalette()->colors[3];
  EXPECT_EQ(style.red, int16_t(Win_Red(fourth) + 1));
  EXPECT_EQ(style.green, int16_t(Win_Green(fourth) + 1));
  EXPECT_EQ(style.blue, int16_t(Win_Blue(fourth) + 1));
  EXPECT_EQ(style.pointSize, 11);  // an empty size keeps it
  EXPECT_EQ(style.italic, kStyleOn);
  EXPECT_EQ(style.bold, kStyleOff);
  EXPECT_EQ(style.font, 0);
  ASSERT_FALSE(m_modal->messageBoxes.empty());
  EXPECT_EQ(m_modal->messageBoxes.back().text,
            QStringLiteral("Πρέπει να εισαγάγετε έναν έγκυρο αριθμό."));
}

TEST_F(PalettesTest, TheMotionControllerRunsTheSelectedMotion) {
  CMotionController& controller = Frame().m_motionController;
  SketchObject* a = FreePoint(100, 200);
  SketchObject* b = FreePoint(400, 200);
  SketchObject* ab = Make(kTypeSegment, {a, b});
  SketchObject* p = Make(kTypePointOnPath, {ab});
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(p);
  }
  RunUntilIdle();
  EXPECT_FALSE(CMainFrame::IsBarVisible(controller));
  Choose("Εμφάνιση Ελεγκτή κίνησης");
  ASSERT_TRUE(CMainFrame::IsBarVisible(controller));
  EXPECT_TRUE(controller.IsFloating());
  RunUntilIdle();
  // Nothing moves yet: Animate is offered for the selected point, Stop and
  // Reverse are not; the target names the point.
  EXPECT_TRUE(ButtonEnabled(controller, kMotionPlay));
  EXPECT_FALSE(ButtonEnabled(controller, kMotionStop));
  EXPECT_FALSE(ButtonEnabled(controller, kMotionReverse));
  EXPECT_TRUE(controller.TargetButton()->text().startsWith(QStringLiteral("Στόχος: ")))
      << controller.TargetButton()->text().toStdString();

  ClickBarButton(controller, kMotionPlay);
  Motion* m = Page()->redraw.motion.motionHead;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->target, p);
  RunUntilIdle();
  EXPECT_TRUE(ButtonEnabled(controller, kMotionStop));
  EXPECT_TRUE(ButtonEnabled(controller, kMotionReverse));
  EXPECT_FALSE(ButtonEnabled(controller, kMotionPlay));  // it moves already
  EXPECT_FALSE(controller.SpeedField()->text().isEmpty());
  EXPECT_TRUE(controller.TargetButton()->m_bArrowShown);
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_MOTION_PNG");

  // The target menu lists the moving point; the item under the pointer
  // shows it highlighted while the menu is open; choosing it selects it.
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(a);
  }
  RunUntilIdle();
  bool highlighted = false;
  m_modal->onPopup = [&](CMenu& menu) {
    const QList<QAction*> items = menu.m_hMenu->actions();
    ASSERT_EQ(items.size(), 3);  // the title, a separator, the target
    EXPECT_FALSE(items[0]->isEnabled());
    emit menu.m_hMenu->hovered(items[2]);
    highlighted = (p->colourState & kColourStateHighlighted) != 0;
    m_modal->popupAnswers.push_back(4096);
  };
  QTest::mouseClick(controller.TargetButton(), Qt::LeftButton);
  RunUntilIdle();
  m_modal->onPopup = nullptr;
  EXPECT_TRUE(highlighted);
  EXPECT_EQ(p->colourState & kColourStateHighlighted, 0u);
  EXPECT_EQ(SelectedKinds(), std::vector<int32_t>{p->kind});
  EXPECT_TRUE(Sel_IsSelected(p));
  // Two points selected name their plural; without room the prefix goes.
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(a);
    Sel_Add(b);
  }
  RunUntilIdle();
  const QString two = controller.TargetCaption();
  EXPECT_TRUE(two.startsWith(QStringLiteral("Στόχος: "))) << two.toStdString();
  controller.TargetButton()->setFixedWidth(60);
  EXPECT_FALSE(controller.TargetCaption().startsWith(QStringLiteral("Στόχος")));
  controller.TargetButton()->setFixedWidth(169);
  {
    DocSketchScope scope(Page());
    Sel_Clear();
    Sel_Add(p);
  }
  RunUntilIdle();

  const double step = m->data.path.step;
  ClickBarButton(controller, kMotionReverse);
  EXPECT_LT(m->data.path.step * step, 0);  // the other way
  double low = 0, high = 0;
  int32_t reversible = 0;
  {
    DocSketchScope scope(Page());
    ASSERT_TRUE(Motion_GetSpeedRange(1, &low, &high, &reversible));
  }
  QTest::mouseClick(controller.SpinDown(), Qt::LeftButton);
  RunUntilIdle();
  double slower = 0;
  {
    DocSketchScope scope(Page());
    ASSERT_TRUE(Motion_GetSpeedRange(1, &slower, &high, &reversible));
  }
  EXPECT_LT(slower, low);
  // A speed typed applies at once; 0 is not applied and leaving the field
  // puts the range back.
  controller.SpeedField()->setFocus();
  controller.SpeedField()->clear();
  QTest::keyClicks(controller.SpeedField(), QStringLiteral("2"));
  RunUntilIdle();
  EXPECT_EQ(controller.SpeedField()->text(), QStringLiteral("2"));  // the user's text stays
  {
    DocSketchScope scope(Page());
    ASSERT_TRUE(Motion_GetSpeedRange(1, &low, &high, &reversible));
  }
  EXPECT_DOUBLE_EQ(low, 2);
  controller.SpeedField()->clear();
  QTest::keyClicks(controller.SpeedField(), QStringLiteral("0"));
  QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
  QCoreApplication::sendEvent(controller.SpeedField(), &out);
  RunUntilIdle();
  EXPECT_DOUBLE_EQ(controller.SpeedField()->text().toDouble(), 2.0)
      << controller.SpeedField()->text().toStdString();

  // Pause: the button shows pressed and the speed field is off.
  ClickBarButton(controller, kMotionPause);
  EXPECT_TRUE(Mode_Bits() & kModeMotionsPaused);
  EXPECT_TRUE(ButtonChecked(controller, kMotionPause));
  EXPECT_FALSE(controller.SpeedField()->isEnabled());
  ClickBarButton(controller, kMotionPause);
  EXPECT_FALSE(ButtonChecked(controller, kMotionPause));
  // Stop ends it; the buttons follow.
  ClickBarButton(controller, kMotionStop);
  EXPECT_EQ(Page()->redraw.motion.motionHead, nullptr);
  RunUntilIdle();
  EXPECT_FALSE(ButtonEnabled(controller, kMotionStop));
  EXPECT_TRUE(ButtonEnabled(controller, kMotionPlay));
  Choose("Απόκρυψη Ελεγκτή κίνησης");
  EXPECT_FALSE(CMainFrame::IsBarVisible(controller));
}

}  // namespace
