// Captions edited in place in the program's window: the Text tool's new
// caption, a double click on a caption, typing Greek and a fraction, a word
// made bold and coloured with the Text menu's commands, leaving the editor;
// the caption then draws, saves and reopens so, and one Undo gives back the
// text before the edit. TRV_CAPTION_CARET_PNG, TRV_CAPTION_EDIT_PNG and
// TRV_CAPTION_DONE_PNG save the window while editing (the caret, then a
// selection) and after.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <cstdlib>
#include <string>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "interact/caption_editing.h"
#include "platform/colors.h"
#include "tests/app/app_fixture_qt.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_editor.h"
#include "text/text_objects.h"

namespace {

using apptest::EndToEndTest;

std::string Markup(MarkupNode* tree) {
  MarkupWriteOptions options{};
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(tree, &options, &length);
  std::string out(text ? text : "", length);
  Mem_Free(text);
  return out;
}

SketchObject* LastTextBox(Sketch* page) {
  SketchObject* found = nullptr;
  for (SketchObject* o = page->firstObject; o; o = o->next)
    if (o->kind == kKindTextBox) found = o;
  return found;
}

void SaveWindow(QWidget* window, const char* variable) {
  if (const char* png = std::getenv(variable)) {
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(png));
  }
}

TEST_F(EndToEndTest, ACaptionIsEditedInPlaceStyledSavedAndUndoneInOneStep) {
  ClickToolboxButton(kCmdTextTool);
  const QPoint at(120, 100);
  // A drag of the Text tool makes a caption box with its editor open.
  Drag(at, at + QPoint(90, 30));
  TextEditor* editor = Page()->captionEditor;
  ASSERT_NE(editor, nullptr);
  {
    DocSketchScope scope(Page());
    TextEd_InsertText(editor, "ab", 2);
  }
  Click(QPoint(400, 300));  // outside the frame: the edit ends and commits
  ASSERT_EQ(Page()->captionEditor, nullptr);
  SketchObject* caption = LastTextBox(Page());
  ASSERT_NE(caption, nullptr);
  const std::string before = Markup(TextBox_Part(caption)->caption);
  EXPECT_EQ(before, "<VL<T2xab>>");

  // A double click on the caption edits it again.
  const QPoint inside(caption->bounds.left + 6, (caption->bounds.top + caption->bounds.bottom) / 2);
  QTest::mouseDClick(ViewWidget(), Qt::LeftButton, {}, inside);
  RunUntilIdle();
  editor = Page()->captionEditor;
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(CapEdit_Object(), caption);
  {
    DocSketchScope scope(Page());
    TextEd_HandleKey(editor, kEdKeyEnd, 0);
    TextEd_InsertText(editor, " \xE1\xE2 ", 4);  // " αβ "
    TextEd_HandleKey(editor, kEdKeyFraction, 0);
    TextEd_InsertText(editor, "1", 1);
    TextEd_HandleKey(editor, kEdKeyDown, 0);
    TextEd_InsertText(editor, "2", 1);
  }
  RunUntilIdle();
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_CAPTION_CARET_PNG");
  {
    DocSketchScope scope(Page());
    // The word "ab" bold and red, as the Text menu's commands do it.
    TextEd_SetSelection(editor, 0, 2);
    CapEdit_ToggleStyleField(kStyleBold, kStyleOn, 1);
    TextStyle red{};
    const ColorRef redColour = 0x0000FF;
    Win_ColorToStyleChannels(&redColour, &red.red, &red.green, &red.blue);
    CapEdit_ApplyStyle(&red, 0, 1);
  }
  RunUntilIdle();
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_CAPTION_EDIT_PNG");
  Click(QPoint(400, 300));
  ASSERT_EQ(Page()->captionEditor, nullptr);
  const std::string after = Markup(TextBox_Part(caption)->caption);
  EXPECT_NE(after.find("W2"), std::string::npos) << after;      // bold
  EXPECT_NE(after.find("<T1x1>"), std::string::npos) << after;  // the numerator
  EXPECT_NE(after.find("\xE1\xE2"), std::string::npos) << after;
  EXPECT_NE(after.find("</"), std::string::npos) << after;
  RunUntilIdle();
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_CAPTION_DONE_PNG");
  EXPECT_TRUE(apptest::ViewPixelsEqualFreshRendering(View()));

  // Saved; one Undo gives back the text before the edit; the saved file
  // opened again holds the edited text.
  const QString path = Path("caption.trv");
  SaveAs(path);
  EXPECT_TRUE(Enabled("Αναίρεση"));
  Choose("Αναίρεση");
  EXPECT_EQ(Markup(TextBox_Part(caption)->caption), before);
  // (A copy, as the saved file itself is open.)
  const QString copy = Path("caption-copy.trv");
  ASSERT_TRUE(QFile::copy(path, copy));
  apptest::CScribbleDoc* reopened = Open(copy);
  ASSERT_NE(reopened, nullptr);
  SketchObject* read = LastTextBox(reopened->GetCurrentPage());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Markup(TextBox_Part(read)->caption), after);
}

}  // namespace
