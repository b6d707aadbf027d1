// A document page, current and active, with helpers that plan and run drags
// and motions on the fake clock: one tick is the redraw task's 16 ms.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <vector>

#include "engine/base/mem.h"
#include "engine/graph/depgraph.h"
#include "interact/motion.h"
#include "tests/interact/cmd_fixture.h"

class MotionTest : public CommandTest {
 protected:
  void TearDown() override {
    if (g_Drag.dragging) Motion_EndDrag();
    CommandTest::TearDown();
  }

  // The drag plan of the objects in the mode (the engine owns it once a drag
  // begins with it).
  static DragEntry* Plan(std::initializer_list<SketchObject*> objects,
                         int32_t mode = kDragModeTranslate) {
    std::vector<SketchObject*> chain(objects);
    for (size_t i = 0; i < chain.size(); ++i)
      chain[i]->scratch = i + 1 < chain.size() ? chain[i + 1] : nullptr;
    DragEntry* steps = nullptr;
    DragPlanEntry* plan = nullptr;
    EXPECT_EQ(DepGraph_PlanDrag(chain[0], mode, &steps, &plan), 1);
    for (SketchObject* o : chain) o->scratch = kObjUnlinked;
    Mem_Free(plan);
    return steps;
  }

  static ShortPoint At(double x, double y) {
    return {static_cast<int16_t>(x), static_cast<int16_t>(y)};
  }

  // Begins a drag of the objects pressed at (x, y).
  int32_t Drag(std::initializer_list<SketchObject*> objects, double x, double y,
               int32_t label = kUndoLabelTranslate, int32_t mode = kDragModeTranslate) {
    const UndoHeader header{label, kUndoFormFromSelection, 0, nullptr};
    return Motion_BeginDrag(At(x, y), Plan(objects, mode), &header, nullptr);
  }

  // The pointer moves to (x, y) and the next tick runs.
  int32_t MoveTo(double x, double y) {
    Motion_TrackPointer(At(x, y));
    return Tick();
  }

  static int32_t Tick() {
    fake::AdvanceClock(16);
    return Motion_Tick();
  }

  // The update list with the objects' states.
  std::vector<std::pair<SketchObject*, int32_t>> UpdateList() const {
    std::vector<std::pair<SketchObject*, int32_t>> list;
    for (SketchObject* o = sketch->redraw.motion.updateHead; o && o != kObjUnlinked;
         o = o->updateNext)
      list.emplace_back(o, o->motionRole);
    return list;
  }

  // A started motion (the test fails when it does not start).
  static Motion* Start(SketchObject* target, SketchObject* driver, int32_t type, int32_t mode,
                       int32_t direction, double speed) {
    Motion* m = Motion_Create(target, driver, type, mode, direction, &speed);
    EXPECT_NE(m, nullptr);
    if (!m) return nullptr;
    int32_t newTarget = 0;
    const ErrorCode code = Motion_Start(m, nullptr, &newTarget);
    EXPECT_EQ(code, kErrNone);
    return code == kErrNone ? m : nullptr;
  }

  int32_t MotionCount() const {
    int32_t n = 0;
    for (Motion* m = sketch->redraw.motion.motionHead; m; m = m->next) ++n;
    return n;
  }
};
