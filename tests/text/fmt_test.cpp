// Number formatting and text templates.
#include "text/fmt.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "engine/doc/doc.h"
#include "engine/doc/sketch.h"
#include "engine/start/engine.h"
#include "platform/services.h"
#include "platform/strings.h"
#include "resources/string_groups.h"
#include "tests/text/markup_fixture.h"
#include "text/charset.h"
#include "text/markup_leaf.h"

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kPi = 3.1415926535898;

class FmtTest : public MarkupTest {
 protected:
  void SetUp() override {
    MarkupTest::SetUp();
    Engine_LoadUiSymbols();  // the ellipsis and the pi text
  }
};

TEST_F(FmtTest, PrintNumberWritesTheProgramsFormats) {
  struct Case {
    FmtSpec spec;
    double value;
    const char* text;
  };
  const std::vector<Case> cases = {
      {{'f', 2, 1, 0}, 3.14159, "3.14"},
      {{'f', 2, 1, 0}, -0.004, "-0.00"},
      {{'f', 0, 0, 0}, 2.5, "2"},
      {{'f', 0, 1, 0}, 7, "7."},
      {{'f', -1, 0, 1}, 1.5, "+1.500000"},
      {{'g', -1, 0, 0}, 1234567, "1.23457e+006"},
      {{'g', -1, 0, 0}, 0.5, "0.5"},
      {{'g', -1, 0, 0}, 100000, "100000"},
      {{'g', -1, 0, 0}, 0.0001, "0.0001"},
      {{'g', -1, 0, 0}, 0.00001, "1e-005"},
      {{'g', 3, 1, 0}, 2500000, "2.50e+006"},
      {{'g', 3, 1, 0}, 123.4, "123."},
      {{'g', 0, 0, 0}, 2500000, "2e+006"},
      {{'e', 2, 0, 0}, 12345, "1.23e+004"},
      {{'e', 0, 0, 0}, 1e100, "1e+100"},
      {{'f', 2, 1, 0}, kInfinity, "inf"},
      {{'f', 2, 1, 0}, -kInfinity, "-inf"},
      {{'g', -1, 0, 0}, std::nan(""), "nan"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    const int32_t length = Fmt_PrintNumber(buffer, sizeof buffer, c.value, c.spec);
    EXPECT_STREQ(buffer, c.text) << c.value;
    EXPECT_EQ(length, static_cast<int32_t>(std::strlen(c.text)));
  }
  char small[4];
  EXPECT_EQ(Fmt_PrintNumber(small, sizeof small, 3.14159, {'f', 2, 1, 0}), 4);
  EXPECT_STREQ(small, "3.1");
}

TEST_F(FmtTest, NumbersWithPi) {
  struct Case {
    double value;
    int32_t symbol;
    std::string text;
  };
  const std::vector<Case> cases = {
      {kPi / 2, 1, "π/2"},
      {-kPi, 1, "-π"},
      {3 * kPi / 4, 1, "3π/4"},
      {2 * kPi, 1, "2π"},
      {0.2618, 1, "π/12"},
      {0.2618, 0, "Pi/12"},
      {5 * kPi / 6, 1, "5π/6"},
      {7 * kPi / 12, 0, "7Pi/12"},
      {0.26, 1, "0.26"},
      {1000, 1, "1000.0"},
      {1, 1, "1.0"},
      {2.5, 1, "2.5"},
      {0.005, 1, "0.005"},
      {0.0001234, 1, "0.00012"},
      {0, 1, "0.0"},
      {-12.5, 1, "-12.5"},
      {kInfinity, 1, "inf"},
      {std::nan(""), 1, "nan"},
      {1e300, 1, "1.00e+300"},  // the e form stays as printed
  };
  for (const Case& c : cases) {
    char buffer[32];
    Fmt_FormatNumberPi(buffer, sizeof buffer, c.value, c.symbol);
    EXPECT_EQ(fake::Utf8(buffer), c.text) << c.value;
  }
  // Too long for the buffer: the g form with the same digits. A text with an
  // exponent stays as printed (the strip never reaches into the exponent);
  // one without loses its trailing zeros as the f form does.
  struct Narrow {
    double value;
    int32_t capacity;
    char separator;
    const char* text;
  };
  const Narrow narrow[] = {
      {1e10, 12, '.', "1.00e+010"}, {2e6, 10, '.', "2.00e+006"}, {-2e6, 11, '.', "-2.00e+006"},
      {1e10, 12, ',', "1,00e+010"}, {100, 6, '.', "100"},        {12.5, 6, '.', "12.5"},
      {2.5, 16, ',', "2,5"},
  };
  for (const Narrow& c : narrow) {
    Win_SetDecimalSeparator(c.separator);
    char buffer[32];
    Fmt_FormatNumberPi(buffer, c.capacity, c.value, 1);
    EXPECT_STREQ(buffer, c.text) << c.value << " in " << c.capacity;
  }
}

TEST_F(FmtTest, TypedNumbers) {
  struct Case {
    const char* text;
    int32_t valid;
    double value;
  };
  const std::vector<Case> cases = {
      {"3", 1, 3},          {" 3 ", 1, 3},
      {"1.5", 1, 1.5},      {"Pi/2", 1, kPi / 2},
      {"pi/2", 1, kPi / 2}, {"PI/2", 1, kPi / 2},
      {"-2*3", 1, -6},      {"2^3^2", 1, 512},
      {"(1+2)*3", 1, 9},    {"e", 1, 2.7182818284591},
      {"p", 1, kPi},        {"abc", 0, 0},
      {"1/0", 0, 0},        {"   ", 0, 0},
      {"", 0, 0},           {"1+", 0, 0},
      {"(1", 0, 0},         {"1..2", 0, 0},
      {"2pi", 1, 2 * kPi},  {"1,5", 0, 0},
  };
  for (const Case& c : cases) {
    double value = -1;
    EXPECT_EQ(Fmt_ParseTypedNumber(c.text, &value), c.valid) << c.text;
    if (c.valid) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  double value = 0;
  EXPECT_EQ(Fmt_ParseTypedNumber(fake::Cp1253("π/2").c_str(), &value), 1);
  EXPECT_DOUBLE_EQ(value, kPi / 2);
  Win_SetDecimalSeparator(',');
  EXPECT_EQ(Fmt_ParseTypedNumber("1,5", &value), 1);
  EXPECT_DOUBLE_EQ(value, 1.5);
  // Deep brackets are refused, not recursed into without end.
  const std::string deep = std::string(5000, '(') + "1" + std::string(5000, ')');
  EXPECT_EQ(Fmt_ParseTypedNumber(deep.c_str(), &value), 0);
}

TEST_F(FmtTest, TemplatesFromArguments) {
  TemplateArg args[3] = {};
  args[0].kind = kArgTypeName;
  args[0].value.number = 4;  // point
  args[1].kind = kArgText;
  args[1].value.text = "AB";
  args[2].kind = kArgGroupItem;
  args[2].value.number = kStrInterfaceWords;
  args[2].extra = 19;  // ", "
  char out[64];
  Fmt_ExpandTemplate("^A|h ^B", out, args, 2, sizeof out);
  EXPECT_EQ(fake::Utf8(out), "του σημείου AB");
  Fmt_ExpandTemplate("x^Cy", out, args, 2, sizeof out);
  EXPECT_STREQ(out, "x<?>y");
  Fmt_ExpandTemplate("^B^C^B", out, args, 3, sizeof out);
  EXPECT_STREQ(out, "AB, AB");
  // A letter that is no capital has no argument; its case suffix goes too.
  Fmt_ExpandTemplate("^a|b^", out, args, 3, sizeof out);
  EXPECT_STREQ(out, "<?>^");
  // A replacement that would not leave room for the rest is left out.
  char tight[12];
  Fmt_ExpandTemplate("^B and more", tight, args, 2, sizeof tight);
  EXPECT_STREQ(tight, " and more");
  Fmt_ExpandTemplate("^B and", tight, args, 2, sizeof tight);
  EXPECT_STREQ(tight, "AB and");
  // Literal text is cut at the capacity.
  char cut[8];
  std::memset(cut, 'z', sizeof cut);
  Fmt_ExpandTemplate("a long literal ^B", cut, args, 2, 6);
  EXPECT_STREQ(cut, "a lon");
  EXPECT_EQ(cut[6], 'z');
}

// A callback whose placeholders expand to their letter repeated ten times.
int32_t TenTimes(uint8_t letter, int32_t, void*, int32_t n, char* out) {
  if (n > 0) std::memset(out, letter, static_cast<size_t>(n));
  return 10;
}

std::string Expand(const std::string& text, int32_t cut, int32_t capacity) {
  std::string out(static_cast<size_t>(capacity) + 4, '#');
  const int32_t written = Fmt_ExpandWithCallback(text.data(), static_cast<int32_t>(text.size()),
                                                 cut, capacity, out.data(), TenTimes, nullptr);
  EXPECT_EQ(out.substr(static_cast<size_t>(capacity)), "####");
  return out.substr(0, static_cast<size_t>(written));
}

TEST_F(FmtTest, TemplatesThroughACallback) {
  const std::string text = "ab ^X cd";
  EXPECT_EQ(Fmt_ExpandWithCallback(text.data(), static_cast<int32_t>(text.size()), 0, 0, nullptr,
                                   TenTimes, nullptr),
            16);
  EXPECT_EQ(Expand(text, 0, 40), "ab XXXXXXXXXX cd");
  // Cut off: a replacement without room is the ellipsis, and the literal
  // text after it still follows.
  EXPECT_EQ(Expand(text, 0, 12), "ab ... cd");
  // Cut on: cut at the capacity with the ellipsis in the last places.
  EXPECT_EQ(Expand(text, 1, 12), "ab XXXXXX...");
  EXPECT_EQ(Expand("a long literal text", 1, 8), "a lon...");
  // The case suffix counts only inside the length.
  int32_t caseSeen = -1;
  auto remember = [](uint8_t, int32_t caseIndex, void* context, int32_t, char*) -> int32_t {
    *static_cast<int32_t*>(context) = caseIndex;
    return 0;
  };
  Fmt_ExpandWithCallback("^A|h", 4, 0, 0, nullptr, remember, &caseSeen);
  EXPECT_EQ(caseSeen, 7);
  Fmt_ExpandWithCallback("^A|h", 3, 0, 0, nullptr, remember, &caseSeen);
  EXPECT_EQ(caseSeen, 0);
}

TEST_F(FmtTest, AppendBounded) {
  char buffer[8] = "abc";
  EXPECT_EQ(Fmt_AppendBounded(buffer, sizeof buffer, "defghij", 0), 4);
  EXPECT_STREQ(buffer, "abcdefg");
  EXPECT_EQ(Fmt_AppendBounded(buffer, sizeof buffer, "x", 0), 0);
  char two[8] = "a";
  EXPECT_EQ(Fmt_AppendBounded(two, sizeof two, "bcdef", 2), 2);
  EXPECT_STREQ(two, "abc");
  char unterminated[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(Fmt_AppendBounded(unterminated, sizeof unterminated, "x", 0), 0);
  EXPECT_EQ(unterminated[3], 'd');
  int32_t index = -1;
  EXPECT_EQ(Fmt_FindCharInItem('*', kStrFunctionNames, 29, &index), 1);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(Fmt_FindCharInItem('?', kStrFunctionNames, 29, &index), 0);
}

// Value slots in a sketch: the number node in word 0, at first alone; the
// alternatives put a row around it.
class ValueSlotTest : public FmtTest {
 protected:
  void SetUp() override {
    FmtTest::SetUp();
    sketch = Sketch_Create(0, nullptr);
    Doc_SetCurrentSketch(sketch, nullptr);
    NewSlot();
  }
  void TearDown() override {
    FreeSlot();
    Doc_SetCurrentSketch(nullptr, nullptr);
    Sketch_Free(sketch);
    FmtTest::TearDown();
  }
  void NewSlot() {
    ASSERT_TRUE(ObjList_New(3, 3, &slots));
    void** items = ObjList_Data(slots);
    items[0] = items[1] = items[2] = nullptr;
    ASSERT_TRUE(Fmt_NewValueNode(slots, 0, nullptr, &number));
  }
  void FreeSlot() {
    Markup_Destroy(Root());
    number = nullptr;
    ObjList_Free(&slots);
  }
  MarkupNode* Root() const {
    MarkupNode* node = number;
    while (node && node->parent) node = node->parent;
    return node;
  }
  std::string Show(double value, int32_t precision, int32_t context) {
    Fmt_SetValueText(slots, 0, value, precision, context);
    return Write(Root());
  }
  Sketch* sketch = nullptr;
  ObjList slots = 0;
  MarkupNode* number = nullptr;
};

TEST_F(ValueSlotTest, Values) {
  struct Case {
    double value;
    int32_t precision;
    int32_t context;
    const char* shown;
  };
  const std::vector<Case> cases = {
      {3.14159, 2, kValuePlain, "<T4x3.14>"},     {-0.004, 2, kValuePlain, "<T4x0.00>"},
      {-0.004, 2, kValueAddedTerm, "<T5x-0.00>"}, {-0.0000004, -1, kValuePlain, "<T1x0>"},
      {-0.0004, -1, kValuePlain, "<T7x-0.0004>"}, {0, 2, kValueAddedTerm, "<Tx>"},
      {-0.0, 2, kValuePlain, "<T4x0.00>"},        {std::nan(""), 2, kValuePlain, "<T4x0.00>"},
      {1, 2, kValueCoefficient, "<Tx>"},          {-1, 2, kValueCoefficient, "<T1x->"},
      {1, 2, kValueAddedCoefficient, "<T1x+>"},   {2, 2, kValueAddedCoefficient, "<T5x+2.00>"},
      {0.5, -1, kValuePlain, "<T3x0.5>"},         {1000000, 2, kValuePlain, "<TAx1000000.00>"},
      {7.25, 0, kValuePlain, "<T1x7>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(c.value, c.precision, c.context), c.shown) << c.value << " " << c.precision;
  Win_SetDecimalSeparator(',');
  EXPECT_EQ(Show(2.5, 1, kValuePlain), "<T3x2,5>");
}

std::string Alternatives(int32_t shown, const std::string& exponent) {
  return "<?" + std::string(shown ? std::to_string(shown) : "") + "<+<H<!D7><T2x10>><T" +
         std::to_string(exponent.size()) + "x" + exponent + ">><!A5>>";
}

TEST_F(ValueSlotTest, LargeAndInfiniteValuesShowThroughTheAlternatives) {
  EXPECT_EQ(Show(2500000, 2, kValuePlain), "<H<T4x2.50>" + Alternatives(1, "6") + ">");
  EXPECT_EQ(Show(1234567, -1, kValuePlain), "<H<T7x1.23457>" + Alternatives(1, "6") + ">");
  EXPECT_EQ(Show(-5e13, 0, kValueAddedTerm), "<H<T2x-5>" + Alternatives(1, "13") + ">");
  EXPECT_EQ(Show(3e-5 * 1e12, 2, kValueAddedTerm), "<H<T5x+3.00>" + Alternatives(1, "7") + ">");
  EXPECT_EQ(Show(kInfinity, 2, kValueAddedTerm), "<H<T1x+>" + Alternatives(2, "7") + ">");
  EXPECT_EQ(Show(kInfinity, 2, kValuePlain), "<H<Tx>" + Alternatives(2, "7") + ">");
  EXPECT_EQ(Show(-kInfinity, 2, kValuePlain), "<H<T1x->" + Alternatives(2, "7") + ">");
  // A normal value again hides the alternatives.
  EXPECT_EQ(Show(2, 1, kValuePlain), "<H<T3x2.0>" + Alternatives(0, "7") + ">");
  Fmt_SetValueText(slots, 0, 3e9, 1, kValuePlain);
  Fmt_SetValueTextRaw(slots, 0, "undefined");
  EXPECT_EQ(Write(Root()), "<H<T9xundefined>" + Alternatives(0, "9") + ">");
  // It lays out: the number's characters and the alternatives' one place.
  Fmt_SetValueText(slots, 0, 3e9, 1, kValuePlain);
  const DrawPort port = Port();
  Markup_Layout(Root(), &port);
  EXPECT_EQ(Root()->box.caretCount, 4);
}

TEST_F(ValueSlotTest, AlternativesThatCannotBeBuiltLeaveTheSlot) {
  const std::string built = "<H<T3x5.0>" + Alternatives(1, "9") + ">";
  for (int64_t step = 1;; ++step) {
    FreeSlot();
    NewSlot();
    Fmt_SetValueText(slots, 0, 5, 1, kValuePlain);
    Mem_TestFailCalls(step, -1);
    Fmt_SetValueText(slots, 0, 5e9, 1, kValuePlain);
    Mem_TestFailReset();
    Mem_AllocReserve();
    const std::string shown = Write(Root());
    if (shown == built) break;
    if (!ObjList_At(slots, 1)) {
      // Not built: nothing changed, and no word points at a freed node.
      EXPECT_EQ(shown, "<T3x5.0>") << step;
      EXPECT_EQ(ObjList_At(slots, 2), nullptr);
    }
    ASSERT_LT(step, 200);
  }
}

TEST_F(ValueSlotTest, AStandaloneValueTree) {
  Tree tree(Fmt_BuildValueTree(sketch, 12.346, 2));
  ASSERT_TRUE(tree);
  EXPECT_EQ(Write(tree), "<H<T5x12.35>>");
  Tree large(Fmt_BuildValueTree(sketch, -4e8, -1));
  EXPECT_EQ(Write(large), "<H<H<T2x-4>" + Alternatives(1, "8") + ">>");
  EXPECT_EQ(g_CurrentSketch, sketch);
}

TEST_F(FmtTest, TreesConvertTheirTextRuns) {
  Tree tree = Read("<H<T2xa\r><SW2<T2x\xB9\r>><?1<T1x\r>><!B0>>", 0, false);
  EXPECT_EQ(Fmt_ConvertTreeCharset(tree.get(), kCharsetMacRoman, kCharsetWindowsWestern), 1);
  EXPECT_EQ(Write(tree), "<H<T3xa\r\n><SW2<T4xpi\r\n>><?1<T2x\r\n>><!B0>>");
  EXPECT_EQ(Fmt_ConvertTreeCharset(tree.get(), kCharsetWindowsWestern, kCharsetWindowsWestern), 0);
  Tree plain = Read("<T2xab>");
  EXPECT_EQ(Fmt_ConvertTreeCharset(plain.get(), kCharsetMacRoman, kCharsetWindowsWestern), 0);
}

}  // namespace
