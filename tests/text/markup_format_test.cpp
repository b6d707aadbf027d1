// The text form of markup trees, byte for byte.
#include <string>
#include <vector>

#include "resources/string_groups.h"
#include "tests/text/markup_fixture.h"
#include "text/markup_leaf.h"
#include "text/markup_para.h"

namespace {

using MarkupFormatTest = MarkupTest;

// The code is that of reading. The written text differs from the read one where the tree keeps
// less than the text said, or where the writer has a single form for several spellings.
struct RoundTrip {
  const char* read;
  const char* written;
  int32_t code;
};

// Every element kind read and written back (trees as read, not normalised).
TEST_F(MarkupFormatTest, EveryKindReadsAndWritesBackByteForByte) {
  // Counts and codes are hexadecimal. Quoted text comes back in the counted form, so <T'hello'>
  // becomes <T5xhello>. Code 1 marks text that was read with a substitute: a placeholder without a
  // resolver becomes <0>, and the unknown alignment Q becomes C. A line-break record outside a
  // paragraph also becomes <0>, but with code 0, and bytes after the root's closing bracket are
  // ignored.
  const std::vector<RoundTrip> cases = {
      {"<T5xhello>", "<T5xhello>", 0},
      {"<T'hello'>", "<T5xhello>", 0},
      {"<T\"it's\">", "<T4xit's>", 0},
      {"<Tx>", "<Tx>", 0},
      {"<T3x<>x>", "<T3x<>x>", 0},  // counted text may hold any byte
      {"<H<T1xa><!B0>>", "<H<T1xa><!B0>>", 0},
      {"<VC<T3xone><T3xtwo>>", "<VC<T3xone><T3xtwo>>", 0},
      {"<VR<T1xa>>", "<VR<T1xa>>", 0},
      {"<(<T1xa>>", "<(<T1xa>>", 0},
      {"<[<T1xa>>", "<[<T1xa>>", 0},
      {"<{<T1xa>>", "<{<T1xa>>", 0},
      {"<|<T1xa>>", "<|<T1xa>>", 0},
      {"<R<T1xa>>", "<R<T1xa>>", 0},
      {"</<T1x1><T1x2>>", "</<T1x1><T1x2>>", 0},
      {"<S#CW2R100<T1xa>>", "<S#CW2R100<T1xa>>", 0},
      {"<S+FFFFFFFF<T1xa>>", "<S+FFFFFFFF<T1xa>>", 0},
      {"<SW2Z7<T1xa>>", "<SW2<T1xa>>", 0},  // an unknown letter's number is dropped
      {"<+<T1xx><T1x2>>", "<+<T1xx><T1x2>>", 0},
      {"<-<T1xa><T1xi>>", "<-<T1xa><T1xi>>", 0},
      {"<!b0>", "<!B0>", 0},
      {"<!>", "<!>", 0},
      {"<0>", "<0>", 0},
      {"<?<T1xa>>", "<?<T1xa>>", 0},
      {"<?1<T1xa><T1xb>>", "<?1<T1xa><T1xb>>", 0},
      {"<?2x2A<T1xa><T1xb>>", "<?2x2A<T1xa><T1xb>>", 0},
      {"<?>", "<?>", 0},
      {"<%N>", "<0>", 1},
      {"<F19xx64x20x8x>", "<0>", 0},
      {"<VQ<T1xa>>", "<VC<T1xa>>", 1},
      {"<T1xa>trailing", "<T1xa>", 0},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, c.code, false);
    // The trees stay unnormalised, so that a difference comes from the reader or the writer and
    // not from a merged or dropped node.
    ASSERT_TRUE(tree);
    EXPECT_EQ(Write(tree), c.written);
  }
}

TEST_F(MarkupFormatTest, DamagedTextIsASyntaxErrorAndLeavesNoTree) {
  // The cases cover missing brackets and quotes, counts that run past the end, wrong numbers of
  // children and malformed break records. Some fail less obviously: in <T2ab> the letters a and b
  // are hex digits too, so the count is read as 2AB, or 683, and the next character is > where an
  // x must stand. A break record with a width of 0 is refused as well.
  const std::vector<std::string> damaged = {
      "",
      "T1xa>",
      "<",
      "<Q>",
      "<H<T1xa><Q>>",
      "<T5xhel",
      "<T5xhello",
      "<T9xab>",
      "<T'abc>",
      "<T\"abc'>",
      "<T2ab>",
      "<T1xa",
      "<H>",
      "<V>",
      "<VL>",
      "<(>",
      "<S#C>",
      "</<T1xa>>",
      "</<T1xa><T1xb><T1xc>>",
      "<+<T1xa>>",
      "<?2<T1xa>>",
      "<?FFFFFFFF>",
      "<%3xab",
      "<%'ab>",
      "<%[ab>",
      "<%3ab>",
      "<F1",
      "<F15x12>",
      "<F1FFFFFFFFx>",
      "<H<T1xa><T1xb>",
      "<S<T1xa>",
      "<VL<T1xa><F19xx64x20x8x",
      "<VL<T1xa><F19xx64x20x8>>",
      "<VL<T1xa><F19xx0x20x8x>>",
      "<VL<T1xa><F1FFx>>",
  };
  for (const std::string& text : damaged) EXPECT_EQ(ReadCode(text), 3) << text;
}

// The limit counts the leaf. kMarkupMaxNesting - 1 rows around <0> make exactly kMarkupMaxNesting
// levels and are read; one more row around them is refused. The 5000 fences show that text far
// beyond the limit gets the same code.
TEST_F(MarkupFormatTest, NestingIsBounded) {
  std::string shallow;
  std::string deep;
  for (int i = 0; i < kMarkupMaxNesting - 1; ++i) shallow += "<H";
  shallow += "<0>" + std::string(kMarkupMaxNesting - 1, '>');
  for (int i = 0; i < 5000; ++i) deep += "<(";
  deep += "<0>" + std::string(5000, '>');
  EXPECT_EQ(ReadCode(shallow), 0);
  EXPECT_EQ(ReadCode("<H" + shallow + ">"), 3);
  EXPECT_EQ(ReadCode(deep), 3);
  // Trees of alternatives count with the element around them.
  std::string alternatives;
  // An alternative without children is valid on its own, as <?> reads with code 0, so the depth is
  // the one thing wrong with this text.
  for (int i = 0; i < kMarkupMaxNesting + 1; ++i) alternatives += "<?";
  alternatives += std::string(kMarkupMaxNesting + 1, '>');
  EXPECT_EQ(ReadCode(alternatives), 3);
}

TEST_F(MarkupFormatTest, WriteFlags) {
  struct Case {
    const char* read;
    uint16_t flags;
    const char* written;
  };
  // Dropping styles puts a run's child in its place. Paragraphs as rows get a one-space text
  // between their lines. The number after <? counts from 1, so <?2 writes the second child, while
  // <? without a number shows none and is written as <0>. The last case combines two flags: the
  // alternative is resolved first to a, then joined to b by the space.
  const std::vector<Case> cases = {
      {"<SW2<T1xa>>", kMarkupWriteNoStyles, "<T1xa>"},
      {"<H<SW2<T1xa>><T1xb>>", kMarkupWriteNoStyles, "<H<T1xa><T1xb>>"},
      {"<VC<T3xone><T3xtwo>>", kMarkupWriteParasAsRows, "<H<T3xone><T1x ><T3xtwo>>"},
      {"<VL<H<T1xa><!B0>><H<T1xb><!B0>>>", kMarkupWriteParasAsRows,
       "<H<H<T1xa><!B0>><T1x ><H<T1xb><!B0>>>"},
      {"<VL<SW2<T1xa>><T1xb>>", kMarkupWriteParasAsRows | kMarkupWriteNoStyles,
       "<H<T1xa><T1x ><T1xb>>"},
      {"<?2<T1xa><S#C<T1xb>>>", kMarkupWriteShownAlternative, "<S#C<T1xb>>"},
      {"<H<?<T1xa>><T1xb>>", kMarkupWriteShownAlternative, "<H<0><T1xb>>"},
      {"<VL<?1<T1xa>><T1xb>>", kMarkupWriteShownAlternative | kMarkupWriteParasAsRows,
       "<H<T1xa><T1x ><T1xb>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.read);
    Tree tree = Read(c.read, 0, false);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Write(tree, c.flags), c.written);
    // The tree itself is untouched by the writer's walk.
    EXPECT_EQ(Write(tree), c.read);
  }
}

TEST_F(MarkupFormatTest, PlainText) {
  // The name table is made of pairs, a decimal code followed by its name. The symbols in the cases
  // are hexadecimal: 70 is 112 and finds π, B is 11 and finds the second name. String 4, where a
  // third pair would start, is removed, and string 5 is what a code without a match is written as.
  fake::OverrideString(StrId(20, 0), "112");
  fake::OverrideString(StrId(20, 1), "π");
  fake::OverrideString(StrId(20, 2), "11");
  fake::OverrideString(StrId(20, 3), "έντεκα");
  fake::RemoveString(StrId(20, 4));
  fake::OverrideString(StrId(20, 5), ";");
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"<H<T2xab><SW2<T2xcd>>>", "abcd"},
      {"<R<T1xa>>", "sqrt(a)"},
      {"</<T1x1><T1x2>>", "(1/2)"},
      {"<(<T1xa>>", "(a)"},
      {"<[<T1xa>>", "[a]"},
      {"<{<T1xa>>", "{a}"},
      {"<|<T1xa>>", "|a|"},
      {"<+<T1xx><T1x2>>", "(x^2)"},
      {"<-<T1xa><T1xi>>", "a[i]"},
      {"<!70>", fake::Cp1253("π")},
      {"<!B>", fake::Cp1253("έντεκα")},
      // Symbol names match the whole code: 113 is not 11 (nor 112).
      {"<!71>", ";"},
      {"<!1>", ";"},
      {"<?1<T1xa><T1xb>>", "a"},
      {"<?<T1xa>>", ""},
      {"<0>", ""},
      {"<VL<T3xone><T3xtwo>>", "one\r\ntwo"},
  };
  for (const auto& [text, plain] : cases) {
    SCOPED_TRACE(text);
    Tree tree = Read(text, 0, false);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Plain(tree), plain);
  }
  // The same paragraph gives a line end between its lines without the flag and a single space with
  // it.
  Tree para = Read("<VL<T3xone><T3xtwo>>", 0, false);
  EXPECT_EQ(Plain(para, kMarkupWriteParasAsRows), "one two");
}

TEST_F(MarkupFormatTest, ProgramSymbolNames) {
  // These names come from the program's own strings, with nothing overridden. Some end in a space,
  // which is part of the name. 2B0 is a code of its own and does not fall back to the name of B0.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"<!D0>", "Γωνία "},    {"<!70>", "π"},        {"<!71>", "θ"},
      {"<!B0>", "μοίρα"},     {"<!100>", "κύκλος "}, {"<!101>", "παράλληλος "},
      {"<!102>", "τρίγωνο "}, {"<!D7>", "*"},        {"<!D>", ";"},
      {"<!2B0>", ";"},
  };
  for (const auto& [text, name] : cases) {
    Tree tree = Read(text, 0, false);
    // Plain text leaves the writer in code page 1253, so it is converted before it is compared
    // with the UTF-8 literals.
    EXPECT_EQ(fake::Utf8(Plain(tree)), name) << text;
  }
}

TEST_F(MarkupFormatTest, PlaceholderNamesReachTheResolver) {
  // The placeholders show the ways to give a name: bare up to the bracket, counted, in square
  // brackets, in either kind of quotes, and empty. The counted 3xa>c may hold the closing bracket
  // because its length is known beforehand.
  std::vector<std::string> names;
  MarkupReadOptions options = {};
  options.user = &names;
  // The resolver creates its node under the given parent, so the node takes the placeholder's
  // place among its siblings. It reports 0 for success and 2 when no node could be made.
  options.resolve = [](MarkupNode** out, const char* name, size_t length, MarkupNode* parent,
                       const MarkupReadOptions* options) -> int32_t {
    static_cast<std::vector<std::string>*>(options->user)->emplace_back(name, length);
    *out = Markup_NewText(parent, name, static_cast<int32_t>(length));
    return *out ? 0 : 2;
  };
  Tree tree = Read("<H<%N><%3xa>c><%[x y]><%'q'><%\"d\"><%>>", 0, false, &options);
  EXPECT_EQ(names, (std::vector<std::string>{"N", "a>c", "x y", "q", "d", ""}));
  EXPECT_EQ(Write(tree), "<H<T1xN><T3xa>c><T3xx y><T1xq><T1xd><Tx>>");
  // A resolver's failure is the reader's.
  options.resolve = [](MarkupNode**, const char*, size_t, MarkupNode*,
                       const MarkupReadOptions*) -> int32_t { return 3; };
  EXPECT_EQ(ReadCode("<H<T1xa><%N>>", &options), 3);
}

TEST_F(MarkupFormatTest, FontMapsApplyToTheFontField) {
  MarkupReadOptions read = {};
  // Reading turns font 2 into 12 and writing turns 12 back into 2, so the text survives although
  // the tree holds another number. The size C in the same style is not mapped.
  read.fontMap = [](int32_t font, const MarkupReadOptions*) { return font + 10; };
  Tree tree = Read("<SP2#C<T1xa>>", 0, false, &read);
  EXPECT_EQ(tree->data.style.font, 12);
  MarkupWriteOptions write = {};
  write.fontMap = [](int32_t font, const MarkupWriteOptions*) { return font - 10; };
  std::string text(Markup_Serialise(tree.get(), nullptr, &write), ' ');
  Markup_Serialise(tree.get(), text.data(), &write);
  EXPECT_EQ(text, "<SP2#C<T1xa>>");
}

TEST_F(MarkupFormatTest, NodeHookWritesNodesItself) {
  Tree tree = Read("<H<T1xa><!B0><T1xb>>", 0, false);
  MarkupWriteOptions options = {};
  // Returning 0 leaves the node to the writer; returning 1 means that the hook has written it and
  // put its size in length. The hook runs in the counting pass as well as the writing pass and
  // must report the same size in both, here 4 bytes for the symbol.
  options.hook = [](MarkupNode* node, char** cursor, size_t* length,
                    const MarkupWriteOptions*) -> int32_t {
    if (node->kind != kMarkupSymbol) return 0;
    *length = Markup_WriteBytes(cursor, "<%D>", 4);
    return 1;
  };
  const size_t count = Markup_Serialise(tree.get(), nullptr, &options);
  std::string text(count, ' ');
  EXPECT_EQ(Markup_Serialise(tree.get(), text.data(), &options), count);
  EXPECT_EQ(text, "<H<T1xa><%D><T1xb>>");
}

TEST_F(MarkupFormatTest, TextWithAPatternIsWrittenAroundTheReplacement) {
  Tree replacement = Read("<!B0>", 0, false);
  struct Case {
    const char* text;
    const char* written;
  };
  // Text is split around ^V, and empty pieces are left out. ab^Vcde gives two pieces and the
  // replacement, which need a row; ^V alone gives just the replacement, without a row. Text
  // without the pattern is written as it stands.
  const std::vector<Case> cases = {
      {"<T7xab^Vcde>", "<H<T2xab><!B0><T3xcde>>"},
      {"<T2x^V>", "<!B0>"},
      {"<T3x^Vx>", "<H<!B0><T1xx>>"},
      {"<T3xabc>", "<T3xabc>"},
  };
  for (const Case& c : cases) {
    Tree text = Read(c.text, 0, false);
    // Without a cursor the call counts; with one it writes and must return the same number.
    const size_t count =
        Markup_SerialiseTextReplacing(text.get(), "^V", replacement.get(), nullptr, nullptr);
    std::string out(count, ' ');
    char* cursor = out.data();
    EXPECT_EQ(Markup_SerialiseTextReplacing(text.get(), "^V", replacement.get(), &cursor, nullptr),
              count);
    EXPECT_EQ(out, c.written);
    // The replacement belongs to the caller and is used again by the next case, so it must come
    // back linked to nothing.
    EXPECT_EQ(replacement->parent, nullptr);
    EXPECT_EQ(replacement->next, nullptr);
  }
}

// Line-break records.

Tree WrappedParagraph(const std::vector<std::string>& lines, int32_t width,
                      const std::vector<int32_t>& breaks) {
  // Built by hand and neither normalised nor laid out, so the lines and break values reach the
  // writer exactly as given. A break value says what was removed at the end of its line: 32 is a
  // space, 1 a cut that removed nothing, and 0 a hard end.
  MarkupNode* para = Markup_NewNode(kMarkupPara, nullptr, 0);
  for (const std::string& line : lines)
    Markup_NewText(para, line.data(), static_cast<int32_t>(line.size()));
  para->data.para.wrapWidth = width;
  for (size_t i = 0; i < breaks.size(); ++i)
    MarkupPara_SetBreak(para, static_cast<int32_t>(i), breaks[i]);
  return Tree(para);
}

TEST_F(MarkupFormatTest, LineBreakRecordsChainFromTheSmallestValue) {
  struct Case {
    std::vector<std::string> lines;
    int32_t width;
    std::vector<int32_t> breaks;
    const char* written;
  };
  // A record holds the length of its body, the width, one break value and a bit per line, all in
  // hex; the first line is the highest bit. For breaks 32, 1, 0 the value 1 comes first with 4
  // (0100, the second line), and the record of 32 with 8 (1000) is nested in it. Five lines need
  // two digits: 32 on the second and fourth is 50. E9 precedes 20 because as a signed byte it is
  // -23. A hard end gets no record, nor does the last line.
  const std::vector<Case> cases = {
      {{"aaa", "bbb"}, 100, {32, 0}, "<VL<T3xaaa><T3xbbb><F19xx64x20x8x>>"},
      {{"a", "b", "c"}, 100, {32, 1, 0}, "<VL<T1xa><T1xb><T1xc><F18xx64x1x4x<F19xx64x20x8x>>>"},
      {{"aaa", "bbb"}, 50, {32, 0}, "<VL<T3xaaa><T3xbbb><F19xx32x20x8x>>"},
      // Five lines take two bit digits; values compare as signed bytes.
      {{"a", "b", "c", "d", "e"},
       16,
       {0xE9, 32, 0, 32, 0},
       "<VL<T1xa><T1xb><T1xc><T1xd><T1xe><F1Axx10xE9x80x<F1Axx10x20x50x>>>"},
      {{"a", "b"}, 100, {0, 0}, "<VL<T1xa><T1xb>>"},
      {{"a"}, 100, {32}, "<VL<T1xa>>"},
      {{"a", "b"}, 0, {}, "<VL<T1xa><T1xb>>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    Tree para = WrappedParagraph(c.lines, c.width, c.breaks);
    EXPECT_EQ(Write(para), c.written);
  }
}

TEST_F(MarkupFormatTest, LineBreakRecordsReadBack) {
  const std::string text = "<VL<T1xa><T1xb><T1xc><F18xx64x1x4x<F19xx64x20x8x>>>";
  MarkupReadOptions keep = {};
  // With this flag the width in the records, 64 or 100, is kept. Without it the paragraph gets -1,
  // which means that its width is still to be found from its lines, but the breaks are read all
  // the same.
  keep.flags = kMarkupReadKeepWrapWidth;
  Tree kept = Read(text, 0, false, &keep);
  EXPECT_EQ(kept->data.para.wrapWidth, 100);
  EXPECT_EQ(MarkupPara_BreakAt(kept.get(), 0), 32);
  EXPECT_EQ(MarkupPara_BreakAt(kept.get(), 1), 1);
  EXPECT_EQ(MarkupPara_BreakAt(kept.get(), 2), 0);
  EXPECT_EQ(Write(kept), text);

  Tree fitted = Read(text, 0, false);
  EXPECT_EQ(fitted->data.para.wrapWidth, -1);
  EXPECT_EQ(MarkupPara_BreakAt(fitted.get(), 0), 32);

  MarkupReadOptions ignore = {};
  // Ignoring the breaks wins over keeping the width: the width is 0 and no record is written back.
  ignore.flags = kMarkupReadIgnoreBreaks | kMarkupReadKeepWrapWidth;
  Tree plain = Read(text, 0, false, &ignore);
  EXPECT_EQ(plain->data.para.wrapWidth, 0);
  EXPECT_EQ(Write(plain), "<VL<T1xa><T1xb><T1xc>>");
}

TEST_F(MarkupFormatTest, SoftBreaksInPlainText) {
  // The four breaks in turn: 32 writes a space, 1 writes nothing, 0 writes a line end, and the
  // last line's 0 adds nothing after it.
  Tree para = WrappedParagraph({"aaa", "bbb", "ccc", "ddd"}, 50, {32, 1, 0, 0});
  // The removed space comes back; a break that removed nothing adds nothing.
  EXPECT_EQ(Plain(para), "aaa bbbccc\r\nddd");
}

TEST_F(MarkupFormatTest, HexNumbers) {
  // Zero has no digits at all, which is why empty text is written as <Tx>. Reading no digits gives
  // 0 again.
  const std::vector<std::pair<uint32_t, std::string>> cases = {
      {0, ""}, {1, "1"}, {0xAB, "AB"}, {0x100, "100"}, {0xFFFFFFFF, "FFFFFFFF"}};
  for (const auto& [value, digits] : cases) {
    char buffer[16] = {};
    char* cursor = buffer;
    EXPECT_EQ(Markup_WriteHex(nullptr, value), digits.size());
    EXPECT_EQ(Markup_WriteHex(&cursor, value), digits.size());
    // The cursor has moved past the digits, so buffer to cursor is exactly what was written.
    EXPECT_EQ(std::string(buffer, cursor), digits);
    std::string lower = digits + "x";
    // tolower is defined for unsigned char values and EOF, hence the inner cast.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    MarkupReader reader = {lower.data(), lower.data() + lower.size()};
    EXPECT_EQ(Markup_ReadHex(&reader), value);
    // The reader stops on the first character that is not a hex digit and does not consume it.
    EXPECT_EQ(*reader.pos, 'x');
  }
}

TEST_F(MarkupFormatTest, ReadingStopsAtTheGivenLength) {
  const std::string text = "<T5xhello>";
  MarkupNode* root = nullptr;
  // The string still holds the missing bytes behind the given length, so a reader that looked past
  // the end would find a complete element and return 0. The first call cuts off the closing
  // bracket, the second ends after "<T5xhe".
  EXPECT_EQ(Markup_Parse(&root, text.data(), text.size() - 1, nullptr), 3);
  EXPECT_EQ(root, nullptr);
  EXPECT_EQ(Markup_Parse(&root, text.data(), 6, nullptr), 3);
  EXPECT_EQ(root, nullptr);
}

}  // namespace
