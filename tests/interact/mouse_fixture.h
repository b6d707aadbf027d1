// A document page with the built-in toolbox installed, a recorder of the
// stand-in calls the mouse and keys make (with scripted answers), and
// helpers that press, move and release as the view does.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/pending/stand_in.h"
#include "interact/keys.h"
#include "interact/motion.h"
#include "interact/mouse.h"
#include "interact/toolbox.h"
#include "interact/tools.h"
#include "tests/interact/cmd_fixture.h"

struct StandInCall {
  std::string name;
  const void* object;
  int32_t value;
};

class MouseTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    ToolboxLayout* previous = nullptr;
    ASSERT_EQ(Toolbox_InstallLayout(Toolbox_CopyDefaultLayout(), &previous), 0);
    Current() = this;
    StandIn_SetObserver(Observe);
  }

  void TearDown() override {
    StandIn_SetObserver(nullptr);
    Current() = nullptr;
    ToolboxLayout* previous = nullptr;
    Toolbox_InstallLayout(nullptr, &previous);
    Toolbox_FreeLayout(previous);
    CommandTest::TearDown();
  }

  static MouseTest*& Current() {
    static MouseTest* current = nullptr;
    return current;
  }

  static int32_t Observe(const char* name, const void* object, int32_t value, int32_t answer) {
    MouseTest* t = Current();
    if (!t) return answer;
    t->calls.push_back({name, object, value});
    if (std::string(name) == "Tool_Click") t->StandInToolClick(value);
    if (t->onNote) t->onNote(name);
    auto found = t->answers.find(name);
    return found == t->answers.end() ? answer : found->second;
  }

  int Count(const std::string& name) const {
    int n = 0;
    for (const StandInCall& c : calls) n += c.name == name;
    return n;
  }

  static ShortPoint At(int x, int y) { return {static_cast<int16_t>(x), static_cast<int16_t>(y)}; }

  void Press(int x, int y, uint8_t modifiers = 0) { Mouse_ButtonDown(modifiers, At(x, y)); }
  void MoveTo(int x, int y, uint8_t modifiers = 0) { Mouse_Move(modifiers, At(x, y)); }
  void Release(int x, int y, uint8_t modifiers = 0) { Mouse_ButtonUp(modifiers, At(x, y)); }
  void Click(int x, int y, uint8_t modifiers = 0) {
    Press(x, y, modifiers);
    Release(x, y, modifiers);
  }
  void Drag(int x0, int y0, int x1, int y1, uint8_t modifiers = 0) {
    Press(x0, y0, modifiers);
    MoveTo((x0 + x1) / 2, (y0 + y1) / 2, modifiers);
    MoveTo(x1, y1, modifiers);
    Release(x1, y1, modifiers);
  }

  // One tick of the redraw task's motions (16 ms on the fake clock).
  static int32_t Tick() {
    fake::AdvanceClock(16);
    return Motion_Tick();
  }

  // Chooses a tool as the toolbox does.
  static void ChooseTool(int32_t tool) {
    int32_t group = 0;
    int32_t index = 0;
    ASSERT_EQ(Toolbox_FindTool(tool, &group, &index), 1);
    Toolbox_SelectEntry(group, index);
    ASSERT_EQ(Tool_GetType(), tool);
  }

  SketchObject* Segment(SketchObject* a, SketchObject* b) { return Make(kTypeSegment, {a, b}); }

  // While the construction tools are stand-ins, their clicks are carried out
  // here as the built-in tools make them: a click on a point matches it, a
  // click on empty space makes a free point, the last click builds the
  // tool's object, selects it and commits one undo group; the release of the
  // press that matched a point does nothing.
  void StandInToolClick(int32_t packed) {
    const ShortPoint p{static_cast<int16_t>(packed & 0xFFFF),
                       static_cast<int16_t>((packed >> 16) & 0xFFFF)};
    if (clicked && clicked->x == p.x && clicked->y == p.y) return;
    clicked = p;
    SketchObject* hit = Mouse_HitTest(p, nullptr, 1, nullptr);
    SketchObject* point = hit && hit->kind == kKindPoint ? hit : nullptr;
    const int32_t tool = Tool_GetType();
    if (!point) {
      point = Make(kTypeFree, {}, 0, 1);
      MovePoint(point, p.x, p.y);
      Sketch_InvalidateObject(point);
    }
    SketchObject* made = point;
    if (tool != kToolPoint) {
      if (!firstEnd) {
        firstEnd = point;
        return;
      }
      const int32_t type = tool == kToolCompass ? kTypeCircleByCentreAndPoint
                           : tool == kToolLine  ? kTypeLine
                           : tool == kToolRay   ? kTypeRay
                                                : kTypeSegment;
      made = Make(type, {firstEnd, point}, 0, 1);
    }
    firstEnd = nullptr;
    clicked.reset();
    Sel_Clear();
    if (made) Sel_Add(made);
    Tool_End(0, 1, 0);
  }

  std::vector<StandInCall> calls;
  std::map<std::string, int32_t> answers;
  SketchObject* firstEnd = nullptr;
  std::optional<ShortPoint> clicked;
  // Runs at each stand-in call, as the module it stands for would act.
  std::function<void(const std::string& name)> onNote;
};
