// A current, active sketch with helpers that make objects of the classes
// the mark slots ask for, and a recorder of the marks' calls into modules
// that are not written yet and of their flashes.
#pragma once

#include <string>
#include <vector>

#include "engine/model/current_sketch.h"
#include "engine/model/interact_hooks.h"
#include "engine/pending/stand_in.h"
#include "engine/sketch/mark.h"
#include "interact/script_view.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

struct MarkCall {
  std::string name;
  const void* object;
  int32_t value;
};

class MarkTest : public ObjTest {
 protected:
  void SetUp() override {
    ObjTest::SetUp();
    Doc_ActivateSketch();
    calls().clear();
    script26Answer() = -1;
    StandIn_SetObserver(Observe);
    Mark_InstallAnimator(RecordFlash);
    // The script view's answers on the stepping mark are recorded too.
    static InteractHooks hooks;
    hooks = *InteractHook_Installed();
    hooks.scriptObjectEvent = RecordScriptEvent;
    InteractHook_Install(&hooks);
  }
  void TearDown() override {
    StandIn_SetObserver(nullptr);
    ObjTest::TearDown();
  }

  static std::vector<MarkCall>& calls() {
    static std::vector<MarkCall> all;
    return all;
  }
  // What Script_OnObjectEvent answers; -1 its default.
  static int32_t& script26Answer() {
    static int32_t answer = -1;
    return answer;
  }
  // The objects of the last flash (slot * 16 + count in its value).
  static std::vector<SketchObject*>& flashed() {
    static std::vector<SketchObject*> objects;
    return objects;
  }
  // The flash is recorded instead of played.
  static void RecordFlash(int32_t slot, SketchObject* const* objects, int32_t count) {
    calls().push_back({"ViewBuf_AnimateMark", objects, slot * 16 + count});
    flashed().assign(objects, objects + count);
  }
  static int32_t Observe(const char* name, const void* object, int32_t value, int32_t answer) {
    calls().push_back({name, object, value});
    if (std::string(name) == "Script_OnObjectEvent" && script26Answer() >= 0) {
      return script26Answer();
    }
    return answer;
  }
  static int32_t RecordScriptEvent(SketchObject* object, int32_t event) {
    return Observe("Script_OnObjectEvent", object, event, Script_OnObjectEvent(object, event));
  }
  static int Count(const char* name) {
    int n = 0;
    for (const MarkCall& c : calls()) n += c.name == name;
    return n;
  }

  SketchObject* Distance() { return Object(kKindMeasurement, 43); }
  SketchObject* AngleMeasure() { return Object(kKindMeasurement, 44); }
  SketchObject* Measure() { return Object(kKindMeasurement, 46); }
  SketchObject* CoordSys(int32_t hidden = kHiddenShown) {
    return Object(kKindCoordSys, 34, hidden);
  }
  SketchObject* Segment() { return Make(kTypeSegment, {Point(0, 0), Point(50, 0)}); }

  SketchMarkSlot& Slot(int32_t i) { return sketch->marks[i]; }
  int32_t Count26(int32_t index) { return sketch->bitMarkCounts[index - kMarkFirstBit]; }
  static bool InSlot(const SketchObject* o) { return (o->markBits & kObjMarkInSlot) != 0; }

  // Marks a group from its lowest object slot up, as the Mark command does:
  // objects in slot order, the group's last slot last.
  void MarkGroup(int32_t header, std::initializer_list<SketchObject*> objects) {
    int32_t slot = header + 1;
    for (SketchObject* o : objects) EXPECT_EQ(Mark_Set(slot++, o, 0), 1);
  }
};
