// The value part a new measurement starts with: the defaults of its row
// without a pending value, what a pending value hands over, the place and
// style a custom tool gives, and the value-node table of its text part.
#include <gtest/gtest.h>

#include "engine/base/prefs.h"
#include "measure/values/measure.h"
#include "tests/engine/graph/obj_fixture.h"
#include "text/markup_format.h"

namespace {

class ValuePartTest : public ObjTest {
 protected:
  static ValuePart& V(SketchObject* m) { return reinterpret_cast<MeasureObject*>(m)->value; }

  SketchObject* Create(int32_t type, std::initializer_list<SketchObject*> parents,
                       PendingValue* pending) {
    return Obj_Create(type, pending, List(parents), 0, 1, 0, &status);
  }
};

TEST_F(ValuePartTest, ANewMeasurementTakesItsRowsDefaults) {
  sketch->prefs.precision[0] = 1;  // distances
  sketch->prefs.precision[1] = 3;  // angles
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  SketchObject* length = Make(kTypeDistance, {a, b});
  SketchObject* angle = Make(kTypeAngle, {a, b, Point(0, 50)});
  for (SketchObject* m : {length, angle}) {
    const ValuePart& v = V(m);
    EXPECT_EQ(v.captionMode, kCaptionModeGenerated);
    EXPECT_EQ(v.customCaption, nullptr);
    ASSERT_NE(v.text.caption, nullptr);
    // Without a view the box goes to the start of automatic placement.
    EXPECT_EQ(m->bounds.left, 10);
    EXPECT_EQ(m->bounds.top, 5);
    // The text format of measurements: one value slot and its name nodes.
    uint16_t words = 0;
    ObjList_GetCount(v.text.valueNodes, &words);
    EXPECT_EQ(words, 6);
    // Its caption style is the object's, as creation gave it.
    EXPECT_TRUE(TextStyle_Equal(&v.text.captionStyle, &m->textStyle));
  }
  EXPECT_EQ(V(length).precision, 1);
  EXPECT_EQ(V(length).captionItem, 1);
  EXPECT_EQ(V(angle).precision, 3);
  EXPECT_EQ(V(angle).captionItem, 5);
}

// A pending value hands over its caption's place and style, precision, caption mode
// and own caption; while a custom tool is applied the box is placed anew
// in the object's style.
TEST_F(ValuePartTest, APendingValueIsTakenOver) {
  SketchObject* a = Point(0, 0);
  SketchObject* b = Point(30, 40);
  for (int32_t activity : {kSketchActivityNormal, kSketchActivityToolApply}) {
    SCOPED_TRACE(activity);
    sketch->activity = activity;
    PendingValue pending{};
    TextStyle style = g_Prefs.defaultTextStyles[kLayoutValueCaption];
    style.pointSize = 33;
    ASSERT_EQ(TextBox_NewCaptionRecord(&pending.caption, &style, 500, 400), 1);
    ASSERT_EQ(Markup_ParseString(&pending.customCaption, "<T4xname>", nullptr), kMarkupReadOk);
    MarkupNode* own = pending.customCaption;
    pending.precision = 4;
    pending.captionMode = kCaptionModeCustom;
    SketchObject* m = Create(kTypeDistance, {a, b}, &pending);
    ASSERT_NE(m, nullptr);
    // Its caption is rebuilt from the value as soon as it is computed.
    EXPECT_NE(V(m).text.caption, nullptr);
    EXPECT_EQ(V(m).customCaption, own);
    EXPECT_EQ(V(m).precision, 4);
    EXPECT_EQ(V(m).captionMode, kCaptionModeCustom);
    const bool applying = activity == kSketchActivityToolApply;
    EXPECT_EQ(m->bounds.left, applying ? 10 : 500);
    EXPECT_EQ(m->bounds.top, applying ? 5 : 400);
    EXPECT_EQ(V(m).text.captionStyle.pointSize, applying ? m->textStyle.pointSize : 33);
    Obj_Destroy(m, 1, 1);
  }
  sketch->activity = kSketchActivityNormal;
}

// A pending value that no object takes (the parents do not fit) is
// released; a tool document read keeps no value-node table.
TEST_F(ValuePartTest, PendingValuesNoObjectTakesAreReleased) {
  SketchObject* a = Point(0, 0);
  PendingValue pending{};
  ASSERT_EQ(Measure_DefaultPendingValue(&pending, kMeasureDistance), 1);
  ASSERT_EQ(Markup_ParseString(&pending.customCaption, "<T1xa>", nullptr), kMarkupReadOk);
  EXPECT_EQ(Create(kTypeDistance, {a, Make(kTypeSegment, {a, Point(5, 5)})}, &pending), nullptr);
  EXPECT_EQ(pending.caption.tree, nullptr);
  EXPECT_EQ(pending.customCaption, nullptr);

  sketch->activity = kSketchActivityReading2;
  SketchObject* m = Make(kTypeDistance, {a, Point(9, 9)});
  sketch->activity = kSketchActivityNormal;
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(V(m).text.valueNodes, 0u);
}

}  // namespace
