// Checks across the dialog templates: every control has an id, a known kind
// and a text, and lies inside its dialog; template numbers are unique.
#include "resources/dialog_templates.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(DialogTemplatesTest, EveryControlIsKnownAndInsideItsDialog) {
  int32_t count = 0;
  const DlgTemplate* all = Res_DialogTemplates(&count);
  ASSERT_GT(count, 0);
  std::set<uint16_t> numbers;
  for (int32_t t = 0; t < count; ++t) {
    const DlgTemplate& d = all[t];
    EXPECT_TRUE(numbers.insert(d.id).second) << d.id;
    EXPECT_EQ(Res_FindDialogTemplate(d.id), &d);
    ASSERT_NE(d.face, nullptr);
    ASSERT_NE(d.title, nullptr);
    for (int32_t i = 0; i < d.count; ++i) {
      const DlgControl& c = d.controls[i];
      EXPECT_NE(c.id, 0) << d.id << " #" << i;
      EXPECT_LT(c.kind, kDlgControlKindCount) << d.id << " " << c.id;
      EXPECT_NE(c.text, nullptr) << d.id << " " << c.id;
      EXPECT_GE(c.x, 0) << d.id << " " << c.id;
      EXPECT_GE(c.y, 0) << d.id << " " << c.id;
      EXPECT_GT(c.cx, 0) << d.id << " " << c.id;
      EXPECT_GT(c.cy, 0) << d.id << " " << c.id;
      EXPECT_LE(c.x + c.cx, d.cx) << d.id << " " << c.id;
      EXPECT_LE(c.y + c.cy, d.cy) << d.id << " " << c.id;
    }
  }
  EXPECT_EQ(Res_FindDialogTemplate(1), nullptr);
}

}  // namespace
