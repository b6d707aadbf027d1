// Anti-aliased drawing: the amount, the graphics of a paint and the adaptive
// controller, on the fake clock.
#include <gtest/gtest.h>

#include "engine/doc/sketch.h"
#include "engine/model/current_sketch.h"
#include "platform/gdi/gdi_recording.h"
#include "platform/smooth/smooth.h"
#include "tests/support/fake_host.h"

namespace {

class SmoothTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    Smooth_ResetForTests();
    sketch = Sketch_Create(0, nullptr);
    sketch->visibleRect = {0, 0, 400, 300};
    Doc_SetCurrentSketch(sketch, nullptr);
  }
  void TearDown() override {
    Doc_SetCurrentSketch(nullptr, nullptr);
    Sketch_Free(sketch);
    Smooth_ResetForTests();
    HostTest::TearDown();
  }

  // One paint of the area taking the time given; answers whether it was to
  // be smoothed.
  int32_t Paint(uint64_t ms, ShortRect area) {
    int32_t smooth = -1;
    Redraw_BeginSmoothedPaint(&smooth);
    fake::AdvanceClock(ms);
    Redraw_EndSmoothedPaint(&area);
    return smooth;
  }
  int32_t LargeFast() { return Paint(10, large); }
  int32_t Overrun() { return Paint(200, large); }
  int32_t State() const { return Redraw_SmoothingState().state; }

  // More than a quarter of the 400 x 300 window.
  const ShortRect large = {0, 0, 201, 150};
  const ShortRect small = {0, 0, 200, 150};
  Sketch* sketch = nullptr;
};

TEST_F(SmoothTest, AmountIsClampedAndChoosesTheMode) {
  EXPECT_EQ(Smooth_SetAmount(1.7f), 1.0f);
  EXPECT_EQ(Smooth_SetAmount(-0.2f), 1.0f);
  EXPECT_EQ(Smooth_SetAmount(0.4f), 0.0f);
  EXPECT_EQ(Smooth_Mode(0.5f), kSmoothModeNone);
  Smooth_SetAmount(0.5f);
  EXPECT_EQ(Smooth_Mode(0.5f), kSmoothModeAntiAlias);
}

TEST_F(SmoothTest, GraphicsDrawOnlyWhileStarted) {
  GdiRecOptions options = GdiRec_DefaultOptions("view");
  GdiDc* dc = GdiRec_CreateDc(&options);
  EXPECT_EQ(Smooth_BeginGraphics(dc), nullptr);  // not started
  ASSERT_EQ(Smooth_Start(), 1);
  SmoothGraphics* g = Smooth_BeginGraphics(dc);
  ASSERT_NE(g, nullptr);
  // Pixel centres on whole coordinates: the layer below gets half a pixel more.
  EXPECT_EQ(Smooth_DrawLine(g, 10, 20, 30, 20, 1.0f, 0x0000FF, 0), 1);
  EXPECT_EQ(Smooth_FillEllipse(g, 8, 18, 4, 4, 0x00FF00), 1);
  EXPECT_EQ(GdiRec_Drawing(dc), (std::vector<std::string>{
                                    "SmoothLines(10.5,20.5 30.5,20.5) width=1 color=ff0000",
                                    "SmoothFillEllipse(8.5,18.5,4,4) color=00ff00",
                                }));
  Smooth_Stop();
  EXPECT_EQ(Smooth_DrawLine(g, 10, 20, 30, 20, 1.0f, 0, 0), 0);
  Smooth_EndGraphics(g);
  EXPECT_EQ(Smooth_DrawLine(nullptr, 10, 20, 30, 20, 1.0f, 0, 0), 0);
  Gdi_DeleteDC(dc);
}

// From probation, a slow smoothed paint turns smoothing off for 10 large
// fast plain paints; the trial that follows needs 16 more to succeed, and
// each further failure lengthens the plain period by 10.
TEST_F(SmoothTest, ControllerBacksOffAndRecovers) {
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Overrun(), 1);
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Redraw_SmoothingState().recoveryLength, 10u);
  EXPECT_EQ(Redraw_SmoothingState().countdown, 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(LargeFast(), 0);
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Redraw_SmoothingState().trialScore, 15);
  for (int i = 0; i < 15; ++i) LargeFast();
  EXPECT_EQ(State(), 3);
  EXPECT_EQ(Redraw_SmoothingState().trialScore, 30);
  LargeFast();  // the sixteenth raises the score from 30
  EXPECT_EQ(State(), 1);
  EXPECT_EQ(Overrun(), 1);
  EXPECT_EQ(Redraw_SmoothingState().recoveryLength, 20u);
}

TEST_F(SmoothTest, ControllerRules) {
  // Probation to smooth after a large fast paint; small paints change
  // nothing; an overrun puts smoothing back on probation.
  EXPECT_EQ(Paint(10, small), 1);
  EXPECT_EQ(State(), 1);
  LargeFast();
  EXPECT_EQ(State(), 0);
  EXPECT_EQ(Overrun(), 1);
  EXPECT_EQ(State(), 1);

  // A plain paint may take 50 ms: 60 is an overrun, which resets the
  // countdown.
  Overrun();
  LargeFast();
  LargeFast();
  EXPECT_EQ(Redraw_SmoothingState().countdown, 8);
  EXPECT_EQ(Paint(60, large), 0);
  EXPECT_EQ(Redraw_SmoothingState().countdown, 10);
  for (int i = 0; i < 10; ++i) LargeFast();
  ASSERT_EQ(State(), 3);

  // A trial that loses its score returns to the plain state, countdown reset.
  for (int i = 0; i < 7; ++i) Overrun();  // 15 - 14 = 1
  EXPECT_EQ(State(), 3);
  Overrun();
  EXPECT_EQ(State(), 2);
  EXPECT_EQ(Redraw_SmoothingState().countdown, 10);

  // A preference change resets to probation.
  Redraw_ResetSmoothingState();
  EXPECT_EQ(State(), 1);
}

}  // namespace
