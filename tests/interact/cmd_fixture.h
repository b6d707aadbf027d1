// A document of one page made current and active, with one UI item
// registered for every command row, and helpers that build a selection and
// read back what the items show.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/doc/doc.h"
#include "interact/cmd_exec.h"
#include "interact/cmd_state.h"
#include "interact/commands.h"
#include "interact/mode_bits.h"
#include "interact/ui_items.h"
#include "tests/engine/graph/obj_fixture.h"
#include "tests/support/fake_host.h"

// What a command row shows and would run.
struct RowState {
  int32_t label;
  int32_t variant;
  int32_t enabled;
  int32_t executor;
  int32_t argument;
  bool operator==(const RowState&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RowState& s) {
  return out << "{label " << s.label << ", variant " << s.variant << ", enabled " << s.enabled
             << ", executor " << s.executor << ", argument 0x" << std::hex << s.argument << std::dec
             << "}";
}

class CommandTest : public ObjTest {
 protected:
  void SetUp() override {
    MemFixture::SetUp();
    ASSERT_EQ(Doc_CreateContainer(&container, nullptr), 0);
    ASSERT_EQ(Doc_AddNewPage(container, nullptr, 1, nullptr), 0);
    sketch = Doc_GetPage(container, 0);
    Doc_SetCurrentSketch(sketch, nullptr);
    Doc_ActivateSketch();
    ASSERT_EQ(Ui_ReserveItems(kCommandRowCount), 1);
    for (int32_t row = 0; row < kCommandRowCount; ++row) {
      items[row] = Ui_RegisterItem(kUiItemMenu, &menu, row, row);
      ASSERT_GE(items[row], 0);
    }
  }

  void TearDown() override {
    Ui_FreeRegistry();
    Doc_SetCurrentSketch(nullptr, nullptr);
    if (container) Doc_FreeContainer(container);
    container = nullptr;
    sketch = nullptr;  // the container owned it
    Doc_ResetForTests();
    MemFixture::TearDown();
  }

  void Select(std::initializer_list<SketchObject*> objects) {
    Sel_Clear();
    for (SketchObject* o : objects) Sel_Add(o);
  }

  // Every item evaluated again now.
  static void Refresh() {
    for (int32_t g = 0; g < kUiGroupCount; ++g) Ui_InvalidateGroup(g);
    Ui_FlushUpdates();
  }

  RowState State(int32_t row) const {
    const UiItem* item = Ui_Item(items[row]);
    return {item->label, item->variant, item->enabled, item->executor, item->argument};
  }

  // Runs a row's command as a menu click would: a tool in use ends first
  // (motions and text editing go on), then the item runs on its current state.
  int32_t Run(int32_t row) {
    Motion_CancelModesExcept(kModeMotionsRun | kModeMotionsPaused | kModeTextEditing);
    return Ui_ExecuteItem(items[row]);
  }

  fake::Host& host = fake::Fake();
  DocContainer* container = nullptr;
  HostMenu menu;
  int32_t items[kCommandRowCount] = {};
};
