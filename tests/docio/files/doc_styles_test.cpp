#include "docio/files/doc_styles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "docio/files/prefs_file.h"
#include "engine/base/prefs.h"
#include "engine/pending/stand_in.h"
#include "platform/colors.h"
#include "platform/gdi/font_table.h"
#include "platform/services.h"
#include "tests/docio/files/doc_file_fixture.h"
#include "tests/support/test_fonts.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

constexpr uint8_t kSwiss = kTestSwiss;
constexpr uint8_t kRoman = kTestRoman;

// The records of a document's bytes (as a memory stream holds them).
std::vector<std::pair<uint32_t, Bytes>> Records(const Bytes& file) {
  std::vector<std::pair<uint32_t, Bytes>> out;
  for (size_t at = 4; at + 8 <= file.size();) {
    const uint32_t length = Codec_GetU32(&file[at]);
    const uint32_t tag = Codec_GetU32(&file[at + 4]);
    out.emplace_back(tag, Bytes(file.begin() + at + 8, file.begin() + at + 8 + length));
    at += 8 + length;
  }
  return out;
}

std::vector<Bytes> Bodies(const Bytes& file, uint32_t tag) {
  std::vector<Bytes> out;
  for (const auto& r : Records(file)) {
    if (r.first == tag) out.push_back(r.second);
  }
  return out;
}

class DocStylesTest : public DocFileTest {
 protected:
  void SetUp() override {
    DocFileTest::SetUp();
    PlatformStandIn_Reset();
    Build({{"DejaVu Sans", kSwiss}, {"DejaVu Serif", kRoman}});
  }
  void TearDown() override {
    DocFileTest::TearDown();
    TestFonts::Free();
  }
  // The face of a font number.
  static std::string FaceOf(int32_t number) {
    const FontRecord* r = Font_Record(number - 1);
    return r ? r->face : "";
  }
  static void Build(std::vector<TestFace> faces) { TestFonts::Build(std::move(faces)); }
  // A point whose label is stored, in the style.
  SketchObject* Labelled(double x, const char* face, int16_t size) {
    SketchObject* p = Point(x, 0);
    p->label.state = 3;
    p->textStyle = TextStyle{};
    p->textStyle.font = static_cast<int16_t>(Font_FindByName(face) + 1);
    p->textStyle.pointSize = size;
    return p;
  }
};

}  // namespace

// Each distinct style is stored once and named by index; each font once, by
// reference. On another machine a missing face is replaced by one of the
// same kind.
TEST_F(DocStylesTest, StylesAndFontsAreStoredOnceAndFoundAgain) {
  Labelled(1, "DejaVu Serif", 12);
  Labelled(2, "DejaVu Serif", 12);
  Labelled(3, "DejaVu Sans", 14);
  const Bytes file = Saved(doc);
  const std::vector<Bytes> fonts = Bodies(file, kTagFontRef);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fonts[0].data() + 2)), "DejaVu Serif");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fonts[1].data() + 2)), "DejaVu Sans");
  // A reference is its flags, face and NUL, padded to even, and no more:
  // the two bytes of room that the font table's size answer adds are not
  // stored.
  EXPECT_EQ(fonts[0].size(), std::strlen("DejaVu Serif") + 4);
  EXPECT_EQ(fonts[0].back(), 0);
  EXPECT_EQ(fonts[1].size(), std::strlen("DejaVu Sans") + 3);
  const std::vector<Bytes> styles = Bodies(file, kTagTextStyle);
  ASSERT_EQ(styles.size(), 2u);
  EXPECT_EQ(styles[0], Body({0, 12, 0, 0, 0, 0, 0, 0, 0, 0}));  // font index 0
  EXPECT_EQ(styles[1], Body({1, 14, 0, 0, 0, 0, 0, 0, 0, 0}));
  const std::vector<Bytes> indices = Bodies(file, kTagStyleIndex);
  EXPECT_EQ(indices, (std::vector<Bytes>{Body({0}), Body({0}), Body({1})}));

  // Opened where the serif face is missing: the other face of its kind.
  Build({{"DejaVu Sans", kSwiss}, {"Liberation Serif", kRoman}});
  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  const std::vector<SketchObject*> all = Objects(Doc_GetPage(o.doc, 0));
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(FaceOf(all[0]->textStyle.font), "Liberation Serif");
  EXPECT_EQ(all[0]->textStyle.pointSize, 12);
  EXPECT_EQ(FaceOf(all[2]->textStyle.font), "DejaVu Sans");
  EXPECT_EQ(all[2]->textStyle.pointSize, 14);
}

// A caption's markup names its fonts by their index among the page's font
// references, so that on a machine whose fonts are numbered otherwise it
// still names the same faces.
TEST_F(DocStylesTest, ACaptionsFontsAreStoredByReference) {
  const int32_t serif = Font_FindByName("DejaVu Serif") + 1;
  const int32_t sans = Font_FindByName("DejaVu Sans") + 1;
  CaptionRecord record{};
  char markup[64];
  std::snprintf(markup, sizeof markup, "<H<SP%X<T5xserif>><SP%X<T4xsans>>>", serif, sans);
  ASSERT_EQ(Markup_ParseString(&record.tree, markup, nullptr), kMarkupReadOk);
  record.style = g_Prefs.defaultTextStyles[kLayoutTextBox];
  const CreationDescriptor d{kTypeFree, 0, 0, kKindTextBox, 1, kClassCaption, 0};
  ObjCreationStatus status;
  SketchObject* box = Obj_CreateFromDescriptor(&d, &record, 0, 0, nullptr, &status, 0);
  ASSERT_NE(box, nullptr);
  box->exists = 1;
  const Bytes file = Saved(doc);
  // Both faces have a reference; the caption names their indices.
  std::vector<std::string> faces;
  for (const Bytes& f : Bodies(file, kTagFontRef))
    faces.emplace_back(reinterpret_cast<const char*>(f.data() + 2));
  // The last reference of the face: the page's text style comes first,
  // with a font of its own.
  const auto index = [&](const char* face) {
    const auto at = std::find(faces.rbegin(), faces.rend(), face);
    return at == faces.rend() ? static_cast<ptrdiff_t>(faces.size()) : faces.rend() - at - 1;
  };
  ASSERT_LT(index("DejaVu Serif"), static_cast<ptrdiff_t>(faces.size()));
  ASSERT_LT(index("DejaVu Sans"), static_cast<ptrdiff_t>(faces.size()));
  const std::vector<Bytes> captions = Bodies(file, kTagCaption);
  ASSERT_EQ(captions.size(), 1u);
  const std::string stored(captions[0].begin(), captions[0].end());
  char expected[64];
  std::snprintf(expected, sizeof expected, "<H<SP%X<T5xserif>><SP%X<T4xsans>>>",
                static_cast<int>(index("DejaVu Serif")), static_cast<int>(index("DejaVu Sans")));
  EXPECT_NE(stored.find(expected), std::string::npos) << stored;

  // Opened where the fonts are numbered otherwise.
  Build({{"Arimo", kSwiss}, {"DejaVu Serif", kRoman}, {"DejaVu Sans", kSwiss}});
  ASSERT_NE(Font_FindByName("DejaVu Serif") + 1, serif);
  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  Sketch* page = Doc_GetPage(o.doc, 0);
  DocSketchScope scope(page);
  ASSERT_NE(page->firstObject, nullptr);
  MarkupNode* tree = TextBox_Part(page->firstObject)->caption;
  ASSERT_NE(tree, nullptr);
  std::string back(Markup_Serialise(tree, nullptr, nullptr), '\0');
  Markup_Serialise(tree, back.data(), nullptr);
  std::snprintf(expected, sizeof expected, "<H<SP%X<T5xserif>><SP%X<T4xsans>>>",
                Font_FindByName("DejaVu Serif") + 1, Font_FindByName("DejaVu Sans") + 1);
  EXPECT_EQ(back, expected);
}

// A document of the default styles stores them as laid out: font index,
// size, then bold, italic, underline, decoration, width, red, green and
// blue all explicit (1). Only styles an object names are stored: a point
// whose label is not stored brings none, whatever its style.
TEST_F(DocStylesTest, TheDefaultStylesAreStoredAsLaidOutAndOnlyWhenUsed) {
  Prefs_SetDefaults(&g_Prefs, 1);
  SketchObject* hidden = Point(1, 0);
  hidden->textStyle.bold = kStyleOn;  // styled, then its label hidden
  SketchObject* shown = Point(2, 0);
  shown->label.state = 3;
  Point(3, 0);
  ByteWriter record;
  record.U16(0).U16(12);  // the first font reference; 12 points
  for (int field = kStyleBold; field <= kStyleBlue; ++field) record.U16(1);
  ASSERT_EQ(record.Get().size(), kTextStyleRecordBytes);

  const Bytes file = Saved(doc);
  EXPECT_EQ(Bodies(file, kTagTextStyle), std::vector<Bytes>{record.Get()});
  EXPECT_EQ(Bodies(file, kTagFontRef).size(), 1u);
  EXPECT_EQ(Bodies(file, kTagStyleIndex), std::vector<Bytes>{Body({0})});

  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  TextStyle expected{};
  Win_DefaultRunStyle(kLayoutLabel, &expected);
  EXPECT_TRUE(TextStyle_Equal(&Objects(Doc_GetPage(o.doc, 0))[1]->textStyle, &expected));
}

// The default styles of the five slots.
TEST(DefaultRunStyle, EveryFieldExplicitWithTheSlotsSize) {
  for (int32_t slot = 0; slot < kPrefsTextStyleCount; ++slot) {
    TextStyle style{};
    Win_DefaultRunStyle(slot, &style);
    const int16_t expected[kStyleFieldCount] = {
        1, static_cast<int16_t>(slot == 4 ? 10 : 12), 1, 1, 1, 1, 1, 1, 1, 1, 0};
    for (int32_t f = 0; f < kStyleFieldCount; ++f) {
      EXPECT_EQ(TextStyle_Get(&style, f), expected[f]) << slot << " " << f;
    }
    Preferences prefs{};
    Prefs_SetMinimalDefaults(&prefs, Win_Rgb(255, 255, 255));
    EXPECT_TRUE(TextStyle_Equal(&prefs.defaultTextStyles[slot], &style)) << slot;
  }
}

// The handheld form stores a short style that names the first stored font
// as 1 (0 is the default font), and reads back to explicit plain fields.
TEST_F(DocStylesTest, HandheldShortStyles) {
  SketchObject* p = Labelled(1, "DejaVu Serif", 18);
  p->textStyle.bold = kStyleOn;
  Bytes file;
  ASSERT_EQ(Save(doc, 1, &file), kErrHandheldForm);
  EXPECT_TRUE(Bodies(file, kTagTextStyle).empty());
  const std::vector<Bytes> shorts = Bodies(file, kTagShortStyle);
  ASSERT_EQ(shorts.size(), 1u);
  EXPECT_EQ(shorts[0], Body({1, 18, 1}));
  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrOlderWriter);
  const SketchObject* back = Objects(Doc_GetPage(o.doc, 0))[0];
  EXPECT_EQ(FaceOf(back->textStyle.font), "DejaVu Serif");
  EXPECT_EQ(back->textStyle.pointSize, 18);
  EXPECT_EQ(back->textStyle.bold, kStyleOn);
  EXPECT_EQ(back->textStyle.italic, kStyleOff);
}

// Reading: a style index outside the table reads as the all-inherit style;
// a style's font index outside the fonts reads as font index 0.
TEST_F(DocStylesTest, IndicesOutsideTheTables) {
  Labelled(1, "DejaVu Serif", 12);
  Bytes file = Saved(doc);
  // Point the object's 2008 at style 7, the style at font 5.
  for (size_t at = 4; at + 8 <= file.size();) {
    const uint32_t length = Codec_GetU32(&file[at]);
    const uint32_t tag = Codec_GetU32(&file[at + 4]);
    if (tag == kTagStyleIndex) Codec_PutU16(&file[at + 8], 7);
    if (tag == kTagTextStyle) Codec_PutU16(&file[at + 8], 5);
    at += 8 + length;
  }
  const Opened o = Open(file);
  ASSERT_EQ(o.status, kErrNone);
  const SketchObject* back = Objects(Doc_GetPage(o.doc, 0))[0];
  EXPECT_EQ(TextStyle_IsEmpty(&back->textStyle), 1);
}
