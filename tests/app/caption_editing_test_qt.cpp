// Captions edited in place in the program's window: the Text tool's new
// caption, a double click on a caption, typing Greek and a fraction, a word
// made bold and coloured with the Text menu's commands, leaving the editor;
// the caption then draws, saves and reopens so, and one Undo gives back the
// text before the edit. A drag in the edited caption selects, a drag of
// its frame's corner changes the wrap width. TRV_CAPTION_CARET_PNG,
// TRV_CAPTION_EDIT_PNG and TRV_CAPTION_DONE_PNG save the window while
// editing (the caret, then a selection) and after; TRV_CAPTION_DRAG_PNG and
// TRV_CAPTION_WRAP_PNG after a dragged selection and a narrowed frame.
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/object.h"
#include "interact/caption_editing.h"
#include "platform/colors.h"
#include "tests/app/app_fixture_qt.h"
#include "text/markup.h"
#include "text/markup_edit.h"
#include "text/markup_format.h"
#include "text/markup_para.h"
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

// A caption made with the Text tool holding the text, then opened again
// with a double click, as the user edits an existing caption.
class CaptionDragTest : public EndToEndTest {
 protected:
  TextEditor* EditNewCaption(const char* text) {
    ClickToolboxButton(kCmdTextTool);
    const QPoint at(120, 100);
    Drag(at, at + QPoint(90, 30));
    TextEditor* editor = Page()->captionEditor;
    if (!editor) return nullptr;
    {
      DocSketchScope scope(Page());
      TextEd_InsertText(editor, text, static_cast<int32_t>(std::strlen(text)));
    }
    Click(QPoint(400, 300));
    SketchObject* caption = LastTextBox(Page());
    if (!caption || Page()->captionEditor) return nullptr;
    const QPoint inside(caption->bounds.left + 6,
                        (caption->bounds.top + caption->bounds.bottom) / 2);
    // The double click ends with its release, as the user's does (the
    // simulated one stops at the second press).
    QTest::mouseDClick(ViewWidget(), Qt::LeftButton, {}, inside);
    Release(inside);
    return Page()->captionEditor;
  }
};

// The middle of the caret line at the position, where a press places it.
QPoint CaretPoint(TextEditor* editor, int32_t caret) {
  ShortPoint top{};
  ShortPoint bottom{};
  Markup_CaretRect(editor->tree, &editor->port, caret, &top, &bottom);
  return {top.x, (top.y + bottom.y) / 2};
}

int32_t WrapWidth(MarkupNode* tree) {
  int32_t alignment = 0;
  return Markup_GetWrapWidth(tree, &alignment);
}

TEST_F(CaptionDragTest, ADragInTheEditedCaptionSelectsTheDraggedRange) {
  TextEditor* editor = EditNewCaption("abcdef");
  ASSERT_NE(editor, nullptr);
  struct Case {
    int32_t from, to, start, end;
  };
  // Backwards and forwards; both keep the pressed position as the anchor.
  // (The first press is away from the double click that opened the editor,
  // which a press next to it would make a triple click.)
  for (const Case& c : {Case{5, 2, 2, 5}, Case{1, 4, 1, 4}, Case{0, 6, 0, 6}}) {
    SCOPED_TRACE(c.from * 10 + c.to);
    const QPoint from = CaretPoint(editor, c.from);
    const QPoint to = CaretPoint(editor, c.to);
    Press(from);
    EXPECT_EQ(editor->selStart, c.from);
    EXPECT_EQ(editor->selEnd, c.from);
    MoveTo((from + to) / 2);
    MoveTo(to);
    Release(to);
    ASSERT_EQ(Page()->captionEditor, editor);
    EXPECT_EQ(editor->selStart, c.start);
    EXPECT_EQ(editor->selEnd, c.end);
    // After the release, moving the pointer changes nothing.
    MoveTo(CaretPoint(editor, 3) + QPoint(0, 1));
    EXPECT_EQ(editor->selStart, c.start);
    EXPECT_EQ(editor->selEnd, c.end);
  }
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_CAPTION_DRAG_PNG");
  // The dragged range is what the Text menu's commands act on.
  {
    DocSketchScope scope(Page());
    CapEdit_ToggleStyleField(kStyleBold, kStyleOn, 1);
  }
  Click(QPoint(400, 300));
  SketchObject* caption = LastTextBox(Page());
  ASSERT_NE(caption, nullptr);
  EXPECT_NE(Markup(TextBox_Part(caption)->caption).find("W2"), std::string::npos);
}

TEST_F(CaptionDragTest, TheEditorFramesCornerDragsTheWrapWidthUndoneWithTheEdit) {
  TextEditor* editor = EditNewCaption("ab cd ef gh");
  ASSERT_NE(editor, nullptr);
  SketchObject* caption = CapEdit_Object();
  ASSERT_NE(caption, nullptr);
  const std::string before = Markup(TextBox_Part(caption)->caption);
  const int32_t widthBefore = WrapWidth(TextBox_Part(caption)->caption);
  const int32_t width = WrapWidth(editor->tree);
  ASSERT_GT(width, 40);
  const int16_t lineHeight = editor->frame.bottom - editor->frame.top;
  // Inside the 5-pixel handle at the bottom-right of the dotted frame.
  const QPoint corner(editor->frame.right + 3, editor->frame.bottom + 1);
  const int32_t selStart = editor->selStart;
  const int32_t selEnd = editor->selEnd;
  Press(corner);
  MoveTo(corner + QPoint(-10, 0));
  EXPECT_EQ(WrapWidth(editor->tree), width - 10);
  MoveTo(corner + QPoint(-(width / 2), 4));
  Release(corner + QPoint(-(width / 2), 4));
  ASSERT_EQ(Page()->captionEditor, editor);
  EXPECT_EQ(WrapWidth(editor->tree), width - width / 2);
  // The text wrapped: the frame grew to two lines or more.
  EXPECT_GT(editor->frame.bottom - editor->frame.top, lineHeight);
  SaveWindow(m_app->m_pMainWnd->m_hWnd, "TRV_CAPTION_WRAP_PNG");
  // The text is not what the handle drags.
  EXPECT_EQ(editor->selStart, selStart);
  EXPECT_EQ(editor->selEnd, selEnd);

  // Leaving the editor keeps the narrower caption; one Undo gives back the
  // caption as it was before the edit.
  Click(QPoint(400, 300));
  ASSERT_EQ(Page()->captionEditor, nullptr);
  const std::string after = Markup(TextBox_Part(caption)->caption);
  EXPECT_NE(after, before);
  EXPECT_LE(WrapWidth(TextBox_Part(caption)->caption), width - width / 2);
  ASSERT_TRUE(Enabled("Αναίρεση"));
  Choose("Αναίρεση");
  EXPECT_EQ(Markup(TextBox_Part(caption)->caption), before);
  EXPECT_EQ(WrapWidth(TextBox_Part(caption)->caption), widthBefore);
}

// The caret is in what the view paints: a grab of the view shows its line
// (slanted for italics) while it is shown, and the text without it once
// hidden.
TEST_F(CaptionDragTest, TheCaretShowsInAGrabOfTheViewSlantedForItalics) {
  TextEditor* editor = EditNewCaption("abc");
  ASSERT_NE(editor, nullptr);
  for (const bool italic : {false, true}) {
    SCOPED_TRACE(italic ? "italic" : "plain");
    if (italic) {
      DocSketchScope scope(Page());
      TextEd_SelectAll(editor);
      CapEdit_ToggleStyleField(kStyleItalic, kStyleOn, 1);
    }
    {
      DocSketchScope scope(Page());
      TextEd_SetSelection(editor, 1, 1);  // between "a" and "b"
      TextEd_ShowCaret(editor);           // a fresh blink period
    }
    RunUntilIdle();
    ASSERT_EQ(editor->caretShown, 1);
    const QImage shown = ViewWidget()->grab().toImage();
    const QPoint top(editor->caretTop.x, editor->caretTop.y);
    const QPoint bottom(editor->caretBottom.x, editor->caretBottom.y);
    ASSERT_GT(bottom.y() - top.y(), 6);
    // Slanted like italic letters: the top leans right.
    EXPECT_EQ(top.x() > bottom.x(), italic);
    {
      DocSketchScope scope(Page());
      TextEd_HideCaret(editor);
    }
    RunUntilIdle();
    const QImage hidden = ViewWidget()->grab().toImage();
    ASSERT_EQ(shown.size(), hidden.size());
    // Along the line the caret inverted what lies under it.
    for (int i = 1; i < 5; ++i) {
      const QPoint at = top + (bottom - top) * i / 5;
      bool inverted = false;
      for (int dx = -1; dx <= 1; ++dx) {
        const QPoint p = at + QPoint(dx, 0);
        inverted = inverted || (shown.valid(p) && shown.pixel(p) != hidden.pixel(p));
      }
      EXPECT_TRUE(inverted) << at.x() << "," << at.y();
    }
    // Away from the line nothing changed.
    EXPECT_EQ(shown.copy(0, 0, shown.width(), top.y() - 2),
              hidden.copy(0, 0, hidden.width(), top.y() - 2));
  }
}

}  // namespace
