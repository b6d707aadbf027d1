// Renderer tests on the recording backend: a current sketch for the page
// colours, a view context over a recording DC, and hand-built objects whose
// geometry the test sets (the renderers read nothing else).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "engine/model/kind_records.h"
#include "engine/model/kind_table.h"
#include "engine/model/object.h"
#include "platform/gdi/draw_targets.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/gdi/metrics.h"
#include "platform/render/render_state.h"
#include "platform/render/view_context.h"
#include "tests/support/fake_host.h"
#include "tests/support/gdi_balance.h"

class RenderTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Render_ResetState();
    Win_SetDrawingMetrics();
    sketch = Sketch_Create(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    Doc_SetCurrentSketch(sketch, nullptr);
    MakeContext(0, 640, 480);
  }
  void TearDown() override {
    DrawTarget_SetPrinting(0, 0);
    DrawTarget_SetPrintScale(1.0);
    Render_ResetState();
    Gdi_DeleteDC(dc);
    Doc_SetCurrentSketch(nullptr, nullptr);
    Sketch_Free(sketch);
    objects_.clear();
    HostTest::TearDown();
  }

  // A new recording DC (with pixels when asked) as the context's window and
  // current DC.
  void MakeContext(int32_t pixels, int32_t width, int32_t height) {
    Gdi_DeleteDC(dc);
    GdiRecOptions options = GdiRec_DefaultOptions("view");
    options.pixels = pixels;
    options.width = width;
    options.height = height;
    dc = GdiRec_CreateDc(&options);
    ViewContext_Init(&context);
    context.windowDc = context.currentDc = dc;
    context.clientRect = context.lineClip = context.paintArea = {0, 0, width, height};
    context.contrastColor = kBlack;
    context.hotColor = kHot;
  }

  void SetBackground(ColorRef c) { sketch->prefs.colors[kRenderBackgroundColorClass] = c; }

  // A zeroed kind record with its header set up, owned by the fixture.
  template <typename Record>
  Record* New(int32_t kind, int32_t objClass, ColorRef colour, int32_t lineWeight = kRenderThin) {
    auto storage = std::make_shared<Record>();
    Record* r = storage.get();
    objects_.push_back(storage);
    const CreationDescriptor d{0, 0, 0, kind, lineWeight, objClass, colour};
    Obj_InitHeader(&r->header, kind, &d);
    r->header.objClass = objClass;
    r->header.exists = 1;
    return r;
  }

  std::vector<std::string> Drawn() const { return GdiRec_Drawing(dc); }
  std::vector<std::string> Calls() const { return GdiRec_Log(dc); }
  void Clear() { GdiRec_ClearLog(dc); }

  static constexpr ColorRef kBlack = 0x000000;
  static constexpr ColorRef kWhite = 0xFFFFFF;
  static constexpr ColorRef kHot = 0x0000FF;        // red
  static constexpr ColorRef kHighlight = 0xFF00FF;  // magenta, the page default

  Sketch* sketch = nullptr;
  GdiDc* dc = nullptr;
  ViewContext context{};

 private:
  std::vector<std::shared_ptr<void>> objects_;
};
