// The captions of values as the user sees them: built from the caption
// templates in every mode, changed in place (only the number and the
// alternatives) while a drag goes on, built again when the units or the mode
// change, the undefined word, the pi form of radians, the box around the
// text, and the value forms other texts ask for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/geom_angle.h"
#include "engine/doc/undo_replay.h"
#include "engine/graph/obj_destroy.h"
#include "engine/graph/obj_recompute.h"
#include "engine/sketch/selection.h"
#include "engine/sketch/undo.h"
#include "interact/cmd_exec.h"
#include "measure/values/measure.h"
#include "measure/values/value_caption.h"
#include "platform/gdi/metrics.h"
#include "tests/interact/motion_fixture.h"
#include "tests/support/fake_host.h"
#include "text/captions.h"
#include "text/labels.h"
#include "text/markup.h"
#include "text/markup_format.h"
#include "text/text_objects.h"

namespace {

std::string Text(MarkupNode* tree, uint16_t flags = 0) {
  if (!tree) return "<none>";
  MarkupWriteOptions options{};
  options.flags = flags;
  std::string s(Markup_Serialise(tree, nullptr, &options), '\0');
  Markup_Serialise(tree, s.data(), &options);
  return fake::Utf8(s);
}

class ValueCaptionTest : public MotionTest {
 protected:
  static ValuePart& V(SketchObject* m) { return reinterpret_cast<MeasureObject*>(m)->value; }
  static MarkupNode* Caption(SketchObject* m) { return TextBox_Part(m)->caption; }
  static std::string Markup(SketchObject* m) { return Text(Caption(m)); }
  static std::string Plain(SketchObject* m) { return Text(Caption(m), kMarkupWritePlain); }

  SketchObject* Named(double x, double y, const char* utf8) {
    SketchObject* p = Point(x, y);
    Label_SetUserText(p, fake::Cp1253(utf8).c_str(), 0);
    return p;
  }

  // An equilateral triangle ΑΒΓ with its three angles measured.
  void Triangle() {
    a = Named(100, 300, "Α");
    b = Named(300, 300, "Β");
    c = Named(200, 300 - 100 * std::sqrt(3.0), "Γ");
    angles[0] = Make(kTypeAngle, {b, a, c});
    angles[1] = Make(kTypeAngle, {c, b, a});
    angles[2] = Make(kTypeAngle, {a, c, b});
  }

  SketchObject *a = nullptr, *b = nullptr, *c = nullptr;
  SketchObject* angles[3] = {};
};

TEST_F(ValueCaptionTest, ATrianglesAnglesShowTheirCaptionsAndFollowADragInTheSameFrame) {
  Triangle();
  const char* const shown[3] = {"ΒΑΓ", "ΓΒΑ", "ΑΓΒ"};
  MarkupNode* trees[3] = {};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_NE(angles[i], nullptr);
    // The generated name (caption item 5), " = ", the number in the
    // sketch's precision and the degree sign, as the templates build it.
    EXPECT_EQ(Markup(angles[i]), std::string("<H<T5xμέτρο><!D0><T3x") + shown[i] +
                                     "><?1<H<T3x = ><T5x60.00><?1<!B0>>>>>");
    EXPECT_EQ(Plain(angles[i]), std::string("μέτροΓωνία ") + shown[i] + " = 60.00μοίρα");
    trees[i] = Caption(angles[i]);
  }
  // One frame of a drag: Γ over Α, a right angle at Α (tan Β = √3 / 2).
  const int64_t rebuilds = Measure_TestRebuildCount();
  ASSERT_EQ(Drag({c}, 200, 126), 1);
  ASSERT_EQ(MoveTo(100, 126), 1);
  ASSERT_NEAR(X(c), 100, 1e-9);
  const char* const now[3] = {"90.00", "40.89", "49.11"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Markup(angles[i]), std::string("<H<T5xμέτρο><!D0><T3x") + shown[i] +
                                     "><?1<H<T3x = ><T5x" + now[i] + "><?1<!B0>>>>>");
    // The same tree, only its number changed.
    EXPECT_EQ(Caption(angles[i]), trees[i]);
  }
  EXPECT_EQ(Measure_TestRebuildCount(), rebuilds);
  Motion_EndDrag();
}

// Each mode names the value its own way; choosing the mode it has builds
// nothing again.
TEST_F(ValueCaptionTest, TheCaptionModes) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(254, 0, "Β");  // 2.54 inches of 100 pixels
  SketchObject* d = Make(kTypeDistance, {p, q});
  Label_SetUserText(d, "d", 0);
  const std::string value = "<?1<H<T3x = ><T4x6.45><?1<T4x εκ.>>>>";
  EXPECT_EQ(Markup(d), "<H<T2xΑΒ>" + value + ">");
  int64_t rebuilds = Measure_TestRebuildCount();
  Measure_UseGeneratedName(d);
  EXPECT_EQ(Measure_TestRebuildCount(), rebuilds);
  struct Case {
    const char* what;
    void (*set)(SketchObject*);
    const char* markup;
  };
  const Case cases[] = {
      // Only the number and its unit: no name, no equals text.
      {"value only", Measure_ShowValueOnly, "<?1<H<0><T4x6.45><?1<T4x εκ.>>>>"},
      {"label", Measure_UseLabelAsName, "<H<T1xd><?1<H<T3x = ><T4x6.45><?1<T4x εκ.>>>>>"},
      {"generated", Measure_UseGeneratedName, "<H<T2xΑΒ><?1<H<T3x = ><T4x6.45><?1<T4x εκ.>>>>>"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    rebuilds = Measure_TestRebuildCount();
    k.set(d);
    EXPECT_GT(Measure_TestRebuildCount(), rebuilds);
    EXPECT_EQ(Markup(d), k.markup);
  }
  // An own caption (mode 2) arrives with the object's data.
  MarkupNode* own = nullptr;
  ASSERT_EQ(Markup_ParseString(&own, "<T5xwidth>", nullptr), kMarkupReadOk);
  Measure_SetCaptionMode(d, kCaptionModeCustom, own);
  EXPECT_EQ(Markup(d), "<H<T5xwidth><?1<H<T3x = ><T4x6.45><?1<T4x εκ.>>>>>");
  // A mode beyond the four is no name: the caption stays as it was.
  MarkupNode* before = Caption(d);
  V(d).captionMode = kCaptionModeCount;
  Measure_RebuildCaption(d);
  EXPECT_EQ(Caption(d), before);
  V(d).captionMode = kCaptionModeCustom;
}

// An undefined value shows its name, " = " and the word for undefined, and
// no unit; defined again, the unit comes back in the same tree.
TEST_F(ValueCaptionTest, AnUndefinedValue) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(100, 0, "Β");
  SketchObject* r = Named(0, 50, "Γ");
  SketchObject* ratio = Make(kTypeRatio, {Make(kTypeSegment, {p, q}), Make(kTypeSegment, {p, r})});
  ASSERT_NE(ratio, nullptr);
  SketchObject* angle = Make(kTypeAngle, {q, p, r});
  MarkupNode* tree = Caption(angle);
  // Β onto Α: the angle has no value.
  MovePoint(q, 0, 0);
  Obj_Recompute(angle, nullptr, 1);
  EXPECT_EQ(V(angle).defined, 0);
  EXPECT_EQ(Markup(angle), "<H<T5xμέτρο><!D0><T3xΒΑΓ><?1<H<T3x = ><TBxμη ορισμένο><?<!B0>>>>>");
  EXPECT_EQ(Plain(angle), "μέτροΓωνία ΒΑΓ = μη ορισμένο");
  MovePoint(q, 100, 0);
  Obj_Recompute(angle, nullptr, 1);
  EXPECT_EQ(Markup(angle), "<H<T5xμέτρο><!D0><T3xΒΑΓ><?1<H<T3x = ><T5x90.00><?1<!B0>>>>>");
  EXPECT_EQ(Caption(angle), tree);
  // The ratio of two segments: a fraction of their measures.
  EXPECT_NE(Markup(ratio).find("</<H<T6xμέτρο ><SO2<T2xΑΒ>>><H<T6xμέτρο ><SO2<T2xΑΓ>>>>"),
            std::string::npos)
      << Markup(ratio);
}

// Radians rebuild an angle's caption: the value over π and the π form of
// the unit; the value form other texts show stays the plain number.
TEST_F(ValueCaptionTest, RadiansShowTheAngleOverPi) {
  Triangle();
  SketchObject* m = angles[0];
  sketch->prefs.angleUnit = kGeomAngleRadians;
  const int64_t rebuilds = Measure_TestRebuildCount();
  Obj_Recompute(m, nullptr, 1);
  EXPECT_EQ(Measure_TestRebuildCount(), rebuilds + 1);
  EXPECT_EQ(V(m).piRadians, 1);
  EXPECT_EQ(Markup(m),
            "<H<T5xμέτρο><!D0><T3xΒΑΓ><?1<H<T3x = ><T4x0.33><?1<H<!70><T8x ακτίνια>>>>>>");
  int32_t clone1 = -1, clone2 = -1, own = -1, fresh = -1;
  TextStyle style{};
  MarkupNode* form =
      Measure_ValueFormMarkup(m, kValueFormValue, &clone1, &clone2, &own, &style, &fresh);
  // The number's own row, then the unit, as built (the referring text
  // normalises what it takes).
  EXPECT_EQ(Text(form), "<H<H<T4x1.05>><T8x ακτίνια>>");
  EXPECT_EQ(fresh, 1);
  EXPECT_EQ(own, 0);
  Markup_Destroy(form);
  // A unitless value keeps its caption when the unit changes.
  sketch->prefs.angleUnit = kGeomAngleDegrees;
  SketchObject* ratio = Make(kTypeRatio, {a, b, c});
  MarkupNode* tree = Caption(ratio);
  sketch->prefs.angleUnit = kGeomAngleRadians;
  Obj_Recompute(ratio, nullptr, 1);
  EXPECT_EQ(Caption(ratio), tree);
}

// The box: the caption's left and top stay, its size is the text's inside
// the value-text margins (4 and 2 pixels on screen).
TEST_F(ValueCaptionTest, TheBoxHoldsTheTextInsideItsMargins) {
  Triangle();
  SketchObject* m = angles[0];
  m->bounds.left = 40;
  m->bounds.top = 30;
  Markup_MarkSubtreeDirty(Caption(m));
  Obj_RelayoutText(m, 0);
  const MarkupBox& box = Caption(m)->box;
  EXPECT_GT(box.width, 0);
  EXPECT_EQ(m->bounds.left, 40);
  EXPECT_EQ(m->bounds.top, 30);
  EXPECT_EQ(m->bounds.right, 40 + 2 * 4 + box.width + box.overhang);
  EXPECT_EQ(m->bounds.bottom, 30 + 2 * 2 + box.ascent + box.descent);
}

// An object that comes back by an undo shows what its parents are now.
TEST_F(ValueCaptionTest, AnObjectBroughtBackRefreshesItsValueText) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(100, 0, "Β");
  SketchObject* d = Make(kTypeDistance, {p, q});
  MarkupNode* tree = Caption(d);
  // Deleted, then its parent moves while it is out of the sketch.
  Sel_Clear();
  Sel_Add(d);
  ASSERT_EQ(Cmd_DeleteSelection(), 1);
  MovePoint(q, 200, 0);
  ASSERT_EQ(Undo_Replay(1), 0);
  EXPECT_NE(Caption(d), tree);
  EXPECT_NE(Markup(d).find("<T4x5.08>"), std::string::npos) << Markup(d);
  // Called again, the caption is built again from its parents.
  tree = Caption(d);
  Undo_RefreshValueTexts(d);
  EXPECT_NE(Caption(d), tree);
  // A geometric object has no value text to refresh.
  Undo_RefreshValueTexts(p);
}

// A generated name follows a parent's new label; an own caption does not
// (it follows only the value's own label).
TEST_F(ValueCaptionTest, ANewLabelOfAParentRenamesOnlyAGeneratedName) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(100, 0, "Β");
  SketchObject* generated = Make(kTypeDistance, {p, q});
  SketchObject* own = Make(kTypeDistance, {p, q});
  MarkupNode* custom = nullptr;
  ASSERT_EQ(Markup_ParseString(&custom, "<T1xd>", nullptr), kMarkupReadOk);
  Measure_SetCaptionMode(own, kCaptionModeCustom, custom);
  MarkupNode* ownTree = Caption(own);
  Label_SetUserText(p, fake::Cp1253("Δ").c_str(), 0);
  EXPECT_EQ(Markup(generated), "<H<T2xΔΒ><?1<H<T3x = ><T4x2.54><?1<T4x εκ.>>>>>");
  EXPECT_EQ(Caption(own), ownTree);
  EXPECT_EQ(Markup(own), "<H<T1xd><?1<H<T3x = ><T4x2.54><?1<T4x εκ.>>>>>");
}

// A hidden value's text waits while its parents move, and shows the value
// they give when it is shown again.
TEST_F(ValueCaptionTest, AHiddenValuesTextCatchesUpWhenShown) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(100, 0, "Β");
  SketchObject* d = Make(kTypeDistance, {p, q});
  Obj_ApplyHidden(d, kHiddenByUser, 0);
  MovePoint(q, 200, 0);
  Obj_Recompute(d, nullptr, 1);
  EXPECT_EQ(V(d).text.pendingRefresh, 1);
  EXPECT_NE(Markup(d).find("<T4x2.54>"), std::string::npos) << Markup(d);
  Obj_ApplyHidden(d, kHiddenShown, 0);
  EXPECT_NE(Markup(d).find("<T4x5.08>"), std::string::npos) << Markup(d);
  EXPECT_EQ(V(d).text.pendingRefresh, 0);
}

// The value forms other texts show: the number, the caption itself, the
// generated name and the label.
TEST_F(ValueCaptionTest, TheValueForms) {
  SketchObject* p = Named(0, 0, "Α");
  SketchObject* q = Named(100, 0, "Β");
  SketchObject* d = Make(kTypeDistance, {p, q});
  Label_SetUserText(d, "d[1]", 0);
  struct Case {
    int32_t form;
    const char* markup;  // null: the caption itself
    int32_t follows, second, fresh, own;
  };
  const Case cases[] = {
      {kValueFormValue, "<H<H<T4x2.54>><T4x εκ.>>", 1, 0, 1, 0},
      {kValueFormCaption, nullptr, 1, 1, 0, 1},
      {kValueFormName, "<H<T1xΑ><T1xΒ>>", 0, 1, 1, 0},
      {kValueFormLabel, "<-<T1xd><T1x1>>", 0, 1, 1, 0},
      {7, nullptr, 1, 1, 0, 1},  // beyond the forms: the caption
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.form);
    int32_t follows = -1, second = -1;
    Measure_ValueFormFlags(d, k.form, &follows, &second);
    EXPECT_EQ(follows, k.follows);
    EXPECT_EQ(second, k.second);
    int32_t clone1 = -1, clone2 = -1, own = -1, fresh = -1;
    TextStyle style{};
    MarkupNode* tree = Measure_ValueFormMarkup(d, k.form, &clone1, &clone2, &own, &style, &fresh);
    EXPECT_EQ(clone1, 0);
    EXPECT_EQ(clone2, 0);
    EXPECT_EQ(fresh, k.fresh);
    EXPECT_EQ(own, k.own);
    if (k.markup) {
      EXPECT_EQ(Text(tree), k.markup);
      Markup_Destroy(tree);
    } else {
      EXPECT_EQ(tree, Caption(d));
    }
  }
}

}  // namespace
