// The overlay frames of the mouse tools on the recording backend: the
// marquee's pen, mix mode and gap colour on light and dark pages, the dotted
// frame with and without its handle; both leave the DC as they found it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/overlay_frames.h"
#include "tests/platform/render/render_fixture.h"

namespace {

using OverlayFramesTest = RenderTest;
using Log = std::vector<std::string>;

// Black dashes are AND-ed onto a light page, white ones OR-ed onto a dark
// page; the gaps take the page's background colour.
TEST_F(OverlayFramesTest, TheMarqueeMasksOnLightPagesAndMergesOnDarkOnes) {
  const ShortRect rect = {10, 20, 110, 80};
  struct Case {
    ColorRef contrast;
    const char* rop;
  };
  for (const Case& k : {Case{0x000000, "MASKPEN"}, Case{0xFFFFFF, "MERGEPEN"}}) {
    SCOPED_TRACE(k.rop);
    context.contrastColor = k.contrast;
    const std::string pen = k.contrast ? "DASH/0/ffffff" : "DASH/0/000000";
    Clear();
    GdiBalance balance(dc);
    ViewBuf_DrawMarquee(&rect, 0, &context);
    EXPECT_TRUE(balance.Check());
    const Log calls = Calls();
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(Log(calls.begin(), calls.begin() + 5),
              (Log{"SelectObject(pen " + pen + ")", "SelectObject(NULL_BRUSH)",
                   "SetBkColor(ffffff)", std::string("SetROP2(") + k.rop + ")",
                   "Rectangle(10,20,110,80) pen=" + pen + " brush=NULL rop=" + k.rop +
                       " bk=OPAQUE/ffffff"}));
  }
}

TEST_F(OverlayFramesTest, TheDottedFrameFillsWithThePageAndMayCarryAHandle) {
  const ShortRect rect = {10, 20, 110, 80};
  const Log frame = {"SaveDC -> 1", "SetROP2(COPYPEN)", "SelectObject(pen DOT/0/000000)",
                     "SelectObject(brush SOLID/ffffff)",
                     "Rectangle(10,20,110,80) pen=DOT/0/000000 brush=SOLID/ffffff rop=COPYPEN "
                     "bk=OPAQUE/ffffff"};
  for (int32_t handle : {0, 1}) {
    SCOPED_TRACE(handle);
    Clear();
    GdiBalance balance(dc);
    ViewBuf_DrawDottedFrame(&rect, 0, &context, handle);
    EXPECT_TRUE(balance.Check());
    Log want = frame;
    if (handle) {
      for (const char* line :
           {"SelectObject(pen SOLID/0/000000)", "SelectObject(brush SOLID/000000)",
            "Rectangle(105,75,110,80) pen=SOLID/0/000000 brush=SOLID/000000 rop=COPYPEN"})
        want.push_back(line);
    }
    want.push_back("RestoreDC(1)");
    EXPECT_EQ(Calls(), want);
  }
}

}  // namespace
