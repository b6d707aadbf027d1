// Object labels: sequences and counters, assignment by rule and composition,
// stored texts and subscripts, propagation, placing and drawing, and the
// stored forms of labels and counters.
#include "text/labels.h"

#include <cstring>
#include <string>
#include <vector>

#include "docio/codec.h"
#include "engine/base/codes.h"
#include "engine/base/mem.h"
#include "engine/base/print_transform.h"
#include "engine/doc/sketch.h"
#include "engine/start/engine.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/strings.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/support/recording_draw.h"
#include "text/text_module.h"

namespace {

std::string Text(SketchObject* o) {
  int32_t length = 0;
  const char* t = Label_GetText(o, 0, &length);
  return fake::Utf8(std::string(t, static_cast<size_t>(length)));
}

class LabelTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    Text_ResetForTests();
    Label_ResetForTests();
    Engine_LoadUiSymbols();
    Label_InitCounters(sketch->labelCounters);
  }
  void TearDown() override {
    Label_ResetForTests();
    Text_ResetForTests();
    ObjTest::TearDown();
  }

  std::string Next(int32_t sequence) {
    char text[kLabelTextCapacity];
    const int32_t n = Label_NextFromSequence(sequence, text);
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(text)));
    return fake::Utf8(text);
  }
  static void Type(SketchObject* o, const std::string& utf8) {
    Label_SetUserText(o, fake::Cp1253(utf8).c_str(), 0);
  }
};

// ------------------------------------------------------- sequences, counters

TEST_F(LabelTest, SequencesRunThroughTheirLettersThenRounds) {
  struct Case {
    int32_t sequence;
    int32_t skip;  // labels handed out before
    std::vector<std::string> next;
  };
  const Case cases[] = {
      {kKindPoint, 0, {"Α", "Β", "Γ"}},
      {kKindPoint, 23, {"Ω", "Α[1]", "Β[1]"}},  // the 25th point is Α[1]
      {kKindAxis, 0, {"x", "y", "x[1]", "y[1]", "x[2]"}},
      {kKindMeasurement, 0, {"μ[1]", "μ[2]"}},  // one letter starts at round 1
      {kKindButton, 0, {"[1]", "[2]", "[3]"}},  // an empty sequence gives rounds
      {kKindIterRule, 0, {"[1]", "[2]"}},
  };
  for (const Case& c : cases) {
    Label_InitCounters(sketch->labelCounters);
    for (int32_t i = 0; i < c.skip; ++i) Next(c.sequence);
    std::vector<std::string> got;
    for (size_t i = 0; i < c.next.size(); ++i) got.push_back(Next(c.sequence));
    EXPECT_EQ(got, c.next) << "sequence " << c.sequence;
  }
}

TEST_F(LabelTest, DamagedCountersStillGiveLabels) {
  LabelCounter& points = sketch->labelCounters[kKindPoint];
  points = {24, 0, 1};  // at the length: counts as 0
  EXPECT_EQ(Next(kKindPoint), "Α");
  points = {5000, 3, 1};
  EXPECT_EQ(Next(kKindPoint), "Α[3]");
  points = {-7, 0, 1};
  EXPECT_EQ(Next(kKindPoint), "Α");
  LabelCounter& buttons = sketch->labelCounters[kKindButton];
  buttons = {3, -4, 1};  // an empty sequence: round at least 1
  EXPECT_EQ(Next(kKindButton), "[1]");
  EXPECT_EQ(Next(kKindButton), "[2]");
}

TEST_F(LabelTest, CountersStartByTheLengthOfTheirSequence) {
  LabelCounter counters[kLabelCounterCount];
  Label_InitCounters(counters);
  for (int32_t i : {0, 3, 4, 5, 6, 7, 8, 10, 12, 13, 14, 15, 16, 17}) {
    EXPECT_EQ(counters[i].round, 1) << i;
  }
  for (int32_t i : {1, 2, 9, 11, 18}) EXPECT_EQ(counters[i].round, 0) << i;
  for (const LabelCounter& c : counters) {
    EXPECT_EQ(c.position, 0);
    EXPECT_EQ(c.number, 1);
  }
}

TEST_F(LabelTest, NoCurrentSketchHandsOutNothing) {
  Doc_SetCurrentSketch(nullptr, nullptr);
  char text[kLabelTextCapacity] = "x";
  EXPECT_EQ(Label_NextFromSequence(kKindPoint, text), 0);
  EXPECT_STREQ(text, "");
  Doc_SetCurrentSketch(sketch, nullptr);
}

// ------------------------------------------------------ assignment by rule

TEST_F(LabelTest, NewObjectsAreNumberedAndShownLabelsComeFromTheirSequence) {
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(200, 50);
  EXPECT_EQ(a->label.state, kLabelStateNumbered);
  EXPECT_EQ(Text(a), "#1");
  EXPECT_EQ(Text(b), "#2");  // the points' counter numbers them
  Label_SetShown(a, 1, nullptr, 1);
  EXPECT_EQ(a->label.state, kLabelStateSequence);
  EXPECT_EQ(Text(a), "Α");
  EXPECT_EQ(Label_IsShown(a), 1);
  // A level already reached is not asked again.
  Label_AssignByRule(a, kLabelStateShown, nullptr, 1, 0);
  EXPECT_EQ(Text(a), "Α");
}

TEST_F(LabelTest, NumberedLabelsCarryTheWholeCounter) {
  struct Case {
    int32_t number;
    const char* text;
  };
  const Case cases[] = {
      {0, "#0"},
      {9, "#9"},
      {10, "#10"},
      {99, "#99"},
      {100, "#100"},
      {1005, "#1005"},
      {123456, "#123456"},
      {-100, "#-100"},
      {2147483646, "#2147483646"},
      {-7, "#-7"},
      {INT32_MIN, "#-2147483648"},
  };
  for (const Case& c : cases) {
    sketch->labelCounters[kKindPoint].number = c.number;
    EXPECT_EQ(Text(Point(10, 10)), c.text) << c.number;
  }
}

TEST_F(LabelTest, NumberingRunsKeepThePlaceholderFormatTheyBeganWith) {
  const uint32_t placeholder =
      static_cast<uint32_t>(Win_GroupFirstId(kStrLabelAlphabets) + kLabelSequencePlaceholder);
  struct Case {
    const char* format;
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"#%d", "#1", "#2"}, {"a%db%d", "a1b%d", "a2b%d"}, {"%d", "1", "2"}, {"none", "none", "none"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    fake::OverrideString(placeholder, c.format);
    sketch->labelCounters[kKindPoint].number = 1;
    Label_BeginNumberingRun();
    Label_BeginNumberingRun();
    EXPECT_EQ(Text(Point(10, 10)), c.first) << c.format;
    // The format changes under the runs: they keep theirs until the last ends.
    fake::OverrideString(placeholder, "!%d");
    Label_EndNumberingRun();
    EXPECT_EQ(Text(Point(10, 10)), c.second) << c.format;
    Label_EndNumberingRun();
    EXPECT_EQ(Text(Point(10, 10)), "!3") << c.format;
  }
}

// A new object's numbered label as a whole, in and out of a numbering run:
// inline up to seven characters, on the heap beyond, its subscript found
// whatever the format puts around the number.
TEST_F(LabelTest, NumberedLabelsKeepTheirTextLengthAndSubscript) {
  const uint32_t placeholder =
      static_cast<uint32_t>(Win_GroupFirstId(kStrLabelAlphabets) + kLabelSequencePlaceholder);
  struct Case {
    const char* format;
    int32_t number;
    const char* text;
    int16_t length;  // 0: inline
    int16_t subscript;
  };
  const Case cases[] = {
      {"#%d", 7, "#7", 0, 0},
      {"#%d", 999999, "#999999", 0, 0},
      {"#%d", 1000000, "#1000000", 8, 0},
      {"#%d", -99999, "#-99999", 0, 0},
      {"#%d", -999999, "#-999999", 8, 0},
      {"P[%d]", 42, "P[42]", 0, 1},
      {"P[%d]", 12345, "P[12345]", 8, 1},
      {"[%d]", 3, "[3]", 0, 0},
      {"%d]", 3, "3]", 0, 0},
      {"x[%d]y", 5, "x[5]y", 0, 0},
      {"%d", 0, "0", 0, 0},
      {"abcdefg%d", 1, "abcdefg1", 8, 0},
  };
  for (bool inRun : {false, true}) {
    for (const Case& c : cases) {
      fake::OverrideString(placeholder, c.format);
      if (inRun) Label_BeginNumberingRun();
      sketch->labelCounters[kKindPoint].number = c.number;
      SketchObject* o = Point(10, 10);
      if (inRun) Label_EndNumberingRun();
      SCOPED_TRACE(std::string(c.format) + (inRun ? " in a run" : ""));
      EXPECT_EQ(Text(o), c.text);
      EXPECT_EQ(o->label.state, kLabelStateNumbered);
      EXPECT_EQ(o->label.length, c.length);
      EXPECT_EQ(o->label.subscriptPos, c.subscript);
      EXPECT_EQ(o->labelBox.width, -1) << "a label not shown is not measured";
      if (c.length == 0) {
        char padded[sizeof o->label.text.inlineText] = {};
        std::memcpy(padded, c.text, std::strlen(c.text));
        EXPECT_EQ(std::memcmp(o->label.text.inlineText, padded, sizeof padded), 0) << "NULs";
      }
      EXPECT_EQ(sketch->labelCounters[kKindPoint].number, c.number + 1);
    }
  }
}

// Outside a run every new object takes the format as the resources hold it
// now: a format kept from an earlier object must not outlive a change of
// its text, whether the text is replaced, removed or too long to keep.
TEST_F(LabelTest, NumberingOutsideARunFollowsThePlaceholderFormat) {
  const uint32_t placeholder =
      static_cast<uint32_t>(Win_GroupFirstId(kStrLabelAlphabets) + kLabelSequencePlaceholder);
  const std::string longFormat = std::string(300, 'a') + "%d";
  struct Step {
    const char* format;  // null: the string removed
    std::string expected;
  };
  const Step steps[] = {
      {"#%d", "#1"},
      {"#%d", "#2"},
      {"x%d", "x3"},
      {"#%d", "#4"},
      {"#%dy", "#5y"},
      {nullptr, ""},
      {longFormat.c_str(), std::string(kLabelMaxLength, 'a')},
      {longFormat.c_str(), std::string(kLabelMaxLength, 'a')},
      {"#%d", "#9"},
  };
  sketch->labelCounters[kKindPoint].number = 1;
  for (const Step& step : steps) {
    if (step.format) {
      fake::OverrideString(placeholder, step.format);
    } else {
      fake::RemoveString(placeholder);
    }
    EXPECT_EQ(Text(Point(10, 10)), step.expected) << (step.format ? step.format : "(none)");
  }
}

TEST_F(LabelTest, DerivedObjectsComposeTheirParentsLabels) {
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(200, 50);
  Type(a, "Α[1]");
  Type(b, "Β");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  ASSERT_NE(segment, nullptr);
  int32_t length = 0;
  Label_GetText(segment, kLabelStateComposed, &length);
  EXPECT_EQ(segment->label.state, kLabelStateComposed);
  EXPECT_EQ(Text(segment), "Α[1]Β");

  SketchObject* c = Point(100, 100);
  SketchObject* d = Point(200, 120);
  SketchObject* line = Make(kTypeLine, {c, d});
  SketchObject* image = Make(kTypeReflection, {a, line});
  ASSERT_NE(image, nullptr);
  Label_GetText(image, kLabelStateComposed, &length);
  EXPECT_EQ(Text(image), "Α'[1]");  // the prime goes before the subscript
  SketchObject* second = Make(kTypeReflection, {b, line});
  SketchObject* other = Make(kTypeLine, {a, d});
  SketchObject* third = Make(kTypeReflection, {second, other});
  Label_GetText(third, kLabelStateComposed, &length);
  EXPECT_EQ(Text(third), "Β''");
  // Shown without a label yet, an image is composed too (state 4).
  SketchObject* fresh = Make(kTypeReflection, {c, line});
  ASSERT_NE(fresh, nullptr);
  Label_SetShown(fresh, 1, nullptr, 1);
  EXPECT_EQ(fresh->label.state, kLabelStateComposedOwn);
  EXPECT_EQ(Text(fresh), "Α'");  // c takes the first free letter
}

TEST_F(LabelTest, ALabelChangeReachesTheLabelsComposedFromIt) {
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(200, 50);
  Type(a, "Α");
  Type(b, "Β");
  SketchObject* segment = Make(kTypeSegment, {a, b});
  int32_t length = 0;
  Label_GetText(segment, kLabelStateComposed, &length);
  ASSERT_EQ(Text(segment), "ΑΒ");
  Type(a, "Κ");
  EXPECT_EQ(Text(segment), "ΚΒ");
  EXPECT_EQ(segment->label.state, kLabelStateComposed);
  // A segment the user named keeps its name.
  Type(segment, "σ");
  Type(b, "Λ");
  EXPECT_EQ(Text(segment), "σ");
}

TEST_F(LabelTest, TypeAndLabelIsCutToItsBuffer) {
  SketchObject* a = Point(100, 50);
  Type(a, "Α");
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  const int32_t full = Label_FormatTypeAndLabel(a, 0, 0, buffer, sizeof buffer, 1);
  EXPECT_EQ(fake::Utf8(buffer), "Σημείο Α");
  EXPECT_EQ(full, static_cast<int32_t>(std::strlen(buffer)) + 1);
  std::memset(buffer, '#', sizeof buffer);
  EXPECT_EQ(Label_FormatTypeAndLabel(a, 0, 0, buffer, 4, 1), full);
  EXPECT_EQ(buffer[3], 0);
  EXPECT_EQ(buffer[4], '#');
}

// ------------------------------------------------------------------- texts

TEST_F(LabelTest, SubscriptsAreTrailingBalancedBrackets) {
  const struct {
    const char* text;
    int16_t position;
  } cases[] = {
      {"A[12]", 1}, {"[1]", 0},   {"ab[]", 0},   {"a[b[c]]", 1}, {"x[1][2]", 4},
      {"ab]", 0},   {"abc]", 0},  {"[abc]", 0},  {"AB", 0},      {"a]b[c]", 3},
      {"ab[c", 0},  {"a[b]]", 0}, {"ab[[c]", 3},
  };
  for (const auto& c : cases) {
    int16_t position = -1;
    Label_FindSubscript(&position, static_cast<int32_t>(std::strlen(c.text)), c.text);
    EXPECT_EQ(position, c.position) << c.text;
  }
}

TEST_F(LabelTest, ShortTextsStayInlineLongerOnesGoToTheHeap) {
  SketchObject* a = Point(100, 50);
  for (const char* text : {"ABCD", "ABCDE", "#12345", "#100000"}) {
    ASSERT_EQ(Label_StoreText(a, text, 0), kErrNone);
    EXPECT_EQ(a->label.length, 0) << text;
    EXPECT_STREQ(a->label.text.inlineText, text);
    EXPECT_EQ(Text(a), text);
  }
  ASSERT_EQ(Label_StoreText(a, "ABCDEFGH", 0), kErrNone);
  EXPECT_EQ(a->label.length, 8);
  EXPECT_STREQ(a->label.text.heapText, "ABCDEFGH");
  EXPECT_EQ(Text(a), "ABCDEFGH");
  // From the heap back inline.
  ASSERT_EQ(Label_StoreText(a, "ABCDEFG", 0), kErrNone);
  EXPECT_EQ(a->label.length, 0);
  EXPECT_EQ(Text(a), "ABCDEFG");
  const std::string longer(300, 'q');
  ASSERT_EQ(Label_StoreText(a, longer.c_str(), 0), kErrNone);
  EXPECT_EQ(a->label.length, kLabelMaxLength);
  ASSERT_EQ(Label_StoreText(a, "Q[7]x", 0), kErrNone);
  EXPECT_EQ(a->label.subscriptPos, 0);
  ASSERT_EQ(Label_StoreText(a, "Q[77]", 0), kErrNone);
  EXPECT_EQ(a->label.subscriptPos, 1);
}

TEST_F(LabelTest, StoringTheSameTextChangesNothing) {
  SketchObject* a = Point(100, 50);
  Label_SetShown(a, 1, nullptr, 1);
  sketch->dirtyRect = kShortRectEmpty;
  int32_t length = 0;
  const std::string same = Label_GetText(a, 0, &length);
  Label_StoreText(a, same.c_str(), 0);
  EXPECT_TRUE(Geom_RectIsEmpty(&sketch->dirtyRect));
  Label_StoreText(a, "Ζ", 0);
  EXPECT_FALSE(Geom_RectIsEmpty(&sketch->dirtyRect));
}

TEST_F(LabelTest, OutOfMemoryLeavesTheLabelEmpty) {
  SketchObject* a = Point(100, 50);
  const int32_t state = a->label.state;
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(Label_StoreText(a, "a longer text", 0), kErrOutOfMemory);
  Mem_TestFailReset();
  EXPECT_EQ(Text(a), "");
  EXPECT_EQ(a->label.state, state);
}

// ---------------------------------------------------------- placing, showing

TEST_F(LabelTest, OffsetsKeepTheAnchorNearTheBox) {
  SketchObject* a = Point(100, 50);
  Label_SetShown(a, 1, nullptr, 1);
  const int16_t w = a->labelBox.width;
  const int16_t h = a->labelBox.height;
  ASSERT_GT(w, 0);
  const struct {
    int16_t x, y, wantX, wantY;
  } cases[] = {
      {0, 0, 0, 0},
      {500, 500, 8, 5},
      {-500, -500, static_cast<int16_t>(-(w + 8)), static_cast<int16_t>(-(h + 5))},
      {8, static_cast<int16_t>(-(h + 5)), 8, static_cast<int16_t>(-(h + 5))},
  };
  for (const auto& c : cases) {
    a->label.offsetX = c.x;
    a->label.offsetY = c.y;
    Label_ClampOffset(a);
    EXPECT_EQ(a->label.offsetX, c.wantX);
    EXPECT_EQ(a->label.offsetY, c.wantY);
  }
  // Dragged far away, the label stops where the clamp holds it.
  ShortRect r;
  ASSERT_TRUE(Label_GetRect(a, &r));
  Label_BeginDrag(a, ShortPoint{static_cast<int16_t>(r.left + 1), static_cast<int16_t>(r.top + 1)});
  Label_EndDrag(ShortPoint{900, 900});
  EXPECT_EQ(a->label.offsetX, 8);
  EXPECT_EQ(a->label.offsetY, 5);
  ASSERT_TRUE(Label_GetRect(a, &r));
  EXPECT_EQ(r.left, 108);
  EXPECT_EQ(r.top, 55);
  EXPECT_TRUE(Label_HitTest(ShortPoint{r.left, r.top}, a));
  EXPECT_TRUE(Label_HitTest(ShortPoint{r.right, r.bottom}, a));
  EXPECT_FALSE(Label_HitTest(ShortPoint{static_cast<int16_t>(r.right + 1), r.bottom}, a));
}

TEST_F(LabelTest, ATriangleShowsItsVertexLabels) {
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(200, 50);
  SketchObject* c = Point(150, 150);
  SketchObject* triangle = Make(kTypePolygon, {a, b, c, a});
  ASSERT_NE(triangle, nullptr);
  EXPECT_EQ(Label_IsShown(triangle), 0);
  Label_SetShown(triangle, 1, nullptr, 1);
  EXPECT_EQ(triangle->label.shown, 0);
  for (SketchObject* v : {a, b, c}) EXPECT_EQ(v->label.shown, 1);
  EXPECT_EQ(Label_IsShown(triangle), 1);
  int32_t length = 0;
  Label_GetText(triangle, kLabelStateComposed, &length);
  EXPECT_EQ(Text(triangle), "ΑΒΓ");  // the closing vertex is not repeated
}

// A sketch with labelled points and a line draws each label at its anchor
// plus the offsets: a point's at the centre of its bounds, a line's a
// quarter along its parameter range.
TEST_F(LabelTest, LabelsDrawAtTheirAnchors) {
  RecordingDraw rec;
  SketchObject* a = Point(100, 50);
  SketchObject* b = Point(200, 50);
  SketchObject* line = Make(kTypeLine, {a, b});
  ASSERT_NE(line, nullptr);
  ASSERT_TRUE(line->exists);
  for (SketchObject* o : {a, b, line}) Label_SetShown(o, 1, nullptr, 1);
  Type(b, "Β[2]");
  rec.Name(a, "A");
  rec.Name(b, "B");
  rec.Name(line, "l");
  const ShortRect all = {-1000, -1000, 1000, 1000};
  Sketch_Draw(rec.Context(), &all);
  // Each run as text, x, y.
  std::vector<std::string> texts;
  for (const std::string& call : GdiRec_Drawing(rec.Context()->currentDc)) {
    if (call.rfind("DrawText(", 0) != 0) continue;
    const size_t quote = call.find("\",");
    const size_t x = call.find(',', quote + 2);
    const size_t y = call.find(',', x + 1);
    texts.push_back(fake::Utf8(call.substr(10, quote - 10)) + " " +
                    call.substr(quote + 2, x - quote - 2) + " " + call.substr(x + 1, y - x - 1));
  }
  // The line (its range [-1, 2] at 0.25 is x = 75), then the points; the
  // subscript of Β[2] a third of the box lower, beside the main part.
  const int16_t h = b->labelBox.height;
  const int16_t mainWidth = b->label.mainWidth;
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "θ 83 55", "Α 108 55", "Β 208 55",
                       "2 " + std::to_string(208 + mainWidth) + " " + std::to_string(55 + h / 3)}));
  EXPECT_EQ(rec.Count("label"), 3);
}

// On paper a label stands where the print transform puts its anchor: the
// tile's origin moves it with its object (a label drawn from the screen's
// place would land beside it on every tile but the first).
TEST_F(LabelTest, LabelsPrintAtTheirPlaceOnTheTile) {
  RecordingDraw rec;
  SketchObject* a = Point(100, 50);
  Label_SetShown(a, 1, nullptr, 1);
  rec.Name(a, "A");
  const ShortRect all = {-1000, -1000, 1000, 1000};
  struct Case {
    int16_t originX, originY;
    double scale;
    std::string expected;
  };
  for (const Case& c :
       {Case{0, 0, 1.0, "108,55"}, Case{-50, -20, 1.0, "58,35"}, Case{-50, -20, 2.0, "116,70"}}) {
    SCOPED_TRACE(c.expected);
    GdiRec_ClearLog(rec.Context()->currentDc);
    g_Printing = 1;
    g_PrintScalesText = 1;
    g_PrintOriginX = c.originX;
    g_PrintOriginY = c.originY;
    g_PrintScale = c.scale;
    Sketch_Print(rec.Context(), &all, c.scale);
    Print_ResetTransform();
    std::vector<std::string> at;
    for (const std::string& call : GdiRec_Drawing(rec.Context()->currentDc)) {
      if (call.rfind("DrawText(", 0) != 0) continue;
      const size_t quote = call.find("\",");
      at.push_back(
          call.substr(quote + 2, call.find(',', call.find(',', quote + 2) + 1) - quote - 2));
    }
    EXPECT_EQ(at, std::vector<std::string>{c.expected});
  }
}

// ------------------------------------------------------------ stored forms

std::vector<uint8_t> WriteLabel(LabelBlock* block, ErrorCode* status) {
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrLabel, reinterpret_cast<uintptr_t>(block));
  t.destination = Rec_MakeSide(kRecSideFile);
  *status = Label_StreamLabelRecord(&t);
  if (*status != kErrNone) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(t.destination.length), 0xEE);
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes.data(), -1, nullptr);
  *status = Label_StreamLabelRecord(&t);
  return bytes;
}

ErrorCode ReadLabel(std::vector<uint8_t> bytes, LabelBlock* block) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrLabel, reinterpret_cast<uintptr_t>(block));
  return Label_StreamLabelRecord(&t);
}

TEST_F(LabelTest, LabelRecordsRoundTrip) {
  SketchObject* a = Point(100, 50);
  for (const std::string& text :
       {std::string(), std::string("A"), std::string("ABCD"), std::string("ABCDE"),
        std::string("A[12]"), std::string(255, 'z')}) {
    ASSERT_EQ(Label_StoreText(a, text.c_str(), 0), kErrNone);
    a->label.state = kLabelStateUserTyped;
    a->label.shown = 1;
    a->label.autoMatched = 1;
    a->label.offsetX = -12;
    a->label.offsetY = 3;
    a->label.anchor = 0.375;
    ErrorCode status;
    const std::vector<uint8_t> bytes = WriteLabel(&a->label, &status);
    ASSERT_EQ(status, kErrNone);
    EXPECT_EQ(bytes.size(), 22 + (text.size() & ~size_t{1}) + 4) << text;
    EXPECT_EQ(Codec_GetU16(bytes.data() + 22), text.size());
    LabelBlock read{};
    ASSERT_EQ(ReadLabel(bytes, &read), kErrNone) << text;
    int32_t length = read.length;
    const char* t = read.length > 0 ? read.text.heapText : read.text.inlineText;
    if (read.length == 0) length = static_cast<int32_t>(std::strlen(t));
    EXPECT_EQ(std::string(t, static_cast<size_t>(length)), text);
    EXPECT_EQ(read.state, kLabelStateUserTyped);
    EXPECT_EQ(read.shown, 1);
    EXPECT_EQ(read.autoMatched, 1);
    EXPECT_EQ(read.offsetX, -12);
    EXPECT_EQ(read.offsetY, 3);
    EXPECT_EQ(read.anchor, 0.375);
    EXPECT_EQ(read.subscriptPos, a->label.subscriptPos);
    Label_FreeBlock(&read);
  }
}

TEST_F(LabelTest, DamagedLabelRecordsAreRefused) {
  LabelBlock block{};
  block.state = kLabelStateSequence;
  char text[] = "ABCDEF";
  block.text.heapText = text;
  block.length = 6;
  ErrorCode status;
  const std::vector<uint8_t> good = WriteLabel(&block, &status);
  ASSERT_EQ(status, kErrNone);
  block = LabelBlock{};

  auto with = [&](size_t at, uint16_t value) {
    std::vector<uint8_t> b = good;
    Codec_PutU16(b.data() + at, value);
    return b;
  };
  EXPECT_EQ(ReadLabel(with(0, 9), &block), kErrDroppedObject);  // state past 8
  EXPECT_EQ(ReadLabel(with(22, 256), &block), kErrDamaged);     // longer than 255
  EXPECT_EQ(ReadLabel(with(22, 40), &block), kErrDamaged);      // longer than the record
  EXPECT_EQ(ReadLabel({good.begin(), good.begin() + 23}, &block), kErrDamaged);  // cut
  EXPECT_EQ(ReadLabel({}, &block), kErrDamaged);
  std::vector<uint8_t> longer = good;
  longer.resize(good.size() + 6);
  EXPECT_EQ(ReadLabel(longer, &block), kErrLongRecord);
  Label_FreeBlock(&block);
  // A state past 8 is not written.
  block.state = 9;
  WriteLabel(&block, &status);
  EXPECT_EQ(status, kErrCannotStore);
}

TEST_F(LabelTest, LabelImagesCopyTheLabelBack) {
  SketchObject* a = Point(100, 50);
  ASSERT_EQ(Label_StoreText(a, fake::Cp1253("Α[3]x").c_str(), 0), kErrNone);
  a->label.state = kLabelStateSequence;
  a->label.offsetX = 4;
  std::vector<uint8_t> image(Label_ImageSize(&a->label));
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(a));
  t.destination = Rec_MakeBytesSide(kRecSideImage, image.data(), -1, nullptr);
  ASSERT_EQ(Label_StreamLabelRecord(&t), kErrNone);
  // The image's block gives the length of a text past 4 characters, as it
  // always has, though the live label keeps this one inline.
  LabelBlock header;
  std::memcpy(&header, image.data(), sizeof header);
  EXPECT_EQ(header.length, 5);
  EXPECT_EQ(a->label.length, 0);
  ASSERT_EQ(Label_StoreText(a, "other text", 0), kErrNone);
  a->label.offsetX = 0;
  t.source =
      Rec_MakeBytesSide(kRecSideImage, image.data(), static_cast<int32_t>(image.size()), nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrObject, reinterpret_cast<uintptr_t>(a));
  ASSERT_EQ(Label_StreamLabelRecord(&t), kErrNone);
  EXPECT_EQ(Text(a), "Α[3]x");
  EXPECT_EQ(a->label.offsetX, 4);
  EXPECT_EQ(a->label.state, kLabelStateSequence);
}

ErrorCode ReadCounter(std::vector<uint8_t> bytes, LabelCounter* c) {
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source =
      Rec_MakeBytesSide(kRecSideFile, bytes.data(), static_cast<int32_t>(bytes.size()), nullptr);
  t.destination = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(c));
  return Label_StreamCounter(&t);
}

TEST_F(LabelTest, CounterRecordsRoundTripAndCheckTheirLength) {
  LabelCounter c{17, 3, 9};
  std::vector<uint8_t> bytes(kLabelCounterRecordSize, 0xEE);
  RecordTransfer t{};
  t.mode = kRecModeSizeQuery;
  t.source = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(&c));
  t.destination = Rec_MakeSide(kRecSideFile);
  ASSERT_EQ(Label_StreamCounter(&t), kErrNone);
  EXPECT_EQ(t.destination.length, 6);
  t.mode = kRecModeTransfer;
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes.data(), -1, nullptr);
  ASSERT_EQ(Label_StreamCounter(&t), kErrNone);
  EXPECT_EQ(bytes, (std::vector<uint8_t>{17, 0, 3, 0, 0, 0}));
  LabelCounter read{0, 0, 0};
  ASSERT_EQ(ReadCounter(bytes, &read), kErrNone);
  EXPECT_EQ(read.position, 17);
  EXPECT_EQ(read.round, 3);
  EXPECT_EQ(read.number, 1);  // placeholder numbers restart
  read = {5, 5, 5};
  EXPECT_EQ(ReadCounter({1, 0, 2, 0}, &read), kErrDamaged);
  EXPECT_EQ(read.position, 5);
  bytes.push_back(0);
  EXPECT_EQ(ReadCounter(bytes, &read), kErrLongRecord);
  EXPECT_EQ(read.position, 17);
  // Past 16 bits: clamped.
  c.round = 70000;
  t.source = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(&c));
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes.data(), -1, nullptr);
  EXPECT_EQ(Label_StreamCounter(&t), kErrClamped);
  EXPECT_EQ(Codec_GetU16(bytes.data() + 2), 0xFFFF);
}

TEST_F(LabelTest, HandheldCountersHoldThirteenSequences) {
  LabelCounter counters[kLabelCounterCount];
  for (int32_t i = 0; i < kLabelCounterCount; ++i) counters[i] = {i, 100 + i, 1};
  std::vector<uint8_t> bytes(kLabelCountersCompatSize);
  RecordTransfer t{};
  t.mode = kRecModeTransfer;
  t.source = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(counters));
  t.destination = Rec_MakeBytesSide(kRecSideFile, bytes.data(), -1, nullptr);
  ASSERT_EQ(Label_StreamCountersCompat(&t), kErrNone);
  EXPECT_EQ(Codec_GetU16(bytes.data() + 11 * 6), 18);  // entry 11 is the placeholders'
  EXPECT_EQ(Codec_GetU16(bytes.data() + 12 * 6), 12);

  LabelCounter read[kLabelCounterCount] = {};
  auto readInto = [&](std::vector<uint8_t> b) {
    t.source = Rec_MakeBytesSide(kRecSideFile, b.data(), static_cast<int32_t>(b.size()), nullptr);
    t.destination = Rec_MakeObjectSide(kRecAddrAbsolute, reinterpret_cast<uintptr_t>(read));
    return Label_StreamCountersCompat(&t);
  };
  ASSERT_EQ(readInto(bytes), kErrNone);
  EXPECT_EQ(read[18].position, 18);
  EXPECT_EQ(read[11].position, 0);  // sequence 11 is not stored
  EXPECT_EQ(read[12].round, 112);
  std::vector<uint8_t> odd = bytes;
  Codec_PutU16(odd.data() + 4 * 6, 513);  // not counters: ignored whole
  for (LabelCounter& c : read) c = {7, 7, 7};
  EXPECT_EQ(readInto(odd), kErrNone);
  EXPECT_EQ(read[0].position, 7);
  EXPECT_EQ(readInto({bytes.begin(), bytes.begin() + 60}), kErrDamaged);
}

}  // namespace
