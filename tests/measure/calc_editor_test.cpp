// The calculator editor driven as the calculator window drives it: scripted
// keys, typed characters, keypad tokens and mouse presses give the strip,
// the selection, the keypad states and the preview; the preview follows a
// changed measurement; popup menus insert and change the form; the strip
// written back closes what is open; a strip that cannot grow drops the edit.
#include "measure/calc_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/mem.h"
#include "interact/cmd_exec.h"
#include "measure/calc.h"
#include "tests/measure/calc_fixture.h"
#include "tests/support/fake_host.h"
#include "tests/text/markup_fixture.h"
#include "text/markup.h"
#include "text/markup_format.h"

namespace {

// Tokens at 12 pixels advance 6 pixels a character; the line is 14 high.
constexpr ShortRect kStrip = {0, 0, 200, 40};
constexpr ShortRect kNarrowStrip = {0, 0, 40, 40};

struct Painted {
  int16_t red;
  ShortRect rect;
};
std::vector<Painted> g_painted;
void RecordValue(DrawPort* port, MarkupNode*, const ShortRect* rect) {
  g_painted.push_back({port->style.red, *rect});
}

int g_dragSteps = 0;
void CountDrag() {
  ++g_dragSteps;
}

std::string Plain(MarkupNode* tree) {
  if (!tree) return "null";
  MarkupWriteOptions options{};
  options.flags = kMarkupWritePlain;
  size_t length = 0;
  char* text = Markup_SerialiseToHeap(tree, &options, &length);
  std::string out = text ? fake::Utf8(std::string(text, length)) : "oom";
  Mem_Free(text);
  Markup_Destroy(tree);
  return out;
}

class CalcEditorTest : public CalcTest {
 protected:
  void TearDown() override {
    CalcEd_SetValuePainter(nullptr);
    CalcEd_End(nullptr);
    ObjList_Free(&references);
    CalcTest::TearDown();
  }

  void Begin(int32_t mode, const std::string& strip, const char* name = "f",
             const ShortRect& rect = kStrip) {
    std::vector<CalcToken> tokens = calc_test::Strip(strip);
    CalcExpression e{mode, static_cast<int32_t>(tokens.size()), tokens.data()};
    ASSERT_EQ(CalcEd_Begin(&e, &references, name, CountDrag), 1);
    port = DrawPort{};
    port.style.pointSize = 12;
    CalcEd_LayoutAndDraw(&port, &rect);
  }

  // The screen point in the middle of the token's left or right half.
  ShortPoint At(int32_t index, bool rightHalf = false) {
    int32_t line = 0;
    int16_t x = 0;
    int16_t y = 0;
    EXPECT_EQ(CalcEd_TokenPlace(index, &line, &x, &y), 1);
    return ShortPoint{static_cast<int16_t>(x + (rightHalf ? 4 : 1)), static_cast<int16_t>(y + 5)};
  }

  void Click(int32_t index, bool shift = false, bool rightHalf = false) {
    host.primaryButtonAnswers = {0};
    CalcEd_TrackMouse(At(index, rightHalf), shift ? 1 : 0, &port);
  }

  // Steps: "c:text" typed characters (UTF-8, typed as 1253 bytes),
  // "t:strip" keypad tokens, "k:<" keys (< > ^ v Home End All Bs Del, a
  // leading S for Shift), "click:i" (on token i's left half, "right:i" its
  // right half, "shift:i" with Shift), "wait:ms".
  void Run(const std::vector<std::string>& steps) {
    for (const std::string& step : steps) {
      const std::string arg = step.substr(step.find(':') + 1);
      if (step.rfind("c:", 0) == 0) {
        for (char c : fake::Cp1253(arg)) {
          int32_t continues = 0;
          CalcEd_HandleChar(static_cast<uint8_t>(c), &continues, &port);
        }
      } else if (step.rfind("t:", 0) == 0) {
        for (CalcToken t : calc_test::Strip(arg)) CalcEd_InsertTokenAndDraw(t, &port);
      } else if (step.rfind("k:", 0) == 0) {
        const bool shift = arg.size() > 1 && arg[0] == 'S';
        const std::string key = shift ? arg.substr(1) : arg;
        const std::vector<std::pair<std::string, int32_t>> keys = {
            {"<", kCalcEdKeyLeft},        {">", kCalcEdKeyRight},      {"^", kCalcEdKeyUp},
            {"v", kCalcEdKeyDown},        {"Home", kCalcEdKeyHome},    {"End", kCalcEdKeyEnd},
            {"All", kCalcEdKeySelectAll}, {"Bs", kCalcEdKeyBackspace}, {"Del", kCalcEdKeyDelete}};
        bool found = false;
        for (const auto& [name, code] : keys) {
          if (name == key) {
            CalcEd_HandleKey(code, shift ? 1 : 0, &port);
            found = true;
          }
        }
        ASSERT_TRUE(found) << step;
      } else if (step.rfind("click:", 0) == 0) {
        Click(std::stoi(arg));
      } else if (step.rfind("right:", 0) == 0) {
        Click(std::stoi(arg), false, true);
      } else if (step.rfind("shift:", 0) == 0) {
        Click(std::stoi(arg), true);
      } else if (step.rfind("wait:", 0) == 0) {
        host.now += std::stoull(arg);
      } else {
        FAIL() << step;
      }
    }
  }

  static std::string StripNow() {
    int32_t n = 0;
    const CalcToken* t = CalcEd_Tokens(&n);
    return calc_test::StripText(std::vector<CalcToken>(t, t + n));
  }
  static std::string Selection() {
    int32_t a = 0;
    int32_t b = 0;
    CalcEd_GetSelection(&a, &b);
    return std::to_string(a) + "-" + std::to_string(b);
  }
  // The nine states as digits, then "o" when opening tokens may follow.
  static std::string Keypad() {
    int32_t states[kCalcKeypadGroupCount] = {};
    int32_t opening = 0;
    CalcEd_GetKeypadState(states, &opening);
    std::string out;
    for (int32_t s : states) out += static_cast<char>('0' + s);
    return out + (opening ? "o" : "");
  }

  ObjList references = 0;
  DrawPort port{};
  fake::Host& host = fake::Fake();
};

struct Case {
  const char* what;
  int32_t mode;
  const char* strip;  // to begin with
  std::vector<std::string> steps;
  const char* expectStrip;
  const char* expectSelection;
  const char* expectKeypad;  // digits . ops - ) operands units backspace OK, o
  const char* expectPreview;
};

constexpr int32_t kCalc = kCalcExprCalculation;
constexpr int32_t kYx = kCalcExprYofX;
constexpr int32_t kTheta = kCalcExprRofTheta;

TEST_F(CalcEditorTest, ScriptedEdits) {
  const std::vector<Case> cases = {
      // Keypad states from the compiler.
      {"empty calculation", kCalc, "", {}, "", "0-0", "110101000o", "null"},
      {"3+ is incomplete", kCalc, "", {"t:3+"}, "3+", "2-2", "110101010o", "3 ...;"},
      {"a whole calculation", kCalc, "", {"t:2*3"}, "2*3", "3-3", "111101111o", "2*3 = 6.00"},
      {"an error before the caret enables all",
       kCalc,
       "2)3",
       {},
       "2)3",
       "3-3",
       "111111110o",
       "2 ...;"},
      // An unclosed strip is accepted, but its value shows only once it is closed.
      {"an unclosed strip accepts", kCalc, "(2", {}, "(2", "2-2", "111111111o", "2"},
      // Typed characters.
      {"the variable's letter", kYx, "", {"c:x"}, "x", "1-1", "001100011", "f(x) = x"},
      {"theta in the polar form", kTheta, "", {"c:θ"}, "x", "1-1", "001100011", "f(θ) = θ"},
      {"no variable in a calculation", kCalc, "", {"c:x"}, "", "0-0", "110101000o", "null"},
      {"a shared first letter waits", kCalc, "", {"c:s"}, "", "0-0", "110101000o", "null"},
      {"the next letter decides",
       kCalc,
       "",
       {"c:sq4"},
       "sqrt(4)",
       "2-2",
       "111111111o",
       "sqrt(4) = 2.00"},
      {"a letter matching nothing starts again",
       kCalc,
       "",
       {"c:zln"},
       "ln()",
       "1-1",
       "110101010o",
       " ...;"},
      {"a Greek name", kCalc, "", {"c:η"}, "sin()", "1-1", "110101010o", " ...;"},
      {"p e and operators", kCalc, "", {"c:2*p-e"}, "2*p-e", "5-5", "001100111", "2*π-e = 3.56"},
      {"a minus where only minus may stand",
       kCalc,
       "",
       {"c:2*-3"},
       "2*-3",
       "4-4",
       "111101111o",
       "2*-3 = -6.00"},
      {"units after a number",
       kCalc,
       "",
       {"c:2εκ"},
       "2{cm}",
       "2-2",
       "001101011o",
       "78.7402 εικονοστοιχεία = 78.74 εικονοστοιχεία"},
      // Opening and closing.
      {"sin at the end closes itself",
       kCalc,
       "",
       {"t:sin(", "t:2", "c:)"},
       "sin(2)",
       "3-3",
       "001100011",
       ""},
      {"an opening before other tokens does not",
       kCalc,
       "23",
       {"k:Home", "t:("},
       "(23",
       "1-1",
       "110101011o",
       ""},
      {"an opening before closings does",
       kCalc,
       "((2))",
       {"k:<", "t:("},
       "((2)())",
       "5-5",
       "111111110o",
       ""},
      {"a close inserted while unbalanced",
       kCalc,
       "((2)",
       {"k:<", "c:)"},
       "((2))",
       "4-4",
       "001110011",
       ""},
      {"backspace over a balanced pair",
       kCalc,
       "",
       {"t:(", "k:Bs"},
       "",
       "0-0",
       "110101000o",
       "null"},
      {"backspace keeps a needed closing",
       kCalc,
       "((()",
       {"k:<", "k:Bs"},
       "(()",
       "2-2",
       "110101010o",
       ""},
      {"delete at the caret", kCalc, "123", {"k:Home", "k:Del"}, "23", "0-0", "110101001o", ""},
      // Selections.
      {"shift extends, typing replaces",
       kCalc,
       "123",
       {"k:Home", "k:S>", "k:S>", "c:9"},
       "93",
       "1-1",
       "111101111o",
       ""},
      {"arrows collapse a selection",
       kCalc,
       "123",
       {"k:Home", "k:S>", "k:S>", "k:<"},
       "123",
       "0-0",
       "110101001o",
       ""},
      {"shift end from the middle",
       kCalc,
       "12345",
       {"k:Home", "k:>", "k:SEnd"},
       "12345",
       "1-5",
       "111101111o",
       ""},
      {"select all and delete", kCalc, "1+2", {"k:All", "k:Del"}, "", "0-0", "110101000o", "null"},
      {"a click places the caret", kCalc, "12+345", {"click:2"}, "12+345", "2-2", "111101111o", ""},
      {"a click in a token's right half", kCalc, "12+345", {"right:0"}, "12+345", "1-1", "", ""},
      {"shift click extends",
       kCalc,
       "12345",
       {"click:1", "wait:600", "shift:4"},
       "12345",
       "1-4",
       "",
       ""},
      {"a double click selects the number",
       kCalc,
       "12+345",
       {"click:4", "click:4"},
       "12+345",
       "3-6",
       "110101011o",
       ""},
      {"with a negating minus", kCalc, "2*-45", {"click:3", "click:3"}, "2*-45", "2-5", "", ""},
      {"a subtracting minus stays out",
       kCalc,
       "2-45",
       {"click:3", "click:3"},
       "2-45",
       "2-4",
       "",
       ""},
      {"too slow for a double click",
       kCalc,
       "12+345",
       {"click:4", "wait:501", "click:4"},
       "12+345",
       "4-4",
       "",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Begin(c.mode, c.strip);
    Run(c.steps);
    EXPECT_EQ(StripNow(), c.expectStrip);
    EXPECT_EQ(Selection(), c.expectSelection);
    if (c.expectKeypad[0]) EXPECT_EQ(Keypad(), c.expectKeypad);
    if (c.expectPreview[0]) EXPECT_EQ(Plain(CalcEd_BuildPreview()), c.expectPreview);
    CalcEd_End(nullptr);
  }
}

// The first edit, and the first after a move, mark update group 6 dirty;
// edits in a row do not.
TEST_F(CalcEditorTest, EditsAfterMovesDirtyTheEditGroup) {
  Interact_InstallHooks();
  Begin(kCalc, "12");
  host.invalidatedGroups.clear();
  Run({"t:3", "t:4"});
  EXPECT_EQ(host.invalidatedGroups, std::vector<int32_t>{6});
  Run({"k:<", "k:Bs", "k:Bs"});
  EXPECT_EQ(host.invalidatedGroups, (std::vector<int32_t>{6, 6}));
}

// A double click is the editor's own: a press more than 4 pixels away is a
// first click again, and so is one after a selection.
TEST_F(CalcEditorTest, DoubleClickDistance) {
  Begin(kCalc, "12+345");
  host.primaryButtonAnswers = {0};
  ShortPoint p = At(4);
  CalcEd_TrackMouse(p, 0, &port);
  p.x = static_cast<int16_t>(p.x + 5);
  host.primaryButtonAnswers = {0};
  CalcEd_TrackMouse(p, 0, &port);
  EXPECT_EQ(Selection(), "5-5");
  p.x = static_cast<int16_t>(p.x - 1);
  host.primaryButtonAnswers = {0};
  CalcEd_TrackMouse(p, 0, &port);
  EXPECT_EQ(Selection(), "3-6");
  // The selection is not empty: a third press only places the caret.
  host.primaryButtonAnswers = {0};
  CalcEd_TrackMouse(p, 0, &port);
  EXPECT_EQ(Selection(), "5-5");
}

// A held button drags a selection to the pointer, stepping the program's
// work; it arms no double click.
TEST_F(CalcEditorTest, DragSelects) {
  Begin(kCalc, "12+345");
  const ShortPoint to = At(5);
  host.cursor = {to.x, to.y};
  host.tickAdvance = 100;
  host.primaryButtonAnswers = {1, 1, 1, 1, 1, 1, 0};
  g_dragSteps = 0;
  CalcEd_TrackMouse(At(1), 0, &port);
  EXPECT_EQ(Selection(), "1-5");
  EXPECT_GT(g_dragSteps, 0);
  host.tickAdvance = 0;
  host.primaryButtonAnswers = {0};
  CalcEd_TrackMouse(At(1), 0, &port);
  EXPECT_EQ(Selection(), "1-1");
}

// Up and Down move between wrapped lines, keeping the goal; leaving the
// strip goes to either end.
TEST_F(CalcEditorTest, UpAndDownOnWrappedLines) {
  Begin(kCalc, "1234567890", "f", kNarrowStrip);
  int32_t line = -1;
  int16_t x = 0;
  int16_t y = 0;
  ASSERT_EQ(CalcEd_TokenPlace(5, &line, &x, &y), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(x, 2);
  Run({"k:^"});
  EXPECT_EQ(Selection(), "5-5");
  Run({"k:^"});
  EXPECT_EQ(Selection(), "0-0");
  Run({"k:v"});
  EXPECT_EQ(Selection(), "5-5");
  Run({"k:v"});
  EXPECT_EQ(Selection(), "10-10");
  Run({"k:Home", "k:Sv"});
  EXPECT_EQ(Selection(), "0-5");
}

// The strip scrolls to the caret's line and draws from the first visible
// line; tokens from the error on are red.
TEST_F(CalcEditorTest, ScrollsToTheCaret) {
  Begin(kCalc, "123451234512345", "f", ShortRect{0, 0, 40, 20});
  EXPECT_EQ(CalcEd_FirstVisibleLine(), 2);
  Run({"k:Home"});
  EXPECT_EQ(CalcEd_FirstVisibleLine(), 0);
  EXPECT_EQ(CalcEd_HitTest(ShortPoint{27, 5}), 4);
  EXPECT_EQ(CalcEd_HitTest(ShortPoint{30, 5}), 5);
  EXPECT_EQ(CalcEd_HitTest(ShortPoint{30, -5}), 0);
  EXPECT_EQ(CalcEd_HitTest(ShortPoint{300, 300}), 15);
  CalcEd_End(nullptr);
  Begin(kCalc, "2)3");
  EXPECT_EQ(CalcEd_ErrorPosition(), 1);
}

// Drawing: value tokens through the window's painter, black before the
// error and red from it on; a selection inverts its tokens, the caret is
// drawn only while it blinks on.
TEST_F(CalcEditorTest, DrawsTheStrip) {
  SketchObject* m = Measurement(4);
  ASSERT_TRUE(ObjList_Append(&references, m));
  Begin(kCalc, "$0+2)$0");
  EXPECT_EQ(CalcEd_ErrorPosition(), 3);
  CalcEd_SetValuePainter(RecordValue);
  g_painted.clear();
  PortRecorder rec;
  CalcEd_LayoutAndDraw(&port, nullptr);
  ASSERT_EQ(g_painted.size(), 2u);
  EXPECT_EQ(g_painted[0].red, 1);
  EXPECT_EQ(g_painted[1].red, 256);
  EXPECT_EQ(g_painted[0].rect.left, 2);
  EXPECT_GT(g_painted[1].rect.left, g_painted[0].rect.right);
  auto count = [&](const std::string& what) {
    int n = 0;
    for (const std::string& d : rec.draws) n += d.rfind(what, 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("text  +  "), 1);
  EXPECT_EQ(count("text 2 "), 1);
  EXPECT_EQ(count("text ) "), 1);
  EXPECT_EQ(count("invert"), 0);
  Run({"k:All"});
  rec.draws.clear();
  CalcEd_LayoutAndDraw(&port, nullptr);
  EXPECT_EQ(count("invert"), 5);
  Run({"k:End"});
  CalcEd_TimerTick(&port);
  ASSERT_EQ(CalcEd_CaretVisible(), 1);
  rec.draws.clear();
  CalcEd_LayoutAndDraw(&port, nullptr);
  ASSERT_EQ(count("invert"), 1);
  ShortPoint top{};
  ShortPoint bottom{};
  EXPECT_EQ(CalcEd_CaretLine(&top, &bottom), 1);
  EXPECT_EQ(top.x, g_painted.back().rect.right);
  EXPECT_EQ(bottom.y - top.y, 14);
}

// A measurement used in the preview: a change of it makes the timer ask for
// a new preview after the watch's half second, not before.
TEST_F(CalcEditorTest, PreviewFollowsAChangedValue) {
  SketchObject* m = Measurement(4);
  ASSERT_TRUE(ObjList_Append(&references, m));
  Begin(kCalc, "");
  ASSERT_EQ(CalcEd_InsertReference(m), 1);
  Run({"t:*2+1"});
  EXPECT_EQ(StripNow(), "$0*2+1");
  int32_t status = -1;
  EXPECT_EQ(CalcEd_GetParseStatus(&status), 1);
  EXPECT_EQ(status, kCalcErrNone);
  const std::string shown = Plain(CalcEd_BuildPreview());
  EXPECT_NE(shown.find("= 9"), std::string::npos) << shown;
  EXPECT_EQ(CalcEd_TimerTick(&port), 0);
  Obj_KindRecord<MeasureObject>(m)->value.value = 5;
  ++m->changeCounter;
  host.now += 400;
  EXPECT_EQ(CalcEd_TimerTick(&port), 0);
  host.now += 100;
  EXPECT_EQ(CalcEd_TimerTick(&port), 1);
  const std::string changed = Plain(CalcEd_BuildPreview());
  EXPECT_NE(changed.find("= 11"), std::string::npos) << changed;
  host.now += 500;
  EXPECT_EQ(CalcEd_TimerTick(&port), 0);
}

// The caret blinks on the timer while the selection is empty.
TEST_F(CalcEditorTest, CaretBlinks) {
  Begin(kCalc, "12");
  Markup_Destroy(CalcEd_BuildPreview());
  const int32_t first = CalcEd_CaretVisible();
  CalcEd_TimerTick(&port);
  EXPECT_NE(CalcEd_CaretVisible(), first);
  host.now += 200;
  CalcEd_TimerTick(&port);
  EXPECT_NE(CalcEd_CaretVisible(), first);
  host.now += 300;
  CalcEd_TimerTick(&port);
  EXPECT_EQ(CalcEd_CaretVisible(), first);
}

// Popup menus: the Values menu of a function, a choice inserting its
// token, the form menu changing the mode and the empty preview's form.
TEST_F(CalcEditorTest, PopupMenus) {
  SketchObject* m = Measurement(4);
  SketchObject* g = Function("x*2");
  ASSERT_TRUE(ObjList_Append(&references, m));
  ASSERT_TRUE(ObjList_Append(&references, g));
  Begin(kYx, "");
  int32_t id = 100;
  ASSERT_EQ(CalcEd_BuildPopupMenu(kCalcPopupValues, &id), 1);
  std::vector<int32_t> tokens;
  for (int32_t i = 0; i < CalcEd_PopupItemCount(); ++i) {
    tokens.push_back(CalcEd_PopupItemAt(i)->token);
  }
  EXPECT_EQ(tokens, (std::vector<int32_t>{kCalcTokenVariable, 0, kCalcTokenValue, 0,
                                          kCalcEdNewParameter, 0, kCalcTokenPi, kCalcTokenE}));
  EXPECT_EQ(CalcEd_PopupItemObject(101), m);
  EXPECT_EQ(CalcEd_PopupItemObject(100), nullptr);
  EXPECT_EQ(CalcEd_ChoosePopupItem(101), 1);
  EXPECT_EQ(StripNow(), "$0");
  // Without a creator the new parameter item does nothing.
  EXPECT_EQ(CalcEd_ChoosePopupItem(102), 0);

  ASSERT_EQ(CalcEd_BuildPopupMenu(kCalcPopupFunctions, &id), 1);
  EXPECT_EQ(CalcEd_PopupItemCount(), 1 + 1 + 13 + 1);
  EXPECT_EQ(CalcEd_PopupItemAt(0)->token, kCalcTokenCall + 1);
  ASSERT_EQ(CalcEd_BuildPopupMenu(kCalcPopupUnits, &id), 1);
  EXPECT_EQ(CalcEd_PopupItemCount(), 6);

  Run({"k:All", "k:Del"});
  ASSERT_EQ(CalcEd_BuildPopupMenu(kCalcPopupForm, &id), 1);
  ASSERT_EQ(CalcEd_PopupItemCount(), 5);
  EXPECT_EQ(CalcEd_PopupItemAt(0)->checked, 1);
  const int32_t polar = CalcEd_PopupItemAt(3)->id;
  Markup_Destroy(CalcEd_BuildPreview());
  EXPECT_EQ(CalcEd_ChoosePopupItem(polar), 1);
  EXPECT_EQ(CalcEd_GetMode(), kCalcExprRofTheta);
  int32_t status = 0;
  EXPECT_EQ(CalcEd_GetParseStatus(&status), 1);
  EXPECT_EQ(Plain(CalcEd_BuildPreview()), "f(θ) = ");
  CalcEd_FreePopupItems();
  EXPECT_EQ(CalcEd_PopupItemCount(), 0);
}

// Accepting writes the strip back with what is open closed; cancelling
// leaves the record alone.
TEST_F(CalcEditorTest, EndWritesTheStripBack) {
  Begin(kCalc, "");
  Run({"t:sin(2*(3"});
  EXPECT_EQ(StripNow(), "sin(2*(3))");
  Run({"k:End", "k:Bs", "k:Bs"});
  EXPECT_EQ(StripNow(), "sin(2*(3");
  CalcExpression record{kCalcExprYofX, 0, nullptr};
  CalcEd_End(&record);
  ASSERT_NE(record.tokens, nullptr);
  EXPECT_EQ(
      calc_test::StripText(std::vector<CalcToken>(record.tokens, record.tokens + record.count)),
      "sin(2*(3))");
  EXPECT_EQ(record.type, kCalcExprCalculation);
  Mem_Free(record.tokens);
  EXPECT_EQ(CalcEd_IsOpen(), 0);
}

// A full strip that cannot grow drops the edit and switches the keypad
// off; the edits go on once memory is back. Menus and sessions that
// cannot be made leave nothing behind.
TEST_F(CalcEditorTest, AStripThatCannotGrow) {
  Begin(kCalc, "");
  for (int32_t i = 0; i < 19; ++i) CalcEd_InsertToken(kCalcTokenDigit0 + 1);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(CalcEd_InsertToken(kCalcTokenDigit0 + 2), 1);
  EXPECT_EQ(Keypad(), "000000000");
  EXPECT_EQ(CalcEd_InsertToken(kCalcTokenDigit0 + 3), 0);
  Mem_TestFailReset();
  EXPECT_EQ(CalcEd_InsertToken(kCalcTokenDigit0 + 3), 1);
  EXPECT_EQ(StripNow(), "111111111111111111123");
  EXPECT_EQ(Keypad(), "111101111o");
  // A menu that cannot be built keeps no items.
  int32_t id = 1;
  Mem_TestFailCalls(3, -1);
  EXPECT_EQ(CalcEd_BuildPopupMenu(kCalcPopupFunctions, &id), 0);
  Mem_TestFailReset();
  EXPECT_EQ(CalcEd_PopupItemCount(), 0);
  // A longer strip that cannot be taken leaves the strip as it was.
  const std::vector<CalcToken> longer(60, kCalcTokenDigit0 + 5);
  Mem_TestFailCalls(1, -1);
  EXPECT_EQ(CalcEd_SetStrip(longer.data(), static_cast<int32_t>(longer.size())), 0);
  Mem_TestFailReset();
  EXPECT_EQ(StripNow(), "111111111111111111123");
  EXPECT_EQ(CalcEd_SetStrip(longer.data(), static_cast<int32_t>(longer.size())), 1);
  EXPECT_EQ(StripNow(), std::string(60, '5'));
  // Nor does a session begin without memory.
  CalcEd_End(nullptr);
  Mem_TestFailCalls(1, -1);
  CalcExpression empty{kCalcExprCalculation, 0, nullptr};
  EXPECT_EQ(CalcEd_Begin(&empty, &references, "f", nullptr), 0);
  Mem_TestFailReset();
  EXPECT_EQ(CalcEd_IsOpen(), 0);
}

}  // namespace
