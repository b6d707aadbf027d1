// The font table on a fixed list of faces: ordering and duplicates, the
// default face, the Symbol face, stored font references and text styles.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/idle.h"
#include "engine/base/mem.h"
#include "engine/pending/stand_in.h"
#include "interact/pref_sheet.h"
#include "platform/gdi/font_table.h"
#include "tests/support/fake_host.h"

namespace {

// A catalogue of faces listed per enumeration pass.
struct FakeFace {
  uint8_t pass;  // the character set of the pass that lists it
  // Not owned: the string has to live until the table is built, when Enumerate copies it.
  const char* face;
  // What the face itself reports, which can differ from the pass: the faces of the default pass in
  // kInstalled report 0.
  uint8_t charSet;
  uint8_t pitchAndFamily;
  int32_t weight = 400;
  uint8_t italic = 0;
  uint32_t type = kFontTypeTrueType;
};

// Enumerate's context argument belongs to the sink, so the list reaches it through this global.
// Build or the test fills it before Font_BuildTable, and TearDown empties it.
std::vector<FakeFace> g_faces;

// Plays the part of the system's enumeration for one pass. Faces are picked by their pass field,
// not by the character set they report, and go out in list order, on which the choice of the
// default face depends.
void Enumerate(uint8_t charSet, FontFaceSink sink, void* context) {
  for (const FakeFace& f : g_faces) {
    if (f.pass != charSet) continue;
    // Value-initialised, so that a field not set below reaches the sink as zero. The record lives
    // on the stack for this one turn of the loop.
    FontFace face{};
    std::snprintf(face.face, sizeof face.face, "%s", f.face);
    face.charSet = f.charSet;
    face.pitchAndFamily = f.pitchAndFamily;
    face.weight = f.weight;
    face.italic = f.italic;
    face.fontType = f.type;
    sink(&face, context);
  }
}

const FontCatalog kFake = {Enumerate};

constexpr uint8_t kGreek = kGreekCharset, kDefault = kDefaultCharset, kSym = kSymbolCharset;
// The family and pitch decide the flags the tests expect: kMono gives kFontFixedPitch, kRoman
// gives kFontRoman, and kSwiss gives none.
constexpr uint8_t kSwiss = kVariablePitch | kFfSwiss, kRoman = kVariablePitch | kFfRoman,
                  kMono = kFixedPitch | kFfModern, kDecor = kVariablePitch | kFfDecorative;

// The faces the install scripts provide, as the desktop catalogue lists them.
const std::vector<FakeFace> kInstalled = {
    {kGreek, "DejaVu Sans", kGreek, kSwiss},
    {kGreek, "DejaVu Serif", kGreek, kRoman},
    {kGreek, "DejaVu Sans Mono", kGreek, kMono},
    {kGreek, "Noto Sans Math", kGreek, kSwiss},
    {kSym, "Symbol", kSym, kDecor},
    {kDefault, "DejaVu Sans", 0, kSwiss},
    {kDefault, "Noto Sans Math", 0, kSwiss},
    {kDefault, "Noto Kufi Arabic", 0, kSwiss},
};

class FontTableTest : public HostTest {
 protected:
  // The fake catalogue has to be in place before a test builds the table, because Font_BuildTable
  // takes its faces from the catalogue set at that time.
  void SetUp() override {
    HostTest::SetUp();
    PlatformStandIn_Reset();
    Font_SetCatalog(&kFake);
  }
  void TearDown() override {
    Font_SetCatalog(nullptr);
    Font_FreeTable();
    g_faces.clear();
  }
  // Replaces the list and builds again, so one test can go through several tables. A failed ASSERT
  // returns from this helper but does not end the test that called it.
  void Build(std::vector<FakeFace> faces) {
    g_faces = std::move(faces);
    ASSERT_EQ(Font_BuildTable(), 1);
  }
  // Includes record 0, the default face's record, so that face's name shows up twice when it is
  // also in the sorted part.
  std::vector<std::string> Faces() const {
    std::vector<std::string> out;
    for (int32_t i = 0; i < Font_Count(); ++i) out.push_back(Font_Record(i)->face);
    return out;
  }
};

// Eight entries give seven records: DejaVu Sans and Noto Sans Math are listed in two passes but
// kept once, which leaves six faces, and record 0 is added in front.
TEST_F(FontTableTest, FacesAreSortedOnceEachAfterTheDefault) {
  Build(kInstalled);
  EXPECT_EQ(Faces(), (std::vector<std::string>{"DejaVu Sans", "DejaVu Sans", "DejaVu Sans Mono",
                                               "DejaVu Serif", "Noto Kufi Arabic", "Noto Sans Math",
                                               "Symbol"}));
  // The code-page pass came first: its records keep the Greek set.
  EXPECT_EQ(Font_Record(1)->charSet, kGreekCharset);
  // Noto Kufi Arabic is listed in the default pass alone, so nothing earlier gave it the Greek
  // set.
  EXPECT_EQ(Font_Record(4)->charSet, kAnsiCharset);
  EXPECT_EQ(Font_Record(2)->flags, kFontFixedPitch);
  EXPECT_EQ(Font_Record(3)->flags, kFontRoman);
  EXPECT_EQ(Font_Record(6)->flags, kFontSymbol);
  // Neither Arial nor System is listed, so the first face listed, DejaVu Sans, is the default;
  // sorting puts it at 1.
  EXPECT_EQ(Font_DefaultRecord(), 1);
}

TEST_F(FontTableTest, ByteOrderIsCaseSensitiveAndTrueTypeReplacesOtherKinds) {
  Build({
      {kGreek, "b", kGreek, kSwiss},
      {kGreek, "B", kGreek, kSwiss, 700},
      {kGreek, "a", kGreek, kSwiss, 400, 0, 0},  // not TrueType
      {kSym, "b", kSym, kDecor},                 // a later pass does not replace
      {kDefault, "a", 0, kRoman},                // TrueType replaces
  });
  // Capital B (0x42) sorts before a (0x61) and b (0x62). Record 0 is "b" because it was listed
  // first, not because of its place in the order.
  EXPECT_EQ(Faces(), (std::vector<std::string>{"b", "B", "a", "b"}));
  EXPECT_EQ(Font_Record(1)->flags, kFontBold);
  // The roman flag comes from the second "a". Had the non-TrueType entry stayed, its swiss family
  // would have left the flags at 0.
  EXPECT_EQ(Font_Record(2)->flags, kFontRoman);
  EXPECT_EQ(Font_Record(2)->fontType, kFontTypeTrueType);
  EXPECT_EQ(Font_Record(3)->charSet, kGreekCharset);
}

// Arial wins although it is listed last and in a later pass. Zeta before Alpha shows that "first"
// means the order of listing, not of sorting. An empty list must still build and have a record 0.
TEST_F(FontTableTest, DefaultFaceIsArialElseSystemElseTheFirstFace) {
  struct Case {
    std::vector<FakeFace> faces;
    const char* first;
  };
  const Case cases[] = {
      {{{kGreek, "Zeta", kGreek, kSwiss},
        {kGreek, "System", kGreek, kSwiss},
        {kDefault, "Arial", 0, kSwiss}},
       "Arial"},
      {{{kGreek, "Zeta", kGreek, kSwiss}, {kGreek, "System", kGreek, kSwiss}}, "System"},
      {{{kGreek, "Zeta", kGreek, kSwiss}, {kGreek, "Alpha", kGreek, kSwiss}}, "Zeta"},
      {{}, ""},
  };
  for (const Case& c : cases) {
    Build(c.faces);
    EXPECT_STREQ(Font_Record(0)->face, c.first);
  }
}

// A preferred face that is installed but is not a symbol font raises one question, and the answer
// decides between keeping it and the fallback. A face that is not installed goes to the fallback
// without a question.
TEST_F(FontTableTest, TheSymbolFaceIsChosenFromThePreferencesOrTheFallback) {
  struct Case {
    const char* preferred;
    std::vector<int32_t> answers;  // to alert 140
    const char* face;
    int32_t questions;
    int32_t reopen;  // the Preferences sheet: -1 not asked, 1 with alert 139, 0 without
  };
  const Case cases[] = {
      {"Symbol", {}, "Symbol", 0, -1},
      {"Noto Sans Math", {0}, "Noto Sans Math", 1, -1},  // not a symbol font: kept on No
      {"Noto Sans Math", {1}, "Symbol", 1, 0},           // Yes: the fallback, then the sheet
      {"Not Installed", {}, "Symbol", 0, -1},            // the fallback
  };
  for (const Case& c : cases) {
    fake::Reset();
    PlatformStandIn_Reset();
    Idle_ResetForTests();  // no reopening left from the case before
    // Queued after the resets and before the pick, which is where the question is asked.
    host.questionAnswers.assign(c.answers.begin(), c.answers.end());
    Build(kInstalled);
    ASSERT_EQ(Font_PickSymbolFont(c.preferred), 1);
    EXPECT_STREQ(Font_SymbolFace(), c.face) << c.preferred;
    EXPECT_EQ(static_cast<int32_t>(host.questions.size()), c.questions) << c.preferred;
    EXPECT_EQ(PrefSheet_ReopenPending(), c.reopen) << c.preferred;
    // The chosen name and the chosen record index are kept separately, so both are checked against
    // the same face.
    EXPECT_STREQ(Font_Record(Font_SymbolRecord())->face, c.face);
  }
  // Without a symbol face at all: none is chosen and the sheet will ask.
  PlatformStandIn_Reset();
  Idle_ResetForTests();
  Build({{kGreek, "DejaVu Sans", kGreek, kSwiss}});
  Font_PickSymbolFont("Symbol");
  // Index 0 stands for no symbol record, while the face name still reads "Symbol".
  EXPECT_EQ(Font_SymbolRecord(), 0);
  EXPECT_STREQ(Font_SymbolFace(), "Symbol");
  EXPECT_EQ(PrefSheet_ReopenPending(), 1);
}

TEST_F(FontTableTest, RecordZeroBecomesTheDefaultFacesFullRecord) {
  Build({{kGreek, "Alpha", kGreek, kSwiss}, {kGreek, "Beta", kGreek, kRoman}});
  Font_PickSymbolFont(nullptr);
  EXPECT_EQ(Font_DefaultRecord(), 1);
  EXPECT_STREQ(Font_Record(0)->face, "Alpha");
}

// Font numbers count from 1, one above the record index: number 3 is record 2, DejaVu Sans Mono,
// and number 7 is record 6, Symbol. Number 1 is therefore record 0, the default.
TEST_F(FontTableTest, StoredReferencesFindTheNearestInstalledFont) {
  Build(kInstalled);
  uint8_t ref[40] = {};
  // The reference starts with the flags in two bytes, low byte first, followed by the face name
  // and its NUL. For this face of 16 characters the returned size is 21.
  EXPECT_EQ(Font_GetStoredRef(ref, 3), int32_t(std::strlen("DejaVu Sans Mono")) + 5);
  EXPECT_EQ(ref[0], kFontFixedPitch);
  EXPECT_EQ(ref[1], 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(ref + 2), "DejaVu Sans Mono");
  // With a null buffer the call just returns the size. Number 0 gives the same size as number 1,
  // and a number past the last record gives 0.
  EXPECT_EQ(Font_GetStoredRef(nullptr, 0), Font_GetStoredRef(nullptr, 1));
  EXPECT_EQ(Font_GetStoredRef(nullptr, Font_Count() + 1), 0);

  struct Case {
    uint16_t flags;
    const char* face;
    int32_t number;
  };
  // The name is tried before the flags: "dejavu serif" is found with flags 0 although its record
  // has kFontRoman. Flags decide when no face has the name.
  const Case cases[] = {
      {0, "dejavu serif", 4},                     // the face in another case
      {kFontRoman, "Times", 4},                   // the same flags
      {kFontSymbol | kFontBold, "Wingdings", 7},  // closest: the symbol bit first
      {kFontFixedPitch | kFontItalic, "Courier Italic", 3},
      {kFontItalic, "Nothing like it", 1},  // nothing closer than the default
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = {uint8_t(c.flags), uint8_t(c.flags >> 8)};
    bytes.insert(bytes.end(), c.face, c.face + std::strlen(c.face) + 1);
    // Starts at a value no case expects, so a call that leaves the number unset fails the check.
    int32_t number = -1;
    Font_FindStoredRef(&number, bytes.data(), bytes.size());
    EXPECT_EQ(number, c.number) << c.face;
  }
  // A reference cut before its NUL still names its face; none gives 1.
  const uint8_t cut[] = {0, 0, 'S', 'y', 'm', 'b', 'o', 'l'};
  int32_t number = 0;
  Font_FindStoredRef(&number, cut, sizeof cut);
  EXPECT_EQ(number, 7);
  Font_FindStoredRef(&number, nullptr, 0);
  EXPECT_EQ(number, 1);
  // One byte is less than the two that hold the flags, so there is nothing to match and the
  // default's number comes back.
  Font_FindStoredRef(&number, cut, 1);
  EXPECT_EQ(number, 1);
}

// The answer is 1 when the candidate beats the best so far, and equal matches give 0, so a search
// keeps the earlier one. In the third case candidate and best each have one wanted bit the other
// lacks; the answer 1 shows that fixed pitch is tested before roman.
TEST(FontMatchTest, CloserMatchesTestBitsInOrderThenTheWeight) {
  struct Case {
    uint16_t candidate, best, wanted;
    int32_t closer;
  };
  const Case cases[] = {
      {kFontSymbol, 0, kFontSymbol, 1},
      {0, kFontSymbol, kFontSymbol, 0},
      // The candidate's wrong bit does not count against it.
      {kFontFixedPitch, kFontRoman, kFontRoman | kFontFixedPitch, 1},
      {kFontItalic, 0, kFontItalic, 1},
      {kFontBold, kFontLight, kFontBold, 1},
      {kFontBold, kFontBold, kFontBold, 0},
      {0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Font_IsCloserMatch(c.candidate, c.best, c.wanted), c.closer)
        << c.candidate << " " << c.best << " " << c.wanted;
  }
}

// In these cases 2 switches bold, italic or underline on and 1 leaves it off. The size becomes a
// negative height, which GDI takes as character height, not cell height. Font numbers outside the
// table, 99 and -3, fall back to the default face.
TEST_F(FontTableTest, TextStylesBecomeFonts) {
  Build(kInstalled);
  struct Case {
    TextStyle style;
    int32_t height, weight, italic, underline, width;
    const char* face;
  };
  // font, size, bold, italic, underline, decoration, width, r, g, b, script
  const Case cases[] = {
      {{4, 12, 1, 1, 1, 1, 1, 1, 1, 1, 0}, -12, 400, 0, 0, 0, "DejaVu Serif"},
      {{1, 20, 2, 2, 2, 1, 2, 1, 1, 1, 0}, -20, 700, 1, 1, 8, "DejaVu Sans"},
      {{1, 20, 1, 1, 1, 1, 3, 1, 1, 1, 0}, -20, 400, 0, 0, 13, "DejaVu Sans"},
      {{99, 10, 1, 1, 1, 1, 0, 1, 1, 1, 0}, -10, 400, 0, 0, 0, "DejaVu Sans"},
      // No size given: height 0, the face's own size.
      {{-3, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0}, 0, 400, 0, 0, 0, "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    GdiLogFont lf;
    GdiObject* font = Font_CreateForStyle(&c.style, &lf);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(lf.height, c.height) << c.face;
    EXPECT_EQ(lf.weight, c.weight) << c.face;
    EXPECT_EQ(lf.italic, c.italic) << c.face;
    EXPECT_EQ(lf.underline, c.underline) << c.face;
    EXPECT_EQ(lf.width, c.width) << c.face;  // from an average width of 10
    EXPECT_STREQ(lf.faceName, c.face);
    Gdi_DeleteObject(font);
  }
  Font_PickSymbolFont("Symbol");
  GdiLogFont lf;
  // The same style names font 4, DejaVu Serif, but the symbol font replaces face and character
  // set. The symbol face has to be picked first.
  GdiObject* symbol = Font_CreateSymbolFont(&cases[0].style, &lf);
  EXPECT_STREQ(lf.faceName, "Symbol");
  EXPECT_EQ(lf.charSet, kSymbolCharset);
  Gdi_DeleteObject(symbol);
}

// The results are the Windows character set numbers: 161 Greek, 222 Thai, 130 Johab. Code page 437
// has no set of its own here and gives 0, the ANSI set.
TEST_F(FontTableTest, CodePagesGiveCharacterSets) {
  EXPECT_EQ(Font_CharsetOfCodePage(1253), 161);
  EXPECT_EQ(Font_CharsetOfCodePage(874), 222);
  EXPECT_EQ(Font_CharsetOfCodePage(1361), 130);
  EXPECT_EQ(Font_CharsetOfCodePage(437), 0);
  EXPECT_EQ(Font_CharsetForCodePage(), 161);
}

TEST_F(FontTableTest, TheMenuListsAtMostAThousandFaces) {
  std::vector<std::string> names;
  std::vector<FakeFace> many;
  // Five digits in every name make byte order the same as number order.
  for (int32_t i = 0; i < 1100; ++i) {
    names.push_back("Face " + std::to_string(10000 + i));
  }
  // A separate loop, because the pointers from c_str() hold only once names has stopped growing: a
  // reallocation moves the strings, and short ones keep their characters inside the object.
  for (const std::string& n : names) many.push_back({kGreek, n.c_str(), kGreek, kSwiss});
  Build(many);
  std::vector<uint32_t> ids;
  auto add = [](void* context, uint32_t id, const char*) {
    static_cast<std::vector<uint32_t>*>(context)->push_back(id);
  };
  // The return value counts all 1101 records, the 1100 faces and record 0, although the callback
  // ran 1000 times. The identifiers run on from 32900 to 32900 + 999 = 33899.
  EXPECT_EQ(Font_ForEachMenuItem(add, &ids), 1101);
  ASSERT_EQ(ids.size(), 1000u);
  EXPECT_EQ(ids.front(), 32900u);
  EXPECT_EQ(ids.back(), 33899u);
}

TEST_F(FontTableTest, RunningOutOfMemoryKeepsWhatWasBuilt) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < 40; ++i) names.push_back("Face " + std::to_string(10 + i));
  // Fills the list directly, since Build asserts a success that this test does not want.
  for (const std::string& n : names) g_faces.push_back({kGreek, n.c_str(), kGreek, kSwiss});
  Mem_TestFailCalls(2, -1);  // the table's first block, then no growth
  EXPECT_EQ(Font_BuildTable(), 0);
  // Ends the failures before the checks and TearDown run.
  Mem_TestFailReset();
  EXPECT_GT(Font_Count(), 1);
  // A complete table would have 41 records, the 40 faces and record 0, so a smaller count shows
  // that the build stopped part way.
  EXPECT_LT(Font_Count(), 41);
  EXPECT_STREQ(Font_Record(1)->face, "Face 10");
}

}  // namespace
