// The drawing layer's balance check for renderer tests: every drawing call
// must release the objects and DCs it made and leave the DC's saved-state
// depth as it found it.
//
//   GdiBalance balance(dc);
//   Render_DrawPoint(&context, point);
//   EXPECT_TRUE(balance.Check());
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/gdi.h"

class GdiBalance {
 public:
  explicit GdiBalance(const GdiDc* dc)
      : dc_(dc),
        objects_(Gdi_LiveObjectCount()),
        dcs_(Gdi_LiveDcCount()),
        depth_(Gdi_SaveDepth(dc)) {}

  ::testing::AssertionResult Check() const {
    std::string wrong;
    if (Gdi_LiveObjectCount() != objects_) {
      wrong += " live objects " + std::to_string(objects_) + " -> " +
               std::to_string(Gdi_LiveObjectCount());
    }
    if (Gdi_LiveDcCount() != dcs_) {
      wrong += " live DCs " + std::to_string(dcs_) + " -> " + std::to_string(Gdi_LiveDcCount());
    }
    if (Gdi_SaveDepth(dc_) != depth_) {
      wrong +=
          " saved depth " + std::to_string(depth_) + " -> " + std::to_string(Gdi_SaveDepth(dc_));
    }
    if (wrong.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not balanced:" << wrong;
  }

 private:
  const GdiDc* dc_;
  int32_t objects_;
  int32_t dcs_;
  int32_t depth_;
};
