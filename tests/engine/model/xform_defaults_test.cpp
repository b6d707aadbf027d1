// A new sketch's transformation defaults.
#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "engine/doc/sketch.h"
#include "engine/kinds/xform.h"
#include "tests/engine/base/mem_fixture.h"

class XformBlockTest : public MemFixture {};

TEST_F(XformBlockTest, NewSketchesStartFromTheDefaults) {
  // g_Prefs is global and outlives this test, so a copy is kept and put back after the loop; both
  // the resolution and the distance unit are overwritten in between.
  const Preferences saved = g_Prefs;
  g_Prefs.resolution = 100;
  struct Case {
    int32_t unit;
    double distance;
  };
  // Unit 1 expects 100 / 2.54 = 39.370078740157477, while units 0 and 2 keep 100. The unit has to
  // be set before Sketch_Create, because the fields are read straight from the new sketch.
  for (const Case& c : {Case{0, 100}, Case{1, 39.370078740157477}, Case{2, 100}}) {
    SCOPED_TRACE(c.unit);
    g_Prefs.display.distanceUnit = c.unit;
    Sketch* sketch = Sketch_Create(0, nullptr);
    ASSERT_NE(sketch, nullptr);
    const XformField* f = sketch->xform.fields;
    EXPECT_DOUBLE_EQ(Xform_FieldNumber(&f[kXformFieldDistance]), c.distance);
    EXPECT_DOUBLE_EQ(Xform_FieldNumber(&f[kXformFieldVerticalDistance]), c.distance);
    EXPECT_EQ(Xform_FieldNumber(&f[kXformFieldPolarAngle]), kGeomHalfPi);
    EXPECT_EQ(Xform_FieldNumber(&f[kXformFieldRotationAngle]), kGeomHalfPi);
    EXPECT_EQ(Xform_FieldNumber(&f[kXformFieldRatioNumerator]), 1);
    EXPECT_EQ(Xform_FieldNumber(&f[kXformFieldRatioDenominator]), 2);
    for (int i : {kXformFieldPage, kXformFieldTranslationMode, kXformFieldRotationSource,
                  kXformFieldDialogOpen}) {
      EXPECT_EQ(Xform_FieldChoice(&f[i]), 0) << i;
    }
    // The choices count from 0, so three pages are stored as 2, the last index.
    EXPECT_EQ(f[kXformFieldPage].a, 2);  // three pages
    EXPECT_EQ(f[kXformFieldDistance].type, 6);
    EXPECT_EQ(f[kXformFieldDistance].b, INT32_MIN);
    Sketch_Free(sketch);
  }
  g_Prefs = saved;
}
