// The Edit menu's clipboard commands and the colour commands, run through
// their command rows against the fake host's clipboard.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "docio/stream.h"
#include "engine/base/mem.h"
#include "engine/base/prefs.h"
#include "engine/commands/picture_paste.h"
#include "engine/doc/doc.h"
#include "engine/kinds/picture.h"
#include "engine/kinds/picture_data.h"
#include "engine/model/kind_table.h"
#include "interact/edit_commands.h"
#include "measure/table.h"
#include "platform/clipboard.h"
#include "platform/colors.h"
#include "tests/engine/kinds/emf_builder.h"
#include "tests/interact/cmd_fixture.h"
#include "tests/platform/gdi/dib_builder.h"
#include "tests/support/test_editor.h"
#include "text/markup.h"

namespace {

constexpr int32_t kRowSelectAll = 46;
constexpr int32_t kRowCut = 97;
constexpr int32_t kRowCopy = 98;
constexpr int32_t kRowPaste = 99;
constexpr int32_t kRowClear = 100;

class EditCommandTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(Stream_SlotsExist() || Stream_InitSlots());  // the clipboard's streams
    sketch->visibleRect = {0, 0, 640, 480};
  }

  // A segment with its midpoint: four objects.
  SketchObject* Figure() {
    SketchObject* s = Make(kTypeSegment, {Point(100, 100), Point(200, 140)});
    Make(kTypeMidpoint, {s});
    return s;
  }

  static std::vector<int32_t> Types(const std::vector<SketchObject*>& objects) {
    std::vector<int32_t> types;
    for (const SketchObject* o : objects) types.push_back(o->type);
    return types;
  }

  std::vector<SketchObject*> Added(const std::vector<SketchObject*>& before) const {
    std::vector<SketchObject*> added;
    for (SketchObject* o : Objects())
      if (std::find(before.begin(), before.end(), o) == before.end()) added.push_back(o);
    return added;
  }

  void PutScript(std::vector<uint8_t> bytes) {
    host.clipboard.clear();
    host.clipboard[kHostClipScript] = std::move(bytes);
    Host_RefreshClipboardState();
  }
};

// Copy puts the construction on the clipboard with the originals' bounds and
// a picture of them; Paste makes the same construction again, beside them.
TEST_F(EditCommandTest, CopyThenPasteGivesTheSameConstruction) {
  SketchObject* s = Figure();
  Select({s, Objects().back()});
  Refresh();
  EXPECT_EQ(State(kRowPaste).enabled, 0);  // nothing on the clipboard yet
  ASSERT_EQ(Run(kRowCopy), 1);
  ASSERT_EQ(host.clipboard.count(kHostClipScript), 1u);
  EXPECT_EQ(host.clipboard.count(kHostClipText), 0u);  // only a table is also text
  const std::vector<uint8_t>& block = host.clipboard[kHostClipScript];
  ASSERT_GE(block.size(), 12u);
  EXPECT_EQ(block[0] | block[1] << 8 | block[2] << 16 | block[3] << 24, 8);
  // The page's picture of the selection, grown by 10 pixels.
  ASSERT_FALSE(host.clipboardPictureRects.empty());
  ASSERT_TRUE(host.clipboardPictureRects.back().has_value());
  const ShortRect picture = *host.clipboardPictureRects.back();
  EXPECT_LE(picture.left, 90);
  EXPECT_LE(picture.top, 90);
  EXPECT_GE(picture.right, 210);
  EXPECT_GE(picture.bottom, 150);
  Refresh();
  EXPECT_EQ(State(kRowPaste).enabled, 1);
  EXPECT_EQ(State(kRowPaste).label, 170);

  const std::vector<int32_t> original = Types(Objects());
  const std::vector<SketchObject*> before = Objects();
  ASSERT_EQ(Run(kRowPaste), 1);
  const std::vector<SketchObject*> made = Added(before);
  EXPECT_EQ(Types(made), original);
  ASSERT_NO_FATAL_FAILURE(CheckGraph());
  EXPECT_EQ(host.alerts.size(), 0u);
}

// Cut and Clear remove the selection with its dependants, Select All
// reaches every object first; Undo brings each back. Cut also leaves the
// construction to paste; Clear leaves the clipboard alone.
TEST_F(EditCommandTest, CutAndClearRemoveWhatUndoBringsBack) {
  struct Case {
    const char* name;
    int32_t row;
    bool selectAll;
    bool writesClipboard;
  };
  const Case cases[] = {
      {"cut", kRowCut, false, true},
      {"clear", kRowClear, false, false},
      {"select all, cut", kRowCut, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.clipboard.clear();
    Host_RefreshClipboardState();
    SketchObject* s = Figure();
    const size_t count = Objects().size();
    if (c.selectAll) {
      Sel_Clear();
      Refresh();
      ASSERT_EQ(Run(kRowSelectAll), 1);
    } else {
      Select({s});
    }
    Refresh();
    ASSERT_EQ(Run(c.row), 1);
    // The segment goes with its midpoint; with Select All, everything.
    EXPECT_EQ(Objects().size(), c.selectAll ? 0u : count - 2);
    EXPECT_EQ(host.clipboard.count(kHostClipScript), c.writesClipboard ? 1u : 0u);
    Refresh();
    ASSERT_EQ(Run(kRowUndo), 1);
    EXPECT_EQ(Objects().size(), count);
    ASSERT_NO_FATAL_FAILURE(CheckGraph());
    if (c.writesClipboard) {
      const size_t restored = Objects().size();
      Refresh();
      ASSERT_EQ(Run(kRowPaste), 1);
      // The segment comes with its endpoints and, cut, its midpoint.
      EXPECT_EQ(Objects().size(), restored + count);
    }
    Sel_Clear();
    while (sketch->firstObject) {
      Select({sketch->firstObject});
      Cmd_DeleteSelection();
    }
  }
}

// Anything may sit on the clipboard under the construction's name: a block
// too short for its size field, a header of another length, or a header
// length that runs past the block pastes nothing and beeps.
TEST_F(EditCommandTest, ABrokenConstructionBlockPastesNothing) {
  const std::vector<std::vector<uint8_t>> blocks = {
      {},
      {8, 0, 0},
      {4, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8},  // a 4-byte header
      {8, 0, 0, 0, 1, 2, 3},                 // 8 announced, 3 there
      {0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4},  // a length that would wrap
  };
  Figure();
  const size_t count = Objects().size();
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(i);
    size_t offset = 99, length = 99;
    EXPECT_EQ(Clip_ParseScriptBlock(blocks[i].data(), blocks[i].size(), 8, &offset, &length), 0);
    EXPECT_EQ(length, 0u);
    PutScript(blocks[i]);
    const int32_t beeps = host.beeps;
    Refresh();
    EXPECT_EQ(Run(kRowPaste), 0);
    EXPECT_EQ(host.beeps, beeps + 1);
    EXPECT_EQ(Objects().size(), count);
  }
  // A header alone is a valid block with an empty body.
  const uint8_t empty[12] = {8};
  size_t offset = 0, length = 99;
  EXPECT_EQ(Clip_ParseScriptBlock(empty, sizeof empty, 8, &offset, &length), 1);
  EXPECT_EQ(offset, 12u);
  EXPECT_EQ(length, 0u);
  EXPECT_TRUE(host.alerts.empty());
}

// A single picture travels as its own bitmap, without a construction or a
// picture of the page; a picture with a point goes as a construction with
// the page's picture. A bitmap that does not validate pastes nothing.
TEST_F(EditCommandTest, APictureTravelsAsItsBitmap) {
  const std::vector<uint8_t> dib = DibBuilder::Info(16, 8, 24).Bytes();
  PictureImage image = {nullptr, PictureBlock_New(dib.data(), dib.size()), 0, 0};
  Sel_Clear();
  SketchObject* picture = Picture_PasteImage(&image);
  ASSERT_NE(picture, nullptr);
  Select({picture});
  Refresh();
  ASSERT_EQ(Run(kRowCopy), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 0u);
  ASSERT_EQ(host.clipboard.count(kHostClipPicture), 1u);
  EXPECT_EQ(host.clipboard[kHostClipPicture], dib);
  EXPECT_FALSE(host.clipboardPictureRects.back().has_value());
  Refresh();
  EXPECT_EQ(State(kRowPaste).label, 188);

  SketchObject* p = Point(300, 300);
  Select({picture, p});
  ASSERT_EQ(Run(kRowCopy), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 1u);
  EXPECT_TRUE(host.clipboardPictureRects.back().has_value());

  // Another program's bytes under the picture format: a header that claims
  // more rows than there are.
  std::vector<uint8_t> broken = dib;
  broken.resize(60);
  host.clipboard.clear();
  host.clipboard[kHostClipPicture] = broken;
  Host_RefreshClipboardState();
  const size_t count = Objects().size();
  Refresh();
  EXPECT_EQ(Run(kRowPaste), 0);
  EXPECT_EQ(Objects().size(), count);
}

// A metafile picture travels as its metafile, not as a bitmap, and comes
// back as a metafile picture sized from its frame; a metafile whose record
// runs past its end pastes nothing.
TEST_F(EditCommandTest, AMetafilePictureTravelsAsItsMetafile) {
  const std::vector<uint8_t> emf = EmfBytes(2540, 1270, {16});  // 1 x 0.5 inch
  PictureImage image = {PictureBlock_New(emf.data(), emf.size()), nullptr, 0, 0};
  Sel_Clear();
  SketchObject* picture = Picture_PasteImage(&image);
  ASSERT_NE(picture, nullptr);
  Select({picture});
  Refresh();
  ASSERT_EQ(Run(kRowCopy), 1);
  ASSERT_EQ(host.clipboard.count(kHostClipPicture), 1u);
  EXPECT_EQ(host.clipboard[kHostClipPicture], emf);

  Host_RefreshClipboardState();
  const size_t count = Objects().size();
  Refresh();
  ASSERT_EQ(Run(kRowPaste), 1);
  ASSERT_EQ(Objects().size(), count + 1);
  SketchObject* pasted = nullptr;
  for (SketchObject* o : Objects()) {
    if (o != picture && o->kind == kKindPicture) pasted = o;
  }
  ASSERT_NE(pasted, nullptr);
  const PictureBlock* m = Picture_Metafile(Picture_Of(pasted));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(PictureBlock_Bytes(m), PictureBlock_Bytes(m) + m->size), emf);
  EXPECT_EQ(Picture_Dib(Picture_Of(pasted)), nullptr);
  EXPECT_EQ(pasted->bounds.right - pasted->bounds.left, g_Prefs.resolution);
  EXPECT_EQ(pasted->bounds.bottom - pasted->bounds.top, g_Prefs.resolution / 2);

  std::vector<uint8_t> broken = emf;
  Codec_PutU32(&broken[88 + 4], 4000);
  host.clipboard.clear();
  host.clipboard[kHostClipPicture] = broken;
  Host_RefreshClipboardState();
  Refresh();
  EXPECT_EQ(Run(kRowPaste), 0);
  EXPECT_EQ(Objects().size(), count + 1);
}

// A clipboard that cannot be opened says so and writes nothing.
TEST_F(EditCommandTest, ABusyClipboardIsReported) {
  Select({Figure()});
  host.clipboardOpens = false;
  ASSERT_EQ(Run(kRowCopy), 1);
  EXPECT_TRUE(host.clipboard.empty());
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(fake::Utf8(host.questions[0].text), "Δεν ήταν δυνατό το άνοιγμα του πρόχειρου.");
}

// After Copy on one page, that page's pastes start beside the originals
// (counter -1) and every other page's centred (counter 0).
TEST_F(EditCommandTest, CopyMarksThePagesForPasting) {
  ASSERT_EQ(Doc_AddNewPage(container, nullptr, kDocCollectionPages, nullptr), 0);
  Sketch* second = Doc_GetPage(container, 1);
  second->pasteCounter = 5;
  sketch->pasteCounter = 7;
  DocSketchScope scope(second);
  SketchObject* a = Point(10, 10);
  Select({a});
  ASSERT_EQ(EditCmd_Copy(0), 1);
  EXPECT_EQ(second->pasteCounter, -1);
  EXPECT_EQ(sketch->pasteCounter, 0);
  EXPECT_EQ(second->pasteKey, EditCmd_WindowKey(&second->visibleRect));
}

// The colour items colour every selected object; the colour becomes the
// default of each object's colour class when the sketch asks for it, unless
// the command says not to.
TEST_F(EditCommandTest, TheColourItemsColourTheSelection) {
  struct Case {
    int32_t autoUpdate;
    int32_t noDefault;
    bool defaultsChange;
  };
  const ColorRef red = Win_Rgb(255, 0, 0);
  for (const Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{0, 0, false}}) {
    SCOPED_TRACE(c.autoUpdate * 10 + c.noDefault);
    SketchObject* s = Figure();
    SketchObject* m = Objects().back();
    SketchObject* other = Point(5, 5);
    const uint32_t otherColour = other->colour;
    sketch->prefs.autoUpdateColors = c.autoUpdate;
    const int32_t pointClass = ObjectKindTable[m->kind].colourClass;
    const int32_t straightClass = ObjectKindTable[s->kind].colourClass;
    sketch->prefs.colors[pointClass] = Win_Rgb(1, 2, 3);
    sketch->prefs.colors[straightClass] = Win_Rgb(1, 2, 3);
    Select({s, m});
    host.invalidatedGroups.clear();
    CapEdit_ApplyColor(red, c.noDefault);
    EXPECT_EQ(s->colour, red);
    EXPECT_EQ(m->colour, red);
    EXPECT_EQ(other->colour, otherColour);
    const ColorRef expected = c.defaultsChange ? red : Win_Rgb(1, 2, 3);
    EXPECT_EQ(sketch->prefs.colors[pointClass], expected);
    EXPECT_EQ(sketch->prefs.colors[straightClass], expected);
    EXPECT_NE(std::find(host.invalidatedGroups.begin(), host.invalidatedGroups.end(), 1),
              host.invalidatedGroups.end());
  }
}

// Other Colour offers the newest selected object's colour; Cancel changes
// nothing, a choice colours the selection.
TEST_F(EditCommandTest, OtherColourStartsFromTheSelection) {
  SketchObject* s = Figure();
  const ColorRef blue = Win_Rgb(0, 0, 255);
  const ColorRef green = Win_Rgb(0, 255, 0);
  s->colour = blue;
  Select({s});
  host.colorAnswers = {std::nullopt, green};
  EXPECT_EQ(EditCmd_OtherColor(0), 0);
  EXPECT_EQ(s->colour, blue);
  EXPECT_EQ(EditCmd_OtherColor(0), 1);
  EXPECT_EQ(s->colour, green);
  EXPECT_EQ(host.colorsOffered, (std::vector<ColorRef>{blue, blue}));
}

// A fade draws 20 frames of 25 ms when drawing is fast (12 ms in a
// presentation), fewer when frames come late, and leaves the objects
// unfaded and their chain as it was.
TEST_F(EditCommandTest, AFadeAdaptsToTheDrawingSpeed) {
  struct Case {
    int32_t mode;
    int32_t inPresentation;
    uint64_t tickAdvance;  // a slow machine: every clock reading is later
    int32_t sleeps;
    uint64_t duration;
  };
  const Case cases[] = {
      {kEditFadeOut, 0, 0, 20, 500},
      {kEditFadeIn, 0, 0, 20, 500},
      {kEditFadeOut, 1, 0, 20, 240},
      {kEditFadeOutHalf, 0, 0, 11, 275},
      // Every frame late (two readings of 30 ms each): levels 1, 3, 6, 10
      // and 15, five frames.
      {kEditFadeOut, 0, 30, 0, 300},
  };
  SketchObject* a = Point(10, 10);
  SketchObject* b = Point(20, 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 100 + c.inPresentation * 10 + static_cast<int>(c.tickAdvance));
    a->scratch = b;
    b->scratch = nullptr;
    int32_t sleeps = 0;
    host.onCall = [&](const std::string& name) {
      if (name == "Host_Sleep") ++sleeps;
    };
    host.tickAdvance = c.tickAdvance;
    const uint64_t start = host.now;
    EditCmd_FlashObjects(a, c.mode, c.inPresentation);
    host.tickAdvance = 0;
    host.onCall = nullptr;
    EXPECT_EQ(sleeps, c.sleeps);
    EXPECT_EQ(host.now - start, c.duration);
    EXPECT_EQ(a->scratch, b);
    EXPECT_EQ(b->scratch, nullptr);
    EXPECT_EQ(a->colourState & kColourStateFaded, 0);
    EXPECT_EQ(b->colourState & kColourStateFaded, 0);
  }
}

// With a caption being edited, Copy and Cut take the editor's selection as
// formatted and as plain text, and Paste puts the formatted text back, or
// the plain text when only that is there; text that cannot be read beeps
// and disables Paste until the clipboard changes.
TEST_F(EditCommandTest, AnEditedCaptionCopiesAndPastesItsText) {
  Select({Point(0, 0)});
  TextEditor* editor = TestEditor_New("<T2xab>");
  ASSERT_NE(editor, nullptr);
  sketch->captionEditor = editor;
  host.clipboard[kHostClipPicture] = {1};
  Host_RefreshClipboardState();
  Refresh();
  EXPECT_EQ(State(kRowPaste).enabled, 0);  // a picture does not go into a text
  const int32_t full = editor->tree->box.caretCount;
  TextEd_SelectAll(editor);
  ASSERT_EQ(EditCmd_Copy(0), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 0u);
  EXPECT_EQ(host.clipboard.count(kHostClipPicture), 0u);
  ASSERT_EQ(host.clipboard.count(kHostClipMarkup), 1u);
  ASSERT_EQ(host.clipboard.count(kHostClipText), 1u);
  const std::vector<uint8_t>& plain = host.clipboard[kHostClipText];
  EXPECT_EQ(std::string(plain.begin(), plain.end()).c_str(), std::string("ab"));
  Refresh();
  EXPECT_EQ(State(kRowPaste).enabled, 1);
  EXPECT_EQ(State(kRowPaste).label, 189);

  TextEd_SelectAll(editor);
  ASSERT_EQ(EditCmd_Cut(0), 1);
  const int32_t empty = editor->tree->box.caretCount;
  EXPECT_LT(empty, full);
  EXPECT_EQ(Objects().size(), 1u);  // the selected point stays
  ASSERT_EQ(EditCmd_Paste(0), 1);
  EXPECT_EQ(editor->tree->box.caretCount, full);

  host.clipboard.clear();
  const char xyz[] = "xyz";
  host.clipboard[kHostClipText].assign(xyz, xyz + sizeof xyz);
  Host_RefreshClipboardState();
  ASSERT_EQ(EditCmd_Paste(0), 1);
  EXPECT_EQ(editor->tree->box.caretCount, full + 3);

  host.clipboardOpens = false;
  const int32_t beeps = host.beeps;
  EXPECT_EQ(EditCmd_Paste(0), 0);
  EXPECT_EQ(host.beeps, beeps + 1);
  Refresh();
  EXPECT_EQ(State(kRowPaste).enabled, 0);

  sketch->captionEditor = nullptr;
  TestEditor_Free(editor);
}

// A single table also goes as its cells in text, a tab between cells and a
// line end after each row, beside its construction; with anything else
// selected only the construction goes.
TEST_F(EditCommandTest, ACopiedTableIsAlsoText) {
  SketchObject* a = Point(40, 300);
  SketchObject* b = Point(140, 300);
  SketchObject* distance = Make(kTypeDistance, {a, b});
  SketchObject* table = Make(kTypeTable, {distance});
  ASSERT_NE(table, nullptr);
  Table_AddRow(table);
  Select({table});
  ASSERT_EQ(EditCmd_Copy(0), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 1u);
  ASSERT_EQ(host.clipboard.count(kHostClipText), 1u);
  const std::vector<uint8_t>& bytes = host.clipboard[kHostClipText];
  ASSERT_FALSE(bytes.empty());
  EXPECT_EQ(bytes.back(), 0);
  size_t length = 0;
  char* expected = Table_ToText(table, 1, 1, "\t", "\r\n", &length);
  ASSERT_NE(expected, nullptr);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end() - 1), std::string(expected, length));
  EXPECT_NE(std::string(expected, length).find("\r\n"), std::string::npos);
  Mem_Free(expected);

  Select({table, a});
  ASSERT_EQ(EditCmd_Copy(0), 1);
  EXPECT_EQ(host.clipboard.count(kHostClipScript), 1u);
  EXPECT_EQ(host.clipboard.count(kHostClipText), 0u);
}

// After new preferences only the open pages that show traces start redrawing
// them.
TEST_F(EditCommandTest, RefreshingAllSketchesRestartsTheirTraceRedraws) {
  Sketch* traced = Sketch_Create(0, nullptr);
  Sketch* plain = Sketch_Create(0, nullptr);
  ASSERT_TRUE(traced && plain);
  traced->traceBounds = {10, 10, 60, 60};
  host.openDocuments = {{container, traced}, {container, plain}};
  EditCmd_RefreshAllSketches();
  EXPECT_TRUE(traced->redraw.task.active);
  EXPECT_FALSE(plain->redraw.task.active);
  host.openDocuments.clear();
  Sketch_StopRedrawTask(traced);
  Sketch_Free(traced);
  Sketch_Free(plain);
}

// The stored palette: a count, then three colour bytes and a reserved one
// per colour. Reading keeps at most 16 colours and never more than the block
// holds; a count of 0 or less is no palette.
TEST_F(EditCommandTest, ColourListsCopyReadAndWrite) {
  ColorPalette* palette = Win_NewPalette(2);
  ASSERT_NE(palette, nullptr);
  palette->colors[0] = 0x332211;
  palette->colors[1] = 0x0000FF;
  std::vector<uint8_t> stored(EditCmd_WriteColorList(palette, nullptr), 0xEE);
  ASSERT_EQ(stored.size(), 12u);
  EXPECT_EQ(EditCmd_WriteColorList(palette, stored.data()), 12u);
  EXPECT_EQ(stored, (std::vector<uint8_t>{2, 0, 0, 0, 0x11, 0x22, 0x33, 0xEE, 0xFF, 0, 0, 0xEE}));
  ColorPalette* copy = EditCmd_CopyColorList(palette);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->colors, palette->colors);
  EXPECT_EQ(std::vector<ColorRef>(copy->colors, copy->colors + copy->count),
            (std::vector<ColorRef>{0x332211, 0x0000FF}));
  Win_FreePalette(copy);
  EXPECT_EQ(EditCmd_CopyColorList(nullptr), nullptr);

  auto block = [](int32_t count, size_t colours) {
    std::vector<uint8_t> b(4 + 4 * colours, 0x40);
    b[0] = uint8_t(count);
    b[1] = b[2] = b[3] = count < 0 ? 0xFF : 0;
    return b;
  };
  struct Case {
    std::vector<uint8_t> bytes;
    int32_t colours;  // -1: no palette
  };
  const Case cases[] = {
      {stored, 2},       {block(40, 40), 16}, {block(5, 2), 2},
      {block(0, 4), -1}, {block(-3, 4), -1},  {std::vector<uint8_t>{1, 0}, -1},
      {block(1, 0), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.size());
    ColorPalette* read = EditCmd_ReadColorList(c.bytes.data(), c.bytes.size());
    if (c.colours < 0) {
      EXPECT_EQ(read, nullptr);
      continue;
    }
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->count, uint32_t(c.colours));
    Win_FreePalette(read);
  }
  ColorPalette* back = EditCmd_ReadColorList(stored.data(), stored.size());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->colors[0], 0x332211u);
  EXPECT_EQ(back->colors[1], 0x0000FFu);
  Win_FreePalette(back);
  Win_FreePalette(palette);
}

}  // namespace
